// ArCArchive: the object archive library's stream on one file inside an IRD archive. The game opens
// one on a path of a KoCIRD and hands it to the library that reads the file (the skill player).
// The archive owns the open entry and closes it on Close or destruction; the KoCIRD must outlive
// the open entry. Mode 3 reads an entry of the archive, the only mode the stand-in serves.
#pragma once

#include <cstdint>
#include <string>

class KoCIRD;
class KoCIRDFile;

class ArCArchive
{
  public:
    enum
    {
        MODE_READ_IRD = 3
    };

    ArCArchive();
    ArCArchive(const char *path, char mode, KoCIRD *archive);
    ~ArCArchive();
    ArCArchive(const ArCArchive &) = delete;
    ArCArchive &operator=(const ArCArchive &) = delete;

    // Closes what is open, then opens the path in the archive; true when the entry opened.
    bool Open(const char *path, char mode, KoCIRD *archive);
    void Close();
    bool IsOK() const;
    bool IsStoring() const;
    // Reads at most size bytes from the read position; the count read.
    unsigned Read(void *buffer, unsigned size);
    // The entry's length in bytes, 0 while nothing is open.
    uint32_t GetLength() const;
    // The path of the last Open, for the readers' log lines.
    const char *GetPath() const;

  private:
    KoCIRD *m_pArchive;
    KoCIRDFile *m_pEntry;
    uint32_t m_nLength;
    char m_nMode;
    std::string m_Path;
};
