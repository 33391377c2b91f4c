/*
 * Drives the DirectSound layer through its interfaces on the output chosen for tests: creation,
 * buffer descriptions, locking, notifications, looping, and whether written bytes are heard. A
 * fixture test starts with a device whose cooperative level is set, makes secondary buffers
 * through a shared helper and releases them itself; the fixture releases the device. Playing tests
 * wait on events or poll the status, with generous limits, instead of assuming how fast the output
 * runs. The hearing test starts its own executable again as a child that records to a wave file,
 * and the parent measures the recording.
 */
#include "Platform/Base/WinSync.h"
#include "Platform/Sound/DSound.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Initialized for the effect of the call: it runs before main, so the output is chosen before a
// test can open a device.
const bool s_output = SelectTestSoundOutput();

// No window is created; the handle just has to be nonzero, since SetCooperativeLevel refuses a
// null one.
const HWND kWindow = reinterpret_cast<HWND>(0x1234);

// Derives the frame size and byte rate from the other values: 44100 Hz, 2 channels and 16 bits
// give 4-byte frames and 176400 bytes a second. Fewer than 8 bits in a frame divide down to a
// frame size of 0.
WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits)
{
    WORD align = static_cast<WORD>(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

class DirectSoundTest : public ::testing::Test
{
  protected:
    // A failed assertion here skips the test body, but TearDown still runs, which is why that one
    // checks m_ds for null.
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_ds, nullptr), DS_OK);
        ASSERT_EQ(m_ds->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override
    {
        if (m_ds)
            m_ds->Release();
    }
    // The description and format end with this call, so the buffer cannot lean on them later. The
    // caller owns the result and must release it. EXPECT is used because ASSERT needs a function
    // returning void; callers check for null themselves.
    IDirectSoundBuffer *Secondary(WAVEFORMATEX format, DWORD bytes, DWORD flags = 0)
    {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), flags, bytes, 0, &format, GUID_NULL};
        IDirectSoundBuffer *buffer = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        return buffer;
    }
    // A 16-bit mono tone written through a lock.
    static void WriteTone(IDirectSoundBuffer *buffer, DWORD bytes, DWORD rate)
    {
        void *p1 = nullptr, *p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        // A range from offset 0 over the whole buffer cannot wrap, so the first region holds it
        // all and the second needs no filling.
        ASSERT_EQ(buffer->Lock(0, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
        auto *samples = static_cast<int16_t *>(p1);
        // n1 counts bytes and a sample takes two: 22050 bytes make 11025 samples.
        for (DWORD i = 0; i < n1 / 2; ++i)
            samples[i] = static_cast<int16_t>(12000.0 * std::sin(2.0 * M_PI * 440.0 * i / rate));
        ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), DS_OK);
    }
    IDirectSound8 *m_ds = nullptr;
};

TEST_F(DirectSoundTest, PrimaryFormatAndBufferChecks)
{
    // A primary buffer is described with no size and no format; its format is set afterwards
    // through SetFormat.
    DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer *primary = nullptr;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&primaryDesc, &primary, nullptr), DS_OK);
    WAVEFORMATEX format = Pcm(44100, 2, 16);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    WAVEFORMATEX back{};
    EXPECT_EQ(primary->GetFormat(&back, sizeof(back), nullptr), DS_OK);
    EXPECT_EQ(back.nSamplesPerSec, 44100u);
    EXPECT_EQ(back.nAvgBytesPerSec, 176400u);
    // Four bits in one channel round down to a frame size of 0, and the tag is changed from PCM as
    // well, so the format is unfit on both counts.
    WAVEFORMATEX adpcm = Pcm(22050, 1, 4);
    adpcm.wFormatTag = 2;
    EXPECT_EQ(primary->SetFormat(&adpcm), DSERR_BADFORMAT);
    primary->Release();

    // Refused descriptions: no format, a format that is not 8 or 16-bit PCM, a size that is no
    // whole number of frames.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 400, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer *buffer = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    desc.lpwfxFormat = &adpcm;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
    desc.lpwfxFormat = &format;
    // Frames are 4 bytes here, so 402 bytes are 100 frames and half of another.
    desc.dwBufferBytes = 402;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);

    IDirectSoundBuffer *plain = Secondary(format, 400);
    ASSERT_NE(plain, nullptr);
    // Controls not asked for are unavailable, and so is notification.
    EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    IDirectSoundNotify *notify = nullptr;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void **>(&notify)), E_NOINTERFACE);
    // Starts nonzero so that the 0 expected below must have been written by GetStatus.
    DWORD status = 7;
    EXPECT_EQ(plain->GetStatus(&status), DS_OK);
    EXPECT_EQ(status, 0u) << "never lost, not playing";
    plain->Release();
}

