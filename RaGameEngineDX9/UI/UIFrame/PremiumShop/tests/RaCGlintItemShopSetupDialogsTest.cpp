// The premium shop's small dialog with its four sub-panels and the product present dialog on a frame
// root of the tests: both dialogs with their controls by id (pictures of eight states), the sub-panels
// as child frames, the premium shop main window and its error frame, and test frames under the first
// error box's, the confirm box's, the main menu's and the info body's class ids. The shop manager
// holds the teases of the test; slots 1 and 7 hold the own money, Glint balance and phone number;
// the own avatar is an object of the test named through the game calls; the counting icon table
// keeps the ledger. Requests are written out as the wire has them; screen calls and sounds are
// recorded.
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaCGlintItemShopSetupSmallPanel.h"

#include "RaCommerceHarness.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaAVATARINFO.h"
#include "RaCCustomEditBox.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCObject.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"
#include "SbMsgRecords.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbClassListScope.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/ScratchDir.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MFileDescriptorStream.h"
#include "MIPlayer.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Small = RaCGlintItemShopSetupSmall;
using Large = RaCGlintItemShopSetupLarge;

// The negative marks can't meet a control id in the sets of ShownChildren, since the controls' ids
// there are positive. KEPT is the last of the eight states 0 to 7 of the test pictures, and the
// tables expect only 0 to 5 from the dialogs, so a picture still at 7 was not touched.
enum : int32_t
{
    OWN_PHONE = 1234,
    PRODUCT = 100, // Glint, price 1000, second icon 77
    OTHER = 101,   // game money, price 5000
    SECOND_ICON = 77,
    TEASE = 55,
    TEASER_PHONE = 42,
    MESSAGE = -1, // the panels in the tables of shown controls
    REQUEST = -2,
    CONFIRM = -3,
    AMOUNT = -4,
    KEPT = 7, // a picture state no operation sets
};

// Zeroes the whole field before copying, because requests are compared byte by byte and leftovers
// behind the text would show. At most N units are copied, so a text of N or more units fills the
// field without a terminating zero.
template <size_t N> void PutText(char16_t (&field)[N], const std::u16string &text)
{
    std::memset(field, 0, sizeof(field));
    std::memcpy(field, text.data(), std::min(N, text.size()) * sizeof(char16_t));
}

// The request as the request engine writes it: the message filled by the test, written by its class.
template <class M> std::string Req(const std::function<void(M &)> &fill)
{
    SbReceived<M> msg;
    fill(*msg.operator->());
    std::string line = "Request(" + std::to_string(M::MSG_ID) + ",";
    // Room for exactly a space, two hex digits and the closing zero. A message with id 5 and the
    // bytes 1 and 255 gives "Request(5, 01 FF)", the form in which the recorded calls list a sent
    // request.
    char hex[4];
    for (uint8_t byte : WrittenRequest(msg.Get()))
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line + ")";
}

// Price type 0 means Glint and 1 game money. The description becomes the name, a "<br>" and
// "more", so that "PA" must show as "PA", a line break and "more" and the conversion of the tag
// can be seen. A second icon of 0 means none is asked for.
RaGlintProductEntry Entry(int32_t id, const char *name, int64_t price, int32_t type, int32_t second = 0)
{
    RaGlintProductEntry entry;
    entry.productID = id;
    entry.price = price;
    entry.priceType = type;
    entry.secondIconID = second;
    std::snprintf(entry.name, sizeof(entry.name), "%s", name);
    std::snprintf(entry.description, sizeof(entry.description), "%s<br>more", name);
    return entry;
}

// Kept outside the fixture because the game calls are plain function pointers: the lambda that
// returns the name can't capture a fixture member. SetUp puts "Me" back for each test.
const char *s_OwnName = "Me";

// A test opens a dialog with OpenSmall or OpenLarge, acts through Type and Click, then reads Calls
// for what was sent, played or shown, and Text, State or ShownChildren for the controls. Reading
// the calls empties the record, so each step sees its own calls only.
class RaCGlintItemShopSetupDialogsTest : public ::testing::Test
{
  protected:
    // Copies the table of game calls before SetUp replaces two of its entries. The table is
    // global, and TearDown writes this copy back so that other tests don't meet the lambdas.
    RaCGlintItemShopSetupDialogsTest() : m_SavedCalls(g_RaGameCalls)
    {
    }
    void SetUp() override
    {
        m_UI.m_pEngine = &m_Engine;
        // The screen size must be known before the dialogs' InitFrame, since their set-up centres
        // them on it.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Engine.SetIIconTexDB(&m_Icons);
        // Money held is 3000 and Glint held 2000; the balances the tests expect are counted from
        // these two. The money product at 5000 is therefore out of reach, and the Glint product at
        // 1000 leaves 1000.
        ASSERT_EQ(1, m_Inventory.AppendMoney(3000));
        m_Stats.glintHand = 2000;
        m_Stats.phone = OWN_PHONE;
        m_Manager.SetUIObjectSlot(1, 5, &m_Inventory);
        m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO, 5, &m_Stats);
        s_OwnName = "Me";
        g_RaGameCalls.pfnIsCharacter = [](QxIObject *) { return 1; };
        g_RaGameCalls.pfnGetCharacterName = [](QxIObject *) -> const char * { return s_OwnName; };
        // Detail 0 carries the id under which the own avatar is found in the engine. A test that
        // needs a player without an avatar sets it to 0 and later puts the id back.
        SetGameDetail(0, m_Engine.Add(new RaCObject));
        m_Resources->Add(new MTestResource2D("States", 8));

