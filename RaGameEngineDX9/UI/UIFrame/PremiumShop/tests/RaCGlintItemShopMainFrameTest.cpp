// The premium shop main window, its error frame and its product description on a frame root of the
// tests: the three frames with their controls by id (highlight and mark pictures of two states),
// test frames under the dialogs', the info body's, the first error box's and the phone window's class
// ids; the shop manager over a product table written with the table writer and product lists of the
// wire; the own inventory (slot 1), the gender (slot 3), the display record (slot 6) and the stat
// record (slot 7) the test publishes; the counting icon table; the request sender with the recording
// server object at -8; the screen-call rows and sounds recorded.
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"

#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "SbMsgRecords.h"
#include "SbTableWriter.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "DecryptManager.h"
#include "MButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Main = RaCGlintItemShopMainFrame;
using Lines = std::vector<std::string>;

// Stands in for the engine as the place messages pass through: the base class records each one
// first, then a message for receiver -8 is also handed to the server object. Other receivers get
// 0, and so does -8 while no server object is attached.
class ServerEngine : public RaTestEngine
{
  public:
    // The base class's own result is dropped, so the value the sender sees for receiver -8 comes
    // from the server object. The condition groups as (receiver is -8 and a server is set), which
    // keeps a null m_pServer from being called.
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    // Null until the fixture hands it to the constructor of m_Server, so m_Engine has to be
    // declared before m_Server.
    QxIObject *m_pServer = nullptr;
};

// The product ids double as positions: the marked products run from FIRST + 0 to FIRST + 12, and
// tests name a page's first product as FIRST + 6 or FIRST + 12. The categories named here are
// those of the table, not the window's tabs: table category 6 appears under tab 1 and table
// category 5 under tab 3.
enum
{
    FIRST = 100,    // 100 to 112 on sale with a mark: list 0; 100 and 101 in category 6 too
    PLAIN = 150,    // no mark, category 6
    ODD_MARK = 151, // display option 7, category 6
    SET = 160,      // no mark, category 5
    FREE = 200,     // no requirement
    GENDER_2 = 201, // gender 2 only
    SCHOOL_9 = 202, // school 9 only
    CHARGE = 1,     // the Glint present's product
    OVERLAY = 77,   // product 100's second icon
    REQUEST_PRODUCTS = 21052,
    REQUEST_CHARGE = 21050,
    REQUEST_PRESENT_BOX = 21071,
    REQUEST_HISTORY = 21079,
};

// Builds one wire record with everything else zeroed. The type is 0 for Glint and 1 for money; it
// is copied as the four bytes of an int32_t because priceType is not an integer field. A test may
// pass another type, such as 7, to see how an unknown one is shown.
SBMSG::GLINT_PRODUCT Product(int32_t id, int64_t price, int32_t option, int32_t type)
{
    SBMSG::GLINT_PRODUCT p = {};
    p.productID = id;
    p.productPrice = price;
    p.dp_option = option;
    std::memcpy(p.priceType, &type, sizeof(type));
    return p;
}

// 13 marked products (100 Glint at 1000 with overlay 77, 101 money at 5000, the rest Glint), two of
// category 6 only, one of category 5.
WQMsgList<SBMSG::GLINT_PRODUCT> Catalogue(int marked = 13)
{
    // List order matters, since the pages and slots are expected in it. With the default of 13 the
    // first tab needs three pages (6, 6 and 1); with 5 it fits on one. The three unmarked products
    // come last and stay out of the first tab either way.
    WQMsgList<SBMSG::GLINT_PRODUCT> list;
    for (int i = 0; i < marked; ++i)
        list.push_back(Product(FIRST + i, i == 1 ? 5000 : 1000 + i, i == 0 ? 2 : 1, i == 1 ? 1 : 0));
    list.push_back(Product(PLAIN, 10, 0, 0));
    list.push_back(Product(ODD_MARK, 11, 7, 0));
    list.push_back(Product(SET, 12, 0, 0));
    return list;
}

