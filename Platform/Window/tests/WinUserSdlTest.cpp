// The SDL back end, on SDL's offscreen video driver: SDL events pushed into SDL's queue must come
// out as the window messages Windows would have produced.
#include "Platform/Base/CodePage.h"
#include "Platform/Window/WinUser.h"
#include "Platform/Window/WinUserTesting.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// Everything SdlProc was called with since the last clear. No test here dispatches, so what lands
// in it was sent straight to the procedure, while posted messages come back from Drain instead.
std::vector<MSG> g_sent;

// Notes the message before handing it on, so a message that the default procedure sends in turn is
// recorded after the one that caused it: WM_SYSCOMMAND, then WM_CLOSE, then WM_DESTROY.
LRESULT CALLBACK SdlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Skipped for the record only; both still need the default procedure's answer, because a zero
    // from WM_NCCREATE makes the creation fail.
    if (message != WM_NCCREATE && message != WM_CREATE)
        g_sent.push_back(MSG{window, message, wParam, lParam, 0, {}});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Gives each test one SDL-backed window and its SDL id. A test pushes events carrying that id,
// calls Drain to have them translated, then compares the posted messages with Drain's result and
// the sent ones with g_sent.
class WinUserSdlBackend : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Has to come before the back end starts SDL's video, which reads the variable then. The
        // final 0 keeps a driver that the environment already names.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_SDL));
        WNDCLASSA wc{};
        // The two classes differ only in this style, which decides whether a second click may
        // become a double click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &SdlProc;
        wc.lpszClassName = "SdlTest";
        ASSERT_NE(0, RegisterClassA(&wc));
        wc.style = 0;
        wc.lpszClassName = "SdlTestNoDouble";
        ASSERT_NE(0, RegisterClassA(&wc));
        // The title is the code page 949 form of U+AC00, B0 A1. SDL wants UTF-8, so the back end
        // has to convert it to EA B0 80, which the check below reads back from SDL.
        m_window = CreateWindowExA(0, "SdlTest", "\xB0\xA1", WS_OVERLAPPED, 0, 0, 320, 200, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(nullptr, m_window);
        SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(m_window));
        ASSERT_NE(nullptr, sdl);
        EXPECT_STREQ("\xEA\xB0\x80", SDL_GetWindowTitle(sdl)); // the title in UTF-8
        m_id = SDL_GetWindowID(sdl);
        // Empties the queue first and the record second, since retrieving messages can itself
        // cause messages to be sent. Each test then starts from nothing.
        Drain();
        g_sent.clear();
    }
    void TearDown() override
    {
        // The close test has already destroyed the window by now. A window still alive would make
        // both the unregistering and the switch of back end below fail.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        EXPECT_TRUE(UnregisterClassA("SdlTest", nullptr));
        EXPECT_TRUE(UnregisterClassA("SdlTestNoDouble", nullptr));
        EXPECT_TRUE(PlatformSetWindowBackend(PLATFORM_WINDOWS_HEADLESS));
    }
    // Every posted message that the pushed events produced.
    std::vector<MSG> Drain()
    {
        std::vector<MSG> posted;
        MSG msg;
        // Peeking is also what pulls events out of SDL's queue, so pushed events have no effect
        // until this loop runs. Events that turn into sent messages add nothing to the result.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            posted.push_back(msg);
        return posted;
    }
    // The modifiers are the caller's to give as SDL would report them with the event; nothing is
    // derived from the key. Releasing Alt, for example, is passed with KMOD_NONE.
    SDL_Event Key(Uint32 type, SDL_Scancode code, Uint16 mods, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        // The id is how the back end finds the window that the event belongs to.
        e.key.windowID = m_id;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mods;
        return e;
    }
    HWND m_window = nullptr;
    Uint32 m_id = 0;
};
} // namespace

