#include "RaCPickingMgr.h"
#include "RaCObject.h"
#include "RaGameDetails.h"
#include "RaPickingTestUtil.h"

#include "KoLogger3.h"
#include "VaMath.h"
#include "VaMatrix4.h"
#include "VaPicking.h"

#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
enum
{
    CLASS_UI = 12,
    CLASS_OTHER_AVATAR = 31,
    CLASS_MONSTER = 33,
    CLASS_NPC = 34,
    CLASS_GROUND = 36,
    CLASS_MAP_OBJECT = 47,
    CLASS_PRINT = 48,
    MODIFIER_CONTROL = 1,
    MODIFIER_ALT = 2,
    MODIFIER_SHIFT = 4
};

// "피킹메니저에 등록되지 않은 객체를 제거하려는 시도" in the system code page.
const std::string NOT_REGISTERED = "\xC7\xC7\xC5\xB7\xB8\xDE\xB4\xCF\xC0\xFA\xBF\xA1 \xB5\xEE\xB7\xCF\xB5\xC7\xC1\xF6 "
                                   "\xBE\xCA\xC0\xBA \xB0\xB4\xC3\xBC\xB8\xA6 \xC1\xA6\xB0\xC5\xC7\xCF\xB7\xC1\xB4\xC2 "
                                   "\xBD\xC3\xB5\xB5";

// My avatar: an object of the engine placed at a point, named by game detail 0.
class RaPlacedAvatar : public RaCObject
{
  public:
    explicit RaPlacedAvatar(const VaVector3 &position)
    {
        m_matXform.SetIdentity();
        m_matXform.SetPos(position);
    }
    int GetClassType() override
    {
        return 30;
    }
};

PICKING_INFO HitOf(RaTestPick &pick, const VaVector3 &hit, int action, int modifiers)
{
    PICKING_INFO info = {};
    info.bPicked = 1;
    info.pObject = &pick;
    info.nClassType = pick.m_nClassType;
    info.fDistance = pick.m_fDistance;
    info.vHit[0] = hit.x;
    info.vHit[1] = hit.y;
    info.vHit[2] = hit.z;
    info.nMouseAction = action;
    info.nModifiers = modifiers;
    info.nObjectID = pick.m_nObjectID;
    return info;
}

PICKING_INFO MissOf(int action, int modifiers)
{
    PICKING_INFO info = {};
    info.nMouseAction = action;
    info.nModifiers = modifiers;
    return info;
}

class RaCPickingMgrTest : public testing::Test
{
  protected:
    RaCPickingMgrTest()
    {
        g_SentPicks.clear();
        g_PickAsks.clear();
        m_pMgr = new RaCPickingMgr;
        m_nMgrID = m_Engine.Add(m_pMgr);
    }
    ~RaCPickingMgrTest() override
    {
        SetGameDetail(0, 0);
    }

    // A mouse message as the window procedure's broadcast brings it: x, y and the modifier flags.
    void Mouse(int msg, int x, int y, int modifiers)
    {
        EXPECT_EQ(0u, m_pMgr->MessageProc(-1, msg, x, y, static_cast<DWORD_PTR>(modifiers)));
    }
    void PlaceMyAvatar(const VaVector3 &position)
    {
        SetGameDetail(0, m_Engine.Add(new RaPlacedAvatar(position)));
    }
    // The records sent since the last call, each checked to be message 75 from the manager with
    // parameter 0, the record in a type-4 node of its size, and value 2 0.
    std::vector<PICKING_INFO> TakeSent()
    {
        std::vector<PICKING_INFO> records;
        for (const RaSentPick &sent : g_SentPicks)
        {
            EXPECT_EQ(m_nMgrID, sent.sender);
            EXPECT_EQ(75, sent.msg);
            EXPECT_EQ(0, sent.param);
            EXPECT_EQ(0u, sent.value2);
            EXPECT_EQ(QxCParamNode::TYPE_BUFFER, sent.nodeType);
            EXPECT_EQ(sizeof(PICKING_INFO), sent.length);
            records.push_back(sent.info);
        }
        g_SentPicks.clear();
        EXPECT_EQ(0, m_Engine.NodesOut()) << "the engine takes each node back after delivery";
        return records;
    }
    // Exactly one record was sent since the last call, and it is the expected one.
    void ExpectSent(const PICKING_INFO &expected, const std::string &what)
    {
        const std::vector<PICKING_INFO> records = TakeSent();
        ASSERT_EQ(1u, records.size()) << what;
        const PICKING_INFO &got = records[0];
        EXPECT_EQ(expected.bPicked, got.bPicked) << what;
        EXPECT_EQ(expected.pObject, got.pObject) << what;
        EXPECT_EQ(expected.nClassType, got.nClassType) << what;
        EXPECT_EQ(expected.fDistance, got.fDistance) << what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(expected.vHit[i], got.vHit[i]) << what << ", hit point " << i;
        EXPECT_EQ(0, got.nReserved) << what;
        EXPECT_EQ(expected.nMouseAction, got.nMouseAction) << what;
        EXPECT_EQ(expected.nModifiers, got.nModifiers) << what;
        EXPECT_EQ(expected.nObjectID, got.nObjectID) << what;
    }
    void ExpectNothingSent(const std::string &what)
    {
        EXPECT_TRUE(TakeSent().empty()) << what;
    }

