// Tests of the sound stand-in on OpenAL Soft's null output (which mixes in real time, so voices
// and streams really advance and end).
#include "Platform/Sound/MilesSound.h"
#include "Platform/Sound/MilesSoundTesting.h"

#include "TestSupport/TestAudio.h"
#include "TestSupport/WholeFile.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace
{

// Evaluated before main, so the output is settled before a test opens the driver; the fixture's
// SetUp fails if the selection did.
const bool s_output = SelectTestSoundOutput();

// Serves as the driver's rate and as a measure of length: a sound of RATE samples lasts one
// second, RATE / 10 lasts 100 ms.
constexpr int RATE = 22050;

// A copy of the bytes in a block of the sound system, as the manager's file reads give them.
void *ToBlock(const std::string &bytes)
{
    // The caller owns the block and gives it back with AIL_mem_free_lock. An empty string asks for
    // a block of no bytes, which one test relies on.
    void *p = AIL_mem_alloc_lock(static_cast<uint32_t>(bytes.size()));
    memcpy(p, bytes.data(), bytes.size());
    return p;
}

// What the tests compare of a WAV image. The peak is measured for 16-bit PCM and stays 0 for other
// formats.
struct WavFacts
{
    int32_t format, channels;
    uint32_t rate, samples;
    int peak;
};

WavFacts Facts(const void *image)
{
    // Zeroed first, so that an image that cannot be read leads to defined values after the failed
    // expectation instead of stray ones.
    AILSOUNDINFO info{};
    EXPECT_TRUE(AIL_WAV_info(image, &info));
    WavFacts facts{info.format, info.channels, info.rate, info.samples, 0};
    if (info.format == 1 && info.bits == 16)
    {
        // data_len counts bytes, so half of it is the number of samples over all channels
        // together. Widening to int before abs lets -32768 become 32768 without overflow.
        const auto *s = static_cast<const int16_t *>(info.data_ptr);
        for (uint32_t i = 0; i < info.data_len / 2; ++i)
            facts.peak = std::max(facts.peak, std::abs(static_cast<int>(s[i])));
    }
    return facts;
}

// Gives a test a started sound system with an open driver. Voices, streams and providers a test
// leaves open are left to the shutdown in TearDown.
class MilesSoundTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_output);
        AIL_startup();
        m_driver = AIL_open_digital_driver(RATE, 16, 2, 0);
        ASSERT_NE(m_driver, nullptr) << AIL_last_error();
    }
    void TearDown() override
    {
        // The callbacks and the provider list outlast a test, so they are put back here; otherwise
        // the next test would read from this one's files or see its extra providers. The callbacks
        // go after the shutdown, so they are still installed while it runs.
        AIL_shutdown();
        AIL_set_file_callbacks(nullptr, nullptr, nullptr, nullptr);
        PlatformSoundResetProviders();
    }

    // Callers pass temporary strings that are gone before the voice is started, so the tests rely
    // on the voice keeping its own copy of the bytes. A refused file is reported here and the
    // voice is returned all the same.
    HSAMPLE VoiceWith(const std::string &bytes)
    {
        HSAMPLE voice = AIL_allocate_sample_handle(m_driver);
        EXPECT_NE(voice, nullptr);
        EXPECT_EQ(AIL_set_named_sample_file(voice, "tone", bytes.data(), static_cast<uint32_t>(bytes.size()), 0), 1)
            << AIL_last_error();
        return voice;
    }

    HDIGDRIVER m_driver = nullptr;
};

// An archive stand-in for the file callbacks: named byte strings, with open handles counted.
struct MemoryFiles
{
    struct Open
    {
        // Points at a string in the files map, so that entry must not be replaced or erased while
        // the file is open.
        const std::string *bytes;
        int32_t pos;
    };
    static std::map<std::string, std::string> files;
    // Counted separately, so a test can tell both that files were opened and that each one was
    // closed again.
    static int opened, closed;

