// Where the keyboard and the mouse go on the session's road: a game run (RaGameRunTestUtil.h)
// against the session's login and game servers in this process (session-login.txt and
// session-game.txt), played only through SDL's event queue (RaSdlInput.h). Each test checks what
// the servers received and what the windows show after the frames that took the input.
#include "RaGameRunTestUtil.h"
#include "RaSdlHands.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGameCoItemCountFrame.h"
#include "RaCGameInvenMenuFrame.h"
#include "RaCUIMgr.h"

#include "MBase2D.h"

#include "ProtoServer.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A control of the node or of its inner windows by its id; null without it.
MIBase2D *FindControl(MIBase2D *node, int32_t controlId)
{
    for (MPOSITION p = node ? node->Begin() : nullptr; node && p != node->End(); p = p->next)
    {
        auto *child = static_cast<MIBase2D *>(p->item);
        if (child->GetControlID() == controlId)
            return child;
        if (MIBase2D *inner = FindControl(child, controlId))
            return inner;
    }
    return nullptr;
}

// The middle of a window's control on the screen; (-1, -1) without it.
POINT ControlPoint(RaCFrameCommon *frame, int32_t controlId)
{
    MIBase2D *control = FindControl(frame, controlId);
    if (!control)
        return POINT{-1, -1};
    RECT rect = {};
    control->GetRect(&rect);
    control->ClientToScreenRect(&rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The game's window given the keyboard and mouse, as a window manager tells it when the player
// brings it to the front (SDL's offscreen driver has no manager that would).
bool FocusGameWindow()
{
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = RaSdlInput::GameWindowId();
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    return event.window.windowID && RaSdlInput::Push(event);
}

size_t CountOf(const std::vector<ProtoFrame> &frames, uint16_t id)
{
    size_t count = 0;
    for (const ProtoFrame &frame : frames)
        count += frame.id == id ? 1 : 0;
    return count;
}

int32_t Int32At(const std::vector<uint8_t> &body, size_t offset)
{
    if (offset + 4 > body.size())
        return 0;
    return int32_t(uint32_t(body[offset]) | uint32_t(body[offset + 1]) << 8 | uint32_t(body[offset + 2]) << 16 |
                   uint32_t(body[offset + 3]) << 24);
}

enum : uint16_t
{
    MSG_LOGIN_JOIN_GAME_REQ = 30106,
    MSG_GAME_FIELD_LOADING_DONE_NTF = 31067,
    MSG_GAME_DUMP_ITEM_TO_TRASH_NTF = 31236,
};

enum : int32_t
{
    ID_FIRST_LIST_ICON = 0x3916, // the inventory's
    ID_TRASH = 0x3941,
    ID_CONFIRM_YES = 37379,
    POTION_HEAD = 3 << 24 | 201, // Mina's 40 potions in session-game.txt
};

const int SCREEN_FRAMES = 900;       // thirty seconds of the game's clock for a screen to come
const int SETTLE_FRAMES = 45;        // a screen's fades run out
const uint32_t SERVER_SLICE_MS = 20; // the wait for the servers between two frames while waiting on them

// The session's servers and a game run pointed at the login server, up to its login screen.
class RaFocusRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Game.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/session-game.txt")) << m_Game.GetError();
        ASSERT_TRUE(m_Login.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/session-login.txt")) << m_Login.GetError();
        for (ProtoServer *server : {&m_Game, &m_Login})
            server->SetStepTimeout(120000);
        ASSERT_TRUE(m_Game.Listen(0));
        m_Login.SetPeer("game", m_Game.GetPort());
        ASSERT_TRUE(m_Login.Listen(0));
        ASSERT_TRUE(m_Run.Prepare("/ip 127.0.0.1:" + std::to_string(m_Login.GetPort()), true));
        ASSERT_TRUE(m_Run.Start());
        ASSERT_TRUE(FocusGameWindow());
        ASSERT_TRUE(Until([] { return RaIsGameFrameShown("RaCGameLoginAnna"); }, 300, "login screen"));
        ASSERT_TRUE(m_Hands.Frames(SETTLE_FRAMES));
        ASSERT_TRUE(m_Login.Start());
        ASSERT_TRUE(m_Game.Start());
    }
    void TearDown() override
    {
        m_Login.Stop();
        m_Game.Stop();
    }

    bool Frame()
    {
        return m_Run.Frame() == 1;
    }
    // Frames until the condition holds; the servers on their own threads get a moment between two
    // frames, so that the game's clock does not run ahead of them.
    ::testing::AssertionResult Until(const std::function<bool()> &condition, int count, const std::string &what)
    {
        for (int i = 0; i < count; ++i)
        {
            if (condition())
                return ::testing::AssertionSuccess();
            if (!Frame())
                return ::testing::AssertionFailure() << "the game ended waiting for " << what;
            std::this_thread::sleep_for(std::chrono::milliseconds(SERVER_SLICE_MS));
        }
        if (condition())
            return ::testing::AssertionSuccess();
        const std::string log = m_Run.m_Log.Text();
        return ::testing::AssertionFailure() << "no " << what << " after " << count << " frames (" << m_Login.GetError()
                                             << m_Game.GetError() << ")\nthe log's end:\n"
                                             << (log.size() > 3000 ? log.substr(log.size() - 3000) : log);
    }
    ::testing::AssertionResult Received(ProtoServer &server, uint16_t id, size_t count, const std::string &what)
    {
        return Until([&] { return CountOf(server.GetFrames(), id) >= count; }, SCREEN_FRAMES, what);
    }
    // The account and the password typed and sent, then the character menu of Mina's account; the
    // menu and the continue screen after it are played by the keyboard alone.
    ::testing::AssertionResult LogInAndContinueByKeys()
    {
        if (!m_Hands.Type("mina") || !m_Hands.Press(SDL_SCANCODE_TAB) || !m_Hands.Type("hidden7") ||
            !m_Hands.Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        if (auto r =
                Until([] { return RaIsGameFrameShown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu");
            !r)
            return r;
        if (!m_Hands.Frames(SETTLE_FRAMES) || !m_Hands.Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        if (auto r = Until([] { return RaIsGameFrameShown("RaCGameContinueFrame"); }, SCREEN_FRAMES,
                           "continue screen after Enter on the character menu");
            !r)
            return r;
        if (!m_Hands.Frames(SETTLE_FRAMES) || !m_Hands.Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        return Received(m_Login, MSG_LOGIN_JOIN_GAME_REQ, 1, "join request after Enter on the continue screen");
    }

    ProtoServer m_Game, m_Login;
    RaGameRun m_Run;
    RaSdlHands m_Hands{[this] { return Frame(); }};
};
} // namespace

// The character menu and the continue screen take the keyboard as they open: Enter continues with
// the character on the menu and joins the game on the continue screen, with no click before.
TEST_F(RaFocusRun, TheCharacterMenuAndTheContinueScreenTakeTheKeyboard)
{
    ASSERT_TRUE(LogInAndContinueByKeys());
    EXPECT_EQ(1u, CountOf(m_Login.GetFrames(), MSG_LOGIN_JOIN_GAME_REQ));
}

// In the field, the potions (the consumables' list chosen) dropped on the trash can: the count popup takes its clicks
// while its number pad is open (the pad is the active window then): a second click on the count field closes the pad, a
// third opens it again, and OK hands the count typed on the pad to the discard question.
TEST_F(RaFocusRun, TheCountPopupTakesItsClicksWhileItsNumberPadIsOpen)
{
    ASSERT_TRUE(LogInAndContinueByKeys());
    ASSERT_TRUE(Received(m_Game, MSG_GAME_FIELD_LOADING_DONE_NTF, 1, "field loaded"));
    ASSERT_TRUE(m_Hands.Frames(3 * SETTLE_FRAMES));
    ASSERT_TRUE(m_Hands.Press(SDL_SCANCODE_I));
    ASSERT_TRUE(Until([] { return RaIsGameFrameShown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"));
    ASSERT_TRUE(m_Hands.Frames(10));
    // The list of consumables, which holds the potions.
    RaCFrameCommon *inventory = RaGameFrameOf("RaCGameInvenFrame");
    ASSERT_TRUE(m_Hands.Click(ControlPoint(inventory, RaCGameInvenMenuFrame::ID_CONSUMABLES)) && m_Hands.Frames(5));
    ASSERT_TRUE(m_Hands.Drag(ControlPoint(inventory, ID_FIRST_LIST_ICON), ControlPoint(inventory, ID_TRASH)));
    ASSERT_TRUE(Until([] { return RaIsGameFrameShown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"));
    auto *popup = static_cast<RaCGameCoItemCountFrame *>(RaGameFrameOf("RaCGameCoItemCountFrame"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("40", popup->GetCountText());

    const POINT field = ControlPoint(popup, RaCGameCoItemCountFrame::ID_COUNT);
    ASSERT_TRUE(m_Hands.Click(field));
    ASSERT_TRUE(Until([] { return RaIsGameFrameShown("RaCGameCoitemCountPopupFrame"); }, SETTLE_FRAMES, "number pad"));
    RaCFrameCommon *pad = RaGameFrameOf("RaCGameCoitemCountPopupFrame");
    ASSERT_TRUE(m_Hands.Click(ControlPoint(pad, RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 2)));
    EXPECT_EQ("3", popup->GetCountText()) << "the pad's 3 did not reach the popup";

    // The field clicked again closes the pad; once more, it opens it again empty.
    ASSERT_TRUE(m_Hands.Click(field) && m_Hands.Frames(5));
    EXPECT_FALSE(RaIsGameFrameShown("RaCGameCoitemCountPopupFrame"))
        << "the second click on the count field did nothing";
    ASSERT_TRUE(m_Hands.Click(field) && m_Hands.Frames(5));
    ASSERT_TRUE(RaIsGameFrameShown("RaCGameCoitemCountPopupFrame")) << "the third click on the count field did nothing";
    EXPECT_EQ("", popup->GetCountText());
    ASSERT_TRUE(m_Hands.Click(ControlPoint(pad, RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 4)));
    EXPECT_EQ("5", popup->GetCountText());

    // OK, with the pad still open, asks whether to throw the five away; yes sends it.
    ASSERT_TRUE(m_Hands.Click(ControlPoint(popup, RaCGameCoItemCountFrame::ID_OK)));
    ASSERT_TRUE(
        Until([] { return RaIsGameFrameShown("RaCGameError2Frame"); }, SETTLE_FRAMES, "discard question after OK"));
    EXPECT_FALSE(RaIsGameFrameShown("RaCGameCoItemCountFrame"));
    EXPECT_FALSE(RaIsGameFrameShown("RaCGameCoitemCountPopupFrame"));
    ASSERT_TRUE(m_Hands.Frames(5));
    ASSERT_TRUE(m_Hands.Click(ControlPoint(RaGameFrameOf("RaCGameError2Frame"), ID_CONFIRM_YES)));
    ASSERT_TRUE(Received(m_Game, MSG_GAME_DUMP_ITEM_TO_TRASH_NTF, 1, "discard"));
    std::vector<uint8_t> dump;
    for (const ProtoFrame &frame : m_Game.GetFrames())
        if (frame.id == MSG_GAME_DUMP_ITEM_TO_TRASH_NTF)
            dump = frame.body;
    EXPECT_EQ(POTION_HEAD, Int32At(dump, 0));
    EXPECT_EQ(5, Int32At(dump, 4));
}
