#include "SbSampleInstall.h"
#include "RaCCharacterMovingMgr.h"
#include "RaTuneValue.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "MBase2D.h"
#include "Platform/Files/WinReg.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/ScopedEnv.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include "VaCHARSHAPE.h"
#include "VaImageFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include <tuple>

namespace fs = std::filesystem;

namespace
{
// The sources copied to a scratch folder, where a test may spoil one of them.
class SbSampleInstallTest : public ::testing::Test
{
  protected:
    SbSampleInstallTest()
    {
        fs::copy(SB_SAMPLE_SOURCES, Sources(), fs::copy_options::recursive);
    }
    std::string Sources() const
    {
        return m_dir.File("sources");
    }
    std::string Install() const
    {
        return m_dir.File("install");
    }
    // An install of the sources as they stand, built once for the tests that only read it (a full
    // build takes seconds in the sanitizer build); empty when the build failed.
    static const std::string &PristineInstall()
    {
        static ScratchDir folder;
        static const std::string install = [] {
            std::string error;
            const std::string path = folder.File("install");
            const bool built = SbSampleInstall::Build(SB_SAMPLE_SOURCES, path, error);
            EXPECT_TRUE(built) << error;
            return built ? path : std::string();
        }();
        return install;
    }
    ScratchDir m_dir;
};

// The rows of a deciphered table: the row count and the bytes after it.
int32_t RowCount(DecryptManager &table)
{
    return table.GetBytesLeft() >= 4 ? table.GetInt() : -1;
}
// Each line of a page's frame source that has two words: its kind, its second word and the rest.
void ForEachFrameLine(const char *file,
                      const std::function<void(const std::string &, const std::string &, std::istringstream &)> &line)
{
    std::istringstream lines(ReadWholeFile(std::string(SB_SAMPLE_SOURCES) + "/" + file));
    for (std::string text; std::getline(lines, text);)
    {
        std::istringstream fields(text);
        std::string kind, name;
        if (fields >> kind >> name)
            line(kind, name, fields);
    }
}
// A rectangle of a page's frame source, with its control id (0 for a frame).
struct PageRect
{
    int id = 0, x = 0, y = 0, w = 0, h = 0;
};

bool Overlap(const PageRect &a, const PageRect &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A rectangle in a window's own coordinates lies inside the window.
bool Inside(const PageRect &r, const PageRect &window)
{
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= window.w && r.y + r.h <= window.h;
}

// A window of a page's frame source: its rectangle and its own controls, each with its class.
struct PageWindow
{
    PageRect rect;
    std::vector<std::pair<std::string, PageRect>> controls;

    // The controls of a class, or (same false) of every other class.
    std::vector<PageRect> Of(const std::string &kind, bool same = true) const
    {
        std::vector<PageRect> found;
        for (const auto &[name, r] : controls)
            if ((name == kind) == same)
                found.push_back(r);
        return found;
    }
};

PageWindow ReadWindow(const char *file, const std::string &window)
{
    PageWindow read;
    std::string frame;
    ForEachFrameLine(file, [&](const std::string &kind, const std::string &name, std::istringstream &fields) {
        std::string parent;
        PageRect r;
        if (kind == "frame")
            frame = name;
        if (kind == "frame" && name == window && fields >> parent >> r.x >> r.y >> r.w >> r.h)
            read.rect = r;
        if (kind == "control" && frame == window && fields >> r.id >> r.x >> r.y >> r.w >> r.h)
            read.controls.emplace_back(name, r);
    });
    return read;
}

// A picture of the archive, decoded; false when it is missing or cannot be read.
bool ReadArchivePicture(KoCIRD &archive, const char *name, VaIMAGE &image)
{
    std::string bytes;
    return vaReadArchiveFile(&archive, name, bytes) && vaDecodeImage(bytes.data(), bytes.size(), image);
}
} // namespace

TEST_F(SbSampleInstallTest, TheInstallOpensAsTheGameExpects)
{
    std::string error;
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    // Twice: a second build replaces what the first made.
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;

    int archives = 0;
    for (const auto &entry : fs::recursive_directory_iterator(Install() + "/Models"))
    {
        if (entry.path().extension() != ".IRD")
            continue;
        ++archives;
        KoCIRD ird;
        EXPECT_TRUE(ird.OpenIRD(entry.path().c_str(), 1)) << entry.path();
    }
    EXPECT_EQ(26, archives);
    EXPECT_TRUE(fs::exists(Install() + "/Models/Terrain/Object/PointLight/PointLight.IRD"));
    // The pages are made as every other file of the install is, readable by whoever runs the game.
    const fs::perms made = fs::status(Install() + "/_L.clt").permissions();
    EXPECT_NE(fs::perms::none, made & fs::perms::owner_read);
    int pages = 0;
    for (const auto &page : fs::recursive_directory_iterator(Install()))
        if (page.path().extension() == ".mpd")
        {
            ++pages;
            EXPECT_EQ(made, fs::status(page.path()).permissions()) << page.path();
        }
    EXPECT_EQ(26, pages);
    EXPECT_FALSE(fs::exists(Install() + "/.staging"));

    // The system messages: one row, id 1, three empty texts.
    KoCIRD clt;
    ASSERT_TRUE(clt.OpenIRD((Install() + "/Models/CLT/CLT.IRD").c_str(), 1));
    KoCIRDFile *entry = clt.OpenFile("MATCHING_SYS_MSG.clt");
    ASSERT_NE(nullptr, entry);
    KoIRDFILEINFO info;
    ASSERT_TRUE(entry->GetFileInfo(&info));
    FILE *fp = entry->GetFilePointer();
    DecryptManager messages;
    ASSERT_TRUE(messages.ReadCltFile(fp, &info));
    clt.CloseFile(entry);
    EXPECT_EQ(1, RowCount(messages));
    EXPECT_EQ(1, messages.GetInt());
    for (int column = 0; column < 3; ++column)
    {
        char16_t *text = messages.GetWordString();
        EXPECT_EQ(std::u16string(), std::u16string(text));
        delete[] text;
    }
    EXPECT_EQ(0u, messages.GetBytesLeft());

    FILE *locale = std::fopen((Install() + "/_L.clt").c_str(), "rb");
    ASSERT_NE(nullptr, locale);
    DecryptManager texts;
    ASSERT_TRUE(texts.ReadCltFile(locale, nullptr));
    std::fclose(locale);
    // Every row of the source (the line of column types aside), sorted: the NPC's line for no
    // matching situation first, 0 with its id, its name, its empty first text and its second.
    const std::string rows = ReadWholeFile(std::string(SB_SAMPLE_SOURCES) + "/files/_L.tsv");
    const int32_t rowCount = RowCount(texts);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n') - 1, rowCount);
    EXPECT_LE(45, rowCount) << "the login warning's 23 and the item descriptions' 22";
    EXPECT_EQ(0, texts.GetInt());
    for (const char16_t *expected : {u"NPC_TRADE_DEFAULT", u"", u"What can I do for you?"})
    {
        char16_t *text = texts.GetWordString();
        EXPECT_EQ(std::u16string(expected), std::u16string(text));
        delete[] text;
    }
    // Text 7, the damaged files' box, in both columns: the page loader shows the first, the tuning
    // file's loader the second.
    EXPECT_EQ(7, texts.GetInt());
    const char16_t *const damaged = u"The game's files are damaged. Please install the game again.";
    for (const char16_t *expected : {u"FILES_DAMAGED", damaged, damaged})
    {
        char16_t *text = texts.GetWordString();
        EXPECT_EQ(std::u16string(expected), std::u16string(text));
        delete[] text;
    }

    const std::string options = ReadWholeFile(Install() + "/Sobeting.qcf");
    ASSERT_EQ(100u, options.size());
    uint32_t version = 0, width = 0, effectVolume = 0;
    std::memcpy(&version, options.data(), 4);
    std::memcpy(&width, options.data() + 4 + 1 * 4, 4);
    std::memcpy(&effectVolume, options.data() + 4 + 15 * 4, 4);
    EXPECT_EQ(20050810u, version);
    EXPECT_EQ(1024u, width);
    EXPECT_EQ(255u, effectVolume);
    EXPECT_EQ("1\n", ReadWholeFile(Install() + "/verinfo.pkg"));

    // The tuning values, as the game reads them.
    ASSERT_EQ(1, LoadTuneValues((Install() + "/Models/Sobeting.qiv").c_str()));
    EXPECT_EQ(1, GetTuneValueInt(FindTuneValue("NumCameras")));
    EXPECT_EQ(1, GetTuneValueInt(FindTuneValue("Cam1_Type")));
    EXPECT_EQ(RaTuneValue::TYPE_INT, FindTuneValue("NumCameras")->GetType());
    ClearTuneValues();

    // The registry store of the install's own config folder.
    ScopedEnv config("XDG_CONFIG_HOME", SbSampleInstall::ConfigHome(Install()));
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting", 0, KEY_READ, &key));
    char text[512] = {};
    DWORD size = sizeof(text);
    DWORD type = 0;
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE *>(text), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(fs::absolute(Install()).lexically_normal().string(), text);
    size = sizeof(text);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE *>(text), &size));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quarnetz\\Sorbeting\\Patcher", 0, KEY_READ, &key));
    uint32_t patch = 0;
    size = sizeof(patch);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE *>(&patch), &size));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    EXPECT_EQ(1u, patch);
    RegCloseKey(key);
}

