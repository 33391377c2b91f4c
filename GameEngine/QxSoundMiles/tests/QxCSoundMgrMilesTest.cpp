// The sound manager: volumes and play switches, the 2D voice pool, providers, the shared sound
// data read from the archive, the leak report and the inert states.
#include "QxSoundTestFixture.h"

#include "KoLogger3.h"
#include "Platform/Sound/MilesSoundTesting.h"

#include "TestSupport/DebugCapture.h"

#include <algorithm>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// Runs during static initialisation, so the output is selected before any test can open the sound
// system.
const bool s_output = SelectTestSoundOutput();

uint32_t Status(HSAMPLE voice)
{
    return AIL_sample_status(voice);
}
} // namespace

class QxSoundMgrTest : public SoundArchiveTest
{
  protected:
    void SetUp() override
    {
        // A failed selection ends the test here, before the archive is set up.
        ASSERT_TRUE(s_output);
        SoundArchiveTest::SetUp();
    }
};

// Levels 0 to 254 must read back as they were set, anything from 255 up as 256, and negative ones
// as 0. The effect level is read back twice because it also governs the level of the 2D sounds.
TEST_F(QxSoundMgrTest, LevelsAreClampedAndReadBackOnTheScale)
{
    ASSERT_EQ(InitMgr(), 1);
    struct Case
    {
        int set, get;
    } cases[] = {{300, 256}, {255, 256}, {254, 254}, {100, 100}, {1, 1}, {0, 0}, {-5, 0}};
    for (const Case &c : cases)
    {
        m_mgr.SetMusicVolume(c.set);
        EXPECT_EQ(m_mgr.GetMusicVolume(), c.get) << "music " << c.set;
        m_mgr.SetEffectVolume(c.set);
        EXPECT_EQ(m_mgr.GetEffectVolume(), c.get) << "effects " << c.set;
        EXPECT_EQ(m_mgr.GetSoundVolume(), c.get) << "2D " << c.set;
    }
}

// The manager reports full volume as 256, and 256 / 255 is about 1.004, so a new object's volume
// has to be capped at 1.0. The values are read from the sound system's own voices. The 2D sound is
// played first because it gets its voice only in Play.
TEST_F(QxSoundMgrTest, ObjectsAtFullVolumeStartAtOne)
{
    ASSERT_EQ(InitMgr(), 1);
    ASSERT_EQ(m_mgr.GetMusicVolume(), 256);
    QxIStream *stream = m_mgr.CreateStream("song.wav");
    ASSERT_EQ(stream->Play(0), 1);
    float volume = 0, pan = 0;
    AIL_stream_volume_pan(static_cast<QxCStream *>(stream)->GetStream(), &volume, &pan);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    EXPECT_FLOAT_EQ(pan, 0.5f);

    QxISound *sound = m_mgr.CreateSound("tone.wav");
    ASSERT_EQ(sound->Play(1), 1);
    AIL_sample_volume_pan(m_mgr.VoiceOf(sound), &volume, &pan);
    EXPECT_FLOAT_EQ(volume, 1.0f);

    QxI3DSound *sound3D = m_mgr.Create3DSound("tone.wav");
    ASSERT_EQ(sound3D->Play(1), 1);
    EXPECT_FLOAT_EQ(AIL_3D_sample_volume(static_cast<QxC3DSound *>(sound3D)->GetSample()), 1.0f);

    m_mgr.ReleaseStream(stream);
    m_mgr.ReleaseSound(sound);
    m_mgr.Release3DSound(sound3D);
}

// Tries each level, because a rounding error in saving and restoring could show at only a few of
// them. The loop ends at 254 because 255 reads back as 256 and would fail the comparison with
// level.
TEST_F(QxSoundMgrTest, PlaySwitchesRestoreEveryLevelExactly)
{
    ASSERT_EQ(InitMgr(), 1);
    for (int level = 0; level <= 254; ++level)
    {
        m_mgr.SetMusicVolume(level);
        m_mgr.SetEffectVolume(level);
        m_mgr.SetStreamingPlay(0);
        m_mgr.SetSoundPlay(0);
        ASSERT_EQ(m_mgr.GetMusicVolume(), 0);
        ASSERT_EQ(m_mgr.GetEffectVolume(), 0);
        ASSERT_EQ(m_mgr.GetSoundVolume(), 0);
        m_mgr.SetStreamingPlay(1);
        m_mgr.SetSoundPlay(1);
        ASSERT_EQ(m_mgr.GetMusicVolume(), level);
        ASSERT_EQ(m_mgr.GetEffectVolume(), level);
        ASSERT_EQ(m_mgr.GetSoundVolume(), level);
    }
}

