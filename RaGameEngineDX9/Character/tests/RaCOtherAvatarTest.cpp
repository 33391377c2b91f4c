// Another player's avatar made from the server's description in an engine that records what it
// sends (render messages with the direction node and item models they point at, the messages to the
// managers and the posted ones), with item and title tables written by the tests, the episode
// information and the real inventory: the record, the looks, the team, the worn items, the motion
// of the reported status and the held object, the equipment answers and the HP popups of status
// changes.
#include "RaAvatarItemRows.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCOtherAvatar.h"
#include "RaCSceneGrid.h"
#include "RaGameText.h"
#include "RaSvrEventClasses.h"

#include "KoFSMachine.h"
#include "QxCParamNode.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
struct RdrSent
{
    int msg;
    int param;
    DWORD_PTR value1;
    DWORD_PTR value2;
    VaVector3 node;         // render 32: the direction node's point
    RaSItemModelInfo model; // render 43 with value 1 0
};

struct MgrSent
{
    bool posted;
    int receiver;
    int msg;
    int param;
    intptr_t value1;
    intptr_t value2;
};

class OtherEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        RdrSent sent{msg, param, value1, value2, VaVector3(0.0f, 0.0f, 0.0f), {}};
        if (msg == 32 && value1)
        {
            const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
            sent.node = VaVector3(node->fX, node->fY, node->fZ);
            sent.param = node->nType; // kept in place of the parameter, which is 0
        }
        if (msg == 43 && value1 == 0 && value2)
            sent.model = *reinterpret_cast<const RaSItemModelInfo *>(value2);
        m_Rdr.push_back(sent);
        return 0;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (receiver >= 0)
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        m_Sent.push_back({false, receiver, msg, param, static_cast<intptr_t>(value1), static_cast<intptr_t>(value2)});
        return 0;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        m_Sent.push_back({true, receiver, msg, param, static_cast<intptr_t>(value1), static_cast<intptr_t>(value2)});
    }
    // "msg/param" of the render messages of the numbers asked for, in order.
    std::vector<std::string> Trace(std::vector<int> only) const
    {
        std::vector<std::string> out;
        for (const RdrSent &s : m_Rdr)
            if (std::find(only.begin(), only.end(), s.msg) != only.end())
                out.push_back(std::to_string(s.msg) + "/" + std::to_string(s.param));
        return out;
    }

    mutable std::vector<RdrSent> m_Rdr;
    std::vector<MgrSent> m_Sent;
};

using TestOtherAvatar = RaCOtherAvatar;

template <class T> void Zero(T &message)
{
    static_cast<typename T::Traits::Body &>(message) = typename T::Traits::Body{};
}

// Belongings: 100 a hat (part 0x1), 101 a suit over 0x3, 110 a sword (category 2, weapon type 21)
// at 0x4. Premium items: 1050 wings (parameter 90) at 0x20, 1052 a premium sword (parameter 92) at
// 0x4. Title 7 "Hero" with the sit pose 3.
class RaCOtherAvatarTest : public ::testing::Test
{
  protected:
    enum
    {
        SERVER_ID = 77,
        HAT = 100,
        SUIT = 101,
        SWORD = 110,
        WINGS = 1050,
        GLINT_SWORD = 1052
    };
    void SetUp() override
    {
        RaAddBelongingRow(m_Tables, HAT, "hat", 0x1);
        RaAddBelongingRow(m_Tables, SUIT, "suit", 0x3);
        RaAddBelongingRow(m_Tables, SWORD, "sword", 0x4, 2, 21);
        RaAddGlintRows(m_Tables, WINGS, 90, "wings", 0x20);
        RaAddGlintRows(m_Tables, GLINT_SWORD, 92, "gsword", 0x4, 2, 21);
        RaLoadItemRows(m_Tables);
        SbTableWriter titles, effects;
        titles.AddInt(7).AddWordString(u"Hero").AddWordString(u"").AddWordString(u"").AddInt(1).EndRow();
        effects.AddInt(7).AddInt(1).AddInt(3).EndRow();
        RaLoadInfoRows(m_Info, RaCAvatarInfoMgr::TABLE_TITLE, titles);
        RaLoadInfoRows(m_Info, RaCAvatarInfoMgr::TABLE_TITLE_EFFECT, effects);
        RaCSceneGrid &grid = m_Engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40); // view: cells 8 to 13
        SetZoneType(0);

