// The premium shop's info body with its seven panels on a frame root of the tests: the body with its
// loose controls, the panels and the list controls by id, a test frame under the main window's class
// id, the confirm and first error boxes' test frames and the small dialog with its message panel;
// the recording browser behind the body's browser interface; the shop manager with histories set
// through its setters and a product table written with the table writer; the own name (slot 4) and
// stat record (slot 7); the request sender with the recording server object at -8; the screen-call
// rows and sounds recorded.
#include "RaCGlintItemShopInfoBody.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"

#include "RaAVATARINFO.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaGameDetails.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCGlintProductDB.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "SbMsgRecords.h"
#include "SbTableWriter.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"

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
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Body = RaCGlintItemShopInfoBody;
using ListBody = RaCGlintItemShopInfoListBody;
using Lines = std::vector<std::string>;

// Hands messages for receiver -8 on to the server object and returns its answer. Any other
// receiver gets 0, as does -8 while no server object is set. The base class sees each message
// first, and its result is dropped.
class ServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};

enum
{
    BOXED = 300,     // in the product table, on sale
    OFF_SALE = 301,  // in the product table, not on sale
    NO_RECORD = 302, // in no table
    REQUEST_CHARGE = 21050,
    // The ids from here on are compared with those of the recorded requests.
    REQUEST_NEW = 21071,
    REQUEST_RECEIVED = 21073,
    REQUEST_GIVEN = 21075,
    REQUEST_TEASES = 21077,
    REQUEST_HISTORY = 21079,
    REQUEST_DELETE = 21081,
};

// Writes the whole fixed field, the text and then zeros, so nothing of an earlier value stays
// behind. A text of N or more characters is cut and gets no terminator, so test texts have to be
// shorter than the field.
template <size_t N> void SetWide(char16_t (&field)[N], const std::u16string &text)
{
    for (size_t i = 0; i < N; ++i)
        field[i] = i < text.size() ? text[i] : u'\0';
}

// The values as 32-bit integers with the lowest byte first, to compare with a request's body:
// Ints({1, 2}) gives the bytes 1 0 0 0 2 0 0 0. The cast to unsigned makes the shift independent
// of the sign.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (int32_t v : values)
        for (int k = 0; k < 4; ++k)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
    return bytes;
}

// The install's "charge" file (none for a null base) in a scratch working folder for the object's
// life: the shop manager reads its address base from there when it is made.
class ChargeInstall
{
  public:
    // With a null buffer getcwd allocates the path itself, which is why the destructor frees it.
    // The old folder is noted before the change, and the change comes before Write, which uses a
    // relative file name.
    explicit ChargeInstall(const char *base) : m_Old(getcwd(nullptr, 0))
    {
        EXPECT_EQ(0, chdir(m_Dir.Path().c_str()));
        Write(base);
    }
    ~ChargeInstall()
    {
        // Members are destroyed after this body, so the working folder has already moved out of
        // the scratch folder when m_Dir goes.
        EXPECT_EQ(0, chdir(m_Old));
        std::free(m_Old);
    }
    // A copy would free m_Old a second time and switch folders twice.
    ChargeInstall(const ChargeInstall &) = delete;
    ChargeInstall &operator=(const ChargeInstall &) = delete;
    void Write(const char *base)
    {
        // Removing the file first keeps two cases apart: null leaves no file, an empty string
        // leaves an empty one.
        std::remove("charge");
        if (!base)
            return;
        FILE *fp = std::fopen("charge", "w");
        ASSERT_NE(nullptr, fp);
        std::fputs(base, fp);
        std::fclose(fp);
    }

  private:
    ScratchDir m_Dir;
    char *m_Old;
};

class RaCGlintItemShopInfoBodyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RaResetTestBrowsers();
        // Set before a body exists that could open a browser; TearDown sets it back to null.
        Body::SetBrowserFactory(&RaNewTestBrowser);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        LoadTables();
        m_Stats.glintHand = 2000;
        // The record is handed over by address, so a test that changes m_Stats.glintHand later
        // changes the balance the panels read.
        m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO, 5, &m_Stats);
        m_Manager.SetUIObjectSlot(4, 5, "Hero");
        // Gives the sender the account name that box 102736 is expected to show. The request
        // itself is cleared with the others at the end of the set-up.
        m_Sender.SendLoginAuthReq("player1", "pw", 0);
        // The tests expect title frames 0 to 5, so the picture has six.
        m_Resources->Add(new MTestResource2D("Titles", 6));

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        root->SetControl(m_UI.m_Page.GetControl());
        m_Main = m_UI.m_Page.AddFrame("RaCGlintItemShopMainFrame");
        for (const char *name : {"RaCGameError1Frame", "RaCGameError2Frame"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        // The dialog gets its message panel but not the other three, so opening a present and
        // answering a request must also work without those.
        m_Dialog = RaTestAddChild(rootNode, new RaCGlintItemShopSetupSmall, 0, 300, 200);
        auto *message = RaTestAddChild(RaTestNode(m_Dialog), new RaCGlintItemShopSetupSmallMessage, 0, 280, 60);
        for (int32_t id : {103168, 103169})
            m_Boxes[id] = RaTestAddChild(RaTestNode(message), new MEditBox, id, 200, 16);
        m_Body = RaTestAddChild(rootNode, new Body, 0, 800, 600);
        BuildBody();
        // Bound once the tree is complete, so the images that Picture names can be found among the
        // resources.
        RaTestNode(m_Body)->Bind(m_Resources->GetResources());
        m_Dialog->InitFrame();
        m_Dialog->Show(false);
        // Both InitFrame calls need the children in place, because panels register and controls
        // are looked up during the set-up.
        m_Body->InitFrame();
        // The qualified name calls MFrame's version without virtual dispatch, so a derived class's
        // own Show does not run. Open shows the body in the same way.
        m_Body->MFrame::Show(false);
        m_Main->Show(true);
        // Shown but disabled, the state in which an open body leaves the main window; the close
        // tests check that it is enabled again.
        m_Main->Enable(false);
        // The set-up sends requests and records calls of its own. Both records are emptied so that
        // a test sees only what it caused.
        m_Server.m_Requests.clear();
        m_UI.Take();
    }
    void TearDown() override
    {
        // Undoes the SetControl of the set-up while the page still exists. The product table and
        // the browser factory are global and outlive the fixture, so they are reset as well.
        m_UI.m_Page.GetRoot()->SetControl(nullptr);
        g_RaCGlintProductDB.Reload();
        Body::SetBrowserFactory(nullptr);
    }

    // Position comes before size here, the other way round from RaTestAddChild. Whatever is a kit
    // control by its static type is also noted in m_Controls, where Click and Visible look it up;
    // a second object with the same id would replace the first.
    template <class T>
    T *Add(MIBase2D *parent, T *object, int32_t id, int32_t x = 10, int32_t y = 10, int32_t w = 40, int32_t h = 20)
    {
        RaTestAddChild(parent, object, id, w, h, x, y);
        if constexpr (std::is_base_of_v<MIBase2D, T>)
            m_Controls[id] = object;
        return object;
    }
    // A static with the Titles image, so that TitleFrame can read which title was chosen.
    MStatic *Picture(MIBase2D *parent, int32_t id)
    {
        auto *picture = Add(parent, new MStatic, id, 0, 0, 100, 30);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Titles";
        picture->SetImageInfo(&image);
        return picture;
    }
    void BuildBody()
    {
        MIBase2D *body = m_Body;
        for (int32_t id : {102800, 102801, 102802, 102803, 102812, 259, 102990})
            Add(body, new MButton, id);
        // These two boxes are kept in both maps, because the tests ask for their visibility as
        // well as their text.
        for (int32_t id : {102804, 102805})
            m_Boxes[id] = Add(body, new MEditBox, id);
        Picture(body, 102811);
        m_Area = Add(body, new MStatic, 102810, 100, 50, 600, 400);
        m_Notice = RaTestAddChild(m_Area, new MEditBox, 102806, 300, 100);
        // The result panel hangs under the area, one level deeper than the other panels, and is
        // still expected to register with the body.
        m_Result = RaTestAddChild(m_Area, new RaCGlintItemShopInfoPurchaseResult, 0, 300, 200);
        for (int32_t id : {102752, 102753, 102754, 102755})
            m_Boxes[id] = RaTestAddChild(RaTestNode(m_Result), new MEditBox, id, 100, 16);
        m_NoticePanel = RaTestAddChild(body, new RaCGlintItemShopInfoChargeNotice, 0, 300, 100);
        Add(RaTestNode(m_NoticePanel), new MButton, 102768);
        for (int32_t id : {102769, 102770})
            m_Boxes[id] = RaTestAddChild(RaTestNode(m_NoticePanel), new MEditBox, id, 100, 16);
        m_ChargeTab = RaTestAddChild(body, new RaCGlintItemShopInfoChargeTabBody, 0, 300, 40);
        for (int32_t id : {102784, 102785})
            m_Radios[id] = RaTestAddChild(RaTestNode(m_ChargeTab), new MRadioButton, id, 40, 16);
        m_Account = RaTestAddChild(body, new RaCGlintItemShopInfoAccount, 0, 300, 40);
        for (int32_t id : {102736, 102737})
            m_Boxes[id] = RaTestAddChild(RaTestNode(m_Account), new MEditBox, id, 100, 16);
        m_Glint = RaTestAddChild(body, new RaCGlintItemShopInfoGlint, 0, 300, 40);
        m_Boxes[102738] = RaTestAddChild(RaTestNode(m_Glint), new MEditBox, 102738, 100, 16);
        m_List = RaTestAddChild(body, new ListBody, 0, 500, 300);
        MIBase2D *list = RaTestNode(m_List);
        Picture(list, 102928);
        m_GlintList = Add(list, new RaCGlintItemShopGlintHandleList, 102929);
        m_UsingList = Add(list, new RaCGlintItemShopUsingItemList, 102931);
        m_Presents = Add(list, new RaCGlintItemShopTakePresentList, 102932);
        // Five groups of five buttons, where button first + r belongs to row r of the shown page.
        // As the tests use them, 102936 on delete a received or given present, 102941 on answer a
        // request, 102946 on delete one, 102951 on open a present and 102956 on delete one from
        // the box.
        for (int32_t first : {102936, 102941, 102946, 102951, 102956})
            for (int r = 0; r < 5; ++r)
                Add(static_cast<MIBase2D *>(m_Presents), new MButton, first + r);
        for (int32_t id : {102961, 102962})
            Add(list, new MButton, id);
        m_PresentTab = RaTestAddChild(body, new RaCGlintItemShopInfoPresentTabBody, 0, 300, 40);
        for (int32_t id = 102976; id <= 102979; ++id)
            m_Radios[id] = RaTestAddChild(RaTestNode(m_PresentTab), new MRadioButton, id, 40, 16);
    }

    static void Load(int table, const SbTableWriter &rows)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        // A failed ASSERT leaves only this function, so the caller wraps each call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCGlintProductDB.LoadRows(table, bytes, RaCGlintProductDB::GetFileName(table)));
    }
    static void LoadTables()
    {
        g_RaCGlintProductDB.Reload();
        SbTableWriter products, categories;
        // Both products get a record, but only BOXED gets a category row. Neither is on sale yet:
        // that takes the shop's own list, which PutOnSale sets.
        for (int id : {BOXED, OFF_SALE})
        {
            products.AddInt(id).AddCharString("code").AddWordString(u"prod").AddWordString(u"d");
            products.AddWordString(u"sum").AddInt(0).AddInt(0).AddInt(0).EndRow();
        }
        categories.AddInt(BOXED).AddInt(6).EndRow();
        ASSERT_NO_FATAL_FAILURE(Load(RaCGlintProductDB::TABLE_PRODUCTS, products));
        ASSERT_NO_FATAL_FAILURE(Load(RaCGlintProductDB::TABLE_CATEGORIES, categories));
    }
    void PutOnSale()
    {
        WQMsgList<SBMSG::GLINT_PRODUCT> list;
        list.resize(1);
        list[0].productID = BOXED;
        list[0].productPrice = 100;
        list[0].dp_option = 1;
        m_Shop.SetProductList(list);
        // Makes sure the manager took the entry, so that a request refused later in the test has
        // another cause.
        ASSERT_NE(nullptr, m_Shop.FindProduct(BOXED));
    }
    // n presents in the box with ids 1 to n; the first of product p.
    void FillBox(int n, int32_t product = BOXED)
    {
        WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> box;
        box.resize(n);
        for (int i = 0; i < n; ++i)
        {
            box[i].idPresent = i + 1;
            // Only the first row takes the given product, so a test can put one odd present at the
            // top. A further call replaces the whole list, and FillBox(0) empties it.
            box[i].idProduct = i == 0 ? product : BOXED;
            SetWide(box[i].nameChar, u"giver");
            SetWide(box[i].memo, u"for you");
        }
        m_Shop.SetNewPresents(box);
    }
    void FillTeases(int n, int32_t product)
    {
        WQMsgList<SBMSG::GLINT_TEASE_HISTORY> teases;
        teases.resize(n);
        for (int i = 0; i < n; ++i)
        {
            // The ids start at 50, away from 1, 70 and 90 in the other lists, so the id in a
            // request shows which list it came from.
            teases[i].idTease = 50 + i;
            teases[i].idProduct = product;
            SetWide(teases[i].nameChar, u"teaser");
            SetWide(teases[i].memo, u"please");
        }
        m_Shop.SetTeaseHistory(teases);
    }
    void FillHistories(int n)
    {
        WQMsgList<SBMSG::GLINT_PRODUCT_HISTORY> history;
        history.resize(n);
        for (int i = 0; i < n; ++i)
            history[i].idPresent = 70 + i;
        // The second argument chooses the list: 0 fills the received presents with ids from 70, 1
        // the given ones with ids from 90. The same records serve both, with only the ids renewed
        // between the calls.
        m_Shop.SetPresentHistory(history, 0);
        for (int i = 0; i < n; ++i)
            history[i].idPresent = 90 + i;
        m_Shop.SetPresentHistory(history, 1);
        WQMsgList<SBMSG::GLINT_HISTORY> glint;
        glint.resize(n);
        m_Shop.SetGlintHistory(glint);
    }

    void Click(MIBase2D *target, int32_t id)
    {
        // The radio buttons are held in their own map and not in m_Controls, so that map is asked
        // first. An id in neither map throws.
        MIBase2D *control = m_Radios.count(id) ? m_Radios.at(id) : m_Controls.at(id);
        // The target is the frame that handles the click, not the control. Its OnNotify is called
        // directly and the control does not react by itself, so a radio button is not checked by
        // the click alone.
        dynamic_cast<RaCFrameCommon *>(target)->OnNotify(control, 0x10000);
    }
    bool Visible(int32_t id)
    {
        return m_Controls.at(id)->IsVisible();
    }
    static bool Shown(MObject *frame)
    {
        return RaTestNode(frame)->IsVisible();
    }
    std::string Text(int32_t id)
    {
        return RaTestText(m_Boxes.at(id));
    }
    int TitleFrame(int32_t id)
    {
        // Neither the cast nor the image is checked, so the id has to be one made by Picture.
        return static_cast<MStatic *>(m_Controls.at(id))->GetImage()->GetFrame();
    }
    std::vector<RecordedRequest> Sent()
    {
        // Reading empties the record, so each call covers just the requests since the one before.
        std::vector<RecordedRequest> sent = m_Server.m_Requests;
        m_Server.m_Requests.clear();
        return sent;
    }
    std::vector<int> SentIds()
    {
        std::vector<int> ids;
        // Goes through Sent and so empties the record too; a test that needs both id and body has
        // to call Sent and keep the result.
        for (const RecordedRequest &r : Sent())
            ids.push_back(r.id);
        return ids;
    }
    // Empties the recorded calls as it reads them. Hiding, showing children and bringing to the
    // front are dropped, so the expected lists can name just the sounds, error boxes and the like.
    Lines Calls()
    {
        Lines calls;
        for (const std::string &line : m_UI.Take())
            if (line.find("::Hide()") == std::string::npos && line.find("::ShowChildren(") == std::string::npos &&
                line.find("::BringToFront()") == std::string::npos)
                calls.push_back(line);
        return calls;
    }
    bool Called(const std::string &part)
    {
        // Uses up the recorded calls, so a second question after it sees only newer ones. To ask
        // twice about the same click, keep the lines that Calls returns.
        const Lines calls = Calls();
        return std::any_of(calls.begin(), calls.end(),
                           [&](const std::string &l) { return l.find(part) != std::string::npos; });
    }
    // The body opened on a tab as the main window does.
    void Open(int tab)
    {
        m_Body->MFrame::Show(true);
        m_Body->SelectTab(tab);
    }
    // The row buttons shown, by id.
    std::vector<int32_t> RowButtons()
    {
        std::vector<int32_t> shown;
        // Goes through all 25 ids, 102936 to 102960, in rising order, so the expected lists have
        // to be sorted the same way.
        for (int32_t id = 102936; id < 102961; ++id)
            if (Visible(id))
                shown.push_back(id);
        return shown;
    }

    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Members are destroyed in reverse order of declaration. Standing before the UI, this guard
    // closes and releases the context only after the UI members below, which use its resources,
    // are gone.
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
    // Comes before the server object, whose constructor is given the engine's m_pServer.
    ServerEngine m_Engine;
    RecordingServerObject m_Server{m_Engine.m_pServer};
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCUIMarker m_Marker;
    // Pairs of a text number and its count of arguments. Text 2701 with two arguments reads
    // "T2701/1:Hero,2050", text 2702 with none reads "T2702/1".
    SbNamedTexts m_Texts{{2701, 2}, {2702, 0}, {2703, 1}, {2705, 0}, {2706, 0}, {2708, 0}, {2728, 1}};
    RaMYAVATARINFO m_Stats;
    // Must stay ahead of m_Shop, whose constructor already needs the file.
    ChargeInstall m_Charge{"http://127.0.0.1/charge?"};
    RaCGlintItemShopMgr m_Shop;
    RaCFrameCommon *m_Main = nullptr;
    RaCGlintItemShopSetupSmall *m_Dialog = nullptr;
    Body *m_Body = nullptr;
    MStatic *m_Area = nullptr;
    MEditBox *m_Notice = nullptr;
    RaCGlintItemShopInfoPurchaseResult *m_Result = nullptr;
    RaCGlintItemShopInfoChargeNotice *m_NoticePanel = nullptr;
    RaCGlintItemShopInfoChargeTabBody *m_ChargeTab = nullptr;
    RaCGlintItemShopInfoAccount *m_Account = nullptr;
    RaCGlintItemShopInfoGlint *m_Glint = nullptr;
    ListBody *m_List = nullptr;
    RaCGlintItemShopGlintHandleList *m_GlintList = nullptr;
    RaCGlintItemShopUsingItemList *m_UsingList = nullptr;
    RaCGlintItemShopTakePresentList *m_Presents = nullptr;
    RaCGlintItemShopInfoPresentTabBody *m_PresentTab = nullptr;
    std::map<int32_t, MIBase2D *> m_Controls;
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int32_t, MRadioButton *> m_Radios;
};
} // namespace

