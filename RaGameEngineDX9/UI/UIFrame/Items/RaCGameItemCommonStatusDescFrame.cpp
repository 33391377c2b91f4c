/*
 * Fills and lays out the item status tooltip and its part frames from one shared record,
 * g_pItemDescData, which has to describe the item before anything is shown. ShowStatus refreshes
 * the texts through BringToFront, then stacks the parts the layout asks for below the main frame.
 * The parts read the same record on their own, and when it describes no item they keep their
 * former contents. CloseStatus releases the icon, hides the parts and the stone detail window and
 * gives the tooltip manager back its normal work. The free RaShow functions each write one line or
 * picture.
 */
#include "RaCGameItemCommonStatusDescFrame.h"

#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameBeitemReinStoneDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCGameOtherItemDescFrame.h"
#include "RaCItemDB.h"
#include "RaCItemDescData.h"
#include "RaCLocaleString.h"
#include "RaCRenderItemDesc.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
template <class T> MObject *CreateFrame()
{
    return new T;
}

// The TEXT_ values are ids for GameText or GetLocaleStringEx; SLOT_GENDER, SLOT_DISPLAY and
// SLOT_STATS are the UI object slots read through RaUISlotRecord.
enum
{
    TEXT_FEMALE = 904,
    TEXT_EITHER = 914,
    TEXT_GRADE = 915,
    TEXT_MALE = 916,
    TEXT_LEVEL = 920,
    TEXT_STONES = 921,
    TEXT_OTHER_PART = 8071,
    SLOT_GENDER = 3,
    SLOT_DISPLAY = 6,
    SLOT_STATS = 7,
    SLOT_NAME_BYTES = 65, // 64 bytes and the terminator
};

// Marks a requirement the player does not meet, including another school or gender; COLOUR_PLAIN
// is used for everything met.
constexpr uint32_t COLOUR_SHORT = 0xFFFF4040;
constexpr uint32_t COLOUR_PLAIN = 0xFFFFFFFF;

// The equipment part texts by part group 1 to 4, else by part mask.
constexpr int GROUP_TEXTS[] = {8061, 8062, 8063, 8064};
struct MASKTEXT
{
    int32_t mask;
    int text;
};
// Masks are compared as whole values, so the combination 192 (64 + 128) needs its own entry. A
// combination without one falls back to TEXT_OTHER_PART.
constexpr MASKTEXT MASK_TEXTS[] = {{1, 8072},  {2, 8073},  {4, 8074},   {8, 8075},   {16, 8076},
                                   {32, 8077}, {64, 8078}, {128, 8079}, {256, 8081}, {192, 8080}};
// Indexed by the stone kind, 0 to 3.
constexpr int KIND_TEXTS[] = {8051, 8052, 8053, 8054};

// The bonus boxes' stone columns 15, 18, 16, 19, 21, 17, 20, 22 as indexes of the record's
// secondary sums (kept in the order 15, 18, 21, 16, 19, 17, 22, 20).
constexpr int BONUS_BOX_SUMS[RaCItemDescData::SECONDARY_COUNT] = {0, 1, 3, 4, 2, 5, 7, 6};

std::string GameText(int id)
{
    return GetLocaleStringEx(id, nullptr, LINE_BREAKS, 1);
}

// Null is possible, and callers test for it before they read the school, grade or level.
const RaAVATARINFO *MyDisplay()
{
    return static_cast<const RaAVATARINFO *>(RaUISlotRecord(SLOT_DISPLAY));
}

const RaMYAVATARINFO *MyStats()
{
    return static_cast<const RaMYAVATARINFO *>(RaUISlotRecord(SLOT_STATS));
}

// Whether the record describes an item.
const RaCItemDescData *Described()
{
    return g_pItemDescData && g_pItemDescData->m_nItemKind != -1 ? g_pItemDescData : nullptr;
}

// A range test, so it holds only while the layouts with stones keep adjacent values that end with
// LAYOUT_PREMIUM_STONES.
bool IsStonesLayout(int layout)
{
    return layout >= RaCItemDescData::LAYOUT_BELONGING_STONES_RAGE && layout <= RaCItemDescData::LAYOUT_PREMIUM_STONES;
}