        Zero(m_Info_);
        m_Info_.idChar = SERVER_ID;
        SBMSG::CHAR_DISP_INFO &info = m_Info_.info;
        info.idChar = SERVER_ID;
        info.gender = 2;
        info.typeFace = 3;
        info.typeHair = 5;
        info.typeSkin = 2;
        info.grade = 4;
        info.level = 9;
        info.idSchool = 6;
        // A name that fills all 13 units, without a terminator.
        std::memcpy(info.name, u"Thirteen_char", sizeof(info.name));
        std::memcpy(info.guildName, u"Club", 8);
        m_Info_.posCurX = 10;
        m_Info_.posCurY = 11;
        m_Info_.dir[0] = 1;
        m_Info_.dir[1] = 0;
    }
    void TearDown() override
    {
        SetZoneType(0);
        g_RaCItemDB.Reload(); // no archive: only empties
    }
    void Wear(int slot, int type, int premium = 0)
    {
        m_Info_.info.equipTypeInfo.curEquipPartType[slot] = type;
        m_Info_.info.equipTypeInfo.bGlintPart[slot] = premium;
    }
    // The avatar made by the factory's way: Init, then the description through message 21.
    TestOtherAvatar *Make()
    {
        m_pAvatar = new TestOtherAvatar;
        m_Engine.Add(m_pAvatar);
        m_pAvatar->Init();
        m_Engine.m_Rdr.clear();
        m_Engine.m_Sent.clear();
        m_pAvatar->MessageProc(-4, 21, 0, reinterpret_cast<DWORD_PTR>(static_cast<WQMsg *>(&m_Info_)), 0);
        return m_pAvatar;
    }
    DWORD_PTR Server(int msg, const RaCSvrEventBase &message)
    {
        return m_pAvatar->MessageProc(-4, msg, 0, reinterpret_cast<DWORD_PTR>(&message), 0);
    }
    // The item types of the nine slots (0 for an empty one), premium ones with a 'p'.
    std::vector<std::string> Slots()
    {
        std::vector<std::string> types;
        const RaEQUIPITEMINFO *slots = m_pAvatar->GetInventory().GetEquipSlotList();
        for (int i = 0; i < RA_EQUIP_SLOT_COUNT; ++i)
            types.push_back(!slots[i].pItemInfo
                                ? "0"
                                : std::to_string(slots[i].pItemInfo->itemType) + (slots[i].bGlint ? "p" : ""));
        return types;
    }
    // The motion the twin would take first, "motion/param/value2", with the node's point when the
    // entry owns one; the queue is emptied after.
    std::string Queued(VaVector3 *point = nullptr)
    {
        RaCMotionStateMgr *manager = m_pAvatar->GetMotionStateMgr();
        manager->Update();
        const RaMOTIONSTATEDATA *entry = manager->GetMotionStateData(0);
        std::string out = "none";
        if (entry && entry->kind == RAMOTIONSTATE_MSG)
        {
            const auto *m = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
            out = std::to_string(m->motion) + "/" + std::to_string(m->param) + "/" + std::to_string(m->value2);
            if (point && m->ownsParam && m->value1)
            {
                const auto *node = reinterpret_cast<const QxCParamNode *>(m->value1);
                *point = VaVector3(node->fX, node->fY, node->fZ);
            }
        }
        manager->DeleteAllMotionState();
        return out;
    }

    OtherEngine m_Engine;
    RaCAvatarInfoMgr m_Info;
    std::map<int, SbTableWriter> m_Tables;
    RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF m_Info_;
    TestOtherAvatar *m_pAvatar = nullptr;
};

