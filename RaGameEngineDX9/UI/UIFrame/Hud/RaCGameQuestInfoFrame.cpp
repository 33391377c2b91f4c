/*
 * Shows the player's quests in a list and the details of the one picked: names, texts, rewards,
 * conditions and whether each condition is met. ResetFrame fills the list from the player's own
 * record. Picking a row goes through RaCQuestList::SelectRow to ShowQuest and on to BringToFront,
 * which rebuilds the entries and writes them into the child controls. List and window each keep
 * the selected quest id, with 0 for none. Entries hold icon texture references, so they go through
 * ReleaseQuestIcons before they are rebuilt, when the window hides and on destruction.
 */
#include "RaCGameQuestInfoFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCCustomFrame.h"
#include "CharWindows/RaCGameAvatarStatusFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCQuestDB.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaCUIMarker.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaITEMINFO.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"
#include "MString.h"

#include <string>

using namespace RaWindowCodes;

namespace
{
// Factory handed to the class records below. T needs a default constructor and must convert to
// MObject, and whoever calls it receives a newly allocated object.
template <class T> MObject *CreateObject()
{
    return new T;
}

enum
{
    NAME_BYTES = 29,   // 28 characters
    NPC_BYTES = 65,    // 64 characters
    TEXT_BYTES = 2049, // 2048 bytes
    QUEST_ICON_SIZE = 16,
    DESC_SIDE = 14,
    DESC_CONTEXT = 16,
    STATUS_LAYOUT_OF_STONES = 10,
    LAYOUT_STONES = 9,
    LAYOUT_ITEM = 12,
    ITEM_DESC_X = 566,
    ITEM_DESC_Y = 340,
    STATUS_X = 575,
};

// Null while there is no UI manager. The result is untyped and callers cast it without a check, so
// the slot number and the type cast to must match.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// The cast is unchecked: p must be a real entry of a child list, not End(). ChildAs adds the type
// test on top.
MIBase2D *ChildOf(MPOSITION p)
{
    return static_cast<MIBase2D *>(p->item);
}

// The child as the kit or game class, or null.
template <class T> T *ChildAs(MPOSITION p)
{
    return RaControlAs<T>(ChildOf(p));
}

// The index of an id within a run of ids counted in their hexadecimal digits, or -1 outside it.
int IndexInRun(int32_t id, int32_t first, int count)
{
    // Reading the digits as decimal closes the gap between 0x19 and 0x20: with first 0x18, id 0x20
    // counts as 20 - 18 = 2, where plain subtraction would give 8. The 64-bit type keeps the
    // difference from overflowing for unrelated ids.
    const int64_t index = int64_t{RaCFrameCommon::HexDigitsAsDecimal(id)} - RaCFrameCommon::HexDigitsAsDecimal(first);
    return index >= 0 && index < count ? static_cast<int>(index) : -1;
}

void SetPictureFrame(MStatic *picture, int32_t frame)
{
    // A control without a picture is left as it is.
    if (MIPlayer *image = picture->GetImage())
        image->SetFrame(frame);
}

// "1,234,567 VELL".
std::string VellText(int64_t amount)
{
    return FormatGroupedText(amount) + " VELL";
}

// The special reward's icon number; 0 for a reward the table lacks.
int32_t SpecialRewardIcon(int32_t rewardId)
{
    const RaSpecialReward *reward = g_RaCItemDB.FindSpecialReward(rewardId);
    return reward ? reward->nType : 0;
}

// Where the status tooltip of a layout kind shows.
int32_t StatusTooltipY(int layout)
{
    switch (layout)
    {
    case 1:
    case 3:
    case 9:
        return 130;
    case 2:
    case 4:
        return 173;
    case 5:
    case 7:
        return 85;
    // Catches every value without a case, but PrepareToolTip passes only 1 to 9, so 6 and 8 are
    // what arrives here.
    default: // 6 and 8
        return 123;
    }
}
} // namespace

MClassRecord RaCQuestList::s_Class("RaCQuestList", &MListBox::s_Class, CreateObject<RaCQuestList>, 0x2073058,
                                   MClassRecord::REGISTER_LATER);
