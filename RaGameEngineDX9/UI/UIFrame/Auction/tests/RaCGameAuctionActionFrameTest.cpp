// The auction action window with its bid and sale panels, made by the kit from an "Auction.mpd"
// written with the kit's writer: the main window, the action window with its controls and the two
// panels as child frames, the period popup and the stack-count popup. Item tables written with the
// table writer; items dropped through the drag manager; the server's clock at a fixed time in UTC;
// requests written out as the wire has them; the confirm box's questions and the chat recorded as
// screen calls. The auction state's steps into the window are forwarded here as the plug-in's rows
// do.
#include "RaCAuctionMgr.h"
#include "RaCGameAuctionActionFrame.h"
#include "RaCGameAuctionBid.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameAuctionMainFrame.h"
#include "RaCGameAuctionSale.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaAuctionTestUtil.h"
#include "RaCRenderItemDesc.h"
#include "RaCToolTipMgr.h"

#include "RaCommerceHarness.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaItemRef.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "MString.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Action = RaCGameAuctionActionFrame;
using Bid = RaCGameAuctionBid;
using Sale = RaCGameAuctionSale;
using Popup = RaCGameAuctionPeriodPopup;

// The first group are item types that LoadTables writes into the item tables, except QUEST, which
// gets no row. ME is the player's own serial and OTHER a different bidder's, to tell an own top
// bid from a foreign one. The ID_ values are the request numbers expected at the start of a
// recorded request line.
enum
{
    SWORD = 100,  // tradable belonging, "Long Sword"
    CURSED = 101, // belonging that may not change hands, "Cursed Blade"
    SHIELD = 102, // belonging with two stone slots, "Shield"
    POTION = 201, // consumable, "Red Potion"
    BOUND = 202,  // consumable with the no-trade bit, "Bound Potion"
    STONE = 203,  // reinforce stone, "Stone"
    RUNE = 400,   // enchant item, "Rune"
    QUEST = 500,  // quest item
    ME = 77,
    OTHER = 88,
    ID_BID_REQ = 40005,
    ID_INSTANT_BUY_REQ = 40008,
    ID_REGIST_REQ = 40010,
    ID_UNREGIST_REQ = 40012,
    ERROR2_CLASS = 0x2089200,
};

uint64_t EndIn(int64_t seconds)
{
    return RaAuctionEndIn(seconds);
}

constexpr int64_t MAX64 = std::numeric_limits<int64_t>::max();

// Appends the value's bytes as they lie in memory, so the width of the argument's type decides how
// many bytes go in. That is why BidReq passes uint64_t{0}: a plain 0 would add four bytes instead
// of eight.
template <class T> void Put(std::vector<uint8_t> &bytes, T value)
{
    const auto *p = reinterpret_cast<const uint8_t *>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(value));
}

// Builds the line a sent request is recorded as, each byte as a space and two hex digits, which
// with the terminator fill the four characters of hex. On a little-endian machine the key
// 0x0000000300000011 with id 40012 gives "Request(40012, 11 00 00 00 03 00 00 00)".
std::string Req(int id, const std::vector<uint8_t> &bytes)
{
    std::string line = "Request(" + std::to_string(id) + ",";
    char hex[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line + ")";
}

// Cancelling a sale and buying at once both send nothing but the eight bytes of the product key,
// so the two share this helper and differ in the id.
std::string KeyReq(int id, uint64_t key)
{
    std::vector<uint8_t> bytes;
    Put(bytes, key);
    return Req(id, bytes);
}

std::string BidReq(uint64_t key, int64_t price)
{
    std::vector<uint8_t> bytes;
    Put(bytes, key);
    Put(bytes, price);
    Put(bytes, uint64_t{0}); // the bid's date is the server's
    return Req(ID_BID_REQ, bytes);
}

// The expected body is the item reference followed by 24 bytes: amount (4), start price (8),
// instant price (8) and period (4). The period goes as hours and not as the panel's index, so
// period 1 has to be expected as 12.
std::string RegistReq(const RaITEMINFO &item, int32_t amount, int64_t price, int64_t instant, int32_t hours)
{
    SBMSG::ITEM_REF_EX ref{};
    ItemInfoToItemRefEx(item, ref, -1);
    std::vector<uint8_t> bytes;
    const auto *p = reinterpret_cast<const uint8_t *>(&ref);
    bytes.insert(bytes.end(), p, p + sizeof(ref));
    Put(bytes, amount);
    Put(bytes, price);
    Put(bytes, instant);
    Put(bytes, hours);
    return Req(ID_REGIST_REQ, bytes);
}

// The red chat line of a refusal, as the harness records it. Red(5007) is the text for a missing
// start price, for example.
std::string Red(int text)
{
    return "RaCChatMgr::AddChatMsgToAllLogs(\"T" + std::to_string(text) + "/1\", 0xFF0000)";
}

// Fields not named here keep the defaults of RaITEMINFO; a test that needs an equipped, locked or
// stone-set item sets those fields on the result.
RaITEMINFO Item(int kind, int type, int64_t count = 1, uint64_t serial = 0)
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.count = count;
    item.itemSN = serial;
    return item;
}

// The auction state's steps into the window, as the plug-in's rows forward them.
template <auto Operation, class... Args> void Forward(RaCFrameCommon *frame, Args... args)
{
    // A frame of another class, or none, is ignored. The argument types are spelled out where the
    // template is used, because they have to give exactly the function pointer type of the table
    // entry, with the frame as the first parameter.
    if (auto *action = dynamic_cast<Action *>(frame))
        (action->*Operation)(args...);
}

// Each test gets a whole page: tables, classes and resources are prepared first, then the page is
// written, loaded and initialised, and the recorded calls are emptied. Tests then act through
// Click, Type or direct calls and compare what Calls returns with the expected lines. The order in
// SetUp matters, since loading the page needs the classes registered and binding the controls
// needs the resources added.
class RaCGameAuctionActionFrameTest : public ::testing::Test
{
  protected:
    // Each pair is a text id and the number of arguments its text takes. Text 5002 takes two, so
    // one hour and two minutes left read "T5002/1:1,2"; text 5005 takes none.
    RaCGameAuctionActionFrameTest()
        : m_Texts({{5001, 3},
                   {5002, 2},
                   {5003, 1},
                   {5004, 1},
                   {5005, 0},
                   {5006, 0},
                   {5007, 0},
                   {5008, 0},
                   {5015, 0},
                   {5020, 0},
                   {5026, 0},
                   {5031, 1}})
    {
        m_Harness.m_pEngine = &m_Engine;
    }
    void SetUp() override
    {
        RaAuctionSetClock(m_Clock);
        m_Engine.SetIIconTexDB(&m_Icons);
        m_Harness.m_Engine.SetIIconTexDB(&m_Icons);
        // The screen size the centring is tested against: a window of 400 by 360 comes to (312,
        // 184).
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        // Makes ME the player's serial, against which the top bidder of a goods row is compared.
        // TearDown sets it back to 0 because the value outlives the fixture.
        SetGameDetail(RaCAuctionMgr::DETAIL_MY_CHAR_SERIAL, ME);
        ASSERT_NO_FATAL_FAILURE(LoadTables());
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Resources->Add(new MTestFont("Gulim"));
        m_Resources->Add(new MTestResource2D("Mode", 2));
        MRegisterKitControlClasses();
        // The records are copied out before the scope opens, so that they can be registered again
        // inside it and so that no loop walks the chain while Register changes it. The auction
        // classes are named one by one because records made with REGISTER_LATER do not enter the
        // list by themselves. A new control class on the test page has to be added to the list
        // below.
        std::vector<MClassRecord *> registered;
        for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
            registered.push_back(record);
        m_pClassList = std::make_unique<SbClassListScope>();
        for (MClassRecord *record :
             {&Action::s_Class, &Bid::s_Class, &Sale::s_Class, &Popup::s_Class, &RaCGameAuctionPriceEditBox::s_Class,
              &RaCGameAuctionMainFrame::s_Class, &RaCGameCoItemCountFrame::s_Class, &RaCCoItemCountEditBox::s_Class,
              &RaCRenderItemDesc::s_Class})
            MClassRecord::Register(record);
        for (MClassRecord *record : registered)
            MClassRecord::Register(record);
        // An ASSERT inside a helper only leaves the helper. The wrapper makes SetUp stop too, so
        // the steps below do not run on a page that failed to load.
        ASSERT_NO_FATAL_FAILURE(LoadPage());
        // Initialising the main window sends a search request and leaves it locked as busy. The
        // answer unlocks it, without which the later checks that the main window is enabled again
        // would fail. Take then drops everything recorded so far, so a test starts with an empty
        // record.
        Answer();
        Take();
    }
    // The page is released first, while the class list and the resource context its controls were
    // made and bound with are still there. The check for null covers a SetUp that stopped before
    // the page was loaded. The item database and the game detail are global and are put back for
    // the tests that follow.
    void TearDown() override
    {
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        m_pClassList.reset();
        m_Resources->CloseContext();
        static_cast<MIPageContext *>(m_Resources)->Release();
        SetGameDetail(RaCAuctionMgr::DETAIL_MY_CHAR_SERIAL, 0);
        g_RaCItemDB.Reload();
        m_Engine.SetIIconTexDB(nullptr);
        m_Harness.m_Engine.SetIIconTexDB(nullptr);
    }

