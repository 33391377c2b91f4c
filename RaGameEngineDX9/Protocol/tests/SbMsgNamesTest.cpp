/*
 * Checks that message ids, name functions, the id lookup and the name table agree with one
 * another. The catalogue macro is expanded into s_Catalogue for the one-to-one checks, while the
 * hand-written s_Families describes the id ranges and their places in the table. Both are constant
 * and shared by the tests, which can run in any order. Adding a message means updating kMessages,
 * the count of its family, firstEntry in the rows below it and, depending on its name, the suffix
 * totals.
 */
#include "SbMsgEnums.h"
#include "SbMsgList.h"
#include "SbMsgNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace
{

struct CatalogueEntry
{
    unsigned short id;
    const char *identifier;
    const char *(*nameFunction)();
};

// The identifier text and the function address come from the same token, so the two cannot drift
// apart within a row. A catalogue name without a matching GetName_ function fails to compile.
#define SB_ENTRY(id, name) {id, #name, &SBMSG::GetName_##name},
const CatalogueEntry s_Catalogue[] = {SBMSG_CATALOGUE(SB_ENTRY)};
#undef SB_ENTRY

// Written by hand instead of being taken from the catalogue, so a message added or dropped there
// is noticed. It equals the sum of the counts in s_Families.
constexpr int kMessages = 697;

// The id families: base, message count, first and last names, and their run in the name table.
struct Family
{
    // The base itself is not a message: ids run from base + 1 to base + count, so the attribute
    // family with 20 messages covers 30401 to 30420.
    int base;
    int count;
    const char *firstName;
    const char *lastName;
    // Sum of the counts in the rows above. The game family starts at 20 + 96 = 116.
    int firstEntry;
};

// Rows stand in name table order, which is not numeric order, because
// NameTableFollowsTheCatalogueOrder walks the table and this array side by side.
const Family s_Families[] = {
    {SBMSG::ID_START_ATTR, 20, "MSG_ATTR_INIT_INFO_NTF", "MSG_ATTR_PLAY_START_NTF", 0},
    {SBMSG::ID_START_COMM, 96, "MSG_COMM_PHONE_OPTION_CHANGE_NTF", "MSG_COMM_DEL_NOTICE_NTF", 20},
    {SBMSG::ID_START_GAME, 236, "MSG_GAME_ATTACK_REQ", "MSG_GAME_DUMP_ITEM_TO_TRASH_NTF", 116},
    {SBMSG::ID_START_LOBBY, 53, "MSG_LOBBY_ENTER_NTF", "MSG_LOBBY_EVENT_SCHEDULE_STOP_NTF", 352},
    {SBMSG::ID_START_TRANS, 12, "MSG_TRANS_JOIN_ATS_REQ", "MSG_TRANS_JOIN_CMS_ANS", 405},
    {SBMSG::ID_START_LOGIN, 31, "MSG_AUTH_TYPE_NTF", "MSG_LOGIN_EXPIRE_WAIT_NTF", 417},
    {SBMSG::ID_START_TIMER, 20, "MSG_TIMER_MON_ACTION", "MSG_TIMER_NPC_DIALOG_AUTO_SEL", 448},
    {SBMSG::ID_START_GUILD, 70, "MSG_COMM_GUILD_INVITE_REQ", "MSG_CAS_GUILD_SCORE_CALCULATE_REQ_NTF", 468},
    {SBMSG::ID_START_AUCTION, 21, "MSG_AUCTION_PRODUCT_LIST_REQ", "MSG_COUPON_REGIST_NUMBER_ANS", 538},
    {SBMSG::ID_START_VMACHINE, 9, "MSG_VMACHINE_ENTER_NTF", "MSG_VMACHINE_USE_DANCEITEM_NTF", 559},
    {SBMSG::ID_START_LOCKER, 10, "MSG_LOCKER_ENTER_NTF", "MSG_LOCKER_CURRENT_INFO_ANS", 568},
    {static_cast<int>(SBMSG::_TypeCommonIdStart::ID_START_COMMON), 6, "MSG_CHECK_VERSION_NTF", "MSG_TIME_NTF", 578},
    {static_cast<int>(SBMSG::_TypeCommonIdStart::ID_START_GAME), 113, "MSG_GAME_UPDATE_ITEM_NTF",
     "MSG_GAME_RENEW_GLINT_BEITEM_ANS", 584},
};

// Compares text, not addresses, so it does not depend on which copy of the literal the lookup
// returns.
bool IsUnknown(const char *name)
{
    return std::strcmp(name, "<unknown>") == 0;
}

TEST(MsgNames, EveryIdMapsToItsNameAndBack)
{
    // A wrong size ends the test here, before the loop below indexes the name table up to
    // kMessages.
    ASSERT_EQ(sizeof(s_Catalogue) / sizeof(s_Catalogue[0]), static_cast<size_t>(kMessages));
    ASSERT_EQ(SBMSG_CATALOGUE_SIZE, kMessages);
    std::map<std::string, unsigned short> idByName;
    const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
    for (int i = 0; i < kMessages; ++i)
        EXPECT_TRUE(idByName.emplace(table[i].name, table[i].id).second) << table[i].name << " appears twice";

    std::set<unsigned short> ids;
    for (const CatalogueEntry &e : s_Catalogue)
    {
        SCOPED_TRACE(e.identifier);
        // Insertion fails on a repeated id, which catches two catalogue rows sharing a number.
        EXPECT_TRUE(ids.insert(e.id).second);
        const char *name = e.nameFunction();
        // The name text is the function's own identifier, letter for letter.
        EXPECT_STREQ(name, e.identifier);
        // The id lookup and the name function hand out the very same string.
        EXPECT_EQ(SBMSG::GetMsgName(e.id), name);
        // Comparing two const char pointers with EXPECT_EQ compares addresses, so a second call
        // has to return the same pointer, not just equal text.
        EXPECT_EQ(e.nameFunction(), name);
        auto back = idByName.find(name);
        // Must be fatal, since the next line dereferences the iterator.
        ASSERT_NE(back, idByName.end());
        EXPECT_EQ(back->second, e.id);
    }
}

TEST(MsgNames, UnknownIdsHaveNoName)
{
    // Below, between and above the families, and the bases themselves.
    const unsigned short unknown[] = {0,     1,     20000, 20007, 21000, 21114, 30100, 30132, 30200, 30213, 30300,
                                      30354, 30400, 30421, 30500, 30597, 30600, 30671, 30699, 30700, 31000, 31237,
                                      32000, 32021, 33001, 40000, 40022, 41000, 41011, 42000, 42010, 65535};
    // The edge values follow from base and count: 20007 is one past the six ids after 20000, and
    // 21114 is 21000 + 113 + 1.
    for (unsigned short id : unknown)
        EXPECT_TRUE(IsUnknown(SBMSG::GetMsgName(id))) << id;
    EXPECT_STREQ(SBMSG::GetMsgName(20001), "MSG_CHECK_VERSION_NTF");
    EXPECT_STREQ(SBMSG::GetMsgName(21113), "MSG_GAME_RENEW_GLINT_BEITEM_ANS");
}

TEST(MsgNames, FamiliesRunWithoutGapsFromTheirBase)
{
    int total = 0;
    for (const Family &f : s_Families)
    {
        SCOPED_TRACE(f.firstName);
        EXPECT_TRUE(IsUnknown(SBMSG::GetMsgName(static_cast<unsigned short>(f.base))));
        EXPECT_STREQ(SBMSG::GetMsgName(static_cast<unsigned short>(f.base + 1)), f.firstName);
        EXPECT_STREQ(SBMSG::GetMsgName(static_cast<unsigned short>(f.base + f.count)), f.lastName);
        EXPECT_TRUE(IsUnknown(SBMSG::GetMsgName(static_cast<unsigned short>(f.base + f.count + 1))));
        for (int id = f.base + 1; id <= f.base + f.count; ++id)
            EXPECT_FALSE(IsUnknown(SBMSG::GetMsgName(static_cast<unsigned short>(id)))) << id;
        total += f.count;
    }
    EXPECT_EQ(total, kMessages);

    int named = 0;
    // The counter is an int because an unsigned short would wrap to 0 before reaching 65536 and
    // the loop would never end. As the families already account for kMessages named ids, an equal
    // total over the whole 16-bit range proves that no id outside them has a name.
    for (int id = 0; id < 65536; ++id)
        named += IsUnknown(SBMSG::GetMsgName(static_cast<unsigned short>(id))) ? 0 : 1;
    EXPECT_EQ(named, kMessages);
}

TEST(MsgNames, NameTableFollowsTheCatalogueOrder)
{
    const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
    ASSERT_NE(table, nullptr);
    // The table is one fixed object: a repeated call returns the same address.
    EXPECT_EQ(SBMSG::GetMsgNameTable(), table);

    EXPECT_EQ(table[0].id, 30401);
    EXPECT_STREQ(table[0].name, "MSG_ATTR_INIT_INFO_NTF");
    EXPECT_EQ(table[417].id, 30101);
    EXPECT_STREQ(table[417].name, "MSG_AUTH_TYPE_NTF");
    EXPECT_EQ(table[696].id, 21113);
    // The entry after the last message is a terminator with id 0 and a null name. Loops such as
    // the one in Catalogue() stop on that null, so it must stay last.
    EXPECT_EQ(table[kMessages].id, 0);
    EXPECT_EQ(table[kMessages].name, nullptr);

    int entry = 0;
    for (const Family &f : s_Families)
    {
        SCOPED_TRACE(f.firstName);
        // Fatal because a wrong start would make each later comparison in the walk fail as well.
        ASSERT_EQ(entry, f.firstEntry);
        for (int k = 0; k < f.count; ++k, ++entry)
        {
            // For the second family, entry 20 with k = 0 must hold 30500 + 1 = 30501.
            EXPECT_EQ(table[entry].id, f.base + 1 + k) << "entry " << entry;
            EXPECT_EQ(table[entry].name, SBMSG::GetMsgName(table[entry].id)) << "entry " << entry;
        }
    }
    EXPECT_EQ(entry, kMessages);
}

TEST(MsgNames, SuffixesSplitRequestsAnswersAndNotifications)
{
    std::map<std::string, int> counts;
    std::set<unsigned short> bare;
    const SBMSG::NAME_TABLE_ENTRY *table = SBMSG::GetMsgNameTable();
    for (int i = 0; i < kMessages; ++i)
    {
        std::string name = table[i].name;
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test.
        ASSERT_EQ(name.rfind("MSG_", 0), 0u) << name;
        // The length guard keeps size() - 4 from wrapping around for a short name, which would
        // make substr throw.
        std::string suffix = name.size() > 4 ? name.substr(name.size() - 4) : "";
        if (suffix == "_REQ" || suffix == "_ANS" || suffix == "_NTF")
            ++counts[suffix];
        else
            bare.insert(table[i].id);
    }
    // The three totals add up to 677, and the 20 bare names below complete the 697 messages.
    EXPECT_EQ(counts["_REQ"], 170);
    EXPECT_EQ(counts["_ANS"], 169);
    EXPECT_EQ(counts["_NTF"], 338);
    // The timer events but 32008, and the back-door login.
    std::set<unsigned short> expected = {31059};
    // Nineteen timer ids join 31059, as 32008 ends in _NTF and was counted above.
    for (unsigned short id = 32001; id <= 32020; ++id)
        if (id != 32008)
            expected.insert(id);
    EXPECT_EQ(bare, expected);
}

TEST(MsgNames, NamesAreSpelledAsTheProtocolHasThem)
{
    // Here id, function and text are each typed out. EveryIdMapsToItsNameAndBack takes its
    // expected text from the catalogue itself, so a misspelling there would agree with itself and
    // pass.
    const struct
    {
        unsigned short id;
        const char *(*nameFunction)();
        const char *text;
    } cases[] = {
        {30403, &SBMSG::GetName_MSG_ATTR_MAKE_REQ, "MSG_ATTR_MAKE_REQ"},
        {30419, &SBMSG::GetName_MSG_ATTR_ROOM_HOST_NTF, "MSG_ATTR_ROOM_HOST_NTF"},
        {31001, &SBMSG::GetName_MSG_GAME_ATTACK_REQ, "MSG_GAME_ATTACK_REQ"},
        {31059, &SBMSG::GetName_MSG_GAME_BACK_DOOR_LOGIN, "MSG_GAME_BACK_DOOR_LOGIN"},
        {31189, &SBMSG::GetName_MSG_GAME_MOVE_EX_NTF, "MSG_GAME_MOVE_EX_NTF"},
        {30128, &SBMSG::GetName_MSG_LOGIN_MARSHALING_NTF, "MSG_LOGIN_MARSHALING_NTF"},
        {30588, &SBMSG::GetName_MSG_CAS_FRIEND_RECALL_START_NTF, "MSG_CAS_FRIEND_RECALL_START_NTF"},
        {32004, &SBMSG::GetName_MSG_TIMER_TRIGGER_EVENT, "MSG_TIMER_TRIGGER_EVENT"},
        {32008, &SBMSG::GetName_MSG_TIMER_ATS_STATUS_NTF, "MSG_TIMER_ATS_STATUS_NTF"},
        {40010, &SBMSG::GetName_MSG_AUCTION_REGIST_PRODUCT_REQ, "MSG_AUCTION_REGIST_PRODUCT_REQ"},
        {21031, &SBMSG::GetName_MSG_LOBBY_STATE_NTF, "MSG_LOBBY_STATE_NTF"},
    };
    for (const auto &c : cases)
    {
        EXPECT_STREQ(c.nameFunction(), c.text);
        EXPECT_EQ(SBMSG::GetMsgName(c.id), c.nameFunction());
    }
}

} // namespace
