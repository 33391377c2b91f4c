/*
 * Drives a window whose tabs are different selections from one set of panels and controls.
 * InitFrame sets up the child frames, which enter themselves in the panel table through
 * RegisterPanel, and keeps pointers to a few controls. SelectTab then hides everything, records
 * the tab and shows what that tab needs, handing list and present numbers on to the panels. Tab 2
 * also opens the embedded browser over the browser area. Closing goes through Show(false), which
 * destroys the browser and enables the main window again.
 */
#include "RaCGlintItemShopInfoBody.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameConfigMgr.h"
#include "RaCGlintItemShopInfoListBody.h"
#include "RaCGlintItemShopInfoPanel.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include "KoLogger3.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateInfoBody()
{
    return new RaCGlintItemShopInfoBody;
}

using Body = RaCGlintItemShopInfoBody;

// One factory shared by all bodies. It is not null at any time, since SetBrowserFactory turns null
// into the default, so ShowChargePage calls it unchecked; what it returns is still tested.
Body::BrowserFactory g_BrowserFactory = &RaMakeWebBrowser;
} // namespace

MClassRecord RaCGlintItemShopInfoBody::s_Class("RaCGlintItemShopInfoBody", &RaCFrameCommon::s_Class, CreateInfoBody,
                                               0x2087130, MClassRecord::REGISTER_LATER);

void RaCGlintItemShopInfoBody::SetBrowserFactory(BrowserFactory factory)
{
    g_BrowserFactory = factory ? factory : &RaMakeWebBrowser;
}

RaCGlintItemShopInfoBody::RaCGlintItemShopInfoBody()
    : m_CurrentTab(NO_TAB), m_pPanels{}, m_pBrowser(nullptr), m_pCloseButton(nullptr), m_pTitleImage(nullptr),
      m_pNoticeBox(nullptr), m_PresentKind(0), m_BrowserX(0), m_BrowserY(0)
{
}

// The browser is the one thing the body owns. CloseBrowser also copes with none being open.
RaCGlintItemShopInfoBody::~RaCGlintItemShopInfoBody()
{
    CloseBrowser();
}

const MClassRecord *RaCGlintItemShopInfoBody::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGlintItemShopInfoBody::GetGroup()
{
    return GROUP;
}

void RaCGlintItemShopInfoBody::BringToFront()
{
    RaCFrameCommon::BringToFront();
}

// ---- set-up ---------------------------------------------------------------------------------------

void RaCGlintItemShopInfoBody::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 0;
    unsigned long height = 0;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // The shift halves and rounds down: a height of 768 and a frame of 601 leave 167, so the top
    // is at 83.
    const POINT at = {(static_cast<int32_t>(width) - (rect.right - rect.left)) >> 1,
                      (static_cast<int32_t>(height) - (rect.bottom - rect.top)) >> 1};
    SetPosition(&at);
    // HideAll calls Show through this slot, so a pointer left by an earlier set-up is dropped
    // first. The panel registers again when its own InitFrame runs.
    m_pPanels[PANEL_CHARGE_RESULT] = nullptr;
    HideAll();
    // A child frame's InitFrame is what fills the panel table; the list panel, for one, registers
    // itself there. For the loose controls the id must match and the type as well, otherwise the
    // pointer keeps its old value and later uses skip a null one.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (RaCFrameCommon *frame = AsFrame(child))
            frame->InitFrame();
        else if (child->GetControlID() == ID_CLOSE_BUTTON && RaControlAs<MButton>(child))
            m_pCloseButton = RaControlAs<MButton>(child);
        else if (child->GetControlID() == ID_TITLE && RaControlAs<MStatic>(child))
            m_pTitleImage = RaControlAs<MStatic>(child);
    }
    // The browser area has children of its own that the loop above does not reach. Frames among
    // them are set up in the same way; if there are several edit boxes, the last one becomes the
    // notice box.
    if (MIBase2D *area = FindChildById(ID_BROWSER_AREA))
        for (MPOSITION p = area->Begin(); p != area->End(); p = p->next)
        {
            MIBase2D *child = static_cast<MIBase2D *>(p->item);
            if (RaCFrameCommon *frame = AsFrame(child))
                frame->InitFrame();
            else if (auto *box = RaControlAs<MEditBox>(child))
                m_pNoticeBox = box;
        }
    SetOrder(ORDER);
}

