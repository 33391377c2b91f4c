// RaCGameControl's server notifications handled in place, without a UI event process: the server's
// free texts, the answers to equipping and using items, the NPC dialog and the shops it opens, the
// guide board, the item-slot vending machine, the hair shop, the community login, the friend-list
// size, the event coupons and the player trade request.
#include "RaCGameControl.h"

#include "RaGameControlMsgs.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCNotifyMsgFrame.h"
#include "RaCServerTime.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaITEMINFO.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUIMessages.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "KoLogger3.h"

#include <string>

using namespace RaWindowCodes;

namespace
{
using RaGameControlMsgs::Body;
using RaGameControlMsgs::ChatLine;
using RaGameControlMsgs::Wire;

// Success is coded two ways in the answers below: a field called result succeeds with RESULT_OK,
// which is 1, while a field called err succeeds with 0. Check which one a message carries before
// adding a case, since err compared with RESULT_OK would turn success into failure.
enum
{
    ELEMENT_NOTICE = 10,
    // The DETAIL_ values are indexes for GetGameDetail and SetGameDetail, so they name shared game
    // state that outlives a single message.
    DETAIL_MY_AVATAR = 0,
    DETAIL_DIALOG_KIND = 7,
    DETAIL_TRADING = 8,
    DETAIL_KEYS_TAKEN = 14,
    DIALOG_KIND_SHOP = 3,
    SLOT_INVENTORY = 1,
    SLOT_DISP_INFO = 6,
    DISP_INFO_GRADE = 4, // the grade's word in the character values
    CHAT_LOG_PUBLIC = 0,
    CHAT_LOG_CLUB = 1,
    CLUB_SESSION_KEY = 0x0637cafe,
    COLOR_RED = 0xff0000,
    COLOR_PREMIUM_ERROR = 0xffff0000,
    COLOR_FRIEND_LIMIT = 0xff0000ff,
    TEXT_EQUIP_FAILED = 991,
    TEXT_STRIP_FAILED = 992,
    TEXT_PREMIUM_EQUIP_REFUSED = 2755,
    TEXT_USE_TOO_SOON = 956,
    TEXT_USE_FAILED = 958,
    TEXT_FRIEND_LIMIT = 764,
    TEXT_TRADE_NOT_HERE = 1221,
    TEXT_VENDING_10190 = 2903,
    TEXT_VENDING_10191 = 2902,
    TEXT_VENDING_10192 = 2904,
    TEXT_VENDING_OTHER = 2905,
    RESULT_OK = 1,
    EC_PREMIUM_EQUIP_REFUSED = 10062,
    EC_USE_TOO_SOON = 10162,
    EC_NO_ROOM = 10200,
    EC_VENDING_A = 10190,
    EC_VENDING_B = 10191,
    EC_VENDING_C = 10192,
    EFFECT_PICKET = 4200,
    ERROR_HAIR_LIST = 54,
    ERROR_COUPON = 49,
    // The UI_MODE_ values go to SetMode with true on opening and false on closing. A mode switched
    // on under one number has to be switched off under the same number.
    UI_MODE_NPC_SELL = 0,
    UI_MODE_NPC_BUY = 1,
    UI_MODE_CRYSTAL = 3,
    UI_MODE_WEAPON = 4,
    UI_MODE_VENDING = 6,
    UI_MODE_GUIDE_BOARD = 9,
    UI_MODE_HAIR_SHOP = 12,
    HELP_NPC_BUY = 322,
    HELP_NPC_SELL = 323,
    HELP_WEAPON = 341,
    HELP_CRYSTAL = 345,
    ZONE_COUPON_DIALOG = 1,
    ZONE_NO_TRADE = 3,
    GUIDE_CATEGORY = 1
};

// The decoded body, as the screens take it.
template <class T> const typename T::Traits::Body *Record(DWORD_PTR value)
{
    return Body<T>(value);
}

// A server text: the game text with the server's arguments when it names one, else its literal.
std::string Resolve(const SBMSG::TEXT_INFO &info, const std::string &literal)
{
    // Any id other than 0 selects the game text, a negative one too. The alert message does not
    // use this helper because it tests for ids above 0.
    return info.idText != 0 ? GetLocaleStringEx(info.idText, &info.vecArg, 1, 1) : literal;
}

// For fixed texts that take no arguments, hence the null list, but need their own colour. ChatText
// is used where no colour is chosen.
void GameTextLine(int text, uint32_t colour)
{
    ChatLine(GetLocaleStringEx(text, nullptr, 1, 1), colour);
}

// Returns null when there is no UI manager, so callers must test the result. The pointer is
// untyped and the slot number decides the cast: slot 1 is read as the inventory object, slot 6 as
// an array of 32-bit integers.
const void *SlotRecord(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

// Detail 7 after an NPC's dialog answer or sale list: the shop kind in a school zone, elsewhere
// the shop kind cleared.
void SetDialogKindBySchoolZone()
{
    // Outside a school zone just the shop kind is reset. A detail of 3 becomes 0, while a detail
    // of 5 stays 5, so a kind set by something else survives.
    if (IsSchoolZoneType())
        SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
    else if (GetGameDetail(DETAIL_DIALOG_KIND) == DIALOG_KIND_SHOP)
        SetGameDetail(DETAIL_DIALOG_KIND, 0);
}

// Sets the three details that go with an open shop. Dialog event 1 sets the same three back to 0,
// so a detail added here needs its reset there as well.
void SetShopDetails()
{
    SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
    SetGameDetail(DETAIL_KEYS_TAKEN, 1);
    SetGameDetail(DETAIL_TRADING, 1);
}
} // namespace

// Returns true when the message code belongs to this group, even if the body is missing or its
// wire id is unknown, and false for other codes. The first switch sorts the codes, and the second
// one passes the body to its handler after the null test between them.
bool RaCGameControl::DoTextMessage(int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    // These two codes are served before the null test because value1 need not be a message for
    // them. A chat line may carry plain characters, and a trade request carries a start flag for
    // which 0 is a valid value.
    case RAUI_IN_CHAT_LINE:
        OnChatLine(param, value1, value2);
        return true;
    case RAUI_IN_TRADE_REQUEST:
        OnTradeRequest(param, value1);
        return true;
    // This list has to match the cases of the second switch. A code added only below would return
    // false here and never reach its handler; a code added only here would count as handled and do
    // nothing.
    case RAUI_IN_ERROR_TEXT:
    case RAUI_IN_PRINT_TEXT:
    case RAUI_IN_ITEM_ANSWER:
    case RAUI_IN_NPC_DIALOG:
    case RAUI_IN_JOIN_CMS:
    case RAUI_IN_GUIDE_BOARD:
    case RAUI_IN_FRIEND_LIMIT:
    case RAUI_IN_VENDING_MACHINE:
    case RAUI_IN_EVENT_COUPON:
    case RAUI_IN_HAIR_SHOP:
        break;
    default:
        return false;
    }
    // The handlers below read the wire id through this pointer at once, so a zero must stop here.
    // The message still counts as handled.
    if (!value1)
        return true;
    switch (msg)
    {
    case RAUI_IN_ERROR_TEXT:
    case RAUI_IN_PRINT_TEXT:
        OnServerText(msg, value1);
        break;
    case RAUI_IN_ITEM_ANSWER:
        OnItemAnswer(value1);
        break;
    case RAUI_IN_NPC_DIALOG:
        OnNpcDialogMessage(value1);
        break;
    case RAUI_IN_JOIN_CMS:
        OnJoinCommunity(value1);
        break;
    case RAUI_IN_GUIDE_BOARD:
        OnGuideBoardMessage(value1);
        break;
    case RAUI_IN_FRIEND_LIMIT:
        OnFriendLimit(value1);
        break;
    case RAUI_IN_VENDING_MACHINE:
        OnVendingMachineMessage(value1);
        break;
    case RAUI_IN_EVENT_COUPON:
        OnEventCoupon(value1);
        break;
    case RAUI_IN_HAIR_SHOP:
        OnHairShopMessage(value1);
        break;
    default:
        break;
    }
    return true;
}

