// What the game library provides to its core, as the picking tests need it: no calls into later
// classes, no factory kinds, the picking manager at -6, and at -4, in the event manager's place, a
// recorder that copies the record out of each message's node (the engine frees the node after
// delivery).
#include "RaCObjectFactory.h"
#include "RaGameCalls.h"
#include "RaPickingTestUtil.h"
#include "RaReceivers.h"

#include <algorithm>
#include <cstring>

RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};

std::vector<RaSentPick> g_SentPicks;
std::vector<RaPickAsk> g_PickAsks;

namespace
{
QxIObject *PickingMgr()
{
    return RaCPickingMgr::GetSingletonPtr();
}

int RecordPick(QxMESSAGE *msg, DWORD_PTR &result)
{
    RaSentPick sent = {};
    sent.sender = msg->nSender;
    sent.msg = msg->nType;
    sent.param = msg->nParam;
    sent.value2 = msg->dwValue2;
    sent.nodeType = -1;
    const auto *node = msg->bParamNode ? reinterpret_cast<const QxCParamNode *>(msg->dwValue1) : nullptr;
    if (node)
    {
        sent.nodeType = node->nType;
        if (node->nType == QxCParamNode::TYPE_BUFFER && node->pBuffer)
        {
            sent.length = node->dwValue2;
            std::memcpy(&sent.info, node->pBuffer, std::min(sent.length, sizeof(PICKING_INFO)));
        }
    }
    g_SentPicks.push_back(sent);
    result = 0;
    return 1;
}

const RaRECEIVER g_Receivers[] = {
    {-4, nullptr, &RecordPick},
    {-6, &PickingMgr, nullptr},
    {0, nullptr, nullptr},
};

const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace
