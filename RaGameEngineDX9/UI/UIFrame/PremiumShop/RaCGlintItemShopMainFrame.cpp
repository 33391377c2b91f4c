/*
 * Runs the shop's catalogue window: it copies the manager's product lists, fills six slots from
 * the current category and page, and turns clicks into dialogs, info tabs or server requests.
 * Paging and tab changes only alter m_PageStart or m_Category and then call BringToFront, which
 * rebuilds the whole page. Icon references taken by a build are kept in m_HeldIcons and go back
 * through ReleasePageIcons before the next build and when the window ends. Opening a dialog or an
 * info tab disables the window, and a disabled window drops clicks and tooltips. InitFrame has to
 * run first, since it finds the text boxes and registers the window with the manager.
 */
#include "RaCGlintItemShopMainFrame.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGlintItemShopErrorFrame.h"
#include "RaCGlintItemShopItemDesc.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintProductDB.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRenderGlintProductIcon.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MRadioButton.h"
#include "MStatic.h"
#include "RaIIconTextureDB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
// Factory handed to s_Class below, so that a window can be made from its class record without the
// caller naming the type.
MObject *CreateMainFrame()
{
    return new RaCGlintItemShopMainFrame;
}

using Main = RaCGlintItemShopMainFrame;

// Numbers for the money lookup in InitFrame: the UI manager slot that is read as the item
// inventory, and the item kind whose record carries the money in its count.
enum : int32_t
{
    SLOT_INVENTORY = 1,
    KIND_MONEY = 1,
};

// The six slots' rectangles (left, top, right, bottom) the hovered control is tested against, in
// order, and where the description shows for each; the fifth starts at 351, not 359.
constexpr RECT SLOT_RECTS[Main::SLOTS] = {{163, 96, 318, 326},  {359, 96, 513, 326},  {554, 96, 710, 326},
                                          {163, 346, 318, 578}, {351, 346, 513, 578}, {554, 346, 710, 578}};
// Keep the order of SLOT_RECTS, since one slot index reads both tables. Each point lies at or just
// past its slot's right edge and 67 or 68 below its top: slot 0 ends at 318 and starts at 96,
// which gives 319 and 163.
constexpr POINT TOOLTIP_AT[Main::SLOTS] = {{319, 163}, {515, 163}, {710, 163}, {319, 414}, {515, 414}, {710, 414}};

// The slot controls' first ids, one run of six each.
constexpr int32_t SLOT_RUNS[] = {Main::ID_BUY,     Main::ID_PRESENT, Main::ID_REQUEST,   Main::ID_NAME, Main::ID_PRICE,
                                 Main::ID_SUMMARY, Main::ID_ICON,    Main::ID_HIGHLIGHT, Main::ID_MARK};

// Both comparisons are strict, so rectangles that merely touch do not overlap: one ending at 318
// and one starting at 318 give 318 < 318, which is false. An empty rectangle overlaps nothing for
// the same reason.
bool Overlaps(const RECT &a, const RECT &b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// A narrow field that need not end inside itself.
template <size_t N> std::string Field(const char (&text)[N])
{
    // The scan stops at N, so a field filled to its last byte without an ending zero is still read
    // within its bounds.
    return std::string(text, strnlen(text, N));
}

// Callers pass the result of a child lookup straight in; a control that is not a picture, or a
// picture without an image, is left as it is.
void SetImageFrame(MIBase2D *control, int32_t frame)
{
    auto *picture = RaControlAs<MStatic>(control);
    if (MIPlayer *image = picture ? picture->GetImage() : nullptr)
        image->SetFrame(frame);
}
} // namespace

// The id is written out again as CLASS_ID in the header, and the window is looked up by such ids,
// so the two must change together.
MClassRecord RaCGlintItemShopMainFrame::s_Class("RaCGlintItemShopMainFrame", &RaCFrameCommon::s_Class, CreateMainFrame,
                                                0x2087110, MClassRecord::REGISTER_LATER);

// The three boxes stay null until InitFrame finds them, and the text setters do nothing until
// then. Category 0 makes m_Products[m_Category] a valid list from the start.
RaCGlintItemShopMainFrame::RaCGlintItemShopMainFrame()
    : m_pMoneyBox(nullptr), m_pGlintBox(nullptr), m_pPageBox(nullptr), m_Category(0), m_PageStart{}, m_nIconRefs(0)
{
}

