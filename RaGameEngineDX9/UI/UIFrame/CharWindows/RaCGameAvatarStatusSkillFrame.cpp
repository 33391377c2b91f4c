/*
 * Shows the character's learned skills for one weapon type at a time, and turns mouse actions on
 * them into tooltips, drags and requests to learn. SelectWeaponTab stores the type in m_Weapon and
 * calls BringToFront, which redraws the masteries, points, icons and marks from the UI slot
 * records. Drawing and mouse handling both go through GridPosition and SkillAt, so a click finds
 * the same skill that the icon shows. The records are fetched again for each use, and the only
 * skill kept is the copy in m_DragSkill. InitFrame has to run first, because it finds the scroll
 * bar on which the visible rows depend.
 */
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameError2Frame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MScrollBar.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace RaWindowCodes;

namespace
{
MObject *CreateSkillFrame()
{
    return new RaCGameAvatarStatusSkillFrame;
}

enum
{
    SLOT_INVENTORY = 1,
    SLOT_BASE = 6,
    SLOT_STATS = 7,
    SKILL_NAME_BYTES = 256,
};

// The slot value comes back untyped, so the caller's cast must match the record kept in that slot.
// The result is null without the UI manager, and callers also check for an empty slot.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

const RaMYAVATARINFO *StatRecord()
{
    return static_cast<const RaMYAVATARINFO *>(SlotRecord(SLOT_STATS));
}

// The skills of a weapon type 1 to 4; null for another type or without the record.
const std::vector<RaITEMINFO> *SkillsOf(int weapon)
{
    const RaMYAVATARINFO *stats = StatRecord();
    if (!stats || weapon < 1 || weapon > RaCGameAvatarStatusSkillFrame::WEAPON_TYPES)
        return nullptr;
    // Weapon types count from 1 and the lists from 0, so type 1 reads skillLists[0] and type 4
    // reads skillLists[3]. The pointer leads into the live record and is meant for immediate use,
    // not for keeping.
    return &stats->skillLists[weapon - 1];
}

// The skill's itemType is its key in the skill table. The result can be null, so callers test it
// before reading a level or a name.
const RaSkillParam *ParamOf(const RaITEMINFO &skill)
{
    return g_RaCItemDB.FindSkillParam(skill.itemType);
}
} // namespace

MClassRecord RaCGameAvatarStatusSkillFrame::s_Class("RaCGameAvatarStatusSkillFrame", &RaCFrameCommon::s_Class,
                                                    CreateSkillFrame, 0x2081120, MClassRecord::REGISTER_LATER);

// Weapon 0 means that no tab has been chosen yet: SkillAt finds nothing and BringToFront returns
// before drawing until SelectWeaponTab sets a type.
RaCGameAvatarStatusSkillFrame::RaCGameAvatarStatusSkillFrame() : m_Weapon(0), m_ScrollBar(nullptr)
{
}

// The drag manager holds the address of the member m_DragSkill, which would dangle once the window
// is gone. Comparing addresses leaves a drag started elsewhere untouched.
RaCGameAvatarStatusSkillFrame::~RaCGameAvatarStatusSkillFrame()
{
    // A drag of this window's copy ends with the window.
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr(); drag && drag->GetDragItem() == &m_DragSkill)
        drag->SetDragItem(nullptr);
}

