// The trigger manager: the conditions and the button areas, the push and release requests as the
// server object receives them, the map's ".ctg" file, the server's objects and their minimap
// icons, the actions on the map, the printed messages, the movie and the motion map, the trigger
// sounds and music, and the manager's life cycle.
#include "RaCTriggerMgr.h"
#include "RaCTriggerMgrTesting.h"
#include "RaTerrainTestUtil.h"

#include "BMPImage.h"
#include "DecryptManager.h"
#include "RaCEnvDB.h"
#include "RaCLocaleString.h"
#include "RaCObject.h"
#include "RaCPrintMessage.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaReceivers.h"
#include "TestSupport/SbNullSoundMgr.h"
#include "SbMsgEnums.h"
#include "SbTableWriter.h"

#include "QxISound.h"
#include "QxIStream.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/RecordingServerObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The two twins are the handles that SetUp gives to the map and the avatar. SendMsgToRdr picks its
// answer by them, so they must stay different. PUSH and RELEASE are the request ids that
// Requests() turns into words.
enum
{
    MAP_TWIN = 1,
    AVATAR_TWIN = 2,
    PUSH = 31071,
    RELEASE = 31073,
};

// ---- the sound manager -------------------------------------------------------------------------

std::vector<std::string> s_Sounds; // what the sound manager was asked, in order

// A sound that ends only when told to: Play sets m_bPlaying, Stop clears it, and a test clears it
// by hand to act out a sound that has run to its end.
class FakeSound : public QxISound
{
  public:
    explicit FakeSound(const std::string &name) : m_Name(name)
    {
    }
    virtual ~FakeSound() = default;
    int Play(int loop) override
    {
        // The last number is the loop argument as it came. A test that passes a counter there can
        // tell its sounds apart, as in "play dong.wav 15" for the sixteenth one.
        s_Sounds.push_back("play " + m_Name + " " + std::to_string(loop));
        m_bPlaying = 1;
        return 1;
    }
    const char *GetName() override
    {
        return m_Name.c_str();
    }
    int Stop() override
    {
        s_Sounds.push_back("stop " + m_Name);
        m_bPlaying = 0;
        return 1;
    }
    int Pause() override
    {
        return 1;
    }
    int Resume() override
    {
        return 1;
    }
    int IsPlaying() override
    {
        return m_bPlaying;
    }
    void SetVolume(int) override
    {
    }
    std::string m_Name;
    int m_bPlaying = 0;
};

// Play writes no line here. Starting and changing music show up in the "change" line that
// RecordingSoundMgr::ChangeStream writes.
class FakeStream : public QxIStream
{
  public:
    explicit FakeStream(const std::string &name) : m_Name(name)
    {
    }
    virtual ~FakeStream() = default;
    int Play(int) override
    {
        return 1;
    }
    int Stop() override
    {
        s_Sounds.push_back("stop stream " + m_Name);
        return 1;
    }
    int Pause() override
    {
        return 1;
    }
    int Resume() override
    {
        return 1;
    }
    int IsPlaying() override
    {
        return 1;
    }
    void SetVolume(int) override
    {
    }
    std::string m_Name;
};

// Makes what it is asked for and frees what is given back; a stream change frees the old stream.
class RecordingSoundMgr : public SbNullSoundMgr
{
  public:
    QxISound *CreateSound(const char *name) override
    {
        // Written before anything is made, so the line holds the name exactly as asked for. An
        // empty name gives "create " with its trailing blank, and the test of the unknown id
        // expects just that.
        s_Sounds.push_back(std::string("create ") + name);
        ++m_nLive;
        m_Made.push_back(new FakeSound(name));
        return m_Made.back();
    }
    // The sound must be one that CreateSound made and that is still in m_Made, because the result
    // of std::find goes straight into erase. The name has to be read before the delete.
    void ReleaseSound(QxISound *sound) override
    {
        auto *fake = static_cast<FakeSound *>(sound);
        s_Sounds.push_back("release " + fake->m_Name);
        --m_nLive;
        m_Made.erase(std::find(m_Made.begin(), m_Made.end(), fake));
        delete fake;
    }
    // One line tells the whole change: "-" stands for no current stream and "null" for no new one,
    // so starting music gives "change - to theme.mp3 1" and ending it "change other.mp3 to null
    // 0". The line comes first because it reads the name of the stream that is freed next.
    QxIStream *ChangeStream(QxIStream *current, const char *name, int arg) override
    {
        s_Sounds.push_back(std::string("change ") + (current ? static_cast<FakeStream *>(current)->m_Name : "-") +
                           " to " + (name ? name : "null") + " " + std::to_string(arg));
        // The old stream goes before the new name is looked at, so a null name ends the music and
        // leaves the caller with no stream.
        if (current)
            ReleaseStream(current);
        if (!name)
            return nullptr;
        ++m_nLive;
        return new FakeStream(name);
    }
    void ReleaseStream(QxIStream *stream) override
    {
        // Counted but not written to s_Sounds, so the lists of lines a test expects need no entry
        // for a freed stream.
        --m_nLive;
        delete static_cast<FakeStream *>(stream);
    }
    // Sounds and streams share this count: one piece of music and two trigger sounds make 3.
    int m_nLive = 0;                 // sounds and streams not given back
    std::vector<FakeSound *> m_Made; // the sounds not given back, in the order made
};

// ---- the engine, its receivers and the twins -----------------------------------------------------

struct Sent
{
    // The avatar's twin is written as -100, a number that none of the receivers or recorders here
    // uses.
    int target; // a receiver id, an object id, or the twin
    int msg;
    int param;
    DWORD_PTR value1, value2;
    std::string node; // a block that came with the message
};
// One list for the twin and all recorders, so it also shows the order between them. It grows until
// a test clears it, which is why many tests clear it right before the step they check.
std::vector<Sent> s_Sent;

int s_SetMotionFlag = 0; // the avatar's twin answers render message 41 with it
// The first property cell at the moment render message 40 arrived, or -1 if there was no map to
// read. It shows whether the twin was told before or after the cells changed.
int s_CellAtRender40 = -1;
RaCTrHMapNvMesh *s_pMap = nullptr;

// The engine of the tests with the renderer replaced: SendMsgToRdr answers for the two twins, and
// the setters fill the engine's own fields for archives and sounds.
class TriggerEngine : public RaTestGameEngine
{
  public:
    // The values carry addresses for some messages, so an answer is written through them. The
    // method is const, which is why the records go to variables outside the class.
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) const override
    {
        // Placing objects asks for the bounds of a model. Every model gets the same box, 1 wide, 1
        // high and 1 deep, standing on y 0 and centred in x and z.
        if (twin == MAP_TWIN && msg == RaCTrHMapNvMesh::RDR_MODEL_BOUNDS)
        {
            *reinterpret_cast<VaBoundingVol *>(v1) = {VaVector3(-0.5f, 0.0f, -0.5f), VaVector3(0.5f, 1.0f, 0.5f),
                                                      0.87f};
            *reinterpret_cast<int32_t *>(v2) = 0;
            return 0;
        }
        // Messages to the map's twin are dropped here, so the -100 entries in s_Sent come from the
        // avatar's twin alone.
        if (twin != AVATAR_TWIN)
            return 0;
        Sent sent = {-100, msg, param, v1, v2, {}};
        if (msg == RaCTriggerMgr::RDR_MOTION_MAP)
        {
            const auto *node = reinterpret_cast<const QxCParamNode *>(v1);
            // The bytes are copied during the call, because the node goes back to the engine
            // afterwards and the test reads them later.
            if (node->nType == QxCParamNode::TYPE_BUFFER)
                sent.node.assign(node->pBuffer, node->dwValue2);
            s_CellAtRender40 = s_pMap && s_pMap->GetPropertyCells() ? s_pMap->GetPropertyCells()->cells[0] : -1;
        }
        // Here value1 is the address of the caller's flag, so the answer goes through it. The
        // recorded value1 of this message is only that address and means nothing to a test.
        if (msg == RaCTriggerMgr::RDR_UPDATE_MOTION_MAP)
            *reinterpret_cast<int32_t *>(v1) = s_SetMotionFlag;
        s_Sent.push_back(sent);
        return 0;
    }
    // The index must be from 0 to 25. The engine keeps a bare pointer, so the archive has to
    // outlive its time in the slot, and a test that lends a local one puts the fixture's back.
    void SetArchive(int index, KoCIRD *archive)
    {
        m_apIRD[index] = archive;
        m_ppIRD = m_apIRD;
        m_nIRDCount = 26;
    }
    void SetSounds(QxISoundMgr *sounds)
    {
        m_pSoundMgr = sounds;
    }
    // Messages for the UI are posted, so a test has to call this before it looks at what the UI
    // manager got.
    void Deliver()
    {
        MsgProcess();
    }

  private:
    KoCIRD *m_apIRD[26] = {};
};