// The slot count and slot type of the described item's record by the layout (belongings 1, 2, 5, 6;
// worn premium items 3, 4, 7, 8); false for any other layout or a missing record.
bool SlotsOfLayout(const RaCItemDescData &data, int32_t *count, int32_t *type)
{
    // On failure count and type are left untouched, so the caller has to give them starting
    // values.
    const int layout = data.m_nLayoutKind;
    if (layout < RaCItemDescData::LAYOUT_BELONGING_RAGE || layout > RaCItemDescData::LAYOUT_PREMIUM_STONES)
        return false;
    // The range check above leaves 1 to 8, so whatever is not a belonging here is a worn premium
    // item.
    const bool belonging = layout == 1 || layout == 2 || layout == 5 || layout == 6;
    if (belonging)
    {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(data.m_Item.itemType);
        if (!record)
            return false;
        *count = record->nSlotNum;
        *type = record->nSlotType;
        return true;
    }
    // Premium items have their slot data in a parameter record found by the item type, not in the
    // belongings table.
    const RaGlintParamBeItem *param = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(data.m_Item.itemType);
    if (!param)
        return false;
    *count = param->nSlotNum;
    *type = param->nSlotType;
    return true;
}

// A control that is no picture, or a picture without an image, is passed over silently.
void SetFrameOfImage(MIBase2D *image, int frame)
{
    if (auto *picture = dynamic_cast<MStatic *>(image))
        if (MIPlayer *player = picture->GetImage())
            player->SetFrame(frame);
}
} // namespace