const MClassRecord *RaCGameAvatarStatusSkillFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Control ids run on as if their hexadecimal digits were decimal, so 0x20029 is followed by
// 0x20030. With the first icon at 0x20028, id 0x20030 gives 20030 - 20028 = 2, where plain
// subtraction would give 8. The last icon, position 24, is 0x20052.
int RaCGameAvatarStatusSkillFrame::GridPosition(int32_t id, int32_t firstId)
{
    // Ids with letter digits are not grid controls.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(id));
    for (const char *c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    // The 64-bit difference cannot overflow, and ids before the group come out negative and are
    // rejected with those past its end.
    const int64_t position = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(firstId);
    return position >= 0 && position < GRID_SIZE ? static_cast<int>(position) : -1;
}

// The row count is rounded up, and each position moves the grid by one row. 25 skills fill 5 rows
// and give 1 position; 26 need 6 rows and give 6 - 4 = 2; no skills still give 1.
int32_t RaCGameAvatarStatusSkillFrame::ScrollPositions(size_t skills)
{
    const size_t rows = (skills + GRID_COLUMNS - 1) / GRID_COLUMNS;
    return rows > GRID_ROWS ? static_cast<int32_t>(std::min<size_t>(rows - (GRID_ROWS - 1), INT32_MAX)) : 1;
}

// The division is done in doubles to keep the fraction: 50 of 400 gives "12.50 %", where integer
// division would give 0.
std::string RaCGameAvatarStatusSkillFrame::MasteryText(int32_t exp, int32_t max)
{
    // A maximum of 0 would divide by zero: nothing learned yet shows as none.
    const double percent = max > 0 ? static_cast<double>(exp) / static_cast<double>(max) * 100.0 : 0.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %%", percent);
    return text;
}

int RaCGameAvatarStatusSkillFrame::EquippedWeaponType()
{
    auto *inventory = const_cast<RaCItemInventory *>(static_cast<const RaCItemInventory *>(SlotRecord(SLOT_INVENTORY)));
    if (!inventory)
        return 0;
    RaITEMINFO *item = nullptr;
    return inventory->GetEquippedWeaponType(item);
}

// The children are told apart by their class, not by id. The scroll bar is optional: every later
// use of m_ScrollBar checks for null, and without one the grid starts at the first skill.
void RaCGameAvatarStatusSkillFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (MEditBox *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (auto *icon = RaControlAs<RaCRenderStatic>(child))
            icon->m_IconHolder.FitToOwner();
        else if (auto *bar = RaControlAs<MScrollBar>(child))
            m_ScrollBar = bar;
    }
    MIBase2D *parent = GetParent();
    if (auto *window = parent ? RaControlAs<RaCGameAvatarStatusFrame>(parent) : nullptr)
        window->RegisterBody(RaCGameAvatarStatusFrame::TAB_SKILL, this);
}

void RaCGameAvatarStatusSkillFrame::ResetFrame()
{
    // The scroll bar goes back to the top before the tab is selected, because SelectWeaponTab
    // redraws at once and reads the position.
    if (m_ScrollBar)
        m_ScrollBar->SetPos(0);
    const int weapon = EquippedWeaponType();
    SelectWeaponTab(weapon > 0 ? weapon : 1);
}

void RaCGameAvatarStatusSkillFrame::SelectWeaponTab(int weapon)
{
    // The type must be stored before the redraw below, which takes its skill list and scroll range
    // from m_Weapon. A type above 4 would check no button and leave the grid empty, since SkillsOf
    // returns null for it.
    m_Weapon = weapon;
    for (int type = 1; type <= WEAPON_TYPES; ++type)
        if (auto *button = RaControlAs<MButton>(FindChildById(AddToHexId(ID_TAB_FIRST, type - 1))))
            button->SetCheck(m_Weapon == type);
    BringToFront();
    UICallRaCGameMainMenuFrameSetWeaponType(m_Weapon);
}

// Without a weapon this passes 0 to the main menu, whereas ResetFrame falls back to tab 1. The tab
// selected in this window does not change.
void RaCGameAvatarStatusSkillFrame::ResetMainMenuSkillPage()
{
    UICallRaCGameMainMenuFrameSetWeaponType(EquippedWeaponType());
}

void RaCGameAvatarStatusSkillFrame::UpdateScrollRange()
{
    // A missing record counts as no skills, which still leaves the bar one position.
    const std::vector<RaITEMINFO> *skills = m_Weapon > 0 ? SkillsOf(m_Weapon) : nullptr;
    if (m_ScrollBar && m_Weapon > 0)
        m_ScrollBar->SetCount(ScrollPositions(skills ? skills->size() : 0));
}

int RaCGameAvatarStatusSkillFrame::GetWeapon() const
{
    return m_Weapon;
}