// The UI manager (-7), the movie object and every object of a broadcast: each records what it gets.
// Message 290's icon block and position are kept; the position's node goes back to the engine.
class Recorder : public QxCObject
{
  public:
    explicit Recorder(int target) : m_nTarget(target)
    {
    }
    DWORD_PTR MessageProc(int, int msg, int param, DWORD_PTR v1, DWORD_PTR v2) override
    {
        // For message 290 the two values are replaced below: value1 becomes the type of the
        // position's node, or 0 without a position, and value2 becomes 0. Other messages keep both
        // values as they came.
        Sent sent = {m_nTarget, msg, param, v1, v2, {}};
        if (msg == RaCTriggerMgr::MSG_MINIMAP_INSERT)
        {
            const auto *block = reinterpret_cast<const QxCParamNode *>(v1);
            sent.node.assign(block->pBuffer, block->dwValue2);
            // The position is optional: InsertMinimapObject sends none when its fourth argument is
            // 0.
            if (auto *position = reinterpret_cast<QxCParamNode *>(v2))
            {
                sent.value1 = DWORD_PTR(position->nType);
                m_Positions.push_back(VaVector3(position->fX, position->fY, position->fZ));
                // The coordinates are saved in m_Positions first, since the node must not be read
                // once it is given back. Without this call the check that NodesOut() is 0 would
                // fail.
                DeleteParam(position);
            }
            else
            {
                sent.value1 = 0;
            }
            sent.value2 = 0;
        }
        s_Sent.push_back(sent);
        return 0;
    }
    int m_nTarget;
    std::vector<VaVector3> m_Positions;
};

// Reached through g_Receivers under -7 and not added to the engine, so TearDown deletes it itself.
Recorder *s_pUI = nullptr;
QxIObject *s_pServer = nullptr;
QxIObject *FindUI()
{
    return s_pUI;
}
QxIObject *FindServer()
{
    return s_pServer;
}
// The table is passed without a count, so the row with id 0 has to stay last.
const RaRECEIVER g_Receivers[] = {{-7, &FindUI, nullptr}, {-8, &FindServer, nullptr}, {0, nullptr, nullptr}};

class TestObject : public RaCObject
{
  public:
    int GetClassType() override
    {
        return 28;
    }
};

// ---- fields and files ----------------------------------------------------------------------------

int s_Field = 7;
// The map asks this for the field to load. A test changes fields by setting s_Field to 8 and
// sending the load message again.
int CurField()
{
    return s_Field;
}
// Field 7 lies in "Fld" and is called "First Field", field 8 lies in "Two" and is called "Second".
// Any other id returns 0 and leaves both outputs as they were. The names are static because their
// addresses are handed out.
int FindField(int id, const char **folder, const char16_t **name)
{
    static const char16_t first[] = u"First Field";
    static const char16_t second[] = u"Second";
    if (id != 7 && id != 8)
        return 0;
    *folder = id == 7 ? "Fld" : "Two";
    *name = id == 7 ? first : second;
    return 1;
}

// The area comes in the order of the record: smallest x, largest z, largest x, smallest z.
// AddTriggerButton takes its corners in the same order.
RaSTriggerRecord Button(int id, float minX, float maxZ, float maxX, float minZ)
{
    RaSTriggerRecord record = {};
    // The trigger's id differs from the button's on purpose: button 3 has trigger id 903, so a
    // request that carried the wrong one of the two would be noticed.
    record.nTriggerId = 900 + id;
    record.nType = 4;
    record.nButtonId = id;
    record.fMinX = minX;
    record.fMaxZ = maxZ;
    record.fMaxX = maxX;
    record.fMinZ = minZ;
    return record;
}

// A record of type 2, which makes no button. Placed between buttons, it checks that loading skips
// it and still keeps the buttons after it.
RaSTriggerRecord Status(int id, int param, int kind, int value)
{
    RaSTriggerRecord record = {};
    record.nTriggerId = id;
    record.nType = 2;
    record.nParam = param;
    record.nKind = kind;
    record.nValue = value;
    return record;
}

// A picture of 10 x 10 samples: 8 bits of 130 each (height 3.0), or 16-bit property cells of 0.
Bytes Picture(int bits)
{
    BMPImage image;
    int bytesPerPixel = 0;
    // Ten samples in a row have nine cells between them, so the height picture is 10 x 10 and the
    // cell picture 9 x 9. The tests therefore find cell (x, z) at x + 9 * z.
    const int size = bits == 8 ? 10 : 9;
    EXPECT_TRUE(NewBMP(bytesPerPixel, size, size, bits, image));
    std::memset(image.pData, bits == 8 ? 130 : 0, size_t(size * size * bytesPerPixel));
    ScratchDir dir;
    // WriteBMP writes to a path, so the picture takes a way through a scratch file and comes back
    // as bytes for the archive.
    EXPECT_TRUE(WriteBMP(dir.File("p.bmp").c_str(), image));
    FreeBMP(image);
    return ReadWholeFile(dir.File("p.bmp"));
}

// A map of 10 x 10 with two models (so that objects can be placed) and the trigger file given.
void AddField(std::map<std::string, Bytes> &files, const std::string &name, const Bytes &ctg)
{
    RaSMapLevelInfo info = {};
    info.nWidth = 10;
    info.nHeight = 10;
    info.fTileSize = 1.0f;
    std::strcpy(info.szHeightMap, "h.bmp");
    RaSMapQQQ qqq;
    qqq.shape = {{3, 5.0f, 5.0f, 5.0f, 5.0f}};
    RaSQqqStaticObject record = {};
    // Steps of five hit the diagonal of the 4 x 4 matrix: 0, 5, 10 and 15.
    for (int i = 0; i < 4; ++i)
        record.afMatrix[i * 5] = 1.0f;
    // Elements 12 and 14 are x and z of the last row, which holds the position. The object stands
    // at (8.5, 8.5), away from the places the tests use, under the id 900.
    record.afMatrix[12] = 8.5f;
    record.afMatrix[14] = 8.5f;
    record.wObjectId = 900;
    qqq.statics = {record};
    std::vector<RaSTrObjectFileStruct> models(2);
    std::strcpy(models[0].szFileName, "door");
    std::strcpy(models[1].szFileName, "box");
    // Folder and file carry the same name, as in "Fld/Fld.ifo". The name must match the folder
    // that FindField returns, or the map will not find its files.
    const std::string base = name + "/" + name;
    files[base + ".ifo"] = MapWriter::IFO(info);
    files[name + "/h.bmp"] = Picture(8);
    files[base + ".opg"] = Picture(16);
    files[base + ".qqq"] = MapWriter::QQQ(qqq);
    files[base + ".ocg"] = MapWriter::OCG(models);
    // Empty bytes leave the file out altogether. That is a different case from a file that holds
    // only a count of 0, which MapWriter::CTG({}) gives.
    if (!ctg.empty())
        files[base + ".ctg"] = ctg;
}

// The sound and music tables; a table left out is not in the archive.
std::map<std::string, Bytes> Tables(bool sounds = true, bool music = true)
{
    std::map<std::string, Bytes> files;
    if (sounds)
    {
        SbTableWriter table;
        table.AddInt(1).AddCharString("ding").EndRow();
        table.AddInt(2).AddCharString("dong").EndRow();
        table.AddInt(1).AddCharString("other").EndRow(); // a repeated id keeps the first row
        files["MATCHING_SOUND.clt"] = table.GetClt();
    }
    if (music)
    {
        SbTableWriter table;
        table.AddInt(5).AddCharString("theme").EndRow();
        files["MATCHING_BGM.clt"] = table.GetClt();
    }
    // With both tables left out the archive still gets one entry.
    if (files.empty())
        files["OTHER.clt"] = SbTableWriter().GetClt();
    return files;
}

// The lobby and guide board tables of the environment table: one row each.
void LoadNames()
{
    // The lobby table has one more text column than the guide board table, hence the flag. The ids
    // 31 and 41 are the name keys that the icon tests pass.
    struct Table
    {
        int table;
        int id;
        std::u16string name;
        bool desc;
    } tables[] = {{RaCEnvDB::TABLE_LOBBY, 31, u"Blue Lobby", true}, {RaCEnvDB::TABLE_GUIDE_BOARD, 41, u"Board", false}};
    for (const Table &t : tables)
    {
        SbTableWriter writer;
        writer.AddInt(t.id).AddWordString(t.name);
        if (t.desc)
            writer.AddWordString(u"about");
        writer.EndRow();
        const std::string plain = writer.GetPlain();
        DecryptManager data;
        // A failed ASSERT leaves only this function, not the test that called it. The test then
        // goes on without the names and fails at its own checks.
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(t.table, data, "names"));
    }
}

// Game text 1707, the warp's icon name outside school zones.
void LoadTexts(RaCLocaleString &texts)
{
    SbTableWriter writer;
    // The name checked later is the second of the three texts, so a reader that took the first
    // would give "t" instead of "Warp Gate".
    writer.AddInt(1707).AddWordString(u"t").AddWordString(u"Warp Gate").AddWordString(u"").EndRow();
    const std::string plain = writer.GetPlain();
    DecryptManager data;
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    ASSERT_EQ(1, texts.LoadTable(data, 0, "_L.clt"));
}

Bytes Int32(int32_t value)
{
    return LE(value);
}

// The recorded body as Bytes, so that it can be compared with Int32().
Bytes Body(const RecordedRequest &request)
{
    return std::string(request.body.begin(), request.body.end());
}

// ---- the fixture ---------------------------------------------------------------------------------

class TriggerMgrTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        s_Sent.clear();
        s_Sounds.clear();
        s_SetMotionFlag = 0;
        s_CellAtRender40 = -1;
        s_Field = 7;
        // A missing entry in g_RaGameCalls is logged only once. Forgetting that here lets each
        // test see the message, whatever ran before it.
        RaForgetTriggerEntriesMissing();
        // All entries start empty and only the two for fields are filled, so alarms and skills
        // count as missing until a test sets them.
        g_RaGameCalls = {};
        g_RaGameCalls.pfnGetCurFieldID = &CurField;
        g_RaGameCalls.pfnFindField = &FindField;
        RaSetReceivers(g_Receivers);
        SetZone(0, 0);
        SetGameDetail(7, 0);
        engine.SetSounds(&sounds);
        // The sound and music tables must be in slot 24 before triggers->Init() below, which reads
        // them and fails without them.
        tables = std::make_unique<TestArchive>(Tables());
        engine.SetArchive(24, tables->Get());

        s_pUI = new Recorder(-7);
        server = std::make_unique<RecordingServerObject>(s_pServer);
        map = new RaCTrHMapNvMesh;
        // The details hold the ids that engine.Add returns: 3 for the map and 0 for the avatar.
        // The manager's actions reach both objects by way of them.
        SetGameDetail(3, engine.Add(map));
        map->SetRenderer(MAP_TWIN);
        map->Init();
        s_pMap = map;
        avatar = new TestObject;
        SetGameDetail(0, engine.Add(avatar));
        avatar->SetRenderer(AVATAR_TWIN);
        triggers = new RaCTriggerMgr;
        engine.Add(triggers);
        // Constructing the manager makes it the singleton, and loading a map then hands its
        // buttons to this very object.
        ASSERT_EQ(triggers, RaCTriggerMgr::GetSingletonPtr());
        ASSERT_EQ(1, triggers->Init());
    }
    void TearDown() override
    {
        // The map finishes while the server object, the receivers and the game details are still
        // in place. After that the globals are cleared, since they outlive the fixture and would
        // hold pointers into it.
        map->Finish();
        s_pMap = nullptr;
        server.reset();
        delete s_pUI;
        s_pUI = nullptr;
        g_RaGameCalls = {};
        RaSetReceivers(nullptr);
        for (int detail : {0, 3, 7})
            SetGameDetail(detail, 0);
        SetZone(0, 0);
    }
    // Reads the current field from the files and finishes as when the twin is done.
    void Load(const std::map<std::string, Bytes> &files)
    {
        // The archive is kept in a member because a later MSG_LOAD_FIELD, sent without Load(),
        // still reads from slot 5.
        maps = std::make_unique<TestArchive>(files);
        engine.SetArchive(5, maps->Get());
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(1));
        map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOADED, 0, 0, 0);
    }
    // With an empty list this still loads a whole map with its two models, which is what the tests
    // of objects and warps need.
    void LoadButtons(const std::vector<RaSTriggerRecord> &records)
    {
        std::map<std::string, Bytes> files;
        AddField(files, "Fld", MapWriter::CTG(records));
        Load(files);
    }
    // Two updates, and each one tests the buttons. In between, the player stands at the new x and
    // the old z: from (1, 1) to (6, 6) the way goes through (6, 1), which leaves the first area
    // before the second is entered.
    void MoveTo(float x, float z)
    {
        triggers->UpdateTriggerParam(RaTRGPARAM_PC_X, x);
        triggers->UpdateTriggerParam(RaTRGPARAM_PC_Z, z);
    }
    // The requests the server object got since the last call, as "push 3" or "release 3".
    std::vector<std::string> Requests()
    {
        std::vector<std::string> out;
        // Each request must come from sender -4 with a body of exactly one 32-bit id. Taking the
        // list also empties it, so a test that wants the raw bytes has to read m_Requests before
        // calling this.
        for (const RecordedRequest &request : server->m_Requests)
        {
            EXPECT_EQ(-4, request.sender);
            EXPECT_EQ(4u, request.body.size());
            int32_t id = 0;
            // A body that is too short is copied as far as it goes, so the failed size check above
            // is reported without reading past its end.
            std::memcpy(&id, request.body.data(), std::min<size_t>(4, request.body.size()));
            out.push_back(std::string(request.id == PUSH      ? "push "
                                      : request.id == RELEASE ? "release "
                                                              : "other ") +
                          std::to_string(id));
        }
        server->m_Requests.clear();
        return out;
    }
    // Filters by target and keeps the order. Nothing is removed, so without a clear in between a
    // second call returns the same messages again.
    std::vector<Sent> To(int target)
    {
        std::vector<Sent> out;
        for (const Sent &sent : s_Sent)
            if (sent.target == target)
                out.push_back(sent);
        return out;
    }
    RaSTriggerMinimapIcon Icon(const Sent &sent)
    {
        RaSTriggerMinimapIcon icon = {};
        // The block must be exactly one icon record. The copy is limited to the smaller size, so a
        // wrong one fails the check without overrunning the record.
        EXPECT_EQ(sizeof(icon), sent.node.size());
        std::memcpy(&icon, sent.node.data(), std::min(sizeof(icon), sent.node.size()));
        return icon;
    }

    // Declared before the engine and so destroyed after it, which keeps the engine's pointer to
    // the sound manager valid for the engine's whole life.
    RecordingSoundMgr sounds;
    TriggerEngine engine;
    std::unique_ptr<TestArchive> tables;
    std::unique_ptr<TestArchive> maps;
    std::unique_ptr<RecordingServerObject> server;
    RaCSvrRequestSender sender;
    // These three were handed to engine.Add, and TearDown deletes none of them.
    RaCTrHMapNvMesh *map = nullptr;
    TestObject *avatar = nullptr;
    RaCTriggerMgr *triggers = nullptr;
};

// ---- conditions ------------------------------------------------------------------------------------

TEST(TriggerCondition, OperatorsAgainstParameterValues)
{
    // The parameter stands on the left and the value on the right: p 2.1 and v 2.0 is true for
    // GREATER and false for LESS_EQUAL. AND and OR without children are true, and so is an
    // operator number that does not exist.
    struct Case
    {
        RaETrgConOperator op;
        float p, v;
        int result;
    } cases[] = {
        {RaTRGCON_TRUE, 0.0f, 1.0f, 1},
        {RaTRGCON_NOT_ZERO, 0.0f, 0.0f, 0},
        {RaTRGCON_NOT_ZERO, -0.5f, 0.0f, 1},
        {RaTRGCON_ZERO, 0.0f, 3.0f, 1},
        {RaTRGCON_ZERO, 2.0f, 0.0f, 0},
        {RaTRGCON_EQUAL, 2.5f, 2.5f, 1},
        {RaTRGCON_EQUAL, 2.5f, 2.0f, 0},
        {RaTRGCON_NOT_EQUAL, 2.5f, 2.0f, 1},
        {RaTRGCON_NOT_EQUAL, 2.0f, 2.0f, 0},
        {RaTRGCON_GREATER_EQUAL, 2.0f, 2.0f, 1},
        {RaTRGCON_GREATER_EQUAL, 1.9f, 2.0f, 0},
        {RaTRGCON_LESS_EQUAL, 2.0f, 2.0f, 1},
        {RaTRGCON_LESS_EQUAL, 2.1f, 2.0f, 0},
        {RaTRGCON_GREATER, 2.0f, 2.0f, 0},
        {RaTRGCON_GREATER, 2.1f, 2.0f, 1},
        {RaTRGCON_LESS, 2.0f, 2.0f, 0},
        {RaTRGCON_LESS, 1.9f, 2.0f, 1},
        {RaTRGCON_AND, 0.0f, 5.0f, 1},
        {RaTRGCON_OR, 0.0f, 5.0f, 1},
        {static_cast<RaETrgConOperator>(11), 0.0f, 5.0f, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.op) << " " << c.p << " " << c.v);
        // The parameter read from the list, as a node evaluates it.
        const std::vector<float> params = {0.0f, 0.0f, c.p, 0.0f, 0.0f};
        // The parameter sits at index 2 among zeros. Reading another index would fail cases such
        // as 2.0 >= 2.0, which would become 0.0 >= 2.0.
        RaCTrgCondition node;
        node.SetCondition(c.op, c.v, 2, 1);
        // -1 means not evaluated yet, which differs from 0 for false. The tests of the buttons
        // rely on this too.
        EXPECT_EQ(-1, node.GetResult());
        EXPECT_EQ(c.result, node.Evaluate(2, params));
    }
    // No parameter, and one past the list, read as 0.0.
    RaCTrgCondition none;
    // The list holds only sevens, so the ZERO condition can be true only if the value did not come
    // from the list. The index 5 below is the first one past a list of five.
    none.SetCondition(RaTRGCON_ZERO, 0.0f, -1, 1);
    EXPECT_EQ(1, none.Evaluate(0, {7.0f}));
    none.SetCondition(RaTRGCON_ZERO, 0.0f, 5, 1);
    EXPECT_EQ(1, none.Evaluate(0, {7.0f, 7.0f, 7.0f, 7.0f, 7.0f}));
}

