// A world for the own avatar's movement tests: a 40 x 40 scene grid, terrain calls that answer from
// a set of blocked cells and a table of cell heights and object flags, a trigger manager, the real
// request sender whose requests are read where they are sent (to the server object, -8), and an
// engine that records what goes to the managers and to the avatar's twin. The twin answers the
// render queries from the world: 35 (walkable point), 37 and 38 (a path given by the test), 26 and
// 34 (result words set by the test).
#pragma once

#include "RaCMoveController.h"
#include "RaCMyAvatar.h"
#include "RaCSvrRequestSender.h"
#include "RaCTriggerMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaCGridObjectEntry.h"
#include "RaSMoveInfo.h"
#include "RaSvrEventClasses.h"

#include "TestSupport/RaRecordingGameEngine.h"

#include "KoFSMachine.h"
#include "QxCParamNode.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One cell's answer to pfnGetTerrainHeight: the height is returned, flags go out as the attribute
// and block as the value. Flags of -1 report the point as not found, though the height is still
// returned.
struct RaMoveCell
{
    float height;
    int flags;
    int block;
};

// The terrain the calls read; one per test.
struct RaMoveTerrain
{
    // Keys are (x, z) cells. Both pfnIsMovableTerrain and render queries 35 and 36 read this set,
    // so blocking a cell changes both answers together.
    std::set<std::pair<int, int>> blocked;
    std::map<std::pair<int, int>, RaMoveCell> cells;
};
// The lambdas put into the table of calls capture nothing, so they reach the fixture's terrain
// through this pointer. They use it unchecked, so it must be set as long as they are installed.
inline RaMoveTerrain *g_pMoveTerrain = nullptr;