MClassRecord RaCGameQuestInfoFrame::s_Class("RaCGameQuestInfoFrame", &RaCFrameCommon::s_Class,
                                            CreateObject<RaCGameQuestInfoFrame>, 0x2082330,
                                            MClassRecord::REGISTER_LATER);

// ---- the list -------------------------------------------------------------------------------------

const MClassRecord *RaCQuestList::GetRuntimeClass() const
{
    return &s_Class;
}

// The owner is only pointed to, not owned. Without one a row can still be selected, but no details
// are shown.
void RaCQuestList::SetOwner(RaCGameQuestInfoFrame *owner)
{
    m_pOwner = owner;
}

// Has to run after every change to m_Quests, because the list box keeps its own row count and does
// not look at the vector.
void RaCQuestList::Recount()
{
    SetRowCount(static_cast<int32_t>(m_Quests.size()));
}

// Drops the current row before the count shrinks, so that the list box is not left with a
// selection past its last row.
void RaCQuestList::Clear()
{
    m_Quests.clear();
    m_Colours.clear();
    m_nSelected = 0;
    SetCurSel(-1);
    Recount();
}

// m_Quests and m_Colours are parallel: index i in both belongs to row i, so they must grow and
// shrink together. Duplicates are not filtered out.
void RaCQuestList::AddQuest(int32_t questId, uint32_t colour)
{
    m_Quests.push_back(questId);
    m_Colours.push_back(colour);
    Recount();
}

void RaCQuestList::RemoveSelected()
{
    // Searches by quest id and not by row, and stops at the first match. When nothing matches, the
    // rows stay and only the selection is cleared.
    for (size_t i = 0; i < m_Quests.size(); ++i)
        if (m_Quests[i] == m_nSelected)
        {
            m_Quests.erase(m_Quests.begin() + static_cast<std::ptrdiff_t>(i));
            m_Colours.erase(m_Colours.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    m_nSelected = 0;
    SetCurSel(-1);
    Recount();
}

// Only column 0 has content. For another column or a row out of range the outputs keep what the
// caller put there; either output pointer may be null. A quest the database lacks gives an empty
// name but still its stored colour.
void RaCQuestList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *colour)
{
    if (column != 0 || row < 0 || row >= GetQuestCount())
        return;
    const RaQuest *quest = g_RaCQuestDB.FindQuestProps(m_Quests[static_cast<size_t>(row)]);
    const std::string name =
        quest ? RaCUIEventProcess::WireName(quest->szName, std::size(quest->szName), NAME_BYTES) : std::string();
    if (text)
        *text = name.c_str();
    if (colour)
        *colour = m_Colours[static_cast<size_t>(row)];
}

void RaCQuestList::SelectRow(int32_t row)
{
    if (row < 0 || row >= GetQuestCount())
        return;
    const int32_t questId = m_Quests[static_cast<size_t>(row)];
    // A quest without data cannot be selected: the previous selection and the details on show stay
    // as they were.
    if (!g_RaCQuestDB.FindQuestProps(questId))
        return;
    // Stored before the owner is told, so the list already reports the new quest while ShowQuest
    // redraws the window.
    m_nSelected = questId;
    if (m_pOwner)
        m_pOwner->ShowQuest(questId);
    SetCurSel(row);
}

int32_t RaCQuestList::GetSelectedQuest() const
{
    return m_nSelected;
}

int32_t RaCQuestList::GetQuestCount() const
{
    return static_cast<int32_t>(m_Quests.size());
}

int32_t RaCQuestList::GetQuestAt(int32_t row) const
{
    // 0 stands for no such row. ResetFrame skips quest id 0 when it fills the list, so the two do
    // not get mixed up.
    return row >= 0 && row < GetQuestCount() ? m_Quests[static_cast<size_t>(row)] : 0;
}

uint32_t RaCQuestList::GetColourAt(int32_t row) const
{
    return row >= 0 && row < GetQuestCount() ? m_Colours[static_cast<size_t>(row)] : 0;
}

// ---- the window -----------------------------------------------------------------------------------

RaCGameQuestInfoFrame::RaCGameQuestInfoFrame() : m_pList(nullptr), m_nSelected(0)
{
}

RaCGameQuestInfoFrame::~RaCGameQuestInfoFrame()
{
    ReleaseQuestIcons();
}

const MClassRecord *RaCGameQuestInfoFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Finds the list among the children and links it both ways: the list learns its owner, the window
// keeps m_pList. That pointer stays null if the frame has no such child, which is why the other
// methods test it. Item icons are fitted to their controls and start empty.
void RaCGameQuestInfoFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    RaPlaceTopRight(this);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (auto *icon = ChildAs<RaCRenderStatic>(p))
        {
            icon->m_IconHolder.FitToOwner();
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (auto *list = ChildAs<RaCQuestList>(p))
        {
            list->SetOwner(this);
            m_pList = list;
        }
    }
}

