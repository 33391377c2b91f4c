/*
 * Drives the bar in the screen's lower right corner: menu buttons that open windows, and quick
 * slots for items and skills. A menu click goes from OnNotify to SelectMenu, which checks lock,
 * wait and shop state, closes the old entry, opens the new one and records it in m_CurEntry.
 * BringToFront doubles as the refresh: it redraws the bar from m_QuickBarShown, m_MenuLock and
 * m_SkillWeaponType, so it must follow a change to them for it to show. Drags pass through the
 * shared drag manager to the two drop methods. InitFrame must run first, since SelectMenu ignores
 * requests until it sets m_Enabled.
 */
#include "RaCGameMainMenuFrame.h"
#include "RaControlAs.h"
#include "RaItemWindowParts.h"
#include "RaWindowParts.h"

#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameAvatarStatusFrame.h"
#include "RaCGameAvatarStatusSkillFrame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCItemUseStatus.h"
#include "RaCLocaleString.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCRenderStatic.h"
#include "RaCSkillCoolTimeFrame.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "RaUISounds.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace RaWindowCodes;

namespace
{
// Factory handed to s_Class below, so that the class record can create the frame without knowing
// its type.
MObject *CreateMainMenu()
{
    return new RaCGameMainMenuFrame;
}

enum
{
    RED_OPAQUE = 0xFFFF0000, // the refused shop's notice
    MSG_OPTIONS_CLOSED = 51,
    MSG_OPEN_CLUB = 305,
    MSG_OPEN_PHONE = 241,
    GAME_DETAIL_SHOP_BLOCK = 7,
    MARKER_OFF = 0,
    MARKER_ON = 1,
};

using Menu = RaCGameMainMenuFrame;

// The windows of the menu entries, by the class names of the game's class table.
const char *const STATUS_FRAME = "RaCGameAvatarStatusFrame";
const char *const QUEST_FRAME = "RaCGameQuestInfoFrame";
const char *const INVENTORY_FRAME = "RaCGameInvenFrame";
const char *const CLUB_FRAME = "RaCGameClubFrame";
const char *const PHONE_FRAME = "RaCGamePhoneFrame";
const char *const OPTIONS_FRAME = "RaCGameOptionFrame";
const char *const CRYSTAL_FRAME = "RaCGameCrystalFrame";
const char *const WEAPON_FRAME = "RaCGameWeaponFrame";
const char *const TRADE_FRAME = "RaCGameAvatarItemTradeFrame";
const char *const MINIMAP_FRAME = "RaCGameMinimapFrame";
const char *const DROP_CATEGORY_FRAME = "RaCGameItemDropCateFrame";
const char *const STATUS_TOOLTIP = "RaCGameItemCommonStatusDescFrame";
const char *const STONE_TOOLTIP = "RaCGameBeitemReinStoneDescFrame";
const char *const ITEM_TOOLTIP = "RaCGameItemDescFrame";
const char *const SKILL_TOOLTIP = "RaCGameSkillItemDescFrame";
// CanOpenGlintShop refuses the shop while even one of these windows is shown.
const char *const SHOP_BLOCKERS[] = {"RaCGameNPCItemBuyFrame", "RaCGameNPCItemSellFrame", TRADE_FRAME, CRYSTAL_FRAME,
                                     WEAPON_FRAME};
// These are opened apart from the club window itself, so CloseEntry has to hide them one by one
// along with it.
const char *const CLUB_BOARDS[] = {"RaCGameClubBBSFrame", "RaCGameClubBBSWriteFrame", "RaCGameClubBBSReadFrame"};

// The tooltip texts of the buttons.
struct ButtonText
{
    int32_t id;
    int32_t text;
};
// InitFrame looks up each child's control id here and sets the locale text as the child's string;
// children whose id is not listed keep their own string.
constexpr ButtonText BUTTON_TEXTS[] = {{21505, Menu::TEXT_SHOP_TOOLTIP},
                                       {21506, 1801},
                                       {21508, 1802},
                                       {21509, 1803},
                                       {21510, 1804},
                                       {21511, 1805},
                                       {21512, 1806},
                                       {21507, 1807}};

// Null when the UI manager does not exist, so callers must test the record before they read it.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// Gives 0 when there is no inventory. That matches no weapon button, since the button types run
// from 1 to WEAPON_TYPES. The weapon record the call also hands back is not needed here.
int EquippedWeaponType()
{
    RaCItemInventory *inventory = RaOwnInventory();
    RaITEMINFO *weapon = nullptr;
    return inventory ? inventory->GetEquippedWeaponType(weapon) : 0;
}

RaCSvrRequestSender *Sender()
{
    return RaCSvrRequestSender::GetSingletonPtr();
}

// Premium shop state: the entries are filled by the shop state's owner; without it no request can
// be pending and no trade proposal waits.
bool ShopRequestPending()
{
    return g_RaUICalls.pfnRaCGlintItemShopMgrIsRequestPending && UICallRaCGlintItemShopMgrIsRequestPending() != 0;
}

int PendingTradeAlarmId()
{
    // -1 stands for no waiting proposal, both here and in OpenEntry, which writes it back after
    // refusing one.
    return g_RaUICalls.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId ? UICallRaCGlintItemShopMgrGetPendingTradeAlarmId()
                                                                    : -1;
}

// Whether the table record of a dragged inventory item lets it sit in a quick slot.
bool MayTakeHotKey(const RaITEMINFO &item)
{
    // An item without a table record is refused in every category. The flag in nRestrict decides,
    // and a belonging must also not be worn at the moment (bEquip 0).
    switch (item.itemCate)
    {
    case Menu::KIND_CONSUMABLE: {
        const RaConsumable *record = g_RaCItemDB.FindConsumablesItem(item.itemType);
        return record && (record->nRestrict & Menu::HOT_KEY_FLAG);
    }
    case Menu::KIND_BELONGING: {
        const RaBelonging *record = g_RaCItemDB.FindBelongingsItem(item.itemType);
        return record && item.bEquip == 0 && (record->nRestrict & Menu::HOT_KEY_FLAG);
    }
    case Menu::KIND_PREMIUM: {
        const RaGlintItem *record = g_RaCItemDB.FindGlintItem(item.itemType);
        return record && (record->nRestrict & Menu::HOT_KEY_FLAG);
    }
    default:
        return false;
    }
}

// Where the status tooltip of an item description kind shows (its y), and the kind it shows as.
int StatusTooltipY(int kind)
{
    // Only the height depends on the kind; the x is the same for all. For example, kind 3 shows at
    // y 200, kind 7 at 85 and kind 9 at 135.
    switch (kind)
    {
    case 1:
    case 3:
        return 200;
    case 2:
    case 4:
        return 250;
    case 5:
    case 7:
        return 85;
    default: // 6, 8 and 9
        return 135;
    }
}
} // namespace

