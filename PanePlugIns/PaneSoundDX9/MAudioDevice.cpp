/*
 * Sets up DirectSound, makes short sounds held wholly in memory and runs one streamed sound at a
 * time. Init must succeed before PlayStream, which needs both the DirectSound object and the event
 * Init creates. The stream's buffer signals that event, the worker thread wakes and has the stream
 * refill itself. The calling threads and the worker share the stream pointer, which is touched
 * under the lock.
 */
#include "MAudioDevice.h"

#include "MAudioBuffer.h"

#include "Platform/Base/WinSync.h"
#include "Platform/Window/WinUser.h"

#include <new>

MAudioDevice::MAudioDevice() = default;

MAudioDevice::~MAudioDevice()
{
    // Order matters: the worker is joined first, so nothing uses the stream while it is destroyed,
    // and the stream goes before the DirectSound object its buffer came from.
    StopThread();
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_pStream.reset();
    }
    ReleaseDirectSound();
}

int32_t MAudioDevice::AddRef()
{
    return MUnknown::AddRef();
}

int32_t MAudioDevice::Release()
{
    return MUnknown::Release();
}

bool MAudioDevice::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MUnknown::QueryInterface(id, out))
        return true;
    if (id && (*id == MIID_SOUND_DEVICE || *id == MIID_SOUND_DEVICE_ALT))
        return Answer(static_cast<MISoundDevice *>(this), out);
    return false;
}

void MAudioDevice::ReleaseDirectSound()
{
    // An object handed in through SetDirectSound is only forgotten, since the device took no
    // reference of its own.
    if (m_pDS && !m_bExternal)
        m_pDS->Release();
    m_pDS = nullptr;
}

void MAudioDevice::StopThread()
{
    if (m_hThread)
    {
        // The message ends the worker's wait, and the join must come before the handles close,
        // because the worker waits on the event. The caller must not hold the lock, or a worker in
        // the middle of a refill could never finish.
        PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_dwThreadId = 0;
    }
    if (m_hEvent)
        CloseHandle(m_hEvent);
    m_hEvent = nullptr;
}

bool MAudioDevice::Init(const MWindowInfo *info, int32_t frequency, int32_t bits)
{
    if (!info || info->mode != 0 || !info->hWnd)
        return false;
    ReleaseDirectSound();
    m_bExternal = 0;
    if (FAILED(DirectSoundCreate8(nullptr, &m_pDS, nullptr)))
    {
        m_pDS = nullptr;
        return false;
    }
    if (FAILED(m_pDS->SetCooperativeLevel(info->hWnd, DSSCL_PRIORITY)))
        return false;

    // A primary buffer is described without size or format; the format is set separately below.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer *primary = nullptr;
    if (FAILED(m_pDS->CreateSoundBuffer(&desc, &primary, nullptr)))
        return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = static_cast<DWORD>(frequency);
    format.wBitsPerSample = static_cast<WORD>(bits);
    // Bytes per stereo frame: 16 bits give 16 / 8 * 2 = 4, so 44100 Hz makes 176400 bytes per
    // second.
    format.nBlockAlign = static_cast<WORD>(bits / 8 * 2);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const HRESULT hr = primary->SetFormat(&format);
    primary->Release();
    if (FAILED(hr))
        return false;

    // A second Init keeps the thread and event it already has.
    if (!m_hEvent)
        m_hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!m_hEvent)
        return false;
    if (!m_hThread)
        m_hThread = CreateThread(nullptr, 0, &MAudioDevice::StreamThread, this, 0, &m_dwThreadId);
    return m_hThread != nullptr;
}

MIWave *MAudioDevice::CreateSound(const void *image, uint32_t size)
{
    if (!m_pDS || !image || size == 0)
        return nullptr;
    auto reader = std::make_unique<MWaveReader>();
    if (!reader->OpenMemory(image, size) || !reader->ReadFormat() || reader->GetDataSize() == 0)
        return nullptr;
    // Read before the reader is moved into the set, after which the pointer here is empty.
    const uint32_t dataSize = reader->GetDataSize();
    auto set = std::make_unique<MBufferSet>();
    if (FAILED(set->Create(m_pDS, std::move(reader), dataSize, 1, 0)) ||
        FAILED(set->FillFromStart(set->GetBuffer(0), false)))
        return nullptr;
    MAudioBuffer *sound = new (std::nothrow) MAudioBuffer(std::move(set));
    return sound ? static_cast<MIWave *>(sound) : nullptr;
}

bool MAudioDevice::PlayStream(const char *name, bool loop)
{
    if (!m_pDS || !m_hEvent)
        return false;
    uint32_t notifySize = 0;
    {
        // A throwaway reader checks the wave and yields the block size before the lock is taken,
        // so a bad name leaves the current stream playing.
        MWaveReader probe;
        if (!probe.OpenByName(name) || !probe.ReadFormat() || probe.GetDataSize() == 0)
            return false;
        notifySize = MAudioStream::NotifySize(probe.GetFormat());
    }
    if (notifySize == 0)
        return false;
    std::lock_guard<std::mutex> guard(m_Lock);
    // The old stream is dropped first; if the new one then fails to start, no stream is left.
    m_pStream.reset();
    auto stream = std::make_unique<MAudioStream>();
    if (FAILED(stream->Create(m_pDS, name, notifySize, m_hEvent)) || FAILED(stream->Start(loop)))
        return false;
    m_pStream = std::move(stream);
    return true;
}

void MAudioDevice::StopStream()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_pStream)
        return;
    // The stream object is kept, stopped and rewound, until the next PlayStream or the destructor.
    m_pStream->Stop();
    m_pStream->Reset(false);
}

int32_t MAudioDevice::SetDirectSound(IDirectSound8 *directSound)
{
    ReleaseDirectSound();
    m_pDS = directSound;
    m_bExternal = 1;
    return 0;
}

// Forgets only an object that was handed in; one made by Init stays.
int32_t MAudioDevice::ClearDirectSound()
{
    if (m_bExternal)
    {
        m_pDS = nullptr;
        m_bExternal = 0;
    }
    return 0;
}

DWORD MAudioDevice::StreamThread(LPVOID parameter)
{
    auto *device = static_cast<MAudioDevice *>(parameter);
    for (;;)
    {
        // Returns WAIT_OBJECT_0 for the event and one more for a queued message. The event resets
        // itself when the wait takes it.
        const DWORD woke = MsgWaitForMultipleObjects(1, &device->m_hEvent, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0)
        {
            std::lock_guard<std::mutex> guard(device->m_Lock);
            if (device->m_pStream && FAILED(device->m_pStream->HandleNotification()))
                return 1;
        }
        else if (woke == WAIT_OBJECT_0 + 1)
        {
            MSG msg;
            bool quit = false;
            // Empties the whole queue, because a later wait does not wake for messages already
            // seen but left there.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                quit = quit || msg.message == WM_QUIT;
            if (quit)
                return 0;
        }
    }
}