// Both the UI code and the wire id must fit: a print message that arrives under the error code
// matches no branch and is dropped. The text is built once where chat and log share it, so both
// show the same words.
void RaCGameControl::OnServerText(int msg, DWORD_PTR value1)
{
    const int id = Wire(value1)->GetID();
    if (msg == RAUI_IN_ERROR_TEXT && id == RaCSvrEvent_MSG_ERR_MSG_NTF::MSG_ID)
    {
        const auto *body = Body<RaCSvrEvent_MSG_ERR_MSG_NTF>(value1);
        const std::string text = Resolve(body->msgInfo, body->msg);
        ChatLine(text, COLOR_RED);
        g_Log.Print("SVR_ERR : %s\n", text.c_str());
    }
    else if (msg == RAUI_IN_ERROR_TEXT && id == RaCSvrEvent_MSG_ALERT_MSG_NTF::MSG_ID)
    {
        const auto *body = Body<RaCSvrEvent_MSG_ALERT_MSG_NTF>(value1);
        // Title and text are resolved separately, so one may come from a game text and the other
        // from its literal. An id of 0 or below takes the literal.
        const std::string title = body->msgInfoTitle.idText > 0
                                      ? GetLocaleString(body->msgInfoTitle.idText, &body->msgInfoTitle.vecArg, 1)
                                      : std::string(body->title);
        const std::string text = body->msgInfoText.idText > 0
                                     ? GetLocaleStringEx(body->msgInfoText.idText, &body->msgInfoText.vecArg, 1, 1)
                                     : std::string(body->text);
        // The window is optional. When it is not found the alert still reaches the log.
        if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowAlert(error, title.c_str(), text.c_str());
        g_Log.Print("SVR_ALT : %s, %s\n", title.c_str(), text.c_str());
    }
    else if (msg == RAUI_IN_PRINT_TEXT && id == RaCSvrEvent_MSG_PRINT_MSG_NTF::MSG_ID)
    {
        // This message is shown by its literal alone, with no text id to look up. The reference
        // points into the message body, so no copy is made.
        const std::string &text = Body<RaCSvrEvent_MSG_PRINT_MSG_NTF>(value1)->msg;
        ChatLine(text, COLOR_RED);
        g_Log.Print("SVR_PRT : %s\n", text.c_str());
    }
    else if (msg == RAUI_IN_PRINT_TEXT && id == RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF::MSG_ID)
    {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_ANNOUNCE_NTF>(value1);
        const std::string text = Resolve(body->msgInfo, body->msg);
        ChatLine(text, COLOR_RED);
        // The log takes the literal from the server, while the chat and the notice take the
        // resolved text.
        g_Log.Print("SVR_ANNOUNCE : %s\n", body->msg.c_str());
        // The cast yields null both when the element is missing and when it is a frame of another
        // type. The notice is then skipped, but the chat line has already been written.
        if (auto *notice = dynamic_cast<RaCNotifyMsgFrame *>(FindResizeFrame(ELEMENT_NOTICE)))
            notice->ShowAnnouncement(text.c_str(), 0);
    }
    else if (msg == RAUI_IN_PRINT_TEXT && id == RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF::MSG_ID)
    {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_CHEAT_RESULT_NTF>(value1);
        const std::string text = Resolve(body->resultInfo, body->result);
        ChatLine(text, COLOR_RED);
        g_Log.Print("SVR_CHEATRESULT : %s\n", text.c_str());
    }
}

