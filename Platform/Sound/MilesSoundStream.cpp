// Streams of the sound stand-in: a file decoded a piece at a time into a short queue of OpenAL
// buffers, kept fed by the driver's service thread, with loop counts, pause and positioning.
#include "Platform/Sound/MilesSoundInternal.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_set>

namespace
{
// Buffers per stream and their length: a second of music decoded ahead.
constexpr int STREAM_BUFFERS = 4;
// Divides the rate into pieces: 44100 Hz gives 11025 frames for each buffer.
constexpr int BUFFERS_PER_SECOND = 4;
} // namespace

// An open stream's buffers are each either in free or in queued, which keeps OpenAL's playing
// order. Fill moves them to queued; Unqueue and Flush move them back. state is what callers are
// told and can lag behind the OpenAL source until Service runs.
struct MilesStream
{
    struct Queued
    {
        ALuint buffer;
        int64_t start; // first frame of the piece in the file
        long frames;
    };

    std::unique_ptr<miles::Decoder> decoder;
    ALuint source = 0;
    ALuint buffers[STREAM_BUFFERS] = {};
    std::vector<ALuint> free;
    std::deque<Queued> queued;
    // Holds one decoded piece; alBufferData copies it, so the same memory serves the next.
    std::vector<int16_t> scratch;
    long pieceFrames = 0;
    int64_t nextFrame = 0; // the decoder's position
    int32_t loopCount = 1; // 0 for ever
    int32_t loopsLeft = 1; // plays left, counting the current one
    bool ended = false;    // nothing more to decode
    uint32_t state = SMP_DONE;
    float volume = 1.0f;
    float pan = 0.5f;
};

using namespace miles;

namespace
{

std::unordered_set<MilesStream *> s_streams;

// Looks the handle up by value before anything is read through it, so a closed stream gives null.
// Needs Lock() held.
MilesStream *Live(HSTREAM stream)
{
    return stream && s_streams.count(stream) ? stream : nullptr;
}

int FrameBytes(const MilesStream *s)
{
    return s->decoder->Channels() * static_cast<int>(sizeof(int16_t));
}

void ApplyVolumePan(MilesStream *s)
{
    miles::ApplyVolumePan(s->source, s->volume, s->pan);
}

// Takes the pieces OpenAL has played back into the free list.
void Unqueue(MilesStream *s)
{
    ALint processed = 0;
    alGetSourcei(s->source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL returns the oldest buffer first, which is the front of queued, so both lists stay in
    // step.
    while (processed-- > 0 && !s->queued.empty())
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(s->source, 1, &buffer);
        s->queued.pop_front();
        s->free.push_back(buffer);
    }
}

// Stops the source and drops every queued piece.
void Flush(MilesStream *s)
{
    // A buffer can be refilled only after it has left the source, so the stop and the null buffer
    // must come before the hand-over to free.
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    for (const auto &q : s->queued)
        s->free.push_back(q.buffer);
    s->queued.clear();
}

// A decoder that cannot go back ends the stream, which also stops the loop in Fill.
void Rewind(MilesStream *s)
{
    s->ended = !s->decoder->Seek(0);
    s->nextFrame = 0;
}

// Loops within one queue, so the next pass follows the last piece directly. With loopCount and
// loopsLeft at 3, the first two ends lower loopsLeft to 2 and 1, and the third sets ended.
void Fill(MilesStream *s)
{
    bool emptyPass = true; // no frame since the last rewind: a file without data must not loop
    while (!s->free.empty() && !s->ended)
    {
        long got = s->decoder->Read(s->scratch.data(), s->pieceFrames);
        if (got <= 0)
        {
            bool again = s->loopCount == 0 || s->loopsLeft > 1;
            // nextFrame tells an empty file from a call that begins at the end of the data, where
            // emptyPass is still true but nextFrame is above 0.
            if (!again || (emptyPass && s->nextFrame == 0))
            {
                s->ended = true;
                break;
            }
            if (s->loopCount != 0)
                --s->loopsLeft;
            Rewind(s);
            emptyPass = true;
            continue;
        }
        emptyPass = false;
        ALuint buffer = s->free.back();
        s->free.pop_back();
        alBufferData(buffer, s->decoder->Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, s->scratch.data(),
                     static_cast<ALsizei>(got * FrameBytes(s)), s->decoder->Rate());
        alSourceQueueBuffers(s->source, 1, &buffer);
        s->queued.push_back({buffer, s->nextFrame, got});
        s->nextFrame += got;
    }
}

// Unqueue comes first because it frees the buffers Fill needs. Done is set only when the source
// has stopped, the queue is empty and nothing is left to decode, so the tail is still heard.
void Service(MilesStream *s)
{
    if (s->state != SMP_PLAYING)
        return;
    Unqueue(s);
    Fill(s);
    ALint st = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &st);
    if (st != AL_PLAYING)
    {
        if (!s->queued.empty())
            alSourcePlay(s->source); // ran dry before the service came round
        else if (s->ended)
            s->state = SMP_DONE;
    }
}