// Returns to no selection, then fills the list again from the player's record. Everything is
// blanked before that record is looked up, so without it the window is left empty instead of
// showing old data.
void RaCGameQuestInfoFrame::ResetFrame()
{
    m_nSelected = 0;
    if (m_pList)
        m_pList->Clear();
    ReleaseQuestIcons();
    MIBase2D *giveUp = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
        else if (MStatic *mark = ChildAs<MStatic>(p))
        {
            const int32_t id = mark->GetControlID();
            if (id == ID_CONDITION_MARK || id == ID_MONEY_MARK)
                SetPictureFrame(mark, MARK_NONE);
        }
        // Stands outside the type tests above because the button is recognised by its id alone,
        // whatever its class.
        if (ChildOf(p)->GetControlID() == ID_GIVE_UP)
            giveUp = ChildOf(p);
    }
    // Nothing is selected after a reset.
    if (giveUp)
        giveUp->Enable(false);
    const auto *mine = static_cast<const RaMYAVATARINFO *>(SlotRecord(SLOT_MY_INFO));
    if (!mine)
        return;
    const auto *display = static_cast<const RaAVATARINFO *>(SlotRecord(SLOT_DISPLAY));
    // Level 0 is used for the colours when there is no display record.
    const int level = display ? display->nLevel : 0;
    for (int32_t questId : mine->idQuests)
    {
        // Quest slots holding 0 are empty. The rows therefore close up: slots 5, 0, 7 become rows
        // 0 and 1.
        if (questId == 0)
            continue;
        const RaQuest *quest = g_RaCQuestDB.FindQuestProps(questId);
        // A quest the database lacks still gets a row, in its own colour, though SelectRow will
        // refuse it.
        const uint32_t colour = quest ? GetLevelColor(level, quest->nLevel) : COLOUR_UNKNOWN_QUEST;
        if (m_pList)
            m_pList->AddQuest(questId, colour);
    }
}

void RaCGameQuestInfoFrame::FinishFrame()
{
    ReleaseQuestIcons();
}

// Gives back the texture references of both entry lists and then empties them. Because the lists
// end up empty, a second call in a row does nothing, and callers rely on that: ShowQuest releases
// and BringToFront does so again. Icon indices and pointers into the lists are void afterwards.
void RaCGameQuestInfoFrame::ReleaseQuestIcons()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (std::vector<Entry> *entries : {&m_Rewards, &m_Conditions})
    {
        for (const Entry &entry : *entries)
            if (entry.held && icons)
                icons->ReleaseIconTexture(entry.kind, entry.icon, 0, 0);
        entries->clear();
    }
}

void RaCGameQuestInfoFrame::FillEntries(const std::vector<RaQuestRefItem> &items, Entry *money,
                                        std::vector<Entry> *entries)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (const RaQuestRefItem &item : items)
    {
        Entry entry;
        entry.kind = item.nKind;
        entry.id = item.nID;
        entry.count = item.nCount;
        // Money takes no icon slot; it goes to its own text field. If the items hold several money
        // references, the last one wins.
        if (item.nKind == KIND_MONEY)
        {
            *money = entry;
            continue;
        }
        // A special reward's id is not its icon number, so it is looked up; for other kinds the id
        // serves as both. The id stays in the entry because tooltips and inventory lookups need
        // it.
        entry.icon = item.nKind == KIND_SPECIAL_REWARD ? SpecialRewardIcon(item.nID) : item.nID;
        // Only a reference the table gave is given back.
        entry.held = icons && icons->CreateIconTexture(entry.kind, entry.icon, 0, 0) != nullptr;
        entries->push_back(entry);
    }
}

