// The chat window and the chat bodies on a root of the tests (a 1024 x 768 screen): the wrap over a
// font that measures 7 pixels per single-byte and 13 per double-byte character, the shown log with
// its buttons, sending through the word filter, the log walk and the tabs, the sizes and the
// compact mode, the tooltips, the input line and the line display. The chat manager's rows reach
// the window as the plug-in level fills them; the other rows are recorded.
#include "RaCChatBodyCtrl.h"
#include "RaCChatLineView.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCPicketBtnFrame.h"
#include "RaCGameControl.h"
#include "RaCGameConfigMgr.h"
#include "RaCMPD_chat2_body.h"
#include "RaCMPD_chat_insert_body.h"
#include "RaCMPD_chat_line12_body.h"
#include "RaCMPD_chat_line6_body.h"
#include "RaCMPD_chat_line9_body.h"
#include "RaCMPD_chat_radio_body.h"
#include "RaCMPD_chat_up_body.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaUICalls.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"
#include "RaWindowCodes.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbNullVane3D3.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"
#include "MCheckButton.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "VaCFont.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char KA[] = "\xB0\xA1"; // "가", one double-byte character

// 7 pixels per single-byte and 13 per double-byte character; a lead byte without its trail byte
// inside the count is one single-byte character. It reads exactly count bytes.
class WidthFont : public VaCFont
{
  public:
    // A count below 0 means the whole string. A single byte counts 7 pixels and a lead byte with
    // its trail byte 13, so KA measures 7 with count 1 and 13 with count 2. The rectangle changes
    // when a measurement is asked for, from its left and top edge.
    int PutText(const char *text, int count, RECT *rect, DWORD format, DWORD) override
    {
        const int length = count < 0 ? static_cast<int>(std::strlen(text)) : count;
        int width = 0;
        for (int i = 0; i < length;)
        {
            const bool wide = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < length;
            width += wide ? 13 : 7;
            i += wide ? 2 : 1;
        }
        if (format & VAFONT_CALCRECT)
        {
            rect->right = rect->left + width;
            rect->bottom = rect->top + 13;
        }
        return 13;
    }
};

class FontLibrary : public SbNullVane3D3
{
  public:
    // Notes what the window asks for, also when it then refuses. The fonts stay in the library's
    // list and ReleaseFont just counts, so a font pointer is valid until the fixture goes.
    VaCFont *CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                        int charSet) override
    {
        asked.push_back(std::to_string(width) + " " + std::to_string(height) + " " + (face ? face : "null") + " " +
                        std::to_string(weight) + " " + std::to_string(italic) + " " + std::to_string(underline) + " " +
                        std::to_string(charSet));
        if (refuse)
            return nullptr;
        fonts.push_back(std::make_unique<WidthFont>());
        return fonts.back().get();
    }
    void ReleaseFont(VaCFont *) override
    {
        ++released;
    }
    bool refuse = false;
    int released = 0;
    std::vector<std::string> asked;
    std::vector<std::unique_ptr<WidthFont>> fonts;
};

// A tab's animated picture: what it was told.
class TabPlayer : public MIPlayer
{
  public:
    // The reference count is a dummy: the players are members of the fixture and must not be
    // deleted by a picture that releases them.
    int32_t AddRef() override
    {
        return 1;
    }
    int32_t Release() override
    {
        return 1;
    }
    bool QueryInterface(const MInterfaceID *, void **) override
    {
        return false;
    }
    MIResource2D *GetResource() override
    {
        return nullptr;
    }
    void SetCallback(MIUnknown *) override
    {
    }
    void SetRange(const MPlayRange *) override
    {
    }
    void SetFrame(int32_t value) override
    {
        frame = value;
    }
    int32_t GetFrame() override
    {
        return frame;
    }
    int32_t GetEndFrame() override
    {
        return 4;
    }
    void SetLoop(bool value) override
    {
        loop = value;
    }
    void SetPlaying(int32_t state) override
    {
        playing = state == 1;
    }
    void Reserved11() override
    {
    }
    void Advance(int32_t ms) override
    {
        advanced += ms;
    }
    void Draw(MRenderer *, const POINT *, const RECT *) override
    {
    }
    bool HitTest(const POINT *) override
    {
        return false;
    }
    void GetBounds(RECT *out) override
    {
        *out = {0, 0, 0, 0};
    }

    // The start values are the opposite of what the tests expect once a tab is bound or shown,
    // which is looping, stopped and on frame 0, so a call left out is noticed.
    bool loop = false;
    bool playing = true;
    int32_t frame = 3;
    int64_t advanced = 0;
};

class TabPicture : public MStatic
{
  public:
    explicit TabPicture(TabPlayer *player) : m_pPlayer(player)
    {
    }
    MIPlayer *GetImage() override
    {
        return m_pPlayer;
    }

  private:
    TabPlayer *m_pPlayer;
};

// A session of the tests: what it sent, and the buttons a telephone call enables.
class RecordingSession : public RaCChatSession
{
  public:
    // The list behind sent belongs to the fixture and has to outlive the session. With phone the
    // session enables the buttons of a call, and officer adds button 0.
    explicit RecordingSession(std::vector<std::string> *sent, bool phone = false, bool officer = false)
        : m_pSent(sent), m_bPhone(phone), m_bOfficer(officer)
    {
    }
    void OnOpen() override
    {
    }
    void OnClose() override
    {
    }
    // Goes through the session's Print, which raises the unseen flag of a log that is not shown.
    void PrintReceived(const char *text) override
    {
        Print(text, 0);
    }
    // Records and prints nothing, so a change of the view after sending comes from the window
    // itself.
    void Send(const char *text, uint32_t rgb) override
    {
        m_pSent->push_back(std::string(text) + " #" + std::to_string(rgb));
    }
    // Runs when the log is shown. A session that is not a call sets no button and so leaves the
    // window's defaults.
    void OnActivate() override
    {
        if (!m_bPhone)
            return;
        UICallRaCChatWindowSetButtonState(0, m_bOfficer ? 1 : 0);
        UICallRaCChatWindowSetButtonState(1, 1);
        UICallRaCChatWindowSetButtonState(2, 1);
    }
    void OnButton(int kind) override
    {
        m_pSent->push_back("button " + std::to_string(kind));
    }
    void GetTabText(std::string &text) override
    {
        text = "tab of the session";
    }

  private:
    std::vector<std::string> *m_pSent;
    bool m_bPhone;
    bool m_bOfficer;
};

// The window is no member of the fixture but is reached through GetChatWindow, so what a test
// changes in it has to be put back in SetUp and TearDown.
RaCChatWindow &Window()
{
    return *GetChatWindow();
}

RaCChatMgr &Mgr()
{
    return *GetChatMgr();
}

