// A session's harness for the run tests that play the game against the session's servers: the
// game run (RaGameRunTestUtil.h), its login and game servers in this process (scenarios of
// Tools/ProtoServer/scenarios), the player's hands through SDL's event queue (RaSdlInput.h), steps
// that fail naming themselves, what the servers received and what is drawn. RaSessionRunTest.cpp
// plays the whole road; each of the other session tests enters the field (RaEnterField) and plays a
// road of its own against a game scenario that includes the session's opening.
#pragma once

#include "RaGameRunTestUtil.h"
#include "RaSdlInput.h"

#include "RaCAvatar.h"
#include "RaCCameraMgr.h"
#include "RaCCharacter.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCGameCallbacks.h"
#include "RaGameAPI.h"
#include "RaCControl.h"
#include "RaCCustomListBox.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGameEngine.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"
#include "RaUICalls.h"

#include "MClassRecord.h"
#include "MIBase2D.h"
#include "QxCConCmdLine.h"

#include "ProtoScenario.h"
#include "ProtoServer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The in-game page's frames by class name (RaGameRunTestUtil.h), in the steps' short words.
inline RaCFrameCommon *GameFrame(const char *className)
{
    return RaGameFrameOf(className);
}

inline bool Shown(const char *className)
{
    return RaIsGameFrameShown(className);
}

// A window's or control's rectangle on the screen, and the middle of a window's control.
inline RECT ScreenRect(MIBase2D *node)
{
    RECT rect = {};
    if (node)
    {
        node->GetRect(&rect);
        node->ClientToScreenRect(&rect);
    }
    return rect;
}

inline RECT FrameRect(RaCFrameCommon *frame)
{
    return ScreenRect(static_cast<MIBase2D *>(frame));
}

inline POINT NodeMiddle(MIBase2D *node)
{
    if (!node)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(node);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline POINT ControlMiddle(RaCFrameCommon *frame, int32_t controlId)
{
    return NodeMiddle(frame ? frame->FindChildById(controlId) : nullptr);
}

// The middle of a window's control found by its widget name.
inline POINT NamedMiddle(RaCFrameCommon *frame, const char *name)
{
    return NodeMiddle(frame ? frame->FindChildByName(name) : nullptr);
}

// A control of an in-game window by its id; null when either is missing.
inline MIBase2D *GameChild(const char *className, int32_t controlId)
{
    RaCFrameCommon *frame = GameFrame(className);
    return frame ? frame->FindChildById(controlId) : nullptr;
}

// The share of the rectangle's pixels that differ between two pictures of the screen: a window
// drawn over the scene it hides changes most of them.
inline double ChangedShare(const RaPicture &before, const RaPicture &after, const RECT &rect)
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

// The pixels inside the rectangle (its outline of two pixels left out) that stand out from its
// ground, the colour most of them have: the strokes of a text written on it in a colour that
// contrasts with it (channel differences adding up to 384, half the most they can, or more). A box without a text, or
// with a text in its ground's colour, has none.
inline int ContrastingPixels(const RaPicture &picture, const RECT &rect)
{
    const int left = std::max<int>(0, rect.left + 2), right = std::min<int>(picture.width, rect.right - 2);
    const int top = std::max<int>(0, rect.top + 2), bottom = std::min<int>(picture.height, rect.bottom - 2);
    std::map<uint32_t, int> colours;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ++colours[picture.At(x, y)];
    if (colours.empty())
        return 0;
    const uint32_t ground =
        std::max_element(colours.begin(), colours.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    int count = 0;
    for (const auto &[colour, n] : colours)
    {
        int difference = 0;
        for (int shift : {0, 8, 16})
            difference += std::abs(int((colour >> shift) & 0xFF) - int((ground >> shift) & 0xFF));
        count += difference >= 384 ? n : 0;
    }
    return count;
}

// A control shows a readable text: at least a glyph's strokes contrast with its ground.
inline ::testing::AssertionResult TextReadableIn(const RaPicture &picture, MIBase2D *control, const char *what)
{
    if (!control)
        return ::testing::AssertionFailure() << "no " << what;
    const RECT rect = ScreenRect(control);
    const int strokes = ContrastingPixels(picture, rect);
    if (strokes < 12)
        return ::testing::AssertionFailure()
               << what << " at (" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom
               << ") shows no readable text (" << strokes << " pixels contrast with its ground)";
    return ::testing::AssertionSuccess();
}

// A window leaves another one that is shown in sight: their rectangles do not meet.
inline ::testing::AssertionResult ClearOf(RaCFrameCommon *frame, const char *otherClass, const char *what)
{
    if (!frame)
        return ::testing::AssertionFailure() << "no " << what;
    if (!Shown(otherClass))
        return ::testing::AssertionSuccess();
    const RECT a = FrameRect(frame), b = FrameRect(GameFrame(otherClass));
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        return ::testing::AssertionFailure()
               << what << " at (" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ") covers "
               << otherClass << " at (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
    return ::testing::AssertionSuccess();
}

// The share of the rectangle's pixels of a colour, not white, black or a grey: a picture of a state
// drawn in its colour fills most of its rectangle, a blank box none.
inline double ColouredShare(const RaPicture &picture, const RECT &rect)
{
    int all = 0, coloured = 0;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(picture.height, rect.bottom); ++y)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(picture.width, rect.right); ++x)
        {
            const uint32_t rgb = picture.At(x, y);
            const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
            ++all;
            coloured += std::max({r, g, b}) - std::min({r, g, b}) > 40 ? 1 : 0;
        }
    return all ? double(coloured) / all : 0.0;
}

