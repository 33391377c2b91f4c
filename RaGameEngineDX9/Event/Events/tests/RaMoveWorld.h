// A small world for the picking and movement event tests: the event manager with the six classes,
// a 40 x 40 scene grid, a map whose logical objects the test places, the real player's avatar (its
// take state, automatic attack and motion state set by the test), other characters, the hot keys,
// the request sender and an engine that records what reaches the camera manager (-5), the UI
// manager (-7), the mouse manager (-9), the monster-info manager (-19), the server object (-8), the
// avatar and the event manager's walks (98), as lines "receiver:msg/param value1 value2".
#pragma once

#include "RaCAvatar.h"
#include "RaCCharacter.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMgr.h"
#include "RaCGameConfigMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCMoveController.h"
#include "RaCMyAvatar.h"
#include "RaCNPC.h"
#include "RaCMonster.h"
#include "RaCPicking.h"
#include "RaCSceneGrid.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrLogicalObject.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaCMyGoEvent.h"
#include "RaCMyMove.h"
#include "RaCMyStop.h"
#include "RaCOtherMove.h"
#include "RaCPosCorrectNTF.h"
#include "RaSMoveInfo.h"
#include "RaSvrEventBodyOf.h"
#include "RaSvrEventClasses.h"
#include "TestSupport/RaRecordingGameEngine.h"

#include "CStorageList.h"
#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoFSMachine.h"
#include "QxCParamNode.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Lets an event test run the event manager, scene grid, map, hot keys and avatar while a recording
// engine and replaced game hooks answer for the rest. SetUp registers the event classes, points
// the hooks at the current fixture through a static pointer and places the avatar; the test then
// adds characters, objects and refused or blocked cells. Pick sends a hit record as message 75,
// lets the event manager update once and returns the recorded trace, which Actions can thin out.
// Hooks, event classes, picking state and game details are global, so TearDown puts them back or
// clears them before the next test.
class RaMoveWorldEngine : public RaRecordingGameEngine
{
  public:
    RaMoveWorldEngine()
    {
        m_Noted = {90,  98,  100, 102, 110, 111, 134, 215, 228, 229, 230,
                   231, 265, 268, 269, 271, 273, 297, 298, 299, 321};
        m_Ignored = {297};
    }
    // The avatar's twin: 35 and 36 accept a point unless its cell is refused.
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        if ((msg == 35 || msg == 36) && value1 && value2)
        {
            // The cast to int cuts off the fraction, so the point (10.5, 0, 12.9) is looked up as
            // cell (10, 12). The answer goes back through value2 as 0 or 1, not through the return
            // value, which stays 0 for these two messages.
            const auto *point = reinterpret_cast<const VaVector3 *>(value1);
            *reinterpret_cast<int32_t *>(value2) = m_Refused.count({int(point->x), int(point->z)}) ? 0 : 1;
        }
        // 37, the twin's path point: where the avatar stands, when a test lets the twin answer.
        if (msg == 37 && m_bTwinPoint && value1)
        {
            // Detail 0 holds the avatar's id. If that id leads to no character, the cast gives
            // null and the caller's point is left as it was.
            auto *avatar =
                dynamic_cast<RaCCharacter *>(const_cast<RaMoveWorldEngine *>(this)->FindObject(GetGameDetail(0)));
            if (!avatar)
                return 0;
            float half = 0.0f;
            avatar->GetPositionInfo(half, *reinterpret_cast<VaVector3 *>(value1));
            return 1;
        }
        return 0;
    }
    // The Skill and Map archives a test packs; no other archive.
    KoCIRD *GetIRD(int index) override
    {
        if (index == RAIRD_SKILL)
            return m_pSkillArchive;
        return index == RAIRD_MAP ? m_pMapArchive : nullptr;
    }

    // Pairs of x and z after truncation, so a test lists {12, 10} to refuse the points from (12,
    // 10) up to but not including (13, 11).
    std::set<std::pair<int, int>> m_Refused; // cells the avatar's twin refuses
    KoCIRD *m_pSkillArchive = nullptr;
    KoCIRD *m_pMapArchive = nullptr;
    int m_bTwinPoint = 0;

  protected:
    // A walk record, or a buffer of 32-bit words.
    std::string Buffer(const QxCParamNode *node) const override
    {
        // The byte count alone decides the form: a buffer exactly as long as RaSMoveInfo is read
        // as a walk. This test stays before the one for whole words, which would also accept the
        // record if its size is a multiple of 4.
        if (node->dwValue2 == sizeof(RaSMoveInfo))
        {
            RaSMoveInfo i;
            std::memcpy(&i, node->pBuffer, sizeof(i));
            return "walk p" + std::to_string(i.pathFind) + " s" + std::to_string(i.hasStart) + "(" +
                   Number(i.start[0]) + "," + Number(i.start[2]) + ")>(" + Number(i.dest[0]) + "," + Number(i.dest[2]) +
                   ") m" + std::to_string(i.motion) + " v" + std::to_string(i.hasSpeed) + ":" + Number(i.speedRate);
        }
        // An 8-byte buffer holding 3 and -1 becomes "[3 -1]" and an empty one "[]"; a length that
        // is not a multiple of 4 gives an empty string.
        if (node->dwValue2 % 4 == 0)
        {
            std::string out = "[";
            for (size_t i = 0; i < node->dwValue2 / 4; ++i)
            {
                // Copied rather than cast, because a byte buffer does not promise the alignment of
                // an int32_t.
                int32_t word;
                std::memcpy(&word, node->pBuffer + 4 * i, 4);
                out += (i ? " " : "") + std::to_string(word);
            }
            return out + "]";
        }
        return {};
    }
    std::string Request(const RaCSvrEventBase *m) const override
    {
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_PUSH_OBJECT_REQ>(m))
            return "push " + std::to_string(b->idObject);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_STOP_PUSH_OBJECT_NTF>(m))
            return "stop push " + std::to_string(b->idObject);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_TAKEUP_OBJECT_REQ>(m))
            return "take up " + std::to_string(b->idObject);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_TAKEDOWN_OBJECT_REQ>(m))
            return "take down " + std::to_string(b->posX) + "," + std::to_string(b->posY);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_PULL_LEVER_REQ>(m))
            return "lever " + std::to_string(b->idObject);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_WARP_REQ>(m))
            return "warp " + std::to_string(b->idWarpCell);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_NPC_DIALOG_START_NTF>(m))
            return "dialog " + std::to_string(b->idNpc);
        if (const auto *b = BodyOf<RaCSvrEvent_MSG_GAME_STOP_NTF>(m))
            return "stop " + std::to_string(b->posCurX) + "," + std::to_string(b->posCurY);
        // A request with no line of its own still shows up by its name, so an unexpected one
        // changes the trace instead of vanishing.
        return m ? std::string("req ") + m->GetName() : "req null";
    }
};

class RaMoveWorldAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::m_nTakeObjectID;
    using RaCMyAvatar::m_nTakeObjectState;
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    void Place(float x, float z)
    {
        // The position lives in both the matrix and m_vPosition, and both are written so that code
        // reading either one gets the same point. SetIdentity first drops whatever an earlier
        // placement left in the matrix.
        m_matXform.SetIdentity();
        m_matXform.SetW(VaVector3(x, 0.0f, z));
        m_vPosition = VaVector3(x, 0.0f, z);
    }
};

// Another character standing where the test puts it; its motion state set by the test.
template <class T> class RaMoveWorldCharacter : public T
{
  public:
    void SetState(int state)
    {
        // The base class depends on T, so its members have to be named through this->.
        this->m_pStateMachine->SetCurrentState(state);
    }
    void SetInView(int inView)
    {
        this->m_bAlwaysInView = inView;
    }
    void Place(float x, float z)
    {
        this->m_vPosition = VaVector3(x, 0.0f, z);
        this->m_matXform.SetIdentity();
        this->m_matXform.SetW(VaVector3(x, 0.0f, z));
    }
};

// Another player's avatar (class type 31) of a team.
class RaMoveWorldOtherAvatar : public RaMoveWorldCharacter<RaCAvatar>
{
  public:
    int GetClassType() override
    {
        return 31;
    }
    void SetTeam(int team)
    {
        m_nTeamID = team;
    }
};

class RaMoveWorld : public ::testing::Test
{
  public:
    enum
    {
        SKILL = 700, // reach 3
    };

