/*
 * Turns one item record into texts, requirements and bonus sums that can be read without further
 * table lookups. GetItemDescKind chooses a layout from the item's kind, weapon type and filled
 * stone slots; SetItemDescData takes a layout from its caller and lets it decide whether attached
 * stones and the rage skill are counted. Each fill begins with Reset, so sums start from zero and
 * the previous item's icon references go back before new ones are taken. When a table record is
 * missing the fill ends early and keeps what it has gathered so far.
 */
#include "RaCItemDescData.h"

#include "RaCItemDB.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include <algorithm>
#include <cstring>
#include <limits>

RaCItemDescData *g_pItemDescData = nullptr;

namespace
{
enum
{
    KIND_NOTHING = -1,
    USE_KIND_STONE = 5,
    EFFECT_WORN_PREMIUM = 10001,
};

// Where each of the stone's eight bonuses (columns 15 to 22) goes in the secondary sums.
constexpr int SECONDARY_OF_BONUS[RaCItemDescData::SECONDARY_COUNT] = {0, 3, 5, 1, 4, 7, 2, 6};

// Bonuses come from the tables: their sums stop at the 32-bit limits instead of overflowing.
int32_t AddSaturated(int32_t sum, int32_t value)
{
    // The addition is done in 64 bits so that it cannot overflow before the clamp: 2147483647 plus
    // 1 gives 2147483648, which is cut back to 2147483647.
    const int64_t total = int64_t{sum} + value;
    return static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A table's stone slot count, read as the number of the item's slots to look at.
int SlotCount(int32_t count)
{
    // The result bounds loops over stoneSlot, so a table value of 7 becomes 5 and -1 becomes 0
    // instead of running outside the array.
    return std::clamp<int32_t>(count, 0, RaCItemDescData::STONE_SLOTS);
}

bool HasStones(const RaITEMINFO &item, int32_t slotCount)
{
    const int n = SlotCount(slotCount);
    // Stones in slots beyond the table's count are ignored here, and AddStones uses the same
    // bound, so the layout choice and the sums agree.
    return std::any_of(item.stoneSlot, item.stoneSlot + n, [](int32_t stone) { return stone != 0; });
}

// The parameter record of a worn premium item (effect 10001), else null.
const RaGlintParamBeItem *WornPremiumParam(const RaITEMINFO &item)
{
    const RaGlintItem *glint = g_RaCItemDB.FindGlintItem(item.itemType);
    if (!glint || glint->nGlintEffect != EFFECT_WORN_PREMIUM)
        return nullptr;
    return g_RaCItemDB.FindGlintParamBeItemByGlintItemType(item.itemType);
}
} // namespace

RaCItemDescData::RaCItemDescData()
    : m_nLayoutKind(LAYOUT_ITEM_TOOLTIP), m_nSide(SIDE_IN_PLACE), m_Item(), m_nItemKind(KIND_NOTHING), m_szName(),
      m_szDesc(), m_nContext(CONTEXT_COMMON)
{
    // The requirement and sum arrays are not in the initializer list, so this call gives them
    // their first values.
    ClearRequirements();
    g_pItemDescData = this;
}

RaCItemDescData::~RaCItemDescData()
{
    GiveBackStoneIcons();
    if (g_pItemDescData == this)
        g_pItemDescData = nullptr;
}

void RaCItemDescData::Init(void *)
{
}

void RaCItemDescData::ClearRequirements()
{
    m_nSchoolReq = m_nGenderReq = m_nGradeReq = m_nLevelReq = 0;
    std::fill(std::begin(m_nPrimarySums), std::end(m_nPrimarySums), 0);
    std::fill(std::begin(m_nSecondarySums), std::end(m_nSecondarySums), 0);
    std::fill(std::begin(m_nStatReqs), std::end(m_nStatReqs), 0);
    m_nRageSkill = 0;
}

void RaCItemDescData::Reset()
{
    GiveBackStoneIcons();
    m_nItemKind = KIND_NOTHING;
    m_Item = RaITEMINFO();
    std::memset(m_szName, 0, sizeof m_szName);
    std::memset(m_szDesc, 0, sizeof m_szDesc);
    ClearRequirements();
    m_nContext = CONTEXT_COMMON;
    m_AuctionText.clear();
}

// With a nonzero weapon type, a slot count of 2 and a stone in the second slot, a belonging gets
// layout 5; if its one stone sits in the third slot, that slot is not looked at and the layout is
// 1. A belonging or premium item without its table record falls back to the item tooltip, layout
// 12.
int RaCItemDescData::GetItemDescKind(const RaITEMINFO *item)
{
    if (!item)
        return 0;
    switch (item->itemCate)
    {
    case RA_KIND_BELONGING:
        if (const RaBelonging *belonging = g_RaCItemDB.FindBelongingsItem(item->itemType))
        {
            const bool rage = belonging->nWeaponType != 0;
            if (HasStones(*item, belonging->nSlotNum))
                return rage ? LAYOUT_BELONGING_STONES_RAGE : LAYOUT_BELONGING_STONES;
            return rage ? LAYOUT_BELONGING_RAGE : LAYOUT_BELONGING;
        }
        return LAYOUT_ITEM_TOOLTIP;
    case RA_KIND_CONSUMABLE: {
        const RaConsumable *consumable = g_RaCItemDB.FindConsumablesItem(item->itemType);
        return consumable && consumable->nUseKind == USE_KIND_STONE ? LAYOUT_STONE : LAYOUT_ITEM_TOOLTIP;
    }
    case RA_KIND_PREMIUM:
        if (const RaGlintParamBeItem *param = WornPremiumParam(*item))
        {
            const bool rage = param->nWeaponType != 0;
            if (HasStones(*item, param->nSlotNum))
                return rage ? LAYOUT_PREMIUM_STONES_RAGE : LAYOUT_PREMIUM_STONES;
            return rage ? LAYOUT_PREMIUM_RAGE : LAYOUT_PREMIUM;
        }
        return LAYOUT_ITEM_TOOLTIP;
    default:
        return LAYOUT_ITEM_TOOLTIP;
    }
}

void RaCItemDescData::SetItemDescData(const RaITEMINFO *item, int layout, int side, int context)
{
    if (!item)
        return;
    // The item may be this record's own copy, which Reset clears.
    const RaITEMINFO described = *item;
    Reset();
    m_Item = described;
    // Has to follow both Reset, which empties the list of taken icons, and the assignment of
    // m_Item, whose slots it reads.
    TakeStoneIcons();
    m_nItemKind = m_Item.itemCate;
    m_nLayoutKind = layout;
    m_nSide = side;
    m_nContext = context;
    GetItemNameAndDesc(&m_Item, m_szName, m_szDesc);
    if (m_nItemKind == RA_KIND_BELONGING)
    {
        const RaBelonging *belonging = g_RaCItemDB.FindBelongingsItem(m_Item.itemType);
        // Name, description and icons are already set at this point; the requirements stay at the
        // zeros Reset left.
        if (!belonging)
            return;
        m_nSchoolReq = belonging->nSchool;
        m_nGenderReq = belonging->nGender;
        m_nGradeReq = belonging->nMinGrade;
        m_nLevelReq = belonging->nMinLevel;
        // Runs after the item's own grade and level are stored, because AddStones raises those
        // values; assigning them afterwards would lose the stones' share.
        if (layout == LAYOUT_BELONGING_STONES_RAGE || layout == LAYOUT_BELONGING_STONES)
            AddStones(belonging->nSlotNum);
        if (layout == LAYOUT_BELONGING_STONES_RAGE || layout == LAYOUT_BELONGING_RAGE)
            m_nRageSkill = belonging->nWeaponSkill;
    }
    else if (m_nItemKind == RA_KIND_CONSUMABLE)
    {
        // A consumable whose type is a stone id is that stone.
        const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(m_Item.itemType);
        if (!stone)
            return;
        m_nSchoolReq = stone->nSchool;
        m_nGenderReq = stone->nGender;
        m_nGradeReq = stone->nMinGrade;
        m_nLevelReq = stone->nMinLevel;
        // The length copied is that of the stone record's array, so nMinDex must not grow beyond
        // STAT_COUNT entries without m_nStatReqs growing too.
        std::copy(std::begin(stone->nMinDex), std::end(stone->nMinDex), m_nStatReqs);
        AddBonuses(*stone);
    }
    else if (m_nItemKind == RA_KIND_PREMIUM)
    {
        const RaGlintItem *glint = g_RaCItemDB.FindGlintItem(m_Item.itemType);
        if (!glint)
            return;
        m_nSchoolReq = glint->nSchool;
        m_nGenderReq = glint->nGender;
        m_nGradeReq = glint->nMinGrade;
        m_nLevelReq = glint->nMinLevel;
        const RaGlintParamBeItem *param = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(m_Item.itemType);
        // A premium item's requirements come from the glint record, its slots and weapon skill
        // from this parameter record; without the latter the requirements still stand.
        if (!param)
            return;
        if (layout == LAYOUT_PREMIUM_STONES_RAGE || layout == LAYOUT_PREMIUM_STONES)
            AddStones(param->nSlotNum);
        if (layout == LAYOUT_PREMIUM_STONES_RAGE || layout == LAYOUT_PREMIUM_RAGE)
            m_nRageSkill = param->nWeaponSkill;
    }
}

// An item of minimum level 20 with stones of levels 35 and 30 ends at 35, while the bonuses of
// both stones are added up. A stone id without a table record is skipped and the remaining slots
// still count.
void RaCItemDescData::AddStones(int count)
{
    const int n = SlotCount(count);
    for (int i = 0; i < n; ++i)
        if (m_Item.stoneSlot[i] != 0)
        {
            // Requirements are the larger of item and stone; school and gender stay the item's.
            const RaReinforceStoneInfo *stone = g_RaCItemDB.FindReinforceStone(m_Item.stoneSlot[i]);
            if (!stone)
                continue;
            m_nGradeReq = std::max(m_nGradeReq, stone->nMinGrade);
            m_nLevelReq = std::max(m_nLevelReq, stone->nMinLevel);
            for (int k = 0; k < STAT_COUNT; ++k)
                m_nStatReqs[k] = std::max(m_nStatReqs[k], stone->nMinDex[k]);
            AddBonuses(*stone);
        }
}

void RaCItemDescData::AddBonuses(const RaReinforceStoneInfo &stone)
{
    for (int k = 0; k < STAT_COUNT; ++k)
        m_nPrimarySums[k] = AddSaturated(m_nPrimarySums[k], stone.nBaseStat[k]);
    for (int k = 0; k < SECONDARY_COUNT; ++k)
    {
        // The stone's bonus order differs from the display order: nBonus[1] is added to
        // m_nSecondarySums[3], nBonus[2] to m_nSecondarySums[5].
        int32_t &sum = m_nSecondarySums[SECONDARY_OF_BONUS[k]];
        sum = AddSaturated(sum, stone.nBonus[k]);
    }
}

// Looks at all five slots whatever the table's slot count says, unlike the test behind
// GetItemDescKind.
int RaCItemDescData::HasStone() const
{
    return std::any_of(std::begin(m_Item.stoneSlot), std::end(m_Item.stoneSlot), [](int32_t s) { return s != 0; }) ? 1
                                                                                                                   : 0;
}

void RaCItemDescData::TakeStoneIcons()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (!icons || m_Item.itemCate == 0)
        return;
    // A stone is listed only when its icon was created, so each listed id stands for one reference
    // to release; the same stone in two slots is listed twice.
    for (int32_t stone : m_Item.stoneSlot)
        if (stone != 0 && icons->CreateIconTexture(STONE_ICON_KIND, stone, 0, 0))
            m_StoneIcons.push_back(stone);
}

void RaCItemDescData::GiveBackStoneIcons()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    // Without the table (after shutdown) the references went with it.
    if (icons)
        for (int32_t stone : m_StoneIcons)
            icons->ReleaseIconTexture(STONE_ICON_KIND, stone, 0, 0);
    // Emptying the list keeps a later call, such as the destructor's after a Reset, from releasing
    // the same references again.
    m_StoneIcons.clear();
}

// SetItemDescData clears this text through Reset, so it has to be set after the record is filled.
void RaCItemDescData::SetAuctionText(const std::string &text)
{
    m_AuctionText = text;
}

std::string RaCItemDescData::GetAuctionText() const
{
    return m_AuctionText;
}

// The reference is to the member itself, so its contents change with the next Reset or
// SetItemDescData.
const std::vector<int32_t> &RaCItemDescData::GetTakenStoneIcons() const
{
    return m_StoneIcons;
}