inline std::string Ids(const std::vector<ProtoFrame> &frames)
{
    std::ostringstream out;
    for (const ProtoFrame &frame : frames)
        out << frame.id << ' ';
    return out.str();
}

// The first frame of the id the server received (from the index on); id 0 when there is none.
inline ProtoFrame FindFrame(const std::vector<ProtoFrame> &frames, uint16_t id, size_t from = 0)
{
    for (size_t i = from; i < frames.size(); ++i)
        if (frames[i].id == id)
            return frames[i];
    return ProtoFrame{0, {}};
}

// Whether the body holds the text as UTF-16 (a chat line's, a name's).
inline bool HoldsUtf16(const std::vector<uint8_t> &body, const std::u16string &text)
{
    std::vector<uint8_t> want;
    for (char16_t c : text)
    {
        want.push_back(uint8_t(c));
        want.push_back(uint8_t(c >> 8));
    }
    return std::search(body.begin(), body.end(), want.begin(), want.end()) != body.end();
}

inline int32_t Int32At(const std::vector<uint8_t> &body, size_t offset)
{
    if (offset + 4 > body.size())
        return 0;
    return int32_t(uint32_t(body[offset]) | uint32_t(body[offset + 1]) << 8 | uint32_t(body[offset + 2]) << 16 |
                   uint32_t(body[offset + 3]) << 24);
}

inline int64_t Int64At(const std::vector<uint8_t> &body, size_t offset)
{
    return int64_t(uint32_t(Int32At(body, offset))) | int64_t(Int32At(body, offset + 4)) << 32;
}

// The point of the screen where a world point is drawn, through the camera's view as it is now.
inline POINT Project(float x, float y, float z)
{
    VACAMERAVIEW view = {};
    g_GameCallbacks.GetCameraView(RaCCameraMgr::GetSingletonPtr(), view);
    const RaPicture screen = RaReadBackBuffer();
    const float p[3] = {x - view.vEye[0], y - view.vEye[1], z - view.vEye[2]};
    auto dot = [&p](const float *axis) { return p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]; };
    const float cx = dot(view.vU), cy = dot(view.vV), cz = dot(view.vN);
    if (cz <= 0.0f || screen.width == 0)
        return POINT{-1, -1};
    const float yScale = 1.0f / std::tan(view.fFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(screen.width) / float(screen.height);
    const float sx = cx * yScale / aspect / cz, sy = cy * yScale / cz;
    return POINT{LONG(std::lround((sx + 1.0f) * 0.5f * float(screen.width))),
                 LONG(std::lround((1.0f - sy) * 0.5f * float(screen.height)))};
}

// A character of the field by the id the server gave it; null when it is not there.
inline RaCCharacter *CharacterOf(int serverId)
{
    std::vector<QxIObject *> characters;
    CollectCharacters(characters);
    for (QxIObject *object : characters)
        if (auto *character = dynamic_cast<RaCCharacter *>(object); character && character->GetServerID() == serverId)
            return character;
    return nullptr;
}

// The middle of a character's box on the screen: half a cell up from where it is drawn.
inline POINT CharacterPoint(int serverId)
{
    RaCCharacter *character = CharacterOf(serverId);
    if (!character)
        return POINT{-1, -1};
    const VaVector3 at = character->GetXformMat().GetW();
    return Project(at.x, at.y + 0.5f, at.z);
}

