// The character base in an engine that records what the character sends (engine messages and
// render messages to its twin, whose answers the tests set), with the scene grid set up and the
// skill manager playing skill files written by the tests: the grid cells and the view, the message
// table, the server messages of 191, the state tables, the effects as skill requests, picking and
// the sword tail.
#include "RaCCharacter.h"
#include "RaCSkillBridgeImp.h"
#include "RaCSkillMgr.h"
#include "RaCSkillMgrTesting.h"
#include "RaCharacterStates.h"
#include "RaSMoveInfo.h"
#include "RaSkillTestUtil.h"
#include "RaSvrEventClasses.h"

#include "KoFSMachine.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RsCBridge.h"
#include "RsRole.h"
#include "VaBoundingVol.h"
#include "VaCMaterial.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RsSkillFileWriter.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <type_traits>

namespace
{
// One render message as it was passed. Pointer arguments are kept as raw values, so a record may
// be compared with an address later but should not be read through once the sender has returned.
struct Rdr
{
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
};

// The skill tests' engine, also the twin: render messages are recorded and 4, 6 and 49 answered.
class CharacterEngine : public RaSkillTestEngine
{
  public:
    // Records the message first and then answers it. Answers go back through the pointer in
    // value1, not through the return value, which is 0 for every message; a null value1 is
    // recorded without an answer.
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        m_Rdr.push_back({msg, param, value1, value2});
        if (msg == 4 && value1)
            *reinterpret_cast<VaBoundingVol *>(value1) = m_Bounds;
        if (msg == 6 && value1)
            *reinterpret_cast<float *>(value1) = m_fPickT;
        // The requested index becomes the x of the translation, so a test can tell which one was
        // asked for: param 2 gives (2, 2, 3).
        if (msg == 49 && value1)
            reinterpret_cast<VaMatrix4 *>(value1)->SetW(VaVector3(float(param), 2.0f, 3.0f));
        return 0;
    }
    int GetLastCreatedObjectID() override
    {
        // Stands in for the id of an object the engine has just made. It is 0 until a test sets
        // m_nCreated, as the sword tail test does with 77.
        return m_nCreated;
    }
    std::vector<int> RdrMsgs() const
    {
        std::vector<int> msgs;
        for (const Rdr &r : m_Rdr)
            msgs.push_back(r.msg);
        return msgs;
    }
    int Count(int msg) const
    {
        int n = 0;
        for (const Rdr &r : m_Rdr)
            n += r.msg == msg;
        return n;
    }

    // Mutable because SendMsgToRdr is const in the interface and still has to record.
    mutable std::vector<Rdr> m_Rdr;
    // Box from (-0.5, 0, -0.5) to (0.5, 2, 0.5) with a radius of 1. The picking test depends on
    // these numbers: its sphere is centred at (0, 1, 0).
    VaBoundingVol m_Bounds{VaVector3(-0.5f, 0.0f, -0.5f), VaVector3(0.5f, 2.0f, 0.5f), 1.0f};
    // The answer to message 6, the parameter t along the picking ray. The default 0 counts as no
    // hit.
    float m_fPickT = 0.0f;
    int m_nCreated = 0;
};

// A character with the states of a table; the tests reach its protected members.
class TestCharacter : public RaCCharacter
{
  public:
    explicit TestCharacter(const RaCharacterStateRow *rows = g_AvatarStateRows, int count = g_AvatarStateRowCount,
                           int classType = 29)
        : m_nClassType(classType)
    {
        // The states are added while the object is built, so each character carries the table it
        // was given before Init runs or a test sets a state.
        AddStates(rows, count);
    }
    int GetCategory() override
    {
        return 4; // as an avatar
    }
    int GetClassType() override
    {
        return m_nClassType;
    }
    // Notes the motion before handing it to the base, so the tests see which take step was ended
    // and the base still does its own work.
    void EndTakeObject(int motion) override
    {
        m_Ended.push_back(motion);
        RaCCharacter::EndTakeObject(motion);
    }
    // Writes size and position directly and does not touch the grid. It has to come before the
    // Init that files the character, as in Enter.
    void Place(int size, const VaVector3 &position)
    {
        m_nSize = size;
        m_vPosition = position;
    }
    // Puts the machine into a state without a command, so a test can start from a state without
    // walking the transitions that lead there.
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    void SetTakeStarted(int started)
    {
        m_bTakeStarted = started;
    }
    // Changes the matrix alone; the grid entries are brought up to date by a following Update.
    void SetTranslation(const VaVector3 &at)
    {
        m_matXform.SetW(at);
    }
    void Update()
    {
        UpdateSpcObjects();
    }

    int m_nClassType;
    std::vector<int> m_Ended;
};

// Builds the parameter block of a walk: a buffer node holding a RaSMoveInfo, with its size in
// bytes in dwValue2. Clear runs before the fields are filled, since it would wipe them afterwards.
// The caller hands the node back with DeleteParam.
QxCParamNode *MoveNode(const VaVector3 &dest)
{
    QxCParamNode *node = NewParam();
    node->Clear();
    node->nType = QxCParamNode::TYPE_BUFFER;
    RaSMoveInfo move = {};
    move.pathFind = 1;
    move.dest[0] = dest.x;
    move.dest[1] = dest.y;
    move.dest[2] = dest.z;
    node->pBuffer = new char[sizeof(move)];
    std::memcpy(node->pBuffer, &move, sizeof(move));
    node->dwValue2 = sizeof(move);
    return node;
}

// Builds a node that carries a vector in place, without a buffer; messages 90 and 109 are given
// one. The caller hands it back with DeleteParam.
QxCParamNode *VectorNode(const VaVector3 &v)
{
    QxCParamNode *node = NewParam();
    node->Clear();
    node->nType = QxCParamNode::TYPE_VECTOR;
    node->fX = v.x;
    node->fY = v.y;
    node->fZ = v.z;
    return node;
}