// While music is off, a new level is remembered but neither heard nor read back. Switching on
// applies the newest level, 200, and not the 100 that was in force when music was switched off.
TEST_F(QxSoundMgrTest, VolumeSetWhileSwitchedOffTakesEffectWhenSwitchedOn)
{
    ASSERT_EQ(InitMgr(), 1);
    QxIStream *stream = m_mgr.CreateStream("song.wav");
    HSTREAM handle = static_cast<QxCStream *>(stream)->GetStream();
    ASSERT_EQ(stream->Play(0), 1);
    m_mgr.SetMusicVolume(100);
    m_mgr.SetStreamingPlay(0);
    float volume = -1;
    AIL_stream_volume_pan(handle, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 0.0f) << "music off silences the streams";
    m_mgr.SetMusicVolume(200);
    AIL_stream_volume_pan(handle, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 0.0f) << "nothing audible while off";
    EXPECT_EQ(m_mgr.GetMusicVolume(), 0);
    // A repeated switch-off must not save the silent level 0 over the remembered 200.
    m_mgr.SetStreamingPlay(0); // the same value again changes nothing
    m_mgr.SetStreamingPlay(1);
    EXPECT_EQ(m_mgr.GetMusicVolume(), 200);
    AIL_stream_volume_pan(handle, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 200 / 255.0f);
    m_mgr.ReleaseStream(stream);
}

// A 2D sound owns no fixed voice: each Play takes the next one from the pool, and the sound keeps
// track of the latest only. Stop therefore ends voice 1 and leaves voice 0 running. The loop count
// 0 repeats without end, so neither voice can finish by itself during the checks.
TEST_F(QxSoundMgrTest, TwoPlaysTakeTwoVoicesAndStopEndsTheSecond)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *sound = m_mgr.CreateSound("tone.wav");
    ASSERT_EQ(sound->Play(0), 1);
    HSAMPLE first = m_mgr.Voice(0);
    EXPECT_EQ(Status(first), static_cast<uint32_t>(SMP_PLAYING)) << "after voice 15 comes voice 0";
    ASSERT_EQ(sound->Play(0), 1);
    EXPECT_EQ(Status(m_mgr.Voice(1)), static_cast<uint32_t>(SMP_PLAYING));
    EXPECT_EQ(sound->Stop(), 1);
    EXPECT_EQ(Status(m_mgr.Voice(1)), static_cast<uint32_t>(SMP_DONE));
    EXPECT_EQ(Status(first), static_cast<uint32_t>(SMP_PLAYING)) << "the first playback goes on";
    m_mgr.ReleaseSound(sound);
}

// The search for a voice begins after the one handed out last and stops before it comes round to
// it again, so with 16 voices only 15 are candidates.
TEST_F(QxSoundMgrTest, PoolNeverLooksAtTheVoiceHandedOutLast)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *loop = m_mgr.CreateSound("tone.wav");
    QxISound *once = m_mgr.CreateSound("adpcm.wav");
    // Fifteen endless plays occupy voices 0 to 14, which leaves voice 15 for the sound played
    // once.
    for (int i = 0; i < 15; ++i)
        ASSERT_EQ(loop->Play(0), 1) << i;
    EXPECT_EQ(m_mgr.PlayingVoicesOf(loop), 15);
    ASSERT_EQ(once->Play(1), 1);
    ASSERT_EQ(m_mgr.VoiceOf(once), m_mgr.Voice(15));
    // Voice 15 has to be done before the next Play, or the refusal would prove only that the pool
    // is full.
    ASSERT_TRUE(WaitFor([&] { return Status(m_mgr.Voice(15)) == SMP_DONE; }));

    // Voices 0 to 14 play; voice 15, handed out last, is done but not looked at.
    EXPECT_EQ(once->Play(1), 0);
    EXPECT_EQ(once->IsPlaying(), 0);
    // Voice 7 becomes the only finished voice among the candidates 0 to 14, so the next Play must
    // land exactly there.
    AIL_end_sample(m_mgr.Voice(7));
    EXPECT_EQ(once->Play(1), 1) << "voice 7 is done now";
    EXPECT_EQ(m_mgr.VoiceOf(once), m_mgr.Voice(7));
    m_mgr.ReleaseSound(loop);
    m_mgr.ReleaseSound(once);
}

