// The context help element: the help table read from "MATCHING_HELP.clt" (short, damaged, negative
// and repeated tables), which help replaces which, where the guide and its balloon stand on each
// side and inside the screen, the time a balloon stays and the help it chains to, the drawing and
// when it gives way, the balloon's pieces, the links under the pointer, and once through the real
// sprite and the real rich-text control on an offscreen window.
#include "RaCDynamicHelpFrame.h"

#include "RaCControl.h"
#include "RaCGameAnnaAlarmFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameHelpMgr.h"
#include "RaCFrameRoot.h"
#include "RaCGameMainMenuFrame.h"
#include "RaGameText.h"
#include "RaUIElementTestUtil.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbTestFrameRoot.h"
#include "TestSupport/SbUICallRecorder.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/TestImages.h"
#include "TestSupport/WholeFile.h"

#include "DecryptManager.h"
#include "KoCltCipher.h"
#include "SbTableWriter.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Beside the type (global), where the assertions find it.
static bool operator==(const POINT &a, const POINT &b)
{
    return a.x == b.x && a.y == b.y;
}

namespace
{
// The escaped bytes keep the comparison independent of the encoding the compiler assumes for this
// source. The tests look for this line with find, so a tag in front of it does no harm.
const char *const FAILED =
    "[Help] CLT\xc6\xc4\xc0\xcf\xc0\xbb \xc0\xd0\xc1\xf6 \xb8\xf8\xc7\xdf\xbd\xc0\xb4\xcf\xb4\xd9.\n";

// An entry of the table: key, x, y, side, duration, next, priority, two unread values, text.
RaHELPENTRY Entry(int key, int x, int y, int side, int duration, int next, int priority, int text)
{
    // 77 and 88 fill the two unread values with numbers that differ from each other and from the
    // rest, so a field read at the wrong offset shows up when a whole entry is compared.
    return {key, x, y, side, duration, next, priority, 77, 88, text};
}

// The table's bytes before they are enciphered: the count, then the entries.
std::string TableBytes(const std::vector<RaHELPENTRY> &entries, int32_t count)
{
    // The count is written apart from the entries, so a test can let it lie about them. Entries
    // are copied as raw memory: ten 4-byte values, 40 bytes each, so two entries with their count
    // make 4 + 80 = 84 bytes.
    std::string bytes(reinterpret_cast<const char *>(&count), 4);
    for (const RaHELPENTRY &entry : entries)
        bytes.append(reinterpret_cast<const char *>(&entry), sizeof(entry));
    return bytes;
}
std::string TableBytes(const std::vector<RaHELPENTRY> &entries)
{
    // The honest form: the count is the number of entries that follow.
    return TableBytes(entries, int32_t(entries.size()));
}

// A rich-text view of the tests: the size it reports is the test's; it notes what it is asked and
// answers a link inside its link rectangle.
class RecordingText : public RaIHelpTextView
{
  public:
    void SetDefaultFont(const char *face, int size, DWORD colour) override
    {
        // Face, size and colour become one line with the colour in decimal, so a single comparison
        // covers the whole call.
        font = std::string(face ? face : "(none)") + " " + std::to_string(size) + " " + std::to_string(colour);
    }
    void SetDisplayRect(const RECT &rect) override
    {
        display = rect;
    }
    int ParseMemory(const char *text) override
    {
        // Every text is kept in order; Parsed() gives the last one. The text must not be null,
        // since it becomes a std::string.
        parsed.push_back(text);
        return 1;
    }
    void GetWidthHeight(int *w, int *h) const override
    {
        *w = width;
        *h = height;
    }
    void Move(int x, int y) override
    {
        moved = {x, y};
    }
    const char *HitHL(int x, int y) const override
    {
        // Left and top belong to the link, right and bottom do not. The default rectangle of zeros
        // therefore contains no point, and a test that sets no link gets null everywhere. The
        // rectangle is in screen coordinates and does not follow Move.
        return x >= link.left && x < link.right && y >= link.top && y < link.bottom ? "next" : nullptr;
    }
    void Clear() override
    {
        ++clears;
    }
    void Draw() override
    {
        ++draws;
    }

    int width = 100;
    int height = 40;
    RECT link = {0, 0, 0, 0};
    std::string font;
    // Starts at -1 so that a rectangle of zeros set by the element differs from one that was never
    // set; moved starts the same way.
    RECT display = {-1, -1, -1, -1};
    std::vector<std::string> parsed;
    POINT moved = {-1, -1};
    int clears = 0;
    int draws = 0;
};

// A borrowed pointer: the tests set its sizes and read its notes but do not delete it. Each new
// view replaces it, so it is valid only while the element that asked for the view last still keeps
// it.
RecordingText *s_pText = nullptr; // the view the last element made

RaIHelpTextView *MakeRecordingText(VaIVane3D3 *)
{
    s_pText = new RecordingText;
    return s_pText;
}

// The engine the element finds during a test. It lends out the picture table and the archive slots
// and takes both back in its destructor, so neither pointer outlasts the objects behind it. The
// messages sent meanwhile are read from m_Messages.
class HelpEngine : public RaTestEngine
{
  public:
    explicit HelpEngine(RaIUITextureDB *table)
    {
        SetUITexDB(table);
    }
    ~HelpEngine() override
    {
        SetUITexDB(nullptr);
        SetArchives(nullptr, 0);
    }
    void SetArchive(int index, KoCIRD *archive)
    {
        // Fills one slot and hands over the whole array again, leaving the other slots as they
        // were. A null archive empties the slot. The index is not checked and must be below
        // RAIRD_MAX; the archive must live until its slot is emptied or the engine goes.
        m_Archives[index] = archive;
        SetArchives(m_Archives, RAIRD_MAX);
    }
    // The messages of the number, as "receiver:param".
    std::vector<std::string> Of(int msg) const
    {
        // Keeps the order of sending but drops the other message numbers, so it cannot show how
        // messages of different numbers follow each other. A message to receiver -17 with
        // parameter 1 reads "-17:1".
        std::vector<std::string> out;
        for (const RaMsgCall &call : m_Messages)
            if (call.msg == msg)
                out.push_back(std::to_string(call.receiver) + ":" + std::to_string(call.param));
        return out;
    }

