/*
 * Puts the DirectSound device and buffer interfaces on top of OpenAL. DirectSoundCreate8() obtains
 * the shared SoundOutput and wraps it in a DirectSound, which hands out SoundBuffer objects once a
 * cooperative level is set. Callers write samples into a buffer's byte ring and change its state
 * under the output's lock; the service thread copies short blocks from the ring to an OpenAL
 * source, follows how much was consumed and signals position events. Devices and buffers share
 * ownership of the output, so its thread ends with the last of them. A primary buffer just keeps a
 * format and is not served.
 */
#include "Platform/Sound/DSound.h"

#include "Platform/Base/ComObject.h"
#include "Platform/Base/WinSync.h"
#include "Platform/Sound/SoundLibraryLog.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace
{
// Each block holds about 20 ms of sound and four are queued: what a lock writes is heard within
// about 80 ms of the play position, and a slow service round does not starve the output.
constexpr int kQueuedBlocks = 4;
// Shorter than one 20 ms block, so a consumed block is replaced while others are still queued.
constexpr int kServiceMs = 5;

// Signature of an OpenAL extension function that Open() looks up at run time instead of linking to
// it.
typedef ALCboolean(ALC_APIENTRY *SetThreadContextFn)(ALCcontext *context);

class SoundBuffer;

// The OpenAL output and the service thread that feeds every playing buffer. Every OpenAL call is
// made on the service thread, whose context is set for that thread alone, so the sound system's
// process-wide context is never changed.
class SoundOutput
{
  public:
    static std::shared_ptr<SoundOutput> Open();
    ~SoundOutput();
    void Add(SoundBuffer *buffer);
    // The caller must already hold lock, unlike for Add(), which takes it itself; the mutex is not
    // recursive.
    void Remove(SoundBuffer *buffer);
    void Wake();
    std::mutex lock; // the buffers' state, shared by callers and the service thread

  private:
    void Serve();
    // Stays null when Open() found a context already current and borrowed it.
    ALCdevice *m_device = nullptr;
    ALCcontext *m_context = nullptr;
    // True when the context and device were made by Open(), so the destructor must destroy them; a
    // borrowed context is left alone.
    bool m_ownsContext = false;
    SetThreadContextFn m_setThreadContext = nullptr;
    // Not owning: a secondary buffer enters itself in its constructor and leaves in its
    // destructor, both under lock.
    std::vector<SoundBuffer *> m_buffers;
    std::vector<ALuint> m_deadSources; // sources of destroyed buffers, deleted on the service thread
    // Blocks still queued when their buffer died. They go after the sources, since OpenAL refuses
    // to delete a buffer that is attached to a source.
    std::vector<ALuint> m_deadBlocks;
    bool m_stop = false;
    std::condition_variable m_wake;
    std::thread m_thread;
    friend class SoundBuffer;
};

// Either a primary buffer, which holds just a format, or a secondary one with a byte ring, an
// OpenAL source and a short queue of blocks copied from the ring. The private destructor keeps
// outside code from deleting it past the reference count.
class SoundBuffer : public ComObject<IDirectSoundBuffer>
{
  public:
    SoundBuffer(std::shared_ptr<SoundOutput> output, const DSBUFFERDESC &description, bool primary);
    HRESULT QueryInterface(REFIID riid, void **object) override;
    HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override;
    HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten) override;
    HRESULT GetStatus(LPDWORD status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID *audio1, LPDWORD bytes1, LPVOID *audio2, LPDWORD bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD newPosition) override;
    HRESULT SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(LPVOID audio1, DWORD bytes1, LPVOID audio2, DWORD bytes2) override;
    HRESULT Restore() override;
    // One service round, on the service thread with the output's lock held.
    void ServeLocked();

  private:
    ~SoundBuffer() override;
    void StopLocked();
    void Passed(DWORD from, DWORD to);
    DWORD BlockBytes() const;

    // A second interface of the same object: its reference counts and queries go to the owner, so
    // a client that holds just this pointer still keeps the whole buffer alive.
    class Notify : public IDirectSoundNotify
    {
      public:
        explicit Notify(SoundBuffer &owner) : m_owner(owner)
        {
        }
        HRESULT QueryInterface(REFIID riid, void **object) override
        {
            return m_owner.QueryInterface(riid, object);
        }
        ULONG AddRef() override
        {
            return m_owner.AddRef();
        }
        ULONG Release() override
        {
            return m_owner.Release();
        }
        HRESULT SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY notifies) override;

      private:
        SoundBuffer &m_owner;
    };

    // Keeps the service thread and its lock in existence for as long as this buffer may use them.
    std::shared_ptr<SoundOutput> m_output;
    Notify m_notify{*this};
    bool m_primary;
    DWORD m_flags;
    WAVEFORMATEX m_format{};
    // The sample ring. It is sized in the constructor and not resized later, so pointers given out
    // by Lock() stay valid while the buffer lives. Empty for a primary buffer.
    std::vector<BYTE> m_bytes;
    // Under the output's lock:
    bool m_playing = false;
    bool m_looping = false;
    bool m_flush = false;                           // the queue must be dropped and refilled from the play position
    bool m_fedToEnd = false;                        // without loop: the last byte is queued
    DWORD m_playPosition = 0;                       // the first byte not yet consumed by the output
    DWORD m_feedPosition = 0;                       // the next byte to queue
    std::vector<std::pair<ALuint, DWORD>> m_queued; // OpenAL blocks in play order, with their sizes
    std::vector<DSBPOSITIONNOTIFY> m_notifies;
    float m_gain = 1.0f;
    float m_pitch = 1.0f;
    // From -1 (left) to 1 (right).
    float m_pan = 0.0f;
    // Starts true so that the first service round applies the defaults to the new source.
    bool m_settingsChanged = true;
    // Zero until a service round manages to create it.
    ALuint m_source = 0;
};

