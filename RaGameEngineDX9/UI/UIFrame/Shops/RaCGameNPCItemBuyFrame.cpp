/*
 * Runs a shop window in which an NPC sells either items or skills. A sale message fills parallel
 * lists of offers and prices, plus learnable flags in the skill mode, and takes the icon textures;
 * the rows then show the part of those lists that starts at the scroll position. Offers leave the
 * window by drag or right click towards the trade cart window, whose entries are priced here and
 * turned into one server request by Buy. Buy and EndBuy both finish in Close, which gives the
 * icons back and empties the lists. Two price and tooltip helpers at the top stand outside the
 * class.
 */
#include "RaCGameNPCItemBuyFrame.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaCGameError1Frame.h"
#include "Items/RaCGameItemCommonStatusDescFrame.h"
#include "Items/RaCGameItemDescFrame.h"
#include "Items/RaCGameSkillItemDescFrame.h"
#include "RaCItemDB.h"
#include "Items/RaCItemDescData.h"
#include "RaCItemDescText.h"
#include "RaCItemDragMgr.h"
#include "RaCLocaleString.h"
#include "RaCNPCTradeMsgState.h"
#include "RaControlAs.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMarker.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MScrollBar.h"
#include "MStatic.h"

#include <algorithm>
#include <iterator>
#include <climits>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
MObject *CreateBuyFrame()
{
    return new RaCGameNPCItemBuyFrame;
}

using Buy = RaCGameNPCItemBuyFrame;

enum : int32_t
{
    TEXT_EMPTY_CART = 1255,
    TEXT_LEFT = 1214,
    KIND_SKILL = 7,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    DETAIL_14 = 14,
    MSG_REFRESH_INVENTORY = 216,
    MSG_REFRESH_ITEM_WINDOWS = 223,
    MSG_NPC_LINE = 226,
    MSG_UNLOAD_TRADE = 238,
    PAGE_ITEMS = 6100,
    PAGE_SKILLS = 7100,
    SITUATION_OPEN = 1001,
    STATUS_X = 566,
    STATUS_Y = 84,
    STONE_SIDE = 13,
    DESC_CONTEXT = 16,
    // Passed as the placement together with ptOffset, which then carries the fixed point of the
    // description window.
    PLACE_AT = 255,
    NAME_TIP_PLACEMENT = 96,
    NAME_TIP_BYTES = 19, // a longer full name gets its tooltip
    // The cart area in this window's own coordinates, edges included: a drop at (300, 400) still
    // counts, one at (301, 400) does not.
    CART_LEFT = 20,
    CART_TOP = 80,
    CART_RIGHT = 300,
    CART_BOTTOM = 400,
};

constexpr uint32_t GREY = 0xFFA0A0A0;
constexpr uint32_t WHITE = 0xFFFFFFFF;

// The skill's common skill id, 0 without a parameter record.
int32_t CommonSkillOf(int32_t skill)
{
    const RaSkillParam *param = g_RaCItemDB.FindSkillParam(skill);
    return param ? param->nDescID : 0;
}

// The narrow name, at most 64 bytes.
std::string NarrowName(const char16_t *field, size_t units)
{
    char name[RA_ITEM_NAME_BYTES] = {};
    RaFieldToMulti(field, units, name, sizeof name);
    return name;
}

// The first bytes of whole characters and "...".
std::string Cut(const std::string &text)
{
    const size_t keep = FitBytes(text.c_str(), text.size(), Buy::NAME_CUT_BYTES);
    return text.substr(0, keep) + "...";
}
} // namespace

// Adds price times count to the total and holds the result at the 64-bit limits instead of
// wrapping. For example total 100, price 50 and count 3 give 250.
int64_t RaAddPriceTimes(int64_t total, int64_t price, int64_t count)
{
    int64_t product = 0;
    // On overflow the true product's sign follows from the factors: unlike signs go to the lowest
    // value, like signs to the highest.
    if (__builtin_mul_overflow(price, count, &product))
        product = (price < 0) != (count < 0) ? INT64_MIN : INT64_MAX;
    int64_t sum = 0;
    // A sum can overflow only when both terms have the same sign, so the product's sign alone
    // tells which limit was passed.
    if (__builtin_add_overflow(total, product, &sum))
        sum = product < 0 ? INT64_MIN : INT64_MAX;
    return sum;
}

