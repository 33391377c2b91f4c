// The events that make characters come and go in the world, each playing its effect on the
// character: another player's character appears (RaCCharAppear) or leaves (RaCCharDisappear), a
// monster is born (RaCSpawn), an object is moved by a trigger (RaCUpdatePosition). The first three
// hold the server's received message from their start until they finish and give it back then.
#pragma once

#include "RaCEffectEvent.h"
#include "RaCPooledEvent.h"

class RaCSvrEventBase;

// The effect events that carry a received message (the first value of their engine message).
class RaCReceivedEffectEvent : public RaCEffectEvent
{
  public:
    void Finish() override;
    void Abandon() override;

  protected:
    // The received message of the event's engine message; null when it carries none.
    RaCSvrEventBase *GetReceived(int number) const;
    // Gives the received message back to its pool, once.
    void FreeReceived(int number);

  private:
    virtual int GetMessageNumber() const = 0;
    int32_t m_bFreed = 0;
};

class RaCCharAppear : public RaCPooledEvent<RaCCharAppear, RaEventTypeID("RaCCharAppear"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 157,
        SKILL_APPEAR = 100004
    };
    void Start() override;
    void Finish() override;
    int Update() override;
    int GetTargetID() override;

  private:
    int GetMessageNumber() const override;
    void Prepare();

    int32_t m_bAppearEffect = 0;
    int32_t m_bShowOnMinimap = 0;
    int32_t m_nMinimapIcon = 4;
};

class RaCCharDisappear
    : public RaCPooledEvent<RaCCharDisappear, RaEventTypeID("RaCCharDisappear"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 158,
        SKILL_WARP_OUT = 100002,
        SKILL_LEAVE = 100003
    };
    void Start() override;
    void Finish() override;
    int IsBlocking(RaCEvent *event) override;

  private:
    int GetMessageNumber() const override;
    void Prepare();

    int32_t m_bShowOnMinimap = 0;
};

class RaCSpawn : public RaCPooledEvent<RaCSpawn, RaEventTypeID("RaCSpawn"), RaCReceivedEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 95,
        SKILL_SPAWN_BASE = 200001
    };
    void Start() override;

  private:
    int GetMessageNumber() const override;
    void Prepare();
    // A known boss takes the new maximum HP, its HP rescaled to it.
    void UpdateBossHP(int localId, int newMax);
};

class RaCUpdatePosition : public RaCPooledEvent<RaCUpdatePosition, RaEventTypeID("RaCUpdatePosition"), RaCEffectEvent>
{
  public:
    enum
    {
        MSG_NUMBER = 90,
        SKILL_WARP_IN = 100001,
        SKILL_WARP_OUT = 100002
    };
    void Start() override;
    void Finish() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;

    int GetPhase() const;

  private:
    int32_t m_nPhase = 0;
};

// Whether a character of the server id shows on the minimap of an episode zone, by the minimap
// mode (game detail 13) and the teams.
int RaIsShownOnMinimap(int serverId);