TEST_F(SbSampleInstallTest, BadSourcesStopTheBuildWithTheirFileAndLine)
{
    const struct
    {
        const char *file;
        const char *text;
        const char *reported; // after the file's path
    } cases[] = {
        // The picture sources' cases stand in a picture of their own that sorts before the UI
        // archive's large pictures, which are not encoded again for each.
        {"files/_L.tsv", "Int\tText\n", ": line 1: unknown kind Text"},
        {"archives/CLT/MATCHING_SYS_MSG.tsv", "Int\tWordString\n1\n", ": line 2: 1 cells, 2 kinds"},
        {"archives/CLT/MATCHING_SYS_MSG.tsv", "Int\nseven\n", ": line 2: not a 32-bit number"},
        {"archives.txt", "Avatar\tAvatar\n\nItem\n", ":3: not \"folder<TAB>name\""},
        {"archives.txt", "..\\..\\etc\tpasswd\n", ":1: not \"folder<TAB>name\""},
        {"options.txt", "1\n2\nwide\n", ":3: not a number: wide"},
        {"options.txt", "1 # too few\n", ": 1 options, not 24"},
        {"registry.txt", "# a comment\nSoftware\\X\tVersion\tbinary\t1\n",
         ":2: not \"key<TAB>name<TAB>sz|dword<TAB>value\""},
        {"tuning.txt", "NumCameras\tint\tone\n", ":1: not a number: one"},
        {"tuning.txt", "A\tint\t1\nCamFovU\tfloat\t1e99\n", ":2: not a number: 1e99"},
        {"tuning.txt", "Title\tbytes\tx\n", ":1: not \"name<TAB>int|float|text<TAB>value\""},
        {"tuning.txt", "NumCameras\t1\n", ":1: not \"name<TAB>int|float|text<TAB>value\""},
        {"archives/Font/NanumGothic.ttf.copy", "fonts/NanumGothic.ttf\n",
         ": not an absolute path: fonts/NanumGothic.ttf"},
        {"archives/UI/0.solid", "2 2\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "0 2 FFFFFF\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "2 1025 FFFFFF\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "2 2 FFFFFG\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "2 2 FFFFFF 1\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "2 2 FFFFFF\n1 1 000000\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "2 2 FFFFFF\ncell 1 1 2 1 000000\n",
         ":2: not \"cell x y width height colour\" inside the picture"},
        {"archives/UI/0.solid", "2 2 FFFFFF\ncell 0 0 1 1 00000000\n",
         ":2: not \"cell x y width height colour\" inside the picture"},
        {"archives/UI/0.solid", "8 8 FFFFFF 000000 1 grid 1\n", ":1: not \"width height RRGGBB\""},
        {"archives/UI/0.solid", "8 8 FFFFFF 000000 1 lines 4\n", ":1: not \"width height RRGGBB\""},
        {"archives/Terrain/Map/TestField/TestField.jpg.solid", "8 8 80FFFFFF\n", ":1: not \"width height RRGGBB\""},
        {"archives/Terrain/Map/TestField/TestField.pos.floats", "0 0\n128 x\n", ":2: not a number: x"},
        {"archives/Terrain/Map/TestField/TestField.pos.floats", "0 0 128 1e99\n", ":1: not a number: 1e99"},
        {"pages.txt", "common.mpd\troot\n..\n", ":2: not \"name\" or \"name<TAB>root\""},
        {"pages.txt", "..\\..\\etc.mpd\n", ":1: not \"name\" or \"name<TAB>root\""},
        {"pages.txt", "Login.mpd\tframes\n", ":1: not \"name\" or \"name<TAB>root\""},
        {"Login.mpd.frames", "window\tRaCGameLoginAnna\n", ":1: not a frame or a control line"},
        {"Login.mpd.frames", "frame\tRaCNoSuchFrame\t-\t0 0 10 10\n",
         ":1: no frame class of the game's class table: RaCNoSuchFrame"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 10\n", ":1: not \"x y width height\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 -1 10\n", ":1: not \"x y width height\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginFrame\tRaCGameLoginAnna\t0 0 10 10\n",
         ":1: no frame RaCGameLoginAnna above this line"},
        {"Login.mpd.frames", "control\tMButton\t1\t0 0 10 10\t1\n", ":1: a control before any frame"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMNoSuch\t1\t0 0 1 1\t1\n",
         ":2: no kit control class MNoSuch"},
        // Game controls are written on their kit bases (a static, an edit box, a button, a list
        // box); a control class is no frame, nor a frame a control.
        {"Login.mpd.frames", "frame\tRaCRenderItemDesc\t-\t0 0 9 9\n",
         ":1: no frame class of the game's class table: RaCRenderItemDesc"},
        {"Login.mpd.frames", "frame\tRaCQuestList\t-\t0 0 9 9\n",
         ":1: no frame class of the game's class table: RaCQuestList"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tRaCMPD_chat_up_body\t1\t0 0 1 1\t1\n",
         ":2: no kit control class RaCMPD_chat_up_body"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tRaCGameLoginFrame\t1\t0 0 1 1\t1\n",
         ":2: no kit control class RaCGameLoginFrame"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMButton\tone\t0 0 1 1\t1\n",
         ":2: not a control id and hexadecimal style bits"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMButton\t1\t0 0 1 1\tZ\n",
         ":2: not a control id and hexadecimal style bits"},
        {"Login.mpd.frames", "font\tUIFont\tNanumGothic\n", ":1: not \"font<TAB>name<TAB>face<TAB>height\""},
        {"Login.mpd.frames", "font\tUIFont\tNanumGothic\t0\n", ":1: not \"font<TAB>name<TAB>face<TAB>height\""},
        {"Login.mpd.frames", "font\tUIFont\tNanumGothic\t12px\n", ":1: not \"font<TAB>name<TAB>face<TAB>height\""},
        // Name and picture lines need a frame or control above them; a picture a picture control
        // or a button.
        {"Login.mpd.frames", "name\tpanel\n", ":1: a name before any frame or control"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\nname\n", ":2: not \"name<TAB>widget name\""},
        {"Login.mpd.frames", "picture\tFF000000\n", ":1: a picture without a frame or static control"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\npicture\tblack\n",
         ":2: not \"picture<TAB>AARRGGBB\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\npicture\tFF00000\n",
         ":2: not \"picture<TAB>AARRGGBB\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\npicture\tFF000000\tFF00000G\n",
         ":2: not \"picture<TAB>AARRGGBB\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 0 9\npicture\tFF000000\n",
         ":2: a picture without a frame or static control"},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMEditBox\t1\t0 0 1 1\t1\npicture\tFF000000\n",
         ":3: a picture without a frame or static control"},
        // A button takes one look for all its states or one per state.
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMButton\t1\t0 0 5 5\t1\nname\tb\npicture\tFF000000\tFF000001\n",
         ":4: not one look or a look per state (4) of the button above"},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMCheckButton\t1\t0 0 5 5\t1\npicture\tFF000000\tFF000001"
         "\tFF000002\tFF000003\n",
         ":3: not one look or a look per state (5) of the button above"},
        // Every text is written, or the line stops the build: a text needs a font and a control
        // that shows it.
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMButton\t1\t0 0 5 5\t1\tOK\n",
         ":2: a text without a font line above it"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMStatic\t1\t0 0 5 5\t1\tTitle\n",
         ":2: a text without a font line above it"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMEditBox\t1\t0 0 5 5\t1\tName\n",
         ":2: a text without a font line above it"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMScrollBar\t1\t0 0 5 5\t1\tUp\n",
         ":3: a text on a control that shows none: MScrollBar"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\tRows\n",
         ":3: a text on a control that shows none: MListBox"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMProgressBar\t1\t0 0 5 "
         "5\t1\tHP\n",
         ":3: a text on a control that shows none: MProgressBar"},
        // Columns belong to the list box above, as "text" (with the font), "none" or "image" with a
        // colour per icon.
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncolumn\tnone\t0 0\n",
         ":2: a column without a list box above it"},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\ttext\t0 5\n",
         ":3: a text column without a font line above it"},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\ticon\t0 5\n",
         ":3: not \"column<TAB>text|none<TAB>x width\""},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\tnone\t0 -5\n",
         ":3: not \"column<TAB>text|none<TAB>x width\""},
        // A picture column has a state per colour and at least a pixel of width.
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\tpicture\t0 5\n",
         ":3: not \"column<TAB>text|none<TAB>x width\" or \"column<TAB>picture<TAB>x width<TAB>AARRGGBB...\""},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\tpicture\t0 5\tFF2060FF\tred\n",
         ":3: not \"column<TAB>text|none<TAB>x width\" or \"column<TAB>picture"},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\ncolumn\tpicture\t0 0\tFF2060FF\n",
         ":3: not \"column<TAB>text|none<TAB>x width\" or \"column<TAB>picture"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncolumn\tpicture\t0 5\tFF2060FF\n",
         ":2: a column without a list box above it"},
        // Rows belong to the list box above: at least one, at least a pixel high.
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\nrows\t11 38\n",
         ":2: rows without a list box above them"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\nrows\t11\n",
         ":3: not \"rows<TAB>visible height\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\nrows\t0 38\n",
         ":3: not \"rows<TAB>visible height\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 5 5\t1\nrows\t11 38 2\n",
         ":3: not \"rows<TAB>visible height\""},
        // A scroll bar stands inside the list box above it.
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\nscroll\t0 0 4 9\n",
         ":2: scroll without a list box above it"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 9 9\t1\nscroll\t0 0 4\n",
         ":3: not \"scroll<TAB>x y width height\""},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMListBox\t1\t0 0 9 9\t1\nscroll\t6 0 4 9\n",
         ":3: a scroll bar outside its list box"},
        // A words line gives each state of the picture line just above it a word that fits it.
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 16\t1\n"
         "words\tOpen\n",
         ":4: not \"words<TAB>WORD...\", a word or \"-\" for each state of the picture line above"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 16\t1\n"
         "picture\tFFA8E0A8\n"
         "words\tOpen\n",
         ":5: not \"words<TAB>WORD...\""},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 16\t1\n"
         "picture\tFFA8E0A8\tFFF0A8A8\nwords\tOpen\n",
         ":5: not \"words<TAB>WORD...\""},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 16\t1\n"
         "picture\tFFA8E0A8\tFFF0A8A8\nname\tstate\nwords\tOpen\tClosed\n",
         ":6: not \"words<TAB>WORD...\""},
        {"Login.mpd.frames",
         "frame\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 16\t1\n"
         "picture\tFFA8E0A8\tFFF0A8A8\nwords\tOpen\tClosed\n",
         ":4: a text without a font line above it"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 30 16\t1\n"
         "picture\tFFA8E0A8\tFFF0A8A8\nwords\tOpen\tClosed for now\n",
         ":5: the word \"Closed for now\" does not fit its picture of 30 x 16"},
        {"Login.mpd.frames",
         "font\tUIFont\tNanumGothic\t12\nframe\tRaCGameLoginAnna\t-\t0 0 99 99\ncontrol\tMStatic\t1\t0 0 60 6\t1\n"
         "picture\tFFA8E0A8\tFFF0A8A8\nwords\t-\tOpen\n",
         ":5: the word \"Open\" does not fit its picture of 60 x 6"},
        // A colour line colours the edit box above it.
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncolour\tFFFFFFFF\n",
         ":2: a colour without an edit box above it"},
        {"Login.mpd.frames", "frame\tRaCGameLoginAnna\t-\t0 0 9 9\ncontrol\tMEditBox\t1\t0 0 9 9\t1\ncolour\twhite\n",
         ":3: not \"colour<TAB>AARRGGBB\""},
    };
    // The archives as archives.txt lists them ("Terrain\Map", "Map"), to build only the archive of a
    // bad archive source: packing the ones before it again for every case is what took this test
    // over a minute.
    const std::string archiveList = ReadWholeFile(Sources() + "/archives.txt");
    std::vector<std::pair<std::string, std::string>> archives;
    {
        std::istringstream list(archiveList);
        for (std::string line; std::getline(list, line);)
            if (const size_t tab = line.find('\t'); !line.empty() && line[0] != '#' && tab != std::string::npos)
            {
                std::string folder = line.substr(0, tab);
                std::replace(folder.begin(), folder.end(), '\\', '/');
                archives.emplace_back(folder, line);
            }
    }
    for (const auto &c : cases)
    {
        // One copy of the sources serves every case: the bad file is put back as it was after it.
        const std::string path = Sources() + "/" + c.file;
        const bool existed = fs::exists(path);
        const std::string original = existed ? ReadWholeFile(path) : std::string();
        WriteWholeFile(path, c.text);
        std::string file = c.file;
        if (file.rfind("archives/", 0) == 0)
        {
            std::string line;
            size_t longest = 0;
            for (const auto &[folder, entry] : archives)
                if (file.rfind("archives/" + folder + "/", 0) == 0 && folder.size() > longest)
                    longest = folder.size(), line = entry;
            ASSERT_FALSE(line.empty()) << c.file << " lies in no archive of archives.txt";
            WriteWholeFile(Sources() + "/archives.txt", line + "\n");
        }
        std::string error;
        EXPECT_FALSE(SbSampleInstall::Build(Sources(), Install(), error)) << c.file;
        EXPECT_NE(std::string::npos, error.find(path + c.reported)) << error;
        if (existed)
            WriteWholeFile(path, original);
        else
            fs::remove(path);
        WriteWholeFile(Sources() + "/archives.txt", archiveList);
    }
    EXPECT_FALSE(fs::exists(m_dir.File("etc")));
}

