// The item events.
#include "RaItemEvents.h"

#include "RaSvrEventClasses.h"

#include <cstddef>

using namespace RaRelay;

namespace
{
enum
{
    RC_SUCCEED = 1,
    UI_INVENTORY = 216,
    UI_AVATAR_STATUS = 227,
    ITEM_ANSWER = 160 // what my avatar applies item answers with, the locker's included
};

// What an item answer says: 1 for a success; idChar, when the body has one.
template <class T> int ErrIsZero(RaCSvrEventBase *msg, int32_t *idChar)
{
    auto *body = BodyOf<T>(msg);
    if constexpr (requires { body->idChar; })
        *idChar = body->idChar;
    return static_cast<int>(body->err) == 0;
}
template <class T> int ResultIsSucceed(RaCSvrEventBase *msg, int32_t *idChar)
{
    auto *body = BodyOf<T>(msg);
    if constexpr (requires { body->idChar; })
        *idChar = body->idChar;
    return static_cast<int>(body->result) == RC_SUCCEED;
}
int Always(RaCSvrEventBase *, int32_t *)
{
    return 1;
}

// The answers of item use and equipment: whose they are (the body's character, or my avatar),
// whether they succeeded and which windows a success refreshes.
struct RaUSEITEMROW
{
    unsigned short nID;
    int (*pfnRead)(RaCSvrEventBase *msg, int32_t *idChar);
    int32_t bByChar; // the body's idChar (a server id) names the owner; else my avatar
    int32_t bMenu;
    int32_t bStones;
    int32_t bStatus;
};

// clang-format off
const RaUSEITEMROW USE_ITEM_ROWS[] = {
    {RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>, 0, 1, 0, 0},
    {RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>, 1, 1, 1, 1},
    {RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>, 1, 1, 1, 1},
    {RaCSvrEvent_MSG_GAME_USE_COITEM_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>, 1, 1, 0, 0},
    {RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>, 1, 1, 1, 1},
    {RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>, 1, 1, 1, 1},
    {RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_START_NTF::MSG_ID, &Always, 0, 0, 0, 0},
    {RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_END_NTF::MSG_ID, &Always, 0, 0, 0, 0},
    {RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_ANS::MSG_ID, &Always, 0, 0, 0, 0},
    {RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF::MSG_ID, &Always, 0, 0, 0, 0},
    {RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF::MSG_ID, &Always, 0, 0, 0, 0},
};
// clang-format on

template <class T> int32_t CharOf(RaCSvrEventBase *msg)
{
    return BodyOf<T>(msg)->idChar;
}

// The enchanting answers: those of my avatar's own crystals (refresh the items or not), those of a
// character's belonging (the handler has made idChar a local id already) and the mere figures.
enum RaENCHANTKIND
{
    ENCHANT_MINE_REFRESH,
    ENCHANT_MINE,
    ENCHANT_CHARACTER,
    ENCHANT_FIGURES
};
struct RaENCHANTROW
{
    unsigned short nID;
    RaENCHANTKIND kind;
    int32_t (*pfnChar)(RaCSvrEventBase *msg);
};

// clang-format off
const RaENCHANTROW ENCHANT_ROWS[] = {
    {RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS::MSG_ID, ENCHANT_FIGURES, nullptr},
    {RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS::MSG_ID, ENCHANT_MINE_REFRESH, nullptr},
    {RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS::MSG_ID, ENCHANT_MINE, nullptr},
    {RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_PROB_ANS::MSG_ID, ENCHANT_FIGURES, nullptr},
    {RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS::MSG_ID, ENCHANT_CHARACTER, &CharOf<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS>},
    {RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_PROB_ANS::MSG_ID, ENCHANT_FIGURES, nullptr},
    {RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS::MSG_ID, ENCHANT_CHARACTER, &CharOf<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS>},
    {RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS::MSG_ID, ENCHANT_CHARACTER, &CharOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS>},
    {RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS::MSG_ID, ENCHANT_CHARACTER, &CharOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS>},
    {RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS::MSG_ID, ENCHANT_CHARACTER, &CharOf<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>},
    {RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_ANS::MSG_ID, ENCHANT_MINE_REFRESH, nullptr},
};
// clang-format on

// The premium shop answers that change my avatar's items when they succeed.
struct RaSUCCESSROW
{
    unsigned short nID;
    int (*pfnRead)(RaCSvrEventBase *msg, int32_t *idChar);
};

// clang-format off
const RaSUCCESSROW GLINT_SHOP_ROWS[] = {
    {RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>},
    {RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>},
    {RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF::MSG_ID, &Always},
    {RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS::MSG_ID, &ErrIsZero<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>},
};
// clang-format on

// The auction answers that change my avatar's items when they succeed. A received product also
// succeeds with the results that hand over the product or the money of a closed sale.
int ReceiveProductSucceeded(RaCSvrEventBase *msg, int32_t *)
{
    const int result = static_cast<int>(BodyOf<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(msg)->result);
    return result == RC_SUCCEED || result == 10176 || result == 10178 || result == 10180 || result == 10182;
}

// clang-format off
const RaSUCCESSROW AUCTION_ROWS[] = {
    {RaCSvrEvent_MSG_AUCTION_BID_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_AUCTION_BID_ANS>},
    {RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>},
    {RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS::MSG_ID, &ResultIsSucceed<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>},
    {RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS::MSG_ID, &ReceiveProductSucceeded},
};
// clang-format on

template <class TRow, size_t N> const TRow *FindRow(const TRow (&rows)[N], unsigned short id)
{
    for (const TRow &row : rows)
    {
        if (row.nID == id)
            return &row;
    }
    return nullptr;
}

// Success: to my avatar and the item windows refreshed; every message: to the UI.
template <size_t N> void RelaySuccess(const RaSUCCESSROW (&rows)[N], int code, RaCSvrEventBase *msg, unsigned short id)
{
    const RaSUCCESSROW *row = FindRow(rows, id);
    int32_t idChar = 0;
    if (row && row->pfnRead(msg, &idChar))
    {
        HandTo(MyAvatar(), code, msg);
        NotifyItemsChanged(1, 0);
    }
    ForwardToUI(code, msg);
}
} // namespace

