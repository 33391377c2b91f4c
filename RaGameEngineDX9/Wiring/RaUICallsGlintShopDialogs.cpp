// The premium shop's two dialogs in the UI core's call table: the premium shop process lays the
// small dialog out for a server's answer (mode, product, confirm text, currency and balances), the
// confirm box hands it the confirmed purchase, the main window sets the product present dialog up,
// and the shop manager hands either dialog a friend picked in the phone book; each on the dialog the
// caller found.
#include "RaCGlintItemShopSetupLarge.h"
#include "RaCGlintItemShopSetupSmall.h"
#include "RaUICallFills.h"

namespace
{
using Small = RaCGlintItemShopSetupSmall;
using Large = RaCGlintItemShopSetupLarge;
} // namespace

void FillGlintShopDialogCalls(RaUICALLS &calls)
{
    calls.pfnRaCGlintItemShopSetupSmallSetPage = &OnFrame<Small, &Small::SetMode, int>;
    calls.pfnRaCGlintItemShopSetupSmallSetProduct =
        &OnFrame<Small, &Small::SetProduct, const RaGlintProductEntry *, int>;
    calls.pfnRaCGlintItemShopSetupSmallSetMessage = &OnFrame<Small, &Small::SetConfirmText, const char *>;
    calls.pfnRaCGlintItemShopSetupSmallSetBalanceChange = &OnFrame<Small, &Small::ShowBalances, int64_t, int64_t>;
    calls.pfnRaCGlintItemShopSetupSmallSetCurrency = &OnFrame<Small, &Small::SetConfirmKind, int, int>;
    calls.pfnRaCGlintItemShopSetupSmallSetRecipient = &OnFrame<Small, &Small::SetRecipient, const char *, const char *>;
    calls.pfnRaCGlintItemShopSetupSmallConfirmBuy = &OnFrame<Small, &Small::ConfirmBuy>;
    calls.pfnRaCGlintItemShopSetupLargeSetRecipient = &OnFrame<Large, &Large::SetRecipient, const char *, const char *>;
    calls.pfnRaCGlintItemShopSetupLargeSetRecipientReadOnly = &OnFrame<Large, &Large::SetRecipientReadOnly, int>;
    calls.pfnRaCGlintItemShopSetupLargeEnablePhoneBook = &OnFrame<Large, &Large::EnablePhoneBook, int>;
    calls.pfnRaCGlintItemShopSetupLargeSetMode = &OnFrame<Large, &Large::SetMode, int>;
    calls.pfnRaCGlintItemShopSetupLargeSetProduct =
        &OnFrame<Large, &Large::SetProduct, const RaGlintProductEntry *, int>;
}