RaCGlintItemShopMainFrame::~RaCGlintItemShopMainFrame()
{
    // A window that goes without its close still gives its references back.
    ReleasePageIcons();
    // Another window may have registered itself since, so the manager's pointer is cleared only
    // while it still names this one.
    if (RaCGlintItemShopMgr *shop = Manager(); shop && shop->GetMainFrame() == this)
        shop->SetMainFrame(nullptr);
}

const MClassRecord *RaCGlintItemShopMainFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGlintItemShopMainFrame::GetGroup()
{
    return GROUP;
}

// Can give null, so callers test the result before using it.
RaCGlintItemShopMgr *RaCGlintItemShopMainFrame::Manager()
{
    return RaCGlintItemShopMgr::GetSingletonPtr();
}

// An id of 0 gives null without a search, as does a window that has no frame root. Callers treat
// null as "not there" and skip their work.
RaCFrameCommon *RaCGlintItemShopMainFrame::FindWindowById(uint32_t classId)
{
    RaCFrameRoot *root = GetFrameRoot();
    return root && classId ? RaCFrameCommon::AsFrame(root->FindFrameById(classId)) : nullptr;
}

RaCFrameCommon *RaCGlintItemShopMainFrame::FindWindow(const char *className)
{
    return FindWindowById(RaFindUIClassID(className));
}

RaCGlintItemShopItemDesc *RaCGlintItemShopMainFrame::ItemDesc()
{
    // Found again each time: the frames of the page go in any order.
    return dynamic_cast<RaCGlintItemShopItemDesc *>(FindWindowById(RaCGlintItemShopItemDesc::CLASS_ID));
}

// ---- set-up and close -----------------------------------------------------------------------------

void RaCGlintItemShopMainFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // The boxes must be found before the text setters below run, because each setter skips its
    // work while its box is null.
    m_pMoneyBox = RaControlAs<MEditBox>(FindChildById(ID_MONEY));
    m_pGlintBox = RaControlAs<MEditBox>(FindChildById(ID_GLINT));
    m_pPageBox = RaControlAs<MEditBox>(FindChildById(ID_PAGE));
    // The money comes from the count of an inventory record. If the UI manager, the inventory or
    // the record is missing, the money box keeps the text it had.
    if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
        if (auto *inventory = const_cast<RaCItemInventory *>(
                static_cast<const RaCItemInventory *>(ui->GetUIObjectSlotValue(SLOT_INVENTORY))))
            if (const RaITEMINFO *money = inventory->GetItemInfo(KIND_MONEY, 0))
                SetMoneyText(money->count);
    RaCGlintItemShopMgr *shop = Manager();
    SetGlintText(shop ? shop->GetGlintBalance() : 0);
    // No page has been built yet, so the slots stay hidden and the page box reads "1/1" until
    // BringToFront fills them.
    ShowSlots(0);
    SetPageText(1, 1);
    if (MIBase2D *radio = FindChildById(ID_FIRST_CATEGORY))
    {
        if (auto *button = RaControlAs<MRadioButton>(radio))
            button->SetCheck(true);
        radio->Show(true);
    }
    // Each category starts again at its first product, even if the object was used before.
    std::fill(std::begin(m_PageStart), std::end(m_PageStart), 0);
    if (shop)
    {
        shop->SetMainFrame(this);
        // A list that the manager already holds is used again, so the server is asked only when
        // none has been loaded.
        if (shop->IsProductListLoaded() == 0)
            if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
                sender->SendGlintProductListReq();
    }
    SetPhoneMark(1);
    SetOrder(ORDER);
}

// The product copies and page starts stay in the object; InitFrame resets the starts and
// BringToFront replaces the copies.
void RaCGlintItemShopMainFrame::FinishFrame()
{
    ReleasePageIcons();
    SetPhoneMark(0);
    if (RaCGlintItemShopMgr *shop = Manager())
        shop->SetMainFrame(nullptr);
    RaCFrameCommon::FinishFrame();
}