// Null while the manager is being built, as the plug-in level's rows answer.
RaCChatLog *RowLog(int index)
{
    RaCChatMgr *manager = GetChatMgr();
    return manager ? manager->GetLog(index) : nullptr;
}

// The chat manager's rows and the others the window answers, as the plug-in level fills them.
void RouteWindowRows()
{
    g_RaUICalls.pfnRaCChatWindowFindWrapPoint = [](const char *text) { return Window().FindWrapPoint(text); };
    // The rows name a log by number and the window takes a pointer; RowLog turns one into the
    // other, and -1, no log, into null.
    g_RaUICalls.pfnRaCChatWindowRefreshLog = [](int index) { Window().RefreshLog(RowLog(index)); };
    g_RaUICalls.pfnRaCChatWindowSessionEnded = [](int index) { Window().SessionEnded(RowLog(index)); };
    g_RaUICalls.pfnRaCChatWindowSetButtonState = [](int index, int on) { Window().SetButtonState(index, on != 0); };
    g_RaUICalls.pfnRaCChatWindowShowLog = [](int index) { Window().ShowLog(RowLog(index)); };
    // The in-game control's keys and the field shown.
    g_RaUICalls.pfnRaCChatWindowHasInputFocus = [] { return Window().HasInputFocus() ? 1 : 0; };
    g_RaUICalls.pfnRaCChatWindowIsVisible = [] { return Window().IsChatShown() ? 1 : 0; };
    g_RaUICalls.pfnRaCChatWindowGetFocusFlag = [] { return Window().GetKeepInput() ? 1 : 0; };
    g_RaUICalls.pfnRaCChatWindowSetFocusFlag = [](int on) { Window().SetKeepInput(on != 0); };
    g_RaUICalls.pfnRaCChatWindowSetInputFocus = [](int on) { Window().SetInputFocus(on != 0); };
    // The row's argument says backwards and CycleLog's says forward, hence the comparison with 0.
    g_RaUICalls.pfnRaCChatWindowNextLog = [](int back) { Window().CycleLog(back == 0); };
    g_RaUICalls.pfnRaCChatWindowGetLogIndex = [] { return Window().GetShownLogIndex(); };
    g_RaUICalls.pfnRaCChatWindowSelectLog = [](int index) { Window().SelectLog(index); };
    // Without a controller the first one is chosen before the chat is shown; an existing choice
    // stays.
    g_RaUICalls.pfnRaCChatWindowSetVisible = [](bool show) {
        if (show && !Window().GetController())
            Window().SelectController(0);
        Window().EnableChat(show);
    };
}

// Puts the chat window and its bodies on a page built by hand. SetUp leaves the page without
// bodies; a test that needs them calls MakePage, and the wrapping tests do without.
class ChatWindowTest : public ::testing::Test
{
  protected:
    // Window and manager may carry state from an earlier test, so they are set back here: font
    // released, keep flag, wrap width, logs and buttons at their defaults. The library is set
    // before the root gets its control, because the chat font is taken from there.
    void SetUp() override
    {
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_UIMgr.SetWordList("bad\t0\r\nugly\t1\r\n");
        m_UI.m_Page.GetControl()->SetVane3D3(&m_Library);
        // The holder tells its root at the page load; the chat font comes from its library.
        Root()->SetControl(m_UI.m_Page.GetControl());
        RouteWindowRows();
        Window().Release();
        Window().SetKeepInput(false);
        Window().SetWrapWidth(RaCChatWindow::WRAP_WIDTH);
        Window().SetFrameRoot(m_UI.m_Page.GetRoot());
        Mgr().ResetLogs();
        for (int i = 0; i < RaCChatWindow::BUTTONS; ++i)
            Window().SetButtonState(i, false);
        m_UI.Take();
    }
    // The font is released while its library is still set, and ResetLogs frees the test sessions
    // while m_Sent, to which they point, exists. The page context leaves the root before it is
    // closed and released. The macro test sets detail 7.
    void TearDown() override
    {
        Window().Release();
        Window().SetFrameRoot(nullptr);
        Mgr().ResetLogs();
        if (m_pContext)
        {
            static_cast<MIBase2D *>(m_UI.m_Page.GetRoot())->SetPageContext(nullptr);
            m_pContext->CloseContext();
            static_cast<MIPageContext *>(m_pContext)->Release();
        }
        m_UI.m_Page.GetControl()->SetVane3D3(nullptr);
        SetGameDetail(7, 0);
    }

