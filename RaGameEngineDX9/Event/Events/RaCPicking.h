// RaCPicking: turns what lies under the mouse into the player's action. The picking manager sends
// engine message 75 with a PICKING_INFO record for every mouse message and its periodic re-pick;
// the event decides in its one Update and carries out nothing itself: walks go to the event
// manager (98, the move event), attacks and skills to the player's avatar (134), turns to the
// avatar (110), and what is shown to the UI (-7), mouse (-9) and monster-info (-19) managers.
//
// Between events the decisions share one program-wide picking state (the reaction mode, the
// pending click the stop event carries out on arrival, the push flags, the request count and the
// skill-aiming flags); the free functions below serve the movement, trigger-action and loading
// events, the player's avatar and the UI. Main thread only.
#pragma once

#include "RaCPooledEvent.h"
#include "RaIPick.h"

#include "VaVector3.h"

#include <cstdint>

class RaCCharacter;
class RaCMyAvatar;
class RaCTrHMapNvMesh;
class RaCTrLogicalObject;
struct RaSAutoRoute;

// The reaction mode: what the avatar is doing for the last click.
enum RaPICKING_MODE : int32_t
{
    RaPICK_NONE = 0,
    RaPICK_TAKE_UP = 1,   // walking to take up an object
    RaPICK_PUT_DOWN = 2,  // walking to put the carried object down
    RaPICK_PUSH_WALK = 3, // walking to push an object
    RaPICK_PUSH_REQ = 4,  // push requested
    RaPICK_PUSHING = 5,
    RaPICK_WINDOW = 6, // walking to an object of kind 2
    RaPICK_AIMING = 7  // skill aiming
};

// The one picking state; everything starts at 0.
struct RaPICKINGSTATE
{
    int32_t reactionMode;
    PICKING_INFO pendingClick; // bPicked 0 while none waits
    VaVector3 dropPoint;
    int32_t pushRequested;
    int32_t requestCount; // push requests sent and not yet answered
    int32_t moved;        // a mouse move came after the last right press
    int32_t skillClick;   // from the firing press to the next left release
};

// The player's avatar (game detail 0), the current map (game detail 3) and the player's automatic
// travel route (the avatar's interaction record in UI object slot 14); null while absent.
RaCMyAvatar *GetPickingAvatar();
RaCTrHMapNvMesh *GetPickingMap();
RaSAutoRoute *GetAutoRoute();

RaPICKINGSTATE &GetPickingState();
void ResetPickingState(int withCount);
void SetPickingState(int mode);
void EndPickingAction();
int IsSkillAiming();
int IsPickValid(const PICKING_INFO *record);
void StartSkillAiming(int slot);
void StartNpcDialog(int npcID);

class RaCPicking : public RaCPooledEvent<RaCPicking, RaEventTypeID("RaCPicking")>
{
  public:
    enum
    {
        MSG_PICKING = 75,
        CLASS_UI = 12,
        CLASS_MY_AVATAR = 30,
        CLASS_AVATAR = 31,
        CLASS_MONSTER = 33,
        CLASS_NPC = 34,
        CLASS_GROUND = 36,
        CLASS_OBJECT = 47
    };

    RaCPicking();
    int Update() override;

    // The UI's and the loading event's skill aiming, shared with the free function.
    static void CancelSkillAiming();
    static void EnterSkillAiming();

  private:
    void FilterPick(PICKING_INFO &record);
    void OnNoHit();
    void DropDraggedItem();
    void Decide(int autoAttack);
    void ClickByMode();
    void Click();
    void PrimaryClick();
    void SecondaryClick();
    void ObjectPrimaryClick();
    void CarryClick();
    void CheckPushHold();
    void CheckPushRelease();
    int IsPrimary() const;
    int IsSecondary() const;
    int IsRelease() const;
    void RequestMove(float x, float y, float z, int param, int value2);
    void RequestAttack(int mode);
    void ClampAimPoint();
    void AimClick();
    void UpdatePickCursor();
    void SendUIClick(int msg, int post);
    void ContextMenu();

    RaCCharacter *HitCharacter() const;
    RaCTrLogicalObject *HitObject() const;

    PICKING_INFO *m_pHit;
    int32_t m_nButtonScheme;
    int32_t m_bEnemy;
    int32_t m_bAttackable;
    int32_t m_bDropClick;
    int32_t m_bKeepClick;
};

// What the stop event needs of a cell and an object: 1 when the cell lies on the object's cells.
int FindPutDownCell(RaCCharacter *avatar, int a, int b, int *x, int *z);
