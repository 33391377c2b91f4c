// RaCMapSource: where a map reader takes its bytes from: an entry of an IRD archive, a plain file
// or a block of memory. Every reader of map data goes through it, so one reader serves the game
// (archive entries), the tools (plain files) and the fuzz tests (memory). The source owns what it
// opened (the archive entry, the stdio file) and closes it; a memory block stays the caller's and
// must outlive the source. The size is known at opening, so readers check every count against the
// bytes left before they allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

class KoCIRD;
class KoCIRDFile;

class RaCMapSource
{
  public:
    RaCMapSource();
    ~RaCMapSource();
    RaCMapSource(const RaCMapSource &) = delete;
    RaCMapSource &operator=(const RaCMapSource &) = delete;

    // Each opener closes what the source held first; 0 (nothing logged) when there is nothing to open.
    int OpenIRD(KoCIRD *archive, const char *name);
    int OpenFile(const char *path);
    int OpenMemory(const void *data, size_t size, const char *name);
    void Close();
    int IsOpen() const;

    // Up to size bytes from the current position; the count read (fewer at the end).
    unsigned Read(void *buffer, unsigned size);
    // 1 when all size bytes were read.
    int ReadAll(void *buffer, unsigned size);
    // From the start; 1 when the offset lies in 0 to the size (position unchanged otherwise).
    int Seek(uint32_t offset);
    uint32_t GetSize() const;
    uint32_t Tell() const;
    uint32_t GetLeft() const;
    // The entry name or path given at opening, for log lines.
    const char *GetName() const;

  private:
    enum KIND
    {
        KIND_NONE,
        KIND_IRD,
        KIND_FILE,
        KIND_MEMORY
    };
    KIND m_eKind;
    KoCIRD *m_pArchive;
    KoCIRDFile *m_pEntry;
    FILE *m_fp;
    const uint8_t *m_pData;
    uint32_t m_nSize;
    uint32_t m_nPos;
    char m_szName[260];
};