    static uintptr_t OpenFile(const char *name, uintptr_t *handle)
    {
        *handle = 0;
        // The name must match exactly, in case and in backslashes. An unknown name leaves the
        // handle 0, returns 0 and is not counted as opened.
        auto it = files.find(name);
        if (it == files.end())
            return 0;
        ++opened;
        *handle = reinterpret_cast<uintptr_t>(new Open{&it->second, 0});
        return *handle;
    }
    static void Close(uintptr_t handle)
    {
        ++closed;
        delete reinterpret_cast<Open *>(handle);
    }
    // A move outside the file is ignored and the unchanged position returned. In a file of 100
    // bytes at position 40, 70 further on would be 110, so it answers 40; 10 back from the end
    // gives 90. Position 100, the end itself, is allowed.
    static int32_t Seek(uintptr_t handle, int32_t offset, uint32_t type)
    {
        auto *f = reinterpret_cast<Open *>(handle);
        int32_t size = static_cast<int32_t>(f->bytes->size());
        int32_t base = type == AIL_FILE_SEEK_BEGIN ? 0 : type == AIL_FILE_SEEK_CURRENT ? f->pos : size;
        if (type <= AIL_FILE_SEEK_END && base + offset >= 0 && base + offset <= size)
            f->pos = base + offset;
        return f->pos;
    }
    static uint32_t Read(uintptr_t handle, void *buffer, uint32_t bytes)
    {
        auto *f = reinterpret_cast<Open *>(handle);
        // Cut to what is left, so a read at the end copies nothing and returns 0. Seek and this
        // method keep pos between 0 and the size, so the subtraction cannot go below zero.
        uint32_t n = std::min<uint32_t>(bytes, static_cast<uint32_t>(f->bytes->size() - f->pos));
        memcpy(buffer, f->bytes->data() + f->pos, n);
        f->pos += static_cast<int32_t>(n);
        return n;
    }
    static void Install()
    {
        // Restarts both counts, so it must not be called while a file is open: closing that one
        // would leave the counts unequal. The contents of files are set by the test separately.
        opened = closed = 0;
        AIL_set_file_callbacks(OpenFile, Close, Seek, Read);
    }
};
std::map<std::string, std::string> MemoryFiles::files;
int MemoryFiles::opened = 0;
int MemoryFiles::closed = 0;

} // namespace