// Serves a start, a resume and a restart after a seek; a paused source goes on where it stopped.
// With nothing to queue the state is still playing until the next Service sets it to done.
void Play(MilesStream *s)
{
    Unqueue(s);
    Fill(s);
    ALint st = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &st);
    if (!s->queued.empty() && st != AL_PLAYING)
        alSourcePlay(s->source);
    s->state = SMP_PLAYING;
}

// The OpenAL offset counts from the head of the queue. With pieces of 11025 frames starting at
// 22050 and 33075, an offset of 12000 lies 975 into the second, at 34050.
int64_t PositionFrames(MilesStream *s)
{
    if (s->queued.empty())
        return s->nextFrame;
    ALint offset = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
    for (const auto &q : s->queued)
    {
        if (offset < q.frames)
            return q.start + offset;
        offset -= static_cast<ALint>(q.frames);
    }
    return s->nextFrame;
}

// Flush comes first, as OpenAL refuses to delete a buffer that a source still holds.
void Close(MilesStream *s)
{
    Flush(s);
    alDeleteSources(1, &s->source);
    alDeleteBuffers(STREAM_BUFFERS, s->buffers);
    s_streams.erase(s);
    delete s;
}

} // namespace

namespace miles
{
// Takes no lock itself, so the caller must hold Lock(). Service removes no stream, which keeps the
// iteration valid.
void ServiceAllStreams()
{
    for (MilesStream *s : s_streams)
        Service(s);
}

// Close erases from the set, so the first entry is fetched afresh each time.
void CloseAllStreams()
{
    while (!s_streams.empty())
        Close(*s_streams.begin());
}
} // namespace miles

HSTREAM AIL_open_stream(HDIGDRIVER driver, const char *fileName, int32_t)
{
    Trace("AIL_open_stream");
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        if (!driver || !DriverOpen())
        {
            SetError("no digital driver");
            return nullptr;
        }
    }
    // Opened without this function holding the lock, so other streams can still be fed; the driver
    // may close meanwhile, hence the second test below.
    std::unique_ptr<SoundFile> file = OpenSoundFile(fileName);
    if (!file)
        return nullptr;
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(file));
    if (!decoder)
        return nullptr;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (!DriverOpen())
    {
        SetError("no digital driver");
        return nullptr;
    }
    auto *s = new MilesStream;
    // Clears an earlier error that would otherwise be blamed on alGenSources.
    alGetError();
    alGenSources(1, &s->source);
    if (alGetError() != AL_NO_ERROR)
    {
        delete s;
        SetError("OpenAL has no source to give");
        return nullptr;
    }
    alGenBuffers(STREAM_BUFFERS, s->buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteSources(1, &s->source);
        delete s;
        SetError("OpenAL has no buffer to give");
        return nullptr;
    }
    s->free.assign(s->buffers, s->buffers + STREAM_BUFFERS);
    s->decoder = std::move(decoder);
    // 22050 Hz gives 5512 frames; at 800 Hz the quarter second would be 200, so the floor of 256
    // applies.
    s->pieceFrames = std::max(256, s->decoder->Rate() / BUFFERS_PER_SECOND);
    s->scratch.resize(static_cast<size_t>(s->pieceFrames) * s->decoder->Channels());
    alSourcei(s->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s->source, AL_ROLLOFF_FACTOR, 0.0f);
    ApplyVolumePan(s);
    s_streams.insert(s);
    return s;
}

