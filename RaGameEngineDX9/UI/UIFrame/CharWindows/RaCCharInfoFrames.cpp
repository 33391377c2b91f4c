// The character context menu and the character information popup.
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "Login/RaCGameAvatarInfo.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameError1Frame.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaUICalls.h"
#include "RaUIMessages.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace RaWindowCodes;

namespace
{
// Handed to the menu's class record below, so a menu can be made from that record alone. The
// object comes from a plain new and is the caller's from then on.
MObject *CreateCharContextMenu()
{
    return new RaCGameCharContextMenu;
}
MObject *CreateCharInfoPopup()
{
    return new RaCCharInfoPopupFrame;
}

enum : int
{
    ALARM_NO_VALUE = 0,
    ALARM_KEPT = 1,
};

// InitFrame stores the control found under name i in m_pEntries[i], which the rest of the menu
// indexes by Entry. The names must therefore stay in the order of that enum.
const char *const ENTRY_NAMES[RaCGameCharContextMenu::ENTRY_COUNT] = {
    "char_context_menu_exchange", "char_context_menu_add_friend", "char_context_menu_phone_call",
    "char_context_menu_namecard", "char_context_menu_charinfo",   "char_context_menu_cancel"};

// In the order of RaCCharInfoPopupFrame::Text: InitFrame pairs the two by index, so a new text
// needs its name at the same position here.
const char *const TEXT_NAMES[RaCCharInfoPopupFrame::TEXT_COUNT] = {"charinfo_text_nickname", "charinfo_text_name",
                                                                   "charinfo_text_school", "charinfo_text_club",
                                                                   "charinfo_text_power"};

const char CLOSE_NAME[] = "destroyer";
const char SCHOOL_YEAR_NAME[] = "char_school_year";
const char POPUP[] = "RaCCharInfoPopupFrame";

// The avatar's display record, null for anything that is no avatar.
const RaAVATARINFO *DispInfo(QxIObject *object)
{
    // Besides fetching the record, this is the test for "still here and an avatar" that SetTarget,
    // Open and OnEnterInfo rely on.
    return object && g_RaGameCalls.pfnGetAvatarDispInfo ? g_RaGameCalls.pfnGetAvatarDispInfo(object) : nullptr;
}

std::string CharacterName(QxIObject *object)
{
    const char *name =
        object && g_RaGameCalls.pfnGetCharacterName ? g_RaGameCalls.pfnGetCharacterName(object) : nullptr;
    return name ? name : "";
}

// A fixed field of a record from the server need not end inside it.
std::string FieldText(const char *field, size_t size)
{
    // The scan stops at the first zero or at the field's size, whichever comes first. A field of 4
    // bytes holding A, B, C, D and no zero gives "ABCD", where building a string from the bare
    // pointer would read on past the field.
    size_t length = 0;
    while (length < size && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

void SetBoxText(MEditBox *box, const char *text)
{
    if (box)
        box->SetText(text);
}
} // namespace

// ---- the context menu ----------------------------------------------------------------------------

MClassRecord RaCGameCharContextMenu::s_Class("RaCGameCharContextMenu", &RaCCustomFrame::s_Class, CreateCharContextMenu,
                                             0x2088500, MClassRecord::REGISTER_LATER);

RaCGameCharContextMenu::RaCGameCharContextMenu() : m_pEntries{}, m_TargetObject(0), m_TargetServerId(0)
{
}

RaCGameCharContextMenu::~RaCGameCharContextMenu() = default;

const MClassRecord *RaCGameCharContextMenu::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameCharContextMenu::GetGroup()
{
    return GROUP;
}

void RaCGameCharContextMenu::InitFrame()
{
    RaCCustomFrame::InitFrame();
    // An entry may end up null here, so each later use of m_pEntries tests the pointer first.
    for (int i = 0; i < ENTRY_COUNT; ++i)
        m_pEntries[i] = RaControlAs<MButton>(FindControl(&MButton::s_Class, ENTRY_NAMES[i]));
    SetHitMode(HIT_CHILDREN_ONLY);
    SetOrder(ORDER);
    m_TargetObject = 0;
    m_TargetServerId = 0;
    // The character-information entry stays as the page gives it, so the popup can be reached.
}

void RaCGameCharContextMenu::Hide()
{
    RaCCustomFrame::Hide();
    m_TargetObject = 0;
    m_TargetServerId = 0;
}

void RaCGameCharContextMenu::ShowAt(int objectID, int x, int y)
{
    // At the pointer, moved back as far as it takes for the whole menu to stay on the screen, where
    // every entry can be reached (a screen of no known size moves nothing).
    unsigned long width = 0, height = 0;
    // Both sizes start at 0 and keep that value if the configuration gives none, which the lambda
    // below takes as an unknown screen.
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // With a screen 800 wide and a menu 150 wide, a click at 700 gives min(700, 650) = 650, so the
    // right edge lands on 800. A menu larger than the screen makes screen - size negative, and the
    // outer max then puts it at 0. The 64-bit types let the sizes be subtracted without overflow.
    const auto inside = [](int value, int64_t size, int64_t screen) {
        if (screen <= 0)
            return value;
        return static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(value, screen - size)));
    };
    const POINT at = {inside(x, rect.right - rect.left, static_cast<int64_t>(width)),
                      inside(y, rect.bottom - rect.top, static_cast<int64_t>(height))};
    SetPosition(&at);
    // The target is set before the menu is shown, so the entries already carry this character's
    // texts and states when it appears.
    SetTarget(objectID);
    Show(true);
}