    RaPickingTestEngine m_Engine;
    RaCPickingMgr *m_pMgr; // the engine's
    int m_nMgrID;
};

TEST_F(RaCPickingMgrTest, IsTheManagerOfClassTypeTenAtMinusSix)
{
    EXPECT_EQ(m_pMgr, RaCPickingMgr::GetSingletonPtr());
    EXPECT_EQ(10, m_pMgr->GetClassType());
    EXPECT_STREQ("RaCPickingMgr", m_pMgr->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(10, m_pMgr->GetRTClass()->m_nClassType);
    // A mouse message sent to -6 reaches it and is answered 0.
    RaTestPick monster(2, CLASS_MONSTER, 71, 3.0f);
    m_pMgr->RegisterPickObject(&monster);
    EXPECT_EQ(0u, m_Engine.SendMsg(-1, -6, 7, 10, DWORD_PTR{20}, DWORD_PTR{MODIFIER_SHIFT}));
    ExpectSent(HitOf(monster, VaVector3(0.0f), 3, MODIFIER_SHIFT), "right press");
}

// The search, as a table of registered pickables and their answers: which one the record names
// (-1: none) and whom the manager asked, in order. The cases run one after another on the same
// manager, each registering its pickables and unregistering them again.
TEST_F(RaCPickingMgrTest, TheNearestHitOverTheSearchedCategoriesWins)
{
    struct Pickable
    {
        int category;
        int classType;
        float distance;
        int hits;
    };
    const struct
    {
        const char *name;
        int mode;
        std::vector<Pickable> pickables;
        int winner;
        std::vector<int> asked;
    } cases[] = {
        {"the nearest over the categories",
         0,
         {{2, CLASS_MONSTER, 5.0f, 1}, {3, CLASS_NPC, 3.0f, 1}, {6, CLASS_GROUND, 8.0f, 1}},
         1,
         {0, 1, 2}},
        {"a tie goes to the earlier category of the order, not the earlier registration",
         0,
         {{6, CLASS_GROUND, 4.0f, 1},
          {5, CLASS_MAP_OBJECT, 4.0f, 1},
          {4, CLASS_OTHER_AVATAR, 4.0f, 1},
          {3, CLASS_NPC, 4.0f, 1}},
         3,
         {3, 2, 1, 0}},
        {"a tie within a category goes to the earlier registered",
         0,
         {{2, CLASS_MONSTER, 6.0f, 1}, {2, CLASS_MONSTER, 4.0f, 1}, {2, CLASS_MONSTER, 4.0f, 1}},
         1,
         {0, 1, 2}},
        {"a nearer hit of a later category wins",
         0,
         {{2, CLASS_MONSTER, 4.0f, 1}, {5, CLASS_MAP_OBJECT, 3.5f, 1}, {6, CLASS_GROUND, 3.9f, 1}},
         1,
         {0, 1, 2}},
        {"a UI window ends the search whatever the distances",
         0,
         {{2, CLASS_MONSTER, 1.0f, 1}, {0, CLASS_UI, 50.0f, 1}, {6, CLASS_GROUND, 0.5f, 1}},
         1,
         {1}},
        {"the nearer of two UI windows",
         0,
         {{0, CLASS_UI, 2.0f, 1}, {0, CLASS_UI, 1.0f, 1}, {2, CLASS_MONSTER, 0.5f, 1}},
         1,
         {0, 1}},
        {"no UI window under the mouse: the world is searched",
         0,
         {{0, CLASS_UI, 0.0f, 0}, {2, CLASS_MONSTER, 7.0f, 1}},
         1,
         {0, 1}},
        {"ground aiming: only UI windows and the map",
         1,
         {{2, CLASS_MONSTER, 1.0f, 1},
          {3, CLASS_NPC, 1.0f, 1},
          {4, CLASS_OTHER_AVATAR, 1.0f, 1},
          {5, CLASS_MAP_OBJECT, 1.0f, 1},
          {6, CLASS_GROUND, 9.0f, 1},
          {0, CLASS_UI, 0.0f, 0}},
         4,
         {5, 4}},
        {"ground aiming with nothing but a monster under the mouse", 1, {{2, CLASS_MONSTER, 1.0f, 1}}, -1, {}},
        {"mode 2 picks nothing", 2, {{0, CLASS_UI, 0.0f, 1}, {2, CLASS_MONSTER, 1.0f, 1}}, -1, {}},
        {"mode -1 picks nothing", -1, {{6, CLASS_GROUND, 1.0f, 1}}, -1, {}},
        {"back in mode 0 every category but the print messages is searched again",
         0,
         {{6, CLASS_GROUND, 2.0f, 1}, {2, CLASS_MONSTER, 3.0f, 1}},
         0,
         {1, 0}},
        {"print messages are registered but never picked",
         0,
         {{1, CLASS_PRINT, 0.0f, 1}, {6, CLASS_GROUND, 9.0f, 1}},
         1,
         {1}},
        {"a miss everywhere", 0, {{2, CLASS_MONSTER, 1.0f, 0}, {6, CLASS_GROUND, 1.0f, 0}}, -1, {0, 1}},
    };
    DebugCapture log;
    for (const auto &c : cases)
    {
        std::vector<std::unique_ptr<RaTestPick>> picks;
        for (const Pickable &p : c.pickables)
        {
            picks.push_back(std::make_unique<RaTestPick>(p.category, p.classType, 100 + static_cast<int>(picks.size()),
                                                         p.distance, p.hits));
            picks.back()->m_vHit = VaVector3(1.0f, 2.0f, static_cast<float>(picks.size()));
            m_pMgr->RegisterPickObject(picks.back().get());
        }
        m_pMgr->SetPickMode(c.mode);
        g_PickAsks.clear();
        // Right button up with alt: mouse action 4.
        Mouse(8, 320, 240, MODIFIER_ALT);
        if (c.winner < 0)
            ExpectSent(MissOf(4, MODIFIER_ALT), c.name);
        else
        {
            RaTestPick &winner = *picks[c.winner];
            const VaVector3 hit = winner.m_nCategory == 0 ? VaVector3(320.0f, 240.0f, 0.0f) : winner.m_vHit;
            ExpectSent(HitOf(winner, hit, 4, MODIFIER_ALT), c.name);
        }
        ASSERT_EQ(c.asked.size(), g_PickAsks.size()) << c.name;
        for (size_t i = 0; i < c.asked.size(); ++i)
        {
            const RaPickAsk &ask = g_PickAsks[i];
            EXPECT_EQ(picks[c.asked[i]].get(), ask.who) << c.name << ", ask " << i;
            if (picks[c.asked[i]]->m_nCategory == 0)
            {
                EXPECT_EQ(PICKING_PRECISION_SCREEN, ask.precision) << c.name;
                EXPECT_EQ(320, ask.x) << c.name;
                EXPECT_EQ(240, ask.y) << c.name;
            }
            else
                EXPECT_EQ(PICKING_PRECISION_EXACT, ask.precision) << c.name;
        }
        for (auto &pick : picks)
            m_pMgr->UnregisterPickObject(pick.get());
    }
    EXPECT_EQ(std::string::npos, log.Text().find("ERROR")) << log.Text();
}

// A pickable reports a hit with its answer, its record's flag or both (print messages answer
// without the flag): each counts, and the record sent says picked.
TEST_F(RaCPickingMgrTest, AHitCountsByTheAnswerOrTheFlag)
{
    for (const int style : {0, 1, 2})
    {
        RaTestPick monster(2, CLASS_MONSTER, 71, 3.0f);
        monster.m_nAnswerStyle = style;
        m_pMgr->RegisterPickObject(&monster);
        Mouse(2, 5, 6, 0);
        ExpectSent(HitOf(monster, VaVector3(0.0f), 0, 0), "answer style " + std::to_string(style));
        m_pMgr->UnregisterPickObject(&monster);
    }
}

// Mouse messages 2 and 4 to 12 send a record with the mouse action; the buttons carry the modifier
// flags, the move none. The point of each message is the one the screen pick is asked at.
TEST_F(RaCPickingMgrTest, MouseMessagesGiveTheirMouseActions)
{
    const struct
    {
        int msg;
        int action; // -1: nothing is sent
        int modifiers;
    } rows[] = {
        {2, 0, 0},                                  // move
        {3, -1, 0},                                 // wheel
        {4, 1, MODIFIER_CONTROL | MODIFIER_SHIFT},  // left down
        {5, 2, MODIFIER_CONTROL | MODIFIER_SHIFT},  // left up
        {6, 5, MODIFIER_CONTROL | MODIFIER_SHIFT},  // left double click
        {7, 3, MODIFIER_CONTROL | MODIFIER_SHIFT},  // right down
        {8, 4, MODIFIER_CONTROL | MODIFIER_SHIFT},  // right up
        {9, 6, MODIFIER_CONTROL | MODIFIER_SHIFT},  // right double click
        {10, 7, MODIFIER_CONTROL | MODIFIER_SHIFT}, // middle down
        {11, 8, MODIFIER_CONTROL | MODIFIER_SHIFT}, // middle up
        {12, 9, MODIFIER_CONTROL | MODIFIER_SHIFT}, // middle double click
        {0, -1, 0},
        {1, -1, 0},
        {13, -1, 0},
        {14, -1, 0},
        {15, -1, 0},
        {16, -1, 0},
        {75, -1, 0},
    };
    RaTestPick window(0, CLASS_UI, 0x5A);
    m_pMgr->RegisterPickObject(&window);
    for (const auto &row : rows)
    {
        const std::string what = "message " + std::to_string(row.msg);
        g_PickAsks.clear();
        const int x = 100 + row.msg, y = 200 + row.msg;
        Mouse(row.msg, x, y, MODIFIER_CONTROL | MODIFIER_SHIFT);
        if (row.action < 0)
        {
            ExpectNothingSent(what);
            EXPECT_TRUE(g_PickAsks.empty()) << what;
            continue;
        }
        ExpectSent(
            HitOf(window, VaVector3(static_cast<float>(x), static_cast<float>(y), 0.0f), row.action, row.modifiers),
            what);
        ASSERT_EQ(1u, g_PickAsks.size()) << what;
        EXPECT_EQ(x, g_PickAsks[0].x) << what;
        EXPECT_EQ(y, g_PickAsks[0].y) << what;
    }
    // A miss is sent too, with only the mouse action and the modifier flags.
    m_pMgr->UnregisterPickObject(&window);
    Mouse(11, 1, 2, MODIFIER_ALT);
    ExpectSent(MissOf(8, MODIFIER_ALT), "middle up over nothing");
}

// The view, projection and viewport of an 800 x 600 screen as the renderer hands them to the math
// library: the ray through the centre starts at the eye and runs along the view direction, with
// unit length; any other ray has unit length too.
TEST_F(RaCPickingMgrTest, TheRayRunsFromTheEyeThroughTheMousePointNormalised)
{
    VaMatrix4 viewport;
    viewport.SetZero();
    viewport.m[0][0] = 400.0f;
    viewport.m[1][1] = -300.0f;
    viewport.m[3][0] = 400.0f;
    viewport.m[3][1] = 300.0f;
    viewport.m[2][2] = viewport.m[3][3] = 1.0f;
    VaMatrix4 projection(_vaMat4Identity);
    projection.Perspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    // A camera at (10, 2, -3) turned a quarter about y: it looks along its N row.
    VaMatrix4 camera(_vaMat4Identity);
    camera.RotateY(16384);
    camera.SetPos(10.0f, 2.0f, -3.0f);
    VaMatrix4 view(_vaMat4Identity);
    camera.GetViewMatrix(view);
    vaSetPickingMatrix(PUMAT_VIEWPORT, viewport);
    vaSetPickingMatrix(PUMAT_VIEW, view);
    vaSetPickingMatrix(PUMAT_PERSPECTIVE, projection);

    RaTestPick ground(6, CLASS_GROUND, 9, 0.0f, 0);
    m_pMgr->RegisterPickObject(&ground);
    Mouse(2, 400, 300, 0);
    ASSERT_EQ(1u, g_PickAsks.size());
    const VaVector3 forward = camera.GetN();
    const RaPickAsk &centre = g_PickAsks[0];
    EXPECT_NEAR(10.0f, centre.origin.x, 1e-4f);
    EXPECT_NEAR(2.0f, centre.origin.y, 1e-4f);
    EXPECT_NEAR(-3.0f, centre.origin.z, 1e-4f);
    EXPECT_NEAR(forward.x, centre.direction.x, 1e-5f);
    EXPECT_NEAR(forward.y, centre.direction.y, 1e-5f);
    EXPECT_NEAR(forward.z, centre.direction.z, 1e-5f);
    EXPECT_NEAR(1.0f, forward.GetLength(), 1e-6f);

    Mouse(4, 0, 0, 0);
    ASSERT_EQ(2u, g_PickAsks.size());
    const RaPickAsk &corner = g_PickAsks[1];
    EXPECT_NEAR(1.0f, corner.direction.GetLength(), 1e-5f);
    EXPECT_GT(std::fabs(corner.direction.y - forward.y), 0.1f) << "the corner's ray leans away from the centre's";
    TakeSent();
}

// With the mouse still and no button held, the thing under it is reported again every half second,
// the first time a second after the manager was made, through the ray of the stored mouse point,
// marked as a report of the still pointer.
TEST_F(RaCPickingMgrTest, WithTheMouseStillTheThingUnderItIsReportedEveryHalfSecond)
{
    RaTestPick window(0, CLASS_UI, 0, 0.0f, 0);
    RaTestPick monster(2, CLASS_MONSTER, 71, 3.0f);
    m_pMgr->RegisterPickObject(&window);
    m_pMgr->RegisterPickObject(&monster);
    m_pMgr->Action(0.5f);
    ExpectNothingSent("at 0.5 seconds");
    Mouse(2, 50, 60, 0); // a move is sent at once and does not touch the timer
    ExpectSent(HitOf(monster, VaVector3(0.0f), 0, 0), "the move");
    m_pMgr->Action(0.25f);
    ExpectNothingSent("at 0.75 seconds");
    g_PickAsks.clear();
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(monster, VaVector3(0.0f), 0, PICKING_STILL_REPORT), "at 1 second");
    ASSERT_EQ(2u, g_PickAsks.size());
    EXPECT_EQ(50, g_PickAsks[0].x);
    EXPECT_EQ(60, g_PickAsks[0].y);
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        m_pMgr->Action(0.25f);
        ExpectNothingSent("a quarter second on");
        m_pMgr->Action(0.25f);
        ExpectSent(HitOf(monster, VaVector3(0.0f), 0, PICKING_STILL_REPORT), "half a second on");
    }
    // A long frame sends once.
    m_pMgr->Action(2.0f);
    ExpectSent(HitOf(monster, VaVector3(0.0f), 0, PICKING_STILL_REPORT), "after a long frame");
}