TEST_F(RaCGlintItemShopInfoBodyTest, SetUpRegistersTheSevenPanelsCentresTheBodyAndHidesTheLooseControls)
{
    // The order of the array is the order of the panel indices, 0 to 6.
    const MObject *panels[] = {m_NoticePanel, m_ChargeTab, m_Account, m_Glint, m_Result, m_List, m_PresentTab};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(panels[i], m_Body->GetPanel(i)) << i;
    // Centred on the 1024 by 768 screen: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    EXPECT_EQ(112, RaTestPositionOf(m_Body).x);
    EXPECT_EQ(84, RaTestPositionOf(m_Body).y);
    EXPECT_EQ(Body::NO_TAB, m_Body->GetCurrentTab());
    for (int32_t id : {102800, 102801, 102802, 102803, 102812, 102990, 102810, 102811})
        EXPECT_FALSE(Visible(id)) << id;
    // The close box is the one button of the body that stays visible after the set-up, so the body
    // can be closed on any tab.
    EXPECT_TRUE(Visible(259));
    EXPECT_FALSE(Shown(m_Result));
    EXPECT_EQ("player1", Text(102736));
    EXPECT_EQ("Hero", Text(102737));
    EXPECT_EQ("T2705/1", Text(102769));
    EXPECT_EQ("T2706/1", Text(102770));
    EXPECT_TRUE(m_Radios[102784]->GetCheck());
    EXPECT_FALSE(m_Radios[102785]->GetCheck());
    EXPECT_TRUE(m_Radios[102976]->GetCheck());
}

