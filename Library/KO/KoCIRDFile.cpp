/*
 * Reads one archive entry through a stdio file that other entries may share. fRead and fGetC take
 * the back end's lock, bring the file to the entry's offset plus its own position, read, and
 * advance that position by what arrived. fSeek, fTell and fEOF work on the entry's position and
 * length without touching the file, so a seek reaches the file with the next read.
 */
#include "KoCIRDFile.h"
#include "KoIResource.h"

#ifndef KOPATCH
#include "KoLogger3.h"
#endif

#include <cstring>

namespace
{
// Every read of the shared data file is one seek and one read under the back end's lock.
class KoResourceGuard
{
  public:
    // Without a resource or a lock the guard does nothing, and the read goes on unlocked.
    explicit KoResourceGuard(KoIResource *resource) : m_pLock(resource ? resource->GetLock() : nullptr)
    {
        if (m_pLock)
            m_pLock->Enter();
    }
    ~KoResourceGuard()
    {
        if (m_pLock)
            m_pLock->Leave();
    }
    KoResourceGuard(const KoResourceGuard &) = delete;
    KoResourceGuard &operator=(const KoResourceGuard &) = delete;

  private:
    KoCriSec *m_pLock;
};

// Seeks only when the file is not there already: a seek drops stdio's buffer, and an entry read
// in pieces from one thread finds the file where its last read left it.
bool SeekData(FILE *fp, off_t position)
{
    return ftello(fp) == position || fseeko(fp, position, SEEK_SET) == 0;
}
} // namespace

KoCIRDFile::KoCIRDFile(KoIResource *resource, FILE *fp, KoIRDFILEINFO *info)
    : m_pResource(resource), m_pInfo(info), m_nPos(0), m_fp(fp)
{
}

KoCIRDFile::~KoCIRDFile() = default;

int KoCIRDFile::GetFileInfo(KoIRDFILEINFO *out)
{
    if (!m_fp || !m_pInfo || !out)
        return 0;
    memcpy(out, m_pInfo, sizeof(KoIRDFILEINFO));
    return 1;
}

KoIResource *KoCIRDFile::GetResource()
{
    return m_pResource;
}

unsigned KoCIRDFile::fRead(void *buffer, unsigned size)
{
    if (!m_fp || !m_pInfo || !buffer)
        return 0;
    KoResourceGuard guard(m_pResource);
    const uint32_t length = m_pInfo->dwLength;
    const uint32_t pos = static_cast<uint32_t>(m_nPos);
    if (pos >= length)
        return 0;
    // The test above keeps pos below length, so the subtraction cannot wrap, as pos + size could.
    // With length 100, pos 90 and size 50, size is cut to 10.
    if (size > length - pos)
        size = length - pos;
    if (!SeekData(m_fp, static_cast<off_t>(m_pInfo->dwOffset) + pos))
    {
#ifndef KOPATCH
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("fseek error( %s : %s )\n", m_pResource ? m_pResource->GetIRDFileName() : "", m_pInfo->szName);
#endif
        return 0;
    }
    size_t got = fread(buffer, 1, size, m_fp);
    if (got < size)
    {
#ifndef KOPATCH
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("fread error( %s : %s )\n", m_pResource ? m_pResource->GetIRDFileName() : "", m_pInfo->szName);
#endif
    }
    // After a short read the position moves by the bytes that came, so the next read goes on from
    // there.
    m_nPos = static_cast<int32_t>(pos + got);
    return static_cast<unsigned>(got);
}

int KoCIRDFile::fGetC()
{
    if (!m_fp || !m_pInfo)
        return -1;
    KoResourceGuard guard(m_pResource);
    if (static_cast<uint32_t>(m_nPos) >= m_pInfo->dwLength)
        return -1;
    if (!SeekData(m_fp, static_cast<off_t>(m_pInfo->dwOffset) + static_cast<uint32_t>(m_nPos)))
        return -1;
    int c = fgetc(m_fp);
    if (c != EOF)
        ++m_nPos;
    return c == EOF ? -1 : c;
}

int KoCIRDFile::fSeek(LONG offset, int origin)
{
    if (!m_pInfo)
        return 0;
    // 64 bits hold any position plus any offset, so the range test below sees the true sum.
    int64_t base;
    switch (origin)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<uint32_t>(m_nPos);
        break;
    case SEEK_END:
        base = m_pInfo->dwLength;
        break;
    default:
        return 0;
    }
    const int64_t target = base + offset;
    // With length 100, SEEK_END and -1 give 99; SEEK_END and 0 give 100, which is refused. In an
    // empty entry every seek fails.
    if (target < 0 || target >= static_cast<int64_t>(m_pInfo->dwLength))
        return 0;
    m_nPos = static_cast<int32_t>(target);
    return 1;
}

LONG KoCIRDFile::fTell()
{
    return m_nPos;
}

int KoCIRDFile::fError()
{
    // The flag belongs to the stdio file, so an error met by another entry of the same file shows
    // here too.
    return m_fp ? ferror(m_fp) : 0;
}

int KoCIRDFile::fEOF()
{
    if (!m_pInfo)
        return 1;
    // True as soon as the last byte has been read; stdio's feof would wait for a read that fails.
    return static_cast<uint32_t>(m_nPos) >= m_pInfo->dwLength ? 1 : 0;
}

#ifdef KOPATCH
FILE *KoCIRDFile::GetFIlePointer()
#else
FILE *KoCIRDFile::GetFilePointer()
#endif
{
    return m_fp;
}