void AIL_close_stream(HSTREAM stream)
{
    Trace("AIL_close_stream");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesStream *s = Live(stream))
        Close(s);
}

uint32_t AIL_stream_status(HSTREAM stream)
{
    Trace("AIL_stream_status");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (!s)
        return 0;
    // Serviced first, so a stream that has just played out is reported as done at once.
    Service(s);
    return s->state;
}

void AIL_set_stream_volume_pan(HSTREAM stream, float volume, float pan)
{
    Trace("AIL_set_stream_volume_pan");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesStream *s = Live(stream))
    {
        s->volume = volume;
        s->pan = pan;
        ApplyVolumePan(s);
    }
}

void AIL_stream_volume_pan(HSTREAM stream, float *volume, float *pan)
{
    Trace("AIL_stream_volume_pan");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (volume)
        *volume = s ? s->volume : 0.0f;
    if (pan)
        *pan = s ? s->pan : 0.0f;
}

// Zero and negative counts loop for ever; any other count includes the pass now being decoded.
void AIL_set_stream_loop_count(HSTREAM stream, int32_t count)
{
    Trace("AIL_set_stream_loop_count");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesStream *s = Live(stream))
    {
        s->loopCount = std::max(count, 0);
        s->loopsLeft = s->loopCount;
    }
}

// Fills the queue in any state, even before the start, but does not start the source.
void AIL_service_stream(HSTREAM stream, int32_t)
{
    Trace("AIL_service_stream");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (MilesStream *s = Live(stream))
    {
        Unqueue(s);
        Fill(s);
    }
}

void AIL_start_stream(HSTREAM stream)
{
    Trace("AIL_start_stream");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (!s || s->state == SMP_PLAYING)
        return;
    // Only a stream that has run out goes back to the start; a successful AIL_set_stream_position
    // clears ended, so play begins there.
    if (s->state == SMP_DONE && s->ended)
    {
        Flush(s);
        Rewind(s);
        s->loopsLeft = s->loopCount;
    }
    Play(s);
}

void AIL_pause_stream(HSTREAM stream, int32_t onOff)
{
    Trace("AIL_pause_stream");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (!s)
        return;
    if (onOff && s->state == SMP_PLAYING)
    {
        alSourcePause(s->source);
        s->state = SMP_STOPPED;
    }
    else if (!onOff && s->state == SMP_STOPPED)
        Play(s);
}

// Counts bytes of decoded PCM, not of the file: a second of 44100 Hz stereo is 176400.
int32_t AIL_stream_position(HSTREAM stream)
{
    Trace("AIL_stream_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (!s)
        return 0;
    int64_t bytes = PositionFrames(s) * FrameBytes(s);
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

void AIL_set_stream_position(HSTREAM stream, int32_t offset)
{
    Trace("AIL_set_stream_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (!s)
        return;
    // Rounds down to a whole frame: 10 bytes at 4 a frame give frame 2.
    int64_t frame = std::max(offset, 0) / FrameBytes(s);
    if (s->decoder->Frames() >= 0)
        frame = std::min(frame, s->decoder->Frames());
    Flush(s);
    if (!s->decoder->Seek(frame))
    {
        SetError("cannot seek the stream");
        Rewind(s);
    }
    else
    {
        s->nextFrame = frame;
        s->ended = false;
    }
    // Flush stopped the source, so a playing stream must be started again; a paused one waits for
    // its resume.
    if (s->state == SMP_PLAYING)
        Play(s);
}

// A total of 0 can also mean that the decoder does not know the length.
void AIL_stream_ms_position(HSTREAM stream, int32_t *totalMs, int32_t *currentMs)
{
    Trace("AIL_stream_ms_position");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    MilesStream *s = Live(stream);
    if (totalMs)
        *totalMs = s ? FramesToMs(s->decoder->Frames(), s->decoder->Rate()) : 0;
    if (currentMs)
        *currentMs = s ? FramesToMs(PositionFrames(s), s->decoder->Rate()) : 0;
}