MClassRecord RaCGameItemCommonStatusDescFrame::s_Class("RaCGameItemCommonStatusDescFrame", &RaCCustomToolTip::s_Class,
                                                       CreateFrame<RaCGameItemCommonStatusDescFrame>, 0x2081150,
                                                       MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItem1stStatusDescFrame::s_Class("RaCGameItem1stStatusDescFrame", &RaCCustomToolTip::s_Class,
                                                    CreateFrame<RaCGameItem1stStatusDescFrame>, 0x2081170,
                                                    MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItem2ndStatusDescFrame::s_Class("RaCGameItem2ndStatusDescFrame", &RaCCustomToolTip::s_Class,
                                                    CreateFrame<RaCGameItem2ndStatusDescFrame>, 0x2081160,
                                                    MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItemEffectDescFrame::s_Class("RaCGameItemEffectDescFrame", &RaCCustomToolTip::s_Class,
                                                 CreateFrame<RaCGameItemEffectDescFrame>, 0x2081240,
                                                 MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItemRageDescFrame::s_Class("RaCGameItemRageDescFrame", &RaCCustomToolTip::s_Class,
                                               CreateFrame<RaCGameItemRageDescFrame>, 0x2081180,
                                               MClassRecord::REGISTER_LATER);
MClassRecord RaCGameItemReinstoneDescFrame::s_Class("RaCGameItemReinstoneDescFrame", &RaCCustomToolTip::s_Class,
                                                    CreateFrame<RaCGameItemReinstoneDescFrame>, 0x2081190,
                                                    MClassRecord::REGISTER_LATER);

// ---- the lines both tooltips share -----------------------------------------------------------------

void RaShowSchoolLine(MEditBox *box, int32_t school, const RaAVATARINFO *me)
{
    // The neutral text goes in first, so a school id without a record, such as no requirement,
    // needs no further text.
    box->SetText(GameText(TEXT_EITHER).c_str());
    const RaSchool *record = g_RaCEnvDB.FindSchool(school);
    if (!record)
    {
        box->SetTextColor(COLOUR_PLAIN);
        return;
    }
    // Without the player's display record there is nothing to compare, and the box keeps the
    // colour it had.
    if (me)
        box->SetTextColor(me->nSchoolID == school ? COLOUR_PLAIN : COLOUR_SHORT);
    char name[SLOT_NAME_BYTES] = {};
    RaFieldToMulti(record->szName, std::size(record->szName), name, sizeof name);
    box->SetText(name);
}

void RaShowGenderLine(MEditBox *box, int32_t gender)
{
    // Stays 0 when the slot is empty, so an item bound to a gender then shows as not met.
    int32_t mine = 0;
    if (const void *slot = RaUISlotRecord(SLOT_GENDER))
        std::memcpy(&mine, slot, sizeof mine);
    // Gender 0 fits everyone. An item of gender 2 seen by a player of gender 1 gets TEXT_FEMALE in
    // COLOUR_SHORT.
    box->SetTextColor(gender != 0 && gender != mine ? COLOUR_SHORT : COLOUR_PLAIN);
    box->SetText(GameText(gender == 1 ? TEXT_MALE : gender == 2 ? TEXT_FEMALE : TEXT_EITHER).c_str());
}

void RaShowLimitLine(MEditBox *box, int text, int32_t requirement, int32_t mine)
{
    // Meeting the requirement exactly counts as met: requirement 30 is short for a player at 29
    // and plain at 30.
    box->SetTextColor(mine < requirement ? COLOUR_SHORT : COLOUR_PLAIN);
    if (requirement == 0)
    {
        box->SetText(GameText(TEXT_EITHER).c_str());
        return;
    }
    RaTextArgList args;
    AddTextArgInt(args, requirement);
    box->SetText(GetLocaleStringEx(text, &args, LINE_BREAKS, 1).c_str());
}

// Unlike RaShowLimitLine, a requirement of 0 leaves the box blank instead of writing the neutral
// text, and the colour is not touched.
void RaShowStatLine(MEditBox *box, int32_t requirement, int32_t mine)
{
    if (requirement == 0)
    {
        box->SetText("");
        return;
    }
    box->SetTextColor(mine < requirement ? COLOUR_SHORT : COLOUR_PLAIN);
    box->SetText(std::to_string(requirement).c_str());
}

void RaShowNumber(MEditBox *box, int32_t value)
{
    // The temporary string lives until the end of this statement, so its pointer is valid during
    // SetText only. Negative values are shown with their sign.
    box->SetText(value != 0 ? std::to_string(value).c_str() : "");
}

std::string RaStonePartText(const RaReinforceStoneInfo &stone)
{
    // The part group wins over the mask: category 2 gives text 8062 whatever the mask is. With
    // category 0, mask 192 gives 8080 and mask 3, which has no entry, gives 8071.
    if (stone.nDescCategory >= 1 && stone.nDescCategory <= static_cast<int32_t>(std::size(GROUP_TEXTS)))
        return GameText(GROUP_TEXTS[stone.nDescCategory - 1]);
    for (const MASKTEXT &entry : MASK_TEXTS)
        if (entry.mask == stone.nDescDetail)
            return GameText(entry.text);
    return GameText(TEXT_OTHER_PART);
}

std::string RaStoneKindText(int32_t kind)
{
    // The bounds check keeps a kind from the table data inside KIND_TEXTS; a kind outside 0 to 3
    // gives an empty text.
    return kind >= 0 && kind < static_cast<int32_t>(std::size(KIND_TEXTS)) ? GameText(KIND_TEXTS[kind]) : "";
}

bool RaIsPlainPicture(MIBase2D *control)
{
    auto *object = dynamic_cast<MObject *>(control);
    // Compares the class record itself. A dynamic_cast to MStatic would also accept derived
    // controls, which must not be hidden or reframed as slot pictures.
    return object && object->GetRuntimeClass() == &MStatic::s_Class;
}

void RaShowSlotImage(MIBase2D *image, int32_t slotKind)
{
    // Kinds 1 and 3 share frame 0, all others use frame 1. The frame is chosen before the picture
    // becomes visible.
    SetFrameOfImage(image, slotKind == 1 || slotKind == 3 ? 0 : 1);
    image->Show(true);
}

// ---- the parts -------------------------------------------------------------------------------------

int RaCGameItemStatusPart::GetGroup()
{
    return GROUP;
}

const MClassRecord *RaCGameItem1stStatusDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItem1stStatusDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    RaSetAllBoxes(this, "", 0);
}

// Needs both the player's stats and a described item; if either is missing, the boxes keep their
// last texts.
void RaCGameItem1stStatusDescFrame::BringToFront()
{
    const RaMYAVATARINFO *stats = MyStats();
    const RaCItemDescData *data = Described();
    if (stats && data)
        for (MPOSITION p = Begin(); p != End(); p = p->next)
            if (auto *box = dynamic_cast<MEditBox *>(Child(p)))
            {
                box->SetText("");
                const int32_t id = box->GetControlID();
                // A box finds its value by the distance of its id from two bases: ID_STAT_REQ + 2
                // shows requirement 2 against the player's stat 2, ID_PRIMARY + 2 shows primary
                // sum 2. The requirement range is tested first, and a box in neither range stays
                // blank.
                const int32_t stat = id - ID_STAT_REQ;
                const int32_t primary = id - ID_PRIMARY;
                if (stat >= 0 && stat < RaCItemDescData::STAT_COUNT)
                    RaShowStatLine(box, data->m_nStatReqs[stat], stats->Stat(stat));
                else if (primary >= 0 && primary < RaCItemDescData::STAT_COUNT)
                    RaShowNumber(box, data->m_nPrimarySums[primary]);
            }
    RaCCustomToolTip::BringToFront();
}

const MClassRecord *RaCGameItem2ndStatusDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItem2ndStatusDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    RaSetAllBoxes(this, "", 0);
}

void RaCGameItem2ndStatusDescFrame::BringToFront()
{
    if (const RaCItemDescData *data = Described())
        for (MPOSITION p = Begin(); p != End(); p = p->next)
            if (auto *box = dynamic_cast<MEditBox *>(Child(p)))
            {
                box->SetText("");
                // The boxes stand in another order than the sums, so the index goes through
                // BONUS_BOX_SUMS: box 2 is column 16, which the record keeps as sum 3.
                const int32_t index = box->GetControlID() - ID_FIRST;
                if (index >= 0 && index < RaCItemDescData::SECONDARY_COUNT)
                    RaShowNumber(box, data->m_nSecondarySums[BONUS_BOX_SUMS[index]]);
            }
    RaCCustomToolTip::BringToFront();
}

const MClassRecord *RaCGameItemEffectDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItemEffectDescFrame::BringToFront()
{
    if (const RaCItemDescData *data = Described())
    {
        // The part has two uses. For layouts with stones only the heading box remains visible;
        // otherwise the part and kind boxes describe the item as a stone, and stay empty if it is
        // none.
        const bool withStones = IsStonesLayout(data->m_nLayoutKind);
        // A stone describes itself: its type id is the stone's id.
        const RaReinforceStoneInfo *stone =
            withStones ? nullptr : g_RaCItemDB.FindReinforceStone(data->m_Item.itemType);
        for (MPOSITION p = Begin(); p != End(); p = p->next)
            if (auto *box = dynamic_cast<MEditBox *>(Child(p)))
            {
                box->SetText("");
                // A box hidden for the previous item has to come back before the switch decides
                // again.
                box->Show(true);
                switch (box->GetControlID())
                {
                case ID_PART:
                    if (withStones)
                        box->Show(false);
                    else if (stone)
                        box->SetText(RaStonePartText(*stone).c_str());
                    break;
                case ID_KIND:
                    if (withStones)
                        box->Show(false);
                    else if (stone)
                        box->SetText(RaStoneKindText(stone->nStoneKind).c_str());
                    break;
                case ID_STONES:
                    if (withStones)
                        box->SetText(GameText(TEXT_STONES).c_str());
                    else
                        box->Show(false);
                    break;
                default:
                    break;
                }
            }
    }
    RaCCustomToolTip::BringToFront();
}

const MClassRecord *RaCGameItemRageDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameItemRageDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    // Both pointers are collected anew from the children, so a repeated set-up does not keep
    // controls of an earlier one.
    m_pName = nullptr;
    m_pIcon = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *box = dynamic_cast<MEditBox *>(Child(p)))
        {
            box->SetText("");
            // With several edit boxes the last one becomes the name box; the same holds for the
            // icon below.
            m_pName = box;
        }
        else if (auto *icon = dynamic_cast<RaCRenderStatic *>(Child(p)))
        {
            icon->m_IconHolder.FitToOwner();
            icon->Show(true);
            m_pIcon = icon;
        }
}

