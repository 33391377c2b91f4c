// The multimedia file I/O of MMSystem.h: RIFF files read by chunk from a file or from memory.
#include "Platform/Base/MMSystem.h"

#include "Platform/Files/FilePath.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace
{
const LONG FILE_BUFFER = 8192;

class MmioFile
{
  public:
    // Memory: the caller's bytes are the whole buffer.
    MmioFile(const char *memory, LONG size) : m_pMemory(memory), m_nSize(size), m_nLength(size)
    {
    }
    // A file: read through a buffer of its own.
    MmioFile(std::FILE *file, LONG size) : m_pFile(file), m_nSize(size), m_Buffer(FILE_BUFFER)
    {
    }
    ~MmioFile()
    {
        if (m_pFile)
            std::fclose(m_pFile);
    }
    MmioFile(const MmioFile &) = delete;
    MmioFile &operator=(const MmioFile &) = delete;

    LONG Position() const
    {
        return m_nOffset + m_nNext;
    }
    LONG Size() const
    {
        return m_nSize;
    }
    char *Buffer()
    {
        return m_pMemory ? const_cast<char *>(m_pMemory) : m_Buffer.data();
    }

    // The buffer holds the bytes from the current position on, as far as it reaches; false when
    // the file cannot be read.
    bool Fill()
    {
        if (m_pMemory || m_nNext < m_nLength)
            return true;
        const LONG at = Position();
        if (std::fseek(m_pFile, at, SEEK_SET) != 0)
            return false;
        const size_t got = std::fread(m_Buffer.data(), 1, m_Buffer.size(), m_pFile);
        if (got == 0 && std::ferror(m_pFile))
            return false;
        m_nOffset = at;
        m_nNext = 0;
        m_nLength = LONG(got);
        return true;
    }

    // The buffer starts again at the current position, read from the file.
    bool Refill()
    {
        if (m_pMemory)
            return true;
        m_nOffset = Position();
        m_nNext = m_nLength = 0;
        return Fill();
    }

    LONG Read(char *out, LONG count)
    {
        LONG done = 0;
        while (done < count)
        {
            if (!Fill())
                return -1;
            const LONG available = m_nLength - m_nNext;
            if (available <= 0)
                break;
            const LONG take = available < count - done ? available : count - done;
            std::memcpy(out + done, Buffer() + m_nNext, size_t(take));
            m_nNext += take;
            done += take;
        }
        return done;
    }

    LONG Seek(LONG offset, int origin)
    {
        const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? Position() : m_nSize;
        if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
            return -1;
        const long long target = base + offset;
        if (target < 0 || target > m_nSize)
            return -1;
        if (target >= m_nOffset && target <= m_nOffset + m_nLength)
            m_nNext = LONG(target - m_nOffset);
        else
        {
            // Read again from there on the next read.
            m_nOffset = LONG(target);
            m_nNext = m_nLength = 0;
        }
        return LONG(target);
    }

    void GetInfo(MMIOINFO &info, HMMIO self)
    {
        std::memset(&info, 0, sizeof(info));
        info.fccIOProc = m_pMemory ? FOURCC_MEM : 0;
        info.cchBuffer = m_pMemory ? m_nSize : LONG(m_Buffer.size());
        info.pchBuffer = Buffer();
        info.pchNext = Buffer() + m_nNext;
        info.pchEndRead = Buffer() + m_nLength;
        info.pchEndWrite = info.pchEndRead;
        info.lBufOffset = m_nOffset;
        info.lDiskOffset = m_nOffset + m_nLength;
        info.hmmio = self;
    }

    // The caller's read position inside the buffer; false for a pointer outside what was read.
    bool SetNext(const char *next)
    {
        if (next < Buffer() || next > Buffer() + m_nLength)
            return false;
        m_nNext = LONG(next - Buffer());
        return true;
    }

  private:
    const char *m_pMemory = nullptr;
    std::FILE *m_pFile = nullptr;
    LONG m_nSize;
    std::vector<char> m_Buffer;
    LONG m_nOffset = 0; // the file offset of the buffer's first byte
    LONG m_nNext = 0;   // the read position in the buffer
    LONG m_nLength = 0; // the bytes in the buffer
};

std::mutex g_lock;
std::set<const void *> g_files;

MmioFile *Live(HMMIO handle)
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_files.count(handle) ? reinterpret_cast<MmioFile *>(handle) : nullptr;
}

HMMIO Keep(MmioFile *file)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_files.insert(file);
    return reinterpret_cast<HMMIO>(file);
}

DWORD Little32(const unsigned char *p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}
} // namespace

HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags)
{
    auto fail = [info](UINT why) -> HMMIO {
        if (info)
            info->wErrorRet = why;
        return nullptr;
    };
    // Reading is all the system does.
    if (flags & ~DWORD(MMIO_ALLOCBUF))
        return fail(MMIOERR_CANNOTOPEN);
    if (info && info->fccIOProc == FOURCC_MEM)
    {
        if (!info->pchBuffer || info->cchBuffer <= 0)
            return fail(MMIOERR_CANNOTOPEN);
        info->wErrorRet = MMSYSERR_NOERROR;
        return Keep(new MmioFile(info->pchBuffer, info->cchBuffer));
    }
    if (!name || (info && (info->fccIOProc || info->pIOProc)))
        return fail(MMIOERR_CANNOTOPEN);
    std::FILE *file = std::fopen(PlatformPath(name).c_str(), "rb");
    if (!file)
        return fail(MMIOERR_FILENOTFOUND);
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size < 0 || size > 0x7FFFFFFF || std::fseek(file, 0, SEEK_SET) != 0)
    {
        std::fclose(file);
        return fail(MMIOERR_CANNOTOPEN);
    }
    if (info)
        info->wErrorRet = MMSYSERR_NOERROR;
    return Keep(new MmioFile(file, LONG(size)));
}

UINT mmioClose(HMMIO handle, UINT)
{
    MmioFile *file = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_files.erase(handle))
            return MMIOERR_CANNOTOPEN;
        file = reinterpret_cast<MmioFile *>(handle);
    }
    delete file;
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO handle, HPSTR buffer, LONG count)
{
    MmioFile *file = Live(handle);
    if (!file || !buffer || count < 0)
        return -1;
    return file->Read(buffer, count);
}

LONG mmioSeek(HMMIO handle, LONG offset, int origin)
{
    MmioFile *file = Live(handle);
    return file ? file->Seek(offset, origin) : -1;
}

UINT mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO *parent, UINT flags)
{
    MmioFile *file = Live(handle);
    if (!file || !chunk)
        return MMIOERR_CANNOTREAD;
    const long long limit = parent ? (long long)parent->dwDataOffset + parent->cksize : (long long)file->Size();
    const FOURCC wantedId = flags & MMIO_FINDRIFF ? FOURCC_RIFF : flags & MMIO_FINDLIST ? FOURCC_LIST : chunk->ckid;
    const bool find = (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) != 0;
    for (;;)
    {
        const long long at = file->Position();
        unsigned char header[12];
        if (at + 8 > limit || file->Read(reinterpret_cast<char *>(header), 8) != 8)
            return MMIOERR_CHUNKNOTFOUND;
        const FOURCC id = Little32(header);
        const DWORD size = Little32(header + 4);
        const long long data = at + 8;
        // A chunk that runs past its parent or the file is not entered.
        if ((long long)size > limit - data)
            return MMIOERR_CHUNKNOTFOUND;
        const bool container = id == FOURCC_RIFF || id == FOURCC_LIST;
        FOURCC type = 0;
        if (container)
        {
            if (size < 4 || file->Read(reinterpret_cast<char *>(header + 8), 4) != 4)
                return MMIOERR_CHUNKNOTFOUND;
            type = Little32(header + 8);
        }
        const bool match =
            !find || (id == wantedId && (!(flags & (MMIO_FINDRIFF | MMIO_FINDLIST)) || type == chunk->fccType));
        if (match)
        {
            chunk->ckid = id;
            chunk->cksize = size;
            chunk->fccType = type;
            chunk->dwDataOffset = DWORD(data);
            chunk->dwFlags = 0;
            return MMSYSERR_NOERROR;
        }
        // On to the next chunk, past its pad byte; the end of the parent ends the search.
        const long long next = data + size + (size & 1);
        if (next >= limit || file->Seek(LONG(next), SEEK_SET) < 0)
            return MMIOERR_CHUNKNOTFOUND;
    }
}

UINT mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT)
{
    MmioFile *file = Live(handle);
    if (!file || !chunk)
        return MMIOERR_CANNOTSEEK;
    long long end = (long long)chunk->dwDataOffset + chunk->cksize + (chunk->cksize & 1);
    if (end > file->Size())
        end = file->Size();
    return file->Seek(LONG(end), SEEK_SET) < 0 ? MMIOERR_CANNOTSEEK : MMSYSERR_NOERROR;
}

UINT mmioGetInfo(HMMIO handle, LPMMIOINFO info, UINT)
{
    MmioFile *file = Live(handle);
    if (!file || !info)
        return MMIOERR_CANNOTREAD;
    file->GetInfo(*info, handle);
    return MMSYSERR_NOERROR;
}

UINT mmioSetInfo(HMMIO handle, const MMIOINFO *info, UINT)
{
    MmioFile *file = Live(handle);
    if (!file || !info || !file->SetNext(info->pchNext))
        return MMIOERR_CANNOTREAD;
    return MMSYSERR_NOERROR;
}

UINT mmioAdvance(HMMIO handle, LPMMIOINFO info, UINT flags)
{
    MmioFile *file = Live(handle);
    if (!file || !info || flags != MMIO_READ || !file->SetNext(info->pchNext))
        return MMIOERR_CANNOTREAD;
    // Whatever the caller read is used up: the buffer starts again at its position. At the end
    // of the file the buffer stays empty (pchNext equals pchEndRead).
    if (!file->Refill())
        return MMIOERR_CANNOTREAD;
    file->GetInfo(*info, handle);
    return MMSYSERR_NOERROR;
}