TEST_F(RaCGlintItemShopInfoBodyTest, EachTabShowsItsPanelsAndControlsAndHidesTheRest)
{
    struct Case
    {
        int tab;
        std::vector<MObject *> panels;
        std::vector<int32_t> controls;
        int title; // -1 the title stays hidden
        int listType;
    };
    // The last row is a number without a page: 12 is still stored as the current tab, but shows no
    // panel and no control.
    const Case cases[] = {
        {0, {m_NoticePanel, m_ChargeTab, m_Account, m_Glint}, {102800, 102811}, 0, -1},
        {1, {}, {102800, 102801, 102810, 102804, 102805, 102811}, 0, -1},
        {2, {m_Account, m_Glint}, {102810, 102812, 102811}, 0, -1},
        {3, {m_Account, m_Glint, m_Result}, {102810, 102812, 102811}, 0, -1},
        {4, {m_Account, m_Glint, m_List, m_ChargeTab}, {102812, 102811}, 1, ListBody::TYPE_GLINT},
        {5, {m_Account, m_PresentTab, m_List}, {102812, 102811}, 3, ListBody::TYPE_BOX},
        {6, {m_Account, m_PresentTab, m_List}, {102812, 102811}, 3, ListBody::TYPE_RECEIVED},
        {7, {m_Account, m_PresentTab, m_List}, {102812, 102811}, 3, ListBody::TYPE_GIVEN},
        {8, {m_Account, m_PresentTab, m_List}, {102812, 102811}, 3, ListBody::TYPE_TEASES},
        {9, {m_Account, m_List}, {102812, 102811}, 2, ListBody::TYPE_USING},
        {12, {}, {}, -1, -1},
    };
    const std::vector<MObject *> all = {m_NoticePanel, m_ChargeTab, m_Account, m_Glint, m_Result, m_List, m_PresentTab};
    // 102802, 102803 and 102990 stand in no row of the table, so they must be hidden on every tab
    // tried here.
    const std::vector<int32_t> loose = {102800, 102801, 102802, 102803, 102804, 102805, 102810, 102811, 102812, 102990};
    for (const Case &c : cases)
    {
        // Every tab starts from a body that showed everything.
        for (MObject *panel : all)
            RaTestNode(panel)->Show(true);
        for (int32_t id : loose)
            m_Controls.at(id)->Show(true);
        // The title starts hidden, unlike the rest, so its showing is the tab's own doing. For tab
        // 12 it has to stay hidden.
        static_cast<MIBase2D *>(m_Controls.at(102811))->Show(false);
        Open(c.tab);
        EXPECT_EQ(c.tab, m_Body->GetCurrentTab());
        for (MObject *panel : all)
            EXPECT_EQ(std::count(c.panels.begin(), c.panels.end(), panel) == 1, Shown(panel))
                << "tab " << c.tab << " panel " << (std::find(all.begin(), all.end(), panel) - all.begin());
        for (int32_t id : loose)
            EXPECT_EQ(std::count(c.controls.begin(), c.controls.end(), id) == 1, Visible(id))
                << "tab " << c.tab << " control " << id;
        EXPECT_TRUE(Visible(259)) << c.tab;
        if (c.title >= 0)
        {
            EXPECT_EQ(c.title, TitleFrame(102811)) << c.tab;
        }
        if (c.listType >= 0)
        {
            EXPECT_EQ(c.listType, m_List->GetListType()) << c.tab;
        }
        if (c.tab >= 5 && c.tab <= 8)
        {
            // Tabs 5 to 8 stand for the present kinds 0 to 3, so tab 7 gives kind 2.
            EXPECT_EQ(c.tab - 5, m_Body->GetPresentKind());
        }
        // Tab 2 opens a browser, which must be gone before the next row starts.
        m_Body->CloseBrowser();
    }
}

