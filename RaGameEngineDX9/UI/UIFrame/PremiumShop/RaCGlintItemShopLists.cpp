// The premium shop's four list boxes.
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"

#include "RAUSINGBIEFFECTINFO.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCServerTime.h"
#include "RaCUIEventProcess.h"

#include "MClassRecord.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
enum
{
    OWN_COLOUR = 0xFFFFFFFFu, // -1: the list's own colour
    PRODUCT_NAME_BYTES = 65,
    EFFECT_NAME_BYTES = 33,
    TABLE_NAME_UNITS = 33
};

// The latest end time the clock's text can take: the seconds are bounded before their conversion.
constexpr float MAX_END_SECONDS = 2147483520.0f;

// One such function per list class goes into its class record, which can then make the list
// without knowing its type.
template <class T> MObject *Create()
{
    return new T;
}

// The entry of the visible row: the window's row first + row of the list, null outside either.
template <class T> const T *EntryAt(const std::vector<T> &list, int32_t first, int32_t count, int32_t row)
{
    // The count is the length of the visible window, not of the list, so rows below the page stay
    // blank even when the list goes on.
    if (row < 0 || row >= count)
        return nullptr;
    // The sum is taken in 64 bits so that a large first row cannot overflow. With first 5 and a
    // list of 7 entries, row 1 gives index 6, the last entry, and row 2 gives 7, which is refused.
    // The returned pointer points into the vector and holds only until that list changes, so it is
    // used within one cell call and not kept.
    const int64_t index = static_cast<int64_t>(first) + row;
    return index >= 0 && static_cast<uint64_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

void SetColour(uint32_t *colour)
{
    if (colour)
        *colour = OWN_COLOUR;
}

void SetText(MString *text, const std::string &value)
{
    if (text)
        *text = value.c_str();
}

// Returns the manager's own list, not a copy. An unknown source gives null, which leaves the cells
// without text.
const std::vector<RaGlintShopBoxEntry> *PresentSource(const RaCGlintItemShopMgr &shop, int32_t source)
{
    switch (source)
    {
    case RaCGlintItemShopTakePresentList::SOURCE_NEW_PRESENTS:
        return &shop.GetNewPresents();
    case RaCGlintItemShopTakePresentList::SOURCE_RECEIVED:
        return &shop.GetPresentHistory(0);
    case RaCGlintItemShopTakePresentList::SOURCE_GIVEN:
        return &shop.GetPresentHistory(1);
    case RaCGlintItemShopTakePresentList::SOURCE_TEASES:
        return &shop.GetTeaseHistory();
    default:
        return nullptr;
    }
}
} // namespace

MClassRecord RaCGlintItemShopGlintHandleList::s_Class("RaCGlintItemShopGlintHandleList", &MListBox::s_Class,
                                                      Create<RaCGlintItemShopGlintHandleList>, 0x2073155,
                                                      MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopPurchaseList::s_Class("RaCGlintItemShopPurchaseList", &MListBox::s_Class,
                                                   Create<RaCGlintItemShopPurchaseList>, 0x2073156,
                                                   MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopUsingItemList::s_Class("RaCGlintItemShopUsingItemList", &MListBox::s_Class,
                                                    Create<RaCGlintItemShopUsingItemList>, 0x2073157,
                                                    MClassRecord::REGISTER_LATER);
MClassRecord RaCGlintItemShopTakePresentList::s_Class("RaCGlintItemShopTakePresentList", &MListBox::s_Class,
                                                      Create<RaCGlintItemShopTakePresentList>, 0x2073158,
                                                      MClassRecord::REGISTER_LATER);

// ---- the premium currency's history ----------------------------------------------------------

const MClassRecord *RaCGlintItemShopGlintHandleList::GetRuntimeClass() const
{
    return &s_Class;
}

// Only moves the window; the values are not checked here because GetCellText tests every row
// against them. After SetPage(10, 5), row 0 shows entry 10 and row 4 shows entry 14.
void RaCGlintItemShopGlintHandleList::SetPage(int32_t first, int32_t count)
{
    m_nFirst = first;
    m_nCount = count;
}

// Cells are worked out on request from the manager's current list, so a changed history shows
// without a copy to refresh. For a row without an entry the text is left as it was passed in.
void RaCGlintItemShopGlintHandleList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    // Set before any early return, so that rows without an entry also get a defined colour.
    SetColour(colour);
    const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    const RaGlintShopGlintRecord *line = shop ? EntryAt(shop->GetGlintHistory(), m_nFirst, m_nCount, row) : nullptr;
    if (!line)
        return;
    switch (column)
    {
    case 0:
        SetText(text, RaCGlintItemShopMgr::FormatDate(line->eventDate));
        break;
    case 1:
        SetText(text, line->kind);
        break;
    case 2:
        SetText(text, line->usage);
        break;
    case 3:
        SetText(text, RaCGlintItemShopMgr::FormatPrice(0, line->amount));
        break;
    default:
        break;
    }
}

// The columns hold text only, so the image output is left as passed in.
void RaCGlintItemShopGlintHandleList::GetCellImage(int32_t, int32_t, int32_t *)
{
}

// ---- presents and requests -----------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopTakePresentList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopTakePresentList::SetPage(int32_t first, int32_t count)
{
    m_nFirst = first;
    m_nCount = count;
}

// Switches the list the rows are read from but keeps the window, so a caller that changes the
// source should also set the page that fits the new list.
void RaCGlintItemShopTakePresentList::SetSource(int32_t source)
{
    m_nSource = source;
}

int32_t RaCGlintItemShopTakePresentList::GetSource() const
{
    return m_nSource;
}

// The four sources share one entry type, so the columns are the same for each: product name, the
// entry's name and the date.
void RaCGlintItemShopTakePresentList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    SetColour(colour);
    const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    const std::vector<RaGlintShopBoxEntry> *list = shop ? PresentSource(*shop, m_nSource) : nullptr;
    const RaGlintShopBoxEntry *entry = list ? EntryAt(*list, m_nFirst, m_nCount, row) : nullptr;
    if (!entry)
        return;
    switch (column)
    {
    case 0: {
        // The entry carries only a product id, and the name comes from the product table. An id
        // the table lacks gives an empty cell, not an error.
        const RaGlintProduct *record = RaCGlintItemShopMgr::FindProductRecord(entry->productID);
        SetText(text, record ? RaCUIEventProcess::WireName(record->szName, TABLE_NAME_UNITS, PRODUCT_NAME_BYTES)
                             : std::string());
        break;
    }
    case 1:
        SetText(text, entry->name);
        break;
    case 2:
        SetText(text, RaCGlintItemShopMgr::FormatDate(entry->eventDate));
        break;
    default:
        break;
    }
}