// The fixture owns every object the shop window reads or calls, and lays out its controls by the
// ids the window looks up. SetUp leaves the main window uncreated so that a test can watch
// InitFrame itself; most tests go through Open instead. Helpers that read the records also empty
// them, so each check sees just what happened since the last one.
class RaCGlintItemShopMainFrameTest : public ::testing::Test
{
  protected:
    // The order counts: tables, balances and manager slots are filled before a frame is created,
    // the controls exist before the InitFrame calls at the end, and the records are emptied last
    // so that none of this setup shows up in a test.
    void SetUp() override
    {
        // The screen size fixes where the error frame is expected: 300 wide and 120 high, it
        // centres at (1024 - 300) / 2 = 362 and (768 - 120) / 2 = 324.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        // There are two engine objects, the harness's and the one that forwards to the server, so
        // both get the same counting table and no icon reference escapes the count.
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        m_Engine.SetIIconTexDB(&m_Icons);
        LoadTables();
        // The two balances are the limits the purchase cases are built around: 1234567 money and
        // 2000 Glint are just enough, 1234568 and 2001 are one too many.
        ASSERT_EQ(1, m_Inventory.AppendMoney(1234567));
        m_Stats.glintHand = 2000;
        // Meets the requirement of product SCHOOL_9; the tests that need a refusal change it to 8.
        m_Display.nSchoolID = 9;
        // The manager is given the addresses of fixture members, so changing m_Display or m_Stats
        // later in a test changes what the window reads without setting the slot again.
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_GENDER, 1, &m_Gender);
        m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_DISPLAY_INFO, 5, &m_Display);
        m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO, 5, &m_Stats);
        // Two frames are enough for both kinds of picture: a highlight is off at 0 and on at 1,
        // and a mark shows one of its two looks.
        m_Resources->Add(new MTestResource2D("Marks", 2));

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        root->SetControl(m_UI.m_Page.GetControl());
        // Added hidden, so that a frame found visible later was opened by the code under test. The
        // names must be the class names, because the recorded lines begin with them and Shown
        // looks the frames up by them.
        for (const char *name : {"RaCGlintItemShopSetupSmall", "RaCGlintItemShopSetupLarge", "RaCGlintItemShopInfoBody",
                                 "RaCGameError1Frame", "RaCGamePhoneFrame"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        m_Error = RaTestAddChild(rootNode, new RaCGlintItemShopErrorFrame, 0, 300, 120);
        m_ErrorTitle = RaTestAddChild(RaTestNode(m_Error), new MEditBox, 103216, 280, 16);
        m_ErrorBody = RaTestAddChild(RaTestNode(m_Error), new MEditBox, 103217, 280, 60);
        m_ErrorCharge = RaTestAddChild(RaTestNode(m_Error), new MButton, 103218, 60, 20, 40, 90);
        m_ErrorClose = RaTestAddChild(RaTestNode(m_Error), new MButton, 103219, 60, 20, 180, 90);
        m_Desc = RaTestAddChild(rootNode, new RaCGlintItemShopItemDesc, 0, 200, 200);
        for (int k = 0; k < 3; ++k)
            m_DescBoxes[k] = RaTestAddChild(RaTestNode(m_Desc), new MEditBox, 102720 + k, 180, 40, 10, 10 + 50 * k);
        m_Window = RaTestAddChild(rootNode, new Main, 0, 800, 600);
        MIBase2D *window = m_Window;
        for (int32_t id : {102656, 102657, 102658, 102659, 102660, 102661, 102668, 102669, 259})
            m_Buttons[id] = RaTestAddChild(window, new MButton, id, 40, 20, 10, 10);
        for (int32_t id : {102662, 102663, 102718})
            m_Boxes[id] = RaTestAddChild(window, new MEditBox, id, 100, 16, 20, 40);
        // The radios start hidden so that the creation test can tell that InitFrame shows the
        // first one.
        for (int k = 0; k < 4; ++k)
        {
            m_Radios[k] = RaTestAddChild(window, new MRadioButton, 102664 + k, 40, 16, 160 + 50 * k, 60);
            m_Radios[k]->Show(false);
        }
        // The slots laid out on the window's rectangles: 155 wide, 230 high.
        for (int i = 0; i < 6; ++i)
        {
            // Three columns and two rows: slot 4 gives 4 % 3 = 1, hence x = 359, and being past
            // the first three, y = 346. All ids of a slot are the first id of their run plus the
            // slot number, so slot 4's buy button is 102674.
            const int32_t x = i % 3 == 0 ? 163 : i % 3 == 1 ? 359 : 554;
            const int32_t y = i < 3 ? 96 : 346;
            // The three runs are the buttons for buying (102670), giving a present (102676) and
            // requesting (102682).
            for (int32_t first : {102670, 102676, 102682})
                m_Buttons[first + i] = RaTestAddChild(window, new MButton, first + i, 40, 20, x + 5, y + 200);
            // The three runs are the boxes for the name (102688), the price (102694) and the
            // summary (102700).
            for (int32_t first : {102688, 102694, 102700})
                m_Boxes[first + i] = RaTestAddChild(window, new MEditBox, first + i, 140, 16, x + 5, y + 140);
            m_ProductIcons[i] =
                RaTestAddChild(window, new RaCRenderGlintProductIcon, 102706 + i, 128, 128, x + 10, y + 5);
            // The highlight pictures start at 102712 and the marks at 103220. Both cover the slot
            // from its corner and use the same two-frame image, so they are told apart by id
            // alone.
            for (int32_t first : {102712, 103220})
            {
                auto *picture = RaTestAddChild(window, new MStatic, first + i, 150, 225, x, y);
                MResource2DInfo image;
                image.m_nClassID = 0x01010200;
                image.m_Name = "Marks";
                picture->SetImageInfo(&image);
                m_Pictures[first + i] = picture;
            }
        }
        // Comes after the pictures have been given their image names, since binding is what
        // connects those names to the resources; Frame reads the image of a picture and relies on
        // this.
        window->Bind(m_Resources->GetResources());
        // These two are created here because the main window uses them as already loaded parts of
        // the page. The main window's own InitFrame is left to the tests.
        m_Error->InitFrame();
        m_Desc->InitFrame();
        // The page's frames start hidden.
        m_Error->Show(false);
        m_Desc->Show(false);
        m_Server.m_Requests.clear();
        m_UI.Take();
    }
    // The root and both engines hold pointers into the fixture. m_Icons is declared after the
    // engines and so is destroyed before them, which is why it is detached here and not left to
    // the destructors. The product table is a global that outlives the fixture, so it is reloaded
    // as well.
    void TearDown() override
    {
        m_UI.m_Page.GetRoot()->SetControl(nullptr);
        g_RaCGlintProductDB.Reload();
        m_UI.m_Engine.SetIIconTexDB(nullptr);
        m_Engine.SetIIconTexDB(nullptr);
    }
    // Returns nothing because the ASSERT macros need a void function. A failed ASSERT leaves just
    // this function, so the caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void Load(int table, const SbTableWriter &rows)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(table, bytes, RaCGlintProductDB::GetFileName(table)));
    }
    // Id, name, description, gender and school requirements, second icon; then the categories.
    static void LoadTables()
    {
        g_RaCGlintProductDB.Reload();
        SbTableWriter products, categories;
        // Writes one row of the product table. The columns are read by position, so the order of
        // the calls is the format: id, code, name, description, summary, gender, school, second
        // icon.
        const auto add = [&](int id, const std::u16string &description, int gender, int school, int icon) {
            // Gives each product a short name that can be worked out from its id: 100 % 26 is 22,
            // the letter W, so product 100 is "PW" and product 101 is "PX".
            const std::u16string name = u"P" + std::u16string(1, char16_t(u'A' + id % 26));
            products.AddInt(id).AddCharString("code").AddWordString(name);
            products.AddWordString(description).AddWordString(u"sum");
            products.AddInt(gender).AddInt(school).AddInt(icon).EndRow();
        };
        add(CHARGE, u"", 0, 0, 0);
        for (int i = 0; i < 13; ++i)
            add(FIRST + i, i == 0 ? u"one<br>two" : u"", 0, 0, i == 0 ? OVERLAY : 0);
        for (int id : {PLAIN, ODD_MARK, SET, FREE})
            add(id, u"d", 0, 0, 0);
        add(GENDER_2, u"d", 2, 0, 0);
        add(SCHOOL_9, u"d", 0, 9, 0);
        // These rows decide what the later tabs hold: four products for table category 6, in the
        // order 100, 101, 150, 151, and one for category 5. No product gets the category behind
        // tab 2, which is how that tab comes out empty.
        for (auto [id, category] :
             {std::pair<int, int>{FIRST, 6}, std::pair<int, int>{FIRST + 1, 6}, std::pair<int, int>{PLAIN, 6},
              std::pair<int, int>{ODD_MARK, 6}, std::pair<int, int>{SET, 5}})
            categories.AddInt(id).AddInt(category).EndRow();
        ASSERT_NO_FATAL_FAILURE(Load(RaCGlintProductDB::TABLE_PRODUCTS, products));
        ASSERT_NO_FATAL_FAILURE(Load(RaCGlintProductDB::TABLE_CATEGORIES, categories));
    }

    // The window created as the page's loading does, then shown as UI mode 10 does.
    void Open(bool withProducts = true)
    {
        // The products are set before InitFrame, because a window created while the manager holds
        // none sends a product request.
        if (withProducts)
            m_Shop.SetProductList(Catalogue());
        m_Window->InitFrame();
        // The qualified call runs the base class's Show and bypasses any override in the window's
        // own class. BringToFront then rebuilds the page, which is also how the tests make the
        // window pick up a new product list.
        m_Window->MFrame::Show(true);
        m_Window->BringToFront();
        m_UI.Take();
        m_Server.m_Requests.clear();
    }
    // Passes the click notification straight to OnNotify, with no mouse position or hit test. It
    // therefore reaches a disabled window too, so the test of a disabled window exercises
    // OnNotify's own check. It does not check a radio button by itself.
    void Click(int32_t id)
    {
        m_Window->OnNotify(Control(id), 0x10000);
    }
    MIBase2D *Control(int32_t id)
    {
        return m_Window->FindChildById(id);
    }
    // Uses at(), so an id that SetUp did not register throws instead of quietly adding a null box
    // to the map.
    std::string Text(int32_t id)
    {
        return RaTestText(m_Boxes.at(id));
    }
    bool Visible(int32_t id)
    {
        return Control(id)->IsVisible();
    }
    // Counts slots by their name boxes, 102688 to 102693. It tells how many are shown, not which;
    // the tests check the first slot's icon for that.
    int ShownSlots()
    {
        int shown = 0;
        for (int i = 0; i < 6; ++i)
            shown += Visible(102688 + i) ? 1 : 0;
        return shown;
    }
    // For a highlight, 1 means lit. For a mark the frame alone says nothing about visibility, so
    // the tests check Visible beside it.
    int Frame(int32_t id)
    {
        return m_Pictures.at(id)->GetImage()->GetFrame();
    }
    // Returns the request ids in the order sent and empties the list, so a second call reports
    // later requests only. On the way it checks that each came from sender -4 with an empty body,
    // which holds for every request this window is expected to send.
    std::vector<int> Sent()
    {
        std::vector<int> ids;
        for (const RecordedRequest &request : m_Server.m_Requests)
        {
            ids.push_back(request.id);
            EXPECT_EQ(-4, request.sender);
            EXPECT_TRUE(request.body.empty()) << request.id;
        }
        m_Server.m_Requests.clear();
        return ids;
    }
    // The recorded lines without the test frames' own operations.
    Lines Calls()
    {
        Lines calls;
        // Take hands over the recorded lines and empties the record. The two kinds of line dropped
        // can come from any test frame being hidden or shown, so leaving them in would tie each
        // expected list to frame upkeep.
        for (const std::string &line : m_UI.Take())
            if (line.find("::Hide()") == std::string::npos && line.find("::ShowChildren(") == std::string::npos)
                calls.push_back(line);
        return calls;
    }
    bool Shown(const char *name)
    {
        return m_UI.m_Page.GetRoot()->IsFrameShownById(RaFindUIClassID(name));
    }

    // Deliberately the first member, with its holder next. Members are destroyed in reverse order,
    // so the resources are closed and released after the harness and everything else that may
    // still use them.
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Refers to the pointer member and acts when the fixture is destroyed, because the context is
    // released through its page interface and not deleted.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    SbUIProcessHarness m_UI;
    ServerEngine m_Engine;
    // Takes the engine's server pointer, which connects receiver -8 to this recorder.
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCUIMarker m_Marker;
    RaCountingIconDB m_Icons;
    // The second number goes with the arguments a text takes: 2703 and 2704 take one, which
    // appears after the colon as in "T2703/1:2000", while 2724 and 2727 take none and read
    // "T2724/1".
    SbNamedTexts m_Texts{{2703, 1}, {2704, 1}, {2724, 0}, {2727, 0}};
    RaCItemInventory m_Inventory;
    // Gender 1, so product GENDER_2 is refused wherever the requirement is checked.
    int32_t m_Gender = 1;
    RaAVATARINFO m_Display = {};
    RaMYAVATARINFO m_Stats;
    RaCGlintItemShopMgr m_Shop;
    Main *m_Window = nullptr;
    RaCGlintItemShopErrorFrame *m_Error = nullptr;
    MEditBox *m_ErrorTitle = nullptr;
    MEditBox *m_ErrorBody = nullptr;
    MButton *m_ErrorCharge = nullptr;
    MButton *m_ErrorClose = nullptr;
    RaCGlintItemShopItemDesc *m_Desc = nullptr;
    MEditBox *m_DescBoxes[3] = {};
    std::map<int32_t, MButton *> m_Buttons;
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int32_t, MStatic *> m_Pictures;
    MRadioButton *m_Radios[4] = {};
    RaCRenderGlintProductIcon *m_ProductIcons[6] = {};
};
} // namespace

