// The sound device as a kit page meets it: made through the module manager, sounds made from
// wave images, and streams whose ring the test watches through its own DirectSound object.
#include "PaneSoundDX9TestFixture.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"

#include "MString.h"

#include "Platform/Base/WinBase.h"

#include <filesystem>

namespace
{
// Linux lists one directory per live thread here, so the entries are the thread count.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// The process id keeps test programs that run at the same time from using each other's resources.
std::string Unique(const std::string &name)
{
    return name + std::to_string(GetCurrentProcessId());
}

// The references are counted through: creation leaves one, each successful query adds one that is
// released at once, and the last Release must return 0.
TEST(PaneSoundDX9, MakesTheDeviceForBothOfItsIdsOnly)
{
    MModuleManager manager;
    for (const MInterfaceID &id : {MIID_SOUND_DEVICE, MIID_SOUND_DEVICE_ALT})
    {
        void *out = nullptr;
        ASSERT_TRUE(manager.CreateObject(SOUND_LIBRARY, &id, &out));
        ASSERT_NE(out, nullptr);
        auto *device = static_cast<MISoundDevice *>(out);
        for (const MInterfaceID &asked : {MIID_SOUND_DEVICE, MIID_SOUND_DEVICE_ALT})
        {
            void *same = nullptr;
            ASSERT_TRUE(device->QueryInterface(&asked, &same));
            // Both ids must give the very same pointer, because callers cast the void pointer
            // straight to MISoundDevice.
            EXPECT_EQ(same, out);
            device->Release();
        }
        void *main = nullptr;
        ASSERT_TRUE(device->QueryInterface(&MIID_NULL, &main));
        // The query raised the count from 1 to 2, so 1 is left after this release. The pointer is
        // used as MIUnknown and its address is not compared.
        EXPECT_EQ(static_cast<MIUnknown *>(main)->Release(), 1);
        EXPECT_FALSE(device->QueryInterface(&MIID_RENDERER, &main));
        EXPECT_EQ(device->Release(), 0);
    }
    for (const MInterfaceID &id : {MIID_RENDERER, MIID_SOUND_BUFFER, MIID_WAVE})
    {
        // A known non-null address shows that a refused id leaves the output alone, which a null
        // start value could not tell from being cleared.
        void *untouched = &manager;
        EXPECT_FALSE(manager.CreateObject(SOUND_LIBRARY, &id, &untouched));
        EXPECT_EQ(untouched, static_cast<void *>(&manager));
    }
}

// Each call breaks one condition: first mode 1 with a window handle, then mode 0 without one. The
// thread count shows that a refused Init leaves nothing running.
TEST_F(PaneSoundDX9Test, InitRefusesOtherModesAndMakesNothing)
{
    const int before = ThreadCount();
    MWindowInfo info{sizeof(MWindowInfo), 1, 0, reinterpret_cast<HWND>(0x1234), 640, 480, 1};
    EXPECT_FALSE(m_pDevice->Init(&info, 22050, 16));
    info.mode = 0;
    info.hWnd = nullptr;
    EXPECT_FALSE(m_pDevice->Init(&info, 22050, 16));
    EXPECT_EQ(ThreadCount(), before) << "no output and no streaming thread";
    // Nothing to play through.
    std::string image = MakeWave(22050, 1, 8, WaveData(8, 100));
    EXPECT_EQ(m_pDevice->CreateSound(image.data(), static_cast<uint32_t>(image.size())), nullptr);
}

TEST_F(PaneSoundDX9Test, OutsideDirectSoundIsUsedWithoutAReference)
{
    // The object lives on the stack and starts with one reference, so its count must be 1 again at
    // every check, also after the device is gone.
    WatchedDirectSound watched;
    EXPECT_EQ(m_pDevice->SetDirectSound(&watched), 0);
    EXPECT_EQ(watched.Count(), 1u);
    std::string image = MakeWave(22050, 1, 8, WaveData(8, 100));
    MIWave *sound = m_pDevice->CreateSound(image.data(), static_cast<uint32_t>(image.size()));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(watched.buffers.size(), 1u);
    sound->Release();
    EXPECT_EQ(m_pDevice->ClearDirectSound(), 0);
    EXPECT_EQ(m_pDevice->CreateSound(image.data(), static_cast<uint32_t>(image.size())), nullptr);
    // Set a second time so that the device is destroyed while it still holds the pointer, the case
    // where a wrong release would show.
    EXPECT_EQ(m_pDevice->SetDirectSound(&watched), 0);
    m_pDevice->Release();
    // The reference is used up, so the fixture must not find the old pointer.
    m_pDevice = nullptr;
    EXPECT_EQ(watched.Count(), 1u) << "never released by the device";
}

// Sounds of each sample size and channel count play from a buffer of their data's size.
TEST_F(PaneSoundDX9Test, CreateSoundPlaysWaveImagesOfEachKind)
{
    InitWatched();
    struct Kind
    {
        uint16_t channels, bits;
    } kinds[] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};
    for (const Kind &kind : kinds)
    {
        SCOPED_TRACE(testing::Message() << kind.channels << " channels, " << kind.bits << " bits");
        // 2000 bytes for each channel make whole frames in every format: 16-bit stereo gives 4000
        // bytes, or 1000 frames of 4.
        const std::string data = WaveData(kind.bits, 2000u * kind.channels);
        std::string image = MakeWave(22050, kind.channels, kind.bits, data);
        MIWave *sound = m_pDevice->CreateSound(image.data(), static_cast<uint32_t>(image.size()));
        ASSERT_NE(sound, nullptr);
        IDirectSoundBuffer *buffer = m_pWatched->buffers.back();
        EXPECT_EQ(m_pWatched->sizes.back(), data.size());
        EXPECT_EQ(BufferBytes(buffer, static_cast<DWORD>(data.size())), data);
        // The same object for both of its ids; a resource with an empty name.
        void *resource = nullptr;
        ASSERT_TRUE(sound->QueryInterface(&MIID_RESOURCE, &resource));
        EXPECT_EQ(resource, static_cast<void *>(sound));
        // Gives back the reference from QueryInterface; the one from CreateSound remains for the
        // end of the loop.
        sound->Release();
        // Starts with text so that an empty result proves GetName wrote to it.
        MString name("x");
        sound->GetName(&name);
        EXPECT_STREQ(name, "");
        EXPECT_TRUE(sound->Attach(nullptr, 1));
        sound->Play(true);
        EXPECT_EQ(BufferStatus(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
        // Ends the looped play directly at the buffer, so that the next Play starts from a stopped
        // one and has to drop the looping flag.
        buffer->Stop();
        sound->Play(false);
        EXPECT_TRUE(WaitFor([&] { return BufferStatus(buffer) == 0; }, 10000)) << "played once and stopped";
        EXPECT_EQ(sound->Release(), 0);
    }
}

// Images that are not sound: every one refused without a buffer made.
TEST_F(PaneSoundDX9Test, CreateSoundRefusesBadImages)
{
    InitWatched();
    // The patched offsets count from a plain header: "RIFF", size and "WAVE" take 12 bytes, the
    // "fmt " size is at 16, the format tag at 20 and the "data" size at 40.
    const std::string good = MakeWave(22050, 1, 16, WaveData(16, 400));
    std::string shortFormat = good;
    shortFormat[16] = 14; // "fmt " of 14 bytes
    std::string extraPastChunk = MakeWave(22050, 1, 16, WaveData(16, 400));
    extraPastChunk[20] = 2; // a non-PCM tag: its extra size must be inside the chunk, which has none
    std::string dataPastEnd = good;
    // The size 400 is 0x190; with its low byte set to 0xF0 it reads 0x1F0, or 496, which is 96
    // more than the image holds.
    dataPastEnd[40] = static_cast<char>(0xF0); // the "data" size runs past the image
    std::string wrongForm = good;
    wrongForm.replace(8, 4, "AVI ");
    // The image without data bytes passes ReadFormat, which then reports a size of 0, so a later
    // step has to refuse it.
    struct Case
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"not RIFF", "RIFX" + good.substr(4)},
        {"not WAVE", wrongForm},
        {"no data bytes", MakeWave(22050, 1, 16, "")},
        {"a short format chunk", shortFormat},
        {"an extra size past its chunk", extraPastChunk},
        {"data past the end", dataPastEnd},
        {"only a header", good.substr(0, 12)},
        {"empty", ""},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(m_pDevice->CreateSound(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), nullptr) << c.what;
    }
    EXPECT_TRUE(m_pWatched->buffers.empty());
    // The unpatched image still works, so the refusals came from the changes and left the device
    // usable.
    MIWave *sound = m_pDevice->CreateSound(good.data(), static_cast<uint32_t>(good.size()));
    ASSERT_NE(sound, nullptr);
    sound->Release();
}

