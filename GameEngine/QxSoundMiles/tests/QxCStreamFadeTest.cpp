// Music streams and the cross-fade. The fade thread's sleep is replaced by one that moves the fake
// clock and records every stream's volume at each step.
#include "QxSoundTestFixture.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Base/WinBaseTesting.h"
#include "Platform/Sound/MilesSoundTesting.h"

#include "TestSupport/DebugCapture.h"

#include <mutex>
#include <vector>

namespace
{

// One stream as the sound library reports it at a step. The values are copied out, so a recorded
// step stays readable after the fade has released the stream.
struct StreamState
{
    std::string name;
    float volume;
    uint32_t status;
};

struct FadeStep
{
    // Read after the clock has moved, so the first step of a fade carries its start plus 100 ms,
    // not the start itself.
    DWORD tick;
    std::vector<StreamState> streams;
};

// What every sleep of the fade thread saw; the manager under test is set by the fixture.
struct FadeRecorder
{
    // Guards steps, which the fade thread appends to while the test thread may be counting or
    // copying them.
    std::mutex lock;
    std::vector<FadeStep> steps;
    TestSoundMgr *mgr = nullptr;
    // Real milliseconds slept after each step, 0 for none. A test sets it before the change it
    // wants to catch in progress.
    int realSleepMs = 0;

    // Hands out a copy, so a test can walk the steps without holding the lock.
    std::vector<FadeStep> Steps()
    {
        std::lock_guard<std::mutex> guard(lock);
        return steps;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return steps.size();
    }
};
// A global, because the sleep hook receives only the milliseconds and no pointer to the running
// test.
FadeRecorder s_recorder;

// Runs on the fade thread in place of its sleep. It advances the clock, takes a snapshot of all
// listed streams and stores it, so each sleep yields exactly one step.
void RecordingSleep(DWORD milliseconds)
{
    // Milliseconds to nanoseconds, 100 becoming 100000000. The 64-bit cast comes first because 32
    // bits would overflow from 4295 ms on.
    PlatformAdvanceFakeClock(static_cast<uint64_t>(milliseconds) * 1000000u);
    FadeStep step{GetTickCount(), {}};
    for (QxCStream *stream : s_recorder.mgr->Streams())
    {
        StreamState state{stream->GetName(), -1.0f, AIL_stream_status(stream->GetStream())};
        AIL_stream_volume_pan(stream->GetStream(), &state.volume, nullptr);
        step.streams.push_back(state);
    }
    {
        // Taken only once the snapshot is complete, so this lock and the manager's stream lock,
        // which Streams() takes, are never held together here.
        std::lock_guard<std::mutex> guard(s_recorder.lock);
        s_recorder.steps.push_back(step);
    }
    // Comes after the step is stored and outside the lock. It stretches the fade in real time, so
    // the test's next call arrives while the fade still runs.
    if (s_recorder.realSleepMs)
        Sleep(static_cast<DWORD>(s_recorder.realSleepMs));
}

// Stands in for the thread starter and reports failure with 0, without ever calling the function
// it was given.
int FailingStarter(void (*)(void *), void *)
{
    return 0;
}

// The volumes the fade gave a stream at the steps where it was listed and its status matched.
std::vector<float> VolumesOf(const std::vector<FadeStep> &steps, const std::string &name, uint32_t status)
{
    std::vector<float> volumes;
    for (const FadeStep &step : steps)
        for (const StreamState &s : step.streams)
            if (s.name == name && s.status == status)
                volumes.push_back(s.volume);
    return volumes;
}

// Turns levels of 0 to 255 into the library's 0 to 1 scale, 100 becoming about 0.392. The tests
// compare these vectors with exact float equality, so the division must round as the manager's
// does.
std::vector<float> Levels(std::initializer_list<int> levels)
{
    std::vector<float> volumes;
    for (int level : levels)
        volumes.push_back(level / 255.0f);
    return volumes;
}

// Steps of 25 from silence, with the eleventh held at 255 where 275 would follow.
const std::vector<float> FADE_IN = Levels({25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 255});
// From full level 255 the first drop is 24, the next nine are 25 each, and the last goes from 6 to
// 0 instead of -19.
const std::vector<float> FADE_OUT = Levels({231, 206, 181, 156, 131, 106, 81, 56, 31, 6, 0});

} // namespace

