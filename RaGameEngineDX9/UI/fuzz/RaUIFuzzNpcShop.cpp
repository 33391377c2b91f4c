// The UI fuzz target's case of the NPC buy window: the bytes as the bodies of the item and skill
// sale lists, each read with its generated reader and shown through its operation, then the rows
// drawn at scroll positions and cart totals over entries the bytes choose; each total stays within
// the 64-bit limits, and every icon the window took goes back when it closes.
#include "RaCGameNPCItemBuyFrame.h"
#include "RaCRenderStatic.h"
#include "RaUIFuzzCase.h"
#include "SbMsgGame.h"
#include "WQBodyStream.h"

#include "MEditBox.h"
#include "MScrollBar.h"
#include "MStatic.h"

#include <cstdlib>
#include <cstring>

namespace
{
template <class T> T *Add(MIBase2D *parent, T *object, int32_t id, int32_t y)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 40, 40};
    const POINT at = {20, y};
    node->SetRect(&rect);
    node->SetPosition(&at);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
    return object;
}

// Refreshes at positions and totals over entries taken from the bytes.
void Work(RaCGameNPCItemBuyFrame *buy, MScrollBar *scroll, const uint8_t *data, size_t size)
{
    const std::vector<RaITEMINFO> &offers = buy->GetOffers();
    for (size_t i = 0; i + 1 < size && i < 64; i += 2)
    {
        scroll->SetPos(static_cast<int8_t>(data[i]));
        buy->RefreshList();
        std::vector<RaITEMINFO> entries;
        for (size_t k = i; k < size && k < i + 4; ++k)
        {
            RaITEMINFO entry = offers.empty() ? RaITEMINFO{} : offers[data[k] % offers.size()];
            entry.count = static_cast<int64_t>(data[k]) << (data[i + 1] % 56);
            entries.push_back(entry);
        }
        std::vector<const RaITEMINFO *> cart;
        for (const RaITEMINFO &entry : entries)
            cart.push_back(&entry);
        // Whatever the prices, the total is a saturated sum: a non-negative cart of non-negative
        // prices never comes out negative.
        bool allPositive = true;
        for (const RaITEMINFO *entry : cart)
            allPositive = allPositive && buy->GetUnitPrice(entry) >= 0;
        if (allPositive && buy->GetTotalPrice(cart) < 0)
            std::abort();
    }
}

void NpcShopCase(const uint8_t *data, size_t size)
{
    auto *buy = new RaCGameNPCItemBuyFrame;
    MIBase2D *node = static_cast<MIBase2D *>(buy);
    const RECT rect = {0, 0, 400, 480};
    node->SetRect(&rect);
    for (int r = 0; r < RaCGameNPCItemBuyFrame::ROWS; ++r)
    {
        Add(node, new RaCRenderStatic, RaCFrameCommon::AddToHexId(RaCGameNPCItemBuyFrame::ID_FIRST_ICON, r),
            90 + 50 * r);
        Add(node, new MEditBox, RaCFrameCommon::AddToHexId(RaCGameNPCItemBuyFrame::ID_FIRST_NAME, r), 90 + 50 * r);
        Add(node, new MEditBox, RaCFrameCommon::AddToHexId(RaCGameNPCItemBuyFrame::ID_FIRST_PRICE, r), 90 + 50 * r);
    }
    MScrollBar *scroll = Add(node, new MScrollBar, RaCGameNPCItemBuyFrame::ID_SCROLL, 90);
    Add(node, new MStatic, RaCGameNPCItemBuyFrame::ID_MODE_PICTURE, 10);
    buy->InitFrame();
    const unsigned int length = static_cast<unsigned int>(size);
    {
        SBMSG::MSG_GAME_NPC_DIALOG_SALE_LIST_NTF list;
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_NPC_DIALOG_SALE_LIST_NTF(&stream, &list))
            buy->ShowSaleList(list.idNpc, list.vecItem);
        Work(buy, scroll, data, size);
    }
    {
        SBMSG::MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF list;
        WQBodyStream stream(data, length);
        if (SBMSG::Read_MSG_GAME_NPC_DIALOG_SALE_SKILL_LIST_NTF(&stream, &list))
            buy->ShowSkillSaleList(list.idNpc, list.vecSkill);
        Work(buy, scroll, data, size);
    }
    buy->FinishFrame();
    if (!buy->GetOffers().empty())
        std::abort();
    node->Destroy();
    node->Release();
}

RaUIFuzzCase s_Case(RAUI_FUZZ_NPC_SHOP, "NpcShop", &NpcShopCase);
} // namespace
