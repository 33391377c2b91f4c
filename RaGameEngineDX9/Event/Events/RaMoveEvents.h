// The movement events: the server's corrections and other characters' moves into the characters,
// and the player's avatar's own walks - sent to a point, walking by itself to a go target across
// fields through warps, and its arrival, where the click the player made before walking is carried
// out (talk to an NPC, take up, put down, push or stop pushing a map object, pull a lever, sit
// down, warp). Each event ends in the frame in which it starts.
#pragma once

#include "RaCPooledEvent.h"

class KoStr;
class RaCTrLogicalObject;

// Engine message 151: the server corrects a character's position.
class RaCPosCorrectNTF : public RaCPooledEvent<RaCPosCorrectNTF, RaEventTypeID("RaCPosCorrectNTF")>
{
  public:
    void Start() override;
    int Update() override;
    void Finish() override;
    void Abandon() override;
};

// Engine message 153: another player, a monster or an NPC starts to move.
class RaCOtherMove : public RaCPooledEvent<RaCOtherMove, RaEventTypeID("RaCOtherMove")>
{
  public:
    void Start() override;
    int Update() override;
    void Finish() override;
    void Abandon() override;
};

// Engine message 98: the player's avatar is sent to the point of a vector node.
class RaCMyMove : public RaCPooledEvent<RaCMyMove, RaEventTypeID("RaCMyMove")>
{
  public:
    int Update() override;
};

// Engine message 342: the player's avatar walks by itself to the go target of the parameter.
class RaCMyGoEvent : public RaCPooledEvent<RaCMyGoEvent, RaEventTypeID("RaCMyGoEvent")>
{
  public:
    int Update() override;
    // The go alarm's answer: code 1 the player cancels the route, 9 the alarm is removed; any other
    // code asks whether it is still active.
    static bool GoAlarmAnswer(int code, KoStr *listText, void *userData);
};

// Engine message 103: the player's avatar has stopped; its first value points at the stop point
// while the avatar's SendMsg runs, so the work is done in Start.
class RaCMyStop : public RaCPooledEvent<RaCMyStop, RaEventTypeID("RaCMyStop")>
{
  public:
    void Start() override;
    int Update() override;

  private:
    void ByClick(int stopX, int stopZ, float stopY);
    // 0: end with the click kept; 1: clear the click.
    int ObjectClick(RaCTrLogicalObject *object, int stopX, int stopZ, float stopY);
};

// The push steps by the avatar's take state; 1 when it handled a push state.
int ContinuePush(int mode);
// The reaction ends unless the player is aiming a skill.
void FinishReaction();
// 1 when the cell lies on the object's cells.
int IsCellOnObject(RaCTrLogicalObject *object, int x, int z);