// How much of an item the player has, or -1 if there is none or no inventory. As -1 is below 0, a
// missing item fails even a condition with a count of 0.
int64_t RaCGameQuestInfoFrame::HeldCount(RaCItemInventory *inventory, int32_t kind, int32_t id)
{
    if (!inventory)
        return -1;
    // The inventory keeps the money apart from its item lists.
    if (kind == KIND_MONEY)
        return inventory->GetMoney();
    const RaITEMINFO *item = inventory->FindItem2(kind, id, nullptr);
    return item ? item->count : -1;
}

// Rebuilds all details from m_nSelected. Old texture references are released first, since
// FillEntries appends and takes new ones. With no selection, or a quest the database lacks, the
// strings and entries stay empty and the same loop then blanks the controls, so clearing needs no
// separate path.
void RaCGameQuestInfoFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    ReleaseQuestIcons();
    m_MoneyReward = Entry();
    m_MoneyCondition = Entry();
    std::string name, giver, taker, text1, text2;
    if (const RaQuest *quest = m_nSelected ? g_RaCQuestDB.FindQuestProps(m_nSelected) : nullptr)
    {
        FillEntries(quest->rewards, &m_MoneyReward, &m_Rewards);
        FillEntries(quest->others, &m_MoneyCondition, &m_Conditions);
        name = RaCUIEventProcess::WireName(quest->szName, std::size(quest->szName), NAME_BYTES);
        text1 = RaCUIEventProcess::WireName(quest->szDesc, std::size(quest->szDesc), TEXT_BYTES);
        text2 = RaCUIEventProcess::WireName(quest->szText2, std::size(quest->szText2), TEXT_BYTES);
        if (const RaQuestNpc *npc = g_RaCQuestDB.FindQuestNpcInfo(quest->nGiverNpc))
            giver = RaCUIEventProcess::WireName(npc->szName, std::size(npc->szName), NPC_BYTES);
        if (const RaQuestNpc *npc = g_RaCQuestDB.FindQuestNpcInfo(quest->nTakerNpc))
            taker = RaCUIEventProcess::WireName(npc->szName, std::size(npc->szName), NPC_BYTES);
    }
    // The slot gives a const pointer while HeldCount takes a non-const one. Here the inventory is
    // only queried.
    auto *inventory = const_cast<RaCItemInventory *>(static_cast<const RaCItemInventory *>(SlotRecord(SLOT_INVENTORY)));
    const auto *mine = static_cast<const RaMYAVATARINFO *>(SlotRecord(SLOT_MY_INFO));
    const int rewards = static_cast<int>(m_Rewards.size());
    const int conditions = static_cast<int>(m_Conditions.size());
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        const int32_t id = ChildOf(p)->GetControlID();
        if (id == ID_GIVE_UP)
            ChildOf(p)->Enable(m_nSelected > 0);
        if (MEditBox *box = ChildAs<MEditBox>(p))
        {
            std::string shown;
            switch (id)
            {
            case ID_NAME:
                shown = name;
                break;
            case ID_GIVER:
                shown = giver;
                break;
            case ID_TAKER:
                shown = taker;
                break;
            case ID_TEXT1:
                shown = ApplyTextArgs(text1.c_str(), nullptr, 1);
                break;
            case ID_TEXT2:
                shown = ApplyTextArgs(text2.c_str(), nullptr, 1);
                break;
            case ID_MONEY_REWARD:
                shown = m_MoneyReward.count != 0 ? VellText(m_MoneyReward.count) : std::string();
                break;
            case ID_MONEY_CONDITION:
                // A money condition below 1 leaves the field blank, whereas the reward above is
                // blank only at exactly 0.
                shown = m_MoneyCondition.count >= 1 ? VellText(m_MoneyCondition.count) : std::string();
                break;
            default:
                break;
            }
            // Reached for every edit box, so one whose id has no case is emptied.
            box->SetText(shown.c_str());
        }
        else if (auto *icon = ChildAs<RaCRenderStatic>(p))
        {
            RaCIconHolder &holder = icon->m_IconHolder;
            // Emptied first, so slots beyond the entries do not keep the icon of the quest shown
            // before. With 2 rewards, slots 0 and 1 are filled again and the others stay blank.
            // Entries past ICONS have no control and are not drawn.
            holder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            if (const int i = IndexInRun(id, ID_REWARD_ICON, ICONS); i >= 0 && i < rewards)
            {
                const Entry &entry = m_Rewards[static_cast<size_t>(i)];
                holder.UpdateIconHolder(entry.kind, entry.icon, entry.count, 0, 0, 1);
            }
            else if (const int c = IndexInRun(id, ID_CONDITION_ICON, ICONS); c >= 0 && c < conditions)
            {
                const Entry &entry = m_Conditions[static_cast<size_t>(c)];
                // An item the player has is drawn with the amount held, not the amount asked for;
                // one they lack is drawn with count 0. Holding 4 of 10 shows 4.
                const RaITEMINFO *item = inventory ? inventory->FindItem2(entry.kind, entry.id, nullptr) : nullptr;
                if (item)
                    holder.UpdateIconHolder(item->itemCate, item->itemType, item->count, 0, 0, 1);
                else
                    holder.UpdateIconHolder(entry.kind, entry.id, 0, 0, 0, 1);
            }
        }
        else if (auto *questIcon = ChildAs<RaCRenderEnvIcon>(p))
        {
            // These icons follow the player's quest slots and not the selected quest, so index i
            // is a slot of idQuests. Without the player's record they are set to 0.
            if (const int i = IndexInRun(id, ID_QUEST_ICON, ICONS); i >= 0)
                questIcon->SetEnvIcon(KIND_QUEST_ICON, mine ? mine->idQuests[i] : 0, QUEST_ICON_SIZE, QUEST_ICON_SIZE);
        }
        else if (MStatic *mark = ChildAs<MStatic>(p))
        {
            // Pictures that belong to no condition keep this value, so marks of an earlier quest
            // disappear.
            int32_t frame = MARK_NONE;
            if (const int i = IndexInRun(id, ID_CONDITION_MARK, ICONS); i >= 0 && i < conditions)
            {
                const Entry &entry = m_Conditions[static_cast<size_t>(i)];
                // Holding 4 of 10 gives MARK_REQUIRED, holding 10 or more gives MARK_HELD.
                frame = HeldCount(inventory, entry.kind, entry.id) >= entry.count ? MARK_HELD : MARK_REQUIRED;
            }
            else if (id == ID_MONEY_MARK && m_MoneyCondition.kind != 0 && m_MoneyCondition.id != 0)
                frame = HeldCount(inventory, m_MoneyCondition.kind, m_MoneyCondition.id) >= m_MoneyCondition.count
                            ? MARK_HELD
                            : MARK_REQUIRED;
            SetPictureFrame(mark, frame);
        }
    }
}