// The font archive holds "font.ini" and the face it names, copied from the system's file that the
// ".copy" source names; the game separates them onto disk.
TEST_F(SbSampleInstallTest, TheFontArchiveHoldsFontIniAndItsFace)
{
    const std::string &install = PristineInstall();
    ASSERT_FALSE(install.empty());
    KoCIRD fonts;
    ASSERT_TRUE(fonts.OpenIRD((install + "/Models/Font/Font.IRD").c_str(), 1));
    KoIRDFILEINFO info;
    KoCIRDFile *ini = fonts.OpenFile("font.ini");
    ASSERT_NE(nullptr, ini);
    ASSERT_TRUE(ini->GetFileInfo(&info));
    EXPECT_EQ(std::string("1\r\nNanumGothic.ttf\r\n").size(), info.dwLength);
    fonts.CloseFile(ini);
    KoCIRDFile *face = fonts.OpenFile("NanumGothic.ttf");
    ASSERT_NE(nullptr, face);
    ASSERT_TRUE(face->GetFileInfo(&info));
    EXPECT_EQ(fs::file_size("/usr/share/fonts/truetype/nanum/NanumGothic.ttf"), info.dwLength);
    fonts.CloseFile(face);
}

// The UI archive holds the pictures and texts the screens load: the screen fade's plain white BMP,
// the screen elements' TGA pictures, fully transparent at the size they are drawn from, the
// continue screen's translucent background and the intro's JPEG, each made from its ".solid"
// source, and the scrollers' texts without text. A TGA's colour may carry alpha; a BMP's or a
// JPEG's may not, and no side goes beyond 1024.
TEST_F(SbSampleInstallTest, TheUIArchiveHoldsThePicturesAndTextsTheScreensLoad)
{
    WriteWholeFile(Sources() + "/archives/UI/Odd.solid", "3 2 123456 # three wide: rows padded\n");
    WriteWholeFile(Sources() + "/archives/UI/Half.tga.solid", "3 2 80123456\n");
    WriteWholeFile(Sources() + "/archives/UI/Opaque.tga.solid", "1 1 654321\n");
    std::string error;
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    KoCIRD ui;
    ASSERT_TRUE(ui.OpenIRD((Install() + "/Models/UI/UI.IRD").c_str(), 1));
    const struct
    {
        const char *name;
        int width, height;
        uint32_t colour;
    } cases[] = {{"White.bmp", 2, 2, 0xFFFFFFFF},  {"Odd.bmp", 3, 2, 0xFF123456}, {"Half.tga", 3, 2, 0x80123456},
                 {"Opaque.tga", 1, 1, 0xFF654321}, {"notify.tga", 512, 32, 0},    {"notifyBottom.tga", 64, 64, 0},
                 {"MapLoadingBar.tga", 32, 32, 0}, {"bootybox.tga", 512, 512, 0}, {"boxsfx.tga", 512, 512, 0},
                 {"print_rank.tga", 256, 512, 0}};
    for (const auto &c : cases)
    {
        std::string bytes;
        ASSERT_TRUE(vaReadArchiveFile(&ui, c.name, bytes)) << c.name;
        VaIMAGE image;
        ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), image)) << c.name;
        EXPECT_EQ(c.width, image.width) << c.name;
        EXPECT_EQ(c.height, image.height) << c.name;
        ASSERT_EQ(size_t(c.width * c.height), image.argb.size()) << c.name;
        EXPECT_EQ(std::vector<uint32_t>(image.argb.size(), c.colour), image.argb) << c.name;
    }
    // The continue screen's background: translucent dark blue, its left 256 columns fading in from
    // clear, the alpha never falling from left to right.
    {
        VaIMAGE image;
        ASSERT_TRUE(ReadArchivePicture(ui, "Continue_bg.tga", image));
        ASSERT_EQ(1024, image.width);
        ASSERT_EQ(1024, image.height);
        for (int y : {0, 511, 1023})
        {
            uint32_t alpha = 0;
            for (int x = 0; x < 1024; ++x)
            {
                const uint32_t p = image.argb[size_t(y) * 1024 + size_t(x)];
                ASSERT_EQ(0x102040u, p & 0xFFFFFFu) << x << ", " << y;
                ASSERT_GE(p >> 24, alpha) << x << ", " << y;
                alpha = p >> 24;
                if (x == 0)
                {
                    EXPECT_EQ(0u, alpha) << "clear at its left edge";
                }
                if (x >= 256)
                {
                    EXPECT_EQ(0x60u, alpha) << x << ", " << y;
                }
            }
        }
    }
    // The context help's pictures in the archive's "help" folder: the guide in one colour at the top
    // left, the balloon's pieces painted over a transparent sheet.
    const struct
    {
        const char *name;
        int x, y;
        uint32_t colour;
    } pieces[] = {{"help\\guide.tga", 0, 0, 0xFF4F8FD0},
                  {"help\\guide.tga", 79, 127, 0xFF4F8FD0},
                  {"help\\guide.tga", 80, 0, 0},
                  {"help\\Balloon.tga", 15, 15, 0xFFFFFFFF},
                  {"help\\Balloon.tga", 16, 0, 0xFF303030},
                  {"help\\Balloon.tga", 16, 1, 0xFFFFFFFF},
                  {"help\\Balloon.tga", 25, 15, 0xFFE0E0E0},
                  {"help\\Balloon.tga", 29, 29, 0xFFE0E0E0},
                  {"help\\Balloon.tga", 40, 40, 0}};
    for (const auto &piece : pieces)
    {
        std::string bytes;
        ASSERT_TRUE(vaReadArchiveFile(&ui, piece.name, bytes)) << piece.name;
        VaIMAGE image;
        ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), image)) << piece.name;
        ASSERT_EQ(128, image.width) << piece.name;
        ASSERT_EQ(128, image.height) << piece.name;
        EXPECT_EQ(piece.colour, image.argb[size_t(piece.y * 128 + piece.x)])
            << piece.name << " " << piece.x << ", " << piece.y;
    }
    // A border of the second colour around the first: the login panel's picture and a small one.
    WriteWholeFile(Sources() + "/archives/UI/Framed.solid", "4 3 112233 445566 1\n");
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    ASSERT_TRUE(ui.OpenIRD((Install() + "/Models/UI/UI.IRD").c_str(), 1));
    for (const auto &[name, side, border, inside, borderWidth] :
         {std::tuple{"Framed.bmp", 0, 0xFF445566u, 0xFF112233u, 1}, std::tuple{"SobetingBi.tga", 128, 0u, 0u, 0}})
    {
        std::string bytes;
        ASSERT_TRUE(vaReadArchiveFile(&ui, name, bytes)) << name;
        VaIMAGE image;
        ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), image)) << name;
        if (side)
        {
            // One colour inside a frame of another.
            EXPECT_EQ(side, image.width);
            EXPECT_EQ(side, image.height);
            EXPECT_NE(image.argb[0], image.argb[side / 2 * side + side / 2]);
            EXPECT_EQ(0xFF000000u, image.argb[side / 2 * side + side / 2] & 0xFF000000u) << "opaque";
            continue;
        }
        ASSERT_EQ(4, image.width);
        ASSERT_EQ(3, image.height);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const bool edge = x < borderWidth || y < borderWidth || x >= 4 - borderWidth || y >= 3 - borderWidth;
                EXPECT_EQ(edge ? border : inside, image.argb[y * 4 + x]) << x << ", " << y;
            }
    }
    // A JPEG of the plain picture: the intro's, and a small one whose colour survives the encoding
    // within a few steps.
    WriteWholeFile(Sources() + "/archives/UI/Small.jpg.solid", "16 8 C08040\n");
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    ASSERT_TRUE(ui.OpenIRD((Install() + "/Models/UI/UI.IRD").c_str(), 1));
    for (const auto &[name, width, height, colour] :
         {std::tuple{"intro.jpg", 1024, 768, 0xFF1A2A44u}, std::tuple{"Small.jpg", 16, 8, 0xFFC08040u}})
    {
        std::string bytes;
        ASSERT_TRUE(vaReadArchiveFile(&ui, name, bytes)) << name;
        VaIMAGE image;
        ASSERT_TRUE(vaDecodeJPEG(bytes.data(), bytes.size(), image)) << name;
        EXPECT_EQ(width, image.width) << name;
        EXPECT_EQ(height, image.height) << name;
        ASSERT_EQ(size_t(width * height), image.argb.size()) << name;
        for (const uint32_t pixel : {image.argb.front(), image.argb[image.argb.size() / 2], image.argb.back()})
            for (int shift : {0, 8, 16, 24})
                EXPECT_NEAR(int((colour >> shift) & 0xFF), int((pixel >> shift) & 0xFF), 3) << name << " " << shift;
    }
    for (const char *text : {"Intro.txt", "Credits.txt"})
    {
        std::string bytes = "x";
        EXPECT_TRUE(vaReadArchiveFile(&ui, text, bytes)) << text;
        EXPECT_EQ("", bytes) << text;
    }

    for (const auto &[name, line] :
         {std::pair{"Bad.solid", "2 2 80FFFFFF"}, std::pair{"Bad.tga.solid", "1025 1 000000"},
          std::pair{"Bad.tga.solid", "1 1 1234567"}, std::pair{"Bad.tga.solid", "4 4 000000 FFFFFF"},
          std::pair{"Bad.tga.solid", "4 4 000000 FFFFFF 3"}, std::pair{"Bad.solid", "4 4 000000 FFFFFF 0"},
          std::pair{"Bad.solid", "4 4 000000 FFFFFF 1 2"}, std::pair{"Bad.jpg.solid", "2 2 80FFFFFF"},
          std::pair{"Bad.jpg.solid", "1 1025 FFFFFF"}})
    {
        for (const char *old : {"Bad.solid", "Bad.tga.solid", "Bad.jpg.solid"})
            fs::remove(Sources() + "/archives/UI/" + old);
        WriteWholeFile(Sources() + "/archives/UI/" + name, std::string(line) + "\n");
        EXPECT_FALSE(SbSampleInstall::Build(Sources(), Install(), error)) << name << ": " << line;
        EXPECT_NE(std::string::npos, error.find(std::string(name) + ":1: not \"width height")) << error;
    }
}