// InitFrame sets the mark to 1 and FinishFrame sets it to 0, so the two calls must stay paired.
// The phone window is looked up by name each time, and nothing happens when it is not there.
void RaCGlintItemShopMainFrame::SetPhoneMark(int mark)
{
    if (RaCFrameCommon *phone = FindWindow("RaCGamePhoneFrame"))
        UICallRaCGamePhoneFrameSetRecipientMode(phone, mark);
}

// ---- public operations ----------------------------------------------------------------------------

void RaCGlintItemShopMainFrame::SetMoneyText(int64_t amount)
{
    if (m_pMoneyBox)
        m_pMoneyBox->SetText(FormatGroupedText(amount).c_str());
}

// The amount goes in as an argument of a locale text, so the wording around the number comes from
// the text table and not from this code.
void RaCGlintItemShopMainFrame::SetGlintText(int32_t amount)
{
    if (!m_pGlintBox)
        return;
    RaTextArgList args;
    AddTextArgInt(args, amount);
    m_pGlintBox->SetText(GetLocaleStringEx(TEXT_GLINT, &args, 1, TEXT_COLUMN).c_str());
}

void RaCGlintItemShopMainFrame::ShowFundsError(int priceType)
{
    if (priceType == 1)
        ShowErrorBox(ERROR_MONEY);
    else if (auto *box =
                 dynamic_cast<RaCGlintItemShopErrorFrame *>(FindWindowById(RaCGlintItemShopErrorFrame::CLASS_ID)))
        box->SetTexts(GetLocaleStringEx(TEXT_ERROR_TITLE, nullptr, 1, TEXT_COLUMN).c_str(),
                      GetLocaleStringEx(TEXT_ERROR_GLINT, nullptr, 1, TEXT_COLUMN).c_str());
    // Played for both price types, whether or not an error window was found.
    PlayUISound(UI_SOUND_CANCEL);
}

void RaCGlintItemShopMainFrame::ShowErrorBox(int kind)
{
    if (RaCFrameCommon *box = FindWindow("RaCGameError1Frame"))
        UICallRaCGameError1FrameShowError(box, kind);
}

void RaCGlintItemShopMainFrame::OpenInfoTab(int tab)
{
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        // Shown before it is looked up, so a body that exists only once it is shown is still found
        // by the next line.
        root->ShowFrameById(RaCGlintItemShopMgr::INFO_BODY_CLASS);
        if (RaCFrameCommon *body = FindWindowById(RaCGlintItemShopMgr::INFO_BODY_CLASS))
            UICallRaCGlintItemShopInfoBodySetView(body, tab);
    }
    PlayUISound(UI_SOUND_OK);
    // No method of this class enables the window again; that has to come from outside, and until
    // then clicks and tooltips are dropped.
    Enable(false);
}

void RaCGlintItemShopMainFrame::SetPageText(int current, int total)
{
    if (!m_pPageBox)
        return;
    // Two 32-bit numbers take at most 11 characters each, so with the slash and the ending zero 24
    // bytes are enough.
    char text[32];
    snprintf(text, sizeof(text), "%d/%d", current, total);
    m_pPageBox->SetText(text);
}

// A count of 2 shows the first two ids of each run, such as 102670 and 102671 for the buy buttons,
// and hides the other four. Zero or less hides all six slots. Highlights and marks are in the runs
// too, so anything that hides a single mark has to run after this.
void RaCGlintItemShopMainFrame::ShowSlots(int count)
{
    for (int i = 0; i < SLOTS; ++i)
        for (int32_t first : SLOT_RUNS)
            if (MIBase2D *control = FindChildById(first + i))
                control->Show(i < count);
}

int RaCGlintItemShopMainFrame::GetCategory() const
{
    return m_Category;
}

// A category outside 0 to 3 gives 0 and does not read past the array.
int32_t RaCGlintItemShopMainFrame::GetPageStart(int category) const
{
    return category >= 0 && category < CATEGORIES ? m_PageStart[category] : 0;
}

int32_t RaCGlintItemShopMainFrame::GetIconRefs() const
{
    return m_nIconRefs;
}

// ---- pages ----------------------------------------------------------------------------------------