void RaCGlintItemShopTakePresentList::GetCellImage(int32_t, int32_t, int32_t *)
{
}

// ---- premium effects in use ----------------------------------------------------------------------

const MClassRecord *RaCGlintItemShopUsingItemList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGlintItemShopUsingItemList::SetPage(int32_t first, int32_t count)
{
    m_nFirst = first;
    m_nCount = count;
}

// The effects are reached through the manager by index and not as a vector, so EntryAt does not
// fit. The window test is repeated here, and a null effect ends the call with the text untouched.
void RaCGlintItemShopUsingItemList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    SetColour(colour);
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!shop || row < 0 || row >= m_nCount)
        return;
    // Added in 64 bits and compared with INT32_MAX before the narrowing to int: first 2147483647
    // with row 1 gives 2147483648, which is refused instead of wrapping to a negative index.
    const int64_t index = static_cast<int64_t>(m_nFirst) + row;
    const RAUSINGBIEFFECTINFO *effect =
        index >= 0 && index <= INT32_MAX ? shop->GetUsingEffect(static_cast<int>(index)) : nullptr;
    if (!effect)
        return;
    switch (column)
    {
    case 0: {
        const RaGlintEffect *record = g_RaCItemDB.FindGlintEffect(effect->effectType);
        SetText(text, record ? RaCUIEventProcess::WireName(record->szName, TABLE_NAME_UNITS, EFFECT_NAME_BYTES)
                             : std::string());
        break;
    }
    case 1:
        SetText(text, RaCServerTime::FormatRemainTime(effect->remainTime));
        break;
    case 2:
        // The time comes from the avatar's records; the clock converts it to 32 bits.
        if (g_pServerTime)
        {
            // Written as a negated comparison so that NaN, which fails every comparison, becomes 0
            // along with zero and negative times. The upper bound is the largest float below 2^31;
            // a bound of 2147483647 would round up to 2^31 and overflow a signed 32-bit
            // conversion. So -3 gives 0, 90 stays 90, and 1e12 gives 2147483520.
            const float seconds = !(effect->remainTime > 0.0f)           ? 0.0f
                                  : effect->remainTime > MAX_END_SECONDS ? MAX_END_SECONDS
                                                                         : effect->remainTime;
            SetText(text, g_pServerTime->FormatDateAfter(seconds));
        }
        break;
    default:
        break;
    }
}

void RaCGlintItemShopUsingItemList::GetCellImage(int32_t, int32_t, int32_t *)
{
}

// ---- the purchase list ---------------------------------------------------------------------------

RaCGlintItemShopPurchaseList::RaCGlintItemShopPurchaseList()
{
    // This list keeps its own rows in m_Rows, unlike the other three, which read the manager's.
    // The list box's row count must match m_Rows from the start.
    SetRowCount(0);
}

const MClassRecord *RaCGlintItemShopPurchaseList::GetRuntimeClass() const
{
    return &s_Class;
}

// The row is stored before the count is raised, so the list box is not told of a row that
// GetCellText could not find. Null texts become empty ones.
void RaCGlintItemShopPurchaseList::AddRow(const char *text1, const char *text2, const char *text3, int32_t number)
{
    m_Rows.push_back({text1 ? text1 : "", text2 ? text2 : "", text3 ? text3 : "", number});
    SetRowCount(static_cast<int32_t>(m_Rows.size()));
}

void RaCGlintItemShopPurchaseList::Clear()
{
    // The rows and the count are reset together; a count left behind would have the list box ask
    // for rows that are gone.
    m_Rows.clear();
    SetRowCount(0);
}

void RaCGlintItemShopPurchaseList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    SetColour(colour);
    // There is no page window here, so the row is tested against m_Rows itself. The negative test
    // comes first because the cast would turn -1 into a huge number, and the null test is needed
    // because the cases assign to the text directly.
    if (row < 0 || static_cast<size_t>(row) >= m_Rows.size() || !text)
        return;
    const Row &entry = m_Rows[static_cast<size_t>(row)];
    switch (column)
    {
    case 0:
        *text = entry.text1;
        break;
    case 1:
        *text = entry.text2;
        break;
    case 2:
        *text = entry.text3;
        break;
    case 3: {
        char number[24];
        // The % directly after the second escape also ends it, as a hex escape runs on through any
        // hex digits that follow. Two bytes, at most 11 characters for the number and the
        // terminator make 14, which fits the 24.
        std::snprintf(number, sizeof(number), "\xA1\xDA%d", entry.number); // "★%d"
        *text = number;
        break;
    }
    default:
        break;
    }
}

void RaCGlintItemShopPurchaseList::GetCellImage(int32_t, int32_t, int32_t *)
{
}