// These format tests use no fixture: telling types apart and decompressing are called here without
// a startup or an open driver.
TEST(MilesSoundFormats, FileTypeTellsTheThreeKindsAndNothingElse)
{
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end. The 14 bytes are a complete MIDI header chunk: the tag, a length of 6 and three 16-bit
    // values.
    std::string midi("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
    // 14 bytes hold the 12 of the RIFF/WAVE opening and two of the next chunk's name, so the file
    // says it is a WAVE but not in which format.
    std::string fmtLess = MakeTestAudio(TestAudio::PcmWav, RATE, 1, 100).substr(0, 14);
    struct Case
    {
        const char *what;
        std::string bytes;
        int32_t type;
    } cases[] = {
        {"16-bit PCM", MakeTestAudio(TestAudio::PcmWav, RATE, 1, 1000), AILFILETYPE_PCM_WAV},
        {"8-bit PCM", MakeTestAudio(TestAudio::Pcm8Wav, RATE, 2, 1000), AILFILETYPE_PCM_WAV},
        {"IMA ADPCM", MakeTestAudio(TestAudio::AdpcmWav, RATE, 1, 1000), AILFILETYPE_ADPCM_WAV},
        {"MPEG layer 3", MakeTestAudio(TestAudio::Mp3, RATE, 1, 4000), AILFILETYPE_MPEG_L3_AUDIO},
        {"MIDI", midi, AILFILETYPE_UNKNOWN},
        {"RIFF cut before its format", fmtLess, AILFILETYPE_UNKNOWN},
        {"text", "hello, world", AILFILETYPE_UNKNOWN},
        {"empty", "", AILFILETYPE_UNKNOWN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AIL_file_type(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c.type) << c.what;
}

TEST(MilesSoundFormats, AdpcmDecompressesToTheSamePcmTone)
{
    void *adpcm = ToBlock(MakeTestAudio(TestAudio::AdpcmWav, RATE, 1, 11025));
    AILSOUNDINFO info{};
    ASSERT_TRUE(AIL_WAV_info(adpcm, &info));
    // 0x11 is the WAVE format tag of IMA ADPCM.
    EXPECT_EQ(info.format, 0x11);
    EXPECT_EQ(info.rate, 22050u);
    EXPECT_EQ(info.channels, 1);
    EXPECT_GE(info.samples, 11025u); // whole blocks
    void *pcm = nullptr;
    uint32_t size = 0;
    // Works from the description, which points into the adpcm block, so that block must stay
    // allocated until this is done. The result is a separate block with its own WAV header.
    ASSERT_TRUE(AIL_decompress_ADPCM(&info, &pcm, &size));
    EXPECT_EQ(AIL_file_type(pcm, size), AILFILETYPE_PCM_WAV);
    WavFacts facts = Facts(pcm);
    EXPECT_EQ(facts.rate, 22050u);
    EXPECT_EQ(facts.channels, 1);
    EXPECT_EQ(facts.samples, info.samples) << "whole blocks, as the ADPCM data holds them";
    // The tone is made with a peak of about 12000; the 600 of tolerance, 5 percent, is for the
    // loss in the compression.
    EXPECT_NEAR(facts.peak, 12000, 600);
    AIL_mem_free_lock(pcm);
    AIL_mem_free_lock(adpcm);
}

TEST(MilesSoundFormats, Mp3DecompressesToPcmOfItsLength)
{
    std::string mp3 = MakeTestAudio(TestAudio::Mp3, RATE, 2, 11025);
    void *pcm = nullptr;
    uint32_t size = 0;
    // The name is not opened as a file: the bytes come from memory.
    ASSERT_TRUE(AIL_decompress_ASI(mp3.data(), static_cast<uint32_t>(mp3.size()), "a.mp3", &pcm, &size, nullptr));
    WavFacts facts = Facts(pcm);
    EXPECT_EQ(facts.format, 1);
    EXPECT_EQ(facts.rate, 22050u);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_NEAR(static_cast<double>(facts.samples), 11025.0, 1152.0); // one frame of slack
    AIL_mem_free_lock(pcm);

    // The encoder keeps a mono tone faithfully enough to compare its level.
    mp3 = MakeTestAudio(TestAudio::Mp3, RATE, 1, 11025);
    ASSERT_TRUE(AIL_decompress_ASI(mp3.data(), static_cast<uint32_t>(mp3.size()), "a.mp3", &pcm, &size, nullptr));
    facts = Facts(pcm);
    EXPECT_EQ(facts.channels, 1);
    // Allows 1500 either way, more than the ADPCM test does.
    EXPECT_NEAR(facts.peak, 12000, 1500);
    AIL_mem_free_lock(pcm);

    std::string wav = MakeTestAudio(TestAudio::PcmWav, RATE, 1, 100);
    // A value that is not null, so that the null expected below shows the failed call cleared it.
    pcm = &size;
    EXPECT_FALSE(AIL_decompress_ASI(wav.data(), static_cast<uint32_t>(wav.size()), "a.wav", &pcm, &size, nullptr));
    EXPECT_EQ(pcm, nullptr);
}

TEST_F(MilesSoundTest, BrokenImagesAreRefused)
{
    std::string wav = MakeTestAudio(TestAudio::PcmWav, RATE, 1, 2000);
    std::string mp3 = MakeTestAudio(TestAudio::Mp3, RATE, 1, 4000);
    // Cuts the image right after its 44-byte header. The header still announces 4000 bytes of
    // data, of which none are present.
    std::string hugeData = wav.substr(0, 44);
    // The length is a little-endian number at offset 40. With its three low bytes set to 0xff, and
    // the top one 0, it claims 16,777,215 bytes.
    hugeData[40] = hugeData[41] = hugeData[42] = '\xff'; // a data chunk far longer than the image
    struct Case
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"header only", wav.substr(0, 44)},
        {"data chunk past the end", hugeData},
        {"MPEG cut to its first bytes", mp3.substr(0, 10)},
        {"noise", std::string(3000, '\x5a')},
        {"empty", ""},
    };
    // One voice serves every case, so a refusal must also leave it with nothing to play for the
    // next one.
    HSAMPLE voice = AIL_allocate_sample_handle(m_driver);
    for (const Case &c : cases)
    {
        EXPECT_EQ(AIL_set_named_sample_file(voice, c.what, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 0), 0)
            << c.what;
        EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE)) << c.what;
        AIL_start_sample(voice);
        // Starting a voice without data must not report it as playing, or a caller waiting for the
        // end of the sound would wait in vain.
        EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE)) << c.what << ": nothing to play";
    }
    void *block = ToBlock(hugeData);
    AILSOUNDINFO info{};
    // Reading the header still succeeds here although the same bytes were refused by the voice
    // above: the description is valid, just without data.
    ASSERT_TRUE(AIL_WAV_info(block, &info));
    EXPECT_EQ(info.data_len, 0u) << "the data length is cut to the bytes present";
    AIL_mem_free_lock(block);

    // An empty file read whole is a block of no bytes: nothing of it is read.
    block = ToBlock("");
    EXPECT_EQ(AIL_WAV_info(block, &info), 0);
    // The built-in provider is opened by the handle 1 here and in the tests below. It has to be
    // open before a 3D voice can be allocated.
    ASSERT_EQ(AIL_open_3D_provider(1), M3D_NOERR);
    H3DSAMPLE voice3D = AIL_allocate_3D_sample_handle(1);
    ASSERT_NE(voice3D, nullptr);
    EXPECT_EQ(AIL_set_3D_sample_file(voice3D, block), 0);
    AIL_mem_free_lock(block);
}