MClassRecord RaCGameMainMenuFrame::s_Class("RaCGameMainMenuFrame", &RaCFrameCommon::s_Class, CreateMainMenu, 0x2085400,
                                           MClassRecord::REGISTER_LATER);

// m_Enabled starts at 0, so SelectMenu does nothing before InitFrame. m_Buttons starts as all
// null, which is what the loops over it test for, and -1 means that no skill slot is marked.
RaCGameMainMenuFrame::RaCGameMainMenuFrame()
    : m_CurEntry(ENTRY_NONE), m_MarkedSkillSlot(-1), m_Enabled(0), m_QuickBarShown(0), m_MenuLock(0), m_Buttons(),
      m_LastSelectTime(0.0f), m_SkillWeaponType(0)
{
}

RaCGameMainMenuFrame::~RaCGameMainMenuFrame() = default;

const MClassRecord *RaCGameMainMenuFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameMainMenuFrame::SlotIndex(int32_t id, int32_t firstId)
{
    // Ids with letter digits are not slot ids.
    char digits[16];
    // The unsigned cast turns a negative id into eight hex digits, so the text fits the buffer
    // with room to spare; -1 becomes ffffffff and is rejected for its letters.
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(id));
    for (const char *c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    // Slot ids count in decimal although they are written in hex, so both are read as decimal
    // digits before subtracting. With a first id of 0x18, id 0x20 gives 20 - 18 = 2, where plain
    // subtraction would give 8. An id outside the row yields -1, which lets callers try one row
    // after the other.
    const int64_t index = int64_t{HexDigitsAsDecimal(id)} - HexDigitsAsDecimal(firstId);
    return index >= 0 && index < SLOTS ? static_cast<int>(index) : -1;
}

// ---- set-up and lookups ---------------------------------------------------------------------------

void RaCGameMainMenuFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    SetOrder(ORDER);
    // These sizes stand in for any setting that GetGameConfig leaves unwritten.
    unsigned long width = 1024, height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // In 64 bits: the options file may hold any size and the page any rectangle.
    const int64_t x = static_cast<int64_t>(static_cast<uint32_t>(width)) - (int64_t{rect.right} - rect.left);
    const int64_t y = static_cast<int64_t>(static_cast<uint32_t>(height)) - (int64_t{rect.bottom} - rect.top);
    // Puts the frame's lower right corner on the screen's. On a 1024 by 768 screen a frame of 600
    // by 100 goes to (424, 668). The clamp keeps the narrowing to 32 bits from wrapping; a frame
    // larger than the screen gets a negative position.
    const POINT position = {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
                            static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
    SetPosition(&position);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *slot = RaControlAs<RaCRenderStatic>(child))
            slot->m_IconHolder.FitToOwner();
        const int32_t id = child->GetControlID();
        for (const ButtonText &text : BUTTON_TEXTS)
            if (text.id == id)
                SetString(child, GetLocaleStringEx(text.text, nullptr, 0, TEXT_COLUMN).c_str());
    }
    SetHitMode(HIT_CHILDREN_ONLY);
    for (int entry = ENTRY_SHOP; entry <= ENTRY_OPTIONS; ++entry)
    {
        // The button for an entry sits at entry - 1, in the array as well as in the id range. One
        // that is missing from the page stays null and is logged, and the rest of the menu goes on
        // without it.
        m_Buttons[entry - 1] = RaControlAs<MCheckButton>(FindChildById(ID_FIRST_MENU_BUTTON + entry - 1));
        if (!m_Buttons[entry - 1])
            g_Log.Print("RaCGameMainMenuFrame: no menu button %d on the page\n", ID_FIRST_MENU_BUTTON + entry - 1);
    }
    m_CurEntry = ENTRY_NONE;
    m_Enabled = 1;
    m_QuickBarShown = 1;
    m_SelectTimer.Stop();
    m_SelectTimer.Start();
    // The wait counts from here, so the first selection is refused until more than SELECT_INTERVAL
    // has passed since set-up.
    m_LastSelectTime = m_SelectTimer.GetTime();
}

MCheckButton *RaCGameMainMenuFrame::Button(int entry) const
{
    // Null for entries without a button, such as ENTRY_NONE and ENTRY_NO_WINDOW, so callers can
    // pass m_CurEntry without checking it first.
    return entry >= ENTRY_SHOP && entry <= ENTRY_OPTIONS ? m_Buttons[entry - 1] : nullptr;
}

void RaCGameMainMenuFrame::CheckButton(int entry, bool check)
{
    if (MCheckButton *button = Button(entry))
        button->SetCheck(check);
}

RaCFrameCommon *RaCGameMainMenuFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

bool RaCGameMainMenuFrame::IsWindowShown(const char *className)
{
    RaCFrameRoot *root = GetFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    // False also when the class is unknown or the page does not hold the window, so a missing
    // window counts as closed.
    return root && id && root->FindFrameById(id) && root->IsFrameShownById(id);
}

void RaCGameMainMenuFrame::ShowWindow(const char *className, bool show)
{
    RaCFrameRoot *root = GetFrameRoot();
    const uint32_t id = RaFindUIClassID(className);
    // A window the page does not hold is skipped.
    if (!root || !id || !root->FindFrameById(id))
        return;
    if (show)
        root->ShowFrameById(id);
    else
        root->HideFrameById(id);
}

RaCResizeFrame *RaCGameMainMenuFrame::FindElement(int id)
{
    // Elements hang on the root's control and are found by number, unlike the windows, which are
    // found by the class id of their name.
    RaCFrameRoot *root = GetFrameRoot();
    RaCControl *control = root ? root->GetControl() : nullptr;
    return control ? control->FindResizeFrame(id) : nullptr;
}

RaCSkillCoolTimeFrame *RaCGameMainMenuFrame::CoolTimeElement()
{
    // Null when the page lacks the element or it has another type; each caller then leaves out its
    // cool time work.
    return dynamic_cast<RaCSkillCoolTimeFrame *>(FindElement(ELEMENT_COOL_TIME));
}

