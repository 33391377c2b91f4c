// A character made end to end: a game run with the server in use (RaGameRunTestUtil.h) against the
// local protocol server playing "create-character.txt", driven through the login screen and every
// step of character creation with input through SDL's event queue as a keyboard and mouse give it
// (RaSdlInput.h).
#include "RaGameRunTestUtil.h"
#include "RaSdlHands.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarMakeMenuFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCUIMgr.h"
#include "RaGameDetails.h"
#include "VaIVane3D3.h"

#include "MIBase2D.h"
#include "Platform/Direct3D9/D3D9Device.h"

#include "ProtoServer.h"
#include "TestSupport/FixedLocalTime.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The screen point of a frame's own position, and of the middle of its child control.
POINT FramePosition(RaCFrameCommon *frame)
{
    POINT position = {};
    static_cast<MIBase2D *>(frame)->GetPosition(&position);
    return position;
}

// The ink of a text box in a picture of the screen: which of its pixels inside its outline stand out
// from its ground (the colour most of them have), row by row.
struct RaInk
{
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<bool> ink;

    RaInk() = default;
    RaInk(const RaPicture &picture, MIBase2D *box)
    {
        if (!box)
            return;
        RECT rect = {};
        box->GetRect(&rect);
        box->ClientToScreenRect(&rect);
        left = rect.left + 2;
        top = rect.top + 2;
        width = std::max<int>(0, rect.right - rect.left - 4);
        height = std::max<int>(0, rect.bottom - rect.top - 4);
        std::map<uint32_t, int> colours;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ++colours[picture.At(left + x, top + y)];
        if (colours.empty())
            return;
        const uint32_t ground = std::max_element(colours.begin(), colours.end(), [](auto &a, auto &b) {
                                    return a.second < b.second;
                                })->first;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const uint32_t c = picture.At(left + x, top + y);
                int difference = 0;
                for (int shift : {0, 8, 16})
                    difference += std::abs(int((c >> shift) & 0xFF) - int((ground >> shift) & 0xFF));
                ink.push_back(difference >= 384);
            }
    }
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && ink[size_t(y * width + x)];
    }
    // The rightmost column with ink before the first run of three empty ones (a caret stands
    // further right); -1 when there is none.
    int LastColumn() const
    {
        int last = -1, empty = 0;
        for (int x = 0; x < width && empty < 3 + (last < 0 ? width : 0); ++x)
        {
            bool any = false;
            for (int y = 0; y < height; ++y)
                any = any || At(x, y);
            if (any)
                last = x, empty = 0;
            else
                ++empty;
        }
        return last;
    }
};

POINT ChildMiddle(RaCFrameCommon *frame, uint32_t controlId)
{
    MIBase2D *child = frame->FindChildById(controlId);
    if (!child)
        return POINT{-1, -1};
    const POINT position = FramePosition(frame);
    POINT at = {};
    RECT size = {};
    child->GetPosition(&at);
    child->GetRect(&size);
    return POINT{position.x + at.x + (size.right - size.left) / 2, position.y + at.y + (size.bottom - size.top) / 2};
}

int32_t Int32At(const std::vector<uint8_t> &body, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= body.size())
        std::memcpy(&value, &body[offset], 4);
    return value;
}

const int SERVER_FRAMES = 600;       // frames a step of the server may take, a bound never reached
const uint32_t SERVER_SLICE_MS = 50; // the wait for the server between two of them

// The creation road's frames by class, in the order the road first shows them.
const char *const ROAD[] = {
    "RaCGameAvatarMakeMenuFrame",  "RaCGameAvatarMakeSelectWorldFrame", "RaCGameAvatarMakeSelectSchoolFrame",
    "RaCGameAvatarMakeNameFrame",  "RaCGameAvatarMakeBDAndBTFrame",     "RaCGameAvatarMakePhoneNumFrame",
    "RaCGameAvatarMakePartsFrame", "RaCGameAvatarMakeReconFrame",       "RaCGameIntro",
};