    // A line body of the lines given at (500, 0): its edit boxes added from the top down, a
    // scroll bar at its right.
    template <class T> T *LineBody(int lines, bool scrollBar = true)
    {
        // A row is 14 pixels high, with 2 pixels of margin above and below: six lines make a body
        // of 88, its last control reaching from 72 to 86.
        T *body = RaTestAddChild(Root(), new T, 0, 400, 14 * lines + 4, 500, 0);
        for (int i = 0; i < lines; ++i)
            RaTestAddChild(body, new MEditBox, 0, 380, 14, 0, 2 + 14 * i);
        if (scrollBar)
            RaTestAddChild(body, new MScrollBar, 0, 16, 14 * lines, 384, 2);
        return body;
    }
    // The common page's seven chat bodies, each set up as the kit does after the page load (line
    // bodies out of order: the layout sorts them), hidden; then the zone entry.
    void MakePage(bool enter = true)
    {
        // The bodies get their tabs, buttons and lines before InitFrame runs on them, so that the
        // chat can find the controls there. With enter false the page stays as before a zone
        // entry: bodies hidden and no log chosen.
        m_pLine12 = LineBody<RaCMPD_chat_line12_body>(12);
        m_pUp = LineBody<RaCMPD_chat_up_body>(4);
        m_pLine9 = LineBody<RaCMPD_chat_line9_body>(9);
        m_pLine6 = LineBody<RaCMPD_chat_line6_body>(6);
        m_pRadio = RaTestAddChild(Root(), new RaCMPD_chat_radio_body, 0, 400, 20, 0, 300);
        for (int i = 0; i < 5; ++i)
        {
            m_pTabs[i] = RaTestAddChild(m_pRadio, new MRadioButton, RaCChatBodyCtrl::ID_TAB_0 + i, 40, 20, 40 * i, 0);
            // The tab's look of its normal state, its first child, is the animated picture.
            MIBase2D *tab = m_pTabs[i];
            auto *picture = new TabPicture(&m_Players[i]);
            MPOSITION first = nullptr;
            // The tab holds the picture after this, so the reference from new is given back on the
            // next line.
            tab->InsertChild(&first, tab->Begin(), picture);
            static_cast<MIBase2D *>(picture)->Release();
        }
        for (int i = 0; i < 3; ++i)
            m_pButtons[i] =
                RaTestAddChild(m_pRadio, new MButton, RaCChatBodyCtrl::ID_SESSION_0 + i, 20, 20, 220 + 24 * i, 0);
        m_pInsert = RaTestAddChild(Root(), new RaCMPD_chat_insert_body, 0, 400, 24, 0, 400);
        m_pInput = RaTestAddChild(m_pInsert, new MEditBox, RaCChatInput::ID_INPUT, 300, 20, 0, 2);
        m_pButtons[3] = RaTestAddChild(m_pInsert, new MCheckButton, RaCChatBodyCtrl::ID_KEEP_INPUT, 20, 20, 310, 2);
        m_pButtons[4] = RaTestAddChild(m_pInsert, new MButton, RaCChatBodyCtrl::ID_SIZE, 20, 20, 334, 2);
        m_pButtons[5] = RaTestAddChild(m_pInsert, new MButton, RaCChatBodyCtrl::ID_MACRO, 20, 20, 358, 2);
        m_pChat2 = RaTestAddChild(Root(), new RaCMPD_chat2_body, 0, 100, 20, 0, 0);
        m_pContext = new MTestResourceContext;
        static_cast<MIBase2D *>(Root())->SetPageContext(m_pContext);
        for (RaCFrameCommon *body : std::initializer_list<RaCFrameCommon *>{m_pLine12, m_pUp, m_pLine9, m_pLine6,
                                                                            m_pRadio, m_pInsert, m_pChat2})
        {
            body->InitFrame();
            body->Show(false);
        }
        if (enter)
        {
            // A zone entered: log 0 when none, then the chat shown with controller 0.
            Window().EnsureLog();
            Window().Activate();
        }
        m_UI.Take();
    }
    RaCFrameRoot *Root()
    {
        return m_UI.m_Page.GetRoot();
    }
    RaCChatBodyCtrl &Ctrl()
    {
        return *GetChatBodyCtrl();
    }
    RaCChatLineView &View()
    {
        return *Ctrl().GetLineView();
    }
    RaCChatLog &Log(int index)
    {
        return *Mgr().GetLog(index);
    }
    // Prefix and number make the text, 0 being the oldest. The lines ask for no attention, so the
    // unseen flag stays as it was.
    void AddLines(int log, int count, const char *prefix = "line ")
    {
        for (int i = 0; i < count; ++i)
            Log(log).AddText((prefix + std::to_string(i)).c_str(), 0x102030, 0);
    }
    // Reads from the lowest control upwards, so the newest line comes first while the view stands
    // at the end. The body has to be one of the line bodies, otherwise the cast gives null.
    std::vector<std::string> Shown(RaCFrameCommon *body)
    {
        std::vector<std::string> texts;
        for (MEditBox *line : dynamic_cast<RaCMPD_chat_body_common *>(body)->GetLineView().GetLineControls())
            texts.push_back(RaTestText(line));
        return texts;
    }
    std::vector<bool> Enabled()
    {
        std::vector<bool> states;
        for (MButton *button : m_pButtons)
            states.push_back(static_cast<MIBase2D *>(button)->IsEnabled());
        return states;
    }
    // The log takes the session over, so the pointer is good until the log closes it. Sent texts
    // and pressed buttons end up in m_Sent.
    RecordingSession *Bind(int log, bool phone = false, bool officer = false)
    {
        auto *session = new RecordingSession(&m_Sent, phone, officer);
        Log(log).BindSession(session, 100 + log);
        return session;
    }
    int Wrap(const std::string &text)
    {
        // Exactly as long as the text: reading past its terminator is caught.
        std::unique_ptr<char[]> copy(new char[text.size() + 1]);
        std::memcpy(copy.get(), text.c_str(), text.size() + 1);
        return Window().FindWrapPoint(copy.get());
    }

    SbUIProcessHarness m_UI;
    RaCGameConfigMgr m_Options;
    RaCUIMgr m_UIMgr;
    FontLibrary m_Library;
    SbNamedTexts m_Texts{{1903, 0}, {1904, 0}, {1905, 0}, {1906, 0}, {1907, 0}, {1908, 0}, {1909, 0},
                         {1910, 0}, {1911, 0}, {1912, 0}, {1913, 0}, {1914, 0}, {1915, 0}, {1917, 0}};
    MTestResourceContext *m_pContext = nullptr;
    RaCMPD_chat_up_body *m_pUp = nullptr;
    RaCMPD_chat_line6_body *m_pLine6 = nullptr;
    RaCMPD_chat_line9_body *m_pLine9 = nullptr;
    RaCMPD_chat_line12_body *m_pLine12 = nullptr;
    RaCMPD_chat_radio_body *m_pRadio = nullptr;
    RaCMPD_chat_insert_body *m_pInsert = nullptr;
    RaCMPD_chat2_body *m_pChat2 = nullptr;
    MRadioButton *m_pTabs[5] = {};
    TabPlayer m_Players[5];
    // The three session buttons, then keep-input, size and macro, in the order of the window's
    // button numbers.
    MButton *m_pButtons[6] = {};
    MEditBox *m_pInput = nullptr;
    std::vector<std::string> m_Sent;
};