namespace
{
// Answers the size query itself and returns 0, so the default procedure never sees it. Minimum and
// maximum are equal, which fixes the size at 640 by 480.
LRESULT CALLBACK FixedSizeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO)
    {
        auto *limits = reinterpret_cast<MINMAXINFO *>(lParam);
        limits->ptMinTrackSize = {640, 480};
        limits->ptMaxTrackSize = {640, 480};
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
} // namespace

TEST_F(WinUserSdlBackend, SizeLimitsAnsweredAtCreationBindTheSdlWindow)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &FixedSizeProc;
    wc.lpszClassName = "SdlFixedSize";
    ASSERT_NE(0, RegisterClassA(&wc));
    // The limits are asked for while the window is being created, and nothing later in the test
    // asks again, so they must have reached SDL by the time this returns.
    HWND fixed = CreateWindowExA(0, "SdlFixedSize", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, fixed);
    SDL_Window *sdl = static_cast<SDL_Window *>(PlatformGetSdlWindow(fixed));
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(sdl, &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    SDL_GetWindowMaximumSize(sdl, &w, &h);
    EXPECT_EQ(640, w);
    EXPECT_EQ(480, h);
    // A procedure that leaves the limits alone leaves the SDL window without a maximum.
    SDL_GetWindowMaximumSize(static_cast<SDL_Window *>(PlatformGetSdlWindow(m_window)), &w, &h);
    // SDL reports 0 for a window on which no maximum was set.
    EXPECT_EQ(0, w);
    EXPECT_TRUE(DestroyWindow(fixed));
    EXPECT_TRUE(UnregisterClassA("SdlFixedSize", nullptr));
}

// How lParam is put together: the low word is the repeat count, bits 16 to 23 the scan code, bit
// 24 the extended key, bit 29 Alt held, bit 30 the key was down before, bit 31 a release.
// 0xC01E0001 is thus count 1, scan code 0x1E, previously down and now going up.
TEST_F(WinUserSdlBackend, KeysCarryTheVirtualKeyScanCodeAndFlags)
{
    struct Case
    {
        SDL_Event event;
        UINT message;
        // The key without its side: both Ctrl keys give VK_CONTROL and differ only in the extended
        // bit. Keypad 1 keeps scan code 0x4F but is a digit or End depending on Num Lock.
        WPARAM vk;
        LPARAM lParam;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), WM_KEYDOWN, 'A', 0x001E0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE, 1), WM_KEYDOWN, 'A', 0x401E0001}, // held: repeat bit
        {Key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_NONE), WM_KEYUP, 'A', 0xC01E0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_0, KMOD_NONE), WM_KEYDOWN, '0', 0x000B0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL), WM_KEYDOWN, VK_CONTROL, 0x001D0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL), WM_KEYDOWN, VK_CONTROL, 0x011D0001}, // extended
        {Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT), WM_KEYDOWN, VK_SHIFT, 0x00360001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_NONE), WM_KEYDOWN, VK_UP, 0x01480001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, KMOD_NONE), WM_KEYDOWN, VK_RETURN, 0x011C0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_1, KMOD_NUM), WM_KEYDOWN, VK_NUMPAD0 + 1, 0x004F0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_KP_1, KMOD_NONE), WM_KEYDOWN, VK_END, 0x004F0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F12, KMOD_NONE), WM_KEYDOWN, VK_F12, 0x00580001},
        // Alt makes system keys, and so does F10; with Ctrl down too they are ordinary keys.
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT), WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), WM_SYSKEYDOWN, VK_F1 + 3, 0x203E0001},
        {Key(SDL_KEYUP, SDL_SCANCODE_F4, KMOD_LALT), WM_SYSKEYUP, VK_F1 + 3, 0xE03E0001}, // Alt still down
        {Key(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE), WM_SYSKEYUP, VK_MENU, 0xC0380001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_F10, KMOD_NONE), WM_SYSKEYDOWN, VK_F10, 0x00440001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LALT | KMOD_LCTRL), WM_KEYDOWN, 'A', 0x201E0001},
        {Key(SDL_KEYDOWN, SDL_SCANCODE_LANG1, KMOD_NONE), WM_KEYDOWN, VK_HANGUL, 0x01720001},
    };
    for (const Case &c : cases)
    {
        // SDL_PushEvent takes a pointer to a non-const event, so the const case is copied.
        SDL_Event event = c.event;
        ASSERT_EQ(1, SDL_PushEvent(&event));
        std::vector<MSG> posted = Drain();
        // One event gives one message, even for a letter: characters come from SDL's text events,
        // not from key presses.
        ASSERT_EQ(1u, posted.size()) << c.vk;
        EXPECT_EQ(m_window, posted[0].hwnd);
        EXPECT_EQ(c.message, posted[0].message) << c.vk;
        EXPECT_EQ(c.vk, posted[0].wParam);
        EXPECT_EQ(c.lParam, posted[0].lParam) << std::hex << c.vk << " " << posted[0].lParam;
    }
}

