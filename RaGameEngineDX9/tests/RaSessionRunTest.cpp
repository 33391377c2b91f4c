// A whole session end to end: the real host loads the plug-in on a fresh sample install (a game run,
// RaGameRunTestUtil.h) against the session's login and game servers in this process, and a player
// plays it through SDL's event queue (RaSdlInput.h) as a keyboard and mouse give it. Each step is
// checked by what the servers received and by what is drawn; its screenshot is kept as a PNG in
// the build folder for a person to look at.
#include "RaGameRunTestUtil.h"
#include "RaSdlInput.h"

#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGameEngine.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCUIMgr.h"

#include "MIBase2D.h"
#include "QxCConCmdLine.h"

#include "ProtoServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
RaCFrameRoot *GameRoot()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
    return control ? control->GetFrameRoot() : nullptr;
}

RaCFrameCommon *GameFrame(const char *className)
{
    RaCFrameRoot *root = GameRoot();
    const uint32_t id = RaFindUIClassID(className);
    return root && id ? RaCFrameCommon::AsFrame(root->FindFrameById(id)) : nullptr;
}

bool Shown(const char *className)
{
    RaCFrameRoot *root = GameRoot();
    const uint32_t id = RaFindUIClassID(className);
    return root && id && root->IsFrameShownById(id);
}

// A window's or control's rectangle on the screen, and the middle of a window's control.
RECT ScreenRect(MIBase2D *node)
{
    RECT rect = {};
    if (node)
    {
        node->GetRect(&rect);
        node->ClientToScreenRect(&rect);
    }
    return rect;
}

RECT FrameRect(RaCFrameCommon *frame)
{
    return ScreenRect(static_cast<MIBase2D *>(frame));
}

POINT ControlMiddle(RaCFrameCommon *frame, int32_t controlId)
{
    MIBase2D *child = frame ? frame->FindChildById(controlId) : nullptr;
    if (!child)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(child);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The share of the rectangle's pixels that differ between two pictures of the screen: a window
// drawn over the scene it hides changes most of them.
double ChangedShare(const RaPicture &before, const RaPicture &after, const RECT &rect)
{
    int changed = 0, all = 0;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(after.height, rect.bottom); ++y)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(after.width, rect.right); ++x)
        {
            ++all;
            changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
        }
    return all ? double(changed) / all : 0.0;
}

// PNG with stored (uncompressed) deflate blocks: a picture file any viewer opens, without a library.
uint32_t Crc32(const uint8_t *p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

bool WritePng(const std::string &path, const RaPicture &picture)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < picture.height; ++y)
    {
        raw.push_back(0); // no filter
        const uint8_t *row = &picture.rgb[size_t(y) * size_t(picture.width) * 3];
        raw.insert(raw.end(), row, row + size_t(picture.width) * 3);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;)
    {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
        if (raw.empty())
            break;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw)
    {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift : {24, 16, 8, 0})
        z.push_back(uint8_t((b << 16 | a) >> shift));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto chunk = [&out](const char *type, const std::vector<uint8_t> &data) {
        std::vector<uint8_t> all(type, type + 4);
        all.insert(all.end(), data.begin(), data.end());
        const uint32_t n = uint32_t(data.size()), crc = Crc32(all.data(), all.size());
        const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
        const uint8_t check[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
        out.write(reinterpret_cast<const char *>(length), 4);
        out.write(reinterpret_cast<const char *>(all.data()), std::streamsize(all.size()));
        out.write(reinterpret_cast<const char *>(check), 4);
    };
    out.write("\x89PNG\r\n\x1a\n", 8);
    const uint32_t w = uint32_t(picture.width), h = uint32_t(picture.height);
    chunk("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24), uint8_t(h >> 16),
                   uint8_t(h >> 8), uint8_t(h), 8, 2, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
    return bool(out);
}

std::u16string Utf16At(const std::vector<uint8_t> &body, size_t offset, size_t count)
{
    std::u16string text;
    for (size_t i = 0; i < count && offset + i * 2 + 1 < body.size(); ++i)
    {
        const char16_t c = char16_t(body[offset + i * 2] | body[offset + i * 2 + 1] << 8);
        if (!c)
            break;
        text += c;
    }
    return text;
}

std::string Ids(const std::vector<ProtoFrame> &frames)
{
    std::ostringstream out;
    for (const ProtoFrame &frame : frames)
        out << frame.id << ' ';
    return out.str();
}

// The first frame of the id the server received (from the index on); id 0 when there is none.
ProtoFrame FindFrame(const std::vector<ProtoFrame> &frames, uint16_t id, size_t from = 0)
{
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].id == id)
            return frames[i];
    return ProtoFrame{0, {}};
}

