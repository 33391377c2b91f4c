/*
 * Turns the server's episode result message into entries for the result screen and keeps them for
 * later reads. SetEpisodeResult pairs each player's points with the contents of the same character
 * id, decodes the packed items and splits the booty into ordinary and individual lists; the local
 * player's entry goes to m_My and the others to m_Others. Later removals act on the local player's
 * entry alone. Level-ups and the last experience gain are held beside the entries and are not
 * touched by a new result.
 */
#include "RaCEpisodeResultData.h"

#include "RaCItemDB.h"
#include "RaCUIEventProcess.h"
#include "RaGameDetails.h"

#include "SbMsgGame.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
enum
{
    KIND_MONEY = 1,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    NAME_UNITS = sizeof(SBMSG::EPISODE_POINT_INFO::reserved4) / sizeof(char16_t),
};

const char *const GRADE_LETTERS[] = {"A+", "A", "A-", "B+", "B", "B-", "C+", "C", "C-", "D+", "D", "D-", "F"};

// The list's first count entries, never more than it holds.
template <class L> size_t Bounded(const L &list, size_t count)
{
    return std::min(list.size(), count);
}

// The name field of a points entry: the UTF-16 units between the character id and the point,
// copied out because the packed record need not align them.
std::string EntryName(const SBMSG::EPISODE_POINT_INFO &points)
{
    char16_t units[NAME_UNITS] = {};
    std::memcpy(units, points.reserved4, sizeof(units));
    return RaCUIEventProcess::WireName(units, NAME_UNITS, RaEpisodeResultEntry::NAME_BYTES);
}

const SBMSG::EPISODE_RESULT_CONTENTS *FindContents(const SBMSG::MSG_GAME_EPISODE_RESULT_NTF &body, int32_t charId)
{
    // Matched by character id, not by position in the two lists. The first match wins, and null
    // means the player has points but no contents.
    for (const SBMSG::EPISODE_RESULT_CONTENTS &contents : body.bootyBox)
        if (contents.idChar == charId)
            return &contents;
    return nullptr;
}

void TakeOut(std::vector<RaBootyRecord> &list, int32_t bootyIndex)
{
    // Searches for the stored index, not the position: once 1 is taken out of 0, 1, 2, the record
    // with index 2 sits at position 1 and keeps its index. An unknown index changes nothing.
    auto it = std::find_if(list.begin(), list.end(),
                           [bootyIndex](const RaBootyRecord &record) { return record.bootyIndex == bootyIndex; });
    if (it != list.end())
        list.erase(it);
}
} // namespace

RaITEMINFO RaDecodeResultItem(const SBMSG::ITEM_REF &wire, RaWireItemSource source)
{
    RaITEMINFO item;
    // Both halves of the packed id are signed numbers.
    item.itemCate = static_cast<int8_t>(static_cast<uint32_t>(wire.head) >> 24);
    // Shifting up and back as a signed number extends the sign of the 24-bit type: head 0x02000064
    // gives kind 2 and type 100, while 0x02FFFFFF gives kind 2 and type -1.
    item.itemType = static_cast<int32_t>(static_cast<uint32_t>(wire.head) << 8) >> 8;
    const uint64_t value = static_cast<uint64_t>(wire.value);
    const uint32_t value1 = static_cast<uint32_t>(value);
    const uint32_t value2 = static_cast<uint32_t>(value >> 32);
    // For the value 0x0000000500000007 the halves are 7 and 5, and this joins them in the same
    // order. The booty box case below swaps them and gets 0x0000000700000005.
    const uint64_t serial12 = static_cast<uint64_t>(value2) << 32 | value1;
    const int64_t count1 = static_cast<int32_t>(value1);
    switch (source)
    {
    case RA_WIRE_BOOTY:
        // The value is either a serial or a count. Here only a belonging flagged as individual has
        // a serial; other belongings take their count from the low half, as money and consumables
        // do.
        if (item.itemCate == KIND_BELONGING && RaIsIndividualBelonging(item.itemCate, item.itemType))
        {
            item.itemSN = serial12;
            item.count = 1;
        }
        else
            item.count = count1;
        break;
    case RA_WIRE_RACE_BONUS:
        // Here every belonging carries a serial, with no look at the item table, and a kind that
        // is neither belonging, money nor consumable counts as 1.
        if (item.itemCate == KIND_BELONGING)
        {
            item.itemSN = serial12;
            item.count = 1;
        }
        else
            item.count = item.itemCate == KIND_MONEY || item.itemCate == KIND_CONSUMABLE ? count1 : 1;
        break;
    case RA_WIRE_BOOTY_BOX:
        if (item.itemCate == KIND_CONSUMABLE)
            item.count = count1;
        else
        {
            // The booty box carries the serial's halves the other way round.
            item.itemSN = static_cast<uint64_t>(value1) << 32 | value2;
            item.count = 1;
        }
        break;
    }
    return item;
}

bool RaIsIndividualBelonging(int32_t kind, int32_t itemType)
{
    if (kind != KIND_BELONGING)
        return false;
    // A type missing from the table answers false, so its booty is read as a count and lands in
    // the ordinary list.
    const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(itemType);
    // The belonging table's individual-item flag is the column before the restriction flags.
    return record && record->nReserved != 0;
}

