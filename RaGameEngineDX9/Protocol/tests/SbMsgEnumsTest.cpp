/*
 * Pins the numbers behind the protocol enumerations, first at compile time through size and type
 * assertions, then at run time. Each test lists enumerators through SB_CASE in a local EnumCase
 * table and passes it to ExpectValues, which reports a mismatch by the enumerator's spelling. The
 * tests share no state and may run in any order. The result and error tables are samples, jumping
 * for instance from 10001 to 10044, so a member between two samples is covered just by the shift
 * it causes in later ones.
 */
#include "SbMsgEnums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace
{

// Every enumeration is carried as a 32-bit signed value inside bodies.
static_assert(sizeof(SBMSG::_TypeIdStart) == 4 && sizeof(SBMSG::_TypeCommonIdStart) == 4);
static_assert(sizeof(SBMSG::_TypeResultCode) == 4 && sizeof(SBMSG::_TypeErrorCode) == 4);
static_assert(sizeof(SBMSG::_TypeObject) == 4 && sizeof(SBMSG::BPDO) == 4 && sizeof(SBMSG::TMPCSHOW) == 4);
static_assert(sizeof(SBMSG::DESC_COUNTER) == 4 && sizeof(SBMSG::TYPE_COUNTER) == 4);
static_assert(sizeof(SBMSG::DESC_TIMER) == 4 && sizeof(SBMSG::_TypeEffectPart) == 4);
// Size alone cannot show signedness. EC_FAIL is -1, and an unsigned type of the same width would
// turn it into a large positive number when widened.
static_assert(std::is_same_v<std::underlying_type_t<SBMSG::_TypeErrorCode>, int32_t>);

// Values are held as plain int so that enumerators of different enumeration types can share one
// table.
struct EnumCase
{
    int value;
    int expected;
    // Points at the literal made by the # operator in SB_CASE, which lives for the whole program,
    // so nothing owns or frees it.
    const char *spelling;
};

// The spelling is the enumerator as written, so a misspelt or missing one fails to compile.
#define SB_CASE(enumerator, expected)                                                                                  \
    {                                                                                                                  \
        static_cast<int>(enumerator), expected, #enumerator                                                            \
    }

// Taking the array by reference lets N be deduced from the table, so rows can be added without
// touching a count. EXPECT_EQ rather than ASSERT_EQ keeps the loop going, and one run lists every
// wrong value.
template <size_t N> void ExpectValues(const EnumCase (&cases)[N])
{
    for (const EnumCase &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.spelling;
}

TEST(MsgEnums, IdBasesKeepTheirValues)
{
    // ID_END_COMM is an inclusive end: 30699 is one below ID_START_SVR, and it lies past the guild
    // base 30600, so the guild ids fall inside that range too.
    const EnumCase cases[] = {
        SB_CASE(SBMSG::ID_START_LOGIN, 30100),
        SB_CASE(SBMSG::ID_START_TRANS, 30200),
        SB_CASE(SBMSG::ID_START_LOBBY, 30300),
        SB_CASE(SBMSG::ID_START_ATTR, 30400),
        SB_CASE(SBMSG::ID_START_COMM, 30500),
        SB_CASE(SBMSG::ID_START_GUILD, 30600),
        SB_CASE(SBMSG::ID_END_COMM, 30699),
        SB_CASE(SBMSG::ID_START_SVR, 30700),
        SB_CASE(SBMSG::ID_START_GAME, 31000),
        SB_CASE(SBMSG::ID_START_TIMER, 32000),
        SB_CASE(SBMSG::ID_START_BROKER, 33000),
        SB_CASE(SBMSG::ID_START_CAS, 35000),
        SB_CASE(SBMSG::ID_START_GDG, 37000),
        SB_CASE(SBMSG::ID_START_GLINT, 39000),
        SB_CASE(SBMSG::ID_START_AUCTION, 40000),
        SB_CASE(SBMSG::ID_START_LOCKER, 41000),
        SB_CASE(SBMSG::ID_START_VMACHINE, 42000),
        // The common enumeration keeps its own ID_START_GAME beside the game family's.
        SB_CASE(SBMSG::_TypeCommonIdStart::ID_START_COMMON, 20000),
        SB_CASE(SBMSG::_TypeCommonIdStart::ID_START_GAME, 21000),
    };
    ExpectValues(cases);
}

TEST(MsgEnums, ResultAndErrorCodesKeepValuesAndSpellings)
{
    // Both enumerations start their detailed codes at 10000, so a bare number is ambiguous: 10001
    // is RC_PATCH_REQUIRED in one and EC_NO_GLINT_FUNCTION in the other. Zero differs as well,
    // being RC_FAIL but EC_SUCC. A code must therefore be compared against its own enumeration.
    const EnumCase cases[] = {
        SB_CASE(SBMSG::RC_FAIL, 0),
        SB_CASE(SBMSG::RC_SUCCEED, 1),
        SB_CASE(SBMSG::RC_START, 10000),
        SB_CASE(SBMSG::RC_PATCH_REQUIRED, 10001),
        SB_CASE(SBMSG::RC_FRIEND_TARGET_PROCESSING, 10044),
        SB_CASE(SBMSG::RC_FRIEND_INVALID_NAME, 10053),
        SB_CASE(SBMSG::RC_GTS_DUPLIACATE_LOGIN, 10099),
        SB_CASE(SBMSG::RC_PFX_UNAQUIRED, 10112),
        SB_CASE(SBMSG::RC_RECALL_ON_MOVE, 10115),
        SB_CASE(SBMSG::RC_GUILD_NO_RIGHT, 10129),
        SB_CASE(SBMSG::RC_GUILD_RESERVED5, 10153),
        SB_CASE(SBMSG::RC_PHONE_VELL_INSUFF, 10163),
        SB_CASE(SBMSG::RC_LOCKER_NOT_EXIST_ITEM, 10196),
        SB_CASE(SBMSG::RC_WARP_STATUS_CHANGE, 10216),
        SB_CASE(SBMSG::RC_GLINT_ERR_START, 50000),
        SB_CASE(SBMSG::RC_GLINT_ERR_SCHOOL_INCORRECT, 50015),
        SB_CASE(SBMSG::RC_COUPON_USED_NUMBER, 50017),
        SB_CASE(SBMSG::EC_FAIL, -1),
        SB_CASE(SBMSG::EC_SUCC, 0),
        SB_CASE(SBMSG::EC_START, 10000),
        SB_CASE(SBMSG::EC_NO_GLINT_FUNCTION, 10001),
        SB_CASE(SBMSG::EC_GLINT_ITEM_USE_IDTAG_NOEQUIP, 10019),
        SB_CASE(SBMSG::EC_GLINT_PRODUCT_OPEN_UNDEFINED, 10054),
        SB_CASE(SBMSG::EC_HAIRSHOP_NO_HAIRINFO, 10066),
        SB_CASE(SBMSG::EC_HUNT_NO_MORE_DROP_ITEM, 10070),
    };
    ExpectValues(cases);
}

TEST(MsgEnums, SmallEnumerationsKeepValuesAndSpellings)
{
    // End markers sit one past the last real member, as _OBJ_END 7 after OBJ_HAIRSHOP 6 and
    // TEPSTAT_END 3 after TEPSTAT_ROOTING 2. Adding a member before a marker moves it and needs a
    // new expectation here.
    const EnumCase cases[] = {
        SB_CASE(SBMSG::_OBJ_NONE, 0),       SB_CASE(SBMSG::OBJ_GUIDE_BOARD, 1), SB_CASE(SBMSG::OBJ_HAIRSHOP, 6),
        SB_CASE(SBMSG::_OBJ_END, 7),        SB_CASE(SBMSG::BPDO_NORMAL, 0),     SB_CASE(SBMSG::BPDO_UPDATE, 3),
        SB_CASE(SBMSG::TMPCSHOW_NONE, 0),   SB_CASE(SBMSG::TMPCSHOW_SELF, 3),   SB_CASE(SBMSG::TEPNTF_STATUS_CHG, 0),
        SB_CASE(SBMSG::TEPNTF_CHAR_OUT, 2), SB_CASE(SBMSG::TEPSTAT_ROOTING, 2), SB_CASE(SBMSG::TEPSTAT_END, 3),
        SB_CASE(SBMSG::CHKTIME_NONE, 0),    SB_CASE(SBMSG::CHKTIME_AM_1200, 5), SB_CASE(SBMSG::CHKTIME_CASE, 6),
        SB_CASE(SBMSG::PE_SIT, 0),          SB_CASE(SBMSG::PE_SPLASH_MONEY, 3), SB_CASE(SBMSG::PEC_NONE, 0),
        SB_CASE(SBMSG::PEC_CONDITIONAL, 2), SB_CASE(SBMSG::PEC_EXPIRED, 3),
    };
    ExpectValues(cases);
}

} // namespace