void RaCUseItemResult::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    const RaUSEITEMROW *row = FindRow(USE_ITEM_ROWS, id);
    if (!row)
        return;
    const int mine = MyAvatar();
    int32_t idChar = 0;
    const int ok = row->pfnRead(msg, &idChar);
    const int target = row->bByChar ? LocalID(0, idChar) : mine;
    if (id == RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS::MSG_ID && !ok)
        ForwardToUI(330, msg); // the premium shop's window shows the refusal
    HandTo(target, ENGINE_CODE, msg);
    if (target != mine)
        return;
    ForwardToUI(ENGINE_CODE, msg);
    if (!ok)
        return;
    NotifyItemsChanged(row->bMenu, 0);
    if (row->bStones)
        NotifyItemNotice(1);
    if (row->bStatus)
        Send(-7, UI_AVATAR_STATUS);
}

// ---- RaCUpdateItem ---------------------------------------------------------------------------------

int RaCUpdateItem::IsBorrowed() const
{
    return GetMessage(ENGINE_CODE).nSender != -8;
}

void RaCUpdateItem::Start()
{
    if (!IsBorrowed())
        return;
    RaCSvrEventBase *msg = Received(GetMessage(ENGINE_CODE));
    if (msg)
        Relay(msg, msg->GetID());
}

int RaCUpdateItem::Update()
{
    // A lent message was handled in Start and may be gone by now.
    if (IsBorrowed())
        return EVENT_DONE;
    return RaCRelayEvent::Update();
}

void RaCUpdateItem::Finish()
{
    if (!IsBorrowed())
        GiveBack();
    RaCEvent::Finish();
}

void RaCUpdateItem::Abandon()
{
    if (!IsBorrowed())
        GiveBack();
    RaCEvent::Abandon();
}

void RaCUpdateItem::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    // The premium shop's window lends the answers that leave a new balance: my avatar keeps it.
    if (id == RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS::MSG_ID ||
        id == RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS::MSG_ID)
    {
        HandTo(MyAvatar(), ENGINE_CODE, msg);
        return;
    }
    const bool money = id == RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF::MSG_ID;
    if (!money && id != RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF::MSG_ID &&
        id != RaCSvrEvent_MSG_GAME_REMOVE_ITEM_NTF::MSG_ID)
        return;
    HandTo(MyAvatar(), ENGINE_CODE, msg);
    if (money)
        Send(-7, UI_AVATAR_STATUS);
    NotifyItemsChanged(1, 1);
}

// ---- the others ------------------------------------------------------------------------------------

void RaCEnchantBeItemEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    const RaENCHANTROW *row = FindRow(ENCHANT_ROWS, id);
    if (!row)
        return;
    const int mine = MyAvatar();
    int forward = 1;
    int refresh = 0;
    switch (row->kind)
    {
    case ENCHANT_MINE_REFRESH:
        refresh = 1;
        [[fallthrough]];
    case ENCHANT_MINE:
        HandTo(mine, ENGINE_CODE, msg);
        break;
    case ENCHANT_CHARACTER: {
        const int32_t idChar = row->pfnChar(msg);
        forward = refresh = idChar == mine;
        HandTo(idChar, ENGINE_CODE, msg);
        break;
    }
    case ENCHANT_FIGURES:
        break;
    }
    if (forward)
        ForwardToUI(ENGINE_CODE, msg);
    if (refresh)
        NotifyItemsChanged(1, 0);
}

void RaCGlintItemShopEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    RelaySuccess(GLINT_SHOP_ROWS, ENGINE_CODE, msg, id);
}

void RaCGlintItemEffectEvent::Relay(RaCSvrEventBase *msg, unsigned short)
{
    int target = -1;
    int show = 0;
    if (auto *stop = BodyOf<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(msg))
    {
        target = LocalID(0, stop->idChar);
        show = 1;
    }
    else if (auto *tag = BodyOf<RaCSvrEvent_MSG_GAME_IDTAG_EQUIP_NTF>(msg))
        target = LocalID(0, tag->idChar);
    else if (auto *back = BodyOf<RaCSvrEvent_MSG_GAME_IDTAG_BACKGROUND_CHANGE_NTF>(msg))
        target = LocalID(0, back->idChar);
    else if (auto *picket = BodyOf<RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS>(msg))
        target = LocalID(0, picket->idChar);
    else if (auto *contents = BodyOf<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS>(msg))
        target = LocalID(0, contents->idChar);
    else if (BodyOf<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF>(msg))
        ForwardToUI(ENGINE_CODE, msg);
    if (target <= 0)
        return;
    HandTo(target, ENGINE_CODE, msg);
    if (target == MyAvatar() && show)
        ForwardToUI(ENGINE_CODE, msg);
}

void RaCAuctionEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    RelaySuccess(AUCTION_ROWS, ENGINE_CODE, msg, id);
}

void RaCLockerEvent::Relay(RaCSvrEventBase *msg, unsigned short id)
{
    if (id == RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS::MSG_ID)
        Post(-7, UI_INVENTORY);
    HandTo(MyAvatar(), ITEM_ANSWER, msg);
    ForwardToUI(ENGINE_CODE, msg);
}
