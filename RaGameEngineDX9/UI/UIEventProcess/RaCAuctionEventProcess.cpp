/*
 * Routes the auction's server answers by message id. Product lists go into the auction manager and
 * end its wait, the five plain action answers lead to a refresh, a leave message or a notice, and
 * a receive answer turns the selection back on. Failed results go through ShowAuctionResult, which
 * picks a plain text or one filled from the selected product. Those filled notices take the
 * product from the auction manager's current selection, not from the answer, and request the kept
 * page again afterwards.
 */
#include "RaCAuctionEventProcess.h"

#include "RaCLocaleString.h"
#include "RaCUIMarker.h"
#include "RaItemMath.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaSvrEventClasses.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "KoStr.h"
#include "MString.h"

#include <cstring>
#include <string>

namespace
{
enum
{
    TEXT_FAIL = 5024,
    TEXT_ALREADY_RECEIVED_SOLD = 5040,
    TEXT_ALREADY_RECEIVED_BOUGHT = 5041
};

// Results whose notice is a plain text.
struct ResultText
{
    int result;
    int text;
};
// Searched by ShowAuctionResult after its own cases. A result found in neither place gives no
// notice, so a new plain notice needs just a row here.
const ResultText RESULT_TEXTS[] = {
    {SBMSG::RC_FAIL, TEXT_FAIL},
    {SBMSG::RC_AUCTION_SEARCH_FAIL, 5009},
    {SBMSG::RC_AUCTION_INSUFFICIENT_MONEY, 5010},
    {SBMSG::RC_AUCTION_INSUFFICIENT_INVENTORY, 5011},
    {SBMSG::RC_AUCTION_UNABLE_CANCEL_MODIFY, 5012},
    {SBMSG::RC_AUCTION_EXPIRED, 5023},
    {SBMSG::RC_AUCTION_INVALID, 5022},
    {SBMSG::RC_AUCTION_INVALID_BID_PRICE, 5021},
    {SBMSG::RC_AUCTION_NOT_INSTANT_SELL, 5020},
    {SBMSG::RC_AUCTION_UNREGISTABLE_ITEM, 5006},
    {SBMSG::RC_AUCTION_FAIL_SUCC_PRODUCT, 5033},
    {SBMSG::RC_AUCTION_FAIL_FAIL_PRODUCT, 5035},
    {SBMSG::RC_AUCTION_FAIL_SUCC_MONEY, 5037},
    {SBMSG::RC_AUCTION_FAIL_FAIL_MONEY, 5039},
    {SBMSG::RC_AUCTION_ALREADY_PROCESSING, 5042},
};

} // namespace

// Asks again for the page at the list position the auction manager holds, so a reload does not
// send the player back to the start.
void RaCAuctionEventProcess::RequestKeptPage()
{
    int32_t first = 0;
    int32_t second = 0;
    UICallRaCAuctionMgrGetListPosition(&first, &second);
    UICallRaCAuctionMgrRequestPage(first, second);
}

// The selection is read before the reload is requested. Without a selected product the text still
// gets both its arguments, an empty name and 0.
void RaCAuctionEventProcess::ShowItemNotice(int text)
{
    // The answer may come after the selection was cleared: the notice then names nothing.
    std::string name;
    int64_t amount = 0;
    if (const uint8_t *product = UICallRaCAuctionMgrGetSelectedProduct())
    {
        KoStr itemName;
        KoStr desc;
        UICallRaCItemDescTextGetItemNameAndDesc(product, &itemName, &desc);
        // CStr may give null, and a std::string must not be assigned from null; the name then
        // stays empty.
        if (itemName.CStr())
            name = itemName.CStr();
        // The amount lies directly behind the ITEM_REF_EX that opens the product record. It is
        // copied bytewise because a byte pointer promises no alignment for an int64_t.
        std::memcpy(&amount, product + sizeof(SBMSG::ITEM_REF_EX), sizeof(amount));
    }
    RaTextArgList args;
    AddTextArg(args, name);
    AddTextArgInt64(args, amount);
    ChatLine(GetLocaleStringEx(text, &args, 1, 1), NOTICE_COLOR);
    RequestKeptPage();
}

// With money 15000 and a selected amount of 12000, the text receives 3000, grouped by thousands.
void RaCAuctionEventProcess::ShowShortfallNotice(int text, int64_t money)
{
    RaTextArgList args;
    // Both amounts are the server's: the difference stops at the limits of 64 bits.
    AddTextArg(args, FormatGroupedText(RaSubSaturated<int64_t>(money, UICallRaCAuctionMgrGetSelectedAmount())));
    ChatLine(GetLocaleStringEx(text, &args, 1, 1), NOTICE_COLOR);
    RequestKeptPage();
}

