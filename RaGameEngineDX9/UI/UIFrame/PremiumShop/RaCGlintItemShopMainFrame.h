// RaCGlintItemShopMainFrame: the premium shop's catalogue window of page "ItemShop.mpd" (group 14):
// four category tabs of products, six to a page, the game money and Glint balance, buttons to buy a
// product, give it as a present or ask another player for it, and the buttons that open the info
// body on its charge, present-box, Glint-history and in-use pages. It reads the shop state through
// the premium shop manager, copying its product lists at every refresh; the dialogs, the info body
// and the neighbouring windows are reached through the screen-call rows with the frame found by
// class id.
//
// The window keeps the icon references it took for the page it built and gives exactly those back
// before it builds again and when it goes.
#pragma once

#include "RaCFrameCommon.h"
#include "RaGlintProductEntry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class MEditBox;
class RaCGlintItemShopItemDesc;
class RaCGlintItemShopMgr;

class RaCGlintItemShopMainFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 14,
        ORDER = 140,
        CATEGORIES = 4,
        SLOTS = 6,
        ICON_KIND = 106,
        OVERLAY_KIND = 107,
        ICON_SIZE = 128,
        // Buttons and boxes.
        ID_CHARGE = 102656,
        ID_GLINT_PRESENT = 102657,
        ID_PRESENT_BOX = 102658,
        ID_REFRESH_BALANCE = 102659,
        ID_GLINT_HISTORY = 102660,
        ID_IN_USE = 102661,
        ID_MONEY = 102662,
        ID_GLINT = 102663,
        ID_FIRST_CATEGORY = 102664, // to 102667
        ID_NEXT_PAGE = 102668,
        ID_PREVIOUS_PAGE = 102669,
        ID_PAGE = 102718,
        ID_CLOSE = 259,
        // The six slots' controls: the first id of each run of six.
        ID_BUY = 102670,
        ID_PRESENT = 102676,
        ID_REQUEST = 102682,
        ID_NAME = 102688,
        ID_PRICE = 102694,
        ID_SUMMARY = 102700,
        ID_ICON = 102706,
        ID_HIGHLIGHT = 102712,
        ID_MARK = 103220,
        // Texts, sounds, error box kinds and the dialogs' modes.
        TEXT_GLINT = 2703,
        TEXT_ERROR_TITLE = 2724,
        TEXT_ERROR_GLINT = 2727,
        ERROR_MONEY = 25,
        ERROR_GENDER = 32,
        ERROR_SCHOOL = 33,
        MODE_REQUEST = 4,
        MODE_BUY = 6,
        MODE_GLINT_PRESENT = 8,
        TAB_CHARGE = 0,
        TAB_GLINT_HISTORY = 4,
        TAB_PRESENT_BOX = 5,
        TAB_IN_USE = 9,
        LIST_PRESENT_BOX = 0, // the manager's loaded flags
        LIST_GLINT_HISTORY = 4,
        TOOLTIP_PLACEMENT = 255,
    };
    static constexpr uint32_t CLASS_ID = 0x2087110;

    static MClassRecord s_Class; // "RaCGlintItemShopMainFrame", class id 0x2087110, made from page data

    RaCGlintItemShopMainFrame();
    ~RaCGlintItemShopMainFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The balances, all slots hidden at "1/1", the first category checked, order 140; the manager
    // told the window, asked for its products while it holds none; the phone window's shop mark.
    void InitFrame() override;
    // The icons given back, the phone window's mark cleared, the manager told null.
    void FinishFrame() override;
    // Builds the current page from the manager's lists, then to the front.
    void BringToFront() override;
    int GetGroup() override;
    // The product description of the slot under the pointer, only while enabled.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // Clicks only while enabled; a disabled window drops them.
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    // The window and its controls, then the current category's radio checked again.
    void Enable(bool enable) override;

    void SetMoneyText(int64_t amount);
    void SetGlintText(int32_t amount);
    // Price type 1 the error box of kind 25; any other the shop's own error frame; sound 3.
    void ShowFundsError(int priceType);
    // The info body shown on that tab; the window disabled until it hides.
    void OpenInfoTab(int tab);
    void SetPageText(int current, int total);
    // Slot i's controls shown for i < count, hidden otherwise.
    void ShowSlots(int count);
    void ReleasePageIcons();

    int GetCategory() const;
    int32_t GetPageStart(int category) const;
    // Products on the page built last (the references held are one per product).
    int32_t GetIconRefs() const;

  private:
    // Products shown on the current page of the current category of the window's copy.
    int ShownCount() const;
    const RaGlintProductEntry *SlotProduct(int slot) const;
    void NextPage();
    void PreviousPage();
    void SelectCategory(int category);
    void Buy(int slot);
    void Present(int slot);
    void Request(int slot);
    // The product's gender and school requirements against the player's; the error box otherwise.
    bool MeetsRequirements(const RaGlintProductEntry &product);
    void OpenSmallDialog(int mode, const RaGlintProductEntry &product);
    void ShowErrorBox(int kind);
    void SetPhoneMark(int mark);
    RaCFrameCommon *FindWindow(const char *className);
    RaCFrameCommon *FindWindowById(uint32_t classId);
    RaCGlintItemShopItemDesc *ItemDesc();
    static RaCGlintItemShopMgr *Manager();

    MEditBox *m_pMoneyBox; // borrowed
    MEditBox *m_pGlintBox;
    MEditBox *m_pPageBox;
    uint8_t m_Category;
    int32_t m_PageStart[CATEGORIES];
    std::vector<RaGlintProductEntry> m_Products[CATEGORIES];
    int32_t m_nIconRefs;
    // The references the page built last took, (kind, index), given back exactly.
    std::vector<std::pair<int32_t, int32_t>> m_HeldIcons;
};