        RaCFrameRoot *root = m_UI.m_Page.GetRoot();
        root->SetControl(m_UI.m_Page.GetControl());
        for (const char *name :
             {"RaCGameError1Frame", "RaCGameError2Frame", "RaCGameMainMenuFrame", "RaCGlintItemShopInfoBody"})
            m_UI.m_Page.AddFrame(name)->Show(false);
        // The main window with its error frame and the two dialogs hang under the one root, where
        // the frames look each other up by class id.
        MIBase2D *rootNode = static_cast<MIBase2D *>(root);
        BuildMainWindow(rootNode);
        BuildSmall(rootNode);
        BuildLarge(rootNode);
        // The pictures were given only the name of their image. Binding finds "States" in the
        // test's resources, so it has to follow both the adding of that resource and the building
        // of the controls; State reads the image afterwards.
        for (MIBase2D *frame : {static_cast<MIBase2D *>(m_Small), static_cast<MIBase2D *>(m_Large)})
            frame->Bind(m_Resources->GetResources());
        // Comes after the building of the children, because the sub-panels register with their
        // dialog during this call and the dialog forwards texts and amounts only to panels that
        // did.
        m_Small->InitFrame();
        m_Large->InitFrame();
        // The page's frames start hidden.
        m_Small->MFrame::Show(false);
        // The qualified name calls the base class's Show directly instead of the dialog's own
        // override, whose hiding also enables the main window.
        m_Large->MFrame::Show(false);
        // Drops what the set-up itself recorded, so that a test's first Calls starts from an empty
        // record.
        m_UI.TakeAll();
    }
    void TearDown() override
    {
        m_Main->FinishFrame();
        m_UI.m_Page.GetRoot()->SetControl(nullptr);
        // m_Icons is declared after m_Engine and so is destroyed before it. The engine has to let
        // go of the table here, or it would keep a pointer to a destroyed object.
        m_Engine.SetIIconTexDB(nullptr);
        SetGameDetail(0, 0);
        g_RaGameCalls = m_SavedCalls;
    }

    // Keeps the picture under its id for State. Both dialogs share this one map, so an id used
    // twice would leave only the later picture reachable.
    MStatic *Picture(MIBase2D *parent, int32_t id, int32_t x = 0, int32_t y = 0)
    {
        auto *picture = RaTestAddChild(parent, new MStatic, id, 40, 40, x, y);
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "States";
        picture->SetImageInfo(&image);
        m_Pictures[id] = picture;
        return picture;
    }
    // Makes a T unless the caller hands in a box. T must derive from MEditBox, as the map that
    // Text and Type use holds pointers of that type for both dialogs and their panels.
    template <class T> T *Box(MIBase2D *parent, int32_t id, T *box = nullptr)
    {
        box = RaTestAddChild(parent, box ? box : new T, id, 200, 20, 10, 10);
        m_Boxes[id] = box;
        return box;
    }
    void BuildMainWindow(MIBase2D *root)
    {
        auto *error = RaTestAddChild(root, new RaCGlintItemShopErrorFrame, 0, 300, 120);
        // The title is kept because it is the only sign of which notice the main window's own
        // error frame shows: its calls aren't recorded like those of the test frames, so a test
        // reads "T2724/1" from here.
        m_ErrorTitle = RaTestAddChild(RaTestNode(error), new MEditBox, 103216, 280, 16);
        RaTestAddChild(RaTestNode(error), new MEditBox, 103217, 280, 60);
        error->InitFrame();
        error->Show(false);
        m_Error = error;
        m_Main = RaTestAddChild(root, new RaCGlintItemShopMainFrame, 0, 800, 600);
        m_Shop.SetMainFrame(nullptr);
        {
            DebugCapture quiet; // the window without its controls
            m_Main->InitFrame();
        }
    }
    // Builds the children in an order that matters: the stray radio button precedes the five
    // amounts, and the cover comes last to lie above the amount panel. The four panels get control
    // id 0, so they are told apart by pointer and not by id.
    void BuildSmall(MIBase2D *root)
    {
        m_Small = RaTestAddChild(root, new Small, 0, 400, 300, 5, 5);
        MIBase2D *dialog = m_Small;
        m_Icon = RaTestAddChild(dialog, new RaCRenderGlintProductIcon, Small::ID_ICON, 128, 128);
        Picture(dialog, Small::ID_PICTURE);
        RaTestAddChild(dialog, new MStatic, Small::ID_PRICE_LABEL, 40, 20);
        for (int32_t id : {Small::ID_NAME, Small::ID_PRICE, Small::ID_DESCRIPTION})
            Box<MEditBox>(dialog, id);
        // The ids from ID_OK to ID_UNUSED are consecutive, and the first test walks the same range
        // to see that the set-up hid these buttons. The three further buttons have ids outside
        // this range.
        for (int32_t id = Small::ID_OK; id <= Small::ID_UNUSED; ++id)
            RaTestAddChild(dialog, new MButton, id, 40, 20);
        for (int32_t id : {Small::ID_RESULT_CLOSE, Small::ID_OPEN_PRESENT, Small::ID_CLOSE_BOX})
            RaTestAddChild(dialog, new MButton, id, 40, 20);
        Picture(dialog, Small::ID_TITLE);
        m_Message = RaTestAddChild(dialog, new RaCGlintItemShopSetupSmallMessage, 0, 300, 60);
        // The two lines of the message panel, filled through SetMessageText1 and SetMessageText2.
        for (int32_t id : {103168, 103169})
            Box<MEditBox>(m_Message, id);
        m_Request = RaTestAddChild(dialog, new RaCGlintItemShopSetupSmallRequest, 0, 300, 100);
        // In the recipient panel 103184 opens the phone book, 103185 takes the name, 103186 the
        // phone number and 103187 the memo. Picture 103192 is at state 0 for a tease and at 1 for
        // a Glint present.
        RaTestAddChild(RaTestNode(m_Request), new MButton, 103184, 40, 20);
        for (int32_t id : {103185, 103186, 103187})
            Box<MEditBox>(m_Request, id);
        Picture(m_Request, 103192);
        m_Confirm = RaTestAddChild(dialog, new RaCGlintItemShopSetupSmallConfirm, 0, 300, 100);
        // In the confirm panel 103200 shows the currency and 103201 the operation, 103202 and
        // 103203 the balance before and after, and 103204 the question.
        Picture(m_Confirm, 103200);
        Picture(m_Confirm, 103201);
        for (int32_t id : {103202, 103203, 103204})
            Box<MEditBox>(m_Confirm, id);
        m_Amount = RaTestAddChild(dialog, new RaCGlintItemShopSetupSmallRadio, 0, 300, 40, 10, 200);
        // A stray radio button ahead of the amounts: its check is passed over.
        m_Stray = RaTestAddChild(RaTestNode(m_Amount), new MRadioButton, 103099, 30, 20, 0, 0);
        m_Stray->SetStyle(MRadioButton::STYLE_GROUP, true); // the six are one group
        // The ids 103046 to 103050 stand for 500, 1000, 3000, 5000 and 10000 Glint. The buttons
        // lie at x 40, 80, 120, 160 and 200, each 30 wide, so neither they nor the stray one at 0
        // overlap.
        for (int k = 0; k < 5; ++k)
            m_Radios[k] = RaTestAddChild(RaTestNode(m_Amount), new MRadioButton, 103046 + k, 30, 20, 40 * k + 40, 0);
        // The cover over the amount panel, on top of it.
        RaTestAddChild(dialog, new MStatic, Small::ID_COVER, 300, 40, 10, 200);
    }
    // Has its own recipient, phone and memo boxes in the dialog itself, where the small dialog
    // keeps them in a panel. Its only panel is the radio panel, which the tests expect to be
    // hidden once a mode is set.
    void BuildLarge(MIBase2D *root)
    {
        m_Large = RaTestAddChild(root, new Large, 0, 500, 400, 5, 5);
        MIBase2D *dialog = m_Large;
        m_LargeIcon = RaTestAddChild(dialog, new RaCRenderGlintProductIcon, Large::ID_ICON, 128, 128);
        for (int32_t id :
             {Large::ID_PICTURE, Large::ID_FRAME_PICTURE, Large::ID_CURRENCY_1, Large::ID_CURRENCY_2, Large::ID_TITLE})
            Picture(dialog, id);
        for (int32_t id : {Large::ID_NAME, Large::ID_PRICE, Large::ID_DESCRIPTION, Large::ID_BEFORE, Large::ID_AFTER,
                           Large::ID_RECIPIENT, Large::ID_PHONE, Large::ID_LABEL})
            Box<MEditBox>(dialog, id);
        Box<RaCCustomEditBox>(dialog, Large::ID_MEMO);
        for (int32_t id : {Large::ID_PHONE_BOOK, Large::ID_PRESENT, Large::ID_CLOSE, Large::ID_CHARGE, Large::ID_HIDDEN,
                           Large::ID_CLOSE_BOX})
            RaTestAddChild(dialog, new MButton, id, 40, 20);
        m_LargeRadio = RaTestAddChild(dialog, new RaCGlintItemShopSetupLargeRadio, 0, 100, 40);
    }

    // Hands the notification straight to the frame, without mouse or hit testing, so a hidden or
    // disabled button would be "clicked" just the same. If the control is missing the assertion
    // leaves only this helper; the test goes on with its failure noted.
    void Click(RaCFrameCommon *frame, int32_t id)
    {
        MIBase2D *control = frame->FindChildById(id);
        ASSERT_NE(nullptr, control) << id;
        frame->OnNotify(control, 0x10000);
    }
    // Throws for an id that no Box call registered, so a mistyped id ends the test instead of
    // comparing with an empty text.
    std::string Text(int32_t id)
    {
        return RaTestText(m_Boxes.at(id));
    }
    void Type(int32_t id, const char *text)
    {
        m_Boxes.at(id)->SetText(text);
    }
    // A picture's state is the frame number of its image, 0 to 7 with the test's resource.
    int State(int32_t id)
    {
        return m_Pictures.at(id)->GetImage()->GetFrame();
    }
    // A control that doesn't exist counts as not visible. An expectation of false therefore can't
    // tell a hidden control from one that was never built.
    bool Visible(RaCFrameCommon *frame, int32_t id)
    {
        MIBase2D *control = frame->FindChildById(id);
        return control && control->IsVisible();
    }
    // The small dialog's shown children: control ids, the panels as their negative marks.
    std::set<int32_t> ShownChildren()
    {
        std::set<int32_t> shown;
        MIBase2D *dialog = m_Small;
        for (MPOSITION p = dialog->Begin(); p != dialog->End(); p = p->next)
        {
            MIBase2D *child = static_cast<MIBase2D *>(p->item);
            if (!child->IsVisible())
                continue;
            // AsFrame gives null for a plain control, which matches none of the panel pointers, so
            // such a child goes in by its control id. Only direct children are walked; controls
            // inside a panel don't appear in the set.
            RaCFrameCommon *frame = RaCFrameCommon::AsFrame(child);
            shown.insert(frame == m_Message   ? MESSAGE
                         : frame == m_Request ? REQUEST
                         : frame == m_Confirm ? CONFIRM
                         : frame == m_Amount  ? AMOUNT
                                              : child->GetControlID());
        }
        return shown;
    }
    // Gives the id of the first checked amount button, or 0 when none is. The stray button isn't
    // looked at, unlike in the dialog's own search, which has to pass over it.
    int Checked()
    {
        for (int k = 0; k < 5; ++k)
            if (m_Radios[k]->GetCheck())
                return 103046 + k;
        return 0;
    }
    // Sets all five, so an id outside the range, such as 0, leaves no amount chosen.
    // CheckAmount(103048) checks the third button and so chooses 3000.
    void CheckAmount(int32_t id)
    {
        for (int k = 0; k < 5; ++k)
            m_Radios[k]->SetCheck(103046 + k == id);
    }
    // The small dialog opened as the main window opens it: shown, laid out, the product given.
    void OpenSmall(int mode, const RaGlintProductEntry &product, int id = -1)
    {
        // Show, mode, product is the order kept here. SetMode has then run before the product was
        // given, so a test of a text that a mode builds from the product calls SetMode once more.
        // The default id of -1 is passed where no tease or present is involved.
        m_UI.m_Page.GetRoot()->ShowFrameById(Small::CLASS_ID);
        m_Small->SetMode(mode);
        m_Small->SetProduct(&product, id);
        m_UI.TakeAll();
    }
    void OpenLarge(const RaGlintProductEntry &product, int teaseId, bool locked)
    {
        m_UI.m_Page.GetRoot()->ShowFrameById(Large::CLASS_ID);
        // Locked is the state for answering a tease: name and number can't be edited and the phone
        // book is off. Unlocked is the state for a present chosen from the shop.
        m_Large->SetRecipientReadOnly(locked ? 1 : 0);
        m_Large->EnablePhoneBook(locked ? 0 : 1);
        // Mode 0 goes with a Glint price and mode 1 with game money, the same choice the small
        // dialog is expected to make when it opens this one.
        m_Large->SetMode(product.priceType != 0 ? 1 : 0);
        m_Large->SetProduct(&product, teaseId);
        m_Large->SetRecipient("", "");
        m_UI.TakeAll();
    }
    // Takes the record and leaves out hiding, raising and the showing of children, whichever frame
    // did them. What remains are sounds, requests and the calls to other windows, in their order,
    // so the tests can compare whole lists.
    Lines Calls()
    {
        Lines calls;
        for (const std::string &line : m_UI.TakeAll())
            if (line.find("::Hide()") == std::string::npos && line.find("::BringToFront()") == std::string::npos &&
                line.find("::ShowChildren(") == std::string::npos)
                calls.push_back(line);
        return calls;
    }
    // The recorded line of the first error box. The tests meet these kinds: 25 too little game
    // money, 26 an empty name or number, 28 no amount chosen, 37 a malformed phone number, 40 the
    // player as recipient.
    static std::string Error(int kind)
    {
        return "RaCGameError1Frame::ShowError(RaCGameError1Frame, " + std::to_string(kind) + ")";
    }
    // Fills only id, product, phone and name; the rest stays zero. The manager then knows the
    // teaser, whom the small dialog looks up by tease id when the player answers.
    void AddTease(int32_t id, const std::u16string &name, int32_t phone)
    {
        SBMSG::GLINT_TEASE_HISTORY tease = {};
        tease.idTease = id;
        tease.idProduct = PRODUCT;
        tease.phone = phone;
        PutText(tease.nameChar, name);
        m_Shop.AddTeaseHistory(tease);
    }

    RaGAMECALLS m_SavedCalls;
    MTestResourceContext *m_Resources = new MTestResourceContext;
    // Members are destroyed in reverse order of declaration, so this one goes after the harness
    // with its page and after the other members below it. The resource context is thus closed and
    // released only when the controls bound to it are gone.
    struct ResourcesGone
    {
        MTestResourceContext *&resources;
        ~ResourcesGone()
        {
            resources->CloseContext();
            static_cast<MIPageContext *>(resources)->Release();
        }
    } m_ResourcesGone{m_Resources};
    RaCommerceHarness m_UI;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    RaCSvrRequestSender m_Sender;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_Manager;
    RaCUIMarker m_Marker;
    RaCountingIconDB m_Icons;
    // Each pair is a text number and how many arguments its text takes. A text shows as "T", its
    // number and "/1", then its arguments behind a colon: 2709 with the two arguments Bob and 1000
    // reads "T2709/1:Bob,1000", and 2731 with none reads "T2731/1".
    SbNamedTexts m_Texts{{2703, 1}, {2704, 1}, {2709, 2}, {2724, 0}, {2727, 0},
                         {2731, 0}, {2732, 0}, {2733, 0}, {2734, 0}, {2735, 1}};
    RaCItemInventory m_Inventory;
    RaMYAVATARINFO m_Stats;
    RaCGlintItemShopMgr m_Shop;
    RaCGlintItemShopMainFrame *m_Main = nullptr;
    RaCGlintItemShopErrorFrame *m_Error = nullptr;
    MEditBox *m_ErrorTitle = nullptr;
    Small *m_Small = nullptr;
    RaCGlintItemShopSetupSmallMessage *m_Message = nullptr;
    RaCGlintItemShopSetupSmallRequest *m_Request = nullptr;
    RaCGlintItemShopSetupSmallConfirm *m_Confirm = nullptr;
    RaCGlintItemShopSetupSmallRadio *m_Amount = nullptr;
    MRadioButton *m_Radios[5] = {};
    MRadioButton *m_Stray = nullptr;
    RaCRenderGlintProductIcon *m_Icon = nullptr;
    Large *m_Large = nullptr;
    RaCGlintItemShopSetupLargeRadio *m_LargeRadio = nullptr;
    RaCRenderGlintProductIcon *m_LargeIcon = nullptr;
    // The maps only point at the controls, which belong to the frames they were added to.
    std::map<int32_t, MEditBox *> m_Boxes;
    std::map<int32_t, MStatic *> m_Pictures;
    // The Glint product has a second icon and so takes two icon references; the game money product
    // has none and takes one. The tests of the ledger count on this difference.
    const RaGlintProductEntry m_Product = Entry(PRODUCT, "PA", 1000, 0, SECOND_ICON);
    const RaGlintProductEntry m_MoneyProduct = Entry(OTHER, "PB", 5000, 1);
};
} // namespace