int RaCGameQuestInfoFrame::GetGroup()
{
    return GROUP;
}

// Describes the reward or condition under the pointer by index into the entries BringToFront
// built. Other controls and empty slots leave the request untouched, so no tooltip is asked for.
// Money has no entry in these lists and gets none either.
void RaCGameQuestInfoFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    const int32_t id = control->GetControlID();
    const Entry *entry = nullptr;
    if (const int i = IndexInRun(id, ID_REWARD_ICON, ICONS); i >= 0 && i < static_cast<int>(m_Rewards.size()))
        entry = &m_Rewards[static_cast<size_t>(i)];
    else if (const int c = IndexInRun(id, ID_CONDITION_ICON, ICONS);
             c >= 0 && c < static_cast<int>(m_Conditions.size()))
        entry = &m_Conditions[static_cast<size_t>(c)];
    if (!entry)
        return;
    // A temporary item made from the entry, because the description calls work on an item record
    // and the player need not own this one. The count is the quest's, not the amount held.
    RaITEMINFO item;
    item.itemCate = entry->kind;
    item.itemType = entry->id;
    item.count = entry->count;
    request->pAnchor = Self();
    request->nPlacement = RaCToolTipMgr::PLACE_ABSOLUTE;
    request->nDelayMs = 0;
    // Picks the window: 1 to 9 use the status window, 12 the item window. For other values bShow
    // is not set here.
    const int layout = UICallRaCItemDescDataGetItemDescKind(&item);
    if (layout >= 1 && layout <= LAYOUT_STONES)
    {
        UICallRaCItemDescDataSetItemDescData(&item, layout, DESC_SIDE, DESC_CONTEXT);
        RaCFrameCommon *frame = RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame");
        // Taken from the original layout. Layout 9 is passed on as 10 below, and asking with 10
        // would give 123 instead of 130.
        const int32_t y = StatusTooltipY(layout);
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->ptOffset = {STATUS_X, y};
        UICallRaCGameItemCommonStatusDescFrameShowStatus(
            frame, layout == LAYOUT_STONES ? STATUS_LAYOUT_OF_STONES : layout, STATUS_X, y);
        request->bShow = true;
    }
    else if (layout == LAYOUT_ITEM)
    {
        RaCFrameCommon *frame = RaFindRootFrame(this, "RaCGameItemDescFrame");
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->ptOffset = {ITEM_DESC_X, ITEM_DESC_Y};
        UICallRaCGameItemDescFrameShowItemDesc(frame, &item, 0, 0.0f);
        request->bShow = true;
    }
}