    // The writer takes values by position and not by name, so the order of the Add calls has to
    // follow the table's columns exactly. One value too many or too few shifts every later column
    // of the row.
    static void LoadTables()
    {
        g_RaCItemDB.Reload();
        SbTableWriter belongings, co, enchants;
        for (auto [id, name, restrict, slots] :
             {std::tuple{SWORD, u"Long Sword", 0, 0}, std::tuple{CURSED, u"Cursed Blade", 1, 0},
              std::tuple{SHIELD, u"Shield", 0, 2}})
        {
            belongings.AddInt(id).AddCharString("be").AddWordString(name).AddWordString(u"");
            // Of these 13 numbers the second is the trade restriction, 1 for the Cursed Blade
            // alone, and the twelfth is the number of stone slots, 2 for the Shield alone.
            for (int value : {0, restrict, 0x1, 0, 0, 1, 0, 0, 0, 0, 0, slots, 0})
                belongings.AddInt(value);
            belongings.EndRow();
        }
        // The restriction is the second number after the texts and the use kind the third. Bound
        // Potion differs from Red Potion only in its restriction, apart from id and name, and
        // Stone has use kind 5 where the potions have 1.
        for (auto [id, name, restrict, use] :
             {std::tuple{POTION, u"Red Potion", 0, 1}, std::tuple{BOUND, u"Bound Potion", 1, 1},
              std::tuple{STONE, u"Stone", 0, 5}})
            co.AddInt(id)
                .AddCharString("co")
                .AddWordString(name)
                .AddWordString(u"")
                .AddWordString(u"")
                .AddInt(0)
                .AddInt(restrict)
                .AddInt(use)
                .AddInt(0)
                .EndRow();
        enchants.AddInt(RUNE)
            .AddCharString("en")
            .AddWordString(u"Rune")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(2)
            .AddInt(0)
            .AddInt(0)
            .EndRow();
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_BELONGINGS, belongings));
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_CONSUMABLES, co));
        ASSERT_NO_FATAL_FAILURE(RaAuctionLoadTable(RaCItemDB::TABLE_ENCHANT_ITEMS, enchants));
    }

    // Gives null both for a missing id and for a control of another class, so a failed lookup and
    // a wrong type look the same to the caller.
    template <class T> T *Child(RaCFrameCommon *frame, int32_t id)
    {
        MIBase2D *found = frame->FindChildById(id);
        return found ? dynamic_cast<T *>(found) : nullptr;
    }
    template <class T> T *Frame()
    {
        return dynamic_cast<T *>(m_pRoot->FindFrame(&T::s_Class));
    }
    MEditBox *Box(RaCFrameCommon *frame, int32_t id)
    {
        return Child<MEditBox>(frame, id);
    }
    // The font name has to match the "Gulim" added to the resources in SetUp. Only the two price
    // boxes get it, as they are the ones the tests type into.
    void BindFont(MEditBox *box)
    {
        MResourceInfo font;
        font.m_nClassID = 0x01010300;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        static_cast<MIBase2D *>(box)->Bind(m_Resources->GetResources());
    }

    // Writes the page to a file and loads it again, so the frames under test are made from page
    // data through their class records and not by the test's own new. The pointers kept in the
    // fixture are therefore looked up after loading; those of the written page are gone by then.
    void LoadPage()
    {
        const std::string path = m_Dir.File("Auction.mpd");
        {
            // The page written and the stream live in this block only, so both have ended before
            // the same file is opened for loading.
            RaTestFramePage written;
            written.Add(new RaCGameAuctionMainFrame, 0, 0, 800, 600);
            auto *action = written.Add(new Action, 0, 0, 400, 360);
            written.Add(new MStatic, 10, 10, 60, 20, action)->SetControlID(Action::ID_PICTURE);
            written.Add(new RaCRenderItemDesc, 20, 40, 64, 64, action)->SetControlID(Action::ID_ICON);
            written.Add(new MEditBox, 100, 40, 120, 20, action)->SetControlID(Action::ID_AMOUNT);
            int32_t x = 10;
            for (int32_t id :
                 {int32_t{Action::ID_CLOSE}, int32_t{Action::ID_REGISTER}, int32_t{Action::ID_CLOSE_BUTTON},
                  int32_t{Action::ID_UNREGISTER}, int32_t{Action::ID_BID}, int32_t{Action::ID_INSTANT_BUY}})
            {
                written.Add(new MButton, x, 320, 50, 20, action)->SetControlID(id);
                x += 60;
            }
            auto *bid = written.Add(new Bid, 10, 120, 380, 190, action);
            for (int32_t id = Bid::ID_RAISE_5; id <= Bid::ID_LOWER_10; ++id)
                written.Add(new MButton, 10 + 60 * (id - Bid::ID_RAISE_5), 150, 50, 20, bid)->SetControlID(id);
            for (int32_t id :
                 {int32_t{Bid::ID_NAME}, int32_t{Bid::ID_REMAIN}, int32_t{Bid::ID_INSTANT_PRICE}, int32_t{Bid::ID_BID}})
                written.Add(new MEditBox, 10, 10 + 30 * (id % 10), 200, 20, bid)->SetControlID(id);
            auto *sale = written.Add(new Sale, 10, 120, 380, 190, action);
            // The last digit of the id sets the height: 104270 lies at y 10 and 104278 at y 250.
            // The name 104294 shares y 130 with the start price 104274, which does no harm, since
            // the tests reach controls by id and not by position.
            for (int32_t id : {int32_t{Sale::ID_NAME}, int32_t{Sale::ID_PERIOD}, int32_t{Sale::ID_FEE}})
                written.Add(new MEditBox, 10, 10 + 30 * (id % 10), 200, 20, sale)->SetControlID(id);
            // These two have to be the grouping price boxes. With a plain MEditBox the typed
            // digits would stay ungrouped, and the cast check after loading guards against that.
            for (int32_t id : {int32_t{Sale::ID_START_PRICE}, int32_t{Sale::ID_INSTANT_PRICE}})
                written.Add(new RaCGameAuctionPriceEditBox, 10, 10 + 30 * (id % 10), 200, 20, sale)->SetControlID(id);
            written.Add(new MButton, 250, 40, 40, 20, sale)->SetControlID(Sale::ID_PERIOD_BUTTON);
            written.Add(new MStatic, 250, 70, 40, 20, sale)->SetControlID(104272);
            written.Add(new MStatic, 250, 100, 40, 20, sale)->SetControlID(104273);
            auto *popup = written.Add(new Popup, 0, 0, 100, 90);
            for (int i = 0; i < Popup::PERIODS; ++i)
                written.Add(new MButton, 10, 10 + 25 * i, 80, 20, popup)->SetControlID(Popup::ID_FIRST + i);
            auto *count = written.Add(new RaCGameCoItemCountFrame, 0, 0, 200, 100);
            written.Add(new MEditBox, 10, 10, 180, 20, count)->SetControlID(RaCGameCoItemCountFrame::ID_NAME);
            written.Add(new RaCCoItemCountEditBox, 10, 40, 180, 20, count)
                ->SetControlID(RaCGameCoItemCountFrame::ID_COUNT);
            written.Add(new MButton, 10, 70, 60, 20, count)->SetControlID(RaCGameCoItemCountFrame::ID_OK);
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        m_pRoot = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, m_pRoot);
        m_pMain = Frame<RaCGameAuctionMainFrame>();
        m_pAction = Frame<Action>();
        m_pPopup = Frame<Popup>();
        m_pCount = Frame<RaCGameCoItemCountFrame>();
        ASSERT_TRUE(m_pMain && m_pAction && m_pPopup && m_pCount);
        // The confirm box stands in by its class id; the tooltips are the real ones.
        m_pConfirm =
            RaTestAddChild(static_cast<MIBase2D *>(m_pRoot),
                           new RaTestFrame(RaTestFrameRecord("RaCGameError2Frame", ERROR2_CLASS)), 0, 200, 100);
        m_pStatusTip =
            RaTestAddChild(static_cast<MIBase2D *>(m_pRoot), new RaCGameItemCommonStatusDescFrame, 0, 200, 300);
        m_pItemTip = RaTestAddChild(static_cast<MIBase2D *>(m_pRoot), new RaCGameItemDescFrame, 0, 200, 300);
        // The main window comes first, and its initialising sends the search request that SetUp
        // answers afterwards. The frames below it are initialised before they are hidden, so each
        // test starts with the main window alone on show.
        m_pMain->InitFrame();
        m_pAction->InitFrame();
        m_pPopup->InitFrame();
        m_pCount->InitFrame();
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pAction, m_pPopup, m_pCount})
            frame->Hide();
        static_cast<MIBase2D *>(m_pMain)->Show(true);
        // The panels can be fetched only now: each hands itself to the action window while being
        // initialised, and the window's slots are filled by nothing else here.
        m_pSale = m_pAction->GetSalePanel();
        m_pBid = m_pAction->GetBidPanel();
        ASSERT_TRUE(m_pSale && m_pBid) << "the panels registered themselves";
        m_pStart = Box(m_pSale, Sale::ID_START_PRICE);
        m_pInstant = Box(m_pSale, Sale::ID_INSTANT_PRICE);
        ASSERT_TRUE(dynamic_cast<RaCGameAuctionPriceEditBox *>(m_pStart) &&
                    dynamic_cast<RaCGameAuctionPriceEditBox *>(m_pInstant));
        BindFont(m_pStart);
        BindFont(m_pInstant);
        m_pPicture = Child<MStatic>(m_pAction, Action::ID_PICTURE);
        ASSERT_NE(nullptr, m_pPicture);
        // The picture gets the image "Mode" with its two frames, so a test can read from the
        // current frame which mode is shown: 0 for the two sale modes, 1 for the bid mode.
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Mode";
        m_pPicture->SetImageInfo(&image);
        static_cast<MIBase2D *>(m_pPicture)->Bind(m_Resources->GetResources());
        m_pIcon = Child<RaCRenderItemDesc>(m_pAction, Action::ID_ICON);
        ASSERT_NE(nullptr, m_pIcon);
    }

    // Hands over the recorded lines and empties the record, so calling it without using the result
    // serves to forget what the preparation caused.
    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    void Answer()
    {
        m_Auction.OnAnswer();
    }
    // Goes straight to the frame's OnNotify with the click code, past mouse and hit test. A hidden
    // or disabled button therefore acts as well, and whether a button can be used is tested
    // separately with Shown and Enabled.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        frame->OnNotify(frame->FindChildById(id), 0x10000);
    }
    // Sends one character per call, as typing does, so a price box groups its text again after
    // each of them.
    static void Type(MEditBox *box, const std::string &bytes)
    {
        for (char c : bytes)
            box->OnText(nullptr, 0, &c, 1);
    }
    bool Shown(int32_t id)
    {
        MIBase2D *control = m_pAction->FindChildById(id);
        return control && control->IsVisible();
    }
    bool Enabled(int32_t id)
    {
        MIBase2D *control = m_pAction->FindChildById(id);
        return control && control->IsEnabled();
    }
    bool Visible(RaCFrameCommon *frame)
    {
        return static_cast<MIBase2D *>(frame)->IsVisible();
    }
    // The calls and requests without the frames' own refreshes.
    Lines Calls()
    {
        // Reads through Take and so empties the record as well: a second call right after the
        // first returns nothing. The three kinds of line left out come from frames being shown,
        // hidden or raised, and would tie the expectations to how often that happens.
        Lines calls;
        for (const std::string &line : Take())
            if (line.find("::BringToFront()") == std::string::npos && line.find("::Hide()") == std::string::npos &&
                line.find("::ShowChildren(") == std::string::npos)
                calls.push_back(line);
        return calls;
    }
    // The window in register mode with a stone-less sword of the inventory, prices typed.
    const RaITEMINFO *SwordForSale(const char *start, const char *instant)
    {
        // The prices come after Open because opening for registration empties them. They are set
        // with SetText and so have to be written with their commas already. The returned pointer
        // leads into the inventory and is good only while the inventory keeps the record.
        m_Inventory.AppendBelonging(SWORD, 0x4321, 0, nullptr);
        const RaITEMINFO *sword = m_Inventory.GetItemInfo(2, 0);
        m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
        m_pAction->SetSaleItem(sword, 0, 0);
        m_pStart->SetText(start);
        m_pInstant->SetText(instant);
        Take();
        return sword;
    }
    void OpenGoods(int mode, const AuctionGoods &row)
    {
        // The plug-in's rows, as they forward the state's steps.
        RaUICALLS &c = g_RaUICalls;
        // OpenActionWindow reaches the window through this table of calls, so every step it takes
        // needs an entry here. The entries lead to the real window, which lets the tests check the
        // result on the controls instead of on recorded lines.
        c.pfnRaCGameAuctionActionFrameOpen = &Forward<&Action::Open, int>;
        c.pfnRaCGameAuctionActionFrameShowItem = &Forward<&Action::ShowItem, const RaITEMINFO *>;
        c.pfnRaCGameAuctionActionFrameSetEndTime = &Forward<&Action::SetEndTime, uint64_t>;
        c.pfnRaCGameAuctionActionFrameSetPeriod = &Forward<&Action::SetPeriod, int>;
        c.pfnRaCGameAuctionActionFrameSetPrices = &Forward<&Action::SetPrices, int64_t, int64_t>;
        c.pfnRaCGameAuctionActionFrameSetAmount = &Forward<&Action::SetAmount, int64_t>;
        c.pfnRaCGameAuctionActionFrameSetProductKey = &Forward<&Action::SetProductKey, uint64_t>;
        c.pfnRaCGameAuctionActionFrameUpdateButtons = &Forward<&Action::UpdateButtons, const AuctionGoods *>;
        // Which panel gets the period and the prices depends on the manager's tab, so a test sets
        // the tab before it comes here.
        m_Auction.OpenActionWindow(mode, &row);
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCItemInventory m_Inventory;
    RaCItemDragMgr m_Drag;
    RaCountingIconDB m_Icons;
    RaCUIMarker m_Marker;
    RaCServerTime m_Clock;
    RaCAuctionMgr m_Auction;
    RaCItemDescData m_Desc;
    ScratchDir m_Dir;
    // Reference-counted and made with new, so it is let go with Release in TearDown and not by the
    // fixture's destructor.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    std::unique_ptr<SbClassListScope> m_pClassList;
    MPage *m_pPage = nullptr;
    RaCFrameRoot *m_pRoot = nullptr;
    RaCGameAuctionMainFrame *m_pMain = nullptr;
    Action *m_pAction = nullptr;
    Sale *m_pSale = nullptr;
    Bid *m_pBid = nullptr;
    Popup *m_pPopup = nullptr;
    RaCGameCoItemCountFrame *m_pCount = nullptr;
    RaTestFrame *m_pConfirm = nullptr;
    RaCGameItemCommonStatusDescFrame *m_pStatusTip = nullptr;
    RaCGameItemDescFrame *m_pItemTip = nullptr;
    MEditBox *m_pStart = nullptr;
    MEditBox *m_pInstant = nullptr;
    MStatic *m_pPicture = nullptr;
    RaCRenderItemDesc *m_pIcon = nullptr;
    // The drag manager is handed this record's address, so it is a member and stays in place for
    // the whole drag.
    RaITEMINFO m_Dragged;
};