// The param tells what value1 points to: 0 means a wire message, anything else a C string with
// value2 passed along as an int. Without a public chat session the line is dropped.
void RaCGameControl::OnChatLine(int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!value1)
        return;
    RaCChatSession *session = UICallRaCChatLogGetPublicSession(CHAT_LOG_PUBLIC);
    if (!session)
        return;
    // The param must be tested before the wire id. With a non-zero param value1 points to
    // characters, and calling GetID on them would treat text as a message object.
    if (param != 0)
        UICallRaCChatPublicSessionAddSystemLine(session, reinterpret_cast<const char *>(value1), int(intptr_t(value2)));
    else if (Wire(value1)->GetID() == RaCSvrEvent_MSG_GAME_CHAT_NTF::MSG_ID)
        UICallRaCChatPublicSessionAddChatLine(session, Record<RaCSvrEvent_MSG_GAME_CHAT_NTF>(value1));
}

// Reads the weapon type back from the inventory instead of from the answer, then passes it to the
// main menu and to the status window if that is on screen. The equip and strip answers call it on
// success, so both places follow the same source.
void RaCGameControl::RefreshWeaponType()
{
    auto *inventory = static_cast<RaCItemInventory *>(const_cast<void *>(SlotRecord(SLOT_INVENTORY)));
    if (!inventory)
        return;
    // GetEquippedWeaponType wants a variable for the item as well. Just the returned type is used
    // here.
    RaITEMINFO *weapon = nullptr;
    const int type = int(inventory->GetEquippedWeaponType(weapon));
    UICallRaCGameMainMenuFrameSetWeaponType(type);
    RaCFrameCommon *status = FindFrame("RaCGameAvatarStatusFrame");
    if (status && IsFrameShown("RaCGameAvatarStatusFrame"))
        UICallRaCGameAvatarStatusSkillFrameSetWeaponType(status, type);
}