// The lists are searched in weapon type order and the first match is returned. The pointer leads
// into a list that a skill answer can rebuild, so look the skill up again by id instead of storing
// it.
const RaITEMINFO *RaCGameAvatarStatusSkillFrame::FindSkill(int32_t skillId)
{
    for (int weapon = 1; weapon <= WEAPON_TYPES; ++weapon)
        if (const std::vector<RaITEMINFO> *skills = SkillsOf(weapon))
            for (const RaITEMINFO &skill : *skills)
                if (skill.itemType == skillId)
                    return &skill;
    return nullptr;
}

int RaCGameAvatarStatusSkillFrame::FirstIndex() const
{
    // The scroll position counts rows, so position 2 starts at skill 10. A negative position is
    // treated as the top.
    return m_ScrollBar ? std::max(0, m_ScrollBar->GetPos()) * GRID_COLUMNS : 0;
}

// Turns a visible grid place into a list entry: scrolled down one row, place 3 is index 5 + 3 = 8.
// Places past the end of the list give null, which the callers treat as an empty cell.
const RaITEMINFO *RaCGameAvatarStatusSkillFrame::SkillAt(int position) const
{
    const std::vector<RaITEMINFO> *skills = m_Weapon > 0 ? SkillsOf(m_Weapon) : nullptr;
    if (!skills || position < 0)
        return nullptr;
    const size_t index = static_cast<size_t>(FirstIndex()) + static_cast<size_t>(position);
    return index < skills->size() ? &(*skills)[index] : nullptr;
}

// A skill can be learned further when it is below the last level, a skill point is left, and its
// successor in the table accepts the character's grade and mastery. The requirements are those of
// the next level, not of the one already held.
bool RaCGameAvatarStatusSkillFrame::IsLearnable(const RaITEMINFO &skill) const
{
    const RaMYAVATARINFO *stats = StatRecord();
    const auto *base = static_cast<const RaAVATARINFO *>(SlotRecord(SLOT_BASE));
    const RaSkillParam *param = ParamOf(skill);
    if (!stats || !base || !param || param->nLevel == LAST_LEVEL || stats->skillPoint <= 0)
        return false;
    const RaSkillParam *next = g_RaCItemDB.FindSkillParam(param->nNextSkill);
    // The mastery is that of the selected tab, so the skill passed in must come from that tab's
    // list, as SkillAt ensures. The range check protects the array index; outside it the mastery
    // counts as 0.
    const int32_t mastery = m_Weapon >= 1 && m_Weapon <= WEAPON_TYPES ? stats->dexInfo[m_Weapon - 1].dexLevel : 0;
    return next && next->nMinGrade <= base->nGrade && next->nMinDex <= mastery;
}

void RaCGameAvatarStatusSkillFrame::BringToFront()
{
    // The range is set before the icons are filled, because SkillAt reads the scroll bar's
    // position for each of them.
    UpdateScrollRange();
    const RaMYAVATARINFO *stats = StatRecord();
    // Without a chosen type or either record the controls keep their contents, and the base's
    // BringToFront is not called either.
    if (m_Weapon <= 0 || !SlotRecord(SLOT_BASE) || !stats)
        return;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (MEditBox *box = RaControlAs<MEditBox>(child))
        {
            // Both differences serve as array indexes once they are within 0 to 3. For id 0x20025
            // the percent difference is 5 and is rejected, while the level difference is 1, the
            // second weapon type.
            const int64_t k = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(ID_MASTERY_PERCENT);
            const int64_t level = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(ID_MASTERY_LEVEL);
            if (k >= 0 && k < WEAPON_TYPES)
                box->SetText(MasteryText(stats->dexInfo[k].dexExp, stats->dexInfo[k].dexExpMax).c_str());
            else if (level >= 0 && level < WEAPON_TYPES)
            {
                RaTextArgList args;
                AddTextArg(args, std::to_string(stats->dexInfo[level].dexLevel));
                box->SetText(GetLocaleStringEx(TEXT_MASTERY_LEVEL, &args, 0, TEXT_COLUMN).c_str());
            }
            else if (id == ID_SKILL_POINTS)
                box->SetText(std::to_string(stats->skillPoint).c_str());
        }
        else if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            const int position = GridPosition(id, ID_FIRST_ICON);
            if (position < 0)
                continue;
            // One update with what it shows: an unchanged icon touches no texture.
            const RaITEMINFO *skill = SkillAt(position);
            const RaSkillParam *param = skill ? ParamOf(*skill) : nullptr;
            // An empty place, or a skill the table does not know, is set to zeros so that the icon
            // from the previous tab or scroll position is replaced.
            if (param)
                icon->m_IconHolder.UpdateIconHolder(SKILL_KIND, param->nDescID, param->nLevel, 0, 0, 0);
            else
                icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (MStatic *mark = RaControlAs<MStatic>(child))
        {
            const int position = GridPosition(id, ID_FIRST_MARK);
            MIPlayer *picture = position >= 0 ? mark->GetImage() : nullptr;
            if (!picture)
                continue;
            const RaITEMINFO *skill = SkillAt(position);
            // The frame set here is more than decoration: OnLButtonDblClk reads it back to decide
            // whether to offer learning. Whatever changes points, grade or mastery must therefore
            // be followed by a BringToFront.
            picture->SetFrame(skill && IsLearnable(*skill) ? MARK_LIT : MARK_DARK);
        }
    }
    RaCFrameCommon::BringToFront();
}

