// The game's list box and its row sources: the model's rows and their data, strided views of it,
// reads outside the table, the cells the list asks its source for while drawing, the selection
// notification, the mouse of a disabled list and the hover row.
#include "RaCCustomListBox.h"
#include "RaCListRowModel.h"
#include "RaCListRowView.h"
#include "RaUIControlTestUtil.h"

#include "MColumnImage.h"
#include "MColumnText.h"
#include "MKitControlClasses.h"
#include "MScrollBar.h"

#include "TestSupport/MRecordingRenderer.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// A model of n rows whose row data and first cell's image are the row's number.
void Fill(RaCListRowModel &model, int n)
{
    for (int row = 0; row < n; ++row)
    {
        // The row data is ten times the row number, so a test can tell data from a row index: row
        // 3 carries 30. A second Fill of the same model appends rows whose numbers start from 0
        // again.
        RaListCell *cells = model.AddListRows(row * 10, 1);
        cells[0].text.Format("row%d", row);
        cells[0].image = row;
        // Only the second cell gets a colour and only the first a text and image, so the model
        // needs at least two columns.
        cells[1].colour = 0xFF000000u + static_cast<uint32_t>(row);
    }
}

// A source that notes each cell it is asked for and answers from the row and column.
class RecordingSource : public RaIListRowSource
{
  public:
    void Attach(MListBox *list) override
    {
        // The list learns its row count only here, which is why a source has to be attached before
        // the list can show rows.
        list->SetRowCount(m_nRows);
    }
    void GetCellText(int row, int column, MString &text, uint32_t &colour) override
    {
        m_Asked.push_back("text " + std::to_string(row) + "," + std::to_string(column));
        text.Format("cell%d", row);
        // The colour differs per row and from the text column's own colour, so a drawn line shows
        // where its colour came from: row 2 gives ff000102.
        colour = 0xFF000100u + static_cast<uint32_t>(row);
    }
    void GetCellImage(int row, int column, int &image) override
    {
        m_Asked.push_back("image " + std::to_string(row) + "," + std::to_string(column));
        // One more than the row, so the index is never negative for a real row and an image is
        // drawn in each visible one.
        image = row + 1;
    }
    int GetRowData(int row, int &data) override
    {
        data = 100 + row;
        return data;
    }
    // More than the three rows the test list shows, so that scrolling by one row still leaves it
    // full.
    int m_nRows = 5;
    std::vector<std::string> m_Asked;
};

// A font that notes the texts it draws with their colour and top.
class CellFont : public MTestFont
{
  public:
    CellFont() : MTestFont("Cells")
    {
    }
    int32_t DrawText(RECT *rect, const char *text, int32_t count, uint32_t colour, uint32_t flags) override
    {
        char line[96];
        // The text comes with a length, so just that many characters are copied instead of relying
        // on a terminator. An empty cell at top 20 is noted as "@20" and its colour.
        snprintf(line, sizeof(line), "%s@%d %08x", std::string(text, static_cast<size_t>(count)).c_str(), rect->top,
                 colour);
        m_Drawn.push_back(line);
        // The base still does the drawing and supplies the result, so noting the text changes
        // nothing for the caller.
        return MTestFont::DrawText(rect, text, count, colour, flags);
    }
    std::vector<std::string> m_Drawn;
};

// The fixture is built anew for each test. Its list has a fixed geometry, so the tests can work
// out rows from points: y / 20 plus the first visible row.
class RaCCustomListBoxTest : public ::testing::Test
{
  protected:
    RaCCustomListBoxTest()
    {
        MRegisterKitControlClasses();
    }
    // A list of 3 visible rows of 20 at (10, 20), 200 x 60, with an image and a text column.
    RaCCustomListBox *List(RaTestControlHost &host)
    {
        auto *list = host.Add(new RaCCustomListBox, 10, 20, 200, 60);
        list->SetRowHeight(20);
        list->SetVisibleRows(3);
        // The column container holds plain pointers, so each column's reference is given back
        // before the container is cleared; clearing alone would leak the columns.
        for (MColumnInfo *column : *list->GetColumns())
            static_cast<MIObject *>(column)->Release();
        list->GetColumns()->clear();
        auto *image = new MColumnImage;
        image->m_nClassID = 0x01010200;
        image->m_Name = "Icons";
        image->m_nWidth = 40;
        auto *text = new MColumnText;
        text->m_nClassID = 0x01010300;
        text->m_Name = "Cells";
        text->m_nX = 40;
        text->m_nWidth = 100;
        // The colour a text cell keeps when no source writes one; the drawing test looks for it
        // once the source is detached.
        text->m_clrText = 0xFF445566;
        // The order of the two additions sets the column numbers that a source is asked for:
        // images are column 0, texts column 1.
        list->GetColumns()->push_back(image);
        list->GetColumns()->push_back(text);
        return list;
    }
};