void RaCGameItemRageDescFrame::Show(bool show)
{
    // The icon is released on hiding and set again by the next BringToFront, so the part has to be
    // refreshed before it is shown again.
    if (!show && m_pIcon)
        m_pIcon->m_IconHolder.ReleaseIconHolder();
    RaCCustomToolTip::Show(show);
}

void RaCGameItemRageDescFrame::BringToFront()
{
    if (const RaCItemDescData *data = Described())
    {
        const int32_t skill = data->m_nRageSkill;
        const RaSklCommon *record = g_RaCItemDB.FindSklCommon(skill);
        // Zeroed, so that a skill without a record clears the name box instead of leaving the
        // previous item's skill name.
        char name[SLOT_NAME_BYTES] = {};
        if (record)
            RaFieldToMulti(record->szName, std::size(record->szName), name, sizeof name);
        if (m_pName)
            m_pName->SetText(name);
        if (m_pIcon)
        {
            if (record)
            {
                m_pIcon->m_IconHolder.SetIconHolder(SKILL_ICON_KIND, skill, 0, 0, 0);
                m_pIcon->m_IconHolder.UpdateIconHolder(SKILL_ICON_KIND, skill, 0, 0, 0, 0);
            }
            else // the previous item's skill icon must not stay
                m_pIcon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
    }
    RaCCustomToolTip::BringToFront();
}

MEditBox *RaCGameItemRageDescFrame::GetNameBox() const
{
    return m_pName;
}

RaCRenderStatic *RaCGameItemRageDescFrame::GetIcon() const
{
    return m_pIcon;
}

const MClassRecord *RaCGameItemReinstoneDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Ids are counted by their hexadecimal digits read as decimal, so 0x1010 directly follows 0x1009:
// the plain difference would be 7, the index is 1. Subtracting in 64 bits cannot overflow, and
// results outside the stone slots become -1.
int RaCGameItemReinstoneDescFrame::SlotIndexOf(int32_t id, int32_t first)
{
    const int64_t index = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(first);
    return index >= 0 && index < RaCItemDescData::STONE_SLOTS ? static_cast<int>(index) : -1;
}

void RaCGameItemReinstoneDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *icon = dynamic_cast<RaCRenderStatic *>(Child(p)))
            icon->m_IconHolder.FitToOwner();
}