// An option as the options file of the install holds it (a header word, then 24 words); -1 when the
// file is not whole.
inline int SavedOption(const RaGameRun &run, int index)
{
    std::ifstream in(run.m_Install + "/Sobeting.qcf", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != 100 || index < 0 || index >= 24)
        return -1;
    return Int32At(std::vector<uint8_t>(bytes.begin(), bytes.end()), 4 + 4 * size_t(index));
}

inline bool OnScreen(POINT at)
{
    return at.x >= 0 && at.y >= 0 && at.x < 1024 && at.y < 768;
}

// A character drawn on the screen where it stands, not walking between two cells.
inline bool StandsInView(int serverId)
{
    RaCCharacter *character = CharacterOf(serverId);
    if (!character)
        return false;
    const VaVector3 drawn = character->GetXformMat().GetW(), cell = character->GetPosition();
    return std::fabs(drawn.x - cell.x) < 0.01f && std::fabs(drawn.z - cell.z) < 0.01f &&
           OnScreen(CharacterPoint(serverId));
}

enum : uint16_t
{
    MSG_LOGIN_AUTHENTICATION_REQ = 30102,
    MSG_LOGIN_JOIN_GAME_REQ = 30106,
    MSG_JOIN_SVR_NTF = 21009,
    MSG_GAME_FIELD_LOADING_DONE_NTF = 31067,
    MSG_LEAVE_SCS_NTF = 21011,
    MSG_GAME_NPC_DIALOG_EX_SELECT_NTF = 21036,
    MSG_GAME_USE_COITEM_REQ = 31016,
    MSG_GAME_BUY_FROM_NPC_REQ = 31029,
    MSG_GAME_SELL_TO_NPC_REQ = 31033,
    MSG_GAME_NPC_DIALOG_START_NTF = 31035,
    MSG_GAME_HOTKEY_SET_NTF = 31050,
    MSG_GAME_CHAT_NTF = 31075,
    MSG_GAME_WARP_DONE_NTF = 31079,
    MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF = 31195,
    MSG_GAME_LEAVE_OTHER_CHAR_INFO_NTF = 31196,
    MSG_GAME_DUMP_ITEM_TO_TRASH_NTF = 31236,
};

// The controls a player reaches (the sample install's pages).
enum : int32_t
{
    ID_FIRST_LIST_ICON = 0x3916, // the inventory's
    ID_TRASH = 0x3941,
    ID_MONEY = 0x3902,
    ID_CHAT_INPUT = 0x4601,
    ID_INVENTORY_CLOSE = 259,
    ID_CONSUMABLES_TAB = 0x15003,
    ID_TOOLTIP_NAME = 0x9307,
    ID_TOOLTIP_DESCRIPTION = 0x9302,
    ID_TOOLTIP_GRADE_LINE = 79616,
    ID_COUNT_FIELD = 0x6502,
    ID_COUNT_OK = 0x6503,
    ID_PAD_DIGIT_1 = 0x13800,
    ID_CONFIRM_YES = 37379,
    ID_FIRST_ITEM_SLOT = 0x5419, // the main menu's quick slots
    ID_STATUS_BUTTON = 21506,
    ID_OPTIONS_BUTTON = 21511,
    ID_QUICK_BAR_BUTTON = 21512,
    ID_STATUS_NAME = 33283,
    ID_EFFECTS_OFF = 35078,
    OPTION_EFFECTS = 13,
    ID_FIRST_OFFER_ICON = 0x15300,
    ID_BUY_MODE = 0x15322,
    ID_CART_TRADE = 0x15221,
    ID_LEAVE_SERVER = 29441,
    ID_FIRST_CHARACTER = 30983, // the character menu's first character
    ID_CONTINUE_START = 99072,  // the continue screen's start
};

// Mina's records in session-game.txt and the people of its field.
const int RIN = 2002, SHOPKEEPER = 900;
const int POTION_TYPE = 201;
const int32_t POTION_HEAD = 3 << 24 | POTION_TYPE, WEAPON_HEAD = 2 << 24 | 101;

const int SCREEN_FRAMES = 900;       // thirty seconds of the game's clock for a screen to come
const int SETTLE_FRAMES = 45;        // a screen's fades run out
const uint32_t SERVER_SLICE_MS = 20; // the wait for the servers between two frames while waiting on them

