// RaCGameAnteroomReplyFrame: the popup of the lobby page that asks whether a waiter is to be kicked
// out of the room, and sends the answer: yes, no, or by itself "no answer" once 5 seconds have
// passed. The wait-room process empties, fills and shows it, only for a waiter the user list knows.
#pragma once

#include "RaCFrameCommon.h"

#include "KoTimer.h"

#include <cstdint>

class RaCGameAnteroomReplyFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        ID_TEXT = 78592,
        ID_YES = 78595,
        ID_NO = 78596,
        TEXT_KICK_QUESTION = 1509,
    };

    static MClassRecord s_Class; // "RaCGameAnteroomReplyFrame", class id 0x2087036, made from page data

    RaCGameAnteroomReplyFrame();
    ~RaCGameAnteroomReplyFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Group 7, its page's ("Lobby.mpd"): the page's load makes it hidden, its unload destroys it.
    int GetGroup() override;

    // Centred on the screen, order 110, hidden, then emptied.
    void InitFrame() override;
    // Every edit box empty.
    void ResetFrame() override;
    // The time-out while shown.
    void OnUpdate() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The question about the waiter, and the clock started; the caller shows the frame.
    void ShowKickQuestion(const char *name);
    bool IsAsking() const;

  private:
    void Answer(int answer);

    KoTimer m_Timer;
    bool m_bAsking = false; // a question waits for its one answer
};