    void SetUp() override
    {
        DestroyStorageList();
        // The table is handed over as a bare pointer without a count: static keeps it alive after
        // SetUp returns, and the -1 row marks its end.
        static const RaEVENTCLASS rows[] = {RaCPicking::Row(),
                                            RaCPosCorrectNTF::Row(),
                                            RaCOtherMove::Row(),
                                            RaCMyMove::Row(),
                                            RaCMyGoEvent::Row(),
                                            RaCMyStop::Row(),
                                            {-1, nullptr, nullptr, nullptr}};
        RaSetEventClasses(rows);
        // Copied before the first hook below is replaced; a later copy would make TearDown restore
        // the test's own hooks.
        m_Saved = g_RaGameCalls;
        // The hooks are plain function pointers, so their lambdas cannot capture the fixture and
        // reach it through this pointer. That allows one world at a time.
        s_pWorld = this;
        g_RaGameCalls.pfnIsCharacter = [](QxIObject *o) { return dynamic_cast<RaCCharacter *>(o) ? 1 : 0; };
        g_RaGameCalls.pfnGetCurState = [](QxIObject *o) { return static_cast<RaCCharacter *>(o)->GetCurState(); };
        // Terrain is open unless listed: with {12, 10} in m_Blocked the hook answers 0 for x 12
        // and z 10, whichever object asks.
        g_RaGameCalls.pfnIsMovableTerrain = [](RaCObject *, int x, int z) {
            return s_pWorld->m_Blocked.count({x, z}) ? 0 : 1;
        };
        g_RaGameCalls.pfnGetUIObjectSlotValue = [](int slot) -> const void * {
            return slot == 14 ? &s_pWorld->m_Interaction : nullptr;
        };
        g_RaGameCalls.pfnGetDragItem = []() -> const RaITEMINFO * { return s_pWorld->m_pDrag; };
        g_RaGameCalls.pfnSetDragItem = [](const RaITEMINFO *item) { s_pWorld->m_pDrag = item; };
        GetPickingState() = RaPICKINGSTATE{};
        m_Interaction = RaMYINTERACTION{};
        m_pDrag = nullptr;
        m_Blocked.clear();
        m_Engine.m_Refused.clear();
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
        m_pMap = new RaCTrHMapNvMesh;
        SetGameDetail(3, m_Engine.Add(m_pMap));
        m_pAvatar = new RaMoveWorldAvatar;
        m_nAvatar = m_Engine.Add(m_pAvatar);
        SetGameDetail(0, m_nAvatar);
        // State and place are set after Init, so the values the tests rely on are the last ones
        // written. The point (10.5, 10.5) is the middle of cell (10, 10).
        m_pAvatar->Init();
        m_pAvatar->SetState(1);
        m_pAvatar->Place(10.5f, 10.5f);
        m_pOptions = new RaCGameConfigMgr;
        m_Engine.Add(m_pOptions);
        m_pHotKeys = new RaCHotKeyMgr;
        m_Engine.Add(m_pHotKeys);
        m_pEvents = new RaCEventMgr;
        m_pEvents->Init();
        m_pController = new RaCMoveController;
        LoadSkill();
        // Discards what the setup itself recorded, so the first trace a test takes holds its own
        // messages.
        m_Engine.Take();
    }
    void TearDown() override
    {
        // The event manager and the controller were not added to the engine, so the fixture
        // deletes them. The map was added, and is finished but not deleted here.
        m_pEvents->Finish();
        delete m_pEvents;
        delete m_pController;
        m_pMap->Finish();
        GetPickingState() = RaPICKINGSTATE{};
        SetZone(0, 0);
        for (int detail = 0; detail < RaGameDetails::COUNT; ++detail)
            SetGameDetail(detail, 0);
        // Goes before s_pWorld is cleared, because the test's hooks dereference that pointer.
        g_RaGameCalls = m_Saved;
        RaSetEventClasses(nullptr);
        DestroyStorageList();
        s_pWorld = nullptr;
    }