// The ring: 3 seconds in 16 blocks of 3/16 second, whole frames.
TEST_F(PaneSoundDX9Test, StreamRingSizes)
{
    InitWatched();
    ScratchDir dir;
    struct Case
    {
        uint32_t rate;
        uint16_t channels, bits;
        // Bytes in one block. 44100 Hz in 16-bit stereo is 176400 bytes a second; 3/16 of that is
        // 33075, cut to whole 4-byte frames as 33072. For 22050 Hz in 8-bit mono, 4134.375 becomes
        // 4134.
        DWORD notify;
    } cases[] = {{44100, 2, 16, 33072}, {22050, 1, 8, 4134}};
    for (const Case &c : cases)
    {
        std::string path = dir.Write("ring.wav", MakeWave(c.rate, c.channels, c.bits, WaveData(c.bits, 4000)));
        ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), true));
        EXPECT_EQ(m_pWatched->sizes.back(), c.notify * 16);
        m_pDevice->StopStream();
    }
}

// Without loop a short stream is its data, then silence (0x80 for 8 bits), and stops; with loop
// its data fills the ring over and over and it plays on.
TEST_F(PaneSoundDX9Test, ShortStreamPlaysOnceOrRepeats)
{
    InitWatched();
    ScratchDir dir;
    // 66144 bytes, a little less than ten times the 6615 bytes of data, so filling the ring once
    // needs nine rewinds.
    const DWORD ring = 4134 * 16;
    const std::string data = WaveData(8, 6615); // 0.3 s at 22050 Hz
    std::string path = dir.Write("short.wav", MakeWave(22050, 1, 8, data));

    ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), true));
    IDirectSoundBuffer *looped = m_pWatched->buffers.back();
    EXPECT_EQ(BufferStatus(looped), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    // The 8-bit test data is 0xC0 throughout, so any gap of silence between two repeats would
    // show. The check also needs the whole ring filled by the time PlayStream returns.
    EXPECT_EQ(BufferBytes(looped, ring), std::string(ring, static_cast<char>(0xC0)));
    // Played past its data's length twice, it still plays.
    DWORD played = 0, last = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            DWORD now = 0;
            looped->GetCurrentPosition(&now, nullptr);
            // Adds up the distance over the ring's wrap: from 60000 to 1000 it is 1000 + 66144 -
            // 60000 = 7144. Polls must come less than one lap of 3 seconds apart, or a lap is
            // lost.
            played += now >= last ? now - last : now + ring - last;
            last = now;
            return played > 2 * data.size();
        },
        10000));
    EXPECT_EQ(BufferStatus(looped) & DSBSTATUS_PLAYING, static_cast<DWORD>(DSBSTATUS_PLAYING));
    EXPECT_EQ(BufferBytes(looped, ring), std::string(ring, static_cast<char>(0xC0)));

    ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), false));
    IDirectSoundBuffer *once = m_pWatched->buffers.back();
    // The watcher still holds the first buffer, so its address cannot be used again and different
    // pointers do mean a new buffer.
    EXPECT_NE(once, looped);
    EXPECT_EQ(BufferStatus(looped), 0u) << "the old stream's buffer went with it";
    std::string start = BufferBytes(once, ring);
    EXPECT_EQ(start.substr(0, data.size()), data);
    ASSERT_TRUE(WaitFor([&] { return BufferStatus(once) == 0; }, 10000)) << "stops after its data";
    // By the time the stream stops, the blocks that held the data have been overwritten with
    // silence too.
    EXPECT_EQ(BufferBytes(once, ring), std::string(ring, static_cast<char>(0x80)));
}