// Opens the three modes one after the other on the same window, each time with leftovers of a sale
// in it, so a mode that fails to reset something shows up.
TEST_F(RaCGameAuctionActionFrameTest, EachModeShowsItsPanelAndButtons)
{
    EXPECT_EQ(-1, m_pAction->GetMode()) << "made without a mode";
    EXPECT_EQ(Action::ORDER, m_pAction->GetOrder());
    POINT at = {};
    static_cast<MIBase2D *>(m_pAction)->GetPosition(&at);
    EXPECT_EQ((1024 - 400) / 2, at.x) << "centred";
    EXPECT_EQ((768 - 360) / 2, at.y);
    struct Case
    {
        int mode;
        int picture;
        bool sale;
        bool bid;
        bool readOnly;
        // The complete set of buttons for the mode. Every button not listed is checked to be
        // hidden.
        std::vector<int32_t> buttons;
    } cases[] = {
        {0, 0, true, false, false, {Action::ID_REGISTER, Action::ID_CLOSE_BUTTON}},
        {1, 1, false, true, false, {Action::ID_BID, Action::ID_INSTANT_BUY, Action::ID_CLOSE_BUTTON}},
        {2, 0, true, false, true, {Action::ID_UNREGISTER, Action::ID_CLOSE_BUTTON}},
    };
    for (const Case &c : cases)
    {
        // What the previous sale left: prices, another period and an item.
        m_pStart->SetText("5,000");
        m_pInstant->SetText("9,000");
        m_pSale->SetPeriod(2);
        m_pAction->SetAmount(3);
        const RaITEMINFO sword = Item(2, SWORD, 1, 0x11);
        m_pAction->ShowItem(&sword);
        m_pAction->Open(c.mode);
        EXPECT_TRUE(Visible(m_pAction)) << c.mode;
        EXPECT_FALSE(m_pMain->IsEnabled()) << c.mode;
        EXPECT_EQ(c.mode, m_pAction->GetMode());
        EXPECT_EQ(c.picture, m_pPicture->GetImage()->GetFrame()) << c.mode;
        EXPECT_EQ(c.sale, Visible(m_pSale)) << c.mode;
        EXPECT_EQ(c.bid, Visible(m_pBid)) << c.mode;
        EXPECT_EQ(nullptr, m_pAction->GetItem()) << c.mode;
        // -1 stands for no amount, which keeps it apart from real amounts, as these start at 1
        // when an item is placed for sale.
        EXPECT_EQ(-1, m_pAction->GetAmount()) << c.mode;
        EXPECT_EQ(0, m_pIcon->m_nKind) << "the icon given back";
        for (int32_t id : {int32_t{Action::ID_REGISTER}, int32_t{Action::ID_CLOSE_BUTTON},
                           int32_t{Action::ID_UNREGISTER}, int32_t{Action::ID_BID}, int32_t{Action::ID_INSTANT_BUY}})
            EXPECT_EQ(std::find(c.buttons.begin(), c.buttons.end(), id) != c.buttons.end(), Shown(id))
                << c.mode << " " << id;
        // The bid mode does not show the sale panel, so its read-only state is left untested
        // there.
        if (c.sale)
        {
            EXPECT_EQ(c.readOnly, m_pSale->IsReadOnly()) << c.mode;
            EXPECT_EQ(!c.readOnly, m_pSale->FindChildById(Sale::ID_PERIOD_BUTTON)->IsVisible()) << c.mode;
            EXPECT_EQ(c.readOnly, m_pStart->IsReadOnly()) << c.mode;
        }
        // Only registering starts from empty prices and period 0. An own sale keeps the text until
        // the goods row brings its own values, and Open alone is called here.
        if (c.mode == 0)
        {
            EXPECT_EQ("", RaTestText(m_pStart));
            EXPECT_EQ("", RaTestText(m_pInstant));
            EXPECT_EQ(0, m_pSale->GetPeriod());
            EXPECT_EQ("T5031/1:6", RaTestText(Box(m_pSale, Sale::ID_PERIOD)));
        }
        m_pAction->CloseWindow();
        EXPECT_FALSE(Visible(m_pAction)) << c.mode;
        EXPECT_TRUE(m_pMain->IsEnabled()) << c.mode;
    }
    // The close buttons.
    for (int32_t id : {int32_t{Action::ID_CLOSE}, int32_t{Action::ID_CLOSE_BUTTON}})
    {
        m_pAction->Open(1);
        Click(m_pAction, id);
        EXPECT_FALSE(Visible(m_pAction)) << id;
        EXPECT_TRUE(m_pMain->IsEnabled()) << id;
    }
}