struct RaSessionStep;

// The SDL window of the id as the X display shows it, rows from the top, red, green and blue a
// pixel (RaDisplayShot.cpp); false off the display.
bool RaReadSdlWindowOnDisplay(uint32_t windowId, std::vector<uint8_t> &rgb, int &width, int &height);

// One session: the game run, its two servers and the player's hands.
class RaSession
{
  public:
    RaSession(RaGameRun &run, ProtoServer &login, ProtoServer *game, RaShotBook &shots)
        : m_Run(run), m_Login(login), m_pGame(game), m_Shots(shots)
    {
    }

    // Plays the steps in order; the first that cannot be played fails the test with its name. The
    // screenshots are listed with the step that took them.
    void PlaySteps(const std::vector<RaSessionStep> &steps);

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
    bool RightClick(POINT at)
    {
        return RaSdlInput::Move(at.x, at.y) && Frame() && RaSdlInput::Button(SDL_BUTTON_RIGHT, true, at.x, at.y) &&
               Frame() && RaSdlInput::Button(SDL_BUTTON_RIGHT, false, at.x, at.y) && Frame();
    }
    // A right press held for some frames before its release, as a player's slow click: the pointer
    // stays still meanwhile, so that the picking's timed reports of what lies under it come between.
    bool HeldRightClick(POINT at, int frames)
    {
        return RaSdlInput::Move(at.x, at.y) && Frame() && RaSdlInput::Button(SDL_BUTTON_RIGHT, true, at.x, at.y) &&
               Frames(frames) && RaSdlInput::Button(SDL_BUTTON_RIGHT, false, at.x, at.y) && Frame();
    }
    // The pointer brought to a point and left there for some frames.
    bool Rest(POINT at, int frames)
    {
        return RaSdlInput::Move(at.x, at.y) && Frames(frames);
    }
    // A press at one point, the pointer carried to another in a few moves with the button held, and
    // the release there.
    bool Drag(POINT from, POINT to)
    {
        if (!RaSdlInput::Move(from.x, from.y) || !Frame() ||
            !RaSdlInput::Button(SDL_BUTTON_LEFT, true, from.x, from.y) || !Frame())
            return false;
        for (int i = 1; i <= 6; ++i)
            if (!RaSdlInput::Move(from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6,
                                  SDL_BUTTON_LMASK) ||
                !Frame())
                return false;
        return RaSdlInput::Button(SDL_BUTTON_LEFT, false, to.x, to.y) && Frames(3);
    }
    // The screen as drawn last, kept as session-NN-name.png in the build folder.
    RaPicture Shot(const std::string &name)
    {
        return m_Shots.KeepScreen(name);
    }
    // The game's window as the display shows it: the web control's page is a window of the display
    // put into the game's, which the back buffer does not hold. Empty off the display.
    static RaPicture DisplayPicture()
    {
        RaPicture picture;
        if (!RaReadSdlWindowOnDisplay(RaSdlInput::GameWindowId(), picture.rgb, picture.width, picture.height))
            return RaPicture{};
        return picture;
    }
    // A web page drawn in the rectangle of the game's window: most of its pixels take the page's
    // ground colour on the display (the page loads while the game runs, eighteen seconds at least);
    // the display's picture is kept under the name.
    ::testing::AssertionResult PageOnDisplay(const RECT &area, uint32_t ground, const std::string &name)
    {
        double share = 0.0;
        for (int waited = 0; waited <= SCREEN_FRAMES; waited += 10)
        {
            const RaPicture picture = DisplayPicture();
            if (picture.width == 0)
                return ::testing::AssertionFailure() << "the game's window cannot be read from the display";
            int all = 0, page = 0;
            for (LONG y = std::max<LONG>(0, area.top); y < std::min<LONG>(picture.height, area.bottom); ++y)
                for (LONG x = std::max<LONG>(0, area.left); x < std::min<LONG>(picture.width, area.right); ++x)
                {
                    ++all;
                    page += picture.At(int(x), int(y)) == ground ? 1 : 0;
                }
            share = all ? double(page) / all : 0.0;
            if (share >= 0.5)
            {
                m_Shots.Keep(picture, name);
                return ::testing::AssertionSuccess();
            }
            if (!Frames(10))
                return ::testing::AssertionFailure() << "the game ended waiting for the page";
            // The page loads on the web control's own clock: a quick build's frames must not run
            // out before it.
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * SERVER_SLICE_MS));
        }
        return ::testing::AssertionFailure() << "the page is not drawn at (" << area.left << ", " << area.top << ")-("
                                             << area.right << ", " << area.bottom << "): " << int(share * 100)
                                             << "% of its pixels have the page's ground colour on the display";
    }
    ::testing::AssertionResult DrawnOver(const RaPicture &before, const RaPicture &after, RaCFrameCommon *frame,
                                         const char *what)
    {
        if (!frame)
            return ::testing::AssertionFailure() << "no " << what;
        return DrawnIn(before, after, FrameRect(frame), what);
    }
    // A control shows its text or icon: its rectangle differs from what was drawn there before.
    ::testing::AssertionResult ShowsIn(const RaPicture &before, const RaPicture &after, MIBase2D *control,
                                       const char *what)
    {
        if (!control)
            return ::testing::AssertionFailure() << "no " << what;
        const RECT rect = ScreenRect(control);
        if (ChangedShare(before, after, rect) <= 0.0)
            return ::testing::AssertionFailure() << what << " at (" << rect.left << ", " << rect.top << ")-("
                                                 << rect.right << ", " << rect.bottom << ") shows nothing new";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult DrawnIn(const RaPicture &before, const RaPicture &after, const RECT &rect,
                                       const char *what)
    {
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
    RaShotBook &m_Shots;     // over both starts
    std::set<int> m_Blocked; // steps not played, each waiting on a mend named where the set is made
};

struct RaSessionStep
{
    int number; // the step's place in the whole session
    const char *name;
    std::function<::testing::AssertionResult()> play;
};

inline ::testing::AssertionResult Ended()
{
    return ::testing::AssertionFailure() << "the game ended";
}

inline void RaSession::PlaySteps(const std::vector<RaSessionStep> &steps)
{
    for (const RaSessionStep &step : steps)
    {
        m_Shots.SetStep("step " + std::to_string(step.number) + ": " + step.name);
        if (m_Blocked.count(step.number))
        {
            std::printf("step %d (%s) is not played: it waits on a mend of the input\n", step.number, step.name);
            continue;
        }
        const ::testing::AssertionResult played = step.play();
        if (!played)
        {
            ADD_FAILURE() << "step " << step.number << " (" << step.name << ") cannot be played: " << played.message();
            return;
        }
    }
}

// The client's login server: SbCLI.ini in the install's config folder.
inline bool PointClientAt(const RaGameRun &run, uint16_t port)
{
    const std::string folder = run.m_Install + "/config/Sorbeting";
    std::filesystem::create_directories(folder);
    std::ofstream ini(folder + "/SbCLI.ini", std::ios::app);
    ini << "[SbCLI]\nLoginServer=127.0.0.1:" << port << "\n";
    return bool(ini);
}

inline ProtoServer *StartServer(ProtoServer &server, const char *scenario, ProtoServer *game)
{
    if (!server.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/" + scenario))
        return nullptr;
    server.SetStepTimeout(120000);
    if (game)
        server.SetPeer("game", game->GetPort());
    return server.Listen(0) ? &server : nullptr;
}
// An NPC clicked: the server is told and the dialog opens. The inventory, which a trade leaves
// open over the NPC, is closed by its button first.
inline ::testing::AssertionResult TalkToNpc(RaSession &game, ProtoServer &server, size_t from, int npc)
{
    if (Shown("RaCGameInvenFrame"))
    {
        if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_INVENTORY_CLOSE)))
            return Ended();
        if (auto r = game.Until([] { return !Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "the inventory closed"); !r)
            return r;
    }
    const POINT at = CharacterPoint(npc);
    if (!OnScreen(at))
        return ::testing::AssertionFailure() << "NPC " << npc << " is not in view";
    if (!game.Click(at))
        return Ended();
    if (auto r = game.Received(server, MSG_GAME_NPC_DIALOG_START_NTF, "dialog start", from); !r)
        return r;
    const ProtoFrame start = FindFrame(server.GetFrames(), MSG_GAME_NPC_DIALOG_START_NTF, from);
    if (Int32At(start.body, 0) != npc)
        return ::testing::AssertionFailure() << "the dialog starts with NPC " << Int32At(start.body, 0);
    if (auto r = game.Until([] { return Shown("RaCGameNPCDialogFrame"); }, SCREEN_FRAMES, "NPC dialog"); !r)
        return r;
    return game.Frames(10) ? ::testing::AssertionSuccess() : Ended();
}

