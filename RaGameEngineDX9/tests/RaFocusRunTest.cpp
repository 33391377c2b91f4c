// Where the keyboard and the mouse go on the session's road: a game run (RaGameRunTestUtil.h)
// against the session's login and game servers in this process (session-login.txt and
// session-game.txt), played only through SDL's event queue (RaSdlInput.h). Each test checks what
// the servers received and what the windows show after the frames that took the input.
#include "RaGameRunTestUtil.h"
#include "RaSdlInput.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCUIMgr.h"

#include "ProtoServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
RaCFrameRoot *Root()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
    return control ? control->GetFrameRoot() : nullptr;
}

bool IsShown(const char *className)
{
    RaCFrameRoot *root = Root();
    const uint32_t id = RaFindUIClassID(className);
    return root && id && root->IsFrameShownById(id);
}

size_t CountOf(const std::vector<ProtoFrame> &frames, uint16_t id)
{
    size_t count = 0;
    for (const ProtoFrame &frame : frames)
        count += frame.id == id ? 1 : 0;
    return count;
}

enum : uint16_t
{
    MSG_LOGIN_JOIN_GAME_REQ = 30106,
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
        ASSERT_TRUE(Until([] { return IsShown("RaCGameLoginAnna"); }, 300, "login screen"));
        ASSERT_TRUE(Frames(SETTLE_FRAMES));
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
    ::testing::AssertionResult Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Frame())
                return ::testing::AssertionFailure() << "the game ended";
        return ::testing::AssertionSuccess();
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
    bool Type(const std::string &text)
    {
        return RaSdlInput::Type(text) && Frame();
    }
    bool Press(SDL_Scancode code)
    {
        return RaSdlInput::Press(code) && Frame();
    }
    // The account and the password typed and sent, then the character menu of Mina's account; the
    // menu and the continue screen after it are played by the keyboard alone.
    ::testing::AssertionResult LogInAndContinueByKeys()
    {
        if (!Type("mina") || !Press(SDL_SCANCODE_TAB) || !Type("hidden7") || !Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        if (auto r = Until([] { return IsShown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu"); !r)
            return r;
        if (!Frames(SETTLE_FRAMES) || !Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        if (auto r = Until([] { return IsShown("RaCGameContinueFrame"); }, SCREEN_FRAMES,
                           "continue screen after Enter on the character menu");
            !r)
            return r;
        if (!Frames(SETTLE_FRAMES) || !Press(SDL_SCANCODE_RETURN))
            return ::testing::AssertionFailure() << "the game ended";
        return Received(m_Login, MSG_LOGIN_JOIN_GAME_REQ, 1, "join request after Enter on the continue screen");
    }

    ProtoServer m_Game, m_Login;
    RaGameRun m_Run;
};
} // namespace

// The character menu and the continue screen take the keyboard as they open: Enter continues with
// the character on the menu and joins the game on the continue screen, with no click before.
TEST_F(RaFocusRun, TheCharacterMenuAndTheContinueScreenTakeTheKeyboard)
{
    ASSERT_TRUE(LogInAndContinueByKeys());
    EXPECT_EQ(1u, CountOf(m_Login.GetFrames(), MSG_LOGIN_JOIN_GAME_REQ));
}