// Calls InitFrame directly, without Open, because the subject is what creation does while the
// manager still has no products.
TEST_F(RaCGlintItemShopMainFrameTest, CreationShowsTheBalancesAnEmptyPageAndAsksForTheProductsOnce)
{
    m_Window->InitFrame();
    EXPECT_EQ("1,234,567", Text(102662));
    EXPECT_EQ("T2703/1:2000", Text(102663));
    // An empty list still counts as one page, so the text is "1/1" and not "1/0".
    EXPECT_EQ("1/1", Text(102718));
    EXPECT_EQ(0, ShownSlots());
    // Everything belonging to a slot is hidden along with its name box: buttons, price, summary,
    // icon, highlight and mark.
    for (int i = 0; i < 6; ++i)
        for (int32_t first : {102670, 102676, 102682, 102694, 102700, 102706, 102712, 103220})
            EXPECT_FALSE(Visible(first + i)) << first + i;
    EXPECT_TRUE(m_Radios[0]->GetCheck());
    EXPECT_TRUE(m_Radios[0]->IsVisible());
    EXPECT_EQ(Main::ORDER, m_Window->GetOrder());
    EXPECT_EQ(m_Window, m_Shop.GetMainFrame());
    EXPECT_EQ(std::vector<int>{REQUEST_PRODUCTS}, Sent()) << "the manager holds no products";
    EXPECT_EQ(Lines{"RaCGamePhoneFrame::SetRecipientMode(RaCGamePhoneFrame, 1)"}, Calls());

    // Closed: the mark cleared and the manager told; made again with products held: no request.
    m_Window->FinishFrame();
    // FinishFrame undoes both links made at creation: the manager forgets the window, and the
    // phone window's recipient mode goes from 1 back to 0.
    EXPECT_EQ(nullptr, m_Shop.GetMainFrame());
    EXPECT_EQ(Lines{"RaCGamePhoneFrame::SetRecipientMode(RaCGamePhoneFrame, 0)"}, Calls());
    m_Shop.SetProductList(Catalogue());
    m_Window->InitFrame();
    EXPECT_TRUE(Sent().empty());
}

