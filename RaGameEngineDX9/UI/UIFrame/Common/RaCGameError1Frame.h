// RaCGameError1Frame: the game's one-button notice box. Callers all over the UI find it by its
// class record and show one of 56 local kinds; each kind fixes the title and body texts, the button
// shown and what the button does (some leave the server, disconnect, re-enable the room window or
// restart the coupon timer). Kind 24 is the escape countdown, which accepts by itself after 5
// seconds unless the player cancels. Also the shared set-up of the error boxes (order 210,
// centred on the screen).
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaCFrameCommon.h"

#include <cstdint>
#include <string>

class MEditBox;

class RaCGameError1Frame : public RaCFrameCommon, public RaCAccessGameDetails
{
  public:
    enum : int32_t
    {
        KIND_COUNT = 56,
        KIND_LEAVE = 0,
        KIND_WAIT = 1,
        KIND_HIDE = 2,
        KIND_QUEUE = 3,
        KIND_LOGIN_DONE = 4,
        KIND_DISCONNECTED = 6,
        KIND_DEATH = 7,
        KIND_DEATH_PENALTY = 8,
        KIND_ESCAPE = 24,
        KIND_COUPON_RESULT = 44,
        KIND_COUPON_NUMBERS = 49,
        KIND_TEXT = 50,
        KIND_COUNTS = 52,
        ORDER = 210,
        ID_TITLE = 37121,
        ID_BODY = 37122,
        ID_BUTTON1 = 37123,
        ID_BUTTON2 = 37124,
        ESCAPE_MS = 5000,
    };
    // The engine messages the boxes post.
    enum : int32_t
    {
        MSG_EVENT_STEP = 184,
        MSG_DISCONNECT = 207,
    };

    static MClassRecord s_Class; // "RaCGameError1Frame", class id 0x2089100, made from page data

    RaCGameError1Frame();
    ~RaCGameError1Frame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Order 210, centred, the four controls found (a missing one is logged and skipped), hidden.
    void InitFrame() override;
    // The base's, all children shown, then the kind's button alone of the two.
    void BringToFront() override;
    // The escape countdown's end: the accept notice once, then the box hides.
    void OnUpdate() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // Any int is safe: a kind outside 0 to 55 keeps the texts shown before and still shows.
    void ShowError(int kind);
    void ShowEscapeCountdown(int kind = KIND_ESCAPE, int milliseconds = ESCAPE_MS);
    // The server's strings as they are: no text lookup, no line-break conversion.
    void ShowText(const char *title, const char *body);
    void ShowCouponResult(int value);
    void ShowCounts(int count1, int count2);
    bool IsDeathNotice() const;
    int GetKind() const;
    // The button (and Enter and Escape while shown): the kind's action, then hidden (not kind 24).
    void OnOk();

    // The kind that the screens' box showed last: the in-game screen's, else the login screen's; 0
    // while neither has the box.
    static int GetScreenErrorKind();
    // The error boxes' set-up: the base's, order 210, centred on the screen of options 1 and 2.
    static void SetUpErrorBox(RaCFrameCommon *frame);
    // The box centred on the screen of options 1 and 2.
    static void CentreErrorBox(RaCFrameCommon *frame);
    // The server object's disconnect, then the event manager's step back to the login.
    static void PostDisconnect();

    int32_t m_Value; // set by callers before ShowError for the kinds that take a number

  private:
    void SetTexts(int kind);
    void LeaveServer();

    int32_t m_Kind;
    MEditBox *m_Title;
    MEditBox *m_Body;
    MIBase2D *m_Button1;
    MIBase2D *m_Button2;
    uint32_t m_Deadline;
    int32_t m_CouponValue;
    int32_t m_Count1;
    int32_t m_Count2;
};

// The text into an edit box through the kit's text interface; nothing for a missing box.
void RaSetBoxText(MEditBox *box, const std::string &text);
// An edit box child by control id, or null (logged with the frame's class id).
MEditBox *RaFindBoxText(RaCFrameCommon *frame, int32_t id);
// Whether the notification is a click (0x10000) on the control with the id.
bool RaIsClickOn(MIBase2D *sender, uint32_t code, int32_t id);
// A window of the frame's root by the class name of the game's class table, or null.
RaCFrameCommon *RaFindRootFrame(RaCFrameCommon *frame, const char *className);