class QxStreamFadeTest : public SoundArchiveTest
{
  protected:
    void SetUp() override
    {
        SoundArchiveTest::SetUp();
        ASSERT_EQ(InitMgr(), 1);
        {
            // The recorder outlives each test, so steps, manager and delay left by the previous
            // one are replaced before any fade can start.
            std::lock_guard<std::mutex> guard(s_recorder.lock);
            s_recorder.steps.clear();
            s_recorder.mgr = &m_mgr;
            s_recorder.realSleepMs = 0;
        }
        PlatformUseFakeClock(true);
        // Only the sleep is replaced; the null starter leaves the fades on their normal thread.
        QxSetFadeHooks(RecordingSleep, nullptr);
    }
    void TearDown() override
    {
        // The base goes first: its Finish waits for a fade still running, which needs the
        // recording sleep and the fake clock until it ends.
        SoundArchiveTest::TearDown();
        PlatformUseFakeClock(false);
    }
    // Returns once the running fade has let go of the streams.
    void WaitForFade()
    {
        // There is no stream to release; the call is made for its wait on the fade.
        m_mgr.ReleaseStream(nullptr);
    }
    // Asks the sound library, not the manager, so it shows what was really applied.
    float Volume(QxIStream *stream)
    {
        float volume = -1;
        AIL_stream_volume_pan(static_cast<QxCStream *>(stream)->GetStream(), &volume, nullptr);
        return volume;
    }
};

TEST_F(QxStreamFadeTest, ChangeFadesOutInStepsOfTwentyFiveThenFadesIn)
{
    // Taken before the change. The clock moves by what the fade sleeps, so the ticks come out
    // exact: 100, 200 and so on up to 1100 after this value.
    DWORD start = GetTickCount();
    QxIStream *first = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    ASSERT_NE(first, nullptr);
    WaitForFade();
    std::vector<FadeStep> steps = s_recorder.Steps();
    ASSERT_EQ(steps.size(), 11u);
    EXPECT_EQ(VolumesOf(steps, "music.mp3", SMP_PLAYING), FADE_IN);
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].tick - start, 100u * (i + 1)) << "one step every 100 ms";
    EXPECT_EQ(first->IsPlaying(), 1);

    // Nothing appends once WaitForFade has returned, so the steps are cleared without the lock.
    s_recorder.steps.clear();
    QxIStream *second = m_mgr.ChangeStream(first, "song.wav", 1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    WaitForFade();
    steps = s_recorder.Steps();
    // Eleven steps out for the old stream, then eleven in for the new one; the two fades do not
    // overlap.
    ASSERT_EQ(steps.size(), 22u);
    EXPECT_EQ(VolumesOf(steps, "music.mp3", SMP_PLAYING), FADE_OUT);
    EXPECT_EQ(VolumesOf(steps, "song.wav", SMP_PLAYING), FADE_IN);
    // The new stream is the last in the manager's list, behind the one fading out.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_NE(steps[i].streams.back().status, static_cast<uint32_t>(SMP_PLAYING))
            << "the new stream waits for the old one to go";
    for (size_t i = 11; i < 22; ++i)
        EXPECT_EQ(steps[i].streams.size(), 1u) << "the old stream was released";
    EXPECT_EQ(m_mgr.StreamCount(), 1u);

    // No name: the music fades out and stops.
    s_recorder.steps.clear();
    EXPECT_EQ(m_mgr.ChangeStream(second, nullptr, 0), nullptr);
    WaitForFade();
    EXPECT_EQ(VolumesOf(s_recorder.Steps(), "song.wav", SMP_PLAYING), FADE_OUT);
    EXPECT_EQ(m_mgr.StreamCount(), 0u);
}

