// RaCUIEventProcess: the common shape of the in-game control's sixteen UI event processes, which
// turn received server messages into changes of the screens. The control makes each one through
// its creation entry of the screen-call table (RaUICalls.txt), gives it itself with SetGameControl,
// hands it the received messages of its engine numbers and calls OnControlFinish when it finishes.
// A process owns no frame: it finds each one in the control's frame root at the moment of use and
// skips the step when the page does not hold it. The received message stays its sender's.
#pragma once

#include <cstdint>

class MIBase2D;
class RaCControl;
class RaCFrameCommon;
class RaCFrameRoot;
class RaCSvrEventBase;

class RaCUIEventProcess
{
  public:
    RaCUIEventProcess() = default;
    virtual ~RaCUIEventProcess() = default;
    RaCUIEventProcess(const RaCUIEventProcess &) = delete;
    RaCUIEventProcess &operator=(const RaCUIEventProcess &) = delete;

    // Keeps the control and its frame root at this moment (either may be null).
    virtual void SetGameControl(RaCControl *control);
    // Handles the message (never null); ids the process does not handle change nothing. The
    // control ignores the result.
    virtual int ProcessMessage(RaCSvrEventBase *msg) = 0;
    // The process's part of the control's Finish; most have none.
    virtual void OnControlFinish();

    RaCControl *GetGameControl() const;
    RaCFrameRoot *GetFrameRoot() const;

  protected:
    // The loaded frame of the class the game's class table names; null without a root, without a
    // class id or when the page does not hold it.
    RaCFrameCommon *FindFrame(const char *className) const;

    RaCControl *m_pGameControl = nullptr; // not owned
    RaCFrameRoot *m_pFrameRoot = nullptr; // not owned
};
