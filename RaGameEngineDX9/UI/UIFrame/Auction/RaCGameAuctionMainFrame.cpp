/*
 * Runs the auction window: tab 0 searches by category and filter, tab 1 lists the player's sales
 * and tab 2 the player's bids. A choice of tab, category or filter goes from OnNotify to a Select
 * method, which stores it, sends a request through RequestPage and empties the list; the window is
 * locked from the request until Unlock. FillProducts and FillBids turn the received records into
 * goods rows, deal them into pages and load the row icons. Icon textures are held per row, so they
 * are released before the shown rows change and loaded again after.
 */
#include "RaCGameAuctionMainFrame.h"

#include "RaCAuctionMgr.h"
#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "RaCGameAuctionGoodsList.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameItemCommonStatusDescFrame.h"
#include "Items/RaCGameItemDescFrame.h"
#include "Items/RaCItemDescData.h"
#include "RaCItemDescText.h"
#include "RaCLocaleString.h"
#include "RaControlAs.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIEventProcess.h"
#include "RaGameAPI.h"
#include "RaItemRef.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"
#include "RaIIconTextureDB.h"

#include <cstring>

using namespace RaWindowCodes;

namespace
{
MObject *CreateAuctionMainFrame()
{
    return new RaCGameAuctionMainFrame;
}

using Main = RaCGameAuctionMainFrame;

enum : int32_t
{
    TEXT_BYTES = 65, // 64 bytes and the terminator
    SELLER_NAME_UNITS = 16,
    BIDDER_NAME_UNITS = 14,
    BID_WON = 12,
    BID_WON_INSTANT = 13,
};

// Categories of the seven category radios, in id order from 104193.
constexpr int32_t CATEGORY_OF_RADIO[7] = {0, 5, 6, 1, 2, 3, 4};
// Filter values of the radios of groups B and C, in id order.
constexpr int32_t FILTER_B_VALUES[6] = {1, 5, 6, 2, 3, 4};
// The first radio stands for 6, which ApplyNameFilter turns into kind 0; the other five pass their
// value unchanged.
constexpr int32_t FILTER_C_VALUES[6] = {6, 1, 2, 3, 4, 5};

// The equipment-part code of a filter B value; none (0) is every part.
int32_t PartCode(int32_t value)
{
    switch (value)
    {
    case 1:
        return 1;
    case 2:
        return 64;
    case 3:
        return 128;
    case 4:
        return 256;
    case 5:
        return 8;
    case 6:
        return 4;
    default:
        return 512;
    }
}

// Text of at most 64 bytes that never ends in half a double-byte character.
std::string Cut(std::string text)
{
    if (text.size() < TEXT_BYTES)
        return text;
    // Bytes from 0x81 up are taken as the first half of a pair. If 63 single bytes are followed by
    // a pair, the pair would end at 65, so the text is cut at 63 rather than through the
    // character.
    size_t end = 0;
    while (end < text.size())
    {
        const size_t step = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
        if (end + step > TEXT_BYTES - 1)
            break;
        end += step;
    }
    text.resize(end);
    return text;
}

std::string GameText(int id)
{
    return Cut(GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN));
}

template <class T> T ReadAt(const uint8_t *bytes, size_t offset)
{
    // Copied rather than read through a cast pointer, because fields such as the 64-bit price at
    // offset 76 are not aligned for their type.
    T value;
    std::memcpy(&value, bytes + offset, sizeof(value));
    return value;
}

// The wire name field (units long, its end need not be inside it) as narrow text.
std::string NameAt(const uint8_t *bytes, size_t offset, size_t units)
{
    // The buffer has 16 units, so a caller may ask for no more than that; the bidder's name uses
    // 14.
    char16_t name[SELLER_NAME_UNITS] = {};
    std::memcpy(name, bytes + offset, units * sizeof(char16_t));
    return RaCUIEventProcess::WireName(name, units, TEXT_BYTES);
}

