// The premium renewal window, the random box result, the obtained-item notices and the booty drop
// counter on a page of the tests (a 1024 x 768 screen): premium items with and without equal use
// values in an inventory in UI object slot 1, item tables written with the table writer, named
// texts, the recording sound manager, the alarm manager's row recorded, requests as bytes through
// the recording server object (-8) and Platform's fake clock for the flash.
#include "RaCGameGlintUseReqFrame.h"
#include "RaCGameItemDropCateFrame.h"
#include "RaCGameRandomBoxFrame.h"
#include "RaCObtainedItemQueue.h"

#include "RaCGameConfigMgr.h"
#include "RaCGameInvenFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCObject.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemDescTestUtil.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaUITestUtil.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;
using Renewal = RaCGameGlintUseReqFrame;
using Drops = RaCGameItemDropCateFrame;
using Queue = RaCObtainedItemQueue;

enum : int32_t
{
    SWORD = 100,
    POTION = 200,
    GEM = 300,
    ROBE = 500, // worn premium items
    CAPE = 501,
    HOOD = 502,
};

// Passes messages for receiver -8 on to the server object and returns its answer, so a window's
// request reaches the recorder on the same path as in the game. Other receivers get 0.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        // The base class sees the message first, whoever it is for. Its own result is dropped.
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    void SetSoundMgr(QxISoundMgr *manager)
    {
        m_pSoundMgr = manager;
    }
    // m_Server is built from this pointer in the fixture, so the engine has to be declared before
    // it. While it is null, messages to -8 return 0.
    QxIObject *m_pServer = nullptr;
};

// Packs kind and type into the head. What the value means depends on the kind: for a potion it is
// the count, for a sword or a premium item the serial, which is why a robe with value 0x1234 is
// shown with the amount 1.
SBMSG::ITEM_REF Ref(int kind, int type, int64_t value)
{
    SBMSG::ITEM_REF ref = {};
    ref.head = static_cast<int32_t>(RaPackItemRef(static_cast<uint32_t>(kind), static_cast<uint32_t>(type)));
    ref.value = value;
    return ref;
}

std::string Text(MEditBox *box)
{
    MString text;
    box->GetText(&text);
    return static_cast<const char *>(text);
}