void RaCGameMainMenuFrame::ReenableToolTips()
{
    if (RaCToolTipMgr *tips = GetToolTipMgr())
    {
        // Tooltips are switched on again first and their delay restarted afterwards, so the next
        // one waits its full time. Called when the quick bar is hidden and when a menu entry opens
        // over a status tooltip.
        tips->ToolTipSetDisabled(false);
        tips->ToolTipRestartDelay();
    }
}

// ---- the menu -------------------------------------------------------------------------------------

int RaCGameMainMenuFrame::UpdateMenuButtons()
{
    // While locked, only the open entry keeps a usable, checked button. All are switched off first
    // and the current one is then restored, so the order matters. The nonzero lock is returned,
    // and SelectMenu takes that as its sign to stop.
    if (m_MenuLock)
    {
        for (MCheckButton *button : m_Buttons)
            if (button)
            {
                button->Enable(false);
                button->SetCheck(false);
            }
        if (MCheckButton *current = Button(m_CurEntry))
        {
            current->Enable(true);
            current->SetCheck(true);
        }
        return m_MenuLock;
    }
    // Everything is enabled first and the field and zone rules then take buttons away again, so a
    // rule that no longer applies leaves nothing disabled.
    for (MCheckButton *button : m_Buttons)
        if (button)
            button->Enable(true);
    if (g_RaCEnvDB.IsNoOptionField(GetCurrentFieldID()))
        if (MCheckButton *options = Button(ENTRY_OPTIONS))
            options->Enable(false);
    if (static_cast<int>(GetZoneType()) == ZONE_TYPE_3)
        for (int entry : {ENTRY_SHOP, ENTRY_PHONE, ENTRY_CLUB})
            if (MCheckButton *button = Button(entry))
                button->Enable(false);
    return m_MenuLock;
}

bool RaCGameMainMenuFrame::IsSelectReady() const
{
    // The comparison is strict: a selection exactly SELECT_INTERVAL after the last one is still
    // refused.
    return m_SelectTimer.GetTime() - m_LastSelectTime > SELECT_INTERVAL;
}

bool RaCGameMainMenuFrame::CanOpenGlintShop()
{
    // Three conditions must all hold: the zone is the field, none of the blocking windows is
    // shown, and the game detail for the shop block is 0.
    if (static_cast<int>(GetZoneType()) != ZONE_FIELD)
        return false;
    for (const char *blocker : SHOP_BLOCKERS)
        if (IsWindowShown(blocker))
            return false;
    return GetGameDetail(GAME_DETAIL_SHOP_BLOCK) == 0;
}

bool RaCGameMainMenuFrame::CanEditQuickSlots()
{
    // Guards both drop methods. It also prints the reason for the player, so it belongs in a real
    // attempt to edit and not in a silent query.
    if (IsWindowShown(WEAPON_FRAME))
    {
        RaAddRedText(TEXT_WEAPON_WINDOW_OPEN);
        return false;
    }
    if (IsWindowShown(TRADE_FRAME))
    {
        RaAddRedText(TEXT_TRADE_WINDOW_OPEN);
        return false;
    }
    return true;
}

void RaCGameMainMenuFrame::SelectMenu(int entry, int playSound)
{
    // The buttons are indexed by the entry: anything else would read past them.
    if (entry < ENTRY_SHOP_CLOSED || entry > ENTRY_NO_WINDOW)
    {
        g_Log.Print("RaCGameMainMenuFrame::SelectMenu: entry %d out of range, ignored\n", entry);
        return;
    }
    // InitFrame sets this flag; until then the buttons have not been looked up.
    if (!m_Enabled)
        return;
    if (m_CurEntry == ENTRY_NONE && entry == ENTRY_NONE)
    {
        // Closing releases a lock even when no entry is open: a mode entered again within half a
        // second leaves its lock set and its entry closed, and the mode's leave closes with 0.
        if (m_MenuLock)
        {
            m_MenuLock = 0;
            UpdateMenuButtons();
            BringToFront();
        }
        return;
    }
    // This call does the actual closing. With the inventory open, SetMenuLock(0) clears the lock
    // and selects the inventory again, which toggles it shut and sets m_CurEntry to ENTRY_NONE.
    // That inner selection also restarts the wait, so the outer one ends at IsSelectReady. If the
    // wait was still running, the lock is released but the entry stays open.
    if (m_CurEntry != ENTRY_NONE && entry == ENTRY_NONE)
        SetMenuLock(0);
    // Runs before the wait is tested, so the buttons take their current enabled states even when
    // the selection itself is refused.
    if (UpdateMenuButtons())
        return;
    // A shop request in flight blocks every selection, because the shop's begin and end are
    // requests to the server and a second change must not overtake the first.
    if (!IsSelectReady() || ShopRequestPending())
        return;
    // Set before the blocking record is tested, so an attempt refused there restarts the wait too.
    m_LastSelectTime = m_SelectTimer.GetTime();
    // A nonzero first value in this record bars the shop, club and phone. The return comes before
    // CloseEntry, so the entry that is open now stays open; other entries are not affected.
    const auto *blocking = static_cast<const int32_t *>(SlotRecord(SLOT_BLOCKING_RECORD));
    if (blocking && *blocking != 0 && (entry == ENTRY_SHOP || entry == ENTRY_CLUB || entry == ENTRY_PHONE))
    {
        for (int button : {ENTRY_PHONE, ENTRY_CLUB, ENTRY_SHOP})
            CheckButton(button, false);
        return;
    }
    if (playSound)
        PlayUISound(UI_SOUND_OK);
    // Kept for OpenEntry: a refused shop brings the inventory back if that was the entry just
    // closed.
    const int previous = m_CurEntry;
    // Has to come before the comparison, because it also turns ENTRY_SHOP_CLOSED into ENTRY_NONE.
    // Selecting the open entry closes it: with the status window open, a second click on status
    // hides it here, the entries match, and the result is ENTRY_NONE.
    CloseEntry(entry);
    if (entry == m_CurEntry)
        entry = ENTRY_NONE;
    else
        OpenEntry(entry, previous);
    // Taken from entry only now, because OpenEntry may have changed it. ShowHeadUpFrames reads
    // m_CurEntry, so it has to come after this line.
    m_CurEntry = entry;
    ShowHeadUpFrames();
}

void RaCGameMainMenuFrame::ReselectMenu(int entry)
{
    // Going on with the open entry would toggle it shut, since SelectMenu treats a repeated entry
    // as a close.
    if (entry == m_CurEntry)
        return;
    // Moves the last selection two intervals into the past, so that IsSelectReady sees a gap of
    // twice SELECT_INTERVAL and passes. The lock and a pending shop request can still refuse the
    // selection.
    m_LastSelectTime = m_SelectTimer.GetTime() - 2 * SELECT_INTERVAL;
    SelectMenu(entry, entry != ENTRY_NONE ? 1 : 0);
}

