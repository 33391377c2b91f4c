// A whole session end to end: the real host loads the plug-in on a fresh sample install (a game run,
// RaGameRunTestUtil.h) against the session's login and game servers in this process, and a player
// plays it through SDL's event queue (RaSdlInput.h) as a keyboard and mouse give it. Each step is
// checked by what the servers received and by what is drawn; its screenshot is kept as a PNG in
// the build folder for a person to look at.
#include "RaSessionRun.h"

#include "MEditBox.h"
#include "RaCChatLineView.h"
#include "RaCCustomFrame.h"
#include "RaCDynamicHelpFrame.h"
#include "RaCToolTipMgr.h"

namespace
{
// Steps that wait on mends of faults on the road, each named here with its fault; a step is played
// once its fault is mended and it is taken off this list. None waits now.
const std::set<int> kBlockedSteps = {};

// Rin's answer to Mina's ask (session-game.txt): the longest line a chat notice holds, 32,766
// characters, all but its end control bytes the font draws without width, and a visible end that
// wraps in the chat window.
const char LONG_LINE_ASK[] = "A long one, please";
// These 80 characters count towards LONG_LINE_CHARS: the expected line is padded in front of them
// with 32,766 - 80 = 32,686 control bytes. The text has to stay wider than a chat line, or there
// would be no second display line to find.
const char LONG_LINE_END[] = "and so my long line ends here, Mina, far wider than the chat window's lines are.";
// Counts what Rin says without the speaker. With the 5 bytes of "Rin> " before it, the log's
// display lines must join to 32,771 bytes.
const size_t LONG_LINE_CHARS = 32766;
// The line and the next key take this long at most; a wrap that measured the line again before
// each of its bytes took minutes.
const double LONG_LINE_SECONDS = 10.0;

// The public log's display lines from the last one that starts Rin's long line, joined; empty
// while there is none.
std::string LongLineRows(int *pRows)
{
    // Log 0 is the public one. Without a chat manager or a log, first becomes -1, both loops are
    // passed over, and the result is an empty string with *pRows at 0, so a caller can poll this
    // before anything has arrived.
    RaCChatLog *log = GetChatMgr() ? GetChatMgr()->GetLog(0) : nullptr;
    // The search runs from the newest line backwards, so the latest long line is found. An empty
    // log also starts at -1 and ends the search at once.
    int first = log ? log->GetLineCount() - 1 : -1;
    // Six bytes are compared: the five of "Rin> " and the first control byte. That byte tells the
    // long line from Rin's ordinary chat line, which has the same speaker and goes on with a
    // visible letter.
    while (first >= 0 && std::strncmp(log->GetLineText(first), "Rin> \x01", 6) != 0)
        --first;
    // The display lines are put together with nothing between them, so that a byte lost or added
    // where the line was wrapped shows up when the result is compared with the whole text.
    std::string joined;
    // Joins up to the end of the log, not up to the end of Rin's line: a line logged after hers
    // would be counted in and make the comparison in ALongLineComesWrapped fail. The test on first
    // keeps i from starting at -1.
    for (int i = first; first >= 0 && i < log->GetLineCount(); ++i)
        joined += log->GetLineText(i);
    *pRows = first >= 0 ? log->GetLineCount() - first : 0;
    // The text is the return value and the number of display lines goes out through pRows, which
    // must point at an int: it is written on each call, with 0 when no long line is there.
    return joined;
}

// Mina asks for the long line; it comes wrapped at its visible end, it is drawn, and the next key
// (Enter, which opens the chat's input line) answers at once.
::testing::AssertionResult ALongLineComesWrapped(RaSession &game, ProtoServer &server)
{
    // Step 13 calls this as its last act, with the input line closed again after "Hi Rin". The
    // first Enter below therefore opens the input line, and the second sends what was typed.
    RaCChatWindow &chat = *GetChatWindow();
    // Marks where the frames of this ask begin. Step 13 has already sent a MSG_GAME_CHAT_NTF for
    // "Hi Rin", which must not be taken for the ask.
    const size_t from = server.GetFrames().size();
    if (!game.Press(SDL_SCANCODE_RETURN) || !game.Type(LONG_LINE_ASK) || !game.Press(SDL_SCANCODE_RETURN))
        return Ended();
    // The form used throughout the steps: the helper's AssertionResult carries its own failure
    // text, and returning it unchanged hands that text to the step's report.
    if (auto r = game.Received(server, MSG_GAME_CHAT_NTF, "the ask for a long line", from); !r)
        return r;
    // The picture the two lowest chat lines are compared with at the end, after the long line has
    // come.
    const RaPicture before = game.Shot("before-long-line");
    // Started after the picture is taken, so that writing the screenshot does not count against
    // LONG_LINE_SECONDS. A steady clock does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    // The log text expected once the display lines are joined: 5 bytes of speaker, 32,686 control
    // bytes and the 80 visible characters.
    const std::string whole =
        "Rin> " + std::string(LONG_LINE_CHARS - std::strlen(LONG_LINE_END), '\x01') + LONG_LINE_END;
    int rows = 0;
    // The wait ends on the length alone, and on "at least" rather than "equal". A line of the
    // right length but wrong content, or one that is too long, thus gets to the exact comparison
    // further down and is reported there instead of running out the frames.
    if (auto r =
            game.Until([&] { return LongLineRows(&rows).size() >= whole.size(); }, SETTLE_FRAMES, "Rin's long line");
        !r)
        return r;
    // The next key: Esc leaves the input line when it kept the focus, Enter opens it when not.
    const bool focused = chat.HasInputFocus();
    // Whichever key is pressed, its effect is a change of the input line's focus, so one
    // comparison with the earlier state serves both cases.
    if (!game.Press(focused ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_RETURN))
        return Ended();
    // True when the focus has turned over: lost after Esc, or gained after Enter.
    const bool answered = chat.HasInputFocus() != focused;
    // Covers the arrival of the line, its wrapping and the key after it, since slow wrapping would
    // hold up the frames in which the key is handled.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("step 13: the long line and the next key took %.2f s\n", seconds);
    // Two separate failures share this message: too much time, or a key without effect. The second
    // adds its own words, so a quick run with a dead key is still told apart.
    if (!answered || seconds > LONG_LINE_SECONDS)
        return ::testing::AssertionFailure() << "the long line and the next key took " << seconds << " s"
                                             << (answered ? "" : "; the key does not reach the input line");
    // If the key above was Enter, the input line is open now and Esc closes it again, so that
    // later steps do not type into the chat. The frames after it let the view catch up before it
    // is judged.
    if ((chat.HasInputFocus() && !game.Press(SDL_SCANCODE_ESCAPE)) || !game.Frames(SETTLE_FRAMES / 3))
        return Ended();
    // Its display lines: the speaker and the control bytes with the visible end's start on the
    // first, the rest of that end after it.
    const std::string joined = LongLineRows(&rows);
    // Both conditions are needed. A line left unwrapped would also join to the whole text, but as
    // a single row; a wrap that dropped or added bytes would have enough rows but not the text.
    if (joined != whole || rows < 2)
        return ::testing::AssertionFailure() << "the long line makes " << rows << " display line(s) of "
                                             << joined.size() << " bytes, not " << whole.size() << " wrapped";
    // Drawn on the chat's two lowest lines: the start of its visible end, and the rest under it.
    const RaPicture after = game.Shot("long-line");
    // The controller may be absent, and then there is no view either. The next test turns both
    // cases into a failure instead of a null access.
    RaCChatLineView *view = chat.GetController() ? chat.GetController()->GetLineView() : nullptr;
    // The loop below takes controls 0 and 1, so at least two have to exist.
    if (!view || view->GetLineControlCount() < 2)
        return ::testing::AssertionFailure() << "the chat shows fewer than two lines";
    // Control 0 is the lowest line on the screen and the index grows upwards. Row 0 therefore
    // holds the tail of the visible end and row 1 its start, the reverse of their order in the
    // log.
    for (int row = 0; row < 2; ++row)
        if (auto r = game.ShowsIn(before, after, view->GetLineControls()[row],
                                  row == 0 ? "the chat's lowest line" : "the chat's line above it");
            !r)
            return r;
    return ::testing::AssertionSuccess();
}

// Mina, and the shop's prices as its sale list and price answer give them (session-game.txt).
const int MINA = 1001;
// Held as int64_t like the purse's amounts they are set against in step 14, which expects exactly
// 500 less after the buy and 5 more after the sale.
const int64_t SWORD_PRICE = 500, POTION_SALE_PRICE = 5;

// The context help's guide, which the options show at all times, is drawn at its place and covers
// none of the windows open on the screen.
RaCDynamicHelpFrame *ContextHelp()
{
    // Each link of the look-up may be missing: no manager, no game page, no frame numbered 9. The
    // result is then null, which the callers report as a missing context help.
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
    // The dynamic_cast also gives null when frame 9 exists but is of another class, so a caller
    // does not read guide data from the wrong object.
    return control ? dynamic_cast<RaCDynamicHelpFrame *>(control->FindResizeFrame(9)) : nullptr;
}

// The guide's picture is one colour; its middle shows it when it is drawn.
constexpr uint32_t GUIDE_COLOUR = 0x4F8FD0;

::testing::AssertionResult GuideDrawn(const RaPicture &shot, const RaCDynamicHelpFrame *help)
{
    // Dereferences help without a test, so the caller must have ruled out null; both callers do so
    // before they get here.
    const POINT at = help->GetGuidePos();
    // One pixel stands for the whole picture: the position is the guide's upper left corner, and
    // half its width and height lead to the middle. Whatever covers that middle makes this fail,
    // even when the rest of the guide is drawn.
    if (shot.At(at.x + RaCDynamicHelpFrame::GUIDE_W / 2, at.y + RaCDynamicHelpFrame::GUIDE_H / 2) != GUIDE_COLOUR)
        return ::testing::AssertionFailure() << "no guide drawn at (" << at.x << ", " << at.y << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult GuideCoversNoWindow(const RaPicture &shot)
{
    // Both the guide and the root frame, whose children are the windows to test, are needed before
    // anything can be compared.
    RaCDynamicHelpFrame *help = ContextHelp();
    RaCFrameRoot *root = RaGameFrameRoot();
    if (!help || !root)
        return ::testing::AssertionFailure() << "no context help on the in-game page";
    const POINT at = help->GetGuidePos();
    // The right and bottom edges lie just outside the rectangle. For a guide at x = 700 the
    // columns are 700 to 779, and a window that begins at 780 touches it without covering it.
    const RECT guide = {at.x, at.y, at.x + 80, at.y + 128};
    // Asked first, because a guide that is not drawn at all would cover no window and pass the
    // loop below for the wrong reason.
    if (auto r = GuideDrawn(shot, help); !r)
        return r;
    // Walks the root frame's children and stops at the first visible one that meets the guide,
    // which is the one the message names.
    for (MPOSITION p = root->Begin(); p && p != root->End(); p = p->next)
    {
        auto *window = static_cast<MIBase2D *>(p->item);
        // A hidden window keeps a rectangle, but the player does not see it, so it must not count
        // as covered.
        if (!window || !window->IsVisible())
            continue;
        const RECT r = ScreenRect(window);
        // Two rectangles overlap when each begins before the other ends, on both axes. The strict
        // comparisons let windows that share just an edge pass.
        if (r.left < guide.right && guide.left < r.right && r.top < guide.bottom && guide.top < r.bottom)
        {
            // A child need not be a frame. For one that is not, the message gives class 0 instead
            // of reading a runtime class through a null pointer.
            RaCFrameCommon *frame = RaCFrameCommon::AsFrame(window);
            return ::testing::AssertionFailure()
                   << "the guide at (" << at.x << ", " << at.y << ") covers the window of class 0x" << std::hex
                   << (frame ? frame->GetRuntimeClass()->classId : 0u) << std::dec << " at (" << r.left << ", " << r.top
                   << ")-(" << r.right << ", " << r.bottom << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// The relative luminance of a colour (0xRRGGBB), as the contrast of texts is judged.
double Luminance(uint32_t colour)
{
    // The weighted sum of the three linear channels. The weights add up to 1, so black gives 0,
    // white gives 1 and pure red, 0xFF0000, gives 0.2126.
    double sum = 0.0;
    const double weights[] = {0.0722, 0.7152, 0.2126}; // blue, green, red
    // The shift runs from the lowest byte up, so i = 0 is blue and i = 2 is red; the weights stand
    // in that same order and have to be changed together with it.
    for (int i = 0; i < 3; ++i)
    {
        // Takes one channel out of the colour and brings it to the range 0 to 1, as the formula
        // after it expects. Bits above the lowest 24 are not read.
        const double c = double((colour >> (8 * i)) & 0xFF) / 255.0;
        // Turns the stored sRGB value into linear light. Very dark channels use the straight part
        // of the curve: 10 / 255 = 0.039 is under the limit and becomes about 0.003, while 11 /
        // 255 = 0.043 already goes through the power.
        sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// A text is legible on its ground: at least a glyph's strokes (12 pixels) stand out from the colour
// most of the control's pixels have by a luminance contrast of 4.5 to 1 or more. Coloured texts on
// a dark ground (a tooltip's green) count as well as black on white.
::testing::AssertionResult TextLegibleIn(const RaPicture &picture, MIBase2D *control, const char *what)
{
    // Lets callers pass the result of a child look-up straight in: a control that is not found
    // fails here under its name.
    if (!control)
        return ::testing::AssertionFailure() << "no " << what;
    // The control's rectangle may reach past the screen. The loops below clip it to the picture on
    // all four sides, so that At is not asked for a pixel outside it.
    const RECT rect = ScreenRect(control);
    std::map<uint32_t, int> colours;
    for (int y = std::max<int>(0, rect.top); y < std::min<int>(picture.height, rect.bottom); ++y)
        for (int x = std::max<int>(0, rect.left); x < std::min<int>(picture.width, rect.right); ++x)
            ++colours[picture.At(x, y)];
    // No pixel was counted, because the rectangle is empty or wholly outside the picture. Leaving
    // here also matters for the next step, which reads through the iterator max_element returns
    // and must not get an empty map.
    if (colours.empty())
        return ::testing::AssertionFailure() << what << " lies off the screen";
    // The commonest colour is taken as the ground, since a text's strokes fill less of a control
    // than what lies behind them. When two colours are equally common, the one with the lower
    // value wins, because the map is sorted by colour.
    const uint32_t ground =
        std::max_element(colours.begin(), colours.end(), [](auto &a, auto &b) { return a.second < b.second; })->first;
    const double groundLight = Luminance(ground);
    int strokes = 0;
    // Pixels were counted by colour, so the costly luminance is worked out once for each colour
    // rather than once for each pixel.
    for (const auto &[colour, n] : colours)
    {
        const double light = Luminance(colour);
        // The contrast is lighter over darker, each raised by 0.05, which also keeps a black
        // ground from dividing by zero. Black on white gives 1.05 / 0.05 = 21. On black, pure red
        // gives 0.2626 / 0.05 = 5.25 and counts, while pure blue gives 0.1222 / 0.05 = 2.4 and
        // does not. The ground against itself gives 1 and adds nothing.
        strokes += (std::max(light, groundLight) + 0.05) / (std::min(light, groundLight) + 0.05) >= 4.5 ? n : 0;
    }
    // The count runs over all contrasting colours together, so a text whose smoothed edges have
    // several shades is not held against it; shades too near the ground are simply left out.
    if (strokes < 12)
    {
        char colour[16];
        // Writes the ground colour as six hex digits, such as 0A0A0A, so that the message can be
        // matched with a pixel of the saved screenshot.
        std::snprintf(colour, sizeof(colour), "%06X", unsigned(ground));
        return ::testing::AssertionFailure()
               << what << " at (" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom
               << ") shows no legible text on its ground 0x" << colour << " (" << strokes << " pixels)";
    }
    return ::testing::AssertionSuccess();
}

// A shown window lies clear of another shown one.
::testing::AssertionResult ClearOf(const char *window, const char *other)
{
    // A window that is not shown would lie clear of anything, so its absence is a failure here and
    // not a pass.
    if (!Shown(window) || !Shown(other))
        return ::testing::AssertionFailure() << window << " or " << other << " is not shown";
    // Rectangles whose right and bottom edges are exclusive: two windows placed edge to edge pass,
    // and an overlap of one pixel on both axes fails.
    const RECT a = FrameRect(GameFrame(window)), b = FrameRect(GameFrame(other));
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
        return ::testing::AssertionFailure()
               << window << " at (" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ") lies over "
               << other << " at (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
    return ::testing::AssertionSuccess();
}

// The NPC's line in the shop window is legible and no chat body shown covers any of it.
::testing::AssertionResult NpcLineClearOfTheChat(const RaPicture &shot)
{
    // The window is fetched and tested before its child is looked up, since the look-up goes
    // through the pointer.
    RaCFrameCommon *shop = GameFrame("RaCGameTradeNPCFrame");
    if (!shop || !Shown("RaCGameTradeNPCFrame"))
        return ::testing::AssertionFailure() << "no shop window with the NPC's line";
    MIBase2D *line = shop->FindChildById(87299);
    // Readability comes first: it is judged on the picture, while the loop after it looks at
    // rectangles and would not notice a line that is empty.
    if (auto r = TextReadableIn(shot, line, "the NPC's line"); !r)
        return r;
    const RECT l = ScreenRect(line);
    // The chat is made of several body frames, of which some are hidden at a time, so each is
    // asked by its class name. A further chat body has to be added to this list to be tested.
    for (const char *body :
         {"RaCMPD_chat_up_body", "RaCMPD_chat_line6_body", "RaCMPD_chat_line9_body", "RaCMPD_chat_line12_body",
          "RaCMPD_chat_radio_body", "RaCMPD_chat_insert_body", "RaCMPD_chat2_body"})
    {
        // Hidden bodies are passed over, as their rectangles cover nothing on the screen.
        if (!Shown(body))
            continue;
        const RECT r = FrameRect(GameFrame(body));
        // Counts an overlap of the rectangles even where the chat body draws nothing, so the NPC's
        // line must lie wholly outside each shown body.
        if (r.left < l.right && l.left < r.right && r.top < l.bottom && l.top < r.bottom)
            return ::testing::AssertionFailure()
                   << "the chat's " << body << " at (" << r.left << ", " << r.top << ")-(" << r.right << ", "
                   << r.bottom << ") covers the NPC's line at (" << l.left << ", " << l.top << ")-(" << l.right << ", "
                   << l.bottom << ")";
    }
    return ::testing::AssertionSuccess();
}

// A main-menu button's tooltip, brought by the pointer resting on the button: it opens above the
// menu's right end, where the guide stands, and its text is read whole there, the guide drawn
// beside it.
::testing::AssertionResult MenuButtonToolTipRead(RaSession &game, const RaPicture &before, int32_t button,
                                                 const char *shot)
{
    // The picture called before has to show the same screen without a tooltip. Step 9 passes the
    // same one for both buttons, so the second tooltip is not compared with a picture of the
    // first.
    RaCFrameCommon *menu = GameFrame("RaCGameMainMenuFrame");
    if (!menu || !game.Rest(ControlMiddle(menu, button), 5))
        return Ended();
    RaCToolTipMgr *tips = GetToolTipMgr();
    // Asks the manager anew on each call, because the current tooltip may change or go from one
    // frame to the next. Null stands for no manager, no tooltip and a hidden tooltip alike.
    const auto shownTip = [tips]() -> RaCCustomToolTip * {
        RaCCustomToolTip *tip = tips ? tips->GetCurrent() : nullptr;
        return tip && tip->IsVisible() ? tip : nullptr;
    };
    // Waits only until the tooltip is there as an object; the frames after it are for its drawing.
    if (auto r = game.Until([&] { return shownTip() != nullptr; }, SETTLE_FRAMES, "menu button tooltip"); !r)
        return r;
    if (!game.Frames(3))
        return Ended();
    const RaPicture shown = game.Shot(shot);
    // Fetched again after the picture, since the frames run meanwhile may have taken the tooltip
    // away. The test below reports that by itself, so that it is not mistaken for a tooltip drawn
    // wrongly.
    RaCCustomToolTip *tip = shownTip();
    if (!tip)
        return ::testing::AssertionFailure() << "the tooltip of button " << button << " went before it was drawn";
    // Read while the tooltip is known to exist; the pixel loops below scan exactly this area.
    const RECT tipRect = FrameRect(tip);
    // Proves that something changed on the screen where the tooltip says it is, before its text
    // and its place over the guide are judged.
    if (auto r = game.DrawnOver(before, shown, tip, "the menu button's tooltip"); !r)
        return r;
    // Judged by contrast with the commonest colour and not by dark on light, so the tooltip's text
    // may have a colour of its own.
    if (auto r = TextLegibleIn(shown, tip->FindChildByName("trl_text"), "the menu button's tooltip text"); !r)
        return r;
    // The tooltip is drawn over the guide (the guide's colour is nowhere in it), and the rest of the guide
    // is drawn.
    for (int y = tipRect.top; y < tipRect.bottom; ++y)
        for (int x = tipRect.left; x < tipRect.right; ++x)
            if (shown.At(x, y) == GUIDE_COLOUR)
                return ::testing::AssertionFailure() << "the guide is drawn over the tooltip of button " << button
                                                     << " at (" << x << ", " << y << ")";
    // Looked up after the pixel loops, which need just the guide's colour; from here its position
    // is needed as well.
    RaCDynamicHelpFrame *help = ContextHelp();
    if (!help)
        return ::testing::AssertionFailure() << "no context help on the in-game page";
    // GuideDrawn looks at the middle pixel of the guide, so the tooltip may lie over part of the
    // guide but must leave its middle free.
    return GuideDrawn(shown, help);
}
} // namespace

// Runs in two parts. The first start logs in with a typed account and leaves behind login.ini, its
// login request and a picture; the second start uses them to check the remembered account and then
// plays steps 2 to 16 in one session. The steps build on one another: the inventory opened in step
// 5 serves steps 6 to 8, and the potions discarded, used and sold are of one stack. A step moved
// or left out changes what later ones find.
TEST(RaGameEngineDX9Session, APlayerPlaysASessionThroughTheKeyboardAndMouse)
{
    // These variables are filled inside the block of the first start and read after it, so they
    // are declared outside it.
    std::string rememberedIni;         // login.ini of the first start, for the second
    std::vector<uint8_t> firstRequest; // the first start's authentication request
    RaPicture firstFilled;             // the first start's login screen, account and password typed
    RaShotBook shots(PlatformModuleFolder(), "session");

    // The first start: the login screen, the account and the password typed, the account to be
    // remembered; the server gets them.
    {
        // The block's end destroys the first session, its game run and its server, in that order,
        // before the second set is built.
        ProtoServer login;
        // No game server is given: this start goes no further than the character menu, which the
        // login server's scenario alone brings up.
        ASSERT_TRUE(StartServer(login, "session-login.txt", nullptr)) << login.GetError();
        RaGameRun run;
        ASSERT_TRUE(run.Prepare("", true));
        // The server has to be set up before this, as its port goes into the client's settings,
        // and the settings have to be written before the client starts.
        ASSERT_TRUE(PointClientAt(run, login.GetPort()));
        ASSERT_TRUE(run.Start());
        RaSession game(run, login, nullptr, shots);
        // The login screen must stand before the server begins to play and before a key is sent,
        // as keys pressed during loading would have no box to go to.
        ASSERT_TRUE(game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"));
        ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
        // The scenario begins only now, so the time the client takes to load is not part of it.
        ASSERT_TRUE(login.Start());
        // The lambda takes its surroundings by reference and is run within this call, while the
        // server and the run still exist.
        game.PlaySteps({
            {1, "a first login with the account typed",
             [&]() -> ::testing::AssertionResult {
                 // A static_cast of a null pointer stays null, so a missing login page ends in the
                 // "no login frame" failure below.
                 auto *anna = static_cast<RaCGameLoginAnna *>(GameFrame("RaCGameLoginAnna"));
                 RaCFrameCommon *frame = anna ? anna->GetLoginFrame() : nullptr;
                 if (!frame)
                     return ::testing::AssertionFailure() << "no login frame";
                 const RaPicture before = game.Shot("login-screen");
                 // Typed without a click or Tab before it: with no account remembered, the focus
                 // must already be in the id box.
                 if (!game.Type("mina"))
                     return ::testing::AssertionFailure() << "the game ended";
                 const RaPicture typed = game.Shot("login-typed");
                 const RECT box = ScreenRect(frame->FindChildById(26116));
                 // Compares just the id box's rectangle, so a change elsewhere on the screen, such
                 // as a moving background, does not pass for the typed text.
                 if (ChangedShare(before, typed, box) <= 0.0)
                     return ::testing::AssertionFailure() << "the typed account is not drawn in the id box";
                 // Tab, the password, the account to be remembered and the login button.
                 auto *loginFrame = static_cast<RaCGameLoginFrame *>(frame);
                 // Tab has to take the focus from the id box to the password box; otherwise the
                 // password would be added to the account and the request's userID would be wrong.
                 if (!game.Press(SDL_SCANCODE_TAB) || !game.Type("hidden7"))
                     return ::testing::AssertionFailure() << "the game ended";
                 if (!game.Click(ControlMiddle(frame, 26118)))
                     return ::testing::AssertionFailure() << "the game ended";
                 // Asks the frame for its state after the click, so a click that misses the box is
                 // found here and not later through a wrong login.ini.
                 if (!loginFrame->GetRememberId())
                     return ::testing::AssertionFailure() << "the remember box is not checked by its click";
                 // Taken with both boxes filled and before the login button leaves the screen.
                 // Step 2 compares its own boxes with this picture.
                 firstFilled = game.Shot("login-filled");
                 if (!game.Click(ControlMiddle(frame, 26113)))
                     return ::testing::AssertionFailure() << "the game ended";
                 // Waits until the server has the request, since FindFrame below looks only
                 // through what has been received so far.
                 if (auto r = game.Received(login, MSG_LOGIN_AUTHENTICATION_REQ, "authentication request"); !r)
                     return r;
                 const ProtoFrame request = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ);
                 // The userID is read from the start of the body as up to 25 UTF-16 units, which
                 // is 50 bytes; step 2 relies on the password beginning right after them.
                 if (Utf16At(request.body, 0, 25) != u"mina")
                     return ::testing::AssertionFailure() << "the request's userID is not the typed account";
                 // The character menu shows that the login was accepted. login.ini is read only
                 // after that.
                 if (auto r = game.Until([] { return Shown("RaCGameAvatarMakeMenuFrame"); }, SCREEN_FRAMES,
                                         "character menu");
                     !r)
                     return r;
                 std::ifstream ini(RaCGameLoginFrame::LoginIniPath(), std::ios::binary);
                 // Reads the file byte for byte. If it does not exist, the string stays empty,
                 // which the size test below reports as an account not remembered.
                 rememberedIni.assign(std::istreambuf_iterator<char>(ini), std::istreambuf_iterator<char>());
                 // The layout expected: 36 bytes, a first byte of 1, and the account from byte 4
                 // with its closing zero. The size is tested first so that the index and the
                 // compare stay inside the string. The explicit length 5 is needed, because a
                 // plain literal would be cut at its zero and "minas" would pass as well.
                 if (rememberedIni.size() != 36 || rememberedIni[0] != 1 ||
                     rememberedIni.compare(4, 5, std::string("mina\0", 5)) != 0)
                     return ::testing::AssertionFailure() << "login.ini does not remember the account";
                 return ::testing::AssertionSuccess();
             }},
        });
        // Copied before the server goes out of scope. After a failed step it may lack the expected
        // bytes, which is why step 2 tests its size too.
        firstRequest = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ).body;
        // Expected and not asserted, so that the server is still stopped when the verdict is bad.
        EXPECT_TRUE(RaServerVerdicts({{"login", &login}}));
        login.Stop();
        // The second start needs the file, the request and the picture of the first. After a
        // failure these may be missing, and the later steps would only report the consequences.
        if (HasFailure())
            return;
    }

    // The second start, on the account remembered, plays the session through the game server.
    ProtoServer gameServer, login;
    // The game server is loaded and listening before the login server is set up, because
    // StartServer is handed it for the login scenario.
    ASSERT_TRUE(gameServer.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/session-game.txt")) << gameServer.GetError();
    // Set before Start so that it holds from the first step on. The scenario's steps wait on a
    // player who also takes screenshots and lets frames pass, so the limit has to leave room for
    // that.
    gameServer.SetStepTimeout(120000);
    // Port 0 leaves the choice of a free port to the system, so the test does not collide with a
    // port already in use.
    ASSERT_TRUE(gameServer.Listen(0));
    ASSERT_TRUE(StartServer(login, "session-login.txt", &gameServer)) << login.GetError();
    RaGameRun run;
    ASSERT_TRUE(run.Prepare("", true));
    ASSERT_TRUE(PointClientAt(run, login.GetPort()));
    {
        // The second run begins on a fresh install, so the remembered account has to be carried
        // over by hand: after Prepare, which sets up the install, and before Start, so that the
        // login screen finds the file. Directories that already exist are no error.
        std::filesystem::create_directories(std::filesystem::path(RaCGameLoginFrame::LoginIniPath()).parent_path());
        // Binary, so that the 36 bytes go back exactly as they were read; a text stream may change
        // line end bytes on some platforms.
        std::ofstream ini(RaCGameLoginFrame::LoginIniPath(), std::ios::binary | std::ios::trunc);
        ini.write(rememberedIni.data(), std::streamsize(rememberedIni.size()));
    }
    ASSERT_TRUE(run.Start());
    // Unlike the first session, this one is given the game server too, as steps 3 to 16 are played
    // against it.
    RaSession game(run, login, &gameServer, shots);
    // Set before PlaySteps so that the steps named in the list are held back; with the list empty
    // none is.
    game.m_Blocked = kBlockedSteps;
    ASSERT_TRUE(game.Until([] { return Shown("RaCGameLoginAnna"); }, 300, "login screen"));
    ASSERT_TRUE(game.Frames(SETTLE_FRAMES));
    // Both servers begin once the login screen stands. The game server is started here as well,
    // though the client turns to it only after the login.
    ASSERT_TRUE(login.Start());
    ASSERT_TRUE(gameServer.Start());
    // Declared outside the list of steps because the lambda of step 2 holds a reference to it and
    // runs only when PlaySteps is called further down.
    RaCGameLoginFrame *loginFrame = nullptr;
    // Building the list runs nothing. The lambdas capture by reference, so what they use has to
    // live until PlaySteps returns; what a step needs from the screen it looks up when it is
    // played.
    std::vector<RaSessionStep> steps = {
        {2, "a second start with the account remembered and the password typed straight away",
         [&]() -> ::testing::AssertionResult {
             auto *anna = static_cast<RaCGameLoginAnna *>(GameFrame("RaCGameLoginAnna"));
             loginFrame = anna ? static_cast<RaCGameLoginFrame *>(anna->GetLoginFrame()) : nullptr;
             if (!loginFrame)
                 return ::testing::AssertionFailure() << "no login frame";
             // Tested before a key is pressed: without the remembered account the focus would be
             // elsewhere and the password would land in the wrong box.
             if (!loginFrame->GetRememberId())
                 return ::testing::AssertionFailure() << "the account is not remembered";
             // No click and no Tab this time. With the account filled in from login.ini, the
             // password box itself must have the focus.
             if (!game.Type("hidden7") || !game.Frames(2))
                 return ::testing::AssertionFailure() << "the game ended";
             // The boxes as drawn: the remembered account and the typed password's marks look as
             // the first start's typed ones did (the caret, in the password box both times, may
             // blink otherwise).
             const RaPicture typed = game.Shot("second-login");
             for (const auto &[id, what] :
                  {std::pair<int32_t, const char *>{26116, "the id box"}, {26117, "the password box"}})
             {
                 const RECT box = ScreenRect(loginFrame->FindChildById(id));
                 // A lower bound on the text in the box, so that a box that shows nothing is named
                 // as such and not just as different from the first start.
                 if (ContrastingPixels(typed, box) < 20)
                     return ::testing::AssertionFailure() << what << " shows no text";
                 // Leaves room for the caret: in a box of 100 by 20 pixels, 3% are 60 pixels,
                 // enough for a thin upright line but not for a missing word.
                 if (ChangedShare(firstFilled, typed, box) > 0.03)
                     return ::testing::AssertionFailure()
                            << what << " is drawn otherwise than at the first start: "
                            << int(ChangedShare(firstFilled, typed, box) * 100) << "% of its pixels differ";
             }
             if (!game.Press(SDL_SCANCODE_RETURN))
                 return ::testing::AssertionFailure() << "the game ended";
             if (auto r = game.Received(login, MSG_LOGIN_AUTHENTICATION_REQ, "authentication request"); !r)
                 return r;
             const ProtoFrame request = FindFrame(login.GetFrames(), MSG_LOGIN_AUTHENTICATION_REQ);
             // The userID takes bytes 0 to 49, being 25 units of 2 bytes. The comparison that
             // follows therefore starts at byte 50 and covers the 33 bytes up to 82, and its size
             // tests keep both bodies long enough for that.
             if (Utf16At(request.body, 0, 25) != u"mina")
                 return ::testing::AssertionFailure() << "the request's userID is not the remembered account";
             // The same password in the same sent form as the first start's.
             if (request.body.size() < 88 || firstRequest.size() < 88 ||
                 !std::equal(request.body.begin() + 50, request.body.begin() + 83, firstRequest.begin() + 50))
                 return ::testing::AssertionFailure() << "the typed password did not reach the password box";
             // Checks the other side as well: the id box must hold the account and nothing of what
             // was typed after it.
             if (std::string(loginFrame->GetId()) != "mina")
                 return ::testing::AssertionFailure() << "the id box holds \"" << loginFrame->GetId() << "\"";
             return ::testing::AssertionSuccess();
         }},
        {3, "the character chosen and the join",
         [&]() -> ::testing::AssertionResult { return RaChooseCharacterAndJoin(game, login, gameServer); }},
        {4, "the field entered", [&]() -> ::testing::AssertionResult { return RaFieldEntered(game, gameServer); }},
        {5, "the inventory opened by its hot key",
         [&]() -> ::testing::AssertionResult {
             // The picture without the window. DrawnOver needs one that lacks the inventory to
             // tell that it was drawn.
             const RaPicture before = game.Shot("before-inventory");
             // The key is a toggle, as step 9 uses it to close the window again. With the
             // inventory already open, the press would shut it.
             if (Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the inventory is open before its key";
             if (!game.Press(SDL_SCANCODE_I))
                 return ::testing::AssertionFailure() << "the game ended";
             if (auto r = game.Until([] { return Shown("RaCGameInvenFrame"); }, SETTLE_FRAMES, "inventory"); !r)
                 return r;
             // The window counts as shown before its contents need to be on the screen, so some
             // frames pass before the picture that the money is read from.
             if (!game.Frames(10))
                 return ::testing::AssertionFailure() << "the game ended";
             const RaPicture shown = game.Shot("inventory");
             if (auto r = game.DrawnOver(before, shown, GameFrame("RaCGameInvenFrame"), "the inventory"); !r)
                 return r;
             if (auto r = TextReadableIn(shown, GameFrame("RaCGameInvenFrame")->FindChildById(ID_MONEY), "the money");
                 !r)
                 return r;
             // The alarm list's button stands beside the main menu, not over its slots.
             if (auto r = ClearOf("RaCAlmMsgBtnFrame", "RaCGameMainMenuFrame"); !r)
                 return r;
             // Checked with the inventory open, since a window that is not visible is passed over
             // in this test.
             return GuideCoversNoWindow(shown);
         }},
        {6, "an item's tooltip by resting the pointer on it",
         [&]() -> ::testing::AssertionResult {
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             // Relies on step 5 having left the inventory open; when this step is played without
             // it, the failure says so here.
             if (!Shown("RaCGameInvenFrame"))
                 return ::testing::AssertionFailure() << "the inventory is not open";
             // The list opens on the belongings; the potions are on the consumables' tab.
             if (!game.Click(ControlMiddle(inventory, ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             // Taken after the tab is changed, so that the new list does not count as part of what
             // the tooltip drew.
             const RaPicture before = game.Shot("before-tooltip");
             // The tooltip comes with the pointer and stays a second and a half (45 frames).
             if (!game.Rest(ControlMiddle(inventory, ID_FIRST_LIST_ICON), 5))
                 return Ended();
             // The limit is short on purpose. With 5 frames of rest, up to 10 here and 5 more
             // below, the picture is taken about 20 frames in, well within the 45 the tooltip
             // stays. A longer wait could find it gone again.
             if (auto r = game.Until([] { return Shown("RaCGameItemDescFrame"); }, 10, "item tooltip"); !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture shown = game.Shot("tooltip");
             RaCFrameCommon *tooltip = GameFrame("RaCGameItemDescFrame");
             // First the tooltip as a whole, then its name: a frame drawn without its texts would
             // pass this test and fail the next.
             if (auto r = game.DrawnOver(before, shown, tooltip, "the item tooltip"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, shown, tooltip->FindChildById(ID_TOOLTIP_NAME), "the tooltip's name");
                 !r)
                 return r;
             // The potion's name and description written readably on the tooltip.
             for (const auto &[id, what] : {std::pair{ID_TOOLTIP_NAME, "the tooltip's name"},
                                            std::pair{ID_TOOLTIP_DESCRIPTION, "the tooltip's description"}})
                 if (auto r = TextReadableIn(shown, tooltip->FindChildById(id), what); !r)
                     return r;
             // The grade line under them, which the game writes in the grade's light colour.
             if (auto r =
                     TextLegibleIn(shown, tooltip->FindChildById(ID_TOOLTIP_GRADE_LINE), "the tooltip's grade line");
                 !r)
                 return r;
             // The pointer gone from the icon takes the tooltip away.
             if (!game.Rest(POINT{400, 300}, SETTLE_FRAMES))
                 return Ended();
             // The wait at a point away from the icon is over by now, so the tooltip has had time
             // to go.
             if (Shown("RaCGameItemDescFrame"))
                 return ::testing::AssertionFailure() << "the tooltip stays when the pointer leaves the icon";
             return ::testing::AssertionSuccess();
         }},
        {7, "five potions of the stack discarded through the count popup and its number pad",
         [&]() -> ::testing::AssertionResult {
             // The consumables' tab is still the open one from step 6, so the first icon of the
             // list is the stack of potions.
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             // The number of frames received before the step acts. The search for the discard
             // starts there, so an earlier message of the same kind cannot answer for it.
             const size_t from = gameServer.GetFrames().size();
             const RaPicture before = game.Shot("before-count");
             // The potions dropped on the trash can: the popup asks how many.
             if (!game.Drag(ControlMiddle(inventory, ID_FIRST_LIST_ICON), ControlMiddle(inventory, ID_TRASH)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
                 return r;
             RaCFrameCommon *popup = GameFrame("RaCGameCoItemCountFrame");
             // The number pad opens by a click on the popup's count field; the popup stays under
             // it and takes the digit.
             if (!game.Click(ControlMiddle(popup, ID_COUNT_FIELD)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCoitemCountPopupFrame"); }, SETTLE_FRAMES, "number pad");
                 !r)
                 return r;
             RaCFrameCommon *pad = GameFrame("RaCGameCoitemCountPopupFrame");
             // The digits' ids follow one another, so the id of digit 1 plus 4 is digit 5, the
             // count that the server must receive.
             if (!game.Click(ControlMiddle(pad, ID_PAD_DIGIT_1 + 4)))
                 return Ended();
             if (!game.Frames(5))
                 return Ended();
             const RaPicture typed = game.Shot("count-typed");
             // Both windows are compared with the picture from before the drag, as neither of them
             // was open then.
             if (auto r = game.DrawnOver(before, typed, popup, "the count popup"); !r)
                 return r;
             if (auto r = game.DrawnOver(before, typed, pad, "the number pad"); !r)
                 return r;
             // Shows that the digit reached the popup's own field and not just the pad.
             if (auto r = game.ShowsIn(before, typed, popup->FindChildById(ID_COUNT_FIELD), "the count typed"); !r)
                 return r;
             if (!game.Click(ControlMiddle(popup, ID_COUNT_OK)))
                 return Ended();
             // The popup's OK does not discard by itself: the game asks once more, and the message
             // to the server follows the Yes.
             if (auto r = game.Until([] { return Shown("RaCGameError2Frame"); }, SETTLE_FRAMES, "discard question"); !r)
                 return r;
             game.Shot("discard-question");
             if (!game.Click(ControlMiddle(GameFrame("RaCGameError2Frame"), ID_CONFIRM_YES)))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_DUMP_ITEM_TO_TRASH_NTF, "discard", from); !r)
                 return r;
             const ProtoFrame dump = FindFrame(gameServer.GetFrames(), MSG_GAME_DUMP_ITEM_TO_TRASH_NTF, from);
             // The body holds the stack's head as an int at byte 0 and the count at byte 4. Both
             // are checked, as a discard of the whole stack would name the same head.
             if (Int32At(dump.body, 0) != POTION_HEAD || Int32At(dump.body, 4) != 5)
                 return ::testing::AssertionFailure()
                        << "the discard names " << std::hex << Int32At(dump.body, 0) << std::dec << " x "
                        << Int32At(dump.body, 4) << ", not 5 potions";
             if (!game.Frames(5))
                 return Ended();
             game.Shot("potions-discarded");
             return ::testing::AssertionSuccess();
         }},
        {8, "an item dragged to a quick slot and used from it",
         [&]() -> ::testing::AssertionResult {
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             RaCFrameCommon *menu = GameFrame("RaCGameMainMenuFrame");
             // One mark serves both messages of this step, the slot being set and the potion being
             // used; they differ in kind, so they are not confused.
             const size_t from = gameServer.GetFrames().size();
             const RaPicture before = game.Shot("before-quick-slot");
             // Step 7 discarded five potions of a larger stack, so its icon is still the first of
             // the list and can be dragged again.
             if (!game.Drag(ControlMiddle(inventory, ID_FIRST_LIST_ICON), ControlMiddle(menu, ID_FIRST_ITEM_SLOT)))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_HOTKEY_SET_NTF, "quick slot set", from); !r)
                 return r;
             const ProtoFrame set = FindFrame(gameServer.GetFrames(), MSG_GAME_HOTKEY_SET_NTF, from);
             // The slot's number is the first byte and counts from 0, so the first slot is 0. The
             // test for an empty body comes first, since there would be no byte to read.
             if (set.body.empty() || set.body[0] != 0)
                 return ::testing::AssertionFailure() << "the quick slot set is not the first";
             if (!game.Frames(5))
                 return Ended();
             // Taken before the potion is used, so that the slot's icon is judged as the drag left
             // it.
             const RaPicture filled = game.Shot("quick-slot");
             if (auto r =
                     game.ShowsIn(before, filled, menu->FindChildById(ID_FIRST_ITEM_SLOT), "the quick slot's icon");
                 !r)
                 return r;
             // Its key, 1, uses the potion.
             if (!game.Press(SDL_SCANCODE_1))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_USE_COITEM_REQ, "potion used", from); !r)
                 return r;
             const ProtoFrame use = FindFrame(gameServer.GetFrames(), MSG_GAME_USE_COITEM_REQ, from);
             // The use is compared with POTION_TYPE, while the discard and the sale are compared
             // with POTION_HEAD. The messages name the potion in different ways, and the two
             // constants cannot be exchanged.
             if (Int32At(use.body, 0) != POTION_TYPE)
                 return ::testing::AssertionFailure() << "the use names item " << Int32At(use.body, 0);
             return ::testing::AssertionSuccess();
         }},
        {9, "the status window and each tab",
         [&]() -> ::testing::AssertionResult {
             RaCFrameCommon *menu = GameFrame("RaCGameMainMenuFrame");
             // The inventory closed by its key first, so that the status window is the one open.
             if (Shown("RaCGameInvenFrame") && (!game.Press(SDL_SCANCODE_I) || !game.Frames(SETTLE_FRAMES)))
                 return Ended();
             // Serves as the picture without a tooltip and, further down, as the one without the
             // status window, so neither may be on the screen here.
             const RaPicture before = game.Shot("before-status");
             // The menu buttons' tooltips read whole where the guide stands: a short one and a long.
             for (const auto &[button, shot] : {std::pair{ID_STATUS_BUTTON, "status-button-tooltip"},
                                                std::pair{ID_QUICK_BAR_BUTTON, "slots-button-tooltip"}})
                 if (auto r = MenuButtonToolTipRead(game, before, button, shot); !r)
                     return r;
             if (!game.Frames(20) || !game.Click(ControlMiddle(menu, ID_STATUS_BUTTON)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameAvatarStatusFrame"); }, SETTLE_FRAMES, "status window");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             // Not const, because the loop over the tabs replaces it: each tab is compared with
             // the one shown before it.
             RaPicture last = game.Shot("status");
             RaCFrameCommon *status = GameFrame("RaCGameAvatarStatusFrame");
             if (auto r = game.DrawnOver(before, last, status, "the status window"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, last, status->FindChildById(ID_STATUS_NAME), "the character's name"); !r)
                 return r;
             // That the name's area changed, tested above, would also hold for an empty window
             // drawn there; this asks for a readable text.
             if (auto r = TextReadableIn(last, status->FindChildById(ID_STATUS_NAME), "the character's name"); !r)
                 return r;
             // The order matters. Since each tab is compared with the picture before it, the first
             // entry must be a tab the window does not open on, or nothing would change on the
             // first click.
             const struct
             {
                 int32_t button;
                 // The class name of the body the tab must bring up, found through its class id in
                 // the lambda below.
                 const char *body;
                 const char *shot;
             } tabs[] = {{33300, "RaCGameAvatarStatusSkillFrame", "status-skills"},
                         {33289, "RaCGameAvatarStatusGradeFrame", "status-grade"},
                         {33297, "RaCGameAvatarStatusNicknameFrame", "status-titles"},
                         {33299, "RaCGameAvatarStatusCharacterFrame", "status-character"}};
             // The tabs' bodies are frames inside the status window.
             const auto body = [status](const char *className) -> RaCFrameCommon * {
                 // An id of 0 means that the name is not a known class; the loop then does not run
                 // at all and the caller gets null, the same as for a body that is not there.
                 const uint32_t id = RaFindUIClassID(className);
                 // Goes over the status window's own children. A child that is not a frame gives
                 // null from AsFrame and is passed over before its class is read.
                 for (MPOSITION p = status->Begin(); id && p != status->End(); p = p->next)
                     if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(static_cast<MIBase2D *>(p->item));
                         frame && frame->GetRuntimeClass()->classId == id)
                         return frame;
                 return nullptr;
             };
             for (const auto &tab : tabs)
             {
                 const POINT at = ControlMiddle(status, tab.button);
                 if (!game.Click(at) || !game.Frames(5))
                     return Ended();
                 RaCFrameCommon *shownBody = body(tab.body);
                 // A body may exist inside the window while another tab is shown, so finding it is
                 // not enough; it has to be visible too.
                 if (!shownBody || !shownBody->IsVisible())
                     return ::testing::AssertionFailure() << "the tab of button " << tab.button << " at (" << at.x
                                                          << ", " << at.y << ") shows no " << tab.body;
                 const RaPicture now = game.Shot(tab.shot);
                 // Compares the body's area alone. A change in the tab button's look would
                 // otherwise be enough to pass while the body stays as it was.
                 if (ChangedShare(last, now, FrameRect(shownBody)) <= 0.0)
                     return ::testing::AssertionFailure() << tab.body << " is drawn as the tab before";
                 last = now;
             }
             // The button is a toggle: the same click that opened the window has to close it, and
             // later steps then start without it on the screen.
             if (!game.Frames(20) || !game.Click(ControlMiddle(menu, ID_STATUS_BUTTON)) || !game.Frames(5))
                 return Ended();
             if (Shown("RaCGameAvatarStatusFrame"))
                 return ::testing::AssertionFailure() << "the status button does not close the status window";
             return ::testing::AssertionSuccess();
         }},
        {10, "an option changed in the options window",
         [&]() -> ::testing::AssertionResult {
             RaCFrameCommon *menu = GameFrame("RaCGameMainMenuFrame");
             // The saved value must be 1 to begin with, or the 0 found after the click would not
             // prove that the click did it.
             if (SavedOption(run, OPTION_EFFECTS) != 1)
                 return ::testing::AssertionFailure() << "the sound effects are not on at the start";
             const RaPicture before = game.Shot("before-options");
             if (!game.Frames(20) || !game.Click(ControlMiddle(menu, ID_OPTIONS_BUTTON)))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameOptionFrame"); }, SETTLE_FRAMES, "options window"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture shown = game.Shot("options");
             RaCFrameCommon *options = GameFrame("RaCGameOptionFrame");
             // The picture shown is used twice: here against the screen without the window, and
             // below as the state before the click on the box.
             if (auto r = game.DrawnOver(before, shown, options, "the options window"); !r)
                 return r;
             if (!game.Click(ControlMiddle(options, ID_EFFECTS_OFF)) || !game.Frames(5))
                 return Ended();
             const RaPicture changed = game.Shot("option-changed");
             // Read from the saved options five frames after the click, with the window still
             // open, so the change must be saved at once and not when the window closes.
             if (SavedOption(run, OPTION_EFFECTS) != 0)
                 return ::testing::AssertionFailure() << "the click does not turn the sound effects off";
             // The box clicked shows its checked look.
             if (auto r = game.ShowsIn(shown, changed, options->FindChildById(ID_EFFECTS_OFF), "the effects' off box");
                 !r)
                 return r;
             // Esc closes it, as it closes the window the main menu opened.
             if (!game.Frames(20) || !game.Press(SDL_SCANCODE_ESCAPE) || !game.Frames(5))
                 return Ended();
             // Leaves the screen free for the steps after this one, which need to reach the
             // characters in the field behind the windows.
             if (Shown("RaCGameOptionFrame"))
                 return ::testing::AssertionFailure() << "Esc does not close the options window";
             return ::testing::AssertionSuccess();
         }},
        {11, "the console opened with Ctrl+` and a line run",
         [&]() -> ::testing::AssertionResult {
             // Guards against an engine that is not there as well as one without a console, so
             // that the failure names it instead of a null access.
             RaCConsole *console = RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->GetConsole() : nullptr;
             if (!console)
                 return ::testing::AssertionFailure() << "no console";
             game.Shot("before-console");
             // Remembered before the first press. The chord is pressed twice in this step, and the
             // last check compares the setting after both with this value.
             const bool keepInput = GetChatWindow()->GetKeepInput();
             if (!RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE) || !game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             // Asks for the mode too, since a console that is active in another mode is not the
             // one opened over the game's screen.
             if (!console->IsActivated() || console->GetConsoleMode() != RaCConsole::CONMODE_GAMESCREEN)
                 return ::testing::AssertionFailure() << "Ctrl+` does not open the console";
             if (!game.Type("print(6*7)") || !game.Press(SDL_SCANCODE_RETURN) || !game.Frames(10))
                 return ::testing::AssertionFailure() << "the game ended";
             game.Shot("console");
             std::string lines;
             // Gathers the console's lines from first to last, each closed by a line end. A line
             // without text counts as an empty one.
             for (QxCConCmdLine *line = console->GetContents()->GetCmdLineList().m_pHead; line; line = line->GetNext())
                 lines += std::string(line->m_pszText ? line->m_pszText : "") + "\n";
             // The typed line and its result are looked for apart. The result must stand alone on
             // a line, 6 * 7 giving "\n42\n", so the echo of the typed text cannot pass for it;
             // the leading line end asks for a line before it.
             if (lines.find("print(6*7)") == std::string::npos || lines.find("\n42\n") == std::string::npos)
                 return ::testing::AssertionFailure() << "the line did not run; the console holds:\n" << lines;
             // Ctrl+` again closes it.
             if (!RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE) || !game.Frames(SETTLE_FRAMES))
                 return ::testing::AssertionFailure() << "the game ended";
             // The console has to be closed again, or it would take the keys that the later steps
             // type.
             if (console->IsActivated())
                 return ::testing::AssertionFailure() << "Ctrl+` does not close the console";
             // The chord is the console's alone: the back-quote's own key, the chat's keep-input
             // toggle, is not run by it.
             if (GetChatWindow()->GetKeepInput() != keepInput)
                 return ::testing::AssertionFailure()
                        << "Ctrl+` turns the chat's keep-input " << (keepInput ? "off" : "on");
             return ::testing::AssertionSuccess();
         }},
        {12, "a right click on the other player: the context menu and the information popup",
         [&]() -> ::testing::AssertionResult {
             const size_t from = gameServer.GetFrames().size();
             // A character that still moves would be gone from the point by the time the button is
             // pressed, so the step waits until Rin stands in view.
             if (auto r = game.Until([] { return StandsInView(RIN); }, SCREEN_FRAMES, "Rin standing in view"); !r)
             {
                 // Gathered only for the failure's text: whether she is missing altogether or is
                 // there but at a point that cannot be clicked.
                 RaCCharacter *rin = CharacterOf(RIN);
                 const POINT at = CharacterPoint(RIN);
                 std::vector<QxIObject *> all;
                 CollectCharacters(all);
                 return r << "; Rin " << (rin ? "is" : "is not") << " among the " << all.size()
                          << " characters, her point (" << at.x << ", " << at.y << ")";
             }
             const RaPicture before = game.Shot("before-context-menu");
             // Read once and kept, because the place of the menu is checked against this same
             // point below; asking again could give another one if she has moved.
             const POINT pointer = CharacterPoint(RIN);
             // The button held a second: the picking's reports of the still pointer between the
             // press and the release are no move, which would refuse the menu.
             if (!game.HeldRightClick(pointer, SETTLE_FRAMES) || !game.Frames(5))
                 return Ended();
             if (auto r = game.Until([] { return Shown("RaCGameCharContextMenu"); }, SETTLE_FRAMES, "context menu"); !r)
                 return r;
             const RaPicture menuShown = game.Shot("context-menu");
             RaCFrameCommon *menu = GameFrame("RaCGameCharContextMenu");
             if (auto r = game.DrawnOver(before, menuShown, menu, "the context menu"); !r)
                 return r;
             // It opens at the pointer, moved only as far as it takes to stay inside the screen.
             const RECT menuRect = FrameRect(menu);
             const LONG width = menuRect.right - menuRect.left, height = menuRect.bottom - menuRect.top;
             // For a screen 800 wide and a menu 150 wide, a pointer at x = 700 gives min(700, 650)
             // = 650, and one at x = 300 leaves it at 300. Only the right and lower edges need
             // this, as the menu extends to the right and down from the pointer.
             const POINT expected = {std::min<LONG>(pointer.x, menuShown.width - width),
                                     std::min<LONG>(pointer.y, menuShown.height - height)};
             if (menuRect.left != expected.x || menuRect.top != expected.y)
                 return ::testing::AssertionFailure()
                        << "the context menu opens at (" << menuRect.left << ", " << menuRect.top << "), " << width
                        << " x " << height << ", for the pointer at (" << pointer.x << ", " << pointer.y << ")";
             // The entry is found by its name and clicked in the middle of its rectangle, wherever
             // the menu was moved to.
             MIBase2D *info = menu->FindChildByName("char_context_menu_charinfo");
             if (!info)
                 return ::testing::AssertionFailure() << "no information entry";
             const RECT entry = ScreenRect(info);
             if (!game.Click(POINT{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2}))
                 return Ended();
             // The click must reach the server before the popup is awaited: the message tells a
             // click that missed from a popup that did not open.
             if (auto r = game.Received(gameServer, MSG_GAME_ENTER_OTHER_CHAR_INFO_NTF, "information asked", from); !r)
                 return r;
             if (auto r = game.Until([] { return Shown("RaCCharInfoPopupFrame"); }, SETTLE_FRAMES, "information popup");
                 !r)
                 return r;
             if (!game.Frames(5))
                 return Ended();
             const RaPicture popupShown = game.Shot("character-information");
             RaCFrameCommon *popup = GameFrame("RaCCharInfoPopupFrame");
             if (auto r = game.DrawnOver(before, popupShown, popup, "the information popup"); !r)
                 return r;
             if (auto r = game.ShowsIn(before, popupShown, popup->FindChildByName("charinfo_text_name"), "Rin's name");
                 !r)
                 return r;
             // The test above shows that something new is drawn where the name belongs; this one,
             // that it can be read.
             if (auto r = TextReadableIn(popupShown, popup->FindChildByName("charinfo_text_name"), "Rin's name"); !r)
                 return r;
             MIBase2D *close = popup->FindChildByName("destroyer");
             if (!close)
                 return ::testing::AssertionFailure() << "no close button on the popup";
             const RECT button = ScreenRect(close);
             if (!game.Click(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2}))
                 return Ended();
             // Closing is told to the server as well, the counterpart of the message sent on
             // opening. The mark taken at the start of the step serves both.
             if (auto r = game.Received(gameServer, MSG_GAME_LEAVE_OTHER_CHAR_INFO_NTF, "information left", from); !r)
                 return r;
             // The popup may need some frames to go, so its absence is awaited and the result of
             // the wait is the result of the step.
             return game.Until([] { return !Shown("RaCCharInfoPopupFrame"); }, SETTLE_FRAMES, "the popup closed");
         }},
        {13, "a chat line typed and sent, the other player's line shown, and her longest line received",
         [&]() -> ::testing::AssertionResult {
             const size_t from = gameServer.GetFrames().size();
             RaCChatWindow &chat = *GetChatWindow();
             const RaPicture before = game.Shot("before-chat");
             if (!game.Press(SDL_SCANCODE_RETURN) || !game.Frames(3))
                 return Ended();
             // Tested before typing: without the focus the letters would act as hot keys, and I,
             // for one, opens the inventory.
             if (!chat.HasInputFocus())
                 return ::testing::AssertionFailure() << "Enter gives the chat's input line no focus";
             if (!game.Type("Hi Rin") || !game.Frames(2))
                 return Ended();
             // The typed line readable in the input line (more strokes than its caret's).
             RaCFrameCommon *insert = GameFrame("RaCMPD_chat_insert_body");
             const RaPicture typed = game.Shot("chat-typed");
             // A missing frame makes the input null too, so one test below covers both.
             MIBase2D *input = insert ? insert->FindChildById(ID_CHAT_INPUT) : nullptr;
             if (!input || ContrastingPixels(typed, ScreenRect(input)) < 40)
                 return ::testing::AssertionFailure() << "the typed chat line is not readable in the input line";
             if (!game.Press(SDL_SCANCODE_RETURN))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_CHAT_NTF, "chat line", from); !r)
                 return r;
             // The message having arrived says nothing of its content, so its body is searched for
             // the text in UTF-16, the form it is sent in.
             if (!HoldsUtf16(FindFrame(gameServer.GetFrames(), MSG_GAME_CHAT_NTF, from).body, u"Hi Rin"))
                 return ::testing::AssertionFailure() << "the chat line sent is not the typed one";
             // The lines of the public log that end with the text.
             const auto linesEndingIn = [](const std::string &end) {
                 // Matching by the end of the line and not the whole of it is deliberate: lines
                 // with a wrong speaker, or the same line logged twice, are found too and fail the
                 // exact comparison below.
                 std::vector<std::string> lines;
                 // Asked for on each call, since the lambda is polled while the game goes on.
                 // Without a log the list stays empty.
                 RaCChatLog *log = GetChatMgr()->GetLog(0);
                 for (int i = 0; log && i < log->GetLineCount(); ++i)
                     if (const std::string text = log->GetLineText(i) ? log->GetLineText(i) : "";
                         text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                         lines.push_back(text);
                 return lines;
             };
             const std::string rinSays = "Hello, Mina! The shop is open.";
             if (auto r = game.Until([&] { return !linesEndingIn(rinSays).empty(); }, SETTLE_FRAMES, "Rin's chat line");
                 !r)
                 return r;
             // Gives a second copy of a line time to arrive; a check made as soon as the first is
             // there could miss it.
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             // Each line once, with its speaker: Mina's as she sent it, Rin's as the server tells it.
             for (const auto &[said, line] :
                  {std::pair<std::string, std::string>{"Hi Rin", "Mina> Hi Rin"}, {rinSays, "Rin> " + rinSays}})
             {
                 // Finds the text whoever is named as the speaker, for the comparison that
                 // follows.
                 const std::vector<std::string> lines = linesEndingIn(said);
                 // Equal only to a list of exactly this one line, so a missing line, a double one
                 // and one with a wrong speaker fail alike.
                 if (lines != std::vector<std::string>{line})
                 {
                     std::string all;
                     for (const std::string &text : lines)
                         all += " \"" + text + "\"";
                     return ::testing::AssertionFailure() << "the log holds" << all << " for \"" << line << "\"";
                 }
             }
             const RaPicture shown = game.Shot("chat");
             if (auto r =
                     game.ShowsIn(before, shown, chat.GetController() ? chat.GetController()->GetLineBody() : nullptr,
                                  "the chat's lines");
                 !r)
                 return r;
             // Comes last because it leaves more than 32,000 bytes in the log, and because it
             // needs the input line closed, as it is after the line was sent.
             return ALongLineComesWrapped(game, gameServer);
         }},
        {14, "the NPC clicked: its dialog, an answer, its shop: an item bought and one sold",
         [&]() -> ::testing::AssertionResult {
             // Covers the first talk, its answer and the buy. The sale takes a mark of its own
             // further down.
             const size_t from = gameServer.GetFrames().size();
             if (auto r = game.Until([] { return OnScreen(CharacterPoint(SHOPKEEPER)); }, SETTLE_FRAMES,
                                     "the shopkeeper in view");
                 !r)
                 return r;
             // The picture without windows that the dialog and the buy window are both compared
             // with.
             const RaPicture before = game.Shot("before-dialog");
             // The talk goes through the server, which is why TalkTo needs the mark: the same NPC
             // is spoken to again later in this step and in the next.
             if (auto r = TalkTo(game, gameServer, from); !r)
                 return r;
             const RaPicture dialog = game.Shot("npc-dialog");
             if (auto r = game.DrawnOver(before, dialog, GameFrame("RaCGameNPCDialogFrame"), "the NPC dialog"); !r)
                 return r;
             // "Buy items": the buy window; the weapon's offer taken into the cart by a right click
             // and bought.
             if (auto r = Answer(game, gameServer, 0); !r)
                 return r;
             if (auto r = game.Until([] { return Shown("RaCGameNPCItemBuyFrame"); }, SETTLE_FRAMES, "buy window"); !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             const RaPicture buy = game.Shot("npc-buy");
             RaCFrameCommon *buyFrame = GameFrame("RaCGameNPCItemBuyFrame");
             if (auto r = game.DrawnOver(before, buy, buyFrame, "the buy window"); !r)
                 return r;
             // The offers' icons have ids that follow one another, so adding 1 gives the second
             // offer, which is the weapon.
             if (auto r =
                     game.ShowsIn(before, buy, buyFrame->FindChildById(ID_FIRST_OFFER_ICON + 1), "the weapon's offer");
                 !r)
                 return r;
             // The mode picture says the goods are items, in the items' colour.
             MIBase2D *mode = buyFrame->FindChildById(ID_BUY_MODE);
             if (auto r = TextReadableIn(buy, mode, "the buy window's mode"); !r)
                 return r;
             // At least half of the picture has to be coloured, which a grey or uncoloured state
             // would not reach even though its text may be readable.
             if (ColouredShare(buy, ScreenRect(mode)) < 0.5)
                 return ::testing::AssertionFailure() << "the buy window's mode is not drawn in its state's colour";
             // The shopkeeper's line, in the shop window behind the chat, is read above the chat.
             if (auto r = NpcLineClearOfTheChat(buy); !r)
                 return r;
             RaCItemInventory *purse = InventoryOf(MINA);
             if (!purse)
                 return ::testing::AssertionFailure() << "Mina has no inventory";
             // Read before the weapon goes into the cart, so that the whole trade lies between
             // this and the next reading.
             const int64_t moneyBefore = purse->GetMoney();
             if (!game.RightClick(ControlMiddle(buyFrame, ID_FIRST_OFFER_ICON + 1)) || !game.Frames(5))
                 return Ended();
             // The cart is a window of its own beside the buy window, and its button completes the
             // trade, for the buy as for the sale.
             RaCFrameCommon *cart = GameFrame("RaCGameTradeCartFrame");
             game.Shot("npc-cart");
             if (!game.Click(ControlMiddle(cart, ID_CART_TRADE)))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_BUY_FROM_NPC_REQ, "buy", from); !r)
                 return r;
             const ProtoFrame bought = FindFrame(gameServer.GetFrames(), MSG_GAME_BUY_FROM_NPC_REQ, from);
             // The NPC is at byte 0 and the item's head at byte 4. The sale's message is read in
             // the same way.
             if (Int32At(bought.body, 0) != SHOPKEEPER || Int32At(bought.body, 4) != WEAPON_HEAD)
                 return ::testing::AssertionFailure() << "the buy names " << std::hex << Int32At(bought.body, 4)
                                                      << " of NPC " << std::dec << Int32At(bought.body, 0);
             // One Practice Sword, at the 500 its offer names.
             if (auto r = game.Until([&] { return purse->GetMoney() != moneyBefore; }, SETTLE_FRAMES, "the sword paid");
                 !r)
                 return r;
             // The wait above ends on whatever change of the money comes first. The exact sum is
             // tested here, so a wrong price is reported with its amount and not as a wait that
             // ran out.
             if (purse->GetMoney() != moneyBefore - SWORD_PRICE)
                 return ::testing::AssertionFailure() << "the purse holds " << purse->GetMoney()
                                                      << " after the buy, not " << moneyBefore - SWORD_PRICE;
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             game.Shot("npc-bought");
             // "Sell items": the sell window; the potions taken into the cart from the inventory by
             // a right click, their count confirmed, and sold.
             const size_t sold = gameServer.GetFrames().size();
             // The dialog is opened anew with the new mark, so that the frames of the first talk
             // are not taken for this one.
             if (auto r = TalkTo(game, gameServer, sold); !r)
                 return r;
             if (auto r = Answer(game, gameServer, 1); !r)
                 return r;
             // The sale needs both windows: the potions are picked from the inventory, which the
             // game opens together with the sell window.
             if (auto r = game.Until([] { return Shown("RaCGameNPCItemSellFrame") && Shown("RaCGameInvenFrame"); },
                                     SETTLE_FRAMES, "sell window with the inventory");
                 !r)
                 return r;
             if (!game.Frames(10))
                 return Ended();
             game.Shot("npc-sell");
             // The potions are on the consumables' tab.
             if (!game.Click(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_CONSUMABLES_TAB)) || !game.Frames(5))
                 return Ended();
             game.Shot("npc-sell-consumables");
             if (!game.RightClick(ControlMiddle(GameFrame("RaCGameInvenFrame"), ID_FIRST_LIST_ICON)))
                 return Ended();
             // A stack brings up the count popup first, as it did for the discard in step 7. It is
             // confirmed here with the count it offers, so its default decides how many are sold.
             if (auto r = game.Until([] { return Shown("RaCGameCoItemCountFrame"); }, SETTLE_FRAMES, "count popup"); !r)
                 return r;
             if (!game.Click(ControlMiddle(GameFrame("RaCGameCoItemCountFrame"), ID_COUNT_OK)) || !game.Frames(5))
                 return Ended();
             // Taken with the potions already in the cart, so that the differences found
             // afterwards come from the sale and not from filling the cart.
             const RaPicture beforeSale = game.Shot("npc-sell-cart");
             const int64_t moneyBeforeSale = purse->GetMoney();
             if (!game.Click(ControlMiddle(GameFrame("RaCGameTradeCartFrame"), ID_CART_TRADE)))
                 return Ended();
             if (auto r = game.Received(gameServer, MSG_GAME_SELL_TO_NPC_REQ, "sale", sold); !r)
                 return r;
             const ProtoFrame sale = FindFrame(gameServer.GetFrames(), MSG_GAME_SELL_TO_NPC_REQ, sold);
             // The head alone is checked; the count shows in the purse below, where one potion
             // must bring exactly 5.
             if (Int32At(sale.body, 0) != SHOPKEEPER || Int32At(sale.body, 4) != POTION_HEAD)
                 return ::testing::AssertionFailure() << "the sale names " << std::hex << Int32At(sale.body, 4)
                                                      << " of NPC " << std::dec << Int32At(sale.body, 0);
             if (!game.Frames(SETTLE_FRAMES))
                 return Ended();
             // One potion sold at the 5 its price answer said: the purse and the open inventory show it.
             if (purse->GetMoney() != moneyBeforeSale + POTION_SALE_PRICE)
                 return ::testing::AssertionFailure() << "the purse holds " << purse->GetMoney()
                                                      << " after the sale, not " << moneyBeforeSale + POTION_SALE_PRICE;
             const RaPicture afterSale = game.Shot("npc-sold");
             RaCFrameCommon *inventory = GameFrame("RaCGameInvenFrame");
             // The pictures below are compared at the inventory's controls, so it has to have
             // stayed open through the sale.
             if (!inventory)
                 return ::testing::AssertionFailure() << "the inventory closed with the sale";
             // The purse's number was tested above; this tests that the open window was redrawn
             // with it.
             if (auto r = game.ShowsIn(beforeSale, afterSale, inventory->FindChildById(ID_MONEY),
                                       "the money after the sale");
                 !r)
                 return r;
             return game.ShowsIn(beforeSale, afterSale, inventory->FindChildById(ID_FIRST_LIST_ICON),
                                 "the potions' count after the sale");
         }},
        {15, "the warp to the second field",
         [&]() -> ::testing::AssertionResult {
             const size_t from = gameServer.GetFrames().size();
             // The first field has id 2 and the second id 3. Starting anywhere else would make the
             // test for 3 below meaningless.
             if (GetCurrentFieldID() != 2)
                 return ::testing::AssertionFailure() << "the session is not in the first field";
             const RaPicture before = game.Shot("before-warp");
             // The shopkeeper's third answer sends her on.
             if (auto r = TalkTo(game, gameServer, from); !r)
                 return r;
             if (auto r = Answer(game, gameServer, 2); !r)
                 return r;
             if (auto r = game.Received(gameServer, MSG_GAME_WARP_DONE_NTF, "warp done", from); !r)
                 return r;
             const ProtoFrame done = FindFrame(gameServer.GetFrames(), MSG_GAME_WARP_DONE_NTF, from);
             // What the client tells the server, read at byte 4 of the message; the next test asks
             // the client's own state, and both have to name the new field.
             if (Int32At(done.body, 4) != 3)
                 return ::testing::AssertionFailure() << "the warp ends in field " << Int32At(done.body, 4);
             if (GetCurrentFieldID() != 3)
                 return ::testing::AssertionFailure() << "the client is in field " << GetCurrentFieldID();
             // Three times the usual wait, as a whole field has to settle on the screen and not
             // just a window.
             if (!game.Frames(3 * SETTLE_FRAMES))
                 return Ended();
             const RaPicture after = game.Shot("second-field");
             // The minimap is compared because its picture depends on the field, so a screen that
             // kept showing the first field would not pass.
             return game.ShowsIn(before, after, static_cast<MIBase2D *>(GameFrame("RaCGameMinimapFrame")),
                                 "the second field's minimap");
         }},
        {16, "the exit: the session ends when the client leaves",
         [&]() -> ::testing::AssertionResult {
             // The field's show (the scenario's timed steps) is over before she leaves: the server
             // is at its last step, which lasts until the client goes.
             ProtoScenario scenario;
             // The scenario is parsed a second time only to learn how many steps it has. An empty
             // one is refused, since the subtraction below would wrap round on an unsigned 0.
             if (!scenario.ParseFile(std::string(SB_PROTO_SCENARIOS) + "/session-game.txt") ||
                 scenario.GetSteps().empty())
                 return ::testing::AssertionFailure() << "session-game.txt: " << scenario.GetError();
             // The number of steps before the last: with 20 steps it is 19, and once those are
             // played the server is waiting in the last one for the client to go.
             const size_t show = scenario.GetSteps().size() - 1;
             // Asks with a wait of 0, so the call returns at once and the game keeps running its
             // frames between the questions.
             if (auto r = game.Until([&] { return gameServer.WaitPlayed(show, 0); }, SCREEN_FRAMES, "the show's end");
                 !r)
                 return r;
             // Esc first leaves the chat's input line when it holds the focus, as the game's Esc does.
             const bool chatFocus = GetChatWindow()->HasInputFocus();
             if (chatFocus && (!game.Press(SDL_SCANCODE_ESCAPE) || !game.Frames(3)))
                 return Ended();
             // If the focus stayed, the Esc that is to bring up the exit window would be spent on
             // the chat instead.
             if (GetChatWindow()->HasInputFocus())
                 return ::testing::AssertionFailure() << "Esc does not leave the chat's input line";
             if (auto r = RaLeaveThroughExitWindow(game, gameServer); !r)
                 return r << "; chat focus " << chatFocus;
             // The game server's scenario ends with the connection the client closes.
             for (int i = 0; i < SCREEN_FRAMES && !gameServer.Wait(SERVER_SLICE_MS); ++i)
                 if (!game.Frame())
                     break;
             // Asked once more after the loop, which may also have ended because the game stopped
             // or the turns ran out; only the server's own end counts.
             if (!gameServer.Wait(SERVER_SLICE_MS))
                 return ::testing::AssertionFailure() << "the client keeps its link to the game server";
             // The scenario may have ended early through an error, and Wait alone does not tell
             // that from a full play.
             if (!gameServer.GetError().empty())
                 return ::testing::AssertionFailure() << "the game server's scenario: " << gameServer.GetError();
             return ::testing::AssertionSuccess();
         }},
    };
    // Runs the steps in the order of the list, while the servers, the run and the variables their
    // lambdas refer to are still alive.
    game.PlaySteps(steps);
    // Both servers are judged before they are stopped, so that the stopping has no part in the
    // verdict.
    EXPECT_TRUE(RaServerVerdicts({{"login", &login}, {"game", &gameServer}}));
    login.Stop();
    gameServer.Stop();
    // Looks through the run's log after the whole session, so a text missing in whichever window
    // the steps opened is reported here by its line.
    EXPECT_EQ("", RaMissingTextLines(run.m_Log.Text())) << "texts the sample install's table lacks";
}
