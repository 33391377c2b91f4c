/*
 * Keeps a scrolling list of fixed-height rows whose cells are supplied by overridable methods, so
 * the box itself stores columns, counts and row numbers but no cell contents. Draw walks the rows
 * in view and asks GetCellText, GetCellImage or DrawCell for each cell as it reaches it. Mouse
 * input is turned into a row number that drives the selection, the hover mark and their sounds.
 * The first row in view is shared with a scroll bar found among the children: SetFirstRow pushes
 * it to the bar, and OnNotify takes it back. Columns and resource references load from and save to
 * chunks.
 */
#include "MListBox.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MColumnImage.h"
#include "MColumnText.h"
#include "MDrawTarget.h"
#include "MFileDescriptorStream.h"
#include "MIFont.h"
#include "MIPageContext.h"
#include "MIScrollBar.h"
#include "MIWave.h"
#include "MRenderer.h"

#include <algorithm>
#include <vector>

namespace
{
MObject *CreateListBox()
{
    return new MListBox;
}

void PlayOnce(MSoundInfo &sound)
{
    if (MIWave *wave = sound.GetSound())
        wave->Play(false);
}

// Copies just the fields that describe the image; the player the reference may hold is not handed
// over. A null out is ignored.
void CopyImageInfo(const MImageInfo &from, MResource2DInfo *out)
{
    if (!out)
        return;
    out->m_nClassID = from.m_nClassID;
    out->m_Name = from.m_Name;
    out->m_Range = from.m_Range;
}
} // namespace

MClassRecord MListBox::s_Class("MListBox", &MControl::s_Class, CreateListBox, 0x02070000, MClassRecord::REGISTER_LATER);

// A new box shows 10 of 100 rows, 11 high, with two text columns side by side, each 100 wide. A
// hover, sound or selection row of -1 means no row.
MListBox::MListBox()
    : m_nVisibleRows(10), m_nRowHeight(11), m_nFirstRow(0), m_nRowCount(100), m_nHoverRow(-1), m_nSoundRow(-1),
      m_nSelection(-1)
{
    for (int32_t x : {0, 100})
    {
        auto *column = new MColumnText;
        column->m_nX = x;
        column->m_nWidth = 100;
        // The list owns one reference to each column, which ClearColumns gives back.
        m_Columns.push_back(column);
    }
}

MListBox::~MListBox()
{
    ClearColumns();
}

void MListBox::ClearColumns()
{
    // The member list is emptied before the first Release, so nothing that runs during the
    // releases can find a column that is already gone.
    MColumnList columns;
    columns.swap(m_Columns);
    for (MColumnInfo *column : columns)
        static_cast<MIObject *>(column)->Release();
}

int32_t MListBox::AddRef()
{
    return MControl::AddRef();
}

int32_t MListBox::Release()
{
    return MControl::Release();
}

bool MListBox::QueryInterface(const MInterfaceID *id, void **out)
{
    if (MControl::QueryInterface(id, out))
        return true;
    if (id && *id == MIID_LISTBOX)
        return Answer(static_cast<MIListBox *>(this), out);
    return false;
}

const MClassRecord *MListBox::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MListBox::Read(MStream *stream, int32_t size)
{
    // The constructor's two default columns, or those of an earlier read, go first; otherwise the
    // columns in the stream would be added behind them.
    ClearColumns();
    return MControl::Read(stream, size);
}

// The base gets the chunk first. Only when it answers -2 and the record is a kind of MColumnInfo
// is a column made here; it goes into the column list and not through out.
int32_t MListBox::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    int32_t result = MControl::OnChildChunk(record, header, stream, out);
    if (result != -2 || !record || !record->IsKindOf(&MColumnInfo::s_Class))
        return result;
    MIObject *made = nullptr;
    if (!CreateInstance(record, &made))
        return -2;
    MIObject *column = MDynamicCast(made, &MColumnInfo::s_Class);
    if (!column)
    {
        made->Release();
        return -2;
    }
    // The size in the header counts the header itself, so the column is given only what follows
    // it.
    result = made->Read(stream, static_cast<int32_t>(header->size - sizeof(MChunkHeader)));
    if (result < 0)
    {
        // A column that fails to read never enters the list, so its reference has to be dropped
        // here.
        made->Release();
        return result;
    }
    m_Columns.push_back(static_cast<MColumnInfo *>(static_cast<MObject *>(column))); // the creator's reference
    return result;
}

