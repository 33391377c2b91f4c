// The host on a virtual display (run under xvfb-run): with -logwin the log window shows the start-up
// on the sample install, and closing it ends the run; a damaged page of the install ends the game
// with its box, and SIGTERM ends the run while the box is open.
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; Spawn() hands the list on to its children.
extern char **environ;

namespace
{
// Starts the program at the path args[0], which must exist in the list, and returns its process
// id, or -1 when it could not be started. The caller has to reap the child with waitpid. An empty
// folder keeps the current one, and an empty output leaves the child on the test's own streams.
pid_t Spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, const std::string &folder,
            const std::string &output)
{
    // posix_spawn takes pointers to writable characters, so the strings are copied first. The
    // copies must not be added to once their pointers are taken, as a growing vector moves them.
    std::vector<std::string> strings(args);
    std::vector<char *> argv;
    for (std::string &a : strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The caller's settings go in front of the inherited ones: where a name occurs twice, getenv
    // finds the first. SDL_VIDEODRIVER=offscreen thus wins over a value set in the shell.
    std::vector<std::string> envStrings(env);
    for (char **e = environ; *e; ++e)
        envStrings.push_back(*e);
    std::vector<char *> envp;
    for (std::string &e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty())
    {
        // The child carries these actions out in the order they were added: the file has to be
        // open as stream 1 before stream 2 becomes its copy. Sharing one open file, the two do not
        // overwrite each other's text.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number, and pid has no defined value after a failure.
    return spawned == 0 ? pid : -1;
}

// Searches depth first from the given window down and returns the first one whose title equals
// name exactly, or 0. It has to go below the root's direct children because a window manager may
// put a program's window inside a frame of its own.
Window FindByName(Display *display, Window window, const char *name)
{
    char *title = nullptr;
    if (XFetchName(display, window, &title) && title)
    {
        const bool same = std::strcmp(title, name) == 0;
        XFree(title);
        if (same)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count))
    {
        // Stops at the first match; the list of children belongs to the caller of XQueryTree and
        // is freed on each level, found or not.
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindByName(display, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

// Pixels of text: dark ones in the light text area (the window's lower half, below the menu bar).
int TextPixels(Display *display, Window window)
{
    XWindowAttributes attributes{};
    // XGetImage on a window that is not viewable raises an X error, and Xlib's default handler for
    // it ends the process. The -1 tells the polling loop to try again.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return -1;
    XImage *image = XGetImage(display, window, 0, attributes.height / 2, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height / 2), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int light = 0, dark = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // Reads the pixel as eight bits each of red, green and blue, red highest: 0xF0F0F0
            // gives 240 three times and counts as light. Values in between, such as the smoothed
            // edges of letters, count as neither light nor dark.
            const int r = static_cast<int>((pixel >> 16) & 0xFF), g = static_cast<int>((pixel >> 8) & 0xFF),
                      b = static_cast<int>(pixel & 0xFF);
            if (r > 230 && g > 230 && b > 230)
                ++light;
            else if (r < 110 && g < 110 && b < 110)
                ++dark;
        }
    // Taken before XDestroyImage frees the image. For 400 by 150 pixels the area is 60000, so more
    // than 30000 must be light; a window still all black gives 0, not 60000 pixels of text.
    const int area = image->width * image->height;
    XDestroyImage(image);
    // Text is a little dark on much light.
    return light > area / 2 ? dark : 0;
}

// Pixels of text in the whole window: dark ones on its light ground.
int AllTextPixels(Display *display, Window window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return -1;
    XImage *image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return -1;
    int dark = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            // All three channels must be below 110, so a strong colour such as pure red (255, 0,
            // 0) is not taken for text.
            dark += ((pixel >> 16) & 0xFF) < 110 && ((pixel >> 8) & 0xFF) < 110 && (pixel & 0xFF) < 110 ? 1 : 0;
        }
    XDestroyImage(image);
    return dark;
}

// Runs the sampleinstall program to its end and is true only if it exited with 0. The check for
// builder > 0 has to come first: waitpid with -1 would wait for any child.
bool BuildInstall(const std::string &install)
{
    pid_t builder = Spawn({std::string(SB_BIN_FOLDER) + "/sampleinstall", SB_SAMPLE_SOURCES, install}, {}, "", "");
    int status = 0;
    return builder > 0 && waitpid(builder, &status, 0) == builder && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

TEST(SbHostLogWinXvfb, TheLogWindowShowsTheStartUpAndClosingItEndsTheRun)
{
    ScratchDir dir;
    const std::string bin = SB_BIN_FOLDER;
    const std::string install = dir.File("sample-install");
    ASSERT_TRUE(BuildInstall(install));
    int status = 0;

    const std::string logPath = dir.Path() + "/Sorbeting/Sobeting.log";
    // The scratch folder as XDG_DATA_HOME is what puts the log at logPath. The offscreen driver
    // keeps SDL's windows off the virtual display, where the log window is looked for.
    pid_t host =
        Spawn({bin + "/SobetingHost", "-logwin"},
              {"XDG_DATA_HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + install + "/config", "SDL_VIDEODRIVER=offscreen"},
              install, dir.File("output.txt"));
    ASSERT_GT(host, 0);
    // True just once: the successful waitpid also reaps the child, and later calls return -1. Each
    // loop below therefore stops at the first true.
    auto ended = [&] { return waitpid(host, &status, WNOHANG) == host; };

    // The start-up runs well past the UI manager (the step logged whether or not later steps are
    // served yet); the run then waits for the window.
    bool done = false;
    // Up to 1200 waits of 50 ms, about a minute.
    for (int i = 0; i < 1200 && !done; ++i)
    {
        ASSERT_FALSE(ended()) << ReadWholeFile(dir.File("output.txt"));
        done = ReadWholeFile(logPath).find("Loading UI DLLs") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(done) << ReadWholeFile(logPath);

    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    Window window = 0;
    int text = -1;
    // Up to 100 waits of 100 ms, about ten seconds. A window once found is kept, and its pixels
    // are counted anew until the text has been drawn.
    for (int i = 0; i < 100 && text < 200; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = window ? window : FindByName(display, DefaultRootWindow(display), "Sobeting Log");
        text = window ? TextPixels(display, window) : -1;
    }
    ASSERT_NE(0u, window) << "no window \"Sobeting Log\"";
    EXPECT_GE(text, 200) << "the window shows no text";
    EXPECT_FALSE(ended()) << "the run waits for the log window";

    // Closing the window (its close box) ends the run.
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // The message a window manager sends for a click on the close box: type WM_PROTOCOLS, with
    // WM_DELETE_WINDOW as the first value and a time as the second. Format 32 marks the data as
    // longs.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The flush is
    // needed because Xlib buffers requests and the loop below makes no Xlib call that would send
    // them.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    bool exited = false;
    for (int i = 0; i < 400 && !exited; ++i)
    {
        exited = ended();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // After about 20 seconds the run is killed and reaped, so that no host outlives the test. Its
    // status then shows a signal, and the WIFEXITED check fails too.
    if (!exited)
    {
        kill(host, SIGKILL);
        waitpid(host, &status, 0);
    }
    XCloseDisplay(display);
    EXPECT_TRUE(exited) << "closing the log window did not end the run";
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(std::string::npos, ReadWholeFile(logPath).find("Logging Finished."));
}

TEST(SbHostLogWinXvfb, ACutRootPageEndsTheGameWithItsBoxAndSigtermEndsTheRunWhileTheBoxIsOpen)
{
    ScratchDir dir;
    const std::string install = dir.File("sample-install");
    ASSERT_TRUE(BuildInstall(install));
    std::string common;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(install))
        if (entry.path().filename() == "common.mpd")
            common = entry.path().string();
    ASSERT_FALSE(common.empty());
    // The page of the game's windows cut short, as a broken copy or download leaves it.
    const std::string whole = ReadWholeFile(common);
    // With 3000 bytes or fewer the cut would leave the page whole and the test would prove
    // nothing.
    ASSERT_GT(whole.size(), 3000u);
    WriteWholeFile(common, whole.substr(0, 3000));

    const std::string logPath = dir.Path() + "/Sorbeting/Sobeting.log";
    pid_t host =
        Spawn({std::string(SB_BIN_FOLDER) + "/SobetingHost"},
              {"XDG_DATA_HOME=" + dir.Path(), "XDG_CONFIG_HOME=" + install + "/config", "SDL_VIDEODRIVER=offscreen"},
              install, dir.File("output.txt"));
    ASSERT_GT(host, 0);
    int status = 0;
    bool reaped = false;
    // Remembers that the child was reaped, so it can be asked again in the second loop, after
    // waitpid has no more to report.
    auto ended = [&] { return reaped = reaped || waitpid(host, &status, WNOHANG) == host; };
    // A run that a failed step leaves behind is ended with the test.
    struct Reaper
    {
        pid_t pid;
        // A reference, so that the destructor sees the state at the end of the test, also when an
        // ASSERT leaves early.
        bool &reaped;
        ~Reaper()
        {
            // A reaped process id may already belong to another process, so the signal is sent
            // only while the child is still ours.
            if (!reaped && kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
        }
    } reaper{host, reaped};

    // The game ends with a box that says why, on the display the player sees.
    std::unique_ptr<Display, int (*)(Display *)> open(XOpenDisplay(nullptr), XCloseDisplay);
    Display *display = open.get();
    ASSERT_NE(nullptr, display);
    Window box = 0;
    int text = -1;
    bool gone = false;
    // Up to 900 waits of 100 ms, about 90 seconds, cut short when the box shows its text or the
    // run ends.
    for (int i = 0; i < 900 && text < 400 && !gone; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = ended();
        box = box ? box : FindByName(display, DefaultRootWindow(display), "ERROR");
        text = box ? AllTextPixels(display, box) : -1;
    }
    const std::string log = ReadWholeFile(logPath);
    EXPECT_FALSE(gone) << "the run ended without its box:\n" << log;
    ASSERT_NE(0u, box) << "no box \"ERROR\":\n" << log;
    EXPECT_GE(text, 400) << "the box shows no text (" << text << " dark pixels)";
    EXPECT_NE(std::string::npos, log.find("common.mpd could not be loaded")) << log;
    EXPECT_EQ(std::string::npos, log.find("missing text")) << log;

    // SIGTERM ends the run with the box still open.
    kill(host, SIGTERM);
    bool exited = false;
    for (int i = 0; i < 200 && !exited; ++i)
    {
        exited = ended();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(exited) << "SIGTERM did not end the run while the box was open";
    // WIFEXITED is false for a process that a signal killed, so the host must have handled SIGTERM
    // and left with code 1 by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}