// The shopkeeper's dialog.
inline ::testing::AssertionResult TalkTo(RaSession &game, ProtoServer &server, size_t from)
{
    return TalkToNpc(game, server, from, SHOPKEEPER);
}

// A row of the dialog's answer list clicked where the list draws it (its first three rows show); the
// server gets the answer, numbered from 1 as a dialog step's answers are.
inline ::testing::AssertionResult Answer(RaSession &game, ProtoServer &server, int row)
{
    RaCFrameCommon *dialog = GameFrame("RaCGameNPCDialogFrame");
    auto *list = dynamic_cast<RaCCustomListBox *>(dialog ? dialog->FindChildByName("npc_dialog_answer_list") : nullptr);
    if (!list)
        return ::testing::AssertionFailure() << "no answer list";
    if (row < list->GetFirstRow() || row >= list->GetFirstRow() + list->GetVisibleRows())
        return ::testing::AssertionFailure() << "answer row " << row << " is not shown";
    const size_t from = server.GetFrames().size();
    const RECT rect = ScreenRect(list);
    const LONG height = list->GetRowHeight();
    if (!game.Click(POINT{(rect.left + rect.right) / 2, rect.top + height * (row - list->GetFirstRow()) + height / 2}))
        return Ended();
    if (auto r = game.Received(server, MSG_GAME_NPC_DIALOG_EX_SELECT_NTF, "answer", from); !r)
        return r;
    const ProtoFrame answer = FindFrame(server.GetFrames(), MSG_GAME_NPC_DIALOG_EX_SELECT_NTF, from);
    if (answer.body.size() < 5 || answer.body[4] != row + 1)
        return ::testing::AssertionFailure()
               << "answer row " << row << " is sent as " << (answer.body.size() > 4 ? int(answer.body[4]) : -1);
    return ::testing::AssertionSuccess();
}