std::string Repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The width is checked in front of a character: 44 * 7 + 4 * 13 = 360 is not yet wider, so "b"
// still goes in at 367 and "c" moves down. A double-byte character is checked with its lead byte:
// behind 51 letters that makes 357 + 7 = 364 and it moves; behind 50 it makes 357 and it stays,
// ending at 363.
TEST_F(ChatWindowTest, TextsWrapInFrontOfTheCharacterBeforeWhichTheLineIsWiderThan360Pixels)
{
    // 44 single-byte and 4 double-byte characters: exactly 360 pixels.
    const std::string full = Repeat("a", 44) + Repeat(KA, 4);
    const int fullLength = static_cast<int>(full.size());
    const struct
    {
        std::string text;
        int wrap;
    } rows[] = {
        {full, fullLength},
        // 367 pixels in front of the second one more: a line may be one character wider.
        {full + "b", fullLength + 1},
        {full + "bc", fullLength + 1},
        // A double-byte character is measured with its lead byte and goes whole to the next line.
        {Repeat("a", 51) + KA, 51},
        {Repeat("a", 50) + KA + "b", 52},
        // A lead byte without its trail byte at the end is one single-byte character.
        {Repeat("a", 51) + "\xB0", 52},
        {Repeat("a", 52) + "\xB0", 52},
        {std::string("ab") + "\xB0", 3},
        {"", 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.wrap, Wrap(row.text)) << row.text.size();
    // The font is kept between calls: the nine rows cost one request.
    ASSERT_EQ(1u, m_Library.asked.size()) << "one font, made on first need";
    EXPECT_EQ("0 13 " + std::string(GetFontName(static_cast<RaFONT_TYPE>(7))) + " 400 0 0 1", m_Library.asked[0]);

    // Width 0, or no font: the whole text is one line.
    const std::string longer = full + "bcd";
    Window().SetWrapWidth(0);
    EXPECT_EQ(static_cast<int>(longer.size()), Wrap(longer));
    Window().SetWrapWidth(RaCChatWindow::WRAP_WIDTH);
    // Releasing drops the kept font, so the next call asks the library again and meets the
    // refusal.
    Window().Release();
    m_Library.refuse = true;
    EXPECT_EQ(static_cast<int>(longer.size()), Wrap(longer));
    EXPECT_EQ(1, m_Library.released);
}

// The 3D library's real font, each of its measures counted in bytes read.
class CountingFont : public VaCFont
{
  public:
    // Wraps a real font and passes the work on, counting the bytes it is told to read. The real
    // font stays with the library that made it.
    explicit CountingFont(VaCFont *real) : m_pReal(real)
    {
    }
    int PutText(const char *text, int count, RECT *rect, DWORD format, DWORD colour) override
    {
        m_nMeasured += count < 0 ? static_cast<int64_t>(std::strlen(text)) : count;
        return m_pReal->PutText(text, count, rect, format, colour);
    }
    VaCFont *m_pReal;
    int64_t m_nMeasured = 0;
};

class CountingLibrary : public SbNullVane3D3
{
  public:
    explicit CountingLibrary(VaIVane3D3 *real) : m_pReal(real)
    {
    }
    // Hands out a wrapper in place of the real font. The wrapper stays in the list after its
    // release, so its count can still be read.
    VaCFont *CreateFont(int width, int height, const char *face, int weight, int italic, int underline,
                        int charSet) override
    {
        VaCFont *font = m_pReal->CreateFont(width, height, face, weight, italic, underline, charSet);
        if (!font)
            return nullptr;
        m_Fonts.push_back(std::make_unique<CountingFont>(font));
        return m_Fonts.back().get();
    }
    void ReleaseFont(VaCFont *font) override
    {
        // The caller knows just the wrapper, while the real library has to get back its own font.
        for (const auto &counting : m_Fonts)
            if (counting.get() == font)
                m_pReal->ReleaseFont(counting->m_pReal);
    }
    VaIVane3D3 *m_pReal;
    std::vector<std::unique_ptr<CountingFont>> m_Fonts;
};

// The wrap point as the whole prefix measures it before each character, the lead byte of a
// double-byte character with it.
int PrefixWrap(VaCFont *font, const std::string &text, int wrapWidth)
{
    // The plain way, against which the window's answer is checked: it measures the prefix anew for
    // one character after the other, which costs the square of the length. A single-byte character
    // at position 0 is not measured, so a line gets it however narrow the width is.
    const int length = static_cast<int>(text.size());
    for (int position = 0; position < length;)
    {
        const bool wide = IsDBCSLeadByte(static_cast<BYTE>(text[position])) && position + 1 < length;
        const int measured = wide ? position + 1 : position;
        RECT extent = {0, 0, 0, 0};
        if (measured > 0 &&
            (font->PutText(text.c_str(), measured, &extent, VAFONT_CALCRECT), extent.right - extent.left > wrapWidth))
            return position;
        position += wide ? 2 : 1;
    }
    return length;
}

// Over the real chat font: ordinary text wraps where its prefix grows wider than the width, and a
// received line of bytes drawn without width (controls, bytes the code page does not map) is one
// display line that costs its length, not its length squared.
TEST_F(ChatWindowTest, OverTheRealFontEachCharacterIsMeasuredOnceAndWidthlessBytesMakeOneLine)
{
    KoCIRD archive;
    RaOffscreenLibrary offscreen(64, 64, &archive);
    ASSERT_TRUE(offscreen.Ready());
    CountingLibrary library(offscreen.Library());
    m_UI.m_Page.GetControl()->SetVane3D3(&library);
    // Drops a font the window may hold, so that the short wrap below makes a new one from the
    // counting library.
    Window().Release();
    ASSERT_EQ(Repeat("a", 10).size(), static_cast<size_t>(Wrap(Repeat("a", 10))));
    ASSERT_EQ(1u, library.m_Fonts.size());
    CountingFont &font = *library.m_Fonts[0];

    const std::string texts[] = {
        Repeat("The quick brown fox jumps. ", 12),
        Repeat(KA, 80),
        Repeat(std::string("Wi") + KA + "l!", 40),
        Repeat("a\x01\x02", 150),
        Repeat("m", 200) + "\xB0",
    };
    for (const std::string &text : texts)
    {
        // Measured on the real font, past the counter, so the reference adds nothing to
        // m_nMeasured.
        const int expected = PrefixWrap(font.m_pReal, text, RaCChatWindow::WRAP_WIDTH);
        ASSERT_LT(expected, static_cast<int>(text.size())) << "a line that wraps";
        font.m_nMeasured = 0;
        EXPECT_EQ(expected, Wrap(text)) << text.substr(0, 20);
        // The window may read the text once and 256 bytes more, a bound that grows with the length
        // and not with its square.
        EXPECT_LE(font.m_nMeasured, static_cast<int64_t>(text.size()) + 256) << text.substr(0, 20);
    }
    for (char byte : {'\x01', '\x1F', '\x80', '\xFF'})
    {
        // Measured prefix by prefix this line would read 1 + 2 + ... + 32766, about 537 million
        // bytes; the test allows as many as the line has. Without width no wrap point comes up, so
        // the whole length is the answer.
        const std::string line(32766, byte);
        font.m_nMeasured = 0;
        EXPECT_EQ(32766, Wrap(line)) << int(static_cast<unsigned char>(byte));
        EXPECT_LE(font.m_nMeasured, 32766) << int(static_cast<unsigned char>(byte));
    }
    // The font goes back to the library that made it.
    Window().Release();
    // The counting library ends with this test, so the fixture's own is put back for TearDown.
    m_UI.m_Page.GetControl()->SetVane3D3(&m_Library);
}

// The stack grows upwards from the screen's bottom: 768 - 24 = 744 for the insert body and 744 -
// 20 = 724 for the radio body. A line body ends at 724 whatever its height, so the four-line one,
// 60 high, starts at 664.
TEST_F(ChatWindowTest, TheBodiesAreStackedAtTheBottomAndShownAsOne)
{
    MakePage();
    EXPECT_EQ(static_cast<RaCFrameCommon *>(m_pUp), Ctrl().GetLineBody()) << "the fewest lines first";
    const std::vector<RaCFrameCommon *> sorted = {m_pUp, m_pLine6, m_pLine9, m_pLine12};
    EXPECT_EQ(sorted, Ctrl().GetLineBodies());
    EXPECT_EQ(744, RaTestPositionOf(m_pInsert).y);
    EXPECT_EQ(0, RaTestPositionOf(m_pInsert).x);
    EXPECT_EQ(724, RaTestPositionOf(m_pRadio).y);
    for (RaCMPD_chat_body_common *body :
         std::initializer_list<RaCMPD_chat_body_common *>{m_pUp, m_pLine6, m_pLine9, m_pLine12})
    {
        RECT rect = {};
        static_cast<MIBase2D *>(body)->GetRect(&rect);
        EXPECT_EQ(724, RaTestPositionOf(body).y + (rect.bottom - rect.top)) << "rests on the radio body";
        EXPECT_EQ(RaCFrameCommon::HIT_CHILDREN_ONLY, body->GetHitMode());
        EXPECT_EQ(90, body->GetOrder());
    }
    EXPECT_TRUE(Window().IsChatShown());
    EXPECT_TRUE(Window().IsChatActive());
    EXPECT_TRUE(m_pUp->IsVisible());
    EXPECT_FALSE(m_pLine6->IsVisible()) << "one line body at a time";
    EXPECT_FALSE(m_pChat2->IsVisible());
    // Shown only with all three.
    m_pInsert->Show(false);
    EXPECT_FALSE(Window().IsChatShown());
    m_pInsert->Show(true);
    EXPECT_TRUE(Window().IsChatShown());
    Window().EnableChat(false);
    EXPECT_FALSE(m_pUp->IsVisible() || m_pRadio->IsVisible() || m_pInsert->IsVisible());
}

// The view counts in lines up from the newest. At 0 it follows new lines; above 0 a new line
// raises the count by one, so that the reader keeps the same text.
TEST_F(ChatWindowTest, LinesFillTheLowestControlsNewestAtTheBottom)
{
    MakePage();
    Window().CycleSize(); // six lines
    ASSERT_EQ(static_cast<RaCFrameCommon *>(m_pLine6), Ctrl().GetLineBody());
    AddLines(0, 5);
    const std::vector<std::string> five = {"line 4", "line 3", "line 2", "line 1", "line 0", ""};
    EXPECT_EQ(five, Shown(m_pLine6));
    // Five lines fit into six controls, which leaves one position. Further down, 30 lines in 6
    // controls give 30 - 6 + 1 = 25.
    EXPECT_EQ(1, View().GetScrollBar()->GetPositionCount());
    EXPECT_EQ(static_cast<uint32_t>(0xFF102030), View().GetLineControls()[0]->GetTextColor());

    AddLines(0, 25, "more ");
    EXPECT_EQ(25, View().GetScrollBar()->GetPositionCount()) << "30 lines, 6 controls";
    EXPECT_EQ(0, View().LinesUp());
    Log(0).AddText("newest", 0, 0);
    EXPECT_EQ("newest", Shown(m_pLine6)[0]) << "a view at the newest stays there";

    // There are 31 lines now, the newest at index 30, so three up is index 27. The first five are
    // "line" lines, which makes it "more 22".
    View().ScrollTo(3);
    const std::vector<std::string> before = Shown(m_pLine6);
    EXPECT_EQ("more 22", before[0]) << "lines 31, the newest 30, three up";
    Log(0).AddText("later", 0, 0);
    EXPECT_EQ(before, Shown(m_pLine6)) << "a scrolled view stays where it was";
    EXPECT_EQ(4, View().LinesUp());

    // An empty log empties every control.
    Log(0).Clear();
    EXPECT_EQ(std::vector<std::string>(6, ""), Shown(m_pLine6));
}

TEST_F(ChatWindowTest, TheScrollBarAndTheLineControlsOfABody)
{
    MakePage();
    AddLines(0, 10);
    MScrollBar *bar = View().GetScrollBar();
    bar->SetPos(0);
    m_UI.Take();
    EXPECT_TRUE(m_pUp->OnNotify(bar, RaCChatLineView::NOTIFY_CHANGED));
    EXPECT_EQ("line 3", Shown(m_pUp)[0]) << "the oldest lines";
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, m_UI.Take());
    // A click on the text passes through; the scroll bar takes it.
    const POINT body = RaTestPositionOf(m_pUp);
    // This point lies on a line control, the one below at x 390 on the scroll bar, which begins at
    // 384. The text must let a click through to what lies behind the chat.
    const POINT onText = {body.x + 10, body.y + 5};
    MIBase2D *hit = nullptr;
    EXPECT_EQ(0u, m_pUp->HitTest(&onText, &hit));
    const POINT onBar = {body.x + 390, body.y + 20};
    EXPECT_NE(0u, m_pUp->HitTest(&onBar, &hit));
}

