/*
 * Switches the whole in-game screen between its normal layout and special modes such as shops,
 * lockers and lobbies. Entering a mode turns the hot keys off, usually hides every frame, shows
 * the mode's own windows and ends with a common set of menu, chat and button steps; leaving
 * reverses this and rebuilds the normal layout. Windows are addressed by class name on each use,
 * so nothing about them is cached between calls. One switcher is published through a global
 * pointer and must be handed back through the matching withdraw function, which deletes it.
 */
#include "RaCUIModeSwitcher.h"

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCHotKeyMgr.h"
#include "RaCResizeFrame.h"
#include "RaGameText.h"
#include "RaUICalls.h"

RaCUIModeSwitcher *g_pUIModeSwitcher = nullptr;

RaCUIModeSwitcher *RaPublishUIModeSwitcher(RaCFrameRoot *root)
{
    // The caller takes over the object and gives it back to RaWithdrawUIModeSwitcher. Publishing
    // again redirects the global pointer but does not delete the earlier switcher.
    g_pUIModeSwitcher = new RaCUIModeSwitcher(root);
    return g_pUIModeSwitcher;
}

void RaWithdrawUIModeSwitcher(RaCUIModeSwitcher *switcher)
{
    // The global is cleared only if it still names this switcher, so withdrawing an older one
    // leaves a newer one published. Passing null is harmless, since deleting null does nothing.
    if (switcher && g_pUIModeSwitcher == switcher)
        g_pUIModeSwitcher = nullptr;
    delete switcher;
}

namespace
{
enum
{
    ELEMENT_BOOTY_BOX_COUNTER = 2,
    ELEMENT_PLAY_RANKING = 8,
};

// A short-lived helper that reaches windows of one frame root by class name. It does not own the
// root and uses it unchecked, so callers test the root for null before making one.
class Windows
{
  public:
    explicit Windows(RaCFrameRoot *root) : m_pRoot(root)
    {
    }
    MIBase2D *Find(const char *className) const
    {
        // An id of 0 means the class name is unknown; the window then counts as absent.
        const uint32_t id = RaFindUIClassID(className);
        return id ? m_pRoot->FindFrameById(id) : nullptr;
    }
    bool Has(const char *className) const
    {
        return Find(className) != nullptr;
    }
    void Show(const char *className) const
    {
        // Checks only that the class name is known, not that the frame exists, unlike Enable,
        // which looks the window up first.
        if (const uint32_t id = RaFindUIClassID(className))
            m_pRoot->ShowFrameById(id);
    }
    void Enable(const char *className, bool enable) const
    {
        if (MIBase2D *window = Find(className))
            window->Enable(enable);
    }
    void Finish(const char *className) const
    {
        if (RaCFrameCommon *frame = RaCFrameCommon::AsFrame(Find(className)))
            frame->FinishFrame();
    }
    void ShowElement(int32_t id) const
    {
        // Elements are found by number through the root's control, not by class name; a missing
        // control or element makes this do nothing.
        RaCControl *control = m_pRoot->GetControl();
        if (RaCResizeFrame *element = control ? control->FindResizeFrame(id) : nullptr)
            element->SetVisible(true);
    }

  private:
    RaCFrameRoot *m_pRoot;
};

const char MAIN_MENU[] = "RaCGameMainMenuFrame";
const char INVENTORY[] = "RaCGameInvenFrame";
const char TRADE_CART[] = "RaCGameTradeCartFrame";
const char TRADE_NPC[] = "RaCGameTradeNPCFrame";
const char TITLE_NAME[] = "RaCTitleNameFrame";
const char PICKET_BUTTON[] = "RaCPicketBtnFrame";
const char HELP_BUTTON[] = "RaCGameHelpButton";

void SetHotKeys(int enabled)
{
    if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
        hotKeys->SetEnabled(enabled);
}

// The menu entry and lock most shop modes take.
void MenuShop()
{
    UICallRaCGameMainMenuFrameSelectMenu(4, 1);
    UICallRaCGameMainMenuFrameSetLock(1);
}

void MenuCommunity()
{
    UICallRaCGameMainMenuFrameSelectMenu(8, 0);
    UICallRaCGameMainMenuFrameSetLock(1);
}

void ShowTitle(const Windows &windows, int view)
{
    if (!windows.Has(TITLE_NAME))
        return;
    // The title's state is set before the frame is shown.
    UICallRaCTitleNameFrameSetTitleState(view);
    windows.Show(TITLE_NAME);
}
} // namespace

