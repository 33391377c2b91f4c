// The kit's wave resource: its chunk, its attachment to a sound device found among the services
// (a recording device of the test's own, and the plug-in's real one), and playing through it.
#include "PaneSoundDX9TestFixture.h"

#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "MMemoryReadStream.h"
#include "MResourceCollection.h"
#include "MServiceList.h"
#include "MString.h"
#include "MWave.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"
#include "TestSupport/WholeFile.h"

#include <cstring>

namespace
{
// A sound object that counts its plays.
class FakeSound : public MUnknown, public MIWave
{
  public:
    // The counter belongs to the device that made the sound, so that device must outlive it: the
    // destructor writes there.
    explicit FakeSound(int *alive) : m_pAlive(alive)
    {
        ++*m_pAlive;
    }
    ~FakeSound() override
    {
        --*m_pAlive;
    }
    // The three reference methods are forwarded to MUnknown, so that one count serves whichever
    // base pointer the caller holds.
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        return MUnknown::QueryInterface(id, out);
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
        ++lost;
    }
    void OnResetDevice() override
    {
        ++reset;
    }
    void GetName(MString *) override
    {
    }
    void SetName(const char *) override
    {
    }
    void Play(bool loop) override
    {
        // Keeps the loop argument of each call in order, so a test can check both the number of
        // plays and their kind.
        plays.push_back(loop);
    }

    std::vector<bool> plays;
    int lost = 0, reset = 0;

  private:
    int *m_pAlive;
};

// A device that makes fake sounds and remembers the bytes it was given.
class FakeDevice : public MUnknown, public MISoundDevice
{
  public:
    int32_t AddRef() override
    {
        return MUnknown::AddRef();
    }
    int32_t Release() override
    {
        return MUnknown::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MUnknown::QueryInterface(id, out))
            return true;
        // The cast picks the MISoundDevice part of the object. With two bases its address can
        // differ from that of the object, and the caller casts the void pointer back to that type.
        return id && *id == MIID_SOUND_DEVICE && Answer(static_cast<MISoundDevice *>(this), out);
    }
    bool Init(const MWindowInfo *, int32_t, int32_t) override
    {
        return true;
    }
    MIWave *CreateSound(const void *image, uint32_t size) override
    {
        // Recorded before the refusal, so a test can see the bytes of a failed attempt as well.
        given.assign(static_cast<const char *>(image), size);
        if (refuse)
            return nullptr;
        // The caller gets the sound's reference. last holds none of its own, so it may be used
        // only while the wave keeps the sound.
        last = new FakeSound(&alive);
        ++made;
        return last;
    }
    bool PlayStream(const char *, bool) override
    {
        return false;
    }
    void StopStream() override
    {
    }
    int32_t SetDirectSound(IDirectSound8 *) override
    {
        return 0;
    }
    int32_t ClearDirectSound() override
    {
        return 0;
    }

    std::string given;
    bool refuse = false;
    int alive = 0;
    int made = 0;
    FakeSound *last = nullptr;
};

// The size field counts its own 8-byte header: "beep" with its end byte is 5 bytes and gives a
// size of 13.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    uint32_t size = static_cast<uint32_t>(payload.size() + 8);
    std::string bytes(reinterpret_cast<const char *>(&classId), 4);
    bytes.append(reinterpret_cast<const char *>(&size), 4);
    return bytes + payload;
}

// The payload goes in without the wave's own chunk header; its length is passed as the limit
// instead. A good read returns the bytes used, a refused one a negative number.
int32_t ReadWave(MWave &wave, const std::string &payload)
{
    MMemoryReadStream source(payload.data(), static_cast<int32_t>(payload.size()));
    MBufferedStream stream(&source, 0);
    return static_cast<MIObject &>(wave).Read(&stream, static_cast<int32_t>(payload.size()));
}