void RaCGameMainMenuFrame::CloseEntry(int &entry)
{
    // Closes what m_CurEntry names, not what entry asks for. The reference is there for the shop:
    // its value tells how the shop closed and is normalised at the end.
    switch (m_CurEntry)
    {
    case ENTRY_SHOP:
        // The server is told only when the player leaves the shop. With ENTRY_SHOP_CLOSED the shop
        // has ended already, so no end request goes out and the pending flag stays as it was.
        if (entry != ENTRY_SHOP_CLOSED)
        {
            UICallRaCGlintItemShopMgrSetRequestPending(1);
            if (RaCSvrRequestSender *sender = Sender())
                sender->SendGlintShopEndReq();
        }
        break;
    case ENTRY_STATUS:
        ShowWindow(STATUS_FRAME, false);
        CheckButton(ENTRY_STATUS, false);
        break;
    case ENTRY_QUEST:
        ShowWindow(QUEST_FRAME, false);
        CheckButton(ENTRY_QUEST, false);
        break;
    case ENTRY_INVENTORY:
        ShowWindow(INVENTORY_FRAME, false);
        CheckButton(ENTRY_INVENTORY, false);
        break;
    case ENTRY_CLUB:
        ShowWindow(CLUB_FRAME, false);
        CheckButton(ENTRY_CLUB, false);
        for (const char *board : CLUB_BOARDS)
            ShowWindow(board, false);
        // Lifts any disabling of the notice band when the club closes, so that it does not outlast
        // the club window.
        if (auto *band = dynamic_cast<RaCNotifyMsgFrame *>(FindElement(ELEMENT_NOTICE_BAND)))
            band->SetDisabled(0);
        break;
    case ENTRY_PHONE:
        ShowWindow(PHONE_FRAME, false);
        CheckButton(ENTRY_PHONE, false);
        break;
    case ENTRY_OPTIONS:
        PostMsg(SENDER_UI, RECEIVER_ENGINE, MSG_OPTIONS_CLOSED, 0, DWORD_PTR{0}, DWORD_PTR{0});
        ShowWindow(OPTIONS_FRAME, false);
        CheckButton(ENTRY_OPTIONS, false);
        break;
    default:
        break;
    }
    // -1 only says how the shop closed; it never becomes the current entry.
    if (entry == ENTRY_SHOP_CLOSED)
        entry = ENTRY_NONE;
}

void RaCGameMainMenuFrame::OpenEntry(int &entry, int previous)
{
    // The status tooltip is a window of its own and could be up when a menu entry opens, so the
    // tooltip state is reset and the stone tooltip beside it hidden.
    if (IsWindowShown(STATUS_TOOLTIP))
    {
        ReenableToolTips();
        if (IsWindowShown(STONE_TOOLTIP))
            ShowWindow(STONE_TOOLTIP, false);
    }
    switch (entry)
    {
    case ENTRY_SHOP:
        if (CanOpenGlintShop())
        {
            // Must be read before the id is set back to -1 below. That reset makes sure the same
            // proposal is not refused a second time when the shop is opened again.
            const int alarm = PendingTradeAlarmId();
            if (alarm != -1)
            {
                // A trade proposal cannot wait while the shop is open: it is refused first.
                if (RaCSvrRequestSender *sender = Sender())
                    sender->SendTradeResponseAns(0);
                UICallRaCAlmMsgMgrRemoveAlmMsg(alarm);
                UICallRaCGlintItemShopMgrSetPendingTradeAlarmId(-1);
            }
            CheckButton(ENTRY_SHOP, true);
            // No window is shown here, only a request sent. While this flag is set SelectMenu
            // turns down further selections.
            UICallRaCGlintItemShopMgrSetRequestPending(1);
            if (RaCSvrRequestSender *sender = Sender())
                sender->SendGlintShopBeginReq();
        }
        else
        {
            // The caller stores the changed entry. Example: the inventory is open and the shop is
            // clicked outside the field; CloseEntry has already hidden the inventory, so it is
            // shown again and stays the current entry. From any other entry the menu ends up
            // closed.
            entry = ENTRY_NONE;
            CheckButton(ENTRY_SHOP, false);
            RaAddRedText(TEXT_SHOP_REFUSED, RED_OPAQUE);
            if (previous == ENTRY_INVENTORY)
            {
                entry = ENTRY_INVENTORY;
                ShowInvenFrame(true);
            }
        }
        break;
    case ENTRY_STATUS:
        if (auto *status = dynamic_cast<RaCGameAvatarStatusFrame *>(FindWindow(STATUS_FRAME)))
        {
            // Shows the tab that was current before again. The weapon type is then taken from the
            // equipped weapon, which drops a different weapon row chosen on the bar.
            status->ShowTab(status->GetCurTab());
            UpdateWeaponType();
            ShowWindow(STATUS_FRAME, true);
            CheckButton(ENTRY_STATUS, true);
            ShowGameHelp(HELP_STATUS);
        }
        break;
    case ENTRY_QUEST:
        if (RaCFrameCommon *quest = FindWindow(QUEST_FRAME))
        {
            quest->ResetFrame();
            ShowWindow(QUEST_FRAME, true);
            CheckButton(ENTRY_QUEST, true);
        }
        break;
    case ENTRY_INVENTORY:
        // The phone can be up without being the current entry, because ShowPhoneFrame leaves
        // m_CurEntry alone; CloseEntry would then not have hidden it.
        if (IsWindowShown(PHONE_FRAME))
            ShowPhoneFrame(false);
        // Picks tab 1 while the crystal window is shown and tab 0 otherwise, and does so before
        // the window appears.
        if (FindWindow(INVENTORY_FRAME))
            UICallRaCGameInvenFrameSelectTab(IsWindowShown(CRYSTAL_FRAME) ? 1 : 0);
        ShowWindow(INVENTORY_FRAME, true);
        CheckButton(ENTRY_INVENTORY, true);
        ShowGameHelp(HELP_INVENTORY);
        break;
    case ENTRY_CLUB:
        // Only posts a message to the UI: the window is not shown and the button not checked at
        // this point. In this class ShowClubFrame does both, and ShowPhoneFrame does the same for
        // the phone below.
        PostMsg(SENDER_UI, SENDER_UI, MSG_OPEN_CLUB, 0, DWORD_PTR{0}, DWORD_PTR{0});
        ShowGameHelp(HELP_CLUB);
        break;
    case ENTRY_PHONE:
        if (IsWindowShown(INVENTORY_FRAME))
            ShowInvenFrame(false);
        PostMsg(SENDER_UI, SENDER_UI, MSG_OPEN_PHONE, 0, DWORD_PTR{0}, DWORD_PTR{0});
        ShowGameHelp(HELP_PHONE);
        break;
    case ENTRY_OPTIONS:
        ShowWindow(OPTIONS_FRAME, true);
        if (RaCFrameCommon *options = FindWindow(OPTIONS_FRAME))
        {
            options->ResetFrame();
            CheckButton(ENTRY_OPTIONS, true);
            ShowGameHelp(HELP_OPTIONS);
        }
        break;
    default:
        break;
    }
}