// Success plays a sound, and for equipping and stripping also refreshes the weapon type; the
// failures of those answers go to the chat. Each case must read the body with the type that
// matches its own wire id.
void RaCGameControl::OnItemAnswer(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS::MSG_ID:
        if (int(Body<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(value1)->result) == RESULT_OK)
        {
            PlayUISound(UI_SOUND_EQUIP);
            RefreshWeaponType();
        }
        else
            ChatText(TEXT_EQUIP_FAILED);
        break;
    case RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS::MSG_ID:
        if (int(Body<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(value1)->result) == RESULT_OK)
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            RefreshWeaponType();
        }
        else
            ChatText(TEXT_STRIP_FAILED);
        break;
    case RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS::MSG_ID: {
        // Three outcomes: 0 equips, 10062 prints its own text in its own colour, and any other
        // value falls back to the general equip failure, text 991.
        const int err = int(Body<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(value1)->err);
        if (err == 0)
        {
            PlayUISound(UI_SOUND_EQUIP);
            RefreshWeaponType();
        }
        else if (err == EC_PREMIUM_EQUIP_REFUSED)
            GameTextLine(TEXT_PREMIUM_EQUIP_REFUSED, COLOR_PREMIUM_ERROR);
        else
            ChatText(TEXT_EQUIP_FAILED);
        break;
    }
    case RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS::MSG_ID:
        if (int(Body<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>(value1)->err) == 0)
        {
            PlayUISound(UI_SOUND_ITEM_DROP);
            RefreshWeaponType();
        }
        else
            ChatText(TEXT_STRIP_FAILED);
        break;
    case RaCSvrEvent_MSG_GAME_USE_COITEM_ANS::MSG_ID: {
        // Traced by value: 1 plays the eating sound, 10162 prints text 956, 10200 prints nothing,
        // and any other result prints text 958. The no-room code needs its own test, or it would
        // fall into the general failure.
        const int result = int(Body<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(value1)->result);
        if (result == RESULT_OK)
            PlayUISound(UI_SOUND_ITEM_EAT);
        else if (result == EC_USE_TOO_SOON)
            ChatText(TEXT_USE_TOO_SOON);
        else if (result != EC_NO_ROOM)
            ChatText(TEXT_USE_FAILED);
        break;
    }
    case RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF::MSG_ID:
        if (RaCFrameCommon *box = FindFrame("RaCGameRandomBoxFrame"))
            UICallRaCGameRandomBoxFrameShowItem(box, &Body<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF>(value1)->item);
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(value1);
        // Both conditions matter, since other effects share this answer and need nothing here. The
        // loading comes before the lookup so that the editor can be found if loading brings it in.
        if (int(body->err) == 0 && body->effectType == EFFECT_PICKET)
        {
            LoadPicket();
            if (RaCFrameCommon *editor = FindFrame("RaCPicketEditFrame"))
                UICallRaCPicketEditFrameOpen(editor, 1);
        }
        break;
    }
    case RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>(value1);
        const int result = int(body->result);
        // The item list is queued on success alone. For a lack of room the answer also carries the
        // two sizes required, which the error window receives; other results are ignored.
        if (result == RESULT_OK)
            UICallRaCObtainedItemQueuePush(&body->vecItems);
        else if (result == EC_NO_ROOM)
        {
            if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
                UICallRaCGameError1FrameShowNoRoom(error, body->reqBeSize, body->reqCoSize);
        }
        break;
    }
    default:
        break;
    }
}

// The dialog answers follow one pattern: load the dialog, look up its window, fill it if found,
// then set the details. The details are set even without the window. The sale lists differ and
// leave everything unset when the buy window is missing.
void RaCGameControl::OnNpcDialogMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    // No window is touched for this answer; it changes nothing but the two details.
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_RESPONSE_NTF::MSG_ID:
        SetDialogKindBySchoolZone();
        SetGameDetail(DETAIL_KEYS_TAKEN, 1);
        break;
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF::MSG_ID:
        LoadNPCDialog();
        if (RaCFrameCommon *dialog = FindFrame("RaCGameNPCDialogFrame"))
            UICallRaCGameNPCDialogFrameShowAnswer(dialog,
                                                  Record<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF>(value1));
        SetDialogKindBySchoolZone();
        SetGameDetail(DETAIL_KEYS_TAKEN, 1);
        break;
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF::MSG_ID:
        LoadNPCDialog();
        if (RaCFrameCommon *dialog = FindFrame("RaCGameNPCDialogFrame"))
            UICallRaCGameNPCDialogFrameShowQuestList(
                dialog, Record<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF>(value1));
        // The quest list and quest info force the shop kind in any zone, unlike the plain answers,
        // which let the zone decide.
        SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
        SetGameDetail(DETAIL_KEYS_TAKEN, 1);
        break;
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF::MSG_ID:
        LoadNPCDialog();
        if (RaCFrameCommon *dialog = FindFrame("RaCGameNPCDialogFrame"))
            UICallRaCGameNPCDialogFrameShowQuestInfo(
                dialog, Record<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF>(value1));
        SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
        SetGameDetail(DETAIL_KEYS_TAKEN, 1);
        break;
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EVENT_NTF>(value1);
        OnNpcDialogEvent(body->idNpc, body->event);
        break;
    }
    // Both lists fill the same buy window. It is reset before filling, because a reset afterwards
    // could discard the list just set.
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF::MSG_ID:
    case RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF::MSG_ID: {
        LoadTrade();
        RaCFrameCommon *buy = FindFrame("RaCGameNPCItemBuyFrame");
        if (!buy)
            break;
        buy->ResetFrame();
        // The id is tested again because the two messages have different bodies, one with items
        // and one with skills. Reading one through the other's type would misread its memory.
        if (Wire(value1)->GetID() == RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF::MSG_ID)
        {
            const auto *body = Body<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF>(value1);
            UICallRaCGameNPCItemBuyFrameSetSaleList(buy, body->idNpc, &body->vecItem);
            SetMode(UI_MODE_NPC_BUY, true);
            SetDialogKindBySchoolZone();
        }
        else
        {
            const auto *body = Body<RaCSvrEvent_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF>(value1);
            UICallRaCGameNPCItemBuyFrameSetSaleListEx(buy, body->idNpc, &body->vecSkill);
            SetMode(UI_MODE_NPC_BUY, true);
            SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
        }
        SetGameDetail(DETAIL_KEYS_TAKEN, 1);
        SetGameDetail(DETAIL_TRADING, 1);
        ShowGameHelp(HELP_NPC_BUY);
        break;
    }
    default:
        break;
    }
}