// The wave's chunk as written to a file.
std::string WrittenChunk(MWave &wave)
{
    ScratchDir dir;
    const std::string path = dir.File("wave");
    {
        MFileDescriptorStream file;
        EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        // Even an empty wave writes its 8-byte header.
        EXPECT_GE(static_cast<MIObject &>(wave).Write(&file, 0), 8);
    }
    return ReadWholeFile(path);
}

class MWaveTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        m_pWave = new MWave;
        m_Services.Add(static_cast<MISoundDevice *>(m_pDevice));
    }
    void TearDown() override
    {
        // The wave goes first: releasing its sound lowers the counter inside the device.
        m_pWave->Release();
        m_pDevice->Release();
    }
    MWave *m_pWave = nullptr;
    FakeDevice *m_pDevice = new FakeDevice;
    MServiceList m_Services;
    const std::string m_Image = MakeWave(22050, 1, 8, WaveData(8, 64));
};

TEST_F(MWaveTest, IsTheKitsWaveClass)
{
    EXPECT_EQ(MClassRecord::FindClassByID(MWave::CLASS_ID), &MWave::s_Class);
    EXPECT_TRUE(MWave::s_Class.IsKindOf(&MResourceSnd::s_Class));
    for (const MInterfaceID &id : {MIID_NULL, MIID_OBJECT, MIID_RESOURCE, MIID_WAVE})
    {
        void *out = nullptr;
        ASSERT_TRUE(m_pWave->QueryInterface(&id, &out));
        // Gives back the reference each query added, leaving the one TearDown releases.
        static_cast<MIUnknown *>(out)->Release();
    }
    void *out = nullptr;
    EXPECT_FALSE(m_pWave->QueryInterface(&MIID_SOUND_DEVICE, &out));
}

TEST_F(MWaveTest, ANameAloneWritesAnEmptyPayload)
{
    // The end byte is appended as a character, because a literal "beep\0" would be cut at the zero
    // when it became a string.
    const std::string payload = Chunk(0x10, std::string("beep") + '\0');
    ASSERT_EQ(ReadWave(*m_pWave, payload), static_cast<int32_t>(payload.size()));
    MString name;
    m_pWave->GetName(&name);
    EXPECT_STREQ(name, "beep");
    EXPECT_EQ(m_pWave->GetBytes(), nullptr);
    // Without bytes the name is not written either, so just the header remains.
    EXPECT_EQ(WrittenChunk(*m_pWave), Chunk(MWave::CLASS_ID, ""));
}

// The bytes chunk may come first; a second one replaces the first; what is written reads back.
TEST_F(MWaveTest, BytesAndNameInEitherOrderAndBack)
{
    // Bytes, name, bytes: the second bytes chunk must win, and the returned length shows that all
    // three were consumed.
    const std::string payload = Chunk(MWave::BYTES_CHUNK, "old bytes") + Chunk(0x10, std::string("chime") + '\0') +
                                Chunk(MWave::BYTES_CHUNK, m_Image);
    ASSERT_EQ(ReadWave(*m_pWave, payload), static_cast<int32_t>(payload.size()));
    ASSERT_EQ(m_pWave->GetByteCount(), static_cast<int32_t>(m_Image.size()));
    EXPECT_EQ(std::memcmp(m_pWave->GetBytes(), m_Image.data(), m_Image.size()), 0);
    const std::string written = WrittenChunk(*m_pWave);
    // The written order is name first, then bytes, whatever order was read.
    EXPECT_EQ(written,
              Chunk(MWave::CLASS_ID, Chunk(0x10, std::string("chime") + '\0') + Chunk(MWave::BYTES_CHUNK, m_Image)));
    MWave back;
    // Drops the outer 8-byte header, since ReadWave expects the payload alone.
    ASSERT_GT(ReadWave(back, written.substr(8)), 0);
    EXPECT_EQ(back.GetByteCount(), m_pWave->GetByteCount());
}