    // Skill 700 of reach 3 in the item table (again each time: other tests load tables of their own).
    static void LoadSkill()
    {
        // A failed assertion in this function returns from it but not from SetUp, which goes on
        // after the call.
        SbTableWriter attacks;
        attacks.AddInt(SKILL).AddInt(3).AddInt(0).AddInt(0).AddInt(0).AddInt(1).EndRow();
        const std::string plain = attacks.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCItemDB.LoadRows(RaCItemDB::TABLE_ATKS, bytes, "ATK_WEAPON.clt"));
    }
    // The skill in slot 0 of the first page, selected.
    void SelectSkill()
    {
        m_pHotKeys->SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(1), SKILL);
        m_pHotKeys->SelectSkillSlot(0);
    }

    template <class T> RaMoveWorldCharacter<T> *AddCharacter(float x, float z, int state = 1)
    {
        auto *character = new RaMoveWorldCharacter<T>;
        m_Engine.Add(character);
        character->Init();
        character->SetState(state);
        character->Place(x, z);
        return character;
    }
    // A trigger object of the sub-kind and flags whose footprint is the cell.
    RaCTrLogicalObject *AddObject(int id, int x, int z, int subKind, int flags, RaOBJ_TYPE kind = RaOBJ_TRIGGER)
    {
        // The box reaches 0.4 to each side of the cell's middle. For cell (12, 10) that is x 12.1
        // to 12.9 and z 10.1 to 10.9, so it stays clear of the neighbouring cells.
        const VaBoundingVol volume = {VaVector3(-0.4f, 0.0f, -0.4f), VaVector3(0.4f, 1.0f, 0.4f), 0.5f};
        return m_pMap->GetLogical().AddLogicalObject(id, float(x) + 0.5f, float(z) + 0.5f, 0, volume, 0, 1, kind,
                                                     subKind, flags, 1, 0, 7, 50, 100, static_cast<RaOBJUSE_TYPE>(0));
    }

    static PICKING_INFO Hit(int classType, RaIPick *object, int id, float x, float z, int action, int modifiers = 0)
    {
        PICKING_INFO hit{};
        hit.bPicked = 1;
        hit.pObject = object;
        hit.nClassType = classType;
        hit.vHit[0] = x;
        hit.vHit[2] = z;
        hit.nMouseAction = action;
        hit.nModifiers = modifiers;
        hit.nObjectID = id;
        return hit;
    }
    // Message 75 with the record, as the picking manager sends it; the event runs in the walk.
    std::vector<std::string> Pick(const PICKING_INFO &hit, int scheme = 0)
    {
        m_pOptions->SetGameConfig(18, static_cast<unsigned long>(scheme));
        QxCParamNode *node = NewParam();
        node->nType = QxCParamNode::TYPE_BUFFER;
        // The record is copied byte for byte into the node's own buffer, so the caller's hit need
        // not outlive the call and PICKING_INFO must stay trivially copyable.
        node->pBuffer = new char[sizeof(hit)];
        std::memcpy(node->pBuffer, &hit, sizeof(hit));
        node->dwValue2 = sizeof(hit);
        m_Engine.m_Deliver = {75};
        m_Engine.SendMsg(-6, -4, 75, 0, node, 0);
        m_Engine.m_Deliver.clear();
        m_pEvents->Update();
        return m_Engine.Take();
    }
    // The engine messages of a trace without the cursor's (265, 268, 269, 271 and the marker 273).
    static std::vector<std::string> Actions(const std::vector<std::string> &trace)
    {
        std::vector<std::string> out;
        for (const std::string &line : trace)
        {
            // In "-7:143/1" the number starts after the colon and atoi stops at the slash, giving
            // 143. Without a colon npos + 1 wraps to 0, so atoi reads from the start of the line,
            // and the check below keeps that line.
            const size_t colon = line.find(':');
            const int msg = std::atoi(line.c_str() + colon + 1);
            if (colon != std::string::npos && (msg == 265 || msg == 268 || msg == 269 || msg == 271))
                continue;
            out.push_back(line);
        }
        return out;
    }

    inline static RaMoveWorld *s_pWorld = nullptr;
    RaGAMECALLS m_Saved{};
    RaCSvrRequestSender m_Requests;
    RaMoveWorldEngine m_Engine;
    RaCTrHMapNvMesh *m_pMap = nullptr;
    RaMoveWorldAvatar *m_pAvatar = nullptr;
    int m_nAvatar = 0;
    RaCHotKeyMgr *m_pHotKeys = nullptr;
    RaCGameConfigMgr *m_pOptions = nullptr;
    RaCEventMgr *m_pEvents = nullptr;
    RaCMoveController *m_pController = nullptr;
    RaMYINTERACTION m_Interaction;
    const RaITEMINFO *m_pDrag = nullptr;
    // Cells closed for the terrain hook, kept apart from the engine's m_Refused, which answers
    // messages 35 and 36.
    std::set<std::pair<int, int>> m_Blocked;
};
