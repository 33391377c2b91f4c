// The records of the next promotion that the promotion tracker keeps and publishes in the UI object
// slots, and the status screens read: the five conditions (slot 9, an array of five
// RaSPromoteCondition) and the episode grades with their overall result (slot 10,
// RaSPromoteResults). The tracker owns them; the windows only read them.
#pragma once

#include <cstdint>
#include <vector>

struct RaSPromoteRequirement
{
    int32_t key;    // zone, stat kind, item type or quest, by the condition's kind
    int32_t target; // what is needed
    int32_t current;
};

struct RaSPromoteCondition
{
    std::vector<RaSPromoteRequirement> requirements;
    int32_t typeSN; // above 0 for a used record: the condition's description
    int32_t kind;   // RaPromote::KIND_*
    int32_t met;    // 0 not yet; the windows draw it as a picture frame
};

struct RaSPromoteGrade
{
    int32_t zoneId;
    int32_t grade; // 0 (best) to 12; 13 none
    int32_t maxValue;
    int32_t bestValue;
};

// The grades of the episodes played for the promotion, the overall grade (13 none) of their
// average percentage (0 none).
struct RaSPromoteResults
{
    std::vector<RaSPromoteGrade> grades;
    int32_t totalGrade;
    int32_t averagePercent;
};

namespace RaPromote
{
enum : int32_t
{
    CONDITION_COUNT = 5,
    GRADE_LEVEL_COUNT = 13,
    GRADE_NONE = 13,
    KIND_EPISODES = 1,
    KIND_ZONE_GRADES = 2,
    KIND_STATS = 3,
    KIND_QUEST_ITEMS = 4,
    KIND_QUESTS = 5,
    SLOT_CONDITIONS = 9,
    SLOT_RESULTS = 10
};
} // namespace RaPromote