TEST_F(QxStreamFadeTest, SameFullPathKeepsTheStream)
{
    QxIStream *stream = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    WaitForFade();
    s_recorder.steps.clear();
    EXPECT_EQ(m_mgr.ChangeStream(stream, "music.mp3", 0), stream);
    WaitForFade();
    EXPECT_EQ(s_recorder.Count(), 0u) << "neither restarted nor faded";
    EXPECT_EQ(stream->IsPlaying(), 1);

    // With a streaming path, the bare name is not the stream's name: a new stream fades in.
    m_mgr.SetStreamingPath("sfx\\");
    QxIStream *inFolder = m_mgr.ChangeStream(stream, "tone.wav", 0);
    WaitForFade();
    QxIStream *again = m_mgr.ChangeStream(inFolder, "tone.wav", 0);
    EXPECT_NE(again, inFolder);
    WaitForFade();
    EXPECT_STREQ(static_cast<QxCStream *>(again)->GetName(), "sfx\\tone.wav");
    EXPECT_EQ(m_mgr.StreamCount(), 1u);
    m_mgr.ReleaseStream(again);
}

TEST_F(QxStreamFadeTest, MusicSwitchedOffChangesAtOnce)
{
    // Switched off, streams still play but at level 0, so there is nothing to fade and the sleep
    // is never called.
    m_mgr.SetStreamingPlay(0);
    QxIStream *first = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    WaitForFade();
    QxIStream *second = m_mgr.ChangeStream(first, "song.wav", 0);
    WaitForFade();
    EXPECT_EQ(s_recorder.Count(), 0u) << "no fade steps at level 0";
    EXPECT_EQ(m_mgr.StreamCount(), 1u);
    EXPECT_EQ(second->IsPlaying(), 1);
    EXPECT_FLOAT_EQ(Volume(second), 0.0f);
    m_mgr.SetStreamingPlay(1);
    EXPECT_FLOAT_EQ(Volume(second), 1.0f) << "switched on, back to the saved level";
    m_mgr.ReleaseStream(second);
}

TEST_F(QxStreamFadeTest, ThreadThatCannotStartChangesWithoutAFade)
{
    // Keeps the recording sleep, so the zero count at the end shows that no fade ran on the
    // calling thread either. No WaitForFade is needed here: the change is complete when
    // ChangeStream returns.
    QxSetFadeHooks(RecordingSleep, FailingStarter);
    DebugCapture log;
    QxIStream *first = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->IsPlaying(), 1);
    EXPECT_NE(log.Text().find("Cannot start the music fade thread"), std::string::npos);
    QxIStream *second = m_mgr.ChangeStream(first, "song.wav", 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->IsPlaying(), 1);
    EXPECT_EQ(m_mgr.StreamCount(), 1u) << "the old stream was released";
    EXPECT_EQ(s_recorder.Count(), 0u);
    m_mgr.ReleaseStream(second);
}

TEST_F(QxStreamFadeTest, SecondChangeWaitsForTheFirstFade)
{
    s_recorder.realSleepMs = 2;
    QxIStream *first = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    QxIStream *second = m_mgr.ChangeStream(first, "song.wav", 0);
    // At least 11, not exactly, because the second fade may already have added steps of its own.
    EXPECT_GE(s_recorder.Count(), 11u) << "returns once the first fade has ended";
    WaitForFade();
    std::vector<FadeStep> steps = s_recorder.Steps();
    // Music in, music out, song in: three runs of 11.
    ASSERT_EQ(steps.size(), 33u);
    EXPECT_EQ(VolumesOf(steps, "music.mp3", SMP_PLAYING), [] {
        std::vector<float> all = FADE_IN;
        all.insert(all.end(), FADE_OUT.begin(), FADE_OUT.end());
        return all;
    }()) << "the first new stream is faded in, then out by the second fade";
    EXPECT_EQ(VolumesOf(steps, "song.wav", SMP_PLAYING), FADE_IN);
    EXPECT_EQ(m_mgr.StreamCount(), 1u);
    m_mgr.ReleaseStream(second);
}