// Ignores the requested time and waits one millisecond, which keeps the tests quick where skill
// loading sleeps between its checks.
void ShortSleep(DWORD)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class RaCCharacterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Installed before the manager exists, so each wait of its loading already uses the short
        // sleep. The hook is global, which is why TearDown puts nullptr back.
        RaSetSkillLoadingSleep(&ShortSleep);
        m_Skills = new RaCSkillMgr;
        m_Engine.Add(m_Skills);
        m_Skills->InitDiskPlayer();
        // The grid must be ready before characters enter it, because filing a character and
        // deciding whether it is in view both depend on the grid.
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40); // view: cells 8 to 13
        m_pChar = Make();
    }
    void TearDown() override
    {
        // The manager is finished while the short sleep is still installed; the global hook is
        // taken back after that.
        m_Skills->Finish();
        RaSetSkillLoadingSleep(nullptr);
    }
    // Makes a character, registers it with the engine and runs Init without creation data. A test
    // that needs it on the grid or in view calls Enter afterwards, which runs Init a second time
    // with a non-null argument.
    TestCharacter *Make(const RaCharacterStateRow *rows = g_AvatarStateRows, int count = g_AvatarStateRowCount,
                        int classType = 29)
    {
        auto *character = new TestCharacter(rows, count, classType);
        m_Engine.Add(character);
        character->Init();
        return character;
    }
    // Initialised with its creation data at a cell in view (or out of it), the records emptied.
    void Enter(TestCharacter *character, int size, const VaVector3 &at)
    {
        // Size and position have to be set before the next Init, which files the character with
        // them.
        character->Place(size, at);
        // The address 1 is no real object. It serves as a non-null mark, so this works as long as
        // Init for this class does not read through the pointer.
        character->Init(reinterpret_cast<void *>(1));
        // Entering in view already sends messages, such as the model load. Both records are
        // emptied so that the counts of a test start at zero.
        m_Engine.m_Rdr.clear();
        m_Engine.Take();
    }
    // Writes a small skill file for each id, packs the folder into an archive, opens that and
    // loads every skill from it. The ASSERT macros leave this helper but not the calling test,
    // which then goes on without the skills.
    void LoadSkills(const std::vector<int32_t> &ids)
    {
        const std::string src = m_Dir.File("src");
        std::filesystem::create_directories(src + "/Skill");
        for (int32_t id : ids)
        {
            RsSkillFileWriter w;
            w.nSkillID = id;
            w.nLastFrame = 100;
            w.nNotifyingFrame = 100;
            char name[32];
            // The id is padded to six digits, so 500 becomes sk000500.skl.
            std::snprintf(name, sizeof(name), "sk%06d.skl", id);
            WriteWholeFile(src + "/Skill/" + name, w.Bytes());
        }
        const char *folders[] = {"Skill"};
        const std::string base = m_Dir.File("Skill");
        ASSERT_EQ(1, m_Engine.m_Skill.MakeIRD(base.c_str(), src.c_str(), folders, 1));
        ASSERT_EQ(1, m_Engine.m_Skill.OpenIRD(base.c_str(), 1));
        for (int32_t id : ids)
            ASSERT_EQ(1, m_Skills->LoadSkill(id));
    }
    // The character's kind-2 requests that run, by skill id.
    std::set<int32_t> Effects(RaCCharacter *character) const
    {
        std::set<int32_t> ids;
        // The filter is also a check: a request counts when the character is its owner, actor and
        // main target and the speed is 1.0. An effect started with one of these wrong is missing
        // from the set, and the comparison in the test fails.
        for (const auto &[id, entry] : m_Skills->GetActiveSkills())
            if (entry->data.nKind == RaCSkillData::KIND_CHARACTER && entry->data.nOwner == character->GetID() &&
                entry->data.actor.nObjectID == character->GetID() &&
                entry->data.mainTarget.nObjectID == character->GetID() && entry->data.fSpeed == 1.0f)
                ids.insert(id);
        return ids;
    }
    int Queued(const RaCCharacter *character) const
    {
        return character->GetMotionStateMgr()->GetCount();
    }

    // Declared before the engine and therefore destroyed after it, so the folder with the opened
    // skill archive is still there while the engine goes down.
    ScratchDir m_Dir;
    CharacterEngine m_Engine;
    RaCSkillMgr *m_Skills = nullptr;
    TestCharacter *m_pChar = nullptr;
};
} // namespace

// ---- the scene grid and the view -----------------------------------------------------------------

// A size whose square no grid can take (46341 x 46341 does not fit an int) is refused and logged
// once, not filed; its moves do nothing. The largest footprint taken is 256 x 256.
TEST_F(RaCCharacterTest, AFootprintTheGridCannotHoldIsRefused)
{
    struct Case
    {
        int size;
        bool filed;
    } cases[] = {{46341, false}, {257, false}, {256, true}};
    // The sizes sit around the limit: 257 is one past it, 256 gives 65536 cells. 46341 squared is
    // 2147488281, above the largest int 2147483647, so a check made on an int product could be
    // fooled by the overflow.
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.size);
        TestCharacter *character = Make();
        // The capture has to exist before Enter, since the refusal is logged while Init files the
        // character.
        DebugCapture log;
        Enter(character, c.size, VaVector3(2.0f, 0.0f, 2.0f));
        character->SetTranslation(VaVector3(3.0f, 0.0f, 3.0f));
        // Moves the character from cell (2, 2) to (3, 3). For a refused size the count must stay
        // at 1 and no sub entries may appear; a filed one keeps its full footprint.
        character->Update();
        EXPECT_EQ(c.filed ? c.size * c.size : 1,
                  const_cast<RaCGridObjectEntry &>(character->GetGridEntry()).GetCellCount());
        EXPECT_EQ(c.filed, character->GetSubEntries() != nullptr);
        EXPECT_NE(c.filed, log.Text().find("is not placed") != std::string::npos);
        character->Finish();
    }
}

TEST_F(RaCCharacterTest, ASizeThreeCharacterFilesNineCellsAndNoneAfterFinish)
{
    // The position falls into cell (8, 9), which is the first cell of the footprint and not its
    // middle: size 3 covers x 8 to 10 and z 9 to 11.
    Enter(m_pChar, 3, VaVector3(8.2f, 0.0f, 9.9f));
    RaCSceneGrid &grid = m_Engine.GetSceneGrid();
    const int id = m_pChar->GetID();
    EXPECT_EQ(9, const_cast<RaCGridObjectEntry &>(m_pChar->GetGridEntry()).GetCellCount());
    ASSERT_NE(nullptr, m_pChar->GetSubEntries());
    // One main entry and eight sub entries make the nine cells. A set drops duplicates, so being
    // equal to the nine expected cells also proves that no cell was filed twice.
    std::set<std::pair<int, int>> cells = {{m_pChar->GetGridEntry().m_nCellX, m_pChar->GetGridEntry().m_nCellY}};
    for (int i = 0; i < 8; ++i)
        cells.insert({m_pChar->GetSubEntries()[i].m_nCellX, m_pChar->GetSubEntries()[i].m_nCellY});
    std::set<std::pair<int, int>> expected;
    for (int z = 9; z <= 11; ++z)
        for (int x = 8; x <= 10; ++x)
        {
            expected.insert({x, z});
            EXPECT_EQ(1, grid.CheckGridCell(x, z, id, 1)) << "only this owner at " << x << "," << z;
            EXPECT_EQ(0, grid.CheckGridCell(x, z, -1, 0)) << "not empty " << x << "," << z;
        }
    EXPECT_EQ(expected, cells);
    EXPECT_EQ(8, m_pChar->GetGridEntry().m_nCellX) << "the main entry stands for the first cell";
    EXPECT_EQ(9, m_pChar->GetGridEntry().m_nCellY);
    EXPECT_EQ(1, grid.CheckGridCell(11, 9, -1, 0)) << "empty";

    m_pChar->Finish();
    EXPECT_EQ(0, m_pChar->GetSize());
    EXPECT_EQ(nullptr, m_pChar->GetSubEntries());
    // A move after Finish must not file the character again. The loop below covers the nine old
    // cells and a margin, which includes the new place (9, 10).
    m_pChar->SetTranslation(VaVector3(9.5f, 0.0f, 10.5f));
    m_pChar->Update();
    for (int z = 8; z <= 12; ++z)
        for (int x = 7; x <= 11; ++x)
            EXPECT_EQ(1, grid.CheckGridCell(x, z, -1, 0)) << "empty " << x << "," << z;
}

TEST_F(RaCCharacterTest, EnteringTheViewLoadsTheModelOnlyWhenItIsNotLoaded)
{
    Enter(m_pChar, 1, VaVector3(30.0f, 0.0f, 30.0f)); // outside the view
    EXPECT_EQ(0, m_pChar->IsModelLoaded());
    EXPECT_EQ(RASPACESCOPE_OUT, m_pChar->GetSpaceScope());
    // Message 94 reports the scope: parameter 0 means in view and 1 out of view. On the first
    // entry the twin gets 14 for the model load and then 25.
    m_pChar->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{14, 25}), m_Engine.RdrMsgs());
    EXPECT_EQ(1, m_pChar->IsInAOL());
    EXPECT_EQ(RASPACESCOPE_IN, m_pChar->GetGridEntry().GetNotified());
    m_Engine.m_Rdr.clear();
    // Leaving does not drop the model at once, and coming straight back finds it loaded. The
    // record therefore holds a single 25, which also shows that leaving sent nothing to the twin.
    m_pChar->MessageProc(-13, 94, 1, 0, 0);
    m_pChar->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{25}), m_Engine.RdrMsgs()) << "a loaded model gets 25 but no new load";
}

TEST_F(RaCCharacterTest, OutOfViewTheModelIsKeptForFiveSeconds)
{
    Enter(m_pChar, 1, VaVector3(10.0f, 0.0f, 10.0f));
    ASSERT_EQ(1, m_pChar->IsModelLoaded());
    m_pChar->MessageProc(-13, 94, 1, 0, 0);
    m_pChar->Action(3.0f);
    // 3.0 + 1.5 = 4.5 seconds out of view, still below the limit, so 16, the unload, has not been
    // sent.
    m_pChar->Action(1.5f);
    EXPECT_EQ(0, m_Engine.Count(16));
    m_pChar->MessageProc(-13, 94, 0, 0, 0); // back within five seconds
    EXPECT_EQ(0, m_Engine.Count(14));
    EXPECT_EQ(1, m_pChar->IsModelLoaded());

    m_pChar->MessageProc(-13, 94, 1, 0, 0);
    // Had the earlier 4.5 seconds been kept, the sum would now be 7.5 and the model gone.
    m_pChar->Action(3.0f);
    EXPECT_EQ(0, m_Engine.Count(16)) << "the time out of view starts again";
    // 3.0 + 2.0 reaches exactly 5.0, so the limit itself already unloads.
    m_pChar->Action(2.0f);
    EXPECT_EQ(1, m_Engine.Count(16));
    EXPECT_EQ(0, m_pChar->IsModelLoaded());
    // More time out of view must not send 16 a second time for a model that is already unloaded.
    m_pChar->Action(10.0f);
    EXPECT_EQ(1, m_Engine.Count(16));
    m_pChar->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ(1, m_Engine.Count(14));
}

// ---- the message table ---------------------------------------------------------------------------