  private:
    KoCIRD *m_Archives[RAIRD_MAX] = {};
};

// Holds all the element needs around it: pictures, options, help manager, texts and a holder.
// Tests of the complete element call Make() once and then drive it with ShowHelp() and Frame();
// those that only read a table build their own element and leave m_Frame null.
class RaCDynamicHelpFrameTest : public ::testing::Test
{
  protected:
    RaCDynamicHelpFrameTest() : m_Engine(&m_Table)
    {
        m_Table.AddFile("help\\guide.tga", 128, 128);
        m_Table.AddFile("help\\Balloon.tga", 128, 128);
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        // The drawing depends on these three settings. Option 20 lets a balloon stay, option 21
        // draws the guide when no balloon is shown, and message 287 with 1 switches the help
        // manager on, without which nothing is drawn. Option 21 starts off, so the guide alone is
        // not drawn unless a test asks for it.
        m_Options.SetGameConfig(20, 1);
        m_Options.SetGameConfig(21, 0);
        m_Help.MessageProc(0, 287, 1, 0, 0);
    }
    ~RaCDynamicHelpFrameTest() override
    {
        // Hiding gives the pictures back and Finish ends the element while the engine, the picture
        // table and the holder still exist. The check is for tests that never called Make().
        if (m_Frame)
        {
            m_Frame->SetVisible(false);
            m_Frame->Finish();
        }
        s_pText = nullptr;
    }
    // The table archive holding "MATCHING_HELP.clt" enciphered from the plain bytes.
    void TableArchive(const std::string &plain)
    {
        // The ASSERT_ macros compile only in functions that return void, so the finished archive
        // is left in m_Archive instead of being returned.
        std::vector<uint8_t> container;
        ASSERT_TRUE(KoCltCipher::Encipher(plain.data(), plain.size(), container));
        ASSERT_TRUE(RaMakeUIArchive(
            m_Dir.Path(), {{"MATCHING_HELP.clt", std::string(container.begin(), container.end())}}, m_Archive));
        m_Engine.SetArchive(RAIRD_CLT, &m_Archive);
    }
    // The element made with the recording view, given its holder and set up over the entries.
    RaCDynamicHelpFrame &Make(const std::vector<RaHELPENTRY> &entries)
    {
        // The archive has to be in its slot before Restore(), because that is where the table is
        // read, and the holder has to be set by then too.
        TableArchive(TableBytes(entries));
        m_Frame = std::make_unique<RaCDynamicHelpFrame>(&MakeRecordingText);
        m_Frame->SetOwner(m_Page.GetControl());
        m_Frame->Restore();
        // Drops the messages of the set-up, so a test sees only those it causes itself.
        m_Engine.m_Messages.clear();
        return *m_Frame;
    }
    // One frame of the length: the holder's time since the last drawing (which its own drawing would
    // have set back to 0), then the drawing.
    void Frame(float seconds)
    {
        RaCControl *control = m_Page.GetControl();
        // Adding the difference sets the time to exactly the wanted length, whatever was there:
        // with 1.0 s left from the frame before, Frame(0.5f) adds -0.5 and leaves 0.5.
        control->AddTimeSinceRender(seconds - control->GetTimeSinceRender());
        // Pieces and batch counts start again with each frame; the draws counted by the text view
        // go on adding up.
        m_Sprite.Clear();
        m_Frame->Draw(&m_Sprite);
    }
    std::string Parsed() const
    {
        // The last text given to the view, which stays the same after the balloon is hidden.
        // Whether a help is showing has to be asked of IsHelpShown().
        return s_pText && !s_pText->parsed.empty() ? s_pText->parsed.back() : std::string();
    }