// The product record's fields (a raw block of 140 bytes).
enum : size_t
{
    AT_KEY = 0,
    AT_SELLER = 8,
    AT_SELLER_NAME = 12,
    AT_ITEM = 44,
    AT_PRICE = 76,
    AT_INSTANT_PRICE = 84,
    AT_STATUS = 92,
    AT_HIDDEN = 93,
    AT_END_TIME = 96,
    AT_PERIOD = 104,
    AT_TOP_BIDDER = 108,
    AT_TOP_BIDDER_NAME = 112,
    AT_BID_KEY = 0,
    AT_BID_RESULT = 48,
};
// The fields are read by offset from raw bytes, so these checks stop the build if a message's size
// changes or the item and name fields no longer fit their gaps.
static_assert(sizeof(SBMSG::AUCTION_PRODUCT_INFO) == 140);
static_assert(sizeof(SBMSG::AUCTION_BID_INFO) == 52);
static_assert(AT_ITEM + sizeof(SBMSG::ITEM_REF_EX) == AT_PRICE);
static_assert(AT_SELLER_NAME + SELLER_NAME_UNITS * 2 == AT_ITEM);
static_assert(AT_TOP_BIDDER_NAME + BIDDER_NAME_UNITS * 2 == 140);

const uint8_t *BytesOf(const SBMSG::AUCTION_PRODUCT_INFO &product)
{
    return reinterpret_cast<const uint8_t *>(&product);
}

const uint8_t *BytesOf(const SBMSG::AUCTION_BID_INFO &bid)
{
    return reinterpret_cast<const uint8_t *>(&bid);
}

RaIIconTextureDB *Icons()
{
    return GetIIconTexDB();
}
} // namespace

MClassRecord RaCGameAuctionMainFrame::s_Class("RaCGameAuctionMainFrame", &RaCFrameCommon::s_Class,
                                              CreateAuctionMainFrame, 0x2086000, MClassRecord::REGISTER_LATER);

RaCGameAuctionMainFrame::RaCGameAuctionMainFrame()
    : m_nTab(0), m_nCategory(CATEGORY_NONE), m_nFilterA(0), m_nFilterB(0), m_nFilterC(0), m_bBusy(false), m_nPage(1),
      m_pGoods(nullptr), m_HeldIcons{}
{
}

RaCGameAuctionMainFrame::~RaCGameAuctionMainFrame()
{
    // Does nothing more for the textures if FinishFrame has already run, since the held entries
    // are zeroed on release.
    ReleaseRowIcons();
    // The manager is cleared only if it still points here, so a window registered later is not
    // lost.
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr(); manager && manager->GetMainFrame() == this)
        manager->SetMainFrame(nullptr);
}

const MClassRecord *RaCGameAuctionMainFrame::GetRuntimeClass() const
{
    return &s_Class;
}

MIBase2D *RaCGameAuctionMainFrame::Child(int32_t id)
{
    return FindChildById(id);
}

void RaCGameAuctionMainFrame::FindControls()
{
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr())
        manager->SetMainFrame(this);
    // Borrowed from the frame's children. It may stay null, which is why its later uses test it.
    m_pGoods = RaControlAs<RaCGameAuctionGoodsList>(Child(ID_GOODS));
    if (!m_pGoods)
        g_Log.Print("The auction window has no goods list\n");
    for (int32_t id : {ID_UNUSED_EDIT, ID_NAME_EDIT})
        if (MEditBox *edit = RaControlAs<MEditBox>(Child(id)))
            edit->SetText("");
    if (MEditBox *name = RaControlAs<MEditBox>(Child(ID_NAME_EDIT)))
        name->SetMaxLength(NAME_CHARS);
    // A row's icon is drawn at its holder's size: without the fit it would be drawn at none.
    for (int r = 0; r < ROWS; ++r)
        if (RaCRenderStatic *icon = RaControlAs<RaCRenderStatic>(Child(ID_FIRST_ICON + r)))
            icon->m_IconHolder.FitToOwner();
}

void RaCGameAuctionMainFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    FindControls();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // A tab other than 0 is set on purpose: SelectTab returns at once for the tab already chosen,
    // and then the first search would not be sent.
    m_nTab = 2;
    m_nCategory = 6;
    m_nFilterA = m_nFilterB = m_nFilterC = 0;
    SelectTab(0);
    CheckRadio(ID_TAB_0, true);
    if (m_pGoods)
    {
        m_pGoods->ClearList();
        m_pGoods->SetRowCount(0);
    }
    // The first search went out in SelectTab: the window stays disabled until its answer.
    m_bBusy = false;
    m_Text.clear();
    m_nPage = 1;
}

void RaCGameAuctionMainFrame::FinishFrame()
{
    // Done before the base class finishes the frame, as it looks up the icon controls by id and
    // empties the goods list.
    ClearGoods();
    if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr(); manager && manager->GetMainFrame() == this)
        manager->SetMainFrame(nullptr);
    RaCFrameCommon::FinishFrame();
}