// Picks the description window by the item's kind: 1 to 9 use the status window, 12 the item
// description, and other kinds get no tooltip. On false the request is left untouched, because its
// fields are written only after the window was found.
bool RaPrepareShopItemToolTip(RaCFrameCommon *owner, const RaITEMINFO &item, int side, POINT at,
                              RaSToolTipRequest *request)
{
    if (!owner || !request)
        return false;
    const int kind = RaCItemDescData::GetItemDescKind(&item);
    if (kind >= 1 && kind <= 9)
    {
        auto *status = dynamic_cast<RaCGameItemCommonStatusDescFrame *>(
            RaFindRootFrame(owner, "RaCGameItemCommonStatusDescFrame"));
        if (!status || !g_pItemDescData)
            return false;
        g_pItemDescData->SetItemDescData(&item, kind, side, DESC_CONTEXT);
        // Kind 9 is shown as status 10, while the description data above still receives 9; the two
        // numbers must not be merged.
        status->ShowStatus(kind == 9 ? 10 : kind, at.x, at.y);
        request->pToolTip = status;
    }
    else if (kind == 12)
    {
        auto *desc = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(owner, "RaCGameItemDescFrame"));
        if (!desc)
            return false;
        desc->ShowItemDesc(&item, 0, 0.0f);
        request->pToolTip = desc;
    }
    else
        return false;
    request->pAnchor = owner;
    request->nPlacement = PLACE_AT;
    request->ptOffset = at;
    request->bShow = true;
    return true;
}

// The skill counterpart of the item helper: a null owner, a null request or a missing description
// window ends in false with the request unchanged.
bool RaPrepareShopSkillToolTip(RaCFrameCommon *owner, int32_t skill, POINT at, RaSToolTipRequest *request)
{
    auto *tip = owner && request
                    ? dynamic_cast<RaCGameSkillItemDescFrame *>(RaFindRootFrame(owner, "RaCGameSkillItemDescFrame"))
                    : nullptr;
    if (!tip)
        return false;
    tip->SetSkill(skill);
    request->pToolTip = tip;
    request->pAnchor = owner;
    request->nPlacement = PLACE_AT;
    request->ptOffset = at;
    request->bShow = true;
    return true;
}

MClassRecord RaCGameNPCItemBuyFrame::s_Class("RaCGameNPCItemBuyFrame", &RaCFrameCommon::s_Class, CreateBuyFrame,
                                             0x2087058, MClassRecord::REGISTER_LATER);

RaCGameNPCItemBuyFrame::RaCGameNPCItemBuyFrame()
    : m_nNpc(0), m_nOfferCount(0), m_nMode(MODE_ITEMS), m_pScroll(nullptr), m_pModePicture(nullptr)
{
}

RaCGameNPCItemBuyFrame::~RaCGameNPCItemBuyFrame()
{
    // The drag manager must not keep a pointer into this window.
    RaForgetDrag(&m_DragItem);
    // Covers a window destroyed without Close; after a Close the icon list is already empty and
    // nothing is released twice.
    ReleaseOffers();
}

const MClassRecord *RaCGameNPCItemBuyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// ---- rows and offers ------------------------------------------------------------------------------

RaCGameNPCItemBuyFrame::Column RaCGameNPCItemBuyFrame::RowOf(int32_t id, int *row)
{
    // In the order of the columns.
    static const int32_t firsts[] = {ID_FIRST_ICON, ID_FIRST_NAME, ID_FIRST_PRICE};
    return static_cast<Column>(RaRunOf(id, firsts, static_cast<int>(std::size(firsts)), ROWS, row));
}