// The UI manager answers a screen pick with its window's answer in the mouse action's word: over a
// window a move and the still pointer's report stay moves (action 0; the report marked as no move of
// the pointer, PICKING_STILL_REPORT), and a button's
// message gives the button's action, one press for each press.
TEST_F(RaCPickingMgrTest, OverAWindowOnlyAButtonMessageIsAPress)
{
    RaTestPick window(0, CLASS_UI, 0x5A);
    window.m_nAction = 1;
    m_pMgr->RegisterPickObject(&window);
    const VaVector3 at(30.0f, 40.0f, 0.0f);
    Mouse(2, 30, 40, MODIFIER_SHIFT);
    ExpectSent(HitOf(window, at, 0, 0), "the move");
    Mouse(4, 30, 40, MODIFIER_SHIFT);
    ExpectSent(HitOf(window, at, 1, MODIFIER_SHIFT), "the press");
    Mouse(5, 30, 40, 0);
    ExpectSent(HitOf(window, at, 2, 0), "the release");
    window.m_nAction = 2;
    m_pMgr->Action(0.5f);
    ExpectSent(HitOf(window, at, 0, PICKING_STILL_REPORT), "the still pointer");
}

// A left press on the ground starts the walk's repeat: each repeat sends a left press again, at an
// interval of 0.15 seconds per unit from my avatar to the ground point (the press itself 0.1), at
// most a second; the left button going up ends it.
TEST_F(RaCPickingMgrTest, ALeftPressOnTheGroundRepeatsTheWalkUntilTheButtonGoesUp)
{
    PlaceMyAvatar(VaVector3(1.0f, 0.0f, 1.0f));
    RaTestPick ground(6, CLASS_GROUND, 0, 12.0f);
    ground.m_vHit = VaVector3(4.0f, 0.0f, 5.0f); // 5 units from my avatar
    m_pMgr->RegisterPickObject(&ground);
    m_pMgr->Action(0.75f);
    Mouse(4, 10, 20, 0);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "the press");
    // Interval 0.5, timed from the press.
    m_pMgr->Action(0.25f);
    ExpectNothingSent("0.25 after the press");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "0.5 after the press");
    // Interval 0.75.
    m_pMgr->Action(0.5f);
    ExpectNothingSent("0.5 after the first repeat");
    ground.m_vHit = VaVector3(7.0f, 0.0f, 9.0f); // 10 units
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "0.75 after the first repeat");
    // At 10 units, 1 second.
    m_pMgr->Action(0.75f);
    ExpectNothingSent("0.75 after a repeat 10 units away");
    ground.m_vHit = VaVector3(13.0f, 0.0f, 17.0f); // 20 units
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "1 second after a repeat 10 units away");
    // At 20 units, still 1 second.
    m_pMgr->Action(0.75f);
    ExpectNothingSent("0.75 after a repeat 20 units away");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "1 second after a repeat 20 units away");

    // Left up: the still interval of half a second, and no more walking.
    m_pMgr->Action(0.75f);
    Mouse(5, 10, 20, 0);
    ExpectSent(HitOf(ground, ground.m_vHit, 2, 0), "left up");
    m_pMgr->Action(0.25f);
    ExpectNothingSent("0.25 after left up");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 0, PICKING_STILL_REPORT), "0.5 after left up");

    // A press 20 units away starts at a second.
    Mouse(4, 10, 20, 0);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "a press 20 units away");
    m_pMgr->Action(0.75f);
    ExpectNothingSent("0.75 after a press 20 units away");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "1 second after a press 20 units away");
}