// The minimap's files: its icon sheet in the UI archive, eighteen painted cells four to a row (the
// two last make a fifth row), and beside the first field's files in the Map archive its world
// bounds (four float32 values) and its picture, a JPEG of one colour with a grid.
TEST_F(SbSampleInstallTest, TheMinimapsSheetBoundsAndPictureAreInTheirArchives)
{
    WriteWholeFile(Sources() + "/archives/UI/Grid.tga.solid", "9 9 FF0000 00FF00 1 grid 4\ncell 5 5 2 2 800000FF\n");
    std::string error;
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    KoCIRD ui;
    ASSERT_TRUE(ui.OpenIRD((Install() + "/Models/UI/UI.IRD").c_str(), 1));
    std::string bytes;
    ASSERT_TRUE(vaReadArchiveFile(&ui, "Minimap.tga", bytes));
    VaIMAGE sheet;
    ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), sheet));
    ASSERT_EQ(64, sheet.width);
    ASSERT_EQ(80, sheet.height);
    std::set<uint32_t> colours;
    for (int cell = 0; cell < 18; ++cell)
    {
        const int left = 16 * (cell % 4), top = 16 * (cell / 4);
        const uint32_t colour = sheet.argb[size_t(top * 64 + left)];
        EXPECT_EQ(0xFF000000u, colour & 0xFF000000u) << cell;
        EXPECT_EQ(colour, sheet.argb[size_t((top + 15) * 64 + left + 15)]) << cell << " is plain";
        colours.insert(colour);
    }
    EXPECT_EQ(18u, colours.size()) << "each cell a colour of its own";
    EXPECT_EQ(0xFFFF2020u, sheet.argb[0]) << "the arrow's cell is red";
    EXPECT_EQ(0u, sheet.argb[size_t(64 * 64 + 32)]) << "beside the last cells nothing";
    // The grid: lines of the second colour every 4 pixels from the top left, the border, a cell over
    // them; rows counted from the top.
    ASSERT_TRUE(vaReadArchiveFile(&ui, "Grid.tga", bytes));
    VaIMAGE grid;
    ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), grid));
    ASSERT_EQ(9, grid.width);
    const auto at = [&grid](int x, int y) { return grid.argb[size_t(y * 9 + x)]; };
    EXPECT_EQ(0xFF00FF00u, at(4, 2)) << "a grid line";
    EXPECT_EQ(0xFF00FF00u, at(2, 0)) << "the border";
    EXPECT_EQ(0xFFFF0000u, at(2, 2));
    EXPECT_EQ(0xFFFF0000u, at(7, 2));
    EXPECT_EQ(0x800000FFu, at(5, 5)) << "the cell";
    EXPECT_EQ(0x800000FFu, at(6, 6));
    EXPECT_EQ(0xFFFF0000u, at(6, 7)) << "below the cell";

    KoCIRD map;
    ASSERT_TRUE(map.OpenIRD((Install() + "/Models/Terrain/Map/Map.IRD").c_str(), 1));
    ASSERT_TRUE(vaReadArchiveFile(&map, "TestField\\TestField.pos", bytes));
    ASSERT_EQ(16u, bytes.size());
    float bounds[4];
    std::memcpy(bounds, bytes.data(), sizeof(bounds));
    EXPECT_EQ(0.0f, bounds[0]);
    EXPECT_EQ(0.0f, bounds[1]);
    EXPECT_EQ(128.0f, bounds[2]);
    EXPECT_EQ(128.0f, bounds[3]);
    ASSERT_TRUE(vaReadArchiveFile(&map, "TestField\\TestField.jpg", bytes));
    EXPECT_EQ(0, bytes.compare(0, 2, "\xFF\xD8")) << "a JPEG";
    VaIMAGE picture;
    ASSERT_TRUE(vaDecodeImage(bytes.data(), bytes.size(), picture));
    ASSERT_EQ(256, picture.width);
    ASSERT_EQ(256, picture.height);
    const auto near = [](uint32_t got, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 12)
                return false;
        return true;
    };
    EXPECT_TRUE(near(picture.argb[size_t(16 * 256 + 16)], 0x6E9A5A)) << std::hex << picture.argb[16 * 256 + 16];
    EXPECT_TRUE(near(picture.argb[size_t(16 * 256 + 32)], 0x4E7040)) << "the grid every 32 pixels";
    EXPECT_TRUE(vaReadArchiveFile(&map, "TestField\\TestField.ifo", bytes)) << "the field's own files stay";
}