TEST_F(RaCGlintItemShopSetupDialogsTest, SetUpCentresRegistersThePanelsAndHidesTheButtons)
{
    // Half of what the screen leaves over: (1024 - 400) / 2 = 312 and (768 - 300) / 2 = 234 for
    // the small dialog, (1024 - 500) / 2 = 262 and (768 - 400) / 2 = 184 for the large one. Both
    // were built at 5, 5, so the positions come from the set-up.
    EXPECT_EQ(312, RaTestPositionOf(m_Small).x);
    EXPECT_EQ(234, RaTestPositionOf(m_Small).y);
    EXPECT_EQ(262, RaTestPositionOf(m_Large).x);
    EXPECT_EQ(184, RaTestPositionOf(m_Large).y);
    for (int32_t id = Small::ID_OK; id <= Small::ID_UNUSED; ++id)
        EXPECT_FALSE(Visible(m_Small, id)) << id;
    EXPECT_FALSE(Visible(m_Large, Large::ID_HIDDEN));
    EXPECT_EQ(Small::ORDER, m_Small->GetOrder());
    EXPECT_EQ(Large::ORDER, m_Large->GetOrder());
    EXPECT_EQ(14, m_Small->GetGroup());
    EXPECT_EQ(14, m_Large->GetGroup());
    EXPECT_FALSE(m_Amount->IsEnabled()) << "the amount panel waits for the Glint present's entry";
    // The panels answer through the dialog: their registration is what the forwarding reaches.
    m_Small->SetRecipient("Bob", "00001234");
    EXPECT_EQ("Bob", Text(103185));
    EXPECT_EQ("00001234", Text(103186));
    m_Small->SetMessageText1("one");
    m_Small->SetMessageText2("two");
    EXPECT_EQ("one", Text(103168));
    EXPECT_EQ("two", Text(103169));
    m_Small->SetConfirmText("sure?");
    EXPECT_EQ("sure?", Text(103204));
    m_Large->SetMode(0);
    EXPECT_FALSE(m_LargeRadio->IsVisible()) << "the large dialog's radio panel registered and stays hidden";
    EXPECT_EQ("T2731/1", Text(Large::ID_LABEL));
}