// Follows one goods row from the manager into both panels, first as an own sale and then as a bid,
// and shows which fields depend on the tab.
TEST_F(RaCGameAuctionActionFrameTest, AGoodsRowFillsTheWindow)
{
    m_Auction.SetTab(RaCAuctionMgr::TAB_MY_SALES);
    AuctionGoods row;
    row.productKey = 0x0000000900000005ull;
    row.price = 1234567;
    row.instantPrice = 2000000;
    row.periodIndex = 1;
    // 3,720 seconds from the fixed clock, which the remaining time has to show as 1 hour and 2
    // minutes.
    row.endTime = EndIn(3600 + 120);
    // The count has a high word of 7 and a low word of 3. Only the low 32 bits reach the window,
    // so the amount is 3.
    row.item = Item(2, SWORD, 0x0000000700000003ll, 0x55);
    OpenGoods(RaCAuctionMgr::MODE_MY_SALE, row);
    EXPECT_TRUE(Visible(m_pAction));
    EXPECT_EQ("T5002/1:1,2", RaTestText(Box(m_pBid, Bid::ID_REMAIN)));
    EXPECT_EQ(1, m_pSale->GetPeriod());
    EXPECT_EQ("T5031/1:12", RaTestText(Box(m_pSale, Sale::ID_PERIOD)));
    EXPECT_EQ("1,234,567", RaTestText(m_pStart));
    EXPECT_EQ("2,000,000", RaTestText(m_pInstant));
    EXPECT_EQ(1234567, m_pBid->GetCurrentPrice());
    EXPECT_EQ(2000000, m_pBid->GetInstantPrice());
    EXPECT_EQ(3, m_pAction->GetAmount()) << "the count's low 32 bits";
    ASSERT_NE(nullptr, m_pAction->GetItem());
    EXPECT_EQ(0x55u, m_pAction->GetItem()->itemSN);
    EXPECT_EQ(3, m_pAction->GetItem()->count);
    EXPECT_EQ("T5004/1:3", RaTestText(Box(m_pAction, Action::ID_AMOUNT)));
    EXPECT_EQ("Long Sword", RaTestText(Box(m_pSale, Sale::ID_NAME)));
    EXPECT_EQ("Long Sword", RaTestText(Box(m_pBid, Bid::ID_NAME)));
    EXPECT_EQ(2, m_pIcon->m_nKind);
    EXPECT_EQ(SWORD, m_pIcon->m_nIndex);
    EXPECT_EQ(0x0000000900000005ull, m_pAction->GetProductKey());
    EXPECT_EQ(0, m_pSale->GetStartPrice() - 1234567);

    // A count whose low word is negative, in a bid (the period is for my sales only).
    m_Auction.SetTab(RaCAuctionMgr::TAB_SEARCH);
    // The low word FFFFFFFE is -2 as a signed 32-bit number, so the high word 1 has to be lost and
    // the sign kept.
    row.item.count = 0x00000001FFFFFFFEll;
    row.periodIndex = 2;
    row.price = 777;
    OpenGoods(RaCAuctionMgr::MODE_BID, row);
    EXPECT_EQ(-2, m_pAction->GetAmount()) << "sign-extended";
    EXPECT_EQ(1, m_pSale->GetPeriod()) << "the period comes from rows of my sales only";
    EXPECT_EQ(777, m_pBid->GetCurrentPrice());
    EXPECT_EQ("1,234,567", RaTestText(m_pStart)) << "the sale panel shows prices in my sales only";

    // A bid needs time left and another top bidder; an instant purchase needs time left and an
    // instant price. The own top bidder may thus still buy at once, and a row without an instant
    // price may still be bid on.
    struct Case
    {
        const char *what;
        int64_t end;
        int32_t bidder;
        int64_t instant;
        bool bid;
        bool buy;
    } cases[] = {
        {"open", 600, OTHER, 5000, true, true},          {"passed end", -1, OTHER, 5000, false, false},
        {"own top bidder", 600, ME, 5000, false, true},  {"no instant price", 600, OTHER, 0, true, false},
        {"passed, own, none", -60, ME, 0, false, false},
    };
    for (const Case &c : cases)
    {
        row.endTime = EndIn(c.end);
        row.topBidderSerial = c.bidder;
        row.instantPrice = c.instant;
        OpenGoods(RaCAuctionMgr::MODE_BID, row);
        EXPECT_EQ(c.bid, Enabled(Action::ID_BID)) << c.what;
        EXPECT_EQ(c.buy, Enabled(Action::ID_INSTANT_BUY)) << c.what;
    }
}