TEST_F(RaCOtherAvatarTest, TheDescriptionGivesTheRecordLooksNameTitleAndPlace)
{
    m_Info_.idTitle = 7;
    m_Info_.typeQuestReward = 2;
    m_Info_.infoGlintItemEffect.bShowIdTag = 1;
    m_Info_.infoGlintItemEffect.bShowPicket = 1;
    std::memcpy(m_Info_.infoGlintItemEffect.contents, u"Hi", 4);
    Make();

    EXPECT_EQ(31, m_pAvatar->GetClassType());
    EXPECT_STREQ("RaCOtherAvatar", m_pAvatar->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(SERVER_ID, m_pAvatar->GetServerID());
    EXPECT_EQ(2, m_pAvatar->GetSort());
    // Placed on its cell's centre.
    EXPECT_EQ(10.5f, m_pAvatar->GetPosition().x);
    EXPECT_EQ(0.0f, m_pAvatar->GetPosition().y);
    EXPECT_EQ(11.5f, m_pAvatar->GetPosition().z);
    int hp = 0, maxHP = 0;
    m_pAvatar->GetHPInfo(hp, maxHP);
    EXPECT_EQ(1, hp);
    EXPECT_EQ(1, maxHP);
    EXPECT_STREQ("Thirteen_char", m_pAvatar->GetName());
    const RaAVATARINFO &disp = m_pAvatar->GetAvatarDispInfo();
    EXPECT_EQ(3, disp.nFaceType);
    EXPECT_EQ(5, disp.nHairType);
    EXPECT_EQ(2, disp.nSkinType);
    EXPECT_EQ(4, disp.nGrade);
    EXPECT_EQ(9, disp.nLevel);
    EXPECT_EQ(6, disp.nSchoolID);
    EXPECT_STREQ("Club", disp.szGuildName);
    EXPECT_STREQ("Hero", disp.szTitle);
    EXPECT_EQ(3, m_pAvatar->GetSitPose());
    EXPECT_EQ(2, m_pAvatar->GetSpRewardType());
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bIDTagShow);
    EXPECT_EQ(1, m_pAvatar->GetGlintItemEffectInfo().bPicketShow);
    EXPECT_STREQ("Hi", m_pAvatar->GetGlintItemEffectInfo().szPicket);
    EXPECT_EQ(RASPACESCOPE_IN, m_pAvatar->GetSpaceScope());
    EXPECT_EQ(1, m_pAvatar->GetCurState());
    EXPECT_EQ(0, m_pAvatar->GetTeamID());
    // One batch around the dressing, the facing (a vector node) inside it, and the last message;
    // no team marker outside an episode.
    EXPECT_EQ((std::vector<std::string>{"18/1", "32/3", "18/0"}), m_Engine.Trace({18, 32, 84}));
    ASSERT_FALSE(m_Engine.m_Rdr.empty());
    EXPECT_EQ(18, m_Engine.m_Rdr.back().msg);
    EXPECT_TRUE(m_Engine.m_Sent.empty());
}

// The reported status puts the character into its motion at once; a seated one keeps the facing of
// its seat. Every node given out is back in the pool once the queue is emptied.
TEST_F(RaCOtherAvatarTest, TheStatusQueuesItsMotionAndTheDirectionTurnsTheTwin)
{
    struct Case
    {
        int status;
        std::string queued;
        bool seat;   // the entry owns the cell centre's point
        bool facing; // render 32 with the direction
    } cases[] = {
        {0, "none", false, true}, {1, "106/0/2", false, true}, {2, "none", false, true},    {3, "112/0/2", false, true},
        {4, "none", false, true}, {5, "114/3/1", true, true},  {6, "113/3/1", true, false}, {7, "none", false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.status);
        m_Info_.status = c.status;
        m_Info_.idTitle = 7; // the sit pose 3
        const int nodesBefore = m_Engine.NodesOut();
        Make();
        VaVector3 seat(-1.0f, -1.0f, -1.0f);
        const bool queuedMessage = c.queued != "none";
        EXPECT_EQ(queuedMessage ? std::vector<std::string>{"24/0"} : std::vector<std::string>{}, m_Engine.Trace({24}));
        EXPECT_EQ(c.queued, Queued(&seat));
        if (c.seat)
        {
            EXPECT_EQ(10.5f, seat.x);
            EXPECT_EQ(0.0f, seat.y);
            EXPECT_EQ(11.5f, seat.z);
        }
        std::vector<VaVector3> turns;
        for (const RdrSent &s : m_Engine.m_Rdr)
            if (s.msg == 32)
            {
                EXPECT_EQ(QxCParamNode::TYPE_VECTOR, s.param);
                turns.push_back(s.node);
            }
        ASSERT_EQ(c.facing ? 1u : 0u, turns.size());
        if (c.facing)
        {
            EXPECT_EQ(1.0f, turns[0].x);
            EXPECT_EQ(0.0f, turns[0].y);
            EXPECT_EQ(0.0f, turns[0].z);
        }
        EXPECT_EQ(nodesBefore, m_Engine.NodesOut());
    }
}