// Showing a log clears its unseen flag, checks its tab and lets its session set the buttons. The
// three session buttons are off unless the session turns them on; the size button is off in
// compact mode.
TEST_F(ChatWindowTest, ShowingALogSetsTheButtons)
{
    MakePage();
    const struct
    {
        const char *what;
        int log;
        bool session;
        bool phone;
        bool officer;
        bool compact;
        std::vector<bool> buttons;
    } rows[] = {
        {"the public chat", 0, false, false, false, false, {false, false, false, true, true, true}},
        {"a log without session", 3, false, false, false, false, {false, false, false, true, true, true}},
        {"a call", 2, true, true, false, false, {false, true, true, true, true, true}},
        {"a call of a club officer", 2, true, true, true, false, {true, true, true, true, true, true}},
        {"compact", 0, false, false, false, true, {false, false, false, true, false, true}},
    };
    for (const auto &row : rows)
    {
        Window().LockChatWindowSize(row.compact);
        if (row.session)
            Bind(row.log, row.phone, row.officer);
        // No log is shown while the line arrives, so selecting the log afterwards has a flag to
        // clear.
        Window().ShowLog(nullptr);
        Log(row.log).AddText("unseen", 0, 1);
        ASSERT_TRUE(Log(row.log).GetUnseen()) << row.what;
        Window().SelectLog(row.log);
        EXPECT_EQ(row.buttons, Enabled()) << row.what;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(row.buttons[i], Window().GetButtonState(i)) << row.what << " " << i;
        EXPECT_FALSE(Log(row.log).GetUnseen()) << row.what;
        EXPECT_TRUE(m_pTabs[row.log]->GetCheck()) << row.what;
        // Clearing also closes the session, so a call bound for one row does not reach into the
        // next. For log 0 it ends the public session too.
        Log(row.log).Clear();
    }
    Window().LockChatWindowSize(false);

    // Null: the bodies keep their lines and show no new ones.
    Window().SelectLog(0);
    Log(0).AddText("kept", 0, 0);
    Window().ShowLog(nullptr);
    Log(0).AddText("not shown", 0, 0);
    EXPECT_EQ("kept", Shown(m_pUp)[0]);
    EXPECT_EQ(-1, Window().GetShownLogIndex());
}