// A sound must notice that the voice it remembers now plays something else. Every call on the
// former owner has to fail or do nothing, while the present owner keeps full control.
TEST_F(QxSoundMgrTest, ReusedVoiceIsLeftAloneByItsFormerSound)
{
    // With two voices the third Play comes back to voice 0.
    ASSERT_EQ(InitMgr(2), 1);
    QxISound *a = m_mgr.CreateSound("tone.wav");
    QxISound *b = m_mgr.CreateSound("adpcm.wav");
    QxISound *c = m_mgr.CreateSound("effect.mp3");
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(a->Play(0), 1); // voice 0
    // Stop leaves voice 0 done, which lets the pool hand it out again; a voice still playing would
    // be passed over.
    EXPECT_EQ(a->Stop(), 1);
    ASSERT_EQ(b->Play(0), 1); // voice 1
    ASSERT_EQ(c->Play(0), 1); // voice 0 again
    HSAMPLE voice = m_mgr.Voice(0);
    ASSERT_EQ(m_mgr.VoiceOf(c), voice);

    EXPECT_EQ(a->IsPlaying(), 0);
    EXPECT_EQ(a->Stop(), 0);
    EXPECT_EQ(a->Pause(), 0);
    EXPECT_EQ(Status(voice), static_cast<uint32_t>(SMP_PLAYING));
    // Level 10 would show as about 0.04 on the voice if it got through.
    a->SetVolume(10);
    float volume = 0;
    AIL_sample_volume_pan(voice, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 1.0f) << "c's volume is c's";
    // Pausing puts the voice in the one state where a Resume by its former owner could start it,
    // so the next check would catch a missing test of ownership.
    EXPECT_EQ(c->Pause(), 1);
    EXPECT_EQ(a->Resume(), 0);
    EXPECT_EQ(Status(voice), static_cast<uint32_t>(SMP_STOPPED));
    EXPECT_EQ(c->Resume(), 1);
    EXPECT_EQ(c->IsPlaying(), 1);

    // A released sound's voice plays on and belongs to nobody.
    m_mgr.ReleaseSound(c);
    EXPECT_EQ(Status(voice), static_cast<uint32_t>(SMP_PLAYING));
    m_mgr.ReleaseSound(a);
    m_mgr.ReleaseSound(b);
}

// A level set before Play is stored and applied when a voice is taken: 51 / 255 = 0.2. The
// manager's level replaces it on the voice already playing: 102 / 255 = 0.4.
TEST_F(QxSoundMgrTest, SoundVolumeReachesOnlyAPlayingVoice)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *sound = m_mgr.CreateSound("tone.wav");
    sound->SetVolume(51);
    ASSERT_EQ(sound->Play(0), 1);
    HSAMPLE voice = m_mgr.VoiceOf(sound);
    float volume = 0;
    AIL_sample_volume_pan(voice, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 0.2f) << "the stored volume is used at the next Play";
    m_mgr.SetEffectVolume(102);
    AIL_sample_volume_pan(voice, &volume, nullptr);
    EXPECT_FLOAT_EQ(volume, 0.4f) << "the manager's level reaches every sound";
    m_mgr.ReleaseSound(sound);
}

// Separates two kinds of failure. A provider that is not listed is refused and the current one
// stays, while a listed one that does not open is replaced by provider 0. Listener and 3D sounds
// must survive the move.
TEST_F(QxSoundMgrTest, ProvidersFallBackToTheBuiltInOne)
{
    PlatformSoundAddProvider("DirectSound3D Software Emulation", 0);
    PlatformSoundAddProvider("Creative Labs EAX (TM)", 1);
    ASSERT_EQ(InitMgr(), 1);
    QxI3DSound *sound = m_mgr.Create3DSound("tone.wav");
    ASSERT_NE(sound, nullptr);
    m_mgr.SetListenerPos(1.0f, 2.0f, 3.0f);

    EXPECT_EQ(m_mgr.Change3DProvider(QXS_3DPROVIDER_DS3D_SOFTWARE), 1);
    EXPECT_EQ(m_mgr.Get3DProviderIndex(), QXS_3DPROVIDER_DS3D_SOFTWARE);
    EXPECT_EQ(m_mgr.Change3DProvider(QXS_3DPROVIDER_DOLBY_SURROUND), 0) << "not listed";
    EXPECT_EQ(m_mgr.Get3DProviderIndex(), QXS_3DPROVIDER_DS3D_SOFTWARE) << "nothing changed";
    // A number with no listed provider behind it must be refused like an unlisted one.
    EXPECT_EQ(m_mgr.Change3DProvider(static_cast<QXS_3DPROVIDER>(7)), 0);

    // Listed, but no longer opening: provider 0 is used instead, and everything moves along.
    PlatformSoundSetProviderOpenable("Creative Labs EAX (TM)", 0);
    // The provider was made unopenable only after InitMgr, since Init would have dropped it from
    // the list and the change would be refused. The result 1 says that a provider is in use, not
    // that it is the requested one; the index tells which.
    EXPECT_EQ(m_mgr.Change3DProvider(QXS_3DPROVIDER_EAX), 1);
    EXPECT_EQ(m_mgr.Get3DProviderIndex(), QXS_3DPROVIDER_MILES_FAST_2D);
    float x = 0, y = 0, z = 0;
    m_mgr.GetListenerPos(x, y, z);
    // Comparing vectors checks the three coordinates at once and prints them all on a mismatch.
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(sound->Play(1), 1) << "the 3D sound has a voice on the new provider";
    m_mgr.Release3DSound(sound);
}