// A window of the game opened and its fades run out.
inline ::testing::AssertionResult RaWindowOpened(RaSession &game, const char *window)
{
    if (auto r = game.Until([window] { return Shown(window); }, SCREEN_FRAMES, window); !r)
        return r;
    return game.Frames(10) ? ::testing::AssertionSuccess() : Ended();
}

// The stack-count popup a drop opened: its field clicked, emptied and the count typed from the
// keyboard, the screen kept, then its OK.
inline ::testing::AssertionResult EnterCount(RaSession &game, const char *count, const std::string &shot)
{
    if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
        return r;
    RaCFrameCommon *popup = GameFrame("RaCGameCoItemCountFrame");
    // The field's click opens the number pad too; the keyboard types into the field all the same.
    if (!game.Click(ControlMiddle(popup, ID_COUNT_FIELD)))
        return Ended();
    for (int i = 0; i < 8; ++i)
        if (!game.Press(SDL_SCANCODE_BACKSPACE))
            return Ended();
    if (!game.Type(count) || !game.Frames(3))
        return Ended();
    game.Shot(shot);
    return game.Click(ControlMiddle(popup, ID_COUNT_OK)) && game.Frames(5) ? ::testing::AssertionSuccess() : Ended();
}

// The inventory of a character of the field by the id the server gave it; null when it is not there.
inline RaCItemInventory *InventoryOf(int serverId)
{
    auto *avatar = dynamic_cast<RaCAvatar *>(CharacterOf(serverId));
    return avatar ? &avatar->GetInventory() : nullptr;
}