// The characters' shapes of the 3D library stand-in: a row for each gender of the avatars, none
// refused; the monsters' and the NPCs' lists hold no rows (the install has no monster or NPC
// types), so that such a character is the stand-in's default box.
TEST_F(SbSampleInstallTest, TheCharacterArchivesHoldTheShapesOfBothGendersAndNoOthers)
{
    const std::string &install = PristineInstall();
    ASSERT_FALSE(install.empty());
    KoCIRD avatars;
    ASSERT_TRUE(avatars.OpenIRD((install + "/Models/Avatar/Avatar.IRD").c_str(), 1));
    std::string bytes;
    ASSERT_TRUE(vaReadArchiveFile(&avatars, "Shapes.txt", bytes));
    std::vector<VaCHARSHAPE> rows;
    EXPECT_EQ(0, vaParseCharacterShapes(bytes.data(), bytes.size(), "Shapes.txt", rows));
    for (int gender : {1, 2})
    {
        const VaCHARSHAPE shape = vaFindCharacterShape(rows, 30, gender);
        EXPECT_EQ(gender, shape.nSort);
        EXPECT_NE(0xFF808080u, shape.dwColour) << "not the default box";
        EXPECT_EQ(2.0f, shape.GetSeconds("die"));
    }
    for (const char *kind : {"Monster", "NPC"})
    {
        KoCIRD archive;
        ASSERT_TRUE(archive.OpenIRD((install + "/Models/" + kind + "/" + kind + ".IRD").c_str(), 1)) << kind;
        ASSERT_TRUE(vaReadArchiveFile(&archive, "Shapes.txt", bytes)) << kind;
        rows.clear();
        EXPECT_EQ(0, vaParseCharacterShapes(bytes.data(), bytes.size(), "Shapes.txt", rows)) << kind;
        EXPECT_TRUE(rows.empty()) << kind;
    }
}

namespace
{
// An engine whose tile archive is the install's.
class TileEngine : public RaTestGameEngine
{
  public:
    explicit TileEngine(KoCIRD *tile)
    {
        m_apIRD[RAIRD_TILE] = tile;
        m_ppIRD = m_apIRD;
        m_nIRDCount = RAIRD_MAX;
    }
    ~TileEngine() override
    {
        m_ppIRD = nullptr;
        m_nIRDCount = 0;
    }

  private:
    KoCIRD *m_apIRD[RAIRD_MAX] = {};
};
} // namespace

// The tile archive's "LandType.ltp": a header of zeros and no land types, which the footstep
// manager loads without a word. A source's rows become the file's records (empty names may be
// left off the end of a line); a line of more than four cells, a flag or an id that is no number,
// or a name that does not fit its field stops the build.
TEST_F(SbSampleInstallTest, TheTileArchiveHoldsTheLandTypesWithoutAny)
{
    const std::string &install = PristineInstall();
    ASSERT_FALSE(install.empty());
    std::string error;
    KoCIRD tile;
    ASSERT_TRUE(tile.OpenIRD((install + "/Models/Terrain/Tile/Tile.IRD").c_str(), 1));
    std::string bytes;
    ASSERT_TRUE(vaReadArchiveFile(&tile, "LandType.ltp", bytes));
    EXPECT_EQ(std::string(302, '\0'), bytes);
    {
        TileEngine engine(&tile);
        auto *moving = new RaCCharacterMovingMgr;
        engine.Add(moving);
        DebugCapture log;
        EXPECT_EQ(1, moving->LoadInitFile());
        EXPECT_EQ("", log.Text());
        EXPECT_TRUE(moving->GetLandTypes().empty());
    }

    const std::string source = Sources() + "/archives/Terrain/Tile/LandType.landtypes";
    WriteWholeFile(source, "# two types\n1\t4100\tstep.wav\t\n0\t0\t\tprint.dds\n");
    ASSERT_TRUE(SbSampleInstall::Build(Sources(), Install(), error)) << error;
    KoCIRD rows;
    ASSERT_TRUE(rows.OpenIRD((Install() + "/Models/Terrain/Tile/Tile.IRD").c_str(), 1));
    ASSERT_TRUE(vaReadArchiveFile(&rows, "LandType.ltp", bytes));
    RaLANDTYPEFILE file;
    ASSERT_EQ(1, RaCCharacterMovingMgr::ParseLandTypeFile(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                                          file));
    EXPECT_EQ(302u + 2 * 520, bytes.size());
    ASSERT_EQ(2u, file.types.size());
    EXPECT_EQ(1, file.types[0].bRipple);
    EXPECT_EQ(4100, file.types[0].nEffectID);
    EXPECT_EQ("step.wav", file.types[0].sound);
    EXPECT_EQ("", file.types[0].track);
    EXPECT_EQ("print.dds", file.types[1].track);
    for (const std::string &bad :
         {std::string("1\t2\ta\tb\tc\n"), std::string("x\t2\ta\tb\n"), "1\t2\t" + std::string(256, 'n') + "\tb\n"})
    {
        WriteWholeFile(source, bad);
        EXPECT_FALSE(SbSampleInstall::Build(Sources(), Install(), error)) << bad;
        EXPECT_NE(std::string::npos, error.find("LandType.landtypes:1: ")) << error;
    }
}

