// Putting an extracted patch file in place: ApplyPatchFile, the apply hook of the patch client's
// main window. A target whose path runs through "<name>.IRD\" (any letter case) is an entry of the
// archive <name>\<name>.IRD at that place, written with the file's MD5 digest and attributes;
// any other target is a plain file, replaced by the temporary file. PatchArchiveTarget keeps the
// archive of the previous file, so that a run of files of one archive compacts it only once; the
// main window makes one and registers it with SetPatchArchiveTarget; a worker that is still
// putting a file in place when the window goes keeps the target it took until the file is done.
#pragma once

#include "Platform/Files/FileApi.h"

#include <cstddef>
#include <memory>
#include <string>

class KoCIRD;

class PatchArchiveTarget
{
  public:
    PatchArchiveTarget();
    virtual ~PatchArchiveTarget() = default;
    PatchArchiveTarget(const PatchArchiveTarget &) = default;
    PatchArchiveTarget &operator=(const PatchArchiveTarget &) = default;

    // The result of KoCIRD::PatchFile, or 0 when the archive can be neither opened nor created
    // (or the target names none that fits a path).
    int PatchIntoArchive(const char *targetPath, const char *data, unsigned length, const char *digest,
                         const WIN32_FILE_ATTRIBUTE_DATA &attributes);

    char m_archiveName[260]; // the target up to and including "<name>.IRD" of the previous file
    char m_archivePath[260]; // <folder>\<name>\<name>.IRD that belongs to it

  protected:
    // Compacts the archive opened for the first file of a run (ratio 15.0); a separate step so
    // that what is compacted, and when, can be watched.
    virtual int OptimizeArchive(KoCIRD &ird);
};

// The archive target ApplyPatchFile uses; null when none is registered. ApplyPatchFile holds the
// target it took until it returns.
void SetPatchArchiveTarget(std::shared_ptr<PatchArchiveTarget> target);

// 1 when the file is in place; 0 when it could not be put there. An archive that can be neither
// opened nor made posts code kPatchCodeArchiveFailed, which the window shows as message 5036.
int ApplyPatchFile(const char *temporaryPath, const char *targetPath);

// The archive marker: the leftmost ".IRD\" in any letter case, or null.
const char *FindArchiveMarker(const char *path);

// Writes the MD5 digest of the data as 32 lower-case hexadecimal digits and a terminating zero.
void Md5Hex(char *output, const void *data, size_t length);