// A stream longer than its ring, without loop, is played to its end and then stops.
TEST_F(PaneSoundDX9Test, LongStreamWithoutLoopPlaysToItsEnd)
{
    InitWatched();
    ScratchDir dir;
    const uint32_t rate = 11025;
    // 3/16 of 11025 is 2067.19, cut to 2067 for one block. The four seconds of data are 44100
    // bytes against a ring of 33072, so the ring must be refilled while it plays.
    const DWORD ring = 2067 * 16; // 3 s
    std::string data;
    for (uint32_t i = 0; i < rate * 4; ++i)
        data += static_cast<char>(0x81 + i % 100);
    std::string path = dir.Write("long.wav", MakeWave(rate, 1, 8, data));
    ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), false));
    IDirectSoundBuffer *buffer = m_pWatched->buffers.back();
    ASSERT_EQ(m_pWatched->sizes.back(), ring);
    DWORD played = 0, last = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            DWORD now = 0;
            buffer->GetCurrentPosition(&now, nullptr);
            // Reaching 44100 takes one full lap and 11028 bytes more, so the wrap case has to
            // occur.
            played += now >= last ? now - last : now + ring - last;
            last = now;
            return BufferStatus(buffer) == 0;
        },
        20000));
    EXPECT_GE(played, data.size()) << "every byte of the data was played";
}