TEST_F(RaCCharacterTest, AWalkToAPointIsSnappedToTheCellsOfTheCharactersSize)
{
    Enter(m_pChar, 2, VaVector3(10.0f, 0.0f, 10.0f));
    // For size 2 the middle of the footprint lies on a cell corner: 10.7 is in cell 10 and becomes
    // 10 + 1 = 11, and 4.2 becomes 4 + 1 = 5. The height 3.0 passes unchanged.
    QxCParamNode *node = MoveNode(VaVector3(10.7f, 3.0f, 4.2f));
    EXPECT_EQ(0u, m_pChar->MessageProc(-4, 102, 0, reinterpret_cast<DWORD_PTR>(node), 0));
    // Deleted before the queue is read, so the checks below work on the copy the queue owns and
    // not on the sender's node.
    DeleteParam(node);
    ASSERT_EQ(1, Queued(m_pChar));
    const RaMOTIONSTATEDATA *entry = m_pChar->GetMotionStateMgr()->GetFirst();
    const auto *msg = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
    EXPECT_EQ(102, msg->motion);
    ASSERT_EQ(1, msg->ownsParam) << "the queue keeps a copy of the block";
    RaSMoveInfo queued;
    std::memcpy(&queued, reinterpret_cast<const QxCParamNode *>(msg->value1)->pBuffer, sizeof(queued));
    EXPECT_EQ(11.0f, queued.dest[0]);
    EXPECT_EQ(3.0f, queued.dest[1]);
    EXPECT_EQ(5.0f, queued.dest[2]);
    // The position is already the snapped destination when the message returns, although the walk
    // itself is still waiting in the queue.
    EXPECT_EQ(11.0f, m_pChar->GetPosition().x);
    EXPECT_EQ(5.0f, m_pChar->GetPosition().z);

    // A walk without its block is logged and dropped.
    DebugCapture log;
    m_pChar->MessageProc(-4, 102, 0, 0, 0);
    EXPECT_NE(std::string::npos, log.Text().find("without move information"));
    // Still the entry of the first walk; the one without a block added nothing.
    EXPECT_EQ(1, Queued(m_pChar));
}

TEST_F(RaCCharacterTest, IdleAndTypedMotionsFollowTheTakeObjectState)
{
    // While pushing, 104 and 139 are dropped, and 138 is dropped when its type in value1 is 0 but
    // queued with type 3. Carrying or holding nothing does not block these motions.
    struct
    {
        int takeState;
        int msg;
        DWORD_PTR value1;
        int queued;
    } cases[] = {
        {RATAKEOBJ_CARRYING, 104, 0, 1}, {RATAKEOBJ_CARRYING, 139, 0, 1}, {RATAKEOBJ_PUSHING, 104, 0, 0},
        {RATAKEOBJ_PUSHING, 139, 0, 0},  {RATAKEOBJ_NONE, 104, 0, 1},     {RATAKEOBJ_PUSHING, 138, 0, 0},
        {RATAKEOBJ_PUSHING, 138, 3, 1},  {RATAKEOBJ_NONE, 138, 0, 1},
    };
    for (const auto &c : cases)
    {
        // A fresh character for each row, so the queue starts empty and the count belongs to this
        // one message.
        TestCharacter *character = Make();
        character->SetTakeObjectState(c.takeState);
        character->MessageProc(-4, c.msg, 7, c.value1, 0);
        EXPECT_EQ(c.queued, Queued(character)) << c.takeState << " " << c.msg << " " << c.value1;
    }
    // 139 queues an idle motion; 138 a typed one with 0.0 and 1.0 unless two floats come.
    TestCharacter *character = Make();
    character->MessageProc(-4, 139, 2, 0, 0);
    EXPECT_EQ(104, static_cast<const RaMOTIONSTATEMSG *>(character->GetMotionStateMgr()->GetFirst()->data)->motion);
    TestCharacter *typed = Make();
    const float floats[2] = {0.25f, 0.75f};
    // The parameter 55 becomes the id, value1 the type 4, and value2 points to the two floats that
    // replace the defaults.
    typed->MessageProc(-4, 138, 55, 4, reinterpret_cast<DWORD_PTR>(floats));
    const auto *id = static_cast<const RaMOTIONSTATEID *>(typed->GetMotionStateMgr()->GetFirst()->data);
    EXPECT_EQ(4, id->type);
    EXPECT_EQ(55, id->id);
    EXPECT_EQ(0.25f, id->param1);
    EXPECT_EQ(0.75f, id->param2);
}