enum : uint16_t
{
    MSG_LOGIN_AUTHENTICATION_REQ = 30102,
    MSG_LOGIN_JOIN_GAME_REQ = 30106,
    MSG_JOIN_SVR_NTF = 21009,
    MSG_GAME_FIELD_LOADING_DONE_NTF = 31067,
};

const int SCREEN_FRAMES = 900;       // thirty seconds of the game's clock for a screen to come
const int SETTLE_FRAMES = 45;        // a screen's fades run out
const uint32_t SERVER_SLICE_MS = 20; // the wait for the servers between two frames while waiting on them

// One session: the game run, its two servers and the player's hands.
class RaSession
{
  public:
    RaSession(RaGameRun &run, ProtoServer &login, ProtoServer *game) : m_Run(run), m_Login(login), m_pGame(game)
    {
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
        return ::testing::AssertionFailure()
               << "no " << what << " after " << count << " frames; login server got " << Ids(m_Login.GetFrames()) << "("
               << m_Login.GetError() << ")"
               << (m_pGame ? "; game server got " + Ids(m_pGame->GetFrames()) + "(" + m_pGame->GetError() + ")"
                           : std::string())
               << "\nthe log's end:\n"
               << LogTail();
    }
    std::string LogTail() const
    {
        const std::string text = m_Run.m_Log.Text();
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }
    ::testing::AssertionResult Received(ProtoServer &server, uint16_t id, const std::string &what, size_t from = 0)
    {
        return Until([&] { return FindFrame(server.GetFrames(), id, from).id != 0; }, SCREEN_FRAMES, what);
    }
    // Input, then a frame that takes it.
    bool Type(const std::string &text)
    {
        return RaSdlInput::Type(text) && Frame();
    }
    bool Press(SDL_Scancode code)
    {
        return RaSdlInput::Press(code) && Frame();
    }
    bool Click(POINT at)
    {
        return RaSdlInput::Move(at.x, at.y) && Frame() && RaSdlInput::Button(SDL_BUTTON_LEFT, true, at.x, at.y) &&
               Frame() && RaSdlInput::Button(SDL_BUTTON_LEFT, false, at.x, at.y) && Frame();
    }
    // The screen as drawn last, kept as session-NN-name.png in the build folder.
    RaPicture Shot(const std::string &name)
    {
        RaPicture picture = RaReadBackBuffer();
        char number[8];
        std::snprintf(number, sizeof number, "%02d", ++m_nShots);
        const std::string path = m_Run.m_Bin + "/session-" + number + "-" + name + ".png";
        if (!WritePng(path, picture))
            ADD_FAILURE() << "cannot write " << path;
        m_Shots.push_back(path);
        return picture;
    }
    ::testing::AssertionResult DrawnOver(const RaPicture &before, const RaPicture &after, RaCFrameCommon *frame,
                                         const char *what)
    {
        if (!frame)
            return ::testing::AssertionFailure() << "no " << what;
        const RECT rect = FrameRect(frame);
        const double share = ChangedShare(before, after, rect);
        if (share < 0.25)
            return ::testing::AssertionFailure()
                   << what << " at (" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom
                   << ") is not drawn: " << int(share * 100) << "% of its pixels differ from the scene";
        return ::testing::AssertionSuccess();
    }

    RaGameRun &m_Run;
    ProtoServer &m_Login;
    ProtoServer *m_pGame;
    static inline int m_nShots = 0; // over both starts
    std::vector<std::string> m_Shots;
};

struct RaSessionStep
{
    int number; // the step's place in the whole session
    const char *name;
    std::function<::testing::AssertionResult()> play;
};

// Plays the steps in order; the first that cannot be played fails the test with its name.
void PlaySteps(const std::vector<RaSessionStep> &steps)
{
    for (const RaSessionStep &step : steps)
    {
        const ::testing::AssertionResult played = step.play();
        if (!played)
        {
            ADD_FAILURE() << "step " << step.number << " (" << step.name << ") cannot be played: " << played.message();
            return;
        }
    }
}

// The client's login server: SbCLI.ini in the install's config folder.
bool PointClientAt(const RaGameRun &run, uint16_t port)
{
    const std::string folder = run.m_Install + "/config/Sorbeting";
    std::filesystem::create_directories(folder);
    std::ofstream ini(folder + "/SbCLI.ini", std::ios::app);
    ini << "[SbCLI]\nLoginServer=127.0.0.1:" << port << "\n";
    return bool(ini);
}

ProtoServer *StartServer(ProtoServer &server, const char *scenario, ProtoServer *game)
{
    if (!server.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/" + scenario))
        return nullptr;
    server.SetStepTimeout(120000);
    if (game)
        server.SetPeer("game", game->GetPort());
    return server.Listen(0) ? &server : nullptr;
}
} // namespace