// Maps a row control to the offer it shows: scroll position plus row. At position 4, row 2 stands
// for offer 6, which is null when there are only 6 offers. The index is written only on success,
// and the returned pointer lasts until the lists are next changed or released.
const RaITEMINFO *RaCGameNPCItemBuyFrame::OfferOf(int32_t id, size_t *index) const
{
    int row = 0;
    if (RowOf(id, &row) == COLUMN_NONE)
        return nullptr;
    // A missing scroll bar or a negative position counts as 0; without this the conversion to
    // size_t would turn -1 into a huge index.
    const int pos = m_pScroll ? std::max(m_pScroll->GetPos(), 0) : 0;
    const size_t i = static_cast<size_t>(pos) + static_cast<size_t>(row);
    if (i >= m_Offers.size())
        return nullptr;
    if (index)
        *index = i;
    return &m_Offers[i];
}

// The common test for a left press and a right click: the control must be an icon cell with an
// offer behind it, so names and prices cannot start a drag.
const RaITEMINFO *RaCGameNPCItemBuyFrame::TakeableOffer(MIBase2D *control, size_t *index) const
{
    if (!control || !RaControlAs<RaCRenderStatic>(control))
        return nullptr;
    int row = 0;
    if (RowOf(control->GetControlID(), &row) != COLUMN_ICON)
        return nullptr;
    size_t i = 0;
    const RaITEMINFO *offer = OfferOf(control->GetControlID(), &i);
    // Skills need a flag of exactly 1. The flags are checked in the skill mode alone, since an
    // item list leaves m_Learnable empty.
    if (!offer || (m_nMode == MODE_SKILLS && (i >= m_Learnable.size() || m_Learnable[i] != 1)))
        return nullptr;
    if (index)
        *index = i;
    return offer;
}

MIBase2D *RaCGameNPCItemBuyFrame::ChildAt(const POINT *pt)
{
    return RaChildAtPoint(this, pt);
}

RaCFrameCommon *RaCGameNPCItemBuyFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

// Gives the full name, the row's shortened name, or both; either pointer may be null. The index
// must already be within m_Offers, as it is not checked here.
void RaCGameNPCItemBuyFrame::OfferName(size_t index, std::string *shown, std::string *whole) const
{
    const RaITEMINFO &offer = m_Offers[index];
    std::string name;
    std::string cutFrom;
    if (m_nMode == MODE_SKILLS)
    {
        const RaSkillParam *param = g_RaCItemDB.FindSkillParam(offer.itemType);
        const RaSklCommon *common = param ? g_RaCItemDB.FindSklCommon(param->nDescID) : nullptr;
        if (common)
            name = NarrowName(common->szName, std::size(common->szName));
        cutFrom = name;
    }
    else
    {
        char text[RA_ITEM_NAME_BYTES] = {};
        GetItemNameAndDesc(&offer, text, nullptr);
        name = text;
        char16_t wide[RA_ITEM_WIDE_NAME_UNITS] = {};
        GetItemWideName(&offer, wide);
        cutFrom = NarrowName(wide, std::size(wide));
        // An item without a wide name is cut from its narrow name, so a long name never shrinks to
        // bare dots.
        if (cutFrom.empty())
            cutFrom = name;
    }
    if (whole)
        *whole = name;
    // The length test uses the narrow name while the cut works on the wide name's conversion, so
    // the shown text may begin differently from the tooltip's.
    if (shown)
        *shown = name.size() > static_cast<size_t>(NAME_SHOWN_BYTES) ? Cut(cutFrom) : name;
}

// Gives back one texture reference for each recorded pair and clears the parallel lists together,
// so that no index is left valid in one and stale in another. Calling it again does nothing.
void RaCGameNPCItemBuyFrame::ReleaseOffers()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    for (const auto &[kind, number] : m_Icons)
        if (icons)
            icons->ReleaseIconTexture(kind, number, 0, 0);
    m_Icons.clear();
    m_Offers.clear();
    m_Prices.clear();
    m_Learnable.clear();
}

// Takes one reference for each offer that has an icon and notes the pair used. Two offers with the
// same icon are noted twice and later released twice, which keeps the counts even.
void RaCGameNPCItemBuyFrame::TakeIcons()
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    if (!icons)
        return;
    for (const RaITEMINFO &offer : m_Offers)
    {
        int32_t kind = offer.itemCate;
        int32_t number = offer.itemType;
        if (kind == KIND_SKILL)
        {
            // A skill without a parameter record has no icon.
            if (!g_RaCItemDB.FindSkillParam(offer.itemType))
                continue;
            // Skill icons are keyed by the common skill id, not by the skill's own id. The
            // translated number is what gets recorded, so the release names the same texture.
            number = CommonSkillOf(offer.itemType);
        }
        icons->CreateIconTexture(kind, number, 0, 0);
        m_Icons.emplace_back(kind, number);
    }
}