// With slot 1 empty there is no balance to read. The box keeps its earlier text, so a missing
// inventory is not shown as having 0 money.
TEST_F(RaCGlintItemShopMainFrameTest, WithoutTheInventoryTheMoneyIsLeft)
{
    m_Manager.ClearUIObjectSlot(1);
    m_Boxes[102662]->SetText("old");
    m_Window->InitFrame();
    EXPECT_EQ("old", Text(102662));
}

TEST_F(RaCGlintItemShopMainFrameTest, PagesOfSixWithTheirPageTexts)
{
    Open();
    EXPECT_EQ(6, ShownSlots());
    EXPECT_EQ("1/3", Text(102718));
    // Each step continues from the page the one before it left. 102668 goes forward and 102669
    // back by six products. From start 12 a further step would begin at 18, beyond the 13
    // products, so the page stays at 3/3.
    const struct
    {
        int32_t button;
        int shown;
        std::string page;
        int firstProduct;
    } steps[] = {
        {102668, 6, "2/3", FIRST + 6}, {102668, 1, "3/3", FIRST + 12}, {102668, 1, "3/3", FIRST + 12}, // stays
        {102669, 6, "2/3", FIRST + 6}, {102669, 6, "1/3", FIRST},      {102669, 6, "1/3", FIRST},      // rebuilt
    };
    for (const auto &s : steps)
    {
        Click(s.button);
        EXPECT_EQ(s.shown, ShownSlots()) << s.page;
        EXPECT_EQ(s.page, Text(102718));
        EXPECT_EQ(s.firstProduct, m_ProductIcons[0]->m_nIndex) << s.page;
        // Counts one per product shown; the overlay of product 100 is not included, although the
        // icon table does count it.
        EXPECT_EQ(s.shown, m_Window->GetIconRefs()) << s.page;
        // The sound is expected on every step, including those at either end where the page does
        // not change.
        EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls()) << s.page;
    }
    // The first page's texts: name, summary, price; the icon at 128 x 128 with its overlay.
    EXPECT_EQ("PW", Text(102688));
    EXPECT_EQ("sum", Text(102700));
    EXPECT_EQ("T2703/1:1000", Text(102694));
    // Product 101 costs money, so text 2704 is used in place of 2703. Prices are plain digits,
    // without the thousands separators that the money balance has.
    EXPECT_EQ("T2704/1:5000", Text(102695));
    EXPECT_EQ(106, m_ProductIcons[0]->m_nKind);
    EXPECT_EQ(OVERLAY, m_ProductIcons[0]->m_nMark);
    EXPECT_EQ(128, m_ProductIcons[0]->m_nWidth);
    EXPECT_EQ(128, m_ProductIcons[0]->m_nHeight);
    EXPECT_EQ(0, m_ProductIcons[1]->m_nMark);
}

// The tab number is the radio's id less 102664. Each tab has its own page start, so leaving tab 0
// on its second page and visiting the others must bring back 2/3.
TEST_F(RaCGlintItemShopMainFrameTest, EachCategoryKeepsItsPageAndAnEmptyOneShowsNothing)
{
    Open();
    Click(102668);
    m_UI.Take();
    Click(102665); // category 1: four products
    EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls());
    EXPECT_EQ(1, m_Window->GetCategory());
    EXPECT_EQ(4, ShownSlots());
    EXPECT_EQ("1/1", Text(102718));
    Click(102666); // category 2: none
    EXPECT_EQ(0, ShownSlots());
    EXPECT_EQ("1/1", Text(102718));
    EXPECT_EQ(0, m_Window->GetIconRefs());
    Click(102667); // category 3: one
    EXPECT_EQ(1, ShownSlots());
    EXPECT_EQ(SET, m_ProductIcons[0]->m_nIndex);
    Click(102664);
    EXPECT_EQ("2/3", Text(102718)) << "category 0 is still on its second page";
    EXPECT_EQ(FIRST + 6, m_ProductIcons[0]->m_nIndex);
    m_UI.Take();
    Click(102664);
    // Not even the click sound is played, unlike a page button at the end of its list.
    EXPECT_TRUE(Calls().empty()) << "the current category does nothing";
    EXPECT_EQ(6, m_Icons.Held()) << "six products, no overlay on page 2";
}