void RaCGameItemReinstoneDescFrame::BringToFront()
{
    if (const RaCItemDescData *data = Described())
    {
        const int layout = data->m_nLayoutKind;
        // SlotsOfLayout writes these only on success, so the zeros are what an item without slots
        // works with.
        int32_t count = 0, type = 0;
        const RaReinforceStoneSlotTypeInfo *slots =
            SlotsOfLayout(*data, &count, &type) ? g_RaCItemDB.FindReinforceStoneSlotType(type) : nullptr;
        // The count comes from table data and bounds the index into nSlotKind below, so it is
        // limited to the slots the record can hold.
        count = std::clamp<int32_t>(count, 0, RaCItemDescData::STONE_SLOTS);
        // Set only when the item is itself a stone. Then a single slot picture is shown, at the
        // position one below its class: class 2 lights position 1, in the frame of the stone's
        // kind.
        const RaReinforceStoneInfo *stone =
            layout == RaCItemDescData::LAYOUT_STONE ? g_RaCItemDB.FindReinforceStone(data->m_Item.itemType) : nullptr;
        for (MPOSITION p = Begin(); p != End(); p = p->next)
        {
            MIBase2D *control = Child(p);
            const int32_t id = control->GetControlID();
            // Icons are handled first and leave the loop with continue, so the picture code below
            // never sees them.
            if (dynamic_cast<RaCRenderStatic *>(control))
            {
                auto *icon = static_cast<RaCRenderStatic *>(control);
                const int slot = SlotIndexOf(id, ID_STONE_ICON);
                if (slot < 0)
                    continue;
                const int32_t held = data->m_Item.stoneSlot[slot];
                // A stone id the tables do not know shows no slot.
                const bool known = held != 0 && g_RaCItemDB.FindReinforceStone(held);
                if (known)
                    icon->m_IconHolder.UpdateIconHolder(STONE_ICON_KIND, held, 0, 0, 0, 0);
                else
                    icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
                // Three cases: an empty slot (0) shows a cleared icon, a known stone shows its
                // own, and an unknown id hides the control.
                icon->Show(held == 0 || known);
                continue;
            }
            const int position = SlotIndexOf(id, ID_SLOT_IMAGE);
            if (position < 0 || !RaIsPlainPicture(control))
                continue;
            // Each picture is hidden first, so slots the previous item had and this one lacks
            // disappear.
            control->Show(false);
            if (slots && position < count)
                RaShowSlotImage(control, slots->nSlotKind[position]);
            else if (stone && stone->nStoneClass == position + 1)
                RaShowSlotImage(control, stone->nStoneKind);
        }
    }
    RaCCustomToolTip::BringToFront();
}

// Does nothing on purpose of the call path: the status frame passes the control to PrepareToolTip
// of this part, which shows a separate window instead of an ordinary tooltip.
void RaCGameItemReinstoneDescFrame::ShowControlToolTip(MIBase2D *)
{
}