// A view maps its row r to model row first + r * step and ends with the last model row it can
// reach. From 5 rows, first 1 and step 2 give model rows 1 and 3, hence the data 10 and 30. A
// first row at or past the end gives an empty view, and a step of 0 or below counts as 1, so 2 and
// -4 show rows 2, 3 and 4.
TEST_F(RaCCustomListBoxTest, ViewsShowEveryStepthRowFromTheirFirst)
{
    RaCListRowModel model(2);
    Fill(model, 5);
    struct Case
    {
        int first, step, rows;
        std::vector<int> data; // of the view's rows in order
    } cases[] = {
        {0, 2, 3, {0, 20, 40}},         {1, 2, 2, {10, 30}}, {5, 2, 0, {}},   {6, 1, 0, {}},
        {0, 0, 5, {0, 10, 20, 30, 40}}, // a step of 0 acts as 1
        {2, -4, 3, {20, 30, 40}},       {0, 5, 1, {0}},      {4, 3, 1, {40}},
    };
    for (const Case &c : cases)
    {
        RaCListRowView view;
        view.SetSource(&model, c.first, c.step);
        ASSERT_EQ(c.rows, view.GetRowCount()) << c.first << "/" << c.step;
        for (int row = 0; row < c.rows; ++row)
        {
            // A value that no row carries, so a read that writes nothing cannot pass for a
            // successful one.
            int data = -7;
            EXPECT_EQ(c.data[static_cast<size_t>(row)], view.GetRowData(row, data));
            EXPECT_EQ(c.data[static_cast<size_t>(row)], data);
        }
        int data = -7;
        // The first row past the view must fail even where the model still has rows: for first 0
        // and step 2, view row 3 would be model row 6.
        EXPECT_EQ(-1, view.GetRowData(c.rows, data)) << "past the view";
        EXPECT_EQ(-7, data);
    }
    // View row 1 of the odd rows is model row 3, cells and all.
    RaCListRowView odd;
    odd.SetSource(&model, 1, 2);
    MString text;
    uint32_t colour = 0;
    int image = -1;
    odd.GetCellText(1, 0, text, colour);
    odd.GetCellImage(1, 0, image);
    EXPECT_STREQ("row3", text);
    EXPECT_EQ(3, image);
    odd.GetCellText(1, 1, text, colour);
    EXPECT_EQ(0xFF000003u, colour);
    // Without a model a view has no rows and writes nothing.
    RaCListRowView empty;
    EXPECT_EQ(0, empty.GetRowCount());
    image = -5;
    empty.GetCellImage(0, 0, image);
    EXPECT_EQ(-5, image);
}