TEST_F(RaCGlintItemShopSetupDialogsTest, EachModeShowsItsControlsTextsAndPanels)
{
    // One row per mode. "old" in the confirm column means that the mode leaves the question alone,
    // since the loop writes "old" before switching. Mode 1 builds its question from the recipient
    // and the checked amount, 1000 here, while modes 7 and 9 use the product's name.
    const struct
    {
        int mode;
        std::set<int32_t> shown;
        int title;   // the title picture's state
        int picture; // 103041's state
        std::string confirm;
        bool cover;
    } modes[] = {
        {1,
         {103040, 103041, 103042, 103043, 103044, 103045, 103051, 103054, 103066, 103070, 259, CONFIRM},
         2,
         0,
         "T2709/1:Bob,1000",
         true},
        {2, {103040, 103041, 103042, 103043, 103044, 103045, 103066, 103067, 259, CONFIRM}, 2, 0, "old", false},
        {3, {103040, 103041, 103043, 103045, 103054, 103066, 103178, 259, MESSAGE}, 1, 0, "old", false},
        {4, {103040, 103041, 103042, 103043, 103044, 103045, 103053, 103054, 259, REQUEST}, 0, 0, "old", false},
        {5, {103040, 103041, 103042, 103043, 103044, 103045, 103067, 259, CONFIRM}, 0, 0, "old", false},
        {6,
         {103040, 103041, 103042, 103043, 103044, 103045, 103054, 103055, 103066, 259, CONFIRM},
         3,
         0,
         "T2734/1",
         false},
        {7, {103040, 103041, 103042, 103043, 103044, 103045, 103066, 103067, 259, CONFIRM}, 3, 0, "T2735/1:PA", false},
        {8, {103040, 103041, 103045, 103051, 103054, 103066, 259, REQUEST, AMOUNT}, 2, 1, "old", false},
        {9, {103040, 103041, 103042, 103043, 103044, 103045, 103066, 103067, 259, CONFIRM}, 1, 0, "T2735/1:PA", false},
        {10,
         {103040, 103041, 103042, 103043, 103044, 103045, 103051, 103052, 103066, 259, MESSAGE},
         1,
         0,
         "old",
         false},
    };
    for (const auto &m : modes)
    {
        SCOPED_TRACE("mode " + std::to_string(m.mode));
        // Puts the dialog into the same known state before each row, with values a mode must
        // either replace or keep: a title state of 5 that no row expects, a disabled dialog, an
        // editable memo and the 1000 button checked. A row therefore can't pass on what the
        // previous mode left.
        m_Small->SetProduct(&m_Product, -1);
        m_Small->SetRecipient("Bob", "12345678");
        m_Small->SetMemo("kept");
        m_Small->SetMemoReadOnly(0);
        m_Small->SetConfirmText("old");
        m_Small->SetDescription("desc");
        CheckAmount(103047);
        m_Pictures.at(Small::ID_TITLE)->GetImage()->SetFrame(5);
        m_Small->Enable(false);
        m_Small->SetMode(m.mode);
        EXPECT_EQ(m.mode, m_Small->GetMode());
        EXPECT_TRUE(m_Small->IsEnabled());
        EXPECT_EQ(m.shown, ShownChildren());
        EXPECT_EQ(m.title, State(Small::ID_TITLE));
        EXPECT_EQ(m.picture, State(Small::ID_PICTURE));
        EXPECT_EQ(m.confirm, Text(103204));
        EXPECT_EQ(m.cover, Visible(m_Small, Small::ID_COVER));
        // The amount counts as unlocked exactly when the cover is hidden, and of the ten modes
        // only mode 1, the confirmation of a Glint present, puts the cover up.
        EXPECT_EQ(m.cover ? 0 : 1, m_Small->IsAmountUnlocked());
        // The recipient and the memo: emptied and editable for the tease, the fixed memo for Glint.
        const bool entry = m.mode == 4 || m.mode == 8;
        EXPECT_EQ(entry ? "" : "Bob", Text(103185));
        EXPECT_EQ(entry ? "" : "12345678", Text(103186));
        EXPECT_EQ(m.mode == 4 ? "" : m.mode == 8 ? "T2732/1" : "kept", Text(103187));
        EXPECT_EQ(m.mode == 8, m_Boxes.at(103187)->TestStyle(MEditBox::STYLE_READ_ONLY));
        // Picture 103192 belongs to the recipient panel, which only modes 4 and 8 show, so its
        // state is checked for these two alone.
        if (entry)
        {
            EXPECT_EQ(m.mode == 8 ? 1 : 0, State(103192));
        }
        EXPECT_EQ(m.mode == 8 ? 103046 : 103047, Checked()) << "only the Glint entry resets the amount";
        EXPECT_EQ(m.mode == 1 ? "T2733/1" : "desc", Text(Small::ID_DESCRIPTION));
    }
    // Mode 8 enables the amount panel; mode 1 shows the Glint amount as the price, with the phone as
    // the recipient when no name was typed.
    EXPECT_TRUE(m_Amount->IsEnabled());
    m_Small->SetRecipient("", "00001234");
    // Button 103050 is 10000 Glint. With 2000 held the balance after is 2000 - 10000 = -8000:
    // SetMode shows a negative result and doesn't refuse it, as the shortage is checked at the
    // entry. The product's price of 1000 gives way to the chosen amount.
    CheckAmount(103050);
    m_Small->SetMode(1);
    EXPECT_EQ("T2709/1:00001234,10000", Text(103204));
    EXPECT_EQ("T2703/1:10000", Text(Small::ID_PRICE));
    EXPECT_EQ("2,000", Text(103202));
    EXPECT_EQ("-8,000", Text(103203));
    EXPECT_EQ(2, State(103201)) << "Glint, present";
}

TEST_F(RaCGlintItemShopSetupDialogsTest, GlintEntryChecksInOrderThenConfirms)
{
    OpenSmall(8, m_Shop.GetChargeProduct());
    // The rows fail in more than one way on purpose of order: the first lacks amount, name and
    // number, yet only the missing amount is reported; the 3000 row also has a seven-digit number,
    // yet the shortage comes first. A valid number is exactly eight digits, so "1234-567" and "12
    // 34567" fail despite their eight characters.
    const struct
    {
        int32_t amount; // the checked button, 0 none
        const char *name;
        const char *phone;
        Lines calls;
        int modeAfter;
    } cases[] = {
        {0, "", "", {"PlayUISound(2)", Error(28)}, 8},
        {103046, "Bob", "", {"PlayUISound(2)", Error(26)}, 8},
        {103046, "", "12345678", {"PlayUISound(2)", Error(26)}, 8},
        {103048, "Bob", "1234567", {"PlayUISound(2)", "PlayUISound(3)"}, 8}, // 3000 above 2000: the shortage
        {103046, "Bob", "1234567", {"PlayUISound(2)", Error(37)}, 8},
        {103046, "Bob", "123456789", {"PlayUISound(2)", Error(37)}, 8},
        {103046, "Bob", "1234-567", {"PlayUISound(2)", Error(37)}, 8},
        {103046, "Bob", "12 34567", {"PlayUISound(2)", Error(37)}, 8},
        {103047, "Bob", "00001234", {"PlayUISound(2)"}, 1},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.phone + " / " + std::to_string(c.amount));
        // Returns to the entry, which empties name and number and checks 500 again. The main
        // window's error frame is hidden too, since the shortage row leaves it open and the next
        // row would take it for its own.
        m_Small->SetMode(8);
        m_Error->Show(false);
        CheckAmount(c.amount);
        Type(103185, c.name);
        Type(103186, c.phone);
        m_UI.TakeAll();
        Click(m_Small, Small::ID_OK);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(c.modeAfter, m_Small->GetMode());
        EXPECT_EQ(c.amount == 103048, m_Error->IsVisible()) << "the main window's Glint shortage frame";
    }
    EXPECT_EQ("T2724/1", RaTestText(m_ErrorTitle));

    // Confirmed: the present request with the typed name, the number's value and the fixed memo.
    Click(m_Small, Small::ID_OK);
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_REQ>([](auto &m) {
                         m.glint = 1000;
                         PutText(m.nameDestChar, u"Bob");
                         m.phoneDestChar = 1234;
                         PutText(m.memo, u"T2732/1");
                     })}),
              Calls());
    EXPECT_FALSE(m_Small->IsEnabled()) << "disabled until the answer";
}

