/*
 * Stores the registered bridge pointer, null until set, without owning it.
 */
#include "RsCBridge.h"

RsCBridge g_Bridge;

RsCBridge::RsCBridge() : m_pImp(nullptr)
{
}

void RsCBridge::SetBridgeImp(RsIBridgeImp *imp)
{
    m_pImp = imp;
}

RsIBridgeImp *RsCBridge::GetBridgeImp() const
{
    return m_pImp;
}
