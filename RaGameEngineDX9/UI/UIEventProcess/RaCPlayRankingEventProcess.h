// RaCPlayRankingEventProcess: the UI event process of engine message 188, the live ranking during
// an episode. Each notice becomes a list of entries, ranked and shown as the five rows around the
// player's own on the ranking board (screen element 8); the list lives for one message.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

#include <cstdint>
#include <vector>

// The twelve point parameters of an in-play ranking entry, in wire order (64 bytes).
#pragma pack(push, 4)
struct RaPOINTPARAM
{
    float wA;
    int32_t divA;
    int32_t b1;
    int32_t b2;
    int32_t divC;
    float wC;
    float k;
    int32_t b3;
    int32_t a1;
    int32_t a2;
    int32_t numC;
    int32_t numA;
    int32_t reserved[4];
};
#pragma pack(pop)
static_assert(sizeof(RaPOINTPARAM) == 64, "the wire's point parameters");

struct RaPLAYRANK
{
    int32_t id; // character id, or team index
    char name[25];
    int32_t points;
    int32_t rank;
};

class RaCPlayRankingEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        ELEMENT_BOARD = 8,
        BOARD_ROWS = 5,
        TEXT_TEAM_FIRST = 1519,
        TEAM_COUNT = 4
    };

    RaCPlayRankingEventProcess() = default;
    ~RaCPlayRankingEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;
    // The board cleared (an area was entered).
    void ResetRanking();

    // The points of the parameters: A and C in 64 bits, a term with a zero divisor counting 0, and a
    // result that is not a number or does not fit 32 bits counting 0.
    static int32_t ComputePoints(const RaPOINTPARAM &param);
    // The list ranked (highest first, ties sharing a rank) and its window around my entry shown.
    void ShowRanking(std::vector<RaPLAYRANK> &list, int myId);
};