// Shows the stone detail window for the icon under the pointer, or hides it when there is none.
// The request is not used; the result is only the state of that window.
void RaCGameItemReinstoneDescFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *)
{
    const RaCItemDescData *data = Described();
    RaCFrameRoot *root = GetFrameRoot();
    if (!data || !root)
        return;
    auto *status = dynamic_cast<RaCGameItemCommonStatusDescFrame *>(GetParent());
    auto *detail =
        dynamic_cast<RaCGameBeitemReinStoneDescFrame *>(root->FindFrame(&RaCGameBeitemReinStoneDescFrame::s_Class));
    if (!detail)
        return;
    // Only an icon that is a direct child of this part counts. A null control or any other one
    // gives -1, which leads to hiding the detail window below.
    const int slot = control && dynamic_cast<RaCRenderStatic *>(control) && control->GetParent() == Self()
                         ? SlotIndexOf(control->GetControlID(), ID_STONE_ICON)
                         : -1;
    // Slot -1 must not reach the array, so it is turned into stone 0, the same value as an empty
    // slot.
    const int32_t stone = slot >= 0 ? data->m_Item.stoneSlot[slot] : 0;
    if (!status || stone == 0 || !g_RaCItemDB.FindReinforceStone(stone))
    {
        detail->Hide();
        return;
    }
    // The stone is set before the window is placed and shown, so the window does not appear with
    // the previous stone.
    detail->SetStone(stone);
    POINT at = {};
    status->GetPosition(&at);
    RECT statusRect = {}, partRect = {};
    status->GetRect(&statusRect);
    GetRect(&partRect);
    // Starts from the window's present position, which is kept when the side is neither left nor
    // right.
    POINT place = {};
    detail->GetPosition(&place);
    // The left offset is the width of this part, the right one the width of the status frame. With
    // the status frame at x 600 and this part 200 wide, the left place is x 400 less DETAIL_GAP.
    if (data->m_nSide == RaCItemDescData::SIDE_LEFT)
        place = {at.x - (partRect.right - partRect.left) - DETAIL_GAP, at.y};
    else if (data->m_nSide == RaCItemDescData::SIDE_RIGHT)
        place = {at.x + (statusRect.right - statusRect.left) + DETAIL_GAP, at.y};
    detail->SetPosition(&place);
    detail->Show(true);
}

// ---- the status tooltip ----------------------------------------------------------------------------

RaCGameItemCommonStatusDescFrame::RaCGameItemCommonStatusDescFrame() : m_pParts(), m_pIcon(nullptr)
{
}

RaCGameItemCommonStatusDescFrame::~RaCGameItemCommonStatusDescFrame() = default;

const MClassRecord *RaCGameItemCommonStatusDescFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameItemCommonStatusDescFrame::GetGroup()
{
    return GROUP;
}

void RaCGameItemCommonStatusDescFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    std::fill(std::begin(m_pParts), std::end(m_pParts), nullptr);
    m_pIcon = nullptr;
    // The order has to match the PART_ constants, because the index in this array becomes the
    // index in m_pParts. A new part needs its class added at the matching place.
    const MClassRecord *partClasses[PART_COUNT] = {
        &RaCGameItem1stStatusDescFrame::s_Class, &RaCGameItem2ndStatusDescFrame::s_Class,
        &RaCGameItemEffectDescFrame::s_Class,    &RaCGameItemReinstoneDescFrame::s_Class,
        &RaCGameItemRageDescFrame::s_Class,      &RaCGameItemRemainTimeDescFrame::s_Class};
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        // Child frames are set up and sorted by exact class, edit boxes are emptied, and the first
        // fitting control with ID_ICON becomes the item icon. A part the page data lacks stays
        // null, which is why later code tests each pointer.
        MIBase2D *child = Child(p);
        if (RaCFrameCommon *frame = AsFrame(child))
        {
            frame->InitFrame();
            for (int i = 0; i < PART_COUNT; ++i)
                if (frame->GetRuntimeClass() == partClasses[i])
                    m_pParts[i] = frame;
        }
        else if (auto *box = dynamic_cast<MEditBox *>(child))
            box->SetText("");
        else if (child->GetControlID() == ID_ICON && !m_pIcon)
            m_pIcon = dynamic_cast<RaCRenderItemDesc *>(child);
    }
    if (m_pIcon)
        m_pIcon->ReleaseItemIcon();
}

void RaCGameItemCommonStatusDescFrame::Show(bool show)
{
    // Closing by way of Show also restores the tooltip manager, so a caller that hides the frame
    // need not call CloseStatus first.
    if (!show)
        CloseStatus();
    RaCCustomToolTip::Show(show);
}

RaCFrameCommon *RaCGameItemCommonStatusDescFrame::GetPart(int part) const
{
    // Null stands both for an index out of range and for a part the page data does not have.
    return part >= 0 && part < PART_COUNT ? m_pParts[part] : nullptr;
}

RaCRenderItemDesc *RaCGameItemCommonStatusDescFrame::GetItemIcon() const
{
    return m_pIcon;
}