TEST_F(WinUserSdlBackend, TypedTextArrivesAsCharactersOfTheSystemCodePage)
{
    // The bytes expected below hold for code page 949 only.
    ASSERT_EQ(949u, GetACP());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = m_id;
    // U+AC00 (two bytes in 949), 'a', and U+1F600, which 949 cannot hold.
    SDL_strlcpy(e.text.text,
                "\xEA\xB0\x80"
                "a"
                "\xF0\x9F\x98\x80",
                sizeof(e.text.text));
    ASSERT_EQ(1, SDL_PushEvent(&e));
    std::vector<WPARAM> chars;
    for (const MSG &m : Drain())
    {
        EXPECT_EQ(static_cast<UINT>(WM_CHAR), m.message);
        chars.push_back(m.wParam);
    }
    // One WM_CHAR for each byte, the lead byte before the trail byte. The character that does not
    // fit is dropped whole, with no substitute in its place.
    EXPECT_EQ((std::vector<WPARAM>{0xB0, 0xA1, 'a'}), chars);
}

TEST_F(WinUserSdlBackend, MouseMessagesCarryClientPointAndButtons)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = m_id;
    // The buttons held during the motion, from which the MK_ flags in wParam are made.
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = 10;
    e.motion.y = 20;
    ASSERT_EQ(1, SDL_PushEvent(&e));

    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.windowID = m_id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = SDL_PRESSED;
    b.button.x = 30;
    b.button.y = 40;
    // SDL counts quick presses in a row. Only the count of 2 becomes a double click; the third
    // press is an ordinary one again.
    for (Uint8 clicks : {1, 2, 3})
    {
        b.button.clicks = clicks;
        ASSERT_EQ(1, SDL_PushEvent(&b));
    }
    b.type = SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.state = SDL_RELEASED;
    ASSERT_EQ(1, SDL_PushEvent(&b));

    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.windowID = m_id;
    w.wheel.y = -1;
    ASSERT_EQ(1, SDL_PushEvent(&w));

    std::vector<MSG> posted = Drain();
    // One motion, three presses, one release and one wheel turn, in the order in which they were
    // pushed.
    ASSERT_EQ(6u, posted.size());
    EXPECT_EQ(static_cast<UINT>(WM_MOUSEMOVE), posted[0].message);
    EXPECT_EQ(static_cast<WPARAM>(MK_LBUTTON), posted[0].wParam);
    EXPECT_EQ(MAKELPARAM(10, 20), posted[0].lParam);
    // The second click of a pair is a double click for a class that asks for them.
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), posted[1].message);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDBLCLK), posted[2].message);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), posted[3].message);
    EXPECT_TRUE(posted[1].wParam & MK_LBUTTON);
    EXPECT_EQ(MAKELPARAM(30, 40), posted[1].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_RBUTTONUP), posted[4].message);
    EXPECT_EQ(static_cast<UINT>(WM_MOUSEWHEEL), posted[5].message);
    // One SDL step of -1 becomes one whole negative WHEEL_DELTA in the high word of wParam.
    EXPECT_EQ(-WHEEL_DELTA, GET_WHEEL_DELTA_WPARAM(posted[5].wParam));

    // Without CS_DBLCLKS every press is a press.
    HWND plain = CreateWindowExA(0, "SdlTestNoDouble", "", 0, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, plain);
    b.type = SDL_MOUSEBUTTONDOWN;
    // Aims the same event at the other window, which also shows that messages go by the event's id
    // and not to the first window created.
    b.button.windowID = SDL_GetWindowID(static_cast<SDL_Window *>(PlatformGetSdlWindow(plain)));
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = SDL_PRESSED;
    // The count that gave WM_LBUTTONDBLCLK above, so the class style alone accounts for the
    // different result.
    b.button.clicks = 2;
    ASSERT_EQ(1, SDL_PushEvent(&b));
    posted = Drain();
    ASSERT_EQ(1u, posted.size());
    EXPECT_EQ(plain, posted[0].hwnd);
    EXPECT_EQ(static_cast<UINT>(WM_LBUTTONDOWN), posted[0].message);
    EXPECT_TRUE(DestroyWindow(plain));
}

