/*
 * Answers about the premium shop arrive in ProcessMessage, which picks a case by message ID, casts
 * to the matching class and checks its err where it has one. Failed answers go through
 * ShowShopError, except a begin answer of ERR_FAIL. Successful ones update the shop manager's
 * lists or flags and then whatever windows exist. The list answers share ListAnswer, and notices
 * from other players become short alarms. Windows are looked up anew for each message and may be
 * missing, so the frame steps sit behind null checks.
 */
#include "RaCGlintItemShopEventProcess.h"

#include "RaCFrameCommon.h"
#include "RaCGlintProductDB.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGlintProductEntry.h"
#include "RaItemMath.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "KoLogger3.h"

#include <cstring>
#include <iterator>

namespace
{
// Lookup names for FindFrame, ShowFrame and HideFrame. FindFrame gives null for a frame that does
// not exist, and the steps that need the frame are then skipped.
const char MAIN_MENU[] = "RaCGameMainMenuFrame";
const char ERROR_BOX[] = "RaCGameError1Frame";
const char MAIN[] = "RaCGlintItemShopMainFrame";
const char INFO[] = "RaCGlintItemShopInfoBody";
const char SMALL[] = "RaCGlintItemShopSetupSmall";
const char LARGE[] = "RaCGlintItemShopSetupLarge";

enum
{
    // The DONE texts fill the small dialog of the player who gave or teased, the GOT texts the
    // alarm of the one who receives. The order in which a handler adds its arguments belongs to
    // the text: TEXT_GLINT_PRESENT_DONE gets amount then name, TEXT_GLINT_PRESENT_GOT name then
    // amount.
    TEXT_NO_SHOP = 2720,
    TEXT_GLINT_PRESENT_DONE = 2736,
    TEXT_GLINT_PRESENT_GOT = 2737,
    TEXT_PRODUCT_PRESENT_DONE = 2738,
    TEXT_PRODUCT_PRESENT_GOT = 2739,
    TEXT_TEASE_DONE = 2740,
    TEXT_TEASE_GOT = 2741,
    TEXT_WAIT = 2748,
    TEXT_10019 = 2751,
    TEXT_10013 = 2752,
    TEXT_BEGIN_FAILED = 2757
};

// The small dialog's pages and the main frame's list tabs the answers show.
enum
{
    // These tab numbers are not the LIST values of the header: the present box is tab 5 but list
    // 0, the teases are tab 8 but list 3. Only the glint history has the same number, 4, in both.
    PAGE_GLINT_PRESENT = 2,
    PAGE_TEASE = 5,
    PAGE_BOUGHT = 7,
    PAGE_PRODUCT_PRESENT = 9,
    TAB_GLINT_HISTORY = 4,
    TAB_PRESENT_BOX = 5,
    TAB_RECEIVED = 6,
    TAB_GIVEN = 7,
    TAB_TEASES = 8
};

// The error box kinds of the codes that open one (codes not listed open kind 34).
struct ErrorKind
{
    int code;
    int kind;
};
// GetErrorKind searches this table from the front, so a code listed twice would take its first
// kind. A code that its switch answers with 0 never gets here.
const ErrorKind ERROR_KINDS[] = {
    {10059, 26}, {10060, 26}, {10061, 26}, {10026, 27}, {10038, 27}, {10047, 27}, {10011, 30}, {10035, 30},
    {10039, 30}, {10044, 30}, {10048, 30}, {10010, 31}, {10034, 31}, {10043, 31}, {10009, 32}, {10033, 32},
    {10042, 32}, {10052, 32}, {10063, 33}, {10064, 33}, {10065, 33}, {10024, 36}, {10036, 36}, {10045, 36},
    {10025, 37}, {10037, 37}, {10046, 37}, {10053, 38}, {10027, 39}, {10057, 41}, {10058, 42},
};
const int KIND_OTHER = 34;

// The array is taken by reference so that N is the field's declared length. A field resized in its
// message class therefore passes its new bound to WireName without a change here.
template <size_t N> std::string Name(const char16_t (&field)[N])
{
    return RaCUIEventProcess::WireName(field, N, RaCGlintItemShopEventProcess::NAME_BYTES);
}
} // namespace

void RaCGlintItemShopEventProcess::Notice(int text)
{
    ChatNotice(text, NOTICE_COLOR);
}