// The page start is a product index that a new list does not correct. Start 12 gives page 12 / 6 +
// 1 = 3, while five products make one page, hence "3/1".
TEST_F(RaCGlintItemShopMainFrameTest, AShorterListLeavesACategoryBeyondItsEndEmptyUntilPagedBack)
{
    Open();
    Click(102668);
    Click(102668);
    EXPECT_EQ(12, m_Window->GetPageStart(0));
    m_Shop.SetProductList(Catalogue(5));
    m_Window->BringToFront();
    EXPECT_EQ(0, ShownSlots());
    EXPECT_EQ("3/1", Text(102718)) << "the page start is kept";
    EXPECT_EQ(0, m_Icons.Held());
    Click(102668);
    EXPECT_EQ(12, m_Window->GetPageStart(0)) << "no next page";
    Click(102669);
    // Going back moves one page at a time and does not jump to the last filled page. Start 6 is
    // still beyond five products, so the page remains empty until the second step reaches 0.
    EXPECT_EQ(6, m_Window->GetPageStart(0));
    EXPECT_EQ(0, ShownSlots());
    Click(102669);
    EXPECT_EQ(5, ShownSlots());
    EXPECT_EQ("1/1", Text(102718));
}

// Option 2 selects frame 0 and option 1 frame 1. Option 0 and the unknown 7 hide the picture, so
// an unexpected option from the server shows no mark at all.
TEST_F(RaCGlintItemShopMainFrameTest, TheMarkFollowsTheDisplayOption)
{
    Open();
    Click(102665); // category 1: options 2, 1, 0 and 7
    EXPECT_TRUE(Visible(103220));
    EXPECT_EQ(0, Frame(103220));
    EXPECT_TRUE(Visible(103221));
    EXPECT_EQ(1, Frame(103221));
    EXPECT_FALSE(Visible(103222));
    EXPECT_FALSE(Visible(103223));
    EXPECT_FALSE(Visible(103224)) << "beyond the list";
}

// Each refresh takes references for the products it shows and must give back those of the page
// before. The counts catch both a leak and a double release.
TEST_F(RaCGlintItemShopMainFrameTest, IconReferencesAreGivenBackExactly)
{
    Open();
    // Product 100 holds its icon and its overlay.
    EXPECT_EQ(7, m_Icons.Held());
    // The key starts with the icon kind: 106 for a product's own icon, 107 for its second icon.
    EXPECT_EQ(1, (m_Icons.refs[{106, FIRST, 0, 0}]));
    EXPECT_EQ(1, (m_Icons.refs[{107, OVERLAY, 0, 0}]));
    // Refreshed by the frame root and after a product list: still one reference per product shown.
    m_Window->BringToFront();
    // Two refreshes in a row: without giving the old references back first, the count would climb
    // by 7 each time.
    m_Window->BringToFront();
    EXPECT_EQ(7, m_Icons.Held());
    EXPECT_EQ(6, m_Window->GetIconRefs());
    // Products replaced by a new list are given back too.
    WQMsgList<SBMSG::GLINT_PRODUCT> other;
    // Product 200 has option 1 and so lands in the first tab, leaving one icon and no overlay.
    other.push_back(Product(FREE, 10, 1, 0));
    m_Shop.SetProductList(other);
    m_Window->BringToFront();
    EXPECT_EQ(1, m_Icons.Held());
    EXPECT_EQ(1, (m_Icons.refs[{106, FREE, 0, 0}]));
    m_Shop.SetProductList(Catalogue());
    m_Window->BringToFront();
    // Walks through page 2, tab 1, tab 0 again and page 1, which crosses the overlay's appearance
    // and disappearance several times. Back on the first page the total must again be 6 + 1 = 7.
    Click(102668);
    Click(102665);
    Click(102664);
    Click(102669);
    EXPECT_EQ(7, m_Icons.Held());
    m_Window->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    // Compares the totals over the whole test, so that the zero above cannot hide an unmatched
    // call.
    EXPECT_EQ(m_Icons.acquires.size(), m_Icons.releases.size());
}