// A belonging is placed at once with amount 1, while consumables and enchant items wait for a
// count. The cases run on one window without reopening it, so each also shows what happens to the
// item placed before.
TEST_F(RaCGameAuctionActionFrameTest, SaleItemsTakeTheirAmountByKind)
{
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    Take();
    // A belonging: at once, amount 1.
    const RaITEMINFO sword = Item(2, SWORD, 1, 0x99);
    m_pAction->SetSaleItem(&sword, 300, 200);
    ASSERT_NE(nullptr, m_pAction->GetItem());
    EXPECT_EQ(1, m_pAction->GetAmount());
    EXPECT_EQ("T5004/1:1", RaTestText(Box(m_pAction, Action::ID_AMOUNT)));
    EXPECT_FALSE(Visible(m_pCount));

    // A stack of 1500: the count popup for 1 to 999 at the point, nothing shown until the count.
    for (auto [kind, type, name] : {std::tuple{3, POTION, "Red Potion"}, std::tuple{5, RUNE, "Rune"}})
    {
        const RaITEMINFO stack = Item(kind, type, 1500);
        m_pAction->SetSaleItem(&stack, 300, 200);
        // The sword placed before is gone as soon as the stack is set, so the window cannot offer
        // the old item while the count is being asked for.
        EXPECT_EQ(nullptr, m_pAction->GetItem()) << name;
        EXPECT_EQ("", RaTestText(Box(m_pSale, Sale::ID_NAME))) << name;
        EXPECT_TRUE(Visible(m_pCount)) << name;
        // The popup's maximum is the smaller of the stack and 999: a stack of 1500 gives 999, and
        // the 7 potions further down give 7.
        EXPECT_EQ(999, m_pCount->GetMaximum()) << name;
        EXPECT_EQ("1", m_pCount->GetCountText()) << name;
        EXPECT_EQ(name, RaTestText(Box(m_pCount, RaCGameCoItemCountFrame::ID_NAME))) << name;
        POINT at = {};
        static_cast<MIBase2D *>(m_pCount)->GetPosition(&at);
        EXPECT_EQ(300, at.x) << name;
        EXPECT_EQ(200, at.y) << name;
        // The count is passed straight to the window, in place of clicking the popup's button. The
        // popup thus stays open and has to be hidden at the end of each pass.
        m_pAction->OnCountEntered(0, 250);
        ASSERT_NE(nullptr, m_pAction->GetItem()) << name;
        EXPECT_EQ(type, m_pAction->GetItem()->itemType);
        EXPECT_EQ(250, m_pAction->GetAmount()) << name;
        EXPECT_EQ(250, m_pAction->GetItem()->count) << "the sold count";
        EXPECT_EQ("T5004/1:250", RaTestText(Box(m_pAction, Action::ID_AMOUNT))) << name;
        EXPECT_EQ(name, RaTestText(Box(m_pSale, Sale::ID_NAME))) << name;
        m_pAction->OnCountEntered(0, 0);
        EXPECT_EQ(1, m_pAction->GetAmount()) << "a count of 0 sells one";
        m_pCount->Hide();
    }
    // A small stack asks for no more than it holds.
    const RaITEMINFO few = Item(3, POTION, 7);
    m_pAction->SetSaleItem(&few, 10, 10);
    EXPECT_EQ(7, m_pCount->GetMaximum());
    m_pCount->Hide();

    // Other kinds change nothing.
    m_pAction->SetSaleItem(&sword, 0, 0);
    // Money, quest items and kinds the auction does not take. The sword placed just before has to
    // stay, which shows that such an item is ignored and does not clear the window.
    for (int kind : {1, 4, 6, 105, 0})
    {
        const RaITEMINFO other = Item(kind, 7, 3, 0x5);
        m_pAction->SetSaleItem(&other, 0, 0);
        ASSERT_NE(nullptr, m_pAction->GetItem()) << kind;
        EXPECT_EQ(SWORD, m_pAction->GetItem()->itemType) << kind;
        EXPECT_FALSE(Visible(m_pCount)) << kind;
    }
    m_pAction->SetSaleItem(nullptr, 0, 0);
    EXPECT_NE(nullptr, m_pAction->GetItem());

    // Without the count popup nothing is shown and a late count finds no stack.
    static_cast<MIBase2D *>(m_pCount)->Destroy();
    // Destroy ends the frame, so the fixture's pointer is dropped to keep anything from using it
    // again.
    m_pCount = nullptr;
    const RaITEMINFO stack = Item(3, POTION, 40);
    m_pAction->SetSaleItem(&stack, 0, 0);
    EXPECT_EQ(nullptr, m_pAction->GetItem());
    // The stack must not stay pending when nobody can be asked for its count; otherwise the late
    // count below would place it.
    EXPECT_EQ(nullptr, m_pAction->GetPendingItem());
    m_pAction->OnCountEntered(0, 5);
    EXPECT_EQ(nullptr, m_pAction->GetItem());
}

// Goes through the refusals and the successful sales in turn. A refusal prints one red line, sends
// nothing and leaves the window open; a sale that was sent closes it.
TEST_F(RaCGameAuctionActionFrameTest, RegisteringSendsTheSaleOrSaysWhyNot)
{
    // No item.
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    // A good price is set so that the missing item is the only reason left for a refusal.
    m_pStart->SetText("5,000");
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({Red(5005)}), Calls());
    EXPECT_TRUE(Visible(m_pAction));

    // Prices the panel refuses keep the window open.
    SwordForSale("", "");
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({Red(5007)}), Calls());
    EXPECT_TRUE(Visible(m_pAction));

    struct Case
    {
        int period;
        int32_t hours;
    } cases[] = {{0, 6}, {1, 12}, {2, 24}};
    for (const Case &c : cases)
    {
        // Emptying the inventory puts the next sword at index 0 again, where SwordForSale looks
        // for it.
        m_Inventory.Clear();
        const RaITEMINFO *sword = SwordForSale("12,345", "99,999");
        m_pAction->SetPeriod(c.period);
        // A copy taken before the click, so the expected request is built from the record as it
        // was offered.
        RaITEMINFO sent = *sword;
        Click(m_pAction, Action::ID_REGISTER);
        EXPECT_EQ(Lines({RegistReq(sent, 1, 12345, 99999, c.hours)}), Calls()) << c.hours;
        EXPECT_FALSE(Visible(m_pAction)) << c.hours;
        EXPECT_TRUE(m_pMain->IsEnabled());
    }

    // A stack of 40 potions, 25 of them, with stones on nothing: the count goes as the amount.
    m_Inventory.Clear();
    ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 40));
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(m_Inventory.GetItemInfo(3, 0), 0, 0);
    m_pAction->OnCountEntered(0, 25);
    // The instant box stays empty and is expected as 0 in the request; the period is the 6 hours
    // that Open sets.
    Type(m_pStart, "300");
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({RegistReq(Item(3, POTION, 25), 25, 300, 0, 6)}), Calls());

    // A belonging with its stones.
    m_Inventory.Clear();
    // Stones in slots 0 and 2 with a gap between them, so a request that closed the gap or lost a
    // slot would differ from the expected bytes.
    const int stones[5] = {STONE, 0, STONE, 0, 0};
    ASSERT_EQ(1, m_Inventory.AppendBelonging(SHIELD, 0x77, 0x1, stones));
    // Copied by value because the inventory is cleared further down. The copy can then still be
    // placed once more, for the case where the item has left the inventory.
    const RaITEMINFO shield = *m_Inventory.GetItemInfo(2, 0);
    ASSERT_EQ(STONE, shield.stoneSlot[2]);
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(&shield, 0, 0);
    m_pStart->SetText("1,000");
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({RegistReq(shield, 1, 1000, 0, 6)}), Calls());

    // The item left the inventory meanwhile: nothing sent.
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(&shield, 0, 0);
    m_pStart->SetText("1,000");
    // Cleared after the item was placed and before the click, so the refusal has to come from
    // looking the item up again when registering.
    m_Inventory.Clear();
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({Red(5005)}), Calls());
    EXPECT_TRUE(Visible(m_pAction));
}