    // Members are destroyed from the last to the first, so the order matters: the element goes
    // before the holder, the engine before the pictures, and the archive before the directory its
    // file lies in.
    ScratchDir m_Dir;
    KoCIRD m_Archive;
    RaLedgerUITextureDB m_Table;
    HelpEngine m_Engine;
    RaCGameConfigMgr m_Options;
    RaCGameHelpMgr m_Help;
    SbUICallRecorder m_Calls;
    SbTestFrameRoot m_Page;
    // A text number comes back as a readable mark, so an entry with text 2201 gives "T2201/0".
    // 2201 and 2270 are the outermost numbers that show a balloon in these tests; 2200 and 2271
    // are refused.
    SbNamedTexts m_Texts{{2201, 0}, {2202, 0}, {2203, 0}, {2204, 0}, {2270, 0}};
    RaRecordingSprite m_Sprite;
    std::unique_ptr<RaCDynamicHelpFrame> m_Frame;
};

// Follows the set-up from the table to the resting state: entries in the map, pictures loaded,
// text font set, the guide at its default place and no help showing.
TEST_F(RaCDynamicHelpFrameTest, TheTableGoesIntoTheMapByKeyAndTheSetUpShowsTheElement)
{
    RaCDynamicHelpFrame &help =
        Make({Entry(7, 10, 20, 1, 4, 8, 2, 2201), Entry(3, -1, 5, 7, 1, 0, 9, 2202), Entry(7, 0, 0, 0, 0, 0, 0, 2203)});
    ASSERT_EQ(2u, help.GetEntries().size()) << "a repeated key keeps its first entry";
    // The whole first entry is compared, so a repeated key that overwrote even one field with its
    // zeros would be noticed.
    const RaHELPENTRY &seven = help.GetEntries().at(7);
    EXPECT_EQ((std::vector<int>{7, 10, 20, 1, 4, 8, 2, 77, 88, 2201}),
              (std::vector<int>{seven.nKey, seven.nX, seven.nY, seven.nSide, seven.nDuration, seven.nNext,
                                seven.nPriority, seven.nUnused8, seven.nUnused9, seven.nText}));
    EXPECT_EQ(0, help.GetEntries().at(3).nSide) << "side 7 is laid out as side 0";
    EXPECT_EQ(9, help.GetID());
    EXPECT_EQ(1, help.IsVisible());
    EXPECT_NE(0, help.GetGuideTexture());
    EXPECT_NE(0, help.GetBalloonTexture());
    // Held() is what is held at this moment, while loads lists the requests in the order they were
    // made. Both are compared, so a picture loaded twice or left behind is seen.
    EXPECT_EQ((std::multiset<std::string>{"help\\Balloon.tga", "help\\guide.tga"}), m_Table.Held());
    EXPECT_EQ((std::vector<std::string>{"help\\guide.tga 128 128 20", "help\\Balloon.tga 128 128 20"}), m_Table.loads);
    ASSERT_NE(nullptr, help.FindPart(RaCDynamicHelpFrame::AREA_BALLOON));
    ASSERT_NE(nullptr, s_pText);
    // 4278190080 is 0xFF000000, opaque black.
    EXPECT_EQ(std::string(GetFontName(static_cast<RaFONT_TYPE>(2))) + " 13 4278190080", s_pText->font);
    EXPECT_EQ(0, help.IsHelpShown());
    EXPECT_EQ((POINT{930, 530}), help.GetGuidePos());
    EXPECT_EQ(1, help.IsAtDefaultPos());
    EXPECT_FLOAT_EQ(5.0f, help.GetDuration());
    help.SetVisible(false);
    EXPECT_TRUE(m_Table.Held().empty()) << "hidden, it holds no pictures";
}

TEST_F(RaCDynamicHelpFrameTest, AnUnreadableTableLeavesTheMapEmptyAndEveryHelpDoesNothing)
{
    // A table with a valid entry of key 1. It is also what the wrongly named file holds, so in
    // that case nothing but the name can be the reason for the failure.
    const std::string good = TableBytes({Entry(1, 10, 20, 0, 4, 0, 1, 2201)});
    const struct
    {
        const char *name;
        const char *file; // null: no file in the archive
        std::string bytes;
        bool archive;
    } cases[] = {
        {"no archive 24", nullptr, "", false},
        {"no file", "OTHER.clt", good, true},
        {"a damaged file", "MATCHING_HELP.clt", "not enciphered at all", true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        KoCIRD archive;
        if (c.archive)
        {
            std::string bytes = c.bytes;
            // Only the good table is enciphered. The damaged one goes into the archive as it
            // stands, so deciphering has to cope with bytes that were never enciphered.
            if (bytes == good)
            {
                std::vector<uint8_t> container;
                ASSERT_TRUE(KoCltCipher::Encipher(good.data(), good.size(), container));
                bytes.assign(container.begin(), container.end());
            }
            ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{c.file, bytes}}, archive));
            m_Engine.SetArchive(RAIRD_CLT, &archive);
        }
        else
            m_Engine.SetArchive(RAIRD_CLT, nullptr);
        // Capturing begins before the element exists, because the failure is logged during
        // Restore().
        DebugCapture log;
        RaCDynamicHelpFrame help(&MakeRecordingText);
        help.SetOwner(m_Page.GetControl());
        help.Restore();
        EXPECT_TRUE(help.GetEntries().empty());
        EXPECT_NE(std::string::npos, log.Text().find(FAILED)) << log.Text();
        EXPECT_NE(std::string::npos, log.Text().find("RaCDynamicHelpFrame")) << "the source's tag: " << log.Text();
        // With the set-up's messages gone, the empty list below shows that asking for a key that
        // is not in the map does not even send the hide.
        m_Engine.m_Messages.clear();
        help.ShowHelp(1);
        EXPECT_EQ(0, help.IsHelpShown());
        EXPECT_TRUE(m_Engine.m_Messages.empty());
        help.SetVisible(false);
        help.Finish();
        // The archive ends with this pass of the loop, so the engine must let go of it first.
        m_Engine.SetArchive(RAIRD_CLT, nullptr);
    }
}

// The count is the file's word: a larger one reads the entries the bytes hold, a negative one none,
// and a count without bytes fails.
TEST_F(RaCDynamicHelpFrameTest, TheTableCountIsNotTrusted)
{
    // Two entries make 84 bytes with the count. With a count of 3 and 20 more bytes there are 100
    // bytes behind the count, which is two and a half entries: two are read and the half is left
    // out.
    const std::vector<RaHELPENTRY> two = {Entry(1, 0, 0, 0, 1, 0, 1, 2201), Entry(2, 0, 0, 0, 1, 0, 1, 2202)};
    const struct
    {
        const char *name;
        std::string bytes;
        int result;
        size_t entries;
        // The expected part of the log line; null means that nothing at all may be logged.
        const char *logged;
    } cases[] = {
        {"as announced", TableBytes(two), 1, 2, nullptr},
        {"a count beyond the bytes", TableBytes(two, 1000), 1, 2, "announces 1000 entries but holds 2"},
        {"half an entry more", TableBytes(two, 3) + std::string(20, '\x01'), 1, 2, "announces 3 entries but holds 2"},
        {"a negative count", TableBytes(two, -5), 1, 0, "announces -5 entries; none read"},
        {"no count", std::string("\x01\x02", 2), 0, 0, FAILED},
        {"zero", TableBytes({}), 1, 0, nullptr},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        DecryptManager data;
        // The plain bytes are given directly, so neither the cipher nor an archive plays a part
        // here.
        ASSERT_TRUE(data.ReadPlainData(c.bytes.data(), uint32_t(c.bytes.size())));
        // Neither a holder nor Restore() is needed: ReadEntries() fills the map on its own.
        RaCDynamicHelpFrame help(&MakeRecordingText);
        // Opened after the data is loaded, so what it holds comes from ReadEntries().
        DebugCapture log;
        EXPECT_EQ(c.result, help.ReadEntries(&data));
        EXPECT_EQ(c.entries, help.GetEntries().size());
        if (c.logged)
            EXPECT_NE(std::string::npos, log.Text().find(c.logged)) << log.Text();
        else
            EXPECT_EQ("", log.Text());
    }
}