// A line of a page source, split at its tabs.
static std::vector<std::string> SplitTabs(const std::string &line)
{
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The pictures and icons whose window handles their mouse (the blood types, the inventory's icons
// and trash can, the quick slots, the buy window's and cart's icons) pass it to the window: the kit
// gives a press to the topmost child that hits it and on to the parent only with style 0x20.
TEST(SbSampleInstallPages, ControlsWhoseWindowTakesTheirMousePassItOn)
{
    // The last flag: every part of the range passes it on (the lobby's room boxes, whose window picks
    // the room under a press, also their icons and texts; the kick question's ids lie between).
    const std::vector<std::tuple<const char *, int, int, bool>> ranges = {
        {"CreateAvatar.mpd.frames", 38147, 38150, false}, {"CreateAvatar.mpd.frames", 38918, 38921, false},
        {"common.mpd.frames", 14599, 14657, false},       {"common.mpd.frames", 21529, 21586, false},
        {"Trade.mpd.frames", 86784, 86789, false},        {"Trade.mpd.frames", 86528, 86559, false},
        {"Lobby.mpd.frames", 78080, 78591, true},         {"Lobby.mpd.frames", 78597, 78632, true},
    };
    int checked = 0;
    for (const auto &[file, first, last, whole] : ranges)
    {
        std::istringstream lines(ReadWholeFile(std::string(SB_SAMPLE_SOURCES) + "/" + file));
        for (std::string line; std::getline(lines, line);)
        {
            std::istringstream fields(line);
            std::string kind, kitClass, x, y, width, height, style;
            int id = 0;
            if (!(fields >> kind >> kitClass >> id >> x >> y >> width >> height >> style) || kind != "control" ||
                id < first || id > last)
                continue;
            // The statics and pictures of those windows; their scroll bars and edit boxes keep their mouse.
            if (kitClass != "RaCRenderStatic" && kitClass != "MStatic" &&
                !(whole && (kitClass == "RaCRenderEnvIcon" || kitClass == "MEditBox")))
                continue;
            ++checked;
            EXPECT_EQ(0x21u, std::stoul(style, nullptr, 16) & 0x21u) << file << ": control " << id;
        }
    }
    EXPECT_EQ(89 + 90, checked);
}

// The inventory window stands at the screen's right edge (1024 wide) and shows its item tooltips at
// fixed places left of it, the item tooltip at x 566 and the status tooltip at x 575; it takes drops
// in a list area (0 to 251, 361 to 600) and an equipment area (0 to 275, 69 to 311) of its own
// coordinates. A tooltip over the icons would take the pointer from them, so that no press on an
// icon could start a drag; an icon outside its area would take no drop.
TEST(SbSampleInstallPages, TheItemTooltipsStandLeftOfTheInventoryAndItsIconsInItsDropAreas)
{
    struct Rect
    {
        int x, y, w, h;
    };
    std::map<std::string, Rect> frames;
    std::map<int, Rect> inventory; // the inventory window's own controls
    for (const char *file : {"common.mpd.frames", "ItemDesc.mpd.frames"})
    {
        std::string parent;
        ForEachFrameLine(file, [&](const std::string &kind, const std::string &name, std::istringstream &fields) {
            if (kind == "frame")
            {
                Rect r{};
                fields >> parent >> r.x >> r.y >> r.w >> r.h;
                frames[name] = r;
                parent = name;
            }
            else if (kind == "control" && parent == "RaCGameInvenFrame")
            {
                Rect r{};
                int id = 0;
                fields >> id >> r.x >> r.y >> r.w >> r.h;
                inventory[id] = r;
            }
        });
    }
    ASSERT_EQ(1u, frames.count("RaCGameInvenFrame"));
    const int left = 1024 - frames["RaCGameInvenFrame"].w;
    for (const auto &[tooltip, x] : {std::pair<const char *, int>{"RaCGameItemDescFrame", 566},
                                     std::pair<const char *, int>{"RaCGameItemCommonStatusDescFrame", 575}})
    {
        ASSERT_EQ(1u, frames.count(tooltip)) << tooltip;
        EXPECT_LE(x + frames[tooltip].w, left) << tooltip << " covers the inventory at x " << left;
    }
    // The equipment slots 0x3907 to 0x3915 and the list icons 0x3916 to 0x3940, with the ids' gaps.
    int slots = 0, icons = 0;
    for (const auto &[id, r] : inventory)
    {
        const bool equipment = id >= 0x3907 && id <= 0x3915, list = id >= 0x3916 && id <= 0x3940;
        if (!equipment && !list)
            continue;
        const Rect area = equipment ? Rect{0, 69, 276, 243} : Rect{0, 361, 252, 240};
        ++(equipment ? slots : icons);
        EXPECT_TRUE(r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w && r.y + r.h <= area.y + area.h)
            << "control " << id << " at (" << r.x << ", " << r.y << ") lies outside its drop area";
    }
    EXPECT_EQ(9, slots);
    EXPECT_EQ(25, icons);
}

// Every button of every page shows what it does: a caption of its own, or, for a check box too
// small for one, a text beside it on its row. The walk goes over the pages the install lists.
TEST(SbSampleInstallPages, EveryButtonOfEveryPageSaysWhatItDoes)
{
    struct Control
    {
        std::string kind;
        int id = 0, x = 0, y = 0, w = 0, h = 0;
        unsigned long style = 0;
        std::string text;
    };
    std::vector<std::string> files;
    std::istringstream pages(ReadWholeFile(std::string(SB_SAMPLE_SOURCES) + "/pages.txt"));
    for (std::string line; std::getline(pages, line);)
        if (!line.empty() && line[0] != '#')
            files.push_back(line.substr(0, line.find('\t')) + ".frames");
    // The login, creation and field screens, the shops and trades, the community, the premium shop,
    // the rooms and the episode results, at least.
    EXPECT_GE(files.size(), 26u);
    int buttons = 0;
    for (const std::string &file : files)
    {
        std::map<std::string, std::vector<Control>> frames;
        const std::string path = std::string(SB_SAMPLE_SOURCES) + "/" + file;
        if (!std::filesystem::exists(path))
            continue; // a page without frames of its own
        std::istringstream lines(ReadWholeFile(path));
        std::string frame;
        for (std::string line; std::getline(lines, line);)
        {
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() >= 2 && fields[0] == "frame")
                frame = fields[1];
            if (fields.size() < 5 || fields[0] != "control")
                continue;
            Control c;
            c.kind = fields[1];
            c.id = std::stoi(fields[2]);
            std::istringstream(fields[3]) >> c.x >> c.y >> c.w >> c.h;
            c.style = std::stoul(fields[4], nullptr, 16);
            c.text = fields.size() > 5 ? fields[5] : "";
            frames[frame].push_back(c);
        }
        ASSERT_FALSE(frames.empty()) << file;
        for (const auto &[name, controls] : frames)
            for (const Control &button : controls)
            {
                if (button.kind != "MButton" && button.kind != "MRadioButton" && button.kind != "MCheckButton")
                    continue;
                ++buttons;
                // A button the page makes disabled does nothing, and says nothing.
                if (!button.text.empty() || (button.style & MBase2D::STYLE_DISABLED) != 0)
                    continue;
                const bool labelled =
                    button.w <= 20 && std::any_of(controls.begin(), controls.end(), [&](const Control &label) {
                        const bool beside = label.x >= button.x + button.w || label.x + label.w <= button.x;
                        return label.kind == "MStatic" && !label.text.empty() && beside &&
                               std::abs(label.y - button.y) <= 4;
                    });
                EXPECT_TRUE(labelled) << file << ": " << name << "'s " << button.kind << " " << button.id << " at ("
                                      << button.x << ", " << button.y << ") says nothing";
            }
    }
    EXPECT_GE(buttons, 540);
}

// A caption made up where the sources gave none reads as a debug word: a word and the control's
// number in its group ("Goods 2", "Part 3", "Name 1"), or a remark in brackets ("(unused)"). A
// number is a caption's meaning only where the game numbers the thing itself: the grades, teams,
// lockers, crystal categories and ranking categories the controls send, and the schools the tables
// name so (and a bare number, an amount or a count, says what it is).
static bool IsMadeUpCaption(const std::string &text)
{
    static const std::regex numbered("([A-Za-z]+) [0-9]+");
    static const std::set<std::string> numberedInTheGame = {"Grade", "Team", "Locker", "Crystal", "Ranking", "School"};
    std::smatch word;
    if (std::regex_match(text, word, numbered))
        return numberedInTheGame.count(word[1].str()) == 0;
    return !text.empty() && text.front() == '(' && text.back() == ')';
}

TEST(SbSampleInstallPages, NoCaptionIsAMadeUpName)
{
    // The check itself, on the forms it is for and on captions that say what their control does.
    const std::vector<std::pair<const char *, bool>> cases = {
        {"Goods 1", true},  {"Part 3", true},   {"Name 12", true},    {"(unused)", true},       {"(none)", true},
        {"Toggle 1", true}, {"Grade 3", false}, {"Locker 5", false},  {"500", false},           {"Blade", false},
        {"Hair <", false},  {"Ready", false},   {"All goods", false}, {"Top and bottom", false}};
    for (const auto &[text, madeUp] : cases)
        EXPECT_EQ(madeUp, IsMadeUpCaption(text)) << "\"" << text << "\"";
    int captions = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SB_SAMPLE_SOURCES))
    {
        if (entry.path().extension() != ".frames")
            continue;
        std::istringstream lines(ReadWholeFile(entry.path().string()));
        int number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() < 6 || fields[0] != "control" || fields[5].empty())
                continue;
            ++captions;
            EXPECT_FALSE(IsMadeUpCaption(fields[5]))
                << entry.path().filename().string() << ":" << number << ": the " << fields[1] << " " << fields[2]
                << " says \"" << fields[5] << "\", which names no meaning";
        }
    }
    EXPECT_GE(captions, 600);
}