// The server may change the record between its placing and the registration: a stack sells no more
// than it holds now, and a record worn or held since is refused with one logged line.
TEST_F(RaCGameAuctionActionFrameTest, RegisteringReadsTheLiveRecord)
{
    // 25 of 40 potions chosen, the stack down to 10 since: 10 are offered.
    m_Inventory.Clear();
    ASSERT_EQ(1, m_Inventory.AppendConsumable(POTION, 40));
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(m_Inventory.GetItemInfo(3, 0), 0, 0);
    m_pAction->OnCountEntered(0, 25);
    Type(m_pStart, "300");
    // Leaves 40 - 30 = 10 potions while 25 are chosen, so the smaller number, 10, has to appear
    // both in the item reference and in the amount.
    ASSERT_EQ(1, m_Inventory.DropConsumable(POTION, 30));
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({RegistReq(Item(3, POTION, 10), 10, 300, 0, 6)}), Calls());
    // A stack that still holds the count chosen sells that count.
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(m_Inventory.GetItemInfo(3, 0), 0, 0);
    // The stack holds 10 and 4 are chosen, so the count chosen is the smaller one and is sent
    // unchanged.
    m_pAction->OnCountEntered(0, 4);
    Type(m_pStart, "300");
    Take();
    Click(m_pAction, Action::ID_REGISTER);
    EXPECT_EQ(Lines({RegistReq(Item(3, POTION, 4), 4, 300, 0, 6)}), Calls());

    // A sword worn or held since it was placed: nothing sent, the window stays.
    for (const char *change : {"worn", "held"})
    {
        // Both the items and the worn state are cleared in each pass, so that being worn in the
        // first pass cannot be the reason for the refusal in the second.
        m_Inventory.Clear();
        m_Inventory.ClearEquipStatus();
        SwordForSale("1,000", "");
        // Points at the inventory's own record. Changing a copy would leave the record that
        // registering reads untouched.
        RaITEMINFO *live = m_Inventory.GetItemInfo(2, 0);
        if (std::string(change) == "worn")
            m_Inventory.EquipItem(0, 0x4321, 0);
        else
            live->bLock = 1;
        // Starts recording only now, so the text searched below holds what the click logged and
        // nothing from the preparation.
        DebugCapture log;
        Click(m_pAction, Action::ID_REGISTER);
        EXPECT_EQ(Lines({Red(5006)}), Calls()) << change;
        EXPECT_TRUE(Visible(m_pAction)) << change;
        EXPECT_NE(std::string::npos, log.Text().find("is worn or held since it was placed; nothing sent")) << change;
    }
    m_Inventory.ClearEquipStatus();
}

// The count popup reports to the window that opened it. Both ways for that window to go, closing
// and being destroyed, have to end the link, or a later count would be reported to a window that
// is closed or no longer exists.
TEST_F(RaCGameAuctionActionFrameTest, ClosingAndGoingDetachTheWindowFromTheCountPopup)
{
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    const RaITEMINFO stack = Item(3, POTION, 40);
    m_pAction->SetSaleItem(&stack, 0, 0);
    ASSERT_TRUE(Visible(m_pCount));
    m_pAction->CloseWindow();
    EXPECT_FALSE(Visible(m_pCount)) << "the popup forgot the window";

    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    m_pAction->SetSaleItem(&stack, 0, 0);
    ASSERT_TRUE(Visible(m_pCount));
    static_cast<MIBase2D *>(m_pAction)->Destroy();
    m_pAction = nullptr;
    EXPECT_FALSE(Visible(m_pCount));
    // Enters a digit and confirms after the window was destroyed. If the popup still held its
    // listener, this click would call into the destroyed window.
    m_pCount->KeyInput(RaCGameCoItemCountFrame::KEY_ONE);
    Click(m_pCount, RaCGameCoItemCountFrame::ID_OK); // reaches no listener
}

// Checks when each of the three buttons asks, sends or refuses. Cancelling and buying at once go
// through a question and leave the window open meanwhile; bidding closes it in every case, also
// when nothing was sent.
TEST_F(RaCGameAuctionActionFrameTest, CancelBidAndInstantPurchase)
{
    AuctionGoods row;
    row.productKey = 0x0000000300000011ull;
    row.price = 1000;
    row.instantPrice = 1100;
    row.endTime = EndIn(600);
    row.item = Item(2, SWORD, 1, 0x42);
    // 0x44C is 1,100, the instant price of the row. Both the buy button and a bid raised to that
    // price have to ask this same question.
    const std::string askBuy = "RaCGameError2Frame::AskAuctionBuy(RaCGameError2Frame, \"Long Sword\", 0x44C)";

    // Cancel of an own sale: the question with time left, else 5015; the window stays.
    m_Auction.SetTab(RaCAuctionMgr::TAB_MY_SALES);
    OpenGoods(RaCAuctionMgr::MODE_MY_SALE, row);
    Take();
    Click(m_pAction, Action::ID_UNREGISTER);
    EXPECT_EQ(Lines({"RaCGameError2Frame::AskAuctionUnregister(RaCGameError2Frame, \"Long Sword\")"}), Calls());
    EXPECT_TRUE(Visible(m_pAction));
    // Called directly in place of a yes, because the confirm box of the test page only records the
    // question. The request goes out and the window closes at this step, not at the click.
    m_pAction->ConfirmUnregist();
    EXPECT_EQ(Lines({KeyReq(ID_UNREGIST_REQ, row.productKey)}), Calls());
    EXPECT_FALSE(Visible(m_pAction));
    // Zero seconds left is the edge case and already counts as ended.
    row.endTime = EndIn(0);
    OpenGoods(RaCAuctionMgr::MODE_MY_SALE, row);
    Take();
    Click(m_pAction, Action::ID_UNREGISTER);
    EXPECT_EQ(Lines({Red(5015)}), Calls()) << "no time left";
    EXPECT_TRUE(Visible(m_pAction));

    // Bids: every one closes the window.
    m_Auction.SetTab(RaCAuctionMgr::TAB_SEARCH);
    // The price is 1,000 and the bid starts at 1,050. One raise of 10 per cent would make 1,150,
    // but the instant price stops it at 1,100, and a bid of that height becomes the question for
    // an instant purchase.
    struct Case
    {
        const char *what;
        int64_t end;
        int raises; // 10 per cent each after the first 5
        Lines lines;
    } cases[] = {
        {"a higher bid", 600, 0, {BidReq(row.productKey, 1050)}},
        {"raised to the instant price", 600, 1, {askBuy}},
        {"after the end", -5, 0, {Red(5015)}},
    };
    for (const Case &c : cases)
    {
        row.endTime = EndIn(c.end);
        OpenGoods(RaCAuctionMgr::MODE_BID, row);
        for (int i = 0; i < c.raises; ++i)
            Click(m_pBid, Bid::ID_RAISE_10);
        // Drops the lines of opening and raising, so that only what the bid button causes is
        // compared.
        Take();
        Click(m_pAction, Action::ID_BID);
        EXPECT_EQ(c.lines, Calls()) << c.what;
        EXPECT_FALSE(Visible(m_pAction)) << c.what;
    }
    // A bid that is not above the price (the price at the top of 64 bits) sends nothing.
    row.endTime = EndIn(600);
    // With the price at the largest 64-bit value the bid cannot go above it, so CanBid is false.
    // The instant price is set to 0 so that the bid is not capped at 1,100 and turned into a
    // purchase question.
    row.price = MAX64;
    row.instantPrice = 0;
    OpenGoods(RaCAuctionMgr::MODE_BID, row);
    ASSERT_FALSE(m_pBid->CanBid());
    Take();
    Click(m_pAction, Action::ID_BID);
    EXPECT_EQ(Lines{}, Calls());
    EXPECT_FALSE(Visible(m_pAction));

    // Instant purchase: none gives 5020, the question with time left, 5015 after; the window stays.
    struct Buy
    {
        const char *what;
        int64_t end;
        int64_t instant;
        Lines lines;
    } buys[] = {
        {"no instant price", 600, 0, {Red(5020)}},
        {"with time left", 600, 1100, {askBuy}},
        {"after the end", -5, 1100, {Red(5015)}},
    };
    // Put back from the largest value the case above needed, so the purchases start from an
    // ordinary price.
    row.price = 1000;
    for (const Buy &b : buys)
    {
        row.endTime = EndIn(b.end);
        row.instantPrice = b.instant;
        OpenGoods(RaCAuctionMgr::MODE_BID, row);
        Take();
        Click(m_pAction, Action::ID_INSTANT_BUY);
        EXPECT_EQ(b.lines, Calls()) << b.what;
        EXPECT_TRUE(Visible(m_pAction)) << b.what;
    }
    // Uses the window the last pass left open. The answer to the question only sends the product
    // key, closes the window and enables the main window again.
    m_pAction->ConfirmInstantBuy();
    EXPECT_EQ(Lines({KeyReq(ID_INSTANT_BUY_REQ, row.productKey)}), Calls());
    EXPECT_FALSE(Visible(m_pAction));
    EXPECT_TRUE(m_pMain->IsEnabled());
}