TEST_F(RaCCharacterTest, TheMessagesReachTheTwinAndTheSwordTail)
{
    Enter(m_pChar, 1, VaVector3(10.0f, 0.0f, 10.0f));
    // 76: the current field's map path.
    g_RaGameCalls.pfnGetCurFieldID = [] { return 4; };
    g_RaGameCalls.pfnFindField = [](int id, const char **folder, const char16_t **) {
        *folder = "Sea";
        return id == 4 ? 1 : 0;
    };
    m_pChar->MessageProc(-4, 76, 4, 0, 0);
    // The calls are global, so they are cleared before the first ASSERT; a failure there leaves
    // the test at once and would pass them on to the next one. Clearing them also sets up the case
    // without a current field.
    g_RaGameCalls.pfnGetCurFieldID = nullptr;
    g_RaGameCalls.pfnFindField = nullptr;
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(27, m_Engine.m_Rdr[0].msg);
    EXPECT_EQ(5, m_Engine.m_Rdr[0].param);
    m_Engine.m_Rdr.clear();
    m_pChar->MessageProc(-4, 76, 4, 0, 0);
    EXPECT_TRUE(m_Engine.m_Rdr.empty()) << "no current field: no path";

    struct
    {
        int msg, param;
        DWORD_PTR value1, value2;
        int rdr, rdrParam;
    } rows[] = {{97, 0, 0, 0, 42, 1}, {109, 0, 11, 12, 32, 0}, {127, 6, 13, 14, 45, 6}, {143, 3, 0, 0, 51, 3}};
    for (const auto &row : rows)
    {
        m_Engine.m_Rdr.clear();
        const char text[] = "hello";
        // Message 143 carries a text pointer where the other rows carry plain numbers, so its
        // values are left out of the comparison below and the speech balloon is checked after the
        // loop.
        const DWORD_PTR value1 = row.msg == 143 ? reinterpret_cast<DWORD_PTR>(text) : row.value1;
        m_pChar->MessageProc(-4, row.msg, row.param, value1, row.value2);
        ASSERT_EQ(1u, m_Engine.m_Rdr.size()) << row.msg;
        EXPECT_EQ(row.rdr, m_Engine.m_Rdr[0].msg) << row.msg;
        EXPECT_EQ(row.rdrParam, m_Engine.m_Rdr[0].param) << row.msg;
        if (row.msg != 143)
        {
            EXPECT_EQ(row.value1, m_Engine.m_Rdr[0].value1) << row.msg;
            EXPECT_EQ(row.value2, m_Engine.m_Rdr[0].value2) << row.msg;
        }
    }
    // The text array went out of scope with the loop, so the balloon must hold its own copy.
    EXPECT_STREQ("hello", m_pChar->GetSpeechBalloon().m_szLines[0]);

    // 109 with a parameter is queued with a copy of its node.
    QxCParamNode *node = VectorNode(VaVector3(1.0f, 0.0f, 0.0f));
    m_pChar->MessageProc(-4, 109, 1, reinterpret_cast<DWORD_PTR>(node), 0);
    DeleteParam(node);
    EXPECT_EQ(1, Queued(m_pChar));

    // The sword tail: made by the engine, started, fed and ended.
    m_Engine.m_nCreated = 77;
    // Empties the engine messages sent so far, so that the list taken below starts with the
    // creation of the tail.
    m_Engine.Take();
    EXPECT_EQ(1, m_pChar->InitSwordTrace(5, 6));
    EXPECT_EQ(77, m_pChar->GetSwordTail());
    for (int msg : {262, 263, 264})
        m_pChar->MessageProc(-10, msg, 1, 2, 3);
    m_pChar->FinishSwordTrace();
    m_pChar->MessageProc(-10, 262, 1, 2, 3); // no tail: nothing
    const std::vector<RaSkillSent> sent = m_Engine.Take();
    // The seven messages in order: 16 to the engine to make the tail, 260 to start it, 262 to 264
    // passed on, 261 to end it and 17 to remove it. The 262 sent after FinishSwordTrace would be
    // an eighth.
    ASSERT_EQ(7u, sent.size());
    EXPECT_EQ(-1, sent[0].receiver);
    EXPECT_EQ(16, sent[0].msg);
    EXPECT_EQ(39, sent[0].param);
    EXPECT_EQ(77, sent[1].receiver);
    EXPECT_EQ(260, sent[1].msg);
    EXPECT_EQ(5u, sent[1].value1);
    EXPECT_EQ(6u, sent[1].value2);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(77, sent[2 + i].receiver);
        EXPECT_EQ(262 + i, sent[2 + i].msg);
        EXPECT_EQ(2u, sent[2 + i].value1);
    }
    EXPECT_EQ(261, sent[5].msg);
    // The removal is posted and not sent directly, and it goes to the engine with the tail's id as
    // parameter, after the tail itself has been told to end.
    EXPECT_TRUE(sent[6].posted);
    EXPECT_EQ(-1, sent[6].receiver);
    EXPECT_EQ(17, sent[6].msg);
    EXPECT_EQ(77, sent[6].param);
    EXPECT_EQ(0, m_pChar->GetSwordTail());
}

TEST_F(RaCCharacterTest, MovingOnTheGridChangesTheScopeThroughMessage94)
{
    Enter(m_pChar, 1, VaVector3(10.0f, 0.0f, 10.0f));
    ASSERT_EQ(RASPACESCOPE_IN, m_pChar->GetSpaceScope());
    QxCParamNode *node = VectorNode(VaVector3(25.0f, 0.0f, 25.0f));
    // Cell 25 lies outside the view of cells 8 to 13, so moving there takes the character out of
    // view. A size 1 character stands at 25 + 0.5.
    m_pChar->MessageProc(-4, 90, 0, reinterpret_cast<DWORD_PTR>(node), 0);
    EXPECT_EQ(RASPACESCOPE_OUT, m_pChar->GetSpaceScope());
    EXPECT_EQ(25, m_pChar->GetGridEntry().m_nCellX);
    EXPECT_EQ(25.5f, m_pChar->GetPosition().x) << "placed at the cell's centre";
    // The same node is sent again with a cell inside the view; emptying the records first leaves
    // just the messages of the return.
    node->fX = node->fZ = 11.0f;
    m_Engine.m_Rdr.clear();
    m_pChar->MessageProc(-4, 90, 0, reinterpret_cast<DWORD_PTR>(node), 0);
    DeleteParam(node);
    EXPECT_EQ(RASPACESCOPE_IN, m_pChar->GetSpaceScope());
    EXPECT_EQ(1, m_Engine.Count(25)) << "94 with 0 handled at once";
    EXPECT_EQ(1, m_Engine.Count(30));
}

TEST_F(RaCCharacterTest, HighlightAndHPRules)
{
    // The highlight is 2 with parameter and value1 both set, 1 with the parameter alone, and 0
    // without the parameter whatever value1 says. IsJustSelected holds for the first message that
    // selects and is gone when the same message is repeated.
    m_pChar->MessageProc(-6, 269, 1, 1, 0);
    EXPECT_EQ(2, m_pChar->GetHighlight());
    EXPECT_EQ(1, m_pChar->IsJustSelected());
    m_pChar->MessageProc(-6, 269, 1, 1, 0);
    EXPECT_EQ(0, m_pChar->IsJustSelected());
    m_pChar->MessageProc(-6, 269, 1, 0, 0);
    EXPECT_EQ(1, m_pChar->GetHighlight());
    m_pChar->MessageProc(-6, 269, 0, 1, 0);
    EXPECT_EQ(0, m_pChar->GetHighlight());

    struct
    {
        // Current HP is held between 0 and the maximum: -5 becomes 0 and 150 of 100 becomes 100.
        int current, maximum, hp, max;
    } hp[] = {{-5, 100, 0, 100}, {150, 100, 100, 100}, {40, 100, 40, 100}};
    for (const auto &c : hp)
    {
        m_pChar->SetHPInfo(c.current, c.maximum);
        int got = -1, max = -1;
        m_pChar->GetHPInfo(got, max);
        EXPECT_EQ(c.hp, got) << c.current;
        EXPECT_EQ(c.max, max) << c.current;
    }
    // The last row left 40 of 100. 40 + INT32_MAX does not fit an int, and a wrapped sum would be
    // negative and end at 0; the expected result is the maximum.
    m_pChar->ChangeHPInfo(INT32_MAX);
    int got = 0, max = 0;
    m_pChar->GetHPInfo(got, max);
    EXPECT_EQ(100, got);
}

