// The premium shop's info body in the UI core's call table: the premium shop process shows the charge
// result and the list again after a history deletion, the game control drops the charge page when it
// closed itself and opens the charge result, and the main window and the dialogs open a tab; each on
// the body the caller found.
#include "RaCGlintItemShopInfoBody.h"
#include "RaUICallFills.h"

namespace
{
using Body = RaCGlintItemShopInfoBody;
} // namespace

void FillGlintShopInfoCalls(RaUICALLS &calls)
{
    calls.pfnRaCGlintItemShopInfoBodyShowChargeResult = &OnFrame<Body, &Body::ShowChargeResult, int>;
    calls.pfnRaCGlintItemShopInfoBodyRefreshList = &OnFrame<Body, &Body::ShowList, int>;
    calls.pfnRaCGlintItemShopInfoBodyDropWebPage = &OnFrame<Body, &Body::CloseBrowser>;
    calls.pfnRaCGlintItemShopInfoBodySetView = &OnFrame<Body, &Body::SelectTab, int>;
}
