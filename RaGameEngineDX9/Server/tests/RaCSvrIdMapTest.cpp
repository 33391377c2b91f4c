// The server id map and the skill registry, as tables of steps.
#include "RaCSvrIdMap.h"
#include "RaCSvrIdRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One step on a map: an operation and, for lookups, the answer expected.
struct MapStep
{
    // For an insert, a is the server id and b the local id. Every other operation reads only a,
    // and only l and s compare expected, so the remaining zeros are filler.
    char op; // i insert, l local of server, s server of local, r remove server id, R remove local id, c clear
    int32_t a, b;
    int32_t expected;
};

// Steps run in order on one map, so a lookup also depends on what earlier lookups left in the
// cache.
struct MapCase
{
    const char *name;
    std::vector<MapStep> steps;
};

TEST(RaCSvrIdMap, Cases)
{
    // Lookups placed before a removal or clear matter: they fill the cache, so a stale answer
    // would show in the lookup that follows. Example for shared local ids: 501 and 500 are both
    // inserted with local id 7, and removing local id 7 drops only 500, the smaller server id.
    // After that 500 answers -1, and 7 leads to 501.
    const std::vector<MapCase> cases = {
        {"a new map answers -1 both ways", {{'l', 500, 0, -1}, {'s', 7, 0, -1}, {'l', -1, 0, -1}, {'s', -1, 0, -1}}},
        {"a pair answers both ways",
         {{'i', 500, 7, 0}, {'l', 500, 0, 7}, {'s', 7, 0, 500}, {'s', 8, 0, -1}, {'l', 501, 0, -1}}},
        {"a second insert of a server id is ignored",
         {{'i', 500, 7, 0}, {'i', 500, 9, 0}, {'l', 500, 0, 7}, {'s', 9, 0, -1}}},
        {"removing by local id removes the first pair in server-id order",
         {{'i', 501, 7, 0}, {'i', 500, 7, 0}, {'R', 7, 0, 0}, {'l', 500, 0, -1}, {'l', 501, 0, 7}, {'s', 7, 0, 501}}},
        {"server ids are ordered as signed numbers",
         {{'i', 5, 7, 0}, {'i', -5, 7, 0}, {'s', 7, 0, -5}, {'R', 7, 0, 0}, {'s', 7, 0, 5}}},
        {"a removal resets the cache",
         {{'i', 500, 7, 0}, {'l', 500, 0, 7}, {'r', 500, 0, 0}, {'l', 500, 0, -1}, {'s', 7, 0, -1}}},
        {"a removal by local id resets the cache",
         {{'i', 500, 7, 0}, {'s', 7, 0, 500}, {'R', 7, 0, 0}, {'s', 7, 0, -1}, {'l', 500, 0, -1}}},
        {"removing what is absent changes nothing",
         {{'i', 500, 7, 0}, {'r', 501, 0, 0}, {'R', 8, 0, 0}, {'l', 500, 0, 7}, {'s', 7, 0, 500}}},
        {"clear empties map and cache", {{'i', 500, 7, 0}, {'l', 500, 0, 7}, {'c', 0, 0, 0}, {'l', 500, 0, -1}}},
    };
    for (const MapCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new map, so no pair or cached answer carries over from the case before.
        RaCSvrIdMap map;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const MapStep &s = c.steps[i];
            // The step index joins the case name in a failure message, because one case may repeat
            // the same lookup.
            SCOPED_TRACE(i);
            switch (s.op)
            {
            case 'i':
                map.Insert(s.a, s.b);
                break;
            case 'l':
                EXPECT_EQ(s.expected, map.GetLocalId(s.a));
                break;
            case 's':
                EXPECT_EQ(s.expected, map.GetServerId(s.a));
                break;
            case 'r':
                map.RemoveServerId(s.a);
                break;
            case 'R':
                map.RemoveLocalId(s.a);
                break;
            case 'c':
                map.Clear();
                break;
            }
        }
    }
}

TEST(RaCSvrIdRegistry, Cases)
{
    struct Step
    {
        char op; // g register, u unregister, f find
        // For g and u, serial is the argument; for f it is the expected answer, with 0 meaning
        // that nothing is registered under the key.
        int32_t actor, skill, serial;
    };
    // Duplicates are kept, not merged: serial 9 registered twice under (5, 7) is still found after
    // one removal, and only the second removal brings the answer 0.
    const std::vector<std::pair<const char *, std::vector<Step>>> cases = {
        {"an empty registry finds 0", {{'f', 3, 1001, 0}}},
        {"a key is actor and skill",
         {{'g', 3, 1001, 42}, {'f', 3, 1001, 42}, {'f', 3, 1002, 0}, {'f', 4, 1001, 0}, {'f', 2, 1001, 0}}},
        {"the serials of a key keep their order",
         {{'g', 3, 1001, 42}, {'g', 3, 1001, 43}, {'f', 3, 1001, 42}, {'u', 3, 1001, 42}, {'f', 3, 1001, 43}}},
        {"unregistering removes only the matching serial",
         {{'g', 3, 1001, 42},
          {'g', 3, 1001, 43},
          {'u', 3, 1001, 43},
          {'f', 3, 1001, 42},
          {'u', 3, 1001, 44},
          {'f', 3, 1001, 42},
          {'u', 3, 1001, 42},
          {'f', 3, 1001, 0}}},
        {"a repeated registration needs as many removals",
         {{'g', 5, 7, 9}, {'g', 5, 7, 9}, {'u', 5, 7, 9}, {'f', 5, 7, 9}, {'u', 5, 7, 9}, {'f', 5, 7, 0}}},
        {"negative actors are ordered apart",
         {{'g', -1, 7, 1}, {'g', 1, 7, 2}, {'f', -1, 7, 1}, {'f', 1, 7, 2}, {'f', 0, 7, 0}}},
    };
    for (const auto &[name, steps] : cases)
    {
        SCOPED_TRACE(name);
        // The object registers itself as the singleton and lives for one pass of the loop, so its
        // destructor runs before the next case builds another.
        RaCSvrIdRegistry registry;
        EXPECT_EQ(&registry, RaCSvrIdRegistry::GetSingletonPtr());
        EXPECT_EQ(1, registry.Init());
        for (const Step &s : steps)
        {
            if (s.op == 'g')
                registry.Register(s.actor, s.skill, s.serial);
            else if (s.op == 'u')
                registry.Unregister(s.actor, s.skill, s.serial);
            else
                EXPECT_EQ(s.serial, registry.Find(s.actor, s.skill)) << s.actor << "," << s.skill;
        }
    }
    // The last registry was destroyed with the loop body, so the singleton pointer must be null
    // again and not left dangling.
    EXPECT_EQ(nullptr, RaCSvrIdRegistry::GetSingletonPtr());
}
} // namespace