TEST_F(RaCCharacterTest, ANameIsBoundedByItsMember)
{
    std::u16string name(200, u'\uAC00'); // two bytes each in the system code page
    m_pChar->SetName(name.c_str(), 200);
    // 200 characters would need 400 bytes. 64 bytes remain, which is 32 whole two-byte characters,
    // with the closing zero after them.
    EXPECT_EQ(64u, std::strlen(m_pChar->GetName()));
    m_pChar->SetName(u"Kim", 3);
    EXPECT_STREQ("Kim", m_pChar->GetName());
    // The length decides and not the text: with length 0 the old name is replaced by an empty one.
    m_pChar->SetName(u"Ignored", 0);
    EXPECT_STREQ("", m_pChar->GetName());
}

// ---- the motion state machine --------------------------------------------------------------------

TEST_F(RaCCharacterTest, TheStateTablesDriveStateTransition)
{
    struct
    {
        const RaCharacterStateRow *rows;
        int count;
        // A row with equal from and to expects the command to leave the state as it is. The tables
        // differ on purpose: 112 takes an avatar from 5 to 1 but leaves a monster in 5, and 106
        // takes a monster from 1 to 4 but leaves an NPC in 1.
        int from, command, to;
    } cases[] = {
        {g_AvatarStateRows, g_AvatarStateRowCount, 1, 102, 2},
        {g_AvatarStateRows, g_AvatarStateRowCount, 2, 103, 1},
        {g_AvatarStateRows, g_AvatarStateRowCount, 1, 114, 10},
        {g_AvatarStateRows, g_AvatarStateRowCount, 10, 115, 1},
        {g_AvatarStateRows, g_AvatarStateRowCount, 4, 126, 5},
        {g_AvatarStateRows, g_AvatarStateRowCount, 5, 112, 1},
        {g_AvatarStateRows, g_AvatarStateRowCount, 13, 102, 15},
        {g_AvatarStateRows, g_AvatarStateRowCount, 15, 103, 13},
        {g_AvatarStateRows, g_AvatarStateRowCount, 16, 126, 17},
        {g_AvatarStateRows, g_AvatarStateRowCount, 17, 124, 16},
        {g_AvatarStateRows, g_AvatarStateRowCount, 1, 126, 1},
        {g_AvatarStateRows, g_AvatarStateRowCount, 3, 126, 0},
        {g_MonsterStateRows, g_MonsterStateRowCount, 1, 106, 4},
        {g_MonsterStateRows, g_MonsterStateRowCount, 5, 112, 5},
        {g_MonsterStateRows, g_MonsterStateRowCount, 1, 108, 1},
        {g_MonsterStateRows, g_MonsterStateRowCount, 11, 126, 1},
        {g_NPCStateRows, g_NPCStateRowCount, 1, 111, 12},
        {g_NPCStateRows, g_NPCStateRowCount, 12, 126, 1},
        {g_NPCStateRows, g_NPCStateRowCount, 1, 106, 1},
        {g_NPCStateRows, g_NPCStateRowCount, 4, 126, 0},
    };
    for (const auto &c : cases)
    {
        TestCharacter *character = Make(c.rows, c.count);
        // Set directly, so each row tests a single transition and does not depend on the others.
        character->SetState(c.from);
        character->ChangeMotionState(c.command, 0);
        EXPECT_EQ(c.to, character->GetCurState()) << c.from << " " << c.command;
    }
}

TEST_F(RaCCharacterTest, ExecutedMotionsMoveTheMachineAndLeaveTheQueue)
{
    // A die is forced and locks the queue: the machine goes to 4 when it is carried out.
    m_pChar->MessageProc(-4, 106, 0, 0, 0);
    ASSERT_EQ(1, Queued(m_pChar));
    EXPECT_EQ(1, m_pChar->IsLock());
    RaCMotionStateMgr *manager = m_pChar->GetMotionStateMgr();
    manager->Update();
    // Carrying out the entry does both things checked below: it moves the machine to 4 and takes
    // the entry off the queue.
    m_pChar->ExecuteMotionState(manager->GetMotionStateData(0), 1);
    EXPECT_EQ(4, m_pChar->GetCurState());
    EXPECT_EQ(0, Queued(m_pChar));
    m_pChar->Lock(0, 0);
    EXPECT_EQ(1, m_pChar->IsLock()) << "a dying character ignores Lock";
    // The command 126 ends the dying state, and 4 goes on to 5, the dead state used in the next
    // part.
    m_pChar->ChangeMotionState(126, 0);
    EXPECT_EQ(5, m_pChar->GetCurState());

    // A dead character leaves the manager as it is.
    TestCharacter *dead = Make();
    dead->SetState(5);
    dead->Lock(1, 0);
    EXPECT_EQ(0, dead->IsLock());

    // Typed motions set their states directly.
    struct
    {
        // Several types share a state: 3 and 5 lead to 11, 1 and 2 to 1. These states come from
        // the type and not from a command in the table.
        int type, state;
    } typed[] = {{3, 11}, {5, 11}, {6, 4}, {8, 10}, {1, 1}, {2, 1}};
    for (const auto &t : typed)
    {
        TestCharacter *character = Make();
        character->MessageProc(-4, 138, 9, t.type, 0);
        character->GetMotionStateMgr()->Update();
        RaMOTIONSTATEDATA *entry = character->GetMotionStateMgr()->GetMotionStateData(0);
        // Stops here on a missing entry, because ExecuteMotionState is given this pointer next.
        ASSERT_NE(nullptr, entry) << t.type;
        character->ExecuteMotionState(entry, 1);
        EXPECT_EQ(t.state, character->GetCurState()) << t.type;
    }
}