int RaCGameAuctionMainFrame::GetGroup()
{
    return GROUP;
}

void RaCGameAuctionMainFrame::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    Show(false);
    // The server is told on each close, whether or not an answer is still awaited.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendAuctionLeaveReq();
}

bool RaCGameAuctionMainFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code != NOTIFY_CLICK || !sender)
        return RaCFrameCommon::OnNotify(sender, code);
    const int32_t id = sender->GetControlID();
    // Tested before the busy flag, so the window can be closed while a request is under way. The
    // other buttons are ignored until the answer.
    if (id == ID_CLOSE)
    {
        Close();
        return RaCFrameCommon::OnNotify(sender, code);
    }
    if (m_bBusy)
        return RaCFrameCommon::OnNotify(sender, code);
    PlayUISound(UI_SOUND_OK);
    if (id == ID_CATEGORY_0)
    {
        // Category 0 is the parent of the four sub-categories: choosing it unfolds them, while
        // categories 5 and 6 below fold them away.
        SelectCategory(0);
        ShowSubCategories(true);
    }
    else if (id == ID_CATEGORY_5 || id == ID_CATEGORY_6)
    {
        SelectCategory(CATEGORY_OF_RADIO[id - ID_CATEGORY_0]);
        ShowSubCategories(false);
    }
    else if (id >= ID_SUB_CATEGORY_1 && id < ID_SUB_CATEGORY_1 + 4)
        SelectCategory(CATEGORY_OF_RADIO[id - ID_CATEGORY_0]);
    else if (id >= ID_TAB_0 && id < ID_TAB_0 + 3)
        SelectTab(id - ID_TAB_0);
    else if (id >= ID_FILTER_A && id < ID_FILTER_A + 6)
        SelectFilterA(id - ID_FILTER_A + 1);
    else if (id >= ID_FILTER_B && id < ID_FILTER_B + 6)
        SelectFilterB(FILTER_B_VALUES[id - ID_FILTER_B]);
    else if (id >= ID_FILTER_C && id < ID_FILTER_C + 6)
        SelectFilterC(FILTER_C_VALUES[id - ID_FILTER_C]);
    else if (id == ID_PREV)
        PrevPage();
    else if (id == ID_NEXT)
        NextPage();
    else if (id == ID_REGISTER)
    {
        // Works without a goods row: the window opened here is for putting up a new sale, so null
        // is passed.
        if (RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr())
            manager->OpenActionWindow(RaCAuctionMgr::MODE_REGISTER, nullptr);
    }
    else if (id == ID_NAME_FILTER)
        ApplyNameFilter();
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameAuctionMainFrame::CheckRadio(int32_t id, bool check)
{
    if (MButton *button = RaControlAs<MButton>(Child(id)))
        button->SetCheck(check);
}

void RaCGameAuctionMainFrame::ShowControl(int32_t id, bool show)
{
    if (MIBase2D *control = Child(id))
        control->Show(show);
}

void RaCGameAuctionMainFrame::MoveControl(int32_t id, int32_t x, int32_t y)
{
    if (MIBase2D *control = Child(id))
    {
        const POINT at = {x, y};
        control->SetPosition(&at);
    }
}

// Switches the tab, its controls and its list. On tab 0 the request goes out through
// SelectCategory; on the other two it is sent here directly.
void RaCGameAuctionMainFrame::SelectTab(int tab)
{
    if (tab == m_nTab)
        return;
    // Stored before anything else, because RequestPage chooses the kind of request by it.
    m_nTab = tab;
    RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr();
    MStatic *picture = RaControlAs<MStatic>(Child(ID_TAB_PICTURE));
    MIPlayer *image = picture ? picture->GetImage() : nullptr;
    if (tab == 0)
    {
        // This also sets the category to none, so SelectCategory(0) below counts as a change and
        // sends the search even if category 0 was chosen before.
        ResetCategoryRadios(true);
        HideKeywordRow();
        ShowRegisterButton(false);
        SelectCategory(0);
        ShowSubCategories(true);
        CheckRadio(ID_CATEGORY_0, true);
        if (image)
            image->SetFrame(2);
        if (MEditBox *name = RaControlAs<MEditBox>(Child(ID_NAME_EDIT)))
            name->SetText("");
        if (manager)
            manager->SetTab(0);
        ClearGoods();
        return;
    }
    // Categories do not apply to the player's own sales and bids, so their radios are unchecked
    // and disabled, and the filter radios are hidden with them.
    ResetCategoryRadios(false);
    ShowFilterGroup(CATEGORY_NONE);
    HideKeywordRow();
    ShowRegisterButton(tab == 1);
    if (image)
        image->SetFrame(tab == 1 ? 0 : 1);
    if (manager)
        manager->SetTab(tab);
    RequestPage(1);
    ClearGoods();
}

