// The field operations and the events that load a field. RaCLoadMapEvent is the base of the
// loading events and holds the operations (load, unload, place the grid and the avatar, clear the
// older events, destroy the scene's characters); one static instance of it exists, on which the
// free functions below act. RaCFieldLoadingStart takes the player from one field to another with
// a fade-out and a fade-in (or, when the map cannot be loaded, gives the avatar back and abandons
// the field); RaCFieldInfoDone closes the loading of a field's information.
#pragma once

#include "RaCPooledEvent.h"
#include "RaCSkillData.h"
#include "RaCReceivedMsgEvent.h"

#include <cstdint>

class RaCLoadMapEvent : public RaCEvent
{
  public:
    enum
    {
        CODE_FIELD_LOADED = 78,
        // The terrain's answer when the field's map cannot be loaded (no engine message has it).
        CODE_FIELD_LOAD_FAILED = 1078,
        CODE_FADE_DONE = 136,
        CODE_SKILL_MOTION = 138,
        CODE_SKILL_MOTION_END = 139
    };

    int GetKind() override;
    KoStr *GetName(KoStr *name) override;
    int Update() override;

    // Makes the field current and loads it (see ChangeField below); same: 1 when it was current.
    void ChangeField(int fieldID, int force, int *same, int eventID);

    static RaCLoadMapEvent &GetInstance();
};

// 1 when the field was already current. The field is loaded, then my avatar placed at (x, y).
int ChangeField(int fieldID, int force, int x, int y, int eventID);
// The field is unloaded when one is loaded.
void LeaveField();
// The scene grid is switched on and centred on the cell; the request sender keeps the cell.
void SettleMyAvatar(int x, int y);
void SetMyAvatarPosition(int x, int y);
// Called from inside the Update of the event being updated: the events made before it end, the
// triggers and the skill effects are unloaded.
void ClearFieldActivity();
// Every avatar, monster and NPC but my avatar (and the hair-shop preview) is destroyed; the server
// object forgets every server id but mine.
void DestroySceneCharacters();
// The field's map cannot be loaded, and the server holds the player in that field: logged, the
// connection is closed and the game goes back to the login screen as when the connection is lost.
void AbandonField();

class RaCFieldLoadingStart : public RaCPooledEvent<RaCFieldLoadingStart, RaEventTypeID("RaCFieldLoadingStart"),
                                                   RaCReceivedMsgEvent<RaCLoadMapEvent, 156>>
{
  public:
    enum
    {
        MSG_NUMBER = 156,
        FADE_OUT_SKILL = 100002,
        FADE_IN_SKILL = 100001
    };

    void Start() override;
    int Update() override;
    void OnMessage(int code, intptr_t value) override;
    void Cancel() override;

    int GetState() const
    {
        return m_nState;
    }
    int IsLoaded() const
    {
        return m_bLoaded;
    }

  private:
    // 336 with 1 and 104 with 5 to the actor, my avatar.
    void GiveAvatarBack();

    int32_t m_nState = 0;
    RaCSkillData m_SkillData;
    int32_t m_bLoaded = 0;
    float m_fElapsed = 0.0f;
};

class RaCFieldInfoDone : public RaCPooledEvent<RaCFieldInfoDone, RaEventTypeID("RaCFieldInfoDone"),
                                               RaCReceivedMsgEvent<RaCLoadMapEvent, 169>>
{
  public:
    enum
    {
        MSG_NUMBER = 169
    };

    // In an episode the player's activity is free again.
    void Finish() override;
    int Update() override;
};