TEST_F(RaCCharacterTest, ALostTakeStepIsLoggedAndEndedByItsState)
{
    struct
    {
        // The take state chooses the motion to end: 122 for both lifting and carrying, 123 for
        // putting down and 124 for being pushed.
        int takeState, ended;
    } cases[] = {
        {RATAKEOBJ_LIFT_START, 122}, {RATAKEOBJ_CARRYING, 122}, {RATAKEOBJ_PUT_DOWN, 123}, {RATAKEOBJ_PUSHED, 124}};
    for (const auto &c : cases)
    {
        TestCharacter *character = Make();
        character->SetTakeObjectState(c.takeState);
        character->SetTakeStarted(1);
        DebugCapture log;
        // The command 126 arrives while a take step is still marked as started, which is the case
        // that gets logged and cleaned up.
        character->ChangeMotionState(126, 0);
        const std::string text = log.Text();
        char line[160];
        // The expected line has server id -1 and state 1, the values of a character that was
        // neither given a server id nor moved to another state.
        std::snprintf(line, sizeof(line),
                      "RaCCharacter::ChangeMotionState, CharID( %d, Svr -1), State 1, ObjState %d, "
                      "Started 1\n",
                      character->GetID(), c.takeState);
        EXPECT_NE(std::string::npos, text.find(line)) << text;
        // "이 창이 뜨면" in CP949, the start of the second line.
        EXPECT_NE(std::string::npos, text.find("\xC0\xCC \xC3\xA2\xC0\xCC \xB6\xDF\xB8\xE9")) << c.takeState;
        EXPECT_NE(std::string::npos, text.find("c:\\sobetinglog.txt"));
        // Comparing the whole vector also shows that EndTakeObject ran exactly once.
        EXPECT_EQ(std::vector<int>{c.ended}, character->m_Ended) << c.takeState;
    }
    // Not started: no log, nothing ended.
    TestCharacter *quiet = Make();
    // The take state alone is not enough; the started mark stays off here.
    quiet->SetTakeObjectState(RATAKEOBJ_CARRYING);
    DebugCapture log;
    quiet->ChangeMotionState(126, 0);
    EXPECT_EQ(std::string::npos, log.Text().find("ChangeMotionState"));
    EXPECT_TRUE(quiet->m_Ended.empty());
}

// ---- picking -------------------------------------------------------------------------------------

TEST_F(RaCCharacterTest, PickingTakesTheSphereOrTheTwinsAnswerAndNothingOutOfView)
{
    // The base names no category: each kind of character gives its own.
    static_assert(std::is_abstract_v<RaCCharacter>);
    Enter(m_pChar, 1, VaVector3(10.0f, 0.0f, 10.0f));
    // The bounds: centre (0, 1, 0), radius 1.
    PICKING_INFO info = {};
    const VaVector3 origin(0.0f, 1.0f, -5.0f);
    // The direction has length 2, yet the distance is 5.0, the real length from the origin to the
    // sphere's centre. The ray parameter there would be 2.5, and the sphere's surface is already
    // met at 4.0.
    EXPECT_EQ(1, m_pChar->Pick(PICKING_PRECISION_BOUNDS, origin, VaVector3(0.0f, 0.0f, 2.0f), info));
    EXPECT_EQ(1, info.bPicked);
    EXPECT_EQ(static_cast<RaIPick *>(m_pChar), info.pObject);
    EXPECT_EQ(29, info.nClassType);
    EXPECT_EQ(m_pChar->GetID(), info.nObjectID);
    EXPECT_FLOAT_EQ(5.0f, info.fDistance);
    EXPECT_EQ(1.0f, info.vHit[1]);
    info = {};
    EXPECT_EQ(0,
              m_pChar->Pick(PICKING_PRECISION_BOUNDS, VaVector3(1.5f, 1.0f, -5.0f), VaVector3(0.0f, 0.0f, 1.0f), info));
    EXPECT_EQ(0, info.bPicked);

    // Exact: the twin's t.
    m_Engine.m_fPickT = 2.5f;
    EXPECT_EQ(1, m_pChar->Pick(PICKING_PRECISION_EXACT, origin, VaVector3(0.0f, 0.0f, 2.0f), info));
    // At this precision the distance is the twin's t as it came, not a length. The hit point
    // follows from it: z = -5 + 2.5 * 2 = 0.
    EXPECT_EQ(2.5f, info.fDistance);
    EXPECT_EQ(0.0f, info.vHit[2]);
    m_Engine.m_fPickT = 0.0f;
    EXPECT_EQ(0, m_pChar->Pick(PICKING_PRECISION_EXACT, origin, VaVector3(0.0f, 0.0f, 2.0f), info));
    EXPECT_EQ(0, m_pChar->Pick(PICKING_PRECISION_SCREEN, origin, VaVector3(0.0f, 0.0f, 2.0f), info));

    m_pChar->MessageProc(-13, 94, 1, 0, 0);
    m_Engine.m_fPickT = 2.5f;
    // The twin would report a hit again and the flag is set beforehand, so the 0 below shows that
    // Pick itself clears it when the character is out of view.
    info.bPicked = 1;
    EXPECT_EQ(0, m_pChar->Pick(PICKING_PRECISION_EXACT, origin, VaVector3(0.0f, 0.0f, 2.0f), info));
    EXPECT_EQ(0, info.bPicked) << "out of view nothing is hit";
}

// ---- effects -------------------------------------------------------------------------------------

