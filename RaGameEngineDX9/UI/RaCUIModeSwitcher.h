// RaCUIModeSwitcher: turns the in-game screen into one of its thirteen modes (shops, trade, locker,
// lobby, auction ...) and back. Entering a mode turns the hot keys off, hides every window, shows
// the mode's windows and locks the main menu and the chat window; leaving it brings the normal
// screen back. The windows are found in the frame root by their class ids; a window this build or
// page does not have is skipped, and without a main menu only the mode's first window is shown.
// The in-game screen makes the one switcher and publishes it in g_pUIModeSwitcher
// (RaPublishUIModeSwitcher), and withdraws it when it deletes it (RaWithdrawUIModeSwitcher).
#pragma once

class RaCFrameRoot;

class RaCUIModeSwitcher
{
  public:
    enum Mode
    {
        MODE_NPC_SELL = 0,
        MODE_NPC_BUY = 1,
        MODE_AVATAR_TRADE = 2,
        MODE_CRYSTAL = 3,
        MODE_WEAPON = 4,
        MODE_LOCKER = 5,
        MODE_DANCE_ITEM = 6,
        MODE_EPISODE_LOBBY = 7,
        MODE_EPISODE_ANTEROOM = 8,
        MODE_GUIDE_BOARD = 9,
        MODE_ITEM_SHOP = 10,
        MODE_AUCTION = 11,
        MODE_MENU_ONLY = 12,
    };

    explicit RaCUIModeSwitcher(RaCFrameRoot *root);

    // Keeps no state: leaving does not check that the mode was entered.
    void SetUIMode(int mode, bool on);
    RaCFrameRoot *GetFrameRoot() const;

  private:
    void Enter(int mode);
    void Leave(int mode);

    RaCFrameRoot *m_pFrameRoot; // not owned
};

extern RaCUIModeSwitcher *g_pUIModeSwitcher;

// A new switcher over the root, published in g_pUIModeSwitcher; the caller owns it.
RaCUIModeSwitcher *RaPublishUIModeSwitcher(RaCFrameRoot *root);
// Deletes a switcher RaPublishUIModeSwitcher made (null is nothing); the global is cleared only
// while it is still this one, so that a later screen's switcher stays published.
void RaWithdrawUIModeSwitcher(RaCUIModeSwitcher *switcher);

// The battle zones' parts of the screen: in zone type 2 the drop frame, the in-play user list and
// screen elements 2 and 8, in zone type 4 the drop frame and element 2; nothing in other zones.
void RaShowBattleZoneHud(RaCFrameRoot *root);