class RaMoveEngine : public RaRecordingGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR twin, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        // Recorded before the choice of who answers, so the list also holds queries passed on to
        // the library. The override is const, hence the mutable members.
        m_Render.push_back(msg);
        if (m_pVane3D3)
            return RaTestGameEngine::SendMsgToRdr(twin, msg, param, value1, value2);
        switch (msg)
        {
        case 26:
            // Value 1 is where the answer goes and value 2 is the point asked about, which is kept
            // for the test to look at. Either may be null.
            if (value1)
                *reinterpret_cast<int32_t *>(value1) = m_PathAnswer;
            if (value2)
                m_LastPathTarget = *reinterpret_cast<const VaVector3 *>(value2);
            return 0;
        case 34:
            if (value1)
                *reinterpret_cast<int32_t *>(value1) = m_SitAnswer;
            return 0;
        case 35:
        case 36:
            if (value1 && value2)
            {
                // Coordinates are cut to whole cells: (3.7, 5.2) asks about cell (3, 5). A blocked
                // cell answers 0, any other m_Accept, so setting m_Accept to 0 refuses every
                // point.
                const auto *point = reinterpret_cast<const VaVector3 *>(value1);
                *reinterpret_cast<int32_t *>(value2) =
                    g_pMoveTerrain && g_pMoveTerrain->blocked.count({int(point->x), int(point->z)}) ? 0 : m_Accept;
            }
            return 0;
        case 37:
            // Without a target the caller's point and index stay untouched and the result is 0.
            // The index is optional, the point is not.
            if (!value1 || !m_HasTarget)
                return 0;
            *reinterpret_cast<VaVector3 *>(value1) = m_Target;
            if (value2)
                *reinterpret_cast<int32_t *>(value2) = m_PathIndex;
            return 1;
        case 38: {
            if (!value1 || !value2)
                return 0;
            // Value 2 is the address of the caller's argument list, and the path index is the next
            // int in it. An index outside m_Path returns 0, so a two-point path answers only 0 and
            // 1.
            va_list *more = reinterpret_cast<va_list *>(value2);
            const int index = va_arg(*more, int);
            if (index < 0 || size_t(index) >= m_Path.size())
                return 0;
            *reinterpret_cast<VaVector3 *>(value1) = m_Path[size_t(index)];
            return 1;
        }
        default:
            return 0;
        }
    }
    // The 3D library's stand-in answers the twins instead (null: the engine answers).
    void UseLibrary(VaIVane3D3 *library)
    {
        m_pVane3D3 = library;
    }
    int m_nInterceptID = 0; // messages to this object are recorded, not delivered
    int32_t m_PathAnswer = 1;
    int32_t m_SitAnswer = 1;
    int32_t m_Accept = 1;
    int m_HasTarget = 1;
    VaVector3 m_Target;
    int32_t m_PathIndex = 1;
    std::vector<VaVector3> m_Path;
    mutable std::vector<int> m_Render;
    mutable VaVector3 m_LastPathTarget;

  protected:
    // Every object gets its messages but the intercepted one.
    bool DeliversTo(int receiver) const override
    {
        return m_nInterceptID == 0 || receiver != m_nInterceptID;
    }
    // A sent value 1 only as set ("*") or not ("0"); a posted message as "post" and value 2.
    std::string Values(bool posted, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        // Value 1 can hold an address, which differs from run to run, so only its presence is
        // written. Value 2 appears only for posted messages: a post with value 2 of 5 reads "post
        // 5".
        return posted ? "post " + std::to_string(value2) : value1 ? "*" : "0";
    }
    std::string NodeValues(bool posted, const QxCParamNode *node, DWORD_PTR value2) const override
    {
        return (posted ? "post " : "") + Node(node) + " " + std::to_string(value2);
    }
    // A move record: its path-finding and start flags and its destination.
    std::string Buffer(const QxCParamNode *node) const override
    {
        // dwValue2 is the buffer's size in bytes. A shorter buffer gives an empty text, which
        // keeps the copy below from reading past its end.
        if (node->dwValue2 < sizeof(RaSMoveInfo))
            return {};
        RaSMoveInfo info;
        std::memcpy(&info, node->pBuffer, sizeof(info));
        // The two flags stand side by side without a separator: path finding 1 and no start begin
        // with "move10(". The destination's middle component is left out.
        return "move" + std::to_string(info.pathFind) + std::to_string(info.hasStart) + "(" + Number(info.dest[0]) +
               "," + Number(info.dest[2]) + ")";
    }
    std::string Request(const RaCSvrEventBase *message) const override
    {
        // Null has to be handled before GetID is called on the message.
        if (!message)
            return RaRecordingGameEngine::Request(message);
        const int id = message->GetID();
        // The argument only names the message class and is always a null pointer that is never
        // read. The casts are unchecked, so the ID must be compared before the body is read.
        const auto body = [message]<class T>(T *) -> const typename T::Traits::Body & {
            return *static_cast<const typename T::Traits::Body *>(static_cast<const T *>(message));
        };
        if (id == RaCSvrEvent_MSG_GAME_MOVE_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_MOVE_NTF *>(nullptr));
            // A walk from cell 3,4 to 7,8 with path finding reads "move 3,4>7,8 p1".
            return "move " + std::to_string(b.posCurX) + "," + std::to_string(b.posCurY) + ">" +
                   std::to_string(b.posDestX) + "," + std::to_string(b.posDestY) + " p" + std::to_string(b.bPathFind);
        }
        if (id == RaCSvrEvent_MSG_GAME_STOP_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_STOP_NTF *>(nullptr));
            return "stop " + std::to_string(b.posCurX) + "," + std::to_string(b.posCurY);
        }
        if (id == RaCSvrEvent_MSG_GAME_AOI_BLOCK_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_AOI_BLOCK_NTF *>(nullptr));
            return "aoi " + std::to_string(b.posCurX) + "," + std::to_string(b.posCurY);
        }
        if (id == RaCSvrEvent_MSG_GAME_CHAR_SIT_DEMAND_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_CHAR_SIT_DEMAND_NTF *>(nullptr));
            return "sit " + std::to_string(b.posX) + "," + std::to_string(b.posY) + " c" + std::to_string(b.bChair);
        }
        if (id == RaCSvrEvent_MSG_GAME_CHAR_STAND_NTF::MSG_ID)
            return "stand";
        if (id == RaCSvrEvent_MSG_GAME_CHAR_POSITION_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_CHAR_POSITION_NTF *>(nullptr));
            return "position " + std::to_string(b.posCurX) + "," + std::to_string(b.posCurY);
        }
        if (id == RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF::MSG_ID)
        {
            const auto &b = body(static_cast<RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF *>(nullptr));
            return "direct " + std::to_string(b.dir[0]) + "," + std::to_string(b.dir[1]);
        }
        return RaRecordingGameEngine::Request(message);
    }
};

// The using declarations make these inherited members public, so that tests can set and read them
// directly.
class RaMoveAvatar : public RaCMyAvatar
{
  public:
    using RaCMyAvatar::m_bEnableAction;
    using RaCMyAvatar::m_CanMove;
    using RaCMyAvatar::m_CurReserve;
    using RaCMyAvatar::m_MoveStartCellX;
    using RaCMyAvatar::m_MoveStartCellZ;
    using RaCMyAvatar::m_nEventHandle;
    using RaCMyAvatar::m_nTakeObjectState;
    using RaCMyAvatar::m_SitPending;
    void SetState(int state)
    {
        m_pStateMachine->SetCurrentState(state);
    }
    void SetStatus(uint32_t bits)
    {
        // Replaces the whole status word: bits not passed in are cleared.
        m_dwStatus = bits;
    }
    // The twin's placement: the transform's position and forward axis.
    void Place(float x, float z, VaVector3 forward = VaVector3(0.0f, 0.0f, 1.0f))
    {
        // Starting from the identity drops any earlier placement. Only the forward row and the
        // position are then written; the other two axes stay those of the identity and the height
        // is 0.
        m_matXform.SetIdentity();
        m_matXform.m[2][0] = forward.x;
        m_matXform.m[2][1] = forward.y;
        m_matXform.m[2][2] = forward.z;
        m_matXform.SetW(VaVector3(x, 0.0f, z));
    }
    void File()
    {
        m_GridEntry.SetGridEntry(m_nID, 30, 1, 0, nullptr);
    }
    RaCGridObjectEntry &Entry()
    {
        return m_GridEntry;
    }
};

