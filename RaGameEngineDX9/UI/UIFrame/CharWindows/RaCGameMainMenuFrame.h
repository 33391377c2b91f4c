// RaCGameMainMenuFrame: the menu bar at the bottom right of the play screen, made from page data
// ("common.mpd"). Seven check buttons open one window each (entries 1 to 7: premium shop, status,
// quest, inventory, club, phone, options); SelectMenu is the one way every part of the game opens
// and closes those windows. Below them sit the quick-slot bar (ten item and ten skill slots whose
// contents the hot-key manager keeps), the button that cycles the weapon type whose skills the
// skill slots show, and ten markers that point at one skill slot. The bar keeps the skill cool-time
// element (screen element 13) in step with its slots, and the head-up frames hide while a window is
// open.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

class MCheckButton;
class RaCResizeFrame;
class RaCSkillCoolTimeFrame;
struct RaITEMINFO;

class RaCGameMainMenuFrame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        ENTRY_NONE = 0,
        ENTRY_SHOP = 1,
        ENTRY_STATUS = 2,
        ENTRY_QUEST = 3,
        ENTRY_INVENTORY = 4,
        ENTRY_CLUB = 5,
        ENTRY_PHONE = 6,
        ENTRY_OPTIONS = 7,
        ENTRY_NO_WINDOW = 8,    // a state without a window, set by callers
        ENTRY_SHOP_CLOSED = -1, // the shop closed without an end request
        MENU_BUTTONS = 7,
        ID_FIRST_MENU_BUTTON = 21505, // entry k's button is 21504 + k
        ID_QUICK_BAR = 21512,
        // Quick-slot ids count in their hexadecimal digits read as decimal.
        ID_FIRST_ITEM_SLOT = 0x5419,
        ID_FIRST_SKILL_SLOT = 0x5443,
        ID_FIRST_MARKER = 0x5460,
        SLOTS = 10,
        ID_WEAPON_1 = 21561,
        ID_WEAPON_2 = 21568,
        ID_WEAPON_3 = 21569,
        ID_WEAPON_4 = 21570,
        WEAPON_TYPES = 4,
        ORDER = 90,
        ZONE_FIELD = 1,
        ZONE_TYPE_2 = 2,
        ZONE_TYPE_3 = 3,
        ZONE_TYPE_4 = 4,
        SLOT_INVENTORY = 1,
        SLOT_BLOCKING_RECORD = 14,
        ELEMENT_2 = 2,
        ELEMENT_8 = 8,
        ELEMENT_NOTICE_BAND = 10,
        ELEMENT_COOL_TIME = 13,
        TEXT_NOT_IN_QUICK_SLOT = 1171,
        TEXT_WEAPON_WINDOW_OPEN = 1172,
        TEXT_TRADE_WINDOW_OPEN = 1173,
        TEXT_SHOP_REFUSED = 2720,
        TEXT_SHOP_TOOLTIP = 2724,
        KIND_BELONGING = 2,
        KIND_CONSUMABLE = 3,
        KIND_SKILL = 7,
        KIND_PREMIUM = 105,
        HOT_KEY_FLAG = 4, // a table record's restriction bit: may sit in a quick slot
        SKILL_KIND_NOT_IN_SLOTS = 2,
        SKILL_KEY_F1 = 112,
        LAST_SKILL_LEVEL = 10,
        TOOLTIP_PLACEMENT = 255,
        BUTTON_TOOLTIP_PLACEMENT = 144,
        STATUS_TOOLTIP_X = 826,
        ITEM_TOOLTIP_X = 821,
        ITEM_TOOLTIP_Y = 340,
        SKILL_TOOLTIP_X = 821,
        SKILL_TOOLTIP_Y = 355,
        SKILL_TOOLTIP_Y_BELOW_LAST = 265,
        HELP_STATUS = 211,
        HELP_INVENTORY = 221,
        HELP_CLUB = 231,
        HELP_PHONE = 241,
        HELP_OPTIONS = 251,
    };
    static constexpr float SELECT_INTERVAL = 0.5f; // seconds between two accepted selections

    static MClassRecord s_Class; // "RaCGameMainMenuFrame", class id 0x2085400, made from page data

    RaCGameMainMenuFrame();
    ~RaCGameMainMenuFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 90, placed at the bottom right, the slots fitted and the buttons' tooltip texts stored,
    // hit mode 1, the menu buttons found; enabled with the bar shown and the selection timer started.
    void InitFrame() override;
    // The refresh of the whole bar: buttons, statics, weapon-type button and, while the bar shows,
    // every slot's icon and the marker of the marked skill slot.
    void BringToFront() override;
    // The item and skill tooltips of the slots; the menu buttons' placement.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The cool-time element follows the frame and the bar.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    // A press on a filled slot starts a drag from it.
    bool OnLButtonDown(const POINT *pt) override;
    // A drop on a slot fills, moves or swaps it.
    bool OnLButtonUp(const POINT *pt) override;

    // Opens entry 1 to 7 or closes the current one (a second press, or entry 0); -1 closes an open
    // shop without an end request. An entry outside -1 to 8 is refused.
    void SelectMenu(int entry, int playSound);
    // The in-game control closing the open entry as a field load begins (0) and opening it again
    // once the field shows: no choice of the player, so the half second between two choices does
    // not hold it back, however fast the field loads. An entry already open stays open.
    void ReselectMenu(int entry);
    void ShowPhoneFrame(bool show);
    void ShowInvenFrame(bool show);
    void ShowClubFrame(bool show);
    void SetMenuLock(int lock);
    void ResetMenu();
    void UpdateWeaponType();
    void SetSkillWeaponType(int type);
    void OnGlintShopClosed();
    void CloseShopSidePanels();
    // Starts the cool-time element's count of the seconds (it starts nothing for 0, below or NaN).
    void StartItemCoolTime(float seconds);
    // The screen positions of skill slots 1 to 9 appended to the cool-time element's list.
    void PlaceCoolTimeSlots();
    // The buttons' enabled and checked states; answers the lock.
    int UpdateMenuButtons();
    bool IsSelectReady() const;
    bool CanOpenGlintShop();
    bool CanEditQuickSlots();
    void ToggleQuickSlots();

    int GetOpenMenu() const;
    int GetSkillWeaponType() const;
    int GetMarkedSkillSlot() const;
    void SetMarkedSkillSlot(int slot);
    int IsMenuEnabled() const;
    int IsQuickBarShown() const;
    int GetMenuLock() const;

    // The index 0 to 9 of an id within the ten slot ids from the first; -1 for another id.
    static int SlotIndex(int32_t id, int32_t firstId);

  private:
    MCheckButton *Button(int entry) const;
    void CheckButton(int entry, bool check);
    void CloseEntry(int &entry);
    void OpenEntry(int &entry, int previous);
    void ShowHeadUpFrames();
    void ShowWindow(const char *className, bool show);
    bool IsWindowShown(const char *className);
    RaCFrameCommon *FindWindow(const char *className);
    RaCResizeFrame *FindElement(int id);
    RaCSkillCoolTimeFrame *CoolTimeElement();
    void ReenableToolTips();
    void FillSlots();
    bool DropOnItemSlot(int slot, const RaITEMINFO &dragged, int state, int source);
    bool DropOnSkillSlot(int slot, const RaITEMINFO &dragged, int state, int source);
    MIBase2D *ChildAt(const POINT *pt);

    int32_t m_CurEntry;
    int32_t m_MarkedSkillSlot;
    int32_t m_Enabled;
    int32_t m_QuickBarShown;
    int32_t m_MenuLock;
    MCheckButton *m_Buttons[MENU_BUTTONS]; // entries 1 to 7
    float m_LastSelectTime;
    KoTimer m_SelectTimer;
    int32_t m_SkillWeaponType;
};