// Goes by the item kind, where SlotsOfLayout goes by the layout. Kinds other than belongings and
// premium items, and items without a record, have 0 slots.
int RaCGameItemCommonStatusDescFrame::GetStoneSlotCount()
{
    const RaCItemDescData *data = Described();
    if (!data)
        return 0;
    int32_t count = 0;
    if (data->m_nItemKind == RA_KIND_BELONGING)
    {
        if (const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(data->m_Item.itemType))
            count = record->nSlotNum;
    }
    else if (data->m_nItemKind == RA_KIND_PREMIUM)
    {
        if (const RaGlintParamBeItem *param = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(data->m_Item.itemType))
            count = param->nSlotNum;
    }
    return std::clamp<int32_t>(count, 0, RaCItemDescData::STONE_SLOTS);
}

void RaCGameItemCommonStatusDescFrame::BringToFront()
{
    RaCCustomToolTip::BringToFront();
    const RaCItemDescData *data = Described();
    if (!data)
        return;
    const RaAVATARINFO *me = MyDisplay();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = Child(p);
        if (auto *box = dynamic_cast<MEditBox *>(child))
        {
            // Emptied before the switch, so a line that cannot be filled, such as grade or level
            // without the player's record, does not show the last item's text.
            box->SetText("");
            switch (box->GetControlID())
            {
            case ID_NAME:
                box->SetText(data->m_szName);
                break;
            case ID_DESC:
                // No arguments are put in; the call is made for the line breaks in the
                // description.
                box->SetText(ApplyTextArgs(data->m_szDesc, nullptr, LINE_BREAKS).c_str());
                break;
            case ID_SCHOOL:
                RaShowSchoolLine(box, data->m_nSchoolReq, me);
                break;
            case ID_GENDER:
                RaShowGenderLine(box, data->m_nGenderReq);
                break;
            case ID_GRADE:
                if (me)
                    RaShowLimitLine(box, TEXT_GRADE, data->m_nGradeReq, me->nGrade);
                break;
            case ID_LEVEL:
                if (me)
                    RaShowLimitLine(box, TEXT_LEVEL, data->m_nLevelReq, me->nLevel);
                break;
            default:
                break;
            }
        }
        // Only the plain pictures of the frame itself; the game's picture controls stay.
        else if (RaIsPlainPicture(child))
            child->Show(false);
    }
    // All of these parts are refreshed, whether or not the layout will show them; which ones
    // become visible is decided in ShowStatus.
    for (int part : {PART_STAT, PART_BONUS, PART_EFFECT, PART_STONES, PART_RAGE})
        if (m_pParts[part])
            m_pParts[part]->BringToFront();
    // ShowStatus never adds this part for another character's item, so it is not refreshed for one
    // either.
    if (m_pParts[PART_REMAIN_TIME] && data->m_nContext != RaCItemDescData::CONTEXT_OTHER_CHARACTER)
        m_pParts[PART_REMAIN_TIME]->BringToFront();
    if (m_pIcon)
    {
        m_pIcon->SetItemIcon(data->m_nItemKind, data->m_Item.itemType, 0);
        m_pIcon->Show(true);
    }
}