int RaCGlintItemShopMainFrame::ShownCount() const
{
    // With 13 products, a start of 0 gives 6 and a start of 12 gives 1. A start at or past the
    // end, which can happen when a reloaded list is shorter, gives 0, so the page shows no slots.
    const int64_t count = static_cast<int64_t>(m_Products[m_Category].size());
    const int64_t start = m_PageStart[m_Category];
    if (start < 0 || start >= count)
        return 0;
    return static_cast<int>(std::min<int64_t>(count - start, SLOTS));
}

// Slot 2 on a page that starts at 6 reads entry 8. The pointer leads into m_Products, so it must
// not be kept across a BringToFront, which assigns those lists anew. A slot outside 0 to 5 or past
// the end of the list gives null.
const RaGlintProductEntry *RaCGlintItemShopMainFrame::SlotProduct(int slot) const
{
    const std::vector<RaGlintProductEntry> &list = m_Products[m_Category];
    const int64_t index = int64_t{m_PageStart[m_Category]} + slot;
    return slot >= 0 && slot < SLOTS && index >= 0 && index < static_cast<int64_t>(list.size()) ? &list[index]
                                                                                                : nullptr;
}

void RaCGlintItemShopMainFrame::BringToFront()
{
    // What the last build took goes back first: a refresh of the same page holds no more.
    ReleasePageIcons();
    // Copies are taken so that entries handed to dialogs do not change when the manager reloads
    // its own lists. Without a manager the previous copies stay in use.
    if (RaCGlintItemShopMgr *shop = Manager())
        for (int k = 0; k < CATEGORIES; ++k)
            m_Products[k] = shop->GetProductList(k);
    const std::vector<RaGlintProductEntry> &list = m_Products[m_Category];
    const int64_t count = static_cast<int64_t>(list.size());
    const int shown = ShownCount();
    ShowSlots(shown);
    RaIIconTextureDB *icons = shown > 0 ? GetIIconTexDB() : nullptr;
    // Only a reference that was really taken is noted, so ReleasePageIcons gives back neither more
    // nor fewer. With no icon database nothing is noted.
    const auto hold = [&](int32_t kind, int32_t index) {
        if (icons && icons->CreateIconTexture(kind, index, 0, 0))
            m_HeldIcons.emplace_back(kind, index);
    };
    for (int i = 0; i < shown; ++i)
    {
        // Cannot be null here, since i stays below ShownCount, which uses the same start and list.
        const RaGlintProductEntry &p = *SlotProduct(i);
        // Counts products and not textures: a product with a second icon adds one here but can add
        // two entries to m_HeldIcons.
        ++m_nIconRefs;
        hold(ICON_KIND, p.productID);
        if (p.secondIconID != 0)
            hold(OVERLAY_KIND, p.secondIconID);
        if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_NAME + i)))
            box->SetText(Field(p.name).c_str());
        if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_SUMMARY + i)))
            box->SetText(Field(p.summary).c_str());
        if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_PRICE + i)))
            box->SetText(RaCGlintItemShopMgr::FormatPrice(p.priceType, p.price).c_str());
        if (auto *icon = RaControlAs<RaCRenderGlintProductIcon>(FindChildById(ID_ICON + i)))
            icon->SetProductIcon(ICON_KIND, p.productID, p.secondIconID, ICON_SIZE, ICON_SIZE);
        if (MIBase2D *mark = FindChildById(ID_MARK + i))
        {
            // ShowSlots has already shown every mark of the filled slots, so this line hides it
            // again for products whose display option is neither 1 nor 2. Option 2 then uses image
            // frame 0 and option 1 uses frame 1.
            mark->Show(p.displayOption == 1 || p.displayOption == 2);
            SetImageFrame(mark, p.displayOption == 2 ? 0 : 1);
        }
    }
    const int64_t start = m_PageStart[m_Category];
    // With 13 products and a start of 6 this gives 6 / 6 + 1 = 2 and 12 / 6 + 1 = 3, shown as
    // "2/3". Subtracting 1 first keeps exactly 12 products at two pages, and an empty list still
    // counts as one page.
    SetPageText(static_cast<int>(start / SLOTS + 1), count == 0 ? 1 : static_cast<int>((count - 1) / SLOTS + 1));
    RaCFrameCommon::BringToFront();
}