TEST_F(RaCGlintItemShopInfoBodyTest, TabFourTwiceLeavesOneListAndTheHistoryRadio)
{
    FillHistories(3);
    Open(4);
    // Selecting the open tab again first hides its panels and then has to show them anew; the list
    // must not end up hidden or beside another one.
    Open(4);
    EXPECT_TRUE(Shown(m_List));
    EXPECT_EQ(ListBody::TYPE_GLINT, m_List->GetListType());
    EXPECT_TRUE(Visible(102929));
    EXPECT_FALSE(Visible(102931));
    EXPECT_FALSE(Visible(102932));
    // Kind 1 is the history: the second radio button is checked and the first cleared.
    EXPECT_EQ(1, m_ChargeTab->GetKind());
    EXPECT_FALSE(m_Radios[102784]->GetCheck());
    EXPECT_TRUE(m_Radios[102785]->GetCheck());
}

TEST_F(RaCGlintItemShopInfoBodyTest, APageWithoutPanelsStillShowsItsControls)
{
    // With every slot null, selecting a tab has to pass over the missing panels and still reach
    // the loose controls and the title.
    for (int i = 0; i < 7; ++i)
        m_Body->RegisterPanel(i, nullptr);
    Open(3);
    EXPECT_TRUE(Visible(102810));
    EXPECT_TRUE(Visible(102812));
    EXPECT_EQ(0, TitleFrame(102811));
    Open(4);
    EXPECT_TRUE(Visible(102812));
    EXPECT_EQ(1, TitleFrame(102811));
    // Out of range registrations store nothing.
    EXPECT_EQ(7, m_Body->RegisterPanel(7, m_List));
    EXPECT_EQ(nullptr, m_Body->GetPanel(7));
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheNoticeTabShowsTheNoticeTexts)
{
    Open(1);
    EXPECT_EQ("T2708/1", Text(102805));
    EXPECT_TRUE(m_Notice->IsVisible());
    EXPECT_EQ("", RaTestText(m_Notice));
    // No browser lies over the area on this tab, so it stays enabled; the charge page disables it.
    EXPECT_TRUE(m_Area->IsEnabled());
    Open(3);
    // The notice box and the result panel share the area, so the result tab has to take the notice
    // away.
    EXPECT_FALSE(m_Notice->IsVisible());
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheChargePageOpensInTheAreaAndIsAlways528By352)
{
    struct Case
    {
        int32_t width, height;
        std::string initialize;
    };
    // The body sits at (112, 84), the area at (100, 50) in it.
    const Case cases[] = {{600, 400, "Initialize(216,138,592,392,scroll)"},
                          {200, 100, "Initialize(216,138,192,92,scroll)"}};
    // The browser keeps 4 pixels from each edge of the area: x is 112 + 100 + 4 = 216, y is 84 +
    // 50 + 4 = 138, and the size is 600 - 8 = 592 by 400 - 8 = 392. The smaller area gives 192 by
    // 92.
    for (const Case &c : cases)
    {
        const RECT rect = {0, 0, c.width, c.height};
        m_Area->SetRect(&rect);
        g_BrowserCalls.clear();
        Open(2);
        ASSERT_NE(nullptr, m_Body->GetBrowser());
        EXPECT_FALSE(m_Area->IsEnabled());
        // The order counts as well: made at the area's size, sent to the address, then resized to
        // the same 528 by 352 whatever the area measures.
        EXPECT_EQ(
            (Lines{c.initialize, std::string("Navigate(") + m_Shop.GetChargeUrl() + ")", "Resize(216,138,528,352)"}),
            g_BrowserCalls);
        m_Body->CloseBrowser();
        EXPECT_EQ(nullptr, m_Body->GetBrowser());
        // Only the last two entries are compared, because the record still holds the calls of the
        // opening.
        EXPECT_EQ((Lines{"CloseWebPage", "gone"}), Lines(g_BrowserCalls.end() - 2, g_BrowserCalls.end()));
    }
    // The address names the account: the charge base, then the user number.
    EXPECT_EQ(0, std::string(m_Shop.GetChargeUrl()).find(m_Shop.GetChargeBase() + "gUsn="));
}

// The address names the account and the session: without a web base it goes nowhere, neither to a
// page nor into the log.
TEST_F(RaCGlintItemShopInfoBodyTest, WithoutAWebChargeBaseNoPageIsOpenedAndOnlyThatIsLogged)
{
    // A number that is easy to find in the log, where it must not appear. The last line of the
    // test sets it back to 0, since the detail is not part of the fixture.
    SetGameDetail(17, 1234);
    const struct
    {
        const char *base; // null: no "charge" file
        bool opened;
    } rows[] = {
        {nullptr, false},
        {"", false},
        {"gUsn=", false},
        {"file:///tmp/charge?", false},
        {"javascript:alert(1)//", false},
        {"httpx://127.0.0.1/?", false},
        {"http:", false},
        {"https://127.0.0.1/charge?", true},
        {"HTTP://127.0.0.1/charge?", true},
    };
    for (const auto &row : rows)
    {
        const std::string name = row.base ? row.base : "no file";
        m_Charge.Write(row.base);
        // Made after the file is written, and takes over as the singleton for this round; the next
        // line makes sure of it.
        RaCGlintItemShopMgr shop; // the one the body finds, with this base
        ASSERT_EQ(&shop, RaCGlintItemShopMgr::GetSingletonPtr());
        EXPECT_EQ(row.opened, shop.HasWebChargeBase()) << name;
        g_BrowserCalls.clear();
        DebugCapture log;
        Open(2);
        const bool navigated = std::find(g_BrowserCalls.begin(), g_BrowserCalls.end(),
                                         "Navigate(" + std::string(shop.GetChargeUrl()) + ")") != g_BrowserCalls.end();
        EXPECT_EQ(row.opened, navigated) << name;
        if (!row.opened)
        {
            // A refused base must not even lead to a browser being made, let alone to a page.
            EXPECT_TRUE(g_BrowserCalls.empty()) << name;
            EXPECT_NE(std::string::npos, log.Text().find("the charge page has no http or https base")) << name;
        }
        // Checked for the accepted bases too: an opened page must not put the account or the
        // session number into the log either.
        for (const char *secret : {"gUsn", "user_id", "player1", "1234"})
            EXPECT_EQ(std::string::npos, log.Text().find(secret)) << name << ": " << log.Text();
        m_Body->CloseBrowser();
    }
    SetGameDetail(17, 0);
}

TEST_F(RaCGlintItemShopInfoBodyTest, WithoutTheAreaNoPageIsOpened)
{
    // A page whose body holds no control 102810.
    m_Area->SetControlID(0);
    Open(2);
    EXPECT_TRUE(g_BrowserCalls.empty());
}

