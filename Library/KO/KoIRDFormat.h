// The two records of an IRD archive's index file ("IRH"): the 28-byte header and the 368-byte
// node, kept byte for byte as the format defines them (little-endian, no padding). A node is also
// what callers get as an entry's file information.
#pragma once

#include "Platform/Files/FileApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#define KOIRD_NAME_SIZE 256
#define KOIRD_DIGEST_SIZE 64

// Node attributes.
#define KOIRD_ATTR_FREE 0x00
#define KOIRD_ATTR_FOLDER 0x10
#define KOIRD_ATTR_FILE 0x20

// Link values.
#define KOIRD_NONE (-2) // no sibling, no child, not found
#define KOIRD_ROOT (-1) // the parent of the root's children, the root as a folder

#pragma pack(push, 1)
struct KoIRDHEADER
{
    char szMagic[3];         // "IRD", no terminator
    char szVersion[13];      // "0.2", zero-filled
    int32_t nNodeNum;        // highest node index in use
    uint32_t dwAppendedSize; // every byte ever appended to the data file
    int32_t nRootIndex;      // the root's first child, -2 while there is no node
};

struct KoIRDFILEINFO
{
    int32_t nNext;
    int32_t nParent;
    int32_t nChild;
    uint32_t dwOffset;
    uint32_t dwLength;
    uint32_t dwAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    char szName[KOIRD_NAME_SIZE];
    char szMD5[KOIRD_DIGEST_SIZE];
};
#pragma pack(pop)

static_assert(sizeof(FILETIME) == 8);
static_assert(sizeof(KoIRDHEADER) == 28);
static_assert(offsetof(KoIRDHEADER, szMagic) == 0);
static_assert(offsetof(KoIRDHEADER, szVersion) == 3);
static_assert(offsetof(KoIRDHEADER, nNodeNum) == 16);
static_assert(offsetof(KoIRDHEADER, dwAppendedSize) == 20);
static_assert(offsetof(KoIRDHEADER, nRootIndex) == 24);

static_assert(sizeof(KoIRDFILEINFO) == 368);
static_assert(offsetof(KoIRDFILEINFO, nNext) == 0);
static_assert(offsetof(KoIRDFILEINFO, nParent) == 4);
static_assert(offsetof(KoIRDFILEINFO, nChild) == 8);
static_assert(offsetof(KoIRDFILEINFO, dwOffset) == 12);
static_assert(offsetof(KoIRDFILEINFO, dwLength) == 16);
static_assert(offsetof(KoIRDFILEINFO, dwAttributes) == 20);
static_assert(offsetof(KoIRDFILEINFO, ftCreationTime) == 24);
static_assert(offsetof(KoIRDFILEINFO, ftLastAccessTime) == 32);
static_assert(offsetof(KoIRDFILEINFO, ftLastWriteTime) == 40);
static_assert(offsetof(KoIRDFILEINFO, szName) == 48);
static_assert(offsetof(KoIRDFILEINFO, szMD5) == 304);

// Names in archives are bytes of the system code page; only the 26 ASCII letters fold (the two
// bytes of a double-byte character are compared exactly). 0 when the names match.
int koIRDNameCmp(const char *a, const char *b);
// Lower-cases the ASCII letters of a path and turns '/' into '\\' in place, leaving double-byte
// characters alone, so that two spellings of one path compare equal.
void koIRDFoldPath(char *text);
// Copies at most size - 1 characters and terminates; 0 when the text did not fit.
int koStrCopy(char *out, size_t size, const char *text);

// Path and file helpers of the archive and table code. A path separator is "\" or "/".
inline bool koIRDIsSeparator(char c)
{
    return c == '\\' || c == '/';
}
// The part of a path after its last separator.
const char *koIRDBaseName(const char *path);
// Reads a whole file (at most 4 GiB - 1 bytes) by a system path.
bool koIRDReadFile(const char *path, std::vector<char> &bytes);
// Writes the bytes to path + suffix and moves that file over path; nothing is left behind on
// failure.
bool koIRDReplaceFile(const char *path, const char *suffix, const void *bytes, size_t length);