// A second call in a row does nothing, because the list is empty after the first. NextPage,
// PreviousPage and SelectCategory rely on that, as BringToFront calls it once more. Each release
// uses the same kind and index as its CreateIconTexture call.
void RaCGlintItemShopMainFrame::ReleasePageIcons()
{
    if (RaIIconTextureDB *icons = m_HeldIcons.empty() ? nullptr : GetIIconTexDB())
        for (const auto &[kind, index] : m_HeldIcons)
            icons->ReleaseIconTexture(kind, index, 0, 0);
    m_HeldIcons.clear();
    m_nIconRefs = 0;
}

void RaCGlintItemShopMainFrame::NextPage()
{
    const int64_t start = m_PageStart[m_Category];
    // With 13 products a start of 6 moves on to 12, while a start of 12 stays because 18 is past
    // the end. With exactly 12 products a start of 6 stays too, so an empty page is never opened.
    if (start + SLOTS >= static_cast<int64_t>(m_Products[m_Category].size()))
        return;
    ReleasePageIcons();
    m_PageStart[m_Category] = static_cast<int32_t>(start + SLOTS);
    BringToFront();
}

void RaCGlintItemShopMainFrame::PreviousPage()
{
    ReleasePageIcons();
    const int32_t start = m_PageStart[m_Category];
    // A start of 12 goes to 6, and 6 goes to 0. On the first page the start stays 0 and the page
    // is simply built again.
    m_PageStart[m_Category] = start > SLOTS ? start - SLOTS : 0;
    BringToFront();
}

void RaCGlintItemShopMainFrame::SelectCategory(int category)
{
    // A click on the current tab builds nothing and plays no sound. Page starts are kept per
    // category, so coming back to a tab opens the page it was left on.
    if (category == m_Category)
        return;
    ReleasePageIcons();
    m_Category = static_cast<uint8_t>(category);
    BringToFront();
    PlayUISound(UI_SOUND_OK);
}

// ---- clicks ---------------------------------------------------------------------------------------

bool RaCGlintItemShopMainFrame::OnLButtonDown(const POINT *pt)
{
    return IsEnabled() ? RaCFrameCommon::OnLButtonDown(pt) : false;
}

bool RaCGlintItemShopMainFrame::OnLButtonUp(const POINT *pt)
{
    return IsEnabled() ? RaCFrameCommon::OnLButtonUp(pt) : false;
}

void RaCGlintItemShopMainFrame::Enable(bool enable)
{
    RaCFrameCommon::Enable(enable);
    if (auto *radio = RaControlAs<MRadioButton>(FindChildById(ID_FIRST_CATEGORY + m_Category)))
        radio->SetCheck(true);
}

bool RaCGlintItemShopMainFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // Only clicks are handled here; other codes go to the base class even while the window is
    // disabled.
    if (code != NOTIFY_CLICK)
        return RaCFrameCommon::OnNotify(sender, code);
    if (!IsEnabled() || !sender)
        return false;
    const int32_t id = sender->GetControlID();
    RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr();
    RaCGlintItemShopMgr *shop = Manager();
    switch (id)
    {
    case ID_CHARGE:
        PlayUISound(UI_SOUND_OK);
        OpenInfoTab(TAB_CHARGE);
        return true;
    case ID_GLINT_PRESENT:
        if (RaCFrameRoot *root = GetFrameRoot())
            root->ShowFrameById(RaCGlintItemShopMgr::SETUP_SMALL_CLASS);
        if (RaCFrameCommon *dialog = FindWindowById(RaCGlintItemShopMgr::SETUP_SMALL_CLASS); dialog && shop)
        {
            UICallRaCGlintItemShopSetupSmallSetPage(dialog, MODE_GLINT_PRESENT);
            // This dialog gets the manager's own charge product, not an entry of a slot, so it
            // works whichever page is shown.
            UICallRaCGlintItemShopSetupSmallSetProduct(dialog, &shop->GetChargeProduct(), -1);
        }
        PlayUISound(UI_SOUND_OK);
        Enable(false);
        return true;
    case ID_PRESENT_BOX:
        // The tab opens only when the list has already arrived. Otherwise this click just sends
        // the request, without a sound and without disabling the window. The Glint history button
        // below works the same way.
        if (shop && shop->IsListLoaded(LIST_PRESENT_BOX))
        {
            PlayUISound(UI_SOUND_OK);
            OpenInfoTab(TAB_PRESENT_BOX);
        }
        else if (requests)
            requests->SendGlintReceivedProductPresentNewReq();
        return true;
    case ID_REFRESH_BALANCE:
        PlayUISound(UI_SOUND_OK);
        if (requests)
            requests->SendGlintChargeReq();
        return true;
    case ID_GLINT_HISTORY:
        if (shop && shop->IsListLoaded(LIST_GLINT_HISTORY))
        {
            OpenInfoTab(TAB_GLINT_HISTORY);
            PlayUISound(UI_SOUND_OK);
        }
        else if (requests)
            requests->SendGlintHistoryReq();
        return true;
    case ID_IN_USE:
        OpenInfoTab(TAB_IN_USE);
        PlayUISound(UI_SOUND_OK);
        return true;
    case ID_NEXT_PAGE:
        PlayUISound(UI_SOUND_OK);
        NextPage();
        return true;
    case ID_PREVIOUS_PAGE:
        PlayUISound(UI_SOUND_OK);
        PreviousPage();
        return true;
    case ID_CLOSE:
        PlayUISound(UI_SOUND_CANCEL);
        if (RaCToolTipMgr *tips = GetToolTipMgr())
            tips->ToolTipRestartDelay();
        UICallRaCGameMainMenuFrameSelectMenu(0, 1);
        return true;
    default:
        break;
    }
    // The position within a run is the slot or category number: id 102671 is ID_BUY + 1 and buys
    // slot 1. An id outside the four runs does nothing but still counts as handled.
    if (id >= ID_FIRST_CATEGORY && id < ID_FIRST_CATEGORY + CATEGORIES)
        SelectCategory(id - ID_FIRST_CATEGORY);
    else if (id >= ID_BUY && id < ID_BUY + SLOTS)
        Buy(id - ID_BUY);
    else if (id >= ID_PRESENT && id < ID_PRESENT + SLOTS)
        Present(id - ID_PRESENT);
    else if (id >= ID_REQUEST && id < ID_REQUEST + SLOTS)
        Request(id - ID_REQUEST);
    return true;
}

bool RaCGlintItemShopMainFrame::MeetsRequirements(const RaGlintProductEntry &product)
{
    RaCGlintItemShopMgr *shop = Manager();
    const RaGlintProduct *record = RaCGlintItemShopMgr::FindProductRecord(product.productID);
    // The shop lists only products of its table; one without a record asks nothing.
    if (!record || !shop)
        return true;
    // A requirement of 0 means that the product suits everyone. Gender is tested before school and
    // the first mismatch returns, so the player sees one error box at most.
    if (record->nValue1 != 0 && record->nValue1 != shop->GetPlayerGender())
    {
        ShowErrorBox(ERROR_GENDER);
        return false;
    }
    if (record->nValue2 != 0 && record->nValue2 != shop->GetPlayerSchool())
    {
        ShowErrorBox(ERROR_SCHOOL);
        return false;
    }
    return true;
}

// The dialog is given the address of the product, so callers should pass an entry of m_Products
// and not a temporary.
void RaCGlintItemShopMainFrame::OpenSmallDialog(int mode, const RaGlintProductEntry &product)
{
    if (RaCFrameRoot *root = GetFrameRoot())
        root->ShowFrameById(RaCGlintItemShopMgr::SETUP_SMALL_CLASS);
    if (RaCFrameCommon *dialog = FindWindowById(RaCGlintItemShopMgr::SETUP_SMALL_CLASS))
    {
        UICallRaCGlintItemShopSetupSmallSetPage(dialog, mode);
        UICallRaCGlintItemShopSetupSmallSetProduct(dialog, &product, -1);
    }
    Enable(false);
    PlayUISound(UI_SOUND_OK);
}