TEST_F(RaCGameAuctionActionFrameTest, DroppedItemsAreTestedBeforeTheyAreOffered)
{
    struct Case
    {
        const char *what;
        RaITEMINFO item;
        bool taken;
    } cases[] = {
        {"a tradable belonging", Item(2, SWORD, 1, 0x1), true},
        {"an equipped belonging", Item(2, SWORD, 1, 0x2), false},
        {"a held belonging", Item(2, SWORD, 1, 0x3), false},
        {"an untradable belonging", Item(2, CURSED, 1, 0x4), false},
        {"an unknown belonging", Item(2, 999, 1, 0x5), false},
        {"a consumable", Item(3, POTION, 4), true},
        {"a consumable with the no-trade bit", Item(3, BOUND, 4), false},
        {"a consumable without its record", Item(3, 9999, 4), false},
        {"an enchant item", Item(5, RUNE, 2), true},
        {"a quest item", Item(4, QUEST, 1), false},
        {"money", Item(1, 0, 500), false},
    };
    // Sets the flags by index, so the second and third case have to stay the equipped and the held
    // belonging. A case inserted before them would be given the flags instead.
    cases[1].item.bEquip = 1;
    cases[2].item.bLock = 1;
    for (const Case &c : cases)
    {
        m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
        // A stack taken in an earlier pass leaves the popup open, and it has to be hidden so that
        // its visibility speaks for the current case alone.
        if (m_pCount)
            m_pCount->Hide();
        Take();
        m_Dragged = c.item;
        m_Drag.SetDragItem(&m_Dragged);
        POINT at = {30, 50};
        m_pAction->OnLButtonUp(&at);
        const Lines lines = Calls();
        EXPECT_EQ(nullptr, m_Drag.GetDragItem()) << c.what << ": the drop ends the drag";
        if (c.taken)
        {
            EXPECT_EQ(Lines{}, lines) << c.what;
            // Kind 2 is a belonging and is placed at once. The other accepted kinds are stacks,
            // where the popup opens and no item is shown until a count is entered.
            const bool stack = c.item.itemCate != 2;
            EXPECT_EQ(!stack, m_pAction->GetItem() != nullptr) << c.what;
            EXPECT_EQ(stack, Visible(m_pCount)) << c.what;
            if (stack)
            {
                POINT popup = {};
                static_cast<MIBase2D *>(m_pCount)->GetPosition(&popup);
                // The drop point is relative to the window and the popup's place is on the screen:
                // 312 + 30 gives 342 and 184 + 50 gives 234.
                EXPECT_EQ((1024 - 400) / 2 + 30, popup.x) << "the window's corner and the point";
                EXPECT_EQ((768 - 360) / 2 + 50, popup.y);
            }
        }
        else
        {
            EXPECT_EQ(Lines({Red(5006)}), lines) << c.what;
            EXPECT_EQ(nullptr, m_pAction->GetItem()) << c.what;
            EXPECT_FALSE(Visible(m_pCount)) << c.what;
        }
    }
    // Outside the register mode, and with nothing dragged, the frame's own handling only.
    for (int mode : {1, 2})
    {
        m_pAction->Open(mode);
        Take();
        // The same sword that the register mode takes, so that only the mode can be the reason why
        // it is not placed.
        m_Dragged = Item(2, SWORD, 1, 0x1);
        m_Drag.SetDragItem(&m_Dragged);
        POINT at = {30, 50};
        m_pAction->OnLButtonUp(&at);
        EXPECT_EQ(Lines{}, Calls()) << mode;
        EXPECT_EQ(nullptr, m_pAction->GetItem()) << mode;
    }
    m_pAction->Open(0);
    m_Drag.SetDragItem(nullptr);
    POINT at = {30, 50};
    m_pAction->OnLButtonUp(&at);
    EXPECT_EQ(nullptr, m_pAction->GetItem());
}

// Checks which tooltip the icon asks for, and where. Belongings and stones use the status tooltip,
// potions and enchant items the general one, and an empty icon none.
TEST_F(RaCGameAuctionActionFrameTest, TheIconDescribesTheItemShown)
{
    RaITEMINFO withStones = Item(2, SHIELD, 1, 0x8);
    // One stone is enough to change the layout from 2 to 6 and to move the tooltip up from y 210
    // to 160.
    withStones.stoneSlot[0] = STONE;
    struct Case
    {
        const char *what;
        RaITEMINFO item;
        RaCCustomToolTip *tip;
        int layout;
        int y;
    } cases[] = {
        {"a belonging", Item(2, SWORD, 1, 0x7), m_pStatusTip, 2, 210},
        {"a belonging with stones", withStones, m_pStatusTip, 6, 160},
        {"a stone", Item(3, STONE, 1), m_pStatusTip, 9, 210},
        {"a potion", Item(3, POTION, 2), m_pItemTip, -1, 210},
        {"an enchant item", Item(5, RUNE, 2), m_pItemTip, -1, 210},
        {"nothing", Item(0, 0, 0), nullptr, -1, 0},
    };
    MIBase2D *icon = m_pIcon;
    for (const Case &c : cases)
    {
        m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
        // Opening leaves the amount at -1, so a real one is set before the item is shown.
        m_pAction->SetAmount(1);
        m_pAction->ShowItem(&c.item);
        RaSToolTipRequest request;
        m_pAction->PrepareToolTip(icon, &request);
        EXPECT_EQ(c.tip != nullptr, request.bShow) << c.what;
        EXPECT_EQ(c.tip, request.pToolTip) << c.what;
        if (!c.tip)
            continue;
        EXPECT_EQ(140, request.ptOffset.x) << c.what;
        EXPECT_EQ(c.y, request.ptOffset.y) << c.what;
        EXPECT_EQ(255, request.nPlacement) << c.what;
        EXPECT_EQ(static_cast<MIBase2D *>(m_pAction), request.pAnchor) << c.what;
        // The layout belongs to the status tooltip only. The cases with the general tooltip carry
        // -1 and skip the check, since the description data would not describe them.
        if (c.layout > 0)
        {
            EXPECT_EQ(c.layout, m_Desc.m_nLayoutKind) << c.what;
            EXPECT_EQ(15, m_Desc.m_nSide) << c.what;
            EXPECT_EQ(16, m_Desc.m_nContext) << c.what;
        }
    }
    // Another control asks for nothing.
    const RaITEMINFO sword = Item(2, SWORD, 1, 0x7);
    // An item that does have a tooltip is on show, so the empty request below can only come from
    // asking for another control.
    m_pAction->ShowItem(&sword);
    RaSToolTipRequest request;
    m_pAction->PrepareToolTip(m_pAction->FindChildById(Action::ID_AMOUNT), &request);
    EXPECT_FALSE(request.bShow);
}

