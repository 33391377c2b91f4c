// The sound stand-in's core: the lock, errors and trace, start-up, the digital driver on an
// OpenAL device with its stream service thread, and the 2D voices.
#include "Platform/Sound/MilesSoundInternal.h"
#include "Platform/Sound/SoundLibraryLog.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_set>

// The open output device with its context and service thread. One can be open at a time; s_driver
// points to it until CloseDriver() deletes it.
struct MilesDigitalDriver
{
    ALCdevice *device = nullptr;
    ALCcontext *context = nullptr;
    std::thread service;
    // Guards stop and the wait. It is separate from Lock(), so the thread does not sleep while
    // holding the library's lock.
    std::mutex wakeLock;
    std::condition_variable wake;
    bool stop = false;
};

// A 2D voice with the settings its caller chose. They are kept apart from the voice because
// loading new data resets the voice but must not lose them.
struct MilesSample
{
    miles::AlVoice voice;
    float volume = 1.0f;
    float pan = 0.5f;
    // Zero repeats without end; other values are a number of plays.
    int32_t loopCount = 1;
};

namespace miles
{
namespace
{

std::string s_error;
std::string s_redist;
std::string s_device;
// False selects the default device.
bool s_deviceSet = false;
MilesDigitalDriver *s_driver = nullptr;
// The handles in use. LiveSample() looks a handle up here before it is dereferenced, so calls with
// a released one do nothing.
std::unordered_set<MilesSample *> s_samples;

// Separate from Lock(), so Trace() can run before a function takes the library's lock.
std::mutex s_traceLock;
PlatformSoundTrace s_trace = nullptr;
void *s_traceContext = nullptr;

// How often the service thread feeds the streams: well inside the length of one stream buffer.
constexpr int SERVICE_INTERVAL_MS = 20;
// A loop count above this plays this many times; the queue of one voice stays small.
constexpr int32_t MAX_QUEUED_LOOPS = 1000;

void ServiceLoop(MilesDigitalDriver *driver)
{
    std::unique_lock<std::mutex> wait(driver->wakeLock);
    while (!driver->stop)
    {
        driver->wake.wait_for(wait, std::chrono::milliseconds(SERVICE_INTERVAL_MS));
        if (driver->stop)
            break;
        // CloseDriver() takes wakeLock while holding Lock(). Taking them here in the opposite
        // order, without letting go of the first, could deadlock.
        wait.unlock();
        {
            std::lock_guard<std::recursive_mutex> guard(Lock());
            ServiceAllStreams();
        }
        wait.lock();
    }
}

MilesSample *LiveSample(HSAMPLE sample)
{
    return sample && s_samples.count(sample) ? sample : nullptr;
}

void ApplyVolumePan(MilesSample *s)
{
    miles::ApplyVolumePan(s->voice.source, s->volume, s->pan);
}

void ReleaseSample(MilesSample *s)
{
    s->voice.Destroy();
    s_samples.erase(s);
    delete s;
}

// Expects Lock() to be held exactly once, through locked. The mutex is recursive: if this thread
// held it twice, unlock() would not free it, and the join would wait for a service thread that
// waits for the lock.
void CloseDriver(std::unique_lock<std::recursive_mutex> &locked)
{
    MilesDigitalDriver *driver = s_driver;
    {
        // Set under wakeLock, so the service thread cannot miss it between its test of stop and
        // its wait.
        std::lock_guard<std::mutex> wake(driver->wakeLock);
        driver->stop = true;
    }
    driver->wake.notify_all();
    // The service thread takes the lock for each round; let it finish the one it may be in.
    locked.unlock();
    // Not joinable if the thread failed to start when the driver was opened.
    if (driver->service.joinable())
        driver->service.join();
    locked.lock();
    // Streams and voices go while the context is still current, as deleting their OpenAL objects
    // needs it. Then the context is released, destroyed and its device closed.
    CloseAllStreams();
    CloseAll3D();
    // ReleaseSample() removes the entry from the set, so the loop takes the first one anew instead
    // of keeping an iterator.
    while (!s_samples.empty())
        ReleaseSample(*s_samples.begin());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(driver->context);
    alcCloseDevice(driver->device);
    s_driver = nullptr;
    delete driver;
}

} // namespace

// Made on first use, so it does not depend on the order of static initialisation. Recursive
// because functions that hold it call others that take it, such as SetError().
std::recursive_mutex &Lock()
{
    static std::recursive_mutex lock;
    return lock;
}

void SetError(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off.
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::recursive_mutex> guard(Lock());
    s_error = text;
}

// The callback is copied under the trace lock and called after its release, so it may itself call
// PlatformSoundSetTrace() or the library. A callback that has just been replaced can therefore
// still get a call already under way on another thread.
void Trace(const char *call)
{
    PlatformSoundTrace trace;
    void *context;
    {
        std::lock_guard<std::mutex> guard(s_traceLock);
        trace = s_trace;
        context = s_traceContext;
    }
    if (trace)
        trace(call, context);
}

bool DriverOpen()
{
    return s_driver != nullptr;
}

ALCcontext *CurrentContext()
{
    return s_driver ? s_driver->context : nullptr;
}

void ApplyVolumePan(ALuint source, float volume, float pan)
{
    // Maps pan 0..1 to x -1..1: 0.5 gives 0, and 0.8 gives 0.6 with z = -0.8. The distance to the
    // origin stays one, so pan does not alter loudness through distance.
    float x = std::clamp(pan, 0.0f, 1.0f) * 2.0f - 1.0f;
    alSourcef(source, AL_GAIN, std::max(0.0f, volume));
    alSource3f(source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
}

// Returns 0 with the error text set on failure; otherwise the caller owns the buffer and must
// delete it.
ALuint MakeAlBuffer(const PcmData &pcm)
{
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.samples.empty())
    {
        SetError("unsupported sound layout: %d channels", pcm.channels);
        return 0;
    }
    // Clears an older error, so that the checks below speak of these calls.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        SetError("OpenAL has no buffer to give");
        return 0;
    }
    alBufferData(buffer, pcm.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.samples.data(),
                 static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        SetError("OpenAL refused the sound data");
        return 0;
    }
    return buffer;
}