// The effects level of a 3D voice is -1 with a room type set and 0 without one. On a provider
// without rooms the requested type is not even stored, so it reads back as QXS_ROOMTYPE_NONE.
TEST_F(QxSoundMgrTest, RoomTypeSetsTheEffectsLevelWhereTheProviderHasRooms)
{
    PlatformSoundAddProvider("Creative Labs EAX (TM)", 1);
    ASSERT_EQ(InitMgr(), 1);
    QxI3DSound *sound = m_mgr.Create3DSound("adpcm.wav");
    H3DSAMPLE voice = static_cast<QxC3DSound *>(sound)->GetSample();
    m_mgr.ChangeRoomType(static_cast<QXS_ROOMTYPE>(2));
    EXPECT_EQ(m_mgr.GetRoomType(), QXS_ROOMTYPE_NONE) << "provider 0 has no room types";

    ASSERT_EQ(m_mgr.Change3DProvider(QXS_3DPROVIDER_EAX), 1);
    EXPECT_EQ(m_mgr.IsRoomTypeCapable(), 1);
    // The change of provider gave the sound another voice, so the handle taken before it must not
    // be used any more.
    voice = static_cast<QxC3DSound *>(sound)->GetSample();
    m_mgr.ChangeRoomType(static_cast<QXS_ROOMTYPE>(2));
    EXPECT_FLOAT_EQ(AIL_3D_sample_effects_level(voice), -1.0f);
    m_mgr.ChangeRoomType(QXS_ROOMTYPE_NONE);
    EXPECT_FLOAT_EQ(AIL_3D_sample_effects_level(voice), 0.0f);
    m_mgr.ChangeRoomType(static_cast<QXS_ROOMTYPE>(4));
    ASSERT_EQ(sound->Play(1), 1);
    EXPECT_FLOAT_EQ(AIL_3D_sample_effects_level(voice), -1.0f) << "Play applies the room type again";
    m_mgr.Release3DSound(sound);
}

// The same manager goes through four failing Inits and then a good one, so each failure has to
// leave it inert and ready for another try.
TEST_F(QxSoundMgrTest, InitFailsWithoutItsProviderOrDriver)
{
    DebugCapture log;
    EXPECT_EQ(InitMgr(16, QXS_3DPROVIDER_EAX3), 0) << "provider 5 is not listed";
    EXPECT_EQ(m_mgr.CreateSound("tone.wav"), nullptr) << "a failed Init leaves the manager inert";

    PlatformSoundAddProvider("DirectSound3D Hardware Support", 0);
    PlatformSoundSetProviderOpenable("DirectSound3D Hardware Support", 0);
    // A listed provider that cannot be opened is removed during Init, and asking for it then fails
    // just as for one that was never listed.
    EXPECT_EQ(InitMgr(16, QXS_3DPROVIDER_DS3D_HARDWARE), 0) << "dropped by the provider test";

    PlatformSoundSetProviderOpenable("Miles Fast 2D Positional Audio", 0);
    EXPECT_EQ(InitMgr(), 0) << "provider 0 must open";
    // Provider 0 opens again from here, so the next failure can come only from the output device.
    PlatformSoundSetProviderOpenable("Miles Fast 2D Positional Audio", 1);

    PlatformSoundSetDevice("no such output device");
    // Drops the messages of the earlier failures, so the text found below comes from the device
    // error.
    log.Reset();
    EXPECT_EQ(InitMgr(), 0);
    EXPECT_NE(log.Text().find("ERROR:"), std::string::npos);
    EXPECT_NE(log.Text().find("[SND] Miles : cannot open the sound output device\n"), std::string::npos);
    PlatformSoundSetDevice(nullptr);
    EXPECT_EQ(InitMgr(), 1) << "a later Init starts clean";
}