// Each chunk is read into a local first and stored only if the read succeeds, so a failed read
// leaves the earlier value in place.
int32_t MListBox::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    const int32_t payload = static_cast<int32_t>(header->size - sizeof(MChunkHeader));
    switch (header->classId)
    {
    case CHUNK_ROWS: {
        int32_t rows[2];
        const int32_t result = ReadProperty(header, stream, rows, sizeof(rows));
        if (result >= 0)
        {
            // Both numbers are taken as they come. The row height can therefore be zero or less,
            // which is why OnMouseMove and RowFromPoint test it before dividing.
            m_nVisibleRows = rows[0];
            m_nRowHeight = rows[1];
        }
        return result;
    }
    case CHUNK_SELECT_IMAGE:
    case CHUNK_HOVER_IMAGE: {
        MResource2DInfo read;
        const int32_t result = static_cast<MIObject &>(read).ReadChildren(stream, payload);
        if (result >= 0)
            (header->classId == CHUNK_SELECT_IMAGE ? m_SelectImage : m_HoverImage).Assign(read);
        return result;
    }
    case CHUNK_SELECT_SOUND:
    case CHUNK_HOVER_SOUND: {
        MResourceInfo read;
        const int32_t result = static_cast<MIObject &>(read).ReadChildren(stream, payload);
        if (result >= 0)
            (header->classId == CHUNK_SELECT_SOUND ? m_SelectSound : m_HoverSound).Assign(read);
        return result;
    }
    default:
        return MControl::OnUnknownChunk(header, stream);
    }
}

// Writes the row numbers, the four references, the columns and then the base's payload, and
// returns the bytes written, or -1 as soon as one part fails.
int32_t MListBox::WritePayload(MFileDescriptorStream *stream)
{
    const int32_t rows[2] = {m_nVisibleRows, m_nRowHeight};
    // The sum is kept in 64 bits so that it can be compared with INT32_MAX before it is narrowed
    // for the return.
    int64_t total = WriteChunk(stream, CHUNK_ROWS, rows, sizeof(rows));
    if (total < 0)
        return -1;
    const std::pair<MResourceInfo *, uint32_t> references[] = {{&m_SelectImage, CHUNK_SELECT_IMAGE},
                                                               {&m_HoverImage, CHUNK_HOVER_IMAGE},
                                                               {&m_SelectSound, CHUNK_SELECT_SOUND},
                                                               {&m_HoverSound, CHUNK_HOVER_SOUND}};
    for (const auto &[reference, id] : references)
    {
        const int32_t written = static_cast<MIObject *>(reference)->Write(stream, id);
        if (written < 0)
            return -1;
        total += written;
    }
    for (MColumnInfo *column : m_Columns)
    {
        const int32_t written = static_cast<MIObject *>(column)->Write(stream, 0);
        if (written < 0)
            return -1;
        total += written;
    }
    const int32_t rest = MControl::WritePayload(stream);
    if (rest < 0 || total + rest > INT32_MAX)
        return -1;
    return static_cast<int32_t>(total + rest);
}

// Counterpart of Bind: a resource reference added to the class has to appear in both.
void MListBox::DropResources(MIResources *resources)
{
    for (MColumnInfo *column : m_Columns)
        column->DetachColumn(resources);
    m_SelectImage.Unbind(resources);
    m_HoverImage.Unbind(resources);
    m_SelectSound.Unbind(resources);
    m_HoverSound.Unbind(resources);
    MControl::DropResources(resources);
}

void MListBox::OnChildAdded(MIBase2D *child)
{
    MControl::OnChildAdded(child);
    // The count does not change; setting it again runs UpdateScrollBar, so a scroll bar that has
    // just been added gets its range and position.
    SetRowCount(m_nRowCount);
}

// Default text for a screen that does not override it: row 3, column 1 reads "(3,1)". Colour 0
// stands for no choice and makes DrawColumn use the column's own colour.
void MListBox::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    if (text)
        text->Format("(%d,%d)", row, column);
    if (colour)
        *colour = 0;
}