// The sample install's table has the ten columns the element reads and no rows.
TEST_F(RaCDynamicHelpFrameTest, TheSampleInstallsTableIsReadWithoutEntries)
{
    SbTableWriter writer;
    std::string error;
    ASSERT_TRUE(writer.ParseSource(ReadWholeFile(RAUI_SAMPLE_SOURCES "/archives/CLT/MATCHING_HELP.tsv"), error))
        << error;
    const std::string plain = writer.GetPlain();
    DecryptManager data;
    ASSERT_TRUE(data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    RaCDynamicHelpFrame help(&MakeRecordingText);
    DebugCapture log;
    EXPECT_EQ(1, help.ReadEntries(&data));
    EXPECT_TRUE(help.GetEntries().empty());
    EXPECT_EQ("", log.Text());
    // Nothing left over means that the table writer and the element agree on the layout: an empty
    // table is just its count.
    EXPECT_EQ(0u, data.GetBytesLeft());

    // With a row, its ten values are one entry.
    ASSERT_TRUE(writer.ParseSource(ReadWholeFile(RAUI_SAMPLE_SOURCES "/archives/CLT/MATCHING_HELP.tsv") +
                                       "5\t1\t2\t3\t4\t6\t7\t8\t9\t2201\n",
                                   error))
        << error;
    // In the added row 5 is the key and 2201 the text. The count and ten values are 4 + 40 = 44
    // bytes, all of which must be used up.
    const std::string row = writer.GetPlain();
    DecryptManager one;
    ASSERT_TRUE(one.ReadPlainData(row.data(), uint32_t(row.size())));
    EXPECT_EQ(1, help.ReadEntries(&one));
    ASSERT_EQ(1u, help.GetEntries().count(5));
    EXPECT_EQ(2201, help.GetEntries().at(5).nText);
    EXPECT_EQ(0u, one.GetBytesLeft());
}

TEST_F(RaCDynamicHelpFrameTest, WhichHelpShowsAndWhichIsRefused)
{
    // The third value from the end of the visible arguments decides little here; what counts is
    // the priority, the one before the text: a showing help gives way to a higher priority or to
    // the key it named as its next.
    RaCDynamicHelpFrame &help = Make({
        Entry(1, 100, 200, 0, 5, 0, 3, 2201),
        Entry(2, 100, 200, 0, 5, 0, 3, 2202),
        Entry(3, 100, 200, 0, 5, 0, 4, 2203),
        Entry(4, 100, 200, 0, 5, 5, 9, 2201),
        Entry(5, 100, 200, 0, 5, 0, 0, 2204),
        Entry(6, 100, 200, 0, 5, 0, 9, 2200),
        Entry(7, 100, 200, 0, 5, 0, 9, 2271),
        Entry(8, -1, 200, 0, 5, 0, 1, 2270),
        Entry(9, 10, -3, 0, 5, 0, 1, 2201),
        Entry(10, 100, 200, 0, 5, 10, 1, 2201),
    });
    const struct
    {
        const char *name;
        int before; // shown first (0 none)
        int key;
        // Whether some balloon stands after the request, not necessarily the one asked for: where
        // priority 3 meets 3 the first help stays, so its text T2201/0 is expected.
        bool shown;
        std::string text; // of the help that shows
    } cases[] = {
        {"an unknown key", 0, 99, false, ""},
        {"priority 3 over 3", 1, 2, true, "T2201/0"},
        {"priority 4 over 3", 1, 3, true, "T2203/0"},
        {"the pending next key of a lower priority", 4, 5, true, "T2204/0"},
        {"text 2200 only hides", 1, 6, false, ""},
        {"text 2271 only hides", 1, 7, false, ""},
        {"text 2270", 0, 8, true, "T2270/0"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without a help, since the priority of the one left from the case before
        // could refuse the next.
        help.HideHelp();
        if (c.before)
            help.ShowHelp(c.before);
        // The help shown first sends its own messages; only those of the request under test are to
        // be counted.
        m_Engine.m_Messages.clear();
        help.ShowHelp(c.key);
        EXPECT_EQ(c.shown ? 1 : 0, help.IsHelpShown());
        if (c.shown)
        {
            EXPECT_EQ(c.text, Parsed());
        }
        // The help manager hears of the help that shows, not of a refused one.
        const bool replaced = c.shown && c.key != 2;
        // Message 285 carries the key to receiver -17. Key 2 is left out because it is refused
        // while help 1 goes on showing; the other cases without a message end with no balloon.
        EXPECT_EQ(replaced ? std::vector<std::string>{"-17:" + std::to_string(c.key)} : std::vector<std::string>{},
                  m_Engine.Of(285));
    }

    // A negative x or y: the default place, flagged.
    for (int key : {8, 9})
    {
        // Key 8 has a negative x and key 9 a negative y: one of the two is enough, and the other
        // coordinate is then dropped as well.
        help.HideHelp();
        help.ShowHelp(key);
        EXPECT_EQ((POINT{930, 530}), help.GetGuidePos()) << key;
        EXPECT_EQ(1, help.IsAtDefaultPos()) << key;
    }
    help.HideHelp();
    help.ShowHelp(1);
    EXPECT_EQ((POINT{100, 200}), help.GetGuidePos());
    EXPECT_EQ(0, help.IsAtDefaultPos());
    EXPECT_EQ((RECT{0, 0, 200, 100}), s_pText->display);
    EXPECT_FLOAT_EQ(5.0f, help.GetDuration());
    EXPECT_EQ(3, help.GetPriority());

    // Its own key as the next one shows once.
    help.HideHelp();
    help.ShowHelp(10);
    // An entry naming itself has its next key cleared as soon as it shows. When 6 s exceed its
    // duration of 5 it therefore hides instead of starting over.
    EXPECT_EQ(0, help.GetNextKey());
    Frame(6.0f);
    EXPECT_EQ(0, help.IsHelpShown()) << "not shown again";
}

TEST_F(RaCDynamicHelpFrameTest, ShowingRunsThePointerCheckAgainAtTheLastPoint)
{
    RaCDynamicHelpFrame &help = Make({Entry(1, 400, 300, 0, 5, 0, 1, 2201)});
    // The text stands at (390, 237) and is 100 x 40, so this link lies inside it and (400, 245)
    // lies on the link.
    s_pText->link = {395, 240, 420, 250};
    // Without a balloon the move sends nothing, but the point is remembered and checked when the
    // help appears.
    help.OnMouseMove(400, 245);
    EXPECT_TRUE(m_Engine.Of(266).empty()) << "no balloon: nothing";
    help.ShowHelp(1);
    // All messages are listed here, whatever their number, because the order between the hide,
    // message 285 and the link matters.
    EXPECT_EQ((std::vector<std::string>{"-9:-2", "-17:1", "-9:2"}), [&] {
        std::vector<std::string> out;
        for (const RaMsgCall &call : m_Engine.m_Messages)
            out.push_back(std::to_string(call.receiver) + ":" + std::to_string(call.param));
        return out;
    }()) << "the hide before, the help manager told, then the link under the last point";
    m_Engine.m_Messages.clear();
    // Leaving the link gives -2 and coming back gives 2, each sent once.
    help.OnMouseMove(10, 10);
    help.OnMouseMove(401, 241);
    EXPECT_EQ((std::vector<std::string>{"-9:-2", "-9:2"}), m_Engine.Of(266));
    for (const RaMsgCall &call : m_Engine.m_Messages)
        EXPECT_EQ('S', call.how);
}

// The balloon's top left for a text of 100 x 40 (and one of odd size) beside a guide at (400, 300).
TEST_F(RaCDynamicHelpFrameTest, TheBalloonStandsOnItsSideOfTheGuideAndInsideTheScreen)
{
    // The guide is 80 x 128 and the gap 23. Above: x = 400 + 40 - 50 = 390, y = 300 - 40 - 23 =
    // 237. Right: x = 400 + 80 + 23 = 503, y = 300 + 64 - 20 = 344. Half the text size is rounded
    // down on its own, so a height of 41 still gives 344. The place then stays between 8 and the
    // screen size less the text size less 8: 1024 - 100 - 8 = 916.
    const struct
    {
        const char *name;
        int x, y, side, width, height;
        unsigned long screenW, screenH;
        POINT at;
    } cases[] = {
        {"above", 400, 300, 0, 100, 40, 1024, 768, {390, 237}},
        {"right", 400, 300, 1, 100, 40, 1024, 768, {503, 344}},
        {"below", 400, 300, 2, 100, 40, 1024, 768, {390, 451}},
        {"left", 400, 300, 3, 100, 40, 1024, 768, {277, 344}},
        {"above, odd size", 400, 300, 0, 101, 41, 1024, 768, {390, 236}},
        {"right, odd size", 400, 300, 1, 101, 41, 1024, 768, {503, 344}},
        {"left of a guide at (0, 0)", 0, 0, 3, 100, 40, 1024, 768, {8, 44}},
        {"above a guide at (0, 0)", 0, 0, 0, 100, 40, 1024, 768, {8, 8}},
        {"past the right edge", 1000, 300, 1, 100, 40, 1024, 768, {916, 344}},
        {"past the bottom edge", 400, 700, 2, 100, 40, 1024, 768, {390, 720}},
        {"past the right edge of 800", 700, 300, 1, 100, 40, 800, 600, {692, 344}},
        {"past the bottom edge of 600", 400, 500, 2, 100, 40, 800, 600, {390, 552}},
        {"right on the edge", 805, 300, 1, 100, 40, 1024, 768, {908, 344}},
        {"a far place is kept on 32 bits", 0x7FFFFFFF, 0x7FFFFFFF, 1, 100, 40, 1024, 768, {916, 720}},
    };
    std::vector<RaHELPENTRY> entries;
    // Keys start at 1 because 0 stands for no next help. All priorities are equal, which is why
    // the loop hides each help before it shows the next.
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back(Entry(int(i) + 1, cases[i].x, cases[i].y, cases[i].side, 5, 0, 1, 2201));
    RaCDynamicHelpFrame &help = Make(entries);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        // The screen size and the text size must be set before ShowHelp(), which is where the
        // balloon is placed.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, c.screenW);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, c.screenH);
        s_pText->width = c.width;
        s_pText->height = c.height;
        help.HideHelp();
        help.ShowHelp(int(i) + 1);
        ASSERT_EQ(1, help.IsHelpShown());
        EXPECT_EQ(c.at, s_pText->moved);
        EXPECT_EQ(c.at.x, help.GetX());
        EXPECT_EQ(c.at.y, help.GetY());
        // The side stays that of the table even where the screen edge has moved the balloon.
        EXPECT_EQ(c.side, help.GetSide());
        EXPECT_EQ(c.width, help.GetBalloonWidth());
        EXPECT_EQ(c.height, help.GetBalloonHeight());
        const RaRESIZEPART *area = help.FindPart(RaCDynamicHelpFrame::AREA_BALLOON);
        ASSERT_NE(nullptr, area);
        // The area for the pointer covers the text alone, without the frame of 8 pixels drawn
        // around it.
        EXPECT_EQ((RECT{c.at.x, c.at.y, c.at.x + c.width, c.at.y + c.height}), area->rcScreen);
    }
}

TEST_F(RaCDynamicHelpFrameTest, TheTimeRunsOutToTheChainedHelpAndHidingPutsEverythingBack)
{
    // Help 1 lasts 2 s and names help 2, which lasts 1 s and names none. Help 2 follows although
    // its priority is 1 against 5, since a chained help is not held back by priority.
    RaCDynamicHelpFrame &help = Make({Entry(1, 400, 300, 1, 2, 2, 5, 2201), Entry(2, 100, 100, 0, 1, 0, 1, 2202)});
    help.ShowHelp(1);
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ("T2201/0", Parsed()) << "2 s do not exceed a duration of 2";
    EXPECT_FLOAT_EQ(2.0f, help.GetElapsed());
    // 2.5 s exceed 2, so the next help starts. The half second too many is not carried over: its
    // time begins at 0.
    Frame(0.5f);
    EXPECT_EQ(1, help.IsHelpShown());
    EXPECT_EQ("T2202/0", Parsed()) << "the chained help";
    EXPECT_EQ(1, help.GetPriority());
    EXPECT_FLOAT_EQ(0.0f, help.GetElapsed());

    m_Engine.m_Messages.clear();
    // The view was cleared before as well, so only the difference made by hiding is compared.
    const int clears = s_pText->clears;
    Frame(1.5f);
    EXPECT_EQ(0, help.IsHelpShown()) << "next 0 hides";
    EXPECT_EQ(clears + 1, s_pText->clears);
    EXPECT_EQ((std::vector<std::string>{"-9:-2"}), m_Engine.Of(266));
    // An empty area, so the pointer finds no balloon where the last one stood.
    EXPECT_EQ((RECT{0, 0, 0, 0}), help.FindPart(RaCDynamicHelpFrame::AREA_BALLOON)->rcScreen);
    EXPECT_EQ(0, help.GetX());
    EXPECT_EQ(0, help.GetY());
    EXPECT_EQ(0, help.GetBalloonWidth());
    EXPECT_EQ((POINT{930, 530}), help.GetGuidePos());
    EXPECT_EQ(1, help.IsAtDefaultPos());
    EXPECT_FLOAT_EQ(0.0f, help.GetDuration());
    EXPECT_EQ(0, help.GetNextKey());
    EXPECT_EQ(0, help.GetPriority());
}

TEST_F(RaCDynamicHelpFrameTest, TheGuideAloneStandsBeneathTheWindowsAndASpeakingOneOverThem)
{
    // One help at the default place and one at its own, to show that the layer depends on whether
    // a balloon speaks and not on where the guide stands.
    RaCDynamicHelpFrame &help = Make({Entry(1, -1, -1, 0, 1, 0, 1, 2201), Entry(2, 400, 300, 1, 1, 0, 1, 2202)});
    m_Options.SetGameConfig(21, 1);
    const auto beneath = [&] { return help.GetLayer() <= RaCControl::LAYER_UNDER_WINDOWS; };
    EXPECT_TRUE(beneath()) << "the guide alone, before any help";
    for (int key : {1, 2})
    {
        help.ShowHelp(key);
        ASSERT_EQ(1, help.IsHelpShown());
        EXPECT_FALSE(beneath()) << "help " << key << " speaks over the windows";
        Frame(1.5f);
        EXPECT_EQ(0, help.IsHelpShown()) << "help " << key << "'s second runs out";
        EXPECT_TRUE(beneath()) << "the guide alone again after help " << key;
    }
    help.ShowHelp(2);
    help.HideHelp();
    EXPECT_TRUE(beneath()) << "hidden";
}

TEST_F(RaCDynamicHelpFrameTest, TheDrawingAndWhenTheHelpGivesWay)
{
    // The menu below works with the platform's clock, which the test moves by hand. The setting is
    // not tied to this fixture, so it is put back at the end.
    PlatformUseFakeClock(true);
    // Durations of 50 s keep the time from running out, so each help that disappears here has
    // given way for another reason.
    RaCDynamicHelpFrame &help = Make({Entry(1, -1, -1, 0, 50, 0, 1, 2201), Entry(2, 400, 300, 0, 50, 0, 1, 2202)});
    VaCTexture *guide = m_Table.files["help\\guide.tga"].get();
    const auto guideOnly = [&] {
        // Exactly one piece, the guide at its default place: 930 + 80 = 1010 and 530 + 128 = 658.
        return m_Sprite.drawn.size() == 1 && m_Sprite.drawn[0].texture == guide &&
               m_Sprite.drawn[0].destination == RECT{930, 530, 1010, 658};
    };

    // The help manager switched off: nothing at all.
    m_Help.MessageProc(0, 287, 0, 0, 0);
    // The switched-off manager stops the drawing, not the help: it counts as shown although no
    // batch is begun.
    help.ShowHelp(1);
    Frame(0.1f);
    EXPECT_EQ(0, m_Sprite.begins);
    EXPECT_EQ(1, help.IsHelpShown());
    m_Help.MessageProc(0, 287, 1, 0, 0);

    // A shown balloon: one batch with the balloon, the text and the guide.
    Frame(0.1f);
    EXPECT_EQ(1, m_Sprite.begins);
    EXPECT_EQ(1, m_Sprite.ends);
    // This count is not reset between frames, so 1 also shows that the frame with the manager off
    // drew no text.
    EXPECT_EQ(1, s_pText->draws);
    ASSERT_FALSE(m_Sprite.drawn.empty());
    // The guide comes last and so lies over the balloon where they meet.
    EXPECT_EQ(guide, m_Sprite.drawn.back().texture);

    // Option 20 off hides a shown balloon; option 21 on then draws the guide only.
    m_Options.SetGameConfig(20, 0);
    Frame(0.1f);
    EXPECT_EQ(0, help.IsHelpShown());
    EXPECT_TRUE(m_Sprite.drawn.empty());
    EXPECT_EQ(1, m_Sprite.begins) << "the batch is still begun and ended";
    m_Options.SetGameConfig(21, 1);
    Frame(0.1f);
    EXPECT_TRUE(guideOnly());
    // Back on, because otherwise the next drawing would hide each help shown below.
    m_Options.SetGameConfig(20, 1);

    // At the default place an open main-menu entry hides the help.
    auto *menu = new RaCGameMainMenuFrame;
    {
        // Release() gives up the reference that came with new; from then on the root keeps the
        // menu, and the test goes on using the plain pointer.
        MIBase2D *root = static_cast<MIBase2D *>(m_Page.GetRoot());
        MPOSITION at = nullptr;
        root->InsertChild(&at, root->End(), static_cast<MIBase2D *>(menu));
        static_cast<MIBase2D *>(menu)->Release();
    }
    menu->InitFrame();
    help.ShowHelp(1);
    Frame(0.1f);
    EXPECT_EQ(1, help.IsHelpShown()) << "no menu open";
    // The clock is moved on before each SelectMenu(), and the check after it makes sure that the
    // selection really took effect.
    PlatformAdvanceFakeClock(600'000'000ull);
    menu->SelectMenu(8, 0);
    ASSERT_EQ(8, menu->GetOpenMenu());
    Frame(0.1f);
    EXPECT_EQ(0, help.IsHelpShown());
    EXPECT_TRUE(guideOnly());
    // Menu 8 is still open here. Help 2 has a place of its own at (400, 300), so the menu does not
    // concern it.
    help.ShowHelp(2);
    Frame(0.1f);
    EXPECT_EQ(1, help.IsHelpShown()) << "a guide of its own place stays";

    // So does the guide's alarm while it shows.
    auto *alarm = new RaCGameAnnaAlarmFrame;
    {
        MIBase2D *root = static_cast<MIBase2D *>(m_Page.GetRoot());
        MPOSITION at = nullptr;
        root->InsertChild(&at, root->End(), static_cast<MIBase2D *>(alarm));
        static_cast<MIBase2D *>(alarm)->Release();
    }
    PlatformAdvanceFakeClock(600'000'000ull);
    // Selecting the open entry again closes it, which leaves the alarm as the only thing that can
    // hide the help.
    menu->SelectMenu(8, 0);
    ASSERT_EQ(0, menu->GetOpenMenu());
    alarm->Show(false);
    // Help 2 is still showing with the same priority of 1 and would keep help 1 out.
    help.HideHelp();
    help.ShowHelp(1);
    Frame(0.1f);
    EXPECT_EQ(1, help.IsHelpShown());
    alarm->Show(true);
    Frame(0.1f);
    EXPECT_EQ(0, help.IsHelpShown());
    PlatformUseFakeClock(false);
}

// The pieces of a balloon of 100 x 40 beside a guide at (400, 300): source in the atlas, destination.
TEST_F(RaCDynamicHelpFrameTest, TheBalloonIsDrawnPieceByPieceTowardTheGuide)
{
    struct PIECE
    {
        RECT source;
        RECT destination;
    };
    // The four corners of the frame, 8 x 8 each, named by top or bottom and left or right.
    const RECT tl = {0, 0, 8, 8}, bl = {0, 8, 8, 16}, tr = {8, 0, 16, 8}, br = {8, 8, 16, 16};
    // Border and fill are single pixels of the picture stretched over their strips. The guide uses
    // 80 x 128 of its picture.
    const RECT border = {16, 0, 17, 1}, fill = {16, 1, 17, 2}, guide = {0, 0, 80, 128};
    const struct
    {
        // With the text at (390, 237) to (490, 277), the corners lie 8 outside it, and each edge
        // is 7 of fill and 1 of border. The border facing the guide comes last, in two parts that
        // leave 10 for the pointer: above the guide (100 - 10) / 2 = 45, so it runs to 435 and
        // goes on at 445; left of it (40 - 10) / 2 = 15, so the gap is 359 to 369.
        int side;
        std::vector<PIECE> pieces;
    } cases[] = {
        {0,
         {{tl, {382, 229, 390, 237}},
          {bl, {382, 277, 390, 285}},
          {tr, {490, 229, 498, 237}},
          {br, {490, 277, 498, 285}},
          {fill, {390, 237, 490, 277}},
          {fill, {383, 237, 390, 277}},
          {fill, {490, 237, 497, 277}},
          {fill, {390, 230, 490, 237}},
          {fill, {390, 277, 490, 284}},
          {border, {382, 237, 383, 277}},
          {border, {390, 229, 490, 230}},
          {border, {497, 237, 498, 277}},
          {border, {390, 284, 435, 285}},
          {border, {445, 284, 490, 285}},
          {{20, 10, 30, 20}, {435, 284, 445, 294}},
          {guide, {400, 300, 480, 428}}}},
        {3,
         {{tl, {269, 336, 277, 344}},
          {bl, {269, 384, 277, 392}},
          {tr, {377, 336, 385, 344}},
          {br, {377, 384, 385, 392}},
          {fill, {277, 344, 377, 384}},
          {fill, {270, 344, 277, 384}},
          {fill, {377, 344, 384, 384}},
          {fill, {277, 337, 377, 344}},
          {fill, {277, 384, 377, 391}},
          {border, {277, 391, 377, 392}},
          {border, {269, 344, 270, 384}},
          {border, {277, 336, 377, 337}},
          {border, {384, 344, 385, 359}},
          {border, {384, 369, 385, 384}},
          {{20, 20, 30, 30}, {384, 359, 394, 369}},
          {guide, {400, 300, 480, 428}}}},
    };
    RaCDynamicHelpFrame &help = Make({Entry(1, 400, 300, 0, 50, 0, 1, 2201), Entry(2, 400, 300, 3, 50, 0, 1, 2201)});
    VaCTexture *balloon = m_Table.files["help\\Balloon.tga"].get();
    VaCTexture *picture = m_Table.files["help\\guide.tga"].get();
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.side);
        help.HideHelp();
        help.ShowHelp(c.side == 0 ? 1 : 2);
        Frame(0.1f);
        // The counts must agree before the pieces are compared by index.
        ASSERT_EQ(c.pieces.size(), m_Sprite.drawn.size());
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const RaRecordingSprite::DRAWN &drawn = m_Sprite.drawn[i];
            EXPECT_EQ(i + 1 == c.pieces.size() ? picture : balloon, drawn.texture) << i;
            EXPECT_EQ(c.pieces[i].source, drawn.source) << i;
            EXPECT_EQ(c.pieces[i].destination, drawn.destination) << i;
            // White at full strength leaves the colours of the pictures as they are.
            EXPECT_EQ(0xFFFFFFFFu, drawn.colour) << i;
        }
    }
    // Without its pictures it draws none of them and keeps its time.
    help.SetVisible(false);
    help.SetVisible(true);
    // The element still has its pictures at this point. Hiding gives them back, and showing it
    // again asks for files that are now gone.
    m_Table.files.clear();
    help.SetVisible(false);
    help.SetVisible(true);
    Frame(0.1f);
    EXPECT_TRUE(m_Sprite.drawn.empty());
    // Hiding the element and showing it again does not end the help that was under way.
    EXPECT_EQ(1, help.IsHelpShown());
}