// Control held on the ground, or a press on anything but the ground, leaves the repeat state as it
// was: the timer runs on, the interval stays and a walk under way goes on.
TEST_F(RaCPickingMgrTest, ControlOrAPressOffTheGroundLeavesTheRepeatStateAsItWas)
{
    PlaceMyAvatar(VaVector3(0.0f, 0.0f, 0.0f));
    RaTestPick ground(6, CLASS_GROUND, 0, 12.0f);
    ground.m_vHit = VaVector3(3.0f, 0.0f, 4.0f); // 5 units
    RaTestPick monster(2, CLASS_MONSTER, 71, 2.0f, 0);
    m_pMgr->RegisterPickObject(&monster);
    m_pMgr->RegisterPickObject(&ground);

    // Not repeating: a control press at 0.25 changes nothing; the first repeated pick comes at 1
    // second, with mouse action 0.
    m_pMgr->Action(0.25f);
    Mouse(4, 1, 1, MODIFIER_CONTROL);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, MODIFIER_CONTROL), "a control press");
    m_pMgr->Action(0.5f);
    ExpectNothingSent("0.75 seconds");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 0, PICKING_STILL_REPORT), "1 second");

    // Repeating from a press on the ground (interval 0.5); a press on the monster a quarter second
    // later does not restart the timer.
    Mouse(4, 1, 1, 0);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "the press on the ground");
    m_pMgr->Action(0.25f);
    monster.m_bHits = 1;
    Mouse(4, 1, 1, 0);
    ExpectSent(HitOf(monster, VaVector3(0.0f), 1, 0), "the press on the monster");
    m_pMgr->Action(0.25f);
    // The repeat finds the monster, not the ground: a still report, and the still interval.
    ExpectSent(HitOf(monster, VaVector3(0.0f), 0, PICKING_STILL_REPORT), "0.5 after the press on the ground");
    monster.m_bHits = 0;
    m_pMgr->Action(0.25f);
    ExpectNothingSent("0.25 later");
    m_pMgr->Action(0.25f);
    // The walk is still under way: the ground again gives a left press, and the interval 0.75.
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "back over the ground");

    // A control press on the ground while repeating: the timer runs on.
    m_pMgr->Action(0.5f);
    Mouse(4, 1, 1, MODIFIER_CONTROL);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, MODIFIER_CONTROL), "a control press while repeating");
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "0.75 after the last repeat");
    // A press on nothing leaves it too.
    ground.m_bHits = 0;
    m_pMgr->Action(0.5f);
    Mouse(4, 1, 1, 0);
    ExpectSent(MissOf(1, 0), "a press on nothing");
    ground.m_bHits = 1;
    m_pMgr->Action(0.25f);
    ExpectSent(HitOf(ground, ground.m_vHit, 1, 0), "0.75 after the last repeat, over the ground");
}