TEST_F(QxStreamFadeTest, FinishWaitsForARunningFade)
{
    QxIStream *first = m_mgr.ChangeStream(nullptr, "music.mp3", 0);
    WaitForFade();
    s_recorder.steps.clear();
    s_recorder.realSleepMs = 2;
    QxIStream *second = m_mgr.ChangeStream(first, "song.wav", 0);
    // Opened after the change and before Finish, so it captures the report on streams that were
    // not released.
    DebugCapture log;
    m_mgr.Finish();
    EXPECT_EQ(s_recorder.Count(), 22u) << "the fade ran to its end first";
    EXPECT_NE(log.Text().find("[SoundMgr] Count of QxIStream not released : 1\n[SoundMgr] 1, song.wav \n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Text().find("music.mp3"), std::string::npos);
    // Finish reports the stream but leaves the object to the test, which destroys it itself.
    TestSoundMgr::DestroyObject(second);
}

TEST_F(QxStreamFadeTest, StreamPauseResumeAndStop)
{
    // 22050 frames of 4 bytes make 88200; song.wav holds two such seconds.
    const int32_t second = TEST_RATE * 4; // bytes of one second of 16-bit stereo
    QxIStream *stream = m_mgr.CreateStream("song.wav");
    HSTREAM handle = static_cast<QxCStream *>(stream)->GetStream();
    EXPECT_EQ(stream->Resume(), 0) << "not paused";
    ASSERT_EQ(stream->Play(0), 1);
    EXPECT_EQ(stream->Play(0), 0) << "already playing";
    ASSERT_TRUE(WaitFor([&] { return AIL_stream_position(handle) >= second / 4; }));

    EXPECT_EQ(stream->Pause(), 1);
    int32_t paused = AIL_stream_position(handle);
    EXPECT_EQ(stream->IsPlaying(), 0);
    EXPECT_EQ(stream->Resume(), 1);
    EXPECT_GE(AIL_stream_position(handle), paused) << "continues where it was";

    // Stop keeps no position: Resume goes back to the last Pause.
    ASSERT_TRUE(WaitFor([&] { return AIL_stream_position(handle) > paused + second / 2; }));
    EXPECT_EQ(stream->Stop(), 1);
    EXPECT_EQ(stream->Stop(), 0);
    EXPECT_EQ(stream->Resume(), 1);
    EXPECT_GE(AIL_stream_position(handle), paused);
    EXPECT_LT(AIL_stream_position(handle), paused + second / 4);
    m_mgr.ReleaseStream(stream);

    // Without an earlier Pause, from the start.
    stream = m_mgr.CreateStream("song.wav");
    // The earlier handle belonged to the released stream, so it is fetched again.
    handle = static_cast<QxCStream *>(stream)->GetStream();
    ASSERT_EQ(stream->Play(0), 1);
    ASSERT_TRUE(WaitFor([&] { return AIL_stream_position(handle) >= second / 2; }));
    EXPECT_EQ(stream->Stop(), 1);
    EXPECT_EQ(stream->Resume(), 1);
    EXPECT_LT(AIL_stream_position(handle), second / 4);
    m_mgr.ReleaseStream(stream);
}

TEST_F(QxStreamFadeTest, StreamVolumeIsClampedAndNotSetTwice)
{
    QxIStream *stream = m_mgr.CreateStream("song.wav");
    stream->SetVolume(100);
    EXPECT_FLOAT_EQ(Volume(stream), 100 / 255.0f) << "applied though not playing";
    ASSERT_EQ(stream->Play(0), 1);
    stream->SetVolume(300);
    EXPECT_FLOAT_EQ(Volume(stream), 1.0f);
    std::vector<std::string> calls;
    PlatformSoundSetTrace(
        [](const char *call, void *context) { static_cast<std::vector<std::string> *>(context)->push_back(call); },
        &calls);
    // The 300 before was clamped to 255, so this is the same level. The trace covers this one call
    // and is removed before the release, whose calls would otherwise be recorded too.
    stream->SetVolume(255);
    PlatformSoundSetTrace(nullptr, nullptr);
    EXPECT_TRUE(calls.empty()) << "the same volume again makes no call";
    m_mgr.ReleaseStream(stream);
}
