// End to end under SDL's offscreen driver: SDL's text-editing and text-input events, as a desktop
// input method makes them while a Hangul syllable is composed and committed, reach a focused edit
// box of a kit page through the window layer and the plug-in's IME object, handed every message of
// the window first as the game's window procedure does.
#include "PanewinTestFixture.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIFont.h"
#include "MKitControlClasses.h"
#include "MPage.h"
#include "MResource.h"
#include "MWindowInfo.h"
#include "TestSupport/MRecordingRenderer.h"

#include "Platform/Window/WinUserTesting.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace
{
const char *const GA = "\xB0\xA1";              // U+AC00 in the system code page
const char *const GA_UTF8 = "\xEA\xB0\x80";     // and in UTF-8
const char *const KIYEOK_UTF8 = "\xE3\x84\xB1"; // U+3131, "\xA4\xA1" in the system code page

// 10 pixels a byte, rows of 20: enough for the box to lay its text out.
class BoxFont : public MResource, public MIFont
{
  public:
    static MClassRecord &Class()
    {
        static MClassRecord record("PanewinTestFont", &MResource::s_Class, nullptr, MFontInfo::FONT_CLASS_ID,
                                   MClassRecord::REGISTER_LATER);
        return record;
    }
    BoxFont()
    {
        m_Name = "Gulim";
    }
    int32_t AddRef() override
    {
        return MResource::AddRef();
    }
    int32_t Release() override
    {
        return MResource::Release();
    }
    bool QueryInterface(const MInterfaceID *id, void **out) override
    {
        if (MResource::QueryInterface(id, out))
            return true;
        if (id && *id == MIID_FONT)
            return Answer(static_cast<MIFont *>(this), out);
        return false;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
    bool Attach(MIUnknown *, int32_t) override
    {
        return true;
    }
    void Detach() override
    {
    }
    void OnLostDevice() override
    {
    }
    void OnResetDevice() override
    {
    }
    void GetName(MString *out) override
    {
        MResource::GetName(out);
    }
    void SetName(const char *name) override
    {
        MResource::SetName(name);
    }
    // What the box draws, call by call, is kept for the tests to read back.
    int32_t DrawText(RECT *, const char *text, int32_t count, uint32_t, uint32_t) override
    {
        if (text && count > 0)
            m_Drawn.append(text, static_cast<size_t>(count));
        return 20;
    }
    void MeasureText(RECT *inout, const char *, int32_t count, uint32_t) override
    {
        inout->right = inout->left + 10 * count;
        inout->bottom = inout->top + 20;
    }
    int32_t GetLineHeight() override
    {
        return 20;
    }
    bool AttachFont(MIUnknown *, const MFontDesc *) override
    {
        return true;
    }
    bool SetFont(const MFontDesc *) override
    {
        return true;
    }
    MFontDesc *GetDesc() override
    {
        return &m_Desc;
    }

    MFontDesc m_Desc = {"Gulim", 20, 10};
    std::string m_Drawn;
};

MIIme *g_pGameIme = nullptr;

// The game's window procedure: the IME object first; a consumed message ends there.
LRESULT CALLBACK GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_pGameIme &&
        g_pGameIme->HandleWindowMessage(message, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam)))
        return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