// Buying checks the balance and the requirements, requesting checks the requirements alone, and
// giving a present checks neither at this point. An action that goes through opens a dialog and
// disables the window; a refused one leaves it enabled.
TEST_F(RaCGlintItemShopMainFrameTest, ProductActionsCheckBalanceAndRequirements)
{
    const std::string small = "RaCGlintItemShopSetupSmall";
    const std::string large = "RaCGlintItemShopSetupLarge";
    // Each case puts a single product on sale, so it sits in slot 0 and the first button of a run
    // belongs to it. The refusals for gender and school use a price of 10, which rules out the
    // balance as the cause. Glint shortage is shown in the shop's own error frame, which is not a
    // recorded test frame, so its list holds just the sound.
    const struct
    {
        const char *name;
        int32_t product;
        int32_t type;
        int64_t price;
        int32_t button; // first of the run
        Lines calls;
        bool disabled;
        // Most cases rely on this default, which meets the school requirement; the school case
        // overrides it with 8.
        int32_t school = 9;
    } cases[] = {
        {"Glint short by one", FREE, 0, 2001, 102670, {"PlayUISound(3)"}, false},
        {"money short",
         FREE,
         1,
         1234568,
         102670,
         {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 25)", "PlayUISound(3)"},
         false},
        {"gender on buy", GENDER_2, 0, 10, 102670, {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 32)"}, false},
        {"school on buy", SCHOOL_9, 0, 10, 102670, {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 33)"}, false, 8},
        {"gender on request",
         GENDER_2,
         0,
         10,
         102682,
         {"RaCGameError1Frame::ShowError(RaCGameError1Frame, 32)"},
         false},
        {"buy",
         FREE,
         0,
         2000,
         102670,
         {small + "::BringToFront()", small + "::SetPage(" + small + ", 6)",
          small + "::SetProduct(" + small + ", ptr, -1)", "PlayUISound(2)"},
         true},
        {"money buy",
         FREE,
         1,
         1234567,
         102670,
         {small + "::BringToFront()", small + "::SetPage(" + small + ", 6)",
          small + "::SetProduct(" + small + ", ptr, -1)", "PlayUISound(2)"},
         true},
        {"request",
         FREE,
         0,
         999999,
         102682,
         {small + "::BringToFront()", small + "::SetPage(" + small + ", 4)",
          small + "::SetProduct(" + small + ", ptr, -1)", "PlayUISound(2)"},
         true},
        {"present of a gender product, Glint short",
         GENDER_2,
         0,
         999999,
         102676,
         {large + "::BringToFront()", large + "::SetRecipientReadOnly(" + large + ", 0)",
          large + "::EnablePhoneBook(" + large + ", 1)", large + "::SetMode(" + large + ", 0)",
          large + "::SetProduct(" + large + ", ptr, 0)", large + "::SetRecipient(" + large + ", \"\", \"\")",
          "PlayUISound(2)"},
         true},
        {"present for money",
         FREE,
         1,
         10,
         102676,
         {large + "::BringToFront()", large + "::SetRecipientReadOnly(" + large + ", 0)",
          large + "::EnablePhoneBook(" + large + ", 1)", large + "::SetMode(" + large + ", 1)",
          large + "::SetProduct(" + large + ", ptr, 0)", large + "::SetRecipient(" + large + ", \"\", \"\")",
          "PlayUISound(2)"},
         true},
    };
    // The cases share one window, so each starts by undoing what an earlier one may have left: a
    // disabled window, a visible error frame and open dialogs. The record is emptied after that
    // and before the click.
    for (const auto &c : cases)
    {
        m_Display.nSchoolID = c.school;
        WQMsgList<SBMSG::GLINT_PRODUCT> list;
        list.push_back(Product(c.product, c.price, 1, c.type));
        m_Shop.SetProductList(list);
        m_Window->InitFrame();
        m_Window->MFrame::Show(true);
        m_Window->Enable(true);
        m_Window->BringToFront();
        m_Error->Show(false);
        for (const char *name : {"RaCGlintItemShopSetupSmall", "RaCGlintItemShopSetupLarge"})
            m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID(name));
        m_UI.Take();
        Click(c.button);
        EXPECT_EQ(c.calls, Calls()) << c.name;
        EXPECT_EQ(!c.disabled, m_Window->IsEnabled()) << c.name;
        // Recognised by the case's name, so renaming that row in the table means changing this
        // text too.
        const bool glintShort = std::string(c.name) == "Glint short by one";
        EXPECT_EQ(glintShort, m_Error->IsVisible()) << c.name;
        if (glintShort)
        {
            EXPECT_EQ("T2724/1", RaTestText(m_ErrorTitle));
            EXPECT_EQ("T2727/1", RaTestText(m_ErrorBody));
        }
        // The window itself sends nothing for these buttons; it opens a dialog or reports an
        // error.
        EXPECT_TRUE(Sent().empty()) << c.name;
    }
    // The school requirement holds on request too, and nothing is said on present.
    m_Display.nSchoolID = 8;
    WQMsgList<SBMSG::GLINT_PRODUCT> list;
    list.push_back(Product(SCHOOL_9, 10, 1, 0));
    m_Shop.SetProductList(list);
    // The last case of the table left the window disabled, and a disabled window ignores clicks.
    m_Window->Enable(true);
    m_Window->BringToFront();
    m_UI.Take();
    Click(102682);
    EXPECT_EQ(Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 33)"}, Calls());
    // Needs no new Enable, because the refused request just before it left the window enabled.
    Click(102676);
    // Checks just that no error was raised; the calls that open the dialog are covered by the
    // table above.
    const Lines present = Calls();
    EXPECT_EQ(std::count_if(present.begin(), present.end(),
                            [](const std::string &l) { return l.find("ShowError") != std::string::npos; }),
              0);
}

// The present box and the history are opened at once if their lists are loaded; otherwise the
// click sends a request and does nothing visible. The charge button sends its request and plays
// the sound without opening a tab.
TEST_F(RaCGlintItemShopMainFrameTest, TheInfoButtonsOpenTheirTabOrAskFirst)
{
    Open();
    const std::string body = "RaCGlintItemShopInfoBody";
    const std::string view = body + "::SetView(" + body + ", ";
    // Not loaded: the requests, nothing opened.
    Click(102658);
    Click(102660);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ((std::vector<int>{REQUEST_PRESENT_BOX, REQUEST_HISTORY}), Sent());
    EXPECT_TRUE(m_Window->IsEnabled());
    Click(102659);
    EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls());
    EXPECT_EQ(std::vector<int>{REQUEST_CHARGE}, Sent());
    // Loaded: the tabs.
    const int32_t flags[7] = {0, 0, 1, 1, 0, 0, 0}; // the Glint history and the box loaded
    m_Shop.SetEntryFlags(flags);
    // Confirms that flag entries 2 and 3 are the ones that mark lists 0 and 4 as loaded, so that a
    // wrong index fails here and not in the cases below.
    ASSERT_EQ(1, m_Shop.IsListLoaded(0));
    ASSERT_EQ(1, m_Shop.IsListLoaded(4));
    // Opening the tab plays a sound of its own and each button plays one too, hence two per case.
    // The position differs: 102658 and 102656 play theirs before opening, 102660 and 102661 after.
    const struct
    {
        int32_t button;
        Lines calls;
    } cases[] = {
        {102658, {"PlayUISound(2)", body + "::BringToFront()", view + "5)", "PlayUISound(2)"}},
        {102660, {body + "::BringToFront()", view + "4)", "PlayUISound(2)", "PlayUISound(2)"}},
        {102656, {"PlayUISound(2)", body + "::BringToFront()", view + "0)", "PlayUISound(2)"}},
        {102661, {body + "::BringToFront()", view + "9)", "PlayUISound(2)", "PlayUISound(2)"}},
    };
    for (const auto &c : cases)
    {
        // Opening the info body disables the window, so it has to be enabled again before the next
        // button can act.
        m_Window->Enable(true);
        m_UI.m_Page.GetRoot()->HideFrameById(RaFindUIClassID(body.c_str()));
        m_UI.Take();
        Click(c.button);
        EXPECT_EQ(c.calls, Calls()) << c.button;
        EXPECT_FALSE(m_Window->IsEnabled()) << c.button;
        EXPECT_TRUE(Shown(body.c_str())) << c.button;
    }
    EXPECT_TRUE(Sent().empty());
    // The Glint present: the small dialog with the charge product.
    m_Window->Enable(true);
    m_UI.Take();
    // The charge product is not among the products on sale in Catalogue; it is found by its id in
    // the product table.
    Click(102657);
    const std::string small = "RaCGlintItemShopSetupSmall";
    EXPECT_EQ((Lines{small + "::BringToFront()", small + "::SetPage(" + small + ", 8)",
                     small + "::SetProduct(" + small + ", ptr, -1)", "PlayUISound(2)"}),
              Calls());
    EXPECT_FALSE(m_Window->IsEnabled());
}

