// The main menu's entries of the UI core's call table. Its rows name no frame: each finds the menu
// by its class id and does nothing (answering 0) without it.
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameMainMenuFrame.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaUICallFills.h"

#include "MClassRecord.h"

namespace
{
// The menu of the UI modes' frame root, else of the in-game screen's.
RaCGameMainMenuFrame *FindMainMenu()
{
    RaCFrameRoot *roots[2] = {g_pUIModeSwitcher ? g_pUIModeSwitcher->GetFrameRoot() : nullptr, nullptr};
    if (RaCUIMgr *manager = RaCUIMgr::GetSingletonPtr())
        if (RaCControl *control = manager->GetControl(1))
            roots[1] = control->GetFrameRoot();
    for (RaCFrameRoot *root : roots)
        if (auto *menu = root ? As<RaCGameMainMenuFrame>(
                                    RaCFrameCommon::AsFrame(root->FindFrameById(RaCGameMainMenuFrame::s_Class.classId)))
                              : nullptr)
            return menu;
    return nullptr;
}

// The menu's operation; nothing without the menu.
template <auto Operation, class... Args> void OnMenu(Args... args)
{
    if (RaCGameMainMenuFrame *menu = FindMainMenu())
        (menu->*Operation)(args...);
}

// The menu's answer; 0 without the menu.
template <auto Getter> int FromMenu()
{
    const RaCGameMainMenuFrame *menu = FindMainMenu();
    return menu ? (menu->*Getter)() : 0;
}
} // namespace

// The UI modes, the in-game control, the dispatcher and the processes open and close the menu's
// windows and keep its bar in step.
void FillMainMenuCalls(RaUICALLS &calls)
{
    using Menu = RaCGameMainMenuFrame;
    calls.pfnRaCGameMainMenuFrameSelectMenu = &OnMenu<&Menu::SelectMenu, int, int>;
    calls.pfnRaCGameMainMenuFrameReselectMenu = &OnMenu<&Menu::ReselectMenu, int>;
    calls.pfnRaCGameMainMenuFrameSetLock = &OnMenu<&Menu::SetMenuLock, int>;
    calls.pfnRaCGameMainMenuFrameShowInvenFrame = [](int show) { OnMenu<&Menu::ShowInvenFrame, bool>(show != 0); };
    calls.pfnRaCGameMainMenuFrameShowPhoneFrame = [](int show) { OnMenu<&Menu::ShowPhoneFrame, bool>(show != 0); };
    calls.pfnRaCGameMainMenuFrameShowClubFrame = [](int show) { OnMenu<&Menu::ShowClubFrame, bool>(show != 0); };
    calls.pfnRaCGameMainMenuFrameCloseInventory = &OnMenu<&Menu::CloseShopSidePanels>;
    calls.pfnRaCGameMainMenuFrameToggleSkillSlots = &OnMenu<&Menu::ToggleQuickSlots>;
    calls.pfnRaCGameMainMenuFrameOnGlintShopClosed = &OnMenu<&Menu::OnGlintShopClosed>;
    calls.pfnRaCGameMainMenuFrameGetOpenMenu = &FromMenu<&Menu::GetOpenMenu>;
    calls.pfnRaCGameMainMenuFrameGetSkillPage = &FromMenu<&Menu::GetSkillWeaponType>;
    calls.pfnRaCGameMainMenuFrameSetPendingValue = &OnMenu<&Menu::SetMarkedSkillSlot, int>;
    calls.pfnRaCGameMainMenuFrameStartSkillCoolTime = &OnMenu<&Menu::StartItemCoolTime, float>;
    calls.pfnRaCGameMainMenuFrameRefresh = &OnMenu<&Menu::ResetMenu>;
    calls.pfnRaCGameMainMenuFrameRedraw = &OnMenu<&Menu::BringToFront>;
    calls.pfnRaCGameMainMenuFrameSetWeaponType = &OnMenu<&Menu::SetSkillWeaponType, int>;
    calls.pfnRaCGameMainMenuFramePlaceCoolTimeSlots = &OnMenu<&Menu::PlaceCoolTimeSlots>;
}