// The locale string takes the target's name as its argument, so m_TargetName must be set before
// this is called.
std::string RaCGameCharContextMenu::TargetText(int id) const
{
    RaTextArgList args;
    AddTextArg(args, m_TargetName);
    return GetLocaleStringEx(id, &args, NO_LINE_BREAKS, TEXT_COLUMN);
}

void RaCGameCharContextMenu::SetTarget(int objectID)
{
    // A character that is gone or no avatar leaves no target, so only cancel acts.
    m_TargetObject = 0;
    // Both ids are cleared before the lookup, so the early return below can't leave the previous
    // character as the target.
    m_TargetServerId = 0;
    QxCPtr<QxCObject> object = GetObject(objectID);
    if (!DispInfo(object.Get()))
        return;
    // The name has to come before the entry texts: each of them goes through TargetText, which
    // reads m_TargetName.
    m_TargetName = CharacterName(object.Get());
    m_TargetObject = objectID;
    // The object id finds the character in the engine, while the server id is what the friend
    // request and the phone book take. An id of 0 makes OnNotify treat the menu as having no
    // target.
    m_TargetServerId = g_RaGameCalls.pfnGetCharacterServerID ? g_RaGameCalls.pfnGetCharacterServerID(object.Get()) : 0;
    const auto text = [this](Entry entry, int id) {
        if (m_pEntries[entry])
            SetString(m_pEntries[entry], TargetText(id).c_str());
    };
    const auto enable = [this](Entry entry, bool on) {
        if (m_pEntries[entry])
            m_pEntries[entry]->Enable(on);
    };
    text(ENTRY_EXCHANGE, TEXT_EXCHANGE);
    text(ENTRY_NAMECARD, TEXT_NAMECARD);
    text(ENTRY_CHARINFO, TEXT_CHARINFO);
    text(ENTRY_CANCEL, TEXT_CANCEL);
    // Friendship switches two entries in opposite directions: a friend can be phoned but not
    // added, a stranger can be added but not phoned. The texts change along with the states.
    const bool isFriend = UICallRaCPhoneBookIsFriend(m_TargetServerId) != 0;
    text(ENTRY_ADD_FRIEND, isFriend ? TEXT_FRIEND_ADD_FRIEND : TEXT_STRANGER_ADD_FRIEND);
    enable(ENTRY_ADD_FRIEND, !isFriend);
    text(ENTRY_PHONE_CALL, isFriend ? TEXT_FRIEND_PHONE_CALL : TEXT_STRANGER_PHONE_CALL);
    enable(ENTRY_PHONE_CALL, isFriend);
    enable(ENTRY_EXCHANGE, static_cast<int>(GetZoneType()) != ZONE_NO_TRADE);
}

void RaCGameCharContextMenu::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    request->pAnchor = control;
    request->nPlacement = TOOLTIP_PLACEMENT;
}