// Results whose text needs arguments, or depends on the action, are settled in the switch; the
// others fall through to the table.
void RaCAuctionEventProcess::ShowAuctionResult(int result, int actionType, int64_t money)
{
    switch (result)
    {
    case SBMSG::RC_AUCTION_SUCC_SUCC_PRODUCT:
        ShowItemNotice(5032);
        return;
    case SBMSG::RC_AUCTION_SUCC_FAIL_PRODUCT:
        ShowItemNotice(5034);
        return;
    case SBMSG::RC_AUCTION_SUCC_SUCC_MONEY:
        ShowShortfallNotice(5036, money);
        return;
    case SBMSG::RC_AUCTION_SUCC_FAIL_MONEY:
        ShowShortfallNotice(5038, money);
        return;
    // Action types 0 and 3 use the sold text, 1 and 2 the bought text. Other types, such as the -1
    // passed by answers without an action, show nothing.
    case SBMSG::RC_AUCTION_ALREADY_RECEIVED:
        if (actionType == 0 || actionType == 3)
            ChatNotice(TEXT_ALREADY_RECEIVED_SOLD, NOTICE_COLOR);
        else if (actionType == 1 || actionType == 2)
            ChatNotice(TEXT_ALREADY_RECEIVED_BOUGHT, NOTICE_COLOR);
        return;
    default:
        break;
    }
    for (const ResultText &entry : RESULT_TEXTS)
        if (entry.result == result)
        {
            ChatNotice(entry.text, NOTICE_COLOR);
            return;
        }
}

// Returns 0 for every message, whether it was handled or not.
int RaCAuctionEventProcess::ProcessMessage(RaCSvrEventBase *msg)
{
    switch (msg->GetID())
    {
    case RaCSvrEvent_MSG_AUCTION_PRODUCT_LIST_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_AUCTION_PRODUCT_LIST_ANS *>(msg);
        if (body->result == SBMSG::RC_SUCCEED)
        {
            // Only this list type is handed over with its bids; for the others the products go in
            // alone.
            if (body->listType == LIST_WITH_BIDS)
                UICallRaCAuctionMgrSetProductListWithBids(&body->lstBids, &body->lstProducts);
            else
                UICallRaCAuctionMgrSetProductList(&body->lstProducts);
        }
        else
        {
            ShowAuctionResult(body->result, -1, -1);
        }
        // Runs after success and failure alike, so a refused list request does not leave the
        // auction waiting.
        UICallRaCAuctionMgrEndWait();
        break;
    }
    case RaCSvrEvent_MSG_AUCTION_SEARCH_PRODUCT_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_AUCTION_SEARCH_PRODUCT_ANS *>(msg);
        if (body->result == SBMSG::RC_SUCCEED)
        {
            UICallRaCAuctionMgrSetPage(body->page);
            UICallRaCAuctionMgrSetProductList(&body->lstProducts);
        }
        // The wait ends on failure too, with the page and the list left as they were.
        UICallRaCAuctionMgrEndWait();
        break;
    }
    case RaCSvrEvent_MSG_AUCTION_BID_ANS::MSG_ID:
    case RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS::MSG_ID:
    case RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS::MSG_ID:
    case RaCSvrEvent_MSG_AUCTION_UNREGIST_PRODUCT_ANS::MSG_ID:
    case RaCSvrEvent_MSG_AUCTION_LEAVE_ANS::MSG_ID: {
        // Each of these bodies starts with its result.
        int32_t result = 0;
        // The five bodies are different types, so each result is read through its own type before
        // the common handling below.
        switch (msg->GetID())
        {
        case RaCSvrEvent_MSG_AUCTION_BID_ANS::MSG_ID:
            result = static_cast<RaCSvrEvent_MSG_AUCTION_BID_ANS *>(msg)->result;
            break;
        case RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS::MSG_ID:
            result = static_cast<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS *>(msg)->result;
            break;
        case RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS::MSG_ID:
            result = static_cast<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS *>(msg)->result;
            break;
        case RaCSvrEvent_MSG_AUCTION_UNREGIST_PRODUCT_ANS::MSG_ID:
            result = static_cast<RaCSvrEvent_MSG_AUCTION_UNREGIST_PRODUCT_ANS *>(msg)->result;
            break;
        // Only the leave answer can get here, since the outer case labels admit no other id.
        default:
            result = static_cast<RaCSvrEvent_MSG_AUCTION_LEAVE_ANS *>(msg)->result;
            break;
        }
        if (result != SBMSG::RC_SUCCEED)
        {
            ShowAuctionResult(result, -1, -1);
            // Leaves the outer switch, so a failed action neither refreshes the list nor leaves
            // the auction.
            break;
        }
        // Leaving needs no fresh list: the UI posts itself the message that unloads the page. The
        // other four actions may have changed the products, so they ask for a refresh.
        if (msg->GetID() == RaCSvrEvent_MSG_AUCTION_LEAVE_ANS::MSG_ID)
            PostMsg(-7, -7, MSG_AUCTION_LEFT, 0, DWORD_PTR(0), DWORD_PTR(0));
        else
            UICallRaCAuctionMgrRequestRefresh(1);
        break;
    }
    case RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS::MSG_ID: {
        const auto *body = static_cast<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS *>(msg);
        // Done before the result is looked at, so the player can select again after a failure as
        // well.
        UICallRaCAuctionMgrSetSelectionEnabled(1);
        // Success reloads the list here. On failure only the item and shortfall notices reload it;
        // a plain text leaves it as it is.
        if (body->result == SBMSG::RC_SUCCEED)
            RequestKeptPage();
        else
            ShowAuctionResult(body->result, body->actionType, body->resultMoney);
        break;
    }
    default:
        break;
    }
    return 0;
}