// The worn items are all the avatar holds: premium ones in use, none with a serial, an item over two
// parts held twice and put on once, each with its stones.
TEST_F(RaCOtherAvatarTest, TheWornItemsAreHeldWithoutSerialsAndPutOnOnce)
{
    Wear(0, SUIT);
    Wear(1, SUIT);
    Wear(2, SWORD);
    Wear(5, WINGS, 1);
    const int32_t stones[5] = {5, 0, 7, 0, 0};
    std::memcpy(m_Info_.info.reinforceslot[2], stones, sizeof(stones));
    Make();

    EXPECT_EQ((std::vector<std::string>{"101", "101", "110", "0", "0", "1050p", "0", "0", "0"}), Slots());
    RaCItemInventory &inventory = m_pAvatar->GetInventory();
    ASSERT_EQ(3, inventory.GetItemNum(2));
    for (int i = 0; i < 3; ++i)
    {
        const RaITEMINFO *item = inventory.GetItemInfo(2, i);
        EXPECT_EQ(~uint64_t{0}, item->itemSN);
        EXPECT_EQ(i < 2 ? SUIT : SWORD, item->itemType);
    }
    EXPECT_EQ(0, std::memcmp(stones, inventory.GetItemInfo(2, 2)->stoneSlot, sizeof(stones)));
    ASSERT_EQ(1, inventory.GetItemNum(105));
    const RaITEMINFO *wings = inventory.GetItemInfo(105, 0);
    EXPECT_EQ(WINGS, wings->itemType);
    EXPECT_EQ(~uint64_t{0}, wings->itemSN);
    EXPECT_EQ(1, wings->count);
    EXPECT_EQ(1, wings->bUse);
    // One model per item, the suit once; the sword changes the weapon's animation set.
    std::vector<std::string> models;
    for (const RdrSent &s : m_Engine.m_Rdr)
        if (s.msg == 43 && s.value1 == 0 && s.param == 1)
            models.push_back(std::to_string(s.model.nItemType) + (s.model.bGlint ? "p" : ""));
    EXPECT_EQ((std::vector<std::string>{"101", "110", "1050p"}), models);
    EXPECT_EQ(1u, m_Engine.Trace({28}).size());
}

// What the character holds: a carried object (7) or a pushed one (6) joins the take list and its
// motion is queued; any other value holds nothing.
TEST_F(RaCOtherAvatarTest, AHeldObjectJoinsTheTakeListWithItsMotion)
{
    struct Case
    {
        int interact;
        int takeKind; // -1: the list stays empty
        int state;
        std::string queued;
    } cases[] = {
        {1, RATAKEOBJ_CARRYING, RATAKEOBJ_CARRYING, "122/0/2"},
        {2, RATAKEOBJ_PUSHED, RATAKEOBJ_PUSHED, "124/0/2"},
        {0, -1, RATAKEOBJ_NONE, "none"},
        {3, -1, RATAKEOBJ_NONE, "none"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.interact);
        m_Info_.typeInteract = c.interact;
        m_Info_.idInteractObject = 12;
        Make();
        const std::deque<RaTAKEOBJINFO> &list = m_pAvatar->GetTakeObjectList();
        if (c.takeKind < 0)
            EXPECT_TRUE(list.empty());
        else
        {
            ASSERT_EQ(1u, list.size());
            EXPECT_EQ(c.takeKind, list.front().type);
            EXPECT_EQ(12, list.front().nObjectID);
            EXPECT_EQ(12, m_pAvatar->GetTakeObjectID());
        }
        EXPECT_EQ(c.state, m_pAvatar->GetTakeObjectState());
        EXPECT_EQ(c.queued, Queued());
    }
}