TEST_F(DirectSoundTest, LockGivesTwoRegionsWhenTheRangeWraps)
{
    // With 8-bit mono a frame is one byte, so offsets and lengths below need no alignment.
    IDirectSoundBuffer *buffer = Secondary(Pcm(22050, 1, 8), 1000);
    ASSERT_NE(buffer, nullptr);
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(buffer->Lock(0, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 1000u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(static_cast<uint8_t *>(p1)[0], 0x80) << "8-bit silence";
    // Kept to compare with the next lock: the buffer's memory must stay in the same place between
    // locks.
    BYTE *start = static_cast<BYTE *>(p1);
    buffer->Unlock(p1, n1, p2, n2);
    // From 900, 100 bytes reach the end of the 1000; the other 200 come from the start.
    ASSERT_EQ(buffer->Lock(900, 300, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(p1, start + 900);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, start);
    EXPECT_EQ(n2, 200u);
    buffer->Unlock(p1, n1, p2, n2);
    // A wrapping range without room for the second region, and ranges outside the buffer.
    EXPECT_EQ(buffer->Lock(900, 300, &p1, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(1000, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 1001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    // DSBLOCK_ENTIREBUFFER overrides the byte count of 0. Starting at 500 the range may come in
    // two parts, so the sum is checked.
    ASSERT_EQ(buffer->Lock(500, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1 + n2, 1000u);
    buffer->Release();
}

// One pass without loop: every position is signalled once, in order, then the stop.
TEST_F(DirectSoundTest, PlayOnceSignalsThePositionsAndStops)
{
    const DWORD size = 8820; // 0.2 s at 22050 Hz, 16-bit mono
    IDirectSoundBuffer *buffer = Secondary(Pcm(22050, 1, 16), size, DSBCAPS_CTRLPOSITIONNOTIFY);
    ASSERT_NE(buffer, nullptr);
    IDirectSoundNotify *notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void **>(&notify)), DS_OK);
    HANDLE quarter[4];
    DSBPOSITIONNOTIFY marks[5];
    for (int i = 0; i < 4; ++i)
    {
        // Manual-reset events stay signalled, so they can still be checked after the sound has
        // ended.
        quarter[i] = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // Marks the last byte of a quarter: 2204, 4409, 6614 and 8819, the last being the highest
        // offset in the buffer.
        marks[i] = {size / 4 * (i + 1) - 1, quarter[i]};
    }
    HANDLE stopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    marks[4] = {DSBPN_OFFSETSTOP, stopped};
    // An offset equal to the size is one past the last byte and is refused.
    DSBPOSITIONNOTIFY outside{size, stopped};
    EXPECT_EQ(notify->SetNotificationPositions(1, &outside), DSERR_INVALIDPARAM);
    ASSERT_EQ(notify->SetNotificationPositions(5, marks), DS_OK);
    notify->Release();

    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING));
    ASSERT_EQ(WaitForSingleObject(stopped, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    // A zero timeout: the quarters must already be signalled once the stop has been.
    for (HANDLE event : quarter)
        EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // Starts at 1 so that the rewind to 0 after a full pass shows.
    DWORD play = 1, write = 1;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    buffer->Release();
    for (HANDLE event : quarter)
        CloseHandle(event);
    CloseHandle(stopped);
}

// Looping: the play position comes round again and the buffer plays on until stopped.
TEST_F(DirectSoundTest, LoopingPlayWrapsUntilStopped)
{
    const DWORD size = 4410; // 0.1 s at 22050 Hz, 16-bit mono
    IDirectSoundBuffer *buffer = Secondary(
        Pcm(22050, 1, 16), size, DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME);
    ASSERT_NE(buffer, nullptr);
    IDirectSoundNotify *notify = nullptr;
    ASSERT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void **>(&notify)), DS_OK);
    // Auto-reset, so a successful wait uses up the signal and the three waits below need three
    // separate passes.
    HANDLE start = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    DSBPOSITIONNOTIFY mark{0, start};
    ASSERT_EQ(notify->SetNotificationPositions(1, &mark), DS_OK);
    EXPECT_EQ(buffer->SetVolume(-600), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(notify->SetNotificationPositions(1, &mark), DSERR_INVALIDCALL) << "not while playing";
    // Offset 0 is passed once per round: three rounds.
    for (int round = 0; round < 3; ++round)
        ASSERT_EQ(WaitForSingleObject(start, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << round;
    DWORD status = 0;
    buffer->GetStatus(&status);
    EXPECT_EQ(status, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    // Stopped, the position stays where it was and can be set.
    EXPECT_EQ(buffer->SetCurrentPosition(2000), DS_OK);
    DWORD play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2000u);
    EXPECT_EQ(buffer->SetCurrentPosition(size), DSERR_INVALIDPARAM);
    notify->Release();
    // The buffer outlives the device object.
    m_ds->Release();
    // Cleared so that TearDown does not release the device a second time.
    m_ds = nullptr;
    EXPECT_EQ(buffer->Play(0, 0, 0), DS_OK);
    buffer->Release();
    CloseHandle(start);
}

// Recorded through the wave-file output: what was written under the lock is heard.
TEST_F(DirectSoundTest, WrittenBytesAreHeard)
{
    // The size is in bytes: 22050 bytes are 11025 two-byte samples.
    const DWORD rate = 22050, size = rate; // half a second, 16-bit mono
    // True in the child started below: it plays the tone to its end and returns, leaving the
    // measuring to the parent.
    if (getenv("SB_SOUND_WAVE_FILE"))
    {
        IDirectSoundBuffer *buffer = Secondary(Pcm(rate, 1, 16), size);
        ASSERT_NE(buffer, nullptr);
        WriteTone(buffer, size, rate);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        ASSERT_TRUE(WaitFor(
            [&] {
                DWORD status = 0;
                buffer->GetStatus(&status);
                return status == 0;
            },
            10000));
        buffer->Release();
        return;
    }
    ScratchDir dir;
    std::string wave = dir.File("heard.wav");
    // A new process is needed because the output is selected once, during start-up; the variable
    // must be set before the executable starts.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setenv("SB_SOUND_WAVE_FILE", wave.c_str(), 1);
        execl("/proc/self/exe", "PlatformSound_tests", "--gtest_filter=DirectSoundTest.WrittenBytesAreHeard",
              static_cast<char *>(nullptr));
        // Reached only if execl fails; _exit leaves without running the exit handlers copied from
        // the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<short> samples = ReadTestAudio(wave);
    // The tone is written with a peak of 12000; asking for more than 2000 tolerates a change of
    // level but not silence.
    int peak = 0;
    for (short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 2000) << "the tone was heard";
}

// Uses no fixture, since creating the device and setting its cooperative level are themselves
// under test. A null GUID pointer and GUID_NULL both mean the default device.
TEST(DirectSoundCreate, OnlyTheDefaultDeviceAndNoAggregation)
{
    IDirectSound8 *ds = nullptr;
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(DirectSoundCreate8(&other, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    EXPECT_EQ(DirectSoundCreate8(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    ASSERT_EQ(DirectSoundCreate8(&GUID_NULL, &ds, nullptr), DS_OK);
    // Buffers wait for the cooperative level.
    WAVEFORMATEX format = Pcm(22050, 1, 8);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0, 100, 0, &format, GUID_NULL};
    IDirectSoundBuffer *buffer = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_UNINITIALIZED);
    EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    ds->Release();
}
} // namespace