void RaCGameAuctionMainFrame::SelectCategory(int category)
{
    // Clicking the category already chosen sends nothing.
    if (category == m_nCategory)
        return;
    m_nCategory = category;
    // Must come before the request, since it resets the group's filter. Going from category 2 with
    // filter 4 to category 3 then asks for 3000, not 3004.
    ShowFilterGroup(category);
    RequestPage(1);
    ClearGoods();
}

void RaCGameAuctionMainFrame::SelectFilterA(int value)
{
    // The filter is 0 until a radio of the group is clicked; the radios give 1 to 6, so a first
    // click is always a change.
    if (value == m_nFilterA)
        return;
    m_nFilterA = value;
    RequestPage(1);
    ClearGoods();
}

void RaCGameAuctionMainFrame::SelectFilterB(int value)
{
    if (value == m_nFilterB)
        return;
    // The value is a filter number, not the part code; CategoryCode and ApplyNameFilter convert it
    // with PartCode.
    m_nFilterB = value;
    RequestPage(1);
    ClearGoods();
}

void RaCGameAuctionMainFrame::SelectFilterC(int value)
{
    if (value == m_nFilterC)
        return;
    // Starts the search again at page 1, because the old page number belongs to another result.
    m_nFilterC = value;
    RequestPage(1);
    ClearGoods();
}

void RaCGameAuctionMainFrame::ResetCategoryRadios(bool enable)
{
    for (int32_t id = ID_CATEGORY_0; id < ID_CATEGORY_0 + 7; ++id)
    {
        CheckRadio(id, false);
        if (MIBase2D *radio = Child(id))
            radio->Enable(enable);
    }
    for (int32_t id = ID_SUB_CATEGORY_1; id < ID_SUB_CATEGORY_1 + 4; ++id)
        ShowControl(id, false);
    // The two radios go back to their places for the folded list. ShowSubCategories moves them 182
    // lower, to 342 and 396, to make room for the sub-categories.
    MoveControl(ID_CATEGORY_5, 27, 160);
    MoveControl(ID_CATEGORY_6, 27, 214);
    // With no category stored, the next SelectCategory is treated as a change whatever was chosen
    // before.
    m_nCategory = CATEGORY_NONE;
}

void RaCGameAuctionMainFrame::ShowSubCategories(bool show)
{
    for (int32_t id = ID_SUB_CATEGORY_1; id < ID_SUB_CATEGORY_1 + 4; ++id)
    {
        ShowControl(id, show);
        // The checks are cleared on showing as well as on hiding, so an old sub-category does not
        // appear chosen when the list unfolds.
        CheckRadio(id, false);
    }
    MoveControl(ID_CATEGORY_5, 27, show ? 342 : 160);
    MoveControl(ID_CATEGORY_6, 27, show ? 396 : 214);
}

void RaCGameAuctionMainFrame::ShowFilterGroup(int category)
{
    // The 18 ids are the three groups of six; all are hidden first, so at most one group is
    // visible afterwards.
    for (int32_t id = ID_FILTER_A; id < ID_FILTER_A + 18; ++id)
        ShowControl(id, false);
    int32_t first = 0;
    if (category >= 0 && category <= 4)
    {
        first = ID_FILTER_A;
        // Only the group about to be shown is reset. The other two may keep old values, which does
        // no harm: CategoryCode reads just the filter of the current category, and each group is
        // reset when it is shown again.
        m_nFilterA = 0;
    }
    else if (category == 5)
    {
        first = ID_FILTER_B;
        m_nFilterB = 0;
    }
    else if (category == 6)
    {
        first = ID_FILTER_C;
        m_nFilterC = 0;
    }
    else
        return;
    for (int32_t id = first; id < first + 6; ++id)
    {
        ShowControl(id, true);
        CheckRadio(id, false);
    }
}

void RaCGameAuctionMainFrame::HideKeywordRow()
{
    for (int32_t id : {ID_NAME_EDIT, ID_NAME_FILTER, ID_KEYWORD_BUTTON})
        ShowControl(id, false);
}