// The request is filled in only when both a skill and the tooltip frame are found; otherwise it is
// left as it came.
void RaCGameAvatarStatusSkillFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    const int position = control ? GridPosition(control->GetControlID(), ID_FIRST_ICON) : -1;
    const RaITEMINFO *skill = position >= 0 && RaControlAs<RaCRenderStatic>(control) ? SkillAt(position) : nullptr;
    if (!skill)
        return;
    RaCFrameCommon *toolTip = RaFindRootFrame(this, "RaCGameSkillItemDescFrame");
    if (!toolTip)
        return;
    const RaSkillParam *param = ParamOf(*skill);
    request->pToolTip = dynamic_cast<RaCCustomToolTip *>(toolTip);
    request->pAnchor = Self();
    request->nPlacement = TOOLTIP_PLACEMENT;
    // The tooltip sits higher, at 265 instead of 355, for a skill below level 10. A skill without
    // table data uses the lower place.
    request->ptOffset = {TOOLTIP_X, param && param->nLevel < LAST_LEVEL ? TOOLTIP_Y_BELOW_LAST : TOOLTIP_Y};
    request->nDelayMs = 0;
    UICallRaCGameSkillItemDescFrameSetSkill(toolTip, skill->itemType);
    request->bShow = true;
}

bool RaCGameAvatarStatusSkillFrame::OnLButtonDown(const POINT *pt)
{
    if (pt)
    {
        // The point is relative to this window, but the child search expects the parent's
        // coordinates, hence the added position. The search can also return the window itself,
        // which is ruled out before the id is read.
        POINT inParent = {pt->x + m_Position.x, pt->y + m_Position.y};
        MIBase2D *under = FindChildAtPoint(&inParent, Self());
        const int position = under && under != Self() && RaControlAs<RaCRenderStatic>(under)
                                 ? GridPosition(under->GetControlID(), ID_FIRST_ICON)
                                 : -1;
        const RaITEMINFO *skill = position >= 0 ? SkillAt(position) : nullptr;
        RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
        if (skill && drag)
        {
            // The copy must be made before its address is handed over. Each new drag overwrites
            // it, so it holds one skill at a time.
            m_DragSkill = *skill;
            drag->SetDragItem(&m_DragSkill);
            drag->SetState(IDM_STATE_SKILL_LIST);
            BringToFront();
            return true;
        }
    }
    return MFrame::OnLButtonDown(pt);
}