TEST(RaGameEngineDX9Session, APlayerPlaysASessionThroughTheKeyboardAndMouse)
{
    std::string rememberedIni;         // login.ini of the first start, for the second
    std::vector<uint8_t> firstRequest; // the first start's authentication request

    // The first start: the login screen, the account and the password typed, the account to be
    // remembered; the server gets them.
    {
        ProtoServer login;
        ASSERT_TRUE(StartServer(login, "session-login.txt", nullptr)) << login.GetError();
        RaGameRun run;
        ASSERT_TRUE(run.Prepare("", true));
        ASSERT_TRUE(PointClientAt(run, login.GetPort()));
        ASSERT_TRUE(run.Start());
        RaSession game(run, login, nullptr);
        ASSERT_TRUE(game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"));
        ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
        ASSERT_TRUE(login.Start());
        PlaySteps({
            {1, "a first login with the account typed",
             [&]() -> ::testing::AssertionResult {
                 auto *anna = static_cast<RaCGameLoginAnna *>(GameFrame("RaCGameLoginAnna"));
                 RaCFrameCommon *frame = anna ? anna->GetLoginFrame() : nullptr;
                 if (!frame)
                     return ::testing::AssertionFailure() << "no login frame";
                 const RaPicture before = game.Shot("login-screen");
                 if (!game.Type("mina"))
                     return ::testing::AssertionFailure() << "the game ended";
                 const RaPicture typed = game.Shot("login-typed");
                 const RECT box = ScreenRect(frame->FindChildById(26116));
                 if (ChangedShare(before, typed, box) <= 0.0)
                     return ::testing::AssertionFailure() << "the typed account is not drawn in the id box";
                 // Tab, the password, the account to be remembered and the login button.
                 auto *loginFrame = static_cast<RaCGameLoginFrame *>(frame);
                 if (!game.Press(SDL_SCANCODE_TAB) || !game.Type("hidden7"))
                     return ::testing::AssertionFailure() << "the game ended";
                 if (!game.Click(ControlMiddle(frame, 26118)))
                     return ::testing::AssertionFailure() << "the game ended";
                 if (!loginFrame->GetRememberId())
                     return ::testing::AssertionFailure() << "the remember box is not checked by its click";
                 game.Shot("login-filled");
                 if (!game.Click(ControlMiddle(frame, 26113)))
                     return ::testing::AssertionFailure() << "the game ended";
                 if (auto r = game.Received(login, MSG_LOGIN_AUTHENTICATION_REQ, "authentication request"); !r)
                     return r;
                 const ProtoFrame request = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ);
                 if (Utf16At(request.body, 0, 25) != u"mina")
                     return ::testing::AssertionFailure() << "the request's userID is not the typed account";
                 if (auto r = game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES,
                                         "character menu");
                     !r)
                     return r;
                 std::ifstream ini(RaCGameLoginFrame::LoginIniPath(), std::ios::binary);
                 rememberedIni.assign(std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>());
                 if (rememberedIni.size() != 36 || rememberedIni[0] != 1 ||
                     rememberedIni.compare(4, 5, std::string("mina\0", 5)) != 0)
                     return ::testing::AssertionFailure() << "login.ini does not remember the account";
                 return ::testing::AssertionSuccess();
             }},
        });
        firstRequest = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ).body;
        login.Stop();
        if (HasFailure())
            return;
    }

    // The second start, on the account remembered, plays the session through the game server.
    ProtoServer gameServer, login;
    ASSERT_TRUE(gameServer.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/session-game.txt")) << gameServer.GetError();
    gameServer.SetStepTimeout(120000);
    ASSERT_TRUE(gameServer.Listen(0));
    ASSERT_TRUE(StartServer(login, "session-login.txt", &gameServer)) << login.GetError();
    RaGameRun run;
    ASSERT_TRUE(run.Prepare("", true));
    ASSERT_TRUE(PointClientAt(run, login.GetPort()));
    {
        std::filesystem::create_directories(std::filesystem::path(RaCGameLoginFrame::LoginIniPath()).parent_path());
        std::ofstream ini(RaCGameLoginFrame::LoginIniPath(), std::ios::binary | std::ios::trunc);
        ini.write(rememberedIni.data(), std::streamsize(rememberedIni.size()));
    }
    ASSERT_TRUE(run.Start());
    RaSession game(run, login, &gameServer);
    ASSERT_TRUE(game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    ASSERT_TRUE(login.Start());
    ASSERT_TRUE(gameServer.Start());
    RaCGameLoginFrame *loginFrame = nullptr;
    std::vector<RaSessionStep> steps = {
        {2, "a second start with the account remembered and the password typed straight away",
         [&]() -> ::testing::AssertionResult {
             auto *anna = static_cast<RaCGameLoginAnna *>(GameFrame("RaCGameLoginAnna"));
             loginFrame = anna ? static_cast<RaCGameLoginFrame *>(anna->GetLoginFrame()) : nullptr;
             if (!loginFrame)
                 return ::testing::AssertionFailure() << "no login frame";
             if (!loginFrame->GetRememberId())
                 return ::testing::AssertionFailure() << "the account is not remembered";
             if (!game.Type("hidden7") || !game.Press(SDL_SCANCODE_RETURN))
                 return ::testing::AssertionFailure() << "the game ended";
             game.Shot("second-login");
             if (auto r = game.Received(login, MSG_LOGIN_AUTHENTICATION_REQ, "authentication request"); !r)
                 return r;
             const ProtoFrame request = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ);
             if (Utf16At(request.body, 0, 25) != u"mina")
                 return ::testing::AssertionFailure() << "the request's userID is not the remembered account";
             // The same password in the same sent form as the first start's.
             if (request.body.size() < 88 || firstRequest.size() < 88 ||
                 !std::equal(request.body.begin() + 50, request.body.begin() + 83, firstRequest.begin() + 50))
                 return ::testing::AssertionFailure() << "the typed password did not reach the password box";
             if (std::string(loginFrame->GetId()) != "mina")
                 return ::testing::AssertionFailure() << "the id box holds \"" << loginFrame->GetId() << "\"";
             return ::testing::AssertionSuccess();
         }},
        {3, "the character chosen and the join",
         [&]() -> ::testing::AssertionResult {
             if (auto r =
                     game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             const RaPicture before = game.Shot("character-menu");
             RaCFrameCommon *menu = GameFrame("RaCGameAvatarMakeMenuFrame");
             if (!game.Click(ControlMiddle(menu, 30983)))
                 return ::testing::AssertionFailure() << "the game ended";
             if (auto r = game.Until([] { return Shown("RaCGameContinueFrame"); }, SCREEN_FRAMES, "continue screen");
                 !r)
                 return r;
             if (!game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             const RaPicture shown = game.Shot("continue-screen");
             if (auto r = game.DrawnOver(before, shown, GameFrame("RaCGameContinueFrame"), "the continue screen"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameContinueFrame"), 99072)))
                 return ::testing::AssertionFailure() << "the game ended";
             if (auto r = game.Received(login, MSG_LOGIN_JOIN_GAME_REQ, "join request"); !r)
                 return r;
             return game.Received(gameServer, MSG_JOIN_SVR_NTF, "join at the game server");
         }},
        {4, "the field entered",
         [&]() -> ::testing::AssertionResult {
             if (auto r = game.Received(gameServer, MSG_GAME_FIELD_LOADING_DONE_NTF, "field loaded"); !r)
                 return r;
             if (!game.Frames(3 * SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             game.Shot("field");
             return ::testing::AssertionSuccess();
         }},
        {5, "the inventory opened by its hot key",
         [&]() -> ::testing::AssertionResult {
             const RaPicture before = game.Shot("before-inventory");
             if (Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the inventory is open before its key";
             if (!game.Press(SDL_SCANCODE_I))
                 return ::testing::AssertionFailure() << "the game ended";
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             if (!game.Frames(10))
                 return ::testing::AssertionFailure() << "the game ended";
             return game.DrawnOver(before, game.Shot("inventory"), GameFrame("RaCGameInvenFrame"), "the inventory");
         }},
        {11, "the console opened with Ctrl+` and a line run",
         [&]() -> ::testing::AssertionResult {
             RaCConsole *console = RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->GetConsole() : nullptr;
             if (!console)
                 return ::testing::AssertionFailure() << "no console";
             game.Shot("before-console");
             if (!RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE) || !game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             if (!console->IsActivated() || console->GetConsoleMode() != RaCConsole::CONMODE_GAMESCREEN)
                 return ::testing::AssertionFailure() << "Ctrl+` does not open the console";
             if (!game.Type("print(6*7)") || !game.Press(SDL_SCANCODE_RETURN) || !game.Frames(10))
                 return ::testing::AssertionFailure() << "the game ended";
             game.Shot("console");
             std::string lines;
             for (QxCConCmdLine *line = console->GetContents()->GetCmdLineList().m_pHead; line; line = line->GetNext())
                 lines += std::string(line->m_pszText ? line->m_pszText : "") + "\n";
             if (lines.find("print(6*7)") == std::string::npos || lines.find("\n42\n") == std::string::npos)
                 return ::testing::AssertionFailure() << "the line did not run; the console holds:\n" << lines;
             // Ctrl+` again closes it.
             if (!RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE) || !game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             if (console->IsActivated())
                 return ::testing::AssertionFailure() << "Ctrl+` does not close the console";
             return ::testing::AssertionSuccess();
         }},
    };
    PlaySteps(steps);
    login.Stop();
    gameServer.Stop();
}