TEST(TriggerCondition, AllOfEvaluatesEveryChildAndAnyOfStopsAtTheFirstTrue)
{
    const std::vector<float> params = {1.0f, 0.0f};
    // Both kinds of child look at parameter 0, which is 1.0: ZERO gives a false child and NOT_ZERO
    // a true one.
    auto child = [](RaETrgConOperator op) {
        auto *node = new RaCTrgCondition;
        node->SetCondition(op, 0.0f, 0, 1);
        return node;
    };
    RaCTrgCondition all;
    all.SetCondition(RaTRGCON_AND, 0.0f, -1, 1);
    RaCTrgCondition *falseChild = child(RaTRGCON_ZERO);
    RaCTrgCondition *trueChild = child(RaTRGCON_NOT_ZERO);
    // The false child comes first. If the walk stopped there, the true one would still have -1 as
    // its result.
    all.AddChild(falseChild);
    all.AddChild(trueChild);
    EXPECT_EQ(&all, trueChild->GetParent());
    EXPECT_EQ(0, all.Evaluate(0, params));
    EXPECT_EQ(0, falseChild->GetResult());
    EXPECT_EQ(1, trueChild->GetResult()); // evaluated after the false one

    RaCTrgCondition any;
    any.SetCondition(RaTRGCON_OR, 0.0f, -1, 1);
    RaCTrgCondition *first = child(RaTRGCON_ZERO);
    RaCTrgCondition *hit = child(RaTRGCON_NOT_ZERO);
    RaCTrgCondition *after = child(RaTRGCON_NOT_ZERO);
    any.AddChild(first);
    any.AddChild(hit);
    any.AddChild(after);
    EXPECT_EQ(1, any.Evaluate(0, params));
    EXPECT_EQ(0, first->GetResult());
    EXPECT_EQ(1, hit->GetResult());
    EXPECT_EQ(-1, after->GetResult()); // the walk ended at the first true child

    // Setting a condition again forgets the result and the children.
    any.SetCondition(RaTRGCON_TRUE, 0.0f, -1, 0);
    EXPECT_EQ(-1, any.GetResult());
    EXPECT_TRUE(any.GetChildren().empty());
}

TEST_F(TriggerMgrTest, TheFourEdgesOfAButtonAreInside)
{
    // The arguments are smallest x, largest z, largest x and smallest z.
    triggers->AddTriggerButton(3, 2.0f, 8.0f, 6.0f, 4.0f); // x 2 to 6, z 4 to 8
    ASSERT_EQ(1u, triggers->GetButtons().size());
    RaCTrigger *button = triggers->GetButtons()[0];
    EXPECT_EQ(3, button->GetID());
    struct Case
    {
        float x, z;
        int inside;
    } cases[] = {{2.0f, 6.0f, 1},  {6.0f, 6.0f, 1},  {4.0f, 4.0f, 1},  {4.0f, 8.0f, 1},  {2.0f, 4.0f, 1},
                 {1.99f, 6.0f, 0}, {6.01f, 6.0f, 0}, {4.0f, 3.99f, 0}, {4.0f, 8.01f, 0}, {0.0f, 0.0f, 0}};
    // Each side is tried on the edge and 0.01 beyond it: x 2.0 is inside and 1.99 is not. The
    // corner (2, 4) lies on two edges at once and still counts as inside.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(c.inside, button->Evaluate(0, {c.x, c.z, 0.0f, 0.0f, 0.0f}));
    }
}

// ---- reports ------------------------------------------------------------------------------------------

TEST_F(TriggerMgrTest, UpdatesReachOneMoreButtonEachAndReportWalkingInAndOut)
{
    // The areas are squares on the diagonal: 0 to 2, 5 to 7 and 8 to 9. A move in x alone
    // therefore leaves one area without entering the next, which fixes the order of release and
    // push.
    LoadButtons({Button(3, 0.0f, 2.0f, 2.0f, 0.0f), Status(50, 2, 1, 4), Button(4, 5.0f, 7.0f, 7.0f, 5.0f),
                 Button(5, 8.0f, 9.0f, 9.0f, 8.0f)});
    const std::vector<RaCTrigger *> &buttons = triggers->GetButtons();
    ASSERT_EQ(3u, buttons.size()); // the status record keeps nothing
    EXPECT_EQ(3, buttons[0]->GetID());
    EXPECT_EQ(4, buttons[1]->GetID());
    EXPECT_EQ(5, buttons[2]->GetID());

    // Outside every area: each update evaluates one more button and reports nothing for it.
    triggers->UpdateTriggerParam(RaTRGPARAM_PC_X, 20.0f);
    // A result of -1 marks a button that no update has reached. Each update tests the buttons
    // already reached and then one more, so three updates are needed before all three can report.
    EXPECT_EQ(0, buttons[0]->GetResult());
    EXPECT_EQ(-1, buttons[1]->GetResult());
    EXPECT_EQ(-1, buttons[2]->GetResult());
    triggers->UpdateTriggerParam(RaTRGPARAM_PC_Z, 20.0f); // z alone goes on
    EXPECT_EQ(0, buttons[1]->GetResult());
    EXPECT_EQ(-1, buttons[2]->GetResult());
    triggers->UpdateTriggerParam(RaTRGPARAM_PC_Z, 20.0f);
    EXPECT_EQ(0, buttons[2]->GetResult());
    EXPECT_TRUE(Requests().empty());

    // The x update leads to (1, 20), outside every area. The z update then enters button 3, so
    // there is one push.
    MoveTo(1.0f, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"push 3"}, Requests());
    MoveTo(6.0f, 6.0f); // out of the first, into the second
    EXPECT_EQ((std::vector<std::string>{"release 3", "push 4"}), Requests());
    // Update by update: (8.5, 6) leaves button 4 and is not yet inside 5, then (8.5, 8.5) enters
    // 5.
    MoveTo(8.5f, 8.5f);
    EXPECT_EQ((std::vector<std::string>{"release 4", "push 5"}), Requests());

    // The bytes of the requests as the server object writes them.
    MoveTo(0.5f, 0.5f);
    // Read before Requests(), which would empty the list. The bodies hold the button ids 5 and 3,
    // not the trigger ids 905 and 903.
    ASSERT_EQ(2u, server->m_Requests.size());
    EXPECT_EQ(RELEASE, server->m_Requests[0].id);
    EXPECT_EQ(Int32(5), Body(server->m_Requests[0]));
    EXPECT_EQ(PUSH, server->m_Requests[1].id);
    EXPECT_EQ(Int32(3), Body(server->m_Requests[1]));
}

TEST_F(TriggerMgrTest, APlayerWhoStartsInsideIsPushedOnlyAfterLeavingAndComingBack)
{
    LoadButtons({Button(7, 0.0f, 4.0f, 4.0f, 0.0f)});
    // The first evaluation only stores its result, since there is no earlier one to compare it
    // with. It must already give inside at the new x and the old z, or the second update would see
    // a change and push.
    MoveTo(2.0f, 2.0f); // the first update evaluates, the second finds no change
    EXPECT_EQ(1, triggers->GetButtons()[0]->GetResult());
    EXPECT_TRUE(Requests().empty());
    MoveTo(3.0f, 3.0f);
    EXPECT_TRUE(Requests().empty());
    // A release needs only an earlier result of 1, not an earlier push, so leaving is reported
    // even though entering was not.
    MoveTo(6.0f, 2.0f);
    EXPECT_EQ(std::vector<std::string>{"release 7"}, Requests());
    MoveTo(2.0f, 2.0f);
    EXPECT_EQ(std::vector<std::string>{"push 7"}, Requests());
}

TEST_F(TriggerMgrTest, SetTriggerParamNeverReTestsAndBadIndexesAreIgnored)
{
    LoadButtons({Button(7, 0.0f, 4.0f, 4.0f, 0.0f)});
    MoveTo(9.0f, 9.0f);
    MoveTo(9.0f, 9.0f);
    ASSERT_EQ(0, triggers->GetButtons()[0]->GetResult());
    // Both values now lie inside the area, but the stored result stays 0 because setting a
    // parameter evaluates nothing.
    triggers->SetTriggerParam(RaTRGPARAM_PC_X, 1.0f);
    triggers->SetTriggerParam(RaTRGPARAM_PC_Z, 1.0f);
    EXPECT_EQ(1.0f, triggers->GetParameter(0));
    EXPECT_EQ(0, triggers->GetButtons()[0]->GetResult());
    EXPECT_TRUE(Requests().empty());
    triggers->UpdateTriggerParam(RaTRGPARAM_4, 3.0f); // only 0 and 1 re-test
    EXPECT_EQ(3.0f, triggers->GetParameter(4));
    EXPECT_TRUE(Requests().empty());
    // z is already 1.0 here. The update tests the buttons all the same, whether the value changes
    // or not, and finds the player inside.
    triggers->UpdateTriggerParam(RaTRGPARAM_PC_Z, 1.0f);
    EXPECT_EQ(std::vector<std::string>{"push 7"}, Requests());

    // The indexes run from 0 to 4, so these are the first one past the end and one before the
    // start. Writing there changes no other parameter, and reading there gives 0.0.
    for (int index : {5, -1})
    {
        SCOPED_TRACE(index);
        triggers->SetTriggerParam(static_cast<RaETriggerParam>(index), 9.0f);
        triggers->UpdateTriggerParam(static_cast<RaETriggerParam>(index), 9.0f);
        EXPECT_EQ(0.0f, triggers->GetParameter(index));
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(9.0f, triggers->GetParameter(i));
    }
    EXPECT_TRUE(Requests().empty());
}

// ---- the map's trigger file -------------------------------------------------------------------------

TEST_F(TriggerMgrTest, StatusKindsBecomeOperators)
{
    // The entries of both lists belong together by position: kind 1 gives operator 7 and kind 5
    // gives operator 3. Kinds outside 1 to 5 give 0.
    const int expected[] = {0, 7, 8, 5, 6, 3, 0, 0};
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, -1};
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(expected[i], int(RaCTrHMapNvMesh::StatusOperator(kinds[i]))) << kinds[i];
}