// Unregistering an object that is not listed logs, after the error tag, the manager's line and an
// empty line, and changes nothing; an object of no category is refused and logged.
TEST_F(RaCPickingMgrTest, UnregisteringAnObjectThatIsNotListedOnlyLogs)
{
    RaTestPick first(2, CLASS_MONSTER, 71, 3.0f);
    RaTestPick second(2, CLASS_MONSTER, 72, 3.0f);
    RaTestPick stranger(2, CLASS_MONSTER, 73, 1.0f);
    RaTestPick ground(6, CLASS_GROUND, 0, 1.0f);
    m_pMgr->RegisterPickObject(&first);
    m_pMgr->RegisterPickObject(&second);
    g_Log.Print("unregistering strangers\n"); // the logger's first output, with its header, is done
    {
        DebugCapture log;
        m_pMgr->UnregisterPickObject(&stranger);
        m_pMgr->UnregisterPickObject(&ground); // its category's list is empty
        const std::string text = log.Text();
        size_t at = 0;
        for (int i = 0; i < 2; ++i)
        {
            at = text.find("ERROR: " + NOT_REGISTERED + "\n\n", at);
            ASSERT_NE(std::string::npos, at) << i << ": " << text;
            ++at;
        }
    }
    g_PickAsks.clear();
    Mouse(2, 0, 0, 0);
    ExpectSent(HitOf(first, VaVector3(0.0f), 0, 0), "both monsters stay, in their order");
    ASSERT_EQ(2u, g_PickAsks.size());
    EXPECT_EQ(&second, g_PickAsks[1].who);

    // Taken out once, the second removal is an error.
    m_pMgr->UnregisterPickObject(&first);
    {
        DebugCapture log;
        m_pMgr->UnregisterPickObject(&first);
        EXPECT_NE(std::string::npos, log.Text().find(NOT_REGISTERED)) << log.Text();
    }
    Mouse(2, 0, 0, 0);
    ExpectSent(HitOf(second, VaVector3(0.0f), 0, 0), "the second monster alone");

    for (const int category : {7, -1})
    {
        RaTestPick odd(category, CLASS_MONSTER, 74, 0.5f);
        DebugCapture log;
        m_pMgr->RegisterPickObject(&odd);
        EXPECT_NE(std::string::npos, log.Text().find("no pick category " + std::to_string(category))) << log.Text();
        g_PickAsks.clear();
        Mouse(2, 0, 0, 0);
        ExpectSent(HitOf(second, VaVector3(0.0f), 0, 0), "an object of category " + std::to_string(category));
        EXPECT_EQ(1u, g_PickAsks.size());
    }
}
} // namespace
