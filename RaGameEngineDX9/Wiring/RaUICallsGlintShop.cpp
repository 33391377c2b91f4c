// The premium shop state's entries of the UI core's call table: each reaches the one manager through
// its instance (nothing, or the answer of a manager without state, while none lives). The records
// are the received message's, the lists its lists of them.
#include "RaCGlintItemShopMgr.h"
#include "RaUICallFills.h"

#include "SbMsgRecords.h"
#include "WQMsgList.h"

namespace
{
using Shop = RaCGlintItemShopMgr;

void *CreateShop()
{
    return new RaCGlintItemShopMgr;
}

void DeleteShop(void *shop)
{
    delete static_cast<RaCGlintItemShopMgr *>(shop);
}

// An operation on the living manager; nothing while none lives.
template <auto Operation, class... Args> void OnShop(Args... args)
{
    if (Shop *shop = Shop::GetSingletonPtr())
        (shop->*Operation)(args...);
}

// A question to the living manager; the answer of a manager without state while none lives.
template <auto Operation, auto Otherwise, class... Args> auto AskShop(Args... args)
{
    Shop *shop = Shop::GetSingletonPtr();
    return shop ? (shop->*Operation)(args...) : decltype((shop->*Operation)(args...))(Otherwise);
}

// A received record, and a received list, handed on with the operation's further arguments; nothing
// for a null one.
template <class Record, auto Operation, class... Args> void OnRecord(const void *record, Args... args)
{
    Shop *shop = Shop::GetSingletonPtr();
    if (shop && record)
        (shop->*Operation)(*static_cast<const Record *>(record), args...);
}

template <class Record, auto Operation, class... Args> void OnList(const void *list, Args... args)
{
    Shop *shop = Shop::GetSingletonPtr();
    if (shop && list)
        (shop->*Operation)(*static_cast<const WQMsgList<Record> *>(list), args...);
}
} // namespace