bool RaCGameCharContextMenu::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_CLICK || !sender)
        return RaCCustomFrame::OnNotify(sender, code);
    // ENTRY_COUNT stands for "no entry matched"; such a click goes on to the frame base like any
    // other notice.
    int entry = ENTRY_COUNT;
    for (int i = 0; i < ENTRY_COUNT; ++i)
        if (m_pEntries[i] && sender == static_cast<MIBase2D *>(m_pEntries[i]))
            entry = i;
    if (entry == ENTRY_COUNT)
        return RaCCustomFrame::OnNotify(sender, code);
    // Cancel is handled ahead of the target test, so the menu can be closed even when it has no
    // target.
    if (entry == ENTRY_CANCEL)
    {
        Hide();
        return true;
    }
    // Without a target the click is used up and the menu stays open.
    if (m_TargetServerId == 0)
        return true;
    switch (entry)
    {
    case ENTRY_ADD_FRIEND:
        ProposeFriend();
        break;
    case ENTRY_PHONE_CALL:
        CallTarget();
        break;
    case ENTRY_EXCHANGE:
        RequestTrade();
        break;
    case ENTRY_CHARINFO:
        OpenCharInfo();
        break;
    default: // the name card does nothing
        break;
    }
    // Hiding comes last because it clears both target ids, and the actions above read them.
    Hide();
    return true;
}

// The text is a locale id, filled in with the target's name by TargetText. The value is 0 for a
// friend proposal or a trade and ALARM_PHONE_VALUE for a call.
void RaCGameCharContextMenu::ShowAlarm(int value, int text) const
{
    UICallRaCAlmMsgMgrShowAlmMsg(ALARM_TYPE, value, "", TargetText(text).c_str(), ALARM_KEPT, ALARM_SHOW_MS);
}

void RaCGameCharContextMenu::ProposeFriend()
{
    ShowAlarm(ALARM_NO_VALUE, TEXT_STRANGER_ADD_FRIEND);
    if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
        requests->SendFriendProposeReq(m_TargetServerId);
}

void RaCGameCharContextMenu::CallTarget()
{
    // The phone takes a position in the friend list, not a server id. It is looked up at the time
    // of the click, and a negative result means the target is not in the list, so no call is made.
    const int index = UICallRaCPhoneBookFindFriendIndex(m_TargetServerId);
    if (index < 0)
        return;
    RaCFrameCommon *phone = RaFindRootFrame(this, "RaCGamePhoneFrame");
    if (!phone)
        return;
    // The alarm waits until both the friend and the phone frame are found, so it doesn't announce
    // a call that isn't placed.
    ShowAlarm(ALARM_PHONE_VALUE, TEXT_FRIEND_PHONE_CALL);
    UICallRaCGamePhoneFrameCallFriend(phone, index);
}

void RaCGameCharContextMenu::RequestTrade()
{
    ShowAlarm(ALARM_NO_VALUE, TEXT_EXCHANGE);
    // A trade names the character by its engine object id, unlike the friend proposal and the
    // call, which go by server id.
    SendMsg(SENDER_UI, SENDER_UI, RAUI_IN_TRADE_REQUEST, m_TargetObject, DWORD_PTR(1), DWORD_PTR(0));
}

void RaCGameCharContextMenu::OpenCharInfo()
{
    // The popup lives in the page that LoadCharInfo loads, so the load must come before the search
    // for the frame.
    RaCFrameRoot *root = GetFrameRoot();
    if (RaCControl *control = root ? root->GetControl() : nullptr)
        control->LoadCharInfo();
    // A page that failed to load gives no popup (the loader logged it).
    if (auto *popup = dynamic_cast<RaCCharInfoPopupFrame *>(RaFindRootFrame(this, POPUP)))
        popup->Open(m_TargetObject);
}

int32_t RaCGameCharContextMenu::GetTargetObject() const
{
    return m_TargetObject;
}

int32_t RaCGameCharContextMenu::GetTargetServerId() const
{
    return m_TargetServerId;
}

const std::string &RaCGameCharContextMenu::GetTargetName() const
{
    return m_TargetName;
}

MButton *RaCGameCharContextMenu::GetEntry(Entry entry) const
{
    return entry >= 0 && entry < ENTRY_COUNT ? m_pEntries[entry] : nullptr;
}

// The text is read from the tooltip texts, keyed by the button itself. A missing button or one
// without a text gives an empty string.
std::string RaCGameCharContextMenu::GetEntryText(Entry entry) const
{
    MButton *button = GetEntry(entry);
    const auto found = button ? m_ToolTipTexts.find(button) : m_ToolTipTexts.end();
    return found == m_ToolTipTexts.end() ? std::string() : found->second;
}

// ---- the character information popup -------------------------------------------------------------