TEST_F(TriggerMgrTest, ANewFieldStartsWithItsOwnButtons)
{
    // Both fields are in one archive, so the change to field 8 below needs only the load message
    // and not a new Load().
    std::map<std::string, Bytes> files;
    AddField(files, "Fld", MapWriter::CTG({Button(1, 0, 1, 1, 0), Button(2, 2, 3, 3, 2)}));
    AddField(files, "Two", MapWriter::CTG({Button(9, 0, 1, 1, 0)}));
    Load(files);
    ASSERT_EQ(2u, triggers->GetButtons().size());

    // The same field again reads nothing and keeps its buttons.
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(2));
    EXPECT_EQ(2u, triggers->GetButtons().size());

    // Another field: only its own buttons, so the old areas report no foreign ids.
    s_Field = 8;
    map->MessageProc(0, RaCTrHMapNvMesh::MSG_LOAD_FIELD, 0, 0, DWORD_PTR(3));
    ASSERT_EQ(1u, triggers->GetButtons().size());
    EXPECT_EQ(9, triggers->GetButtons()[0]->GetID());
    // (2.5, 2.5) lies in the old area of button 2, which would show up here if it had been kept.
    // The move also gives button 9 its first result, outside, so that the next move is reported as
    // a push.
    MoveTo(2.5f, 2.5f);
    MoveTo(0.5f, 0.5f);
    EXPECT_EQ(std::vector<std::string>{"push 9"}, Requests());

    // A field without a trigger file has none; UnloadTrigger itself keeps the buttons.
    files.erase("Two/Two.ctg");
    // The file was erased only from the local list and the loaded archive still has it. The button
    // that remains here was never read again; it was kept.
    triggers->UnloadTrigger();
    EXPECT_EQ(1u, triggers->GetButtons().size());
    s_Field = 7;
    // The field goes from 8 back to 7 here, so Load() does read it, this time from an archive
    // without the trigger file. The buttons must be gone although the file that would replace them
    // is missing.
    files.erase("Fld/Fld.ctg");
    Load(files);
    EXPECT_TRUE(triggers->GetButtons().empty());
    EXPECT_EQ(10.0f, map->GetSize().x); // the map itself loaded
}

TEST_F(TriggerMgrTest, ACutTriggerFileKeepsItsWholeRecords)
{
    // The count says 5 and three records follow. With the last byte cut off only two are whole,
    // and these are kept and named in the log.
    Bytes ctg = MapWriter::CTG(5, {Button(1, 0, 1, 1, 0), Button(2, 2, 3, 3, 2), Button(3, 4, 5, 5, 4)});
    ctg.resize(ctg.size() - 1); // the third record is cut
    std::map<std::string, Bytes> files;
    AddField(files, "Fld", ctg);
    // Capturing must begin before Load(), which writes the message.
    LogCapture log;
    Load(files);
    ASSERT_EQ(2u, triggers->GetButtons().size());
    EXPECT_EQ(2, triggers->GetButtons()[1]->GetID());
    EXPECT_TRUE(log.Has("[RaCTrHMapNvMesh::LoadTrigger] Fld\\Fld.ctg: 5 triggers announced, 2 in the file.\n"))
        << log.Text();

    // Read from memory: a count alone, and a file too short for its count.
    std::vector<RaSTriggerRecord> records;
    // A count of 0 is a valid file and returns 1. A single byte is too short for the count, and a
    // count of 1 without its record is too short as well; both return 0 and give no records.
    EXPECT_EQ(1, RaMapReadCTG(*MemorySource(MapWriter::CTG({})), records));
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(0, RaMapReadCTG(*MemorySource(Bytes(1, '\x01')), records));
    EXPECT_EQ(0, RaMapReadCTG(*MemorySource(MapWriter::CTG(1, {})), records));
    EXPECT_TRUE(records.empty());
}

// ---- server objects and minimap icons ---------------------------------------------------------------

TEST_F(TriggerMgrTest, ServerObjectsGetTheIconsOfTheirTypes)
{
    LoadButtons({});
    LoadNames();
    // Drops what loading the map sent, so that each case below finds only its own messages.
    s_Sent.clear();
    struct Case
    {
        int type, icon;
    } cases[] = {{1, 9}, {2, 8}, {3, 11}, {4, 10}, {6, 12}, {5, 0}};
    // Only a case with an icon raises the id, because the case without one leaves the loop body
    // early. It therefore has to stay last: the icons get 100 to 104 and type 5 gets 105, the id
    // used at the end.
    int id = 100;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.type);
        // Types 3, 4 and 6 are given the lobby's key as well, yet their names must be empty. This
        // shows that the key is looked up only for the kinds that have a name table.
        const int nameKey = c.type == 1 ? 41 : 31;
        triggers->AddObject(id, static_cast<SBMSG::_TypeObject>(c.type), nameKey, 1000 + id, 1, 4.5f, 3.5f, 0, 0, 0);
        ASSERT_NE(nullptr, map->GetObjectA(id)); // placed whatever the type
        engine.Deliver();
        const std::vector<Sent> ui = To(-7);
        s_Sent.clear();
        if (!c.icon)
        {
            EXPECT_TRUE(ui.empty());
            continue;
        }
        ASSERT_EQ(1u, ui.size());
        EXPECT_EQ(290, ui[0].msg);
        // Recorder has put the node's type here in place of the block's address.
        EXPECT_EQ(DWORD_PTR(QxCParamNode::TYPE_VECTOR), ui[0].value1);
        EXPECT_EQ(4.5f, s_pUI->m_Positions.back().x);
        EXPECT_EQ(0.0f, s_pUI->m_Positions.back().y);
        EXPECT_EQ(3.5f, s_pUI->m_Positions.back().z);
        const RaSTriggerMinimapIcon icon = Icon(ui[0]);
        EXPECT_EQ(c.icon, icon.nIcon);
        EXPECT_EQ(id, icon.nID);
        EXPECT_EQ(1, icon.nDisplay);
        const char *name = c.icon == 9 ? "Board" : c.icon == 8 ? "Blue Lobby" : "";
        EXPECT_STREQ(name, icon.szName);
        ++id;
    }
    // Every node used for the icons and positions has been given back by now.
    EXPECT_EQ(0, engine.NodesOut());

    // Destroying: the icon of the same kind goes, then the object; an unknown id does nothing.
    triggers->DestroyObject(100);
    triggers->DestroyObject(777);
    engine.Deliver();
    EXPECT_EQ(nullptr, map->GetObjectA(100));
    ASSERT_EQ(1u, To(-7).size());
    EXPECT_EQ(291, To(-7)[0].msg);
    EXPECT_EQ(DWORD_PTR(9), To(-7)[0].value1);
    EXPECT_EQ(DWORD_PTR(100), To(-7)[0].value2);
    s_Sent.clear();
    triggers->DestroyObject(105); // the auction had no icon
    engine.Deliver();
    EXPECT_TRUE(To(-7).empty());
    EXPECT_EQ(nullptr, map->GetObjectA(105));
}

TEST_F(TriggerMgrTest, IconDisplayAndNames)
{
    LoadButtons({});
    LoadNames();
    RaCLocaleString texts;
    LoadTexts(texts);
    // texts is a local variable, so the pointer must be put back before it goes out of scope.
    RaCLocaleString *const before = RaCLocaleString::ms_pCurrent;
    RaCLocaleString::ms_pCurrent = &texts;
    struct Case
    {
        const char *what;
        int zone, dialog;
        _TypeMinimapIcon icon;
        int nameKey;
        int display;
        const char *name;
    } cases[] = {
        {"warp outside school zones", 2, 0, RaMINIMAP_WARP, 8, 1, "Warp Gate"},
        {"warp in a school zone", 3, 0, RaMINIMAP_WARP, 8, 4, "Second"},
        {"warp in a school zone to no field", 1, 0, RaMINIMAP_WARP, 99, 4, "Warp Gate"},
        {"lobby with the dialog 1", 0, 1, RaMINIMAP_LOBBY, 31, 4, "Blue Lobby"},
        {"lobby with another dialog", 0, 3, RaMINIMAP_LOBBY, 31, 1, "Blue Lobby"},
        {"unknown lobby", 0, 0, RaMINIMAP_LOBBY, 32, 1, ""},
        {"guide board in zone 4", 4, 0, RaMINIMAP_GUIDE_BOARD, 41, 4, "Board"},
        {"locker", 0, 0, RaMINIMAP_LOCKER, 41, 1, ""},
    };
    int id = 200;
    for (const Case &c : cases)
    {
        // In these cases the display is 4 in zones 1, 3 and 4 or with dialog 1, and 1 otherwise. A
        // warp is named after its target field only in a school zone: key 8 gives "Second" in zone
        // 3, while zone 2 and the unknown field 99 both fall back to text 1707.
        SCOPED_TRACE(c.what);
        SetZone(c.zone, 0);
        SetGameDetail(7, c.dialog);
        // The messages of this first pair are delivered and cleared. Only those of the two calls
        // further down are counted.
        triggers->AddObject(id, SBMSG::OBJ_LOCKER, 0, 1000 + id, 1, 1.5f, 1.5f, 0, 0, 0);
        triggers->DestroyObject(id);
        engine.Deliver();
        s_Sent.clear();
        // The display the object gets, then the name of the icon asked for.
        triggers->AddObject(id, SBMSG::OBJ_LOCKER, 0, 1000 + id, 1, 1.5f, 1.5f, 0, 0, 0);
        // The fourth argument is 0, so the message has no position and the coordinates after it go
        // unused. The display is passed in here, which is why the case's display is checked on the
        // first message.
        triggers->InsertMinimapObject(c.icon, id, RaICON_DISPLAY_NORMAL, 0, 0.0f, 0.0f, c.nameKey);
        engine.Deliver();
        const std::vector<Sent> ui = To(-7);
        ASSERT_EQ(2u, ui.size());
        EXPECT_EQ(c.display, Icon(ui[0]).nDisplay);
        EXPECT_EQ(0u, ui[1].value1); // no position
        EXPECT_STREQ(c.name, Icon(ui[1]).szName);
        ++id;
    }
    RaCLocaleString::ms_pCurrent = before;
}