TEST_F(RaCGlintItemShopInfoBodyTest, EveryCloseButtonClosesTheBrowserAndEnablesTheMainWindow)
{
    for (int32_t id : {259, 102801, 102802, 102803, 102812})
    {
        Open(2);
        ASSERT_TRUE(m_Body->IsActive()) << id;
        // Disabled again in each round, because the click of the round before has enabled it.
        m_Main->Enable(false);
        m_UI.Take();
        g_BrowserCalls.clear();
        Click(m_Body, id);
        EXPECT_EQ((Lines{"CloseWebPage", "gone"}), g_BrowserCalls) << id;
        EXPECT_EQ(nullptr, m_Body->GetBrowser());
        EXPECT_FALSE(Shown(m_Body)) << id;
        EXPECT_FALSE(m_Body->IsActive()) << id;
        EXPECT_TRUE(m_Main->IsEnabled()) << id;
        // Closing plays sound 3, while the buttons that lead on to something play sound 2.
        EXPECT_EQ(Lines{"PlayUISound(3)"}, Calls()) << id;
    }
    // The process hides the body through the root: no sound, the browser gone all the same.
    Open(2);
    m_Main->Enable(false);
    m_UI.Take();
    g_BrowserCalls.clear();
    m_UI.m_Page.GetRoot()->HideFrameById(Body::CLASS_ID);
    EXPECT_EQ((Lines{"CloseWebPage", "gone"}), g_BrowserCalls);
    EXPECT_FALSE(m_Body->IsActive());
    EXPECT_TRUE(m_Main->IsEnabled());
    EXPECT_TRUE(Calls().empty());
}

// From the charge tab, where the shop's charge button leads, and from the notice tab.
TEST_F(RaCGlintItemShopInfoBodyTest, TheOpenButtonSelectsTheChargePage)
{
    for (int tab : {0, 1})
    {
        Open(tab);
        // Click would reach the body even if the button were hidden, so its visibility is asserted
        // first.
        ASSERT_TRUE(Visible(102800)) << tab;
        m_UI.Take();
        Click(m_Body, 102800);
        EXPECT_EQ(2, m_Body->GetCurrentTab()) << tab;
        EXPECT_NE(nullptr, m_Body->GetBrowser()) << tab;
        EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls()) << tab;
        m_Body->CloseBrowser();
    }
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheGlintPanelShowsTheBalanceOfTheMomentItShows)
{
    m_Stats.glintHand = 750;
    Open(0);
    EXPECT_EQ("T2703/1:750", Text(102738));
    // The balance changes without any notice to the panel. Seeing 9000 after 750 shows that it is
    // read anew when the panel is shown.
    m_Stats.glintHand = 9000;
    Open(4);
    EXPECT_EQ("T2703/1:9000", Text(102738));
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheAccountPanelWithoutANameShowsAnEmptyBox)
{
    m_Manager.SetUIObjectSlot(4, 0, nullptr);
    // The old text shows that a missing name empties the box rather than leaving it as it was.
    // InitFrame is run again because the name is read there.
    m_Boxes[102737]->SetText("old");
    m_Account->InitFrame();
    EXPECT_EQ("", Text(102737));
    // The account name does not come from slot 4, so it stays when that slot is emptied.
    EXPECT_EQ("player1", Text(102736));
    m_Account->SetNameText("Other");
    EXPECT_EQ("Other", Text(102737));
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheMemberPageButtonAsksTheConfirmBox)
{
    Open(0);
    m_UI.Take();
    Click(m_NoticePanel, 102768);
    // The click does no more than raise question 34 in the second error box; a sound would show up
    // as a further line.
    EXPECT_EQ(Lines{"RaCGameError2Frame::ShowError(RaCGameError2Frame, 34)"}, Calls());
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheChargeTabsRadiosOpenTabsOrAskForTheHistoryOnce)
{
    Open(0);
    m_UI.Take();
    Click(m_ChargeTab, 102785);
    // While no history is loaded the click only asks the server for it: tab, radio buttons and
    // sounds stay as they were.
    EXPECT_EQ(std::vector<int>{REQUEST_HISTORY}, SentIds());
    EXPECT_EQ(0, m_Body->GetCurrentTab());
    EXPECT_TRUE(m_Radios[102784]->GetCheck());
    EXPECT_FALSE(m_Radios[102785]->GetCheck());
    EXPECT_TRUE(Calls().empty());
    // The answer opens tab 4 through the main window.
    FillHistories(2);
    // Flag 2 marks the Glint history as loaded. From here on the radio button switches the tab and
    // sends no request.
    const int32_t flags[7] = {0, 0, 1, 0, 0, 0, 0};
    m_Shop.SetEntryFlags(flags);
    m_Body->SelectTab(4);
    EXPECT_TRUE(m_Radios[102785]->GetCheck());
    EXPECT_FALSE(m_Radios[102784]->GetCheck());
    m_UI.Take();
    Click(m_ChargeTab, 102784);
    EXPECT_EQ(0, m_Body->GetCurrentTab());
    Click(m_ChargeTab, 102785);
    EXPECT_EQ(4, m_Body->GetCurrentTab());
    // Covers both clicks above, since nothing has read the requests in between.
    EXPECT_TRUE(SentIds().empty());
    EXPECT_EQ((Lines{"PlayUISound(2)", "PlayUISound(2)"}), Calls());
    // Another kind leaves the radios.
    m_ChargeTab->SetKind(7);
    EXPECT_TRUE(m_Radios[102785]->GetCheck());
}

