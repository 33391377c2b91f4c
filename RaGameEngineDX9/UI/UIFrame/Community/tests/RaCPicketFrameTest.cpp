// The picket: the button of the common page, which follows its availability and the chat (the
// chat's and the premium shop's rows answered by the test), and the editor of the picket page,
// which opens with the own avatar's picket (the game call filled by the test) and sends the status
// and the filtered text as the wire has them.
#include "RaCPicketBtnFrame.h"
#include "RaCPicketEditFrame.h"

#include "RaCommerceHarness.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MIPageContext.h"
#include "QxCObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The picket call is a plain function pointer and cannot carry a test's data, so the answer it
// gives and the object it was asked about are kept in one global. The fixture resets it for each
// test.
struct PicketState
{
    int32_t shown = 0;
    std::string text;
    QxIObject *asked = nullptr;
};
PicketState g_Picket;

// Stands in for the game's call: it notes which object was asked about, hands out the state the
// test prepared and reports success. The text is cut to the caller's buffer and terminated by
// snprintf.
int GetPicket(QxIObject *avatar, int32_t *shown, char *text, int size)
{
    g_Picket.asked = avatar;
    *shown = g_Picket.shown;
    std::snprintf(text, static_cast<size_t>(size), "%s", g_Picket.text.c_str());
    return 1;
}

// Writes each byte as a space and two upper-case digits, so the value 1 becomes " 01". The buffer
// of four holds exactly that and the terminator.
std::string Hex(const std::vector<uint8_t> &bytes)
{
    std::string line;
    char hex[4];
    for (uint8_t byte : bytes)
    {
        std::snprintf(hex, sizeof(hex), " %02X", byte);
        line += hex;
    }
    return line;
}

// The status travels as a four-byte integer, low byte first on the platform the game runs on: 1
// gives "Request(21086, 01 00 00 00)".
std::string StatusReq(int32_t show)
{
    std::vector<uint8_t> bytes(4, 0);
    std::memcpy(bytes.data(), &show, 4);
    return "Request(21086," + Hex(bytes) + ")";
}