void RaCGameAuctionMainFrame::ShowRegisterButton(bool show)
{
    ShowControl(ID_REGISTER, show);
}

void RaCGameAuctionMainFrame::ReapplyTabLock()
{
    // Tab 0 is left as it is, since there the category radios are in use.
    if (m_nTab == 1 || m_nTab == 2)
        ResetCategoryRadios(false);
}

int32_t RaCGameAuctionMainFrame::CategoryCode() const
{
    // The thousands carry the category and the rest its filter: category 2 with filter 3 gives
    // 2003. For category 5 the filter becomes a part code first, so filter 2 gives 5064 and no
    // filter gives 5512. Category 6 with filter 4 gives 6004.
    if (m_nCategory >= 0 && m_nCategory <= 4)
        return 1000 * m_nCategory + m_nFilterA;
    if (m_nCategory == 5)
        return 5000 + PartCode(m_nFilterB);
    if (m_nCategory == 6)
        return 6000 + m_nFilterC;
    return 0;
}

void RaCGameAuctionMainFrame::RequestPage(int page)
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (m_nTab == 1 || m_nTab == 2)
    {
        // The page is not sent on these tabs: the list is paged locally by the goods list, and the
        // page buttons do not come here.
        Lock();
        if (sender)
            sender->SendAuctionProductListReq(m_nTab);
        return;
    }
    const int32_t code = CategoryCode();
    Lock();
    if (sender)
        sender->SendAuctionSearchProductReq(code, page);
}

void RaCGameAuctionMainFrame::Lock()
{
    // The flag makes OnNotify ignore all buttons but close. Disabling the window also stops row
    // clicks and tooltips, which both test IsEnabled.
    m_bBusy = true;
    Enable(false);
}

void RaCGameAuctionMainFrame::Unlock()
{
    m_bBusy = false;
    Enable(true);
    // Has to follow Enable(true): on tabs 1 and 2 the category radios must end up disabled even
    // though the window is enabled again.
    ReapplyTabLock();
}

void RaCGameAuctionMainFrame::NextPage()
{
    if (m_nTab == 0)
    {
        // The page number is not changed here. The request only names the wanted page, and
        // SetPageNumber stores the new one.
        RequestPage(m_nPage + 1);
        return;
    }
    // Released before the page turns, because UpdateRowIcons loads a texture only for a row that
    // holds none; a texture still held would belong to the old page's item.
    ReleaseRowIcons();
    // The shown number follows only when the list really moved, so it stays put on the last page.
    if (m_pGoods && m_pGoods->NextLocalPage())
        ++m_nPage;
    UpdateRowIcons();
}

void RaCGameAuctionMainFrame::PrevPage()
{
    if (m_nTab == 0)
    {
        // Page 1 is the lowest the server is asked for.
        if (m_nPage > 1)
            RequestPage(m_nPage - 1);
        return;
    }
    ReleaseRowIcons();
    // Keeps the page number one above the goods list's local page, which counts from 0.
    if (m_pGoods && m_pGoods->PrevLocalPage())
        --m_nPage;
    UpdateRowIcons();
}

void RaCGameAuctionMainFrame::Repaginate()
{
    // Comes before the deal, so that textures taken for the old rows are given back before new
    // ones are loaded.
    ReleaseRowIcons();
    if (m_pGoods)
        m_pGoods->Deal();
    // Local pages start again at the first; the server's page of the search is its answer's.
    if (m_nTab == 1 || m_nTab == 2)
        m_nPage = 1;
    UpdateRowIcons();
}

void RaCGameAuctionMainFrame::UpdateRowIcons()
{
    for (int r = 0; r < ROWS; ++r)
    {
        const AuctionGoods *goods = m_pGoods ? m_pGoods->GetVisibleGoods(r) : nullptr;
        RaCRenderStatic *icon = RaControlAs<RaCRenderStatic>(Child(ID_FIRST_ICON + r));
        // Rows without goods or item are skipped and keep the empty icon that ReleaseRowIcons gave
        // them.
        if (!goods || goods->item.itemCate == 0 || !icon)
            continue;
        const RaITEMINFO &item = goods->item;
        // The category and type are noted at the moment the texture is created, so that exactly
        // this texture can be released later, even when the goods row is gone by then. A row that
        // already holds one does not create a second.
        if (m_HeldIcons[r][0] == 0)
            if (RaIIconTextureDB *icons = Icons())
            {
                icons->CreateIconTexture(item.itemCate, item.itemType, 0, 0);
                m_HeldIcons[r][0] = item.itemCate;
                m_HeldIcons[r][1] = item.itemType;
            }
        icon->m_IconHolder.UpdateIconHolder(item.itemCate, item.itemType, item.count, 0, 0, 0);
    }
}

