// KoFci: one stdio file with its path, its open mode and its length at opening. Every failed read,
// write or seek is reported through one process-wide error handler.
#pragma once

#include <cstdint>
#include <cstdio>

// Receives the Windows error code and the file's path of a failed access.
typedef void (*KoFciErrorHandler)(int code, const char *path);

class KoFci
{
  public:
    KoFci();
    explicit KoFci(const char *path); // opened with "rb"
    KoFci(const char *path, const char *mode);
    virtual ~KoFci();
    KoFci(const KoFci &) = delete;
    KoFci &operator=(const KoFci &) = delete;

    // Opens a Windows-style path. A file held before is closed first. A mode text longer than 3
    // characters is refused (logged) and changes nothing. Failures return 0 and are not reported.
    int Open(const char *path, const char *mode);
    int Open(const char *path);
    // Opens the remembered path again with the remembered mode, closing the current handle; 0
    // unless the wrapper holds both a handle and a path.
    int Open();
    void Close();
    // Forgets handle, path and mode without closing.
    void Clear();
    int IsOK() const
    {
        return m_fp != nullptr;
    }

    // The whole file (its length at opening) or size bytes from the current position as a new
    // array the caller frees with delete[]; null, reported, unless all of it was read.
    char *Read();
    char *Read(unsigned int size);
    // Up to size bytes; the count read, or 0 (reported) when nothing was read.
    unsigned int Read(void *buffer, unsigned int size);
    int Write(const void *buffer, unsigned int size);

    // Little-endian values: 1 on success, else a report and 0.
    int PutByte(char value);
    int PutWord(short value);
    int PutDWord(int32_t value);
    // The next byte (0 to 255); at the end or on an error a report and -1.
    int GetByte();
    // -1 (without a report) when bytes are missing; a stored -1 reads the same, IsEOF tells apart.
    short GetWord();
    int32_t GetDWord();

    int Seek(long offset, long origin);
    int Seek(long offset);
    long Tell();
    int Flush();
    // 1 when the position is at or past the length measured at opening.
    int IsEOF();
    FILE *GetFP() const
    {
        return m_fp;
    }

  protected:
    // Reports a failed access. streamError says the C library set errno for it; the Windows code
    // is then taken from errno, otherwise the thread's last error is reported as it stands.
    void Report(bool streamError);

  private:
    FILE *m_fp;
    char *m_pszPath;
    char m_szMode[4];
    int32_t m_nLength;
};

// Reports an access failure: code 0 is logged as a plain access error; any other code goes to
// the handler set with koFciSetErrorHandler, or else is shown and logged with the system's text.
void _FCI_ErrorHandler(int code, const char *path);
// Null restores the default report.
void koFciSetErrorHandler(KoFciErrorHandler handler);
