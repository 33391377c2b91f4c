// A count that the wire carries beside the list it counts is read through an accessor held to
// what the list holds, so a reader never indexes past the list.
#include "RaSvrEventClasses.h"

#include <gtest/gtest.h>

namespace
{
TEST(RaSvrEventCounts, ACountIsHeldToItsList)
{
    RaCSvrEvent_MSG_GAME_ATTACK_ANS msg;
    msg.targets.resize(2);
    const struct
    {
        uint8_t cntTarget;
        int nClamped;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 2}};
    for (const auto &c : cases)
    {
        msg.cntTarget = c.cntTarget;
        EXPECT_EQ(c.nClamped, GetClamped_cntTarget(&msg)) << int(c.cntTarget);
    }
    RaCSvrEvent_MSG_GAME_MON_SKILL_NTF monster;
    monster.cntTarget = 4;
    EXPECT_EQ(0, GetClamped_cntTarget(&monster)) << "an empty list holds nothing";
}
} // namespace