TEST_F(TriggerMgrTest, CleanAllObjectTellsTheMinimapFirst)
{
    LoadButtons({});
    triggers->AddObject(1, SBMSG::OBJ_DANCE, 0, 1001, 1, 4.0f, 4.0f, 0, 0, 0);
    engine.Deliver();
    s_Sent.clear();
    triggers->CleanAllObject();
    // The object is gone at once, while the message for the minimap waits for Deliver(). One
    // message 292 covers all icons; there is no 291 for the single object.
    EXPECT_EQ(nullptr, map->GetObjectA(1));
    engine.Deliver();
    ASSERT_EQ(1u, To(-7).size());
    EXPECT_EQ(292, To(-7)[0].msg);
    triggers->SetVisibleObject(1, 0); // gone: nothing to do
    triggers->ChangeObjectState(1, 1);
}

// ---- actions on the map ---------------------------------------------------------------------------------

TEST_F(TriggerMgrTest, ObjectActionsForwardToTheMap)
{
    LoadButtons({});
    // Id 70 uses model 1. AddField gives the map two models, so index 7 below fails and returns 0
    // without adding object 71.
    EXPECT_EQ(1, triggers->ActAddObject(2.5f, 3.5f, 70, 1, 2, 9, 0, 1, 0, 0, 40, 100, 0));
    RaCTrLogicalObject *object = map->GetLogicalTerrainObject(70);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(RaOBJ_TRIGGER, object->GetType());
    EXPECT_EQ(9, object->GetParam().nType);
    EXPECT_EQ(40, object->GetParam().nHP);
    EXPECT_EQ(100, object->GetParam().nMaxHP);
    EXPECT_EQ(0, triggers->ActAddObject(2.5f, 3.5f, 71, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0)); // no such model

    // The steps run in this order on the one object and build on each other: destroying must
    // change the animation from the 4 set before to 3. The last step asks the map and not the
    // pointer, which is no longer valid after the removal.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        std::function<bool()> done;
    } steps[] = {
        {"status", [&] { triggers->ActChangeObjectStatus(70, 2, 25); }, [&] { return object->GetParam().nHP == 25; }},
        {"animation", [&] { triggers->ActSetObjectAnimation(70, 4, 1, 1, 1); },
         [&] { return object->GetAnimation() == 4; }},
        {"destroy", [&] { triggers->ActDestroyObject(70, 0); },
         [&] { return object->GetParam().bDestroyed == 1 && object->GetAnimation() == 3; }},
        {"remove", [&] { triggers->ActRemoveObject(70, 1); },
         [&] { return map->GetLogicalTerrainObject(70) == nullptr; }},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(step.done());
    }
    // Scenery keeps its animation.
    RaCTrLogicalObject *scenery = map->GetLogicalTerrainObject(900);
    ASSERT_NE(nullptr, scenery);
    const int animation = scenery->GetAnimation();
    // The animation asked for is 3 more than the current one, so an accepted change could not go
    // unnoticed.
    triggers->ActSetObjectAnimation(900, unsigned(animation + 3), 1, 1, 1);
    EXPECT_EQ(animation, scenery->GetAnimation());
}

TEST_F(TriggerMgrTest, WarpsAddAnIconAndLoseItOnlyWhenRemoved)
{
    LoadButtons({});
    s_Sent.clear();
    // The zone is 0 here, so the destination 12 is dropped and stored as -1. The second warp is
    // added in zone 1 and keeps its 8.
    triggers->ActAddWarp(3, 5.5f, 5.5f, 80, 1, 0, 12); // not a school zone: no destination
    ASSERT_EQ(1u, map->GetWarps().size());
    EXPECT_EQ(-1, map->GetWarps()[0].nDestMapID);
    EXPECT_EQ(80, map->GetWarps()[0].nObjectID);
    EXPECT_EQ(6, map->GetLogicalTerrainObject(80)->GetParam().nType);
    SetZone(1, 0);
    triggers->ActAddWarp(4, 6.5f, 6.5f, 81, 1, 0, 8);
    EXPECT_EQ(8, map->GetWarps()[1].nDestMapID);
    engine.Deliver();
    ASSERT_EQ(2u, To(-7).size());
    EXPECT_EQ(RaMINIMAP_WARP, Icon(To(-7)[0]).nIcon);
    // The icon carries the warp's id 3 and not its object id 80. Removing the warp below has to
    // name the same id, or the icon would stay on the minimap.
    EXPECT_EQ(3, Icon(To(-7)[0]).nID);
    EXPECT_EQ(4, Icon(To(-7)[1]).nDisplay);
    EXPECT_STREQ("Second", Icon(To(-7)[1]).szName);
    s_Sent.clear();

    triggers->ActRemoveWarp(3);
    triggers->ActRemoveWarp(77); // no such warp: nothing posted
    engine.Deliver();
    ASSERT_EQ(1u, To(-7).size());
    EXPECT_EQ(291, To(-7)[0].msg);
    EXPECT_EQ(DWORD_PTR(1), To(-7)[0].value1);
    EXPECT_EQ(DWORD_PTR(3), To(-7)[0].value2);
    ASSERT_EQ(1u, map->GetWarps().size());
    EXPECT_EQ(4, map->GetWarps()[0].nWarpID);
}

TEST_F(TriggerMgrTest, MotionMapTellsTheAvatarsTwinThenChangesTheCells)
{
    LoadButtons({});
    // The cells go from (0, 0) to (1, 1) with both corners included, and kind 0 turns them into 1.
    // The last argument is notify; without it the twin gets message 40 alone.
    triggers->ActChangeMotionMap(0, 0, 1, 1, 0, 0);
    std::vector<Sent> twin = To(-100);
    ASSERT_EQ(1u, twin.size());
    EXPECT_EQ(40, twin[0].msg);
    EXPECT_EQ(DWORD_PTR(0), twin[0].value2);
    // The twin receives the corners as four 32-bit integers, 16 bytes in all, and the kind
    // separately in value2.
    const int32_t rect[4] = {0, 0, 1, 1};
    EXPECT_EQ(Bytes(reinterpret_cast<const char *>(rect), 16), twin[0].node);
    EXPECT_EQ(0, s_CellAtRender40);                      // told before the cells changed
    EXPECT_EQ(1, map->GetPropertyCells()->cells[0]);     // then changed
    // A row has nine cells, so (1, 1) is at 9 + 1.
    EXPECT_EQ(1, map->GetPropertyCells()->cells[9 + 1]); // (1, 1)
    EXPECT_EQ(0, engine.NodesOut());

    // With notify: render 41, and 97 to every object only when the twin sets the flag.
    auto *other = new Recorder(55);
    engine.Add(other);
    for (int flag : {0, 1})
    {
        SCOPED_TRACE(flag);
        s_Sent.clear();
        s_SetMotionFlag = flag;
        // The twin answers message 41 with the flag, and message 97 follows only for 1. So
        // recorder 55 gets nothing in the first round and one message in the second.
        triggers->ActChangeMotionMap(0, 0, 0, 0, 0, 1);
        twin = To(-100);
        ASSERT_EQ(2u, twin.size());
        EXPECT_EQ(41, twin[1].msg);
        EXPECT_EQ(size_t(flag), To(55).size());
        if (flag)
        {
            EXPECT_EQ(97, To(55)[0].msg);
        }
    }
}

