// RecordingServerEngine: the recording engine (RaTestEngine) that also hands every message for the
// server object (receiver -8) to the object in its slot, a RecordingServerObject made with
// m_pServer, so that a screen's tests read its requests as bytes. Header only: for test programs
// that link the network client and the UI core.
#pragma once

#include "TestSupport/RaTestEngine.h"

#include "QxIObject.h"

class RecordingServerEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        return receiver == -8 && m_pServer ? m_pServer->MessageProc(sender, msg, param, value1, value2) : 0;
    }
    QxIObject *m_pServer = nullptr;
};
