// The item events: each answer or notice with its result and owner gives the hand-overs, the
// forwards to the UI and the refreshes in their order; a lent item notice is handled inside its
// sender's call and never given back.
#include "RaItemEvents.h"
#include "RaRelayTestWorld.h"

namespace
{
typedef std::vector<std::string> Lines;

// One row of a table: a message, the number it arrives under and the journal it must leave. Run
// walks the rows in order within one world, so a row must not depend on state that an earlier one
// leaves behind.
struct ItemCase
{
    // Goes into SCOPED_TRACE, so a failing comparison names its row.
    const char *name;
    int code;
    // A factory and not a finished message: the message is allocated when its row runs, so the
    // pool count that Run checks after a row covers that row's message alone.
    std::function<RaCSvrEventBase *()> make;
    // The whole journal in order. The vectors are compared as a whole, so an extra, missing or
    // swapped line fails the row.
    Lines expected;
};

// The table is closed by the row with code -1 and null pointers, which must stay last; a new event
// class goes before it.
const RaEVENTCLASS ITEM_CLASSES[] = {
    RaCUseItemResult::Row(),        RaCUpdateItem::Row(),
    RaCEnchantBeItemEvent::Row(),   RaCGlintItemShopEvent::Row(),
    RaCGlintItemEffectEvent::Row(), RaCAuctionEvent::Row(),
    RaCLockerEvent::Row(),          {-1, nullptr, nullptr, nullptr},
};

class RaItemEventsTest : public RaRelayTestWorld
{
  protected:
    // GoogleTest builds a new fixture for each test, so the classes are registered afresh and no
    // running event passes from one test to the next.
    RaItemEventsTest()
    {
        StartEvents(ITEM_CLASSES);
    }
    // Makes a row's message, delivers it under the row's number and compares the journal that
    // Deliver returns. The comparisons are EXPECTs, so one wrong row does not hide the rows after
    // it.
    void Run(const std::vector<ItemCase> &cases)
    {
        for (const ItemCase &c : cases)
        {
            SCOPED_TRACE(c.name);
            RaCSvrEventBase *msg = c.make();
            // In this void helper a failed ASSERT returns from Run alone: the remaining rows are
            // skipped, but the calling test goes on.
            ASSERT_NE(nullptr, msg);
            EXPECT_EQ(c.expected, Deliver(c.code, msg));
            // Counted after each row and not once at the end, so a message or event that stays out
            // of its pool is pinned to the row that caused it.
            EXPECT_EQ(0, GetStorageUseSize()) << "the message and the event are back in their pools";
        }
    }
};

// For rows whose outcome depends on the message type alone; no field is set here.
template <class T> std::function<RaCSvrEventBase *()> Empty()
{
    return [] { return RaRelayTestWorld::Make<T>(); };
}
// An answer with a result code (or error code) in its result field and a character.
template <class T> std::function<RaCSvrEventBase *()> Result(int result, int32_t idChar = 0)
{
    // Captures by value, because the factory runs in Run, long after the parameters of this call
    // are gone.
    return [=] {
        return RaRelayTestWorld::Make<T>([=](auto &b) {
            // The cast to the field's own type lets one int parameter serve messages whose result
            // is an enum as well as those with a plain number.
            b.result = static_cast<decltype(b.result)>(result);
            // Decided at compile time for each message type. An auction answer without a character
            // field still compiles, and the idChar argument is then dropped without notice.
            if constexpr (requires { b.idChar; })
                b.idChar = idChar;
        });
    };
}
// The twin of Result for messages with an err field, where success is the other way round: the
// tables pass Err 0 for an accepted request and Result 1 for the same outcome.
template <class T> std::function<RaCSvrEventBase *()> Err(int err, int32_t idChar = 0)
{
    return [=] {
        return RaRelayTestWorld::Make<T>([=](auto &b) {
            b.err = static_cast<decltype(b.err)>(err);
            if constexpr (requires { b.idChar; })
                b.idChar = idChar;
        });
    };
}
// Sets idChar without the compile-time test of Result and Err, so a message type that lacks the
// field does not compile here.
template <class T> std::function<RaCSvrEventBase *()> Char(int32_t idChar)
{
    return [=] { return RaRelayTestWorld::Make<T>([=](auto &b) { b.idChar = idChar; }); };
}

// The full journal of a successful change of my own equipment, shared by the equip, strip and
// premium equip rows. A line names the receiver, the message number and the argument; "post" marks
// a posted message, the others are sent directly, and p1 is a parameter of 1.
const Lines MINE_EQUIPPED = {"me 160 msg", "ui 160 msg", "post ui 216", "post ui 225", "ui 217 p1", "ui 227"};

// The owner chooses the receiver and the result chooses the refreshes. SV_ME with result 0 still
// gives "me 160 msg" and "ui 160 msg" but no refresh, while SV_OTHER with result 1 gives the
// hand-over alone, since another player's equipment changes none of my windows.
TEST_F(RaItemEventsTest, ItemUseAndEquipmentAnswersReachTheirOwnerAndRefreshOnlyOnSuccess)
{
    // An unknown owner still produces a hand-over, written as "none 160 msg". A refused premium
    // use (err 3) puts "ui 330 msg" before the usual pair, so the UI gets that answer under two
    // numbers.
    Run({
        {"equip mine", 160, Result<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(1, SV_ME), MINE_EQUIPPED},
        {"equip mine refused",
         160,
         Result<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(0, SV_ME),
         {"me 160 msg", "ui 160 msg"}},
        {"equip another's", 160, Result<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(1, SV_OTHER), {"other 160 msg"}},
        {"equip nobody known", 160, Result<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_ANS>(1, SV_UNKNOWN), {"none 160 msg"}},
        {"strip mine", 160, Result<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_ANS>(1, SV_ME), MINE_EQUIPPED},
        {"premium equip mine", 160, Err<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(0, SV_ME), MINE_EQUIPPED},
        {"premium strip mine refused",
         160,
         Err<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_ANS>(2, SV_ME),
         {"me 160 msg", "ui 160 msg"}},
        {"consumable of mine",
         160,
         Result<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(1, SV_ME),
         {"me 160 msg", "ui 160 msg", "post ui 216", "post ui 225"}},
        {"consumable of another", 160, Result<RaCSvrEvent_MSG_GAME_USE_COITEM_ANS>(1, SV_OTHER), {"other 160 msg"}},
        {"premium use",
         160,
         Err<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(0),
         {"me 160 msg", "ui 160 msg", "post ui 216", "post ui 225"}},
        {"premium use refused",
         160,
         Err<RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_ANS>(3),
         {"ui 330 msg", "me 160 msg", "ui 160 msg"}},
        {"premium part ends",
         160,
         Empty<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_END_NTF>(),
         {"me 160 msg", "ui 160 msg", "post ui 216"}},
        {"premium part starts",
         160,
         Empty<RaCSvrEvent_MSG_GAME_USE_GLINT_BEITEM_START_NTF>(),
         {"me 160 msg", "ui 160 msg", "post ui 216"}},
        {"renewal",
         160,
         Empty<RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_ANS>(),
         {"me 160 msg", "ui 160 msg", "post ui 216"}},
        {"random box",
         160,
         Empty<RaCSvrEvent_MSG_GAME_RANDOMBOX_RESULT_NTF>(),
         {"me 160 msg", "ui 160 msg", "post ui 216"}},
        {"present box",
         160,
         Empty<RaCSvrEvent_MSG_GAME_PRESENTBOX_RESULT_NTF>(),
         {"me 160 msg", "ui 160 msg", "post ui 216"}},
    });
}

TEST_F(RaItemEventsTest, ItemAndMoneyNoticesGoToMyAvatarAndRefreshTheItemWindows)
{
    // Money differs from items by a direct "ui 227" ahead of the posted refreshes. The last row
    // gives an empty journal: a buy answer under 185 is ignored, although the same type under 330
    // is acted on.
    Run({
        {"items",
         185,
         Empty<RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF>(),
         {"me 185 msg", "post ui 216", "post ui 225", "post ui 219"}},
        {"removed",
         185,
         Empty<RaCSvrEvent_MSG_GAME_REMOVE_ITEM_NTF>(),
         {"me 185 msg", "post ui 216", "post ui 225", "post ui 219"}},
        {"money",
         185,
         Empty<RaCSvrEvent_MSG_GAME_UPDATE_HAND_MONEY_NTF>(),
         {"me 185 msg", "ui 227", "post ui 216", "post ui 225", "post ui 219"}},
        // The premium shop's answers that leave a new balance go to my avatar alone.
        {"charge", 185, Empty<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_ANS>(), {"me 185 msg"}},
        {"product present", 185, Empty<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(), {"me 185 msg"}},
        {"another shop answer", 185, Empty<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(), {}},
    });
}

TEST_F(RaItemEventsTest, ALentItemNoticeIsHandledInsideItsSendersCallAndNeverGivenBack)
{
    // The premium shop's window keeps the answer it passes on and frees it itself.
    {
        // A local object that no pool handed out, so it must not be returned to one. It ends with
        // this block, before the Update below, so an event that kept the pointer would then be
        // reading a dead object.
        RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF kept;
        // The static_cast to the base comes first because reinterpret_cast adjusts no address: the
        // number must be that of the base part, which is the type the receiver turns it back into.
        m_Engine.m_Msg = reinterpret_cast<DWORD_PTR>(static_cast<RaCSvrEventBase *>(&kept));
        // Sent with -4 as both sender and receiver, unlike a server message, whose sender is -8.
        SendMsg(-4, -4, 185, 0, m_Engine.m_Msg, DWORD_PTR(0));
        // Checked before any Update has run, so the work must have been done inside SendMsg.
        EXPECT_EQ((Lines{"me 185 msg", "post ui 216", "post ui 225", "post ui 219"}), m_Journal)
            << "done before the call returns";
        // Emptied so that the check after the Update sees only what the Update itself adds.
        m_Journal.clear();
    }
    // The frame's walk after the sender's message has gone: nothing more, nothing freed.
    m_pMgr->Update();
    EXPECT_TRUE(m_Journal.empty());
    EXPECT_EQ(0, GetStorageUseSize());

    // One from the server's pool goes back to it.
    RaCSvrEventBase *pooled = Make<RaCSvrEvent_MSG_GAME_UPDATE_ITEM_NTF>();
    // The counterpart with a pooled message: the same four lines, but here the message has to be
    // back in its pool afterwards.
    EXPECT_EQ((Lines{"me 185 msg", "post ui 216", "post ui 225", "post ui 219"}), Deliver(185, pooled));
    EXPECT_EQ(0, GetStorageUseSize());
}

TEST_F(RaItemEventsTest, EnchantingAnswersOfMineAreForwardedOthersOnlyHandedToTheirCharacter)
{
    // These answers are filled with the scene's local ids, where the equipment rows use the server
    // ids SV_ME and SV_OTHER; -1 is the character that is not found.
    const int32_t me = m_nMe, other = m_nOther;
    // The refreshes follow the kind of answer. A crystal upgrade reaches my avatar and the UI
    // without them, and the level and probability answers go to the UI alone.
    Run({
        {"crystallize",
         198,
         Empty<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTALLIZE_ANS>(),
         {"me 198 msg", "ui 198 msg", "post ui 216", "post ui 225"}},
        {"extract",
         198,
         Empty<RaCSvrEvent_MSG_GAME_EXTRACT_GLINT_BEITEM_ANS>(),
         {"me 198 msg", "ui 198 msg", "post ui 216", "post ui 225"}},
        {"crystal upgrade",
         198,
         Empty<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_UPGRADE_ANS>(),
         {"me 198 msg", "ui 198 msg"}},
        {"crystal level", 198, Empty<RaCSvrEvent_MSG_GAME_ENCHANT_CRYSTAL_LEVEL_ANS>(), {"ui 198 msg"}},
        {"probability", 198, Empty<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_PROB_ANS>(), {"ui 198 msg"}},
        {"premium probability", 198, Empty<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_PROB_ANS>(), {"ui 198 msg"}},
        {"upgrade mine",
         198,
         Char<RaCSvrEvent_MSG_GAME_ENCHANT_BEITEM_UPGRADE_ANS>(me),
         {"me 198 msg", "ui 198 msg", "post ui 216", "post ui 225"}},
        {"premium upgrade another's",
         198,
         Char<RaCSvrEvent_MSG_GAME_GLINT_ENCHANT_BEITEM_UPGRADE_ANS>(other),
         {"other 198 msg"}},
        {"stone attached to another's",
         198,
         Char<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_ATTACH_STONE_ANS>(other),
         {"other 198 msg"}},
        {"stone detached from mine",
         198,
         Char<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_DETACH_STONE_ANS>(me),
         {"me 198 msg", "ui 198 msg", "post ui 216", "post ui 225"}},
        {"stone broken on nobody known",
         198,
         Char<RaCSvrEvent_MSG_GAME_REINFORCE_BEITEM_BREAK_STONE_ANS>(-1),
         {"none 198 msg"}},
    });
}

TEST_F(RaItemEventsTest, ShopAndAuctionSuccessesReachMyAvatarEveryAnswerTheUI)
{
    // The avatar comes first and the UI last, with the two refreshes posted between them. The 339
    // list differs only in its number.
    const Lines success330 = {"me 330 msg", "post ui 216", "post ui 225", "ui 330 msg"};
    const Lines success339 = {"me 339 msg", "post ui 216", "post ui 225", "ui 339 msg"};
    // Result 1 is not the only success for a received product: 10176, 10178, 10180 and 10182 also
    // reach my avatar, while 10177 and 10179 stop at the UI. Unregistering goes to the UI alone
    // even with result 1.
    Run({
        {"shop begins", 330, Empty<RaCSvrEvent_MSG_GAME_GLINT_SHOP_BEGIN_ANS>(), {"ui 330 msg"}},
        {"bought", 330, Err<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(0), success330},
        {"not bought", 330, Err<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(5), {"ui 330 msg"}},
        {"currency given", 330, Err<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_ANS>(0), success330},
        {"currency received", 330, Empty<RaCSvrEvent_MSG_GAME_GLINT_GLINT_PRESENT_NTF>(), success330},
        {"present opened", 330, Err<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>(0), success330},
        {"present not opened", 330, Err<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>(1), {"ui 330 msg"}},
        {"product presented", 330, Empty<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_ANS>(), {"ui 330 msg"}},
        {"list", 339, Empty<RaCSvrEvent_MSG_AUCTION_PRODUCT_LIST_ANS>(), {"ui 339 msg"}},
        {"bid", 339, Result<RaCSvrEvent_MSG_AUCTION_BID_ANS>(1), success339},
        {"bid refused", 339, Result<RaCSvrEvent_MSG_AUCTION_BID_ANS>(0), {"ui 339 msg"}},
        {"bought at once", 339, Result<RaCSvrEvent_MSG_AUCTION_INSTANT_BUY_ANS>(1), success339},
        {"registered", 339, Result<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_ANS>(1), success339},
        {"unregistered", 339, Result<RaCSvrEvent_MSG_AUCTION_UNREGIST_PRODUCT_ANS>(1), {"ui 339 msg"}},
        {"received", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(1), success339},
        {"received 10176", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10176), success339},
        {"received 10177", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10177), {"ui 339 msg"}},
        {"received 10178", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10178), success339},
        {"received 10179", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10179), {"ui 339 msg"}},
        {"received 10180", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10180), success339},
        {"received 10182", 339, Result<RaCSvrEvent_MSG_AUCTION_RECEIVE_PRODUCT_ANS>(10182), success339},
        {"left", 339, Empty<RaCSvrEvent_MSG_AUCTION_LEAVE_ANS>(), {"ui 339 msg"}},
    });
}