// The door actions: 45 closes a door with kind 0, which makes its cells walls that skills do not
// cross; 44 opens it again with kind 2. The twin gets the kind as it is.
TEST_F(TriggerMgrTest, AClosedDoorIsAWallAndAnOpenedOneIsNot)
{
    LoadButtons({});
    struct Case
    {
        int kind;
        int16_t cell;
        int crosses;
    } cases[] = {{0, 1, 1}, {2, 0, 0}, {0, 1, 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        s_Sent.clear();
        // The door fills the whole column x 2, from z 0 to 8, so there is no way round it. The
        // line from (0, 4) to (5, 4) must pass the cell at 2 + 9 * 4. Closing it a third time
        // shows that opening was not final.
        triggers->ActChangeMotionMap(2, 0, 2, 8, c.kind, 0);
        ASSERT_EQ(1u, To(-100).size());
        EXPECT_EQ(DWORD_PTR(c.kind), To(-100)[0].value2);
        EXPECT_EQ(c.cell, map->GetPropertyCells()->cells[2 + 9 * 4]);
        EXPECT_EQ(c.crosses, map->IsCrossWall(0, 4, 5, 4));
    }
}

TEST_F(TriggerMgrTest, DirectionMatrices)
{
    struct Case
    {
        char direction;
        VaVector3 facing; // row N
    } cases[] = {{0, VaVector3(0, 0, 1)}, {2, VaVector3(1, 0, 0)}, {4, VaVector3(0, 0, -1)}, {6, VaVector3(-1, 0, 0)}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(int(c.direction));
        // Each step of the direction turns by 45 degrees from +z towards +x. Direction 2 is 90
        // degrees and faces (1, 0, 0), and direction 1 faces halfway, with the square root of 0.5
        // in both x and z.
        const VaMatrix4 m = RaCTriggerMgr::MakeDirectionMatrix(c.direction);
        EXPECT_NEAR(c.facing.x, m.m[2][0], 1e-6f);
        EXPECT_NEAR(c.facing.y, m.m[2][1], 1e-6f);
        EXPECT_NEAR(c.facing.z, m.m[2][2], 1e-6f);
        EXPECT_NEAR(c.facing.z, m.m[0][0], 1e-6f); // row U is N turned a quarter to the right
        EXPECT_NEAR(-c.facing.x, m.m[0][2], 1e-6f);
        EXPECT_EQ(1.0f, m.m[1][1]);
    }
    const VaMatrix4 diagonal = RaCTriggerMgr::MakeDirectionMatrix(1);
    EXPECT_NEAR(std::sqrt(0.5f), diagonal.m[2][0], 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), diagonal.m[2][2], 1e-6f);
    // Values outside 0 to 7 give the identity matrix. Where char is unsigned, -1 arrives as 255,
    // which is outside the range too.
    for (char direction : {char(8), char(-1)})
    {
        const VaMatrix4 m = RaCTriggerMgr::MakeDirectionMatrix(direction);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(r == c ? 1.0f : 0.0f, m.m[r][c]);
    }
}

// ---- effects, movies, alarm messages and the water --------------------------------------------------------

std::vector<std::string> s_Calls;
// Row 3 holds the position and row 2 the facing. The facing is rounded and not cut off, because a
// sine just below 1 would otherwise be written as 0.
void StartSkill(int owner, int skill, const VaMatrix4 &world)
{
    s_Calls.push_back("start " + std::to_string(owner) + " " + std::to_string(skill) + " at " +
                      std::to_string(int(world.m[3][0])) + "," + std::to_string(int(world.m[3][2])) + " facing " +
                      std::to_string(int(std::lround(world.m[2][0]))));
}
void StopSkill(int owner, int skill, const VaMatrix4 &)
{
    s_Calls.push_back("stop " + std::to_string(owner) + " " + std::to_string(skill));
}
void ShowAlarm(int type, const char *title, const char *text, int keep, int time)
{
    s_Calls.push_back("alarm " + std::to_string(type) + " '" + title + "' '" + text + "' " + std::to_string(keep) +
                      " " + std::to_string(time));
}
void HideAlarms()
{
    s_Calls.push_back("hide alarms");
}

TEST_F(TriggerMgrTest, EffectsMoviesAndAlarmsGoWhereTheyAreSent)
{
    // SetUp does not clear this list, so the test does it itself.
    s_Calls.clear();
    auto *movie = new Recorder(66);
    triggers->SetRealTimeMovieID(engine.Add(movie));
    LogCapture log;
    // Without the entries: skipped, said once each.
    triggers->ActShowAlmType1Message("T", "x");
    triggers->ActHideAllAlmMessage();
    triggers->ActAddEffect(1, 2, VaVector3(0, 0, 0), 0);
    triggers->ActRemoveEffect(1, 2);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_TRUE(log.Has("[RaCTriggerMgr] There is no alarm-message manager: its trigger actions are skipped.\n"));
    EXPECT_TRUE(log.Has("[RaCTriggerMgr] There is no skill manager: its trigger actions are skipped.\n"));
    const std::string text = log.Text();
    // The first and the last find are the same place, so the message stands there once although
    // two alarm actions were skipped.
    EXPECT_EQ(text.find("alarm-message manager"), text.rfind("alarm-message manager"));

    g_RaGameCalls.pfnActivateTerrainSkill = &StartSkill;
    g_RaGameCalls.pfnStopTerrainSkill = &StopSkill;
    g_RaGameCalls.pfnShowAlarmMessage = &ShowAlarm;
    g_RaGameCalls.pfnHideAllAlarmMessage = &HideAlarms;
    // The action itself adds the type, the keep flag 1 and the time 2300. Type 2 has only a text
    // and passes an empty title.
    triggers->ActShowAlmType1Message("Title", "Text");
    triggers->ActShowAlmType2Message("Only text");
    triggers->ActHideAllAlmMessage();
    // Direction 2 faces +x, so the matrix that arrives must give "facing 1" along with the
    // position 3,4 from x and z.
    triggers->ActAddEffect(7, 500, VaVector3(3.0f, 1.0f, 4.0f), 2);
    triggers->ActRemoveEffect(7, 500);
    EXPECT_EQ((std::vector<std::string>{"alarm 1 'Title' 'Text' 1 2300", "alarm 2 '' 'Only text' 1 2300", "hide alarms",
                                        "start 7 500 at 3,4 facing 1", "stop 7 500"}),
              s_Calls);

    // Both actions send message 84 and differ in the parameter: 1 plays the movie given in value1,
    // and 0 stops with value1 at 0. They arrive without Deliver().
    triggers->ActPlayMovie(RAMOVIE_PLAY, 7);
    triggers->ActStopMovie();
    const std::vector<Sent> sent = To(66);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(84, sent[0].msg);
    EXPECT_EQ(1, sent[0].param);
    EXPECT_EQ(DWORD_PTR(7), sent[0].value1);
    EXPECT_EQ(DWORD_PTR(0), sent[0].value2);
    EXPECT_EQ(84, sent[1].msg);
    EXPECT_EQ(0, sent[1].param);
    EXPECT_EQ(DWORD_PTR(0), sent[1].value1);

    // No water object: the water actions do nothing.
    triggers->ActChangeWaterHeight(1, 100, 1.0f);
    triggers->ActChangeWaterTexture(1, 0, 1);
    triggers->ActChangeWaterMat(1, 100, 200, 1.0f, 1.0f);
}

// ---- printed messages ---------------------------------------------------------------------------------------

TEST_F(TriggerMgrTest, PrintedMessagesFillTheirRecords)
{
    // Without the print-message object nothing happens.
    triggers->ActCreatePrintMessage(RAEPRTMSG_MESSAGE, "lost", 1, 2, nullptr, 0, 0);
    auto *print = new RaCPrintMessage;
    engine.Add(print);
    print->Init();
    EXPECT_EQ(0, print->GetRecord(0).active);
    // The manager reaches the object by this id. Adding it to the engine alone is not enough.
    triggers->SetPrintMessageID(print->GetID());

    const std::string longText(100, 'a');
    triggers->ActCreatePrintMessage(RAEPRTMSG_MESSAGE, longText.c_str(), 3, 0xFF112233ul, "second", 4, 0xFF445566ul);
    const RaSPrintMessage &plain = print->GetRecord(RAEPRTMSG_MESSAGE);
    EXPECT_EQ(1, plain.active);
    // Of the 100 letters 63 are kept, so a longer text is cut and not refused.
    EXPECT_EQ(std::string(63, 'a'), plain.text1);
    EXPECT_STREQ("second", plain.text2);
    EXPECT_EQ(3, plain.style1);
    EXPECT_EQ(0xFF112233u, plain.colour1);
    EXPECT_EQ(4, plain.style2);
    EXPECT_EQ(0xFF445566u, plain.colour2);

    triggers->ActCreateCounter(RAEPRTMSG_COUNTER, 3, 10, 6, static_cast<SBMSG::DESC_COUNTER>(1),
                               static_cast<SBMSG::TYPE_COUNTER>(0));
    const RaSPrintMessage &counter = print->GetRecord(RAEPRTMSG_COUNTER);
    EXPECT_EQ(3, counter.value);
    EXPECT_EQ(10, counter.maximum);
    EXPECT_EQ(6u, counter.displayParam);
    EXPECT_EQ(1u, counter.countFormat);
    triggers->ActUpdateCount(RAEPRTMSG_COUNTER, 4);
    EXPECT_EQ(4, counter.value);

    triggers->ActCreateTimer(RAEPRTMSG_TIMER, 60, 0, 30, 2, static_cast<SBMSG::DESC_TIMER>(1), 77);
    const RaSPrintMessage &timer = print->GetRecord(RAEPRTMSG_TIMER);
    EXPECT_EQ(60, timer.startTime);
    EXPECT_EQ(0, timer.endTime);
    EXPECT_EQ(30, timer.actionTime);
    EXPECT_EQ(2u, timer.displayParam);
    EXPECT_EQ(1u, timer.showEnd);
    EXPECT_EQ(77u, timer.timerKey);
    // The timer was made with key 77. A release with another key must leave it running, so an old
    // trigger cannot end a newer timer.
    triggers->ActReleasePrintMessage(RAEPRTMSG_TIMER, 76); // the wrong key
    EXPECT_EQ(1, timer.active);

    triggers->ActSetPrintBossState(2);
    EXPECT_EQ(2u, print->GetBossState());
    triggers->ActSetCounterColor(RAEPRTMSG_COUNTER, nullptr, nullptr); // nothing to read

    // UnloadTrigger releases the messages and clears the boss state.
    triggers->UnloadTrigger();
    EXPECT_EQ(0u, print->GetBossState());
    // The record is looked at after an action step has run, not directly after the release.
    print->Action(5.0f);
    EXPECT_EQ(0, print->GetRecord(RAEPRTMSG_MESSAGE).active);
    print->Finish();
}