// The rate sizes a stream's buffers: a header that claims billions of samples a second must not
// make the system allocate gigabytes for a file of a few bytes.
TEST_F(MilesSoundTest, RatesNoDevicePlaysAreRefused)
{
    std::string wav = MakeTestAudio(TestAudio::PcmWav, RATE, 1, 200);
    std::string huge = wav;
    // Offsets 24 to 27 hold the sample rate, low byte first, so ff ff ff 7f reads as 0x7fffffff.
    huge[24] = huge[25] = huge[26] = '\xff';
    huge[27] = '\x7f'; // 2,147,483,647 Hz
    std::string highest = wav;
    // The bytes 00 dc 05 00 read as 0x0005dc00, which is 384,000.
    highest[24] = '\x00';
    highest[25] = '\xdc';
    highest[26] = '\x05';
    highest[27] = '\x00'; // 384,000 Hz, still played
    MemoryFiles::files = {{"huge.wav", huge}, {"highest.wav", highest}};
    MemoryFiles::Install();
    EXPECT_EQ(AIL_open_stream(m_driver, "huge.wav", 0), nullptr);
    // The message is checked too, so that a refusal for another reason, such as a file not found,
    // does not pass for this one.
    EXPECT_NE(std::string(AIL_last_error()).find("unsupported sound layout"), std::string::npos) << AIL_last_error();
    HSAMPLE voice = AIL_allocate_sample_handle(m_driver);
    EXPECT_EQ(AIL_set_named_sample_file(voice, "huge", huge.data(), static_cast<uint32_t>(huge.size()), 0), 0);
    HSTREAM stream = AIL_open_stream(m_driver, "highest.wav", 0);
    EXPECT_NE(stream, nullptr) << AIL_last_error();
    AIL_close_stream(stream);
    // The refused stream must have closed its file as well as the one that was opened.
    EXPECT_EQ(MemoryFiles::opened, MemoryFiles::closed);
}

TEST_F(MilesSoundTest, FilesAreReadThroughTheCallbacksOrFromDisk)
{
    MemoryFiles::files = {{"Sound\\tone.wav", MakeTestAudio(TestAudio::PcmWav, RATE, 1, 500)}};
    MemoryFiles::Install();
    const std::string &bytes = MemoryFiles::files["Sound\\tone.wav"];
    EXPECT_EQ(AIL_file_size("Sound\\tone.wav"), static_cast<int32_t>(bytes.size()));
    // With a null destination the system allocates the block itself, and the caller frees it.
    void *image = AIL_file_read("Sound\\tone.wav", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::string(static_cast<char *>(image), bytes.size()), bytes);
    AIL_mem_free_lock(image);
    // A missing file answers -1, which keeps it apart from an empty one of size 0.
    EXPECT_EQ(AIL_file_size("Sound\\missing.wav"), -1);
    EXPECT_EQ(AIL_file_read("Sound\\missing.wav", nullptr), nullptr);
    EXPECT_EQ(MemoryFiles::opened, MemoryFiles::closed);
    // One open for the size and one for the read of the existing file; the two attempts on the
    // missing name are not counted.
    EXPECT_EQ(MemoryFiles::opened, 2);

    // Without callbacks the name is a Windows path on disk, matched without regard to case.
    AIL_set_file_callbacks(nullptr, nullptr, nullptr, nullptr);
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sb_miles_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Snd");
    WriteWholeFile((dir / "Snd" / "Tone.wav").string(), bytes);
    // Differs from the file on disk in two ways: backslashes as separators, and snd\TONE.WAV where
    // the disk has Snd/Tone.wav.
    std::string windowsPath = dir.string() + "\\snd\\TONE.WAV";
    EXPECT_EQ(AIL_file_size(windowsPath.c_str()), static_cast<int32_t>(bytes.size()));
    image = AIL_file_read(windowsPath.c_str(), nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(memcmp(image, bytes.data(), bytes.size()), 0);
    AIL_mem_free_lock(image);
    std::filesystem::remove_all(dir);
}

TEST_F(MilesSoundTest, VoiceStatusFollowsStartPauseResumeAndEnd)
{
    HSAMPLE voice = VoiceWith(MakeTestAudio(TestAudio::PcmWav, RATE, 1, RATE / 10));
    // A voice that has its data but has not been started reports SMP_DONE, the same as one that
    // has played to its end.
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE));
    // A loop count of 0 means without end; 1, used further down, means a single play.
    AIL_set_sample_loop_count(voice, 0);
    AIL_start_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_PLAYING));
    // Stopping works as a pause: the voice reports SMP_STOPPED and can be resumed. AIL_end_sample
    // below finishes it for good, until it is started anew.
    AIL_stop_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_STOPPED));
    AIL_resume_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_PLAYING));
    // Looping for ever: still playing after several lengths of the sound.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // The sound lasts 100 ms, so the sleep of 350 ms covers three and a half rounds.
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_PLAYING));
    AIL_end_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE));
    AIL_resume_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE)) << "only a paused voice resumes";

    // Played once, the voice ends by itself.
    AIL_set_sample_loop_count(voice, 1);
    // Ending the voice did not take its data away, so it starts again without being given the file
    // a second time.
    AIL_start_sample(voice);
    EXPECT_TRUE(WaitFor([&] { return AIL_sample_status(voice) == SMP_DONE; }));
}