bool RaCGameQuestInfoFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        switch (sender->GetControlID())
        {
        case ID_CLOSE:
            PlayUISound(UI_SOUND_CANCEL);
            UICallRaCGameMainMenuFrameSelectMenu(0, 1);
            break;
        case ID_GIVE_UP: {
            PlayUISound(UI_SOUND_OK);
            // Uses the list's selection, which SelectRow sets together with the window's. Nothing
            // is removed here; the click only opens the confirmation.
            const int32_t questId = m_pList ? m_pList->GetSelectedQuest() : 0;
            RaCFrameCommon *confirm = RaFindRootFrame(this, "RaCGameError2Frame");
            if (questId != 0 && confirm)
            {
                // The quest id goes in before the window is shown, so the question opens with the
                // quest it is about.
                UICallRaCGameError2FrameSetIntArg(confirm, questId);
                UICallRaCGameError2FrameShowError(confirm, CONFIRM_GIVE_UP);
            }
            break;
        }
        default:
            break;
        }
    }
    // Runs for clicks handled above too, so the base class sees every notification.
    return RaCFrameCommon::OnNotify(sender, code);
}

// Hiding gives back the icon textures and empties the entries but keeps m_nSelected, so the next
// BringToFront builds the same quest's details again.
void RaCGameQuestInfoFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (show)
        ShowGameHelp(HELP_PAGE);
    else
        FinishFrame();
}

// Called by the list when a row is picked. The id must be set before BringToFront, which reads the
// quest from it. An id of 0 blanks the details.
void RaCGameQuestInfoFrame::ShowQuest(int32_t questId)
{
    m_nSelected = questId;
    ReleaseQuestIcons();
    BringToFront();
}

// Takes the selected quest off the list and blanks the window. The list removes by its own
// selected id, so clearing m_nSelected first does no harm; it must be 0 by the time BringToFront
// runs, or the details would be filled in again.
void RaCGameQuestInfoFrame::RemoveSelectedQuest()
{
    m_nSelected = 0;
    if (m_pList)
        m_pList->RemoveSelected();
    ReleaseQuestIcons();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (MEditBox *box = ChildAs<MEditBox>(p))
            box->SetText("");
    BringToFront();
}

int32_t RaCGameQuestInfoFrame::GetSelectedQuest() const
{
    return m_nSelected;
}

RaCQuestList *RaCGameQuestInfoFrame::GetList() const
{
    return m_pList;
}

// The entries behind this reference are replaced by every BringToFront and emptied when the window
// hides, so do not keep pointers to them.
const std::vector<RaCGameQuestInfoFrame::Entry> &RaCGameQuestInfoFrame::GetRewards() const
{
    return m_Rewards;
}

const std::vector<RaCGameQuestInfoFrame::Entry> &RaCGameQuestInfoFrame::GetConditions() const
{
    return m_Conditions;
}