// Expects the shared record to be filled already. The position is that of the main frame; the
// parts hang below it.
void RaCGameItemCommonStatusDescFrame::ShowStatus(int layout, int x, int y)
{
    // Contents come first: the refresh also hides the frame's plain pictures and makes sure the
    // parts hold this item's values before they are shown.
    BringToFront();
    const POINT at = {x, y};
    SetPosition(&at);
    const RaCItemDescData *data = Described();
    const int context = data ? data->m_nContext : RaCItemDescData::CONTEXT_COMMON;
    const bool stones = GetStoneSlotCount() > 0;
    std::vector<int> parts;
    // Layouts 1, 3, 5 and 7 carry the rage part, and 5 to 8 add the bonus and effect parts. The
    // order in each list is the order from top to bottom.
    switch (layout)
    {
    case 1:
    case 3:
        parts = {PART_STAT, PART_RAGE};
        break;
    case 2:
    case 4:
        parts = {PART_STAT};
        break;
    case 5:
    case 7:
        parts = {PART_STAT, PART_BONUS, PART_RAGE, PART_EFFECT};
        break;
    case 6:
    case 8:
    case LAYOUT_STONE_SHOWN:
    case LAYOUT_STATS_ONLY:
        parts = {PART_STAT, PART_BONUS, PART_EFFECT};
        break;
    default:
        // An unknown layout leaves here with the frame refreshed and moved, but without showing it
        // or touching the visibility of its parts.
        return;
    }
    if (layout >= 1 && layout <= 8)
    {
        if (stones)
            parts.push_back(PART_STONES);
        // The remaining time belongs to the premium layouts, except for another character's item;
        // in the auction every layout from 1 to 8 shows it. Layout 7 with slots gives stat, bonus,
        // rage, effect, stones and remaining time.
        const bool timed = (layout == 3 || layout == 4 || layout == 7 || layout == 8) &&
                           context != RaCItemDescData::CONTEXT_OTHER_CHARACTER;
        if (timed || context == RaCItemDescData::CONTEXT_AUCTION)
            parts.push_back(PART_REMAIN_TIME);
    }
    else if (layout == LAYOUT_STONE_SHOWN)
    {
        // Added without asking for slots, because GetStoneSlotCount counts them for belongings and
        // premium items only.
        parts.push_back(PART_STONES);
        if (context == RaCItemDescData::CONTEXT_AUCTION)
            parts.push_back(PART_REMAIN_TIME);
    }
    RECT own = {};
    GetRect(&own);
    // Parts are placed in the frame's own coordinates, so the first one starts at the frame's
    // height. With a frame 200 high and parts of 80 and 40, they land at 200 and 280, and a third
    // would follow at 320.
    int32_t top = own.bottom - own.top;
    Show(true);
    // This loop only shows parts. Hiding those of an earlier layout is the work of CloseStatus.
    for (int part : parts)
    {
        RaCFrameCommon *frame = m_pParts[part];
        // A missing part takes no height, so the next one moves up into its place.
        if (!frame)
            continue;
        const POINT place = {0, top};
        frame->SetPosition(&place);
        RECT rect = {};
        frame->GetRect(&rect);
        top += rect.bottom - rect.top;
        frame->Show(true);
    }
}

// Runs on hiding and on a click. It does not hide the frame itself, and it can run repeatedly,
// since each step only puts things into their closed state.
void RaCGameItemCommonStatusDescFrame::CloseStatus()
{
    if (m_pIcon)
        m_pIcon->ReleaseItemIcon();
    // Every part is hidden, not just those of the last layout, because the parts shown are not
    // recorded anywhere.
    for (RaCFrameCommon *part : m_pParts)
        if (part)
            part->Hide();
    RaCToolTipMgr *manager = GetToolTipMgr();
    manager->ToolTipSetDisabled(false);
    manager->ToolTipRestartDelay();
    // The stone detail window hangs in the root and is no child of this frame, so it would stay
    // open if it were not closed here.
    if (RaCFrameRoot *root = GetFrameRoot())
        if (RaCFrameCommon *detail = root->FindFrame(&RaCGameBeitemReinStoneDescFrame::s_Class))
            if (detail->IsVisible())
                detail->Hide();
}

// Collects the areas the tooltip covers, the visible parts included, since these lie below the
// frame's own rectangle.
int RaCGameItemCommonStatusDescFrame::GetRectList(std::vector<RECT> *list)
{
    RaCCustomToolTip::GetRectList(list);
    POINT at = {};
    GetPosition(&at);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        RaCFrameCommon *frame = AsFrame(Child(p));
        if (!frame || !Child(p)->IsVisible())
            continue;
        // A list of its own for each part, so the shift below is applied once and only to that
        // part's rectangles.
        std::vector<RECT> rects;
        frame->GetRectList(&rects);
        // Part rectangles are relative to this frame. With the frame at (500, 100), a part at (0,
        // 200, 180, 280) is reported as (500, 300, 680, 380).
        for (RECT r : rects)
            list->push_back({r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y});
    }
    return static_cast<int>(list->size());
}

void RaCGameItemCommonStatusDescFrame::ShowControlToolTip(MIBase2D *control)
{
    // Only the stones part reacts to single controls. If the page data has none, the cast gives
    // null and nothing happens.
    if (auto *stones = dynamic_cast<RaCGameItemReinstoneDescFrame *>(m_pParts[PART_STONES]))
    {
        // Passed to fit the signature; the stones part neither reads nor fills it.
        RaSToolTipRequest request;
        stones->PrepareToolTip(control, &request);
    }
}

bool RaCGameItemCommonStatusDescFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // A click from any control closes the status, whichever control sent it; the base class is
    // still told afterwards.
    if (code == NOTIFY_CLICK)
        CloseStatus();
    return RaCCustomToolTip::OnNotify(sender, code);
}