// In a team episode the avatar is of the team whose member list holds it, the twin is told, and
// its grid entry marks it as an enemy of another team; outside team play it is of team 0.
TEST_F(RaCOtherAvatarTest, ATeamEpisodeGivesTheTeamOfTheMemberList)
{
    RaCEpisodeInfoMgr episode;
    RaCSvrEvent_MSG_GAME_EPISODE_INFO_NTF info;
    info.mode = 2;
    SBMSG::PC_INFO member{};
    member.idChar = SERVER_ID;
    member.idTeam = 2;
    info.vecEpisodePC.push_back(member);
    member.idChar = 5;
    member.idTeam = 1;
    info.vecEpisodePC.push_back(member);
    episode.SetEpisodeInfo(info);
    struct Case
    {
        int zone;
        int id;
        int team;
        size_t told;
        int marker;
    } cases[] = {{2, SERVER_ID, 2, 1, 1}, {2, 6, 0, 1, 0}, {0, SERVER_ID, 0, 0, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.id);
        SetZoneType(c.zone);
        m_Info_.idChar = c.id;
        Make();
        EXPECT_EQ(c.team, m_pAvatar->GetTeamID());
        EXPECT_EQ(c.told, m_Engine.Trace({84}).size());
        EXPECT_EQ(c.marker, const_cast<RaCGridObjectEntry &>(m_pAvatar->GetGridEntry()).GetMarker());
    }
}