// The steps are percentages of the price and not of the bid: at 1,000 they are 50 and 100. The
// lowest bid is the price plus the 5 per cent step, and at least 1, so 1,000 gives 1,050 and 10
// gives 11. Lowering 1,050 by 100 therefore ends at 1,050 again, and an instant price caps the bid
// from above.
TEST_F(RaCGameAuctionActionFrameTest, TheBidStepsBetweenThePriceAndTheInstantPrice)
{
    struct Case
    {
        const char *what;
        int64_t price;
        int64_t instant;
        std::vector<int32_t> clicks;
        int64_t bid;
        std::string bidText;
        std::string instantText;
    } cases[] = {
        {"a fresh bid", 1000, 0, {}, 1050, "1,050", "-"},
        {"lowered by 10 per cent", 1000, 0, {Bid::ID_LOWER_10}, 1050, "1,050", "-"},
        {"raised by 10 per cent", 1000, 0, {Bid::ID_RAISE_10}, 1150, "1,150", "-"},
        {"raised and lowered by 5", 1000, 0, {Bid::ID_RAISE_5, Bid::ID_RAISE_5, Bid::ID_LOWER_5}, 1100, "1,100", "-"},
        {"a step of at least 1", 10, 0, {}, 11, "11", "-"},
        {"capped at the instant price", 1000, 1020, {}, 1020, "1,020", "1,020"},
        {"raised to the instant price", 1000, 1100, {Bid::ID_RAISE_10}, 1100, "1,100", "1,100"},
        {"a zero price", 0, 0, {}, 1, "1", "-"},
        {"a negative price", -100, 0, {Bid::ID_LOWER_5}, -99, "-99", "-"},
        // Prices from the server can be any value: the bid stops at the largest 64-bit value.
        {"near the largest value", MAX64 - 10, 0, {Bid::ID_RAISE_10}, MAX64, "9,223,372,036,854,775,807", "-"},
        {"at the largest value", MAX64, 0, {Bid::ID_LOWER_5}, MAX64, "9,223,372,036,854,775,807", "-"},
    };
    for (const Case &c : cases)
    {
        // Setting the prices starts the bid afresh, so the clicks of one case do not carry over
        // into the next.
        m_pBid->SetPrices(c.price, c.instant);
        for (int32_t id : c.clicks)
            Click(m_pBid, id);
        EXPECT_EQ(c.bid, m_pBid->GetBid()) << c.what;
        EXPECT_EQ(c.bidText, RaTestText(Box(m_pBid, Bid::ID_BID))) << c.what;
        EXPECT_EQ(c.instantText, RaTestText(Box(m_pBid, Bid::ID_INSTANT_PRICE))) << c.what;
        // A bid counts only when it is strictly above the price. The last case, where both are the
        // largest value, is the one that gives false.
        EXPECT_EQ(c.bid > c.price, m_pBid->CanBid()) << c.what;
    }
}

// Types into the real price boxes and checks text, caret and parsed value, since grouping rewrites
// the text after every character.
TEST_F(RaCGameAuctionActionFrameTest, ThePriceBoxesGroupWhatIsTyped)
{
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    Type(m_pStart, "1234567");
    EXPECT_EQ("1,234,567", RaTestText(m_pStart));
    EXPECT_EQ(9, m_pStart->GetCaret()) << "the caret at the end";
    EXPECT_EQ(1234567, m_pSale->GetStartPrice());
    // The eighth digit makes 12,345,678 and the ninth 123,456,789, which is 11 characters with its
    // two commas and fills the box.
    Type(m_pStart, "89");
    EXPECT_EQ("123,456,789", RaTestText(m_pStart)) << "11 characters";
    Type(m_pStart, "0");
    EXPECT_EQ("123,456,789", RaTestText(m_pStart)) << "no room for a twelfth";
    // Removes the last digit only; what is left, 12345678, is then grouped anew, so the commas
    // move as well.
    char backspace = 8;
    m_pStart->OnText(nullptr, 0, &backspace, 1);
    EXPECT_EQ("12,345,678", RaTestText(m_pStart));
    Type(m_pInstant, "4a-,5 ");
    EXPECT_EQ("45", RaTestText(m_pInstant)) << "digits only";
    // Two characters in one call are not taken, even though both are digits. This is why Type
    // sends them singly.
    m_pInstant->OnText(nullptr, 0, "12", 2);
    EXPECT_EQ("45", RaTestText(m_pInstant));
    m_pInstant->OnText(nullptr, 0, &backspace, 1);
    // The second backspace empties the box. It has to stay empty and must not turn into "0", as an
    // empty box is how a price is left out.
    m_pInstant->OnText(nullptr, 0, &backspace, 1);
    EXPECT_EQ("", RaTestText(m_pInstant));
    // A typed 0 stays "0", unlike a price of 0 set through ShowPrices, which reads "-".
    Type(m_pInstant, "0");
    EXPECT_EQ("0", RaTestText(m_pInstant));

    // Read-only: nothing goes in.
    m_pSale->SetReadOnly(true);
    Type(m_pInstant, "7");
    EXPECT_EQ("0", RaTestText(m_pInstant));
}

// Covers the checks before registering, the fee that follows the start price and period, the
// read-only display and the choice of a period in the popup.
TEST_F(RaCGameAuctionActionFrameTest, TheSalePanelChecksPricesAndShowsTheFee)
{
    struct Check
    {
        const char *start;
        const char *instant;
        bool valid;
        // An instant price equal to the start price is allowed, and an empty or 0 one means none.
        // A start price of 0 is refused just like an empty one.
        Lines lines;
    } checks[] = {
        {"5,000", "4,000", false, {Red(5008)}}, {"5,000", "", true, {}},           {"5,000", "0", true, {}},
        {"5,000", "5,000", true, {}},           {"", "5,000", false, {Red(5007)}}, {"0", "", false, {Red(5007)}},
    };
    for (const Check &c : checks)
    {
        m_pStart->SetText(c.start);
        m_pInstant->SetText(c.instant);
        Take();
        EXPECT_EQ(c.valid, m_pSale->Validate()) << c.start << " " << c.instant;
        EXPECT_EQ(c.lines, Calls()) << c.start << " " << c.instant;
    }

    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    MEditBox *fee = Box(m_pSale, Sale::ID_FEE);
    struct Fee
    {
        const char *start;
        int period;
        // At 6 hours 100,000 costs 3,000, which is 3 per cent, and at 12 hours 5,250. At 24 hours
        // 100,000 costs 7,500, but 2,000,000 costs 100,000 and not the 150,000 of the same rate.
        // With no price the fee is 0 and shows "-".
        std::string fee;
    } fees[] = {{"100,000", 1, "5,250"}, {"100,000", 0, "3,000"}, {"", 0, "-"}, {"2,000,000", 2, "100,000"}};
    for (const Fee &f : fees)
    {
        m_pStart->SetText(f.start);
        m_pAction->SetPeriod(f.period);
        // The fee is worked out in the window's update and not while typing, so the text box is
        // right only after this call.
        m_pAction->OnUpdate();
        EXPECT_EQ(f.fee, RaTestText(fee)) << f.start << " " << f.period;
    }
    m_pAction->Open(RaCAuctionMgr::MODE_MY_SALE);
    // The mode alone brings no prices; they are set here as a goods row would. The 0 for the
    // instant price has to appear as "-".
    m_pSale->ShowPrices(100000, 0);
    EXPECT_EQ("100,000", RaTestText(m_pStart));
    EXPECT_EQ("-", RaTestText(m_pInstant));
    m_pAction->OnUpdate();
    EXPECT_EQ("-", RaTestText(fee)) << "read-only";
    EXPECT_FALSE(m_pSale->FindChildById(Sale::ID_PERIOD_BUTTON)->IsVisible());

    // The period popup: at (660, 310), order 143; its third button gives 24 hours and hides it.
    m_pAction->Open(RaCAuctionMgr::MODE_REGISTER);
    // The popup is a frame of its own under the root, not a child of the panel, so the click on
    // the panel only asks the root to show it.
    Click(m_pSale, Sale::ID_PERIOD_BUTTON);
    ASSERT_TRUE(Visible(m_pPopup));
    POINT at = {};
    static_cast<MIBase2D *>(m_pPopup)->GetPosition(&at);
    EXPECT_EQ(660, at.x);
    EXPECT_EQ(310, at.y);
    EXPECT_EQ(143, m_pPopup->GetOrder());
    EXPECT_TRUE(m_pPopup->IsActive()) << "the root's active frame while shown";
    // The third button passes index 2 through the action window to the sale panel, where both the
    // stored period and its text have to change.
    Click(m_pPopup, Popup::ID_FIRST + 2);
    EXPECT_FALSE(Visible(m_pPopup));
    EXPECT_FALSE(m_pPopup->IsActive());
    EXPECT_EQ(2, m_pSale->GetPeriod());
    EXPECT_EQ("T5031/1:24", RaTestText(Box(m_pSale, Sale::ID_PERIOD)));
    m_pStart->SetText("100,000");
    m_pAction->OnUpdate();
    EXPECT_EQ("7,500", RaTestText(fee));
}
} // namespace