// Closing the calls shows no log, yet the window remembers which one was shown. ReselectLog brings
// that one back and does nothing while a log is shown.
TEST_F(ChatWindowTest, TheLogShownBeforeTheCallsClosedComesBack)
{
    MakePage();
    Bind(3);
    Window().SelectLog(3);
    Mgr().CloseChatSessions(2, 5);
    EXPECT_EQ(-1, Window().GetShownLogIndex());
    Window().ReselectLog();
    EXPECT_EQ(3, Window().GetShownLogIndex());
    // Nothing to reselect while a log is shown.
    Window().SelectLog(0);
    Window().ReselectLog();
    EXPECT_EQ(0, Window().GetShownLogIndex());
}

// The filter runs before the session gets the text, so "bad" from the word list arrives as "***".
// Empty and null texts, and a text sent while the chat is hidden, go nowhere; a log without a
// session gets a hint instead.
TEST_F(ChatWindowTest, SendingFiltersTheTextAndNeedsASession)
{
    MakePage();
    Bind(2);
    Window().SelectLog(2);
    AddLines(2, 10);
    View().ScrollTo(3);
    Window().Send("a bad word");
    EXPECT_EQ(std::vector<std::string>{"a *** word #0"}, m_Sent);
    EXPECT_EQ(0, View().LinesUp()) << "the view shows the newest line";

    m_Sent.clear();
    for (const char *nothing : {"", static_cast<const char *>(nullptr)})
        Window().Send(nothing);
    Window().EnableChat(false);
    Window().Send("hidden");
    EXPECT_TRUE(m_Sent.empty());
    Window().EnableChat(true);

    // Without a session: text 1904 in black, nothing sent.
    Window().SelectLog(4);
    Window().Send("nobody hears");
    EXPECT_TRUE(m_Sent.empty());
    ASSERT_EQ(1, Log(4).GetLineCount());
    EXPECT_STREQ("T1904/1", Log(4).GetLineText(0));
    EXPECT_EQ(0xFF000000u, Log(4).GetLineColor(0));
}

// The walk goes round the five logs to the next one with content. Forward from 0 it passes 1 and
// 2; back from 0 it goes round to 4, which is empty, and on to 3. With no log shown it starts at
// 5, so forward gives 0 and back leads to 3.
TEST_F(ChatWindowTest, TheLogWalkSkipsLogsWithoutContent)
{
    MakePage();
    const struct
    {
        const char *what;
        bool log3;
        int from; // -1: no log shown
        bool forward;
        int to;
    } rows[] = {
        {"Tab from 0 to 3", true, 0, true, 3},
        {"Shift+Tab from 0 to 3", true, 0, false, 3},
        {"Tab from 3 to 0", true, 3, true, 0},
        {"only log 0: Tab stays", false, 0, true, 0},
        {"only log 0: Shift+Tab stays", false, 0, false, 0},
        {"none shown: from 5 forward", true, -1, true, 0},
        {"none shown: from 5 back", true, -1, false, 3},
    };
    for (const auto &row : rows)
    {
        Log(3).Clear();
        if (row.log3)
            Log(3).AddText("content", 0, 0);
        if (row.from < 0)
            Window().ShowLog(nullptr);
        else
            Window().SelectLog(row.from);
        Window().CycleLog(row.forward);
        EXPECT_EQ(row.to, Window().GetShownLogIndex()) << row.what;
    }
    // No log with content at all: the walk ends.
    Mgr().CloseChatSessions(0, 5);
    // With no content anywhere a search for the next log could go round forever; it has to give up
    // and leave no log shown.
    for (int i = 0; i < 5; ++i)
        Log(i).Clear();
    Window().CycleLog(true);
    EXPECT_EQ(-1, Window().GetShownLogIndex());
}