TEST_F(RaCGlintItemShopInfoBodyTest, TheChargeResultIsWorkedInSixtyFourBits)
{
    struct Case
    {
        int32_t before, after;
        std::string paid, added, balance;
    };
    // Added is after minus before, and paid is a hundred times that: 2050 - 2000 = 50 gives 5,000.
    // In the third row 30000000 times 100 no longer fits 32 bits; in the last even the difference,
    // 4294967295, does not fit a signed 32-bit value.
    const Case cases[] = {
        {2000, 2050, "5,000", "50", "T2701/1:Hero,2050"},
        {2000, 1990, "-1,000", "-10", "T2701/1:Hero,1990"},
        {0, 30000000, "3,000,000,000", "30000000", "T2701/1:Hero,30000000"},
        {-2147483647 - 1, 2147483647, "429,496,729,500", "4294967295", "T2701/1:Hero,2147483647"},
    };
    for (const Case &c : cases)
    {
        m_Stats.glintHand = c.before;
        m_Body->ShowChargeResult(c.after);
        EXPECT_EQ("T2702/1", Text(102752));
        EXPECT_EQ(c.paid, Text(102753)) << c.after;
        EXPECT_EQ(c.added, Text(102754)) << c.after;
        EXPECT_EQ(c.balance, Text(102755)) << c.after;
    }
    // Without the panel nothing is written.
    m_Body->RegisterPanel(Body::PANEL_CHARGE_RESULT, nullptr);
    m_Body->ShowChargeResult(1);
    // The box still shows the last row of the table, so the call with 1 has written nothing.
    EXPECT_EQ("T2701/1:Hero,2147483647", Text(102755));
}

TEST_F(RaCGlintItemShopInfoBodyTest, PresentTabsSwitchWhenLoadedAndAskOtherwise)
{
    Open(5);
    m_UI.Take();
    const int requests[] = {REQUEST_NEW, REQUEST_RECEIVED, REQUEST_GIVEN, REQUEST_TEASES};
    for (int i = 0; i < 4; ++i)
    {
        // Nothing is loaded yet, so each button sends its own request and the body stays on tab 5
        // without a sound.
        Click(m_PresentTab, 102976 + i);
        EXPECT_EQ(std::vector<int>{requests[i]}, SentIds()) << i;
        EXPECT_EQ(5, m_Body->GetCurrentTab()) << i;
        EXPECT_TRUE(Calls().empty()) << i;
    }
    // Flags 3 to 6 belong to the four present lists, in the order of tabs 5 to 8.
    const int32_t flags[7] = {0, 0, 0, 1, 1, 1, 1};
    m_Shop.SetEntryFlags(flags);
    // Runs backwards so that the first click really leaves tab 5, which is still open.
    for (int i = 3; i >= 0; --i)
    {
        Click(m_PresentTab, 102976 + i);
        EXPECT_TRUE(SentIds().empty()) << i;
        EXPECT_EQ(5 + i, m_Body->GetCurrentTab()) << i;
        EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls()) << i;
    }
    // Index 0 checks the first button only; the others change nothing.
    for (int32_t id = 102976; id <= 102979; ++id)
        m_Radios[id]->SetCheck(id == 102978);
    m_PresentTab->SelectPresentTab(2);
    EXPECT_TRUE(m_Radios[102978]->GetCheck());
    EXPECT_FALSE(m_Radios[102976]->GetCheck());
    m_PresentTab->SelectPresentTab(0);
    for (int32_t id = 102976; id <= 102979; ++id)
        EXPECT_EQ(id == 102976, m_Radios[id]->GetCheck()) << id;
}

TEST_F(RaCGlintItemShopInfoBodyTest, EachListKindShowsItsListButtonsAndTitle)
{
    FillBox(3);
    FillTeases(4, BOXED);
    FillHistories(2);
    struct Case
    {
        int kind;
        int32_t type;
        int32_t list;
        int32_t rows;
        std::vector<int32_t> buttons;
        int title;
    };
    // The kind given to SetListKind is numbered apart from the list type and from the tab. Each
    // button group shows one button per row: four requests show 102941 to 102944 and 102946 to
    // 102949, while the fifth button of either group stays hidden.
    const Case cases[] = {
        {0, ListBody::TYPE_GLINT, 102929, 2, {}, 1},
        {1, ListBody::TYPE_USING, 102931, 0, {}, 2},
        {2, ListBody::TYPE_TEASES, 102932, 4, {102941, 102942, 102943, 102944, 102946, 102947, 102948, 102949}, 5},
        {3, ListBody::TYPE_BOX, 102932, 3, {102951, 102952, 102953, 102956, 102957, 102958}, 3},
        {4, ListBody::TYPE_RECEIVED, 102932, 2, {102936, 102937}, 3},
        {5, ListBody::TYPE_GIVEN, 102932, 2, {102936, 102937}, 4},
    };
    for (const Case &c : cases)
    {
        m_List->SetListKind(c.kind);
        EXPECT_EQ(c.type, m_List->GetListType()) << c.kind;
        EXPECT_EQ(0, m_List->GetFirst());
        EXPECT_EQ(c.rows, m_List->GetRows()) << c.kind;
        for (int32_t id : {102929, 102931, 102932})
            EXPECT_EQ(id == c.list, Visible(id)) << c.kind << " " << id;
        if (c.list == 102932)
        {
            // For the present lists the list type and the source share their numbers, so one can
            // be compared with the other.
            EXPECT_EQ(c.type, m_Presents->GetSource()) << c.kind;
        }
        EXPECT_EQ(c.buttons, RowButtons()) << c.kind;
        EXPECT_TRUE(Visible(102961));
        EXPECT_TRUE(Visible(102962));
        EXPECT_EQ(c.title, TitleFrame(102928)) << c.kind;
    }
    // An empty list: no row, no row button.
    FillBox(0);
    // A new list alone does not redraw the page, so the kind is set again to read it.
    m_List->SetListKind(3);
    EXPECT_EQ(0, m_List->GetRows());
    EXPECT_TRUE(RowButtons().empty());
}

TEST_F(RaCGlintItemShopInfoBodyTest, TwelveEntriesPageAsFiveFiveAndTwo)
{
    FillBox(12);
    m_List->SetListKind(3);
    m_UI.Take();
    const auto page = [&] { return std::pair<int32_t, int32_t>(m_List->GetFirst(), m_List->GetRows()); };
    EXPECT_EQ((std::pair<int32_t, int32_t>(0, 5)), page());
    // 102962 goes back a page and 102961 goes on. Back on the first page and on at the last one
    // change nothing.
    Click(m_List, 102962);
    EXPECT_EQ((std::pair<int32_t, int32_t>(0, 5)), page());
    Click(m_List, 102961);
    EXPECT_EQ((std::pair<int32_t, int32_t>(5, 5)), page());
    Click(m_List, 102961);
    EXPECT_EQ((std::pair<int32_t, int32_t>(10, 2)), page());
    // The last page holds two rows, so each of the box's two button groups is down to two buttons.
    EXPECT_EQ((std::vector<int32_t>{102951, 102952, 102956, 102957}), RowButtons());
    Click(m_List, 102961);
    EXPECT_EQ((std::pair<int32_t, int32_t>(10, 2)), page());
    Click(m_List, 102962);
    EXPECT_EQ((std::pair<int32_t, int32_t>(5, 5)), page());
    // Five clicks give five recorded calls, so the two that could not move the page are heard as
    // well.
    EXPECT_EQ(5u, Calls().size());
}

