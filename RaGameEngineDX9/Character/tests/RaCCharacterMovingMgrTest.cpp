// The footstep manager in an engine that records its render messages, with "LandType.ltp" and the
// land maps in archives made by the tests, the sound manager playing on OpenAL Soft's null output
// (every call on its positional sounds recorded), the skill manager playing skill files of the
// tests and the water heights from a double.
#include "RaCCharacterMovingMgr.h"
#include "RaCOtherAvatar.h"
#include "RaCSkillMgr.h"
#include "RaLandTypeRow.h"
#include "RaSkillTestUtil.h"

#include "BMPImage.h"
#include "KoCIRD.h"
#include "QxCSoundMgrMiles.h"
#include "QxI3DSound.h"
#include "RaCObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/KoIRDTestArchive.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestAudio.h"
#include "TestSupport/WholeFile.h"

#include "Platform/Sound/MilesSoundTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const bool s_output = SelectTestSoundOutput();

// One positional sound of the real manager, its calls written to the shared log as
// "<number> <call>".
class RecordingSound : public QxI3DSound
{
  public:
    RecordingSound(QxI3DSound *real, int number, std::vector<std::string> &log)
        : m_pReal(real), m_nNumber(number), m_Log(log)
    {
    }
    int Stop() override
    {
        Note("Stop");
        return m_pReal->Stop();
    }
    int Pause() override
    {
        return m_pReal->Pause();
    }
    int Resume() override
    {
        return m_pReal->Resume();
    }
    int IsPlaying() override
    {
        return m_pReal->IsPlaying();
    }
    void SetVolume(int level) override
    {
        m_pReal->SetVolume(level);
    }
    int Reload() override
    {
        return m_pReal->Reload();
    }
    int Play(int loop) override
    {
        Note("Play " + std::to_string(loop));
        return m_pReal->Play(loop);
    }
    const char *GetName() override
    {
        return m_pReal->GetName();
    }
    void SetPos(float x, float y, float z) override
    {
        char text[64];
        std::snprintf(text, sizeof(text), "SetPos %g %g %g", x, y, z);
        Note(text);
        m_pReal->SetPos(x, y, z);
    }
    void SetDistance(float minimum, float maximum) override
    {
        m_pReal->SetDistance(minimum, maximum);
    }
    QxI3DSound *Real() const
    {
        return m_pReal;
    }

  private:
    void Note(const std::string &call)
    {
        m_Log.push_back(std::to_string(m_nNumber) + " " + call);
    }
    QxI3DSound *m_pReal;
    int m_nNumber;
    std::vector<std::string> &m_Log;
};

// The engine's sound manager as the footstep manager sees it: the real one, with its positional
// sounds numbered in order of creation and recorded.
class RecordingSoundMgr : public SbNullSoundMgr
{
  public:
    explicit RecordingSoundMgr(QxISoundMgr &real) : m_Real(real)
    {
    }
    QxI3DSound *Create3DSound(const char *name) override
    {
        QxI3DSound *real = m_Real.Create3DSound(name);
        m_Log.push_back(std::string("Create ") + name + (real ? "" : " failed"));
        if (!real)
            return nullptr;
        m_Sounds.push_back(std::make_unique<RecordingSound>(real, int(m_Sounds.size()), m_Log));
        return m_Sounds.back().get();
    }
    void Release3DSound(QxI3DSound *sound) override
    {
        for (auto &kept : m_Sounds)
            if (kept.get() == sound)
            {
                m_Log.push_back("Release");
                m_Real.Release3DSound(kept->Real());
                ++m_nReleased;
            }
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> log;
        log.swap(m_Log);
        return log;
    }
    RecordingSound *Sound(size_t index) const
    {
        return index < m_Sounds.size() ? m_Sounds[index].get() : nullptr;
    }

    int m_nReleased = 0;

  private:
    QxISoundMgr &m_Real;
    std::vector<std::unique_ptr<RecordingSound>> m_Sounds;
    std::vector<std::string> m_Log;
};

struct Rdr
{
    int msg;
    int param;
};