// A later registration at the same index replaces the earlier pointer without deleting the panel,
// which belongs to the page. The index comes back unchanged even when it is out of range and
// nothing was stored.
int RaCGlintItemShopInfoBody::RegisterPanel(int index, RaCFrameCommon *panel)
{
    if (index >= 0 && index < PANELS)
        m_pPanels[index] = panel;
    return index;
}

RaCFrameCommon *RaCGlintItemShopInfoBody::GetPanel(int index) const
{
    return index >= 0 && index < PANELS ? m_pPanels[index] : nullptr;
}

void RaCGlintItemShopInfoBody::HideAll()
{
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        // The frame's close button must stay, because SelectTab shows no control with this id
        // again.
        if (child->GetControlID() != ID_FRAME_CLOSE)
            child->Show(false);
    }
    // The loop covers direct children only. The result panel is hidden through its slot too, so it
    // goes away wherever in the page it sits.
    if (m_pPanels[PANEL_CHARGE_RESULT])
        m_pPanels[PANEL_CHARGE_RESULT]->Show(false);
}

// ---- tabs -----------------------------------------------------------------------------------------

void RaCGlintItemShopInfoBody::ShowPanel(int index)
{
    // The index is not checked here, so callers must pass one of the PANEL_ constants. An
    // unregistered panel is skipped.
    if (m_pPanels[index])
        m_pPanels[index]->Show(true);
}

void RaCGlintItemShopInfoBody::ShowControl(int32_t id)
{
    if (MIBase2D *control = FindChildById(id))
        control->Show(true);
}

void RaCGlintItemShopInfoBody::SelectTab(int tab)
{
    // The cases below mostly just show things, so whatever the previous tab left visible has to go
    // first. An unknown tab number is still stored in m_CurrentTab.
    HideAll();
    m_CurrentTab = tab;
    Activate(true);
    MIBase2D *area = FindChildById(ID_BROWSER_AREA);
    switch (tab)
    {
    case 0:
        for (int index : {PANEL_CHARGE_NOTICE, PANEL_CHARGE_TAB, PANEL_ACCOUNT, PANEL_GLINT})
            ShowPanel(index);
        // The charge tab is where the player comes to charge: its button leads on to the charge
        // page, which no other tab the player reaches offers.
        ShowControl(ID_OPEN_CHARGE_PAGE);
        SetChargeTab(0);
        SetTitle(0);
        break;
    case 1:
        for (int32_t id : {ID_OPEN_CHARGE_PAGE, ID_CLOSE_1, ID_BROWSER_AREA, ID_NOTICE_1, ID_NOTICE_TEXT})
            ShowControl(id);
        // Tab 2 disables this area, so the notice tab has to enable it again.
        if (area)
            area->Enable(true);
        if (auto *text = RaControlAs<MEditBox>(FindChildById(ID_NOTICE_TEXT)))
            text->SetText(GetLocaleStringEx(TEXT_NOTICE, nullptr, 1, TEXT_COLUMN).c_str());
        if (m_pNoticeBox)
        {
            const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
            const char *notice = shop ? shop->GetNoticeText() : nullptr;
            m_pNoticeBox->SetText(notice ? notice : "");
            m_pNoticeBox->Show(true);
        }
        SetTitle(0);
        break;
    case 2:
        ShowPanel(PANEL_ACCOUNT);
        ShowPanel(PANEL_GLINT);
        if (area)
        {
            area->Show(true);
            // The area serves as the place for the browser window here and takes no input itself.
            // It must exist for ShowChargePage, which reads its position and size.
            area->Enable(false);
        }
        ShowCloseButton(true);
        ShowChargePage();
        // HideAll does not reach the notice box, which is a child of the area and not of the body.
        // Tabs 2 and 3 show the area for something else, so they hide the box themselves.
        if (m_pNoticeBox)
            m_pNoticeBox->Show(false);
        SetTitle(0);
        break;
    case 3:
        for (int index : {PANEL_ACCOUNT, PANEL_GLINT, PANEL_CHARGE_RESULT})
            ShowPanel(index);
        ShowControl(ID_BROWSER_AREA);
        ShowCloseButton(true);
        if (m_pNoticeBox)
            m_pNoticeBox->Show(false);
        SetTitle(0);
        break;
    case 4:
        ShowPanel(PANEL_ACCOUNT);
        ShowPanel(PANEL_GLINT);
        ShowCloseButton(true);
        ShowList(0);
        // SetChargeTab shows its panel as well as selecting the kind, so this tab needs no
        // ShowPanel for it.
        SetChargeTab(1);
        SetTitle(1);
        break;
    case 5:
        ShowPanel(PANEL_ACCOUNT);
        ShowPanel(PANEL_PRESENT_TAB);
        ShowCloseButton(true);
        ShowList(3);
        SetPresentKind(0);
        SetTitle(3);
        break;
    case 6:
    case 7:
    case 8: {
        // Received presents, given presents, requests: the present tab and its list.
        static constexpr int LISTS[] = {4, 5, 2};
        // Example: tab 7 selects present tab 7 - 5 = 2 and list LISTS[7 - 6] = 5, the given
        // presents. Tab 8 selects present tab 3 and list 2, the teases. Both offsets depend on the
        // order of the tab numbers.
        ShowPanel(PANEL_ACCOUNT);
        ShowCloseButton(true);
        ShowPresentTab(tab - 5);
        ShowList(LISTS[tab - 6]);
        SetPresentKind(tab - 5);
        SetTitle(3);
        break;
    }
    case 9:
        ShowPanel(PANEL_ACCOUNT);
        ShowCloseButton(true);
        ShowList(1);
        SetTitle(2);
        break;
    default:
        break;
    }
}