// ---- AlVoice -------------------------------------------------------------------------------------

bool AlVoice::Create()
{
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        source = 0;
        SetError("OpenAL has no source to give");
        return false;
    }
    return true;
}

void AlVoice::Destroy()
{
    Reset();
    if (source)
        alDeleteSources(1, &source);
    source = 0;
}

// Empties the voice but keeps its source for the next sound. The buffer is detached first, because
// OpenAL refuses to delete one that a source still uses.
void AlVoice::Reset()
{
    if (source)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    if (buffer)
        alDeleteBuffers(1, &buffer);
    buffer = 0;
    frames = 0;
    rate = 0;
    state = SMP_DONE;
}

bool AlVoice::SetData(const PcmData &pcm)
{
    // The old sound is gone even if the new data is refused; the voice is then empty and Start()
    // does nothing.
    Reset();
    buffer = MakeAlBuffer(pcm);
    if (!buffer)
        return false;
    frames = pcm.Frames();
    rate = pcm.rate;
    return true;
}

// Nothing reports the end of a sound, so a playing voice is compared with OpenAL whenever it is
// asked for. A paused or finished one is answered from state alone.
uint32_t AlVoice::Status()
{
    if (state == SMP_PLAYING)
    {
        ALint st = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &st);
        if (st == AL_STOPPED || st == AL_INITIAL)
            state = SMP_DONE;
    }
    return state;
}

void AlVoice::Start(int32_t loops)
{
    if (!buffer)
        return;
    // Detaching also drops the queue of an earlier start, so that the two ways of playing below do
    // not mix.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (loops == 0)
    {
        alSourcei(source, AL_LOOPING, AL_TRUE);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    }
    else
    {
        // n plays of the same data: the buffer queued n times.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        // The count is clamped: 3 queues three entries, -1 one and 5000 a thousand. Looping is
        // off, as it would repeat the whole queue.
        std::vector<ALuint> queue(static_cast<size_t>(std::clamp(loops, 1, MAX_QUEUED_LOOPS)), buffer);
        alSourceQueueBuffers(source, static_cast<ALsizei>(queue.size()), queue.data());
    }
    alSourcePlay(source);
    state = SMP_PLAYING;
}