// Must run before the lists are filled, since it releases the previous ones; EndList must follow
// once they are full.
void RaCGameNPCItemBuyFrame::StartList(int32_t npc, int32_t mode, int32_t count)
{
    m_nMode = mode;
    ReleaseOffers();
    m_nNpc = npc;
    m_nOfferCount = count;
}

// Second half of both sale lists. The offers must be complete here, because the icons, the scroll
// range and the rows are all taken from them.
void RaCGameNPCItemBuyFrame::EndList(int32_t situationPage)
{
    TakeIcons();
    if (m_pScroll)
    {
        // The scroll count is the number of offers less 5, but at least 1: 12 offers give 7, and 6
        // or fewer give 1.
        m_pScroll->SetCount(
            std::max<int32_t>(static_cast<int32_t>(std::min<size_t>(m_Offers.size(), INT32_MAX)) - 5, 1));
        // A position left over from a longer list could point past the end of the new one and show
        // empty rows.
        m_pScroll->SetPos(0);
    }
    if (m_pModePicture)
        if (MIPlayer *player = m_pModePicture->GetImage())
            player->SetFrame(m_nMode == MODE_SKILLS ? 1 : 0);
    // The situation is set before the message is posted, so that whoever handles the message finds
    // the new NPC and page.
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(m_nNpc, situationPage, SITUATION_OPEN);
    PostMsg(SENDER_UI, SENDER_UI, MSG_NPC_LINE, 0, DWORD_PTR(0), DWORD_PTR(0));
    RefreshList();
}

// Replaces the window's content with an item list; an empty message leaves empty rows and a scroll
// count of 1.
void RaCGameNPCItemBuyFrame::ShowSaleList(int32_t npc, const WQMsgList<SBMSG::SALE_ITEM> &list)
{
    StartList(npc, MODE_ITEMS, static_cast<int32_t>(std::min<size_t>(list.size(), INT32_MAX)));
    m_Offers.reserve(list.size());
    for (const SBMSG::SALE_ITEM &entry : list)
    {
        // The wire code packs the category in the top byte and the type in the lower 24 bits:
        // 0x02000123 gives category 2 and type 291. Going through unsigned keeps the shift from
        // spreading a sign bit, so 0x81000005 gives category 129.
        const uint32_t code = static_cast<uint32_t>(entry.idType);
        RaITEMINFO offer;
        offer.itemCate = static_cast<int32_t>(code >> 24);
        offer.itemType = static_cast<int32_t>(code & 0xFFFFFF);
        offer.count = 1;
        m_Offers.push_back(offer);
        // The wire record's price sits at offset 4: read it by value, never by reference.
        const int64_t price = entry.price;
        m_Prices.push_back(price);
    }
    EndList(PAGE_ITEMS);
}

// Fills offers, prices and flags in step, so one index serves all three lists.
void RaCGameNPCItemBuyFrame::ShowSkillSaleList(int32_t npc, const WQMsgList<SBMSG::SALE_SKILL> &list)
{
    StartList(npc, MODE_SKILLS, static_cast<int32_t>(std::min<size_t>(list.size(), INT32_MAX)));
    // The learnable skills first, then the others, each in the message's order.
    for (const bool learnable : {true, false})
        for (const SBMSG::SALE_SKILL &entry : list)
        {
            if ((entry.bBuy == 1) != learnable)
                continue;
            RaITEMINFO offer;
            offer.itemCate = KIND_SKILL;
            offer.itemType = entry.idAtk;
            const RaSkillParam *param = g_RaCItemDB.FindSkillParam(entry.idAtk);
            // For a skill the count field carries the level from its parameter record, or 0
            // without one; RefreshList hands it to the icon holder.
            offer.count = param ? int64_t{param->nLevel} : 0;
            m_Offers.push_back(offer);
            const int64_t price = entry.price;
            const int32_t flag = entry.bBuy;
            m_Prices.push_back(price);
            m_Learnable.push_back(flag);
        }
    EndList(PAGE_SKILLS);
}