class DirectSound : public ComObject<IDirectSound8>
{
  public:
    explicit DirectSound(std::shared_ptr<SoundOutput> output) : m_output(std::move(output))
    {
    }
    HRESULT QueryInterface(REFIID riid, void **object) override
    {
        return Answer(riid, IID_IDirectSound8, object);
    }
    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer, LPUNKNOWN outer) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;

  private:
    std::shared_ptr<SoundOutput> m_output;
    // Zero until SetCooperativeLevel() succeeds; CreateSoundBuffer() refuses to work before that.
    DWORD m_level = 0;
};

// Lets through just the layouts that AlFormat() can name. The nBlockAlign check (2 channels * 16
// bits / 8 = 4) also rules out zero, by which later remainders would divide.
bool IsPlayablePcm(const WAVEFORMATEX &format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           format.nSamplesPerSec <= DSBFREQUENCY_MAX &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

// Expects a format that passed IsPlayablePcm(): whatever is not mono counts as stereo, whatever is
// not 8-bit as 16-bit.
ALenum AlFormat(const WAVEFORMATEX &format)
{
    if (format.nChannels == 1)
        return format.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// ---- the output ----------------------------------------------------------------------------------

std::mutex g_outputLock;
// Weak, so that this global does not keep the output alive; after the last holder is gone the next
// Open() builds a new one.
std::weak_ptr<SoundOutput> g_output;

std::shared_ptr<SoundOutput> SoundOutput::Open()
{
    // Held through the whole set-up, so two callers cannot both find no output and each start one.
    std::lock_guard<std::mutex> guard(g_outputLock);
    if (auto existing = g_output.lock())
        return existing;
    PlatformSoundRouteLibraryLogs();
    // Looked up before a device is opened, because without a per-thread context the service thread
    // would have to change the process-wide one.
    auto setThreadContext = reinterpret_cast<SetThreadContextFn>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    if (!setThreadContext)
        return nullptr;
    auto output = std::make_shared<SoundOutput>();
    output->m_setThreadContext = setThreadContext;
    // A context that is already current is shared; only without one is the default device opened.
    output->m_context = alcGetCurrentContext();
    if (!output->m_context)
    {
        output->m_device = alcOpenDevice(nullptr);
        PlatformSoundFlushLibraryLog();
        if (!output->m_device)
            return nullptr;
        output->m_context = alcCreateContext(output->m_device, nullptr);
        if (!output->m_context)
        {
            // m_ownsContext is still false here, so the destructor would not close the device.
            alcCloseDevice(output->m_device);
            output->m_device = nullptr;
            return nullptr;
        }
        output->m_ownsContext = true;
    }
    try
    {
        // Started last, since Serve() reads the context and the function pointer without the lock.
        // It gets a raw pointer: a shared one held by the thread would keep the count above zero,
        // and the destructor that stops the thread would not run.
        output->m_thread = std::thread(&SoundOutput::Serve, output.get());
    }
    catch (const std::system_error &)
    {
        // Dropping the only reference runs the destructor, which skips the join and frees a
        // context made above.
        return nullptr;
    }
    g_output = output;
    return output;
}

SoundOutput::~SoundOutput()
{
    // Not joinable when Open() gave up before the thread ran.
    if (m_thread.joinable())
    {
        {
            // Setting the flag under the lock keeps it from falling between Serve()'s test of
            // m_stop and its wait, where the notification would be missed.
            std::lock_guard<std::mutex> guard(lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    if (m_ownsContext)
    {
        // The thread has ended by now, so no OpenAL call is in progress. The context must go
        // before its device.
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }
}

void SoundOutput::Add(SoundBuffer *buffer)
{
    std::lock_guard<std::mutex> guard(lock);
    m_buffers.push_back(buffer);
}

void SoundOutput::Remove(SoundBuffer *buffer)
{
    m_buffers.erase(std::remove(m_buffers.begin(), m_buffers.end(), buffer), m_buffers.end());
}

void SoundOutput::Wake()
{
    m_wake.notify_all();
}

// Holds the lock for a whole round and gives it up only inside wait_for(), so a caller's change of
// state falls between two rounds and not into one.
void SoundOutput::Serve()
{
    m_setThreadContext(m_context);
    std::unique_lock<std::mutex> guard(lock);
    while (!m_stop)
    {
        // Sources are stopped and emptied first, which frees their queued blocks for the deletion
        // below.
        if (!m_deadSources.empty())
        {
            for (ALuint source : m_deadSources)
            {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
            }
            alDeleteSources(static_cast<ALsizei>(m_deadSources.size()), m_deadSources.data());
            m_deadSources.clear();
        }
        if (!m_deadBlocks.empty())
        {
            alDeleteBuffers(static_cast<ALsizei>(m_deadBlocks.size()), m_deadBlocks.data());
            m_deadBlocks.clear();
        }
        for (SoundBuffer *buffer : m_buffers)
            buffer->ServeLocked();
        // Returns after the interval or earlier through Wake(); a spurious wake-up merely causes
        // an extra round.
        m_wake.wait_for(guard, std::chrono::milliseconds(kServiceMs));
    }
    // Lets go of the context before the thread ends, as the destructor may destroy it right after
    // the join.
    m_setThreadContext(nullptr);
}

// ---- the device ----------------------------------------------------------------------------------

HRESULT DirectSound::CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER *buffer, LPUNKNOWN outer)
{
    // A larger dwSize is accepted, a smaller one is not, because fields of the full structure are
    // read below. Aggregation through outer is not offered.
    if (!buffer || !description || outer || description->dwSize < sizeof(DSBUFFERDESC))
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (m_level == 0)
        return DSERR_UNINITIALIZED;
    const bool primary = (description->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0;
    if (primary)
    {
        // A primary buffer has no bytes of its own, and its format comes later through
        // SetFormat().
        if (description->dwBufferBytes != 0 || description->lpwfxFormat)
            return DSERR_INVALIDPARAM;
    }
    else
    {
        if (!description->lpwfxFormat || !IsPlayablePcm(*description->lpwfxFormat))
            return DSERR_BADFORMAT;
        const DWORD align = description->lpwfxFormat->nBlockAlign;
        // The ring must hold whole frames: with 4-byte frames 1000 bytes pass and 1002 do not. The
        // upper limit also keeps sums such as play position plus block size within 32 bits.
        if (description->dwBufferBytes < 4 || description->dwBufferBytes > 0x0FFFFFFF ||
            description->dwBufferBytes % align != 0)
            return DSERR_INVALIDPARAM;
    }
    // Covers the object itself and the sample ring allocated in its constructor.
    try
    {
        *buffer = new SoundBuffer(m_output, *description, primary);
    }
    catch (const std::bad_alloc &)
    {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}

HRESULT DirectSound::SetCooperativeLevel(HWND window, DWORD level)
{
    // The window is tested for null and otherwise not used; only the level is kept.
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY)
        return DSERR_INVALIDPARAM;
    m_level = level;
    return DS_OK;
}

// ---- buffers -------------------------------------------------------------------------------------

SoundBuffer::SoundBuffer(std::shared_ptr<SoundOutput> output, const DSBUFFERDESC &description, bool primary)
    : m_output(std::move(output)), m_primary(primary), m_flags(description.dwFlags)
{
    if (primary)
    {
        // The output mixes at its own rate; the primary format is only kept to be read back.
        m_format = {WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
        return;
    }
    // The last WORD is left out of the copy, since a plain PCM header may end before cbSize; the
    // field is zeroed instead.
    std::memcpy(&m_format, description.lpwfxFormat, sizeof(WAVEFORMATEX) - sizeof(WORD));
    m_format.cbSize = 0;
    // Filled with silence: 8-bit PCM is unsigned around 0x80, 16-bit PCM is signed around zero.
    m_bytes.assign(description.dwBufferBytes, m_format.wBitsPerSample == 8 ? 0x80 : 0);
    // Comes last, because the service thread may serve the buffer as soon as it is listed.
    m_output->Add(this);
}

SoundBuffer::~SoundBuffer()
{
    if (m_primary)
        return;
    // The OpenAL objects are handed over rather than deleted, since the context is set on the
    // service thread. The guard ends with this body, before m_output is released, so an output
    // that dies with this buffer can still take its own lock.
    std::lock_guard<std::mutex> guard(m_output->lock);
    m_output->Remove(this);
    if (m_source)
        m_output->m_deadSources.push_back(m_source);
    for (auto &block : m_queued)
        m_output->m_deadBlocks.push_back(block.first);
}

HRESULT SoundBuffer::QueryInterface(REFIID riid, void **object)
{
    // Offered only to secondary buffers created with DSBCAPS_CTRLPOSITIONNOTIFY. The reference is
    // counted on the buffer, where Notify::Release() gives it back.
    if (object && riid == IID_IDirectSoundNotify)
    {
        if (m_primary || !(m_flags & DSBCAPS_CTRLPOSITIONNOTIFY))
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<IDirectSoundNotify *>(&m_notify);
        return S_OK;
    }
    return Answer(riid, IID_IDirectSoundBuffer, object);
}

// The play cursor moves in whole blocks, as the service thread finds them consumed. While playing,
// the write cursor is the next byte to be queued: bytes between the two are already copied to
// OpenAL, so changing them is not heard in this pass.
HRESULT SoundBuffer::GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor)
{
    std::lock_guard<std::mutex> guard(m_output->lock);
    if (playCursor)
        *playCursor = m_playPosition;
    if (writeCursor)
        *writeCursor =
            m_playing ? m_feedPosition % std::max<DWORD>(1, static_cast<DWORD>(m_bytes.size())) : m_playPosition;
    return DS_OK;
}

HRESULT SoundBuffer::GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, LPDWORD sizeWritten)
{
    if (sizeWritten)
        *sizeWritten = sizeof(WAVEFORMATEX);
    // A null format is a size query, answered through sizeWritten alone.
    if (!format)
        return sizeWritten ? DS_OK : DSERR_INVALIDPARAM;
    if (sizeAllocated < sizeof(WAVEFORMATEX))
        return DSERR_INVALIDPARAM;
    *format = m_format;
    return DS_OK;
}

HRESULT SoundBuffer::GetStatus(LPDWORD status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_output->lock);
    *status = (m_playing ? DSBSTATUS_PLAYING : 0) | (m_playing && m_looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// Gives out pointers straight into the ring, in two parts if the range runs past its end. With
// 1000 bytes, offset 900 and 300 bytes asked, the first part is 100 bytes at 900 and the second
// 200 bytes at 0.
HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID *audio1, LPDWORD bytes1, LPVOID *audio2, LPDWORD bytes2,
                          DWORD flags)
{
    if (m_primary)
        return DSERR_PRIOLEVELNEEDED;
    if (!audio1 || !bytes1)
        return DSERR_INVALIDPARAM;
    const DWORD size = static_cast<DWORD>(m_bytes.size());
    // Replaces the caller's offset. GetCurrentPosition() takes the output's lock, so this method
    // must not hold it here.
    if (flags & DSBLOCK_FROMWRITECURSOR)
        GetCurrentPosition(nullptr, &offset);
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    const DWORD first = std::min(bytes, size - offset);
    // The second pair of pointers may be missing as long as the range does not wrap.
    if (first < bytes && (!audio2 || !bytes2))
        return DSERR_INVALIDPARAM;
    *audio1 = m_bytes.data() + offset;
    *bytes1 = first;
    if (audio2)
        *audio2 = first < bytes ? m_bytes.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    return DS_OK;
}

// Has nothing to copy, as the caller wrote directly into the ring. It checks that the first
// pointer lies in the ring and ignores the sizes and the second part.
HRESULT SoundBuffer::Unlock(LPVOID audio1, DWORD, LPVOID, DWORD)
{
    if (m_primary)
        return DSERR_PRIOLEVELNEEDED;
    const BYTE *start = static_cast<const BYTE *>(audio1);
    if (!start || start < m_bytes.data() || start >= m_bytes.data() + m_bytes.size())
        return DSERR_INVALIDPARAM;
    return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD, DWORD flags)
{
    if (reserved != 0)
        return DSERR_INVALIDPARAM;
    if (m_primary)
        return DS_OK;
    {
        std::lock_guard<std::mutex> guard(m_output->lock);
        const bool looping = (flags & DSBPLAY_LOOPING) != 0;
        // Playing again in the same mode leaves the running queue untouched.
        if (!m_playing || looping != m_looping)
            m_flush = true; // a change of loop must not play out what was queued by the old rule
        m_playing = true;
        m_looping = looping;
    }
    // Done after the lock is released, so that the service thread does not wake up only to block
    // on it.
    m_output->Wake();
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD newPosition)
{
    if (m_primary)
        return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(m_output->lock);
    if (newPosition >= m_bytes.size())
        return DSERR_INVALIDPARAM;
    // Rounded down to the start of a frame: with 4-byte frames 1003 becomes 1000. Feeding from the
    // middle of a frame would mix up bytes and channels.
    m_playPosition = newPosition - newPosition % m_format.nBlockAlign;
    m_flush = true;
    return DS_OK;
}

HRESULT SoundBuffer::SetFormat(LPCWAVEFORMATEX format)
{
    if (!m_primary)
        return DSERR_INVALIDCALL;
    if (!format || !IsPlayablePcm(*format))
        return DSERR_BADFORMAT;
    // No lock is taken, since a primary buffer is not listed with the service thread.
    std::memcpy(&m_format, format, sizeof(WAVEFORMATEX) - sizeof(WORD));
    m_format.cbSize = 0;
    return DS_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume)
{
    if (!(m_flags & DSBCAPS_CTRLVOLUME))
        return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    // Dividing by 2000 turns hundredths of a decibel into a power of ten for amplitude: -600 gives
    // 10^-0.3, about 0.5. The lowest volume becomes true silence. The next service round passes
    // the gain on.
    std::lock_guard<std::mutex> guard(m_output->lock);
    // Hundredths of a decibel of attenuation.
    m_gain = volume <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, static_cast<float>(volume) / 2000.0f);
    m_settingsChanged = true;
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan)
{
    if (!(m_flags & DSBCAPS_CTRLPAN))
        return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_output->lock);
    // Scales to -1..1, so -5000 becomes -0.5; ServeLocked() uses it as the x coordinate of the
    // source.
    m_pan = static_cast<float>(pan) / DSBPAN_RIGHT;
    m_settingsChanged = true;
    return DS_OK;
}

HRESULT SoundBuffer::SetFrequency(DWORD frequency)
{
    if (!(m_flags & DSBCAPS_CTRLFREQUENCY))
        return DSERR_CONTROLUNAVAIL;
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_output->lock);
    // Blocks keep the rate of the buffer's format and the pitch scales it: 44100 on a 22050 Hz
    // buffer gives 2.0.
    m_pitch = frequency == DSBFREQUENCY_ORIGINAL
                  ? 1.0f
                  : static_cast<float>(frequency) / static_cast<float>(m_format.nSamplesPerSec);
    m_settingsChanged = true;
    return DS_OK;
}

HRESULT SoundBuffer::Stop()
{
    if (m_primary)
        return DS_OK;
    {
        std::lock_guard<std::mutex> guard(m_output->lock);
        // The play position is kept, so a later Play() goes on from there. The sound ends when the
        // woken service thread carries out the flush.
        StopLocked();
    }
    m_output->Wake();
    return DS_OK;
}

void SoundBuffer::StopLocked()
{
    // The early return keeps the stop events from being signalled again for a buffer that is
    // already stopped.
    if (!m_playing)
        return;
    m_playing = false;
    m_flush = true;
    for (const DSBPOSITIONNOTIFY &notify : m_notifies)
        if (notify.dwOffset == DSBPN_OFFSETSTOP)
            SetEvent(notify.hEventNotify);
}

HRESULT SoundBuffer::Restore()
{
    // The samples are in ordinary memory and do not get lost, so there is nothing to bring back.
    return DS_OK;
}

HRESULT SoundBuffer::Notify::SetNotificationPositions(DWORD count, LPCDSBPOSITIONNOTIFY notifies)
{
    if (count && !notifies)
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> guard(m_owner.m_output->lock);
    if (m_owner.m_playing)
        return DSERR_INVALIDCALL;
    // The whole list is checked before it replaces the old one, so a bad entry leaves the earlier
    // notifications in force. A count of zero clears them.
    for (DWORD i = 0; i < count; ++i)
        if (notifies[i].dwOffset != DSBPN_OFFSETSTOP && notifies[i].dwOffset >= m_owner.m_bytes.size())
            return DSERR_INVALIDPARAM;
    m_owner.m_notifies.assign(notifies, notifies + count);
    return DS_OK;
}

// The bytes of 20 ms in whole frames. 11025 Hz 16-bit mono has 22050 bytes per second: 22050 / 50
// = 441, rounded down to 440. The minimum of one frame matters because IsPlayablePcm() does not
// check nAvgBytesPerSec, and an empty block would stall the feeding.
DWORD SoundBuffer::BlockBytes() const
{
    DWORD bytes = m_format.nAvgBytesPerSec / 50;
    bytes -= bytes % m_format.nBlockAlign;
    return std::max<DWORD>(bytes, m_format.nBlockAlign);
}

// Signals the events of the offsets the play position moved over, from (inclusive) to (exclusive),
// wrapping at the buffer's end.
void SoundBuffer::Passed(DWORD from, DWORD to)
{
    for (const DSBPOSITIONNOTIFY &notify : m_notifies)
    {
        const DWORD at = notify.dwOffset;
        // Signalled by StopLocked() instead.
        if (at == DSBPN_OFFSETSTOP)
            continue;
        // When from is above to, the position wrapped: a move from 900 to 100 covers 900 up to the
        // end and 0 to 99.
        const bool inside = from <= to ? (at >= from && at < to) : (at >= from || at < to);
        if (inside)
            SetEvent(notify.hEventNotify);
    }
}

// Flush, settings, collecting consumed blocks, end of sound and refilling come in this order, so
// that each step sees the queue as the one before left it. Stopped buffers are served too, because
// the pending flush is what silences them.
void SoundBuffer::ServeLocked()
{
    // Created here because this thread has the context. If that fails, the next round tries again.
    if (!m_source)
    {
        alGetError();
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR)
        {
            m_source = 0;
            return;
        }
    }
    const DWORD size = static_cast<DWORD>(m_bytes.size());
    if (m_flush)
    {
        // Stopping and detaching frees the queued blocks; OpenAL would refuse to delete them while
        // they are queued.
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        for (auto &block : m_queued)
            alDeleteBuffers(1, &block.first);
        m_queued.clear();
        m_feedPosition = m_playPosition;
        m_fedToEnd = false;
        m_flush = false;
    }
    if (m_settingsChanged)
    {
        alSourcef(m_source, AL_GAIN, m_gain);
        alSourcef(m_source, AL_PITCH, m_pitch);
        // The source sits on a half circle of radius one before the listener, so panning changes
        // the side but not the distance: a pan of 0.6 gives z = -0.8.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, m_pan, 0.0f, -std::sqrt(1.0f - m_pan * m_pan));
        m_settingsChanged = false;
    }
    // What the output has consumed moves the play position.
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !m_queued.empty(); ++i)
    {
        ALuint id = m_queued.front().first;
        alSourceUnqueueBuffers(m_source, 1, &id);
        alDeleteBuffers(1, &id);
        const DWORD from = m_playPosition;
        // Uses the size stored with the block, as the one at the ring's end can be shorter; the
        // remainder turns the end into position 0.
        m_playPosition = (m_playPosition + m_queued.front().second) % size;
        m_queued.erase(m_queued.begin());
        Passed(from, m_playPosition);
    }
    if (!m_playing)
        return;
    // The last byte was queued and no block is left, so everything has been consumed. Position 0
    // lets the next Play() begin at the start.
    if (m_fedToEnd && m_queued.empty())
    {
        // Played once through without loop.
        StopLocked();
        m_playPosition = 0;
        return;
    }
    const DWORD block = BlockBytes();
    while (!m_fedToEnd && static_cast<int>(m_queued.size()) < kQueuedBlocks)
    {
        // A block stops at the ring's end and does not wrap: with 1000 bytes, position 900 and a
        // block of 440, 100 bytes are queued.
        const DWORD bytes = std::min(block, size - m_feedPosition);
        ALuint id = 0;
        alGetError();
        alGenBuffers(1, &id);
        // Goes on with what is already queued; a later round tries again.
        if (alGetError() != AL_NO_ERROR)
            break;
        // OpenAL copies the bytes, so later writes to the ring do not change a queued block.
        alBufferData(id, AlFormat(m_format), m_bytes.data() + m_feedPosition, static_cast<ALsizei>(bytes),
                     static_cast<ALsizei>(m_format.nSamplesPerSec));
        alSourceQueueBuffers(m_source, 1, &id);
        m_queued.emplace_back(id, bytes);
        m_feedPosition += bytes;
        // A looping buffer goes on feeding from byte 0; otherwise m_fedToEnd ends the feeding.
        if (m_feedPosition >= size)
        {
            m_feedPosition = 0;
            m_fedToEnd = !m_looping;
        }
    }
    ALint state = AL_STOPPED;
    // Covers the first start and also a source that ran dry, since OpenAL stops a source once its
    // queue is played out.
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && !m_queued.empty())
        alSourcePlay(m_source);
}
} // namespace

HRESULT DirectSoundCreate8(LPCGUID device, LPDIRECTSOUND8 *directSound, LPUNKNOWN outer)
{
    if (!directSound || outer)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // Only the default output is offered, asked for by null or GUID_NULL.
    if (device && !(*device == GUID_NULL))
        return DSERR_NODRIVER;
    std::shared_ptr<SoundOutput> output = SoundOutput::Open();
    if (!output)
        return DSERR_NODRIVER;
    try
    {
        *directSound = new DirectSound(std::move(output));
    }
    catch (const std::bad_alloc &)
    {
        return DSERR_OUTOFMEMORY;
    }
    return DS_OK;
}