// A bytes chunk that claims more than its parent or the stream holds is refused, keeping the
// bytes held before.
TEST_F(MWaveTest, BytesChunkIsBoundedByItsPayload)
{
    ASSERT_GT(ReadWave(*m_pWave, Chunk(MWave::BYTES_CHUNK, "keep")), 0);
    std::string overlong = Chunk(MWave::BYTES_CHUNK, "short");
    const uint32_t claimed = 4000;
    // Overwrites the size field at offset 4: the chunk is 13 bytes long but now claims 4000.
    std::memcpy(&overlong[4], &claimed, 4);
    EXPECT_LT(ReadWave(*m_pWave, overlong), 0);
    ASSERT_EQ(m_pWave->GetByteCount(), 4);
    EXPECT_EQ(std::memcmp(m_pWave->GetBytes(), "keep", 4), 0);
}

TEST_F(MWaveTest, AttachMakesThePlayedSoundAndReplacesIt)
{
    m_pWave->Play(true); // nothing to play yet
    EXPECT_FALSE(m_pWave->Attach(&m_Services, 0)) << "no bytes";
    EXPECT_EQ(m_pDevice->alive, 0);
    ReadWave(*m_pWave, Chunk(MWave::BYTES_CHUNK, m_Image));
    ASSERT_TRUE(m_pWave->Attach(&m_Services, 0));
    EXPECT_EQ(m_pDevice->given, m_Image);
    // Valid until the second Attach releases this sound, so its records are checked before that.
    FakeSound *first = m_pDevice->last;
    m_pWave->Play(true);
    m_pWave->Play(false);
    EXPECT_EQ(first->plays, (std::vector<bool>{true, false}));
    m_pWave->OnLostDevice();
    m_pWave->OnResetDevice();
    EXPECT_EQ(first->lost + first->reset, 2);
    ASSERT_TRUE(m_pWave->Attach(&m_Services, 0));
    EXPECT_EQ(m_pDevice->made, 2);
    // Two sounds were made and one is alive, so the replacement did not leak the first.
    EXPECT_EQ(m_pDevice->alive, 1) << "the first sound was released";
    m_pWave->Play(false);
    EXPECT_EQ(m_pDevice->last->plays, (std::vector<bool>{false})) << "played through the new one";
    m_pWave->Detach();
    EXPECT_EQ(m_pDevice->alive, 0);
    // With the sound gone, Play has to do nothing.
    m_pWave->Play(true);
    // A device that cannot read the bytes leaves the wave without a sound.
    m_pDevice->refuse = true;
    EXPECT_FALSE(m_pWave->Attach(&m_Services, 0));
    // The failed attempt must not cost the wave its bytes.
    EXPECT_EQ(m_pWave->GetByteCount(), static_cast<int32_t>(m_Image.size()));
}

TEST_F(MWaveTest, FreedBytesCannotBeAttachedAgain)
{
    ReadWave(*m_pWave, Chunk(MWave::BYTES_CHUNK, m_Image));
    // With 1 as second argument the wave drops its bytes once the sound is made; the calls with 0
    // keep them.
    ASSERT_TRUE(m_pWave->Attach(&m_Services, 1));
    EXPECT_EQ(m_pWave->GetBytes(), nullptr);
    m_pWave->Detach();
    // The sound went with Detach and the bytes with the first Attach, so nothing is left to make a
    // new one from.
    EXPECT_FALSE(m_pWave->Attach(&m_Services, 0));
    // The page writes such a wave without bytes.
    EXPECT_EQ(WrittenChunk(*m_pWave), Chunk(MWave::CLASS_ID, ""));
}