// Message 160: the equipment answers and the trigger put items on or off by type; a refused answer
// ends there and changes nothing.
TEST_F(RaCOtherAvatarTest, EquipmentAnswersPutItemsOnAndOff)
{
    Wear(0, HAT);
    Wear(5, WINGS, 1);
    const std::vector<std::string> before = {"100", "0", "0", "0", "0", "1050p", "0", "0", "0"};
    RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS equip;
    RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS strip;
    RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS glintEquip;
    RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS glintStrip;
    RaCSvrEvent_MSG_GAME_TRIGGER_ACTION_NTF trigger;
    Zero(equip);
    Zero(strip);
    Zero(glintEquip);
    Zero(glintStrip);
    Zero(trigger);
    struct Case
    {
        const char *name;
        const RaCSvrEventBase *message;
        std::function<void()> set;
        std::vector<std::string> slots;
        size_t models; // render 43 sent
    } cases[] = {
        {"equip",
         &equip,
         [&] {
             equip.result = SBMSG::_TypeResultCode(1);
             equip.typeBeItem = SWORD;
             equip.idBeItem = 0x100000002;
         },
         {"100", "0", "110", "0", "0", "1050p", "0", "0", "0"},
         1},
        {"equip refused", &equip, [&] { equip.result = SBMSG::_TypeResultCode(2); }, before, 0},
        {"strip",
         &strip,
         [&] {
             strip.result = SBMSG::_TypeResultCode(1);
             strip.typeBeItem = HAT;
         },
         {"0", "0", "0", "0", "0", "1050p", "0", "0", "0"},
         1},
        {"strip refused", &strip, [&] { strip.result = SBMSG::_TypeResultCode(0); }, before, 0},
        {"premium equip",
         &glintEquip,
         [&] {
             glintEquip.err = SBMSG::_TypeErrorCode(0);
             glintEquip.typeBeItem = GLINT_SWORD;
         },
         {"100", "0", "1052p", "0", "0", "1050p", "0", "0", "0"},
         1},
        {"premium equip refused", &glintEquip, [&] { glintEquip.err = SBMSG::_TypeErrorCode(3); }, before, 0},
        {"premium strip",
         &glintStrip,
         [&] {
             glintStrip.err = SBMSG::_TypeErrorCode(0);
             glintStrip.typeBeItem = WINGS;
         },
         {"100", "0", "0", "0", "0", "0", "0", "0", "0"},
         1},
        {"premium strip refused", &glintStrip, [&] { glintStrip.err = SBMSG::_TypeErrorCode(1); }, before, 0},
        {"trigger on",
         &trigger,
         [&] {
             trigger.param[1] = 1;
             trigger.param[2] = SWORD;
         },
         {"100", "0", "110", "0", "0", "1050p", "0", "0", "0"},
         1},
        {"trigger off",
         &trigger,
         [&] {
             trigger.param[1] = 0;
             trigger.param[2] = HAT;
         },
         {"0", "0", "0", "0", "0", "1050p", "0", "0", "0"},
         1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set();
        Make();
        m_Engine.m_Rdr.clear();
        EXPECT_EQ(0u, Server(160, *c.message));
        EXPECT_EQ(c.slots, Slots());
        EXPECT_EQ(c.models, m_Engine.Trace({43}).size());
    }
}

// Message 191: each HP change among the status changes shows its popup over the avatar (a hundredth
// of the value, the sign turned while abnormal kind 10 is on); the shown HP stay 1 of 1.
TEST_F(RaCOtherAvatarTest, StatusChangesOfHPShowTheirPopups)
{
    struct Case
    {
        std::vector<std::pair<int, int>> effects; // type, value
        bool reversed;                            // abnormal kind 10 on
        std::vector<intptr_t> popups;
    } cases[] = {
        {{{2, -2000}}, false, {20}}, {{{2, -2000}}, true, {-20}},
        {{{2, 2000}}, true, {20}},   {{{1, 500}, {2, 350}, {130, 900}, {2, -199}}, false, {-3, 1}},
        {{{12, 100}}, false, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.popups.size());
        Make();
        if (c.reversed)
            m_pAvatar->StartAbnormalState(10, 0, 100, 100, 1.0f);
        RaCSvrEvent_MSG_GAME_STATUS_CHANGE_EFFECT_START_NTF start;
        Zero(start);
        start.idChar = SERVER_ID;
        for (auto [type, value] : c.effects)
            start.vecStatusChangeEffect.push_back({static_cast<uint8_t>(type), 1000, value});
        m_Engine.m_Sent.clear();
        Server(191, start);
        std::vector<intptr_t> popups;
        for (const MgrSent &s : m_Engine.m_Sent)
        {
            EXPECT_FALSE(s.posted);
            EXPECT_EQ(-19, s.receiver);
            EXPECT_EQ(363, s.msg);
            EXPECT_EQ(m_pAvatar->GetID(), s.param);
            EXPECT_EQ(1, s.value2);
            popups.push_back(s.value1);
        }
        EXPECT_EQ(c.popups, popups);
        int hp = 0, maxHP = 0;
        m_pAvatar->GetHPInfo(hp, maxHP);
        EXPECT_EQ(1, hp);
        EXPECT_EQ(1, maxHP);
    }
}

// A message of another kind or a gender other than 1 and 2 is logged and the avatar is destroyed;
// nothing is dressed.
TEST_F(RaCOtherAvatarTest, AWrongDescriptionDestroysTheAvatar)
{
    Wear(0, HAT);
    m_Info_.status = 1;
    for (int gender : {0, 3})
    {
        SCOPED_TRACE(gender);
        m_Info_.info.gender = gender;
        DebugCapture log;
        Make();
        ASSERT_EQ(1u, m_Engine.m_Sent.size());
        EXPECT_TRUE(m_Engine.m_Sent[0].posted);
        EXPECT_EQ(-1, m_Engine.m_Sent[0].receiver);
        EXPECT_EQ(17, m_Engine.m_Sent[0].msg);
        EXPECT_EQ(m_pAvatar->GetID(), m_Engine.m_Sent[0].param);
        EXPECT_NE(std::string::npos, log.Text().find("[RaCAvatar::Init] Server Event : 31048"));
        EXPECT_EQ(0, m_pAvatar->GetInventory().GetItemNum(2));
        EXPECT_EQ("none", Queued());
        EXPECT_TRUE(m_Engine.Trace({43, 32}).empty());
    }

    RaCSvrEvent_MSG_GAME_MON_SPAWN_NTF other;
    m_pAvatar = new TestOtherAvatar;
    m_Engine.Add(m_pAvatar);
    m_pAvatar->Init();
    m_Engine.m_Sent.clear();
    DebugCapture log;
    m_pAvatar->Init(static_cast<WQMsg *>(&other));
    ASSERT_EQ(1u, m_Engine.m_Sent.size());
    EXPECT_EQ(17, m_Engine.m_Sent[0].msg);
    EXPECT_NE(std::string::npos, log.Text().find("[RaCAvatar::Init] Server Event : 31085"));
}
} // namespace