TEST_F(MilesSoundTest, LoopCountPlaysTheSoundThatManyTimes)
{
    HSAMPLE voice = VoiceWith(MakeTestAudio(TestAudio::PcmWav, RATE, 1, RATE / 10));
    int32_t total = 0, current = 0;
    AIL_sample_ms_position(voice, &total, &current);
    // 2205 samples at 22050 Hz. The total is the length of one play, asked for before the loop
    // count is set.
    EXPECT_EQ(total, 100);
    AIL_set_sample_loop_count(voice, 3);
    auto start = std::chrono::steady_clock::now();
    AIL_start_sample(voice);
    ASSERT_TRUE(WaitFor([&] { return AIL_sample_status(voice) == SMP_DONE; }));
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The limit lies between two plays, 200 ms, and three, 300 ms: a missing play fails the test,
    // while an end reported slightly early does not.
    EXPECT_GE(elapsed.count(), 250) << "three plays of 100 ms";
}

TEST_F(MilesSoundTest, InitSampleResetsTheVoice)
{
    HSAMPLE voice = VoiceWith(MakeTestAudio(TestAudio::PcmWav, RATE, 1, RATE));
    // Values other than the defaults, so the reset below has something to change.
    AIL_set_sample_volume_pan(voice, 0.25f, 0.75f);
    AIL_set_sample_loop_count(voice, 0);
    AIL_start_sample(voice);
    float volume = 0, pan = 0;
    AIL_sample_volume_pan(voice, &volume, &pan);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(pan, 0.75f);

    // Called while the voice is looping without end, so the reset must stop it too. It goes back
    // to full volume, centred pan (0.5) and a single play.
    AIL_init_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE));
    AIL_sample_volume_pan(voice, &volume, &pan);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FLOAT_EQ(pan, 0.5f);
    EXPECT_EQ(AIL_sample_loop_count(voice), 1);
    AIL_start_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), static_cast<uint32_t>(SMP_DONE)) << "the data went with the reset";
}

TEST_F(MilesSoundTest, StaleHandlesAreIgnored)
{
    HSAMPLE voice = VoiceWith(MakeTestAudio(TestAudio::PcmWav, RATE, 1, 1000));
    AIL_release_sample_handle(voice);
    // A second release, and the start that follows, must pass without effect. The status of a
    // handle that is no longer live is 0.
    AIL_release_sample_handle(voice);
    AIL_start_sample(voice);
    EXPECT_EQ(AIL_sample_status(voice), 0u);

    HSAMPLE other = AIL_allocate_sample_handle(m_driver);
    // The other voice is deliberately not released first, to see that closing the driver does it.
    AIL_close_digital_driver(m_driver);
    EXPECT_EQ(AIL_sample_status(other), 0u) << "closing the driver releases its voices";
    EXPECT_EQ(AIL_allocate_sample_handle(m_driver), nullptr);
    // Goes back into m_driver, as the old handle is of no more use once its driver is closed.
    m_driver = AIL_open_digital_driver(RATE, 16, 2, 0);
    EXPECT_NE(m_driver, nullptr) << "a closed driver can be opened again";
    // The driver opened just above is still open, so this second one is refused and an error text
    // is left.
    EXPECT_EQ(AIL_open_digital_driver(RATE, 16, 2, 0), nullptr) << "one driver at a time";
    EXPECT_STRNE(AIL_last_error(), "");
}