// Mode 1 is entered here without passing the entry's OK, so the recipient arrives unchecked. The
// confirmation has to check number and recipient itself, and a refusal keeps both the mode and the
// enabled state for another try.
TEST_F(RaCGlintItemShopSetupDialogsTest, GlintConfirmRefusesABadPhoneAndTheOwnCharacter)
{
    OpenSmall(8, m_Shop.GetChargeProduct());
    m_Small->SetRecipient("Bob", "1234-567");
    // Chooses 500, which the 2000 held covers, so that only the recipient can be the reason for a
    // refusal.
    m_Small->ResetAmount();
    m_Small->SetMode(1);
    m_UI.TakeAll();
    Click(m_Small, Small::ID_OK);
    EXPECT_EQ((Lines{"PlayUISound(2)", Error(37)}), Calls()) << "eight characters that are not eight digits";
    EXPECT_TRUE(m_Small->IsEnabled());
    // The number is well formed and not the player's, so the name alone makes this the own
    // character.
    m_Small->SetRecipient("Me", "00009999");
    Click(m_Small, Small::ID_OK);
    EXPECT_EQ((Lines{"PlayUISound(2)", Error(40)}), Calls());
    EXPECT_EQ(1, m_Small->GetMode());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, TeaseChecksThenSendsTheRequest)
{
    OpenSmall(4, m_Product);
    // The first row has no button sound: a tease to oneself is refused before the sound is played,
    // while the other refusals follow it. An empty number is reported as missing with 26, a wrong
    // one as malformed with 37.
    const struct
    {
        const char *name;
        const char *phone;
        Lines calls;
    } cases[] = {
        {"Me", "00000001", {Error(40)}},
        {"", "", {"PlayUISound(2)", Error(26)}},
        {"Bob", "", {"PlayUISound(2)", Error(26)}},
        {"Bob", "1234567", {"PlayUISound(2)", Error(37)}},
        {"Bob", "1234-567", {"PlayUISound(2)", Error(37)}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.phone);
        Type(103185, c.name);
        Type(103186, c.phone);
        Click(m_Small, Small::ID_SEND_TEASE);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_TRUE(m_Small->IsEnabled());
    }
    // A name of 13 characters: the request keeps 12.
    Type(103185, "ABCDEFGHIJKLM");
    // Read as a decimal number, so the leading zero is simply lost and 1234567 is sent.
    Type(103186, "01234567");
    Type(103187, "please");
    Click(m_Small, Small::ID_SEND_TEASE);
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_REQ>([](auto &m) {
                         m.productID = PRODUCT;
                         PutText(m.nameDestChar, u"ABCDEFGHIJKL");
                         m.phoneDestChar = 1234567;
                         PutText(m.memo, u"please");
                     })}),
              Calls());
    EXPECT_FALSE(m_Small->IsEnabled());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, AnsweringATeaseOpensTheLockedProductPresent)
{
    AddTease(TEASE, u"Teaser", TEASER_PHONE);
    // The third argument is the tease id. The dialog keeps it and, on OK, uses it to ask the shop
    // manager for the teaser's name and number, which then go into the large dialog.
    OpenSmall(10, m_Product, TEASE);
    Click(m_Small, Small::ID_OK);
    EXPECT_EQ((Lines{"PlayUISound(2)", "PlayUISound(2)"}), Calls()) << "the OK's sound, then the opening's";
    EXPECT_FALSE(m_Small->IsVisible());
    EXPECT_TRUE(m_Large->IsVisible());
    EXPECT_EQ(0, m_Large->GetMode()) << "priced in Glint";
    EXPECT_EQ(PRODUCT, m_Large->GetProductId());
    EXPECT_EQ(TEASE, m_Large->GetTeaseId());
    EXPECT_EQ("Teaser", Text(Large::ID_RECIPIENT));
    // The tease holds the number 42. It is padded to eight digits for the box, as the check on
    // presenting demands eight, and is turned back into 42 for the request below.
    EXPECT_EQ("00000042", Text(Large::ID_PHONE));
    EXPECT_TRUE(m_Boxes.at(Large::ID_RECIPIENT)->TestStyle(MEditBox::STYLE_READ_ONLY));
    EXPECT_TRUE(m_Boxes.at(Large::ID_PHONE)->TestStyle(MEditBox::STYLE_READ_ONLY));
    EXPECT_FALSE(m_Large->FindChildById(Large::ID_PHONE_BOOK)->IsEnabled());

    // The present answers the tease with its id.
    Click(m_Large, Large::ID_PRESENT);
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_REQ>([](auto &m) {
                         m.productID = PRODUCT;
                         m.idTease = TEASE;
                         PutText(m.nameDestChar, u"Teaser");
                         m.phoneDestChar = TEASER_PHONE;
                     })}),
              Calls());
    EXPECT_FALSE(m_Large->IsEnabled());

    // A tease the manager no longer holds leaves the recipient as the set-up left it.
    m_Large->SetRecipient("old", "11111111");
    m_Shop.RemoveTease(TEASE);
    OpenSmall(10, m_MoneyProduct, TEASE);
    Click(m_Small, Small::ID_OK);
    EXPECT_EQ(1, m_Large->GetMode()) << "priced in game money";
    EXPECT_EQ(OTHER, m_Large->GetProductId());
    EXPECT_EQ("old", Text(Large::ID_RECIPIENT));
}

TEST_F(RaCGlintItemShopSetupDialogsTest, TheRecipientIsThePlayerByNameOrByTheOwnNumber)
{
    // A typed name decides alone, so Bob with the own number is someone else. Only an empty name
    // lets the number decide, compared with the 1234 in slot 7. Without an avatar neither way
    // finds the player, and without slot 7 an empty name can't match by number.
    const struct
    {
        const char *name;
        const char *phone;
        bool avatar;
        bool stats;
        bool self;
    } cases[] = {
        {"Me", "", true, true, true},           {"Me", "00005678", true, true, true},
        {"Bob", "00001234", true, true, false}, // another name, whatever the number
        {"me", "", true, true, false},          // bytes compared exactly
        {"", "00001234", true, true, true},     {"", "00005678", true, true, false},
        {"Me", "", false, true, false},         {"", "00001234", false, true, false},
        {"", "00001234", true, false, false},
    };
    const int own = GetGameDetail(0);
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.phone + (c.avatar ? "" : " no avatar") +
                     (c.stats ? "" : " no slot 7"));
        SetGameDetail(0, c.avatar ? own : 0);
        if (c.stats)
            m_Manager.SetUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO, 5, &m_Stats);
        else
            m_Manager.ClearUIObjectSlot(RaCGlintItemShopMgr::SLOT_MY_AVATAR_INFO);
        // Both dialogs get the same recipient, since each has its own IsSelfRecipient and the two
        // have to agree.
        m_Small->SetRecipient(c.name, c.phone);
        m_Large->SetRecipient(c.name, c.phone);
        EXPECT_EQ(c.self, m_Small->IsSelfRecipient());
        EXPECT_EQ(c.self, m_Large->IsSelfRecipient());
    }
    SetGameDetail(0, own);
}