// The text is lent to the alarm manager through c_str(), so the pointer is good only as long as
// the caller's string lives.
void RaCGlintItemShopEventProcess::ShortAlarm(const std::string &text)
{
    UICallRaCAlmMsgMgrAddAlmMsg(2, 0, "", text.c_str(), "", ALARM_TIME, 0, nullptr, nullptr, 0);
}

// When the product is unknown the result is false and *name stays as the caller left it. The
// callers then drop the alarm rather than announce a product without a name.
bool RaCGlintItemShopEventProcess::FindProductName(int productID, std::string *name)
{
    const RaGlintProduct *product = g_RaCGlintProductDB.FindGlintProduct(productID);
    if (!product)
        return false;
    *name = WireName(product->szName, std::size(product->szName), PRODUCT_BYTES);
    return true;
}

// A null entry gives an empty name, so a message can still be built for a product the shop manager
// does not hold. strnlen stops at the array's size, which covers a name that fills the array with
// no terminator.
std::string RaCGlintItemShopEventProcess::EntryName(const RaGlintProductEntry *product)
{
    if (!product)
        return std::string();
    return std::string(product->name, strnlen(product->name, sizeof(product->name)));
}

// Guards the handlers that add a single entry to a list. A list that has not been loaded is left
// alone there, since its own list answer sets it as a whole through ListAnswer.
bool RaCGlintItemShopEventProcess::IsLoaded(LIST list)
{
    return UICallRaCGlintItemShopMgrIsListLoaded(list) != 0;
}

RaCFrameCommon *RaCGlintItemShopEventProcess::GetMainFrame() const
{
    return UICallRaCGlintItemShopMgrGetMainFrame();
}

// For price type 1 the amount passed in is dropped and the shop manager's balance shown. With
// amount 500, type 0 shows 500 glint, type 1 shows GetBalance(1) as money, and type 2 shows 500 as
// money. Without the main frame nothing is shown.
void RaCGlintItemShopEventProcess::ShowBalance(int priceType, int64_t amount)
{
    if (priceType == 1)
        amount = UICallRaCGlintItemShopMgrGetBalance(1);
    RaCFrameCommon *main = GetMainFrame();
    if (!main)
        return;
    // The glint display takes an int, so the amount is cut to its low 32 bits: 4294967301, which
    // is 2^32 + 5, shows as 5. The money display takes the full 64 bits.
    if (priceType == 0)
        UICallRaCGlintItemShopMainFrameShowGlintBalance(main, static_cast<int>(static_cast<uint32_t>(amount)));
    else
        UICallRaCGlintItemShopMainFrameShowMoneyBalance(main, amount);
}

// Looks first among the codes that open no box, then in ERROR_KINDS, and falls back to KIND_OTHER.
// So 10041 gives 0, 10027 gives 39, and 10028, which is in neither, gives 34.
int RaCGlintItemShopEventProcess::GetErrorKind(int code)
{
    switch (code)
    {
    // These cases must stay the same set as the ones ShowShopError handles itself. A code listed
    // here but not there would reach its default branch and open the error box with kind 0.
    case ERR_NO_SHOP:
    case 10002:
    case 10013:
    case 10019:
    case 10005:
    case 10023:
    case 10029:
    case 10006:
    case 10030:
    case ERR_SILENT:
        return 0;
    default:
        break;
    }
    for (const ErrorKind &entry : ERROR_KINDS)
        if (entry.code == code)
            return entry.kind;
    return KIND_OTHER;
}