// Releasing the button over this window ends the current drag, whatever was dragged and wherever
// it came from. Only a skill from a quick slot, dropped inside the area, has a further effect.
bool RaCGameAvatarStatusSkillFrame::OnLButtonUp(const POINT *pt)
{
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
    {
        // The item is fetched before the drag is cleared, since its kind is still needed below.
        const RaITEMINFO *item = drag->GetDragItem();
        drag->SetDragItem(nullptr);
        const IDM_STATE state = drag->GetState();
        const bool inside =
            pt && pt->x >= DROP_LEFT && pt->x <= DROP_RIGHT && pt->y >= DROP_TOP && pt->y <= DROP_BOTTOM;
        // The area's edges count as inside, and an index below 0 means that no quick slot is the
        // source.
        if (item && inside && state == IDM_STATE_QUICK_SLOT && drag->GetIndex() >= 0)
        {
            if (item->itemCate == SKILL_KIND)
            {
                PlayUISound(UI_SOUND_ITEM_DROP);
                // A null skill empties the slot. The key is addressed by the main menu's current
                // skill page together with the slot index.
                if (RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr())
                    keys->SetSkillHotKey(UICallRaCGameMainMenuFrameGetSkillPage(), drag->GetIndex(), nullptr);
                // Redrawn, not reset: an NPC skill shop's menu lock and the skill page stay.
                UICallRaCGameMainMenuFrameRedraw();
            }
            // The index is reset for an item of another kind too, so that a later drop does not
            // act on an old slot.
            drag->SetIndex(-1);
        }
    }
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameAvatarStatusSkillFrame::OnLButtonDblClk(const POINT *pt)
{
    RaCFrameRoot *root = GetFrameRoot();
    if (RaCControl *control = root ? root->GetControl() : nullptr)
        control->ConsumeMouseEvent();
    if (pt)
    {
        POINT inParent = {pt->x + m_Position.x, pt->y + m_Position.y};
        MIBase2D *under = FindChildAtPoint(&inParent, Self());
        const int position = under && under != Self() && RaControlAs<RaCRenderStatic>(under)
                                 ? GridPosition(under->GetControlID(), ID_FIRST_ICON)
                                 : -1;
        const RaITEMINFO *skill = position >= 0 ? SkillAt(position) : nullptr;
        const RaSkillParam *param = skill ? ParamOf(*skill) : nullptr;
        if (param)
        {
            // The mark belonging to an icon has the same grid position in its own id group:
            // position 6 gives 0x20054 plus 6 in decimal digits, 0x20060.
            auto *mark = RaControlAs<MStatic>(FindChildById(AddToHexId(ID_FIRST_MARK, position)));
            MIPlayer *picture = mark ? mark->GetImage() : nullptr;
            // The lit mark stands for the result of IsLearnable at the last refresh; the
            // conditions are not tested again here.
            if (picture && picture->GetFrame() == MARK_LIT)
            {
                if (auto *box = dynamic_cast<RaCGameError2Frame *>(RaFindRootFrame(this, "RaCGameError2Frame")))
                {
                    // The box receives the id of the skill the character has now, not that of its
                    // next level. It must be set before the box is shown.
                    box->m_IntArg = skill->itemType;
                    box->ShowError(RaCGameError2Frame::KIND_LEARN_SKILL);
                }
            }
            else if (param->nLevel == LAST_LEVEL)
            {
                // The last level has its own message and ends the handling here, while the other
                // outcomes go on to the base class.
                RaAddRedText(TEXT_LAST_LEVEL);
                return true;
            }
            else if (param->pCommon)
            {
                // The refusal names the skill, so it is given only when the table entry has its
                // common data.
                RaTextArgList args;
                AddTextArgW(args, param->pCommon->szName);
                RaAddChatLine(GetLocaleStringEx(TEXT_CANNOT_LEARN, &args, 0, TEXT_COLUMN));
            }
        }
    }
    return MBase2D::OnLButtonDblClk(pt);
}

bool RaCGameAvatarStatusSkillFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The tab ids also count in decimal digits, so type 2 is 0x20080 and not 0x2007A. A tab click
    // is still passed on to the base after the switch.
    if (code == NOTIFY_CLICK && sender)
        for (int type = 1; type <= WEAPON_TYPES; ++type)
            if (sender->GetControlID() == AddToHexId(ID_TAB_FIRST, type - 1))
            {
                PlayUISound(UI_SOUND_OK);
                SelectWeaponTab(type);
                break;
            }
    return RaCFrameCommon::OnNotify(sender, code);
}
