// Test hooks of Imm.h: set a context's composition, result string and candidate list as an input
// method would leave them, so that the IME messages can be played without one. Only tests
// include this.
#pragma once

#include "Platform/Window/Imm.h"

// The composition: length bytes of text, one attribute byte per text byte (null: all ATTR_INPUT)
// and the cursor's byte offset. FALSE for a context that does not exist.
BOOL PlatformImmSetComposition(HIMC context, const char *text, int length, const BYTE *attributes, int cursor);
BOOL PlatformImmSetResult(HIMC context, const char *text, int length);
// Candidate list 0 as the bytes ImmGetCandidateListA hands out (size 0 removes it).
BOOL PlatformImmSetCandidateList(HIMC context, const void *list, DWORD size);
// The next count reads of a candidate list into a buffer fail (0), as when the list changed
// between measuring and reading.
void PlatformImmFailCandidateReads(int count);
