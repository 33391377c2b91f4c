/*
 * Keeps a scene object's local state and translates engine messages into render messages for its
 * twin. MessageProc checks the payload where it is a parameter node, sends the render message, and
 * then hands the original message to QxCObject as well. Transform and vector messages go to the
 * twin without changing m_matXform here, which SetXformMat writes. Init and Finish switch the
 * active flag before the base class's own calls, while Clear resets the other fields and leaves
 * that flag alone.
 */
#include "RaCObject.h"

#include "QxCParamNode.h"

#include "KoLogger3.h"

#include <cstring>

const KoCRTClass RaCObject::rtClass = {"RaCObject", 27, static_cast<int32_t>(sizeof(RaCObject)), &QxCObject::rtClass};

namespace
{
// Engine messages of a scene object and the render messages of its twin.
enum
{
    MSG_CREATION_DATA = 21,
    MSG_TO_TWIN_14 = 80,
    MSG_TO_TWIN_16 = 81,
    MSG_SET_XFORM = 89,
    MSG_SET_VECTOR = 90,
    MSG_SET_ACTIVE = 91,
    MSG_TO_TWIN_4 = 92,
    MSG_TO_TWIN_64 = 232,
    MSG_TO_TWIN_65 = 233,
    MSG_TO_TWIN_66 = 234,

    RDR_XFORM = 2,
    RDR_4 = 4,
    RDR_14 = 14,
    RDR_16 = 16,
    RDR_VECTOR = 30,
    RDR_64 = 64,
    RDR_65 = 65,
    RDR_66 = 66
};
} // namespace

RaCObject::RaCObject() : m_nSort(0), m_bActive(0), m_fAccTime(0.0f)
{
    // Virtual dispatch inside a constructor or destructor stops at this class, so a subclass's
    // Clear is not reached from here; the qualified name makes that plain.
    RaCObject::Clear();
}

RaCObject::~RaCObject()
{
    RaCObject::Clear();
}

const KoCRTClass *RaCObject::GetRTClass() const
{
    return &rtClass;
}

int RaCObject::GetClassType()
{
    return 27;
}

void RaCObject::Clear()
{
    m_nSort = 0;
    m_matXform.SetIdentity();
    m_fAccTime = 0.0f;
}

int RaCObject::Init()
{
    m_bActive = 1;
    return QxCObject::Init();
}

void RaCObject::Finish()
{
    m_bActive = 0;
    QxCObject::Finish();
}

void RaCObject::Init(void * /*data*/)
{
}

void RaCObject::Action(float elapsedSeconds)
{
    m_fAccTime += elapsedSeconds;
}

VaMatrix4 RaCObject::GetXformMat()
{
    return m_matXform;
}

int RaCObject::GetSort()
{
    return m_nSort;
}

DWORD_PTR RaCObject::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    // Null creation data ends here with 0 and the base class does not see the message; with data,
    // the virtual Init(void *) runs first and the base follows.
    case MSG_CREATION_DATA:
        if (value1 == 0)
            return 0;
        Init(reinterpret_cast<void *>(value1));
        break;
    case MSG_TO_TWIN_14:
        SendMsgToRdr(RDR_14, param, value1, value2);
        break;
    case MSG_TO_TWIN_16:
        SendMsgToRdr(RDR_16, param, value1, value2);
        break;
    case MSG_SET_XFORM: {
        // A parameter node whose buffer holds the transform. The twin gets a copy that lives only
        // during the call and must copy what it keeps.
        const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
        // Sixteen floats take 64 bytes, so a buffer of 60 is logged and skipped, while one of 80
        // passes and only its first 64 bytes are read.
        if (!node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer || node->dwValue2 < sizeof(float[16]))
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCObject::MessageProc: message %d without a transform (object %d)\n", msg, m_nID);
            break;
        }
        float elements[16];
        // Copied bytewise, so the node's buffer need not be aligned for floats.
        std::memcpy(elements, node->pBuffer, sizeof(elements));
        VaMatrix4 xform(elements);
        SendMsgToRdr(RDR_XFORM, 0, reinterpret_cast<DWORD_PTR>(&xform), 0);
        break;
    }
    case MSG_SET_VECTOR: {
        const auto *node = reinterpret_cast<const QxCParamNode *>(value1);
        if (!node || node->nType != QxCParamNode::TYPE_VECTOR)
        {
            g_Log.PrintErrTag(__FILE__, __LINE__);
            g_Log.Print("RaCObject::MessageProc: message %d without a vector (object %d)\n", msg, m_nID);
            break;
        }
        // Built on the stack, so its address is valid only during the send.
        VaVector3 vector(node->fX, node->fY, node->fZ);
        SendMsgToRdr(RDR_VECTOR, param, reinterpret_cast<DWORD_PTR>(&vector), value2);
        break;
    }
    case MSG_SET_ACTIVE:
        m_bActive = param;
        break;
    case MSG_TO_TWIN_4:
        SendMsgToRdr(RDR_4, 0, value1, 0);
        break;
    case MSG_TO_TWIN_64:
        SendMsgToRdr(RDR_64, param, value1, value2);
        break;
    case MSG_TO_TWIN_65:
        SendMsgToRdr(RDR_65, param, value1, value2);
        break;
    case MSG_TO_TWIN_66:
        SendMsgToRdr(RDR_66, param, value1, value2);
        break;
    default:
        break;
    }
    return QxCObject::MessageProc(sender, msg, param, value1, value2);
}