class EditBoxThroughTheIme : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        MRegisterKitControlClasses();
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        wc.lpfnWndProc = &GameProc;
        wc.lpszClassName = "PanewinGame";
        ASSERT_NE(0, RegisterClassA(&wc));
        m_hWnd =
            CreateWindowExA(0, "PanewinGame", "", WS_OVERLAPPED, 0, 0, 320, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_hWnd);
        m_id = SDL_GetWindowID(static_cast<SDL_Window *>(PlatformGetSdlWindow(m_hWnd)));

        // As the UI manager starts it: attached, its context off until a text box takes the focus.
        void *made = nullptr;
        ASSERT_TRUE(m_Manager.CreateObject(PANEWIN_LIBRARY, &MIID_IME, &made));
        m_pIme = static_cast<MIIme *>(made);
        const MWindowInfo info = {sizeof(MWindowInfo), 0, 0, m_hWnd, 320, 200, 1};
        ASSERT_TRUE(m_pIme->AttachWindow(&info));
        m_pIme->AssociateContext(false);
        g_pGameIme = m_pIme;

        m_pPage = new MPage;
        m_pPage->EnsureCollections();
        BoxFont *font = new BoxFont;
        m_pFont = font;
        MIResource *resource = static_cast<MIResource *>(static_cast<MResource *>(font));
        m_pPage->GetResources()->Insert(m_pPage->GetResources()->End(), resource);
        resource->Release();
        m_pPage->GetPageContext()->SetTextInput(m_pIme);
    }
    void TearDown() override
    {
        g_pGameIme = nullptr;
        if (m_pPage)
        {
            m_pPage->GetPageContext()->SetFocus(nullptr);
            m_pPage->ReleaseCollections();
            EXPECT_EQ(0, m_pPage->Release());
        }
        if (m_pIme)
        {
            EXPECT_EQ(0, m_pIme->Release());
        }
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        EXPECT_TRUE(UnregisterClassA("PanewinGame", nullptr));
        EXPECT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
    // A single-line box of the page with the focus; the page holds it.
    MEditBox *FocusedBox(uint32_t style)
    {
        auto *box = new MEditBox;
        box->SetName("edit");
        const RECT rect = {0, 0, 300, 20};
        box->SetRect(&rect);
        box->SetStyle(MEditBox::STYLE_MULTI_LINE, false);
        box->SetStyle(style, true);
        MResourceInfo font;
        font.m_nClassID = MFontInfo::FONT_CLASS_ID;
        font.m_Name = "Gulim";
        box->SetFontInfo(&font);
        m_pPage->AddNode(static_cast<MIBase2D *>(box));
        static_cast<MIBase2D *>(box)->Release();
        m_pPage->Bind();
        static_cast<MIBase2D *>(box)->SetFocus();
        return box;
    }
    void Editing(const char *utf8, int start)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = m_id;
        std::strcpy(e.edit.text, utf8);
        e.edit.start = start;
        ASSERT_EQ(1, SDL_PushEvent(&e));
        Run();
    }
    void Input(const char *utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_id;
        std::strcpy(e.text.text, utf8);
        ASSERT_EQ(1, SDL_PushEvent(&e));
        Run();
    }
    // The game's message loop until nothing waits.
    static void Run()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    static std::string Text(MEditBox *box)
    {
        MString text;
        box->GetText(&text);
        return static_cast<const char *>(text);
    }
    // The text the box draws, read back from its font.
    std::string Drawn(MEditBox *box)
    {
        MRecordingRenderer renderer;
        m_pFont->m_Drawn.clear();
        const POINT origin = {0, 0};
        box->Draw(&renderer, &origin);
        return m_pFont->m_Drawn;
    }
    // The bytes drawn as composition (runs with an IME attribute).
    static std::string Composing(MEditBox *box)
    {
        std::string text = Text(box), composing;
        for (const MEditBox::Run &run : box->GetRuns())
            if (run.attribute >= 0)
                composing += text.substr(static_cast<size_t>(run.start), static_cast<size_t>(run.length));
        return composing;
    }

    MModuleManager m_Manager;
    HWND m_hWnd = nullptr;
    Uint32 m_id = 0;
    MIIme *m_pIme = nullptr;
    MPage *m_pPage = nullptr;
    BoxFont *m_pFont = nullptr; // the page holds it
};
} // namespace

TEST_F(EditBoxThroughTheIme, ASyllableIsShownWhileComposedAndCommittedInTheCodePage)
{
    MEditBox *box = FocusedBox(0);
    EXPECT_NE(nullptr, ImmGetContext(m_hWnd)); // the box switched the context on
    box->SetText("a");
    box->KeyInput(MEditBox::KEY_END, 1);

    Editing(KIYEOK_UTF8, 1);
    EXPECT_EQ("a\xA4\xA1", Text(box));
    EXPECT_EQ("\xA4\xA1", Composing(box));
    EXPECT_EQ(3, box->GetCaret()); // SDL's cursor behind the jamo

    Editing(GA_UTF8, 1);
    EXPECT_EQ(std::string("a") + GA, Text(box));
    EXPECT_EQ(GA, Composing(box));

    Input(GA_UTF8);
    EXPECT_EQ(std::string("a") + GA, Text(box));
    EXPECT_EQ("", Composing(box));
    EXPECT_EQ(3, box->GetCaret());

    // Plain typing after it, and a composition given up leaves nothing behind.
    Input("b");
    Editing(KIYEOK_UTF8, 1);
    EXPECT_EQ(std::string("a") + GA + "b\xA4\xA1", Text(box));
    Editing("", 0);
    EXPECT_EQ(std::string("a") + GA + "b", Text(box));
    EXPECT_EQ("", Composing(box));
}

