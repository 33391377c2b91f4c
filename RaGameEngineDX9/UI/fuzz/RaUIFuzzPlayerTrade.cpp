// The UI fuzz target's case of the player trade window: the bytes as the partner's baskets, both as
// 32-byte item references converted as the trade process converts them and as records taken whole,
// with counts the bytes choose (beyond five and below zero), and as money amounts; each followed by
// a refresh. The window keeps at most five items with one icon reference each (its slots and money
// icon one more each), and gives every icon back when it closes.
#include "RaCGameAvatarItemTradeFrame.h"
#include "RaCRenderStatic.h"
#include "RaFuzzIconLedger.h"
#include "RaItemRef.h"
#include "RaUIFuzzCase.h"
#include "TestSupport/RaTestEngine.h"

#include "MEditBox.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Trade = RaCGameAvatarItemTradeFrame;

template <class T> void Add(MIBase2D *parent, T *object, int32_t id)
{
    MIBase2D *node = static_cast<MIBase2D *>(object);
    const RECT rect = {0, 0, 40, 40};
    node->SetRect(&rect);
    node->SetControlID(id);
    MPOSITION inserted = nullptr;
    parent->InsertChild(&inserted, parent->End(), node);
    node->Release();
}

void Check(const Trade *trade, const RaFuzzIconLedger &icons)
{
    if (trade->GetPartnerItems().size() > static_cast<size_t>(Trade::MAX_ENTRIES) || icons.Held() < 0 ||
        icons.Held() > 2 * Trade::MAX_ENTRIES + 1)
        std::abort();
}

void PlayerTradeCase(const uint8_t *data, size_t size)
{
    RaTestEngine engine;
    RaFuzzIconLedger icons;
    engine.SetIIconTexDB(&icons);
    auto *trade = new Trade;
    MIBase2D *node = static_cast<MIBase2D *>(trade);
    const RECT rect = {0, 0, 600, 480};
    node->SetRect(&rect);
    for (int i = 0; i < Trade::MAX_ENTRIES; ++i)
    {
        Add(node, new RaCRenderStatic, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_PARTNER_SLOT, i));
        Add(node, new MEditBox, RaCFrameCommon::AddToHexId(Trade::ID_FIRST_PARTNER_ITEM_NAME, i));
    }
    Add(node, new MEditBox, Trade::ID_PARTNER_MONEY);
    Add(node, new RaCRenderStatic, Trade::ID_PARTNER_MONEY_ICON);
    Add(node, new MStatic, Trade::ID_PARTNER_READY);
    trade->InitFrame();
    trade->ResetFrame();
    size_t at = 0;
    while (at < size)
    {
        const uint8_t step = data[at++];
        const int32_t count = static_cast<int8_t>(at < size ? data[at++] : 0) % 9;
        std::vector<RaITEMINFO> basket;
        if (step % 3 == 0)
        {
            // References as the server sends them: the ones that do not convert are skipped.
            for (; at + sizeof(SBMSG::ITEM_REF_EX) <= size && basket.size() < 5; at += sizeof(SBMSG::ITEM_REF_EX))
            {
                SBMSG::ITEM_REF_EX ref;
                std::memcpy(&ref, data + at, sizeof ref);
                RaITEMINFO item;
                if (ItemRefExToItemInfo(ref, item))
                    basket.push_back(item);
            }
        }
        else if (step % 3 == 1)
        {
            for (; at + sizeof(RaITEMINFO) <= size && basket.size() < 9; at += sizeof(RaITEMINFO))
            {
                RaITEMINFO item;
                std::memcpy(&item, data + at, sizeof item);
                basket.push_back(item);
            }
        }
        else
        {
            int64_t money = 0;
            const size_t take = size - at < sizeof money ? size - at : sizeof money;
            std::memcpy(&money, data + at, take);
            at += take;
            trade->SetPartnerMoney(money);
            trade->BringToFront();
            Check(trade, icons);
            continue;
        }
        // The count the caller gives may exceed what it holds: never beyond the list.
        const int32_t given = count < 0 ? count : std::min<int32_t>(count, static_cast<int32_t>(basket.size()));
        trade->SetPartnerItems(basket.empty() ? nullptr : basket.data(), given);
        trade->BringToFront();
        Check(trade, icons);
    }
    trade->FinishFrame();
    if (!trade->GetPartnerItems().empty() || icons.Held() != 0)
        std::abort();
    node->Destroy();
    node->Release();
    engine.SetIIconTexDB(nullptr);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_PLAYER_TRADE, "PlayerTrade", &PlayerTradeCase);
} // namespace
