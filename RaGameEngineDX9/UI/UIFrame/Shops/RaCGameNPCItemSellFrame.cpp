#include "RaCGameNPCItemSellFrame.h"

#include "RaCControl.h"
#include "RaCFrameRoot.h"
#include "Items/RaCGameCoItemCountFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCLocaleString.h"
#include "RaCNPCTradeMsgState.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "MButton.h"
#include "MClassRecord.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateSellFrame()
{
    return new RaCGameNPCItemSellFrame;
}

enum : int32_t
{
    TEXT_EMPTY_CART = 1303,
    TEXT_LEFT = 1214,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    DETAIL_14 = 14,
    MSG_REFRESH_ITEM_WINDOWS = 223,
    MSG_NPC_LINE = 226,
    MSG_UNLOAD_TRADE = 238,
    PAGE_SELL = 6200,
    SITUATION_OPEN = 1001,
};
} // namespace

MClassRecord RaCGameNPCItemSellFrame::s_Class("RaCGameNPCItemSellFrame", &RaCFrameCommon::s_Class, CreateSellFrame,
                                              0x2085300, MClassRecord::REGISTER_LATER);

RaCGameNPCItemSellFrame::RaCGameNPCItemSellFrame() : m_nNpc(0)
{
}

const MClassRecord *RaCGameNPCItemSellFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameNPCItemSellFrame::CacheOf(int32_t kind)
{
    switch (kind)
    {
    case 2:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

RaCFrameCommon *RaCGameNPCItemSellFrame::FindWindow(const char *className)
{
    return RaFindRootFrame(this, className);
}

void RaCGameNPCItemSellFrame::SetNpc(int32_t npc)
{
    m_nNpc = npc;
    for (auto &cache : m_Caches)
        cache.clear();
    if (RaCNPCTradeMsgState *state = RaCNPCTradeMsgState::GetInstance())
        state->SetSituation(npc, PAGE_SELL, SITUATION_OPEN);
    PostMsg(SENDER_UI, SENDER_UI, MSG_NPC_LINE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameNPCItemSellFrame::RequestSellPrice(const RaITEMINFO &item)
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendSellItemPriceReq(m_nNpc, item.itemCate, item.itemType);
}

void RaCGameNPCItemSellFrame::OnSellPrice(int32_t kind, int32_t itemType, int64_t price)
{
    const int cache = CacheOf(kind);
    if (cache < 0)
        return;
    m_Caches[cache][itemType] = price;
    UICallRaCGameTradeCartFrameUpdateSellTotal(FindWindow("RaCGameTradeCartFrame"));
}

int64_t RaCGameNPCItemSellFrame::GetSellPrice(int32_t kind, int32_t itemType) const
{
    const int cache = CacheOf(kind);
    if (cache < 0)
        return 0;
    const auto found = m_Caches[cache].find(itemType);
    return found == m_Caches[cache].end() ? 0 : found->second;
}

int64_t RaCGameNPCItemSellFrame::GetTotalSellPrice(const std::vector<const RaITEMINFO *> &entries) const
{
    int64_t total = 0;
    for (const RaITEMINFO *entry : entries)
        if (entry)
            total = RaAddPriceTimes(total, GetSellPrice(entry->itemCate, entry->itemType), entry->count);
    return total;
}

void RaCGameNPCItemSellFrame::Sell(const std::vector<const RaITEMINFO *> &entries)
{
    PlayUISound(UI_SOUND_OK);
    std::vector<RaITEMINFO> items;
    for (const RaITEMINFO *entry : entries)
        if (entry)
            items.push_back(*entry);
    if (items.empty())
    {
        RaAddRedText(TEXT_EMPTY_CART);
        EndSell();
        return;
    }
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendSellToNpcReq(m_nNpc, items);
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_NPC_SELL, false);
    FinishFrame();
}

void RaCGameNPCItemSellFrame::EndSell()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcActionEndNtf();
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(RaCUIModeSwitcher::MODE_NPC_SELL, false);
    FinishFrame();
    PostMsg(SENDER_UI, SENDER_UI, MSG_UNLOAD_TRADE, 0, DWORD_PTR(0), DWORD_PTR(0));
}

void RaCGameNPCItemSellFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
}

void RaCGameNPCItemSellFrame::ResetFrame()
{
    RaCFrameCommon::ResetFrame();
    UICallRaCGameTradeCartFrameAttachTo(FindWindow("RaCGameTradeCartFrame"), this);
}

void RaCGameNPCItemSellFrame::FinishFrame()
{
    SetGameDetail(DETAIL_7, 0);
    SetGameDetail(DETAIL_14, 0);
    SetGameDetail(DETAIL_8, 0);
    Show(false);
    if (RaCFrameRoot *root = GetFrameRoot())
    {
        root->HideFrame(&RaCGameCoItemCountFrame::s_Class);
        root->HideFrame(&RaCGameCoitemCountPopupFrame::s_Class);
    }
    PostMsg(SENDER_UI, SENDER_UI, MSG_REFRESH_ITEM_WINDOWS, 0, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCGameNPCItemSellFrame::GetGroup()
{
    return GROUP;
}

int RaCGameNPCItemSellFrame::GetRectList(std::vector<RECT> *list)
{
    if (!list)
        return 0;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (!RaCControl::MDynamicCast(child, &MButton::s_Class))
            continue;
        RECT rect = {};
        child->GetRect(&rect);
        POINT at = {};
        child->GetPosition(&at);
        const int32_t x = m_Position.x + at.x;
        const int32_t y = m_Position.y + at.y;
        list->push_back({rect.left + x, rect.top + y, rect.right + x, rect.bottom + y});
    }
    return static_cast<int>(list->size());
}

bool RaCGameNPCItemSellFrame::OnLButtonUp(const POINT *pt)
{
    const bool handled = MFrame::OnLButtonUp(pt);
    RECT rect;
    GetRect(&rect);
    if (pt && IsEnabled() && pt->x >= rect.left && pt->x < rect.right && pt->y >= rect.top && pt->y < rect.bottom)
        SetZOrder(0);
    return handled;
}

bool RaCGameNPCItemSellFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CLOSE)
    {
        PlayUISound(UI_SOUND_CANCEL);
        EndSell();
        RaAddRedText(TEXT_LEFT);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

int32_t RaCGameNPCItemSellFrame::GetNpc() const
{
    return m_nNpc;
}

const std::map<int32_t, int64_t> *RaCGameNPCItemSellFrame::GetCache(int32_t kind) const
{
    const int cache = CacheOf(kind);
    return cache < 0 ? nullptr : &m_Caches[cache];
}