TEST_F(WinUserSdlBackend, WindowEventsAreSentAndTheCloseBoxDestroysThroughTheDefaultProcedure)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = m_id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    ASSERT_EQ(1, SDL_PushEvent(&e));

    // This call has to come before g_sent is read, because it is what translates the three events.
    EXPECT_TRUE(Drain().empty()); // sent, never queued
    std::vector<UINT> messages;
    for (const MSG &m : g_sent)
        messages.push_back(m.message);
    // Gaining the focus gives the first two messages and minimising gives WM_SIZE. The close event
    // gives only WM_SYSCOMMAND directly; the default procedure turns that into WM_CLOSE and then
    // destroys the window.
    EXPECT_EQ(
        (std::vector<UINT>{WM_ACTIVATEAPP, WM_SETFOCUS, WM_SIZE, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
        messages);
    EXPECT_EQ(static_cast<WPARAM>(TRUE), g_sent[0].wParam);
    EXPECT_EQ(static_cast<WPARAM>(SIZE_MINIMIZED), g_sent[2].wParam);
    EXPECT_EQ(static_cast<WPARAM>(SC_CLOSE), g_sent[3].wParam);
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(WinUserSdlBackend, AWindowShownWhereNoWindowManagerGivesTheFocusActivatesTheProgramOnce)
{
    // SDL's offscreen driver reports no focus: the first window shown activates the program, as
    // Windows activates a window that a show command brings up.
    const auto activations = [] {
        // Returns the activation messages since the previous call and clears the record, so each
        // check covers only the steps just before it.
        std::vector<MSG> seen;
        for (const MSG &m : g_sent)
            if (m.message == WM_ACTIVATEAPP || m.message == WM_SETFOCUS)
                seen.push_back(m);
        g_sent.clear();
        return seen;
    };
    ShowWindow(m_window, SW_HIDE);
    EXPECT_TRUE(activations().empty()) << "hiding activates nothing";
    ShowWindow(m_window, SW_SHOWNORMAL);
    std::vector<MSG> seen = activations();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATEAPP), seen[0].message);
    EXPECT_EQ(static_cast<WPARAM>(TRUE), seen[0].wParam);
    EXPECT_EQ(static_cast<UINT>(WM_SETFOCUS), seen[1].message);
    EXPECT_EQ(m_window, GetFocus());

    // The program is active already: showing again, or another window, activates nothing more.
    ShowWindow(m_window, SW_SHOW);
    // Uses the recording class, so an activation sent to this window would show up in the check as
    // well.
    HWND other = CreateWindowExA(0, "SdlTest", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, other);
    ShowWindow(other, SW_SHOWNORMAL);
    EXPECT_TRUE(activations().empty());
    EXPECT_TRUE(DestroyWindow(other));
    // Takes whatever the shows may have queued, so that nothing stays behind in the thread's
    // queue.
    Drain();
}
