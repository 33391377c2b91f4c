// The login screen end to end: a game run with the server in use (RaGameRunTestUtil.h) shows the
// login screen in its window, drawn as the reference picture kept beside this test, and a login
// typed into it reaches the local protocol server; an account logged in elsewhere brings the
// confirm box with its question.
#include "RaGameRunTestUtil.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameLoginAnna.h"
#include "RaCGameLoginFrame.h"
#include "RaCGameLoginWarning.h"
#include "RaCUIMgr.h"
#include "VaIVane3D3.h"

#include "MIBase2D.h"

#include "Platform/Direct3D9/D3D9Device.h"

#include "ProtoServer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <thread>

namespace
{
// The in-game control's frame of the class, or null.
template <class T> T *GameFrame()
{
    RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr();
    RaCControl *control = manager ? manager->GetControl(RaCUIMgr::GAME_CONTROL) : nullptr;
    RaCFrameRoot *root = control ? control->GetFrameRoot() : nullptr;
    // The root finds the frame by its class record, so it is of that class.
    return root ? static_cast<T *>(root->FindFrame(&T::s_Class)) : nullptr;
}

// A quarter of the width and height, each pixel the mean of a 4 x 4 block: single pixels of text
// and edges count only as much as they weigh in the block.
RaPicture Quarter(const RaPicture &full)
{
    RaPicture small;
    small.width = full.width / 4;
    small.height = full.height / 4;
    small.rgb.resize(size_t(small.width) * size_t(small.height) * 3);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += full.rgb[(size_t(y * 4 + dy) * size_t(full.width) + size_t(x * 4 + dx)) * 3 + channel];
                small.rgb[(size_t(y) * size_t(small.width) + size_t(x)) * 3 + channel] = uint8_t((sum + 8) / 16);
            }
    return small;
}

// Binary PPM ("P6", maximum 255), the plainest picture file there is.
bool WritePpm(const std::string &path, const RaPicture &picture)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
    return bool(out);
}

RaPicture ReadPpm(const std::string &path)
{
    RaPicture picture;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" || maximum != 255 ||
        picture.width <= 0 || picture.height <= 0 || picture.width > 4096 || picture.height > 4096)
        return RaPicture();
    in.get();
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
    if (!in.read(reinterpret_cast<char *>(picture.rgb.data()), std::streamsize(picture.rgb.size())))
        return RaPicture();
    return picture;
}

// Where the two pictures part by more than the tolerance in a channel: the count of such pixels
// and the first of them.
std::string Differences(const RaPicture &seen, const RaPicture &expected, int tolerance)
{
    if (seen.width != expected.width || seen.height != expected.height)
        return "size " + std::to_string(seen.width) + "x" + std::to_string(seen.height) + " against " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < seen.height; ++y)
        for (int x = 0; x < seen.width; ++x)
        {
            const uint32_t a = seen.At(x, y), b = expected.At(x, y);
            for (int shift : {16, 8, 0})
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
                {
                    if (count++ == 0)
                        first << std::hex << "at (" << std::dec << x << ", " << y << ") " << std::hex << a
                              << " against " << b;
                    break;
                }
        }
    return count ? std::to_string(count) + " pixels differ, the first " + first.str() : "";
}

// The bands of pixel rows with ink inside the rectangle (its outline aside), ink being what differs
// from the paper at the inside's bottom right: one band per text row drawn.
int InkBands(const RaPicture &picture, const RECT &rect)
{
    const uint32_t paper = picture.At(rect.right - 3, rect.bottom - 3);
    int bands = 0;
    bool before = false;
    for (int y = rect.top + 2; y < rect.bottom - 2; ++y)
    {
        bool ink = false;
        for (int x = rect.left + 2; x < rect.right - 2 && !ink; ++x)
            ink = picture.At(x, y) != paper;
        bands += ink && !before ? 1 : 0;
        before = ink;
    }
    return bands;
}

// The start-up with the server in use until the login screen shows and its fades have run; the
// login panel, or null (a failure of the test).
RaCGameLoginAnna *ShowLoginScreen(RaGameRun &run)
{
    RaCGameLoginAnna *panel = nullptr;
    for (int i = 0; i < 300 && !(panel && panel->IsVisible()); ++i)
    {
        if (run.Frame() != 1)
            break;
        panel = GameFrame<RaCGameLoginAnna>();
    }
    if (!panel || !panel->IsVisible())
    {
        ADD_FAILURE() << "no login screen after " << run.m_nFrames << " frames\n" << run.m_Log.Text();
        return nullptr;
    }
    // Three seconds for the screen's fades.
    for (int i = 0; i < 90; ++i)
        if (run.Frame() != 1)
            return nullptr;
    return panel;
}