TEST_F(PaneSoundDX9Test, StreamsFromWaveAndWavResourcesButNotFromNothing)
{
    InitWatched();
    const std::string image = MakeWave(22050, 1, 8, WaveData(8, 3000));
    // The same image under both resource types: STREAMA is found by the first lookup in
    // OpenByName, STREAMB by the second.
    WriteResource("WAVE", Unique("STREAMA"), image);
    WriteResource("WAV", Unique("STREAMB"), image);
    EXPECT_TRUE(m_pDevice->PlayStream(Unique("STREAMA").c_str(), false));
    EXPECT_EQ(m_pWatched->buffers.size(), 1u);
    EXPECT_TRUE(m_pDevice->PlayStream(Unique("STREAMB").c_str(), true));
    ASSERT_EQ(m_pWatched->buffers.size(), 2u);
    EXPECT_EQ(BufferBytes(m_pWatched->buffers[1], 3000), WaveData(8, 3000));

    // The first name is neither a file nor a resource; OpenByName refuses the empty and null names
    // before any lookup.
    EXPECT_FALSE(m_pDevice->PlayStream(Unique("NOSUCH").c_str(), true));
    EXPECT_FALSE(m_pDevice->PlayStream("", true));
    EXPECT_FALSE(m_pDevice->PlayStream(nullptr, true));
    EXPECT_EQ(m_pWatched->buffers.size(), 2u) << "no stream was made";
}

TEST_F(PaneSoundDX9Test, StopStreamStopsAndRewinds)
{
    InitWatched();
    ScratchDir dir;
    std::string path = dir.Write("stop.wav", MakeWave(22050, 1, 8, WaveData(8, 30000)));
    ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), true));
    IDirectSoundBuffer *buffer = m_pWatched->buffers.back();
    // Waits until the position has moved, or the later check for 0 would prove nothing.
    ASSERT_TRUE(WaitFor([&] {
        DWORD now = 0;
        buffer->GetCurrentPosition(&now, nullptr);
        return now > 0;
    }));
    m_pDevice->StopStream();
    EXPECT_EQ(BufferStatus(buffer), 0u);
    // Starts at 1 so that a call which writes nothing cannot pass as a rewind.
    DWORD position = 1;
    buffer->GetCurrentPosition(&position, nullptr);
    EXPECT_EQ(position, 0u);
    m_pDevice->StopStream(); // twice is harmless
}