// A window says what it is: every window of a page (a frame of the page's top or of the root) with a
// close button has its title place, the band of its top 40 rows, and a title in it: a static with a
// text, or the box the game writes the window's subject into (the club's name, the own number).
TEST(SbSampleInstallPages, EveryWindowWithACloseButtonHasATitle)
{
    constexpr int TITLE_BAND = 40, CLOSE = 259;
    int windows = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SB_SAMPLE_SOURCES))
    {
        if (entry.path().extension() != ".frames")
            continue;
        struct Window
        {
            std::string name;
            int line = 0;
            bool closes = false, titled = false;
        };
        std::vector<Window> frames;
        bool top = false;
        std::istringstream lines(ReadWholeFile(entry.path().string()));
        int number = 0;
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() >= 3 && fields[0] == "frame")
            {
                top = fields[2] == "-" || fields[2] == "RaCGameFrameRoot";
                frames.push_back({fields[1], number});
                continue;
            }
            if (!top || frames.empty() || fields.size() < 4 || fields[0] != "control")
                continue;
            int x = 0, y = 0;
            std::istringstream(fields[3]) >> x >> y;
            Window &window = frames.back();
            window.closes |= fields[2] == std::to_string(CLOSE);
            const bool text = fields.size() > 5 && !fields[5].empty();
            window.titled |=
                y < TITLE_BAND && ((fields[1] == "MStatic" && text) || (fields[1] == "MEditBox" && y < 16));
        }
        for (const Window &window : frames)
            if (window.closes)
            {
                ++windows;
                EXPECT_TRUE(window.titled) << entry.path().filename().string() << ":" << window.line << ": the "
                                           << window.name << " has no title in its top " << TITLE_BAND << " rows";
            }
    }
    // The shops, trades, auction, premium shop, club, phone, quests, inventory, macros and more.
    EXPECT_GE(windows, 20);
}

// A list whose rows are lower than its font cuts the letters' tails (g, p, y read as q, o, v): the
// kit's default row is 11 pixels, the pages' font 12, so every list with a text column sets its rows.
TEST(SbSampleInstallPages, EveryListOfTextsHasRowsAsHighAsItsLetters)
{
    constexpr int KIT_DEFAULT_ROW = 11, TAILS = 4; // the font's descent below its size, and a pixel
    int lists = 0;
    for (const auto &entry : std::filesystem::directory_iterator(SB_SAMPLE_SOURCES))
    {
        if (entry.path().extension() != ".frames")
            continue;
        const std::string file = entry.path().filename().string();
        std::istringstream lines(ReadWholeFile(entry.path().string()));
        int font = 0, row = 0, number = 0, at = 0;
        bool texts = false;
        std::string list;
        auto check = [&] {
            if (!texts)
                return;
            ++lists;
            EXPECT_GE(row, font + TAILS) << file << ":" << at << ": the " << list << "'s rows are " << row
                                         << " pixels high under a font of " << font;
        };
        for (std::string line; std::getline(lines, line);)
        {
            ++number;
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.empty())
                continue;
            if (fields[0] == "font" && fields.size() >= 4)
                font = std::stoi(fields[3]);
            else if (fields[0] == "control" || fields[0] == "frame")
            {
                check();
                texts = false;
                row = KIT_DEFAULT_ROW;
                list = fields.size() >= 2 ? fields[1] : "";
                at = number;
            }
            else if (fields[0] == "rows" && fields.size() >= 2)
                std::istringstream(fields[1]) >> row >> row;
            else if (fields[0] == "column" && fields.size() >= 2 && fields[1] == "text")
                texts = true;
        }
        check();
    }
    // The world list, the shops', auction's, premium shop's, club's, phone's, lobby's and results'.
    EXPECT_GE(lists, 18);
}

