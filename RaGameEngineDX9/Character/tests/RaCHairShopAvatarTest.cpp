// The hair shop's preview in an engine that records its render messages (with the item models they
// describe) and what it posts, the player's records published in the UI object slots by recorders
// in the table of calls (a real inventory with worn items, the looks record, the gender), and item
// tables written by the tests: shown, hidden and shown again, the hair preview, and the frame work
// it leaves out.
#include "RaAvatarItemRows.h"
#include "RaCBaseAttackInfo.h"
#include "RaCHairShopAvatar.h"
#include "RaGameCalls.h"
#include "RaSvrEventClasses.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
class PreviewEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsgToRdr(DWORD_PTR, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) const override
    {
        std::string line = std::to_string(msg) + "/" + std::to_string(param);
        if (msg == 43 && value1 == 0 && value2)
        {
            const auto *model = reinterpret_cast<const RaSItemModelInfo *>(value2);
            line += " " + std::to_string(model->nItemType) + (model->bGlint ? "p" : "");
        }
        m_Rdr.push_back(line);
        return 0;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR, DWORD_PTR) override
    {
        m_Posted.push_back(std::to_string(receiver) + ":" + std::to_string(msg) + "/" + std::to_string(param));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> sent;
        sent.swap(m_Rdr);
        return sent;
    }

    mutable std::vector<std::string> m_Rdr;
    std::vector<std::string> m_Posted;
};

class TestPreview : public RaCHairShopAvatar
{
  public:
    float MotionClock() const
    {
        return m_fMotionClock;
    }
    int IsAlwaysInView() const
    {
        return m_bAlwaysInView;
    }
    int IsShown() const
    {
        return m_bActive;
    }
};

// What the player's own avatar publishes: slot 1 its inventory, slot 3 its gender, slot 6 its looks.
struct Published
{
    RaCItemInventory *inventory = nullptr;
    int32_t gender = 0;
    RaAVATARINFO looks{};
};
Published *g_pPublished = nullptr;

int PublishedInt(int slot)
{
    return slot == 3 && g_pPublished ? g_pPublished->gender : 0;
}

const void *PublishedValue(int slot)
{
    if (!g_pPublished)
        return nullptr;
    if (slot == 1)
        return g_pPublished->inventory;
    if (slot == 3)
        return &g_pPublished->gender;
    if (slot == 6)
        return &g_pPublished->looks;
    return nullptr;
}