TEST_F(MilesSoundTest, ProvidersAreListedAndOpenedAsConfigured)
{
    // Added after the driver was opened: the list is still expected to show it.
    PlatformSoundAddProvider("Creative Labs EAX 2 (TM)", 1);
    std::map<std::string, HPROVIDER> listed;
    HPROENUM next = HPROENUM_FIRST;
    HPROVIDER handle = 0;
    char *name = nullptr;
    // next carries the place in the list from call to call, so it has to start at HPROENUM_FIRST;
    // the loop ends when the call returns 0.
    while (AIL_enumerate_3D_providers(&next, &handle, &name))
        listed[name] = handle;
    ASSERT_EQ(listed.size(), 2u);
    HPROVIDER fast = listed.at("Miles Fast 2D Positional Audio");
    HPROVIDER eax = listed.at("Creative Labs EAX 2 (TM)");

    EXPECT_EQ(AIL_open_3D_provider(fast), M3D_NOERR);
    EXPECT_EQ(AIL_3D_room_type(fast), -1) << "no room types";
    AIL_set_3D_speaker_type(fast, 3);
    EXPECT_EQ(AIL_3D_speaker_type(fast), 3);
    // The first provider has not been closed, so opening this one must work beside it.
    EXPECT_EQ(AIL_open_3D_provider(eax), M3D_NOERR);
    AIL_set_3D_room_type(eax, 5);
    EXPECT_EQ(AIL_3D_room_type(eax), 5);
    AIL_close_3D_provider(eax);

    // Set after the provider was closed, so the open that follows is a fresh attempt and not an
    // answer about one already open.
    PlatformSoundSetProviderOpenable("Creative Labs EAX 2 (TM)", 0);
    EXPECT_NE(AIL_open_3D_provider(eax), M3D_NOERR);
    // 0 is not the handle of a provider.
    EXPECT_NE(AIL_open_3D_provider(0), M3D_NOERR);

    PlatformSoundResetProviders();
    // Starts the listing over; the value left from the first loop stands at the end of the old
    // list.
    next = HPROENUM_FIRST;
    int count = 0;
    while (AIL_enumerate_3D_providers(&next, &handle, &name))
        ++count;
    EXPECT_EQ(count, 1);
    // The handle was saved before the reset, so this also shows that old handles do not come back
    // to life.
    EXPECT_NE(AIL_open_3D_provider(eax), M3D_NOERR) << "an unlisted provider is gone";
}

TEST_F(MilesSoundTest, ProviderNeedsTheDriver)
{
    AIL_close_digital_driver(m_driver);
    // Provider 1 is listed and opens in other tests; here it is refused because no driver is open.
    EXPECT_NE(AIL_open_3D_provider(1), M3D_NOERR);
    m_driver = nullptr;
}

TEST_F(MilesSoundTest, ListenerKeepsItsPlacement)
{
    HPROVIDER provider = 1;
    ASSERT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
    H3DPOBJECT listener = AIL_open_3D_listener(provider);
    ASSERT_NE(listener, nullptr);
    // None of the defaults is 9, so a value that is not written shows up in the comparison.
    float x = 9, y = 9, z = 9, fx = 9, fy = 9, fz = 9, ux = 9, uy = 9, uz = 9;
    AIL_3D_position(listener, &x, &y, &z);
    AIL_3D_orientation(listener, &fx, &fy, &fz, &ux, &uy, &uz);
    // A new listener stands at the origin, faces along +z and has +y as up.
    EXPECT_EQ((std::vector<float>{x, y, z, fx, fy, fz, ux, uy, uz}), (std::vector<float>{0, 0, 0, 0, 0, 1, 0, 1, 0}));
    AIL_set_3D_position(listener, 1.5f, -2.0f, 3.0f);
    // Now facing +x with +z as up, so that the z axis appears in a place where its change of sign
    // can be seen.
    AIL_set_3D_orientation(listener, 1, 0, 0, 0, 0, 1);
    AIL_3D_position(listener, &x, &y, &z);
    AIL_3D_orientation(listener, &fx, &fy, &fz, &ux, &uy, &uz);
    EXPECT_EQ((std::vector<float>{x, y, z, fx, fy, fz, ux, uy, uz}),
              (std::vector<float>{1.5f, -2.0f, 3.0f, 1, 0, 0, 0, 0, 1}));
    // OpenAL is right-handed: the engine's forward z is OpenAL's -z.
    ALfloat at[6] = {};
    // Reads the state straight from OpenAL: three values of forward, then three of up. Forward x
    // stays 1, while up z, given as 1, arrives as -1. The engine's own getters above return the
    // values as they were set.
    alGetListenerfv(AL_ORIENTATION, at);
    EXPECT_FLOAT_EQ(at[0], 1.0f);
    EXPECT_FLOAT_EQ(at[5], -1.0f);
    ALfloat position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[2], -3.0f);

    AIL_close_3D_listener(listener);
    // A closed listener answers with zeros and does not leave the old 1.5, -2, 3 in the variables.
    AIL_3D_position(listener, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 0, 0}));
}