// A monster standing in a cell; its status bits decide whether it may be walked through.
class RaMoveMonster : public RaCCharacter
{
  public:
    int GetCategory() override
    {
        return 2; // as a monster
    }
    void SetStatus(uint32_t bits)
    {
        m_dwStatus = bits;
    }
};

class RaMoveWorld : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The whole table is copied, so calls that are not replaced below keep their entries and
        // TearDown can put everything back.
        m_Saved = g_RaGameCalls;
        g_pMoveTerrain = &m_Terrain;
        g_RaGameCalls.pfnIsMovableTerrain = [](RaCObject *, int x, int z) {
            return g_pMoveTerrain->blocked.count({x, z}) ? 0 : 1;
        };
        g_RaGameCalls.pfnGetTerrainHeight = [](RaCObject *, const VaVector3 &point, int &found, int &attribute,
                                               int &value) {
            // The cell is found by cutting x and z to whole numbers; the point's height plays no
            // part. For a cell not in the table, found, attribute and value keep what the caller
            // put in them.
            const auto it = g_pMoveTerrain->cells.find({int(point.x), int(point.z)});
            if (it == g_pMoveTerrain->cells.end())
                return 0.0f;
            found = it->second.flags != -1 ? 1 : 0;
            attribute = it->second.flags;
            value = it->second.block;
            return it->second.height;
        };
        g_RaGameCalls.pfnEndPickingAction = [] { ++s_nPickingEnds; };
        g_RaGameCalls.pfnResetPickingState = [] { ++s_nPickingResets; };
        // The counters are static so that the lambdas can reach them, and they would otherwise
        // carry over from one test to the next.
        s_nPickingEnds = s_nPickingResets = 0;
        SetGameDetail(3, m_Engine.Add(new RaCObject));
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
        m_pTriggers = new RaCTriggerMgr;
        m_Engine.Add(m_pTriggers);
        m_pTriggers->Init();
        m_pAvatar = new RaMoveAvatar;
        m_nAvatar = m_Engine.Add(m_pAvatar);
        SetGameDetail(0, m_nAvatar);
        m_pAvatar->Init();
        m_pAvatar->SetState(1);
        // The middle of cell (0, 0).
        m_pAvatar->Place(0.5f, 0.5f);
        SetZoneType(2);
        m_pController = new RaCMoveController;
        // Drops what the setup itself recorded, so a trace starts with the test's own messages.
        // m_Render belongs to RaMoveEngine and is not emptied by this.
        m_Engine.Take();
    }
    void TearDown() override
    {
        // The fixture owns the controller and deletes it while the engine and the avatar still
        // exist.
        delete m_pController;
        m_Engine.m_nInterceptID = 0;
        SetZoneType(0);
        // SetUp fills 0 and 3; 7 and 9 are cleared as well, so that no value set during a test
        // reaches the next one.
        for (int detail : {0, 3, 7, 9})
            SetGameDetail(detail, 0);
        // The table is restored before the terrain pointer is cleared, because the replaced calls
        // would follow a null pointer.
        g_RaGameCalls = m_Saved;
        g_pMoveTerrain = nullptr;
    }
    // A monster of the status filed in a cell; the entry lives with the test.
    RaMoveMonster *AddMonster(int x, int z, uint32_t status, int kind = 33)
    {
        auto *monster = new RaMoveMonster;
        const int id = m_Engine.Add(monster);
        monster->SetStatus(status);
        auto entry = std::make_unique<RaCGridObjectEntry>();
        entry->SetGridEntry(id, kind, 1, 0, nullptr);
        // Half a cell is added to land in the middle: cell (3, 5) becomes the point (3.5, 5.5).
        m_Engine.GetSceneGrid().UpdateGridObject(entry.get(), VaVector3(float(x) + 0.5f, 0.0f, float(z) + 0.5f), 0, 0);
        // The grid was given the entry's address. Holding it by unique_ptr keeps that address
        // unchanged when the vector grows.
        m_Entries.push_back(std::move(entry));
        return monster;
    }
    void RemoveMonsters()
    {
        // Each entry leaves the grid before clear destroys it. The monsters themselves remain
        // objects of the engine.
        for (auto &entry : m_Entries)
            m_Engine.GetSceneGrid().RemoveGridObject(entry.get());
        m_Entries.clear();
    }

    inline static int s_nPickingEnds = 0;
    inline static int s_nPickingResets = 0;
    RaGAMECALLS m_Saved{};
    RaMoveTerrain m_Terrain;
    // Declared before the engine, so it is built earlier and destroyed later than the engine.
    RaCSvrRequestSender m_Requests;
    RaMoveEngine m_Engine;
    RaCTriggerMgr *m_pTriggers = nullptr;
    RaMoveAvatar *m_pAvatar = nullptr;
    int m_nAvatar = 0;
    RaCMoveController *m_pController = nullptr;
    std::vector<std::unique_ptr<RaCGridObjectEntry>> m_Entries;
};
