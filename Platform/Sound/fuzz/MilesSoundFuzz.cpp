// Random sound files through the sound system, as the sound manager hands them over: read through
// the file callbacks, told apart, described, decompressed (IMA ADPCM and MPEG layer 3 to PCM),
// given to a 2D voice and a 3D voice, and opened and fed as a stream. An input is a control byte
// (bit 0: the 2D voice, bit 1: the 3D voice, bit 2: the stream; bits 3-7: where the stream moves
// to) and the file. A file may be refused anywhere, but nothing may crash or overrun, and what a
// decompressor makes is a PCM WAV image the system reads back.
#include "Platform/Sound/MilesSound.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/TestAudio.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
const char kName[] = "Sound\\fuzz.snd";

struct OpenFile
{
    int32_t pos;
};

const uint8_t *s_pFile = nullptr;
int32_t s_nFile = 0;
int s_nOpen = 0;

uintptr_t Open(const char *name, uintptr_t *handle)
{
    *handle = 0;
    if (strcmp(name, kName) != 0)
        return 0;
    ++s_nOpen;
    *handle = reinterpret_cast<uintptr_t>(new OpenFile{0});
    return *handle;
}

void Close(uintptr_t handle)
{
    --s_nOpen;
    delete reinterpret_cast<OpenFile *>(handle);
}

int32_t Seek(uintptr_t handle, int32_t offset, uint32_t type)
{
    auto *f = reinterpret_cast<OpenFile *>(handle);
    const int64_t base = type == AIL_FILE_SEEK_BEGIN ? 0 : type == AIL_FILE_SEEK_CURRENT ? f->pos : s_nFile;
    if (type <= AIL_FILE_SEEK_END && base + offset >= 0 && base + offset <= s_nFile)
        f->pos = static_cast<int32_t>(base + offset);
    return f->pos;
}

uint32_t Read(uintptr_t handle, void *buffer, uint32_t bytes)
{
    auto *f = reinterpret_cast<OpenFile *>(handle);
    const uint32_t n = std::min<uint32_t>(bytes, static_cast<uint32_t>(s_nFile - f->pos));
    memcpy(buffer, s_pFile + f->pos, n);
    f->pos += static_cast<int32_t>(n);
    return n;
}

HDIGDRIVER s_driver = nullptr;
HPROVIDER s_provider = 0;

// A decompressor's output: a 16-bit PCM WAV image whose data fills it.
void CheckPcmImage(void *image, uint32_t size)
{
    AILSOUNDINFO info{};
    if (!image || !AIL_WAV_info(image, &info) || info.format != 1 || info.bits != 16 || info.channels < 1 ||
        static_cast<const uint8_t *>(info.data_ptr) + info.data_len != static_cast<const uint8_t *>(image) + size)
        abort();
    AIL_mem_free_lock(image);
}

void MakeSeeds(const char *folder)
{
    const int rate = 11025;
    SbFuzz::WriteSeed(folder, "pcm16", "\x07" + MakeTestAudio(TestAudio::PcmWav, rate, 1, 300));
    SbFuzz::WriteSeed(folder, "pcm8-stereo", "\x0f" + MakeTestAudio(TestAudio::Pcm8Wav, rate, 2, 200));
    SbFuzz::WriteSeed(folder, "adpcm", "\x07" + MakeTestAudio(TestAudio::AdpcmWav, rate, 1, 1100));
    SbFuzz::WriteSeed(folder, "adpcm-stereo", "\x17" + MakeTestAudio(TestAudio::AdpcmWav, rate, 2, 600));
    SbFuzz::WriteSeed(folder, "mp3", "\x05" + MakeTestAudio(TestAudio::Mp3, rate, 1, 1200));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    // OpenAL Soft's silent output, chosen before its first call.
    setenv("ALSOFT_DRIVERS", "null", 1);
    AIL_startup();
    s_driver = AIL_open_digital_driver(22050, 16, 2, 0);
    HPROENUM next = HPROENUM_FIRST;
    char *name = nullptr;
    if (!s_driver || !AIL_enumerate_3D_providers(&next, &s_provider, &name) ||
        AIL_open_3D_provider(s_provider) != M3D_NOERR)
    {
        fprintf(stderr, "no sound output: %s\n", AIL_last_error());
        abort();
    }
    AIL_set_file_callbacks(Open, Close, Seek, Read);
    std::atexit([] { AIL_shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 1)
        return 0;
    const uint8_t control = pData[0];
    s_pFile = pData + 1;
    s_nFile = static_cast<int32_t>(nSize - 1);

    if (AIL_file_size(kName) != s_nFile)
        abort();
    void *image = AIL_file_read(kName, nullptr);
    if (!image)
        abort();
    const uint32_t size = static_cast<uint32_t>(s_nFile);
    const int32_t type = AIL_file_type(image, size);
    AILSOUNDINFO info{};
    if (AIL_WAV_info(image, &info))
    {
        const auto *begin = static_cast<const uint8_t *>(image);
        const auto *data = static_cast<const uint8_t *>(info.data_ptr);
        if (data < begin || data + info.data_len > begin + size)
            abort(); // the data chunk lies within the image
        void *pcm = nullptr;
        uint32_t pcmSize = 0;
        if (info.format == 0x11 && AIL_decompress_ADPCM(&info, &pcm, &pcmSize))
            CheckPcmImage(pcm, pcmSize);
    }
    if (type == AILFILETYPE_MPEG_L3_AUDIO)
    {
        void *pcm = nullptr;
        uint32_t pcmSize = 0;
        if (AIL_decompress_ASI(image, size, kName, &pcm, &pcmSize, nullptr))
            CheckPcmImage(pcm, pcmSize);
    }
    if (control & 1)
    {
        HSAMPLE voice = AIL_allocate_sample_handle(s_driver);
        if (AIL_set_named_sample_file(voice, kName, image, size, 0))
        {
            int32_t total = 0, current = 0;
            AIL_sample_ms_position(voice, &total, &current);
        }
        AIL_release_sample_handle(voice);
    }
    if (control & 2)
    {
        H3DSAMPLE voice = AIL_allocate_3D_sample_handle(s_provider);
        if (AIL_set_3D_sample_file(voice, image))
        {
            int32_t total = 0, current = 0;
            AIL_3D_sample_ms_position(voice, &total, &current);
        }
        AIL_release_3D_sample_handle(voice);
    }
    AIL_mem_free_lock(image);
    if (control & 4)
    {
        if (HSTREAM stream = AIL_open_stream(s_driver, kName, 0))
        {
            AIL_service_stream(stream, 1);
            AIL_set_stream_position(stream, (control >> 3) * 997);
            AIL_service_stream(stream, 1);
            int32_t total = 0, current = 0;
            AIL_stream_ms_position(stream, &total, &current);
            AIL_close_stream(stream);
        }
    }
    if (s_nOpen != 0)
        abort(); // every file opened through the callbacks is closed again
    return 0;
}