// Uses a manager of its own that never sees Init. Creating calls return null, the level setters
// have no effect, so the levels still read 256 after being set to 10, and Finish must cope with
// having nothing to close.
TEST_F(QxSoundMgrTest, UninitialisedManagerIsInert)
{
    QxCSoundMgrMiles mgr;
    mgr.SetSoundPath("sfx\\");
    mgr.SetStreamingPath("music\\");
    EXPECT_EQ(mgr.CreateSound("tone.wav"), nullptr);
    EXPECT_EQ(mgr.Create3DSound("tone.wav"), nullptr);
    EXPECT_EQ(mgr.CreateStream("song.wav"), nullptr);
    EXPECT_EQ(mgr.ChangeStream(nullptr, "song.wav", 0), nullptr);
    EXPECT_EQ(mgr.Get2DSoundSample(), nullptr);
    EXPECT_EQ(mgr.Change3DProvider(QXS_3DPROVIDER_MILES_FAST_2D), 0);
    mgr.SetMusicVolume(10);
    mgr.SetEffectVolume(10);
    mgr.SetSoundPlay(0);
    mgr.PauseAllSound();
    mgr.ReleaseSound(nullptr);
    EXPECT_EQ(mgr.GetMusicVolume(), 256);
    EXPECT_EQ(mgr.GetEffectVolume(), 256);
    EXPECT_EQ(mgr.GetSoundVolume(), 256);
    // The start value 9 shows that the zeros were written by the call and were not there before.
    float x = 9, y = 9, z = 9;
    mgr.GetListenerPos(x, y, z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{0, 0, 0}));
    mgr.Finish();
}

// Plays PCM, ADPCM and MPEG files as 2D and 3D sounds through the archive callbacks. The 2D voice
// takes the file as it is, while the 3D record must be PCM whatever the source was.
TEST_F(QxSoundMgrTest, SoundsOfEveryKindPlayFromTheArchive)
{
    ASSERT_EQ(InitMgr(), 1);
    for (const char *name : {"tone.wav", "adpcm.wav", "effect.mp3"})
    {
        QxISound *sound = m_mgr.CreateSound(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_STREQ(sound->GetName(), name);
        EXPECT_EQ(sound->Play(1), 1) << name;
        EXPECT_EQ(sound->IsPlaying(), 1) << name;
        int32_t total = 0;
        // The length comes out right only if the callbacks reported the true file size and
        // delivered its data. The tolerance of 60 ms leaves room for MPEG audio, which is made of
        // whole frames and can run longer than its source.
        AIL_sample_ms_position(m_mgr.VoiceOf(sound), &total, nullptr);
        EXPECT_NEAR(total, 200, 60) << name << ": the whole file was read";

        QxI3DSound *sound3D = m_mgr.Create3DSound(name);
        ASSERT_NE(sound3D, nullptr) << name;
        QXSOUND_DATA *data = m_mgr.Data3D(name);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(AIL_file_type(data->pData, data->dwSize), AILFILETYPE_PCM_WAV) << name << " is held decoded";
        EXPECT_EQ(sound3D->Play(0), 1) << name;
        EXPECT_EQ(sound3D->IsPlaying(), 1) << name;
        m_mgr.ReleaseSound(sound);
        m_mgr.Release3DSound(sound3D);
    }
    QxIStream *stream = m_mgr.CreateStream("music.mp3");
    ASSERT_EQ(stream->Play(1), 1);
    EXPECT_EQ(stream->IsPlaying(), 1);
    int32_t total = 0;
    AIL_stream_ms_position(static_cast<QxCStream *>(stream)->GetStream(), &total, nullptr);
    EXPECT_NEAR(total, 2000, 60);
    m_mgr.ReleaseStream(stream);
}

// A 2D or 3D sound that cannot be loaded gives null and a message at creation. A stream reports
// nothing and fails only when Play is called, so callers cannot tell from the pointer whether the
// music exists.
TEST_F(QxSoundMgrTest, FilesThatCannotBeLoadedAreReported)
{
    ASSERT_EQ(InitMgr(), 1);
    DebugCapture log;
    EXPECT_EQ(m_mgr.CreateSound("missing.wav"), nullptr);
    EXPECT_NE(log.Text().find("[Miles Sound] Cannot find file : \"missing.wav\"!\n"), std::string::npos);
    log.Reset();
    EXPECT_EQ(m_mgr.Create3DSound("song.mid"), nullptr) << "a 3D sound takes WAV or MPEG layer 3 only";
    EXPECT_NE(log.Text().find("[Miles Sound] Cannot find file : \"song.mid\"!\n"), std::string::npos);
    // A refused file must leave no record, or the next request would find it in the map and skip
    // the load.
    EXPECT_EQ(m_mgr.Data3D("song.mid"), nullptr);

    // A stream that cannot be opened is made all the same, silently, and never plays.
    log.Reset();
    QxIStream *stream = m_mgr.CreateStream("missing.mp3");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Play(0), 0);
    EXPECT_EQ(log.Text().find("Miles Sound"), std::string::npos);
    m_mgr.ReleaseStream(stream);
}