void AlVoice::Pause()
{
    // Asks Status() rather than state, so a sound that has already ended is not marked as paused
    // and then replayed by Resume().
    if (Status() == SMP_PLAYING)
    {
        alSourcePause(source);
        state = SMP_STOPPED;
    }
}

void AlVoice::Resume()
{
    // Only a voice halted by Pause() goes on; a finished one needs Start().
    if (state == SMP_STOPPED)
    {
        alSourcePlay(source);
        state = SMP_PLAYING;
    }
}

// Keeps the buffer, so Start() can play the same sound again.
void AlVoice::End()
{
    if (source)
        alSourceStop(source);
    state = SMP_DONE;
}

void AlVoice::MsPosition(int32_t *totalMs, int32_t *currentMs)
{
    ALint offset = 0;
    if (Status() != SMP_DONE)
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    if (totalMs)
        *totalMs = FramesToMs(frames, rate);
    // The offset counts through the whole queue, so the remainder gives the place in the current
    // play: with 1000 frames, 2500 becomes 500. The test of frames avoids a division by zero.
    if (currentMs)
        *currentMs = FramesToMs(frames ? offset % frames : 0, rate);
}

} // namespace miles

using namespace miles;

// ---- start-up, errors ----------------------------------------------------------------------------

const char *AIL_set_redist_directory(const char *dir)
{
    Trace("AIL_set_redist_directory");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The returned pointer belongs to s_redist and holds until the next call replaces the text.
    s_redist = dir ? dir : "";
    return s_redist.c_str();
}

int32_t AIL_startup()
{
    Trace("AIL_startup");
    // Nothing to set up here; the device is opened by AIL_open_digital_driver().
    return 1;
}

void AIL_shutdown()
{
    Trace("AIL_shutdown");
    // A unique_lock, because CloseDriver() has to release it while it joins the thread.
    std::unique_lock<std::recursive_mutex> locked(Lock());
    if (s_driver)
        CloseDriver(locked);
}

const char *AIL_last_error()
{
    Trace("AIL_last_error");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Points into s_error, so it holds only until the next error is stored.
    return s_error.c_str();
}

// ---- digital driver ------------------------------------------------------------------------------

HDIGDRIVER AIL_open_digital_driver(uint32_t rate, int32_t, int32_t, uint32_t)
{
    Trace("AIL_open_digital_driver");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (s_driver)
    {
        SetError("a digital driver is already open");
        return nullptr;
    }
    PlatformSoundRouteLibraryLogs();
    ALCdevice *device = alcOpenDevice(s_deviceSet ? s_device.c_str() : nullptr);
    PlatformSoundFlushLibraryLog();
    if (!device)
    {
        SetError("cannot open the sound output device");
        return nullptr;
    }
    // A list of pairs ended by zero. A rate of zero passes no list and leaves the choice to
    // OpenAL.
    ALCint attributes[] = {ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
    ALCcontext *context = alcCreateContext(device, rate ? attributes : nullptr);
    if (!context || !alcMakeContextCurrent(context))
    {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        SetError("cannot create the sound output context");
        return nullptr;
    }
    // Applies to the whole context; 2D voices opt out through a rolloff factor of zero.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    auto *driver = new MilesDigitalDriver;
    driver->device = device;
    driver->context = context;
    s_driver = driver;
    try
    {
        // The thread's first round waits for Lock(), which is held here, so it cannot touch the
        // streams before this function is done.
        driver->service = std::thread(ServiceLoop, driver);
    }
    catch (const std::system_error &)
    {
        // Without the thread the streams are fed by AIL_service_stream and status queries only.
        SetError("the stream service thread did not start");
    }
    return driver;
}

void AIL_close_digital_driver(HDIGDRIVER driver)
{
    Trace("AIL_close_digital_driver");
    std::unique_lock<std::recursive_mutex> locked(Lock());
    // A handle that is null or not the open driver is ignored.
    if (driver && driver == s_driver)
        CloseDriver(locked);
}

// ---- 2D voices -----------------------------------------------------------------------------------

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver)
{
    Trace("AIL_allocate_sample_handle");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!driver || driver != s_driver)
    {
        SetError("no digital driver");
        return nullptr;
    }
    auto *s = new MilesSample;
    // Create() has already stored the error text.
    if (!s->voice.Create())
    {
        delete s;
        return nullptr;
    }
    // Placed relative to the listener and without rolloff, so neither the listener's movement nor
    // distance changes a 2D voice.
    alSourcei(s->voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s->voice.source, AL_ROLLOFF_FACTOR, 0.0f);
    ApplyVolumePan(s);
    s_samples.insert(s);
    return s;
}