// The skill tests' engine with the tile and map archives, a sound manager and the twin's record.
class MovingEngine : public RaSkillTestEngine
{
  public:
    KoCIRD *GetIRD(int index) override
    {
        if (index == RaCCharacterMovingMgr::ARCHIVE_MAP)
            return m_pMap;
        if (index == RaCCharacterMovingMgr::ARCHIVE_TILE)
            return m_pTile;
        return RaSkillTestEngine::GetIRD(index);
    }
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR, DWORD_PTR) const override
    {
        m_Rdr.push_back({msg, param});
        return 0;
    }
    void SetSoundMgr(QxISoundMgr *sounds)
    {
        m_pSoundMgr = sounds;
    }

    KoCIRD *m_pMap = nullptr;
    KoCIRD *m_pTile = nullptr;
    mutable std::vector<Rdr> m_Rdr;
};

void PutFloat(std::string &bytes, size_t at, float value)
{
    std::memcpy(&bytes[at], &value, sizeof(value));
}

// The header of "LandType.ltp" set to the defaults (the file's header is read, so a test that wants
// them writes them).
void DefaultHeader(std::string &file)
{
    const float defaults[8] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 3.0f};
    for (int i = 0; i < 8; ++i)
        PutFloat(file, size_t(i) * 4, defaults[i]);
    PutFloat(file, 288, 3.0f);
    PutFloat(file, 292, 1.0f);
    PutFloat(file, 296, 0.5f);
}

// A footprint's four corners, in order.
void ExpectCorners(const VaVector3 (&expected)[4], const RaSChMovTracking &track)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(expected[i].x, track.vCorners[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i].y, track.vCorners[i].y) << i;
        EXPECT_FLOAT_EQ(expected[i].z, track.vCorners[i].z) << i;
    }
}

// The current field: id 7 in folder "Fld".
int CurField()
{
    return 7;
}
int FindField(int id, const char **folder, const char16_t **name)
{
    static const char16_t display[] = u"F";
    if (id != 7)
        return 0;
    *folder = "Fld";
    *name = display;
    return 1;
}

// Water in the cells with x >= 2 at height 1.5.
int WaterHeight(RaCObject *, int column, int, float &height)
{
    if (column < 2)
        return 0;
    height = 1.5f;
    return 1;
}

const int EFFECT = 4100;

class RaCCharacterMovingMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_output);
        m_Skills = new RaCSkillMgr;
        m_Engine.Add(m_Skills);
        m_Skills->InitDiskPlayer();
        m_Moving = new RaCCharacterMovingMgr;
        m_Engine.Add(m_Moving);
        m_Water = new RaCObject;
        SetGameDetail(4, m_Engine.Add(m_Water));
        g_RaGameCalls.pfnGetWaterHeight = &WaterHeight;
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
    }
    void TearDown() override
    {
        m_Moving->Finish();
        m_Skills->Finish();
        SetGameDetail(4, 0);
        g_RaGameCalls.pfnGetWaterHeight = nullptr;
        g_RaGameCalls.pfnGetCurFieldID = nullptr;
        g_RaGameCalls.pfnFindField = nullptr;
        m_Engine.SetSoundMgr(nullptr);
        if (m_pRealSounds)
            m_pRealSounds->Finish();
        PlatformSoundResetProviders();
        PlatformSoundSetDevice(nullptr);
    }

    // The tile archive holding "LandType.ltp" with these bytes (none: an archive without it).
    void Tile(const std::string *bytes)
    {
        KoIRDTestArchive archive;
        if (bytes)
            archive.AddFile(KOIRD_ROOT, "LandType.ltp", *bytes);
        archive.AddFile(KOIRD_ROOT, "Other.txt", "x");
        const std::string base = m_Dir.File("Tile" + std::to_string(++m_nArchives));
        archive.Write(base);
        m_Tile = std::make_unique<KoCIRD>();
        ASSERT_EQ(1, m_Tile->OpenIRD(base.c_str(), 1));
        m_Engine.m_pTile = m_Tile.get();
    }
    // The map archive with "Fld\Fld.lnt", an 8-bit picture of the rows given top row first
    // (none: a field without a land map).
    void LandMap(const std::vector<std::vector<uint8_t>> *rows)
    {
        KoIRDTestArchive archive;
        const int folder = archive.AddFolder(KOIRD_ROOT, "Fld");
        if (rows)
        {
            BMPImage image;
            int bytesPerPixel = 0;
            const int height = int(rows->size()), width = int((*rows)[0].size());
            ASSERT_TRUE(NewBMP(bytesPerPixel, width, height, 8, image));
            for (int z = 0; z < height; ++z)
                std::memcpy(image.pData + size_t(z) * size_t(width), (*rows)[size_t(z)].data(), size_t(width));
            const std::string file = m_Dir.File("land.bmp");
            ASSERT_TRUE(WriteBMP(file.c_str(), image));
            FreeBMP(image);
            archive.AddFile(folder, "Fld.lnt", ReadWholeFile(file));
        }
        archive.AddFile(folder, "Fld.ifo", "x");
        const std::string base = m_Dir.File("Map" + std::to_string(++m_nArchives));
        archive.Write(base);
        m_Map = std::make_unique<KoCIRD>();
        ASSERT_EQ(1, m_Map->OpenIRD(base.c_str(), 1));
        m_Engine.m_pMap = m_Map.get();
    }
    // The engine's sound manager, real, on a sound archive holding "step.wav" (three seconds long, so that it plays on
    // through a test's steps).
    void Sounds()
    {
        KoIRDTestArchive archive;
        archive.AddFile(KOIRD_ROOT, "step.wav", MakeTestAudio(TestAudio::PcmWav, 22050, 1, 22050 * 3));
        const std::string base = m_Dir.File("Sound");
        archive.Write(base);
        ASSERT_EQ(1, m_SoundArchive.OpenIRD(base.c_str(), 1));
        m_pRealSounds = std::make_unique<QxCSoundMgrMiles>();
        ASSERT_EQ(1, m_pRealSounds->Init(&m_SoundArchive, QXS_CHANNEL(16), QXS_BITS_16, QXS_RATE_22050,
                                         QXS_STEREO_STEREO, QXS_3DPROVIDER(0)));
        m_pSounds = std::make_unique<RecordingSoundMgr>(*m_pRealSounds);
        m_Engine.SetSoundMgr(m_pSounds.get());
    }
    void LoadSkill(int32_t id)
    {
        const std::string src = m_Dir.File("src");
        std::filesystem::create_directories(src + "/Skill");
        RsSkillFileWriter w;
        w.nSkillID = id;
        w.nLastFrame = 100;
        w.nNotifyingFrame = 100;
        char name[32];
        std::snprintf(name, sizeof(name), "sk%06d.skl", id);
        WriteWholeFile(src + "/Skill/" + name, w.Bytes());
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill");
        ASSERT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        ASSERT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
        ASSERT_EQ(1, m_Skills->LoadSkill(id));
    }
    // A field of 8 x 4 cells: land type 0 in column 0..3 of the top row, 1 right of them, 2 in the
    // second row, 3 in the third, 9 (no such type) in the last.
    void StandardField()
    {
        std::vector<std::vector<uint8_t>> rows = {
            {0, 0, 0, 0, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3, 3}, {9, 9, 9, 9, 9, 9, 9, 9}};
        LandMap(&rows);
        m_Moving->MessageProc(0, 76, 0, 0, 0);
    }

    ScratchDir m_Dir;
    MovingEngine m_Engine;
    RaCSkillMgr *m_Skills = nullptr;
    RaCCharacterMovingMgr *m_Moving = nullptr;
    RaCObject *m_Water = nullptr;
    std::unique_ptr<KoCIRD> m_Tile;
    std::unique_ptr<KoCIRD> m_Map;
    KoCIRD m_SoundArchive;
    std::unique_ptr<QxCSoundMgrMiles> m_pRealSounds;
    std::unique_ptr<RecordingSoundMgr> m_pSounds;
    int m_nArchives = 0;
};

const VaVector3 NORTH(0.0f, 0.0f, 1.0f);