// Opens or closes the window chosen by the event number; the npc id is needed just for event 2. An
// opening event whose window is not found leaves the mode and the details as they were.
void RaCGameControl::OnNpcDialogEvent(int npc, int kind)
{
    switch (kind)
    {
    case 1:
        // The details are cleared even when there is no dialog window to hide, so the shop state
        // cannot remain set after this event.
        if (RaCFrameCommon *dialog = FindFrame("RaCGameNPCDialogFrame"))
            dialog->Hide();
        SetGameDetail(DETAIL_TRADING, 0);
        SetGameDetail(DETAIL_DIALOG_KIND, 0);
        SetGameDetail(DETAIL_KEYS_TAKEN, 0);
        break;
    case 2: {
        LoadTrade();
        RaCFrameCommon *sell = FindFrame("RaCGameNPCItemSellFrame");
        if (!sell)
            break;
        sell->ResetFrame();
        UICallRaCGameNPCItemSellFrameOpen(sell, npc);
        SetMode(UI_MODE_NPC_SELL, true);
        SetShopDetails();
        // Selling needs a second window, the cart, beside the sell window. The buy window above is
        // opened without it.
        ShowFrame("RaCGameTradeCartFrame");
        ShowGameHelp(HELP_NPC_SELL);
        break;
    }
    // The two events differ just in the values picked by kind: 3 gives the crystal window, mode 3
    // and help 345, while 4 gives the weapon window, mode 4 and help 341. All three choices must
    // stay in step.
    case 3:
    case 4: {
        LoadTrade();
        RaCFrameCommon *window = FindFrame(kind == 3 ? "RaCGameCrystalFrame" : "RaCGameWeaponFrame");
        if (!window)
            break;
        window->ResetFrame();
        SetMode(kind == 3 ? UI_MODE_CRYSTAL : UI_MODE_WEAPON, true);
        SetShopDetails();
        ShowGameHelp(kind == 3 ? HELP_CRYSTAL : HELP_WEAPON);
        break;
    }
    // Events 5 and 6 act on a window that is on screen, so a repeated close does nothing. They
    // leave the shop details alone; event 1 is what clears those.
    case 5:
        if (RaCFrameCommon *window = FindFrame("RaCGameNPCItemBuyFrame");
            window && IsFrameShown("RaCGameNPCItemBuyFrame"))
        {
            SetMode(UI_MODE_NPC_BUY, false);
            window->FinishFrame();
        }
        break;
    case 6:
        if (RaCFrameCommon *window = FindFrame("RaCGameNPCItemSellFrame");
            window && IsFrameShown("RaCGameNPCItemSellFrame"))
        {
            SetMode(UI_MODE_NPC_SELL, false);
            window->FinishFrame();
        }
        break;
    case 7:
        // The flag is set before the message goes out, so that it is already in place while the
        // auction opens.
        UICallRaCAuctionDataSetOpenedFromNpc(1);
        // At once: the auction must be open before this message returns.
        SendMsg(SENDER_UI, RAUI_IN_OPEN_AUCTION, 0, DWORD_PTR(0), DWORD_PTR(0));
        break;
    case 9:
    case 10:
    case 11: {
        LoadTrade();
        RaCFrameCommon *weapon = FindFrame("RaCGameWeaponFrame");
        if (!weapon)
            break;
        weapon->ResetFrame();
        // The page counts from 0: event 9 gives page 0, event 10 page 1 and event 11 page 2.
        // Unlike event 4, these events choose a page and show no help.
        UICallRaCGameWeaponFrameSetPage(weapon, kind - 9);
        SetMode(UI_MODE_WEAPON, true);
        SetShopDetails();
        break;
    }
    default: // 8 and the unknown kinds: nothing
        break;
    }
}

