/*
 * Streams a wave through a looping ring buffer. Create opens the wave and places a notification at
 * the end of each block, Start fills the ring and plays it, and each HandleNotification call
 * refills one block. The write offset, the last play cursor and the count of bytes played carry
 * over between notifications, and Reset clears them. There is no locking here, so the caller must
 * keep these calls from overlapping.
 */
#include "MAudioStream.h"

#include <cstring>

uint32_t MAudioStream::NotifySize(const WAVEFORMATEX &format)
{
    const uint32_t align = format.nBlockAlign;
    if (align == 0)
        return 0;
    // At 44100 Hz with 4-byte frames this gives 33075, cut to 33072 so that no frame is split
    // between blocks.
    uint32_t size = align * format.nSamplesPerSec * 3 / 16;
    return size - size % align;
}

HRESULT MAudioStream::Create(IDirectSound8 *directSound, const char *name, uint32_t notifySize, HANDLE event)
{
    if (!directSound)
        return CO_E_NOTINITIALIZED;
    if (!name || notifySize == 0 || !event)
        return E_INVALIDARG;
    auto reader = std::make_unique<MWaveReader>();
    if (!reader->OpenByName(name) || !reader->ReadFormat())
        return E_FAIL;
    HRESULT hr = MBufferSet::Create(directSound, std::move(reader), notifySize * BLOCKS, 1,
                                    DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2);
    if (FAILED(hr))
        return hr;
    IDirectSoundNotify *notify = nullptr;
    hr = m_Buffers[0]->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void **>(&notify));
    if (FAILED(hr))
        return hr;
    DSBPOSITIONNOTIFY positions[BLOCKS];
    // Each position is the last byte of its block: with 33072-byte blocks 33071, then 66143, up to
    // the ring's final byte.
    for (uint32_t i = 0; i < BLOCKS; ++i)
        positions[i] = {notifySize * (i + 1) - 1, event};
    hr = notify->SetNotificationPositions(BLOCKS, positions);
    notify->Release();
    if (FAILED(hr))
        return hr;
    m_NotifySize = notifySize;
    return S_OK;
}

HRESULT MAudioStream::Reset(bool loop)
{
    if (m_Buffers.empty() || !m_pReader)
        return CO_E_NOTINITIALIZED;
    m_LastPlayCursor = 0;
    m_Played = 0;
    m_NextWrite = 0;
    m_bFillSilence = false;
    m_bLoop = loop;
    bool restored = false;
    HRESULT hr = Restore(m_Buffers[0], &restored);
    if (FAILED(hr))
        return hr;
    // A restored buffer has lost its contents, so it is filled again; the rewind below then puts
    // the reader back at the start.
    if (restored && FAILED(hr = FillFromStart(m_Buffers[0], false)))
        return hr;
    m_pReader->Rewind();
    return m_Buffers[0]->SetCurrentPosition(0);
}

HRESULT MAudioStream::Start(bool loop)
{
    // The fill covers the entire ring, so the next write starts at offset 0, the block that has
    // been heard when the first notification comes.
    HRESULT hr = Reset(loop);
    if (FAILED(hr) || FAILED(hr = FillFromStart(m_Buffers[0], loop)))
        return hr;
    // The ring plays round whatever the stream's loop: the refills decide what is heard.
    return m_Buffers[0]->Play(0, 0, DSBPLAY_LOOPING);
}

HRESULT MAudioStream::HandleNotification()
{
    if (m_Buffers.empty() || !m_pReader)
        return CO_E_NOTINITIALIZED;
    IDirectSoundBuffer *buffer = m_Buffers[0];
    bool restored = false;
    HRESULT hr = Restore(buffer, &restored);
    if (FAILED(hr))
        return hr;
    if (restored)
        return FillFromStart(buffer, false);

    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(hr = buffer->Lock(m_NextWrite, m_NotifySize, &p1, &n1, &p2, &n2, 0)))
        return hr;
    if (p2 != nullptr)
    {
        buffer->Unlock(p1, n1, p2, n2);
        return E_UNEXPECTED; // blocks never straddle the end of the ring
    }
    uint8_t *bytes = static_cast<uint8_t *>(p1);
    if (m_bFillSilence)
        std::memset(bytes, GetSilence(), n1);
    else
    {
        const uint32_t read = ReadData(bytes, n1, m_bLoop);
        // A short read means the data has ended: the rest of this block and all later blocks
        // become silence.
        if (read < n1)
        {
            std::memset(bytes + read, GetSilence(), n1 - read);
            m_bFillSilence = true;
        }
    }
    if (FAILED(hr = buffer->Unlock(p1, n1, p2, n2)))
        return hr;

    DWORD playCursor = 0;
    if (FAILED(hr = buffer->GetCurrentPosition(&playCursor, nullptr)))
        return hr;
    // A cursor below the last one has wrapped: in a ring of 16000 bytes, going from 15500 to 500
    // counts as 1000 bytes.
    uint32_t played =
        playCursor >= m_LastPlayCursor ? playCursor - m_LastPlayCursor : playCursor + m_Size - m_LastPlayCursor;
    m_Played += played;
    m_LastPlayCursor = playCursor;
    // Writing silence is not enough to stop, as earlier blocks still hold unheard data; the played
    // count must reach the data size too.
    if (m_bFillSilence && m_Played >= m_pReader->GetDataSize())
        buffer->Stop();
    m_NextWrite = (m_NextWrite + n1) % m_Size;
    return S_OK;
}

bool MAudioStream::IsSilenceWritten() const
{
    return m_bFillSilence;
}
