/*
 * Drives a list box control through direct mouse, wheel, draw and stream calls and checks its
 * answers, its sound counts and the exact order of what it draws. The fixture fills a resource
 * context with named images, sounds and a font, List puts a configured list under a parent, and
 * Bind then turns the names into players. Drawing ends up as lines of text in one static log, so a
 * test clears the log just before a draw when earlier lines could be in it. Once a test is over,
 * the fixture takes the tree apart before the context and checks that no player is left alive.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MColumnImage.h"
#include "MColumnText.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "MListBox.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MScrollBar.h"
#include "MStatic.h"
#include "MTestRect.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
// The size in the header counts the header's own 8 bytes, so a payload of two I32 values (8 bytes)
// gives a size of 16. Chunks nest by passing one chunk, or several joined, as the payload of
// another.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// Gives the four bytes as they lie in memory. The explicit length keeps zero bytes, which a plain
// C string would end at.
std::string I32(int32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

// A font whose drawing goes to the players' shared log, so cells and images show in one order.
class MLogFont : public MTestFont
{
  public:
    explicit MLogFont(const char *name) : MTestFont(name)
    {
    }
    // Takes count as the text's length, so text needs no ending zero, but count must be zero or
    // more. A line is cut at 127 characters. The position logged is the cell's top left corner in
    // screen coordinates.
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override
    {
        char line[128];
        snprintf(line, sizeof(line), "text %s@(%d,%d) %08x/%u", std::string(text, static_cast<size_t>(count)).c_str(),
                 rect->left, rect->top, colour, flags);
        MTestPlayer::s_Draws.push_back(line);
        return 0;
    }
};

// The game's way: cells from its own data.
class MTestList : public MListBox
{
  public:
    // The text names its own cell, so a log line shows which row and column it came from. The
    // colour is written only for column 1 with m_bColours set; otherwise the caller's value stays,
    // which is how a colour can carry along a row.
    void GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour) override
    {
        text->Format("r%dc%d", row, column);
        if (m_bColours && column == 1)
            *colour = 0xFF00FF00;
    }
    // Leaves frame untouched for rows from m_nRecords on, which is how a cell says that it has no
    // icon. The others cycle through the three frames of "Icons": row 4 gives frame 1.
    void GetCellImage(int32_t row, int32_t, int32_t *frame) override
    {
        if (m_nRecords < 0 || row < m_nRecords)
            *frame = row % 3;
    }
    // Reached for cells whose column has no player, such as the column named "Missing" in
    // DrawingOrder. It logs the cell's corner, so the fallback shows in order among the texts and
    // images.
    void DrawCell(int32_t row, int32_t column, RECT *cell, MRenderer *) override
    {
        MTestPlayer::s_Draws.push_back("cell r" + std::to_string(row) + "c" + std::to_string(column) + "@(" +
                                       std::to_string(cell->left) + "," + std::to_string(cell->top) + ")");
    }
    bool m_bColours = false;
    int32_t m_nRecords = -1; // rows from here on name no icon; -1: every row names one
};

// Makes a column that only knows its font by name; the font itself comes with Bind. The caller's
// reference passes to the list through List, so the result must not be released as well.
MColumnText *TextColumn(const char *font, int32_t x, int32_t width, uint32_t colour)
{
    auto *column = new MColumnText;
    column->m_nClassID = 0x01010300;
    column->m_Name = font;
    column->m_nX = x;
    column->m_nWidth = width;
    column->m_clrText = colour;
    return column;
}

// Style 0 aligns the icon left; STYLE_RIGHT and STYLE_CENTRE move it within the width. The strip
// may be a name the context lacks, which leaves the column without a player.
MColumnImage *ImageColumn(const char *strip, int32_t x, int32_t width, uint32_t style)
{
    auto *column = new MColumnImage;
    column->m_nClassID = 0x01010200;
    column->m_Name = strip;
    column->m_nX = x;
    column->m_nWidth = width;
    column->m_dwStyle = style;
    return column;
}

class MListBoxes : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        MRegisterKitControlClasses();
        MTestPlayer::s_Draws.clear();
        // Taken before any list can make a player, so that the comparison in TearDown sees just
        // what this test left behind.
        m_nPlayersBefore = MTestPlayer::s_nAlive;
        m_pContext = new MTestResourceContext;
        m_pFont = m_pContext->Add(new MLogFont("Gulim"));
        m_pIcons = m_pContext->Add(new MTestResource2D("Icons", 3));
        // The 16 x 16 size is what the alignment test and the count of icon rows at the screen's
        // edge are worked out from.
        m_pIcons->m_Bounds = {0, 0, 16, 16};
        m_pSelect = m_pContext->Add(new MTestResource2D("Select"));
        m_pHover = m_pContext->Add(new MTestResource2D("Hover"));
        m_pSelectSound = m_pContext->Add(new MTestWave("Pick"));
        m_pHoverSound = m_pContext->Add(new MTestWave("Tick"));
        m_pParent = MTestRect::Make("parent", 0, 0, 500, 500);
        m_pParent->SetPageContext(m_pContext);
    }
    // The order matters: the parent goes first, so its lists give up their players and sounds
    // while the context still stands. Only then is the context closed, and the players are counted
    // last.
    void TearDown() override
    {
        static_cast<MIBase2D *>(m_pParent)->Destroy();
        static_cast<MIBase2D *>(m_pParent)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nPlayersBefore, MTestPlayer::s_nAlive);
    }
    // A list at (10, 20), 200 x 100, rows of 20, with the given columns and every reference named.
    MTestList *List(std::initializer_list<MColumnInfo *> columns)
    {
        auto *list = new MTestList;
        const POINT at = {10, 20};
        list->SetPosition(&at);
        const RECT rect = {0, 0, 200, 100};
        list->SetRect(&rect);
        list->SetRowHeight(20);
        list->SetVisibleRows(5);
        // A new list comes with two columns of its own. They are released here because assign
        // merely overwrites the pointers and would leak them.
        for (MColumnInfo *column : *list->GetColumns())
            static_cast<MIObject *>(column)->Release();
        // The pointers go in without an AddRef, so the list takes over the one reference each
        // column was made with.
        list->GetColumns()->assign(columns.begin(), columns.end());
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Select";
        list->SetSelectImageInfo(&image);
        image.m_Name = "Hover";
        list->SetHoverImageInfo(&image);
        MResourceInfo sound;
        sound.m_nClassID = 0x01030100;
        sound.m_Name = "Pick";
        list->SetSelectSoundInfo(&sound);
        sound.m_Name = "Tick";
        list->SetHoverSoundInfo(&sound);
        MPOSITION position;
        m_pParent->InsertChild(&position, m_pParent->End(), list);
        // The parent holds the list from here on, so the pointer returned is borrowed: it stays
        // good until the parent or the list is destroyed, unless the test adds a reference.
        static_cast<MIBase2D *>(list)->Release();
        return list;
    }
    void Bind(MListBox *list)
    {
        // Looks up the names held by the list, its columns and its children. Names must be set
        // before this call, and sounds and images can be checked only after it.
        static_cast<MIBase2D *>(list)->Bind(m_pContext->GetResources());
    }
    MScrollBar *AddBar(MListBox *list)
    {
        auto *bar = new MScrollBar;
        // Set before the insertion, since joining the list already makes it update the bar's count
        // and position.
        bar->SetStyle(MScrollBar::STYLE_VERTICAL, true);
        MPOSITION position;
        list->InsertChild(&position, list->End(), bar);
        static_cast<MIBase2D *>(bar)->Release();
        return bar;
    }

    int m_nPlayersBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
    MLogFont *m_pFont = nullptr;
    MTestResource2D *m_pIcons = nullptr, *m_pSelect = nullptr, *m_pHover = nullptr;
    MTestWave *m_pSelectSound = nullptr, *m_pHoverSound = nullptr;
    MTestRect *m_pParent = nullptr;
};
} // namespace

// Checks the defaults of a new list, then how the first row, the selection and the scroll bar
// follow from row count, visible rows and row height.
TEST_F(MListBoxes, NewListAndRows)
{
    auto *fresh = new MListBox;
    EXPECT_EQ(2u, fresh->GetColumns()->size());
    EXPECT_EQ(100, fresh->GetRowCount());
    EXPECT_EQ(10, fresh->GetVisibleRows());
    EXPECT_EQ(-1, fresh->GetCurSel());
    EXPECT_EQ(100, (*fresh->GetColumns())[1]->m_nX);
    EXPECT_EQ(0x02070011u, static_cast<MIObject *>((*fresh->GetColumns())[0])->GetClassID());
    // This list never joined a parent, so the reference from new is the only one and is dropped
    // here.
    static_cast<MIBase2D *>(fresh)->Release();

    MTestList *list = List({});
    Bind(list);
    list->SetFirstRow(3);
    const POINT press = {5, 45};
    list->OnLButtonDown(&press);
    EXPECT_EQ(5, list->GetCurSel()); // 45 / 20 + 3
    EXPECT_EQ(1, m_pSelectSound->m_nPlayed);
    EXPECT_EQ(5, list->SetCurSel(5)); // the same row: the sound all the same
    EXPECT_EQ(2, m_pSelectSound->m_nPlayed);

    list->SetVisibleRows(10);
    // With 100 rows and 10 visible the last valid first row is 100 - 10 = 90. 95 is refused
    // outright, not cut down to 90, so the 3 from before stays.
    list->SetFirstRow(95);
    EXPECT_EQ(3, list->GetFirstRow());
    list->SetFirstRow(90);
    EXPECT_EQ(90, list->GetFirstRow());
    const POINT any = {0, 0};
    // A positive wheel step scrolls towards the top: 90 - 2 = 88.
    list->OnMouseWheel(&any, 2);
    EXPECT_EQ(88, list->GetFirstRow());

    MScrollBar *bar = AddBar(list); // adding a child updates the bar
    // 100 - 10 + 1 = 91 positions, one for each first row from 0 to 90.
    EXPECT_EQ(91, bar->GetPositionCount());
    EXPECT_EQ(88, bar->GetPos());
    list->SetRowCount(5); // 5 - 10 + 1 = -4, which the bar makes 1
    EXPECT_EQ(1, bar->GetPositionCount());
    // The bar has just been cut to a single position, so it needs a larger count before 7 can be
    // set.
    bar->SetCount(50);
    bar->SetPos(7);
    // With 5 rows and 10 visible, 7 is beyond what the range test on SetFirstRow allows; a
    // position reported by the bar does not go through that test.
    bar->NotifyParent(bar, 0x10000);
    EXPECT_EQ(7, list->GetFirstRow()); // stored directly
}

TEST_F(MListBoxes, HoverSoundOncePerRow)
{
    MTestList *list = List({});
    Bind(list);
    // With rows 20 high, 5 and 8 are row 0, then 25, 30 and 25 are row 1, 5 is row 0 again and 300
    // is outside. The sound plays when the row changes to a real one: at the first 5, the first 25
    // and the last 5.
    for (int32_t y : {5, 8, 25, 30, 25, 5, 300})
    {
        const POINT pt = {5, y};
        list->OnMouseMove(&pt, 0);
    }
    EXPECT_EQ(3, m_pHoverSound->m_nPlayed); // rows 0, 1 and 0 again
    EXPECT_EQ(-1, list->GetHoverRow());     // outside
    list->SetRowCount(2);
    // 90 / 20 gives row 4, which is among the five visible rows but past the two that exist, so it
    // counts as no row and makes no sound.
    const POINT below = {5, 90}; // over the list, below its last row
    list->OnMouseMove(&below, 0);
    EXPECT_EQ(-1, list->GetHoverRow());
    EXPECT_EQ(3, m_pHoverSound->m_nPlayed);
}

TEST_F(MListBoxes, DrawingOrder)
{
    // "Missing" is not in the context, so the third column gets no player and its cells go to
    // DrawCell.
    MTestList *list = List(
        {ImageColumn("Icons", 0, 40, 0), TextColumn("Gulim", 40, 60, 0xFF112233), ImageColumn("Missing", 100, 40, 0)});
    list->SetRowCount(2);
    MScrollBar *bar = AddBar(list);
    const POINT side = {150, 0}; // away from the cursor, which would give its thumb the hover look
    bar->SetPosition(&side);
    // The bar draws a picture of its own, so it shows in the same log.
    auto *thumbLook = static_cast<MStatic *>(static_cast<MObject *>(MDynamicCast(
        static_cast<MIBase2D *>(static_cast<MIBase2D *>(bar->End()->prev->item)->Begin()->item), &MStatic::s_Class)));
    // The look is the first child of the bar's last child. If the bar were built differently the
    // test has to stop here, before the pointer is used.
    ASSERT_NE(nullptr, thumbLook);
    MResource2DInfo look;
    look.m_nClassID = 0x01010200;
    look.m_Name = "Select";
    // The name has to be in place before Bind, which fetches the image for it.
    thumbLook->SetImageInfo(&look);
    Bind(list);
    ASSERT_NE(nullptr, thumbLook->GetImage());
    list->SetCurSel(1);
    MRecordingRenderer renderer;
    renderer.m_Cursor = {15, 25}; // over row 0
    // The same point as the renderer's cursor, in the list's own coordinates: (15,25) less the
    // list's position (10,20). Drawing looks at both the row remembered from the move and the
    // cursor.
    const POINT move = {5, 5};
    list->OnMouseMove(&move, 0);
    MTestPlayer::s_Draws.clear();
    list->Draw(&renderer, nullptr);
    const std::vector<std::string> expected = {
        "Select@(10,40)", // behind the selected row
        "Hover@(10,20)",  // behind the row under the cursor
        "Icons@(10,20)",      "text r0c1@(50,20) ff112233/0",
        "cell r0c2@(110,20)", // no player: the list draws the cell
        "Icons@(10,40)",      "text r1c1@(50,40) ff112233/0", "cell r1c2@(110,40)",
        "Select@(160,20)", // the scroll bar, over the rows
    };
    EXPECT_EQ(expected, MTestPlayer::s_Draws);
    auto *icons = static_cast<MColumnImage *>((*list->GetColumns())[0]);
    // Both rows share the column's one player, so it is left on the frame of the row drawn last.
    EXPECT_EQ(1, static_cast<MTestPlayer *>(icons->GetPlayer())->m_nFrame);    // row 1 % 3
    EXPECT_EQ(3, static_cast<MTestPlayer *>(icons->GetPlayer())->m_Range.end); // over all frames

    // No hover look while something holds the capture or the cursor is elsewhere.
    m_pContext->SetCapture(m_pParent);
    MTestPlayer::s_Draws.clear();
    list->Draw(&renderer, nullptr);
    // Entry 0 is still the selection image. Entry 1 would be "Hover" if the hover look were drawn,
    // so finding the first icon there shows it was left out.
    EXPECT_EQ("Icons@(10,20)", MTestPlayer::s_Draws[1]);
    m_pContext->SetCapture(nullptr);
    // No mouse move tells the list that the cursor has left, so row 0 is still remembered as
    // hovered; the cursor's place at the time of drawing decides.
    renderer.m_Cursor = {400, 400};
    MTestPlayer::s_Draws.clear();
    list->Draw(&renderer, nullptr);
    EXPECT_EQ("Icons@(10,20)", MTestPlayer::s_Draws[1]);
}

TEST_F(MListBoxes, ImagesAlignedInTheirCells)
{
    struct Case
    {
        uint32_t style;
        int32_t cellWidth;
        int32_t x; // where the 16-wide icon lands
    };
    // The cell starts at x 10. Right in 40 is 10 + 40 - 16 = 34, and centred is 10 + (40 - 16) / 2
    // = 22. Right in a cell of 10 would come to 4, left of the cell, so a too wide icon stays at
    // the cell's left edge.
    for (const Case &c :
         {Case{0, 40, 10}, Case{MColumnInfo::STYLE_RIGHT, 40, 34}, Case{MColumnInfo::STYLE_CENTRE, 40, 22},
          Case{MColumnInfo::STYLE_RIGHT, 10, 10}, Case{MColumnInfo::STYLE_CENTRE, 16, 10}})
    {
        SCOPED_TRACE(c.style);
        MTestList *list = List({ImageColumn("Icons", 0, c.cellWidth, c.style)});
        list->SetRowCount(1);
        Bind(list);
        MTestPlayer::s_Draws.clear();
        MRecordingRenderer renderer;
        // Far from the list, so no hover image joins the log.
        renderer.m_Cursor = {-100, -100};
        list->Draw(&renderer, nullptr);
        EXPECT_EQ(std::vector<std::string>({"Icons@(" + std::to_string(c.x) + ",20)"}), MTestPlayer::s_Draws);
        list->Show(false);
    }
}

// Rows whose cell names no frame (past the end of the screen's records) draw no icon, rather than
// the frame of the row drawn before them; their texts are drawn still.
TEST_F(MListBoxes, ACellNamingNoFrameDrawsNoIcon)
{
    MTestList *list = List({ImageColumn("Icons", 0, 40, 0), TextColumn("Gulim", 40, 50, 0xFF112233)});
    list->SetRowCount(3);
    // Only row 0 names a frame; rows 1 and 2 leave it unset.
    list->m_nRecords = 1;
    Bind(list);
    MTestPlayer::s_Draws.clear();
    MRecordingRenderer renderer;
    renderer.m_Cursor = {-100, -100};
    list->Draw(&renderer, nullptr);
    const std::vector<std::string> expected = {"Icons@(10,20)", "text r0c1@(50,20) ff112233/0",
                                               "text r1c1@(50,40) ff112233/0", "text r2c1@(50,60) ff112233/0"};
    EXPECT_EQ(expected, MTestPlayer::s_Draws);
    auto *icons = static_cast<MColumnImage *>((*list->GetColumns())[0]);
    // Still the frame of row 0, since the rows without an icon did not touch the player.
    EXPECT_EQ(0, static_cast<MTestPlayer *>(icons->GetPlayer())->m_nFrame);
}

TEST_F(MListBoxes, CellColourCarriesAlongTheRow)
{
    // Columns 1 and 2 have a colour different from column 0's, so falling back to their own would
    // show as ffff0000 in the log.
    MTestList *list = List({TextColumn("Gulim", 0, 50, 0xFF0000FF), TextColumn("Gulim", 50, 50, 0xFFFF0000),
                            TextColumn("Gulim", 100, 50, 0xFFFF0000)});
    list->SetRowCount(1);
    Bind(list);
    MRecordingRenderer renderer;
    list->Draw(&renderer, nullptr);
    // Column 0 leaves the colour 0 and takes its own; the rest of the row starts from it.
    const std::vector<std::string> carried = {"text r0c0@(10,20) ff0000ff/0", "text r0c1@(60,20) ff0000ff/0",
                                              "text r0c2@(110,20) ff0000ff/0"};
    EXPECT_EQ(carried, MTestPlayer::s_Draws);
    MTestPlayer::s_Draws.clear();
    list->m_bColours = true; // column 1 gives a colour of its own, which the row then keeps
    list->Draw(&renderer, nullptr);
    const std::vector<std::string> given = {"text r0c0@(10,20) ff0000ff/0", "text r0c1@(60,20) ff00ff00/0",
                                            "text r0c2@(110,20) ff00ff00/0"};
    EXPECT_EQ(given, MTestPlayer::s_Draws);
}

// Writes a list and reads it back, then feeds hand-made bytes: a page with a list that has no
// columns, a column cut short, and chunks too small for their values.
TEST_F(MListBoxes, PagePayload)
{
    MTestList *list = List({TextColumn("Gulim", 0, 50, 0), ImageColumn("Icons", 50, 20, MColumnInfo::STYLE_RIGHT)});
    list->SetVisibleRows(7);
    ScratchDir dir;
    const std::string path = dir.File("list");
    {
        // The inner block closes the file before it is read back.
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(list)->Write(&file, 0), 0);
    }
    const std::string bytes = ReadWholeFile(path);
    size_t last = 0;
    // Each search starts where the last id was found, so the ids must appear in this order. The
    // text column (0x02070011) precedes the image column (0x02070010) because columns are written
    // in list order.
    for (uint32_t id : {0x02070020u, 0x02070030u, 0x02070040u, 0x02070051u, 0x02070052u, 0x02070011u, 0x02070010u})
    {
        const size_t at = bytes.find(std::string(reinterpret_cast<const char *>(&id), 4), last);
        ASSERT_NE(std::string::npos, at) << std::hex << id;
        last = at;
    }
    auto *read = new MListBox;
    read->SetPageContext(m_pContext);
    // Read expects the payload alone, so the 8 bytes of the outer chunk header are skipped here
    // and left out of the size.
    MMemoryReadStream source(bytes.data() + 8, static_cast<int32_t>(bytes.size() - 8));
    MBufferedStream stream(&source, 0);
    EXPECT_EQ(static_cast<int32_t>(bytes.size() - 8),
              static_cast<MIObject *>(read)->Read(&stream, static_cast<int32_t>(bytes.size() - 8)));
    ASSERT_EQ(2u, read->GetColumns()->size()); // the defaults went first
    EXPECT_EQ(0x02070010u, static_cast<MIObject *>((*read->GetColumns())[1])->GetClassID());
    EXPECT_EQ(MColumnInfo::STYLE_RIGHT, (*read->GetColumns())[1]->m_dwStyle);
    EXPECT_EQ(20, (*read->GetColumns())[1]->m_nWidth);
    EXPECT_EQ(7, read->GetVisibleRows());
    EXPECT_EQ(20, read->GetRowHeight());
    MResource2DInfo image;
    read->GetHoverImageInfo(&image);
    EXPECT_STREQ("Hover", image.m_Name);
    EXPECT_STREQ("Tick", read->GetHoverSoundInfo()->m_Name);
    static_cast<MIBase2D *>(read)->Release();

    // Without columns in the page nothing is drawn in the cells; a short column keeps y and style 0.
    const std::string page = Chunk(
        0x00100000,
        Chunk(0x02070000, Chunk(0x02070020, I32(5) + I32(20))) +
            Chunk(0x02070000, Chunk(0x02070011, I32(0x01010300) + std::string("Gulim") + '\0' + I32(3) + I32(44))));
    auto *loaded = new MPage;
    MMemoryReadStream pageSource(page.data(), static_cast<int32_t>(page.size()));
    MBufferedStream pageStream(&pageSource, 0);
    ASSERT_TRUE(loaded->LoadFromStream(&pageStream, nullptr));
    // The page holds two lists. The first has only its row values and is the one examined; the
    // second carries the text column.
    auto *empty =
        static_cast<MListBox *>(static_cast<MObject *>(MDynamicCast(loaded->GetFirstChild(), &MListBox::s_Class)));
    ASSERT_NE(nullptr, empty);
    // The two columns a new list starts with are gone even though the page names none to replace
    // them.
    EXPECT_TRUE(empty->GetColumns()->empty());
    MRecordingRenderer renderer;
    MTestPlayer::s_Draws.clear();
    empty->Draw(&renderer, nullptr);
    EXPECT_TRUE(MTestPlayer::s_Draws.empty());
    loaded->ReleaseCollections();
    static_cast<MIObject *>(loaded)->Release();

    MColumnText column;
    // 16 bytes: the id (4), "F" and its zero (2), x and width (8), and two stray bytes, too few
    // for another 32-bit value. Read still takes all 16, and y and the style stay 0.
    const std::string shortColumn = I32(0x01010300) + std::string("F") + '\0' + I32(3) + I32(44) + "\1\2";
    MMemoryReadStream columnSource(shortColumn.data(), static_cast<int32_t>(shortColumn.size()));
    MBufferedStream columnStream(&columnSource, 0);
    EXPECT_EQ(static_cast<int32_t>(shortColumn.size()),
              static_cast<MIObject &>(column).Read(&columnStream, static_cast<int32_t>(shortColumn.size())));
    EXPECT_EQ(3, column.m_nX);
    EXPECT_EQ(44, column.m_nWidth);
    EXPECT_EQ(0, column.m_nY);
    EXPECT_EQ(0u, column.m_dwStyle);

    // The first chunk holds one value where the page above gave two, the second only two bytes.
    // Either makes the whole Read fail with -1 instead of keeping a half-read list.
    for (const std::string &bad : {Chunk(0x02070020, I32(5)), Chunk(0x02070051, "\1\2")})
    {
        // Must exist before Read, so that it catches the message written during the failure. A new
        // one for each case keeps the messages apart.
        DebugCapture log;
        auto *broken = new MListBox;
        MMemoryReadStream badSource(bad.data(), static_cast<int32_t>(bad.size()));
        MBufferedStream badStream(&badSource, 0);
        EXPECT_EQ(-1, static_cast<MIObject *>(broken)->Read(&badStream, static_cast<int32_t>(bad.size())));
        EXPECT_NE(std::string::npos, log.Text().find("Chunk 0x0207"));
        static_cast<MIBase2D *>(broken)->Release();
    }
}

TEST_F(MListBoxes, ResourceHooks)
{
    MTestList *list = List({TextColumn("Gulim", 0, 50, 0), ImageColumn("Icons", 50, 20, 0)});
    Bind(list);
    auto *text = static_cast<MColumnText *>((*list->GetColumns())[0]);
    auto *icons = static_cast<MColumnImage *>((*list->GetColumns())[1]);
    EXPECT_EQ(static_cast<MIFont *>(m_pFont), text->GetFont());
    ASSERT_NE(nullptr, icons->GetPlayer());
    EXPECT_TRUE(list->UsesResource(static_cast<MIResource2D *>(m_pIcons)));
    EXPECT_TRUE(list->UsesResource(static_cast<MIFont *>(m_pFont)));
    EXPECT_TRUE(list->UsesResource(static_cast<MIWave *>(m_pHoverSound)));
    MIResources *resources = m_pContext->GetResources();
    // One font, three images and two sounds: the six that SetUp added, all named by the list.
    EXPECT_EQ(6, resources->GetCount());
    // A second list shares the font and icons: the first one's going keeps them.
    MTestList *other = List({TextColumn("Gulim", 0, 50, 0), ImageColumn("Icons", 50, 20, 0)});
    Bind(other);
    // Keeps the list and its columns alive past Destroy, so that text and icons can still be asked
    // what they hold.
    static_cast<MIBase2D *>(list)->AddRef();
    static_cast<MIBase2D *>(list)->Destroy();
    // The other list still uses all six, so none has left the collection; the first list's columns
    // have let go of theirs all the same.
    EXPECT_EQ(6, resources->GetCount());
    EXPECT_EQ(nullptr, text->GetFont());
    EXPECT_EQ(nullptr, icons->GetPlayer());
    static_cast<MIBase2D *>(list)->Release();
    static_cast<MIBase2D *>(other)->Destroy();
    // With the last user gone the collection is empty.
    EXPECT_EQ(0, resources->GetCount());
}

// Row counts, visible rows and positions from page files reach the ends of 32 bits: the rows
// are worked out in 64 bits, and only those that meet the screen are visited.
TEST_F(MListBoxes, OnlyRowsOnTheScreenAreVisited)
{
    MTestList *list = List({TextColumn("Gulim", 0, 50, 0xFF000000), ImageColumn("Icons", 60, 16, 0)});
    Bind(list);
    list->SetRowCount(INT32_MAX);
    list->SetVisibleRows(INT32_MAX);
    list->SetRowHeight(1);
    const POINT at = {0, -1000};
    // Row r now stands at y = r - 1000, one pixel high.
    list->SetPosition(&at);
    MRecordingRenderer renderer;
    renderer.m_Screen = {0, 0, 100, 30};
    static_cast<MIBase2D *>(list)->Draw(&renderer, nullptr);
    // Text rows 1000 to 1029 meet the screen; icons are 16 high, so rows from 985 on reach it.
    size_t texts = 0, icons = 0;
    for (const std::string &draw : MTestPlayer::s_Draws)
        (draw.rfind("text ", 0) == 0 ? texts : icons) += 1;
    EXPECT_EQ(30u, texts);
    // An icon in row r ends at r - 1000 + 16, which is below the screen's top from r = 985 on.
    // Rows 985 to 1029 make 45 icons, the first at y -15, where the row's text is already off the
    // screen.
    EXPECT_EQ(45u, icons);
    EXPECT_EQ("Icons@(60,-15)", MTestPlayer::s_Draws.front());
    EXPECT_EQ("Icons@(60,29)", MTestPlayer::s_Draws.back());
    EXPECT_NE(MTestPlayer::s_Draws.end(),
              std::find(MTestPlayer::s_Draws.begin(), MTestPlayer::s_Draws.end(), "text r1000c0@(0,0) ff000000/0"));

    // The last rows that 32 bits can count.
    MTestPlayer::s_Draws.clear();
    // Has to come before SetFirstRow: with INT32_MAX rows visible, 0 would be the only valid first
    // row.
    list->SetVisibleRows(10);
    list->SetFirstRow(INT32_MAX - 10);
    ASSERT_EQ(INT32_MAX - 10, list->GetFirstRow());
    const POINT high = {0, -5};
    list->SetPosition(&high);
    static_cast<MIBase2D *>(list)->Draw(&renderer, nullptr);
    EXPECT_EQ(15u, MTestPlayer::s_Draws.size()); // ten icons, texts from the sixth row on
    // The rows stand at y -5 to 4. The first five give only their icons, entries 0 to 4, so entry
    // 5 is the text of the sixth row: 2147483637 + 5 = 2147483642, at y 0.
    EXPECT_EQ("text r2147483642c0@(0,0) ff000000/0", MTestPlayer::s_Draws[5]);
    EXPECT_EQ("Icons@(60,4)", MTestPlayer::s_Draws.back());

    // Rows of no height all stand on one line: no more of them than the screen has rows of pixels.
    MTestPlayer::s_Draws.clear();
    list->SetVisibleRows(INT32_MAX);
    list->SetFirstRow(0);
    // At height 0 no row ever gets below the screen, so without a limit the walk would go through
    // all INT32_MAX rows.
    list->SetRowHeight(0);
    const POINT top = {0, 5};
    list->SetPosition(&top);
    static_cast<MIBase2D *>(list)->Draw(&renderer, nullptr);
    EXPECT_EQ(60u, MTestPlayer::s_Draws.size()); // 30 rows of an icon and an empty text cell
    EXPECT_EQ(std::vector<std::string>(), renderer.m_Faults);
}