// Entering loads the board and asks the server for the guide, and the two info messages then fill
// the window. They do not load it themselves, so without a board window they are dropped.
void RaCGameControl::OnGuideBoardMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF::MSG_ID: {
        // Grade 1 is used when the character values are not available. Otherwise the grade is the
        // word at index 4, the fifth 32-bit integer of the record.
        int grade = 1;
        if (const auto *values = static_cast<const int32_t *>(SlotRecord(SLOT_DISP_INFO)))
            grade = values[DISP_INFO_GRADE];
        LoadGuideBoard();
        if (RaCFrameCommon *board = FindFrame("RaCGameGuideBoardFrame"))
            UICallRaCGameGuideBoardFrameSetBoardId(board, Body<RaCSvrEvent_MSG_GUIDE_BOARD_ENTER_NTF>(value1)->id);
        // The request does not depend on the window having been found; it needs just the sender.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendGuideInfoReq(GUIDE_CATEGORY, grade);
        break;
    }
    case RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF::MSG_ID:
        if (RaCFrameCommon *board = FindFrame("RaCGameGuideBoardFrame"))
            UICallRaCGameGuideBoardFrameShowEpisodeGuide(board, Record<RaCSvrEvent_MSG_EPISODE_GUIDE_INFO_NTF>(value1));
        break;
    case RaCSvrEvent_MSG_QUEST_GUIDE_INFO_NTF::MSG_ID:
        if (RaCFrameCommon *board = FindFrame("RaCGameGuideBoardFrame"))
            UICallRaCGameGuideBoardFrameShowQuestGuide(board, Record<RaCSvrEvent_MSG_QUEST_GUIDE_INFO_NTF>(value1));
        break;
    case RaCSvrEvent_MSG_GUIDE_BOARD_LEAVE_NTF::MSG_ID:
        if (RaCFrameCommon *board = FindFrame("RaCGameGuideBoardFrame"))
            UICallRaCGameGuideBoardFrameClose(board, 1);
        // Switched off whether or not the window was found, so the mode cannot remain on after
        // leaving.
        SetMode(UI_MODE_GUIDE_BOARD, false);
        break;
    default:
        break;
    }
}

// Entering only loads the window; the vending mode is switched on when the product list arrives
// and off again by the leave answer.
void RaCGameControl::OnVendingMachineMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_VMACHINE_ENTER_NTF::MSG_ID:
        LoadDanceItem();
        break;
    case RaCSvrEvent_MSG_VMACHINE_LEAVE_ANS::MSG_ID:
        SetMode(UI_MODE_VENDING, false);
        break;
    case RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF::MSG_ID:
        if (RaCFrameCommon *machine = FindFrame("RaCGameDanceItemFrame"))
            UICallRaCGameDanceItemFrameSetProductList(machine,
                                                      Record<RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF>(value1));
        SetMode(UI_MODE_VENDING, true);
        break;
    case RaCSvrEvent_MSG_VMACHINE_BUY_ANS::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>(value1);
        // The window gets the answer whatever the result, before success and failure part ways
        // below.
        if (RaCFrameCommon *machine = FindFrame("RaCGameDanceItemFrame"))
            UICallRaCGameDanceItemFrameOnBuyAnswer(machine, Record<RaCSvrEvent_MSG_VMACHINE_BUY_ANS>(value1));
        const int result = int(body->result);
        if (result == RESULT_OK)
        {
            // The original message pointer is forwarded, not the decoded body, so the receiver has
            // to decode it again. The target is the object id kept in detail 0.
            SendMsg(GetGameDetail(DETAIL_MY_AVATAR), RAUI_OUT_VENDING_PURCHASED, 0, value1, DWORD_PTR(0));
            // The callback is a function pointer that may be unset, and calling it without this
            // test would crash.
            if (g_RaGameCalls.pfnNotifyItemsChanged)
                g_RaGameCalls.pfnNotifyItemsChanged(1, 0);
            break;
        }
        // The texts do not follow the order of the codes: 10190 takes 2903, 10191 takes 2902 and
        // 10192 takes 2904. Any other failure takes 2905.
        const int text = result == EC_VENDING_A   ? TEXT_VENDING_10190
                         : result == EC_VENDING_B ? TEXT_VENDING_10191
                         : result == EC_VENDING_C ? TEXT_VENDING_10192
                                                  : TEXT_VENDING_OTHER;
        ChatText(text);
        break;
    }
    default:
        break;
    }
}

