/*
 * Makes a group of equal DirectSound buffers for one sound, fills them with wave bytes and plays
 * the sound on one of them. Create has to succeed first, because it supplies the size, flags and
 * reader that the other methods use. One read position is shared by all fills, so each fill from
 * the start rewinds it first. A buffer that was lost passes through Restore and is filled again
 * before it is played.
 */
#include "MBufferSet.h"

#include "Platform/Base/CrtRandom.h"
#include "Platform/Base/WinBase.h"

#include <cstring>

MBufferSet::~MBufferSet()
{
    // Stopped first: someone else may still hold a buffer, and a deleted sound must not go on.
    for (IDirectSoundBuffer *buffer : m_Buffers)
    {
        buffer->Stop();
        buffer->Release();
    }
}

// The reader passes to the set only on success; on an error it is destroyed with the parameter.
// Buffers enter m_Buffers as they are made, so after a failure halfway the destructor still
// releases the earlier ones.
HRESULT MBufferSet::Create(IDirectSound8 *directSound, std::unique_ptr<MWaveReader> reader, uint32_t size,
                           uint32_t count, uint32_t flags)
{
    if (!directSound)
        return CO_E_NOTINITIALIZED;
    if (!reader || size == 0 || count == 0)
        return E_INVALIDARG;
    WAVEFORMATEX format = reader->GetFormat();
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = flags;
    desc.dwBufferBytes = size;
    desc.lpwfxFormat = &format;
    desc.guid3DAlgorithm = GUID_NULL;
    for (uint32_t i = 0; i < count; ++i)
    {
        IDirectSoundBuffer *buffer = nullptr;
        HRESULT hr = directSound->CreateSoundBuffer(&desc, &buffer, nullptr);
        // DS_NO_VIRTUALIZATION is a success: the buffer plays without 3D processing.
        if (FAILED(hr) || !buffer)
            return FAILED(hr) ? hr : E_FAIL;
        m_Buffers.push_back(buffer);
    }
    m_Size = size;
    m_Flags = flags;
    m_pReader = std::move(reader);
    return S_OK;
}

HRESULT MBufferSet::Restore(IDirectSoundBuffer *buffer, bool *restored)
{
    if (!buffer)
        return CO_E_NOTINITIALIZED;
    if (restored)
        *restored = false;
    DWORD status = 0;
    HRESULT hr = buffer->GetStatus(&status);
    if (FAILED(hr))
        return hr;
    if (status & DSBSTATUS_BUFFERLOST)
    {
        do
        {
            hr = buffer->Restore();
            // Another program may still hold the sound device, so the retry pauses 10 ms instead
            // of spinning.
            if (hr == DSERR_BUFFERLOST)
                Sleep(10);
        } while (hr == DSERR_BUFFERLOST);
        // Restoring brings back the memory but not the sound in it; Play uses this flag to fill
        // the buffer again.
        if (restored)
            *restored = true;
    }
    return S_OK;
}

// With 10 bytes of data, a looped request for 25 reads 10, 10 and 5 bytes. The reader then stands
// at byte 5, where the next call goes on.
uint32_t MBufferSet::ReadData(uint8_t *out, uint32_t size, bool loop)
{
    uint32_t done = m_pReader->Read(out, size);
    while (loop && done < size && done > 0)
    {
        // Data of at least one byte exists: rewind and read on until the block is full.
        if (!m_pReader->Rewind())
            break;
        uint32_t got = m_pReader->Read(out + done, size - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

HRESULT MBufferSet::FillFromStart(IDirectSoundBuffer *buffer, bool loop)
{
    if (!buffer || !m_pReader)
        return CO_E_NOTINITIALIZED;
    HRESULT hr = Restore(buffer, nullptr);
    if (FAILED(hr))
        return hr;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // A lock from offset 0 over the whole buffer cannot wrap, so the second part stays empty and
    // filling p1 is enough.
    hr = buffer->Lock(0, m_Size, &p1, &n1, &p2, &n2, 0);
    if (FAILED(hr))
        return hr;
    m_pReader->Rewind();
    uint8_t *bytes = static_cast<uint8_t *>(p1);
    const uint32_t read = ReadData(bytes, n1, loop);
    if (read < n1)
        std::memset(bytes + read, GetSilence(), n1 - read);
    return buffer->Unlock(p1, n1, p2, n2);
}

HRESULT MBufferSet::Play(uint32_t priority, uint32_t flags, int32_t volume, int32_t frequency, int32_t pan)
{
    if (m_Buffers.empty())
        return CO_E_NOTINITIALIZED;
    IDirectSoundBuffer *chosen = nullptr;
    for (IDirectSoundBuffer *buffer : m_Buffers)
    {
        DWORD status = 0;
        if (SUCCEEDED(buffer->GetStatus(&status)) && !(status & DSBSTATUS_PLAYING))
        {
            chosen = buffer;
            break;
        }
    }
    // All buffers are busy, so one is picked at random to carry the new call.
    if (!chosen)
        chosen = m_Buffers[static_cast<size_t>(CrtRand()) % m_Buffers.size()];
    bool restored = false;
    HRESULT hr = Restore(chosen, &restored);
    if (FAILED(hr))
        return hr;
    if (restored && FAILED(hr = FillFromStart(chosen, false)))
        return hr;
    // DirectSound refuses a control the buffer was not created with, so the caller's value is
    // dropped when its flag is missing.
    if (m_Flags & DSBCAPS_CTRLVOLUME)
        chosen->SetVolume(volume);
    if (m_Flags & DSBCAPS_CTRLFREQUENCY)
        chosen->SetFrequency(static_cast<DWORD>(frequency));
    if (m_Flags & DSBCAPS_CTRLPAN)
        chosen->SetPan(pan);
    return chosen->Play(0, priority, flags);
}

HRESULT MBufferSet::Stop()
{
    if (m_Buffers.empty())
        return CO_E_NOTINITIALIZED;
    // DirectSound keeps the play position on Stop, so a later Play goes on from there.
    for (IDirectSoundBuffer *buffer : m_Buffers)
        buffer->Stop();
    return S_OK;
}

IDirectSoundBuffer *MBufferSet::GetBuffer(uint32_t index) const
{
    return index < m_Buffers.size() ? m_Buffers[index] : nullptr;
}

uint8_t MBufferSet::GetSilence() const
{
    // 8-bit samples are unsigned with their middle at 0x80; wider PCM samples are signed, with
    // silence at 0.
    return m_pReader && m_pReader->GetFormat().wBitsPerSample == 8 ? 0x80 : 0;
}

uint32_t MBufferSet::GetSize() const
{
    return m_Size;
}

MWaveReader *MBufferSet::GetReader() const
{
    // The set keeps ownership; the pointer is null until Create has succeeded.
    return m_pReader.get();
}
