// The sound manager's tests share this: a sound archive made on the spot (PCM, IMA ADPCM and MPEG
// layer 3 entries, a MIDI file, a longer piece of music), a manager initialised on it, and a view
// into the manager's voices and data records.
#pragma once

#include "QxC3DSound.h"
#include "QxCSound.h"
#include "QxCSoundMgrMiles.h"
#include "QxCSoundMgrMilesTesting.h"
#include "QxCStream.h"

#include "KoCIRD.h"
#include "Platform/Sound/MilesSoundTesting.h"

#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Matches the QXS_RATE_22050 that InitMgr passes to the manager.
constexpr int TEST_RATE = 22050;

// The manager with its inside open to the tests.
class TestSoundMgr : public QxCSoundMgrMiles
{
  public:
    using QxCSoundMgrMiles::DestroyObject;

    // Null while the manager has no voices; the index itself is not checked, so callers keep it
    // below the channel count.
    HSAMPLE Voice(int index) const
    {
        return m_phSample ? m_phSample[index] : nullptr;
    }
    // Voices that play what the sound gave them.
    int PlayingVoicesOf(const QxISound *sound) const
    {
        // Ownership alone is not enough: a voice counts only if it also reports that it is
        // playing. Without an owner table the loop does not run and the result is 0.
        int count = 0;
        for (int i = 0; m_ppVoiceOwner && i < m_eChannel; ++i)
            if (m_ppVoiceOwner[i] == sound && AIL_sample_status(m_phSample[i]) == SMP_PLAYING)
                ++count;
        return count;
    }
    // The first voice the sound owns, whether or not it is playing; null if it owns none.
    HSAMPLE VoiceOf(const QxISound *sound) const
    {
        for (int i = 0; m_ppVoiceOwner && i < m_eChannel; ++i)
            if (m_ppVoiceOwner[i] == sound)
                return m_phSample[i];
        return nullptr;
    }
    QXSOUND_DATA *Data2D(const char *name) const
    {
        return Find(m_pSoundDataMap, name);
    }
    QXSOUND_DATA *Data3D(const char *name) const
    {
        return Find(m_p3DSoundDataMap, name);
    }
    size_t IdleImages() const
    {
        return m_vecIdle2DData.size();
    }
    size_t StreamCount() const
    {
        // The fade thread changes this list too, so even its size is read under the lock.
        KoCSMan guard(m_csStream);
        return m_vecStream.size();
    }
    // Copies the list under the lock, which is gone on return. The pointers own nothing, so a
    // caller must use them only while no other thread can release a stream.
    std::vector<QxCStream *> Streams() const
    {
        KoCSMan guard(m_csStream);
        std::vector<QxCStream *> streams;
        for (QxIStream *stream : m_vecStream)
            streams.push_back(static_cast<QxCStream *>(stream));
        return streams;
    }

  private:
    static QXSOUND_DATA *Find(const QXSOUND_DATA_MAP *map, const char *name)
    {
        if (!map)
            return nullptr;
        auto it = map->find(name);
        return it == map->end() ? nullptr : it->second;
    }
};

class SoundArchiveTest : public ::testing::Test
{
  protected:
    static std::string Midi()
    {
        // The length is given because the text contains zero bytes; without it the string would
        // end after "MThd".
        return std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0", 26);
    }

    void SetUp() override
    {
        // Kept as a member so that tests can compare against the archive's bytes. A fifth of the
        // rate makes 4410 frames, 0.2 seconds.
        m_tone = MakeTestAudio(TestAudio::PcmWav, TEST_RATE, 1, TEST_RATE / 5);
        KoIRDTestArchive archive;
        archive.AddFile(KOIRD_ROOT, "tone.wav", m_tone);
        archive.AddFile(KOIRD_ROOT, "adpcm.wav", MakeTestAudio(TestAudio::AdpcmWav, TEST_RATE, 1, TEST_RATE / 5));
        archive.AddFile(KOIRD_ROOT, "effect.mp3", MakeTestAudio(TestAudio::Mp3, TEST_RATE, 1, TEST_RATE / 5));
        archive.AddFile(KOIRD_ROOT, "music.mp3", MakeTestAudio(TestAudio::Mp3, TEST_RATE, 1, TEST_RATE * 2));
        archive.AddFile(KOIRD_ROOT, "song.wav", MakeTestAudio(TestAudio::PcmWav, TEST_RATE, 2, TEST_RATE * 2));
        archive.AddFile(KOIRD_ROOT, "song.mid", Midi());
        // Its name is the folder name and "tone.wav" run together, so a path joined without a
        // separator finds this entry. The one inside the folder is half as long, which tells them
        // apart.
        archive.AddFile(KOIRD_ROOT, "sfxtone.wav", m_tone);
        int folder = archive.AddFolder(KOIRD_ROOT, "sfx");
        archive.AddFile(folder, "tone.wav", MakeTestAudio(TestAudio::PcmWav, TEST_RATE, 1, TEST_RATE / 10));
        // The archive has to be written before it can be opened.
        archive.Write(m_dir.File("Sound"));
        ASSERT_EQ(m_ird.OpenIRD(m_dir.File("Sound").c_str(), 1), 1);
    }

    void TearDown() override
    {
        // Finish comes before the hooks are reset, so a fade still running ends with the sleep it
        // started with. The hooks, providers and device are shared by all tests and go back to
        // their defaults.
        m_mgr.Finish();
        QxSetFadeHooks(nullptr, nullptr);
        PlatformSoundResetProviders();
        PlatformSoundSetDevice(nullptr);
    }

    // Returns Init's result, 1 on success. Plain ints let a test pass voice and provider numbers
    // without casting.
    int InitMgr(int voices = 16, int provider = 0)
    {
        return m_mgr.Init(&m_ird, static_cast<QXS_CHANNEL>(voices), QXS_BITS_16, QXS_RATE_22050, QXS_STEREO_STEREO,
                          static_cast<QXS_3DPROVIDER>(provider));
    }

    // Members are destroyed in reverse order: the manager, which was given the archive's address,
    // goes before the archive, and that before the folder holding its file.
    ScratchDir m_dir;
    KoCIRD m_ird;
    TestSoundMgr m_mgr;
    std::string m_tone;
};
