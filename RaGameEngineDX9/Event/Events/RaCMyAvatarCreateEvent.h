// The player's own character: RaCMyCharInfoNTF takes the server's description of it, which comes
// each time it enters a field; RaCMyAvatarCreateEvent (one static instance, never started) makes
// the avatar and the world's objects the first time and sets them up again later - EnterWorld for
// play in a field, EnterStage for the character screens after login, where the avatar stands on a
// stage.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCReceivedMsgEvent.h"

#include <cstdint>

class RaCSvrEventBase;

class RaCMyCharInfoNTF
    : public RaCPooledEvent<RaCMyCharInfoNTF, RaEventTypeID("RaCMyCharInfoNTF"), RaCReceivedMsgEvent<RaCEvent, 155>>
{
  public:
    enum
    {
        MSG_NUMBER = 155
    };

    void Start() override;
    int Update() override;
};

class RaCMyAvatarCreateEvent : public RaCEvent
{
  public:
    RaCMyAvatarCreateEvent();

    int GetKind() override;
    KoStr *GetName(KoStr *name) override;
    int Update() override;

    // The avatar takes the character information (a MSG_GAME_CHAR_INFO_NTF, or another message:
    // no charge points); the first time the world's objects are made.
    void EnterWorld(RaCSvrEventBase *msg);
    // The avatar on the stage of the character screens, from the login answer, or cleared without
    // one (an account without a character).
    void EnterStage(RaCSvrEventBase *msg);

    int IsOnStage() const
    {
        return m_bOnStage;
    }
    int IsInWorld() const
    {
        return m_bInWorld;
    }
    // Back to the state of program start (the next run of a test).
    void Reset()
    {
        m_bOnStage = 0;
        m_bInWorld = 0;
    }

    static RaCMyAvatarCreateEvent &GetInstance();

  private:
    void AddFrameProcesses();

    int32_t m_bOnStage;
    int32_t m_bInWorld;
};