TEST_F(MilesSoundTest, ThreeDVoicesPlayWavAndFallSilentWithTheirProvider)
{
    HPROVIDER provider = 1;
    EXPECT_EQ(AIL_allocate_3D_sample_handle(provider), nullptr) << "the provider is not open";
    ASSERT_EQ(AIL_open_3D_provider(provider), M3D_NOERR);
    H3DSAMPLE voice = AIL_allocate_3D_sample_handle(provider);
    ASSERT_NE(voice, nullptr);

    void *mp3 = ToBlock(MakeTestAudio(TestAudio::Mp3, RATE, 1, 4000));
    EXPECT_EQ(AIL_set_3D_sample_file(voice, mp3), 0) << "a 3D voice takes WAV data";
    AIL_mem_free_lock(mp3);
    void *stereo = ToBlock(MakeTestAudio(TestAudio::PcmWav, RATE, 2, RATE / 2));
    ASSERT_EQ(AIL_set_3D_sample_file(voice, stereo), 1) << AIL_last_error();
    // Freed before the voice is started, so the voice must not depend on the caller's block once
    // the file is set.
    AIL_mem_free_lock(stereo);
    int32_t total = 0;
    AIL_3D_sample_ms_position(voice, &total, nullptr);
    // Half of RATE is counted in frames, so the two channels do not double the length: 11025
    // frames last 500 ms.
    EXPECT_EQ(total, 500);

    // The far distance comes first and the near one second, in the setter and the getter alike.
    AIL_set_3D_sample_distances(voice, 50.0f, 5.0f);
    AIL_set_3D_sample_volume(voice, 0.5f);
    // A negative level must be read back as it was given, not cut to 0.
    AIL_set_3D_sample_effects_level(voice, -1.0f);
    float maxDistance = 0, minDistance = 0;
    AIL_3D_sample_distances(voice, &maxDistance, &minDistance);
    EXPECT_EQ((std::pair<float, float>(maxDistance, minDistance)), (std::pair<float, float>(50.0f, 5.0f)));
    EXPECT_FLOAT_EQ(AIL_3D_sample_volume(voice), 0.5f);
    EXPECT_FLOAT_EQ(AIL_3D_sample_effects_level(voice), -1.0f);
    // The same call places a voice and the listener; both kinds of handle are accepted.
    AIL_set_3D_position(voice, 1, 2, 3);
    float x = 0, y = 0, z = 0;
    AIL_3D_position(voice, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1, 2, 3}));

    AIL_start_3D_sample(voice);
    EXPECT_EQ(AIL_3D_sample_status(voice), static_cast<uint32_t>(SMP_PLAYING));
    AIL_stop_3D_sample(voice);
    EXPECT_EQ(AIL_3D_sample_status(voice), static_cast<uint32_t>(SMP_STOPPED));
    AIL_resume_3D_sample(voice);
    EXPECT_EQ(AIL_3D_sample_status(voice), static_cast<uint32_t>(SMP_PLAYING));

    AIL_close_3D_provider(provider);
    // Closing the provider finishes the voice but keeps its handle live: it reports SMP_DONE and
    // cannot be started. Only the release below turns the status to 0.
    EXPECT_EQ(AIL_3D_sample_status(voice), static_cast<uint32_t>(SMP_DONE));
    AIL_start_3D_sample(voice);
    EXPECT_EQ(AIL_3D_sample_status(voice), static_cast<uint32_t>(SMP_DONE)) << "its provider is closed";
    AIL_release_3D_sample_handle(voice);
    EXPECT_EQ(AIL_3D_sample_status(voice), 0u);
}