const char *RaGradeLetters(int32_t grade)
{
    // The table's order is the mapping: 0 gives A+ and 12 gives F. The range check keeps a grade
    // such as -1 or 13 from reading outside the table.
    return grade >= 0 && grade < static_cast<int32_t>(std::size(GRADE_LETTERS)) ? GRADE_LETTERS[grade] : "";
}

// ---- the entry ------------------------------------------------------------------------------------

int32_t RaEpisodeResultEntry::GetCharId() const
{
    return points.idChar;
}

int32_t RaEpisodeResultEntry::GetPoint() const
{
    return points.value32;
}

int32_t RaEpisodeResultEntry::GetGrade() const
{
    return points.value36;
}

bool RaEpisodeResultEntry::IsFailed() const
{
    return GetGrade() == GRADE_FAILED;
}

// ---- the store ------------------------------------------------------------------------------------

RaCEpisodeResultData *RaCEpisodeResultData::ms_pInstance = nullptr;

// Remembers the store that was current and takes its place; the destructor puts it back. Nested
// stores must be destroyed in reverse order of creation, since a remembered pointer is not updated
// when its store goes.
RaCEpisodeResultData::RaCEpisodeResultData() : m_nLastExp(0), m_pPrevious(ms_pInstance)
{
    ms_pInstance = this;
}

RaCEpisodeResultData::~RaCEpisodeResultData()
{
    if (ms_pInstance == this)
        ms_pInstance = m_pPrevious;
}

RaCEpisodeResultData *RaCEpisodeResultData::GetInstance()
{
    return ms_pInstance;
}

void RaCEpisodeResultData::SetEpisodeResult(const SBMSG::MSG_GAME_EPISODE_RESULT_NTF *body)
{
    // Done before the null check, so a null body still empties the others. My entry stays as it
    // was until a message brings my character id.
    ClearOthers();
    if (!body)
        return;
    const int32_t me = GetGameDetail(GAME_DETAIL_MY_CHAR);
    const size_t count = Bounded(body->points, body->countChar);
    for (size_t i = 0; i < count; ++i)
    {
        RaEpisodeResultEntry entry;
        entry.points = body->points[i];
        entry.name = EntryName(entry.points);
        if (const SBMSG::EPISODE_RESULT_CONTENTS *contents = FindContents(*body, entry.GetCharId()))
        {
            entry.powerUp = !entry.IsFailed() && contents->bPowerUp != 0 ? 1 : 0;
            // A failed player keeps the points and name and wins nothing.
            if (!entry.IsFailed())
            {
                entry.bootyBoxItem = RaDecodeResultItem(contents->bonusItem, RA_WIRE_BOOTY_BOX);
                const size_t booty = Bounded(contents->itemBooty, contents->cntBootyItem);
                for (size_t b = 0; b < booty; ++b)
                {
                    RaBootyRecord record;
                    record.item = RaDecodeResultItem(contents->itemBooty[b], RA_WIRE_BOOTY);
                    // Counts through the message's list before the split: if only the second of
                    // three items is individual, booty holds 0 and 2 and individualBooty holds 1.
                    // Dumps and removals identify a record by this number.
                    record.bootyIndex = static_cast<int32_t>(b);
                    if (RaIsIndividualBelonging(record.item.itemCate, record.item.itemType))
                        entry.individualBooty.push_back(record);
                    else
                        entry.booty.push_back(record);
                }
            }
        }
        if (entry.GetCharId() == me)
            m_My = std::move(entry);
        else
            m_Others.push_back(std::move(entry));
    }
}

void RaCEpisodeResultData::ClearOthers()
{
    m_Others.clear();
}

void RaCEpisodeResultData::AddLevelUp(int32_t level, int32_t value2, int32_t value3)
{
    m_LevelUps.push_back({level, value2, value3});
}

void RaCEpisodeResultData::ClearLevelUps()
{
    m_LevelUps.clear();
}

void RaCEpisodeResultData::SetLastExp(int32_t expUp)
{
    m_nLastExp = expUp;
}

int32_t RaCEpisodeResultData::GetLastExp() const
{
    return m_nLastExp;
}

const RaEpisodeResultEntry &RaCEpisodeResultData::GetMyEntry() const
{
    return m_My;
}

int RaCEpisodeResultData::GetOtherCount() const
{
    return static_cast<int>(m_Others.size());
}

const RaEpisodeResultEntry *RaCEpisodeResultData::GetOther(int index) const
{
    // Callers may ask past the end and take null as the stop. The pointer holds only until
    // m_Others is cleared or refilled.
    return index >= 0 && index < GetOtherCount() ? &m_Others[static_cast<size_t>(index)] : nullptr;
}

std::vector<RaLevelUpRecord> RaCEpisodeResultData::GetLevelUps() const
{
    return m_LevelUps;
}

void RaCEpisodeResultData::RemoveBootyItem(int32_t bootyIndex)
{
    TakeOut(m_My.booty, bootyIndex);
}

void RaCEpisodeResultData::RemoveIndividualBooty(int32_t bootyIndex)
{
    TakeOut(m_My.individualBooty, bootyIndex);
}

void RaCEpisodeResultData::ClearMyBootyBoxItem()
{
    m_My.bootyBoxItem = RaITEMINFO();
}
