// Offline play end to end: a game run (RaGameRunTestUtil.h) with "-noser" on the command line.
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCCameraMgr.h"
#include "RaCChatBodyCtrl.h"
#include "RaCChatMgr.h"
#include "RaCChatWindow.h"
#include "RaCScreenFadeFrame.h"
#include "RaCCharacter.h"
#include "RaCGameCallbacks.h"
#include "RaCGameConfig.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameEngine.h"
#include "RaCUIMgr.h"
#include "RaUIClassRegistry.h"
#include "RaUICalls.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "VaIVane3D3.h"

#include "RaGameRunTestUtil.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace
{
// The inodes of this process's internet sockets (TCP and UDP, v4 and v6).
std::set<std::string> InternetSockets()
{
    std::set<std::string> inet;
    for (const char *table : {"/proc/self/net/tcp", "/proc/self/net/tcp6", "/proc/self/net/udp", "/proc/self/net/udp6"})
    {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the heading
        while (std::getline(in, line))
        {
            // The inode is the tenth column.
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 10 && fields >> field; ++i)
            {
            }
            inet.insert(field);
        }
    }
    std::set<std::string> mine;
    if (DIR *fds = opendir("/proc/self/fd"))
    {
        while (dirent *entry = readdir(fds))
        {
            char target[256] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
            const std::string text(target, n > 0 ? size_t(n) : 0);
            // "socket:[12345]"
            if (text.rfind("socket:[", 0) == 0 && inet.count(text.substr(8, text.size() - 9)))
                mine.insert(text);
        }
        closedir(fds);
    }
    return mine;
}

struct RaScreenPoint
{
    int x, y;
};

// Where a world point lands on the screen with the active camera's view, by the same view and
// projection the 3D library draws with (left-handed, the vertical field of view, the screen's
// aspect).
RaScreenPoint Project(float x, float y, float z, int width, int height)
{
    VACAMERAVIEW view = {};
    g_GameCallbacks.GetCameraView(RaCCameraMgr::GetSingletonPtr(), view);
    const float p[3] = {x - view.vEye[0], y - view.vEye[1], z - view.vEye[2]};
    auto dot = [&p](const float *axis) { return p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]; };
    const float cx = dot(view.vU), cy = dot(view.vV), cz = dot(view.vN);
    const float yScale = 1.0f / std::tan(view.fFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(width) / float(height);
    const float sx = cx * yScale / aspect / cz, sy = cy * yScale / cz;
    return {int(std::lround((sx + 1.0f) * 0.5f * float(width))), int(std::lround((1.0f - sy) * 0.5f * float(height)))};
}

int Cell(float coordinate)
{
    return int(std::floor(coordinate));
}

// The width and height a JPEG file's frame header gives; (0, 0) when it has none.
std::pair<int, int> JpegSize(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = [&bytes](size_t i) { return i < bytes.size() ? int(uint8_t(bytes[i])) : 0; };
    if (at(0) != 0xFF || at(1) != 0xD8)
        return {0, 0};
    for (size_t i = 2; i + 9 < bytes.size();)
    {
        if (at(i) != 0xFF)
            return {0, 0};
        const int marker = at(i + 1);
        const size_t length = size_t(at(i + 2) << 8 | at(i + 3));
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return {at(i + 7) << 8 | at(i + 8), at(i + 5) << 8 | at(i + 6)};
        i += 2 + length;
    }
    return {0, 0};
}

// A screenshot decoded; empty when the file is no JPEG.
RaPicture DecodeJpeg(const std::string &path)
{
    RaPicture shot;
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return shot;
    jpeg_decompress_struct info = {};
    jpeg_error_mgr error = {};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
    {
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        shot.width = int(info.output_width);
        shot.height = int(info.output_height);
        shot.rgb.resize(size_t(shot.width) * size_t(shot.height) * 3);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = shot.rgb.data() + size_t(info.output_scanline) * size_t(shot.width) * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return shot;
}

// The own avatar's box is drawn in a clear blue (0x3A6FB8); the JPEG's rounding leaves it bluish.
bool IsAvatarColour(uint32_t colour)
{
    const int r = int(colour >> 16 & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour & 0xFF);
    return b > 140 && b > r + 60 && b > g + 30;
}

// Whether the colour is within tol of each channel of expected (a JPEG moves colours a little).
bool IsNear(uint32_t colour, uint32_t expected, int tol)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(colour >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tol)
            return false;
    return true;
}