// Message 281 reads the header's values, names the model and the track textures in "Moving\",
// makes three sounds of each land type with a sound name (two of them free for other players),
// and has the twin load (render 14).
TEST_F(RaCCharacterMovingMgrTest, TheInitFileGivesTheValuesTheLandTypesAndTheirSounds)
{
    Sounds();
    const std::string file = RaLandTypeFile({{1, 0, "step.wav", ""}, {0, 77, "", "print.dds"}, {0, 0, "", "mud.dds"}});
    Tile(&file);
    {
        DebugCapture log;
        EXPECT_EQ(0, m_Moving->MessageProc(0, 281, 0, 0, 0));
        EXPECT_EQ("", log.Text());
    }
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(14, m_Engine.m_Rdr[0].msg);
    EXPECT_STREQ("Moving\\ripple.tmd", m_Moving->GetRippleModel());
    EXPECT_FLOAT_EQ(0.4f + 0.5f + 0.6f, m_Moving->GetRippleLife());
    EXPECT_EQ((std::vector<std::string>{"Moving\\print.dds", "Moving\\mud.dds"}), m_Moving->GetTrackTextures());
    const auto &types = m_Moving->GetLandTypes();
    ASSERT_EQ(3u, types.size());
    EXPECT_EQ(1, types[0].bRipple);
    EXPECT_EQ(0, types[0].nEffectID);
    EXPECT_EQ(2, types[0].nFreeSounds);
    EXPECT_EQ(-1, types[0].nTrackIndex);
    for (QxI3DSound *sound : types[0].apSounds)
        EXPECT_NE(nullptr, sound);
    EXPECT_EQ(77, types[1].nEffectID);
    EXPECT_EQ(0, types[1].nFreeSounds);
    EXPECT_EQ(nullptr, types[1].apSounds[0]);
    EXPECT_EQ(0, types[1].nTrackIndex);
    EXPECT_EQ(1, types[2].nTrackIndex);
    EXPECT_EQ((std::vector<std::string>{"Create step.wav", "Create step.wav", "Create step.wav"}), m_pSounds->Take());

    // The values in use: a footprint made now lives 0.9 seconds, fades from 1.0 (never) and has
    // half a side of 1.1; a ripple starts at opacity 0.1 and size 0.7.
    StandardField();
    m_Moving->Add(VaVector3(1.5f, 0.0f, 1.5f), NORTH, 0, 0); // type 2 (mud): a footprint
    ASSERT_EQ(1u, m_Moving->GetTrackings().size());
    EXPECT_FLOAT_EQ(1.5f - 1.1f, m_Moving->GetTrackings()[0].vCorners[0].x);
    EXPECT_EQ(1, m_Moving->GetTrackings()[0].nTexture);
    m_Moving->Action(0.85f);
    EXPECT_EQ(1u, m_Moving->GetTrackings().size());
    m_Moving->Action(0.1f);
    EXPECT_TRUE(m_Moving->GetTrackings().empty());

    // A second load gives the old sounds back and makes new ones; Finish gives them all back.
    m_Moving->LoadInitFile();
    EXPECT_EQ((std::vector<std::string>{"0 Stop", "Release", "1 Stop", "Release", "2 Stop", "Release",
                                        "Create step.wav", "Create step.wav", "Create step.wav"}),
              m_pSounds->Take());
    EXPECT_EQ(3, m_pSounds->m_nReleased);
    m_Moving->Finish();
    EXPECT_EQ(6, m_pSounds->m_nReleased);
    EXPECT_TRUE(m_Moving->GetLandTypes().empty());
    EXPECT_TRUE(m_Moving->GetTrackTextures().empty());
}

// Without a sound manager a land type with a sound name has no sounds and never plays; a missing
// "LandType.ltp" or tile archive is logged with this file's tag and answers 0.
TEST_F(RaCCharacterMovingMgrTest, NoSoundManagerNoSoundsAndAMissingFileIsLogged)
{
    const std::string file = RaLandTypeFile({{0, 0, "step.wav", ""}});
    Tile(&file);
    EXPECT_EQ(1, m_Moving->LoadInitFile());
    ASSERT_EQ(1u, m_Moving->GetLandTypes().size());
    for (QxI3DSound *sound : m_Moving->GetLandTypes()[0].apSounds)
        EXPECT_EQ(nullptr, sound);
    EXPECT_EQ(0, m_Moving->GetLandTypes()[0].nFreeSounds);
    StandardField();
    m_Moving->Add(VaVector3(0.5f, 0.0f, 0.5f), NORTH, 0, 1);
    m_Moving->Add(VaVector3(0.5f, 0.0f, 0.5f), NORTH, 0, 0);
    m_Moving->Action(0.1f);
    EXPECT_EQ(0, m_Moving->GetLandTypes()[0].nFreeSounds);

    for (bool archive : {true, false})
    {
        Tile(nullptr);
        if (!archive)
            m_Engine.m_pTile = nullptr;
        m_Engine.m_Rdr.clear();
        DebugCapture log;
        EXPECT_EQ(0, m_Moving->LoadInitFile());
        const std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find("RaCCharacterMovingMgr.cpp(")) << text;
        EXPECT_NE(std::string::npos,
                  text.find("): ERROR: [RaCCharacterMovingMgr::LoadInitFile] Failed to open tileset info\n\n"))
            << text;
        EXPECT_TRUE(m_Engine.m_Rdr.empty());
    }
    // The land types of the earlier load are still there; footsteps find them.
    EXPECT_EQ(1u, m_Moving->GetLandTypes().size());
}