// Closing goes through the main menu frame, so the window does not hide itself here. The rest
// shows that a disabled window ignores every control and mouse button, and that its radios are put
// right whenever it is enabled or disabled.
TEST_F(RaCGlintItemShopMainFrameTest, CloseAndADisabledWindow)
{
    Open();
    Click(259);
    EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameMainMenuFrame::SelectMenu(0, 1)"}), Calls());

    m_Window->Enable(false);
    // Unchecked by hand to imitate a radio that changed while the window could not react.
    m_Radios[0]->SetCheck(false);
    for (int32_t id : {102656, 102657, 102658, 102659, 102660, 102661, 102665, 102668, 259, 102670, 102676, 102682})
        Click(id);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(0, m_Window->GetCategory());
    EXPECT_EQ(0, m_Window->GetPageStart(0));
    POINT at = {400, 20};
    EXPECT_FALSE(m_Window->OnLButtonDown(&at));
    EXPECT_FALSE(m_Window->OnLButtonUp(&at));
    // Enabled again: the current category's radio checked again.
    Click(102665);
    // The click just before was ignored, so tab 0 is still current and its radio is the one
    // checked again, not that of 102665.
    m_Window->Enable(true);
    EXPECT_TRUE(m_Radios[0]->GetCheck());
    Click(102665);
    m_Radios[1]->SetCheck(false);
    // Disabling restores the radio as well, this time for tab 1, which the accepted click
    // selected.
    m_Window->Enable(false);
    EXPECT_TRUE(m_Radios[1]->GetCheck());
}

// The slot is found from the hovered control's rectangle and not from a pointer position, so a
// small probe button is moved around and passed in.
TEST_F(RaCGlintItemShopMainFrameTest, TheTooltipDescribesTheSlotUnderThePointer)
{
    Open();
    // A hovered control (rectangle 20 x 20 at the window's coordinates) by its place.
    MButton *probe = RaTestAddChild(RaTestNode(m_Window), new MButton, 999, 20, 20);
    // Overlap is enough. At x = 340 the probe reaches 360, past slot 1's left edge at 359, so it
    // counts; at 330 it reaches 350 and falls between slots 0 and 1. At (400, 327) it is below
    // slot 1, which ends at 326, but reaches 347 and so touches slot 4, which starts at 346.
    const struct
    {
        POINT at;
        int slot;
    } cases[] = {
        {{150, 100}, 0}, {{300, 300}, 0},  {{340, 100}, 1}, {{500, 320}, 1},
        {{600, 200}, 2}, {{150, 400}, 3},  {{335, 400}, 4}, // the fifth slot's left edge is 351
        {{700, 560}, 5}, {{330, 100}, -1}, {{10, 10}, -1},  {{330, 330}, -1},
        {{700, 400}, 5}, {{711, 400}, -1}, {{400, 327}, 4},
    };
    for (const auto &c : cases)
    {
        const POINT at = c.at;
        RaTestNode(probe)->SetPosition(&at);
        // A fresh request for each position, so that bShow cannot be left over from the one
        // before.
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(probe, &request);
        EXPECT_EQ(c.slot >= 0, request.bShow) << at.x << "," << at.y;
        // At most one highlight is lit, and a position outside all slots must also put out the one
        // lit by the previous position.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(i == c.slot ? 1 : 0, Frame(102712 + i)) << at.x << "," << at.y << " slot " << i;
        if (c.slot < 0)
            continue;
        EXPECT_EQ(m_Desc, request.pToolTip);
        EXPECT_EQ(255, request.nPlacement);
        EXPECT_EQ(RaTestNode(m_Window), request.pAnchor);
        // The offsets are relative to the window and follow the columns. Slot 4 uses 515 like slot
        // 1 above it, although its area for hovering begins further left.
        const POINT where[6] = {{319, 163}, {515, 163}, {710, 163}, {319, 414}, {515, 414}, {710, 414}};
        EXPECT_EQ(where[c.slot].x, request.ptOffset.x);
        EXPECT_EQ(where[c.slot].y, request.ptOffset.y);
        EXPECT_EQ(0, request.nDelayMs);
    }
    // The texts: the first product's description with its line break.
    const POINT first = {170, 100};
    RaTestNode(probe)->SetPosition(&first);
    RaSToolTipRequest request;
    m_Window->PrepareToolTip(probe, &request);
    EXPECT_EQ("PW", RaTestText(m_DescBoxes[0]));
    EXPECT_EQ("T2703/1:1000", RaTestText(m_DescBoxes[1]));
    // The table's <br> becomes a carriage return and line feed for the edit box.
    EXPECT_EQ("one\r\ntwo", RaTestText(m_DescBoxes[2]));
    // An empty description still names and prices the product.
    const POINT second = {370, 100};
    RaTestNode(probe)->SetPosition(&second);
    m_Window->PrepareToolTip(probe, &request);
    EXPECT_EQ("PX", RaTestText(m_DescBoxes[0]));
    EXPECT_EQ("T2704/1:5000", RaTestText(m_DescBoxes[1]));
    EXPECT_EQ("", RaTestText(m_DescBoxes[2]));
    // A control without an id over slot 0: nothing, every highlight off.
    MButton *unnamed = RaTestAddChild(RaTestNode(m_Window), new MButton, 0, 20, 20, 170, 100);
    // Slot 1 was lit by the call before, so frame 0 on its highlight shows that the early exit
    // still clears.
    RaSToolTipRequest none;
    m_Window->PrepareToolTip(unnamed, &none);
    EXPECT_FALSE(none.bShow);
    EXPECT_EQ(0, Frame(102713));
    // A disabled window: nothing, the highlight left as it was.
    RaTestNode(probe)->SetPosition(&first);
    m_Window->PrepareToolTip(probe, &request);
    // Makes sure slot 0 is lit first; otherwise the check after disabling would prove nothing.
    ASSERT_EQ(1, Frame(102712));
    m_Window->Enable(false);
    m_Window->PrepareToolTip(probe, &none);
    EXPECT_FALSE(none.bShow);
    EXPECT_EQ(1, Frame(102712));
}

