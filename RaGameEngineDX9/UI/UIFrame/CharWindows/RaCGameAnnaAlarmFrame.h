// RaCGameAnnaAlarmFrame and RaCGameAnnaAlarmMsgFrame: the guide character's short alarm on the play
// screen (frame group 24, "AnnaAlarm.mpd"). The alarm frame waits half a second, slides in from the
// left edge, shows its speech frame with a count for a moment and slides out again; the in-game
// control's frame step drives it. Both are made from page data; the frame root owns them.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class MEditBox;

class RaCGameAnnaAlarmMsgFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 24,
        ID_TEXT = 26370,
        POS_X = 65,
        POS_Y = 363,
        TEXT_FEW = 6001,  // a count of 2 or less
        TEXT_MANY = 6002, // 3 or more
    };

    static MClassRecord s_Class; // "RaCGameAnnaAlarmMsgFrame", class id 0x2086701, made from page data

    RaCGameAnnaAlarmMsgFrame();
    ~RaCGameAnnaAlarmMsgFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // At (65, 363), with its text box found among its children.
    void InitFrame() override;

    // The count's text into the text box.
    void SetAlarmCount(int count);
    MEditBox *GetTextBox() const;

  private:
    MEditBox *m_pText; // a child of the frame; null when the page has none
};

class RaCGameAnnaAlarmFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 24,
        POS_Y = 480,
        MSG_ALARM_DONE = 353,
    };
    static constexpr float WAIT_SECONDS = 0.5f;
    static constexpr float SLIDE_SECONDS = 0.3f;
    static constexpr float SHOW_END_SECONDS = 1.7f; // after the wait: the message goes, sliding out starts

    static MClassRecord s_Class; // "RaCGameAnnaAlarmFrame", class id 0x2086700, made from page data

    RaCGameAnnaAlarmFrame();
    ~RaCGameAnnaAlarmFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    int GetGroup() override;
    // Its width kept; placed just off the left edge at (-width, 480).
    void InitFrame() override;
    // The kit's bring-to-front only.
    void BringToFront() override;

    // Starts an alarm of the count from off the left edge: its picture 1 for three or more, else 0,
    // the count into the speech frame when the page has it, the frame shown.
    void ShowAlarm(int count);
    // The frame step with the frame's seconds; a hidden frame does not advance. Once slid out it
    // stays wholly off the left edge and posts 353 to the UI manager at every step.
    virtual void Animate(float seconds);
    // x = from + (to - from) * t truncated toward zero, the y kept.
    void SlideX(int32_t from, int32_t to, float t);

    int32_t IsRunning() const;
    float GetElapsed() const;
    int32_t GetWidth() const;
    int32_t IsMessageShown() const;

  private:
    void MoveToX(int32_t x);

    int32_t m_bRunning; // sliding in and showing; 0 while sliding out
    float m_fElapsed;
    int32_t m_nWidth;
    int32_t m_bMessageShown;
};
