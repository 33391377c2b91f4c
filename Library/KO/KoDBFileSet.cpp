/*
 * Ties one database to one file path and one stream. Open must succeed first: it picks the stream
 * type, settles the path and closes the file again, and Load and Save then reopen that path each
 * time. Reset must come before another Open. Save may switch the format, which replaces the stream
 * and gives the path the other extension.
 */
#include "KoDBFileSet.h"
#include "KoBinaryStream.h"
#include "KoDBDatabase.h"
#include "KoHtmlStream.h"
#include "KoLogger3.h"

#include <cstring>

namespace
{
const char BINARY_EXT[] = ".udb";
const char HTML_EXT[] = ".htm";

// The path with its file name's extension replaced (or added).
KoStr ChangeExtension(const KoStr &path, const char *ext)
{
    const char *text = path.CStr();
    const char *name = text;
    for (const char *p = text; *p; ++p)
    {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    // The dot is looked for only in the file name: "data.v2/plan" has none there and is kept whole
    // before the extension is added.
    const char *dot = std::strrchr(name, '.');
    const int keep = dot ? static_cast<int>(dot - text) : path.Length();
    KoStr changed(path, 0, keep);
    changed += ext;
    return changed;
}
} // namespace

KoDBFileSet::KoDBFileSet() : m_nFlags(BINARY)
{
}

KoDBFileSet::~KoDBFileSet() = default;

int KoDBFileSet::Open(const char *path, int flags)
{
    if (m_pStream || !path)
        return 0;
    m_nFlags = flags;
    SetFormat(flags);
    KoStr full(path);
    full += m_pStream->GetType() == KoIStream::HTML ? HTML_EXT : BINARY_EXT;
    if (!m_pStream->Open(full, KOSTREAM_READ | ((flags & MUSTEXIST) ? KOSTREAM_MUSTEXIST : 0)))
    {
        Reset();
        return 0;
    }
    m_strPath = full;
    m_pStream->Close();
    return 1;
}

void KoDBFileSet::SetFormat(int flags)
{
    // BINARY wins when both flags are set.
    const bool html = !(flags & BINARY) && (flags & HTML);
    const KoIStream::STREAM_TYPE wanted = html ? KoIStream::HTML : KoIStream::BINARY;
    if (!m_pStream || m_pStream->GetType() != wanted)
    {
        const bool replacing = m_pStream != nullptr;
        if (html)
            m_pStream.reset(new KoHtmlStream());
        else
            m_pStream.reset(new KoBinaryStream());
        // Saving "plan.udb" as HTML thus writes "plan.htm" and leaves the old file where it is.
        if (replacing && m_strPath.Length() > 0)
            m_strPath = ChangeExtension(m_strPath, html ? HTML_EXT : BINARY_EXT);
    }
    m_nFlags = (m_nFlags & ~(BINARY | HTML)) | (html ? HTML : BINARY);
}

int KoDBFileSet::Load(KoDBDatabase &database)
{
    if (!m_pStream)
        return 0;
    m_pStream->Close();
    if (!m_pStream->Open(m_strPath, KOSTREAM_READ | KOSTREAM_MUSTEXIST))
        return 0;
    m_pStream->Seek(0, KoIStream::END);
    // An empty file counts as loaded, so a database just created by Open loads without error.
    if (m_pStream->Tell() <= 0)
    {
        m_pStream->Close();
        return 1;
    }
    m_pStream->Seek(0);
    // Read aside, so that a broken file leaves the tables in memory as they were.
    KoDBDatabase loaded(database.GetName());
    *m_pStream >> loaded;
    const bool failed = m_pStream->IsFailed();
    m_pStream->Close();
    if (failed)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Database file %s is damaged or cut short; it is not loaded.\n", m_strPath.CStr());
        return 0;
    }
    // The old tables are now in loaded and are deleted on return, so table pointers taken before a
    // load must not be used after it.
    database.Swap(loaded);
    return 1;
}

int KoDBFileSet::Save(KoDBDatabase &database, int flags)
{
    if (m_strPath.Length() == 0)
        return 0;
    SetFormat(flags);
    m_pStream->Close();
    if (!m_pStream->Open(m_strPath, 0))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Cannot write database file %s.\n", m_strPath.CStr());
        return 0;
    }
    *m_pStream << database;
    // Closed before the test, so that a write error that shows only on closing can still be
    // reported.
    m_pStream->Close();
    if (m_pStream->IsFailed())
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Writing database file %s failed.\n", m_strPath.CStr());
        return 0;
    }
    return 1;
}

void KoDBFileSet::Reset()
{
    m_nFlags = BINARY;
    m_strPath = "";
    m_pStream.reset();
}