// Codes with a reaction of their own are handled in the switch and the rest open the error box
// with the kind from GetErrorKind. The caller must have ruled out 0, which is no error but would
// open kind 34.
void RaCGlintItemShopEventProcess::ShowShopError(int code)
{
    RaCFrameCommon *errorBox = FindFrame(ERROR_BOX);
    if (!errorBox)
        return;
    switch (code)
    {
    case ERR_NO_SHOP:
        // The server says there is no shop, so the client leaves it as after a successful end
        // answer, though the main frame is not hidden here. The flag goes down first, so whoever
        // handles MSG_SHOP_UNLOADED already finds the shop closed.
        UICallRaCGlintItemShopMgrSetShopOpen(0);
        SendMsg(-7, -7, MSG_SHOP_UNLOADED, 0, DWORD_PTR(0), DWORD_PTR(0));
        Notice(TEXT_NO_SHOP);
        return;
    case 10002:
        Notice(TEXT_WAIT);
        return;
    case 10013:
        Notice(TEXT_10013);
        return;
    case 10019:
        Notice(TEXT_10019);
        return;
    // The two shortage groups differ only in the last argument, 0 here and 1 for 10006 and 10030.
    // Both are shown by the main frame, so without it these codes pass silently.
    case 10005:
    case 10023:
    case 10029:
        if (RaCFrameCommon *main = GetMainFrame())
            UICallRaCGlintItemShopMainFrameShowShortage(main, 0);
        return;
    case 10006:
    case 10030:
        if (RaCFrameCommon *main = GetMainFrame())
            UICallRaCGlintItemShopMainFrameShowShortage(main, 1);
        return;
    case ERR_SILENT:
        return;
    default:
        UICallRaCGameError1FrameShowError(errorBox, GetErrorKind(code));
        return;
    }
}

// T must be the class that belongs to msg's ID, because the static_cast checks nothing. Store
// receives the typed body and hands the right vector to the right manager call, which is the one
// thing the list answers do differently besides their tab.
template <class T, class Store>
void RaCGlintItemShopEventProcess::ListAnswer(RaCSvrEventBase *msg, int tab, Store store)
{
    const auto *body = static_cast<T *>(msg);
    if (body->err != 0)
    {
        ShowShopError(body->err);
        return;
    }
    // The list is stored before its tab is shown, so that the tab can draw the new entries. A
    // failed answer returns above and leaves the old list and the current tab as they were.
    store(*body);
    if (RaCFrameCommon *main = GetMainFrame())
        UICallRaCGlintItemShopMainFrameShowListTab(main, tab);
}