// The contents of 37 UTF-16 units, zero-filled.
std::string ContentsReq(const std::u16string &text)
{
    std::vector<uint8_t> bytes(74, 0);
    // Two bytes per unit, low byte first, so 's' becomes 73 00. A text of 36 units leaves the last
    // of the 37 zero, and an empty text gives 74 zero bytes.
    for (size_t i = 0; i < text.size() && i < 37; ++i)
    {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return "Request(21088," + Hex(bytes) + ")";
}

const std::string UNLOAD = "Post(-7, -7, 250, 0, 0, 0)";

// The button and the editor share one test page. The tests prepare the answers the windows ask
// for, through g_Picket, ChatShown and ShopBusy, then act and compare either the windows' state or
// the lines from Take.
class RaCPicketFrameTest : public ::testing::Test
{
  protected:
    RaCPicketFrameTest() : m_Texts({{2801, 0}})
    {
        m_Harness.m_pEngine = &m_Engine;
        // The table of game calls is global, so a copy is kept before one entry is replaced; the
        // destructor puts the whole table back.
        m_Saved = g_RaGameCalls;
        g_Picket = PicketState();
        g_RaGameCalls.pfnGetPicket = &GetPicket;
        // The only filtered word; the accept test types it to see it replaced by stars.
        m_UIMgr.SetWordList("bad\t0\r\n");
        m_Page.m_pRoot->SetControl(m_Harness.m_Page.GetControl());

        m_pButton = m_Page.Add(new RaCPicketBtnFrame, 0, 0, 40, 40);
        m_pClick = m_Page.Add(new MButton, 0, 0, 40, 40, m_pButton);
        m_pEditor = m_Page.Add(new RaCPicketEditFrame, 0, 0, 300, 120);
        m_pText = m_Page.Add(new MEditBox, 10, 10, 200, 20, m_pEditor);
        // The editor's controls get names here and no ids, and the names have to be in place
        // before InitFrame runs.
        m_pText->SetName("picket_popup_message");
        m_pAccept = m_Page.Add(new MButton, 10, 80, 60, 20, m_pEditor);
        m_pAccept->SetName("picket_popup_accept");
        m_pCancel = m_Page.Add(new MButton, 80, 80, 60, 20, m_pEditor);
        m_pCancel->SetName("picket_popup_cancel");
        m_pCheck = m_Page.Add(new MCheckButton, 10, 40, 20, 20, m_pEditor);
        m_pCheck->SetName("picket_active_Check_Button");
        // Values that differ from what the set-up leaves, an empty text and a set check, so the
        // reset can be seen.
        m_pText->SetText("left over");
        m_pCheck->SetCheck(false);
        m_pButton->InitFrame();
        m_pEditor->InitFrame();
        m_pEditor->Hide();
        m_pAvatar = new RaCObject;
        // The editor asks for the picket of the object under game detail 0, so the avatar has to
        // be entered there before a test opens the editor.
        SetGameDetail(0, m_Engine.Add(m_pAvatar));
        Take();
    }
    ~RaCPicketFrameTest() override
    {
        SetGameDetail(0, 0);
        g_RaGameCalls = m_Saved;
    }

    Lines Take()
    {
        return m_Harness.TakeAll();
    }
    // Sets the answer the button gets when it asks whether the chat is visible. It changes nothing
    // by itself: the button has to be shown or updated afterwards to take it in.
    void ChatShown(bool shown)
    {
        m_Harness.m_Calls.Answer("RaCChatWindow::IsVisible", shown ? 1 : 0);
    }
    void ShopBusy(bool busy)
    {
        m_Harness.m_Calls.Answer("RaCGlintItemShopMgr::IsOpenMark", busy ? 1 : 0);
    }
    MIBase2D *Focus()
    {
        MIPageContext *context = m_Page.Context();
        return context ? context->GetFocus() : nullptr;
    }

    RaCommerceHarness m_Harness;
    RaRequestEngine m_Engine; // made after the harness's: the one the game reaches
    SbNamedTexts m_Texts;
    RaCSvrRequestSender m_Sender;
    RaCUIMgr m_UIMgr;
    RaGAMECALLS m_Saved;
    RaTestFramePage m_Page;
    RaCPicketBtnFrame *m_pButton = nullptr;
    MButton *m_pClick = nullptr;
    RaCPicketEditFrame *m_pEditor = nullptr;
    MEditBox *m_pText = nullptr;
    MButton *m_pAccept = nullptr;
    MButton *m_pCancel = nullptr;
    MCheckButton *m_pCheck = nullptr;
    RaCObject *m_pAvatar = nullptr;
};

TEST_F(RaCPicketFrameTest, TheSetUpsPlaceTheButtonAndResetTheEditor)
{
    EXPECT_EQ(435, RaTestPositionOf(m_pButton).x);
    EXPECT_EQ(691, RaTestPositionOf(m_pButton).y);
    EXPECT_EQ(RaCFrameCommon::HIT_CHILDREN_ONLY, m_pButton->GetHitMode());
    EXPECT_EQ(RaCFrameCommon::HIT_NORMAL, m_pEditor->GetHitMode());
    EXPECT_EQ(19, m_pEditor->GetGroup());
    EXPECT_EQ("", RaTestText(m_pText));
    EXPECT_TRUE(m_pCheck->GetCheck());
}

TEST_F(RaCPicketFrameTest, TheButtonShowsOnlyWhenAskedAvailableAndWithTheChat)
{
    // Seven of the eight combinations, the missing one being all false. Only the first has all
    // three conditions and shows the button.
    const struct
    {
        bool asked;
        bool available;
        bool chat;
    } cases[] = {{true, true, true},   {false, true, true},  {true, false, true}, {true, true, false},
                 {false, false, true}, {false, true, false}, {true, false, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.asked) + std::to_string(c.available) + std::to_string(c.chat));
        ChatShown(c.chat);
        m_pButton->SetAvailable(c.available);
        m_pButton->Show(c.asked);
        EXPECT_EQ(c.asked && c.available && c.chat, m_pButton->IsVisible());
    }
    // The chat hidden takes the button along; shown again, it brings it back only while available.
    ChatShown(true);
    // No Show is needed: the last row had asked for the button while it was unavailable, and
    // becoming available brings it up.
    m_pButton->SetAvailable(true);
    ASSERT_TRUE(m_pButton->IsVisible());
    // The prepared answer still says that the chat is visible, so it is the argument that hides
    // the button here.
    m_pButton->FollowChat(false);
    EXPECT_FALSE(m_pButton->IsVisible());
    m_pButton->FollowChat(true);
    EXPECT_TRUE(m_pButton->IsVisible());
    m_pButton->SetAvailable(false);
    m_pButton->FollowChat(false);
    m_pButton->FollowChat(true);
    EXPECT_FALSE(m_pButton->IsVisible());
    // A button hidden on purpose stays hidden when the chat comes back.
    m_pButton->SetAvailable(true);
    m_pButton->Hide();
    m_pButton->FollowChat(true);
    EXPECT_FALSE(m_pButton->IsVisible());
}

