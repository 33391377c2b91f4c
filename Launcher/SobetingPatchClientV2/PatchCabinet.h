// The extraction of a patch cabinet on the patch worker's thread. Every file of the cabinet is
// written to one temporary file, "_patchfile" in the install folder, and then handed to the apply
// hook of g_PatchWorker, which puts it in place; the progress goes to the `files` and `cabinet`
// pairs of the live status, failures are posted as codes (4: the cabinet cannot be read at all,
// 5: it is no cabinet, is damaged, or a file of it could not be written or put in place).
#pragma once

#include "PatchFile.h"

// True when no code was posted during the extraction. Files put in place before a failure stay.
bool ExtractCabinet(const char *cabinetPath);

// The default apply hook: makes the target's folders and renames the temporary file onto the
// target in one step. 1 when done; 0 (the installed file unchanged) when the rename fails.
int ReplaceFile(const char *temporaryPath, const char *targetPath);