// The ID decides the cast in each case, so a case label and the class in its cast have to be
// changed together. The result is 0 for handled and unknown messages alike.
int RaCGlintItemShopEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS *>(msg);
        if (body->err == 0)
        {
            // The flag goes up before either message is sent out, so their receivers already find
            // the shop open.
            UICallRaCGlintItemShopMgrSetShopOpen(1);
            PostMsg(-7, -7, MSG_SHOP_LOADED, 0, DWORD_PTR(0), DWORD_PTR(0));
            SendMsg(-4, GetGameDetail(0), MSG_AVATAR_SHOP, 0, DWORD_PTR(0), DWORD_PTR(0));
        }
        else
        {
            // ERR_FAIL is -1, hence the comparison as int. Without this branch -1 would fall
            // through ShowShopError to kind 34 and open an error box instead of the chat notice.
            if (static_cast<int>(body->err) == ERR_FAIL)
                Notice(TEXT_BEGIN_FAILED);
            else
                ShowShopError(body->err);
            // The menu call takes no frame, so FindFrame serves only as the test that the menu
            // exists. The menu is told for any failure code, after the player has been shown the
            // reason.
            if (FindFrame(MAIN_MENU))
                UICallRaCGameMainMenuFrameOnGlintShopClosed();
        }
        // Reset after success and failure alike. If one path skipped it, the shop manager would go
        // on counting the answered request as pending.
        UICallRaCGlintItemShopMgrSetRequestPending(0);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_SHOP_END_ANS *>(msg);
        if (body->err == 0)
        {
            // The flag and the window are dealt with before MSG_SHOP_UNLOADED makes the in-game
            // control leave the shop.
            UICallRaCGlintItemShopMgrSetShopOpen(0);
            HideFrame(MAIN);
            SendMsg(-7, -7, MSG_SHOP_UNLOADED, 0, DWORD_PTR(0), DWORD_PTR(0));
        }
        else
        {
            // After a refusal the shop stays open and its window visible. The exception is
            // ERR_NO_SHOP, for which ShowShopError takes the flag down itself.
            ShowShopError(body->err);
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("%s - %d\n", "MSG_GAME_GLINT_SHOP_END_ANS", static_cast<int>(body->err));
        }
        UICallRaCGlintItemShopMgrSetRequestPending(0);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS *>(msg);
        if (body->err != 0)
        {
            ShowShopError(body->err);
            break;
        }
        if (RaCFrameCommon *info = FindFrame(INFO))
        {
            UICallRaCGlintItemShopInfoBodyShowChargeResult(info, body->glint);
            // The info window closes only when the shop manager already holds the balance the
            // answer reports. With 300 in both it is hidden; with 200 in the manager and 300 in
            // the answer it stays and shows the result. The comparison comes before
            // MSG_GLINT_CHANGED passes the answer on.
            if (UICallRaCGlintItemShopMgrGetGlintBalance() == body->glint)
                HideFrame(INFO);
        }
        // The receiver gets the server message itself as a pointer, good only while msg lives. The
        // product present answer travels under the same engine message, so the receiver has to
        // check the ID before it casts.
        SendMsg(-4, -4, MSG_GLINT_CHANGED, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
        ShowBalance(0, body->glint);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_ANS *>(msg);
        if (body->err != 0)
        {
            ShowShopError(body->err);
            break;
        }
        // The new list is in the shop manager before the main frame comes forward, so the frame
        // has current products to show.
        UICallRaCGlintItemShopMgrSetProductList(&body->vecGlintProduct);
        if (RaCFrameCommon *main = GetMainFrame())
            main->BringToFront();
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS *>(msg);
        if (body->err != 0)
        {
            ShowShopError(body->err);
            break;
        }
        if (RaCFrameCommon *small = FindFrame(SMALL))
        {
            ShowBalance(body->priceType, body->glint);
            UICallRaCGlintItemShopSetupSmallSetPage(small, PAGE_BOUGHT);
        }
        // Independent of the dialog above: the purchase enters the history even when the small
        // dialog is gone, provided the history was loaded.
        if (IsLoaded(LIST_GLINT_HISTORY))
            UICallRaCGlintItemShopMgrAddGlintHistory(&body->history);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS *>(msg);
        if (body->err != 0)
        {
            // The remaining amount is stored before ShowShopError opens the error box, kind 39 for
            // this code, so the figure is in place when the box appears.
            if (static_cast<int>(body->err) == ERR_GLINT_SHORT)
                UICallRaCGlintItemShopMgrSetLastGlintRemain(body->glintRemain);
            ShowShopError(body->err);
            HideFrame(SMALL);
            // A failed present puts the player back at the inventory with the phone frame closed.
            // As above, FindFrame only tests that the menu exists.
            if (FindFrame(MAIN_MENU))
            {
                UICallRaCGameMainMenuFrameShowInvenFrame(1);
                UICallRaCGameMainMenuFrameShowPhoneFrame(0);
            }
            break;
        }
        if (RaCFrameCommon *small = FindFrame(SMALL))
        {
            UICallRaCGlintItemShopSetupSmallSetPage(small, PAGE_GLINT_PRESENT);
            RaTextArgList args;
            AddTextArgInt(args, body->glintPresent);
            AddTextArg(args, Name(body->nameDestChar));
            UICallRaCGlintItemShopSetupSmallSetMessage(small,
                                                       GetLocaleStringEx(TEXT_GLINT_PRESENT_DONE, &args, 1, 1).c_str());
            UICallRaCGlintItemShopSetupSmallSetCurrency(small, 0, 1);
            // The answer carries the balance after the present, so the one before is worked out:
            // 700 left and 300 given show as 1000 to 700. The cast widens the first operand so
            // that the sum is made in 64 bits.
            UICallRaCGlintItemShopSetupSmallSetBalanceChange(
                small, static_cast<int64_t>(body->glintRemain) + body->glintPresent, body->glintRemain);
            if (RaCFrameCommon *main = GetMainFrame())
                UICallRaCGlintItemShopMainFrameShowGlintBalance(main, body->glintRemain);
        }
        UICallRaCGlintItemShopMgrAddGlintHistory(&body->history);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF *>(msg);
        RaTextArgList args;
        AddTextArg(args, Name(body->nameChar));
        AddTextArgInt(args, body->glintPresent);
        ShortAlarm(GetLocaleStringEx(TEXT_GLINT_PRESENT_GOT, &args, 0, 1));
        // glintPresent is just the amount given, so the new balance is read from the shop manager.
        if (RaCFrameCommon *main = GetMainFrame())
            UICallRaCGlintItemShopMainFrameShowGlintBalance(main, UICallRaCGlintItemShopMgrGetGlintBalance());
        if (IsLoaded(LIST_GLINT_HISTORY))
            UICallRaCGlintItemShopMgrAddGlintHistory(&body->history);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS *>(msg);
        // The large dialog is closed whatever the outcome, before an error box or the small dialog
        // takes its place.
        HideFrame(LARGE);
        if (body->err != 0)
        {
            ShowShopError(body->err);
            break;
        }
        // The frame steps need the small dialog; the balance, the game side's forwarding and the
        // lists are brought up to date without it too.
        const RaGlintProductEntry *product = UICallRaCGlintItemShopMgrFindProduct(static_cast<int>(body->productID));
        if (RaCFrameCommon *small = FindFrame(SMALL))
        {
            // The only case that shows the small dialog itself; the others fill it as it stands. A
            // product the shop manager does not know still gets the page and a message with an
            // empty name, but no product display, currency or balance line.
            ShowFrame(SMALL);
            if (product)
                UICallRaCGlintItemShopSetupSmallSetProduct(small, product, -1);
            UICallRaCGlintItemShopSetupSmallSetPage(small, PAGE_PRODUCT_PRESENT);
            RaTextArgList args;
            AddTextArg(args, EntryName(product));
            AddTextArg(args, Name(body->nameDestChar));
            UICallRaCGlintItemShopSetupSmallSetMessage(
                small, GetLocaleStringEx(TEXT_PRODUCT_PRESENT_DONE, &args, 1, 1).c_str());
            if (product)
            {
                UICallRaCGlintItemShopSetupSmallSetCurrency(small, product->priceType, 1);
                // The answer's glint is the balance after a purchase in glint. For any other price
                // type the balance comes from the shop manager. With 200 left and a price of 50
                // the dialog shows 250 to 200.
                int64_t after = body->glint;
                if (product->priceType != 0)
                    after = UICallRaCGlintItemShopMgrGetBalance(1);
                // The price is the server's: the balance before it stops at the limits of 64 bits.
                UICallRaCGlintItemShopSetupSmallSetBalanceChange(small, RaAddSaturated<int64_t>(after, product->price),
                                                                 after);
            }
        }
        ShowBalance(body->priceType, body->glint);
        SendMsg(-4, -4, MSG_GLINT_CHANGED, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0));
        // The answer brings two records: history for the list of given presents, where 1 selects
        // the given side and 0 the received one, and historyGlint for the glint history. Each is
        // added only if its own list is loaded.
        if (IsLoaded(LIST_GIVEN_PRESENTS))
            UICallRaCGlintItemShopMgrAddPresentHistory(&body->history, 1);
        // An idTease of 0 means that the present answers no tease. Otherwise the tease it fulfils
        // is taken off the list.
        if (body->idTease != 0)
            UICallRaCGlintItemShopMgrRemoveTease(body->idTease);
        if (IsLoaded(LIST_GLINT_HISTORY))
            UICallRaCGlintItemShopMgrAddGlintHistory(&body->historyGlint);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_NTF *>(msg);
        std::string product;
        // The name comes from the product table, not from the shop manager's product list, so the
        // alarm does not depend on a product list answer. An unknown product costs only the alarm;
        // the present box entry below is still added.
        if (FindProductName(static_cast<int>(body->productID), &product))
        {
            RaTextArgList args;
            AddTextArg(args, Name(body->nameChar));
            AddTextArg(args, product);
            ShortAlarm(GetLocaleStringEx(TEXT_PRODUCT_PRESENT_GOT, &args, 0, 1));
        }
        if (IsLoaded(LIST_PRESENT_BOX))
            UICallRaCGlintItemShopMgrAddPresentBox(&body->history);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_ANS *>(msg);
        if (body->err != 0)
        {
            HideFrame(SMALL);
            ShowShopError(body->err);
            break;
        }
        if (RaCFrameCommon *small = FindFrame(SMALL))
        {
            const RaGlintProductEntry *product =
                UICallRaCGlintItemShopMgrFindProduct(static_cast<int>(body->productID));
            UICallRaCGlintItemShopSetupSmallSetPage(small, PAGE_TEASE);
            RaTextArgList args;
            AddTextArg(args, EntryName(product));
            AddTextArg(args, Name(body->nameDestChar));
            UICallRaCGlintItemShopSetupSmallSetMessage(small, GetLocaleStringEx(TEXT_TEASE_DONE, &args, 1, 1).c_str());
            if (product)
            {
                UICallRaCGlintItemShopSetupSmallSetCurrency(small, product->priceType, 2);
                // A tease costs nothing, so the same balance is given as before and after: 500 to
                // 500.
                const int64_t balance = UICallRaCGlintItemShopMgrGetBalance(product->priceType);
                UICallRaCGlintItemShopSetupSmallSetBalanceChange(small, balance, balance);
            }
        }
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_TEASE_NTF *>(msg);
        std::string product;
        if (FindProductName(static_cast<int>(body->productID), &product))
        {
            RaTextArgList args;
            AddTextArg(args, Name(body->nameChar));
            AddTextArg(args, product);
            ShortAlarm(GetLocaleStringEx(TEXT_TEASE_GOT, &args, 0, 1));
        }
        if (IsLoaded(LIST_TEASES))
            UICallRaCGlintItemShopMgrAddTease(&body->history);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS *>(msg);
        // The dialog closes for success and failure alike, before an error box may open. On
        // success the answer names the present by its ID alone and the shop manager does the rest.
        HideFrame(SMALL);
        if (body->err != 0)
            ShowShopError(body->err);
        else
            UICallRaCGlintItemShopMgrOpenPresent(body->idPresent);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS *>(msg);
        // Only a failure needs a reaction here; a successful use changes nothing in the shop.
        if (body->err != 0)
            ShowShopError(body->err);
        break;
    }
    case RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_ANS::MSG_ID:
        ListAnswer<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_ANS>(
            msg, TAB_PRESENT_BOX,
            [](const auto &body) { UICallRaCGlintItemShopMgrSetPresentBox(&body.vecGlintProductPresentBox); });
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_ANS::MSG_ID:
        // The 0 selects the received presents and the 1 in the next case the given ones. Both
        // answers name their vector vecGlintProductHistory, so this argument alone keeps the two
        // lists apart.
        ListAnswer<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_ANS>(
            msg, TAB_RECEIVED,
            [](const auto &body) { UICallRaCGlintItemShopMgrSetPresentHistory(&body.vecGlintProductHistory, 0); });
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_ANS::MSG_ID:
        ListAnswer<RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_ANS>(msg, TAB_GIVEN, [](const auto &body) {
            UICallRaCGlintItemShopMgrSetPresentHistory(&body.vecGlintProductHistory, 1);
        });
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_ANS::MSG_ID:
        ListAnswer<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_ANS>(
            msg, TAB_TEASES,
            [](const auto &body) { UICallRaCGlintItemShopMgrSetTeaseHistory(&body.vecGlintProductHistory); });
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_ANS::MSG_ID:
        ListAnswer<RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_ANS>(msg, TAB_GLINT_HISTORY, [](const auto &body) {
            UICallRaCGlintItemShopMgrSetGlintHistory(&body.vecGlintHistory);
        });
        break;
    case RaCSvrEvent_MSG_GAME_GLINT_DEL_HISTORY_ITEM_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_GAME_GLINT_DEL_HISTORY_ITEM_ANS *>(msg);
        if (body->err != 0)
        {
            ShowShopError(body->err);
            break;
        }
        // The server's list types and the info window's refresh numbers are separate numberings:
        // type 1 becomes 3, 3 becomes 4, 4 becomes 5 and 5 becomes 2. Type 4, for example, removes
        // a given present and refreshes with 5. A refresh of 0 means that nothing was removed.
        int refresh = 0;
        switch (body->type)
        {
        case 1:
            UICallRaCGlintItemShopMgrRemovePresentBox(body->idHistoryItem);
            refresh = 3;
            break;
        case 3:
            UICallRaCGlintItemShopMgrRemovePresentHistory(0, body->idHistoryItem);
            refresh = 4;
            break;
        case 4:
            UICallRaCGlintItemShopMgrRemovePresentHistory(1, body->idHistoryItem);
            refresh = 5;
            break;
        case 5:
            UICallRaCGlintItemShopMgrRemoveTease(body->idHistoryItem);
            refresh = 2;
            break;
        default: // 2 and the rest change nothing
            break;
        }
        // The entry has already left the shop manager, so the window redraws without it. If the
        // window is missing, the removal still stands.
        if (refresh)
            if (RaCFrameCommon *info = FindFrame(INFO))
                UICallRaCGlintItemShopInfoBodyRefreshList(info, refresh);
        break;
    }
    default:
        break;
    }
    return 0;
}