// The default is frame 0 for each cell. An override leaves a cell without an icon by giving a
// negative frame.
void MListBox::GetCellImage(int32_t, int32_t, int32_t *frame)
{
    if (frame)
        *frame = 0;
}

// Called by DrawColumn for a cell of an image column that has no player, with the cell's rectangle
// on the target. Nothing is drawn by default.
void MListBox::DrawCell(int32_t, int32_t, RECT *, MRenderer *)
{
}

// The step between a click and the selection: OnLButtonDown comes through here, while SetCurSel
// called directly does not.
void MListBox::SelectRow(int32_t row)
{
    SetCurSel(row);
}

// Takes the first child that has style 0x10000 and also answers the scroll bar interface. On true
// the caller owns a reference and must release it; on false out is not written.
bool MListBox::FindScrollBar(MIScrollBar **out)
{
    for (MListEntry *p = m_Children.Begin(); p != m_Children.End(); p = p->next)
    {
        void *bar = nullptr;
        if (Child(p)->TestStyle(0x10000) && Child(p)->QueryInterface(&MIID_SCROLLBAR, &bar))
        {
            *out = static_cast<MIScrollBar *>(bar);
            return true;
        }
    }
    return false;
}

void MListBox::UpdateScrollBar()
{
    MIScrollBar *bar = nullptr;
    if (!FindScrollBar(&bar))
        return;
    // The bar counts the possible first rows, not the rows: 100 rows with 10 visible give 91
    // positions, 0 to 90.
    bar->SetCount(m_nRowCount - m_nVisibleRows + 1);
    bar->SetPos(m_nFirstRow);
    bar->Release();
}

int32_t MListBox::GetHoverRow() const
{
    return m_nHoverRow;
}

// Input.

bool MListBox::OnLButtonDown(const POINT *pt)
{
    int32_t row = 0, column = 0;
    // A click that meets no row leaves the selection alone, but it still counts as handled.
    if (RowFromPoint(pt, &row, &column))
        SelectRow(row);
    return true;
}

bool MListBox::OnMouseMove(const POINT *pt, int32_t)
{
    // The point comes relative to the box, while HitTest wants it in the parent's coordinates, so
    // the box's position is added back.
    const POINT at = {CoordAdd(pt->x, m_Position.x), CoordAdd(pt->y, m_Position.y)};
    if (!HitTest(&at) || m_nRowHeight <= 0)
        m_nHoverRow = -1;
    else
    {
        // With rows 11 high and first row 20, a y of 25 gives 25 / 11 = 2, so row 22.
        m_nHoverRow = pt->y / m_nRowHeight + m_nFirstRow;
        // Below the last row the pointer is over no row.
        if (m_nHoverRow >= m_nRowCount || m_nHoverRow < 0)
            m_nHoverRow = -1;
    }
    // The sound row remembers the last hover row, so moving within one row plays nothing more.
    // Leaving stores -1, and coming back to the same row sounds again.
    if (m_nHoverRow != m_nSoundRow)
    {
        if (m_nHoverRow >= 0)
            PlayOnce(m_HoverSound);
        m_nSoundRow = m_nHoverRow;
    }
    return true;
}

bool MListBox::OnMouseWheel(const POINT *, int32_t value)
{
    // A positive value moves towards the start. A step past either end is refused whole by
    // SetFirstRow: from row 2, a value of 3 asks for -1 and the list stays at 2.
    SetFirstRow(m_nFirstRow - value);
    return true;
}

bool MListBox::OnNotify(MIBase2D *sender, uint32_t code)
{
    void *bar = nullptr;
    if (code != NOTIFY_OK || !sender || !sender->QueryInterface(&MIID_SCROLLBAR, &bar))
        return false;
    // The position is stored directly because it came from the bar; SetFirstRow would send it back
    // there.
    m_nFirstRow = static_cast<MIScrollBar *>(bar)->GetPos();
    static_cast<MIScrollBar *>(bar)->Release();
    return true;
}

// Drawing.