TEST_F(RaItemEventsTest, PremiumEffectsTagsAndPicketsReachTheirCharacter)
{
    // An unknown character gives an empty journal here, unlike the "none 160 msg" of the equipment
    // answers. The UI hears of a stopped effect only when it is mine, and of tags and pickets not
    // at all.
    Run({
        {"effect of mine stops",
         331,
         Char<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(SV_ME),
         {"me 331 msg", "ui 331 msg"}},
        {"effect of another stops",
         331,
         Char<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(SV_OTHER),
         {"other 331 msg"}},
        {"effect of nobody known", 331, Char<RaCSvrEvent_MSG_GAME_GLINT_ITEM_EFFECT_STOP_NTF>(SV_UNKNOWN), {}},
        {"tag of mine", 331, Char<RaCSvrEvent_MSG_GAME_IDTAG_EQUIP_NTF>(SV_ME), {"me 331 msg"}},
        {"tag background", 331, Char<RaCSvrEvent_MSG_GAME_IDTAG_BACKGROUND_CHANGE_NTF>(SV_OTHER), {"other 331 msg"}},
        {"picket shown", 331, Err<RaCSvrEvent_MSG_GAME_PICKET_STATUS_CHANGE_ANS>(0, SV_OTHER), {"other 331 msg"}},
        {"picket text", 331, Err<RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_ANS>(0, SV_ME), {"me 331 msg"}},
        {"friend list size", 331, Empty<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF>(), {"ui 331 msg"}},
    });
}

TEST_F(RaItemEventsTest, LockerMessagesGoToMyAvatarsItemAnswersThenTheUI)
{
    // My avatar gets the locker's messages under 160, the number of the item answers, while the UI
    // gets them under 340. The used premium locker also posts a refresh, ahead of both.
    Run({
        {"premium locker used",
         340,
         Empty<RaCSvrEvent_MSG_GAME_GLINT_LOCKER_ITEM_USE_ANS>(),
         {"post ui 216", "me 160 msg", "ui 340 msg"}},
        {"item moved", 340, Empty<RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_COMPLETE_NTF>(), {"me 160 msg", "ui 340 msg"}},
        {"opened", 340, Empty<RaCSvrEvent_MSG_LOCKER_OPEN_LOCKER_ANS>(), {"me 160 msg", "ui 340 msg"}},
        {"left", 340, Empty<RaCSvrEvent_MSG_LOCKER_LEAVE_NTF>(), {"me 160 msg", "ui 340 msg"}},
    });
}
} // namespace