TEST_F(MWaveTest, WithoutASoundDeviceNeitherTheWaveNorItsCollectionAttaches)
{
    ReadWave(*m_pWave, Chunk(0x10, std::string("w") + '\0') + Chunk(MWave::BYTES_CHUNK, m_Image));
    // Nothing is added to this list, so no sound device can be found in it.
    MServiceList rendererOnly;
    EXPECT_FALSE(m_pWave->Attach(&rendererOnly, 0));
    EXPECT_FALSE(m_pWave->Attach(nullptr, 0));
    MResourceCollection *collection = new MResourceCollection;
    ASSERT_NE(collection->Insert(collection->End(), static_cast<MIWave *>(m_pWave)), nullptr);
    // One member that cannot attach makes the whole collection fail.
    EXPECT_FALSE(collection->Attach(&rendererOnly, 0));
    EXPECT_TRUE(collection->Attach(&m_Services, 0)) << "with the device it does";
    // TearDown still releases the wave after this, so the collection must not have used up the
    // fixture's reference.
    collection->Release();
}

TEST_F(MWaveTest, CreateFromStreamAddsAnAttachedWave)
{
    MResourceCollection *collection = new MResourceCollection;
    MMemoryReadStream source(m_Image.data(), static_cast<int32_t>(m_Image.size()));
    MBufferedStream stream(&source, 0);
    MPOSITION position = nullptr;
    ASSERT_TRUE(MWave::CreateFromStream("made", collection, &stream, static_cast<int32_t>(m_Image.size()), &position,
                                        &m_Services));
    EXPECT_NE(position, nullptr);
    EXPECT_EQ(collection->GetCount(), 1);
    EXPECT_EQ(m_pDevice->given, m_Image);
    void *found = nullptr;
    // The lookup adds a reference, which is released after the play.
    ASSERT_TRUE(collection->FindByName("made", &MIID_WAVE, &found));
    static_cast<MIWave *>(found)->Play(false);
    EXPECT_EQ(m_pDevice->last->plays.size(), 1u);
    static_cast<MIWave *>(found)->Release();

    // The stream holds no bytes while 10 are asked for; the call must fail without adding a wave
    // to the collection.
    MMemoryReadStream nothing(m_Image.data(), 0);
    MBufferedStream empty(&nothing, 0);
    EXPECT_FALSE(MWave::CreateFromStream("none", collection, &empty, 10, &position, &m_Services));
    EXPECT_EQ(collection->GetCount(), 1);
    collection->Release();
}

// Through the plug-in's own device, found among the services, the wave's bytes play.
TEST_F(PaneSoundDX9Test, WaveAttachedToTheRealDevicePlays)
{
    InitWatched();
    MRegisterKitControlClasses();
    MServiceList services;
    services.Add(m_pDevice);
    MWave *wave = new MWave;
    // 8000 bytes of 16-bit mono at 22050 Hz last about 0.18 seconds.
    const std::string data = WaveData(16, 8000);
    const std::string image = MakeWave(22050, 1, 16, data);
    ReadWave(*wave, Chunk(MWave::BYTES_CHUNK, image));
    ASSERT_TRUE(wave->Attach(&services, 0));
    ASSERT_EQ(m_pWatched->buffers.size(), 1u);
    IDirectSoundBuffer *buffer = m_pWatched->buffers[0];
    EXPECT_EQ(BufferBytes(buffer, static_cast<DWORD>(data.size())), data);
    wave->Play(false);
    EXPECT_EQ(BufferStatus(buffer), static_cast<DWORD>(DSBSTATUS_PLAYING));
    DWORD played = 0, last = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            DWORD now = 0;
            buffer->GetCurrentPosition(&now, nullptr);
            // The buffer is as long as the data, so the data's size is also the wrap length. If
            // the position returns to 0 after 7000, the last 1000 bytes are added.
            played += now >= last ? now - last : now + static_cast<DWORD>(data.size()) - last;
            last = now;
            return BufferStatus(buffer) == 0;
        },
        10000));
    // Polling may miss the end, so 1764 bytes, 40 ms in this format, may be lacking: at least 6236
    // of 8000 must be seen.
    EXPECT_GE(played, data.size() - 2 * 882) << "played through (to the block)";
    wave->Release();
    // The wave and then the list let go of the device before the fixture finishes with it.
    services.Clear();
}
} // namespace