void RaCGameMainMenuFrame::ShowHeadUpFrames()
{
    const int zone = static_cast<int>(GetZoneType());
    auto element = [this](int id, bool show) {
        if (RaCResizeFrame *found = FindElement(id))
            found->SetVisible(show);
    };
    // The minimap and its companions share the screen with the menu windows: they come back when
    // no entry is open and go away when one is. ENTRY_NO_WINDOW counts as nothing open.
    if (m_CurEntry == ENTRY_NONE || m_CurEntry == ENTRY_NO_WINDOW)
    {
        // While the bar itself is hidden nothing is brought back. The hiding further down has no
        // such condition.
        if (!IsVisible())
            return;
        switch (zone)
        {
        case ZONE_TYPE_2:
            ShowWindow(MINIMAP_FRAME, true);
            ShowWindow(DROP_CATEGORY_FRAME, true);
            ShowWindow("RaCGameEpisodeUserList", true);
            element(ELEMENT_2, true);
            element(ELEMENT_8, true);
            break;
        case ZONE_TYPE_3:
            ShowWindow(MINIMAP_FRAME, false);
            ShowWindow("RaCGameEpisodeUserListFrame", true);
            break;
        case ZONE_TYPE_4:
            ShowWindow(MINIMAP_FRAME, true);
            ShowWindow(DROP_CATEGORY_FRAME, true);
            element(ELEMENT_2, true);
            break;
        default:
            ShowWindow(MINIMAP_FRAME, true);
            break;
        }
        return;
    }
    ShowWindow(MINIMAP_FRAME, false);
    if (zone == ZONE_TYPE_2 || zone == ZONE_TYPE_4)
    {
        ShowWindow(DROP_CATEGORY_FRAME, false);
        element(ELEMENT_2, false);
    }
    else if (zone == ZONE_TYPE_3)
        ShowWindow("RaCGameEpisodeUserListFrame", false);
}

void RaCGameMainMenuFrame::ShowPhoneFrame(bool show)
{
    // Changes the window and its button but not m_CurEntry, so the menu's idea of the open entry
    // stays the same. The button is set even if the window was already in the wanted state. The
    // inventory and club versions work alike.
    if (show)
        ShowWindow(PHONE_FRAME, true);
    else if (IsWindowShown(PHONE_FRAME))
        ShowWindow(PHONE_FRAME, false);
    CheckButton(ENTRY_PHONE, show);
}

void RaCGameMainMenuFrame::ShowInvenFrame(bool show)
{
    if (show)
        ShowWindow(INVENTORY_FRAME, true);
    else if (IsWindowShown(INVENTORY_FRAME))
        ShowWindow(INVENTORY_FRAME, false);
    CheckButton(ENTRY_INVENTORY, show);
}

void RaCGameMainMenuFrame::ShowClubFrame(bool show)
{
    if (show)
        ShowWindow(CLUB_FRAME, true);
    else if (IsWindowShown(CLUB_FRAME))
        ShowWindow(CLUB_FRAME, false);
    CheckButton(ENTRY_CLUB, show);
}

void RaCGameMainMenuFrame::SetMenuLock(int lock)
{
    // The lock is stored first because both paths below read it. With a nonzero lock SelectMenu
    // only refreshes the buttons and stops, so the open entry remains. With 0 it runs through and
    // toggles the open entry shut, provided that the wait is over and no shop request is pending.
    m_MenuLock = lock;
    // With no entry open there is nothing to reselect (a close with 0 would release the lock): the
    // buttons follow the lock.
    if (m_CurEntry == ENTRY_NONE)
        UpdateMenuButtons();
    else
        SelectMenu(m_CurEntry, 0);
    BringToFront();
}

void RaCGameMainMenuFrame::ResetMenu()
{
    // Written directly instead of through SetMenuLock(0), which would also close the open entry.
    m_MenuLock = 0;
    UpdateMenuButtons();
    UpdateWeaponType();
}

void RaCGameMainMenuFrame::UpdateWeaponType()
{
    // Makes the bar show the skills of the weapon in hand. SetSkillWeaponType can show another
    // weapon's row, which FillSlots then draws grey.
    m_SkillWeaponType = EquippedWeaponType();
    BringToFront();
}

void RaCGameMainMenuFrame::SetSkillWeaponType(int type)
{
    m_SkillWeaponType = type;
    BringToFront();
}

void RaCGameMainMenuFrame::OnGlintShopClosed()
{
    if (m_CurEntry != ENTRY_SHOP)
        return;
    // Changes the state directly: SelectMenu would apply the wait and the pending check, and a
    // shop that has already closed must not be held up by either.
    m_CurEntry = ENTRY_NONE;
    CheckButton(ENTRY_SHOP, false);
}

void RaCGameMainMenuFrame::CloseShopSidePanels()
{
    CheckButton(ENTRY_SHOP, false);
    // These two go through the helpers that leave m_CurEntry as it is, so no selection is made and
    // no wait starts.
    ShowPhoneFrame(false);
    ShowInvenFrame(false);
}

void RaCGameMainMenuFrame::StartItemCoolTime(float seconds)
{
    // The element starts nothing for 0, a negative time or NaN.
    if (RaCSkillCoolTimeFrame *coolTime = CoolTimeElement())
        coolTime->StartCoolTime(seconds);
}

