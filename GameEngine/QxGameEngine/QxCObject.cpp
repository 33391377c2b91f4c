/*
 * Holds the state and message forwarding that engine objects share. Each post or send first checks
 * that an engine is set, then hands the call to it with the object's id as sender, or with the
 * renderer handle for SendMsgToRdr. SetGameEngine therefore has to come first; until then posts
 * are dropped and sends give 0, each with a log line.
 */
#include "QxCObject.h"
#include "QxCPtr.h"
#include "QxIGameEngine.h"
#include "QxMESSAGE.h"

#include "KoLogger3.h"

#include <algorithm>

// The last member points to the base class's record, so the records form a chain that ends at
// QxIObject. The 3 matches GetClassType.
const KoCRTClass QxCObject::rtClass = {"QxCObject", 3, static_cast<int32_t>(sizeof(QxCObject)), &QxIObject::rtClass};

QxCObject::QxCObject()
{
    // Clear is virtual, but during construction this class's version runs, not a derived override.
    Clear();
}

QxCObject::~QxCObject()
{
    // Each registration is handled once, from a copy of the list: clearing a pointer unregisters
    // it and so changes the list.
    std::vector<QxCPtr<QxCObject> *> pointers;
    // The swap leaves m_PtrList empty, so the RemoveObjectPtr call that each assignment below
    // causes finds nothing to erase and cannot disturb the loop.
    pointers.swap(m_PtrList);
    for (QxCPtr<QxCObject> *ptr : pointers)
    {
        if (ptr->Get() == this)
            *ptr = nullptr;
    }
}

QxCObject::QxCObject(const QxCObject &other)
    : QxIObject(other), m_nID(other.m_nID), m_pGameEngine(other.m_pGameEngine), m_dwRenderer(other.m_dwRenderer)
{
}

// Unlike the copied fields, m_PtrList stays as it is: the pointers registered here still refer to
// this object after the assignment.
QxCObject &QxCObject::operator=(const QxCObject &other)
{
    m_nID = other.m_nID;
    m_pGameEngine = other.m_pGameEngine;
    m_dwRenderer = other.m_dwRenderer;
    return *this;
}

const KoCRTClass *QxCObject::GetRTClass() const
{
    return &rtClass;
}

int QxCObject::Serialize(KoCArchive & /*archive*/)
{
    return 1;
}

int QxCObject::GetClassType()
{
    return 3;
}

int QxCObject::Init()
{
    return 1;
}

void QxCObject::Finish()
{
}

void QxCObject::SetID(int id)
{
    m_nID = id;
}

int QxCObject::GetID()
{
    return m_nID;
}

void QxCObject::SetRenderer(DWORD_PTR renderer)
{
    m_dwRenderer = renderer;
}

DWORD_PTR QxCObject::GetRenderer()
{
    return m_dwRenderer;
}

void QxCObject::SetGameEngine(QxIGameEngine *engine)
{
    m_pGameEngine = engine;
}

QxIGameEngine *QxCObject::GetGameEngine()
{
    return m_pGameEngine;
}

DWORD_PTR QxCObject::MessageProc(int /*sender*/, int msg, int /*param*/, DWORD_PTR value1, DWORD_PTR /*value2*/)
{
    // The handle goes back through the address in value1, not through the result; a zero address
    // is skipped.
    if (msg == QXMSG_GET_RENDERER && value1)
        *reinterpret_cast<DWORD_PTR *>(value1) = GetRenderer();
    return 0;
}

namespace
{
// An object that was never given to an engine has nobody to talk to.
bool HasEngine(QxIGameEngine *engine, int id)
{
    if (engine)
        return true;
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("QxCObject(%d): no engine for the message\n", id);
    return false;
}
} // namespace

void QxCObject::PostMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2)
{
    if (!HasEngine(m_pGameEngine, m_nID))
        return;
    m_pGameEngine->PostMsg(GetID(), receiver, msg, param, node, value2);
}

void QxCObject::PostMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!HasEngine(m_pGameEngine, m_nID))
        return;
    m_pGameEngine->PostMsg(GetID(), receiver, msg, param, value1, value2);
}

DWORD_PTR QxCObject::SendMsg(int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2)
{
    if (!HasEngine(m_pGameEngine, m_nID))
        return 0;
    return m_pGameEngine->SendMsg(GetID(), receiver, msg, param, node, value2);
}

DWORD_PTR QxCObject::SendMsg(int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!HasEngine(m_pGameEngine, m_nID))
        return 0;
    return m_pGameEngine->SendMsg(GetID(), receiver, msg, param, value1, value2);
}

DWORD_PTR QxCObject::SendMsgToRdr(int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    if (!HasEngine(m_pGameEngine, m_nID))
        return 0;
    return m_pGameEngine->SendMsgToRdr(GetRenderer(), msg, param, value1, value2);
}

void QxCObject::Action(float /*elapsedSeconds*/)
{
}

// Leaves m_PtrList alone, so registered weak pointers are still set to null when the object dies.
void QxCObject::Clear()
{
    m_nID = 0;
    m_pGameEngine = nullptr;
    m_dwRenderer = 0;
}

void QxCObject::AddObjectPtr(QxCPtr<QxCObject> *ptr)
{
    m_PtrList.push_back(ptr);
}

void QxCObject::RemoveObjectPtr(QxCPtr<QxCObject> *ptr)
{
    // Keeps the order of the other entries; a pointer that is not in the list changes nothing,
    // which the destructor relies on.
    m_PtrList.erase(std::remove(m_PtrList.begin(), m_PtrList.end(), ptr), m_PtrList.end());
}