TEST_F(RaCDynamicHelpFrameTest, APressOnALinkMovesOnWithTheSoundAndOtherPressesDoNothing)
{
    // Help 1 lasts 50 s and names help 2, so the change of text comes from the press and not from
    // the time.
    RaCDynamicHelpFrame &help = Make({Entry(1, 400, 300, 0, 50, 2, 1, 2201), Entry(2, 400, 300, 1, 50, 0, 1, 2202)});
    s_pText->link = {395, 240, 420, 250};
    help.OnMouseDown(400, 245);
    EXPECT_TRUE(m_Calls.Lines().empty()) << "no balloon";
    help.ShowHelp(1);
    help.OnMouseDown(10, 10);
    EXPECT_EQ("T2201/0", Parsed()) << "not on a link";
    EXPECT_TRUE(m_Calls.Lines().empty());
    help.OnMouseDown(400, 245);
    EXPECT_EQ("T2202/0", Parsed());
    // The two presses before left the list empty, so this single line shows that the sound belongs
    // to the press on the link.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)"}), m_Calls.Lines());
    EXPECT_EQ(0, help.OnMouseUp(0, 0)) << "the base's release: no part under the point";
}

// Through the real sprite and the real rich-text control: the guide's and the pointer's colours at
// their places around a balloon the control measured.
TEST(RaCDynamicHelpFrameDrawTest, TheGuideAndThePointerThroughTheRealSprite)
{
    // The bytes of a pixel stand in the order blue, green, red. The lengths are given because the
    // strings contain zero bytes.
    const std::string green("\x00\xFF\x00", 3), red("\x00\x00\xFF", 3), blue("\xFF\x00\x00", 3);
    const std::string guide = TestBmp(128, 128, 24, [&](int, int) { return green; });
    // The red square is exactly the piece of the picture used as pointer above the guide, {20, 10,
    // 30, 20}. All the other pieces of the balloon come out blue.
    const std::string balloon =
        TestBmp(128, 128, 24, [&](int x, int y) { return x >= 20 && x < 30 && y >= 10 && y < 20 ? red : blue; });
    ScratchDir dir;
    KoCIRD archive;
    ASSERT_TRUE(RaMakeUIArchive(dir.Path(), {{"help\\guide.tga", guide}, {"help\\Balloon.tga", balloon}}, archive));
    RaOffscreenLibrary library(1024, 768, &archive);
    ASSERT_TRUE(library.Ready());
    RaCGameConfigMgr options;
    options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
    options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
    options.SetGameConfig(20, 1);
    RaCGameHelpMgr manager;
    manager.MessageProc(0, 287, 1, 0, 0);
    SbNamedTexts texts({{2201, 0}});
    RaCControl control;
    control.SetVane3D3(library.Library());
    // Made without a factory, so the element uses its own rich-text control.
    RaCDynamicHelpFrame help;
    help.SetOwner(&control);
    // The archive holds only the pictures, so the entries are read from memory below, after the
    // set-up.
    help.Restore();
    const std::string table = TableBytes({Entry(1, 300, 400, 0, 50, 0, 1, 2201)});
    DecryptManager data;
    ASSERT_TRUE(data.ReadPlainData(table.data(), uint32_t(table.size())));
    ASSERT_EQ(1, help.ReadEntries(&data));
    help.ShowHelp(1);
    ASSERT_EQ(1, help.IsHelpShown());
    // The size depends on the font the control finds, so the points below are worked out from it
    // instead of being fixed numbers.
    const int x = help.GetX(), y = help.GetY(), w = help.GetBalloonWidth(), h = help.GetBalloonHeight();
    ASSERT_GT(w, 10) << "the control measured the text";
    ASSERT_GT(h, 0);
    library.Clear(0xFF000000);
    help.Draw(library.Sprite());
    // The pointer is 10 wide and centred under the text, which is why w had to exceed 10. It
    // starts 7 below the text, so 5 further in each direction is its middle.
    const int v = (w - 10) / 2;
    EXPECT_EQ(0xFF0000u, library.Pixel(x + v + 5, y + h + 7 + 5)) << "the pointer piece";
    // The middle of the guide: 300 + 40 and 400 + 64.
    EXPECT_EQ(0x00FF00u, library.Pixel(340, 464)) << "the guide";
    // The left strip of fill reaches 7 pixels out from the text, so 4 out is well inside it.
    EXPECT_EQ(0x0000FFu, library.Pixel(x - 4, y + h / 2)) << "the balloon's left strip";
    EXPECT_EQ(0u, library.Pixel(x - 20, y - 20)) << "outside the balloon";
    // The element must end before the holder and the library it draws with.
    help.SetVisible(false);
    help.Finish();
}
} // namespace