void RaCGameMainMenuFrame::PlaceCoolTimeSlots()
{
    RaCSkillCoolTimeFrame *coolTime = CoolTimeElement();
    if (!coolTime)
        return;
    // Slot positions are relative to this frame and the frame's to its parent, so all three are
    // added for the cool time element. A slot at (10, 20) in a frame at (424, 668) under a parent
    // at (0, 0) is passed on as (434, 688).
    POINT origin = {};
    GetPosition(&origin);
    if (MIBase2D *parent = GetParent())
    {
        POINT parentPosition = {};
        parent->GetPosition(&parentPosition);
        origin.x += parentPosition.x;
        origin.y += parentPosition.y;
    }
    // Starts at 1: slot 0 holds the weapon's own skill and gets no cool time position.
    for (int k = 1; k < SLOTS; ++k)
        if (MIBase2D *slot = FindChildById(AddToHexId(ID_FIRST_SKILL_SLOT, k)))
        {
            POINT at = {};
            slot->GetPosition(&at);
            coolTime->AddSlotPosition(static_cast<float>(at.x) + static_cast<float>(origin.x),
                                      static_cast<float>(at.y) + static_cast<float>(origin.y));
        }
}

void RaCGameMainMenuFrame::ToggleQuickSlots()
{
    PlayUISound(UI_SOUND_OK);
    m_QuickBarShown = !m_QuickBarShown;
    if (RaCSkillCoolTimeFrame *coolTime = CoolTimeElement())
        coolTime->SetVisible(m_QuickBarShown != 0);
    // A tooltip may belong to a slot that has just vanished, so the tooltip state is reset when
    // the bar is folded away.
    if (!m_QuickBarShown)
        ReenableToolTips();
    BringToFront();
}

void RaCGameMainMenuFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    // The cool time element is not a child of this frame and has to follow it by hand. It shows
    // only when both the frame and the quick bar do, so a folded bar stays folded when the frame
    // returns.
    if (RaCSkillCoolTimeFrame *coolTime = CoolTimeElement())
        coolTime->SetVisible(show && m_QuickBarShown);
    if (!m_QuickBarShown)
        ReenableToolTips();
}

int RaCGameMainMenuFrame::GetOpenMenu() const
{
    return m_CurEntry;
}

int RaCGameMainMenuFrame::GetSkillWeaponType() const
{
    return m_SkillWeaponType;
}

int RaCGameMainMenuFrame::GetMarkedSkillSlot() const
{
    return m_MarkedSkillSlot;
}

void RaCGameMainMenuFrame::SetMarkedSkillSlot(int slot)
{
    // Stores the slot only; the marker pictures change the next time FillSlots runs. -1 marks
    // none.
    m_MarkedSkillSlot = slot;
}

int RaCGameMainMenuFrame::IsMenuEnabled() const
{
    return m_Enabled;
}

int RaCGameMainMenuFrame::IsQuickBarShown() const
{
    return m_QuickBarShown;
}

int RaCGameMainMenuFrame::GetMenuLock() const
{
    return m_MenuLock;
}

// ---- the bar --------------------------------------------------------------------------------------

void RaCGameMainMenuFrame::BringToFront()
{
    RaCFrameCommon::BringToFront();
    // Without an inventory there is no weapon or item to show, so only the order of the frames
    // changes.
    if (!RaOwnInventory())
        return;
    // Indexed by weapon type - 1, so type 1 belongs to ID_WEAPON_1. The type is range checked
    // below before it is used as an index, because it is 0 without a weapon and setters store any
    // value.
    const int32_t weaponButtons[WEAPON_TYPES] = {ID_WEAPON_1, ID_WEAPON_2, ID_WEAPON_3, ID_WEAPON_4};
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (id == ID_QUICK_BAR)
        {
            child->Enable(!m_MenuLock);
            if (auto *button = RaControlAs<MButton>(child))
                button->SetCheck(m_QuickBarShown != 0);
        }
        else if (id == ID_FIRST_MENU_BUTTON + ENTRY_OPTIONS - 1)
        {
            if (g_RaCEnvDB.IsNoOptionField(GetCurrentFieldID()))
                child->Enable(false);
            else
            {
                // While locked the options button works only if options is the open entry, the
                // same rule that UpdateMenuButtons keeps.
                child->Enable(!m_MenuLock || m_CurEntry == ENTRY_OPTIONS);
                if (auto *button = RaControlAs<MButton>(child))
                    button->SetCheck(m_CurEntry == ENTRY_OPTIONS);
            }
        }
        else if (RaControlAs<MStatic>(child))
            child->Show(m_QuickBarShown != 0); // the slots are statics too
        else if (std::find(std::begin(weaponButtons), std::end(weaponButtons), id) != std::end(weaponButtons))
        {
            // At most one weapon button is visible, the one for the row being shown; with a type
            // outside the range all of them are hidden.
            const bool current = m_SkillWeaponType >= 1 && m_SkillWeaponType <= WEAPON_TYPES &&
                                 weaponButtons[m_SkillWeaponType - 1] == id;
            child->Show(current && m_QuickBarShown);
        }
    }
    // Skipped while the bar is folded: the slots are hidden then, and unfolding calls this method
    // again.
    if (m_QuickBarShown)
        FillSlots();
}

void RaCGameMainMenuFrame::FillSlots()
{
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    // The equipped type is fetched once and compared with m_SkillWeaponType for each skill slot;
    // the two differ whenever the player looks at another weapon's row.
    const int equipped = EquippedWeaponType();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (auto *slot = RaControlAs<RaCRenderStatic>(child))
        {
            RaCIconHolder &holder = slot->m_IconHolder;
            if (const int k = SlotIndex(id, ID_FIRST_ITEM_SLOT); k >= 0)
            {
                // The label follows the number keys: slot 0 shows 1, slot 1 shows 2, and the last
                // slot shows 0.
                holder.SetHotKey(k < SLOTS - 1 ? k + 1 : 0);
                // Without a hot key manager the slot is treated as empty, and all zeros clear its
                // icon.
                const RaITEMINFO *item = keys ? keys->GetItemHotKeyItem(k) : nullptr;
                if (!item)
                    holder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
                else
                {
                    // Premium items of this period kind are passed with a count of 0 instead of
                    // their stored count.
                    const bool uncounted = item->itemCate == KIND_PREMIUM && item->periodKind == 2;
                    holder.UpdateIconHolder(item->itemCate, item->itemType, uncounted ? 0 : item->count, item->bEquip,
                                            item->bEquip, 0);
                }
            }
            else if (const int s = SlotIndex(id, ID_FIRST_SKILL_SLOT); s >= 0)
            {
                holder.SetHotKey(SKILL_KEY_F1 + s);
                const RaITEMINFO *skill = keys ? keys->GetSkillHotKey(m_SkillWeaponType, s) : nullptr;
                if (!skill)
                {
                    holder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
                    continue;
                }
                // Skills of a weapon that is not in hand are drawn grey but stay in their slots.
                const int grey = equipped != m_SkillWeaponType ? 1 : 0;
                // Slot 0 is drawn by the item type itself, while the other slots go through the
                // skill table to the description id. Using one path for both would look up the
                // wrong picture.
                if (s == 0)
                    holder.UpdateIconHolder(KIND_SKILL, skill->itemType, 0, 0, grey, 0);
                else if (const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skill->itemType))
                    holder.UpdateIconHolder(KIND_SKILL, param->nDescID, skill->count, 0, grey, 0);
            }
        }
        else if (auto *marker = RaControlAs<MStatic>(child))
        {
            const int k = SlotIndex(id, ID_FIRST_MARKER);
            // Other statics on the bar are not markers and keep their picture.
            if (k < 0)
                continue;
            MIPlayer *picture = marker->GetImage();
            // Each marker is switched off before the marked one is switched on, so moving the mark
            // needs no memory of the old slot.
            if (picture)
                picture->SetFrame(MARKER_OFF);
            if (k == m_MarkedSkillSlot)
            {
                if (picture)
                    picture->SetFrame(MARKER_ON);
                marker->Show(true);
            }
        }
    }
}

void RaCGameMainMenuFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    const int32_t id = control->GetControlID();
    // Buttons need only a placement, since their text was set as the control's string in
    // InitFrame.
    if (id >= ID_FIRST_MENU_BUTTON && id <= ID_QUICK_BAR)
    {
        request->nPlacement = BUTTON_TOOLTIP_PLACEMENT;
        return;
    }
    if (!RaControlAs<RaCRenderStatic>(control))
        return;
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    if (!keys)
        return;
    if (const int k = SlotIndex(id, ID_FIRST_ITEM_SLOT); k >= 0)
    {
        const RaITEMINFO *item = keys->GetItemHotKeyItem(k);
        if (!item)
            return;
        // From here on the item slot supplies its own tooltip window. bShow is set only for the
        // kinds handled below, so an item of another kind does not ask to be shown.
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->pAnchor = control;
        request->nDelayMs = 0;
        const int kind = UICallRaCItemDescDataGetItemDescKind(item);
        if (kind >= 1 && kind <= 9)
        {
            // The description data is filled before the status window is shown, since the call
            // that shows it gets only the kind and the position, not the item.
            UICallRaCItemDescDataSetItemDescData(item, kind, 14, 16);
            RaCFrameCommon *frame = FindWindow(STATUS_TOOLTIP);
            const int32_t y = StatusTooltipY(kind);
            // Kind 9 is passed on as 10 but keeps the height computed for 9, so an item of kind 9
            // shows as kind 10 at y 135.
            UICallRaCGameItemCommonStatusDescFrameShowStatus(frame, kind == 9 ? 10 : kind, STATUS_TOOLTIP_X, y);
            request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
            request->ptOffset = {STATUS_TOOLTIP_X, y};
            request->bShow = true;
        }
        else if (kind == 12)
        {
            RaCFrameCommon *frame = FindWindow(ITEM_TOOLTIP);
            UICallRaCGameItemDescFrameShowItemDesc(frame, item, 0, 0.0f);
            request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
            request->ptOffset = {ITEM_TOOLTIP_X, ITEM_TOOLTIP_Y};
            request->bShow = true;
        }
        return;
    }
    if (const int s = SlotIndex(id, ID_FIRST_SKILL_SLOT); s >= 0)
    {
        // Uses the row being shown, not the equipped weapon, so the tooltip matches the icon under
        // the pointer.
        const RaITEMINFO *skill = keys->GetSkillHotKey(m_SkillWeaponType, s);
        RaCFrameCommon *frame = skill ? FindWindow(SKILL_TOOLTIP) : nullptr;
        if (!frame)
            return;
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->pAnchor = control;
        request->ptOffset = {SKILL_TOOLTIP_X, SKILL_TOOLTIP_Y};
        request->nDelayMs = 0;
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        if (s == 0)
            UICallRaCGameSkillItemDescFrameSetCommonSkill(frame, skill->itemType);
        else
        {
            UICallRaCGameSkillItemDescFrameSetSkill(frame, skill->itemType);
            const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skill->itemType);
            // Skills below the last level use a different height. Without a parameter record the
            // offset set above stays in force.
            if (param && param->nLevel < LAST_SKILL_LEVEL)
                request->ptOffset = {SKILL_TOOLTIP_X, SKILL_TOOLTIP_Y_BELOW_LAST};
        }
        request->bShow = true;
    }
}