int RaCGlintItemShopInfoBody::GetCurrentTab() const
{
    return m_CurrentTab;
}

// The kind is a row of the list panel's own table, not one of its TYPE_ values. An empty slot or a
// panel of another class makes the cast null, and nothing happens.
void RaCGlintItemShopInfoBody::ShowList(int kind)
{
    if (auto *list = dynamic_cast<RaCGlintItemShopInfoListBody *>(m_pPanels[PANEL_LIST]))
    {
        list->Show(true);
        list->SetListKind(kind);
    }
}

void RaCGlintItemShopInfoBody::SetChargeTab(int kind)
{
    if (auto *tabs = dynamic_cast<RaCGlintItemShopInfoChargeTabBody *>(m_pPanels[PANEL_CHARGE_TAB]))
    {
        tabs->Show(true);
        tabs->SetKind(kind);
    }
}

void RaCGlintItemShopInfoBody::ShowPresentTab(int kind)
{
    if (auto *tabs = dynamic_cast<RaCGlintItemShopInfoPresentTabBody *>(m_pPanels[PANEL_PRESENT_TAB]))
    {
        tabs->Show(true);
        tabs->SelectPresentTab(kind);
    }
}

void RaCGlintItemShopInfoBody::SetPresentKind(int kind)
{
    // Kept in one byte and stored even when no present panel is registered, so GetPresentKind
    // answers without the panel. SelectTab passes 0 to 3.
    m_PresentKind = static_cast<uint8_t>(kind);
    if (auto *tabs = dynamic_cast<RaCGlintItemShopInfoPresentTabBody *>(m_pPanels[PANEL_PRESENT_TAB]))
        tabs->SelectPresentTab(kind);
}

int RaCGlintItemShopInfoBody::GetPresentKind() const
{
    return m_PresentKind;
}

void RaCGlintItemShopInfoBody::ShowCloseButton(bool show)
{
    if (m_pCloseButton)
        m_pCloseButton->Show(show);
}

void RaCGlintItemShopInfoBody::SetTitle(int32_t frame)
{
    if (!m_pTitleImage)
        return;
    // HideAll hides the title with the other children, so it is shown again before its picture is
    // chosen.
    m_pTitleImage->Show(true);
    if (MIPlayer *image = m_pTitleImage->GetImage())
        image->SetFrame(frame);
}

