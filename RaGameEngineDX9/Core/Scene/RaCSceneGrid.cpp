/*
 * Files entries in a row-major array of cells and keeps a window on it, the view, around a centre
 * cell. SetupGrid sizes both and then files what was queued; UpdateGridObject, RemoveGridObject
 * and MoveGridObject change the filings afterwards. When the centre or the view size changes, the
 * strips of cells that leave or enter are walked, and the entries there go through
 * SetGridEntryState, which may message their owners. An owner can change the grid while it
 * answers, so cells are looked up again after a notice.
 */
#include "RaCSceneGrid.h"
#include "RaCGridEntry.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"

#include "KoLogger3.h"

#include <algorithm>
#include <climits>
#include <cstdarg>

std::vector<RaCGridEntry *> g_SceneGridResult;

namespace
{
const int OPTION_CHARACTER_RANGE = 12;
const int DETAIL_MY_AVATAR = 0;

// A coordinate's cell, truncated toward zero; a value no cell can hold gives INT_MIN, which lies
// outside every map.
int ToCell(float value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, also takes this
    // branch.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return INT_MIN;
    return static_cast<int>(value);
}

int64_t Clamp(int64_t value, int64_t low, int64_t high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

RaCSceneGrid::RaCSceneGrid()
    : m_nWidth(0), m_nHeight(0), m_nCenterX(0), m_nCenterY(0), m_nLeft(0), m_nTop(0), m_nViewWidth(0), m_nViewHeight(0),
      m_nViewRadius(0), m_nCharacterRange(0), m_bEnable(0)
{
}

RaCSceneGrid::~RaCSceneGrid()
{
    RaCSceneGrid::Clear();
    m_Pending.clear();
}

int RaCSceneGrid::Init()
{
    // The present value goes in first, so it stays if the call writes nothing. The next SetupGrid
    // applies the range to the view.
    unsigned long option = static_cast<unsigned long>(m_nCharacterRange);
    GetGameConfig(OPTION_CHARACTER_RANGE, &option);
    m_nCharacterRange = static_cast<int32_t>(option);
    m_Pending.clear();
    return RaCBaseMgr<RaCSceneGrid>::Init();
}

void RaCSceneGrid::Clear()
{
    m_Cells.clear();
    m_Cells.shrink_to_fit();
    m_nWidth = 0;
    m_nHeight = 0;
}

// A refused or empty size leaves no map set up and the queue untouched. The view must be sized
// before the queue is filed, since each filing compares its cell with the view.
void RaCSceneGrid::SetupGrid(int centerX, int centerY, int width, int height)
{
    Clear();
    if (width <= 0 || height <= 0)
        return;
    // Multiplied in 64 bits: 70000 x 70000 is 4900000000, too much for an int. A map of 4096 x
    // 4096 cells is exactly the limit and still passes.
    if (static_cast<int64_t>(width) * height > MAX_CELLS)
    {
        g_Log.Print("RaCSceneGrid::SetupGrid - map of %d x %d cells refused\n", width, height);
        return;
    }
    m_Cells.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    m_nWidth = width;
    m_nHeight = height;
    m_nCenterX = centerX;
    m_nCenterY = centerY;
    ApplyViewSize(1);
    // Taken out first: a filing asked for again while the grid is disabled queues anew.
    std::vector<PENDING> pending;
    pending.swap(m_Pending);
    for (const PENDING &record : pending)
        UpdateGridObject(record.entry, record.position, 1, 0);
}

// Zero and negative values are ignored; a new radius shows when ApplyViewSize next runs.
void RaCSceneGrid::SetViewRadius(int radius)
{
    if (radius > 0)
        m_nViewRadius = radius;
}

void RaCSceneGrid::SetCharacterRange(int option)
{
    if (option == m_nCharacterRange)
        return;
    m_nCharacterRange = option;
    ApplyViewSize(0);
}

// The side is twice the radius scaled by (range + 1) / 5: with radius 20, range 4 gives 40 cells
// and range 0 gives 8. The first sizing sets the members directly, as nothing is filed yet; later
// ones go through ChangeWidth and ChangeHeight so that entries crossing the edge get their new
// state.
void RaCSceneGrid::ApplyViewSize(int initial)
{
    const double scale = (m_nCharacterRange + 1) / 5.0;
    const double half = static_cast<double>(m_nViewRadius) * scale;
    // An option outside 0 to 4 from a damaged options file gives at most the whole map.
    int side = half <= 0.0 ? 0 : (half >= 1e9 ? INT_MAX : 2 * static_cast<int>(half));
    if (side < 0)
        side = INT_MAX;
    if (initial)
    {
        m_nViewWidth = std::min(side, static_cast<int>(m_nWidth));
        m_nViewHeight = std::min(side, static_cast<int>(m_nHeight));
        RecomputeView();
        return;
    }
    ChangeWidth(side);
    ChangeHeight(side);
}

// Disabling keeps the cells and their entries. It stops new filings and RecenterView, while
// removals, lookups and size changes go on.
void RaCSceneGrid::SetEnable(int enable)
{
    m_bEnable = enable;
}

// Files the entry in the cell under its position, z being the grid's y, and returns 1 only if it
// was filed. An earlier filing is not taken out, so an entry already in a cell must go through
// MoveGridObject. While the grid is disabled or has no map, the request is kept only with queue
// set. Outside the map, drop marks the entry dropped unless it is my avatar's.
int RaCSceneGrid::UpdateGridObject(RaCGridEntry *entry, const VaVector3 &position, int drop, int queue)
{
    if (!entry)
        return 0;
    if (!m_bEnable || !IsValid())
    {
        if (queue)
            m_Pending.push_back({entry, position});
        return 0;
    }
    const int x = ToCell(position.x);
    const int y = ToCell(position.z);
    if (x < 0 || x > m_nWidth - 1 || y < 0 || y > m_nHeight - 1)
    {
        if (drop && entry->GetOwnerID() != GetGameDetail(DETAIL_MY_AVATAR))
            SetGridEntryState(entry, RaCGridEntry::STATE_DROPPED);
        return 0;
    }
    // RemoveGridObject and ForgetEntry search only the cell stored here, so it must name the
    // latest filing.
    entry->m_nCellX = x;
    entry->m_nCellY = y;
    const int state = IsGridCellInView(x, y) ? RaCGridEntry::STATE_IN_VIEW : RaCGridEntry::STATE_OUT_VIEW;
    if (entry->m_nState != state)
        SetGridEntryState(entry, state);
    // The owner's answer to the notice may have changed the grid.
    if (std::vector<RaCGridEntry *> *cell = CellAt(x, y))
    {
        cell->push_back(entry);
        return 1;
    }
    return 0;
}

// Takes out one filing and leaves the entry's state alone. MoveGridObject ignores the 0 for an
// entry not found, so it also serves a first placement.
int RaCSceneGrid::RemoveGridObject(RaCGridEntry *entry)
{
    if (!entry)
        return 0;
    std::vector<RaCGridEntry *> *cell = CellAt(entry->m_nCellX, entry->m_nCellY);
    if (!cell)
        return 0;
    auto it = std::find(cell->begin(), cell->end(), entry);
    if (it == cell->end())
        return 0;
    cell->erase(it);
    return 1;
}

int RaCSceneGrid::MoveGridObject(RaCGridEntry *entry, const VaVector3 &position)
{
    RemoveGridObject(entry);
    return UpdateGridObject(entry, position, 1, 0);
}

void RaCSceneGrid::RecenterView(int centerX, int centerY, RaCGridEntry *myEntry)
{
    if (!m_bEnable || !IsValid())
        return;
    // Taken out first, so the strips walked below cannot mark my own entry as out of view.
    RemoveGridObject(myEntry);
    MoveCenterX(centerX);
    MoveCenterY(centerY);
    if (!myEntry)
        return;
    // With drop 0, a centre outside the map does not drop my entry; its state is then untouched
    // here and set in view below.
    UpdateGridObject(myEntry, VaVector3(static_cast<float>(centerX), 0.0f, static_cast<float>(centerY)), 0, 0);
    if (myEntry->m_nState != RaCGridEntry::STATE_IN_VIEW)
        SetGridEntryState(myEntry, RaCGridEntry::STATE_IN_VIEW);
}

// The far edges are exclusive: with left 39 and width 24, columns 39 to 62 are in view. The map's
// own borders are not tested.
int RaCSceneGrid::IsGridCellInView(int x, int y) const
{
    return m_nLeft <= x && x < m_nLeft + m_nViewWidth && m_nTop <= y && y < m_nTop + m_nViewHeight;
}

// Tells whether a cell is open to ownerID: 0 outside the map, 1 when empty, 0 when occupied and
// the owner is -1. With entries of owners 7 and 9 in the cell, owner 7 gets 1 when all is clear,
// as one match is enough, and 0 when it is set, as each entry must match.
int RaCSceneGrid::CheckGridCell(int x, int y, int ownerID, int all)
{
    std::vector<RaCGridEntry *> *cell = CellAt(x, y);
    if (!cell)
        return 0;
    if (cell->empty())
        return 1;
    if (ownerID == -1)
        return 0;
    for (RaCGridEntry *entry : *cell)
    {
        const bool mine = entry->GetOwnerID() == ownerID;
        if (all && !mine)
            return 0;
        if (!all && mine)
            return 1;
    }
    return all ? 1 : 0;
}

// filter is a mask, so 10 (2 + 8) takes monsters and avatars with marker 0. Bit 4 takes avatars
// with marker 1, except when valueA is 0 and valueB is 1. Cells outside the map are skipped. The
// returned vector is shared, so use or copy it before the next collect.
std::vector<RaCGridEntry *> &RaCSceneGrid::CollectGridObjects(int, int, int valueA, int valueB, int filter,
                                                              const std::vector<RaPOS> &cells)
{
    g_SceneGridResult.clear();
    for (const RaPOS &pos : cells)
    {
        std::vector<RaCGridEntry *> *cell = CellAt(pos.x, pos.y);
        if (!cell)
            continue;
        for (RaCGridEntry *entry : *cell)
        {
            const int kind = entry->GetKind();
            const int marker = entry->GetMarker();
            bool pass = false;
            if ((filter & 1) && kind == KIND_MY_AVATAR)
                pass = true;
            else if ((filter & 2) && kind == KIND_MONSTER)
                pass = true;
            else if ((filter & 4) && kind == KIND_AVATAR && marker == 1)
                pass = !(valueA == 0 && valueB == 1);
            else if ((filter & 8) && kind == KIND_AVATAR && marker == 0)
                pass = true;
            else if ((filter & 16) && kind == KIND_LOGICAL)
                pass = true;
            if (pass)
                AddGridResult(entry);
        }
    }
    return g_SceneGridResult;
}

// The caller must pass exactly count extra arguments, each an int. Entries are added without
// AddGridResult, so a multi-cell owner is not reduced to one entry.
std::vector<RaCGridEntry *> &RaCSceneGrid::CollectGridObjectsByKind(int x, int y, int count, ...)
{
    g_SceneGridResult.clear();
    std::vector<int> kinds;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i)
        kinds.push_back(va_arg(args, int));
    va_end(args);
    if (std::vector<RaCGridEntry *> *cell = CellAt(x, y))
        for (RaCGridEntry *entry : *cell)
            if (std::find(kinds.begin(), kinds.end(), entry->GetKind()) != kinds.end())
                g_SceneGridResult.push_back(entry);
    return g_SceneGridResult;
}

// Has to run before the entry's memory goes, because the grid keeps bare pointers. The entry must
// not be null.
void RaCSceneGrid::ForgetEntry(RaCGridEntry *entry)
{
    if (std::vector<RaCGridEntry *> *cell = CellAt(entry->m_nCellX, entry->m_nCellY))
        std::erase(*cell, entry);
    std::erase_if(m_Pending, [entry](const PENDING &record) { return record.entry == entry; });
    std::erase(g_SceneGridResult, entry);
}

int RaCSceneGrid::IsValid() const
{
    return !m_Cells.empty() && m_nWidth > 0 && m_nHeight > 0;
}

int RaCSceneGrid::IsEnabled() const
{
    return m_bEnable;
}

int RaCSceneGrid::GetWidth() const
{
    return m_nWidth;
}

int RaCSceneGrid::GetHeight() const
{
    return m_nHeight;
}

int RaCSceneGrid::GetViewWidth() const
{
    return m_nViewWidth;
}

int RaCSceneGrid::GetViewHeight() const
{
    return m_nViewHeight;
}

int RaCSceneGrid::GetViewLeft() const
{
    return static_cast<int>(m_nLeft);
}

int RaCSceneGrid::GetViewTop() const
{
    return static_cast<int>(m_nTop);
}

int RaCSceneGrid::GetCharacterRange() const
{
    return m_nCharacterRange;
}

int RaCSceneGrid::GetPendingCount() const
{
    return static_cast<int>(m_Pending.size());
}

std::vector<RaCGridEntry *> *RaCSceneGrid::CellAt(int x, int y)
{
    if (!IsValid() || x < 0 || x >= m_nWidth || y < 0 || y >= m_nHeight)
        return nullptr;
    // Cell (5, 2) of a map 100 wide is index 2 * 100 + 5 = 205. The pointer lasts only until the
    // cells are cleared or resized.
    return &m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

// The columns that leave and enter, over the old rows; y then moves over the new columns, so a
// cell that changes sides is visited once.
void RaCSceneGrid::MoveCenterX(int centerX)
{
    if (centerX == m_nCenterX)
        return;
    const int64_t oldLeft = m_nLeft;
    const int64_t width = m_nViewWidth;
    const int64_t newLeft = static_cast<int64_t>(centerX) - (width - 1) / 2;
    const int64_t shift = newLeft - oldLeft;
    // While old and new view overlap, only the edge strips change. With width 24 and the centre
    // going from 50 to 52, left goes from 39 to 41: columns 39 and 40 leave, 63 and 64 enter.
    if ((shift < 0 ? -shift : shift) < width)
    {
        if (oldLeft < newLeft)
        {
            VisitColumns(oldLeft, newLeft, RaCGridEntry::STATE_OUT_VIEW);
            VisitColumns(oldLeft + width, newLeft + width, RaCGridEntry::STATE_IN_VIEW);
        }
        else
        {
            VisitColumns(newLeft, oldLeft, RaCGridEntry::STATE_IN_VIEW);
            VisitColumns(newLeft + width, oldLeft + width, RaCGridEntry::STATE_OUT_VIEW);
        }
    }
    else
    {
        VisitColumns(oldLeft, oldLeft + width, RaCGridEntry::STATE_OUT_VIEW);
        VisitColumns(newLeft, newLeft + width, RaCGridEntry::STATE_IN_VIEW);
    }
    // Stored only now, as the strips above are measured from the old left edge; MoveCenterY then
    // works with the new one.
    m_nCenterX = centerX;
    RecomputeView();
}

void RaCSceneGrid::MoveCenterY(int centerY)
{
    if (centerY == m_nCenterY)
        return;
    const int64_t oldTop = m_nTop;
    const int64_t height = m_nViewHeight;
    const int64_t newTop = static_cast<int64_t>(centerY) - (height - 1) / 2;
    const int64_t shift = newTop - oldTop;
    if ((shift < 0 ? -shift : shift) < height)
    {
        if (oldTop < newTop)
        {
            VisitRows(oldTop, newTop, RaCGridEntry::STATE_OUT_VIEW);
            VisitRows(oldTop + height, newTop + height, RaCGridEntry::STATE_IN_VIEW);
        }
        else
        {
            VisitRows(newTop, oldTop, RaCGridEntry::STATE_IN_VIEW);
            VisitRows(newTop + height, oldTop + height, RaCGridEntry::STATE_OUT_VIEW);
        }
    }
    else
    {
        VisitRows(oldTop, oldTop + height, RaCGridEntry::STATE_OUT_VIEW);
        VisitRows(newTop, newTop + height, RaCGridEntry::STATE_IN_VIEW);
    }
    m_nCenterY = centerY;
    RecomputeView();
}

void RaCSceneGrid::ChangeWidth(int width)
{
    width = std::max(0, std::min(width, static_cast<int>(m_nWidth)));
    if (width == m_nViewWidth)
        return;
    const int64_t oldLeft = m_nLeft;
    const int64_t oldWidth = m_nViewWidth;
    // Going from width 24 to 16 round centre 50, left moves from 39 to 43 and the far edge from 63
    // to 59, so columns 39 to 42 and 59 to 62 leave.
    const int64_t newLeft = static_cast<int64_t>(m_nCenterX) - (static_cast<int64_t>(width) - 1) / 2;
    if (width < oldWidth)
    {
        VisitColumns(oldLeft, newLeft, RaCGridEntry::STATE_OUT_VIEW);
        VisitColumns(newLeft + width, oldLeft + oldWidth, RaCGridEntry::STATE_OUT_VIEW);
    }
    else
    {
        VisitColumns(newLeft, oldLeft, RaCGridEntry::STATE_IN_VIEW);
        VisitColumns(oldLeft + oldWidth, newLeft + width, RaCGridEntry::STATE_IN_VIEW);
    }
    m_nViewWidth = width;
    RecomputeView();
}

void RaCSceneGrid::ChangeHeight(int height)
{
    height = std::max(0, std::min(height, static_cast<int>(m_nHeight)));
    if (height == m_nViewHeight)
        return;
    const int64_t oldTop = m_nTop;
    const int64_t oldHeight = m_nViewHeight;
    const int64_t newTop = static_cast<int64_t>(m_nCenterY) - (static_cast<int64_t>(height) - 1) / 2;
    if (height < oldHeight)
    {
        VisitRows(oldTop, newTop, RaCGridEntry::STATE_OUT_VIEW);
        VisitRows(newTop + height, oldTop + oldHeight, RaCGridEntry::STATE_OUT_VIEW);
    }
    else
    {
        VisitRows(newTop, oldTop, RaCGridEntry::STATE_IN_VIEW);
        VisitRows(oldTop + oldHeight, newTop + height, RaCGridEntry::STATE_IN_VIEW);
    }
    m_nViewHeight = height;
    RecomputeView();
}

// Clamping cuts off what hangs over the map's edge, and an empty or reversed range visits nothing.
// The rows are those of the stored view.
void RaCSceneGrid::VisitColumns(int64_t from, int64_t to, int state)
{
    const int64_t x0 = Clamp(from, 0, m_nWidth), x1 = Clamp(to, 0, m_nWidth);
    const int64_t y0 = Clamp(m_nTop, 0, m_nHeight), y1 = Clamp(m_nTop + m_nViewHeight, 0, m_nHeight);
    for (int64_t x = x0; x < x1; ++x)
        for (int64_t y = y0; y < y1; ++y)
            VisitCell(static_cast<int>(x), static_cast<int>(y), state);
}

void RaCSceneGrid::VisitRows(int64_t from, int64_t to, int state)
{
    const int64_t y0 = Clamp(from, 0, m_nHeight), y1 = Clamp(to, 0, m_nHeight);
    const int64_t x0 = Clamp(m_nLeft, 0, m_nWidth), x1 = Clamp(m_nLeft + m_nViewWidth, 0, m_nWidth);
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x)
            VisitCell(static_cast<int>(x), static_cast<int>(y), state);
}

// By index and looked up again each time: an owner answering its notice may change the grid.
void RaCSceneGrid::VisitCell(int x, int y, int state)
{
    for (size_t i = 0;; ++i)
    {
        std::vector<RaCGridEntry *> *cell = CellAt(x, y);
        if (!cell || i >= cell->size())
            return;
        SetGridEntryState((*cell)[i], state);
    }
}

// Must follow each change of the centre or the view size. An even size leans to the high side: 24
// gives 11 cells before the centre and 12 after it.
void RaCSceneGrid::RecomputeView()
{
    m_nLeft = static_cast<int64_t>(m_nCenterX) - (static_cast<int64_t>(m_nViewWidth) - 1) / 2;
    m_nTop = static_cast<int64_t>(m_nCenterY) - (static_cast<int64_t>(m_nViewHeight) - 1) / 2;
}

void SetGridEntryState(RaCGridEntry *entry, int state)
{
    if (!entry)
        return;
    entry->SetState(state);
    if (!entry->NeedsNotify())
        return;
    // Recorded before the message goes out, since the owner may come back into the grid while
    // answering.
    entry->SetNotified(state);
    const int owner = entry->GetOwnerID();
    switch (state)
    {
    case RaCGridEntry::STATE_IN_VIEW:
        SendMsg(RaCSceneGrid::ID, owner, RaCSceneGrid::MSG_VIEW_STATE, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case RaCGridEntry::STATE_OUT_VIEW:
        SendMsg(RaCSceneGrid::ID, owner, RaCSceneGrid::MSG_VIEW_STATE, 1, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case RaCGridEntry::STATE_DROPPED:
        if (entry->GetKind() != RaCSceneGrid::KIND_LOGICAL)
            PostMsg(RaCSceneGrid::ID, -1, RaCSceneGrid::MSG_DESTROY, owner, DWORD_PTR(0), DWORD_PTR(0));
        break;
    default:
        break;
    }
}

void AddGridResult(RaCGridEntry *entry)
{
    if (std::find(g_SceneGridResult.begin(), g_SceneGridResult.end(), entry) != g_SceneGridResult.end())
        return;
    // An owner standing in several cells is listed once, through whichever of its entries was met
    // first.
    if (entry->GetCellCount() > 1)
    {
        const int owner = entry->GetOwnerID();
        for (RaCGridEntry *listed : g_SceneGridResult)
            if (listed->GetOwnerID() == owner)
                return;
    }
    g_SceneGridResult.push_back(entry);
}

int MoveInSceneGrid(RaCGridEntry *entry, const VaVector3 &position)
{
    RaCSceneGrid *grid = RaCSceneGrid::GetSingletonPtr();
    return grid ? grid->MoveGridObject(entry, position) : 0;
}