TEST_F(RaCPicketFrameTest, AClickOpensTheEditorOnlyWhileAvailableAndTheShopIsIdle)
{
    ChatShown(true);
    g_Picket.shown = 0;
    g_Picket.text = "my sign";
    const struct
    {
        const char *what;
        bool available;
        bool busy;
        bool opens;
    } cases[] = {
        {"available, idle", true, false, true}, {"effect off", false, false, false}, {"shop busy", true, true, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Hidden before each click, so an editor found visible afterwards was opened by that
        // click.
        m_pEditor->Hide();
        m_pButton->SetAvailable(c.available);
        ShopBusy(c.busy);
        DebugCapture log;
        m_pButton->OnNotify(m_pClick, 0x10000);
        // The debug output naming the page file is the evidence that the page was asked for; the
        // refused clicks must not get that far.
        EXPECT_EQ(c.opens, log.Text().find("Picket.mpd") != std::string::npos) << "the picket page is loaded";
        EXPECT_EQ(c.opens, m_pEditor->IsVisible());
    }
    // The two refused clicks came after the one that opened the editor, so these values also show
    // that they left its contents alone.
    EXPECT_EQ("my sign", RaTestText(m_pText));
    EXPECT_FALSE(m_pCheck->GetCheck()) << "the avatar's picket is not shown";
    EXPECT_EQ(static_cast<MIBase2D *>(m_pText), Focus());
    EXPECT_EQ(static_cast<QxIObject *>(m_pAvatar), g_Picket.asked) << "game detail 0's object";
}

TEST_F(RaCPicketFrameTest, OpenTakesTheAvatarsStateAndChangesNothingWhileShown)
{
    g_Picket.shown = 1;
    g_Picket.text = "shown";
    m_pEditor->Open(false);
    EXPECT_TRUE(m_pCheck->GetCheck());
    EXPECT_EQ("shown", RaTestText(m_pText));
    m_pText->SetText("typed");
    m_pCheck->SetCheck(false);
    // Forcing would set the check, but the editor is already on screen, so neither the typed text
    // nor the cleared check changes.
    m_pEditor->Open(true);
    EXPECT_EQ("typed", RaTestText(m_pText)) << "the typed text stays";
    EXPECT_FALSE(m_pCheck->GetCheck());

    // Forced (the premium item's use), the check starts checked.
    m_pEditor->Hide();
    // The avatar's picket is off, so the check found set below can only come from the forced
    // opening.
    g_Picket.shown = 0;
    m_pEditor->Open(true);
    EXPECT_TRUE(m_pCheck->GetCheck());
    // Another object under game detail 0: no picket.
    m_pEditor->Hide();
    // This answer reports failure and leaves both outputs untouched, so the cleared check and the
    // empty text do not come from the call.
    g_RaGameCalls.pfnGetPicket = [](QxIObject *, int32_t *, char *, int) { return 0; };
    m_pEditor->Open(false);
    EXPECT_FALSE(m_pCheck->GetCheck());
    EXPECT_EQ("", RaTestText(m_pText));
}

TEST_F(RaCPicketFrameTest, AcceptSendsTheStatusThenTheFilteredTextAndAsksTheUnload)
{
    // An unchanged, empty editor still sends both requests. "so bad" goes out as "so ***", one
    // star for each letter, and of 40 typed digits the first 36 remain.
    const struct
    {
        const char *what;
        bool check;
        const char *typed;
        std::u16string sent;
    } cases[] = {
        {"unchanged still sent", false, "", u""},
        {"a filtered word as stars", true, "so bad", u"so ***"},
        {"cut at 36 characters", true, "0123456789012345678901234567890123456789",
         u"012345678901234567890123456789012345"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Shown without Open, so the avatar's state is not loaded over the values set next.
        m_pEditor->Show(true);
        m_pCheck->SetCheck(c.check);
        m_pText->SetText(c.typed);
        Take();
        m_pEditor->OnNotify(m_pAccept, 0x10000);
        // The comparison is exact in order too: the status, then the contents, and the unload only
        // after both.
        EXPECT_EQ((Lines{StatusReq(c.check ? 1 : 0), ContentsReq(c.sent), UNLOAD}), Take());
    }
    // Cancelling asks for the unload alone; neither the status nor the text is sent.
    m_pEditor->OnNotify(m_pCancel, 0x10000);
    EXPECT_EQ(Lines{UNLOAD}, Take());
}
} // namespace