TEST_F(RaCCharacterTest, EffectsPlayAsSkillRequestsOnlyInView)
{
    // 1303 and 1305 are the skills of status 0 and 2, that is 1303 plus the status. The skill of
    // status 10, 1313, is left out to show that a state may be set without an effect to play.
    LoadSkills({500, 501, 1303, 1305, 700, 701});
    Enter(m_pChar, 1, VaVector3(30.0f, 0.0f, 30.0f)); // out of view
    // Out of view the effect is remembered but no request is made; entering the view plays it.
    m_pChar->SetCharacterEffect(500);
    EXPECT_TRUE(Effects(m_pChar).empty());
    EXPECT_EQ(500, m_pChar->GetCharacterEffect());
    m_pChar->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ((std::set<int32_t>{500}), Effects(m_pChar)) << "played by the next LoadAllEffect";
    EXPECT_EQ(0, m_pChar->LoadAllEffect(0));
    // A character holds one such effect, so setting 501 stops 500.
    m_pChar->SetCharacterEffect(501);
    EXPECT_EQ((std::set<int32_t>{501}), Effects(m_pChar));

    // The abnormal states of 191: a status of 16 or more starts nothing.
    RaCSvrEvent_MSG_GAME_SKILL_EFFECT_START_NTF start;
    start.vecStatusChangeEffect.push_back({0, 3000});
    start.vecStatusChangeEffect.push_back({20, 1000});
    start.vecStatusChangeEffect.push_back({2, 1000});
    start.vecStatusChangeEffect.push_back({10, 1000});
    start.varAtkSpd = 150;
    DebugCapture log;
    // Three kinds of events arrive through 191 with the same parameter, so the handler has to tell
    // them apart by the event object itself.
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&start), 0);
    EXPECT_NE(std::string::npos, log.Text().find("status 20 outside the 16 status bits"));
    // Status 0, 2 and 10 give the bits 0x1, 0x4 and 0x400, together 0x405; status 20 adds nothing.
    EXPECT_EQ(0x405u, m_pChar->GetAbnormalState());
    // The attack speed arrives as a percentage: 150 becomes 1.5.
    EXPECT_EQ(1.5f, m_pChar->GetAttackVelocity());
    EXPECT_EQ((std::set<int32_t>{501, 1303, 1305}), Effects(m_pChar)) << "skill 1313 is not loaded";
    RaCSvrEvent_MSG_GAME_SKILL_EFFECT_STOP_NTF stop;
    // The stop event carries a mask and not a list of statuses. 0x401 clears bits 0 and 10, so 0x4
    // and its skill 1305 remain.
    stop.effectType = 0x401;
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&stop), 0);
    EXPECT_EQ(0x4u, m_pChar->GetAbnormalState());
    EXPECT_EQ((std::set<int32_t>{501, 1305}), Effects(m_pChar));

    // Episode effects by part; a part outside 0 to 2 is ignored.
    RaCSvrEvent_MSG_GAME_EFFECT_ON_NTF on;
    on.idEffect = 700;
    on.typePart = static_cast<decltype(on.typePart)>(3);
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&on), 0);
    EXPECT_NE(std::string::npos, log.Text().find("effect part 3 ignored"));
    on.typePart = static_cast<decltype(on.typePart)>(1);
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&on), 0);
    EXPECT_EQ(700, m_pChar->GetEpisodeEffect(1));
    on.idEffect = 701;
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&on), 0);
    EXPECT_EQ((std::set<int32_t>{501, 1305, 701}), Effects(m_pChar)) << "a part holds one effect";
    RaCSvrEvent_MSG_GAME_EFFECT_OFF_NTF off;
    off.idEffect = 701;
    // The off event names the effect and no part, so the part is found by its effect id.
    m_pChar->MessageProc(-4, 191, 0, reinterpret_cast<DWORD_PTR>(&off), 0);
    EXPECT_EQ(0, m_pChar->GetEpisodeEffect(1));

    // Out of view everything stops but is remembered; back in view it plays again.
    m_pChar->MessageProc(-13, 94, 1, 0, 0);
    EXPECT_TRUE(Effects(m_pChar).empty());
    m_pChar->MessageProc(-13, 94, 0, 0, 0);
    EXPECT_EQ((std::set<int32_t>{501, 1305}), Effects(m_pChar));
    // Unlike leaving the view, Finish both stops the effects and forgets them.
    m_pChar->Finish();
    EXPECT_TRUE(Effects(m_pChar).empty());
    EXPECT_EQ(0, m_pChar->GetCharacterEffect());
}

// The skill library's callbacks reach a character of a request: its bone and its material.
TEST_F(RaCCharacterTest, TheSkillManagerAsksTheCharacterForBonesAndGivesItMaterials)
{
    LoadSkills({900});
    RaSSkillTarget actor;
    actor.SetObject(m_pChar->GetID());
    RaCSkillData request;
    // The character is actor and target of the request, so the role asked for below resolves to it
    // through its object id.
    request.Set(RaCSkillData::KIND_EVENT, 5, 900, actor, actor, 0, nullptr, 1.0f);
    m_Skills->ActivateSkill(request, 0, 0, 0);
    // Has to hold before the next line, which reads through the result of find without a check.
    ASSERT_EQ(1u, m_Skills->GetActiveSkills().count(900));
    // The callbacks name a running skill by id and slot, so the slot is read from the active
    // entry.
    const int8_t slot = m_Skills->GetActiveSkills().find(900)->second->nSlot;
    auto *bridge = dynamic_cast<RaCSkillBridgeImp *>(g_Bridge.GetBridgeImp());
    ASSERT_NE(nullptr, bridge);
    // Starts as false, so a true afterwards can only come from the bridge.
    bool ok = false;
    const VaMatrix4 bone = bridge->GetCharacterMatrix(ok, 900, slot, RSROLE_ACTOR, 2, 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(2.0f, bone.GetW().x) << "the twin's answer for bone 2";
    VaCMaterial material;
    m_Engine.m_Rdr.clear();
    bridge->SetCharacterGeneralMaterial(900, slot, RSROLE_ACTOR, &material);
    ASSERT_EQ(1u, m_Engine.m_Rdr.size());
    EXPECT_EQ(50, m_Engine.m_Rdr[0].msg);
    // The twin gets the address of the caller's material, not of a copy.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&material), m_Engine.m_Rdr[0].value1);
}
