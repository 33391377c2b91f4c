// ArCArchive: the object archive library's stream on one file. The game opens one on a path of a
// KoCIRD (mode 3) and either hands it to the library that reads the file (the skill player) or
// reads its objects through the stream items below; tools and tests write such files with the
// storing mode (1), which writes a plain file. The archive owns the open entry (or the file being
// written) and closes it on Close or destruction; the KoCIRD must outlive the open entry.
//
// The stream items' bytes (this library's own encoding): int, unsigned long and float as 32-bit
// little-endian values in 4 bytes; a char in 1 byte; a string as a 32-bit length and its bytes
// (no terminator); an object as its class name (a string) followed by its own items. Raw Read and
// Write carry the bytes as they are.
//
// Reading never goes past the entry: every item and every count a reader is about to use is
// checked against the bytes left (CanRead), and a read that finds fewer bytes than it asks for
// makes the archive not OK (logged once), after which every item reads as 0.
#pragma once

#include "ArCObject.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class KoCIRD;
class KoCIRDFile;

class ArCArchive
{
  public:
    enum
    {
        MODE_STORE_FILE = 1,    // writes a plain file at the path
        MODE_READ_IRD = 3,      // reads an entry of the archive
        STRING_LIMIT = 1 << 20, // longer strings are refused whole, as no file of the game has them
    };

    ArCArchive();
    ArCArchive(const char *path, char mode, KoCIRD *archive);
    ~ArCArchive();
    ArCArchive(const ArCArchive &) = delete;
    ArCArchive &operator=(const ArCArchive &) = delete;

    // Closes what is open, then opens the path; true when it opened.
    bool Open(const char *path, char mode, KoCIRD *archive);
    // Reads the bytes held by the caller (which outlive the archive) as an entry; tools and fuzzing.
    bool OpenMemory(const void *data, uint32_t size, const char *name);
    // Gives the entry back; a storing archive writes its file here (false when it could not).
    bool Close();
    // Open and no read came short (no write failed).
    bool IsOK() const;
    bool IsStoring() const;
    // Reads at most size bytes from the read position; the count read. Fewer than asked makes the
    // archive not OK.
    unsigned Read(void *buffer, unsigned size);
    void Write(const void *buffer, unsigned size);
    // The entry's length in bytes, 0 while nothing is open.
    uint32_t GetLength() const;
    // Bytes not yet read.
    uint32_t GetLeft() const;
    // Whether count items of itemSize bytes each are left to read; when not, the archive is made
    // not OK (logged with what). Always true while storing.
    bool CanRead(uint64_t count, uint64_t itemSize, const char *what);
    // The path of the last Open, for the readers' log lines.
    const char *GetPath() const;

    // Stream items (see the encoding above). A failed read gives 0 (an empty string).
    ArCArchive &operator>>(int &value);
    ArCArchive &operator>>(unsigned long &value);
    ArCArchive &operator>>(float &value);
    ArCArchive &operator>>(char &value);
    // A string into a buffer of size bytes: a longer one is cut to size - 1 bytes; always ends
    // with a zero. 0 on failure.
    int ReadString(char *buffer, unsigned size);
    template <unsigned N> ArCArchive &operator>>(char (&buffer)[N])
    {
        ReadString(buffer, N);
        return *this;
    }
    ArCArchive &operator<<(int value);
    ArCArchive &operator<<(unsigned long value);
    ArCArchive &operator<<(float value);
    ArCArchive &operator<<(char value);
    ArCArchive &operator<<(const char *text);

    // An object: its class name, which must name a registered class derived from base (any class
    // when base is null), then the class's own items. Null (logged, not OK) for an unknown or
    // unrelated class or when its items came short; the caller owns what it gets.
    ArCObject *ReadObject(const ArCRuntimeClass *base);
    void WriteObject(ArCObject *object);

  private:
    void Fail(const char *what);
    bool Take(void *out, unsigned size); // exactly size bytes, or not OK and zeroes

    KoCIRD *m_pArchive;
    KoCIRDFile *m_pEntry;
    const uint8_t *m_pMemory;
    FILE *m_pFile; // the storing mode's file
    uint32_t m_nLength;
    uint32_t m_nPos;
    char m_nMode;
    bool m_bFailed;
    std::string m_Path;
};
