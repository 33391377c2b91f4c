// Helpers of the picking tests: an engine with its message and node pools that gives objects their
// ids, the recorder that stands at -4 in the event manager's place and copies the record of every
// message it gets, and pickables with fixed answers that note what they were asked.
#pragma once

#include "RaCGameEngine.h"
#include "RaCPickingMgr.h"
#include "RaIPick.h"
#include "TestSupport/RaTestGameEngine.h"

#include "VaVector3.h"

#include <cstddef>
#include <vector>

// One message to -4 as the recorder got it, with a copy of its node's record.
struct RaSentPick
{
    int sender;
    int msg;
    int param;
    DWORD_PTR value2;
    int32_t nodeType; // -1 without a node
    size_t length;    // of the node's buffer
    PICKING_INFO info;
};
extern std::vector<RaSentPick> g_SentPicks;

using RaPickingTestEngine = RaTestGameEngine;

// What a pickable was asked, in order over all pickables.
struct RaPickAsk
{
    const RaIPick *who;
    PICKING_PRECISION precision;
    int x, y;                    // the screen point of a screen pick
    VaVector3 origin, direction; // the ray of a world pick
};
extern std::vector<RaPickAsk> g_PickAsks;

// A pickable of a category with a fixed answer. A screen pick reports the point as its hit point,
// as the UI manager does; a world pick reports the fixed hit point. Both report the fixed distance.
// How it answers a hit: 0 the flag and the result, 1 the result only (as the print messages do),
// 2 the flag only.
class RaTestPick : public RaIPick
{
  public:
    RaTestPick(int category, int classType, int objectID, float distance = 0.0f, int hits = 1)
        : m_nCategory(category), m_nClassType(classType), m_nObjectID(objectID), m_fDistance(distance), m_bHits(hits)
    {
    }
    int GetCategory() override
    {
        return m_nCategory;
    }
    int Pick(PICKING_PRECISION precision, int x, int y, PICKING_INFO &info) override
    {
        g_PickAsks.push_back({this, precision, x, y, VaVector3(0.0f), VaVector3(0.0f)});
        return Answer(info, VaVector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
    }
    int Pick(PICKING_PRECISION precision, const VaVector3 &origin, const VaVector3 &direction,
             PICKING_INFO &info) override
    {
        g_PickAsks.push_back({this, precision, 0, 0, origin, direction});
        return Answer(info, m_vHit);
    }

    int m_nCategory;
    int m_nClassType;
    int m_nObjectID;
    float m_fDistance;
    int m_bHits;
    int m_nAnswerStyle = 0;
    VaVector3 m_vHit = VaVector3(0.0f);
    int m_nAction = 0; // put in the record's mouse action, as the UI manager puts its answer there

  private:
    int Answer(PICKING_INFO &info, const VaVector3 &hit)
    {
        if (!m_bHits)
            return 0;
        info.bPicked = m_nAnswerStyle == 1 ? 0 : 1;
        info.pObject = this;
        info.nClassType = m_nClassType;
        info.fDistance = m_fDistance;
        info.vHit[0] = hit.x;
        info.vHit[1] = hit.y;
        info.vHit[2] = hit.z;
        info.nObjectID = m_nObjectID;
        info.nMouseAction = m_nAction;
        return m_nAnswerStyle == 2 ? 0 : 1;
    }
};
