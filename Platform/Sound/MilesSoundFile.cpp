// Files, formats and decoding of the sound stand-in: plain and callback files, the memory blocks
// handed to callers, WAV headers, and the libsndfile and mpg123 decoders.
#include "Platform/Sound/MilesSoundInternal.h"

#include "Platform/Files/FilePath.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace miles
{
namespace
{

// Turns a file name or a block of memory into 16-bit PCM, and PCM back into WAV images.
// OpenSoundFile picks the callback or the disk source, MemorySoundFile wraps memory, and
// OpenDecoder reads the head, rewinds and hands the source to the libsndfile or mpg123 decoder
// that DetectKind points to. DecodeImage drains such a decoder, and MakeWavImage writes the
// samples into a block that goes back through AIL_mem_free_lock. The installed callbacks and the
// table of block sizes are shared and touched under Lock(); a source or decoder has no lock of its
// own.
struct FileCallbacks
{
    AIL_file_open_callback open = nullptr;
    AIL_file_close_callback close = nullptr;
    AIL_file_seek_callback seek = nullptr;
    AIL_file_read_callback read = nullptr;
};
// Either all four pointers are set or all are null, so testing open alone tells whether callbacks
// are installed.
FileCallbacks s_callbacks;

// Maps each block of AIL_mem_alloc_lock to the size asked for, until it is freed. The map is built
// on first use, so a call made during static initialisation still finds it. Callers hold Lock().
std::unordered_map<const void *, size_t> &Blocks()
{
    static std::unordered_map<const void *, size_t> blocks;
    return blocks;
}

// Put together byte by byte, so p needs no alignment and the host's byte order plays no part: 0x22
// 0x56 gives 0x5622, or 22050.
uint16_t Le16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
// Keeps the low 16 bits of v, which PutLe32 relies on when it passes the whole value for the lower
// half.
void PutLe16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t *p, uint32_t v)
{
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

// Owns the FILE and closes it with the object, so the pointer must not be null; OpenSoundFile
// checks that before it builds one.
class DiskFile : public SoundFile
{
  public:
    explicit DiskFile(FILE *fp) : m_fp(fp)
    {
    }
    ~DiskFile() override
    {
        fclose(m_fp);
    }
    size_t Read(void *buffer, size_t bytes) override
    {
        return fread(buffer, 1, bytes, m_fp);
    }
    int64_t Seek(int64_t offset, int whence) override
    {
        if (fseeko(m_fp, static_cast<off_t>(offset), whence) != 0)
            return -1;
        return Tell();
    }
    int64_t Tell() override
    {
        return ftello(m_fp);
    }

  private:
    FILE *m_fp;
};

// An entry opened through the caller's callbacks, which are kept so that a later change of the
// callbacks does not mix two sets for one handle.
class CallbackFile : public SoundFile
{
  public:
    CallbackFile(const FileCallbacks &callbacks, uintptr_t handle) : m_cb(callbacks), m_handle(handle)
    {
    }
    ~CallbackFile() override
    {
        if (m_cb.close)
            m_cb.close(m_handle);
    }
    // Keeps asking until the count is met, so a callback that answers in short pieces still fills
    // the buffer. A 0 ends the loop whether it meant the end or a failure; the caller sees only
    // the short total.
    size_t Read(void *buffer, size_t bytes) override
    {
        size_t total = 0;
        auto *out = static_cast<uint8_t *>(buffer);
        while (total < bytes)
        {
            // The callback takes a 32-bit count, so a longer read is split: 0xC0000000 bytes take
            // three full pieces.
            uint32_t part = static_cast<uint32_t>(std::min<size_t>(bytes - total, 0x40000000u));
            uint32_t got = m_cb.read(m_handle, out + total, part);
            if (got == 0)
                break;
            // A callback that claims more than it was asked for is cut to part; otherwise total
            // could pass bytes.
            total += std::min<uint32_t>(got, part);
        }
        return total;
    }
    int64_t Seek(int64_t offset, int whence) override
    {
        // The callback's offset has 32 bits; a larger one would be cut by the cast and land
        // elsewhere, so it is refused.
        if (offset < INT32_MIN || offset > INT32_MAX)
            return -1;
        return m_cb.seek(m_handle, static_cast<int32_t>(offset), static_cast<uint32_t>(whence));
    }
    int64_t Tell() override
    {
        return m_cb.seek(m_handle, 0, AIL_FILE_SEEK_CURRENT);
    }

  private:
    FileCallbacks m_cb;
    uintptr_t m_handle;
};

// Borrows the memory and does not free it. m_pos stays between 0 and m_size: Read advances by what
// it copied, and Seek refuses a target outside that range.
class MemoryFile : public SoundFile
{
  public:
    MemoryFile(const void *data, size_t size) : m_data(static_cast<const uint8_t *>(data)), m_size(size)
    {
    }
    size_t Read(void *buffer, size_t bytes) override
    {
        // With 100 bytes, m_pos at 90 and 64 wanted, n is 10; at the end it is 0.
        size_t n = m_pos < m_size ? std::min(bytes, m_size - m_pos) : 0;
        if (n)
            memcpy(buffer, m_data + m_pos, n);
        m_pos += n;
        return n;
    }
    int64_t Seek(int64_t offset, int whence) override
    {
        // Any other whence counts from the end. With m_size 100, -10 from there gives 90, 0 gives
        // 100, which Size() needs, and 1 is refused with m_pos unchanged.
        int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(m_pos)
                                            : static_cast<int64_t>(m_size);
        int64_t to = base + offset;
        if (to < 0 || to > static_cast<int64_t>(m_size))
            return -1;
        m_pos = static_cast<size_t>(to);
        return to;
    }
    int64_t Tell() override
    {
        return static_cast<int64_t>(m_pos);
    }

  private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// ---- libsndfile ----------------------------------------------------------------------------------

sf_count_t VioLength(void *user)
{
    return static_cast<SoundFile *>(user)->Size();
}
sf_count_t VioSeek(sf_count_t offset, int whence, void *user)
{
    return static_cast<SoundFile *>(user)->Seek(offset, whence);
}
sf_count_t VioRead(void *ptr, sf_count_t count, void *user)
{
    // A negative count would turn into a huge size_t, so only a positive one reaches Read.
    return count > 0 ? static_cast<sf_count_t>(static_cast<SoundFile *>(user)->Read(ptr, static_cast<size_t>(count)))
                     : 0;
}
// Fills the write slot of SF_VIRTUAL_IO; the file is opened with SFM_READ, and 0 says that nothing
// was written.
sf_count_t VioWrite(const void *, sf_count_t, void *)
{
    return 0;
}
sf_count_t VioTell(void *user)
{
    return static_cast<SoundFile *>(user)->Tell();
}

// Read and Seek use m_sf unchecked, so Open must have succeeded first; OpenDecoder gives out only
// decoders whose Open returned true. The Vio functions get the SoundFile in m_file as their user
// pointer.
class SndfileDecoder : public Decoder
{
  public:
    explicit SndfileDecoder(std::unique_ptr<SoundFile> file) : m_file(std::move(file))
    {
    }
    ~SndfileDecoder() override
    {
        // Closed in the destructor's body, before m_file is destroyed, so libsndfile still has its
        // source while it shuts down. m_sf is null after a failed Open.
        if (m_sf)
            sf_close(m_sf);
    }
    bool Open()
    {
        SF_VIRTUAL_IO vio = {VioLength, VioSeek, VioRead, VioWrite, VioTell};
        SF_INFO info{};
        m_sf = sf_open_virtual(&vio, SFM_READ, &info, m_file.get());
        if (!m_sf)
        {
            SetError("cannot decode the WAV data: %s", sf_strerror(nullptr));
            return false;
        }
        m_rate = info.samplerate;
        m_channels = info.channels;
        m_frames = info.frames;
        return true;
    }
    long Read(int16_t *out, long frames) override
    {
        // libsndfile converts whatever the WAV holds to 16-bit samples here. The count is in
        // frames, so 4096 stereo frames need room for 8192 values in out.
        sf_count_t got = sf_readf_short(m_sf, out, frames);
        return got > 0 ? static_cast<long>(got) : 0;
    }
    bool Seek(int64_t frame) override
    {
        return sf_seek(m_sf, frame, SEEK_SET) >= 0;
    }

  private:
    std::unique_ptr<SoundFile> m_file;
    SNDFILE *m_sf = nullptr;
};

// ---- mpg123 --------------------------------------------------------------------------------------

mpg123_ssize_t MpgRead(void *user, void *buffer, size_t bytes)
{
    // The source has no error result of its own, so a failed read reaches mpg123 as a short count
    // or as 0, the end.
    return static_cast<mpg123_ssize_t>(static_cast<SoundFile *>(user)->Read(buffer, bytes));
}
off_t MpgSeek(void *user, off_t offset, int whence)
{
    return static_cast<off_t>(static_cast<SoundFile *>(user)->Seek(offset, whence));
}

// Open builds up in steps: the handle, the output formats, the reader functions, then the stream.
// A failure after the first step leaves m_mh for the destructor to release.
class Mpg123Decoder : public Decoder
{
  public:
    explicit Mpg123Decoder(std::unique_ptr<SoundFile> file) : m_file(std::move(file))
    {
    }
    ~Mpg123Decoder() override
    {
        if (m_mh)
        {
            mpg123_close(m_mh);
            mpg123_delete(m_mh);
        }
    }
    bool Open()
    {
        static std::once_flag once;
        // Runs the library's set-up once, before the first handle, even when two threads open MPEG
        // files together.
        std::call_once(once, [] { mpg123_init(); });
        int err = MPG123_OK;
        m_mh = mpg123_new(nullptr, &err);
        if (!m_mh)
        {
            SetError("cannot decode the MPEG data: %s", mpg123_plain_strerror(err));
            return false;
        }
        mpg123_param(m_mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // Every rate, one or two channels, always 16-bit samples.
        mpg123_format_none(m_mh);
        const long *rates = nullptr;
        size_t count = 0;
        // The list of rates belongs to mpg123 and is not freed here.
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(m_mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        // The reader functions must be in place before the handle is opened. mpg123_getformat
        // reads on to the first frame, so data without one fails here and not in the first Read.
        if (mpg123_replace_reader_handle(m_mh, MpgRead, MpgSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_mh, m_file.get()) != MPG123_OK ||
            mpg123_getformat(m_mh, &rate, &channels, &encoding) != MPG123_OK)
        {
            SetError("cannot decode the MPEG data: %s", mpg123_strerror(m_mh));
            return false;
        }
        m_rate = static_cast<int>(rate);
        m_channels = channels;
        off_t length = mpg123_length(m_mh);
        m_frames = length >= 0 ? static_cast<int64_t>(length) : -1;
        return true;
    }
    long Read(int16_t *out, long frames) override
    {
        // mpg123 counts in bytes: 4096 stereo frames are 4096 * 2 * 2 = 16384.
        size_t want = static_cast<size_t>(frames) * m_channels * sizeof(int16_t);
        size_t total = 0;
        while (total < want)
        {
            size_t done = 0;
            int rc = mpg123_read(m_mh, reinterpret_cast<unsigned char *>(out) + total, want - total, &done);
            total += done;
            // A format change is a notice and may come without data, so it must not be taken for
            // the end.
            if (rc == MPG123_NEW_FORMAT)
                continue;
            if (rc != MPG123_OK)
                break; // the end, or data that cannot be decoded
        }
        // What was decoded before a stop still counts, in whole frames: 10000 bytes of stereo are
        // 2500.
        return static_cast<long>(total / (m_channels * sizeof(int16_t)));
    }
    bool Seek(int64_t frame) override
    {
        return mpg123_seek(m_mh, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }

  private:
    std::unique_ptr<SoundFile> m_file;
    mpg123_handle *m_mh = nullptr;
};

// A tag other than 1 and 0x11 still means a WAV, and OpenDecoder leaves it to libsndfile to accept
// or refuse it.
SoundKind KindOfWavTag(uint16_t tag)
{
    switch (tag)
    {
    case 1:
        return SoundKind::PcmWav;
    case 0x11:
        return SoundKind::AdpcmWav;
    default:
        return SoundKind::OtherWav;
    }
}

// Bytes of an image: the block's size when the sound system allocated it, else what its RIFF
// header claims (the caller's own memory, which the caller vouches for).
size_t ImageSize(const void *image)
{
    size_t size = 0;
    if (AllocatedSize(image, &size))
        return size;
    const auto *p = static_cast<const uint8_t *>(image);
    // Without the tag there is no length to go by; 0 makes ParseWav turn the image down.
    if (memcmp(p, "RIFF", 4) != 0)
        return 0;
    // The RIFF length leaves out the tag and itself: a claim of 4036 means an image of 4044 bytes.
    return static_cast<size_t>(Le32(p + 4)) + 8;
}

} // namespace

// Seeks to the end and back, so it can be called in the middle of reading; an unknown position
// falls back to the start. Gives -1 when the end cannot be reached.
int64_t SoundFile::Size()
{
    int64_t at = Tell();
    int64_t end = Seek(0, SEEK_END);
    Seek(at < 0 ? 0 : at, SEEK_SET);
    return end;
}

std::unique_ptr<SoundFile> OpenSoundFile(const char *fileName)
{
    if (!fileName || !*fileName)
    {
        SetError("no file name");
        return nullptr;
    }
    // Copied under the lock, which is then let go, so this function does not hold it while the
    // caller's open function runs.
    FileCallbacks callbacks;
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        callbacks = s_callbacks;
    }
    if (callbacks.open)
    {
        uintptr_t handle = 0;
        // A zero handle counts as a failure even when open reports success; no CallbackFile is
        // made, so close is not called for it.
        if (!callbacks.open(fileName, &handle) || !handle)
        {
            SetError("cannot open file %s", fileName);
            return nullptr;
        }
        return std::make_unique<CallbackFile>(callbacks, handle);
    }
    FILE *fp = fopen(PlatformPath(fileName).c_str(), "rb");
    if (!fp)
    {
        SetError("cannot open file %s", fileName);
        return nullptr;
    }
    return std::make_unique<DiskFile>(fp);
}

std::unique_ptr<SoundFile> MemorySoundFile(const void *data, size_t size)
{
    return std::make_unique<MemoryFile>(data, size);
}

// Finds only the exact pointer handed out, not one into the middle of a block, and leaves *size
// alone when it returns false.
bool AllocatedSize(const void *ptr, size_t *size)
{
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto it = Blocks().find(ptr);
    if (it == Blocks().end())
        return false;
    *size = it->second;
    return true;
}

// Walks the RIFF chunks to the format tag, as others may come before it. Nothing at or past size
// is read, so a head cut off before the tag gives Unknown.
SoundKind DetectKind(const uint8_t *head, size_t size)
{
    if (size >= 12 && memcmp(head, "RIFF", 4) == 0 && memcmp(head + 8, "WAVE", 4) == 0)
    {
        size_t at = 12;
        while (at + 8 <= size)
        {
            uint32_t length = Le32(head + at + 4);
            if (memcmp(head + at, "fmt ", 4) == 0)
                return at + 10 <= size ? KindOfWavTag(Le16(head + at + 8)) : SoundKind::Unknown;
            // Chunks are padded to an even length: after one of 5 bytes at 12 the next begins at
            // 12 + 8 + 5 + 1 = 26.
            at += 8 + static_cast<size_t>(length) + (length & 1);
        }
        return SoundKind::Unknown;
    }
    // An ID3 tag ahead of the audio is taken as proof enough. Without it the frame test decides:
    // FF FB passes, as 0xFB & 0x18 is 0x18 and 0xFB & 0x06 is 0x02.
    if (size >= 3 && memcmp(head, "ID3", 3) == 0)
        return SoundKind::Mp3;
    // A frame header: 11 sync bits, a version other than the reserved one, layer III.
    if (size >= 4 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && (head[1] & 0x18) != 0x08 &&
        (head[1] & 0x06) == 0x02)
        return SoundKind::Mp3;
    return SoundKind::Unknown;
}

// Takes the format and data chunks in either order and skips the rest. In the plain 44-byte header
// the format chunk is at 12 and the data chunk at 36, which puts dataOffset at 44. After false,
// layout may be partly filled.
bool ParseWav(const uint8_t *image, size_t size, WavLayout &layout)
{
    layout = WavLayout{};
    if (!image || size < 12 || memcmp(image, "RIFF", 4) != 0 || memcmp(image + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= size && !(haveFormat && haveData))
    {
        const uint8_t *chunk = image + at;
        size_t length = Le32(chunk + 4);
        size_t body = at + 8;
        // The subtraction cannot wrap, as the loop admits only at + 8 <= size. A data chunk that
        // claims 5000 bytes with 3000 left is recorded as 3000.
        size_t present = std::min(length, size - body);
        if (memcmp(chunk, "fmt ", 4) == 0 && present >= 16)
        {
            layout.formatTag = Le16(chunk + 8);
            layout.channels = Le16(chunk + 10);
            layout.rate = Le32(chunk + 12);
            layout.blockAlign = Le16(chunk + 20);
            layout.bits = Le16(chunk + 22);
            // The field lies in the optional extension, whose own length must cover it; a plain
            // 16-byte format chunk leaves samplesPerBlock at 0.
            if (present >= 20 && Le16(chunk + 24) >= 2)
                layout.samplesPerBlock = Le16(chunk + 26);
            haveFormat = true;
        }
        else if (memcmp(chunk, "data", 4) == 0)
        {
            layout.dataOffset = body;
            layout.dataLength = static_cast<uint32_t>(present);
            haveData = true;
        }
        // A chunk that runs past the image is the last one; stopping also keeps the sum below from
        // wrapping on a huge length.
        if (length > size - body)
            break;
        at = body + length + (length & 1);
    }
    return haveFormat && haveData && layout.channels > 0;
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<SoundFile> file)
{
    uint8_t head[4096];
    // A short file fills only part of head, so DetectKind is bounded by got and not by the array's
    // size.
    size_t got = file->Read(head, sizeof head);
    // The decoders expect to begin at byte 0, and the read above has moved the position.
    if (file->Seek(0, SEEK_SET) != 0)
    {
        SetError("cannot rewind the file");
        return nullptr;
    }
    std::unique_ptr<Decoder> decoder;
    switch (DetectKind(head, got))
    {
    case SoundKind::PcmWav:
    case SoundKind::AdpcmWav:
    case SoundKind::OtherWav: {
        auto wav = std::make_unique<SndfileDecoder>(std::move(file));
        if (wav->Open())
            decoder = std::move(wav);
        break;
    }
    case SoundKind::Mp3: {
        auto mp3 = std::make_unique<Mpg123Decoder>(std::move(file));
        if (mp3->Open())
            decoder = std::move(mp3);
        break;
    }
    default:
        SetError("unknown sound file format");
        break;
    }
    // These bounds hold for each decoder given out, so later code may divide by the channel count
    // and choose between mono and stereo alone.
    if (decoder && (decoder->Channels() < 1 || decoder->Channels() > 2 || decoder->Rate() <= 0 ||
                    decoder->Rate() > MAX_SAMPLE_RATE))
    {
        SetError("unsupported sound layout: %d channels at %d Hz", decoder->Channels(), decoder->Rate());
        return nullptr;
    }
    return decoder;
}

bool DecodeImage(const void *image, size_t size, PcmData &pcm)
{
    pcm = PcmData{};
    if (!image || !size)
    {
        SetError("no sound data");
        return false;
    }
    std::unique_ptr<Decoder> decoder = OpenDecoder(MemorySoundFile(image, size));
    if (!decoder)
        return false;
    pcm.rate = decoder->Rate();
    pcm.channels = decoder->Channels();
    const long chunk = 4096;
    for (;;)
    {
        size_t at = pcm.samples.size();
        // Grows by a full piece, decodes straight into it and cuts back to what came. 5000 stereo
        // frames go to 8192 values, then 16384 cut to 10000, and an empty read ends the loop.
        pcm.samples.resize(at + static_cast<size_t>(chunk) * pcm.channels);
        long got = decoder->Read(pcm.samples.data() + at, chunk);
        pcm.samples.resize(at + static_cast<size_t>(got) * pcm.channels);
        // A decoding error answers 0 as well, so a sound broken half-way keeps the part before it.
        if (got <= 0)
            break;
    }
    if (pcm.samples.empty())
    {
        SetError("the sound holds no samples");
        return false;
    }
    return true;
}

// Works in place: frame i is written to index i, which never lies beyond i * channels, where its
// samples are read.
void MixToMono(PcmData &pcm)
{
    if (pcm.channels <= 1)
        return;
    long frames = pcm.Frames();
    for (long i = 0; i < frames; ++i)
    {
        int sum = 0;
        for (int c = 0; c < pcm.channels; ++c)
            sum += pcm.samples[static_cast<size_t>(i) * pcm.channels + c];
        // The division rounds towards zero: 100 and -301 give -201 / 2 = -100.
        pcm.samples[static_cast<size_t>(i)] = static_cast<int16_t>(sum / pcm.channels);
    }
    pcm.samples.resize(static_cast<size_t>(frames));
    pcm.channels = 1;
}

// Returns null, with *size unwritten, when no block can be had; size itself may be null.
void *MakeWavImage(const PcmData &pcm, uint32_t *size)
{
    uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * sizeof(int16_t));
    // The header takes 12 bytes for RIFF and WAVE, 24 for the format chunk and 8 for the head of
    // the data chunk. 1000 stereo frames give dataBytes 4000, total 4044 and a RIFF length of
    // 4036.
    uint32_t total = 44 + dataBytes;
    auto *p = static_cast<uint8_t *>(AIL_mem_alloc_lock(total));
    if (!p)
        return nullptr;
    uint32_t blockAlign = static_cast<uint32_t>(pcm.channels) * 2;
    memcpy(p, "RIFF", 4);
    PutLe32(p + 4, total - 8);
    memcpy(p + 8, "WAVEfmt ", 8);
    PutLe32(p + 16, 16);
    PutLe16(p + 20, 1);
    PutLe16(p + 22, static_cast<uint32_t>(pcm.channels));
    PutLe32(p + 24, static_cast<uint32_t>(pcm.rate));
    PutLe32(p + 28, static_cast<uint32_t>(pcm.rate) * blockAlign);
    PutLe16(p + 32, blockAlign);
    PutLe16(p + 34, 16);
    memcpy(p + 36, "data", 4);
    PutLe32(p + 40, dataBytes);
    if (dataBytes)
        memcpy(p + 44, pcm.samples.data(), dataBytes);
    if (size)
        *size = total;
    return p;
}

// Multiplies first, in 64 bits: 11025 frames at 22050 Hz are 500 ms. An unknown length of -1 gives
// 0.
int32_t FramesToMs(int64_t frames, int rate)
{
    return rate > 0 && frames > 0 ? static_cast<int32_t>(frames * 1000 / rate) : 0;
}

} // namespace miles

using namespace miles;

void *AIL_mem_alloc_lock(uint32_t bytes)
{
    Trace("AIL_mem_alloc_lock");
    // malloc(0) may answer null, which would look like a failure; one byte gives an empty request
    // a pointer of its own, while the table records 0.
    void *p = malloc(bytes ? bytes : 1);
    if (!p)
    {
        SetError("out of memory");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Blocks()[p] = bytes;
    return p;
}

void AIL_mem_free_lock(void *ptr)
{
    Trace("AIL_mem_free_lock");
    if (!ptr)
        return;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Only a pointer found in the table is freed; one from elsewhere is left alone.
    if (Blocks().erase(ptr))
        free(ptr);
}

// A single null pointer clears the whole set, and files opened from then on come from disk.
void AIL_set_file_callbacks(AIL_file_open_callback open, AIL_file_close_callback close, AIL_file_seek_callback seek,
                            AIL_file_read_callback read)
{
    Trace("AIL_set_file_callbacks");
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (open && close && seek && read)
        s_callbacks = FileCallbacks{open, close, seek, read};
    else
        s_callbacks = FileCallbacks{};
}

// Gives -1 for a file that does not open, one whose end cannot be reached and one longer than
// INT32_MAX bytes.
int32_t AIL_file_size(const char *fileName)
{
    Trace("AIL_file_size");
    std::unique_ptr<SoundFile> file = OpenSoundFile(fileName);
    if (!file)
        return -1;
    int64_t size = file->Size();
    return size < 0 || size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// With dest null the contents go into a new block that the caller must free; a given dest must
// have room for the whole file, as no length is passed. An empty file still gives a pointer that
// is not null.
void *AIL_file_read(const char *fileName, void *dest)
{
    Trace("AIL_file_read");
    std::unique_ptr<SoundFile> file = OpenSoundFile(fileName);
    if (!file)
        return nullptr;
    int64_t size = file->Size();
    if (size < 0 || size > INT32_MAX || file->Seek(0, SEEK_SET) != 0)
    {
        SetError("cannot take the size of %s", fileName);
        return nullptr;
    }
    void *out = dest ? dest : AIL_mem_alloc_lock(static_cast<uint32_t>(size));
    if (!out)
        return nullptr;
    // A short read fails the whole call, and only a block allocated here is released.
    if (file->Read(out, static_cast<size_t>(size)) != static_cast<size_t>(size))
    {
        SetError("cannot read %s", fileName);
        if (!dest)
            AIL_mem_free_lock(out);
        return nullptr;
    }
    return out;
}

// OtherWav is reported as unknown, although OpenDecoder still tries to decode it.
int32_t AIL_file_type(const void *data, uint32_t size)
{
    Trace("AIL_file_type");
    if (!data)
        return AILFILETYPE_UNKNOWN;
    switch (DetectKind(static_cast<const uint8_t *>(data), size))
    {
    case SoundKind::PcmWav:
        return AILFILETYPE_PCM_WAV;
    case SoundKind::AdpcmWav:
        return AILFILETYPE_ADPCM_WAV;
    case SoundKind::Mp3:
        return AILFILETYPE_MPEG_L3_AUDIO;
    default:
        return AILFILETYPE_UNKNOWN;
    }
}

// The pointers put in info lead into the caller's image, with no copy, so they last only as long
// as it does. When 0 is returned info is untouched.
int32_t AIL_WAV_info(const void *data, AILSOUNDINFO *info)
{
    Trace("AIL_WAV_info");
    if (!data || !info)
        return 0;
    WavLayout layout;
    const auto *image = static_cast<const uint8_t *>(data);
    if (!ParseWav(image, ImageSize(data), layout))
    {
        SetError("not a WAV image");
        return 0;
    }
    info->format = layout.formatTag;
    info->data_ptr = image + layout.dataOffset;
    info->data_len = layout.dataLength;
    info->rate = layout.rate;
    info->bits = layout.bits;
    info->channels = layout.channels;
    info->block_size = layout.blockAlign;
    info->initial_ptr = image;
    // ADPCM packs many samples into a block: 10240 bytes in blocks of 1024 with 2041 samples each
    // give 10 * 2041 = 20410. For PCM a block is one frame, so 4000 bytes in blocks of 4 are 1000.
    if (layout.formatTag == 0x11 && layout.blockAlign && layout.samplesPerBlock)
        info->samples = layout.dataLength / layout.blockAlign * layout.samplesPerBlock;
    else
        info->samples = layout.blockAlign ? layout.dataLength / layout.blockAlign : 0;
    return 1;
}

namespace
{
// Clears the outputs before decoding, so a failure leaves null and 0 there and no stale values.
int32_t DecodeToWavImage(const void *image, size_t size, void **outData, uint32_t *outSize)
{
    if (!outData)
        return 0;
    *outData = nullptr;
    if (outSize)
        *outSize = 0;
    PcmData pcm;
    if (!DecodeImage(image, size, pcm))
        return 0;
    *outData = MakeWavImage(pcm, outSize);
    return *outData != nullptr;
}
} // namespace

// Needs initial_ptr and data_ptr in one block, as AIL_WAV_info sets them, because the decoder
// reads the header too: 60 bytes ahead of the data and 1000 of data make an image of 1060.
int32_t AIL_decompress_ADPCM(const AILSOUNDINFO *info, void **outData, uint32_t *outSize)
{
    Trace("AIL_decompress_ADPCM");
    if (!info || !info->initial_ptr || !info->data_ptr || info->data_ptr < info->initial_ptr)
    {
        if (outData)
            *outData = nullptr;
        SetError("no ADPCM data");
        return 0;
    }
    // The WAV image runs from its start to the end of its data chunk.
    size_t size = static_cast<size_t>(static_cast<const uint8_t *>(info->data_ptr) -
                                      static_cast<const uint8_t *>(info->initial_ptr)) +
                  info->data_len;
    return DecodeToWavImage(info->initial_ptr, size, outData, outSize);
}

// Null data passes the kind test and is refused by DecodeImage, after DecodeToWavImage has cleared
// the outputs.
int32_t AIL_decompress_ASI(const void *data, uint32_t size, const char *, void **outData, uint32_t *outSize, void *)
{
    Trace("AIL_decompress_ASI");
    if (data && DetectKind(static_cast<const uint8_t *>(data), size) != SoundKind::Mp3)
    {
        if (outData)
            *outData = nullptr;
        SetError("not MPEG layer 3 data");
        return 0;
    }
    return DecodeToWavImage(data, size, outData, outSize);
}

namespace miles
{
size_t WavImageSize(const void *image)
{
    return image ? ImageSize(image) : 0;
}
} // namespace miles