TEST_F(RaCCustomListBoxTest, ModelRowsAreAddedAndRemovedWithTheirData)
{
    RaCListRowModel model(3);
    // A count of 0 still adds one row, and the returned pointer is that row's first cell.
    RaListCell *added = model.AddListRows(7, 0);
    ASSERT_EQ(1, model.GetRowCount()) << "at least one row";
    EXPECT_EQ(added, model.GetRow(0));
    int data = 0;
    EXPECT_EQ(7, model.GetRowData(0, data));
    // A new cell.
    MString text;
    uint32_t colour = 0;
    int image = -1;
    model.GetCellText(0, 2, text, colour);
    model.GetCellImage(0, 2, image);
    EXPECT_STREQ("NULL", text);
    EXPECT_EQ(0xFFFF0000u, colour);
    EXPECT_EQ(0, image);
    // One call adds three rows that share the data 9, and the pointer returned is the first of
    // them, row 1. Row 3 is the last of the block.
    RaListCell *block = model.AddListRows(9, 3);
    EXPECT_EQ(4, model.GetRowCount());
    EXPECT_EQ(block, model.GetRow(1));
    EXPECT_EQ(9, model.GetRowData(3, data));

    // The range is half open: first is removed and last is not, so 1 and 3 take out rows 1 and 2
    // and leave the data 0 and 3. Ends outside the table are cut to it, while an empty or reversed
    // range, or one starting past the last row, removes nothing.
    struct Case
    {
        int first, last;
        std::vector<int> left; // the data of the rows left, from rows of data 0, 1, 2, 3
    } cases[] = {
        {-3, 100, {}},        {1, 3, {0, 3}},    {0, 1, {1, 2, 3}},    {3, 3, {0, 1, 2, 3}},
        {2, 1, {0, 1, 2, 3}}, {3, 4, {0, 1, 2}}, {4, 9, {0, 1, 2, 3}}, {INT_MIN, INT_MAX, {}},
    };
    for (const Case &c : cases)
    {
        RaCListRowModel rows(2);
        // The same number goes into the row data and the second cell, so a removal that shifted
        // one without the other would show up below.
        for (int i = 0; i < 4; ++i)
            rows.AddListRows(i, 1)[1].image = i;
        rows.RemoveRows(c.first, c.last);
        ASSERT_EQ(static_cast<int>(c.left.size()), rows.GetRowCount()) << c.first << ".." << c.last;
        for (int row = 0; row < rows.GetRowCount(); ++row)
        {
            // Row data and cells move up in step.
            EXPECT_EQ(c.left[static_cast<size_t>(row)], rows.GetRowData(row, data));
            rows.GetCellImage(row, 1, image);
            EXPECT_EQ(c.left[static_cast<size_t>(row)], image);
        }
    }
    // Four rows stood here, one with data 7 and three with data 9, so three remain.
    model.RemoveRow(0);
    EXPECT_EQ(3, model.GetRowCount());
    model.RemoveRow(-1);
    // INT_MAX has no successor in an int, so this row must be turned away without forming the end
    // of a range as row + 1.
    model.RemoveRow(INT_MAX);
    EXPECT_EQ(3, model.GetRowCount());
    model.ClearListRows();
    EXPECT_EQ(0, model.GetRowCount());
}

TEST_F(RaCCustomListBoxTest, ReadsOutsideTheTableWriteNothing)
{
    RaCListRowModel model(2);
    Fill(model, 2);
    const struct
    {
        int row, column;
    } outside[] = {{-1, 0}, {2, 0}, {INT_MIN, 0}, {0, 2}, {0, -1}, {1, INT_MAX}};
    // Each pair is outside by its row or by its column alone, with the other one valid, so both
    // bounds are tested separately. The starting values have to survive the reads.
    for (const auto &at : outside)
    {
        MString text = "kept";
        uint32_t colour = 0x12345678;
        int image = -9, data = -9;
        model.GetCellText(at.row, at.column, text, colour);
        model.GetCellImage(at.row, at.column, image);
        EXPECT_STREQ("kept", text);
        EXPECT_EQ(0x12345678u, colour);
        EXPECT_EQ(-9, image);
        // Row data has no column. The pairs with another column name a row that exists, for which
        // GetRowData would rightly succeed.
        if (at.column == 0)
        {
            EXPECT_EQ(-1, model.GetRowData(at.row, data)) << at.row;
            EXPECT_EQ(-9, data);
        }
    }

    RaTestControlHost host;
    RaCCustomListBox *list = List(host);
    EXPECT_EQ(0, list->GetSelectedRowData()) << "no source";
    list->SetRowSource(&model);
    EXPECT_EQ(2, list->GetRowCount());
    EXPECT_EQ(-1, list->GetCurSel());
    // The result starts at 0 and the source leaves it untouched for row -1, so the -1 that
    // GetRowData returns does not reach the caller.
    EXPECT_EQ(0, list->GetSelectedRowData()) << "no selection: row -1 writes nothing";
    list->SetCurSel(1);
    EXPECT_EQ(10, list->GetSelectedRowData());
    // Rows added later reach the list through the next attach.
    Fill(model, 2);
    // The list keeps the count it was given when the source was attached, although the model now
    // has four rows.
    EXPECT_EQ(2, list->GetRowCount());
    list->SetRowSource(&model);
    EXPECT_EQ(4, list->GetRowCount());
}