// The sample install's minimap (its frame 316 pixels wide, 5 from the right edge, the map area 128 x
// 128 pixels at its x 184 over the field's 0 to 128 both ways): the picture's green at points off
// its grid and off the arrow, and the arrow's red within two pixels of the avatar's mapped point.
const int MINIMAP_WIDTH = 316, MAP_AREA_X = 184;

bool ShowsMinimap(const RaPicture &shot, int width, const VaVector3 &avatar)
{
    const int left = width - MINIMAP_WIDTH - 5 + MAP_AREA_X, top = 0;
    int green = 0;
    // Half a grid step from the lines, which lie every 32 texels, every 16 pixels on the screen.
    for (const auto &[x, y] : {std::pair{8, 8}, std::pair{40, 72}, std::pair{104, 104}, std::pair{72, 40}})
        if (IsNear(shot.At(left + x, top + y), 0x6E9A5A, 24))
            ++green;
    const float sx = float(left) + avatar.x / 128.0f * 128.0f, sy = float(top) + (1.0f - avatar.z / 128.0f) * 128.0f;
    bool arrow = false;
    for (int dy = -2; dy <= 2 && !arrow; ++dy)
        for (int dx = -2; dx <= 2 && !arrow; ++dx)
            arrow = IsNear(shot.At(int(sx) + dx, int(sy) + dy), 0xFF2020, 60);
    std::printf("minimap at x %d: %d green points, arrow at (%.1f, %.1f) %s; colours %06X %06X\n", left, green,
                double(sx), double(sy), arrow ? "red" : "not red", shot.At(left + 8, 8), shot.At(int(sx), int(sy)));
    return green == 4 && arrow;
}

// The status panel at the minimap's top left, beside the map: the names of its HP and experience bars
// and the HP bar are drawn in their colours, not the white of the scene and of the value boxes.
bool ShowsStatusPanel(const RaPicture &shot, int width)
{
    const int left = width - MINIMAP_WIDTH - 5, top = 0;
    int drawn = 0;
    for (const auto &[x, y] : {std::pair{2, 2}, std::pair{60, 4}, std::pair{2, 30}, std::pair{20, 32}})
        if (!IsNear(shot.At(left + x, top + y), 0xFFFFFF, 8))
            ++drawn;
    std::printf("status panel at (%d, %d): %d of 4 points drawn\n", left, top, drawn);
    return drawn >= 3;
}

// The log's lines that tell of a file the game looked for and did not find or could not use: the
// archives' own line for an entry they do not hold, and the lines of the readers that open files
// otherwise (the 3D library's pictures, the map's pictures, the water, the land types, the texts)
// or refuse one (the notice table).
std::string MissingFileLines(const std::string &log)
{
    static const char *const s_Signs[] = {"unable to find file", "no such file in the archive",
                                          "Unable to open",      "Failed to open",
                                          "is missing",          "is not in the",
                                          "; no notices"};
    std::string missing;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        for (const char *sign : s_Signs)
            if (line.find(sign) != std::string::npos)
            {
                missing += line + "\n";
                break;
            }
    return missing;
}

// The field-entry alarm: the popup with a title (the sample install's alarm page puts it 420 x 70,
// centred, 200 from the top, on a dark backdrop) writes its message in white over the backdrop. The
// points of its message area that are drawn dark, and those that are text.
std::pair<int, int> AlarmPixels(const RaPicture &shot, int width)
{
    const int left = (width - 420) / 2, top = 224;
    int dark = 0, text = 0;
    for (int y = top; y < top + 46; ++y)
        for (int x = left; x < left + 420; ++x)
        {
            const uint32_t c = shot.At(x, y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r < 120 && g < 120 && b < 140)
                ++dark;
            else if (r > 200 && g > 200 && b > 200)
                ++text;
        }
    std::printf("field-entry alarm at (%d, %d): %d dark and %d bright points\n", left, top, dark, text);
    return {dark, text};
}

RaCCharacter *OwnAvatar()
{
    RaCGameEngine *engine = RaCGameEngine::m_pThis;
    return engine ? dynamic_cast<RaCCharacter *>(engine->FindObject(GetGameDetail(0))) : nullptr;
}