// Two 2D objects of one name share a record with a count of 2. The 3D object gets a record of its
// own, because the 3D map holds decoded waves and the 2D map holds file images.
TEST_F(QxSoundMgrTest, DataIsSharedByNameAndKind)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *a = m_mgr.CreateSound("tone.wav");
    QxISound *b = m_mgr.CreateSound("tone.wav");
    QxI3DSound *c = m_mgr.Create3DSound("tone.wav");
    QXSOUND_DATA *data = m_mgr.Data2D("tone.wav");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->nRef, 2);
    EXPECT_EQ(data->dwSize, m_tone.size());
    // The 2D record is the archive entry byte for byte, header included.
    EXPECT_EQ(memcmp(data->pData, m_tone.data(), m_tone.size()), 0);
    ASSERT_NE(m_mgr.Data3D("tone.wav"), nullptr);
    EXPECT_NE(m_mgr.Data3D("tone.wav"), data) << "one record in each map";

    m_mgr.ReleaseSound(a);
    EXPECT_EQ(m_mgr.Data2D("tone.wav")->nRef, 1);
    m_mgr.ReleaseSound(b);
    EXPECT_EQ(m_mgr.Data2D("tone.wav"), nullptr);
    m_mgr.Release3DSound(c);
    EXPECT_EQ(m_mgr.Data3D("tone.wav"), nullptr);
    a = m_mgr.CreateSound("tone.wav");
    ASSERT_NE(m_mgr.Data2D("tone.wav"), nullptr) << "read again";
    // The count starts again at 1, which shows that the old record was dropped and not revived.
    EXPECT_EQ(m_mgr.Data2D("tone.wav")->nRef, 1);
    m_mgr.ReleaseSound(a);
}

// The path and the name are joined without a separator, and records are found by the name alone.
// The two files differ in length, so dwSize tells which one was read.
TEST_F(QxSoundMgrTest, SoundPathIsGluedToTheName)
{
    ASSERT_EQ(InitMgr(), 1);
    m_mgr.SetSoundPath("sfx\\");
    QxISound *inFolder = m_mgr.CreateSound("tone.wav");
    ASSERT_NE(inFolder, nullptr);
    // The 44 bytes are the header of a plain WAV file; the rest is a tenth of a second of samples
    // at 2 bytes each.
    EXPECT_EQ(m_mgr.Data2D("tone.wav")->dwSize, 44u + TEST_RATE / 10 * 2) << "sfx\\tone.wav";
    m_mgr.SetSoundPath("sfx");
    // The first object still holds the record, so the new path is not consulted and the count only
    // rises.
    QxISound *glued = m_mgr.CreateSound("tone.wav");
    ASSERT_NE(glued, nullptr) << "the record of the name is shared";
    m_mgr.ReleaseSound(inFolder);
    m_mgr.ReleaseSound(glued);
    // Both references are gone, so this load reads a file again, now under the new path.
    QxISound *fresh = m_mgr.CreateSound("tone.wav");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(m_mgr.Data2D("tone.wav")->dwSize, m_tone.size()) << "sfxtone.wav";
    m_mgr.ReleaseSound(fresh);
}

// Releasing a sound whose voice loops takes its record out of the map at once, but the image moves
// to the idle list, since the voice still reads from it.
TEST_F(QxSoundMgrTest, ReleasedImageIsFreedOnceNoVoicePlaysIt)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *sound = m_mgr.CreateSound("tone.wav");
    ASSERT_EQ(sound->Play(0), 1);
    HSAMPLE voice = m_mgr.VoiceOf(sound);
    m_mgr.ReleaseSound(sound);
    EXPECT_EQ(m_mgr.Data2D("tone.wav"), nullptr);
    EXPECT_EQ(m_mgr.IdleImages(), 1u) << "kept while its voice plays";
    EXPECT_EQ(Status(voice), static_cast<uint32_t>(SMP_PLAYING));

    QxISound *other = m_mgr.CreateSound("adpcm.wav");
    // Handing out a voice also looks through the idle images; this one stays because its voice has
    // not finished.
    ASSERT_EQ(other->Play(1), 1);
    EXPECT_EQ(m_mgr.IdleImages(), 1u);
    // Ending the voice frees nothing by itself. The image waits until the next Play runs the check
    // again.
    AIL_end_sample(voice);
    ASSERT_EQ(other->Play(1), 1);
    EXPECT_EQ(m_mgr.IdleImages(), 0u) << "freed at the next hand-out";
    m_mgr.ReleaseSound(other);
}

