// RaCLockerEventProcess: the UI event process of engine message 340, the locker's messages and the
// premium locker-use answer. A visit to the locker keeper loads the trade page with the locker
// windows and asks for the first locker; the process fills the player's locker (UI object slot 2)
// from the server, moves items between it and the inventory (slot 1) when the server confirms a
// move, and has the NPC trade window speak the keeper's lines. Nothing happens while the player
// has no avatar. The locker's open id lives in the locker; the process keeps no state.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCUIEventProcess.h"

class RaCItemInventory;
class RaCItemLocker;

class RaCLockerEventProcess : public RaCAccessGameDetails, public RaCUIEventProcess
{
  public:
    enum
    {
        NOTICE_COLOR = 0xFF0000,
        NPC_KIND = 4,     // the locker keeper
        NPC_GROUP = 6300, // the keeper's lines
        LINE_WELCOME = 1001,
        LINE_LOCKER_FULL = 1101,
        LINE_INVENTORY_FULL = 1102,
        LINE_NO_ITEM = 1202,
        LINE_FAILED = 1203,
        TEXT_OPEN_FAILED = 1451,
        TEXT_NOT_ACTIVE = 1452,
        MSG_NPC_LINE = 226,
        UI_MODE_LOCKER = 5,
        SLOT_INVENTORY = 1,
        SLOT_LOCKER = 2
    };

    RaCLockerEventProcess() = default;
    ~RaCLockerEventProcess() override = default;

    int ProcessMessage(RaCSvrEventBase *msg) override;

  private:
    // The NPC trade window's next line, shown by the in-game control.
    static void NPCLine(int situation);
    static RaCItemLocker *GetLocker();
    static RaCItemInventory *GetInventory();
    void OnEnter(RaCSvrEventBase *msg);
    void OnLeave();
    void OnOpenAnswer(RaCSvrEventBase *msg);
    void OnContents(RaCSvrEventBase *msg);
    void OnMoveComplete(RaCSvrEventBase *msg);
};