int AvatarState()
{
    RaCCharacter *avatar = OwnAvatar();
    return avatar ? avatar->GetCurState() : -1;
}
} // namespace

TEST(RaGameEngineDX9, OfflinePlayEntersTheSampleFieldAndWalksWhereThePlayerClicks)
{
    RaGameRun run;
    ASSERT_TRUE(run.Prepare("-noser", false));
    const std::set<std::string> socketsBefore = InternetSockets();
    // The start-up.
    ASSERT_TRUE(run.Start());
    DebugCapture &log = run.m_Log;
    {
        const std::string text = log.Text();
        EXPECT_EQ(std::string::npos, text.find("Failed.")) << text;
        EXPECT_NE(std::string::npos, text.find("Initialize Script Engine...\nOk.\n")) << text;
    }

    // The field loads within a bounded number of frames (about ten on the sample install).
    bool entered = false;
    for (int i = 0; i < 600 && !entered; ++i)
    {
        ASSERT_EQ(1, run.Frame()) << log.Text();
        entered = GetCurrentFieldID() == 2 && GetGameDetail(7) == 0 && OwnAvatar() && AvatarState() == 1;
    }
    ASSERT_TRUE(entered) << "frames: " << run.m_nFrames << "\nfield " << GetCurrentFieldID() << " detail 7 "
                         << GetGameDetail(7) << " avatar " << (OwnAvatar() != nullptr) << " state " << AvatarState()
                         << "\n"
                         << log.Text();
    const VaVector3 start = GetMyAvatarPosition();
    std::printf("field %d entered after %d frames; the own avatar at (%g, %g) in state %d\n", GetCurrentFieldID(),
                run.m_nFrames, double(start.x), double(start.z), AvatarState());
    // The middle of cell (65, 115).
    EXPECT_EQ(65.5f, start.x);
    EXPECT_EQ(115.5f, start.z);

    EXPECT_EQ(socketsBefore, InternetSockets()) << "offline play opens no socket";

    // The game window, whose client area is the back buffer.
    HWND window = GetGameWindow();
    ASSERT_NE(nullptr, window);
    RECT client = {};
    ASSERT_TRUE(GetClientRect(window, &client));
    const int width = client.right - client.left, height = client.bottom - client.top;

    // Print Screen writes a JPEG of the back buffer's size into the user's data folder: one new file
    // each time, read back here.
    // The back buffer is kept too, under the name, for a person to look at.
    std::set<std::string> shotsSeen;
    RaShotBook shots(run.m_Bin, "offline");
    auto takeShot = [&](const std::string &name) -> RaPicture {
        PostMessageA(window, WM_KEYDOWN, VK_SNAPSHOT, 0);
        PostMessageA(window, WM_KEYUP, VK_SNAPSHOT, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(1, run.Frame());
        shots.KeepScreen(name);
        std::vector<std::string> added;
        std::error_code ec;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(run.Data(), ec))
            if (entry.path().extension() == ".JPG" && shotsSeen.insert(entry.path().string()).second)
                added.push_back(entry.path().string());
        EXPECT_EQ(1u, added.size());
        if (added.empty())
            return RaPicture();
        EXPECT_EQ(std::make_pair(width, height), JpegSize(added[0]));
        return DecodeJpeg(added[0]);
    };
    // The avatar's colour somewhere on its box, which stands on the ground at the position.
    auto avatarAt = [&](const RaPicture &shot, const VaVector3 &position) {
        for (float y : {0.3f, 0.6f, 0.9f})
        {
            const RaScreenPoint p = Project(position.x, y, position.z, width, height);
            if (IsAvatarColour(shot.At(p.x, p.y)))
                return true;
        }
        return false;
    };

    // Entered: the avatar drawn where it stands, the ground (not the avatar) beside it. The loading
    // screen keeps the field hidden until the fade that ends the load clears it: the field is looked
    // at once the fade has run out.
    for (int i = 0; i < 300 && RaCScreenFadeFrame::GetInstance() &&
                    RaCScreenFadeFrame::GetInstance()->GetPhase() != RaCScreenFadeFrame::PHASE_END;
         ++i)
        ASSERT_EQ(1, run.Frame());
    shots.SetStep("the start-up without a server (-noser)");
    const RaPicture inField = takeShot("field");
    ASSERT_EQ(width, inField.width);
    ASSERT_EQ(height, inField.height);
    EXPECT_TRUE(avatarAt(inField, start)) << "the avatar is not drawn where it stands";
    {
        const RaScreenPoint beside = Project(start.x + 3.0f, 0.0f, start.z, width, height);
        const uint32_t ground = inField.At(beside.x, beside.y);
        EXPECT_FALSE(IsAvatarColour(ground)) << std::hex << ground;
        EXPECT_NE(0u, ground) << "beside the avatar lies the ground";
    }

    // The minimap in the top-right corner: the field's picture fills its map area, and the own
    // avatar's arrow (the red cell 0 of the icon sheet) lies where the avatar maps to.
    EXPECT_TRUE(ShowsMinimap(inField, width, start)) << "no minimap with its arrow";
    // The status panel below the map: its bars and boxes differ from the scene behind them.
    EXPECT_TRUE(ShowsStatusPanel(inField, width)) << "no status panel";

    // The field-entry alarm, shown for 1.6 s once the screen has faded in: its message in white on
    // its backdrop in the middle of the screen.
    RaCAlmMsgT1Frame *alarm = GetAlmMsgMgr()->GetT1();
    ASSERT_NE(nullptr, alarm) << "the alarm page is not bound";
    for (int i = 0; i < 300 && !static_cast<MIBase2D *>(alarm)->IsVisible(); ++i)
        ASSERT_EQ(1, run.Frame());
    ASSERT_TRUE(static_cast<MIBase2D *>(alarm)->IsVisible()) << "no field-entry alarm";
    // It comes when the screen, black while the field loaded, starts to clear: the shot waits for
    // the fade's end.
    for (int i = 0; i < 300 && RaCScreenFadeFrame::GetInstance() &&
                    RaCScreenFadeFrame::GetInstance()->GetPhase() != RaCScreenFadeFrame::PHASE_END;
         ++i)
        ASSERT_EQ(1, run.Frame());
    ASSERT_TRUE(static_cast<MIBase2D *>(alarm)->IsVisible()) << "the alarm went before the screen cleared";
    shots.SetStep("the screen faded in after the field's load");
    const auto [alarmDark, alarmText] = AlarmPixels(takeShot("field-entry-alarm"), width);
    EXPECT_GT(alarmDark, 420 * 46 / 2) << "the field-entry alarm is not drawn";
    EXPECT_GT(alarmText, 50) << "the field-entry alarm without its message";

    // A left click on the ground six cells away walks the avatar there, cell by cell.
    const int targetX = 71, targetZ = 115;
    const RaScreenPoint click = Project(float(targetX) + 0.5f, 0.0f, float(targetZ) + 0.5f, width, height);
    const LPARAM at = MAKELPARAM(click.x, click.y);
    PostMessageA(window, WM_MOUSEMOVE, 0, at);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(window, WM_LBUTTONUP, 0, at);
    std::vector<std::pair<int, int>> cells{{Cell(start.x), Cell(start.z)}};
    bool walked = false, stopped = false;
    for (int i = 0; i < 900 && !stopped; ++i)
    {
        ASSERT_EQ(1, run.Frame());
        const VaVector3 now = GetMyAvatarPosition();
        const int state = AvatarState();
        std::printf("frame %d: (%.3f, %.3f) state %d\n", run.m_nFrames, double(now.x), double(now.z), state);
        walked = walked || state == 2;
        stopped = walked && state == 1;
        if (cells.back() != std::make_pair(Cell(now.x), Cell(now.z)))
            cells.emplace_back(Cell(now.x), Cell(now.z));
    }
    EXPECT_TRUE(walked) << "the click at (" << click.x << ", " << click.y << ") started no walk";
    EXPECT_TRUE(stopped) << "the walk did not end";
    for (size_t i = 1; i < cells.size(); ++i)
    {
        EXPECT_LE(std::abs(cells[i].first - cells[i - 1].first), 1) << i;
        EXPECT_LE(std::abs(cells[i].second - cells[i - 1].second), 1) << i;
        EXPECT_EQ(1, IsMovableTerrain(cells[i].first, cells[i].second)) << cells[i].first << ", " << cells[i].second;
    }
    EXPECT_EQ(std::make_pair(targetX, targetZ), cells.back());

    // The avatar drawn at its new place, and no longer at the old one (both seen through the follow
    // camera's view as it is now).
    const VaVector3 end = GetMyAvatarPosition();
    shots.SetStep("a left click on the ground six cells away");
    const RaPicture after = takeShot("walked");
    ASSERT_EQ(width, after.width);
    ASSERT_EQ(height, after.height);
    EXPECT_TRUE(avatarAt(after, end)) << "the avatar is not drawn where it stands";
    EXPECT_FALSE(avatarAt(after, start)) << "the avatar is still drawn where it started";

    // The main menu at the bottom right; a click on its status button opens the status window.
    {
        RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
        RaCControl *screen = ui ? ui->GetControl(1) : nullptr;
        ASSERT_NE(nullptr, screen);
        RaCFrameRoot *root = screen->GetFrameRoot();
        auto *menu = RaCFrameCommon::AsFrame(root->FindFrameById(RaFindUIClassID("RaCGameMainMenuFrame")));
        ASSERT_NE(nullptr, menu) << "no main menu";
        MIBase2D *node = static_cast<MIBase2D *>(menu);
        EXPECT_TRUE(node->IsVisible());
        RECT rect = {};
        POINT position = {};
        node->GetRect(&rect);
        node->GetPosition(&position);
        EXPECT_EQ(width - (rect.right - rect.left), position.x);
        EXPECT_EQ(height - (rect.bottom - rect.top), position.y);
        MIBase2D *button = menu->FindChildById(21506);
        ASSERT_NE(nullptr, button);
        POINT at = {};
        RECT size = {};
        button->GetPosition(&at);
        button->GetRect(&size);
        const LPARAM press = MAKELPARAM(position.x + at.x + (size.right - size.left) / 2,
                                        position.y + at.y + (size.bottom - size.top) / 2);
        const uint32_t status = RaFindUIClassID("RaCGameAvatarStatusFrame");
        EXPECT_FALSE(root->IsFrameShownById(status));
        // The menu takes a selection half a second after its set-up at the earliest.
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(1, run.Frame());
        PostMessageA(window, WM_MOUSEMOVE, 0, press);
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, press);
        PostMessageA(window, WM_LBUTTONUP, 0, press);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, run.Frame());
        EXPECT_TRUE(root->IsFrameShownById(status)) << "the status button opened no status window";
        shots.SetStep("a click on the main menu's status button");
        shots.KeepScreen("status");
        // The same button closes it again, past the half second between two selections.
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(1, run.Frame());
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, press);
        PostMessageA(window, WM_LBUTTONUP, 0, press);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, run.Frame());
        EXPECT_FALSE(root->IsFrameShownById(status));
    }

    // The chat bodies at the bottom left: Enter gives the input line the focus, the typed line goes
    // out with the next Enter and comes back in log 0 after the own name, in the lowest line.
    {
        RaCChatWindow &chat = *GetChatWindow();
        EXPECT_TRUE(chat.IsChatShown()) << "the chat is not shown";
        RaCChatBodyCtrl *bodies = chat.GetController();
        ASSERT_NE(nullptr, bodies);
        RaCFrameCommon *insert = bodies->GetInsertBody();
        RaCFrameCommon *lines = bodies->GetLineBody();
        ASSERT_NE(nullptr, insert);
        ASSERT_NE(nullptr, lines);
        POINT at = {};
        RECT rect = {};
        static_cast<MIBase2D *>(insert)->GetPosition(&at);
        static_cast<MIBase2D *>(insert)->GetRect(&rect);
        EXPECT_EQ(0, at.x);
        EXPECT_EQ(height - (rect.bottom - rect.top), at.y);
        PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(window, WM_KEYUP, VK_RETURN, 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, run.Frame());
        EXPECT_TRUE(chat.HasInputFocus()) << "Enter gave the input line no focus";
        for (char c : std::string("hello"))
            PostMessageA(window, WM_CHAR, static_cast<BYTE>(c), 1);
        PostMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageA(window, WM_KEYUP, VK_RETURN, 0);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, run.Frame());
        RaCChatLog *log = GetChatMgr()->GetLog(0);
        ASSERT_NE(nullptr, log);
        ASSERT_LT(0, log->GetLineCount());
        const char *name = GetCharacterName(GetGameDetail(0));
        EXPECT_EQ(std::string(name ? name : "") + "> hello", log->GetLineText(log->GetLineCount() - 1));
        EXPECT_FALSE(chat.HasInputFocus()) << "without keep-input the focus goes";

        // On the screen: the lowest line of the line body, on its bright backdrop, holds the dark text.
        POINT linesAt = {};
        RECT linesRect = {};
        static_cast<MIBase2D *>(lines)->GetPosition(&linesAt);
        static_cast<MIBase2D *>(lines)->GetRect(&linesRect);
        shots.SetStep("Enter, \"hello\" typed and Enter");
        const RaPicture shot = takeShot("chat");
        ASSERT_EQ(width, shot.width);
        int bright = 0, dark = 0;
        const int bottom = linesAt.y + (linesRect.bottom - linesRect.top);
        for (int y = bottom - 18; y < bottom - 2; ++y)
            for (int x = linesAt.x + 4; x < linesAt.x + 200; ++x)
            {
                const uint32_t c = shot.At(x, y);
                const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
                if (r > 150 && g > 150 && b > 150)
                    ++bright;
                else if (r < 90 && g < 90 && b < 90)
                    ++dark;
            }
        std::printf("chat line at (%d, %d): %d bright and %d dark points\n", linesAt.x, bottom - 18, bright, dark);
        EXPECT_GT(bright, 196 * 16 / 2) << "the chat's line body is not drawn";
        EXPECT_GT(dark, 20) << "the typed line is not drawn";
    }

    // The inventory, opened as the main menu opens it (its button, its hot key): the window's
    // translucent dark backdrop darkens the scene where it lies.
    {
        RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
        RaCControl *screen = ui ? ui->GetControl(1) : nullptr;
        ASSERT_NE(nullptr, screen);
        RaCFrameRoot *root = screen->GetFrameRoot();
        const uint32_t inventory = RaFindUIClassID("RaCGameInvenFrame");
        auto *frame = RaCFrameCommon::AsFrame(root->FindFrameById(inventory));
        ASSERT_NE(nullptr, frame) << "no inventory window";
        EXPECT_FALSE(root->IsFrameShownById(inventory));
        shots.SetStep("the chat line sent");
        const RaPicture before = takeShot("before-inventory");
        // The menu takes a selection half a second after the last one at the earliest.
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(1, run.Frame());
        ASSERT_NE(nullptr, g_RaUICalls.pfnRaCGameMainMenuFrameSelectMenu);
        g_RaUICalls.pfnRaCGameMainMenuFrameSelectMenu(4, 1);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(1, run.Frame());
        ASSERT_TRUE(root->IsFrameShownById(inventory)) << "the main menu opened no inventory";
        POINT at = {};
        RECT rect = {};
        static_cast<MIBase2D *>(frame)->GetPosition(&at);
        static_cast<MIBase2D *>(frame)->GetRect(&rect);
        shots.SetStep("the main menu's inventory entry chosen");
        const RaPicture shown = takeShot("inventory");
        ASSERT_EQ(width, shown.width);
        ASSERT_EQ(width, before.width);
        const auto sum = [](uint32_t c) { return int(c >> 16 & 0xFF) + int(c >> 8 & 0xFF) + int(c & 0xFF); };
        int darker = 0, seen = 0;
        for (int y = std::max(0, int(at.y)); y < std::min(height, int(at.y + rect.bottom - rect.top)); y += 4)
            for (int x = std::max(0, int(at.x)); x < std::min(width, int(at.x + rect.right - rect.left)); x += 4)
            {
                ++seen;
                if (sum(shown.At(x, y)) + 45 < sum(before.At(x, y)))
                    ++darker;
            }
        std::printf("inventory at (%d, %d): %d of %d points darker\n", int(at.x), int(at.y), darker, seen);
        EXPECT_GT(seen, 0) << "the inventory lies off the screen";
        EXPECT_GT(darker, seen / 2) << "the inventory window is not drawn";
    }

    // The sample install holds every file the game opened on the way: start-up, the field, the walk,
    // the menu.
    EXPECT_EQ("", MissingFileLines(log.Text())) << "files the sample install lacks";
    // ... and every text the screens printed.
    EXPECT_EQ("", RaMissingTextLines(log.Text())) << "texts the sample install's table lacks";
}