bool RaCGameMainMenuFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_CLICK || !sender)
        return RaCFrameCommon::OnNotify(sender, code);
    // A click can reach a disabled menu button. Its check mark is taken off and no entry is
    // selected.
    if (RaControlAs<MCheckButton>(sender) && !sender->IsEnabled())
    {
        if (auto *button = RaControlAs<MCheckButton>(sender))
            button->SetCheck(false);
        return RaCFrameCommon::OnNotify(sender, code);
    }
    const int32_t id = sender->GetControlID();
    int next = 0;
    // Button ids follow the entry order from 1, so the button at ID_FIRST_MENU_BUTTON + 1 selects
    // entry 2.
    if (id >= ID_FIRST_MENU_BUTTON && id < ID_FIRST_MENU_BUTTON + MENU_BUTTONS)
        SelectMenu(id - ID_FIRST_MENU_BUTTON + 1, 1);
    else if (id == ID_QUICK_BAR)
        ToggleQuickSlots();
    else if (id == ID_WEAPON_1)
        next = 2;
    else if (id == ID_WEAPON_2)
        next = 3;
    else if (id == ID_WEAPON_3)
        next = 4;
    else if (id == ID_WEAPON_4)
        next = 1;
    // Only the current weapon's button is visible, so a click moves on to the next type: 1 to 2, 2
    // to 3, 3 to 4 and 4 back to 1. This changes the row shown on the bar, not the equipped
    // weapon.
    if (next)
    {
        PlayUISound(UI_SOUND_OK);
        // The mark is a slot number in the row that is being left, so it would point at an
        // unrelated skill in the new one.
        m_MarkedSkillSlot = -1;
        m_SkillWeaponType = next;
        // Keeps the skill list on the same weapon as the bar, so that skills dragged from it match
        // the row they land in. If the status window or its skill body is missing, only the bar
        // changes.
        if (auto *status = dynamic_cast<RaCGameAvatarStatusFrame *>(FindWindow(STATUS_FRAME)))
            if (auto *skills = dynamic_cast<RaCGameAvatarStatusSkillFrame *>(
                    status->GetBody(RaCGameAvatarStatusSkillFrame::s_Class.classId)))
                skills->SelectWeaponTab(next);
        BringToFront();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- dragging -------------------------------------------------------------------------------------

MIBase2D *RaCGameMainMenuFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

bool RaCGameMainMenuFrame::OnLButtonDown(const POINT *pt)
{
    MIBase2D *child = ChildAt(pt);
    RaCItemUseStatus *use = RaCItemUseStatus::GetSingletonPtr();
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    // No drag starts while an item is being used. Controls that are not slots take the normal
    // path, so the buttons keep their clicks.
    if (!child || (use && use->m_bUsing) || !drag || !keys || !RaControlAs<RaCRenderStatic>(child))
        return MFrame::OnLButtonDown(pt);
    const int32_t id = child->GetControlID();
    const RaITEMINFO *entry = nullptr;
    // One variable serves both rows, so the index stored in the drag manager does not tell which
    // row it came from. The drop methods tell them apart by the item category.
    int k = SlotIndex(id, ID_FIRST_ITEM_SLOT);
    if (k >= 0)
        entry = keys->GetItemHotKeyItem(k);
    else if ((k = SlotIndex(id, ID_FIRST_SKILL_SLOT)) >= 0)
        entry = keys->GetSkillHotKey(m_SkillWeaponType, k);
    if (!entry)
        return MFrame::OnLButtonDown(pt);
    // All three have to be set together: the drop reads the item, the state that names the source
    // and the slot index.
    drag->SetDragItem(entry);
    drag->SetState(IDM_STATE_QUICK_SLOT);
    drag->SetIndex(k);
    BringToFront();
    return true;
}

bool RaCGameMainMenuFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (!drag)
        return MFrame::OnLButtonUp(pt);
    MIBase2D *child = ChildAt(pt);
    const int state = drag->GetState();
    const RaITEMINFO *dragged = drag->GetDragItem();
    // The dragged record may be a hot key that the drop changes.
    const RaITEMINFO copy = dragged ? *dragged : RaITEMINFO{};
    // Ends the drag before it is known whether the drop will work, so a failed drop leaves nothing
    // on the pointer. From here the old pointer is only tested for null and the copy is used for
    // the rest.
    drag->SetDragItem(nullptr);
    if (dragged && child && RaControlAs<RaCRenderStatic>(child))
    {
        const int32_t id = child->GetControlID();
        if (const int k = SlotIndex(id, ID_FIRST_ITEM_SLOT); k >= 0)
            DropOnItemSlot(k, copy, state, drag->GetIndex());
        else if (const int s = SlotIndex(id, ID_FIRST_SKILL_SLOT); s >= 0)
            DropOnSkillSlot(s, copy, state, drag->GetIndex());
    }
    return MFrame::OnLButtonUp(pt);
}

bool RaCGameMainMenuFrame::DropOnItemSlot(int slot, const RaITEMINFO &dragged, int state, int source)
{
    // Accepts entries from the quick slots or the inventory. The result is true only when the drop
    // was carried out.
    if (state != IDM_STATE_QUICK_SLOT && state != IDM_STATE_INVENTORY)
        return false;
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    if (!keys || !CanEditQuickSlots())
        return false;
    if (state == IDM_STATE_QUICK_SLOT)
    {
        // A skill slot's entry dragged here would swap item slots by the skill slot's index.
        if (slot == source || dragged.itemCate == KIND_SKILL)
            return false;
        PlayUISound(UI_SOUND_EQUIP);
        // An occupied target trades places with the source slot; an empty one is simply set.
        // Dragging slot 2 onto a filled slot 5 swaps 2 and 5.
        if (keys->GetItemHotKeyItem(slot))
            keys->SwapItemHotKeys(source, slot);
        else
            keys->SetItemHotKey(slot, dragged.itemCate, &dragged);
        BringToFront();
        return true;
    }
    // Tested only for inventory items: an entry dragged from a quick slot had to pass this to get
    // there by a drop.
    if (!MayTakeHotKey(dragged))
    {
        RaAddRedText(TEXT_NOT_IN_QUICK_SLOT);
        return false;
    }
    PlayUISound(UI_SOUND_EQUIP);
    keys->SetItemHotKey(slot, dragged.itemCate, &dragged);
    BringToFront();
    return true;
}

bool RaCGameMainMenuFrame::DropOnSkillSlot(int slot, const RaITEMINFO &dragged, int state, int source)
{
    // Takes skills only, from a skill slot or from the skill list. The category is checked first
    // because an item slot's entry has the same drag state.
    if (dragged.itemCate != KIND_SKILL || (state != IDM_STATE_QUICK_SLOT && state != IDM_STATE_SKILL_LIST))
        return false;
    RaCHotKeyMgr *keys = RaCHotKeyMgr::GetSingletonPtr();
    if (!keys || !CanEditQuickSlots())
        return false;
    // Slot 0 is the weapon's own skill: it takes no dropped skill.
    if (slot == 0 || (state == IDM_STATE_QUICK_SLOT && slot == source))
        return false;
    if (state == IDM_STATE_QUICK_SLOT)
    {
        PlayUISound(UI_SOUND_EQUIP);
        // Both slots are in the row being shown, so a move never crosses from one weapon's skills
        // to another's.
        if (keys->GetSkillHotKey(m_SkillWeaponType, slot))
            keys->SwapSkillHotKeys(m_SkillWeaponType, source, slot);
        else
            keys->SetSkillHotKey(m_SkillWeaponType, slot, &dragged);
        BringToFront();
        return true;
    }
    // The lists may have been rebuilt during the drag: the skill is found again by its id.
    const RaITEMINFO *live = RaCGameAvatarStatusSkillFrame::FindSkill(dragged.itemType);
    if (!live)
    {
        g_Log.Print("RaCGameMainMenuFrame: skill %d left the skill list during its drag; no slot set\n",
                    dragged.itemType);
        return false;
    }
    const RaSkillParam *param = g_RaCItemDB.FindSkillParam(live->itemType);
    // A skill whose table record forbids quick slots is refused with a notice; one without a
    // record is accepted.
    if (param && param->nSlotKind == SKILL_KIND_NOT_IN_SLOTS)
    {
        RaAddRedText(TEXT_NOT_IN_QUICK_SLOT);
        return false;
    }
    PlayUISound(UI_SOUND_EQUIP);
    // Stores the record just found in the list, not the copy made at the drop, so its values are
    // current.
    keys->SetSkillHotKey(m_SkillWeaponType, slot, live);
    BringToFront();
    return true;
}