// The game run with the frames it shows noted, by class id, as each comes into view.
class RaCreationRun
{
  public:
    explicit RaCreationRun(RaGameRun &run) : m_Run(run)
    {
    }
    // One frame of the game; false when the game ended.
    bool Frame()
    {
        if (m_Run.Frame() != 1)
            return false;
        RaCFrameRoot *root = RaGameFrameRoot();
        for (const char *name : ROAD)
        {
            const uint32_t id = RaFindUIClassID(name);
            const bool shown = root && id && root->IsFrameShownById(id);
            bool &was = m_Shown[name];
            if (shown && !was)
                m_Seen.push_back(id);
            was = shown;
        }
        return true;
    }
    // Frames until the condition holds, at most count of them.
    ::testing::AssertionResult Until(const std::function<bool()> &condition, int count, const char *what)
    {
        for (int i = 0; i < count; ++i)
        {
            if (condition())
                return ::testing::AssertionSuccess();
            if (!Frame())
                return ::testing::AssertionFailure() << "the game ended waiting for " << what;
        }
        if (condition())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no " << what << " after " << count << " frames\n"
                                             << m_Run.m_Log.Text();
    }
    ::testing::AssertionResult Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Frame())
                return ::testing::AssertionFailure() << "the game ended";
        return ::testing::AssertionSuccess();
    }
    // Frames until the server has played its first count steps: its answers are on their way. The
    // server plays on its own thread; between two frames the game waits a moment for it, so that the
    // game's clock does not run ahead of a slow server.
    ::testing::AssertionResult Served(ProtoServer &server, size_t count)
    {
        for (int i = 0; i < SERVER_FRAMES; ++i)
        {
            if (server.WaitPlayed(count, SERVER_SLICE_MS))
                return ::testing::AssertionSuccess();
            if (!server.GetError().empty())
                break;
            if (!Frame())
                return ::testing::AssertionFailure() << "the game ended";
        }
        if (server.WaitPlayed(count, 0))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the server played " << server.GetPlayed() << " steps of " << count
                                             << " " << server.GetError() << "\n"
                                             << m_Run.m_Log.Text();
    }
    static bool Shown(const char *className)
    {
        return RaIsGameFrameShown(className);
    }
    // The player's keyboard and mouse, each press and release taken by a frame of its own.
    RaSdlHands m_Hands{[this] { return Frame(); }};

    std::vector<uint32_t> m_Seen;

  private:
    RaGameRun &m_Run;
    std::map<std::string, bool> m_Shown;
};

// A label of the frame pictured before and after a click on one of the frame's buttons.
struct RaPaged
{
    RaInk before, after;
};
::testing::AssertionResult Page(RaCreationRun &game, RaCFrameCommon *frame, uint32_t button, uint32_t label,
                                RaPaged *out)
{
    MIBase2D *box = frame ? frame->FindChildById(label) : nullptr;
    if (!box)
        return ::testing::AssertionFailure() << "no label " << label;
    out->before = RaInk(RaReadBackBuffer(), box);
    if (out->before.LastColumn() <= 0)
        return ::testing::AssertionFailure() << "the label " << label << " shows nothing";
    if (!game.m_Hands.Click(ChildMiddle(frame, button)) || !game.Frames(5))
        return ::testing::AssertionFailure() << "the game ended clicking " << button;
    out->after = RaInk(RaReadBackBuffer(), box);
    return ::testing::AssertionSuccess();
}

// The steps of the scenario played once the server has sent the answer to the given request (the
// server plays on its own thread; the game's frames go on only once the answer is on its way).
enum : size_t
{
    PLAYED_AUTHENTICATION = 5,
    PLAYED_WORLDS = 8,
    PLAYED_SCHOOLS = 10,
    PLAYED_NAME = 12,
    PLAYED_PHONE = 14,
    PLAYED_CREATION = 16,
    PLAYED_JOIN = 18,
};
const uint32_t SERVER_WAIT_MS = 60000; // a bound for a loaded machine, never reached by a passing run
const int SCREEN_FRAMES = 600;         // twenty seconds of the game's clock for a screen to come
const int SETTLE_FRAMES = 45;          // a screen's fades run out
} // namespace