// The minimap stands at the screen's right edge (1024 wide, 5 pixels off it) and folding it moves
// its status panel 136 pixels right: the moved panel stays on the screen and leaves the buttons free
// (the collapse button unfolds the map again); the map area lies inside the frame.
TEST(SbSampleInstallPages, TheFoldedMinimapKeepsItsStatusPanelOnTheScreen)
{
    struct Rect
    {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::map<std::string, Rect> frames;
    std::map<int, Rect> minimap; // the minimap's own controls
    std::string frame;
    ForEachFrameLine(
        "common.mpd.frames", [&](const std::string &kind, const std::string &name, std::istringstream &fields) {
            std::string parent;
            Rect r;
            if (kind == "frame" && fields >> parent >> r.x >> r.y >> r.w >> r.h)
                frames[frame = name] = r;
            int id = 0;
            if (kind == "control" && frame == "RaCGameMinimapFrame" && fields >> id >> r.x >> r.y >> r.w >> r.h)
                minimap[id] = r;
        });
    ASSERT_EQ(1u, frames.count("RaCGameMinimapFrame"));
    ASSERT_EQ(1u, frames.count("RaCGameUguBody"));
    ASSERT_EQ(1u, minimap.count(75008));
    ASSERT_EQ(1u, minimap.count(75013));
    const Rect map = frames["RaCGameMinimapFrame"], panel = frames["RaCGameUguBody"];
    const Rect area = minimap[75008];
    const int left = 1024 - map.w - 5;
    EXPECT_GE(left + panel.x, 0);
    EXPECT_LE(left + panel.x + 136 + panel.w, 1024) << "the folded panel reaches past the screen's right edge";
    EXPECT_TRUE(area.x >= 0 && area.y >= 0 && area.x + area.w <= map.w && area.y + area.h <= map.h);
    // The map's tooltips stand right-aligned below the frame, raised by the reward icon's height;
    // a tooltip takes the press, so neither it nor the folded panel may lie over a button.
    ASSERT_EQ(1u, minimap.count(75024));
    int widest = 0, highest = 0;
    for (const auto &[name, r] : frames)
        if (name.rfind("RaCDefaultToolTip_", 0) == 0)
        {
            widest = std::max(widest, r.w);
            highest = std::max(highest, r.h);
        }
    ASSERT_GT(widest, 0);
    const Rect tooltip = {map.w - widest, map.h - minimap[75024].h, widest, highest};
    const Rect folded = {panel.x + 136, panel.y, panel.w, panel.h};
    auto overlap = [](const Rect &a, const Rect &b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (int id : {75011, 75012, 75013})
    {
        ASSERT_EQ(1u, minimap.count(id));
        EXPECT_FALSE(overlap(minimap[id], folded)) << "the folded panel covers button " << id;
        EXPECT_FALSE(overlap(minimap[id], tooltip)) << "the map's tooltip covers button " << id;
    }
}

// The tooltips' texts stand out from what lies behind them: the requirements, which the game writes
// white or light (red when the player falls short), on dark plates; the others in the colour their page gives
// them (black unless a colour line says otherwise). Behind a box lies the last plain picture of its
// frame above it that covers it, else its frame's backdrop; the status tooltip hides the plain
// pictures of its header, so only its backdrop counts there.
TEST(SbSampleInstallPages, TheTooltipsTextsStandOutFromTheirBackdrops)
{
    // The item-kind line (0x13700) is white or its grade's light colour, the skill tooltip's next
    // level requirement light yellow or red.
    const std::set<int> white = {0x13600, 0x13601, 0x13700, 0x20105, 0x20106, 0x20107, 0x20108,
                                 0x20121, 0x20122, 0x20123, 0x20124, 0x20203, 0x20204, 0x20205,
                                 0x20206, 0x20207, 0x20208, 0x20209, 0x20210};
    const std::string lightFrame = "RaCGameSkillDescRequireNextLvFrame";
    struct Plate
    {
        int x, y, w, h;
        uint32_t colour;
    };
    auto light = [](uint32_t c) {
        return (0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF)) / 255.0;
    };
    std::string frame, last;
    uint32_t backdrop = 0;
    std::vector<Plate> plates;
    struct Box
    {
        std::string frame;
        int id, x, y, w, h;
        uint32_t behind, colour;
    };
    std::vector<Box> boxes;
    ForEachFrameLine("ItemDesc.mpd.frames",
                     [&](const std::string &kind, const std::string &name, std::istringstream &fields) {
                         if (kind == "frame")
                         {
                             frame = last = name;
                             backdrop = 0;
                             plates.clear();
                             return;
                         }
                         if (kind == "picture")
                         {
                             const uint32_t colour = static_cast<uint32_t>(std::stoul(name, nullptr, 16));
                             if (last == frame)
                                 backdrop = colour;
                             else if (last == "MStatic" && frame != "RaCGameItemCommonStatusDescFrame")
                                 plates.back().colour = colour;
                             return;
                         }
                         if (kind == "colour" && last == "MEditBox")
                         {
                             boxes.back().colour = static_cast<uint32_t>(std::stoul(name, nullptr, 16));
                             return;
                         }
                         if (kind != "control")
                             return;
                         last = name;
                         int id = 0, x = 0, y = 0, w = 0, h = 0;
                         fields >> id >> x >> y >> w >> h;
                         if (name == "MStatic")
                             plates.push_back({x, y, w, h, 0});
                         if (name != "MEditBox")
                             return;
                         uint32_t behind = backdrop;
                         for (const Plate &plate : plates)
                             if (plate.colour && x >= plate.x && y >= plate.y && x + w <= plate.x + plate.w &&
                                 y + h <= plate.y + plate.h)
                                 behind = plate.colour;
                         const bool lightText = white.count(id) || frame == lightFrame;
                         boxes.push_back({frame, id, x, y, w, h, behind, lightText ? 0xFFFFFFFFu : 0xFF000000u});
                     });
    int requirements = 0;
    for (const Box &box : boxes)
    {
        requirements += white.count(box.id) || box.frame == lightFrame ? 1 : 0;
        EXPECT_GE(std::abs(light(box.colour) - light(box.behind)), 0.5)
            << box.frame << "'s box " << box.id << " at (" << box.x << ", " << box.y << "): text " << std::hex
            << box.colour << " on " << box.behind;
    }
    EXPECT_EQ(static_cast<int>(white.size()) + 1, requirements);
}

// The ordinary result writes a booty count into the bottom right of each 32-pixel booty holder: the
// holders of every player are 32 pixels square, inside the window, and none lies over another
// control, so that no count is drawn below its holder or over the next.
TEST(SbSampleInstallPages, TheResultsBootyHoldersHoldTheirCounts)
{
    const PageWindow result = ReadWindow("EpisodeClearResult.mpd.frames", "RaCEpisodeClearResult");
    const PageRect &window = result.rect;
    const std::vector<PageRect> holders = result.Of("RaCRenderStatic"), others = result.Of("RaCRenderStatic", false);
    // My twelve booty and six individual booty holders, my box item, four players' eighteen and box.
    EXPECT_EQ(12 + 6 + 1 + 4 * 19, static_cast<int>(holders.size()));
    for (size_t i = 0; i < holders.size(); ++i)
    {
        const PageRect &h = holders[i];
        EXPECT_TRUE(h.w == 32 && h.h == 32) << "holder " << h.id << " is " << h.w << " x " << h.h;
        EXPECT_TRUE(Inside(h, window)) << "holder " << h.id << " lies outside the window";
        for (size_t j = i + 1; j < holders.size(); ++j)
            EXPECT_FALSE(Overlap(h, holders[j])) << "holders " << h.id << " and " << holders[j].id << " overlap";
        for (const PageRect &other : others)
            EXPECT_FALSE(Overlap(h, other)) << "holder " << h.id << " lies over control " << other.id;
    }
}

// The lobby draws each room box's episode icon 128 pixels square, 15 pixels right of and a pixel
// above its control: inside the window and over none of the window's texts (a room's title, episode
// name, users and clear rate).
TEST(SbSampleInstallPages, TheLobbysEpisodeIconsLeaveTheRoomsTextsFree)
{
    const PageWindow lobby = ReadWindow("Lobby.mpd.frames", "RaCGameEpisodeLobbyFrame");
    std::vector<PageRect> icons;
    for (const PageRect &r : lobby.Of("RaCRenderEnvIcon"))
        icons.push_back({r.id, r.x + 15, r.y - 1, 128, 128});
    const std::vector<PageRect> texts = lobby.Of("MEditBox");
    EXPECT_EQ(6u, icons.size());
    EXPECT_EQ(24u, texts.size());
    for (const PageRect &icon : icons)
    {
        EXPECT_TRUE(Inside(icon, lobby.rect)) << "icon " << icon.id << " is drawn outside the window";
        for (const PageRect &text : texts)
            EXPECT_FALSE(Overlap(icon, text)) << "icon " << icon.id << " is drawn over text " << text.id;
    }
}

// Windows the game opens together stand clear of each other where the game places them: the trade
// cart 20 right of and 83 below the sell window's corner; the prize notice at the highest of the
// notices' places over the slot machine in the top-left corner; the high-score window centred and
// raised 50 beside the lobby's user list, where it would cut its buttons; the room window and its
// joiner list centred side by side when a room is joined, beside the same list; the premium shop's
// info body centred beside the inventory in the top-right corner; the alarm list's button, which
// keeps its page offset from the list centred 21 right of the middle above the screen's bottom edge,
// below the windows that open over the field (the guide board and the premium shop at their page
// places, the info body centred); the NPC shop window's line and cut-in picture, in the window at the
// bottom-left corner, above the chat's four lines, which rest on its tabs and input line at the screen's bottom.
TEST(SbSampleInstallPages, WindowsOpenedTogetherDoNotCoverEachOther)
{
    constexpr int ID_NPC_LINE = 87299;
    auto placed = [](const char *file, const char *window, int x, int y) {
        PageRect r = ReadWindow(file, window).rect;
        r.x = x;
        r.y = y;
        return r;
    };
    auto centred = [](const char *file, const char *window, int raise) {
        PageRect r = ReadWindow(file, window).rect;
        r.x = 512 - r.w / 2;
        r.y = 384 - r.h / 2 - raise;
        return r;
    };
    int notice = 1 << 30;
    for (const char *slot : {"RaCAlmMsgT1Frame", "RaCAlmMsgT2Frame", "RaCAlmMsgT4Frame"})
        notice = std::min(notice, ReadWindow("AlmMsg.mpd.frames", slot).rect.y);
    const PageRect prize = ReadWindow("AlmMsg.mpd.frames", "RaCAlmMsgT4Frame").rect;
    const PageRect room = centred("EpisodeRoomInfo.mpd.frames", "RaCGameEpisodeRoomCommonFrame", 0);
    PageRect joiners = ReadWindow("EpisodeRoomInfo.mpd.frames", "RaCGameEpisodeJoinerListFrame").rect;
    joiners.x = 512 - room.w / 2 - joiners.w / 2 + room.w;
    joiners.y = room.y;
    const PageRect users = ReadWindow("Lobby.mpd.frames", "RaCGameEpisodeUserListFrame").rect;
    PageRect inventory = ReadWindow("common.mpd.frames", "RaCGameInvenFrame").rect;
    inventory.x = 1024 - inventory.w;
    inventory.y = 0;
    const PageRect infoBody = centred("ItemShop.mpd.frames", "RaCGlintItemShopInfoBody", 0);
    const PageRect list = ReadWindow("AlmMsg.mpd.frames", "RaCAlmMsgT3Frame").rect;
    PageRect listButton = ReadWindow("AlmMsg.mpd.frames", "RaCAlmMsgBtnFrame").rect;
    listButton.x += (1024 - list.w) / 2 + 21 - list.x;
    listButton.y += 768 - list.h - 5 - list.y;
    // The shop window's line and its cut-in picture's place.
    const PageWindow shop = ReadWindow("Trade.mpd.frames", "RaCGameTradeNPCFrame");
    PageRect line, cutIn;
    for (const auto &[kind, r] : shop.controls)
        if (kind == "RaCCustomTexImage" || r.id == ID_NPC_LINE)
            (kind == "RaCCustomTexImage" ? cutIn : line) = {r.id, r.x, 768 - shop.rect.h + r.y, r.w, r.h};
    PageRect chat = ReadWindow("common.mpd.frames", "RaCMPD_chat_up_body").rect;
    chat.x = 0;
    chat.y = 768 - chat.h;
    for (const char *body : {"RaCMPD_chat_radio_body", "RaCMPD_chat_insert_body"})
        chat.y -= ReadWindow("common.mpd.frames", body).rect.h;
    const struct
    {
        const char *what;
        PageRect a, b;
    } cases[] = {
        {"the sell window and the trade cart", placed("Trade.mpd.frames", "RaCGameNPCItemSellFrame", 0, 0),
         placed("Trade.mpd.frames", "RaCGameTradeCartFrame", 20, 83)},
        {"the slot machine and the prize notice",
         placed("ItemSlot.mpd.frames", "RaCGameDanceItemFrame", 0, 0),
         {0, 512 - prize.w / 2, notice, prize.w, prize.h}},
        {"the high scores and the lobby's user list",
         centred("Lobby.mpd.frames", "RaCGameEpisodeLobbyHighScoreFrame", 50), users},
        {"the room's joiner list and the lobby's user list", joiners, users},
        {"the premium shop's info body and the inventory", infoBody, inventory},
        {"the alarm list's button and the premium shop's info body", listButton, infoBody},
        {"the alarm list's button and the premium shop", listButton,
         ReadWindow("ItemShop.mpd.frames", "RaCGlintItemShopMainFrame").rect},
        {"the alarm list's button and the guide board", listButton,
         ReadWindow("GuideBoard.mpd.frames", "RaCGameGuideBoardFrame").rect},
        {"the NPC's line and the chat's lines", line, chat},
        {"the NPC's cut-in picture and the chat's lines", cutIn, chat},
    };
    for (const auto &c : cases)
    {
        ASSERT_TRUE(c.a.w > 0 && c.b.w > 0) << c.what;
        EXPECT_FALSE(Overlap(c.a, c.b)) << c.what << " cover each other";
    }
}
