// The records the message classes carry in lists and fields without a printer of their own print
// as their type name, "<Unknow>", in the protocol's dumps.
#include "SbMsgAll.h"

#include "TestSupport/DumpCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The type name already has angle brackets of its own and appears in the dump inside a second
// pair.
const char UNKNOWN[] = "<<Unknow>>";

TEST(RaSvrEventTypeNames, ATwoElementBidListPrintsTwoTypeNames)
{
    // Two elements show the separator as well: one space between names and a single count in
    // front.
    SBMSG::MSG_AUCTION_PRODUCT_LIST_ANS body;
    body.lstBids.emplace_back();
    body.lstBids.emplace_back();
    DumpCapture dump;
    body.lstBids.Dump();
    EXPECT_EQ("{ cnt=2 [ <<Unknow>> <<Unknow>> ] }", dump.Text());
}

// Adds one default element and returns what Dump prints. The list must be empty on entry, or the
// count would not be 1, and the capture starts after the insertion so that it holds the dump's
// text alone.
template <class TList> std::string ListDump(TList &list)
{
    list.emplace_back();
    DumpCapture dump;
    list.Dump();
    return dump.Text();
}

TEST(RaSvrEventTypeNames, TheListsOfTheOtherTypesPrintTheSameWay)
{
    // Built once, since vectors and other list types must all print the same form, and the element
    // type makes no difference to it.
    const std::string one = std::string("{ cnt=1 [ ") + UNKNOWN + " ] }";
    SBMSG::MSG_TRANS_JOIN_CMS_ANS cms;
    EXPECT_EQ(one, ListDump(cms.lstFriendInfo));
    EXPECT_EQ(one, ListDump(cms.lstMemoInfo));
    EXPECT_EQ(one, ListDump(cms.lstCallInfo));
    EXPECT_EQ(one, ListDump(cms.lstRcvDenyInfo));
    SBMSG::MSG_AUCTION_PRODUCT_LIST_ANS auction;
    EXPECT_EQ(one, ListDump(auction.lstProducts));
    SBMSG::MSG_GAME_GLINT_PRODUCT_BUY_ANS buy;
    EXPECT_EQ(one, ListDump(buy.vecGlintItem));
    SBMSG::MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS open;
    EXPECT_EQ(one, ListDump(open.vecGlintItem));
    SBMSG::MSG_GAME_EPISODE_RESULT_NTF result;
    EXPECT_EQ(one, ListDump(result.points));
    SBMSG::MSG_LOBBY_EVENT_SCHEDULE_START_NTF schedule;
    EXPECT_EQ(one, ListDump(schedule.episodes));
    SBMSG::MSG_COMM_GUILD_INFO_ANS guild;
    EXPECT_EQ(one, ListDump(guild.lstGuildMember));
    SBMSG::MSG_VMACHINE_PRODUCT_INFO_NTF vending;
    EXPECT_EQ(one, ListDump(vending.listProducts));
}

// The body type is deduced from the printer passed in, so a printer can't be paired with the wrong
// structure. The braces value-initialise the body, so plain fields start at zero instead of being
// printed from unset memory.
template <class TBody> std::string BodyDump(void (*pfnDump)(const TBody *))
{
    TBody body{};
    DumpCapture dump;
    pfnDump(&body);
    return dump.Text();
}

TEST(RaSvrEventTypeNames, RecordFieldsPrintTheirTypeName)
{
    // The dumps are all made while this array is initialised, each under its own capture, before
    // the loop compares them.
    const struct
    {
        std::string text;
        const char *field;
    } cases[] = {
        {BodyDump(&SBMSG::Dump_MSG_VMACHINE_BUY_ANS), "product"},
        {BodyDump(&SBMSG::Dump_MSG_COMM_FRIEND_PROPOSE_ANS), "friendInfo"},
        {BodyDump(&SBMSG::Dump_MSG_COMM_ADD_FRIEND_INFO_NTF), "myInfo"},
        {BodyDump(&SBMSG::Dump_MSG_COMM_MEMO_ARRIVE_NTF), "memoInfo"},
        {BodyDump(&SBMSG::Dump_MSG_COMM_CALL_TRY_ANS), "callInfo"},
        {BodyDump(&SBMSG::Dump_MSG_COMM_GUILD_ADD_MEMBER_NTF), "memberInfo"},
    };
    // The leading space and the equals sign pin the whole field name: " product=" doesn't match a
    // longer name that merely ends in product.
    for (const auto &c : cases)
        EXPECT_NE(std::string::npos, c.text.find(std::string(" ") + c.field + "=" + UNKNOWN)) << c.text;
}
} // namespace
