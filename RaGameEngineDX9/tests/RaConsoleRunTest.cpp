// The game's console in offline play end to end: a game run (RaGameRunTestUtil.h) with "-noser"
// enters the sample field; the keyboard comes only through SDL's event queue (RaSdlInput.h). The
// panel is checked by what is drawn, the debug console by what its terminal (a pair of pipes) reads
// and writes.
#include "RaGameRunTestUtil.h"
#include "RaSdlInput.h"

#include "RaCConsole.h"
#include "RaCGameEngine.h"
#include "RaGameAPI.h"

#include "Platform/Console/ConsoleTesting.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{
// The panel as the console places it when it has slid down: the screen's width, 159 high.
const RECT PANEL = {0, 0, 1024, 159};
const uint32_t PANEL_COLOUR = 0x101830;
const int SETTLE_FRAMES = 45;

bool EnterField(RaGameRun &run)
{
    for (int i = 0; i < 600; ++i)
    {
        if (run.Frame() != 1)
            return false;
        if (GetCurrentFieldID() == 2 && GetGameDetail(7) == 0)
            break;
    }
    // The field's fade and its entry alarm run out.
    for (int i = 0; i < 120; ++i)
        if (run.Frame() != 1)
            return false;
    return GetCurrentFieldID() == 2;
}

bool Frames(RaGameRun &run, int count)
{
    for (int i = 0; i < count; ++i)
        if (run.Frame() != 1)
            return false;
    return true;
}

RaCConsole *Console()
{
    return RaCGameEngine::m_pThis ? RaCGameEngine::m_pThis->GetConsole() : nullptr;
}

// The share of the rectangle's pixels that differ between two pictures.
double ChangedShare(const RaPicture &before, const RaPicture &after, const RECT &rect)
{
    int changed = 0, all = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
        {
            ++all;
            changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
        }
    return all ? double(changed) / all : 0.0;
}

// The light pixels of the rectangle: the panel's text on its dark ground.
int LightPixels(const RaPicture &picture, const RECT &rect)
{
    int light = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
        {
            const uint32_t c = picture.At(x, y);
            light += ((c >> 16) & 0xFF) > 128 && ((c >> 8) & 0xFF) > 128 && (c & 0xFF) > 128 ? 1 : 0;
        }
    return light;
}

// A pair of pipes for the debug console's terminal, given back to the standard streams at the end.
struct RaTerminal
{
    int input[2] = {-1, -1}, output[2] = {-1, -1};
    bool Open()
    {
        if (pipe(input) != 0 || pipe(output) != 0)
            return false;
        fcntl(output[0], F_SETFL, O_NONBLOCK);
        PlatformSetConsoleFds(input[0], output[1]);
        return true;
    }
    std::string Written()
    {
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        return text;
    }
    ~RaTerminal()
    {
        PlatformSetConsoleFds(-1, -1);
        for (int fd : {input[0], input[1], output[0], output[1]})
            if (fd >= 0)
                close(fd);
    }
};
} // namespace

// "-console" on the command line opens the debug console on the terminal at the start of play, and
// a line typed there runs; without it the console stays closed.
TEST(RaConsoleRun, TheConsoleSwitchOpensTheDebugConsoleAtTheStartOfPlay)
{
    for (const bool withSwitch : {false, true})
    {
        SCOPED_TRACE(withSwitch ? "-console" : "no switch");
        RaTerminal terminal;
        ASSERT_TRUE(terminal.Open());
        RaGameRun run;
        ASSERT_TRUE(run.Prepare(withSwitch ? "-noser -console" : "-noser", false));
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(EnterField(run)) << run.m_Log.Text();
        RaCConsole *console = Console();
        ASSERT_NE(nullptr, console);
        if (!withSwitch)
        {
            EXPECT_FALSE(console->IsActivated());
            EXPECT_EQ(RaCConsole::CONMODE_CLOSED, console->GetConsoleMode());
            continue;
        }
        EXPECT_TRUE(console->IsActivated());
        EXPECT_EQ(RaCConsole::CONMODE_SYSTEM, console->GetConsoleMode());
        const std::string line = "print(6*7)\n";
        ASSERT_EQ(ssize_t(line.size()), write(terminal.input[1], line.data(), line.size()));
        std::string written;
        for (int i = 0; i < 300 && written.find("42") == std::string::npos; ++i)
        {
            ASSERT_TRUE(Frames(run, 1));
            usleep(2000);
            written += terminal.Written();
        }
        EXPECT_NE(std::string::npos, written.find("42")) << "the terminal got: " << written;
    }
}

// Ctrl+` slides the panel down over the game screen, drawn with its lines: a line typed and run
// shows there with what it printed; Ctrl+` again slides it away.
TEST(RaConsoleRun, CtrlGraveShowsThePanelWithItsLines)
{
    RaGameRun run;
    ASSERT_TRUE(run.Prepare("-noser", false));
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(EnterField(run)) << run.m_Log.Text();
    RaCConsole *console = Console();
    ASSERT_NE(nullptr, console);
    const RaPicture before = RaReadBackBuffer();

    ASSERT_TRUE(RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE));
    ASSERT_TRUE(Frames(run, SETTLE_FRAMES));
    ASSERT_EQ(RaCConsole::SLIDE_SHOWN, console->GetSlideState());
    const RaPicture shown = RaReadBackBuffer();
    EXPECT_GT(ChangedShare(before, shown, PANEL), 0.5) << "no panel drawn over the game screen";
    EXPECT_EQ(PANEL_COLOUR, shown.At(PANEL.right - 2, PANEL.bottom - 2));
    EXPECT_EQ(PANEL_COLOUR, shown.At(PANEL.left + 1, PANEL.top + 1));
    // Below the panel the game screen is as it was.
    EXPECT_LT(ChangedShare(before, shown, RECT{0, PANEL.bottom + 1, 1024, PANEL.bottom + 40}), 0.25);
    // The edit line's prompt is drawn.
    const int prompt = LightPixels(shown, PANEL);
    EXPECT_GT(prompt, 0) << "no line drawn in the panel";

    ASSERT_TRUE(RaSdlInput::Type("print(6*7)") && Frames(run, 2));
    ASSERT_TRUE(RaSdlInput::Press(SDL_SCANCODE_RETURN) && Frames(run, 10));
    const RaPicture printed = RaReadBackBuffer();
    EXPECT_GT(LightPixels(printed, PANEL), 2 * prompt) << "the line run and its output are not drawn";

    ASSERT_TRUE(RaSdlInput::CtrlPress(SDL_SCANCODE_GRAVE));
    ASSERT_TRUE(Frames(run, SETTLE_FRAMES));
    EXPECT_EQ(RaCConsole::SLIDE_HIDDEN, console->GetSlideState());
    const RaPicture gone = RaReadBackBuffer();
    EXPECT_NE(PANEL_COLOUR, gone.At(PANEL.right - 2, PANEL.bottom - 2)) << "the panel stays after Ctrl+` again";
}
