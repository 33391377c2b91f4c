/*
 * Opens a wave image through the multimedia file calls and hands out its sound bytes. A file, a
 * resource and a block of memory all end as one mmio handle, so parsing and reading do not depend
 * on the source. The order is an open call, then ReadFormat, then Read and Rewind; before
 * ReadFormat succeeds no data is left to give and Read returns 0. Opening again closes the
 * previous source first.
 */
#include "MWaveReader.h"

#include "KoLogger3.h"

#include "Platform/Base/WinResource.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kPcmFormatBytes = 16; // the "fmt " fields before the extra size
} // namespace

MWaveReader::~MWaveReader()
{
    Close();
}

void MWaveReader::Close()
{
    // The handle goes before m_Image is cleared, because a handle on memory reads straight from
    // that vector.
    if (m_hFile)
        mmioClose(m_hFile, 0);
    m_hFile = nullptr;
    m_Image.clear();
    m_DataSize = m_DataLeft = 0;
}

bool MWaveReader::OpenByName(const char *name)
{
    Close();
    if (!name || !*name)
        return false;
    m_hFile = mmioOpenA(const_cast<char *>(name), nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (m_hFile)
        return true;
    // Not a file: a sound resource of the program of that name.
    HRSRC resource = FindResourceA(nullptr, name, "WAVE");
    if (!resource)
        resource = FindResourceA(nullptr, name, "WAV");
    if (!resource)
        return false;
    const void *bytes = LockResource(LoadResource(nullptr, resource));
    const DWORD size = SizeofResource(nullptr, resource);
    if (!bytes || size == 0)
        return false;
    try
    {
        m_Image.assign(static_cast<const char *>(bytes), static_cast<const char *>(bytes) + size);
    }
    catch (const std::bad_alloc &)
    {
        return false;
    }
    return OpenMemoryCopy();
}

bool MWaveReader::OpenMemory(const void *image, uint32_t size)
{
    Close();
    if (!image || size == 0)
        return false;
    try
    {
        m_Image.assign(static_cast<const char *>(image), static_cast<const char *>(image) + size);
    }
    catch (const std::bad_alloc &)
    {
        return false;
    }
    return OpenMemoryCopy();
}

// Expects m_Image to be filled already. The vector must not change while the handle is open, since
// the handle keeps a pointer to its bytes.
bool MWaveReader::OpenMemoryCopy()
{
    // cchBuffer is a signed 32-bit LONG, so a larger image could not be described.
    if (m_Image.size() > 0x7FFFFFFF)
        return false;
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = m_Image.data();
    info.cchBuffer = static_cast<LONG>(m_Image.size());
    m_hFile = mmioOpenA(nullptr, &info, MMIO_READ);
    return m_hFile != nullptr;
}

// Must run straight after opening, as the RIFF chunk is looked for at the current position. The
// first fault skips the later steps and leads to the one exit that clears the format and logs.
bool MWaveReader::ReadFormat()
{
    if (!m_hFile)
        return false;
    m_Format.clear();
    m_DataSize = m_DataLeft = 0;
    const char *fault = nullptr;
    MMCKINFO ckFormat{};
    m_ckRiff = {};
    if (mmioDescend(m_hFile, &m_ckRiff, nullptr, 0) != MMSYSERR_NOERROR || m_ckRiff.ckid != FOURCC_RIFF ||
        m_ckRiff.fccType != mmioFOURCC('W', 'A', 'V', 'E'))
        fault = "not a RIFF WAVE image";
    else
    {
        ckFormat.ckid = mmioFOURCC('f', 'm', 't', ' ');
        if (mmioDescend(m_hFile, &ckFormat, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
            fault = "no readable \"fmt \" chunk";
        else if (ckFormat.cksize < kPcmFormatBytes)
            fault = "a \"fmt \" chunk shorter than 16 bytes";
    }
    if (!fault)
    {
        // The structure has 18 bytes and only 16 are read, so cbSize stays 0 for PCM.
        m_Format.resize(sizeof(WAVEFORMATEX), 0);
        if (mmioRead(m_hFile, reinterpret_cast<HPSTR>(m_Format.data()), kPcmFormatBytes) != kPcmFormatBytes)
            fault = "a short \"fmt \" chunk";
    }
    if (!fault && GetFormat().wFormatTag != WAVE_FORMAT_PCM)
    {
        // Other formats carry their extra size and that many bytes, all inside the chunk.
        WORD extra = 0;
        // The fixed fields and the extra size take 18 bytes. A chunk of 20 therefore allows an
        // extra size of 2, and 3 is refused.
        if (ckFormat.cksize < sizeof(WAVEFORMATEX) ||
            mmioRead(m_hFile, reinterpret_cast<HPSTR>(&extra), sizeof(extra)) != sizeof(extra))
            fault = "a format without its extra size";
        else if (extra > ckFormat.cksize - sizeof(WAVEFORMATEX))
            fault = "an extra format size past its chunk";
        else
        {
            m_Format.resize(sizeof(WAVEFORMATEX) + extra);
            std::memcpy(m_Format.data() + offsetof(WAVEFORMATEX, cbSize), &extra, sizeof(extra));
            if (extra &&
                mmioRead(m_hFile, reinterpret_cast<HPSTR>(m_Format.data() + sizeof(WAVEFORMATEX)), extra) != extra)
                fault = "short extra format bytes";
        }
    }
    if (!fault)
    {
        // Back to just after the RIFF header, then into "data".
        m_ckData = {};
        m_ckData.ckid = mmioFOURCC('d', 'a', 't', 'a');
        // Searching from the first chunk again also finds a "data" chunk that stands before "fmt
        // ".
        if (mmioSeek(m_hFile, static_cast<LONG>(m_ckRiff.dwDataOffset + 4), SEEK_SET) < 0 ||
            mmioDescend(m_hFile, &m_ckData, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
            fault = "no \"data\" chunk inside the image";
    }
    if (fault)
    {
        m_Format.clear();
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Wave: %s\n", fault);
        return false;
    }
    m_DataSize = m_DataLeft = m_ckData.cksize;
    return true;
}

uint32_t MWaveReader::Read(void *buffer, uint32_t size)
{
    if (!m_hFile || !buffer)
        return 0;
    // The cap keeps chunks that follow "data" out of the sound. With 100 bytes left, reads of 64
    // return 64, then 36, then 0.
    const uint32_t wanted = size < m_DataLeft ? size : m_DataLeft;
    if (wanted == 0)
        return 0;
    LONG got = mmioRead(m_hFile, static_cast<HPSTR>(buffer), static_cast<LONG>(wanted));
    if (got <= 0)
        return 0;
    m_DataLeft -= static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

bool MWaveReader::Rewind()
{
    // A format that is present shows that ReadFormat succeeded and m_ckData is filled in.
    if (!m_hFile || m_Format.empty())
        return false;
    if (mmioSeek(m_hFile, static_cast<LONG>(m_ckData.dwDataOffset), SEEK_SET) < 0)
        return false;
    m_DataLeft = m_DataSize;
    return true;
}

// The reference points into m_Format, so the next ReadFormat makes it invalid. Without a format a
// zeroed one is returned, never null.
const WAVEFORMATEX &MWaveReader::GetFormat() const
{
    static const WAVEFORMATEX none{};
    return m_Format.empty() ? none : *reinterpret_cast<const WAVEFORMATEX *>(m_Format.data());
}

uint32_t MWaveReader::GetDataSize() const
{
    return m_DataSize;
}
