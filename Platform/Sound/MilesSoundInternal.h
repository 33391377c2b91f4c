// What the parts of the sound stand-in share: the process-wide lock and error text, the file
// layer (plain files, callback files, memory), the decoders and the OpenAL buffer helpers.
#pragma once

#include "Platform/Sound/MilesSound.h"
#include "Platform/Sound/MilesSoundTesting.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace miles
{

// Taken by every call and by the stream service thread.
std::recursive_mutex &Lock();
void SetError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Reports the call to the trace sink when one is installed.
void Trace(const char *call);

// The open driver's context, or null.
ALCcontext *CurrentContext();

// ---- files ---------------------------------------------------------------------------------------

class SoundFile
{
  public:
    virtual ~SoundFile() = default;
    virtual size_t Read(void *buffer, size_t bytes) = 0;
    // New position, or -1 when the position cannot be taken.
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() = 0;
    int64_t Size();
};

// Through the file callbacks when installed, else from disk. Null (with the error set) when the
// file cannot be opened.
std::unique_ptr<SoundFile> OpenSoundFile(const char *fileName);
// Reads size bytes at data; the memory must outlive the file.
std::unique_ptr<SoundFile> MemorySoundFile(const void *data, size_t size);

// True for a block from AIL_mem_alloc_lock (an empty one too), with its bytes in *size.
bool AllocatedSize(const void *ptr, size_t *size);

// ---- formats and decoding ------------------------------------------------------------------------

enum class SoundKind
{
    Unknown,
    PcmWav,
    AdpcmWav,
    OtherWav,
    Mp3,
};

// Tells the kind from the first bytes of a file (a few kilobytes are enough for every WAV header
// the system meets).
SoundKind DetectKind(const uint8_t *head, size_t size);

struct WavLayout
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
    uint16_t samplesPerBlock = 0; // IMA ADPCM only
    size_t dataOffset = 0;
    uint32_t dataLength = 0; // cut to the bytes present
};

// Reads the chunks of a RIFF WAVE image of size bytes; false when it is not one.
bool ParseWav(const uint8_t *image, size_t size, WavLayout &layout);

// 16-bit interleaved PCM from a file.
class Decoder
{
  public:
    virtual ~Decoder() = default;
    int Rate() const
    {
        return m_rate;
    }
    int Channels() const
    {
        return m_channels;
    }
    // Total frames, -1 when unknown.
    int64_t Frames() const
    {
        return m_frames;
    }
    // Frames read, 0 at the end or on an error.
    virtual long Read(int16_t *out, long frames) = 0;
    virtual bool Seek(int64_t frame) = 0;

  protected:
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_frames = -1;
};

// The highest sample rate a file may give: the rate sizes the buffers of streams and voices, and
// a file's header may claim any number.
constexpr int MAX_SAMPLE_RATE = 384000;

// Opens a decoder for a WAV (libsndfile) or MPEG layer 3 (mpg123) file; null with the error set
// for other kinds, broken files and layouts the system does not play (other than one or two
// channels, a rate outside 1 to MAX_SAMPLE_RATE). The decoder owns the file.
std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<SoundFile> file);

struct PcmData
{
    std::vector<int16_t> samples; // interleaved
    int rate = 0;
    int channels = 0;
    long Frames() const
    {
        return channels ? static_cast<long>(samples.size() / channels) : 0;
    }
};

// Bytes of a WAV image given without its size: the block's size when the sound system allocated
// it, else what its RIFF header claims (the caller's own memory, which the caller vouches for).
size_t WavImageSize(const void *image);

// Decodes a whole image; false with the error set when it cannot.
bool DecodeImage(const void *image, size_t size, PcmData &pcm);
// Mixes the channels down to one.
void MixToMono(PcmData &pcm);
// A 16-bit PCM WAV image of the data in a new block of AIL_mem_alloc_lock.
void *MakeWavImage(const PcmData &pcm, uint32_t *size);

// Volume and pan of a source that sits at the listener (2D voices, streams): the pan moves it on
// a half circle in front.
void ApplyVolumePan(ALuint source, float volume, float pan);

// An OpenAL buffer holding the data (mono or stereo), 0 with the error set on failure.
ALuint MakeAlBuffer(const PcmData &pcm);

int32_t FramesToMs(int64_t frames, int rate);

// ---- voices --------------------------------------------------------------------------------------

// One OpenAL source with the data it was given, shared by 2D and 3D voices. The status is
// Miles's: done until started, playing, stopped while paused, done again at the end.
struct AlVoice
{
    ALuint source = 0;
    ALuint buffer = 0;
    long frames = 0;
    int rate = 0;
    uint32_t state = SMP_DONE;

    // False with the error set when OpenAL has no source to give.
    bool Create();
    void Destroy();
    // Stops and drops the data.
    void Reset();
    bool SetData(const PcmData &pcm);
    uint32_t Status();
    // From the start; 0 loops for ever, n plays n times.
    void Start(int32_t loops);
    void Pause();
    void Resume();
    void End();
    void MsPosition(int32_t *totalMs, int32_t *currentMs);
    // What a position query of a voice that is gone answers.
    static void NoPosition(int32_t *totalMs, int32_t *currentMs)
    {
        if (totalMs)
            *totalMs = 0;
        if (currentMs)
            *currentMs = 0;
    }
};

// ---- driver --------------------------------------------------------------------------------------

// Nonzero while a digital driver is open (OpenAL context current).
bool DriverOpen();
// Run by the driver's service thread and by AIL_stream_status: keeps every playing stream fed.
void ServiceAllStreams();
// Closes everything that lives on the driver's context, before the context goes.
void CloseAllStreams();
void CloseAll3D();

} // namespace miles
