#include "RsRole.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct Answers
{
    int actor, target, world, other;
    bool active;
    bool operator==(const Answers &) const = default;
};

Answers Ask(uint16_t role)
{
    return {IsActor(role), IsTarget(role), IsWorld(role), IsOther(role), IsActiveObject(role)};
}

TEST(RsRoleTest, EachRoleAnswersItsOwnFunction)
{
    const struct
    {
        uint16_t role;
        Answers answers;
    } cases[] = {
        {RSROLE_ACTOR, {1, 0, 0, 0, false}},
        {RSROLE_TARGET, {0, 1, 0, 0, false}},
        {RSROLE_OTHER, {0, 0, 0, 1, false}},
        {RSROLE_WORLD, {0, 0, 1, 0, false}},
        {RSROLE_TARGET | RSROLE_ACTIVEOBJECT, {0, 1, 0, 0, true}},
        {RSROLE_OTHER | RSROLE_ACTIVEOBJECT, {0, 0, 0, 1, true}},
        {0, {0, 0, 0, 0, false}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.role);
        EXPECT_EQ(c.answers, Ask(c.role));
    }
}

TEST(RsRoleTest, TheGamesTagsAndTargetFlagsChangeNoAnswer)
{
    // The game writes back its tag (the role it picked) and the target's flags in place of the role:
    // none, an object (15), an object with a position (16), a position (32), or any of the low six
    // bits.
    const uint16_t roles[] = {RSROLE_ACTOR,
                              RSROLE_TARGET,
                              RSROLE_OTHER,
                              RSROLE_WORLD,
                              RSROLE_TARGET | RSROLE_ACTIVEOBJECT,
                              RSROLE_OTHER | RSROLE_ACTIVEOBJECT};
    const uint16_t flags[] = {0, 15, 16, 32, 0x3F};
    for (uint16_t role : roles)
    {
        const uint16_t tag = IsActor(role) ? 0x100 : IsTarget(role) ? 0x200 : IsOther(role) ? 0x400 : 0;
        for (uint16_t flag : flags)
        {
            SCOPED_TRACE(testing::Message() << role << " with " << flag);
            EXPECT_EQ(Ask(role), Ask(static_cast<uint16_t>(role | flag)));
            EXPECT_EQ(Ask(role), Ask(static_cast<uint16_t>(role | tag | flag)));
            // What the game stores alone (tag | flags) answers as the role it picked.
            if (tag)
            {
                const Answers stored = Ask(static_cast<uint16_t>(tag | flag));
                EXPECT_EQ(Ask(role).actor, stored.actor);
                EXPECT_EQ(Ask(role).target, stored.target);
                EXPECT_EQ(Ask(role).other, stored.other);
                // The write-back replaces the role, so the active-object bit does not survive it: the
                // game's bridge reads that flag before the lookup.
                EXPECT_FALSE(stored.active);
            }
        }
    }
}
} // namespace