// Text and keys as the game window gets them, each followed by a frame.
void TypeText(RaGameRun &run, const std::string &text)
{
    for (char c : text)
        PostMessageA(GetGameWindow(), WM_CHAR, static_cast<BYTE>(c), 1);
    ASSERT_EQ(1, run.Frame());
}

void PressKey(RaGameRun &run, int code)
{
    PostMessageA(GetGameWindow(), WM_KEYDOWN, code, 1);
    PostMessageA(GetGameWindow(), WM_KEYUP, code, 1);
    ASSERT_EQ(1, run.Frame());
}

// Frames until the warning shows the kind; the server runs on its own thread on the real clock, so
// the bound (at least 30 s) is for a machine under heavy load.
void WaitForWarning(RaGameRun &run, RaCGameLoginWarning *warning, int kind)
{
    for (int i = 0; i < 3000 && warning->GetKind() != kind; ++i)
    {
        ASSERT_EQ(1, run.Frame());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
} // namespace

// M4 and M3 in a window: the start-up with the server in use ends in the login screen (the
// station-id object's first step), drawn as its reference; an account and a password typed into the
// window, with Tab between the boxes and Enter, reach the local protocol server, which refuses the
// password: the warning says so, the password box is empty again (Enter after the answer is a
// login without a password), and no log line holds the password. SB_UPDATE_REFERENCES=1 rewrites the reference picture
// instead of comparing.
TEST(RaGameEngineDX9, TheLoginScreenDrawsAndATypedLoginReachesTheServer)
{
    ProtoServer server;
    ASSERT_TRUE(server.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/login.txt")) << server.GetError();
    server.SetStepTimeout(20000);
    ASSERT_TRUE(server.Listen(0));

    RaGameRun run;
    ASSERT_TRUE(run.Prepare("/ip 127.0.0.1:" + std::to_string(server.GetPort()), true));
    ASSERT_TRUE(run.Start());
    const DebugCapture &log = run.m_Log;
    RaShotBook shots(run.m_Bin, "login");

    RaCGameLoginAnna *panel = ShowLoginScreen(run);
    ASSERT_NE(nullptr, panel);
    RaCGameLoginFrame *login = panel->GetLoginFrame();
    RaCGameLoginWarning *warning = GameFrame<RaCGameLoginWarning>();
    ASSERT_NE(nullptr, login);
    ASSERT_NE(nullptr, warning);
    EXPECT_EQ(14, warning->GetKind());

    // The picture of the frame drawn last.
    shots.SetStep("the start-up with the server in use");
    const RaPicture full = shots.KeepScreen("login-screen");
    ASSERT_EQ(1024, full.width);
    ASSERT_EQ(768, full.height);
    EXPECT_EQ(0x2A4F7Fu, full.At(84, full.height - 84))
        << std::hex << full.At(84, full.height - 84) << ": the panel's picture";
    const RaPicture seen = Quarter(full);
    const std::string reference = std::string(SB_TEST_REFERENCES) + "/LoginScreen.ppm";
    const char *update = std::getenv("SB_UPDATE_REFERENCES");
    if (update && std::string(update) == "1")
    {
        ASSERT_TRUE(WritePpm(reference, seen)) << reference;
    }
    const std::string differences = Differences(seen, ReadPpm(reference), 6);
    if (!differences.empty())
    {
        const std::string actual = run.m_Bin + "/LoginScreen.actual.ppm";
        WritePpm(actual, seen);
        ADD_FAILURE() << "the login screen differs from " << reference << ": " << differences << "; the frame is in "
                      << actual;
    }

    // The account, Tab, the password and Enter, as the window gets them.
    ASSERT_NE(nullptr, GetGameWindow());
    const auto type = [&](const std::string &text) { TypeText(run, text); };
    const auto key = [&](int code) { PressKey(run, code); };
    // The scenario's clock starts here rather than before the start-up, which on a loaded machine
    // takes longer than the server waits for its client.
    ASSERT_TRUE(server.Start());
    type("anna");
    key(VK_TAB);
    type("secret");
    key(VK_RETURN);

    // Frames until the server has played its part and the answer is shown.
    ASSERT_NO_FATAL_FAILURE(WaitForWarning(run, warning, 2));
    ASSERT_TRUE(server.Wait(10000)) << "id " << login->GetId() << " kind " << warning->GetKind() << " frames "
                                    << server.GetFrames().size() << " " << server.GetError() << "\n"
                                    << log.Text();
    EXPECT_TRUE(server.Passed()) << server.GetError();
    const std::vector<ProtoFrame> frames = server.GetFrames();
    ASSERT_EQ(2u, frames.size());
    // The request's userID: the typed account in UTF-16.
    const std::vector<uint8_t> &request = frames[1].body;
    const std::string bytes(request.begin(), request.end());
    EXPECT_EQ(0u, bytes.find(std::string("a\0n\0n\0a\0\0\0", 10))) << "the typed account";
    EXPECT_EQ(2, warning->GetKind()) << log.Text();
    EXPECT_TRUE(warning->IsVisible());
    shots.SetStep("an account and a password the server refuses, typed with Tab between and Enter");
    shots.KeepScreen("password-refused");
    // Enter answers the warning, after which the frame forgets the password it kept for a resend.
    key(VK_RETURN);
    EXPECT_EQ(14, warning->GetKind()) << "the notice again";
    EXPECT_STREQ("", login->GetPassword());
    // The password box is empty: Enter again is a login without a password, refused at once.
    key(VK_RETURN);
    EXPECT_STREQ("anna", login->GetId());
    EXPECT_EQ(1, warning->GetKind()) << "a login with the password box still filled";
    // Neither the password nor the form the request carries it in reaches the log.
    const std::string text = log.Text();
    EXPECT_EQ(std::string::npos, text.find("secret")) << "the password in a log line";
    // The request: the id in 25 UTF-16 characters, then the password's 33 bytes in their sent form.
    ASSERT_EQ(88u, bytes.size());
    const std::string encoded = bytes.substr(50, 6);
    std::ostringstream hex;
    for (unsigned char c : encoded)
        hex << std::hex << std::setw(2) << std::setfill('0') << int(c);
    EXPECT_EQ(std::string::npos, text.find(encoded)) << "the encoded password in a log line";
    EXPECT_EQ(std::string::npos, text.find(hex.str())) << "the encoded password in hexadecimal in a log line";
    EXPECT_EQ("", RaMissingTextLines(text)) << "texts the sample install's table lacks";
    server.Stop();
}

// An account logged in elsewhere: the server's answer (10005) brings the confirm box with its
// question, which is longer than a row of the box's 280 pixels and is drawn whole in two rows.
TEST(RaGameEngineDX9, TheConfirmBoxOfALoginElsewhereDrawsItsQuestionWrapped)
{
    ProtoServer server;
    ASSERT_TRUE(server.LoadFile(std::string(SB_PROTO_SCENARIOS) + "/login-elsewhere.txt")) << server.GetError();
    server.SetStepTimeout(20000);
    ASSERT_TRUE(server.Listen(0));
    RaGameRun run;
    ASSERT_TRUE(run.Prepare("/ip 127.0.0.1:" + std::to_string(server.GetPort()), true));
    ASSERT_TRUE(run.Start());
    RaShotBook shots(run.m_Bin, "login-elsewhere");
    ASSERT_NE(nullptr, ShowLoginScreen(run));
    RaCGameLoginWarning *warning = GameFrame<RaCGameLoginWarning>();
    ASSERT_NE(nullptr, warning);
    ASSERT_NE(nullptr, GetGameWindow());

    ASSERT_TRUE(server.Start());
    ASSERT_NO_FATAL_FAILURE(TypeText(run, "anna"));
    ASSERT_NO_FATAL_FAILURE(PressKey(run, VK_TAB));
    ASSERT_NO_FATAL_FAILURE(TypeText(run, "secret"));
    ASSERT_NO_FATAL_FAILURE(PressKey(run, VK_RETURN));
    ASSERT_NO_FATAL_FAILURE(WaitForWarning(run, warning, RaCGameLoginWarning::KIND_KICK_OUT));
    ASSERT_EQ(RaCGameLoginWarning::KIND_KICK_OUT, warning->GetKind()) << server.GetError() << "\n" << run.m_Log.Text();
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(1, run.Frame());
    shots.SetStep("an account and a password typed, Tab between, and Enter: the account is logged in elsewhere");
    const RaPicture shown = shots.KeepScreen("logged-in-elsewhere");

    MIBase2D *box = warning->FindChildById(RaCGameLoginWarning::ID_MESSAGE);
    ASSERT_NE(nullptr, box);
    RECT rect = {};
    box->GetRect(&rect);
    box->ClientToScreenRect(&rect);
    EXPECT_EQ(280, rect.right - rect.left);
    EXPECT_EQ(2, InkBands(shown, rect)) << "the question in the box at (" << rect.left << ", " << rect.top << ")";
    server.Stop();
}
