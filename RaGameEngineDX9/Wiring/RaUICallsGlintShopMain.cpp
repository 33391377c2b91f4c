// The premium shop main window in the UI core's call table: the premium shop process hands it the
// balances after its answers, the list tab to open once a history list has arrived and the shortage
// its server results report, each on the window it found through the shop manager.
#include "RaCGlintItemShopMainFrame.h"
#include "RaUICallFills.h"

namespace
{
using Main = RaCGlintItemShopMainFrame;
} // namespace

void FillGlintShopMainCalls(RaUICALLS &calls)
{
    calls.pfnRaCGlintItemShopMainFrameShowGlintBalance = &OnFrame<Main, &Main::SetGlintText, int>;
    calls.pfnRaCGlintItemShopMainFrameShowMoneyBalance = &OnFrame<Main, &Main::SetMoneyText, int64_t>;
    calls.pfnRaCGlintItemShopMainFrameShowListTab = &OnFrame<Main, &Main::OpenInfoTab, int>;
    calls.pfnRaCGlintItemShopMainFrameShowShortage = &OnFrame<Main, &Main::ShowFundsError, int>;
}