// Compares whole lines, so the arguments and the colour in an expected call have to match as well.
bool Has(const Lines &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Keeps the lines that begin with the prefix, in their order. rfind from position 0 can match at
// the start alone, so a prefix found further inside a line doesn't count.
Lines Matching(const Lines &lines, const std::string &prefix)
{
    Lines found;
    for (const std::string &line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// Common ground for the windows below: three premium items with the serials 0x55, 0x56 and 0x57,
// five potions, and the renewal window with its controls. The derived fixtures call this SetUp
// first and then add their own window to the same page.
class RaCItemNoticesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The screen size has to be set before the windows are initialised, since the drop counter
        // takes its place from the screen's width.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.SetSoundMgr(&m_Sounds);
        m_Tables.Belonging(SWORD, u"Sword", u"", {})
            .Consumable(POTION, u"Potion", u"", u"", 3, 0)
            .Enchant(GEM, u"Gem", u"", u"", 1, 0)
            .Premium(ROBE, u"Robe", u"", {.effect = 10001})
            .Premium(CAPE, u"Cape", u"", {.effect = 10001})
            .Premium(HOOD, u"Hood", u"", {.effect = 10001});
        m_Tables.Load();
        m_Avatar = m_Engine.Add(new RaCObject);
        SetGameDetail(0, m_Avatar);
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(ROBE, 0x55, 0, 1, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(CAPE, 0x56, 0, 1, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendGlintItem(HOOD, 0x57, 0, 1, 0, nullptr));
        ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 5));
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(6, 5, m_CharacterValues); // grade 1, school 0: the robe is allowed
        // The game calls reach the UI object slots through this function pointer. The lambda
        // captures nothing, because it must convert to a plain pointer, and finds the manager
        // through its singleton.
        g_RaGameCalls.pfnGetUIObjectSlotValue = [](int slot) -> const void * {
            return RaCUIMgr::GetSingletonPtr()->GetUIObjectSlotValue(slot);
        };
        // Both the harness's engine and the fixture's own get the icon table, so a picture is
        // found whichever of them is asked.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        // The cape shares the robe's use value; the hood does not.
        m_Inventory.GetGlintEqualUseValueList()->push_back(*Premium(CAPE));

        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Inven = RaTestAddChild(root, new RaCGameInvenFrame, 0, 280, 644);
        m_Status = m_UI.m_Page.AddFrame("RaCGameItemCommonStatusDescFrame");
        const RECT statusRect = {0, 0, 200, 300};
        m_Status->SetRect(&statusRect);
        m_Window = RaTestAddChild(root, new Renewal, 0, 300, 200);
        m_Icon = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new RaCRenderStatic, 0x20173, 40, 40, 20, 60);
        m_Ok = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new MButton, Renewal::ID_OK, 60, 20, 40, 160);
        m_Cancel = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new MButton, Renewal::ID_CANCEL, 60, 20, 160, 160);
        m_Title = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new MEditBox, Renewal::ID_TITLE, 260, 20, 20, 10);
        m_Text = RaTestAddChild(static_cast<MIBase2D *>(m_Window), new MEditBox, Renewal::ID_TEXT, 260, 20, 20, 30);
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        // InitFrame comes after the children are added. The random box tests show the other case:
        // a window initialised without its icon ignores results.
        m_Window->InitFrame();
        // The qualified call goes straight to the base class and skips the window's own Show, so
        // hiding it here runs none of the renewal code.
        m_Window->MFrame::Show(false);
        // Throws away what was recorded during set-up, so a test reads its own lines alone.
        m_UI.Take();
    }
    void TearDown() override
    {
        // The details are global, and the windows and the queue change 7 and 8. They are put back
        // to 0 so that the next test doesn't start with them.
        for (int detail : {0, 7, 8})
            SetGameDetail(detail, 0);
        // The lambda relies on the manager, which is destroyed together with this fixture.
        g_RaGameCalls.pfnGetUIObjectSlotValue = nullptr;
        g_RaCItemDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    // Walks the premium items by index until the inventory returns null and gives back the live
    // record, or null when the type isn't there. Look it up again after a change to the inventory
    // instead of keeping the pointer.
    RaITEMINFO *Premium(int type)
    {
        for (int i = 0; RaITEMINFO *item = m_Inventory.GetItemInfo(105, i); ++i)
            if (item->itemType == type)
                return item;
        return nullptr;
    }
    // The renewal window asked for the robe, as the confirm box hands it over.
    void Open()
    {
        // The highlight is switched on first, so that the tests can see the window switch it off.
        // SetItem comes before Show, because a window shown without an item to renew leaves
        // details 7 and 8 alone.
        m_Inven->SetEqualUseHighlight(1);
        m_Window->SetItem(Premium(ROBE));
        m_Window->Refresh();
        m_Window->Show(true);
        m_UI.Take();
    }
    // Plays the end of a drag: the item and its source state are set, then the button is released
    // at the given point. The drag item has to be gone afterwards whether the drop was accepted or
    // not.
    Lines Drop(POINT at, const RaITEMINFO &item, IDM_STATE state)
    {
        m_UI.Take();
        // The drag manager gets a pointer, so the item is copied into the fixture, where it
        // outlives this call.
        m_Dragged = item;
        m_Drag.SetDragItem(&m_Dragged);
        m_Drag.SetState(state);
        m_Window->OnLButtonUp(&at);
        EXPECT_EQ(nullptr, m_Drag.GetDragItem());
        return m_UI.Take();
    }

    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Collects the bodies of the requests sent to receiver -8 as bytes.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_Manager;
    RaCGameConfigMgr m_Options;
    RaCItemInventory m_Inventory;
    RaCItemDragMgr m_Drag;
    RaCUIMarker m_Marker;
    RaUITestSoundMgr m_Sounds;
    RaItemDescTables m_Tables;
    // The second number tells how many arguments a text takes: 960 takes two and 961 one.
    // Arguments follow the text's name after a colon, and a text used without them keeps its
    // placeholders, as in "T960/0:$1,$2".
    SbNamedTexts m_Texts{{901, 0}, {955, 2}, {960, 2}, {961, 1}, {2758, 0}, {2760, 0}};
    RaCountingIconDB m_Icons;
    int32_t m_CharacterValues[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    RaITEMINFO m_Dragged;
    int m_Avatar = 0;

    RaCGameInvenFrame *m_Inven = nullptr;
    RaCFrameCommon *m_Status = nullptr;
    Renewal *m_Window = nullptr;
    RaCRenderStatic *m_Icon = nullptr;
    MButton *m_Ok = nullptr;
    MButton *m_Cancel = nullptr;
    MEditBox *m_Title = nullptr;
    MEditBox *m_Text = nullptr;
};

// The chat line that a refused offer leaves: text 2760, column 1, in red.
const std::string REFUSED = "RaCChatMgr::AddChatMsgToAllLogs(\"T2760/1\", 0xFF0000)";

// ---- the renewal window --------------------------------------------------------------------------

TEST_F(RaCItemNoticesTest, RenewalOffersAreRefusedInRedOrChosen)
{
    // An item can be chosen if it is a premium item, isn't the one being renewed and is in the
    // equal-use list. Each of the first three cases breaks one of these conditions.
    struct Case
    {
        const char *name;
        int kind;
        int type;
        bool chosen;
    } cases[] = {
        {"a consumable", 3, POTION, false},
        {"the item to renew itself", 105, ROBE, false},
        {"a premium item outside the equal-use list", 105, HOOD, false},
        {"a premium item of the list", 105, CAPE, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Open();
        EXPECT_EQ("T2758/0", Text(m_Title));
        EXPECT_EQ("T2758/1", Text(m_Text));
        // OK stays disabled until an item has been chosen, so an empty choice can't be confirmed.
        EXPECT_FALSE(m_Ok->IsEnabled());
        // The potion is the single consumable, so index 0 finds it.
        const RaITEMINFO *item = c.kind == 3 ? m_Inventory.GetItemInfo(3, 0) : Premium(c.type);
        ASSERT_NE(nullptr, item);
        m_Window->Offer(item);
        const Lines lines = m_UI.Take();
        EXPECT_EQ(!c.chosen, Has(lines, REFUSED));
        EXPECT_EQ(c.chosen, m_Window->GetChosenItem() != nullptr);
        EXPECT_EQ(c.chosen, m_Ok->IsEnabled());
        if (c.chosen)
        {
            EXPECT_EQ(0x56u, m_Window->GetChosenItem()->itemSN);
            // A choice also shows the item's picture in the window.
            EXPECT_NE(nullptr, m_Icon->m_IconHolder.GetIconTexture());
        }
    }
}

// A refusal doesn't undo an earlier choice: the cape, serial 0x56, stays after the robe has been
// refused, and a null offer changes nothing either.
TEST_F(RaCItemNoticesTest, ARefusedOfferKeepsTheChosenItem)
{
    Open();
    m_Window->Offer(Premium(CAPE));
    m_Window->Offer(Premium(ROBE));
    ASSERT_NE(nullptr, m_Window->GetChosenItem());
    EXPECT_EQ(0x56u, m_Window->GetChosenItem()->itemSN);
    m_Window->Offer(nullptr);
    EXPECT_EQ(0x56u, m_Window->GetChosenItem()->itemSN);
}

TEST_F(RaCItemNoticesTest, OnlyAnInventoryDragDroppedInsideTheAreaIsOffered)
{
    // The area includes its edges: x from 0 to 250 and y from 0 to 130. One unit further, at 251
    // or at 131, the drop is ignored. The last point lies inside, but its drag comes from another
    // source.
    struct Case
    {
        POINT at;
        IDM_STATE state;
        bool chosen;
    } cases[] = {
        {{250, 130}, IDM_STATE_INVENTORY, true},  {{0, 0}, IDM_STATE_INVENTORY, true},
        {{251, 10}, IDM_STATE_INVENTORY, false},  {{10, 131}, IDM_STATE_INVENTORY, false},
        {{100, 50}, IDM_STATE_INVENTORY2, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y) + " state " + std::to_string(c.state));
        // Opening again clears the choice of the case before. Otherwise the third case would still
        // find the cape chosen by the first two.
        Open();
        Drop(c.at, *Premium(CAPE), c.state);
        EXPECT_EQ(c.chosen, m_Window->GetChosenItem() != nullptr);
    }
}

TEST_F(RaCItemNoticesTest, OkSendsBothSerialsAndHidesCancelSendsNothing)
{
    Open();
    // While the renewal is open, detail 7 is 3 and detail 8 is 1. OK has to put both back to 0,
    // and Cancel is checked for detail 7.
    EXPECT_EQ(3, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(8));
    m_Window->Offer(Premium(CAPE));
    m_Window->OnNotify(m_Ok, 0x10000);
    EXPECT_FALSE(m_Window->IsVisible());
    ASSERT_EQ(1u, m_Server.m_Requests.size());
    // The body is 16 bytes: the serial of the item to be renewed, 0x55, then that of the chosen
    // one, 0x56. Swapping them would renew the wrong item.
    int64_t serials[2] = {0x55, 0x56};
    ASSERT_EQ(sizeof(serials), m_Server.m_Requests[0].body.size());
    EXPECT_EQ(0, std::memcmp(serials, m_Server.m_Requests[0].body.data(), sizeof(serials)));
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(0, GetGameDetail(8));
    EXPECT_EQ(0, m_Inven->GetEqualUseHighlight());

    Open();
    m_Window->Offer(Premium(CAPE));
    m_Window->OnNotify(m_Cancel, 0x10000);
    EXPECT_TRUE(Has(m_UI.Take(), "PlayUISound(3)"));
    EXPECT_FALSE(m_Window->IsVisible());
    // The one request is still the one from OK, so cancelling has added none.
    EXPECT_EQ(1u, m_Server.m_Requests.size());
    EXPECT_EQ(0, m_Inven->GetEqualUseHighlight());
    EXPECT_EQ(0, GetGameDetail(7));
}

TEST_F(RaCItemNoticesTest, ShowingAndHidingWithoutARenewalLeaveTheDetails)
{
    // The screens show and hide their windows (the page's load, mode switches) while another
    // window or a field load holds the details.
    SetGameDetail(7, 5);
    SetGameDetail(8, 1);
    m_Inven->SetEqualUseHighlight(1);
    m_Window->Show(true);
    m_Window->Show(false);
    // The 5 differs both from the 3 that a renewal sets and from the 0 it leaves, so either change
    // would be noticed.
    EXPECT_EQ(5, GetGameDetail(7));
    EXPECT_EQ(1, GetGameDetail(8));
    EXPECT_EQ(1, m_Inven->GetEqualUseHighlight());
}

TEST_F(RaCItemNoticesTest, AnItemThatLeftTheInventorySendsNothing)
{
    Open();
    m_Window->Offer(Premium(CAPE));
    // The chosen item disappears between the choice and OK, as when the server removes it. The
    // window must notice this when it sends: it still closes, but no request goes out.
    ASSERT_EQ(1, m_Inventory.DropGlintItem(0x56, 0, 1));
    m_Window->OnNotify(m_Ok, 0x10000);
    EXPECT_FALSE(m_Window->IsVisible());
    EXPECT_TRUE(m_Server.m_Requests.empty());
}

// The tooltip request is filled when an item has been chosen and is otherwise left as it was.
TEST_F(RaCItemNoticesTest, TheChosenItemsTooltipStandsLeftOfAndAboveTheWindow)
{
    Open();
    RaSToolTipRequest none;
    m_Window->PrepareToolTip(m_Icon, &none);
    EXPECT_FALSE(none.bShow); // nothing chosen
    m_Window->Offer(Premium(CAPE));
    // Drops the lines of the offer, so the counts below cover the tooltip alone.
    m_UI.Take();
    RaSToolTipRequest request;
    m_Window->PrepareToolTip(m_Icon, &request);
    ASSERT_TRUE(request.bShow);
    RECT own = {};
    m_Window->GetRect(&own);
    EXPECT_EQ(own.left - 200, request.ptOffset.x);
    EXPECT_EQ(own.top - 50, request.ptOffset.y);
    EXPECT_EQ(255, request.nPlacement);
    const Lines lines = m_UI.Take();
    const Lines desc = Matching(lines, "RaCItemDescData::SetItemDescData");
    ASSERT_EQ(1u, desc.size());
    // The last two arguments are the side, 15, and the context, 16, of the description record.
    EXPECT_NE(std::string::npos, desc[0].find(", 15, 16)"));
    // The status window beside the description is asked to show itself once.
    EXPECT_EQ(1u, Matching(lines, "RaCGameItemCommonStatusDescFrame::ShowStatus(").size());
}

// ---- the random box ------------------------------------------------------------------------------

class RaCGameRandomBoxFrameTest : public RaCItemNoticesTest
{
  protected:
    void SetUp() override
    {
        // The base comes first: it builds the page, the item tables and the texts that this window
        // uses.
        RaCItemNoticesTest::SetUp();
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Box = RaTestAddChild(root, new RaCGameRandomBoxFrame, 0, 200, 100);
        // The child helper is given the window as an MIBase2D, hence this second pointer to the
        // same box.
        MIBase2D *box = m_Box;
        m_ItemIcon = RaTestAddChild(box, new RaCRenderItemDesc, 0x14601, 40, 40, 10, 10);
        m_Close = RaTestAddChild(box, new MButton, RaCGameRandomBoxFrame::ID_CLOSE, 20, 20, 170, 4);
        m_Name = RaTestAddChild(box, new MEditBox, RaCGameRandomBoxFrame::ID_NAME, 120, 20, 60, 10);
        m_Line = RaTestAddChild(box, new MEditBox, RaCGameRandomBoxFrame::ID_TEXT, 180, 40, 10, 50);
        // All four controls have to be there by now, because the window looks after its icon from
        // here on.
        m_Box->InitFrame();
        m_Box->MFrame::Show(false);
    }
    std::string Name() const
    {
        return Text(m_Name);
    }
    std::string Line() const
    {
        return Text(m_Line);
    }
    RaCGameRandomBoxFrame *m_Box = nullptr;
    RaCRenderItemDesc *m_ItemIcon = nullptr;
    MButton *m_Close = nullptr;
    MEditBox *m_Name = nullptr;
    MEditBox *m_Line = nullptr;
};

// The line is text 955 with two arguments, the name and the amount. Money has its amount grouped
// by thousands, so 1234567 reads 1,234,567 and the commas inside it are not further arguments.
TEST_F(RaCGameRandomBoxFrameTest, TheResultShowsTheNameAndTheAmount)
{
    struct Case
    {
        const char *what;
        SBMSG::ITEM_REF ref;
        std::string name;
        std::string line;
    } cases[] = {
        {"money", Ref(1, 0, 1234567), "T901/0", "T955/1:T901/0,1,234,567"},
        {"three consumables", Ref(3, POTION, 3), "Potion", "T955/1:Potion,3"},
        {"an enchant item", Ref(5, GEM, 2), "Gem", "T955/1:Gem,2"},
        {"a premium item", Ref(105, ROBE, 0x1234), "Robe", "T955/1:Robe,1"},
        {"a belonging without its record", Ref(2, 999, 0x77), "", "T955/1:,1"},
        {"a kind the conversion refuses", Ref(77, 1, 5), "", "T955/1:,0"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The same window is used throughout. The empty names of the last two cases also show that
        // the text of the case before is replaced.
        m_Box->ShowResult(c.ref); // each replaces the one before
        EXPECT_TRUE(m_Box->IsVisible());
        EXPECT_EQ(c.name, Name());
        EXPECT_EQ(c.line, Line());
    }
}

TEST_F(RaCGameRandomBoxFrameTest, ClosingHidesAndAWindowWithoutItsIconIgnoresResults)
{
    m_Box->ShowResult(Ref(3, POTION, 3));
    m_Box->OnNotify(m_Close, 0x10000);
    EXPECT_FALSE(m_Box->IsVisible());

    MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
    // This second window gets no controls before InitFrame. It has to stay hidden and keep its
    // result item at kind 0, even though the result itself is a valid one.
    auto *bare = RaTestAddChild(root, new RaCGameRandomBoxFrame, 0, 200, 100);
    bare->InitFrame();
    bare->MFrame::Show(false);
    bare->ShowResult(Ref(3, POTION, 3));
    EXPECT_FALSE(bare->IsVisible());
    EXPECT_EQ(0, bare->GetResultItem().itemCate);
}

// ---- the obtained-item notices -------------------------------------------------------------------

class RaCObtainedItemQueueTest : public RaCItemNoticesTest
{
  protected:
    // Taking the lines also clears them, so a call sees the notices since the last one.
    Lines Notices()
    {
        return Matching(m_UI.Take(), "RaCAlmMsgMgr::AddAlmMsg(");
    }
    // The expected call has a fixed title, text 960 column 0 with its placeholders unfilled, and
    // the item's own text after it. An empty text leaves the title alone.
    static std::string Notice(const std::string &text)
    {
        return "RaCAlmMsgMgr::AddAlmMsg(1, 0, \"T960/0:$1,$2\", \"" + text + "\", \"\", 1000, 0, null, null, 0)";
    }
};

// Three items take three seconds to tell. In the fourth the queue finds nothing left, stops,
// clears details 7 and 8 and releases its sound.
TEST_F(RaCObtainedItemQueueTest, ThreeItemsGiveANoticeASecondAndThenTheQueueStops)
{
    Queue queue;
    ASSERT_EQ(&queue, Queue::GetInstance());
    queue.SetItems({Ref(3, POTION, 20), Ref(2, SWORD, 0x99), Ref(77, 1, 0)});
    m_UI.Take();
    // Counted after SetItems, so the slice further down starts with the first notice.
    const size_t soundsBefore = m_Sounds.m_Journal.size();
    queue.Update(0.5f);
    EXPECT_TRUE(Notices().empty());
    // The two halves add up to one full second, which brings the first notice. A stack is told
    // with its count through text 960, a single item such as the sword by name through text 961.
    queue.Update(0.5f);
    EXPECT_EQ(Lines{Notice("T960/1:Potion,20")}, Notices());
    queue.Update(1.0f);
    EXPECT_EQ(Lines{Notice("T961/1:Sword")}, Notices());
    queue.Update(1.0f);
    EXPECT_EQ(Lines{Notice("")}, Notices()); // a kind without a rule: the title only
    EXPECT_TRUE(queue.IsActive());
    // Set just before the last step, so the zeros below are the work of the stop.
    SetGameDetail(7, 3);
    SetGameDetail(8, 1);
    queue.Update(1.0f);
    EXPECT_TRUE(Notices().empty());
    EXPECT_FALSE(queue.IsActive());
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(0, GetGameDetail(8));
    const Lines sounds(m_Sounds.m_Journal.begin() + static_cast<long>(soundsBefore), m_Sounds.m_Journal.end());
    // One sound per notice, also for the one whose kind has no rule.
    EXPECT_EQ(3, std::count(sounds.begin(), sounds.end(), "Play etc_phone1_getb.wav 1"));
    EXPECT_EQ("Release etc_phone1_getb.wav", m_Sounds.m_Journal.back());
    queue.Update(5.0f);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(RaCObtainedItemQueueTest, AStepComparesWholeSecondsAndASecondResultRestarts)
{
    Queue queue;
    queue.SetItems({Ref(3, POTION, 1), Ref(3, POTION, 2), Ref(3, POTION, 3)});
    m_UI.Take();
    // Two whole seconds pass in this step, but it tells one item, not two. Going from 2.5 to 2.9
    // stays within the same whole second, so no notice follows.
    queue.Update(2.5f);
    EXPECT_EQ(1u, Notices().size());
    queue.Update(0.4f);
    EXPECT_TRUE(Notices().empty());

    Queue second;
    second.SetItems({Ref(3, POTION, 4), Ref(3, POTION, 5)});
    m_UI.Take();
    second.Update(1.5f);
    EXPECT_EQ(Lines{Notice("T960/1:Potion,4")}, Notices());
    // Setting a new list drops the potion still waiting and starts the time again. Had the clock
    // run on from 1.5, the next 0.9 would have reached 2.4 and told the gem too early.
    second.SetItems({Ref(5, GEM, 9)});
    second.Update(0.9f);
    EXPECT_TRUE(Notices().empty()); // 0.9 s after the restart
    second.Update(0.1f);
    EXPECT_EQ(Lines{Notice("T960/1:Gem,9")}, Notices());
    EXPECT_EQ(0u, second.GetQueued());
}

// A new queue without items also stops at its first full second and releases its sound. As it told
// nothing, the detail isn't its own to clear, and the 5 stays.
TEST_F(RaCObtainedItemQueueTest, TheFirstStopWithNothingToldLeavesTheDetails)
{
    Queue queue;
    SetGameDetail(7, 5); // a field load's
    queue.Update(1.0f);
    EXPECT_FALSE(queue.IsActive());
    EXPECT_EQ(5, GetGameDetail(7));
    EXPECT_EQ("Release etc_phone1_getb.wav", m_Sounds.m_Journal.back());
}

TEST_F(RaCObtainedItemQueueTest, WithoutASoundTheNoticesAreSilent)
{
    // The refusal has to be set up before the queue exists, so that the queue gets no sound at any
    // point.
    m_Sounds.m_Refused = "etc_phone1_getb.wav";
    Queue queue;
    queue.SetItems({Ref(105, ROBE, 1)});
    m_UI.Take();
    queue.Update(1.0f);
    EXPECT_EQ(Lines{Notice("T961/1:Robe")}, Notices());
    for (const std::string &line : m_Sounds.m_Journal)
        EXPECT_EQ(std::string::npos, line.find("Play")) << line;
}

TEST_F(RaCObtainedItemQueueTest, TheInstancePointerGoesWithTheQueue)
{
    {
        Queue queue;
        EXPECT_EQ(&queue, Queue::GetInstance());
    }
    // Callers get null once the queue is gone, not a pointer to a destroyed object.
    EXPECT_EQ(nullptr, Queue::GetInstance());
}

// ---- the booty drop counter ----------------------------------------------------------------------

class RaCGameItemDropCateFrameTest : public RaCItemNoticesTest
{
  protected:
    void SetUp() override
    {
        RaCItemNoticesTest::SetUp();
        MIBase2D *root = static_cast<MIBase2D *>(m_UI.m_Page.GetRoot());
        m_Drops = RaTestAddChild(root, new Drops, 0, 70, 300);
        for (int row = 0; row < Drops::CATEGORIES; ++row)
        {
            // The picture and the count of a row get ids that follow the first one by the row
            // number, so both arrays here are indexed in the same way as the window's rows.
            m_Pictures[row] =
                RaTestAddChild(static_cast<MIBase2D *>(m_Drops), new MStatic,
                               RaCFrameCommon::AddToHexId(Drops::ID_FIRST_PICTURE, row), 20, 20, 0, row * 24);
            m_Counts[row] =
                RaTestAddChild(static_cast<MIBase2D *>(m_Drops), new MEditBox,
                               RaCFrameCommon::AddToHexId(Drops::ID_FIRST_COUNT, row), 40, 20, 24, row * 24);
        }
        m_Drops->InitFrame();
    }
    // The rows shown: the picture's row number by position and the count box's text or "-".
    Lines Rows() const
    {
        // A row counts as shown when its picture is visible. The "-" stands for a picture whose
        // count box is hidden.
        Lines rows;
        for (int row = 0; row < Drops::CATEGORIES; ++row)
            if (m_Pictures[row]->IsVisible())
                rows.push_back(m_Counts[row]->IsVisible() ? Text(m_Counts[row]) : "-");
        return rows;
    }
    Drops *m_Drops = nullptr;
    MStatic *m_Pictures[Drops::CATEGORIES] = {};
    MEditBox *m_Counts[Drops::CATEGORIES] = {};
};

// A drop counts when its box is the player's and its category is from 1 to 11. A box number of 32
// is ignored even if it was assigned, and so is a drop while the assigned box is -1.
TEST_F(RaCGameItemDropCateFrameTest, DropsCountForThePlayersBootyBoxOnly)
{
    struct Drop
    {
        int32_t box, category;
        int64_t count;
    };
    struct Case
    {
        const char *what;
        int32_t bootyBox;
        std::vector<Drop> drops;
        Lines rows;
        std::vector<std::pair<int, int32_t>> counts;
    } cases[] = {
        {"rows in category order", 3, {{3, 5, 2}, {3, 2, 0}}, {"1", "2"}, {{2, 1}, {5, 2}}},
        {"category 1 without a count", 3, {{3, 1, 4}}, {"-"}, {{1, 4}}},
        {"box 32 ignored", 32, {{32, 2, 1}}, {}, {{2, 0}}},
        {"other boxes ignored", 3, {{4, 2, 1}, {-1, 2, 1}}, {}, {{2, 0}}},
        {"categories 0 and 12 ignored", 0, {{0, 0, 1}, {0, 12, 1}}, {}, {{0, 0}}},
        {"before any assignment nothing counts", -1, {{0, 2, 1}}, {}, {{2, 0}}},
        {"after a field load box 0 counts", 0, {{0, 11, 7}}, {"7"}, {{11, 7}}},
        {"counts saturate", 0, {{0, 3, INT64_MAX}, {0, 3, 5}}, {"2147483647"}, {{3, INT32_MAX}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window is shared by the cases, so the counts are cleared first. No row may be left
        // visible after that.
        m_Drops->ResetCounts();
        EXPECT_TRUE(Rows().empty());
        m_Drops->SetBootyBox(c.bootyBox);
        for (const Drop &drop : c.drops)
            m_Drops->AddCount(drop.box, drop.category, drop.count);
        EXPECT_EQ(c.rows, Rows());
        for (auto [category, count] : c.counts)
            EXPECT_EQ(count, m_Drops->GetCount(category)) << category;
    }
}

TEST_F(RaCGameItemDropCateFrameTest, TheCounterSitsAtTheRightEdgeAndPassesHitsThrough)
{
    POINT at = {};
    m_Drops->GetPosition(&at);
    // 1024 - 80 = 944, which leaves ten units to the right of the window's width of 70.
    EXPECT_EQ(1024 - 80, at.x);
    EXPECT_EQ(280, at.y);
    EXPECT_EQ(RaCFrameCommon::HIT_NEVER, m_Drops->GetHitMode());
    // A new window has no booty box yet, so drops don't count until one is assigned.
    EXPECT_EQ(-1, Drops().GetBootyBox());
}

// The clock is advanced in nanoseconds. The flash restarts at 0.15 s, so at 0.30 s it has run for
// 0.15 s and still shows, while without the restart it would be over. At 0.40 s it has run for
// 0.25 s and ends.
TEST_F(RaCGameItemDropCateFrameTest, TheFlashLastsTwoTenthsOfASecondAndADropRestartsIt)
{
    m_Drops->StartFlash();
    EXPECT_TRUE(m_Drops->IsFlashing());
    PlatformAdvanceFakeClock(150'000'000);
    // The flash is ended by the window's update, so each step of the clock needs an update before
    // the check.
    m_Drops->OnUpdate();
    EXPECT_TRUE(m_Drops->IsFlashing());
    m_Drops->StartFlash(); // a drop during the flash
    PlatformAdvanceFakeClock(150'000'000);
    m_Drops->OnUpdate();
    EXPECT_TRUE(m_Drops->IsFlashing());
    PlatformAdvanceFakeClock(100'000'000);
    m_Drops->OnUpdate();
    EXPECT_FALSE(m_Drops->IsFlashing());
}
} // namespace
