// The automatic travel route walked on after a warp, with the player's avatar, the movement
// controller and the map of the movement events' world: the last step's arrival walks to the go
// target.
#include "RaMoveWorld.h"

#include "RaCEnvDB.h"
#include "RaCWarpResultNTF.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
typedef RaCSvrEvent_MSG_GAME_WARP_RESULT_NTF WarpResult;

// Each test gets an event manager built on a table holding the warp result's class alone, and one
// go target row for the route to find.
class WarpRouteTest : public RaMoveWorld
{
  public:
    void SetUp() override
    {
        RaMoveWorld::SetUp();
        // The manager again, with the warp result's class.
        m_pEvents->Finish();
        // The old manager goes before RaSetEventClasses swaps the table, and the new one runs Init
        // after it.
        delete m_pEvents;
        static const RaEVENTCLASS rows[] = {RaCWarpResultNTF::Row(), {-1, nullptr, nullptr, nullptr}};
        RaSetEventClasses(rows);
        m_pEvents = new RaCEventMgr;
        m_pEvents->Init();
        // The pool is static and outlives a test, so a later test in the same process finds it
        // made and skips this.
        if (!WarpResult::s_pStorage)
            WarpResult::CreateStorage(4, 4, 8, 0);
        SbTableWriter targets;
        // Row 9 is the one goId names below; its 14 and 12 come back as x and z of the expected
        // walk, (14,0,12).
        targets.AddInt(9).AddInt(0).AddInt(14).AddInt(12).EndRow();
        const std::string plain = targets.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(RaCEnvDB::TABLE_GO_TARGET, bytes, "GO_TARGET.clt"));
        SetZone(1, 1);
    }
};

TEST_F(WarpRouteTest, TheLastStepsArrivalWalksToTheGoTarget)
{
    RaSAutoRoute &route = m_Interaction.route;
    route.goActive = 1;
    route.goId = 9;
    route.goStep = 0;
    route.goFields = {{0, 7, 1}};
    SetGameDetail(7, 1);
    m_Engine.m_Deliver = {RaCWarpResultNTF::MSG_NUMBER, 256};
    auto *msg = static_cast<WarpResult *>(WarpResult::Allocate());
    // The send returns the event's id, needed to address the end code to that event.
    const auto id = static_cast<int>(
        m_Engine.SendMsg(-8, -4, RaCWarpResultNTF::MSG_NUMBER, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0)));
    m_pEvents->Update();
    // Message 256 carries the code to the event; after the next Update the event is gone.
    m_Engine.SendMsg(-1, -4, 256, id, DWORD_PTR(RaCEffectEvent::CODE_SKILL_END), DWORD_PTR(0));
    m_pEvents->Update();
    m_Engine.m_Deliver.clear();
    const std::vector<std::string> trace = m_Engine.Take();
    EXPECT_EQ(nullptr, m_pEvents->FindEvent(static_cast<uint32_t>(id)));
    EXPECT_EQ(1, route.goActive);
    EXPECT_EQ(1, route.goStep);
    EXPECT_EQ(2, GetGameDetail(7)) << "on the route";
    const std::string walk = std::to_string(m_nAvatar) + ":100/1 (14,0,12) 1";
    // The walk is searched in the whole trace, so other calls may stand around it.
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), walk)) << "the move request to the go target";
}
} // namespace