void RaCGameControl::OnHairShopMessage(DWORD_PTR value1)
{
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF::MSG_ID:
        LoadHairShop();
        // Loading comes before the window lookup, and the window is filled with the hair list
        // before it is activated and shown, so it does not appear without its list.
        SetMode(UI_MODE_HAIR_SHOP, true);
        if (RaCFrameCommon *shop = FindFrame("RaCGameHairShopFrame"))
        {
            UICallRaCGameHairShopFrameSetHairList(shop,
                                                  &Body<RaCSvrEvent_MSG_GAME_ENTER_HAIRSHOP_NTF>(value1)->vecHairInfo);
            shop->Activate(true);
            ShowFrame("RaCGameHairShopFrame");
        }
        break;
    case RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_HAIR_INFO_ANS>(value1);
        // The error window belongs to a failed request. If the list arrives but the shop window is
        // missing, nothing is shown.
        if (int(body->err) == 0)
        {
            if (RaCFrameCommon *shop = FindFrame("RaCGameHairShopFrame"))
                UICallRaCGameHairShopFrameSetHairList(shop, &body->vecHairInfo);
        }
        else if (RaCFrameCommon *error = FindFrame("RaCGameError1Frame"))
            UICallRaCGameError1FrameShowError(error, ERROR_HAIR_LIST);
        break;
    }
    case RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS::MSG_ID:
        // The err value is passed on unchanged, 0 included, so the window receives successes as
        // well as failures.
        if (RaCFrameCommon *shop = FindFrame("RaCGameHairShopFrame"))
            UICallRaCGameHairShopFrameSetChangeResult(shop,
                                                      int(Body<RaCSvrEvent_MSG_GAME_CHANGE_HAIR_ANS>(value1)->err));
        break;
    case RaCSvrEvent_MSG_GAME_LEAVE_HAIRSHOP_NTF::MSG_ID:
        UnloadHairShop();
        SetMode(UI_MODE_HAIR_SHOP, false);
        break;
    default:
        break;
    }
}

// Takes over the community data in one pass: phone book, server time, community state, then the
// club. An unregistered account leaves before any of this, with a new connection request as the
// sole effect.
void RaCGameControl::OnJoinCommunity(DWORD_PTR value1)
{
    if (Wire(value1)->GetID() != RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS::MSG_ID)
        return;
    const auto *body = Body<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS>(value1);
    if (body->isReg == 0)
    {
        // Not registered yet: ask again, whatever the state says.
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->RequestConnectCms();
        return;
    }
    UICallRaCPhoneBookLoadSpecialPhones();
    UICallRaCPhoneBookSetCallList(&body->lstCallInfo);
    UICallRaCPhoneBookSetMemoList(&body->lstMemoInfo);
    UICallRaCPhoneBookSetFriendList(&body->lstFriendInfo);
    UICallRaCPhoneBookSetDenyList(&body->lstRcvDenyInfo);
    UICallRaCPhoneBookSetOwnPhoneNumber(body->briefInfo.phone);
    UICallRaCPhoneBookSetLimits(body->optPhone.limitMemo, body->optPhone.limitFriend);
    // The server clock may not exist, in which case the time from the answer is dropped and the
    // login carries on.
    if (m_pServerTime)
        m_pServerTime->SetServerTime(body->svrtime);
    // Set after the lists, the own number and the limits have been handed over, so that code
    // acting on this state finds the phone book filled.
    SetCMSState(1);
    // The club membership is the two words of the member's club id.
    if (body->guildMemberInfo.idGuild != 0)
    {
        // The cast keeps the grade between 0 and 255; a stored -1 would come out as 255.
        UICallRaCClubDataSetOwnGrade(int(uint8_t(body->guildMemberInfo.rights)));
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
            sender->SendGuildInfoReq();
        SetClubState(1);
        // The club slot is closed before it is bound again, so a session left from an earlier
        // login does not stay in it.
        UICallRaCChatLogCloseSession(CHAT_LOG_CLUB);
        UICallRaCChatLogBindClubSession(CHAT_LOG_CLUB, CLUB_SESSION_KEY);
    }
}

// The same number goes to the phone book and into the chat line, so the limit in force and the
// limit shown agree.
void RaCGameControl::OnFriendLimit(DWORD_PTR value1)
{
    if (Wire(value1)->GetID() != RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF::MSG_ID)
        return; // the premium effect's stop has nothing to show
    const int limit = Body<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF>(value1)->maxFriend;
    UICallRaCPhoneBookSetFriendLimit(limit);
    // The text needs an argument, which GameTextLine cannot pass, so the list is built here. A
    // limit of 60 becomes the single argument of text 764.
    RaTextArgList args;
    AddTextArgInt(args, limit);
    ChatLine(GetLocaleStringEx(TEXT_FRIEND_LIMIT, &args, 1, 1), COLOR_FRIEND_LIMIT);
}