// A file that does not hold its header, its count or the records the count says is refused with
// a logged line and leaves no land types; names that fill their fields are cut at their end.
TEST_F(RaCCharacterMovingMgrTest, ShortFilesAreRefusedAndNamesEndInTheirFields)
{
    const std::string good = RaLandTypeFile({{1, 2, "a.wav", "t.dds"}, {0, 0, "", ""}});
    struct Case
    {
        const char *what;
        std::string bytes;
        int result;
        size_t types;
    } cases[] = {
        {"empty", std::string(), 0, 0},
        {"header only", good.substr(0, 300), 0, 0},
        {"half a count", good.substr(0, 301), 0, 0},
        {"one record short", good.substr(0, good.size() - 520), 0, 0},
        {"one byte short", good.substr(0, good.size() - 1), 0, 0},
        {"whole", good, 1, 2},
        {"a byte more", good + "x", 1, 2},
        {"count 0", RaLandTypeFile({}), 1, 0},
    };
    for (const Case &c : cases)
    {
        Tile(&good);
        ASSERT_EQ(1, m_Moving->LoadInitFile());
        Tile(&c.bytes);
        DebugCapture log;
        EXPECT_EQ(c.result, m_Moving->LoadInitFile()) << c.what;
        EXPECT_EQ(c.types, m_Moving->GetLandTypes().size()) << c.what;
        EXPECT_EQ(c.result == 0, log.Text().find("Damaged tileset info") != std::string::npos) << c.what;
        if (c.result == 0)
        {
            EXPECT_TRUE(m_Moving->GetTrackTextures().empty()) << c.what;
        }
    }

    std::string full = RaLandTypeFile({{0, 0, std::string(256, 's'), std::string(256, 't')}}, std::string(256, 'm'));
    RaLANDTYPEFILE parsed;
    ASSERT_EQ(1, RaCCharacterMovingMgr::ParseLandTypeFile(reinterpret_cast<const uint8_t *>(full.data()), full.size(),
                                                          parsed));
    EXPECT_EQ(std::string(256, 'm'), parsed.rippleModel);
    ASSERT_EQ(1u, parsed.types.size());
    EXPECT_EQ(std::string(256, 's'), parsed.types[0].sound);
    EXPECT_EQ(std::string(256, 't'), parsed.types[0].track);
    Tile(&full);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    const std::string model = m_Moving->GetRippleModel();
    EXPECT_EQ(259u, model.size()) << "held to its 260 bytes";
    EXPECT_EQ("Moving\\" + std::string(256, 't'), m_Moving->GetTrackTextures().at(0));
}