TEST_F(RaCGlintItemShopMainFrameTest, FundsErrorsAndTheErrorFrame)
{
    Open();
    // Price type 1 goes to the general error box with message 25. Types 0 and 2 bring up the
    // shop's own error frame, the one that offers the charge button.
    m_Window->ShowFundsError(1);
    EXPECT_EQ((Lines{"RaCGameError1Frame::ShowError(RaCGameError1Frame, 25)", "PlayUISound(3)"}), Calls());
    EXPECT_FALSE(m_Error->IsVisible());
    m_Window->ShowFundsError(0);
    EXPECT_EQ(Lines{"PlayUISound(3)"}, Calls());
    EXPECT_TRUE(m_Error->IsVisible());
    EXPECT_TRUE(m_Error->IsActive());
    // Centred on 1024 x 768, order 210.
    const POINT position = RaTestPositionOf(m_Error);
    EXPECT_EQ(362, position.x);
    EXPECT_EQ(324, position.y);
    EXPECT_EQ(210, m_Error->GetOrder());
    // 103219 only hides it.
    m_Error->OnNotify(m_ErrorClose, 0x10000);
    EXPECT_FALSE(m_Error->IsVisible());
    // The error frame does not disable the window when it is shown, so there is nothing to restore
    // when it closes.
    EXPECT_TRUE(m_Window->IsEnabled());
    EXPECT_TRUE(Calls().empty());
    // 103218 hides it and opens the charge tab through the main window.
    m_Window->ShowFundsError(2);
    m_UI.Take();
    m_Error->OnNotify(m_ErrorCharge, 0x10000);
    EXPECT_FALSE(m_Error->IsVisible());
    EXPECT_FALSE(m_Window->IsEnabled());
    const std::string body = "RaCGlintItemShopInfoBody";
    // One sound here against two for button 102656, because the tab is opened directly, without
    // that button's own click sound.
    EXPECT_EQ((Lines{body + "::BringToFront()", body + "::SetView(" + body + ", 0)", "PlayUISound(2)"}), Calls());
    // Without a main window 103218 only hides it.
    m_Window->FinishFrame();
    m_Error->SetTexts("a", "b");
    m_UI.Take();
    // After FinishFrame the manager no longer knows a main window, so there is nothing through
    // which to open the charge tab.
    m_Error->OnNotify(m_ErrorCharge, 0x10000);
    EXPECT_FALSE(m_Error->IsVisible());
    EXPECT_TRUE(Calls().empty());
}

// Boxes are found by id and each is filled on its own, so a page that lacks one still shows the
// others.
TEST_F(RaCGlintItemShopMainFrameTest, TheDescriptionFillsItsBoxesInOrderAndSkipsAMissingOne)
{
    for (MEditBox *box : m_DescBoxes)
        EXPECT_EQ("", RaTestText(box)) << "emptied at creation";
    m_Desc->SetDescription("name", "price", "");
    EXPECT_EQ("name", RaTestText(m_DescBoxes[0]));
    EXPECT_EQ("price", RaTestText(m_DescBoxes[1]));
    EXPECT_EQ("", RaTestText(m_DescBoxes[2]));
    // A page without the price box.
    auto *other = RaTestAddChild(RaTestNode(m_UI.m_Page.GetRoot()), new RaCGlintItemShopItemDesc, 0, 200, 200);
    MEditBox *name = RaTestAddChild(RaTestNode(other), new MEditBox, 102720, 180, 40);
    MEditBox *description = RaTestAddChild(RaTestNode(other), new MEditBox, 102722, 180, 40, 0, 50);
    other->InitFrame();
    // Box 102721 is absent, so "p" is dropped; "d" must still land in 102722 and not move up into
    // the gap.
    other->SetDescription("n", "p", "d");
    EXPECT_EQ("n", RaTestText(name));
    EXPECT_EQ("d", RaTestText(description));
}

TEST_F(RaCGlintItemShopMainFrameTest, AnyCountsAndPricesArePagedAndFormatted)
{
    Open();
    // The lowest 64-bit value has no positive counterpart, so formatting it by negating first
    // would overflow. The sign must also stay out of the grouping in threes.
    m_Window->SetMoneyText(INT64_MIN);
    EXPECT_EQ("-9,223,372,036,854,775,808", Text(102662));
    m_Window->SetMoneyText(0);
    EXPECT_EQ("0", Text(102662));
    m_Window->SetGlintText(-5);
    EXPECT_EQ("T2703/1:-5", Text(102663));
    WQMsgList<SBMSG::GLINT_PRODUCT> list;
    list.push_back(Product(FIRST, INT64_MAX, 1, 0));
    list.push_back(Product(FIRST + 1, INT64_MIN, 1, 7));
    m_Shop.SetProductList(list);
    m_Window->BringToFront();
    EXPECT_EQ("T2703/1:9223372036854775807", Text(102694));
    EXPECT_EQ("??", Text(102695));
    // The numbers are written as given, without limiting them to a sensible page range.
    m_Window->SetPageText(INT32_MAX, INT32_MIN);
    EXPECT_EQ("2147483647/-2147483648", Text(102718));
}