// The lines of the public chat log that end with the text, in the log's order.
inline std::vector<std::string> PublicChatLinesEndingIn(const std::string &end)
{
    std::vector<std::string> lines;
    RaCChatLog *log = GetChatMgr() ? GetChatMgr()->GetLog(0) : nullptr;
    for (int i = 0; log && i < log->GetLineCount(); ++i)
        if (const std::string text = log->GetLineText(i) ? log->GetLineText(i) : "";
            text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
            lines.push_back(text);
    return lines;
}

// A line typed into the chat's input line and sent; the server gets it.
inline ::testing::AssertionResult RaSayLine(RaSession &game, ProtoServer &server, const std::string &line)
{
    const size_t from = server.GetFrames().size();
    if (!GetChatWindow()->HasInputFocus() && !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    if (!game.Frames(3) || !game.Type(line) || !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    return game.Received(server, MSG_GAME_CHAT_NTF, "chat line", from);
}

// The player's way into the field on an account typed at the login screen: the account, Tab, the
// password and Enter; the character chosen on the character menu, the continue screen's start and
// the join; the field loaded and its fades run out.
inline ::testing::AssertionResult RaChooseCharacterAndJoin(RaSession &game, ProtoServer &login, ProtoServer &server)
{
    if (auto r = game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES, "character menu"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    const RaPicture before = game.Shot("character-menu");
    if (!game.Click(ControlMiddle(GameFrame("RaCGameAvatarMakeMenuFrame"), ID_FIRST_CHARACTER)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameContinueFrame"); }, SCREEN_FRAMES, "continue screen"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    const RaPicture shown = game.Shot("continue-screen");
    if (auto r = game.DrawnOver(before, shown, GameFrame("RaCGameContinueFrame"), "the continue screen"); !r)
        return r;
    if (!game.Click(ControlMiddle(GameFrame("RaCGameContinueFrame"), ID_CONTINUE_START)))
        return Ended();
    if (auto r = game.Received(login, MSG_LOGIN_JOIN_GAME_REQ, "join request"); !r)
        return r;
    return game.Received(server, MSG_JOIN_SVR_NTF, "join at the game server");
}

inline ::testing::AssertionResult RaFieldEntered(RaSession &game, ProtoServer &server)
{
    if (auto r = game.Received(server, MSG_GAME_FIELD_LOADING_DONE_NTF, "field loaded"); !r)
        return r;
    if (!game.Frames(3 * SETTLE_FRAMES))
        return Ended();
    game.Shot("field");
    return ::testing::AssertionSuccess();
}

// The account typed at the login screen, Tab, the password and Enter; the login server is asked.
inline ::testing::AssertionResult RaLogIn(RaSession &game, ProtoServer &login)
{
    if (auto r = game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"); !r)
        return r;
    if (!game.Frames(SETTLE_FRAMES))
        return Ended();
    if (!game.Type("mina") || !game.Press(SDL_SCANCODE_TAB) || !game.Type("hidden7") ||
        !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    return game.Received(login, MSG_LOGIN_AUTHENTICATION_REQ, "authentication request");
}

inline ::testing::AssertionResult RaEnterField(RaSession &game, ProtoServer &login, ProtoServer &server)
{
    if (auto r = RaLogIn(game, login); !r)
        return r;
    if (auto r = RaChooseCharacterAndJoin(game, login, server); !r)
        return r;
    return RaFieldEntered(game, server);
}

// Esc opens the exit window, drawn over the scene; its leave button asks, the question's Yes leaves,
// and the game server is told.
inline ::testing::AssertionResult RaLeaveThroughExitWindow(RaSession &game, ProtoServer &server)
{
    const size_t from = server.GetFrames().size();
    const RaPicture before = game.Shot("before-exit");
    if (!game.Press(SDL_SCANCODE_ESCAPE))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameSchoolExitFrame"); }, SETTLE_FRAMES, "exit window"); !r)
        return r << "; open menu "
                 << (g_RaUICalls.pfnRaCGameMainMenuFrameGetOpenMenu ? g_RaUICalls.pfnRaCGameMainMenuFrameGetOpenMenu()
                                                                    : -9)
                 << ", zone " << GetZoneType();
    if (!game.Frames(5))
        return Ended();
    const RaPicture exit = game.Shot("exit");
    if (auto r = game.DrawnOver(before, exit, GameFrame("RaCGameSchoolExitFrame"), "the exit window"); !r)
        return r;
    if (!game.Click(ControlMiddle(GameFrame("RaCGameSchoolExitFrame"), ID_LEAVE_SERVER)))
        return Ended();
    if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "leave question"); !r)
        return r;
    game.Shot("leave-question");
    if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
        return Ended();
    return game.Received(server, MSG_LEAVE_SCS_NTF, "leave", from);
}

// The servers' verdicts (ProtoServer::GetVerdict) that a road ends on, each bad one named with its
// log's end. A run that stops short of its scenarios' ends (soFar) asks only that no step failed and
// that every request was taken.
inline ::testing::AssertionResult RaServerVerdicts(
    const std::vector<std::pair<const char *, const ProtoServer *>> &servers, bool soFar = false)
{
    // Requests the client sent in its last frames reach the servers' threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string bad;
    for (const auto &[name, server] : servers)
    {
        const std::string verdict = soFar ? server->GetError() : server->GetVerdict();
        if (verdict.empty())
            continue;
        const std::vector<std::string> log = server->GetLog();
        bad += std::string("the ") + name + " server: " + verdict + "; its log's end:\n";
        for (size_t i = log.size() > 20 ? log.size() - 20 : 0; i < log.size(); ++i)
            bad += "  " + log[i] + "\n";
    }
    if (bad.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << bad;
}

// One road's session: the login server and a game server playing the named scenario, started with
// the game on a fresh sample install pointed at them, no account remembered; with a community
// scenario, a community server plays it too and the login server's join names it
// (session-login-community.txt). Start() fails naming what did not come up.
struct RaSessionRun
{
    ProtoServer game, community, login;
    RaGameRun run;
    bool withCommunity = false;
    // Files the road's install gets before the game starts, as an installer or an operator writes
    // them (name in the install's folder, its text); set before Start.
    std::map<std::string, std::string> installFiles;

    // The game shown on the X display (ctest's RaGameEngineDX9.SessionOnDisplay.Xvfb) instead of
    // offscreen: the web control's pages need a window of the display.
    static bool OnDisplay()
    {
        return std::getenv("DISPLAY") && std::getenv("SB_SESSION_ON_DISPLAY");
    }

    ::testing::AssertionResult Start(const char *gameScenario, const char *communityScenario = nullptr)
    {
        if (!game.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/" + gameScenario))
            return ::testing::AssertionFailure() << gameScenario << ": " << game.GetError();
        game.SetStepTimeout(120000);
        if (!game.Listen(0))
            return ::testing::AssertionFailure() << "the game server does not listen: " << game.GetError();
        withCommunity = communityScenario != nullptr;
        if (withCommunity)
        {
            if (!community.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/" + communityScenario))
                return ::testing::AssertionFailure() << communityScenario << ": " << community.GetError();
            community.SetStepTimeout(120000);
            if (!community.Listen(0))
                return ::testing::AssertionFailure()
                       << "the community server does not listen: " << community.GetError();
            login.SetPeer("community", community.GetPort());
        }
        const char *loginScenario = withCommunity ? "session-login-community.txt" : "session-login.txt";
        if (!StartServer(login, loginScenario, &game))
            return ::testing::AssertionFailure() << loginScenario << ": " << login.GetError();
        if (!run.Prepare("", true) || !PointClientAt(run, login.GetPort()))
            return ::testing::AssertionFailure() << "no install for the game";
        // A player's first start on this machine: no account remembered by an earlier run. The
        // data folder is the run's scratch folder now; a path outside it is never touched.
        const std::string ini = RaCGameLoginFrame::LoginIniPath();
        if (ini.compare(0, run.Data().size() + 1, run.Data() + "/") != 0)
            return ::testing::AssertionFailure() << "login.ini (" << ini << ") lies outside the run's data folder";
        std::error_code ignored;
        std::filesystem::remove(ini, ignored);
        if (OnDisplay())
            setenv("SDL_VIDEODRIVER", "x11", 1);
        for (const auto &[name, text] : installFiles)
        {
            std::ofstream file(run.m_Install + "/" + name, std::ios::binary | std::ios::trunc);
            if (!(file << text))
                return ::testing::AssertionFailure() << "the install's " << name << " is not written";
        }
        if (!run.Start())
            return ::testing::AssertionFailure() << "the game does not start";
        if (!login.Start() || !game.Start() || (withCommunity && !community.Start()))
            return ::testing::AssertionFailure() << "the servers do not start";
        return ::testing::AssertionSuccess();
    }
    // What the road ends on: every server's verdict, read while they still serve.
    ::testing::AssertionResult Verdicts(bool soFar = false)
    {
        m_bVerdictsRead = true;
        std::vector<std::pair<const char *, const ProtoServer *>> servers = {{"login", &login}, {"game", &game}};
        if (withCommunity)
            servers.push_back({"community", &community});
        return RaServerVerdicts(servers, soFar);
    }
    ~RaSessionRun()
    {
        if (!m_bVerdictsRead && !::testing::Test::HasFailure())
            ADD_FAILURE() << "the road ends without its servers' verdicts (RaSessionRun::Verdicts)";
        login.Stop();
        game.Stop();
        community.Stop();
    }

  private:
    bool m_bVerdictsRead = false;
};