bool MListBox::ColumnReach(MColumnInfo *column, int64_t *lo, int64_t *hi)
{
    // Gives the vertical extent of the column's cells, measured from the top of their row, and
    // false for a column that draws nothing: a text column without a font, or a class DrawColumn
    // does not know.
    const uint32_t classId = static_cast<MIObject *>(column)->GetClassID();
    *lo = column->m_nY;
    *hi = int64_t(column->m_nY) + m_nRowHeight;
    if (classId == MColumnImage::s_Class.classId)
    {
        // An image may reach beyond its cell, as far as its bounds go.
        if (MIPlayer *player = static_cast<MColumnImage *>(column)->GetPlayer())
        {
            RECT bounds = {0, 0, 0, 0};
            player->GetBounds(&bounds);
            *lo = std::min({*lo, *hi, int64_t(column->m_nY) + bounds.top});
            *hi = std::max({*lo, *hi, int64_t(column->m_nY) + bounds.bottom});
        }
        // True even without a player, since DrawColumn then hands the cell to DrawCell.
        return true;
    }
    return classId == MColumnText::s_Class.classId && static_cast<MColumnText *>(column)->GetFont();
}

void MListBox::DrawColumn(const MDrawTarget &target, int32_t row, int32_t index, MColumnInfo *column,
                          const POINT &origin, int64_t y, uint32_t *colour)
{
    // Edges are computed in 64 bits, so large positions from a page cannot overflow; they are
    // narrowed only by clamping to the target.
    const int64_t left = int64_t(origin.x) + column->m_nX, top = y + column->m_nY;
    const int64_t right = left + column->m_nWidth, bottom = top + m_nRowHeight;
    const uint32_t align = column->m_dwStyle & MColumnInfo::STYLE_ALIGN;
    const uint32_t classId = static_cast<MIObject *>(column)->GetClassID();
    if (classId == MColumnImage::s_Class.classId)
    {
        MIPlayer *player = static_cast<MColumnImage *>(column)->GetPlayer();
        if (!player)
        {
            if (target.Meets(left, top, right, bottom))
            {
                RECT cell = {target.ClampX(left), target.ClampY(top), target.ClampX(right), target.ClampY(bottom)};
                DrawCell(row, index, &cell, target.m_pRenderer);
            }
            return;
        }
        // Starting at -1 means that an override which writes nothing also leaves the cell empty.
        int32_t frame = -1;
        GetCellImage(row, index, &frame);
        // A cell that names no frame has no icon (a row past the end of the screen's records):
        // the player would still hold the frame of the row drawn before.
        if (frame < 0)
            return;
        // One player serves all rows of the column, so the frame has to be set again for each
        // cell.
        player->SetFrame(frame);
        RECT bounds = {0, 0, 0, 0};
        player->GetBounds(&bounds);
        const int64_t imageWidth = int64_t(bounds.right) - bounds.left, cellWidth = right - left;
        int64_t x = left;
        // Only an image narrower than its cell is aligned. In a cell 100 wide, an image 20 wide
        // starts 40 in when centred and 80 in when on the right; a wider one starts at the left
        // edge.
        if (align && imageWidth < cellWidth)
            x = align == MColumnInfo::STYLE_RIGHT    ? right - imageWidth
                : align == MColumnInfo::STYLE_CENTRE ? left + (cellWidth - imageWidth) / 2
                                                     : left;
        target.DrawImage(player, x, top, nullptr);
    }
    else if (classId == MColumnText::s_Class.classId)
    {
        MIFont *font = static_cast<MColumnText *>(column)->GetFont();
        if (!font)
            return;
        MString text;
        GetCellText(row, index, &text, colour);
        // The colour passes along the row from column to column. The column's own colour fills in
        // only while it is still 0.
        if (*colour == 0)
            *colour = static_cast<MColumnText *>(column)->m_clrText;
        const uint32_t flag = align == MColumnInfo::STYLE_RIGHT    ? MIFont::TEXT_RIGHT
                              : align == MColumnInfo::STYLE_CENTRE ? MIFont::TEXT_CENTER
                                                                   : 0;
        target.DrawText(font, left, top, right, bottom, text, text.GetLength(), *colour, flag);
    }
}