// Belongings: 100 a hat (part 0x1), 101 a suit over 0x3, 110 a sword (category 2, weapon type 21)
// at 0x4. Premium item 1050: wings (parameter 90) at 0x20.
class RaCHairShopAvatarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // No basic-attack table read, whatever the tests before read: the weapon indexes are the types' last digits.
        std::memset(g_BasicSkillCategoryOffset, 0, sizeof g_BasicSkillCategoryOffset);
        RaAddBelongingRow(m_Tables, 100, "hat", 0x1);
        RaAddBelongingRow(m_Tables, 101, "suit", 0x3);
        RaAddBelongingRow(m_Tables, 110, "sword", 0x4, 2, 21);
        RaAddGlintRows(m_Tables, 1050, 90, "wings", 0x20);
        RaLoadItemRows(m_Tables);
        m_Saved = g_RaGameCalls;
        g_RaGameCalls.pfnGetUIObjectSlot = &PublishedInt;
        g_RaGameCalls.pfnGetUIObjectSlotValue = &PublishedValue;
        m_Player.inventory = &m_PlayerItems;
        m_Player.gender = 2;
        m_Player.looks.nFaceType = 4;
        m_Player.looks.nSkinType = 3;
        m_Player.looks.nHairType = 9;
        g_pPublished = &m_Player;
        // The player wears the suit, the sword with stones and the wings.
        const int stones[5] = {0, 6, 0, 0, 0};
        ASSERT_EQ(1, m_PlayerItems.AppendBelonging(101, 1, 0, nullptr));
        ASSERT_EQ(1, m_PlayerItems.AppendBelonging(110, 2, 0, stones));
        ASSERT_EQ(1, m_PlayerItems.AppendBelonging(100, 3, 0, nullptr));
        ASSERT_EQ(1, m_PlayerItems.AppendGlintItem(1050, 4, 0, 1, 1, nullptr));
        m_PlayerItems.EquipItem(0, 1, 0);
        m_PlayerItems.EquipItem(0, 2, 0);
        m_PlayerItems.EquipItem(1, 4, 0);

        m_pPreview = new TestPreview;
        m_Engine.Add(m_pPreview);
        m_pPreview->Init();
        m_Engine.Take();
    }
    void TearDown() override
    {
        g_pPublished = nullptr;
        g_RaGameCalls = m_Saved;
        g_RaCItemDB.Reload(); // no archive: only empties
    }
    DWORD_PTR Msg(int msg, int param, DWORD_PTR value1 = 0)
    {
        return m_pPreview->MessageProc(-7, msg, param, value1, 0);
    }
    // The preview's items as "type" or "typep" (premium) with the serial's halves and the count.
    std::vector<std::string> Held()
    {
        std::vector<std::string> out;
        RaCItemInventory &inventory = m_pPreview->GetInventory();
        for (int kind : {2, 105})
            for (int i = 0; i < inventory.GetItemNum(kind); ++i)
            {
                const RaITEMINFO *item = inventory.GetItemInfo(kind, i);
                out.push_back(std::to_string(item->itemType) + (kind == 105 ? "p" : "") +
                              (item->itemSN == ~uint64_t{0} ? "" : " serial") + " x" + std::to_string(item->count) +
                              (item->bUse ? " in use" : ""));
            }
        return out;
    }
    std::vector<int> WornTypes()
    {
        return RaWornTypes(m_pPreview->GetInventory());
    }

    RaGAMECALLS m_Saved{};
    std::map<int, SbTableWriter> m_Tables;
    RaCItemInventory m_PlayerItems;
    Published m_Player;
    PreviewEngine m_Engine;
    TestPreview *m_pPreview = nullptr;
};

TEST_F(RaCHairShopAvatarTest, ShownItDressesFromThePlayersRecordsWithoutHair)
{
    EXPECT_EQ(32, m_pPreview->GetClassType());
    EXPECT_STREQ("RaCHairShopAvatar", m_pPreview->GetRTClass()->m_lpszClassName);
    EXPECT_EQ(4, m_pPreview->GetCategory());
    EXPECT_EQ(1, m_pPreview->IsAlwaysInView());
    EXPECT_EQ(0, m_pPreview->IsShown());
    // Hidden already: nothing happens.
    EXPECT_EQ(0u, Msg(91, 0));
    EXPECT_TRUE(m_Engine.Take().empty());

    EXPECT_EQ(0u, Msg(91, 1));
    EXPECT_EQ(1, m_pPreview->IsShown());
    EXPECT_EQ(1, m_pPreview->IsModelLoaded());
    EXPECT_EQ(2, m_pPreview->GetSort());
    EXPECT_EQ(4, m_pPreview->GetAvatarDispInfo().nFaceType);
    EXPECT_EQ(3, m_pPreview->GetAvatarDispInfo().nSkinType);
    EXPECT_EQ(0, m_pPreview->GetAvatarDispInfo().nHairType);
    // The body, face and skin, no hair, each item once (the suit over two parts too) and the
    // sword's animation set, in one batch.
    EXPECT_EQ((std::vector<std::string>{"18/1", "14/0", "19/0", "52/4", "53/3", "43/1 101", "28/1", "29/1", "43/1 110",
                                        "43/1 1050p", "18/0"}),
              m_Engine.Take());
    // The suit is held twice (two slots show it), none with a serial, the wings in use, the sword
    // with its stones.
    EXPECT_EQ((std::vector<std::string>{"101 x1", "101 x1", "110 x1", "1050p x1 in use"}), Held());
    EXPECT_EQ((std::vector<int>{101, 101, 110, 0, 0, 1050, 0, 0, 0}), WornTypes());
    const RaITEMINFO *sword = m_pPreview->GetInventory().FindItem2(2, 110, nullptr);
    ASSERT_NE(nullptr, sword);
    EXPECT_EQ(6, sword->stoneSlot[1]);

    // Shown again: no reload.
    EXPECT_EQ(0u, Msg(91, 1));
    EXPECT_TRUE(m_Engine.Take().empty());
    EXPECT_EQ(4u, Held().size());
}