// M3's end: an account without a character goes through the character menu, the world and school
// choice, the name, birthday, phone and appearance steps (opened by the creation scene's stops) and
// the final check; the server accepts the creation, the intro plays and Enter on it asks to join
// the game, which the server refuses: the login screen comes back with warning 3.
TEST(RaGameEngineDX9, ACharacterIsMadeAgainstTheLocalProtocolServer)
{
    FixedLocalTime fixedDate; // 5 March
    ProtoServer server;
    ASSERT_TRUE(server.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/create-character.txt")) << server.GetError();
    server.SetStepTimeout(SERVER_WAIT_MS);
    ASSERT_TRUE(server.Listen(0));

    RaGameRun run;
    ASSERT_TRUE(run.Prepare("/ip 127.0.0.1:" + std::to_string(server.GetPort()), true));
    ASSERT_TRUE(run.Start());
    RaCreationRun game(run);
    RaShotBook shots(run.m_Bin, "create-character");
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameLoginAnna"); }, 300, "login screen"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("the start-up with the server in use");
    const RaPicture loginScreen = shots.KeepScreen("login-screen");

    // The scenario's clock starts here, after the start-up.
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(game.m_Hands.Type("mina"));
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_TAB));
    ASSERT_TRUE(game.m_Hands.Type("hidden7"));
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // No character yet: the character menu for a new one.
    ASSERT_TRUE(game.Served(server, PLAYED_AUTHENTICATION));
    ASSERT_TRUE(game.Until(
        [] {
            auto *menu = static_cast<RaCGameAvatarMakeMenuFrame *>(RaGameFrameOf("RaCGameAvatarMakeMenuFrame"));
            return RaCreationRun::Shown("RaCGameAvatarMakeMenuFrame") && menu && menu->GetMenuMode() == 1;
        },
        SCREEN_FRAMES, "character menu in mode 1"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("a login of an account without a character");
    shots.KeepScreen("character-menu");
    // The menu takes the keyboard as it opens: Enter starts the new character.
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // The world list: OK clicked where the player sees it.
    ASSERT_TRUE(game.Served(server, PLAYED_WORLDS));
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakeSelectWorldFrame"); }, SCREEN_FRAMES,
                           "world list"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("Enter on the character menu");
    shots.KeepScreen("world-list");
    RaCFrameCommon *worlds = RaGameFrameOf("RaCGameAvatarMakeSelectWorldFrame");
    ASSERT_NE(nullptr, worlds);
    ASSERT_TRUE(game.m_Hands.Click(ChildMiddle(worlds, 34561)));

    // The schools: Esc leaves the choice open and the keyboard with it; Enter takes the one chosen.
    ASSERT_TRUE(game.Served(server, PLAYED_SCHOOLS));
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakeSelectSchoolFrame"); }, SCREEN_FRAMES,
                           "school choice"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("OK on the world clicked");
    shots.KeepScreen("school-choice");
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    ASSERT_TRUE(RaCreationRun::Shown("RaCGameAvatarMakeSelectSchoolFrame"));
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // The creation scene stops at the name step.
    ASSERT_TRUE(
        game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakeNameFrame"); }, SCREEN_FRAMES, "name step"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("Enter on the school");
    const RaPicture untyped = shots.KeepScreen("name-step");
    // The name in Hangul, typed with a Korean input method as the window gets it: each syllable is
    // composed key by key, handed on whole when the next key begins the next one, and the last when
    // Enter ends the composition.
    {
        const char *const MI = "\xEB\xAF\xB8", *const NA = "\xEB\x82\x98";
        const struct
        {
            bool committed;
            const char *text;
        } typing[] = {{false, "\xE3\x85\x81"},
                      {false, MI},
                      {false, "\xEB\xAF\xBC"},
                      {true, MI},
                      {false, NA},
                      {true, NA},
                      {false, ""}};
        for (const auto &t : typing)
            ASSERT_TRUE(t.committed ? game.m_Hands.Committed(t.text) : game.m_Hands.Composing(t.text)) << t.text;
    }
    ASSERT_TRUE(game.Frames(3));
    // The typed name as the name box draws it, for the final check, which draws the name the game
    // keeps in its own box of the same font.
    RaInk typedName;
    {
        RaCFrameCommon *nameFrame = RaGameFrameOf("RaCGameAvatarMakeNameFrame");
        ASSERT_NE(nullptr, nameFrame);
        const RaPicture typed = RaReadBackBuffer();
        typedName = RaInk(typed, nameFrame->FindChildById(38401));
        ASSERT_GT(typedName.width, 0);
        int changed = 0;
        for (int y = 0; y < typedName.height; ++y)
            for (int x = 0; x < typedName.width; ++x)
                changed +=
                    typed.At(typedName.left + x, typedName.top + y) != untyped.At(typedName.left + x, typedName.top + y)
                        ? 1
                        : 0;
        EXPECT_GE(changed, 40) << "the name box at (" << typedName.left << ", " << typedName.top << ") draws no name";
        shots.SetStep("the name typed in Hangul through the input method");
        shots.Keep(typed, "name-typed");
    }
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // Accepted: the scene goes on to the birthday step, which keeps today's date; its OK clicked.
    ASSERT_TRUE(game.Served(server, PLAYED_NAME));
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakeBDAndBTFrame"); }, SCREEN_FRAMES,
                           "birthday step"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("the name typed and Enter");
    shots.KeepScreen("birthday-step");
    RaCFrameCommon *birthday = RaGameFrameOf("RaCGameAvatarMakeBDAndBTFrame");
    ASSERT_NE(nullptr, birthday);
    ASSERT_TRUE(game.m_Hands.Click(ChildMiddle(birthday, 38151)));

    // The phone number, typed straight after the click.
    ASSERT_TRUE(
        game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakePhoneNumFrame"); }, SCREEN_FRAMES, "phone step"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("OK on the birthday clicked");
    shots.KeepScreen("phone-step");
    ASSERT_TRUE(game.m_Hands.Type("1234"));
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // The appearance step, opened by the scene's placement of the avatar.
    ASSERT_TRUE(game.Served(server, PLAYED_PHONE));
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakePartsFrame"); }, SCREEN_FRAMES,
                           "appearance step"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("the phone number typed and Enter");
    shots.KeepScreen("appearance-step");
    {
        // The install's hairs page on: the next-hair button writes another "position/size" label.
        RaPaged next;
        ASSERT_TRUE(Page(game, RaGameFrameOf("RaCGameAvatarMakePartsFrame"), 37892, 37904, &next));
        EXPECT_TRUE(next.before.ink != next.after.ink)
            << "the hair label stays as it was: the step has no hairs to page through";
    }
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // The final check, with the create button where its set-up puts it.
    ASSERT_TRUE(
        game.Until([] { return RaCreationRun::Shown("RaCGameAvatarMakeReconFrame"); }, SCREEN_FRAMES, "final check"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("Enter on the appearance");
    const RaPicture finalCheck = shots.KeepScreen("final-check");
    {
        // The typed syllables are drawn as the game draws the name it keeps: the same strokes over
        // the columns the kept name covers (a name drawn as separate jamo, or a part of it, differs).
        RaCFrameCommon *recon = RaGameFrameOf("RaCGameAvatarMakeReconFrame");
        ASSERT_NE(nullptr, recon);
        const RaInk kept(RaReadBackBuffer(), recon->FindChildById(38913));
        const int last = kept.LastColumn();
        ASSERT_GT(last, 10) << "the final check draws no name";
        ASSERT_EQ(kept.height, typedName.height);
        ASSERT_GT(typedName.width, last);
        int differ = 0;
        for (int y = 0; y < kept.height; ++y)
            for (int x = 0; x <= last; ++x)
                differ += kept.At(x, y) != typedName.At(x, y) ? 1 : 0;
        EXPECT_LE(differ, 4) << "the typed name is drawn otherwise than the kept one: " << differ << " pixels differ";
    }
    {
        // The final check pages the hairs as the appearance step does: its next-hair button writes
        // another "position/size" label, and its back button the first one again.
        RaCFrameCommon *recon = RaGameFrameOf("RaCGameAvatarMakeReconFrame");
        RaPaged next, back;
        ASSERT_TRUE(Page(game, recon, 38931, 38936, &next));
        EXPECT_TRUE(next.before.ink != next.after.ink)
            << "the final check's hair label stays as it was after its next-hair button";
        ASSERT_TRUE(Page(game, recon, 38930, 38936, &back));
        EXPECT_TRUE(next.before.ink == back.after.ink)
            << "the final check's back-hair button does not bring the first hair back";
    }
    RaCFrameCommon *create = RaGameFrameOf("RaCGameAvatarMakeAllOK");
    ASSERT_NE(nullptr, create);
    EXPECT_TRUE(static_cast<MIBase2D *>(create)->IsVisible());
    const POINT createAt = FramePosition(create);
    EXPECT_EQ(924, createAt.x);
    EXPECT_EQ(680, createAt.y);
    {
        const RaPicture shot = RaReadBackBuffer();
        ASSERT_EQ(1024, shot.width);
        ASSERT_EQ(768, shot.height);
        // The button's face inside the frame, against the scene just left of it.
        const uint32_t inside = shot.At(924 + 48, 680 + 18), outside = shot.At(924 - 8, 680 + 18);
        EXPECT_NE(inside, outside) << std::hex << inside << ": no create button drawn at (924, 680)";
    }
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // Made: the intro plays; Enter skips it and the game asks to join.
    ASSERT_TRUE(game.Served(server, PLAYED_CREATION));
    ASSERT_TRUE(game.Until([] { return RaCreationRun::Shown("RaCGameIntro"); }, SCREEN_FRAMES, "intro"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("Enter on the final check");
    shots.KeepScreen("intro");
    ASSERT_TRUE(game.m_Hands.Press(SDL_SCANCODE_RETURN));

    // Refused: the login screen again, with warning 3.
    ASSERT_TRUE(game.Served(server, PLAYED_JOIN));
    RaCGameLoginWarning *warning = nullptr;
    ASSERT_TRUE(game.Until(
        [&warning] {
            warning = static_cast<RaCGameLoginWarning *>(RaGameFrameOf("RaCGameLoginWarning"));
            return RaCreationRun::Shown("RaCGameLoginAnna") && warning && warning->GetKind() == 3;
        },
        SCREEN_FRAMES, "login screen with warning 3"));
    EXPECT_TRUE(static_cast<MIBase2D *>(static_cast<RaCFrameCommon *>(warning))->IsVisible());
    EXPECT_EQ(0, GetGameDetail(7));

    // Every frame of the road, in order.
    std::vector<uint32_t> road;
    for (const char *name : ROAD)
        road.push_back(RaFindUIClassID(name));
    std::ostringstream seen;
    for (uint32_t id : game.m_Seen)
        seen << std::hex << id << ' ';
    EXPECT_EQ(road, game.m_Seen) << seen.str();

    // What the server got: each request with its fields; the link still open in the stall.
    EXPECT_EQ("", server.GetError());
    const std::vector<ProtoFrame> frames = server.GetFrames();
    ASSERT_EQ(8u, frames.size());
    const std::vector<uint16_t> ids = {20001, 30102, 30111, 30114, 30116, 30118, 30120, 30106};
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], frames[i].id) << i;
    EXPECT_EQ(u"mina", Utf16At(frames[1].body, 0, 25)) << "userID";
    EXPECT_EQ(1, Int32At(frames[3].body, 0)) << "idWorld";
    EXPECT_EQ(u"\uBBF8\uB098", Utf16At(frames[4].body, 0, 13)) << "charName";
    EXPECT_EQ(1234, Int32At(frames[5].body, 0)) << "phoneNum";
    const std::vector<uint8_t> &made = frames[6].body;
    ASSERT_EQ(60u, made.size());
    EXPECT_EQ(1, Int32At(made, 0)) << "idWorld";
    EXPECT_EQ(u"\uBBF8\uB098", Utf16At(made, 4, 13)) << "infoChar.name";
    EXPECT_EQ(1234, Int32At(made, 32)) << "infoChar.phone";
    EXPECT_EQ(2, Int32At(made, 36)) << "infoChar.gender";
    EXPECT_EQ(1, Int32At(made, 40)) << "infoChar.idSchool";
    EXPECT_EQ(3, made[56]) << "infoChar.birthMon";
    EXPECT_EQ(5, made[57]) << "infoChar.birthDay";
    EXPECT_EQ(1, made[58]) << "infoChar.bloodType";

    const std::string text = run.m_Log.Text();
    // The road finds every screen call it makes filled.
    {
        std::istringstream in(text);
        std::vector<std::string> empty;
        for (std::string line; std::getline(in, line);)
            if (line.find("has no entry") != std::string::npos)
                empty.push_back(line);
        EXPECT_EQ(std::vector<std::string>{}, empty);
    }
    // Neither the password nor the form it travels in reaches the log.
    EXPECT_EQ(std::string::npos, text.find("hidden7")) << "the password in a log line";
    const std::vector<uint8_t> &login = frames[1].body;
    ASSERT_GE(login.size(), 56u);
    const std::string encoded(login.begin() + 50, login.begin() + 56);
    EXPECT_EQ(std::string::npos, text.find(encoded)) << "the encoded password in a log line";
    // The login screen fades in over its first frames: the warning is read once it has.
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    shots.SetStep("Enter on the intro: the join, which the server refuses");
    const RaPicture refused = shots.KeepScreen("join-refused");
    {
        // The login screen comes back as it first showed: the new character, who stood left of
        // the login panel on the final check, is not drawn behind it.
        int drawn = 0, stays = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 376; ++x)
                if (finalCheck.At(x, y) != loginScreen.At(x, y))
                {
                    ++drawn;
                    stays += refused.At(x, y) != loginScreen.At(x, y) ? 1 : 0;
                }
        ASSERT_GT(drawn, 10000) << "the final check shows no character left of the login panel's place";
        EXPECT_LT(stays, drawn / 50) << stays << " of the " << drawn
                                     << " pixels of the character still differ from the first login screen";
    }
    EXPECT_EQ("", RaMissingTextLines(text)) << "texts the sample install's table lacks";
    server.Stop();
}