// The button sends nothing itself; it only opens the confirm box with kind 33. The test then calls
// ConfirmBuy, the step that sends the request, directly in place of the box's answer.
TEST_F(RaCGlintItemShopSetupDialogsTest, BuyAsksTheConfirmBoxWhichBuysTheShownProductOnce)
{
    OpenSmall(6, m_Product);
    Click(m_Small, Small::ID_BUY);
    EXPECT_EQ((Lines{"PlayUISound(2)", "RaCGameError2Frame::ShowError(RaCGameError2Frame, 33)"}), Calls());
    m_Small->ConfirmBuy();
    EXPECT_EQ(Lines{Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_REQ>([](auto &m) {
                  m.productID = PRODUCT;
                  m.count = 1;
              })},
              Calls());
    // Closed meanwhile: no product is shown and nothing is bought.
    m_Small->FinishFrame();
    DebugCapture log;
    m_Small->ConfirmBuy();
    EXPECT_TRUE(Calls().empty());
    EXPECT_NE(std::string::npos, log.Text().find("nothing bought"));
}

TEST_F(RaCGlintItemShopSetupDialogsTest, AReceivedPresentShowsTheTableRecordAndOpens)
{
    // A received present is shown from a record of the product table and not from a shop entry.
    // The dialog has a product id then but no shown product, so GetShownProduct is null while
    // name, description and icons are filled.
    RaGlintProduct record;
    record.nProductID = OTHER;
    PutText(record.szName, u"Crown");
    PutText(record.szText2, u"Gold<br>hat");
    record.nValue3 = SECOND_ICON;
    m_UI.m_Page.GetRoot()->ShowFrameById(Small::CLASS_ID);
    m_Small->SetMode(3);
    // 88 is the id of the present. The open request carries this id and not the product's.
    m_Small->SetProductRecord(&record, 88);
    EXPECT_EQ("Crown", Text(Small::ID_NAME));
    EXPECT_EQ("Gold\r\nhat", Text(Small::ID_DESCRIPTION));
    EXPECT_EQ(OTHER, m_Small->GetProductId());
    EXPECT_EQ(nullptr, m_Small->GetShownProduct());
    EXPECT_EQ(2, m_Icons.Held()) << "the icon and the second icon";
    EXPECT_EQ(OTHER, m_Icon->m_nIndex);
    EXPECT_EQ(SECOND_ICON, m_Icon->m_nMark);
    m_UI.TakeAll();
    Click(m_Small, Small::ID_OPEN_PRESENT);
    EXPECT_EQ((Lines{"PlayUISound(2)",
                     Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_REQ>([](auto &m) { m.idPresent = 88; })}),
              Calls());
    EXPECT_FALSE(m_Small->IsEnabled());
    m_Small->Show(true);
    EXPECT_TRUE(m_Small->IsEnabled()) << "showing enables a disabled dialog";
}

TEST_F(RaCGlintItemShopSetupDialogsTest, EveryCloseHidesAndGivesTheInventoryBack)
{
    for (int32_t id : {Small::ID_TEASE_CLOSE, Small::ID_CLOSE, Small::ID_RESULT_CLOSE, Small::ID_CLOSE_BOX})
    {
        SCOPED_TRACE(id);
        // The tease's close button is tried in mode 10, the other three in mode 6.
        OpenSmall(id == Small::ID_TEASE_CLOSE ? 10 : 6, m_Product);
        // Disabled first, so that the enabled state checked below can only come from the dialog's
        // hiding.
        m_Main->Enable(false);
        Click(m_Small, id);
        EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameMainMenuFrame::ShowInvenFrame(1)",
                         "RaCGameMainMenuFrame::ShowPhoneFrame(0)"}),
                  Calls());
        EXPECT_FALSE(m_Small->IsVisible());
        EXPECT_TRUE(m_Main->IsEnabled()) << "hiding enables the main window";
    }
    for (int32_t id : {Large::ID_CLOSE, Large::ID_CLOSE_BOX})
    {
        SCOPED_TRACE(id);
        OpenLarge(m_Product, 0, false);
        m_Main->Enable(false);
        Click(m_Large, id);
        // The same two calls as for the small dialog but in the other order, phone window before
        // inventory. The lists are compared in order, so a swap in either dialog shows here.
        EXPECT_EQ((Lines{"PlayUISound(3)", "RaCGameMainMenuFrame::ShowPhoneFrame(0)",
                         "RaCGameMainMenuFrame::ShowInvenFrame(1)"}),
                  Calls());
        EXPECT_FALSE(m_Large->IsVisible());
        EXPECT_TRUE(m_Main->IsEnabled());
    }
    // Without the main menu the windows are left alone.
    RaCFrameRoot *root = m_UI.m_Page.GetRoot();
    MIBase2D *menu = root->FindFrameById(RaFindUIClassID("RaCGameMainMenuFrame"));
    ASSERT_NE(nullptr, menu);
    MPOSITION at = nullptr;
    MPOSITION next = nullptr;
    static_cast<MIBase2D *>(root)->FindChild(&at, menu);
    // Takes the menu out of the root, so the dialog's lookup by class id finds nothing. Closing
    // must cope with that: the sound remains and the calls to the inventory and phone windows fall
    // away.
    static_cast<MIBase2D *>(root)->EraseChild(&next, at);
    OpenSmall(6, m_Product);
    Click(m_Small, Small::ID_CLOSE);
    EXPECT_EQ(Lines{"PlayUISound(3)"}, Calls());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, TheCoverKeepsTheAmountAndTheAmountsMapToGlint)
{
    EXPECT_EQ(0, m_Small->GetSelectedAmount()) << "nothing checked";
    m_Stray->SetCheck(true);
    EXPECT_EQ(0, m_Small->GetSelectedAmount()) << "another button's check is passed over";
    // In the order of the ids from 103046 on, so button 103046 + k must give amounts[k].
    const int32_t amounts[] = {500, 1000, 3000, 5000, 10000};
    for (int k = 0; k < 5; ++k)
    {
        CheckAmount(103046 + k);
        EXPECT_EQ(amounts[k], m_Small->GetSelectedAmount());
    }
    // Checks the first amount. The stray button shares the group with the five, so its check has
    // to go as well.
    m_Small->ResetAmount();
    EXPECT_EQ(500, m_Small->GetSelectedAmount());
    EXPECT_FALSE(m_Stray->GetCheck());

    // The Glint entry: clicks choose; the confirmation's cover keeps the choice.
    OpenSmall(8, m_Shop.GetChargeProduct());
    const POINT at = {1, 1};
    // Button 3 is 103049, which stands for 5000. The click is given to the button itself and not
    // routed by the page.
    m_Radios[3]->OnLButtonUp(&at);
    EXPECT_EQ(5000, m_Small->GetSelectedAmount());
    // 0 locks and 1 unlocks. While locked, the amount chosen at the entry has to stay as it is,
    // because the confirmation has already shown it to the player.
    m_Small->LockAmount(0);
    EXPECT_EQ(0, m_Small->IsAmountUnlocked());
    m_Radios[1]->OnLButtonUp(&at);
    EXPECT_EQ(5000, m_Small->GetSelectedAmount()) << "the click under the cover changed nothing";
    EXPECT_EQ(103049, Checked());
    m_Small->LockAmount(1);
    m_Radios[1]->OnLButtonUp(&at);
    EXPECT_EQ(1000, m_Small->GetSelectedAmount());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, ConfirmKindsAndBalances)
{
    // Currency 0 is Glint and sets currency state 1; currency 1 is game money and sets 0. The
    // kinds 0, 1 and 2 give operation states 1, 2, 3 for Glint but 0, 4, 5 for money. An unknown
    // kind still sets the currency, while an unknown currency leaves both pictures alone.
    const struct
    {
        int currency, kind;
        int currencyState, operationState; // KEPT: left as it was
    } cases[] = {
        {0, 0, 1, 1}, {0, 1, 1, 2},    {0, 2, 1, 3},     {1, 0, 0, 0},       {1, 1, 0, 4},
        {1, 2, 0, 5}, {0, 3, 1, KEPT}, {1, -1, 0, KEPT}, {2, 0, KEPT, KEPT}, {-1, 1, KEPT, KEPT},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.currency) + "/" + std::to_string(c.kind));
        // Both pictures go to a state no row expects from the dialog, which is how the rows tell
        // "set to 0" from "not set".
        m_Pictures.at(103200)->GetImage()->SetFrame(KEPT);
        m_Pictures.at(103201)->GetImage()->SetFrame(KEPT);
        m_Small->SetConfirmKind(c.currency, c.kind);
        EXPECT_EQ(c.currencyState, State(103200));
        EXPECT_EQ(c.operationState, State(103201));
    }
    // Commas group three digits from the right and the sign isn't counted, so -999 has none and
    // -1234567 becomes "-1,234,567". INT64_MAX can be negated; a row with INT64_MIN could not, as
    // its negation overflows.
    const struct
    {
        int64_t value;
        const char *before;
        const char *after; // of the value negated
    } numbers[] = {{0, "0", "0"},
                   {999, "999", "-999"},
                   {1000, "1,000", "-1,000"},
                   {-1234567, "-1,234,567", "1,234,567"},
                   {INT64_MAX, "9,223,372,036,854,775,807", "-9,223,372,036,854,775,807"}};
    for (const auto &n : numbers)
    {
        m_Small->ShowBalances(n.value, -n.value);
        EXPECT_EQ(n.before, Text(103202));
        EXPECT_EQ(n.after, Text(103203));
    }
    // Two unrelated numbers, so each box is seen to take its own argument.
    m_Small->ShowBalances(1234, -5678);
    EXPECT_EQ("1,234", Text(103202));
    EXPECT_EQ("-5,678", Text(103203));
}