MClassRecord RaCCharInfoPopupFrame::s_Class("RaCCharInfoPopupFrame", &RaCCustomFrame::s_Class, CreateCharInfoPopup,
                                            0x2082310, MClassRecord::REGISTER_LATER);

// Each value is a separate bit, and slot i belongs to the widget numbered i + 1. Index 1, for
// example, is charinfo_character_slot_02 and shows part 4. Reordering the values moves equipment
// between the widgets.
const int32_t RaCCharInfoPopupFrame::SLOT_PARTS[SLOT_COUNT] = {1, 4, 8, 16, 32, 256, 128, 64, 2};

RaCCharInfoPopupFrame::RaCCharInfoPopupFrame()
    : m_pClose(nullptr), m_pSchoolYear(nullptr), m_pTexts{}, m_TargetObject(0), m_Equip{}
{
    m_Slots.reserve(SLOT_COUNT);
}

RaCCharInfoPopupFrame::~RaCCharInfoPopupFrame()
{
    // If FinishFrame has already given the icons back, the records are blank and this does
    // nothing.
    ReleaseEquipIcons();
}

const MClassRecord *RaCCharInfoPopupFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCCharInfoPopupFrame::GetGroup()
{
    return GROUP;
}

void RaCCharInfoPopupFrame::InitFrame()
{
    RaCCustomFrame::InitFrame();
    m_pClose = RaControlAs<MButton>(FindControl(&MButton::s_Class, CLOSE_NAME));
    m_pSchoolYear = RaControlAs<MStatic>(FindControl(&MStatic::s_Class, SCHOOL_YEAR_NAME));
    for (int i = 0; i < TEXT_COUNT; ++i)
        m_pTexts[i] = RaControlAs<MEditBox>(FindControl(&MEditBox::s_Class, TEXT_NAMES[i]));
    // Emptied first, since the loop appends: a second InitFrame would otherwise put its slots
    // behind the old ones and break the match with SLOT_PARTS and m_Equip.
    m_Slots.clear();
    for (int i = 0; i < SLOT_COUNT; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "charinfo_character_slot_%02d", i + 1);
        // A null is stored too, so the index in m_Slots stays the slot number even when a widget
        // is missing.
        m_Slots.push_back(RaControlAs<RaCRenderStatic>(FindControl(&RaCRenderStatic::s_Class, name)));
    }
    unsigned long width = 0, height = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // Half the screen less half the popup: on a screen 1024 wide, a popup 400 wide starts at 512 -
    // 200 = 312.
    const POINT at = {static_cast<int32_t>(width) / 2 - (rect.right - rect.left) / 2,
                      static_cast<int32_t>(height) / 2 - (rect.bottom - rect.top) / 2};
    SetPosition(&at);
    ReleaseEquipIcons();
}

void RaCCharInfoPopupFrame::ResetFrame()
{
    RaCCustomFrame::ResetFrame();
    // With the target cleared, an enter notice that arrives later is ignored by OnEnterInfo.
    m_TargetObject = 0;
}

void RaCCharInfoPopupFrame::FinishFrame()
{
    ReleaseEquipIcons();
    RaCCustomFrame::FinishFrame();
}