TEST_F(MilesSoundTest, StreamPausesResumesAndMoves)
{
    // No callbacks are installed yet, so the name is looked for on disk. The error must name the
    // file, to be of use in a log.
    EXPECT_EQ(AIL_open_stream(m_driver, "/nonexistent/music.mp3", 0), nullptr);
    EXPECT_NE(std::string(AIL_last_error()).find("music.mp3"), std::string::npos);

    MemoryFiles::files = {{"music.wav", MakeTestAudio(TestAudio::PcmWav, RATE, 2, RATE * 2)}};
    MemoryFiles::Install();
    HSTREAM stream = AIL_open_stream(m_driver, "music.wav", 0);
    ASSERT_NE(stream, nullptr) << AIL_last_error();
    int32_t total = 0;
    AIL_stream_ms_position(stream, &total, nullptr);
    EXPECT_EQ(total, 2000);
    // An opened stream waits to be started, and servicing it by hand beforehand does not start it.
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_DONE));
    AIL_service_stream(stream, 1);
    AIL_start_stream(stream);
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_PLAYING));
    // The position moves on as the output mixes, not at the start call, so it has to be waited
    // for.
    ASSERT_TRUE(WaitFor([&] { return AIL_stream_position(stream) > 0; }));

    AIL_pause_stream(stream, 1);
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_STOPPED));
    int32_t paused = AIL_stream_position(stream);
    // Stream positions are byte offsets into the sound data, and a frame of two 16-bit channels
    // takes 4 bytes.
    EXPECT_EQ(paused % 4, 0) << "whole frames of 16-bit stereo";
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(AIL_stream_position(stream), paused);

    // Moved while paused: it continues from there once started.
    AIL_set_stream_position(stream, RATE * 4); // one second in
    // One second is 22050 frames of 4 bytes, 88200 bytes. The new position must be reported at
    // once, without the stream being started.
    EXPECT_EQ(AIL_stream_position(stream), RATE * 4);
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_STOPPED));
    // Starting a paused stream goes on from the position it was moved to; it does not rewind. The
    // bounds below are one second in and the end of the sound at two.
    AIL_start_stream(stream);
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_PLAYING));
    EXPECT_GE(AIL_stream_position(stream), RATE * 4);
    EXPECT_LT(AIL_stream_position(stream), RATE * 8);
    AIL_close_stream(stream);
    EXPECT_EQ(MemoryFiles::opened, MemoryFiles::closed) << "closing the stream closes its file";
}

TEST_F(MilesSoundTest, StreamLoopsAndRestartsAfterItsEnd)
{
    std::string dir = std::filesystem::temp_directory_path() / ("sb_miles_stream_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = dir + "/short.mp3";
    // 4410 samples, or 200 ms. No callbacks are installed in this test, so the stream reads the
    // file from disk.
    WriteWholeFile(path, MakeTestAudio(TestAudio::Mp3, RATE, 1, RATE / 5));
    HSTREAM stream = AIL_open_stream(m_driver, path.c_str(), 0);
    ASSERT_NE(stream, nullptr) << AIL_last_error();
    AIL_set_stream_loop_count(stream, 2);
    auto start = std::chrono::steady_clock::now();
    AIL_start_stream(stream);
    ASSERT_TRUE(WaitFor([&] { return AIL_stream_status(stream) == SMP_DONE; }));
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A single play would end after about 200 ms, so 350 can be reached only with the second one.
    EXPECT_GE(elapsed.count(), 350) << "two plays of 200 ms";

    // Started again after its end, it plays from the start.
    AIL_start_stream(stream);
    EXPECT_EQ(AIL_stream_status(stream), static_cast<uint32_t>(SMP_PLAYING));
    // One play is 4410 samples of 2 bytes, 8820 bytes; a position below that shows the stream went
    // back from its end.
    EXPECT_LT(AIL_stream_position(stream), RATE * 2 / 5);
    AIL_close_stream(stream);
    std::filesystem::remove_all(dir);
}

TEST_F(MilesSoundTest, TraceReportsEveryCall)
{
    struct Calls
    {
        // The trace may be called from several threads, so adding a name needs its own lock.
        std::mutex lock;
        std::vector<std::string> names;
    } calls;
    // The function has no captures, which lets it convert to the plain function pointer the hook
    // takes; the list therefore travels as the context.
    PlatformSoundSetTrace(
        [](const char *call, void *context) {
            auto *c = static_cast<Calls *>(context);
            std::lock_guard<std::mutex> guard(c->lock);
            c->names.push_back(call);
        },
        &calls);
    HSAMPLE voice = AIL_allocate_sample_handle(m_driver);
    AIL_start_sample(voice);
    // Taken off before calls goes out of scope, as the hook keeps a pointer to it. The
    // AIL_end_sample that follows must then be absent from the list.
    PlatformSoundSetTrace(nullptr, nullptr);
    AIL_end_sample(voice);
    // An exact comparison: the setup calls came before the trace was set, and setting or removing
    // the trace is not itself reported.
    EXPECT_EQ(calls.names, (std::vector<std::string>{"AIL_allocate_sample_handle", "AIL_start_sample"}));
}