// Paints back to front: the selection image, the hover image, the cells, then the children through
// MBase2D::Draw.
void MListBox::Draw(MRenderer *renderer, const POINT *offset)
{
    const POINT origin = {CoordAdd(m_Position.x, offset ? offset->x : 0),
                          CoordAdd(m_Position.y, offset ? offset->y : 0)};
    const MDrawTarget target(renderer);
    const int64_t height = m_nRowHeight;
    if (MIPlayer *image = m_SelectImage.GetPlayer())
    {
        // The selection may be scrolled out of view or be -1, so its place is worked out in 64
        // bits and checked against the visible rows.
        const int64_t r = static_cast<int64_t>(m_nSelection) - m_nFirstRow;
        if (r >= 0 && r < m_nVisibleRows)
            target.DrawImage(image, origin.x, origin.y + r * height, nullptr);
    }
    if (MIPlayer *image = m_HoverImage.GetPlayer();
        image && renderer && m_pPageContext && !m_pPageContext->GetCapture())
    {
        // The hover row dates from the last mouse move, so the cursor is asked for again and the
        // mark is dropped once it has left the box. The parent converts the point because HitTest
        // works in the parent's coordinates.
        POINT cursor = {0, 0};
        if (renderer->GetCursorPos(&cursor))
        {
            if (MIBase2D *parent = GetParent())
                parent->ScreenToClient(&cursor);
            const int64_t r = static_cast<int64_t>(m_nHoverRow) - m_nFirstRow;
            if (m_nHoverRow >= 0 && HitTest(&cursor) && r >= 0 && r < m_nVisibleRows)
                target.DrawImage(image, origin.x, origin.y + r * height, nullptr);
        }
    }
    // Rows are visited only where some column's cells meet the target, so neither the row
    // count nor the visible rows a page gives make the loop long.
    const int64_t rows = std::min<int64_t>(m_nVisibleRows, int64_t(m_nRowCount) - m_nFirstRow);
    std::vector<MDrawTarget::Span> spans;
    for (MColumnInfo *column : m_Columns)
    {
        int64_t lo = 0, hi = 0;
        if (ColumnReach(column, &lo, &hi))
            if (const MDrawTarget::Span span = target.Down(origin.y, height, rows, lo, hi); span.first < span.end)
                spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(),
              [](const MDrawTarget::Span &a, const MDrawTarget::Span &b) { return a.first < b.first; });
    // Spans of different columns may overlap. With them sorted by start, next is the first row not
    // yet drawn, so each row is painted once: spans 0 to 5 and 3 to 8, ends excluded, draw rows 0
    // to 4 and then 5 to 7.
    int64_t next = 0;
    for (const MDrawTarget::Span &span : spans)
    {
        for (int64_t i = std::max(span.first, next); i < span.end; ++i)
        {
            // Reset for each row, so a colour chosen in one row does not reach the next.
            uint32_t colour = 0;
            const int32_t row = static_cast<int32_t>(m_nFirstRow + i);
            // A visited row draws all its columns, not just the one whose span led here, and later
            // columns paint over earlier ones.
            for (size_t k = 0; k < m_Columns.size(); ++k)
                DrawColumn(target, row, static_cast<int32_t>(k), m_Columns[k], origin, origin.y + i * height, &colour);
        }
        next = std::max(next, span.end);
    }
    MBase2D::Draw(renderer, offset);
}

// Resources.

void MListBox::Bind(MIResources *resources)
{
    for (MColumnInfo *column : m_Columns)
        column->ResolveColumn(resources);
    m_SelectImage.Bind(resources);
    m_HoverImage.Bind(resources);
    m_SelectSound.Bind(resources);
    m_HoverSound.Bind(resources);
    MControl::Bind(resources);
}

void MListBox::ReplaceResource(MIResource *previous, MIResource *replacement)
{
    m_SelectImage.ReplaceResource(previous, replacement);
    m_HoverImage.ReplaceResource(previous, replacement);
    m_SelectSound.ReplaceResource(previous, replacement);
    m_HoverSound.ReplaceResource(previous, replacement);
    MControl::ReplaceResource(previous, replacement);
}