// Finish lists the objects still alive, grouped by kind and numbered from 1 within each group. The
// objects are not destroyed by it, so the test has to do that itself.
TEST_F(QxSoundMgrTest, LeakReportListsWhatWasNotReleased)
{
    ASSERT_EQ(InitMgr(), 1);
    m_mgr.SetStreamingPath("");
    QxISound *a = m_mgr.CreateSound("tone.wav");
    QxISound *b = m_mgr.CreateSound("effect.mp3");
    QxIStream *stream = m_mgr.CreateStream("song.wav");
    QxI3DSound *c = m_mgr.Create3DSound("adpcm.wav");
    ASSERT_TRUE(a && b && stream && c);
    DebugCapture log;
    m_mgr.Finish();
    EXPECT_NE(log.Text().find("[SoundMgr] Count of QxISound not released : 2\n"
                              "[SoundMgr] 1, tone.wav \n"
                              "[SoundMgr] 2, effect.mp3 \n"
                              "[SoundMgr] Count of QxIStream not released : 1\n"
                              "[SoundMgr] 1, song.wav \n"
                              "[SoundMgr] Count of QxI3DSound not released : 1\n"
                              "[SoundMgr] 1, adpcm.wav \n"),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(m_mgr.CreateSound("tone.wav"), nullptr) << "inert after Finish";
    // Finish leaves the objects to their owners.
    TestSoundMgr::DestroyObject(a);
    TestSoundMgr::DestroyObject(b);
    TestSoundMgr::DestroyObject(stream);
    TestSoundMgr::DestroyObject(c);

    log.Reset();
    // A second round on the same manager shows that the first Finish emptied its lists.
    ASSERT_EQ(InitMgr(), 1);
    m_mgr.Finish();
    EXPECT_EQ(log.Text().find("not released"), std::string::npos) << "nothing left, nothing reported";
}

TEST_F(QxSoundMgrTest, PauseAndResumeReachEveryKind)
{
    ASSERT_EQ(InitMgr(), 1);
    QxISound *sound = m_mgr.CreateSound("tone.wav");
    QxIStream *stream = m_mgr.CreateStream("music.mp3");
    QxI3DSound *sound3D = m_mgr.Create3DSound("song.wav");
    sound->Play(0);
    stream->Play(0);
    sound3D->Play(0);
    m_mgr.PauseAllSound();
    // SMP_STOPPED is the state of a paused voice that can go on, unlike SMP_DONE, so it shows that
    // the sounds were paused and not ended.
    EXPECT_EQ(AIL_sample_status(m_mgr.VoiceOf(sound)), static_cast<uint32_t>(SMP_STOPPED));
    EXPECT_EQ(AIL_stream_status(static_cast<QxCStream *>(stream)->GetStream()), static_cast<uint32_t>(SMP_STOPPED));
    EXPECT_EQ(AIL_3D_sample_status(static_cast<QxC3DSound *>(sound3D)->GetSample()),
              static_cast<uint32_t>(SMP_STOPPED));
    m_mgr.ResumeAllSound();
    // IsPlaying gives 1 or 0, so the sum is 3 only if all three kinds play again.
    EXPECT_EQ(sound->IsPlaying() + stream->IsPlaying() + sound3D->IsPlaying(), 3);
    m_mgr.ReleaseSound(sound);
    m_mgr.ReleaseStream(stream);
    m_mgr.Release3DSound(sound3D);
}

// A position goes to the voice at once, even when nothing plays, whereas new distances are kept in
// the object until Play hands them over.
TEST_F(QxSoundMgrTest, ThreeDSoundPlacementAndDistances)
{
    ASSERT_EQ(InitMgr(), 1);
    QxI3DSound *sound = m_mgr.Create3DSound("tone.wav");
    H3DSAMPLE voice = static_cast<QxC3DSound *>(sound)->GetSample();
    float maxDistance = 0, minDistance = 0;
    // The sound system gives the maximum first, while SetDistance takes the minimum first:
    // SetDistance(2, 20) is read back as the pair (20, 2).
    AIL_3D_sample_distances(voice, &maxDistance, &minDistance);
    EXPECT_EQ((std::pair<float, float>(maxDistance, minDistance)), (std::pair<float, float>(50.0f, 5.0f)));

    sound->SetPos(4.0f, 5.0f, 6.0f);
    float x = 0, y = 0, z = 0;
    AIL_3D_position(voice, &x, &y, &z);
    EXPECT_EQ((std::vector<float>{x, y, z}), (std::vector<float>{4, 5, 6})) << "moved though not playing";
    sound->SetDistance(2.0f, 20.0f);
    AIL_3D_sample_distances(voice, &maxDistance, &minDistance);
    EXPECT_EQ(maxDistance, 50.0f) << "not playing: kept for the next Play";
    ASSERT_EQ(sound->Play(0), 1);
    AIL_3D_sample_distances(voice, &maxDistance, &minDistance);
    EXPECT_EQ((std::pair<float, float>(maxDistance, minDistance)), (std::pair<float, float>(20.0f, 2.0f)));
    // A 3D sound has a single voice, so a second Play is refused where a 2D sound would take
    // another voice.
    EXPECT_EQ(sound->Play(0), 0) << "already playing";
    EXPECT_EQ(sound->Stop(), 1);
    EXPECT_EQ(sound->Stop(), 0);
    m_mgr.Release3DSound(sound);
}

// Records the sound system calls made by Play once with argument 0 and once with 7. Equal lists
// show that the argument changes nothing.
TEST_F(QxSoundMgrTest, ThreeDPlayIgnoresItsArgument)
{
    ASSERT_EQ(InitMgr(), 1);
    QxI3DSound *sound = m_mgr.Create3DSound("tone.wav");
    std::vector<std::string> calls[2];
    for (int loop : {0, 1})
    {
        // The lambda captures nothing, so that it can be passed as a plain function pointer; the
        // list to fill travels through the context argument.
        PlatformSoundSetTrace(
            [](const char *call, void *context) { static_cast<std::vector<std::string> *>(context)->push_back(call); },
            &calls[loop]);
        ASSERT_EQ(sound->Play(loop == 0 ? 0 : 7), 1);
        // Tracing ends before Stop, so each list holds the calls of Play alone.
        PlatformSoundSetTrace(nullptr, nullptr);
        sound->Stop();
    }
    EXPECT_EQ(calls[0], calls[1]);
    // Two empty lists would be equal as well, so one start call must be present.
    EXPECT_EQ(std::count(calls[0].begin(), calls[0].end(), "AIL_start_3D_sample"), 1);
    m_mgr.Release3DSound(sound);
}

// Played through the wave-file output, the tone of an archive entry is in what was written.
TEST_F(QxSoundMgrTest, PlayedSoundIsHeard)
{
    // The variable names the file to record into and also tells the child run from the parent,
    // which keeps the child from starting a child of its own.
    if (getenv("SB_SOUND_WAVE_FILE"))
    {
        // The recording run, in a process of its own.
        ASSERT_EQ(InitMgr(), 1);
        QxISound *sound = m_mgr.CreateSound("adpcm.wav");
        ASSERT_EQ(sound->Play(1), 1);
        ASSERT_TRUE(WaitFor([&] { return !sound->IsPlaying(); }));
        m_mgr.ReleaseSound(sound);
        return;
    }
    std::string wave = m_dir.File("heard.wav");
    // This process has already selected its output during static initialisation, so the recording
    // needs a fresh start of the same program with the variable set.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        setenv("SB_SOUND_WAVE_FILE", wave.c_str(), 1);
        execl("/proc/self/exe", "QxSoundMiles_tests", "--gtest_filter=QxSoundMgrTest.PlayedSoundIsHeard",
              static_cast<char *>(nullptr));
        // Reached only when execl fails. _exit skips the cleanup that belongs to the parent, and
        // the code 127 makes the check of the exit status fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A failed assertion in the child shows here only as an exit status other than 0.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int rate = 0;
    std::vector<short> samples = ReadTestAudio(wave, &rate);
    EXPECT_EQ(rate, TEST_RATE);
    // A fifth of a second matches the 200 ms of the tone; the recording may be longer, so only the
    // lower bound is checked.
    EXPECT_GE(samples.size(), static_cast<size_t>(TEST_RATE / 5)) << "at least the tone's length";
    int peak = 0;
    // Samples are widened to int first, because the magnitude of -32768 does not fit in a short.
    for (short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // A silent recording could pass the rate and length checks, so the peak must also rise clearly
    // above zero.
    EXPECT_GT(peak, 2000) << "the tone was heard";
}