TEST_F(RaCCustomListBoxTest, DrawingAsksTheSourceForEachVisibleCell)
{
    RaTestControlHost host;
    CellFont *font = host.m_pContext->Add(new CellFont);
    MTestResource2D *icons = host.m_pContext->Add(new MTestResource2D("Icons", 8));
    RaCCustomListBox *list = List(host);
    // Binding comes after the font and the icons were added to the context, since the columns
    // refer to both by name.
    static_cast<MIBase2D *>(list)->Bind(host.m_pContext->GetResources());
    RecordingSource source;
    list->SetRowSource(&source);
    EXPECT_EQ(5, list->GetRowCount());
    list->SetFirstRow(1);
    // The record of draws is static and shared by the tests, so what earlier draws left there has
    // to go first.
    MTestPlayer::s_Draws.clear();
    MRecordingRenderer renderer;
    list->Draw(&renderer, nullptr);
    // Rows 1 to 3 are visible with first row 1. Rows are asked from top to bottom and columns from
    // left to right, and each column asks only for its own kind of cell; rows 0 and 4 are not
    // asked for.
    const std::vector<std::string> asked = {"image 1,0", "text 1,1", "image 2,0", "text 2,1", "image 3,0", "text 3,1"};
    EXPECT_EQ(asked, source.m_Asked);
    // The tops count from the list's y of 20 in steps of the row height: 20, 40 and 60. The
    // colours are the source's, not the column's.
    EXPECT_EQ((std::vector<std::string>{"cell1@20 ff000101", "cell2@40 ff000102", "cell3@60 ff000103"}), font->m_Drawn);
    EXPECT_EQ((std::vector<std::string>{"Icons@(10,20)", "Icons@(10,40)", "Icons@(10,60)"}), MTestPlayer::s_Draws);
    EXPECT_TRUE(renderer.m_Faults.empty());
    (void)icons;

    // Without a source the cells stay as the kit starts them: no frame chosen, the column's colour.
    list->SetRowSource(nullptr);
    font->m_Drawn.clear();
    list->Draw(&renderer, nullptr);
    ASSERT_EQ(3u, font->m_Drawn.size());
    // The text is empty, yet the cell still goes through the font, in the column's own colour.
    EXPECT_EQ("@20 ff445566", font->m_Drawn[0]);
}

TEST_F(RaCCustomListBoxTest, ASelectedRowIsSentToTheParent)
{
    RaTestControlHost host;
    RaCCustomListBox *list = List(host);
    RaCListRowModel model(2);
    Fill(model, 3);
    list->SetRowSource(&model);
    MIBase2D *self = static_cast<MIBase2D *>(list);
    list->SetCurSel(-1);
    // Row 3 is one past the last of three rows. It is kept as the selection but sends no
    // notification, and the next call returns it as the previous selection.
    list->SetCurSel(3);
    EXPECT_TRUE(host.Codes(self).empty()) << "no row, no notification";
    EXPECT_EQ(3, list->SetCurSel(0)) << "the kit keeps any row it is given";
    EXPECT_EQ((std::vector<uint32_t>{0x10048}), host.Codes(self));
    // A click on row 2 selects it through the same path.
    const POINT row2 = {5, 45};
    // Points are relative to the list, not to the screen: with first row 0, 45 / 20 gives row 2.
    EXPECT_TRUE(list->OnLButtonDown(&row2));
    EXPECT_EQ(2, list->GetCurSel());
    EXPECT_EQ((std::vector<uint32_t>{0x10048, 0x10048}), host.Codes(self));
    EXPECT_EQ(self, host.m_pContext->GetCapture()) << "a press captures the mouse";
    list->OnLButtonUp(&row2);
    EXPECT_EQ(nullptr, host.m_pContext->GetCapture());

    // A parent that is no kit control is sent nothing; the selection still happens.
    RaTestControlHost plain(false);
    RaCCustomListBox *other = List(plain);
    other->SetRowSource(&model);
    other->SetCurSel(1);
    EXPECT_EQ(1, other->GetCurSel());
}