// Must run while the manager still holds the old balance; afterwards the difference would be 0. It
// fills the panel but does not show it, which tab 3 does. Example: from 500 to 1700 the result
// gets 120000, 1200 and 1700. A gain of 30,000,000 already makes 3,000,000,000, too much for 32
// bits. Without a manager the old balance counts as 0.
void RaCGlintItemShopInfoBody::ShowChargeResult(int32_t newBalance)
{
    auto *result = dynamic_cast<RaCGlintItemShopInfoPurchaseResult *>(m_pPanels[PANEL_CHARGE_RESULT]);
    const RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!result)
        return;
    // A 32-bit difference and its hundredfold overflow for large balances.
    const int64_t added = int64_t{newBalance} - (shop ? shop->GetGlintBalance() : 0);
    result->SetResult(added * 100, added, newBalance);
}

// ---- the charge page ------------------------------------------------------------------------------

void RaCGlintItemShopInfoBody::ShowChargePage()
{
    // The address carries the account and the session: without a web base (no "charge" file, or
    // another scheme) no page is opened, and only that is logged.
    RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
    if (!shop || !shop->HasWebChargeBase())
    {
        g_Log.Print("RaCGlintItemShopInfoBody: the charge page has no http or https base; no page is opened\n");
        return;
    }
    // A browser still open from an earlier call is used again, so there is at most one. Initialize
    // below runs either way and places it where the body is now.
    if (!m_pBrowser)
        m_pBrowser = g_BrowserFactory();
    MIBase2D *area = FindChildById(ID_BROWSER_AREA);
    if (!area || !m_pBrowser)
        return;
    POINT body = {};
    GetPosition(&body);
    POINT at = {};
    area->GetPosition(&at);
    RECT rect = {};
    area->GetRect(&rect);
    // The area's position counts from the body's corner, so the two are added to place the
    // browser.
    const int32_t x = body.x + at.x + BROWSER_INSET;
    const int32_t y = body.y + at.y + BROWSER_INSET;
    // The inset is taken off on both sides: an area of 536 by 360 gives 528 by 352, which equals
    // the fixed page size. With an area of another size, the Resize below still sets the page size
    // at the same corner.
    m_pBrowser->Initialize(x, y, rect.right - rect.left - 2 * BROWSER_INSET, rect.bottom - rect.top - 2 * BROWSER_INSET,
                           GetGameWindow(), true);
    m_BrowserX = x;
    m_BrowserY = y;
    // It is never logged.
    m_pBrowser->Navigate(shop->GetChargeUrl());
    m_pBrowser->Resize(m_BrowserX, m_BrowserY, PAGE_WIDTH, PAGE_HEIGHT);
}

void RaCGlintItemShopInfoBody::CloseBrowser()
{
    // Clearing the pointer makes a second call harmless, as when a close click is followed by
    // Show(false) or the destructor. The keyboard focus goes back to the game window even if no
    // browser was open.
    if (m_pBrowser)
    {
        m_pBrowser->CloseWebPage();
        delete m_pBrowser;
        m_pBrowser = nullptr;
    }
    if (HWND game = GetGameWindow())
        ::SetFocus(game);
}

RaIChargeBrowser *RaCGlintItemShopInfoBody::GetBrowser() const
{
    return m_pBrowser;
}

// ---- showing and clicks ---------------------------------------------------------------------------

void RaCGlintItemShopInfoBody::Show(bool show)
{
    if (!show)
    {
        Activate(false);
        // Hidden by any route, no browser window stays over the game.
        if (m_pBrowser)
            CloseBrowser();
        if (RaCFrameRoot *root = GetFrameRoot())
            if (RaCFrameCommon *main = AsFrame(root->FindFrameById(RaCGlintItemShopMainFrame::CLASS_ID)))
                main->Enable(true);
    }
    RaCFrameCommon::Show(show);
}

bool RaCGlintItemShopInfoBody::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && sender)
    {
        switch (id)
        {
        case ID_FRAME_CLOSE:
        case ID_CLOSE_1:
        case ID_CLOSE_2:
        case ID_CLOSE_3:
        case ID_CLOSE_BUTTON:
            PlayUISound(UI_SOUND_CANCEL);
            CloseBrowser();
            Show(false);
            break;
        case ID_OPEN_CHARGE_PAGE:
            SelectTab(2);
            PlayUISound(UI_SOUND_OK);
            break;
        default:
            break;
        }
    }
    const bool handled = RaCFrameCommon::OnNotify(sender, code);
    // The browser area never covers the other controls.
    if (sender && id == ID_BROWSER_AREA)
        sender->SetZOrder(0);
    return handled;
}