TEST_F(EditBoxThroughTheIme, WithTheContextOffTheSameTypingArrivesAsCharacters)
{
    MEditBox *box = FocusedBox(MEditBox::STYLE_IME_OFF);
    EXPECT_EQ(nullptr, ImmGetContext(m_hWnd)); // the box keeps the context off

    Editing(KIYEOK_UTF8, 1);
    EXPECT_EQ("", Text(box)); // no composition reaches a window without a context
    Editing(GA_UTF8, 1);
    EXPECT_EQ("", Text(box));
    Input(GA_UTF8); // two WM_CHAR bytes, put in as one character
    EXPECT_EQ(GA, Text(box));
    EXPECT_EQ(2, box->GetCaret());
}

// "\xBE\xC8\xB3\xAA\xB9\xCC" typed as a Korean input method delivers it: each syllable composed
// jamo by jamo, and committed when the next jamo cannot join it, the next composition already
// holding that jamo (or, at a syllable whose final consonant moves on, the next syllable). The
// box takes each commit as one syllable and draws whole syllables, never the jamo that made them.
TEST_F(EditBoxThroughTheIme, TypedHangulIsDrawnAsTheSyllablesTheInputMethodCommitted)
{
    const char *const AN = "\xEC\x95\x88", *const NA = "\xEB\x82\x98", *const MI = "\xEB\xAF\xB8";
    struct Step
    {
        const char *editing; // null for a commit
        const char *text;
        const char *shown; // the box's text, drawn
    };
    // clang-format off
    const Step steps[] = {
        {"", "\xE3\x85\x87", "\xA4\xB7"},                                     // o
        {"", "\xEC\x95\x84", "\xBE\xC6"},                                     // a
        {"", AN, "\xBE\xC8"},                                                 // an
        {nullptr, AN, "\xBE\xC8"},                                            // an committed at n
        {"", "\xE3\x84\xB4", "\xBE\xC8\xA4\xA4"},                             // n
        {"", NA, "\xBE\xC8\xB3\xAA"},                                         // na
        {"", "\xEB\x82\xA8", "\xBE\xC8\xB3\xB2"},                             // nam
        {nullptr, NA, "\xBE\xC8\xB3\xAA"},                                    // na committed at i
        {"", MI, "\xBE\xC8\xB3\xAA\xB9\xCC"},                                 // mi
        {nullptr, MI, "\xBE\xC8\xB3\xAA\xB9\xCC"},                            // mi committed
    };
    // clang-format on
    for (bool oneFrame : {false, true})
    {
        SCOPED_TRACE(oneFrame ? "every event in one frame" : "a frame per event");
        MEditBox *box = FocusedBox(0);
        box->SetText("");
        for (const Step &step : steps)
        {
            SCOPED_TRACE(step.shown);
            SDL_Event e{};
            if (step.editing)
            {
                e.type = SDL_TEXTEDITING;
                e.edit.windowID = m_id;
                std::strcpy(e.edit.text, step.text);
                e.edit.start = 1;
            }
            else
            {
                e.type = SDL_TEXTINPUT;
                e.text.windowID = m_id;
                std::strcpy(e.text.text, step.text);
            }
            ASSERT_EQ(1, SDL_PushEvent(&e));
            if (oneFrame)
                continue;
            Run();
            EXPECT_EQ(step.shown, Text(box));
            EXPECT_EQ(step.shown, Drawn(box));
        }
        Run();
        EXPECT_EQ("\xBE\xC8\xB3\xAA\xB9\xCC", Text(box));
        EXPECT_EQ("\xBE\xC8\xB3\xAA\xB9\xCC", Drawn(box));
        EXPECT_EQ("", Composing(box));
        EXPECT_EQ(6, box->GetCaret());
    }
}