void RaCGameControl::OnEventCoupon(DWORD_PTR value1)
{
    RaCFrameCommon *coupon = nullptr;
    switch (Wire(value1)->GetID())
    {
    case RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF::MSG_ID: {
        const auto *body = Body<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_ENTER_NTF>(value1);
        LoadNPCDialog();
        coupon = FindFrame("RaCGameNPCCouponFrame");
        // The window itself judges the result. When its check returns 0, neither the dialog kind
        // nor the event list is changed.
        if (coupon && UICallRaCGameNPCCouponFrameCheckResult(coupon, int(body->result), 0))
        {
            // The shop kind is set in zone type 1 alone, and the exit message clears it under the
            // same test. Change both together, or the kind could stay set after leaving.
            if (int(GetZoneType()) == ZONE_COUPON_DIALOG)
                SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
            UICallRaCGameNPCCouponFrameSetEventList(coupon, &body->vecEvent);
        }
        break;
    }
    case RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF::MSG_ID: {
        // Without the coupon window the message only goes on to the base, as every message does.
        coupon = FindFrame("RaCGameNPCCouponFrame");
        if (!coupon)
            break;
        const auto *body = Body<RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_RESULT_NTF>(value1);
        RaCFrameCommon *error = FindFrame("RaCGameError1Frame");
        // The check stands first in the condition on purpose of order: it has to run with the
        // result and the input count even when there is no error window. With the operands
        // swapped, a missing error window would skip the call.
        if (UICallRaCGameNPCCouponFrameCheckResult(coupon, int(body->result), body->limitInputCount) && error)
            UICallRaCGameError1FrameShowError(error, ERROR_COUPON);
        break;
    }
    case RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_EXIT_NTF::MSG_ID:
        if (int(GetZoneType()) == ZONE_COUPON_DIALOG)
            SetGameDetail(DETAIL_DIALOG_KIND, 0);
        UnloadNPCDialog();
        break;
    default:
        break;
    }
}

// Starts a trade in one of two ways. With a non-zero start flag the window opens without an item;
// with 0 the item being dragged becomes the first offer. The proposal is sent to the partner last,
// once the checks have passed.
void RaCGameControl::OnTradeRequest(int partner, DWORD_PTR startFlag)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (int(GetZoneType()) == ZONE_NO_TRADE)
    {
        // The refusal also drops the dragged item, so it does not stay on the cursor after the
        // message.
        ChatText(TEXT_TRADE_NOT_HERE);
        if (drag)
            drag->SetDragItem(nullptr);
        return;
    }
    // With a flag of 0 the drag must have started in the inventory; any other drag is cancelled
    // silently. A non-zero flag passes whatever the drag state is.
    if (!startFlag && (!drag || drag->GetState() != IDM_STATE_INVENTORY))
    {
        if (drag)
            drag->SetDragItem(nullptr);
        return;
    }
    LoadTrade();
    // Both signs are required: a window still shown while detail 8 is 0 does not block a new
    // trade. This return leaves the dragged item where it is.
    if (IsFrameShown("RaCGameAvatarItemTradeFrame") && GetGameDetail(DETAIL_TRADING) != 0)
        return; // a trade is already open
    RaCFrameCommon *trade = FindFrame("RaCGameAvatarItemTradeFrame");
    // The reset must come before the offer is set, or it could clear the item just placed.
    if (trade)
        trade->ResetFrame();
    if (!startFlag)
    {
        const RaITEMINFO *item = drag ? drag->GetDragItem() : nullptr;
        // A non-zero answer from the window's check refuses the item. The function then ends with
        // no proposal sent, the details unchanged and the item still being dragged.
        if (!item || !trade || UICallRaCGameAvatarItemTradeFrameCheckItem(trade, item) != 0)
            return;
        // The item pointer came from the drag manager, so it is handed to the window before the
        // drag is cleared.
        UICallRaCGameAvatarItemTradeFrameSetOfferItem(trade, item);
        drag->SetDragItem(nullptr);
    }
    SetGameDetail(DETAIL_DIALOG_KIND, DIALOG_KIND_SHOP);
    SetGameDetail(DETAIL_KEYS_TAKEN, 1);
    // This detail is what the test for an open trade reads, so together with the shown window it
    // stops a second request from starting over.
    SetGameDetail(DETAIL_TRADING, 1);
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendTradeProposeNtf(partner);
}