// Hidden, the preview forgets the model and the items; shown again it is built from the player's
// records as they are then.
TEST_F(RaCHairShopAvatarTest, HiddenAndShownAgainItIsRebuiltFromThePlayersCurrentRecords)
{
    Msg(91, 1);
    m_Engine.Take();
    EXPECT_EQ(0u, Msg(91, 0));
    EXPECT_EQ(0, m_pPreview->IsShown());
    EXPECT_EQ(0, m_pPreview->IsModelLoaded());
    EXPECT_TRUE(Held().empty());
    const std::vector<std::string> hidden = m_Engine.Take();
    EXPECT_NE(hidden.end(), std::find(hidden.begin(), hidden.end(), "16/0"));

    // The player changed: gender 1, face 7, the hat on in place of the suit, no wings.
    m_Player.gender = 1;
    m_Player.looks.nFaceType = 7;
    m_PlayerItems.StripItem(1, 4, 0);
    m_PlayerItems.EquipItem(0, 3, 0);
    EXPECT_EQ(0u, Msg(91, 1));
    EXPECT_EQ(1, m_pPreview->GetSort());
    EXPECT_EQ(7, m_pPreview->GetAvatarDispInfo().nFaceType);
    EXPECT_EQ((std::vector<std::string>{"100 x1", "110 x1"}), Held());
    EXPECT_EQ((std::vector<int>{100, 0, 110, 0, 0, 0, 0, 0, 0}), WornTypes());
}

// Message 356 shows a candidate hair through the twin; hair given to the loaded model is gone
// with the model.
TEST_F(RaCHairShopAvatarTest, ACandidateHairIsShownByTheTwinAndGoesWithTheModel)
{
    Msg(91, 1);
    m_Engine.Take();
    EXPECT_EQ(0u, Msg(356, 12));
    EXPECT_EQ((std::vector<std::string>{"95/12"}), m_Engine.Take());
    Msg(130, 1, 12); // the avatar's hair message
    EXPECT_EQ(12, m_pPreview->GetAvatarDispInfo().nHairType);
    m_pPreview->UnloadModel(0);
    EXPECT_EQ(0, m_pPreview->GetAvatarDispInfo().nHairType);
    EXPECT_EQ(0, m_pPreview->IsModelLoaded());
}

// A frame only advances the motion clock: no bounds asked of the twin, no life time; and no server
// message describes the preview, so one handed to it changes nothing.
TEST_F(RaCHairShopAvatarTest, ItDoesNoFrameWorkAndTakesNoDescription)
{
    Msg(91, 1);
    m_Engine.Take();
    m_pPreview->Action(0.5f);
    m_pPreview->Action(0.25f);
    EXPECT_EQ(0.75f, m_pPreview->MotionClock());
    EXPECT_EQ(0.0f, m_pPreview->GetAccTime());
    EXPECT_TRUE(m_Engine.Take().empty());

    RaCSvrEvent_MSG_GAME_OTHER_CHAR_INFO_NTF description;
    Msg(21, 0, reinterpret_cast<DWORD_PTR>(static_cast<WQMsg *>(&description)));
    EXPECT_TRUE(m_Engine.Take().empty());
    EXPECT_TRUE(m_Engine.m_Posted.empty());
    EXPECT_EQ(4u, Held().size());
}

// Without the player's records (no UI manager, or no own avatar yet) there is nothing to show: the
// preview is logged and stays unloaded.
TEST_F(RaCHairShopAvatarTest, WithoutThePlayersRecordsNothingIsLoaded)
{
    for (bool uiManager : {false, true})
    {
        SCOPED_TRACE(uiManager);
        if (uiManager)
            g_pPublished = nullptr; // the slots answer, but hold nothing
        else
            g_RaGameCalls.pfnGetUIObjectSlot = nullptr;
        Msg(91, 0);
        DebugCapture log;
        Msg(91, 1);
        EXPECT_EQ(0, m_pPreview->IsModelLoaded());
        EXPECT_TRUE(Held().empty());
        EXPECT_NE(std::string::npos, log.Text().find("no character to preview"));
        m_Engine.Take();
    }
}
} // namespace
