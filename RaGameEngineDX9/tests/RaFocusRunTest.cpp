// Where the keyboard and the mouse go on the session's road: the session's servers and game run
// (RaSessionRun.h: session-login.txt and session-game.txt), played only through SDL's event queue. Each test checks
// what the servers received and what the windows show after the frames that took the input.
#include "RaSessionRun.h"

#include "RaCGameCoItemCountFrame.h"
#include "RaCGameInvenMenuFrame.h"

#include <cstring>

namespace
{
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

// The session's servers and the game started against them (RaSessionRun.h), up to its login screen.
class RaFocusRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Servers.Start("session-game.txt"));
        ASSERT_TRUE(FocusGameWindow());
        ASSERT_TRUE(m_Game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"));
        ASSERT_TRUE(m_Game.Frames(SETTLE_FRAMES));
    }
    // The runs stop short of the scenario's end: no step of it failed and every request was taken.
    void TearDown() override
    {
        EXPECT_TRUE(m_Servers.Verdicts(true));
    }

    // The account and the password typed and sent, then the character menu of Mina's account; the
    // menu and the continue screen after it are played by the keyboard alone.
    ::testing::AssertionResult LogInAndContinueByKeys()
    {
        if (!m_Game.Type("mina") || !m_Game.Press(SDL_SCANCODE_TAB) || !m_Game.Type("hidden7") ||
            !m_Game.Press(SDL_SCANCODE_RETURN))
            return Ended();
        if (auto r = m_Game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu");
            !r)
            return r;
        if (!m_Game.Frames(SETTLE_FRAMES) || !m_Game.Press(SDL_SCANCODE_RETURN))
            return Ended();
        if (auto r = m_Game.Until([] { return Shown("RaCGameContinueFrame"); }, SCREEN_FRAMES,
                                  "continue screen after Enter on the character menu");
            !r)
            return r;
        if (!m_Game.Frames(SETTLE_FRAMES) || !m_Game.Press(SDL_SCANCODE_RETURN))
            return Ended();
        return m_Game.Received(m_Servers.login, MSG_LOGIN_JOIN_GAME_REQ,
                               "join request after Enter on the continue screen");
    }

    RaSessionRun m_Servers;
    RaShotBook m_Shots{PlatformModuleFolder(), "focus"};
    RaSession m_Game{m_Servers.run, m_Servers.login, &m_Servers.game, m_Shots};
};
} // namespace

// The character menu and the continue screen take the keyboard as they open: Enter continues with
// the character on the menu and joins the game on the continue screen, with no click before.
TEST_F(RaFocusRun, TheCharacterMenuAndTheContinueScreenTakeTheKeyboard)
{
    ASSERT_TRUE(LogInAndContinueByKeys());
    EXPECT_EQ(1u, CountOf(m_Servers.login.GetFrames(), MSG_LOGIN_JOIN_GAME_REQ));
}

// In the field, the potions (the consumables' list chosen) dropped on the trash can: the count popup takes its clicks
// while its number pad is open (the pad is the active window then): a second click on the count field closes the pad, a
// third opens it again, and OK hands the count typed on the pad to the discard question.
TEST_F(RaFocusRun, TheCountPopupTakesItsClicksWhileItsNumberPadIsOpen)
{
    ASSERT_TRUE(LogInAndContinueByKeys());
    ASSERT_TRUE(m_Game.Received(m_Servers.game, MSG_GAME_FIELD_LOADING_DONE_NTF, "field loaded"));
    ASSERT_TRUE(m_Game.Frames(3 * SETTLE_FRAMES));
    ASSERT_TRUE(m_Game.Press(SDL_SCANCODE_I));
    ASSERT_TRUE(m_Game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"));
    ASSERT_TRUE(m_Game.Frames(10));
    // The list of consumables, which holds the potions.
    RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
    ASSERT_TRUE(m_Game.Click(ControlMiddle(inventory, RaCGameInvenMenuFrame::ID_CONSUMABLES)) && m_Game.Frames(5));
    ASSERT_TRUE(m_Game.Drag(ControlMiddle(inventory, ID_FIRST_LIST_ICON), ControlMiddle(inventory, ID_TRASH)));
    ASSERT_TRUE(m_Game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"));
    auto *popup = static_cast<RaCGameCoItemCountFrame *>(GameFrame("RaCGameCoItemCountFrame"));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("40", popup->GetCountText());

    const POINT field = ControlMiddle(popup, RaCGameCoItemCountFrame::ID_COUNT);
    ASSERT_TRUE(m_Game.Click(field));
    ASSERT_TRUE(m_Game.Until([] { return Shown("RaCGameCoitemCountPopupFrame"); }, SETTLE_FRAMES, "number pad"));
    RaCFrameCommon *pad = GameFrame("RaCGameCoitemCountPopupFrame");
    ASSERT_TRUE(m_Game.Click(ControlMiddle(pad, RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 2)));
    EXPECT_EQ("3", popup->GetCountText()) << "the pad's 3 did not reach the popup";

    // The field clicked again closes the pad; once more, it opens it again empty.
    ASSERT_TRUE(m_Game.Click(field) && m_Game.Frames(5));
    EXPECT_FALSE(Shown("RaCGameCoitemCountPopupFrame")) << "the second click on the count field did nothing";
    ASSERT_TRUE(m_Game.Click(field) && m_Game.Frames(5));
    ASSERT_TRUE(Shown("RaCGameCoitemCountPopupFrame")) << "the third click on the count field did nothing";
    EXPECT_EQ("", popup->GetCountText());
    ASSERT_TRUE(m_Game.Click(ControlMiddle(pad, RaCGameCoitemCountPopupFrame::ID_DIGIT_1 + 4)));
    EXPECT_EQ("5", popup->GetCountText());

    // OK, with the pad still open, asks whether to throw the five away; yes sends it.
    ASSERT_TRUE(m_Game.Click(ControlMiddle(popup, RaCGameCoItemCountFrame::ID_OK)));
    ASSERT_TRUE(m_Game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "discard question after OK"));
    EXPECT_FALSE(Shown("RaCGameCoItemCountFrame"));
    EXPECT_FALSE(Shown("RaCGameCoitemCountPopupFrame"));
    ASSERT_TRUE(m_Game.Frames(5));
    ASSERT_TRUE(m_Game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)));
    ASSERT_TRUE(m_Game.Received(m_Servers.game, MSG_GAME_DUMP_ITEM_TO_TRASH_NTF, "discard"));
    std::vector<uint8_t> dump;
    for (const ProtoFrame &frame : m_Servers.game.GetFrames())
        if (frame.id == MSG_GAME_DUMP_ITEM_TO_TRASH_NTF)
            dump = frame.body;
    EXPECT_EQ(POTION_HEAD, Int32At(dump, 0));
    EXPECT_EQ(5, Int32At(dump, 4));
}