// Redraws the rows from the lists and the current scroll position. It finds the cells by control
// id, so it must run again after any change of list or position.
void RaCGameNPCItemBuyFrame::RefreshList()
{
    const int pos = m_pScroll ? std::max(m_pScroll->GetPos(), 0) : 0;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        int row = 0;
        const Column column = RowOf(child->GetControlID(), &row);
        if (column == COLUMN_NONE)
            continue;
        const size_t i = static_cast<size_t>(pos) + static_cast<size_t>(row);
        const bool has = i < m_Offers.size();
        const bool grey = has && m_nMode == MODE_SKILLS && i < m_Learnable.size() && m_Learnable[i] == 0;
        if (column == COLUMN_ICON)
        {
            auto *icon = RaControlAs<RaCRenderStatic>(child);
            if (!icon)
                continue;
            // Rows past the end are emptied explicitly, otherwise they would keep the icon of the
            // previous position or list.
            if (!has)
                icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
            else if (m_nMode == MODE_SKILLS)
                icon->m_IconHolder.UpdateIconHolder(KIND_SKILL, CommonSkillOf(m_Offers[i].itemType), m_Offers[i].count,
                                                    0, grey ? 1 : 0, 0);
            else
                icon->m_IconHolder.UpdateIconHolder(m_Offers[i].itemCate, m_Offers[i].itemType, 1, 0, 0, 0);
            continue;
        }
        auto *box = RaControlAs<MEditBox>(child);
        if (!box)
            continue;
        if (!has)
        {
            box->SetText("");
            continue;
        }
        if (column == COLUMN_NAME)
        {
            std::string shown;
            OfferName(i, &shown, nullptr);
            box->SetText(shown.c_str());
        }
        else
        {
            box->SetText(FormatGroupedText(m_Prices[i]).c_str());
            box->SetStyle(MEditBox::STYLE_RIGHT, true);
        }
        box->SetTextColor(grey ? GREY : WHITE);
    }
    // The base's version is named on purpose: this class's own BringToFront calls RefreshList, so
    // an unqualified call would recurse without end.
    RaCFrameCommon::BringToFront();
}

// ---- the cart's operations -------------------------------------------------------------------------

int64_t RaCGameNPCItemBuyFrame::GetUnitPrice(const RaITEMINFO *item) const
{
    if (!item)
        return 0;
    for (size_t i = 0; i < m_Offers.size() && i < m_Prices.size(); ++i)
        if (m_Offers[i].itemCate == item->itemCate && m_Offers[i].itemType == item->itemType)
            return m_Prices[i];
    return 0;
}

// Sums unit price times count over the entries, skipping null ones, and stays at the 64-bit limit
// when the sum is too large.
int64_t RaCGameNPCItemBuyFrame::GetTotalPrice(const std::vector<const RaITEMINFO *> &entries) const
{
    int64_t total = 0;
    for (const RaITEMINFO *entry : entries)
        if (entry)
            total = RaAddPriceTimes(total, GetUnitPrice(entry), entry->count);
    return total;
}

// Sends the purchase and closes the window. Null entries are dropped; if nothing remains, the
// buyer is told and the visit ends through EndBuy without a purchase request.
void RaCGameNPCItemBuyFrame::Buy(const std::vector<const RaITEMINFO *> &entries)
{
    PlayUISound(UI_SOUND_OK);
    std::vector<RaITEMINFO> items;
    // The entries are copied by value, so the request does not depend on who owns the pointers.
    for (const RaITEMINFO *entry : entries)
        if (entry)
            items.push_back(*entry);
    if (items.empty())
    {
        RaAddRedText(TEXT_EMPTY_CART);
        EndBuy();
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
    {
        if (m_nMode == MODE_SKILLS)
        {
            std::vector<int32_t> skills;
            for (const RaITEMINFO &item : items)
                skills.push_back(item.itemType);
            // The requests read m_nNpc, which Close sets to 0, so they must be sent before
            // FinishFrame. Skills go out as bare ids, items as whole records.
            sender->SendSkillAcquireReq(m_nNpc, skills);
        }
        else
            sender->SendBuyFromNpcReq(m_nNpc, items);
    }
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_NPC_BUY, false);
    FinishFrame();
}