bool MListBox::UsesResource(MIResource *resource)
{
    if (m_SelectImage.UsesResource(resource) || m_HoverImage.UsesResource(resource) ||
        m_SelectSound.UsesResource(resource) || m_HoverSound.UsesResource(resource))
        return true;
    for (MColumnInfo *column : m_Columns)
        if (column->ColumnUses(resource))
            return true;
    return MControl::UsesResource(resource);
}

void MListBox::ResetResources()
{
    m_SelectImage.Reset();
    m_HoverImage.Reset();
    MControl::ResetResources();
}

// MIListBox.

int32_t MListBox::GetRowCount()
{
    return m_nRowCount;
}

void MListBox::SetRowCount(int32_t count)
{
    // The first row and the selection are not touched by a new count.
    m_nRowCount = count;
    UpdateScrollBar();
}

int32_t MListBox::GetVisibleRows()
{
    return m_nVisibleRows;
}

void MListBox::SetVisibleRows(int32_t count)
{
    m_nVisibleRows = count;
    UpdateScrollBar();
}

int32_t MListBox::GetRowHeight()
{
    return m_nRowHeight;
}

void MListBox::SetRowHeight(int32_t height)
{
    // The scroll bar counts in rows, not pixels, so it needs no update here.
    m_nRowHeight = height;
}

int32_t MListBox::GetFirstRow()
{
    return m_nFirstRow;
}

void MListBox::SetFirstRow(int32_t row)
{
    // A row out of range is ignored, not clipped. With 100 rows and 10 visible, 0 to 90 pass; with
    // fewer rows than the box shows, none does and the first row stays as it is.
    if (row < 0 || static_cast<int64_t>(row) > static_cast<int64_t>(m_nRowCount) - m_nVisibleRows)
        return;
    m_nFirstRow = row;
    MIScrollBar *bar = nullptr;
    if (FindScrollBar(&bar))
    {
        bar->SetPos(row);
        bar->Release();
    }
}

bool MListBox::RowFromPoint(const POINT *pt, int32_t *row, int32_t *column)
{
    if (!pt || m_nRowHeight <= 0)
        return false;
    // The sum is made in 64 bits, since a large first row could overflow before the range check.
    const int64_t r = static_cast<int64_t>(pt->y / m_nRowHeight) + m_nFirstRow;
    if (r < 0 || r >= m_nRowCount)
        return false;
    if (row)
        *row = static_cast<int32_t>(r);
    // Only the row is looked up; x is not used and the column is reported as -1.
    if (column)
        *column = -1;
    return true;
}

// Stores the row without a range check, so -1 clears the selection, and returns the row selected
// before. The sound plays on each call, even if the row is the same.
int32_t MListBox::SetCurSel(int32_t row)
{
    const int32_t previous = m_nSelection;
    m_nSelection = row;
    PlayOnce(m_SelectSound);
    return previous;
}

int32_t MListBox::GetCurSel()
{
    return m_nSelection;
}

MColumnList *MListBox::GetColumns()
{
    // This is the live list, not a copy. A column put into it must bring a reference, because
    // ClearColumns releases each entry once.
    return &m_Columns;
}

void MListBox::GetSelectImageInfo(MResource2DInfo *out)
{
    CopyImageInfo(m_SelectImage, out);
}

void MListBox::SetSelectImageInfo(const MResource2DInfo *info)
{
    // Null keeps the present image; it does not clear it.
    if (info)
        m_SelectImage.Assign(*info);
}

void MListBox::GetHoverImageInfo(MResource2DInfo *out)
{
    CopyImageInfo(m_HoverImage, out);
}

void MListBox::SetHoverImageInfo(const MResource2DInfo *info)
{
    if (info)
        m_HoverImage.Assign(*info);
}

void MListBox::SetSelectSoundInfo(const MResourceInfo *info)
{
    if (info)
        m_SelectSound.Assign(*info);
}

MResourceInfo *MListBox::GetSelectSoundInfo()
{
    // Unlike the image getters, this hands out the member itself, so changes made through the
    // pointer act on the list box at once.
    return &m_SelectSound;
}

void MListBox::SetHoverSoundInfo(const MResourceInfo *info)
{
    if (info)
        m_HoverSound.Assign(*info);
}

MResourceInfo *MListBox::GetHoverSoundInfo()
{
    return &m_HoverSound;
}
