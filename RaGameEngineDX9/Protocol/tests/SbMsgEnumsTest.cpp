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
static_assert(std::is_same_v<std::underlying_type_t<SBMSG::_TypeErrorCode>, int32_t>);

TEST(MsgEnums, IdBasesKeepTheirValues)
{
    const struct
    {
        int value;
        int expected;
    } cases[] = {
        {SBMSG::ID_START_LOGIN, 30100},    {SBMSG::ID_START_TRANS, 30200},   {SBMSG::ID_START_LOBBY, 30300},
        {SBMSG::ID_START_ATTR, 30400},     {SBMSG::ID_START_COMM, 30500},    {SBMSG::ID_START_GUILD, 30600},
        {SBMSG::ID_END_COMM, 30699},       {SBMSG::ID_START_SVR, 30700},     {SBMSG::ID_START_GAME, 31000},
        {SBMSG::ID_START_TIMER, 32000},    {SBMSG::ID_START_BROKER, 33000},  {SBMSG::ID_START_CAS, 35000},
        {SBMSG::ID_START_GDG, 37000},      {SBMSG::ID_START_GLINT, 39000},   {SBMSG::ID_START_AUCTION, 40000},
        {SBMSG::ID_START_LOCKER, 41000},   {SBMSG::ID_START_VMACHINE, 42000},
        // The common enumeration keeps its own ID_START_GAME beside the game family's.
        {static_cast<int>(SBMSG::_TypeCommonIdStart::ID_START_COMMON), 20000},
        {static_cast<int>(SBMSG::_TypeCommonIdStart::ID_START_GAME), 21000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected);
}

TEST(MsgEnums, ResultAndErrorCodesKeepValuesAndSpellings)
{
    const struct
    {
        int value;
        int expected;
    } cases[] = {
        {SBMSG::RC_FAIL, 0},
        {SBMSG::RC_SUCCEED, 1},
        {SBMSG::RC_START, 10000},
        {SBMSG::RC_PATCH_REQUIRED, 10001},
        {SBMSG::RC_FRIEND_TARGET_PROCESSING, 10044},
        {SBMSG::RC_FRIEND_INVALID_NAME, 10053},
        {SBMSG::RC_GTS_DUPLIACATE_LOGIN, 10099},
        {SBMSG::RC_PFX_UNAQUIRED, 10112},
        {SBMSG::RC_RECALL_ON_MOVE, 10115},
        {SBMSG::RC_GUILD_NO_RIGHT, 10129},
        {SBMSG::RC_GUILD_RESERVED5, 10153},
        {SBMSG::RC_PHONE_VELL_INSUFF, 10163},
        {SBMSG::RC_LOCKER_NOT_EXIST_ITEM, 10196},
        {SBMSG::RC_WARP_STATUS_CHANGE, 10216},
        {SBMSG::RC_GLINT_ERR_START, 50000},
        {SBMSG::RC_GLINT_ERR_SCHOOL_INCORRECT, 50015},
        {SBMSG::RC_COUPON_USED_NUMBER, 50017},
        {SBMSG::EC_FAIL, -1},
        {SBMSG::EC_SUCC, 0},
        {SBMSG::EC_START, 10000},
        {SBMSG::EC_NO_GLINT_FUNCTION, 10001},
        {SBMSG::EC_GLINT_ITEM_USE_IDTAG_NOEQUIP, 10019},
        {SBMSG::EC_GLINT_PRODUCT_OPEN_UNDEFINED, 10054},
        {SBMSG::EC_HAIRSHOP_NO_HAIRINFO, 10066},
        {SBMSG::EC_HUNT_NO_MORE_DROP_ITEM, 10070},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected);
}

TEST(MsgEnums, SmallEnumerationsKeepValuesAndSpellings)
{
    const struct
    {
        int value;
        int expected;
    } cases[] = {
        {SBMSG::_OBJ_NONE, 0},        {SBMSG::OBJ_GUIDE_BOARD, 1},       {SBMSG::OBJ_HAIRSHOP, 6},
        {SBMSG::_OBJ_END, 7},         {SBMSG::BPDO_NORMAL, 0},           {SBMSG::BPDO_UPDATE, 3},
        {SBMSG::TMPCSHOW_NONE, 0},    {SBMSG::TMPCSHOW_SELF, 3},         {SBMSG::TEPNTF_STATUS_CHG, 0},
        {SBMSG::TEPNTF_CHAR_OUT, 2},  {SBMSG::TEPSTAT_ROOTING, 2},       {SBMSG::TEPSTAT_END, 3},
        {SBMSG::CHKTIME_NONE, 0},     {SBMSG::CHKTIME_AM_1200, 5},       {SBMSG::CHKTIME_CASE, 6},
        {SBMSG::PE_SIT, 0},           {SBMSG::PE_SPLASH_MONEY, 3},       {SBMSG::PEC_NONE, 0},
        {SBMSG::PEC_CONDITIONAL, 2},  {SBMSG::PEC_EXPIRED, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value, c.expected);
}

} // namespace