// Ends the visit without buying: the server is told, the buy mode is switched off, the window
// closes and the trade unload message is posted. Buy does not send the end notice when it has
// entries.
void RaCGameNPCItemBuyFrame::EndBuy()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcActionEndNtf();
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_NPC_BUY, false);
    FinishFrame();
    PostMsg(SENDER_UI, SENDER_UI, MSG_UNLOAD_TRADE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

int32_t RaCGameNPCItemBuyFrame::GetMode() const
{
    return m_nMode;
}

// ---- frame slots ----------------------------------------------------------------------------------

void RaCGameNPCItemBuyFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    // The controls are searched anew, and a page without one of them leaves its pointer null; the
    // other methods therefore test both before use.
    m_pScroll = nullptr;
    m_pModePicture = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
            icon->m_IconHolder.FitToOwner();
        else if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (auto *scroll = RaControlAs<MScrollBar>(child); scroll && child->GetControlID() == ID_SCROLL)
            m_pScroll = scroll;
        else if (auto *picture = RaControlAs<MStatic>(child); picture && child->GetControlID() == ID_MODE_PICTURE)
            m_pModePicture = picture;
    }
}

// After the base's reset, the trade cart window is attached to this one.
void RaCGameNPCItemBuyFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    UICallRaCGameTradeCartFrameAttachTo(FindWindow("RaCGameTradeCartFrame"), this);
}

// Drops the drag, the offers and the NPC, then hides the window and the two item count windows.
// The mode is kept until the next list sets it.
void RaCGameNPCItemBuyFrame::Close()
{
    SetGameDetail(DETAIL_7, 0);
    SetGameDetail(DETAIL_8, 0);
    SetGameDetail(DETAIL_14, 0);
    // The drag record is a member that outlives the close, so the drag has to be ended explicitly.
    RaForgetDrag(&m_DragItem);
    ReleaseOffers();
    m_nOfferCount = 0;
    m_nNpc = 0;
    // A closed window holds no icon of the rows either.
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (auto *icon = RaControlAs<RaCRenderStatic>(static_cast<MIBase2D *>(p->item)))
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    Show(false);
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        root->HideFrame(&RaCGameCoItemCountFrame::s_Class);
        root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
    }
    PostMsg(SENDER_UI, SENDER_UI, MSG_REFRESH_ITEM_WINDOWS, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameNPCItemBuyFrame::FinishFrame()
{
    Close();
}

// Raising the window also refreshes the rows; RefreshList does the actual raising through the
// base.
void RaCGameNPCItemBuyFrame::BringToFront()
{
    RefreshList();
}

int RaCGameNPCItemBuyFrame::GetGroup()
{
    return GROUP;
}

// ---- the mouse ------------------------------------------------------------------------------------

bool RaCGameNPCItemBuyFrame::OnLButtonDown(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    const RaITEMINFO *offer = drag ? TakeableOffer(ChildAt(pt), nullptr) : nullptr;
    if (!offer)
        return MFrame::OnLButtonDown(pt);
    // The drag shows a copy: a new list may replace the offers before the drop.
    m_DragItem = *offer;
    drag->SetDragItem(&m_DragItem);
    drag->SetState(IDM_STATE_NPC_BUY);
    RefreshList();
    return true;
}

// A right click sends the offer to the cart without dragging. Any drag is cancelled first, and the
// base still receives the click.
bool RaCGameNPCItemBuyFrame::OnRButtonUp(const POINT *pt)
{
    if (const RaITEMINFO *offer = TakeableOffer(ChildAt(pt), nullptr))
    {
        if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
            drag->SetDragItem(nullptr);
        // A copy again, so the cart call does not hold a pointer into m_Offers.
        const RaITEMINFO item = *offer;
        // The window's position plus the click point, so a window at x 40 clicked at x 100 passes
        // 140.
        UICallRaCGameTradeCartFrameAddBuyItem(FindWindow("RaCGameTradeCartFrame"), &item, m_Position.x + pt->x,
                                              m_Position.y + pt->y);
    }
    return MBase2D::OnRButtonUp(pt);
}

// Ends whatever drag is running, wherever it came from. If it began in the trade cart and is
// dropped inside the cart area, the item is removed from the cart. The inventory refresh is posted
// even when nothing was dragged.
bool RaCGameNPCItemBuyFrame::OnLButtonUp(const POINT *pt)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    if (const RaITEMINFO *dragged = drag ? drag->GetDragItem() : nullptr)
    {
        // The dragged record may be another window's: a copy outlives the clear.
        const RaITEMINFO item = *dragged;
        drag->SetDragItem(nullptr);
        if (pt && drag->GetState() == IDM_STATE_TRADE_CART && pt->x >= CART_LEFT && pt->x <= CART_RIGHT &&
            pt->y >= CART_TOP && pt->y <= CART_BOTTOM)
            UICallRaCGameTradeCartFrameRemoveFromCart(FindWindow("RaCGameTradeCartFrame"), &item, m_Position.x + pt->x,
                                                      m_Position.y + pt->y);
    }
    PostMsg(SENDER_UI, SENDER_UI, MSG_REFRESH_INVENTORY, 0, DWORD_PTR(0), DWORD_PTR(0));
    return MFrame::OnLButtonUp(pt);
}