TEST_F(RaCGlintItemShopSetupDialogsTest, ProductPresentChecksTheBalanceFirstThenTheRecipient)
{
    // 5000 of game money against 3000 held: only the balance notice, the name not looked at.
    OpenLarge(m_MoneyProduct, 0, false);
    EXPECT_EQ("T2704/1:5000", Text(Large::ID_PRICE));
    EXPECT_EQ("3,000", Text(Large::ID_BEFORE));
    EXPECT_EQ("-2,000", Text(Large::ID_AFTER)) << "the balance after is shown when negative";
    EXPECT_EQ(0, State(Large::ID_CURRENCY_1));
    EXPECT_EQ(0, State(Large::ID_CURRENCY_2));
    Click(m_Large, Large::ID_PRESENT);
    EXPECT_EQ((Lines{"PlayUISound(2)", Error(25), "PlayUISound(3)"}), Calls()) << "the main window's shortage";
    EXPECT_TRUE(m_Large->IsEnabled());

    OpenLarge(m_Product, 0, false);
    EXPECT_EQ(1, State(Large::ID_CURRENCY_1));
    // 2000 Glint held less the price of 1000.
    EXPECT_EQ("1,000", Text(Large::ID_AFTER));
    EXPECT_TRUE(m_Large->FindChildById(Large::ID_PHONE_BOOK)->IsEnabled());
    EXPECT_FALSE(m_Boxes.at(Large::ID_RECIPIENT)->TestStyle(MEditBox::STYLE_READ_ONLY));
    // Here the button sound precedes each refusal, the one for the own character included. An
    // empty number counts as malformed and gives 37, where the small dialog reports it as missing
    // with 26.
    const struct
    {
        const char *name;
        const char *phone;
        Lines calls;
    } cases[] = {
        {"Me", "00000001", {"PlayUISound(2)", Error(40)}},  {"", "00000001", {"PlayUISound(2)", Error(26)}},
        {"Bob", "", {"PlayUISound(2)", Error(37)}},         {"Bob", "123456789", {"PlayUISound(2)", Error(37)}},
        {"Bob", "1234-567", {"PlayUISound(2)", Error(37)}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " / " + c.phone);
        Type(Large::ID_RECIPIENT, c.name);
        Type(Large::ID_PHONE, c.phone);
        Click(m_Large, Large::ID_PRESENT);
        EXPECT_EQ(c.calls, Calls());
        EXPECT_TRUE(m_Large->IsEnabled());
    }
    // From a product slot of the main window: tease id 0, the memo of the memo box.
    Type(Large::ID_RECIPIENT, "Bob");
    Type(Large::ID_PHONE, "00000777");
    Type(Large::ID_MEMO, "for you");
    Click(m_Large, Large::ID_PRESENT);
    EXPECT_EQ((Lines{"PlayUISound(2)", Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_REQ>([](auto &m) {
                         m.productID = PRODUCT;
                         m.idTease = 0;
                         PutText(m.nameDestChar, u"Bob");
                         m.phoneDestChar = 777;
                         PutText(m.memo, u"for you");
                     })}),
              Calls());
    EXPECT_FALSE(m_Large->IsEnabled());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, ProductPresentsChargeAndPhoneBookButtons)
{
    OpenLarge(m_Product, 0, false);
    // Charging leaves the present: the dialog hides itself, and the info body is switched to view
    // 0 and shown in its place. The view is set before the sound is played.
    Click(m_Large, Large::ID_CHARGE);
    EXPECT_EQ((Lines{"RaCGlintItemShopInfoBody::SetView(RaCGlintItemShopInfoBody, 0)", "PlayUISound(2)"}), Calls());
    EXPECT_FALSE(m_Large->IsVisible());
    EXPECT_TRUE(m_UI.m_Page.GetRoot()->IsFrameShownById(RaCGlintItemShopMgr::INFO_BODY_CLASS));

    OpenLarge(m_Product, 0, false);
    Click(m_Large, Large::ID_PHONE_BOOK);
    EXPECT_EQ(
        (Lines{"PlayUISound(2)", "RaCGameMainMenuFrame::ShowPhoneFrame(1)", "RaCGameMainMenuFrame::ShowInvenFrame(0)"}),
        Calls());
    // The small dialog's recipient panel: the phone book, then the sound.
    m_Request->OnNotify(m_Request->FindChildById(103184), 0x10000);
    EXPECT_EQ(
        (Lines{"RaCGameMainMenuFrame::ShowPhoneFrame(1)", "RaCGameMainMenuFrame::ShowInvenFrame(0)", "PlayUISound(2)"}),
        Calls());
}

TEST_F(RaCGlintItemShopSetupDialogsTest, TheShownProductIsACopyWithItsOwnIconReferences)
{
    // Held by pointer so that the entry can be destroyed while the dialog still shows it, as
    // happens when the shop's list is rebuilt.
    auto shown = std::make_unique<RaGlintProductEntry>(m_Product);
    OpenSmall(7, *shown);
    EXPECT_EQ(PRODUCT, m_Shop.GetSelectedProductId());
    EXPECT_EQ("PA", Text(Small::ID_NAME));
    EXPECT_EQ("PA\r\nmore", Text(Small::ID_DESCRIPTION));
    EXPECT_EQ("T2703/1:1000", Text(Small::ID_PRICE));
    EXPECT_EQ("2,000", Text(103202));
    EXPECT_EQ("1,000", Text(103203));
    EXPECT_EQ(2, m_Icons.Held());
    // The dialog counts its references as one set, while the ledger counts both icons singly.
    EXPECT_EQ(1, m_Small->GetIconRefs());
    EXPECT_EQ(128, m_Icon->m_nWidth);
    EXPECT_EQ(SECOND_ICON, m_Icon->m_nMark);
    // The list row goes: the dialog's texts and requests keep to its copy.
    std::snprintf(shown->name, sizeof(shown->name), "gone");
    shown->productID = 999;
    shown.reset();
    // Builds the question anew from the product. The row's name was overwritten and the row
    // deleted, so "PA" can only come from the dialog's own copy.
    m_Small->SetMode(7);
    EXPECT_EQ("T2735/1:PA", Text(103204));
    m_Small->ConfirmBuy();
    EXPECT_TRUE(InOrder(Calls(), {Req<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_REQ>([](auto &m) {
                            m.productID = PRODUCT;
                            m.count = 1;
                        })}));

    // The next product gives the first one's references back; a null product keeps what is shown.
    m_Small->SetProduct(&m_MoneyProduct, -1);
    EXPECT_EQ(1, m_Icons.Held());
    // The keys start with 106 for the product's icon and 107 for the second icon. Both of the
    // first product's references must be back at zero, and the one still held is the icon of the
    // new product.
    EXPECT_EQ(0, m_Icons.refs[std::make_tuple(106, PRODUCT, 0, 0)]);
    EXPECT_EQ(0, m_Icons.refs[std::make_tuple(107, SECOND_ICON, 0, 0)]);
    EXPECT_EQ(OTHER, m_Shop.GetSelectedProductId());
    m_Small->ReleaseIcons();
    // The second call must find nothing left to give back; releasing the same references twice
    // would take them from another holder of the icon.
    m_Small->ReleaseIcons();
    EXPECT_EQ(0, m_Icons.Held()) << "given back once";
    EXPECT_EQ(0, m_Small->GetIconRefs());
    EXPECT_EQ(-1, m_Small->GetProductId());

    // The large dialog: the same ledger, zero after its close.
    OpenLarge(m_Product, 0, false);
    EXPECT_EQ(2, m_Icons.Held());
    OpenLarge(m_MoneyProduct, 0, false);
    EXPECT_EQ(1, m_Icons.Held());
    EXPECT_EQ(OTHER, m_Shop.GetSelectedProductId());
    m_Large->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_EQ(-1, m_Large->GetProductId());
    // A missing icon is neither held nor given back.
    m_Icons.missing.insert({106, PRODUCT});
    m_Small->SetProduct(&m_Product, -1);
    m_Small->FinishFrame();
    EXPECT_EQ(0, m_Icons.Held());
}