RaCUIModeSwitcher::RaCUIModeSwitcher(RaCFrameRoot *root) : m_pFrameRoot(root)
{
}

RaCFrameRoot *RaCUIModeSwitcher::GetFrameRoot() const
{
    return m_pFrameRoot;
}

void RaCUIModeSwitcher::SetUIMode(int mode, bool on)
{
    if (!m_pFrameRoot)
        return;
    if (on)
        Enter(mode);
    else
        Leave(mode);
}

void RaCUIModeSwitcher::Enter(int mode)
{
    const Windows windows(m_pFrameRoot);
    // Looked up once and used as a gate: the main menu calls below are made only when that window
    // exists.
    const bool menu = windows.Has(MAIN_MENU);
    SetHotKeys(0);
    // The item shop opens on top of the current screen, so it alone skips the menu reset and the
    // hiding of all frames.
    if (mode != MODE_ITEM_SHOP)
    {
        if (menu)
            UICallRaCGameMainMenuFrameSelectMenu(0, 0);
        m_pFrameRoot->HideAllFrames();
    }
    if (windows.Has(INVENTORY))
        UICallRaCGameInvenFrameSelectTab(mode == MODE_CRYSTAL ? 1 : 0);

    switch (mode)
    {
    case MODE_NPC_SELL:
        windows.Show("RaCGameNPCItemSellFrame");
        // Leaves only the switch: the common steps at the end of the method still run when there
        // is no main menu.
        if (!menu)
            break;
        MenuShop();
        windows.Show(TRADE_CART);
        windows.Show(TRADE_NPC);
        break;
    case MODE_NPC_BUY:
        windows.Show("RaCGameNPCItemBuyFrame");
        // The buy window must exist as well, because its status flag is read next.
        if (!menu || !windows.Has("RaCGameNPCItemBuyFrame"))
            break;
        // The flag chooses the menu entry: set, it opens entry 2 and tab 1 of the avatar status
        // window; clear, it opens entry 4 as the other shops do. Both ways lock the menu and show
        // the two trade windows.
        if (UICallRaCGameNPCItemBuyFrameGetStatusFlag())
        {
            UICallRaCGameMainMenuFrameSelectMenu(2, 1);
            if (windows.Has("RaCGameAvatarStatusFrame"))
                UICallRaCGameAvatarStatusFrameSelectTab(1);
        }
        else
            UICallRaCGameMainMenuFrameSelectMenu(4, 1);
        UICallRaCGameMainMenuFrameSetLock(1);
        windows.Show(TRADE_CART);
        windows.Show(TRADE_NPC);
        break;
    case MODE_AVATAR_TRADE:
        windows.Show("RaCGameAvatarItemTradeFrame");
        if (menu)
            MenuShop();
        break;
    case MODE_CRYSTAL:
        windows.Show("RaCGameCrystalFrame");
        if (!menu)
            break;
        MenuShop();
        windows.Show(TRADE_CART);
        windows.Show(TRADE_NPC);
        break;
    // The two modes differ only in the window they open. They show no trade cart, which is why
    // Leave does not finish one for them.
    case MODE_WEAPON:
    case MODE_LOCKER:
        windows.Show(mode == MODE_WEAPON ? "RaCGameWeaponFrame" : "RaCGameLockerFrame");
        if (!menu)
            break;
        MenuShop();
        windows.Show(TRADE_NPC);
        break;
    case MODE_DANCE_ITEM:
        windows.Show("RaCGameDanceItemFrame");
        if (menu)
            MenuShop();
        break;
    case MODE_EPISODE_LOBBY:
        windows.Show("RaCGameCommonBackFrame");
        if (!menu)
            break;
        windows.Show("RaCGameEpisodeLobbyFrame");
        windows.Show("RaCGameEpisodeUserListFrame");
        windows.Show("RaCGameAvailableEpisodeFrame");
        ShowTitle(windows, 0);
        MenuCommunity();
        break;
    case MODE_EPISODE_ANTEROOM:
        windows.Show("RaCGameEpisodeUserListFrame");
        if (!menu)
            break;
        windows.Show("RaCGameEpisodeAnteRoomReadyBodyFrame");
        UICallRaCGameMainMenuFrameSelectMenu(0, 0);
        break;
    case MODE_GUIDE_BOARD:
        windows.Show("RaCGameGuideBoardFrame");
        if (!menu)
            break;
        ShowTitle(windows, 7);
        MenuCommunity();
        break;
    case MODE_ITEM_SHOP:
        windows.Show("RaCGlintItemShopMainFrame");
        if (!menu)
            break;
        // The inventory is opened only when it is not already on screen, which is possible here
        // because this mode hid nothing.
        if (!m_pFrameRoot->IsFrameShownById(RaFindUIClassID(INVENTORY)))
            UICallRaCGameMainMenuFrameShowInvenFrame(1);
        UICallRaCGameMainMenuFrameSetLock(1);
        if (windows.Has(INVENTORY))
        {
            UICallRaCGameInvenFrameSetView(5);
            // Leave sets this flag back to 0, so the two calls must stay paired.
            UICallRaCGameInvenFrameSetShopFlag(1);
        }
        break;
    case MODE_AUCTION:
        windows.Show("RaCGameAuctionMainFrame");
        if (menu)
            MenuShop();
        break;
    case MODE_MENU_ONLY:
        if (menu)
            MenuCommunity();
        break;
    // An unknown mode opens no window of its own but still gets the hiding above and the common
    // steps below.
    default:
        break;
    }

    // HideAllFrames has hidden the menu in all modes but the item shop, so it is shown again after
    // the mode's windows.
    windows.Show(MAIN_MENU);
    UICallRaCChatWindowSetVisible(true);
    UICallRaCChatWindowLockChatWindowSize(1);
    // The two buttons stay visible but disabled during a mode; Leave enables them again.
    windows.Enable(PICKET_BUTTON, false);
    windows.Show(PICKET_BUTTON);
    windows.Enable(HELP_BUTTON, false);
    windows.Show(HELP_BUTTON);
}

