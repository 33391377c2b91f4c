// RaCEventMgr: the engine object behind receiver -4 (factory kind 7). Every engine message to -4
// either makes an event (through the factory registry) or, as message 256, reaches a live event by
// its id. Once a frame, after the engine's messages and objects, Update runs every started event
// once in start order, ends those that report an end, and then runs the frame processes. An event
// whose kind the conflict table names and that concerns an object may have to wait for a live event
// that blocks it; it is started when that one finishes.
//
// The manager owns its frame processes and the message holders; the events belong to their
// classes' pools, the manager frees every event it started or put to wait, at the latest at
// shutdown (Finish), where each event gives back what it owns without its closing work.
#pragma once

#include "RaCBaseMgr.h"
#include "RaCEvent.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMsgPool.h"
#include "RaCFrameProcess.h"
#include "RaEventClasses.h"
#include "RaEventIdTable.h"

#include <bitset>
#include <cstdint>

class RaCEventMgr : public RaCBaseMgr<RaCEventMgr>
{
  public:
    static const KoCRTClass rtClass;

    // Engine message 256 to -4: a code for a live event; the others make events.
    enum
    {
        MSG_EVENT_CODE = 256
    };

    RaCEventMgr();
    ~RaCEventMgr() override;
    RaCEventMgr(const RaCEventMgr &) = delete;
    RaCEventMgr &operator=(const RaCEventMgr &) = delete;

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    // Enters the conflict table; 1.
    int Init() override;
    // Shutdown: the tuning values go, and every event, running or waiting, gives back what it owns
    // and is freed; the events it releases are not started.
    void Finish() override;

    // The engine's dispatch for -4: message 256's answer (1 for a live event, else 0), or the new
    // event's id (0 when the number makes no event).
    DWORD_PTR OnEngineMessage(QxMESSAGE *msg);
    // The receiver row of -4 (RaRECEIVER::pfnWholeMsg): 0 while no manager exists, else 1 with
    // OnEngineMessage's answer in result.
    static int ReceiveWholeMsg(QxMESSAGE *msg, DWORD_PTR &result);
    // The frame step: every running event once, then the active frame processes; 1.
    int Update();
    // The manager takes the process and deletes it when it dies.
    void AddFrameProcess(RaCFrameProcess *process);
    void StartEvent(RaCEvent *event);
    void WaitEvent(RaCEvent *event);
    // The newest waiting event, then the newest running one, that blocks the new event; or null.
    RaCEvent *FindBlocker(RaCEvent *event);
    // The event leaves the waiting list and starts.
    void ReleaseWaitingEvent(RaCEvent *event);
    // From inside the Update of the event under the running list's cursor: every running event
    // made before it is cancelled, updated once, finished and freed.
    void CancelOlderEvents();

    // Null for an id without a live event.
    RaCEvent *FindEvent(uint32_t id) const;
    uint32_t GetSerial() const;
    int IsFinishing() const;
    const RaEventList &GetRunningList() const;
    const RaEventList &GetWaitingList() const;
    const RaCEventMsgPool &GetMsgPool() const;
    RaCEventFactoryRegistry &GetRegistry();

  private:
    friend void RaSetEventSerial(RaCEventMgr &manager, uint32_t serial);

    DWORD_PTR CreateEvent(QxMESSAGE *msg);
    DWORD_PTR RouteToEvent(QxMESSAGE *msg);
    // Start or Update with the event marked as in a call of the manager's, so that code 257 sent
    // to it meanwhile only marks it ended.
    void CallStart(RaCEvent *event);
    int CallUpdate(RaCEvent *event);
    // StartEvent's work, inline where the manager starts every new event.
    void BeginEvent(RaCEvent *event);
    // Takes the ended event at the cursor out of the running list, finishes it unless 257 did,
    // and frees it; a walk goes on with what the finishing appended.
    void EndCurrent(RaCEvent *event);
    // Every event, running and waiting, abandoned and freed.
    void EndAll();

    RaEventList m_Running; // started, oldest start first
    RaEventList m_Waiting; // waiting for a blocker
    KoLnkList<RaCFrameProcess> m_FrameProcesses;
    RaCEventMsgPool m_MsgPool;
    RaCEventFactoryRegistry m_Registry; // after the holders: its mapper's held messages go back to them
    // The conflict table's waiting kinds, the only part of it that counts (the blocking kinds are
    // the live events' IsBlocking): one bit per kind, tested for every new event.
    std::bitset<RA_EVENT_CLASS_COUNT> m_WaitingKinds;
    uint32_t m_dwSerial; // the last id given
    RaEventIdTable m_IdMap;
    int32_t m_bFinishing;
};