// The check stays on the shown log's tab. With no log shown there is nothing to keep, so even an
// empty log is selected.
TEST_F(ChatWindowTest, ATabOfAnEmptyLogKeepsTheShownLogButStillSounds)
{
    MakePage();
    EXPECT_TRUE(m_pRadio->OnNotify(m_pTabs[2], RaWindowCodes::NOTIFY_CLICK));
    EXPECT_EQ(0, Window().GetShownLogIndex());
    EXPECT_TRUE(m_pTabs[0]->GetCheck());
    EXPECT_FALSE(m_pTabs[2]->GetCheck());
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, m_UI.Take());
    Window().ShowLog(nullptr);
    m_pRadio->OnNotify(m_pTabs[2], RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(2, Window().GetShownLogIndex()) << "with no log shown it is selected";
    // A tab with content is selected.
    Log(3).AddText("x", 0, 0);
    m_pRadio->OnNotify(m_pTabs[3], RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(3, Window().GetShownLogIndex());
}

// The blinking follows the unseen flag: a session's line raises it and starts the tab's picture,
// while a notice is written into the log without it and the picture stays still. Selecting the log
// clears the flag and puts the picture on frame 0.
TEST_F(ChatWindowTest, SessionLinesOfUnshownLogsBlinkTheirTabNoticesNever)
{
    MakePage();
    EXPECT_FALSE(m_Players[3].playing) << "stopped when bound";
    EXPECT_TRUE(m_Players[3].loop);
    RecordingSession *call = Bind(3);
    call->PrintReceived("hello"); // a session line: attention 1
    EXPECT_TRUE(m_Players[3].playing);
    Bind(4);
    AddChatMsgToAllLogs("notice", 0xFF0000);
    EXPECT_FALSE(m_Players[4].playing);
    EXPECT_EQ(1, Log(4).GetLineCount());
    // Shown, its tab stops on its first frame.
    Window().SelectLog(3);
    EXPECT_FALSE(m_Players[3].playing);
    EXPECT_EQ(0, m_Players[3].frame);
    EXPECT_FALSE(Log(3).GetUnseen());
}

// From four lines the button goes to 6, 9, 12 and back to 4. The lock switches to the smallest
// body and remembers the one in use, so nine lines come back after it. The distance from the
// newest line, 5, is carried across both switches.
TEST_F(ChatWindowTest, SizesCycleAndTheLockKeepsTheSmallest)
{
    MakePage();
    const std::vector<RaCFrameCommon *> order = {m_pLine6, m_pLine9, m_pLine12, m_pUp};
    for (RaCFrameCommon *body : order)
    {
        m_pInsert->OnNotify(m_pButtons[4], RaWindowCodes::NOTIFY_CLICK);
        EXPECT_EQ(body, Ctrl().GetLineBody());
        EXPECT_TRUE(body->IsVisible());
    }
    // At the smallest the lock still disables the size button.
    Window().LockChatWindowSize(true);
    EXPECT_FALSE(static_cast<MIBase2D *>(m_pButtons[4])->IsEnabled());
    Window().LockChatWindowSize(false);

    Window().CycleSize();
    Window().CycleSize(); // nine lines
    AddLines(0, 40);
    View().ScrollTo(5);
    Window().LockChatWindowSize(true);
    EXPECT_EQ(static_cast<RaCFrameCommon *>(m_pUp), Ctrl().GetLineBody());
    EXPECT_TRUE(Ctrl().IsCompact());
    EXPECT_EQ(5, View().LinesUp());
    Window().CycleSize();
    EXPECT_EQ(static_cast<RaCFrameCommon *>(m_pUp), Ctrl().GetLineBody()) << "no size change while locked";
    Window().LockChatWindowSize(false);
    EXPECT_EQ(static_cast<RaCFrameCommon *>(m_pLine9), Ctrl().GetLineBody());
    EXPECT_EQ(5, View().LinesUp());
    EXPECT_TRUE(static_cast<MIBase2D *>(m_pButtons[4])->IsEnabled());
    EXPECT_TRUE(m_pLine9->IsVisible());
    EXPECT_FALSE(m_pUp->IsVisible());
}

// UI mode 4 and an open shop or auction block the frame, mode 3 does not. The button toggles, so
// each row starts with the frame hidden.
TEST_F(ChatWindowTest, TheMacroFrameTogglesUnlessAModeOrTheShopIsBusy)
{
    SbTestFrame *macros = m_UI.m_Page.AddFrame("RaCChatMacroFrame");
    macros->Show(false);
    MakePage();
    const struct
    {
        int mode;
        int shop;
        int auction;
        bool shown;
    } rows[] = {{4, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}, {0, 0, 0, true}, {3, 0, 0, true}};
    for (const auto &row : rows)
    {
        macros->Show(false);
        SetGameDetail(7, row.mode);
        // Shop and auction are asked through one recorded call with one answer, so either column
        // makes it 1.
        m_UI.m_Calls.Answer("RaCGlintItemShopMgr::IsOpenMark", row.shop || row.auction ? 1 : 0);
        Window().OnButton(RaCChatWindow::BUTTON_MACRO);
        EXPECT_EQ(row.shown, macros->IsVisible()) << row.mode << row.shop << row.auction;
    }
    Window().ToggleMacroFrame();
    EXPECT_FALSE(macros->IsVisible()) << "shown, it is hidden";
}

// Two conditions decide, the chat shown and the effect available. The button therefore returns
// with the chat only if the effect has not gone in the meantime.
TEST_F(ChatWindowTest, ThePicketButtonComesAndGoesWithTheChat)
{
    auto *picket = RaTestAddChild(static_cast<MIBase2D *>(m_UI.m_Page.GetRoot()), new RaCPicketBtnFrame, 0, 40, 40);
    MakePage();
    m_UI.m_Calls.Answer("RaCChatWindow::IsVisible", 1);
    picket->SetAvailable(true);
    ASSERT_TRUE(picket->IsVisible());
    Window().EnableChat(false);
    EXPECT_FALSE(picket->IsVisible());
    Window().EnableChat(true);
    EXPECT_TRUE(picket->IsVisible());
    // The effect gone meanwhile: the chat comes back without the button.
    Window().EnableChat(false);
    picket->SetAvailable(false);
    Window().EnableChat(true);
    EXPECT_FALSE(picket->IsVisible());
}

// A tab whose log has a session takes the session's tab text; the other tabs and the buttons take
// numbered texts. Log 4 has a line but no session.
TEST_F(ChatWindowTest, TooltipsOfTabsAndButtons)
{
    MakePage();
    Bind(2);
    Log(4).AddText("line", 0, 0);
    const struct
    {
        MIBase2D *control;
        const char *text;
    } rows[] = {
        {m_pTabs[0], "T1903/1"}, // the public session's own tab text
        {m_pTabs[1], "T1905/1"},    {m_pTabs[2], "tab of the session"}, {m_pTabs[3], "T1906/1"},
        {m_pTabs[4], "T1909/1"},    {m_pButtons[0], "T1910/1"},         {m_pButtons[1], "T1911/1"},
        {m_pButtons[2], "T1912/1"}, {m_pButtons[3], "T1913/1"},         {m_pButtons[4], "T1915/1"},
        {m_pButtons[5], "T1917/1"},
    };
    for (const auto &row : rows)
    {
        RaSToolTipRequest request;
        // The last three buttons are children of the insert body, the tabs and the other buttons
        // of the radio body, and the request goes to the body that holds the control.
        RaCFrameCommon *body =
            row.control == m_pButtons[3] || row.control == m_pButtons[4] || row.control == m_pButtons[5]
                ? static_cast<RaCFrameCommon *>(m_pInsert)
                : m_pRadio;
        body->PrepareToolTip(row.control, &request);
        EXPECT_TRUE(request.bShow) << row.text;
        EXPECT_EQ(row.text, request.strText);
        EXPECT_EQ(row.control, request.pAnchor);
        EXPECT_EQ(0xA0, request.nPlacement);
    }
    Window().SetKeepInput(true);
    RaSToolTipRequest request;
    // With keep-input on, text 1914 is added directly behind text 1913.
    m_pInsert->PrepareToolTip(m_pButtons[3], &request);
    EXPECT_EQ("T1913/1T1914/1", request.strText);
    // A control that is none of them gets nothing.
    RaSToolTipRequest none;
    m_pInsert->PrepareToolTip(m_pInput, &none);
    EXPECT_FALSE(none.bShow);
}

// Enter sends and empties the field, Escape empties it without sending. Through the button the
// keep flag and the focus move together, on giving the focus and off taking it. Hiding the chat
// takes the focus too.
TEST_F(ChatWindowTest, TheInputLineSendsOnEnterAndTheKeepFlagHoldsTheFocus)
{
    MakePage();
    Bind(2);
    Window().SelectLog(2);
    Window().SetInputFocus(true);
    EXPECT_TRUE(Window().HasInputFocus());
    m_pInput->SetText("hi there");
    m_pInsert->KeyInput(RaCChatInput::KEY_ENTER, 1);
    EXPECT_EQ(std::vector<std::string>{"hi there #0"}, m_Sent);
    EXPECT_EQ("", RaTestText(m_pInput));
    m_pInput->SetText("gone");
    m_pInsert->KeyInput(RaCChatInput::KEY_ESCAPE, 1);
    EXPECT_EQ("", RaTestText(m_pInput));
    EXPECT_EQ(1u, m_Sent.size());

    // Keep-input on gives the focus, off takes it; button 3 shows the flag.
    Window().SetInputFocus(false);
    EXPECT_FALSE(Window().HasInputFocus());
    m_pInsert->OnNotify(m_pButtons[3], RaWindowCodes::NOTIFY_CLICK);
    EXPECT_TRUE(Window().GetKeepInput());
    EXPECT_TRUE(Window().HasInputFocus());
    EXPECT_TRUE(m_pButtons[3]->GetCheck());
    Window().ToggleKeepInput();
    EXPECT_FALSE(Window().HasInputFocus());
    EXPECT_FALSE(m_pButtons[3]->GetCheck());
    // A hidden chat has no focus; the input line's click notice gives it.
    EXPECT_TRUE(m_pInsert->OnNotify(m_pInput, RaCChatInput::NOTIFY_FOCUS));
    EXPECT_TRUE(Window().HasInputFocus());
    Window().EnableChat(false);
    EXPECT_FALSE(Window().HasInputFocus());
}

// The first Draw sets the starting time, the clock then moves 40 million nanoseconds, 40 ms, and
// the second Draw advances the player by three times that, 120.
TEST_F(ChatWindowTest, TheRadioBodyRunsItsPicturesThreeTimesAsFast)
{
    MakePage();
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    m_pRadio->Draw(&renderer, &origin);
    const int64_t before = m_Players[1].advanced;
    PlatformAdvanceFakeClock(40ull * 1000000ull);
    m_pRadio->Draw(&renderer, &origin);
    EXPECT_EQ(120, m_Players[1].advanced - before);
}

// A click on button 1 reaches the shown log's session as OnButton(1). When the session closes, the
// window shows the same log again, now without a session, and the button falls back to off.
TEST_F(ChatWindowTest, SessionButtonsReachTheShownLogsSession)
{
    MakePage();
    Bind(2, true);
    Window().SelectLog(2);
    m_pRadio->OnNotify(m_pButtons[1], RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(std::vector<std::string>{"button 1"}, m_Sent);
    // The session's end shows its log again with the buttons' defaults.
    Log(2).CloseSession();
    EXPECT_EQ(2, Window().GetShownLogIndex());
    EXPECT_FALSE(Window().GetButtonState(1));
}

// A destroyed body leaves the control's list, and no other takes the place of the current line
// body at once; CycleSize and new lines have to cope with that. Without the insert body the chat
// does not count as shown and gives no focus.
TEST_F(ChatWindowTest, ABodyGoneFromThePageIsForgotten)
{
    MakePage();
    static_cast<RaCFrameCommon *>(m_pUp)->Destroy();
    EXPECT_EQ(3u, Ctrl().GetLineBodies().size());
    EXPECT_EQ(nullptr, Ctrl().GetLineBody());
    Window().CycleSize();
    AddLines(0, 3);
    static_cast<RaCFrameCommon *>(m_pInsert)->Destroy();
    EXPECT_EQ(nullptr, Ctrl().GetInsertBody());
    EXPECT_FALSE(Window().IsChatShown());
    Window().SetInputFocus(true);
    EXPECT_FALSE(Window().HasInputFocus());
}
// The in-game control on the root of the tests, joined to the engine without its Init.
class KeyControl : public RaCGameControl
{
  public:
    void SetRoot(RaCFrameRoot *root)
    {
        m_pFrameRoot = root;
    }
    // Empties the slots without freeing what they point to, so that deleting the control
    // afterwards finds nothing in them.
    void DropSingletons()
    {
        for (void *&made : m_pSingletons)
            made = nullptr;
    }
};

class ChatKeysTest : public ChatWindowTest
{
  protected:
    // The base comes first, because the control is joined to the page's root and reaches the
    // window through the rows filled there.
    void SetUp() override
    {
        ChatWindowTest::SetUp();
        DebugCapture quiet; // the processes this build lacks are logged
        m_pControl = new KeyControl;
        m_pControl->SetID(900);
        m_pControl->SetGameEngine(&m_UI.m_Engine);
        m_pControl->SetRoot(Root());
        m_UI.Take();
    }
    // Slots and root are taken from the control before it is deleted: the root belongs to the
    // page, and the base's TearDown still uses it.
    void TearDown() override
    {
        m_pControl->DropSingletons();
        m_pControl->SetRoot(nullptr);
        delete m_pControl;
        ChatWindowTest::TearDown();
    }
    // The flags used by these tests are 1 for Ctrl and 4 for Shift.
    void Press(int key, int flags = 0)
    {
        m_pControl->OnKeyDown(key, flags, 0);
    }

    KeyControl *m_pControl = nullptr;
};

// Without keep-input Enter toggles the focus. Ctrl+Enter turns flag and focus on together, and
// Escape turns both off. The flag is off after the Escape, so two presses of Ctrl+Enter turn it on
// and off again.
TEST_F(ChatKeysTest, EnterCtrlEnterAndEscapeMoveTheFocusByTheKeepInputFlag)
{
    MakePage();
    Press(13);
    EXPECT_TRUE(Window().HasInputFocus()) << "Enter gives the focus";
    Press(13);
    EXPECT_FALSE(Window().HasInputFocus()) << "and takes it without keep-input";
    Press(13, 1);
    EXPECT_TRUE(Window().GetKeepInput()) << "Ctrl+Enter";
    EXPECT_TRUE(Window().HasInputFocus());
    Press(13);
    EXPECT_TRUE(Window().HasInputFocus()) << "keep-input keeps the focus";
    Press(27);
    EXPECT_FALSE(Window().GetKeepInput()) << "Escape clears the flag";
    EXPECT_FALSE(Window().HasInputFocus());
    Press(13, 1);
    Press(13, 1);
    EXPECT_FALSE(Window().GetKeepInput()) << "Ctrl+Enter toggles";
}

// Logs 1, 2 and 4 are empty, so Tab and Shift+Tab move between 0 and 3. While one of the three
// windows is open the log stays at 0. Each frame is hidden again after its turn, so the windows
// are tested one by one and the last Tab works.
TEST_F(ChatKeysTest, TabCyclesTheLogsUnlessAWindowUsesTab)
{
    MakePage();
    Log(3).AddText("content", 0, 0);
    Press(9);
    EXPECT_EQ(3, Window().GetShownLogIndex());
    Press(9, 4); // Shift
    EXPECT_EQ(0, Window().GetShownLogIndex());
    for (const char *window : {"RaCGameLoginAnna", "RaCGameNPCCouponFrame", "RaCGameNewFriendFrame"})
    {
        SbTestFrame *frame = m_UI.m_Page.AddFrame(window);
        frame->Show(true);
        Press(9);
        EXPECT_EQ(0, Window().GetShownLogIndex()) << window;
        frame->Show(false);
    }
    Press(9);
    EXPECT_EQ(3, Window().GetShownLogIndex());
}

// The page is built without the zone entry, so no log is chosen and the chat is hidden.
// OnFieldShown has to make up for both, through the rows that RouteWindowRows filled.
TEST_F(ChatKeysTest, AFieldShownWithNoLogSelectsLogZeroAndShowsTheChat)
{
    MakePage(false);
    EXPECT_FALSE(Window().IsChatShown());
    m_pControl->OnFieldShown();
    EXPECT_EQ(0, Window().GetShownLogIndex());
    EXPECT_TRUE(Window().IsChatActive());
    EXPECT_TRUE(m_pUp->IsVisible() && m_pRadio->IsVisible() && m_pInsert->IsVisible());
}
} // namespace