void RaCUIModeSwitcher::Leave(int mode)
{
    const Windows windows(m_pFrameRoot);
    const bool menu = windows.Has(MAIN_MENU);
    // These are the three modes in which Enter can show the trade cart, so only they finish it.
    if (mode == MODE_NPC_SELL || mode == MODE_NPC_BUY || mode == MODE_CRYSTAL)
        windows.Finish(TRADE_CART);
    else if (mode == MODE_ITEM_SHOP)
    {
        // The inventory is closed and its shop flag reset before all frames are hidden and the
        // normal layout is built.
        if (menu)
            UICallRaCGameMainMenuFrameCloseInventory();
        if (windows.Has(INVENTORY))
            UICallRaCGameInvenFrameSetShopFlag(0);
    }

    SetHotKeys(1);
    if (menu)
        UICallRaCGameMainMenuFrameSelectMenu(0, 0);
    // Everything is hidden first, so the windows shown from here on make up the normal layout
    // whatever the mode had opened.
    m_pFrameRoot->HideAllFrames();
    windows.Show(MAIN_MENU);

    UICallRaCChatWindowSetVisible(true);
    UICallRaCChatWindowLockChatWindowSize(0);
    windows.Enable(PICKET_BUTTON, true);
    windows.Show(PICKET_BUTTON);
    windows.Enable(HELP_BUTTON, true);
    windows.Show(HELP_BUTTON);
    windows.Show(MAIN_MENU);
    windows.Show("RaCGameMinimapFrame");
    // Comes after the hiding, which would otherwise take the zone's extra windows away again.
    RaShowBattleZoneHud(m_pFrameRoot);
}

void RaShowBattleZoneHud(RaCFrameRoot *root)
{
    // Needed because the function can be called from outside the switcher and the helper uses the
    // root unchecked.
    if (!root)
        return;
    const Windows windows(root);
    const RaZONE_TYPE zone = GetZoneType();
    // Zones 2 and 4 both get the item drop window and the booty box counter; the play ranking is
    // added only in zone 2. Any other zone adds nothing.
    if (zone == 2)
    {
        windows.Show("RaCGameItemDropCateFrame");
        windows.Show("RaCGameEpisodeUserList");
        windows.ShowElement(ELEMENT_BOOTY_BOX_COUNTER);
        windows.ShowElement(ELEMENT_PLAY_RANKING);
    }
    else if (zone == 4)
    {
        windows.Show("RaCGameItemDropCateFrame");
        windows.ShowElement(ELEMENT_BOOTY_BOX_COUNTER);
    }
}