// Message 76 reads "Fld\Fld.lnt": the picture's top row is z 0. A footstep left of or above the
// grid, at or beyond its width or height, or without a grid has type -1 and does nothing.
TEST_F(RaCCharacterMovingMgrTest, TheLandMapGivesTheTypesOfTheCells)
{
    const std::string file = RaLandTypeFile({{0, 0, "", "a.dds"}, {0, 0, "", "b.dds"}, {0, 0, "", ""}, {}});
    Tile(&file);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    EXPECT_EQ(-1, m_Moving->GetType(VaVector3(0.5f, 0.0f, 0.5f))) << "no grid yet";
    StandardField();
    EXPECT_EQ(8, m_Moving->GetGridWidth());
    EXPECT_EQ(4, m_Moving->GetGridHeight());
    struct Case
    {
        float x, z;
        int type;
    } cases[] = {{0.0f, 0.0f, 0},   {3.9f, 0.9f, 0},  {4.0f, 0.0f, 1},  {7.9f, 0.5f, 1},
                 {0.5f, 1.0f, 2},   {6.5f, 2.5f, 3},  {6.5f, 3.99f, 9}, {-0.5f, 0.5f, -1},
                 {0.5f, -0.5f, -1}, {8.0f, 0.5f, -1}, {0.5f, 4.0f, -1}, {100.0f, 100.0f, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(c.type, m_Moving->GetType(VaVector3(c.x, 0.0f, c.z))) << c.x << ", " << c.z;
    for (float x : {-0.5f, 8.0f})
        m_Moving->Add(VaVector3(x, 0.0f, 0.5f), NORTH, 0, 1);
    m_Moving->Add(VaVector3(0.5f, 0.0f, 4.5f), NORTH, 0, 1);
    m_Moving->Add(VaVector3(0.5f, 0.0f, 3.5f), NORTH, 0, 1); // type 9: no such land type
    EXPECT_TRUE(m_Moving->GetTrackings().empty());
    m_Moving->Add(VaVector3(0.5f, 0.0f, 0.5f), NORTH, 0, 1);
    EXPECT_EQ(1u, m_Moving->GetTrackings().size());

    // A field without a land map: the grid is emptied and every footstep finds type -1.
    LandMap(nullptr);
    EXPECT_EQ(0, m_Moving->MessageProc(0, 76, 0, 0, 0));
    EXPECT_EQ(-1, m_Moving->GetType(VaVector3(0.5f, 0.0f, 0.5f)));
    m_Moving->Add(VaVector3(0.5f, 0.0f, 0.5f), NORTH, 0, 1);
    EXPECT_EQ(1u, m_Moving->GetTrackings().size());
    EXPECT_EQ(1, m_Moving->Load("Fld\\Missing"));
}

// A footstep in order: a ripple only where the cell has water (at its height + 0.02), the effect
// as a kind-1 request owned by the manager's counter, and a footprint with its corners in the
// order p - s - d, p - s + d, p + s - d, p + s + d.
TEST_F(RaCCharacterMovingMgrTest, AFootstepMakesARippleAnEffectAndAFootprint)
{
    LoadSkill(EFFECT);
    std::string file = RaLandTypeFile({{1, EFFECT, "", "print.dds"}, {0, 0, "", ""}});
    DefaultHeader(file);
    Tile(&file);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    StandardField();
    // Type 0 left of x 4: no water there.
    m_Moving->Add(VaVector3(1.5f, 0.25f, 0.5f), VaVector3(1.0f, 5.0f, 0.0f), 42, 1);
    EXPECT_TRUE(m_Moving->GetRipples().empty());
    ASSERT_EQ(1u, m_Moving->GetTrackings().size());
    const RaSChMovTracking &track = m_Moving->GetTrackings()[0];
    // d = (0.5, 0, 0), s = (0, 1, 0) x d = (0, 0, -0.5); p = (1.5, 0.26, 0.5).
    const VaVector3 expected[4] = {{1.0f, 0.26f, 1.0f}, {2.0f, 0.26f, 1.0f}, {1.0f, 0.26f, 0.0f}, {2.0f, 0.26f, 0.0f}};
    ExpectCorners(expected, track);
    EXPECT_EQ(42, track.nValue);
    EXPECT_EQ(255, track.nOpacity);
    EXPECT_EQ(0, track.nTexture);

    // Type 0 over water (x >= 2): a ripple on the surface.
    m_Moving->Add(VaVector3(2.5f, 0.0f, 0.25f), NORTH, 0, 0);
    ASSERT_EQ(1u, m_Moving->GetRipples().size());
    const RaSChMovRipple &ripple = m_Moving->GetRipples()[0];
    EXPECT_FLOAT_EQ(2.5f, ripple.vPosition.x);
    EXPECT_FLOAT_EQ(1.52f, ripple.vPosition.y);
    EXPECT_FLOAT_EQ(0.25f, ripple.vPosition.z);
    EXPECT_EQ(0.0f, ripple.fAge);
    EXPECT_EQ(0.0f, ripple.fOpacity);
    EXPECT_EQ(0.0f, ripple.fSize);

    // Two effects: kind 1, owners 0 and 1, no actor, the target at the foot, speed 1.
    EXPECT_EQ(2, m_Moving->GetEffectCounter());
    std::vector<int32_t> owners;
    for (const auto &[id, entry] : m_Skills->GetActiveSkills())
    {
        EXPECT_EQ(EFFECT, id);
        EXPECT_EQ(RaCSkillData::KIND_WORLD, entry->data.nKind);
        EXPECT_FALSE(entry->data.actor.IsObject() || entry->data.actor.HasPosition());
        EXPECT_TRUE(entry->data.mainTarget.IsPosition());
        EXPECT_EQ(1.0f, entry->data.fSpeed);
        owners.push_back(entry->data.nOwner);
        if (entry->data.nOwner == 1)
        {
            EXPECT_FLOAT_EQ(2.5f, entry->data.mainTarget.vPosition.x);
        }
    }
    std::sort(owners.begin(), owners.end());
    EXPECT_EQ((std::vector<int32_t>{0, 1}), owners);

    // A direction straight up has no side on the ground: no footprint.
    ASSERT_EQ(2u, m_Moving->GetTrackings().size());
    m_Moving->Add(VaVector3(1.5f, 0.0f, 0.5f), VaVector3(0.0f, 1.0f, 0.0f), 0, 1);
    EXPECT_EQ(2u, m_Moving->GetTrackings().size());
}

// With the defaults a ripple has opacity 0.5 and size 0.5 at age 0.5, opacity 1 from 1 to 2 and
// is gone past 3; a footprint keeps 255 to age 1, has 127 at 2 and is gone past 3.
TEST_F(RaCCharacterMovingMgrTest, RipplesAndFootprintsAgeWithTheDefaults)
{
    std::string file = RaLandTypeFile({{1, 0, "", "print.dds"}});
    DefaultHeader(file);
    Tile(&file);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    StandardField();
    m_Moving->Add(VaVector3(2.5f, 0.0f, 0.5f), NORTH, 0, 1);
    ASSERT_EQ(1u, m_Moving->GetRipples().size());
    ASSERT_EQ(1u, m_Moving->GetTrackings().size());
    struct Step
    {
        float seconds; // added
        float opacity, size;
        size_t ripples;
        int print; // the footprint's opacity, -1: gone
    } steps[] = {
        {0.5f, 0.5f, 0.5f, 1, 255}, {0.5f, 1.0f, 1.0f, 1, 255}, {0.5f, 1.0f, 1.5f, 1, 191}, {0.5f, 1.0f, 2.0f, 1, 127},
        {0.5f, 0.5f, 2.5f, 1, 63},  {0.5f, 0.0f, 3.0f, 1, 0},   {0.01f, 0.0f, 0.0f, 0, -1},
    };
    for (const Step &step : steps)
    {
        m_Moving->Action(step.seconds);
        ASSERT_EQ(step.ripples, m_Moving->GetRipples().size()) << step.size;
        if (step.ripples)
        {
            EXPECT_NEAR(step.opacity, m_Moving->GetRipples()[0].fOpacity, 1e-5f) << step.size;
            EXPECT_NEAR(step.size, m_Moving->GetRipples()[0].fSize, 1e-5f) << step.size;
        }
        if (step.print < 0)
            EXPECT_TRUE(m_Moving->GetTrackings().empty());
        else
        {
            ASSERT_FALSE(m_Moving->GetTrackings().empty());
            EXPECT_EQ(step.print, m_Moving->GetTrackings().back().nOpacity) << step.size;
        }
    }
}

// My footsteps stop, move and restart the first sound every time; other players' footsteps take
// the second and third only while idle, so two quick steps both sound and a third in the same frame
// does not; Action recounts the idle sounds.
TEST_F(RaCCharacterMovingMgrTest, MyStepsRestartTheFirstSoundOthersTakeTheIdleOnes)
{
    Sounds();
    const std::string file = RaLandTypeFile({{0, 0, "step.wav", ""}});
    Tile(&file);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    StandardField();
    m_pSounds->Take();
    m_Moving->Add(VaVector3(1.5f, 0.0f, 0.5f), NORTH, 0, 1);
    m_Moving->Add(VaVector3(2.5f, 0.0f, 0.5f), NORTH, 0, 1);
    EXPECT_EQ((std::vector<std::string>{"0 Stop", "0 SetPos 1.5 0 0.5", "0 Play 1", "0 Stop", "0 SetPos 2.5 0 0.5",
                                        "0 Play 1"}),
              m_pSounds->Take());
    EXPECT_TRUE(m_pSounds->Sound(0)->IsPlaying());

    m_Moving->Add(VaVector3(3.5f, 0.0f, 0.5f), NORTH, 0, 0);
    m_Moving->Add(VaVector3(0.5f, 0.0f, 0.5f), NORTH, 0, 0);
    m_Moving->Add(VaVector3(2.5f, 0.0f, 0.5f), NORTH, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"1 SetPos 3.5 0 0.5", "1 Play 1", "2 SetPos 0.5 0 0.5", "2 Play 1"}),
              m_pSounds->Take());
    EXPECT_EQ(0, m_Moving->GetLandTypes()[0].nFreeSounds);
    // Both still play: none is free after the recount either; one stopped is free again.
    m_Moving->Action(0.01f);
    EXPECT_EQ(0, m_Moving->GetLandTypes()[0].nFreeSounds);
    m_pSounds->Sound(1)->Real()->Stop();
    m_Moving->Action(0.01f);
    EXPECT_EQ(1, m_Moving->GetLandTypes()[0].nFreeSounds);
    m_Moving->Add(VaVector3(3.5f, 0.0f, 0.5f), NORTH, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"1 SetPos 3.5 0 0.5", "1 Play 1"}), m_pSounds->Take());
    m_pSounds->Sound(1)->Real()->Stop();
    m_pSounds->Sound(2)->Real()->Stop();
    m_Moving->Action(0.01f);
    EXPECT_EQ(2, m_Moving->GetLandTypes()[0].nFreeSounds);
}
// Another player's footstep (engine message 96 to its avatar, the foot's world matrix in value 2):
// the footprint lies along the matrix's forward axis, not the negated right axis of the player's
// own steps, and it takes an idle sound, as steps that are not the player's do.
TEST_F(RaCCharacterMovingMgrTest, AnotherPlayersFootstepLeavesAPrintAlongTheFootsForwardAxis)
{
    Sounds();
    std::string file = RaLandTypeFile({{0, 0, "step.wav", "print.dds"}});
    DefaultHeader(file);
    Tile(&file);
    ASSERT_EQ(1, m_Moving->LoadInitFile());
    StandardField();
    m_pSounds->Take();
    auto *avatar = new RaCOtherAvatar;
    m_Engine.Add(avatar);
    avatar->Init();
    VaMatrix4 foot(_vaMat4Identity);
    const float rows[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 5, 0, 0}, {1.5f, 0.25f, 0.5f, 1}};
    std::memcpy(foot.m, rows, sizeof(rows));
    avatar->MessageProc(-1, 96, 0, 42, reinterpret_cast<DWORD_PTR>(&foot));

    ASSERT_EQ(1u, m_Moving->GetTrackings().size());
    const RaSChMovTracking &track = m_Moving->GetTrackings()[0];
    // As the direction (1, 5, 0) gives them: d = (0.5, 0, 0), s = (0, 0, -0.5), p = (1.5, 0.26, 0.5).
    const VaVector3 expected[4] = {{1.0f, 0.26f, 1.0f}, {2.0f, 0.26f, 1.0f}, {1.0f, 0.26f, 0.0f}, {2.0f, 0.26f, 0.0f}};
    ExpectCorners(expected, track);
    EXPECT_EQ(42, track.nValue);
    EXPECT_EQ((std::vector<std::string>{"1 SetPos 1.5 0.25 0.5", "1 Play 1"}), m_pSounds->Take());
    // Without a matrix nothing is left.
    avatar->MessageProc(-1, 96, 0, 42, 0);
    EXPECT_EQ(1u, m_Moving->GetTrackings().size());
}
} // namespace
