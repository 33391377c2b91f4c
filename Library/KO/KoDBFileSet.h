// KoDBFileSet: the file of one open KoDB database: its format, its full path and the stream
// that reads or writes it. The file is open only while it is read or written.
#pragma once

#include "KoIStream.h"
#include "KoStr.h"

#include <memory>

class KoDBDatabase;

class KoDBFileSet
{
  public:
    // Flags.
    enum
    {
        BINARY = 1,
        HTML = 2,
        MUSTEXIST = 4,
    };

    KoDBFileSet();
    ~KoDBFileSet();
    KoDBFileSet(const KoDBFileSet &) = delete;
    KoDBFileSet &operator=(const KoDBFileSet &) = delete;

    // Finds (or, without MUSTEXIST, creates empty) the file of path plus the format's extension
    // and keeps its full path; 0 when there is a stream already or the file cannot be opened.
    int Open(const char *path, int flags);
    // Binary or HTML (binary when neither is given); a format change turns the extension of the
    // path too.
    void SetFormat(int flags);
    // Replaces the database's tables with the file's. 0, with the database unchanged, when the
    // file cannot be opened or does not hold a whole database; an empty file changes nothing.
    int Load(KoDBDatabase &database);
    // Writes the whole database in the format of flags (truncating the file).
    int Save(KoDBDatabase &database, int flags);
    void Reset();

    int GetFlags() const
    {
        return m_nFlags;
    }
    const KoStr &GetPath() const
    {
        return m_strPath;
    }

  private:
    int m_nFlags;
    KoStr m_strPath;
    std::unique_ptr<KoIStream> m_pStream;
};