TEST_F(RaCCustomListBoxTest, ADisabledListSwallowsPressesInsideIt)
{
    RaTestControlHost host;
    RaCCustomListBox *list = List(host);
    RaCListRowModel model(2);
    // Six rows against three visible ones leave room to scroll, so an unchanged first row shows
    // that the wheel was swallowed and not that there was nothing to scroll.
    Fill(model, 6);
    list->SetRowSource(&model);
    list->Enable(false);
    MIBase2D *self = static_cast<MIBase2D *>(list);
    const POINT inside = {5, 25};
    // The point lies on row 1 (25 / 20), which an enabled list would select.
    EXPECT_TRUE(list->OnLButtonDown(&inside)) << "reported handled";
    EXPECT_EQ(-1, list->GetCurSel());
    EXPECT_TRUE(host.Codes(self).empty());
    EXPECT_EQ(nullptr, host.m_pContext->GetCapture()) << "the kit handling was not reached";
    int32_t row = 0, column = 0;
    EXPECT_FALSE(list->RowFromPoint(&inside, &row, &column)) << "no row under any point";
    EXPECT_TRUE(list->OnMouseWheel(&inside, -1));
    EXPECT_EQ(0, list->GetFirstRow()) << "no scrolling";
    const POINT below = {5, 70};
    // y 70 is below the list's height of 60, so the disabled list does not hold this wheel turn
    // back.
    EXPECT_TRUE(list->OnMouseWheel(&below, -1));
    EXPECT_EQ(1, list->GetFirstRow()) << "outside the list the wheel reaches the kit";
    // Back to the top, so that y 25 means row 1 again for the last check; with first row 1 it
    // would be row 2.
    list->SetFirstRow(0);

    // Outside its rectangle, while it holds the capture, the press goes on to the kit handling.
    host.m_pContext->SetCapture(self);
    const POINT outside = {5, 300};
    list->OnLButtonUp(&outside);
    EXPECT_EQ(nullptr, host.m_pContext->GetCapture()) << "the kit handling ran and released the capture";
    // A press outside is not swallowed either: the kit handles it and takes the capture that was
    // just released.
    EXPECT_TRUE(list->OnLButtonDown(&outside));
    EXPECT_EQ(self, host.m_pContext->GetCapture());

    // Enabled again, a press inside selects.
    list->Enable(true);
    EXPECT_TRUE(list->OnLButtonDown(&inside));
    EXPECT_EQ(1, list->GetCurSel());
}

TEST_F(RaCCustomListBoxTest, ClearHoverRowForgetsTheRowAndReappliesTheEnabledState)
{
    RaTestControlHost host;
    RaCCustomListBox *list = List(host);
    RaCListRowModel model(2);
    Fill(model, 3);
    list->SetRowSource(&model);
    auto *bar = new MScrollBar;
    bar->SetStyle(MScrollBar::STYLE_VERTICAL, true);
    MPOSITION at = nullptr;
    list->InsertChild(&at, list->End(), bar);
    // The list holds its own reference on an inserted child, so the one from creation is given
    // back here and the bar stays usable.
    static_cast<MIBase2D *>(bar)->Release();
    const POINT over = {5, 25};
    list->OnMouseMove(&over, 0);
    // 25 / 20 gives row 1, so there is a hover row to forget.
    EXPECT_EQ(1, list->GetHoverRow());
    for (bool enabled : {false, true})
    {
        list->SetStyle(MBase2D::STYLE_DISABLED, !enabled);
        // Set after the list's style, so the bar is certain to disagree with the list before
        // ClearHoverRow runs. With the list disabled the bar starts enabled, and the other way
        // round.
        bar->SetStyle(MBase2D::STYLE_DISABLED, enabled); // out of step with its list
        list->ClearHoverRow();
        EXPECT_EQ(-1, list->GetHoverRow());
        EXPECT_EQ(enabled, list->IsEnabled());
        EXPECT_EQ(!enabled, bar->TestStyle(MBase2D::STYLE_DISABLED)) << "the scroll bar follows its list";
    }
}

// The model is declared outside the inner block because the list only points to it: it has to
// outlive the list, and its rows are checked once list and host are gone.
TEST_F(RaCCustomListBoxTest, DestroyForgetsTheSourceAndLeavesItAlone)
{
    RaCListRowModel model(2);
    Fill(model, 3);
    {
        RaTestControlHost host;
        RaCCustomListBox *list = List(host);
        list->SetRowSource(&model);
        // An extra reference keeps the list object alive through Destroy, so that it can still be
        // questioned afterwards; the matching Release follows the checks.
        static_cast<MIBase2D *>(list)->AddRef();
        EXPECT_TRUE(list->Destroy());
        EXPECT_EQ(nullptr, list->GetRowSource());
        // With the source forgotten this answers 0 as for a list that never had one, and does not
        // reach into the model.
        EXPECT_EQ(0, list->GetSelectedRowData());
        static_cast<MIBase2D *>(list)->Release();
    }
    EXPECT_EQ(3, model.GetRowCount());
    int data = 0;
    // Row 2 still carries 2 * 10, so neither the rows nor their data were touched.
    EXPECT_EQ(20, model.GetRowData(2, data));
}
} // namespace
