// RaCGlintItemShopInfoBody: the premium shop's large secondary window of page "ItemShop.mpd" (group
// 14). It has no content of its own: it holds seven panels, which register themselves while it sets
// up, and a set of loose controls, and shows a combination of them for each of its ten tabs - the
// charge notice, the account and balance, the charge result, the histories, the present tabs and the
// embedded browser of the external charge page. While it shows, the main window stays disabled.
//
// The panels and controls are borrowed from the page; the browser is owned, made at the charge page
// and destroyed when the body closes it, hides or goes. The browser is reached through
// RaIChargeBrowser so that tests can put a recording one in its place.
#pragma once

#include "RaCFrameCommon.h"
#include "RaIWebBrowser.h"

#include <cstdint>

class MButton;
class MEditBox;
class MStatic;

// The embedded browser as the body uses it.
using RaIChargeBrowser = RaIWebBrowser;

class RaCGlintItemShopInfoBody : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 14,
        ORDER = 171,
        PANELS = 7,
        TABS = 10,
        NO_TAB = 10,
        // Panel indexes.
        PANEL_CHARGE_NOTICE = 0,
        PANEL_CHARGE_TAB = 1,
        PANEL_ACCOUNT = 2,
        PANEL_GLINT = 3,
        PANEL_CHARGE_RESULT = 4,
        PANEL_LIST = 5,
        PANEL_PRESENT_TAB = 6,
        // Loose controls.
        ID_OPEN_CHARGE_PAGE = 102800,
        ID_CLOSE_1 = 102801,
        ID_CLOSE_2 = 102802,
        ID_CLOSE_3 = 102803,
        ID_NOTICE_1 = 102804,
        ID_NOTICE_TEXT = 102805,
        ID_BROWSER_AREA = 102810,
        ID_TITLE = 102811,
        ID_CLOSE_BUTTON = 102812,
        ID_FRAME_CLOSE = 259,
        TEXT_NOTICE = 2708,
        BROWSER_INSET = 4,
        PAGE_WIDTH = 528,
        PAGE_HEIGHT = 352,
    };
    static constexpr uint32_t CLASS_ID = 0x2087130;

    static MClassRecord s_Class; // "RaCGlintItemShopInfoBody", class id 0x2087130, made from page data

    // The browser the charge page is made with; tests put a recording one in. Null restores the
    // web control.
    using BrowserFactory = RaIChargeBrowser *(*)();
    static void SetBrowserFactory(BrowserFactory factory);

    RaCGlintItemShopInfoBody();
    ~RaCGlintItemShopInfoBody() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Centred on the screen, every loose control hidden, the panels set up (they register now), the
    // close button, title and notice box found; order 171.
    void InitFrame() override;
    void BringToFront() override;
    int GetGroup() override;
    // Hiding ends the tab's registration with the page, closes the browser and enables the main
    // window again.
    void Show(bool show) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Index 0 to 6; another index stores nothing. Returns the index.
    int RegisterPanel(int index, RaCFrameCommon *panel);
    RaCFrameCommon *GetPanel(int index) const;
    // Tabs 0 to 9; another number only hides everything.
    void SelectTab(int tab);
    int GetCurrentTab() const;
    void ShowChargePage();
    void CloseBrowser();
    RaIChargeBrowser *GetBrowser() const;
    // The charge result from the balance before it (the manager's) to the new one, in 64 bits.
    void ShowChargeResult(int32_t newBalance);
    void ShowList(int kind);
    void SetChargeTab(int kind);
    void ShowPresentTab(int kind);
    void SetPresentKind(int kind);
    int GetPresentKind() const;
    void ShowCloseButton(bool show);
    void SetTitle(int32_t frame);
    // Every loose control and panel hidden but the frame's close button.
    void HideAll();

  private:
    void ShowPanel(int index);
    void ShowControl(int32_t id);

    int32_t m_CurrentTab;
    RaCFrameCommon *m_pPanels[PANELS]; // borrowed
    RaIChargeBrowser *m_pBrowser;      // owned
    MButton *m_pCloseButton;           // borrowed
    MStatic *m_pTitleImage;
    MEditBox *m_pNoticeBox;
    uint8_t m_PresentKind;
    int32_t m_BrowserX;
    int32_t m_BrowserY;
};