// ---- sounds -------------------------------------------------------------------------------------------------

TEST_F(TriggerMgrTest, SixteenTriggerSoundsAtOnceAndEndedOnesAreFreedByTheNextAction)
{
    EXPECT_EQ(16u, triggers->GetFreeSoundCount());
    // Ids 100 to 116, the first with "ding" and the others with "dong". The loop argument is the
    // counter, so the last line shows which sound was the last one made.
    for (int i = 0; i < 17; ++i)
        triggers->ActPlaySound(100 + i, i == 0 ? 1 : 2, 0, i);
    EXPECT_EQ(16u, triggers->GetPlayingSoundCount());
    EXPECT_EQ(0u, triggers->GetFreeSoundCount());
    EXPECT_EQ(16, sounds.m_nLive); // the seventeenth was not made
    EXPECT_EQ("create ding.wav", s_Sounds[0]);
    EXPECT_EQ("play ding.wav 0", s_Sounds[1]);
    // The last line belongs to i = 15. The seventeenth request found no free place and wrote
    // nothing, not even a "create".
    EXPECT_EQ("play dong.wav 15", s_Sounds.back());

    // Three end by themselves, two of them side by side: one walk frees all three.
    s_Sounds.clear();
    triggers->Action(0.1f);
    EXPECT_TRUE(s_Sounds.empty());
    // Two neighbours and the last one. A walk that lost its place after removing an entry would
    // miss the second of the pair.
    sounds.m_Made[0]->m_bPlaying = 0;
    sounds.m_Made[1]->m_bPlaying = 0;
    sounds.m_Made[15]->m_bPlaying = 0;
    triggers->Action(0.1f);
    EXPECT_EQ(13u, triggers->GetPlayingSoundCount());
    EXPECT_EQ(3u, triggers->GetFreeSoundCount());
    EXPECT_EQ(13, sounds.m_nLive);
    // Three lines for three sounds: each is released without a stop, because it has already ended.
    EXPECT_EQ(3u, s_Sounds.size());
    EXPECT_EQ("release ding.wav", s_Sounds[0]);

    // A trigger sound stopped by its id; an id not playing changes nothing.
    s_Sounds.clear();
    triggers->ActStopSound(999, 0);
    EXPECT_TRUE(s_Sounds.empty());
    // Id 103 is still playing, so it is stopped first and then released. This leaves 12 playing
    // and 4 free.
    triggers->ActStopSound(103, 0);
    EXPECT_EQ((std::vector<std::string>{"stop dong.wav", "release dong.wav"}), s_Sounds);
    EXPECT_EQ(4u, triggers->GetFreeSoundCount());
    // Five requests meet four free places, so the count goes back to 16 and the fifth is dropped.
    for (int i = 0; i < 5; ++i)
        triggers->ActPlaySound(200 + i, 1, 0, 1);
    EXPECT_EQ(16u, triggers->GetPlayingSoundCount());
    EXPECT_EQ(16, sounds.m_nLive);
}

TEST_F(TriggerMgrTest, NamesTakeTheirExtensionsAndAnUnknownIdIsLogged)
{
    LogCapture log;
    // The third argument chooses the table and the player: 1 looks up 5 among the music and plays
    // it as the stream with ".mp3", while 0 looks among the sounds and adds ".wav".
    triggers->ActPlaySound(1, 5, 1, 1);
    ASSERT_NE(nullptr, triggers->GetStream());
    EXPECT_EQ("change - to theme.mp3 1", s_Sounds.back());
    triggers->ActPlaySound(2, 42, 0, 0);
    // The line before the last one, since the "play" line follows it.
    EXPECT_EQ("create ", s_Sounds[s_Sounds.size() - 2]); // goes on with an empty name
    EXPECT_TRUE(log.Has("RaGameEngineDX9\\RaCTriggerMgr("));
    // "42 ID를 가진 Sound file이 없습니다." (no sound file has the id 42)
    EXPECT_TRUE(log.Has("42 ID\xb8\xa6 \xb0\xa1\xc1\xf8 Sound file\xc0\xcc \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.\n"))
        << log.Text();
    // The two tables are separate: 5 is a music id and is not found among the sounds.
    EXPECT_EQ(nullptr, triggers->FindSoundName(5, 0));
    EXPECT_STREQ("ding", triggers->FindSoundName(1, 0)); // the first row of a repeated id
    EXPECT_STREQ("theme", triggers->FindSoundName(5, 1));

    // Music: an empty name keeps it, a name changes it, stopping ends it.
    s_Sounds.clear();
    triggers->ActChangeBGM("");
    triggers->ActChangeBGM(nullptr);
    EXPECT_TRUE(s_Sounds.empty());
    EXPECT_NE(nullptr, triggers->GetStream());
    // Here the name is a file name already and gets no extension added.
    triggers->ActChangeBGM("other.mp3");
    EXPECT_EQ("change theme.mp3 to other.mp3 0", s_Sounds.back());
    // With type 1 the id plays no part: the music was started by a trigger with id 1 and is ended
    // through id 0.
    triggers->ActStopSound(0, 1);
    EXPECT_EQ("change other.mp3 to null 0", s_Sounds.back());
    EXPECT_EQ(nullptr, triggers->GetStream());
    triggers->ActPlaySound(1, 5, 1, 0);
    triggers->ActStopBGM();
    EXPECT_EQ(nullptr, triggers->GetStream());

    // Without a sound manager nothing is played.
    engine.SetSounds(nullptr);
    s_Sounds.clear();
    triggers->ActPlaySound(1, 1, 0, 0);
    EXPECT_TRUE(s_Sounds.empty());
    engine.SetSounds(&sounds);
}

// ---- life cycle ------------------------------------------------------------------------------------------------

TEST_F(TriggerMgrTest, InitNeedsBothTables)
{
    struct Case
    {
        const char *what;
        bool sounds, music;
        int result;
        bool soundKept, musicKept;
    } cases[] = {
        {"both", true, true, 1, true, true},
        {"no sound table: the music table is not read", false, true, 0, false, false},
        {"no music table: the sound table stays", true, false, 0, true, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        TestArchive archive(Tables(c.sounds, c.music));
        engine.SetArchive(24, archive.Get());
        // A second manager beside the fixture's, so that each case starts without tables.
        // FindSoundName then tells which of the two tables were kept: 2 exists only among the
        // sounds and 5 only in the music.
        RaCTriggerMgr manager;
        EXPECT_EQ(c.result, manager.Init());
        EXPECT_EQ(c.soundKept, manager.FindSoundName(2, 0) != nullptr);
        EXPECT_EQ(c.musicKept, manager.FindSoundName(5, 1) != nullptr);
        manager.Finish();
        // The archive is local to this round, so the slot must point to the fixture's again before
        // it is destroyed.
        engine.SetArchive(24, tables->Get());
    }
    // A table that ends before its rows.
    SbTableWriter cut;
    cut.AddInt(1).AddCharString("ding").EndRow();
    // The header announces three rows and the table has one, so reading runs out of data and Init
    // has to fail.
    cut.SetRowCount(3);
    std::map<std::string, Bytes> files = Tables();
    files["MATCHING_BGM.clt"] = cut.GetClt();
    TestArchive archive(files);
    engine.SetArchive(24, archive.Get());
    {
        RaCTriggerMgr manager;
        EXPECT_EQ(0, manager.Init());
        manager.Finish();
    }
    engine.SetArchive(24, tables->Get());
}

TEST_F(TriggerMgrTest, UnloadKeepsTriggersAndMusicAndFinishFreesEverything)
{
    LoadButtons({Button(7, 0.0f, 4.0f, 4.0f, 0.0f)});
    triggers->ActPlaySound(1, 5, 1, 0);
    triggers->ActPlaySound(2, 1, 0, 0);
    triggers->ActPlaySound(3, 2, 0, 0);
    // One piece of music and two sounds.
    EXPECT_EQ(3, sounds.m_nLive);
    s_Sounds.clear();
    triggers->UnloadTrigger();
    // The sounds go in the order they were started, each stopped before its release. The music has
    // no line here because it keeps playing.
    EXPECT_EQ((std::vector<std::string>{"stop ding.wav", "release ding.wav", "stop dong.wav", "release dong.wav"}),
              s_Sounds);
    EXPECT_EQ(0u, triggers->GetPlayingSoundCount());
    EXPECT_EQ(16u, triggers->GetFreeSoundCount());
    EXPECT_EQ(1u, triggers->GetButtons().size());
    EXPECT_NE(nullptr, triggers->GetStream());
    EXPECT_EQ(1, sounds.m_nLive);

    // A new sound and a parameter other than 0, so that Finish has something of every kind to
    // clear.
    triggers->ActPlaySound(2, 1, 0, 0);
    triggers->UpdateTriggerParam(RaTRGPARAM_PC_X, 2.0f);
    triggers->Finish();
    EXPECT_EQ(0, sounds.m_nLive);
    EXPECT_TRUE(triggers->GetButtons().empty());
    // Unlike UnloadTrigger, which returns all 16 places to the free list, Finish gives up the
    // places themselves.
    EXPECT_EQ(0u, triggers->GetFreeSoundCount());
    EXPECT_EQ(0u, triggers->GetPlayingSoundCount());
    EXPECT_EQ(nullptr, triggers->GetStream());
    EXPECT_EQ(nullptr, triggers->FindSoundName(1, 0));
    EXPECT_EQ(0.0f, triggers->GetParameter(0));
}
} // namespace