void AIL_release_sample_handle(HSAMPLE sample)
{
    Trace("AIL_release_sample_handle");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
        ReleaseSample(s);
}

uint32_t AIL_sample_status(HSAMPLE sample)
{
    Trace("AIL_sample_status");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesSample *s = LiveSample(sample);
    return s ? s->voice.Status() : 0;
}

void AIL_init_sample(HSAMPLE sample)
{
    Trace("AIL_init_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Drops the loaded sound as well, so data must be set again before the next start.
    if (MilesSample *s = LiveSample(sample))
    {
        s->voice.Reset();
        s->volume = 1.0f;
        s->pan = 0.5f;
        s->loopCount = 1;
        ApplyVolumePan(s);
    }
}

int32_t AIL_set_named_sample_file(HSAMPLE sample, const char *, const void *data, uint32_t size, int32_t)
{
    Trace("AIL_set_named_sample_file");
    PcmData pcm;
    // Decoded into a local before the lock is taken, so the service thread is not held up. Data
    // that cannot be decoded leaves the sample's present sound in place.
    if (!DecodeImage(data, size, pcm))
        return 0;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesSample *s = LiveSample(sample);
    return s && s->voice.SetData(pcm) ? 1 : 0;
}

void AIL_set_sample_volume_pan(HSAMPLE sample, float volume, float pan)
{
    Trace("AIL_set_sample_volume_pan");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
    {
        s->volume = volume;
        s->pan = pan;
        ApplyVolumePan(s);
    }
}

void AIL_sample_volume_pan(HSAMPLE sample, float *volume, float *pan)
{
    Trace("AIL_sample_volume_pan");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // An unknown handle reads as volume 0 and pan 0.
    MilesSample *s = LiveSample(sample);
    if (volume)
        *volume = s ? s->volume : 0.0f;
    if (pan)
        *pan = s ? s->pan : 0.0f;
}

void AIL_set_sample_loop_count(HSAMPLE sample, int32_t count)
{
    Trace("AIL_set_sample_loop_count");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
        s->loopCount = count;
}

int32_t AIL_sample_loop_count(HSAMPLE sample)
{
    Trace("AIL_sample_loop_count");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesSample *s = LiveSample(sample);
    return s ? s->loopCount : 0;
}

void AIL_start_sample(HSAMPLE sample)
{
    Trace("AIL_start_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
        s->voice.Start(s->loopCount);
}

void AIL_stop_sample(HSAMPLE sample)
{
    Trace("AIL_stop_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Stops by pausing: the position is kept for AIL_resume_sample(), whereas after
    // AIL_end_sample() a resume has no effect.
    if (MilesSample *s = LiveSample(sample))
        s->voice.Pause();
}

void AIL_resume_sample(HSAMPLE sample)
{
    Trace("AIL_resume_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
        s->voice.Resume();
}

void AIL_end_sample(HSAMPLE sample)
{
    Trace("AIL_end_sample");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesSample *s = LiveSample(sample))
        s->voice.End();
}

void AIL_sample_ms_position(HSAMPLE sample, int32_t *totalMs, int32_t *currentMs)
{
    Trace("AIL_sample_ms_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesSample *s = LiveSample(sample);
    if (s)
        s->voice.MsPosition(totalMs, currentMs);
    else
        AlVoice::NoPosition(totalMs, currentMs);
}

// ---- settings and hooks --------------------------------------------------------------------------

void PlatformSoundSetDevice(const char *deviceName)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Used by the next AIL_open_digital_driver(); a driver that is already open stays on its
    // device.
    s_deviceSet = deviceName != nullptr;
    s_device = deviceName ? deviceName : "";
}

void PlatformSoundSetTrace(PlatformSoundTrace trace, void *context)
{
    // Both values change under one lock, so Trace() cannot pair a new callback with an old
    // context.
    std::lock_guard<std::mutex> guard(s_traceLock);
    s_trace = trace;
    s_traceContext = context;
}
