// RaCUIEventProcess: the common shape of the in-game control's sixteen UI event processes, which
// turn received server messages into changes of the screens. The control makes each one through
// its creation entry of the screen-call table (RaUICalls.txt), gives it itself with SetGameControl,
// hands it the received messages of its engine numbers and calls OnControlFinish when it finishes.
// A process owns no frame: it finds each one in the control's frame root at the moment of use and
// skips the step when the page does not hold it. The received message stays its sender's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
    // A fixed UTF-16 name field of a received message (units long, its end need not be inside it) as
    // narrow text of at most bytes - 1 bytes, never half a character, trailing blanks dropped.
    static std::string WireName(const char16_t *field, size_t units, int bytes);
    // The same conversion for a secret (a room password) into out[bytes], all of it zeroed first:
    // made in buffers of this call, which are wiped, so no copy is left in freed memory. At most
    // SECRET_UNITS units of the field are read.
    enum : size_t
    {
        SECRET_UNITS = 64
    };
    static void WireSecret(const char16_t *field, size_t units, char *out, int bytes);

  protected:
    // A line in every chat log, in the colour (0xRRGGBB; the chat forces the alpha); a notice is the
    // game text's line (column 1, line breaks converted).
    static void ChatLine(const std::string &line, uint32_t color);
    static void ChatNotice(int text, uint32_t color);
    // The loaded frame of the class the game's class table names; null without a root, without a
    // class id or when the page does not hold it.
    RaCFrameCommon *FindFrame(const char *className) const;
    // The root hides or shows the loaded frame of the class; nothing without a root or a class id.
    void HideFrame(const char *className) const;
    void ShowFrame(const char *className) const;

    RaCControl *m_pGameControl = nullptr; // not owned
    RaCFrameRoot *m_pFrameRoot = nullptr; // not owned
};