TEST_F(RaCGlintItemShopInfoBodyTest, DeletingSendsTheShownEntrysIdAndChangesNothing)
{
    FillBox(7);
    FillTeases(3, BOXED);
    FillHistories(3);
    struct Case
    {
        int kind;
        int32_t button;
        int32_t type;
        int32_t id;
    };
    // The request's type number is not the list kind: 1 is the box, 3 received, 4 given and 5
    // requests. The ids follow from the fill methods: the third received present is 70 + 2 = 72,
    // the third request 50 + 2 = 52.
    const Case cases[] = {
        {3, 102956 + 1, 1, 2}, // the box's second row
        {4, 102936 + 2, 3, 72},
        {5, 102936, 4, 90},
        {2, 102946 + 2, 5, 52},
    };
    for (const Case &c : cases)
    {
        m_List->SetListKind(c.kind);
        m_UI.Take();
        Click(m_List, c.button);
        const std::vector<RecordedRequest> sent = Sent();
        ASSERT_EQ(1u, sent.size()) << c.kind;
        EXPECT_EQ(REQUEST_DELETE, sent[0].id);
        EXPECT_EQ(Ints({c.type, c.id}), sent[0].body) << c.kind;
        EXPECT_EQ(Lines{"PlayUISound(2)"}, Calls());
        EXPECT_EQ(0, m_List->GetFirst());
    }
    // The click only asks for the deletion; the manager's list still holds all seven presents.
    EXPECT_EQ(7, m_Shop.GetNewPresentCount());
    // The Glint history and the items in use delete nothing.
    for (int kind : {0, 1})
    {
        m_List->SetListKind(kind);
        // These two kinds show no row buttons, so the method is called directly.
        m_List->DeleteRow(0);
        EXPECT_TRUE(Sent().empty()) << kind;
    }
}

TEST_F(RaCGlintItemShopInfoBodyTest, ARowWhoseEntryLeftTheListDoesNothing)
{
    FillBox(3);
    m_List->SetListKind(3);
    // The first present was opened elsewhere: the row buttons still show the page drawn before.
    m_Shop.RemoveNewPresent(1);
    m_UI.Take();
    Click(m_List, 102956);
    // Present 2 has moved up to the first place, where the old button now points. Deleting by
    // position alone would have sent its id.
    EXPECT_TRUE(Sent().empty());
    // The second row is still the second present, wherever it is now.
    Click(m_List, 102957);
    const std::vector<RecordedRequest> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    // Type 1 is the box and 2 the id of the present drawn in that row, although it is now the
    // first in the list.
    EXPECT_EQ(Ints({1, 2}), sent[0].body);
    // A present opened while its page showed opens nothing from its old row.
    FillBox(3);
    Open(5);
    m_Shop.RemoveNewPresent(1);
    Click(m_List, 102951);
    EXPECT_FALSE(Shown(m_Dialog));
}

TEST_F(RaCGlintItemShopInfoBodyTest, OpeningAPresentSetsTheSmallDialogUp)
{
    FillBox(2);
    Open(5);
    m_UI.Take();
    Click(m_List, 102951);
    // The body closes before the small dialog takes its place; the two are not shown together.
    EXPECT_FALSE(Shown(m_Body));
    EXPECT_TRUE(Shown(m_Dialog));
    // Mode 3 is MODE_PRESENT_RECEIVED, and the entry id below is the present's own id, not its
    // row.
    EXPECT_EQ(3, m_Dialog->GetMode());
    EXPECT_EQ(BOXED, m_Dialog->GetProductId());
    EXPECT_EQ(1, m_Dialog->GetEntryId());
    EXPECT_EQ("T2728/1:giver", Text(103168));
    EXPECT_EQ("for you", Text(103169));
    EXPECT_TRUE(Called("PlayUISound(2)"));

    // A present whose product is in no table opens nothing.
    m_Dialog->Show(false);
    FillBox(2, NO_RECORD);
    Open(5);
    Click(m_List, 102951);
    // The body has closed all the same; it is the dialog alone that stays away when the product
    // has no record.
    EXPECT_FALSE(Shown(m_Body));
    EXPECT_FALSE(Shown(m_Dialog));
}

TEST_F(RaCGlintItemShopInfoBodyTest, AnsweringARequestNeedsTheProductOnSale)
{
    PutOnSale();
    FillTeases(2, BOXED);
    Open(8);
    m_UI.Take();
    // The second answer button, so row 1 and request 50 + 1 = 51.
    Click(m_List, 102942);
    EXPECT_FALSE(Shown(m_Body));
    EXPECT_TRUE(Shown(m_Dialog));
    // Mode 10 is MODE_TEASE_RECEIVED.
    EXPECT_EQ(10, m_Dialog->GetMode());
    EXPECT_EQ(BOXED, m_Dialog->GetProductId());
    EXPECT_EQ(51, m_Dialog->GetEntryId());
    EXPECT_EQ("T2728/1:teaser", Text(103168));
    EXPECT_EQ("please", Text(103169));
    EXPECT_FALSE(Called("ShowError"));

    m_Dialog->Show(false);
    // OFF_SALE has a record in the product table but is missing from the shop's list. A received
    // present needs just the record, while answering a request needs the product in that list.
    FillTeases(2, OFF_SALE);
    Open(8);
    m_UI.Take();
    Click(m_List, 102941);
    EXPECT_FALSE(Shown(m_Dialog));
    const Lines calls = Calls();
    // Error 35 is looked for among the calls rather than compared with the whole list, so other
    // calls of the click, such as a sound, do not matter.
    EXPECT_NE(calls.end(),
              std::find(calls.begin(), calls.end(), "RaCGameError1Frame::ShowError(RaCGameError1Frame, 35)"));
}