// Nothing is shown here. The target is only remembered and the server asked; OnEnterInfo does the
// rest when the notice comes. An object that is no avatar drops the target and undoes the page
// load made by the context menu.
void RaCCharInfoPopupFrame::Open(int objectID)
{
    m_TargetObject = objectID;
    QxCPtr<QxCObject> object = GetObject(objectID);
    if (!DispInfo(object.Get()))
    {
        m_TargetObject = 0;
        PostMsg(SENDER_UI, SENDER_UI, RAUI_IN_UNLOAD_CHAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
        requests->SendEnterOtherCharInfoNtf();
}

void RaCCharInfoPopupFrame::OnEnterInfo()
{
    // The notice may come unasked: only a character asked for is shown.
    if (m_TargetObject == 0)
        return;
    QxCPtr<QxCObject> object = GetObject(m_TargetObject);
    // This test also guards Fill, which uses the display record without checking it for null.
    if (!DispInfo(object.Get()))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Character information: object %d is gone; nothing is shown\n", m_TargetObject);
        m_TargetObject = 0;
        PostMsg(SENDER_UI, SENDER_UI, RAUI_IN_UNLOAD_CHAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
        return;
    }
    SetGameDetail(DETAIL_OPEN, DETAIL_OPEN_VALUE);
    // Must run before FillEquipment, which blanks m_Equip without giving anything back. If a
    // second enter notice came while icons were held, their references would be lost.
    ReleaseEquipIcons();
    Fill(object.Get());
    FillEquipment(object.Get());
    PlayUISound(UI_SOUND_OK);
    if (auto *menu = dynamic_cast<RaCGameMainMenuFrame *>(RaFindRootFrame(this, "RaCGameMainMenuFrame")))
        menu->SelectMenu(0, 0);
    Activate(true);
    Show(true);
}

// The avatar must have a display record; OnEnterInfo checks that before calling.
void RaCCharInfoPopupFrame::Fill(QxIObject *avatar)
{
    for (MEditBox *box : m_pTexts)
        SetBoxText(box, "");
    const RaAVATARINFO *info = DispInfo(avatar);
    // The nickname box shows the record's title field, and the power box further down shows the
    // level.
    SetBoxText(m_pTexts[TEXT_NICKNAME], FieldText(info->szTitle, sizeof(info->szTitle)).c_str());
    SetBoxText(m_pTexts[TEXT_NAME], CharacterName(avatar).c_str());
    SetBoxText(m_pTexts[TEXT_SCHOOL], RaSchoolName(info->nSchoolID, SCHOOL_NAME_BYTES).c_str());
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
    char power[16];
    std::snprintf(power, sizeof(power), "%d", static_cast<int>(info->nLevel));
    SetBoxText(m_pTexts[TEXT_POWER], power);
    SetBoxText(m_pTexts[TEXT_CLUB], FieldText(info->szGuildName, sizeof(info->szGuildName)).c_str());
    // A grade of 0 from the server sets no frame (never frame -1).
    if (MIPlayer *player = m_pSchoolYear && info->nGrade >= 1 ? m_pSchoolYear->GetImage() : nullptr)
        player->SetFrame(info->nGrade - 1);
}

// Works from blank records, so m_Equip ends up holding just the items whose icons were put into
// slots. Without an inventory every slot is emptied.
void RaCCharInfoPopupFrame::FillEquipment(QxIObject *avatar)
{
    for (RaITEMINFO &equip : m_Equip)
        equip = RaITEMINFO();
    RaCItemInventory *inventory =
        g_RaGameCalls.pfnGetAvatarInventory ? g_RaGameCalls.pfnGetAvatarInventory(avatar) : nullptr;
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (int i = 0; i < SLOT_COUNT && i < static_cast<int>(m_Slots.size()); ++i)
    {
        RaCRenderStatic *slot = m_Slots[i];
        if (!slot)
            continue;
        // Cleared before the item is looked up, so a slot whose part is now bare doesn't keep the
        // icon of the character shown before.
        slot->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        const RaITEMINFO *item =
            inventory ? inventory->GetEquipItem(static_cast<RAEQUIPMENT_PART>(SLOT_PARTS[i])) : nullptr;
        if (!item || item->itemCate == 0)
            continue;
        // The popup's own reference, so the icon outlives the character's inventory.
        if (icons)
            icons->CreateIconTexture(item->itemCate, item->itemType, 0, 0);
        slot->m_IconHolder.UpdateIconHolder(item->itemCate, item->itemType, 0, 0, 0, 0);
        // The copy serves the tooltips and also records which icon to give back: ReleaseEquipIcons
        // reads the category and type from it.
        m_Equip[i] = *item;
    }
}

// Gives back one reference for each item recorded by FillEquipment, then blanks the record.
// Because of that a repeated call releases nothing twice, and InitFrame, FinishFrame, OnEnterInfo
// and the destructor can each call it without knowing whether another already did.
void RaCCharInfoPopupFrame::ReleaseEquipIcons()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (RaITEMINFO &equip : m_Equip)
    {
        if (equip.itemCate != 0 && icons)
            icons->ReleaseIconTexture(equip.itemCate, equip.itemType, 0, 0);
        equip = RaITEMINFO();
    }
}

void RaCCharInfoPopupFrame::OnLeaveInfo()
{
    // Hidden while m_TargetObject is still set, since Show sends its message to that object.
    Show(false);
    SetGameDetail(DETAIL_OPEN, 0);
    PostMsg(SENDER_UI, SENDER_UI, RAUI_IN_UNLOAD_CHAR_INFO, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCCharInfoPopupFrame::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
        requests->SendLeaveOtherCharInfoNtf();
}

void RaCCharInfoPopupFrame::Show(bool show)
{
    RaCCustomFrame::Show(show);
    if (!show)
        if (RaCToolTipMgr *tips = GetToolTipMgr())
        {
            tips->ToolTipSetDisabled(false);
            tips->ToolTipRestartDelay();
        }
    // The target's object id is the receiver of this message, with 1 for shown and 0 for hidden.
    // Clearing the target before hiding would send the message to object 0 instead of the
    // character.
    SendMsg(SENDER_UI, m_TargetObject, MSG_CHARACTER_SHOWN, show ? 1 : 0, DWORD_PTR(0), DWORD_PTR(0));
}

bool RaCCharInfoPopupFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The click on the close button is still passed to the frame base, whose result is returned,
    // unlike in the context menu, where a matched entry ends the handling.
    if (code == NOTIFY_CLICK && sender && m_pClose && sender == static_cast<MIBase2D *>(m_pClose))
        Close();
    return RaCCustomFrame::OnNotify(sender, code);
}

// The result indexes m_Slots, m_Equip and SLOT_PARTS alike; -1 means the control is no equipment
// slot.
int RaCCharInfoPopupFrame::SlotOf(MIBase2D *control) const
{
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i] && control == static_cast<MIBase2D *>(m_Slots[i]))
            return static_cast<int>(i);
    return -1;
}

void RaCCharInfoPopupFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    const int slot = control && request ? SlotOf(control) : -1;
    // For an empty slot or another control the request is left as it came.
    if (slot < 0 || slot >= SLOT_COUNT || m_Equip[slot].itemCate == 0)
        return;
    // Taken from the popup's own copy, so the tooltip doesn't need the character to be present any
    // more.
    const RaITEMINFO &item = m_Equip[slot];
    request->pAnchor = this;
    request->nPlacement = RaCToolTipMgr::PLACE_ABSOLUTE;
    request->nDelayMs = 0;
    const int kind = UICallRaCItemDescDataGetItemDescKind(&item);
    // Kinds 1 to 9 use the common status frame and kind 12 the item description frame; with other
    // kinds, such as 10 or 11, bShow is not touched.
    if (kind >= 1 && kind <= 9)
    {
        UICallRaCItemDescDataSetItemDescData(&item, kind, DESC_SIDE, DESC_CONTEXT);
        RaCFrameCommon *status = RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame");
        // Kinds 5 to 8 sit 50 units further up: kind 6 gets y = 170, kind 4 gets 220.
        const int32_t y = kind >= 5 && kind <= 8 ? TIP_Y_LOW : TIP_Y;
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(status);
        request->ptOffset = {TIP_X, y};
        // Kind 9 is shown as status 10, although the description data above was set with 9; the
        // other kinds pass through unchanged.
        UICallRaCGameItemCommonStatusDescFrameShowStatus(status, kind == 9 ? 10 : kind, TIP_X, y);
        request->bShow = true;
    }
    else if (kind == 12)
    {
        RaCFrameCommon *desc = RaFindRootFrame(this, "RaCGameItemDescFrame");
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(desc);
        request->ptOffset = {TIP_X, TIP_Y};
        UICallRaCGameItemDescFrameShowItemDesc(desc, &item, 0, 0.0f);
        request->bShow = true;
    }
}

int32_t RaCCharInfoPopupFrame::GetTargetObject() const
{
    return m_TargetObject;
}

const RaITEMINFO &RaCCharInfoPopupFrame::GetEquip(int slot) const
{
    // Static, so the reference returned for a slot out of range stays valid after the call. A
    // reference to a real slot follows m_Equip and turns blank once the icons are released.
    static const RaITEMINFO none;
    return slot >= 0 && slot < SLOT_COUNT ? m_Equip[slot] : none;
}

RaCRenderStatic *RaCCharInfoPopupFrame::GetSlot(int slot) const
{
    // Null has two meanings here: a number out of range, or a slot whose widget was not found by
    // InitFrame.
    return slot >= 0 && slot < static_cast<int>(m_Slots.size()) ? m_Slots[slot] : nullptr;
}

MEditBox *RaCCharInfoPopupFrame::GetText(Text text) const
{
    return text >= 0 && text < TEXT_COUNT ? m_pTexts[text] : nullptr;
}