// ---- tooltips and buttons -------------------------------------------------------------------------

void RaCGameNPCItemBuyFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    if (!control || !request)
        return;
    int row = 0;
    const Column column = RowOf(control->GetControlID(), &row);
    size_t i = 0;
    const RaITEMINFO *offer = OfferOf(control->GetControlID(), &i);
    if (!offer)
        return;
    if (column == COLUMN_NAME && RaControlAs<MEditBox>(control))
    {
        std::string whole;
        OfferName(i, nullptr, &whole);
        // Names up to 19 bytes need no tooltip; one of 20 bytes gets it, with the full name as
        // plain text and no tooltip window.
        if (whole.size() <= static_cast<size_t>(NAME_TIP_BYTES))
            return;
        request->pToolTip = nullptr;
        request->strText = whole;
        request->pAnchor = control;
        request->nPlacement = NAME_TIP_PLACEMENT;
        request->bShow = true;
        return;
    }
    if (column != COLUMN_ICON || !RaControlAs<RaCRenderStatic>(control))
        return;
    const POINT at = {STATUS_X, STATUS_Y};
    if (m_nMode == MODE_SKILLS)
        RaPrepareShopSkillToolTip(this, offer->itemType, at, request);
    else
        RaPrepareShopItemToolTip(this, *offer, STONE_SIDE, at, request);
}

// Handles the close button and the scroll bar; the base gets the notification afterwards in either
// case, even once the window has closed.
bool RaCGameNPCItemBuyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CLOSE)
        {
            PlayUISound(UI_SOUND_CANCEL);
            EndBuy();
            RaAddRedText(TEXT_LEFT);
        }
        else if (id == ID_SCROLL)
        {
            PlayUISound(UI_SOUND_OK);
            // The rows keep no position of their own, so a scroll shows only after they are filled
            // again.
            RefreshList();
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- accessors ------------------------------------------------------------------------------------

int32_t RaCGameNPCItemBuyFrame::GetNpc() const
{
    return m_nNpc;
}

// The size of the last message's list, 0 after Close.
int32_t RaCGameNPCItemBuyFrame::GetOfferCount() const
{
    return m_nOfferCount;
}

const std::vector<RaITEMINFO> &RaCGameNPCItemBuyFrame::GetOffers() const
{
    return m_Offers;
}

const std::vector<int64_t> &RaCGameNPCItemBuyFrame::GetPrices() const
{
    return m_Prices;
}

// Parallel to the offers in the skill mode and empty in the item mode, so check its size before
// indexing.
const std::vector<int32_t> &RaCGameNPCItemBuyFrame::GetLearnable() const
{
    return m_Learnable;
}

MScrollBar *RaCGameNPCItemBuyFrame::GetScrollBar() const
{
    return m_pScroll;
}