// Funds are tested before the requirements, so a player who fails both sees only the funds error.
// The window stays enabled unless the dialog is opened.
void RaCGlintItemShopMainFrame::Buy(int slot)
{
    const RaGlintProductEntry *p = SlotProduct(slot);
    RaCGlintItemShopMgr *shop = Manager();
    if (!p || !shop)
        return;
    // The dialogs get the window's own copy, which stays until the next refresh.
    if (!shop->CanAfford(p->priceType, p->price))
    {
        ShowFundsError(p->priceType);
        return;
    }
    if (MeetsRequirements(*p))
        OpenSmallDialog(MODE_BUY, *p);
}

void RaCGlintItemShopMainFrame::Present(int slot)
{
    const RaGlintProductEntry *p = SlotProduct(slot);
    if (!p)
        return;
    if (RaCFrameRoot *root = GetFrameRoot())
        root->ShowFrameById(RaCGlintItemShopMgr::SETUP_LARGE_CLASS);
    if (RaCFrameCommon *dialog = FindWindowById(RaCGlintItemShopMgr::SETUP_LARGE_CLASS))
    {
        UICallRaCGlintItemShopSetupLargeSetRecipientReadOnly(dialog, 0);
        UICallRaCGlintItemShopSetupLargeEnablePhoneBook(dialog, 1);
        // Price type 0, Glint, gives mode 0; every other type gives mode 1.
        UICallRaCGlintItemShopSetupLargeSetMode(dialog, p->priceType != 0 ? 1 : 0);
        UICallRaCGlintItemShopSetupLargeSetProduct(dialog, p, 0);
        UICallRaCGlintItemShopSetupLargeSetRecipient(dialog, "", "");
    }
    Enable(false);
    PlayUISound(UI_SOUND_OK);
}

void RaCGlintItemShopMainFrame::Request(int slot)
{
    const RaGlintProductEntry *p = SlotProduct(slot);
    // Unlike Buy, this does not look at the balance, but gender and school still have to match.
    if (p && MeetsRequirements(*p))
        OpenSmallDialog(MODE_REQUEST, *p);
}

// ---- tooltip --------------------------------------------------------------------------------------

void RaCGlintItemShopMainFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!IsEnabled() || !request)
        return;
    // All six are cleared before one is lit, so at most one slot is highlighted, and none once the
    // pointer has left the slots.
    for (int i = 0; i < SLOTS; ++i)
        SetImageFrame(FindChildById(ID_HIGHLIGHT + i), 0);
    if (!control || control->GetControlID() == 0)
        return;
    // The control's rectangle in its parent, moved by the parent's position.
    RECT rect = {};
    control->GetRect(&rect);
    POINT at = {};
    control->GetPosition(&at);
    if (MIBase2D *parent = control->GetParent())
    {
        POINT origin = {};
        parent->GetPosition(&origin);
        at.x += origin.x;
        at.y += origin.y;
    }
    // A control at (160, 280) in a parent at (10, 20) is moved by (170, 300), so a rectangle of 0,
    // 0, 80, 20 becomes 170, 300, 250, 320, which overlaps slot 0.
    rect = {rect.left + at.x, rect.top + at.y, rect.right + at.x, rect.bottom + at.y};
    int slot = -1;
    // The search ends at the first hit, so a control that reaches into two slots counts for the
    // lower number.
    for (int i = 0; i < SLOTS && slot < 0; ++i)
        if (Overlaps(rect, SLOT_RECTS[i]))
            slot = i;
    RaCGlintItemShopItemDesc *desc = ItemDesc();
    if (slot < 0 || !desc)
        return;
    SetImageFrame(FindChildById(ID_HIGHLIGHT + slot), 1);
    request->bShow = true;
    request->pToolTip = desc;
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->pAnchor = Self();
    request->ptOffset = TOOLTIP_AT[slot];
    request->nDelayMs = 0;
    if (const RaGlintProductEntry *p = SlotProduct(slot))
    {
        const std::string description = ApplyTextArgs(Field(p->description).c_str(), nullptr, 1);
        desc->SetDescription(Field(p->name).c_str(), RaCGlintItemShopMgr::FormatPrice(p->priceType, p->price).c_str(),
                             description.c_str());
    }
}
