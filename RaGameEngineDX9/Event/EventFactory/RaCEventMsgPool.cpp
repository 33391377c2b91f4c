#include "RaCEventMsgPool.h"

#include "RaGameAPI.h"

#include "KoLogger3.h"

RaCEventMsgPool::RaCEventMsgPool(int count) : m_Pool(count)
{
}

RaCEventMsgPool::~RaCEventMsgPool()
{
    // A holder still referenced here would be read after its memory went with the pool.
    if (m_InUse.m_nCount != 0)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCEventMsgPool: %d message holders still in use\n", static_cast<int>(m_InUse.m_nCount));
        g_Log.LineSkip(1);
        for (RaEVENTMSG *holder = m_InUse.m_pHead; holder; holder = holder->m_pNext)
        {
            if (holder->msg.bParamNode)
                DeleteParam(reinterpret_cast<QxCParamNode *>(holder->msg.dwValue1));
            holder->pPool = nullptr;
        }
    }
}

void RaCEventMsgPool::CopyNode(RaEVENTMSG *holder)
{
    QxMESSAGE &msg = holder->msg;
    QxCParamNode *copy = NewParam(reinterpret_cast<const QxCParamNode *>(msg.dwValue1));
    if (!copy)
    {
        // Without an engine's node pool the copy carries no node rather than the engine's,
        // which goes back to its pool when the message has been delivered.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCEventMsgPool: no parameter node for message %d\n", static_cast<int>(msg.nType));
        g_Log.LineSkip(1);
        msg.bParamNode = 0;
    }
    msg.dwValue1 = reinterpret_cast<DWORD_PTR>(copy);
}

void RaCEventMsgPool::Release(RaEVENTMSG *holder)
{
    // Only Hold names this pool in a holder, and it lists the holder as in use: it leaves the list
    // straight from under the cursor, which nothing else uses, without a search for it.
    m_InUse.m_pCurrent = holder;
    m_InUse.RemoveCurrent();
    // The node goes back to the engine under the engine's own lock.
    if (holder->msg.bParamNode)
        DeleteParam(reinterpret_cast<QxCParamNode *>(holder->msg.dwValue1));
    holder->msg = QxMESSAGE{};
    holder->nRefCount = 0;
    m_Pool.Put(holder);
}

// Here rather than beside the references, so that Release is inlined into it.
void RaEventMsgPtr::GiveBack(RaEVENTMSG *holder)
{
    holder->pPool->Release(holder);
}

int RaCEventMsgPool::GetInUseCount() const
{
    return m_InUse.m_nCount;
}

int RaCEventMsgPool::GetFreeCount() const
{
    return m_Pool.GetFreeCount();
}

const RaCEventMsgPool::Pool &RaCEventMsgPool::GetPool() const
{
    return m_Pool;
}