// The premium shop process, the trade process, the main menu, the in-game control and the error box
// reach the manager.
void FillGlintShopCalls(RaUICALLS &calls)
{
    calls.pfnRaCGlintItemShopMgrCreate = &CreateShop;
    calls.pfnRaCGlintItemShopMgrDelete = &DeleteShop;
    calls.pfnRaCGlintItemShopMgrSetShopOpen = &OnShop<&Shop::SetShopOpen, int>;
    calls.pfnRaCGlintItemShopMgrIsShopOpen = &AskShop<&Shop::IsShopOpen, 0>;
    // The inventory's tooltips wait while the shop's own windows show; without a manager they may show.
    calls.pfnRaCGlintItemShopMgrCanUseOtherWindows = []() -> int {
        const Shop *shop = Shop::GetSingletonPtr();
        return !shop || shop->CanUseOtherWindows() ? 1 : 0;
    };
    calls.pfnRaCGlintItemShopMgrSetRequestPending = &OnShop<&Shop::SetRequestPending, int>;
    calls.pfnRaCGlintItemShopMgrIsRequestPending = &AskShop<&Shop::IsRequestPending, 0>;
    calls.pfnRaCGlintItemShopMgrSetLastGlintRemain = &OnShop<&Shop::SetLastGlintRemain, int>;
    calls.pfnRaCGlintItemShopMgrGetLastGlintRemain = &AskShop<&Shop::GetLastGlintRemain, 0>;
    calls.pfnRaCGlintItemShopMgrIsListLoaded = &AskShop<&Shop::IsListLoaded, 0, int>;
    calls.pfnRaCGlintItemShopMgrGetMainFrame = []() -> RaCFrameCommon * {
        const Shop *shop = Shop::GetSingletonPtr();
        return shop ? shop->GetMainFrame() : nullptr;
    };
    calls.pfnRaCGlintItemShopMgrSetProductList = &OnList<SBMSG::GLINT_PRODUCT, &Shop::SetProductList>;
    calls.pfnRaCGlintItemShopMgrFindProduct = [](int productID) -> const RaGlintProductEntry * {
        const Shop *shop = Shop::GetSingletonPtr();
        return shop ? shop->FindProduct(productID) : nullptr;
    };
    calls.pfnRaCGlintItemShopMgrGetGlintBalance = &AskShop<&Shop::GetGlintBalance, 0>;
    calls.pfnRaCGlintItemShopMgrGetBalance = &AskShop<&Shop::GetBalance, 0, int>;
    // The process's single records go to the front of their history.
    calls.pfnRaCGlintItemShopMgrAddGlintHistory = [](const void *record) {
        OnRecord<SBMSG::GLINT_HISTORY, &Shop::AddGlintHistory, int>(record, 1);
    };
    calls.pfnRaCGlintItemShopMgrSetGlintHistory = &OnList<SBMSG::GLINT_HISTORY, &Shop::SetGlintHistory>;
    calls.pfnRaCGlintItemShopMgrAddPresentHistory = [](const void *record, int given) {
        OnRecord<SBMSG::GLINT_PRODUCT_HISTORY, &Shop::AddPresentHistory, int, int>(record, given, 1);
    };
    calls.pfnRaCGlintItemShopMgrSetPresentHistory =
        &OnList<SBMSG::GLINT_PRODUCT_HISTORY, &Shop::SetPresentHistory, int>;
    calls.pfnRaCGlintItemShopMgrAddPresentBox = &OnRecord<SBMSG::GLINT_PRODUCT_PRESENT_BOX, &Shop::AddNewPresent>;
    calls.pfnRaCGlintItemShopMgrSetPresentBox = &OnList<SBMSG::GLINT_PRODUCT_PRESENT_BOX, &Shop::SetNewPresents>;
    calls.pfnRaCGlintItemShopMgrAddTease = &OnRecord<SBMSG::GLINT_TEASE_HISTORY, &Shop::AddTeaseHistory>;
    calls.pfnRaCGlintItemShopMgrSetTeaseHistory = &OnList<SBMSG::GLINT_TEASE_HISTORY, &Shop::SetTeaseHistory>;
    calls.pfnRaCGlintItemShopMgrRemoveTease = &OnShop<&Shop::RemoveTease, int>;
    calls.pfnRaCGlintItemShopMgrRemovePresentBox = &OnShop<&Shop::RemoveNewPresent, int>;
    // The row names the given flag first.
    calls.pfnRaCGlintItemShopMgrRemovePresentHistory = [](int given, int entryID) {
        OnShop<&Shop::RemovePresentHistory, int, int>(entryID, given);
    };
    calls.pfnRaCGlintItemShopMgrOpenPresent = &OnShop<&Shop::OpenPresent, int>;
    calls.pfnRaCGlintItemShopMgrSetPendingTradeAlarmId = &OnShop<&Shop::SetPendingTradeAlarmId, int>;
    // Without a manager no trade proposal waits.
    calls.pfnRaCGlintItemShopMgrGetPendingTradeAlarmId = &AskShop<&Shop::GetPendingTradeAlarmId, -1>;
    // The in-game control's session reset and its shortcuts' guard.
    calls.pfnRaCGlintItemShopMgrReset = &OnShop<&Shop::ClearHistories>;
    calls.pfnRaCGlintItemShopMgrIsOpenMark = &AskShop<&Shop::IsOpenMark, 0, int>;
    calls.pfnRaCGlintItemShopMgrClearShopOpen = &OnShop<&Shop::ClearShopOpen>;
    // The field entry's notices, each answered once.
    calls.pfnRaCGlintItemShopMgrTakePurchaseNotice = &AskShop<&Shop::TakePurchaseNotice, 0>;
    calls.pfnRaCGlintItemShopMgrTakePresentNotice = &AskShop<&Shop::TakePresentNotice, 0>;
    // The phone window's row picked as a present's recipient.
    calls.pfnRaCGlintItemShopMgrSetFriend = &OnShop<&Shop::SetFriend, const char16_t *, int>;
}