TEST_F(PaneSoundDX9Test, DestroyingTheDeviceEndsTheThreadAndDeletesTheStream)
{
    WatchedDirectSound *watched = new WatchedDirectSound;
    // Counted after the watcher is made, so a thread it may have started is not taken for the
    // device's.
    const int before = ThreadCount();
    m_pWatched = watched;
    MWindowInfo info{sizeof(MWindowInfo), 0, 0, reinterpret_cast<HWND>(0x1234), 640, 480, 1};
    ASSERT_TRUE(m_pDevice->Init(&info, 44100, 16));
    EXPECT_EQ(ThreadCount(), before + 1) << "the streaming thread";
    m_pDevice->SetDirectSound(watched);
    ScratchDir dir;
    std::string path = dir.Write("end.wav", MakeWave(22050, 2, 16, WaveData(16, 40000)));
    ASSERT_TRUE(m_pDevice->PlayStream(path.c_str(), true));
    IDirectSoundBuffer *buffer = watched->buffers.back();
    // COM has no call to read the count; AddRef followed by Release returns it unchanged.
    buffer->AddRef();
    EXPECT_EQ(buffer->Release(), 2u) << "the stream's and the watcher's";
    EXPECT_EQ(m_pDevice->Release(), 0);
    m_pDevice = nullptr;
    // The thread has been waited for; the system takes a moment more to remove it from the list.
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before; }));
    buffer->AddRef();
    EXPECT_EQ(buffer->Release(), 1u) << "the stream let its buffer go";
    EXPECT_EQ(BufferStatus(buffer), 0u);
}

// Recorded through the wave-file output: a sound made from an image and a streamed resource are
// both heard.
TEST_F(PaneSoundDX9Test, SoundsAndStreamsAreHeard)
{
    const std::string tone = MakeWave(22050, 1, 16, WaveData(16, 22050)); // half a second
    if (getenv("SB_SOUND_WAVE_FILE"))
    {
        InitWatched();
        MIWave *sound = m_pDevice->CreateSound(tone.data(), static_cast<uint32_t>(tone.size()));
        ASSERT_NE(sound, nullptr);
        sound->Play(false);
        IDirectSoundBuffer *buffer = m_pWatched->buffers.back();
        // The sound has to end before the stream starts, or the two would overlap and the loud
        // time would be too short.
        ASSERT_TRUE(WaitFor([&] { return BufferStatus(buffer) == 0; }, 10000));
        sound->Release();
        // The parent passes the name in the environment, because Unique would build another one
        // from the child's process id.
        ASSERT_TRUE(m_pDevice->PlayStream(getenv("SB_TEST_STREAM"), false));
        IDirectSoundBuffer *stream = m_pWatched->buffers.back();
        ASSERT_TRUE(WaitFor([&] { return BufferStatus(stream) == 0; }, 10000));
        return;
    }
    const std::string name = Unique("HEARD"); // the child's own id would differ
    WriteResource("WAVE", name, tone);
    ScratchDir dir;
    std::string wave = dir.File("heard.wav");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Set after the fork, so the parent's environment stays as it was, and before execl, so
        // the new program has both from its start.
        setenv("SB_SOUND_WAVE_FILE", wave.c_str(), 1);
        setenv("SB_TEST_STREAM", name.c_str(), 1);
        execl("/proc/self/exe", "PaneSoundDX9_tests", "--gtest_filter=PaneSoundDX9Test.SoundsAndStreamsAreHeard",
              static_cast<char *>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output copied
        // from the parent, whose status check then fails on 127.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int rate = 0;
    std::vector<short> samples = ReadTestAudio(wave, &rate);
    ASSERT_GT(rate, 0);
    // Loud 10 ms windows: about a second of tone in all, the sound's half and the stream's.
    const size_t window = static_cast<size_t>(rate) / 100;
    int loud = 0;
    for (size_t at = 0; at + window <= samples.size(); at += window)
    {
        int peak = 0;
        for (size_t i = at; i < at + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Adds 1 for a window whose peak is above 2000.
        loud += peak > 2000;
    }
    // Each half is 22050 bytes at 44100 bytes a second, or 50 windows, so about 100 are expected;
    // the limits leave 20 either way for edges.
    EXPECT_GE(loud, 80);
    EXPECT_LE(loud, 120);
}
} // namespace