void RaCGameAuctionMainFrame::ReleaseRowIcons()
{
    for (int r = 0; r < ROWS; ++r)
    {
        // The icon control is emptied before its texture is released, so it does not go on showing
        // it.
        if (RaCRenderStatic *icon = RaControlAs<RaCRenderStatic>(Child(ID_FIRST_ICON + r)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        if (m_HeldIcons[r][0] != 0)
        {
            if (RaIIconTextureDB *icons = Icons())
                icons->ReleaseIconTexture(m_HeldIcons[r][0], m_HeldIcons[r][1], 0, 0);
            // Zeroing the entry marks the row as holding nothing, so calling this twice releases
            // each texture once.
            m_HeldIcons[r][0] = m_HeldIcons[r][1] = 0;
        }
    }
}

void RaCGameAuctionMainFrame::ClearGoods()
{
    // Works from the held entries and not from the goods, so it does not depend on the list being
    // there.
    ReleaseRowIcons();
    if (m_pGoods)
        m_pGoods->ClearList();
}

AuctionGoods RaCGameAuctionMainFrame::GoodsOf(const SBMSG::AUCTION_PRODUCT_INFO &product, int tab)
{
    const uint8_t *bytes = BytesOf(product);
    AuctionGoods goods;
    goods.sellerSerial = ReadAt<int32_t>(bytes, AT_SELLER);
    goods.topBidderSerial = ReadAt<int32_t>(bytes, AT_TOP_BIDDER);
    goods.productKey = ReadAt<uint64_t>(bytes, AT_KEY);
    // The item arrives as a reference and is converted to a full item record, which can fail.
    const SBMSG::ITEM_REF_EX ref = ReadAt<SBMSG::ITEM_REF_EX>(bytes, AT_ITEM);
    // A refused item leaves the row without item, icon and tooltip.
    if (!ItemRefExToItemInfo(ref, goods.item))
        goods.item = RaITEMINFO{};
    char name[RA_ITEM_NAME_BYTES] = {};
    // With no item the name stays empty, but the row is still listed with its price and status.
    if (goods.item.itemCate != 0)
        GetItemNameAndDesc(&goods.item, name, nullptr);
    goods.itemName = name;
    goods.price = ReadAt<int64_t>(bytes, AT_PRICE);
    goods.instantPrice = ReadAt<int64_t>(bytes, AT_INSTANT_PRICE);
    goods.status = bytes[AT_STATUS];
    goods.endTime = ReadAt<uint64_t>(bytes, AT_END_TIME);
    const int hours = bytes[AT_PERIOD];
    // On the sales tab the status column shows the top bidder's name while the sale runs, and a
    // fixed text once it has ended. On the other tabs it gets the seller's name, which FillBids
    // then replaces with the state of the bid.
    if (tab == 1)
    {
        switch (goods.status)
        {
        case 1:
            goods.statusText = NameAt(bytes, AT_TOP_BIDDER_NAME, BIDDER_NAME_UNITS);
            break;
        case 4:
            goods.statusText = GameText(TEXT_NOT_SOLD);
            break;
        case 5:
            goods.statusText = GameText(TEXT_RETURNED);
            break;
        case 2:
        case 3:
        case 6:
            goods.statusText = GameText(TEXT_BID_CLOSED);
            break;
        default:
            goods.statusText = goods.itemName;
            break;
        }
        // Any period other than 12 or 24 hours gives 0.
        goods.periodIndex = hours == 12 ? 1 : hours == 24 ? 2 : 0;
    }
    else
        goods.statusText = NameAt(bytes, AT_SELLER_NAME, SELLER_NAME_UNITS);
    return goods;
}

void RaCGameAuctionMainFrame::FillProducts(const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products)
{
    // Each answer replaces the whole list, it is not added to the old rows.
    ClearGoods();
    for (const SBMSG::AUCTION_PRODUCT_INFO &product : products)
        if (BytesOf(product)[AT_HIDDEN] == 0 && m_pGoods)
            m_pGoods->AddGoods(GoodsOf(product, m_nTab));
    // The rows added above become visible only here, when they are dealt into pages and their
    // icons are loaded.
    Repaginate();
}

void RaCGameAuctionMainFrame::FillBids(const std::vector<SBMSG::AUCTION_BID_INFO> &bids,
                                       const std::vector<SBMSG::AUCTION_PRODUCT_INFO> &products)
{
    ClearGoods();
    const RaCAuctionMgr *manager = RaCAuctionMgr::GetSingletonPtr();
    // Needed to tell the player's own leading bid from one that has been outbid; without the
    // manager it is 0.
    const int32_t me = manager ? manager->GetMyCharSerial() : 0;
    for (const SBMSG::AUCTION_BID_INFO &bid : bids)
    {
        const uint64_t key = ReadAt<uint64_t>(BytesOf(bid), AT_BID_KEY);
        const SBMSG::AUCTION_PRODUCT_INFO *product = nullptr;
        // Bids carry only the key of their product, so each is matched against the product list.
        // The rows keep the order of the bids.
        for (const SBMSG::AUCTION_PRODUCT_INFO &candidate : products)
            if (ReadAt<uint64_t>(BytesOf(candidate), AT_KEY) == key)
            {
                product = &candidate;
                break;
            }
        // A bid whose product did not come with the answer gets no row.
        if (!product || !m_pGoods)
            continue;
        AuctionGoods goods = GoodsOf(*product, m_nTab);
        goods.productKey = key;
        const int result = BytesOf(bid)[AT_BID_RESULT];
        switch (goods.status)
        {
        case 1:
            // While the sale runs, 4 means the player is the top bidder and 0 that somebody else
            // is. Either way a click on the row opens the bid window.
            goods.bidState = goods.topBidderSerial == me ? 4 : 0;
            break;
        case 2:
        case 3:
            // Results 12 and 13 mean the sale went to this bid. A closed sale with result 13 gives
            // state 1, and a click collects the item; any other result gives 2, and a click
            // collects the bid money.
            goods.bidState = result == BID_WON || result == BID_WON_INSTANT ? 1 : 2;
            break;
        case 4:
            // Product status 4 becomes bid state 5 and status 5 becomes bid state 3: the two
            // numberings differ, so one must not be used for the other.
            goods.bidState = 5;
            break;
        case 5:
            goods.bidState = 3;
            break;
        default:
            // Status 6 ends here as well: the row gets an empty status text and a click on it does
            // nothing.
            goods.bidState = -1;
            break;
        }
        // Set after the state is known, replacing the seller's name that GoodsOf put there.
        goods.statusText = GetBidStatusText(goods.bidState);
        m_pGoods->AddGoods(goods);
    }
    Repaginate();
}

std::string RaCGameAuctionMainFrame::GetBidStatusText(int bidState)
{
    switch (bidState)
    {
    case 0:
    case 2:
        return GameText(TEXT_BID_OPEN);
    case 1:
        return GameText(TEXT_BID_CLOSED);
    case 3:
        return GameText(TEXT_RETURNED);
    case 4:
        return GameText(TEXT_WON);
    case 5:
        return GameText(TEXT_NOT_SOLD);
    // Covers -1, the state of a row for which no bid state applies.
    default:
        return std::string();
    }
}

void RaCGameAuctionMainFrame::RemoveGoods(uint64_t key)
{
    // The icons have to go first: removing a row moves the later goods up, so the textures held
    // per row would no longer fit.
    ReleaseRowIcons();
    if (m_pGoods)
    {
        m_pGoods->RemoveGoodsByKey(key);
        // Needed even if no row had the key, because it also returns to local page 0, in step with
        // the page number set below.
        m_pGoods->Deal();
    }
    m_nPage = 1;
    UpdateRowIcons();
}

void RaCGameAuctionMainFrame::SetPageNumber(int page)
{
    m_nPage = page;
}

void RaCGameAuctionMainFrame::ApplyNameFilter()
{
    MEditBox *edit = RaControlAs<MEditBox>(Child(ID_NAME_EDIT));
    MString text;
    if (edit)
        edit->GetText(&text);
    // The text may be a null pointer, which is turned into an empty string; an empty string
    // matches every name.
    const char *name = static_cast<const char *>(text) ? static_cast<const char *>(text) : "";
    // The shown rows change: their icons follow.
    ReleaseRowIcons();
    if (m_pGoods)
    {
        // Works on the rows already loaded and sends no request. Each filter deals anew from all
        // goods, so a second name replaces the first instead of narrowing it. "No filter" has its
        // own code here: parts pass 0 where the search would send 512, and consumables pass 255,
        // because their 0 is a real kind, the one of filter value 6.
        if (m_nCategory >= 0 && m_nCategory <= 4)
            m_pGoods->FilterByGrade(m_nFilterA, name);
        else if (m_nCategory == 5)
            m_pGoods->FilterByPart(m_nFilterB == 0 ? 0 : PartCode(m_nFilterB), name);
        else if (m_nCategory == 6)
            m_pGoods->FilterByConsumableKind(m_nFilterC == 0   ? RaCGameAuctionGoodsList::CONSUMABLE_ANY
                                             : m_nFilterC == 6 ? 0
                                                               : m_nFilterC,
                                             name);
    }
    UpdateRowIcons();
    // The box is emptied after use, once the name has been read and applied.
    if (edit)
        edit->SetText("");
}

void RaCGameAuctionMainFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request || !IsEnabled() || !m_pGoods)
        return;
    const int32_t id = control->GetControlID();
    // Only the 11 row icons have an item tooltip.
    if (id < ID_FIRST_ICON || id >= ID_FIRST_ICON + ROWS)
        return;
    int index = id - ID_FIRST_ICON;
    // The local pages of these tabs are cut from one long list, so the icon's row is turned into
    // an index into all goods: icon 4 on page 3 is 4 + 2 * 11 = 26. This fits Deal, which puts
    // goods 26 at position 4 of the third page.
    if ((m_nTab == 1 || m_nTab == 2) && m_nPage > 1)
        index += (m_nPage - 1) * ROWS;
    const AuctionGoods *goods = m_pGoods->GetGoods(index);
    if (!goods || goods->item.itemCate == 0)
        return;
    const int kind = RaCItemDescData::GetItemDescKind(&goods->item);
    // Only a running sale has a remaining time to show; for other rows the tooltip is the common
    // one.
    const bool onSale = goods->status == 1;
    if (kind >= 1 && kind <= 9)
    {
        if (g_pItemDescData)
        {
            // The item is handed over through the shared description data, since ShowStatus takes
            // only a layout and a position. It must therefore be set before the tooltip is shown.
            g_pItemDescData->SetItemDescData(&goods->item, kind, STONE_TOOLTIP_SIDE,
                                             onSale ? CONTEXT_ON_SALE : CONTEXT_COMMON);
            if (onSale)
                g_pItemDescData->SetAuctionText(RaCAuctionMgr::FormatRemainTime(goods->endTime));
        }
        auto *tip =
            dynamic_cast<RaCGameItemCommonStatusDescFrame *>(RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame"));
        // Without the tooltip frame the request is left untouched, so bShow is not set.
        if (!tip)
            return;
        // Kinds 1 to 8 are passed on as they are; kind 9 uses layout 10.
        tip->ShowStatus(kind == 9 ? 10 : kind, TOOLTIP_X, TOOLTIP_Y);
        request->pToolTip = tip;
        request->pAnchor = Self();
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->ptOffset = {TOOLTIP_X, TOOLTIP_Y};
        request->bShow = true;
    }
    else if (kind == RaCItemDescData::LAYOUT_ITEM_TOOLTIP)
    {
        auto *tip = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(this, "RaCGameItemDescFrame"));
        if (!tip)
            return;
        // This frame takes the item directly and does not need the shared data. The remaining time
        // is added after the description has been built.
        tip->ShowItemDesc(&goods->item, 0, 0.0f);
        if (onSale)
            tip->ShowRemainTime(RaCAuctionMgr::FormatRemainTime(goods->endTime).c_str());
        request->pToolTip = tip;
        request->pAnchor = Self();
        request->nPlacement = TOOLTIP_PLACEMENT;
        request->ptOffset = {TOOLTIP_X, TOOLTIP_Y};
        request->bShow = true;
    }
}

int RaCGameAuctionMainFrame::GetTab() const
{
    return m_nTab;
}

int RaCGameAuctionMainFrame::GetCategory() const
{
    return m_nCategory;
}

int RaCGameAuctionMainFrame::GetPage() const
{
    return m_nPage;
}

bool RaCGameAuctionMainFrame::IsBusy() const
{
    // True from Lock until Unlock, except that InitFrame clears it while the first search is still
    // awaited.
    return m_bBusy;
}

RaCGameAuctionGoodsList *RaCGameAuctionMainFrame::GetGoodsList() const
{
    // Null until FindControls has run, or when the page has no such control; the list still
    // belongs to the frame.
    return m_pGoods;
}
