/*
 * Builds a message in two steps: the id selects the object, then the object fills itself from the
 * stream through its own Read. Either step can fail, which is logged and gives null. DumpMsg uses
 * the same path and deletes the message after printing it.
 */
#include "SbMsgFactory.h"
#include "SbMsgNames.h"
#include "SbMsgNew.h"

#include "KoLogger3.h"

namespace SBMSG
{
WQMsg *CreateMsg(unsigned short id, IWQStream *pStream)
{
    WQMsg *pMsg = NewMsg(id);
    if (!pMsg)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CreateMsg: no message has the id %u\n", static_cast<unsigned int>(id));
        return nullptr;
    }
    if (!pMsg->Read(pStream))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("CreateMsg: the body of %s (%u) does not read\n", GetMsgName(id), static_cast<unsigned int>(id));
        // Through the virtual destructor, so that the member fields free what the read took.
        delete pMsg;
        return nullptr;
    }
    return pMsg;
}

void DumpMsg(unsigned short id, IWQStream *pStream)
{
    WQMsg *pMsg = CreateMsg(id, pStream);
    if (!pMsg)
        return;
    pMsg->Dump();
    delete pMsg;
}
} // namespace SBMSG