// The dialogs as the kit makes them from a page written with its writer: found by their class ids,
// their sub-panels made as child frames that register at the dialogs' set-up.
TEST(RaCGlintItemShopSetupPageTest, TheDialogsLoadByClassIdAndTheirPanelsRegister)
{
    MRegisterKitControlClasses();
    // The dialogs' classes ahead of records of the same ids other tests registered, then those again.
    std::vector<MClassRecord *> registered;
    // Notes the records before the new class list begins, as the walk must not run over a list
    // that is being added to.
    for (MClassRecord *record = MClassRecord::GetFirst(); record; record = record->next)
        registered.push_back(record);
    auto classes = std::make_unique<SbClassListScope>();
    for (MClassRecord *record :
         {&Small::s_Class, &RaCGlintItemShopSetupSmallMessage::s_Class, &RaCGlintItemShopSetupSmallRequest::s_Class,
          &RaCGlintItemShopSetupSmallConfirm::s_Class, &RaCGlintItemShopSetupSmallRadio::s_Class, &Large::s_Class,
          &RaCGlintItemShopSetupLargeRadio::s_Class, &RaCRenderGlintProductIcon::s_Class, &RaCCustomEditBox::s_Class})
        MClassRecord::Register(record);
    // Registered after the dialogs' classes, so that for a shared id the dialogs' record is met
    // first while the other classes of the page can still be made.
    for (MClassRecord *record : registered)
        MClassRecord::Register(record);
    ScratchDir dir;
    const std::string path = dir.File("ItemShop.mpd");
    {
        // The written page and the file stream live only in this block. Both are gone before the
        // page is loaded, so the dialogs examined below are made from the file alone.
        RaTestFramePage written;
        auto *small = written.Add(new Small, 0, 0, 400, 300);
        written.Add(new RaCRenderGlintProductIcon, 10, 10, 128, 128, small)->SetControlID(Small::ID_ICON);
        written.Add(new MEditBox, 150, 10, 200, 20, small)->SetControlID(Small::ID_NAME);
        written.Add(new MButton, 10, 260, 60, 20, small)->SetControlID(Small::ID_OK);
        written.Add(new MStatic, 10, 200, 300, 40, small)->SetControlID(Small::ID_COVER);
        auto *request = written.Add(new RaCGlintItemShopSetupSmallRequest, 10, 150, 300, 100, small);
        written.Add(new MEditBox, 0, 0, 100, 20, request)->SetControlID(103185);
        written.Add(new MEditBox, 0, 30, 100, 20, request)->SetControlID(103186);
        auto *confirm = written.Add(new RaCGlintItemShopSetupSmallConfirm, 10, 150, 300, 100, small);
        written.Add(new MEditBox, 0, 0, 300, 20, confirm)->SetControlID(103204);
        written.Add(new RaCGlintItemShopSetupSmallMessage, 10, 150, 300, 60, small);
        // Only a few controls are written, those the checks below read or need, but all the
        // sub-panels are there, since their registration is the point of the test.
        auto *amount = written.Add(new RaCGlintItemShopSetupSmallRadio, 10, 200, 300, 40, small);
        for (int k = 0; k < 5; ++k)
            written.Add(new MRadioButton, 50 * k, 0, 40, 20, amount)->SetControlID(103046 + k);
        auto *large = written.Add(new Large, 0, 0, 500, 400);
        written.Add(new MEditBox, 10, 10, 200, 20, large)->SetControlID(Large::ID_RECIPIENT);
        written.Add(new RaCCustomEditBox, 10, 40, 200, 60, large)->SetControlID(Large::ID_MEMO);
        written.Add(new RaCGlintItemShopSetupLargeRadio, 10, 300, 40, 8, large);
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
    }
    MPage *page = MLoadPageFile(path.c_str(), nullptr);
    ASSERT_NE(nullptr, page);
    RaCFrameRoot *root = RaCFrameRoot::AsRoot(page->GetFirstChild());
    ASSERT_NE(nullptr, root);
    // The class ids are written as numbers here, because page files carry them: a changed class
    // constant would still agree with itself but not with a stored page. The cast shows that the
    // loader made the dialog's own class and not a general frame.
    auto *small = dynamic_cast<Small *>(RaCFrameCommon::AsFrame(root->FindFrameById(0x2087221)));
    auto *large = dynamic_cast<Large *>(RaCFrameCommon::AsFrame(root->FindFrameById(0x2087220)));
    ASSERT_TRUE(small && large);
    {
        DebugCapture quiet; // the pages' controls the test leaves out
        small->InitFrame();
        large->InitFrame();
    }
    small->SetRecipient("Bob", "00000001");
    EXPECT_EQ("Bob", small->GetRecipientName());
    EXPECT_EQ("00000001", small->GetRecipientPhone());
    small->SetMode(8);
    // Mode 8 checks the first amount through the registered panel; without the registration the
    // amount would be 0.
    EXPECT_EQ(500, small->GetSelectedAmount()) << "the amount panel registered";
    EXPECT_EQ(1, small->IsAmountUnlocked());
    small->SetMode(6);
    MEditBox *text = nullptr;
    // The loaded panels are known to no test member, so the dialog's children are searched for the
    // one of the confirm panel's class, and the walk ends once its text box is found.
    for (MPOSITION p = static_cast<MIBase2D *>(small)->Begin(); p != static_cast<MIBase2D *>(small)->End() && !text;
         p = p->next)
        if (auto *panel = dynamic_cast<RaCGlintItemShopSetupSmallConfirm *>(
                RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item))))
            text = dynamic_cast<MEditBox *>(panel->FindChildById(103204));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(RaCGlintItemShopSetupSmallConfirm::ID_TEXT, text->GetControlID());
    // Set through the dialog and read from the panel's own box, so the text arrives only if the
    // panel registered.
    small->SetConfirmText("sure");
    EXPECT_EQ("sure", RaTestText(text)) << "the confirm panel registered";
    MIBase2D *largeRadio = nullptr;
    for (MPOSITION p = static_cast<MIBase2D *>(large)->Begin(); p != static_cast<MIBase2D *>(large)->End(); p = p->next)
        if (dynamic_cast<RaCGlintItemShopSetupLargeRadio *>(RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item))))
            largeRadio = static_cast<MIBase2D *>(p->item);
    ASSERT_NE(nullptr, largeRadio);
    // Visible before a mode is set. The hiding seen after SetMode is therefore the dialog's doing
    // and not a state the page was loaded with.
    EXPECT_TRUE(largeRadio->IsVisible());
    large->SetMode(1);
    EXPECT_FALSE(largeRadio->IsVisible()) << "the radio panel registered";
    // The page and its objects go first, and the class list is put back only when nothing made
    // from the test's records remains.
    page->ReleaseCollections();
    static_cast<MIObject *>(page)->Release();
    classes.reset();
}
