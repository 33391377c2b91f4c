// VaIGameCallbacks: what the 3D library asks of the game while it draws, handed over in VaINITINFO.
// The game owns the object and keeps it for the library's life.
#pragma once

#include "VaMathFwd.h"
#include "VaMatrix4.h"

#include <cstdint>
#include <string>
#include <vector>

class IDirect3DDevice9;
class KoCIRD;
class QxIObject;
class VaCSprite;
class VaCTexture;

// A camera's view as the game keeps it: the eye, its axes (U right, V up, N the view direction),
// each x, y, z, and the frustum (vertical field of view in degrees, near and far planes).
struct VACAMERAVIEW
{
    float vEye[3];
    float vU[3];
    float vV[3];
    float vN[3];
    float fFov;
    float fNear;
    float fFar;
};

// A motion of a character's queue as its twin takes it: a motion command (kind 0: the engine
// message number and its parameter) or a typed motion (kind 1: its type in nMotion and its id).
// The move information of a walk with its destination (motion 102), as the game keeps it: 44
// bytes, fields in order.
struct VAMOVEINFO
{
    int32_t nPathFind; // 1: find a path to the destination, else straight on
    int32_t bHasStart;
    float vStart[3];
    float vDest[3];
    int32_t nMotion;
    int32_t bHasSpeed;
    float fSpeedRate; // multiplier of the walking speed
};
static_assert(sizeof(VAMOVEINFO) == 44, "the move information is 44 bytes");

struct VACHARMOTION
{
    int32_t nKind;
    int32_t nMotion;
    int32_t nParam;
    int32_t nID;
};

// A character's speech balloon as its twin draws it: the state (0 hidden, 1 waiting, 2 shown,
// 3 fading), its transparency and scale, the point over the head and the lines in use, oldest
// first (text of the system code page, each ended by a zero).
struct VASPEECHBALLOON
{
    enum
    {
        LINE_COUNT = 5,
        LINE_SIZE = 32
    };
    int32_t nState;
    float fAlpha;
    float fScale;
    float vPosition[3];
    int32_t nLineCount;
    char szLines[LINE_COUNT][LINE_SIZE];
};

// The ground's answers to footsteps as the footstep manager's twin (type 57) draws them: a ripple
// on water (its centre, age in seconds, opacity 0 to 1 and size) and a footprint (its four corners
// on the ground, the footstep's value, age, opacity 0 to 255 and the index of its track texture).
// The fields keep the order of the game's records.
struct VAGROUNDRIPPLE
{
    float vPosition[3];
    float fAge;
    float fOpacity;
    float fSize;
};

struct VAGROUNDTRACK
{
    float vCorners[4][3];
    int32_t nValue;
    float fAge;
    int32_t nOpacity;
    int32_t nTexture;
};

// An item model of an avatar as render message 43 gives it (value 2 with value 1 0): a premium item
// (1) or a belonging (0), its item type and the reinforce-stone effect it shows (0 none).
struct VAITEMMODEL
{
    int32_t bGlint;
    int32_t nItemType;
    int32_t nStoneEffect;
};

// An overlay entry of the monster-info manager as its twin (type 64) draws it, in the order of the
// game's record: what it shows (class type, -1 nothing) and of what id, its time and height, the
// flags the projection set for a hit-point bar and a name, the hit points, the name (system code
// page, zero-terminated), the name's ARGB colour and the projected screen position.
struct VAMONSTERINFO
{
    enum
    {
        NAME_SIZE = 88
    };
    int32_t nClassType;
    int32_t nID;
    float fTime;
    float fHeight;
    int32_t bShowHP;
    int32_t bShowName;
    int32_t nHP;
    int32_t nMaxHP;
    char szName[NAME_SIZE];
    uint32_t dwColor;
    int32_t nScreenX;
    int32_t nScreenY;
};

// The console's panel as its twin (type 37) draws it: the top-left corner where it stands now (it
// slides down from above the screen), its size, the font height and line pitch of its text, and
// its lines in order, the edit line last (system code page).
struct VACONSOLEPANEL
{
    float fX;
    float fY;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nFontHeight;
    int32_t nLineHeight;
    std::vector<std::string> lines;
};

class VaIGameCallbacks
{
  public:
    // The active camera of the camera manager whose twin asks; 0 (view untouched) when it has none.
    virtual int GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view) = 0;
    // The game's archive of an index (its data archives: 20 holds the UI's pictures); null when it
    // has none. The library reads files through it and never keeps an entry open.
    virtual KoCIRD *GetArchive(int index);
    // For the item drag manager whose twin (type 40) draws: the icon held while something is
    // dragged (null: nothing to draw) and the pointer position (0 when there is no manager).
    virtual VaCTexture *GetDragTexture(QxIObject *dragMgr);
    virtual int GetDragMousePos(QxIObject *dragMgr, int &x, int &y);
    // An engine message (no values) posted to the object of a twin, as the map's twin tells its
    // map that the visual side has loaded (78).
    virtual void PostObjectMsg(QxIObject *object, int msg, int param);
    // An engine message posted to the object of a twin with a transform (the creation scene's
    // placement of the avatar, 288).
    virtual void PostObjectXform(QxIObject *object, int msg, const VaMatrix4 &xform);
    // A screen holder whose twin (type 36) draws: the holder draws its screen with the library's
    // sprite, once a frame after the scene.
    virtual void RenderControl(QxIObject *control, VaCSprite *sprite);

    // Scene objects: the world transform (0 for an object without one) and its change by the
    // twin that places and turns the object.
    virtual int GetWorldXform(QxIObject *object, VaMatrix4 &xform);
    virtual void SetWorldXform(QxIObject *object, const VaMatrix4 &xform);
    // Characters (twins of types 25 to 29), each call given the engine object the twin was made
    // for. Its class type and sort value (gender or shell id); 0 for an object that is not one.
    virtual int GetCharacterKey(QxIObject *character, int &classType, int &sort);
    // The executable motion in slot 0 or 1 of its motion state manager: 1 and the motion, 0 when
    // the slot holds none. ExecuteMotion reports the motion of the slot carried out.
    virtual int TakeMotion(QxIObject *character, int slot, VACHARMOTION &motion);
    virtual void ExecuteMotion(QxIObject *character, int slot);
    // A command to its motion state machine: 103 a walk ended, 126 a motion ended.
    virtual void ChangeMotionState(QxIObject *character, int command);
    // The sword tail of an attack; InitSwordTrace answers 1 when it was started.
    virtual int InitSwordTrace(QxIObject *character, unsigned long a, unsigned long b);
    virtual void FinishSwordTrace(QxIObject *character);
    // 1 inside the view, 2 outside, 0 not known (or not a character).
    virtual int GetSpaceScope(QxIObject *character);
    // For the map's twin: the loaded map's size in height samples (0 while there is none), its
    // tile size, and an object placed on it by object id: its world matrix and its model id; 0
    // (values untouched) when the map has no such object.
    virtual int GetMapSize(QxIObject *map, float &width, float &height);
    virtual int GetMapTileSize(QxIObject *map, float &tileSize);
    virtual int GetMapObjectXform(QxIObject *map, int objectID, VaMatrix4 &xform);
    virtual int GetMapObjectModel(QxIObject *map, int objectID, int &model);
    // Its speech balloon; 0 for an object that is not a character.
    virtual int GetSpeechBalloon(QxIObject *character, VASPEECHBALLOON &balloon);
    // An avatar's sign: 1 and its text (system code page, ended by a zero within size bytes) while
    // the avatar shows one; 0 otherwise.
    virtual int GetPicket(QxIObject *avatar, char *text, int size);
    // Another player's name plate: 1 and the text to draw over the avatar (system code page, ended
    // by a zero within size bytes) while the game shows other players' names; 0 otherwise.
    virtual int GetNamePlate(QxIObject *avatar, char *text, int size);
    // For the footstep manager's twin (type 57): its live ripples and footprints, oldest first,
    // replacing what the lists held; 0 (lists emptied) for an object that is not that manager.
    virtual int GetGroundEffects(QxIObject *movingMgr, std::vector<VAGROUNDRIPPLE> &ripples,
                                 std::vector<VAGROUNDTRACK> &tracks);
    // Avatars (twins of types 25 to 27). The models a detach block of render message 43 (value 1
    // is 1, the block in value 2) takes off: at most max descriptors into models, how many.
    virtual int ListItemModels(QxIObject *avatar, const void *block, VAITEMMODEL *models, int max);
    // An item model attached to the twin (1) or detached from it (0).
    virtual void LoadedItem(QxIObject *avatar, int loaded, const VAITEMMODEL &model);
    // Each frame the twin draws the avatar in view: the avatar draws its items' decoration effects
    // with the device, the camera matrix to draw them with and the one to restore afterwards.
    virtual void RenderItemEffect(QxIObject *avatar, IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore);
    // A take motion (122 to 124) reached one of its key frames: the carried or pushed object's
    // step moves on.
    virtual void GoNextTakeObjectState(QxIObject *character);
    // For the monster-info manager's twin (type 64), once a frame before it draws: the manager
    // projects its entries for this frame, then gives the hit entries, the target and the object
    // under the pointer, in that order, replacing what the list held (0 and an empty list for an
    // object that is not that manager).
    virtual void GenerateMonsterInfos(QxIObject *monsterInfoMgr);
    virtual int GetMonsterInfos(QxIObject *monsterInfoMgr, std::vector<VAMONSTERINFO> &infos);
    // For the console's twin (type 37), once a frame after the drag icons: the panel while it
    // shows on the screen, sliding or still; 0 (nothing drawn) while it is hidden or for an object
    // that is not the console.
    virtual int GetConsolePanel(QxIObject *console, VACONSOLEPANEL &panel);
    // Walking: may the map cell be walked, the ground height at a point, the move information of
    // the walk (102) in a slot of the character's queue (0 without one), and an engine message
    // handed to the character (the footsteps, 96, with the foot's matrix in value 2; the arrival,
    // 140 with 103).
    virtual int IsMovableCell(int x, int z);
    virtual float GetGroundHeight(float x, float z);
    virtual int GetMoveInfo(QxIObject *character, int slot, VAMOVEINFO &info);
    virtual void SendCharacterMsg(QxIObject *character, int msg, int param, uintptr_t value1, uintptr_t value2);

  protected:
    ~VaIGameCallbacks() = default;
};

// A game without archives or a drag manager: the library loads no files and draws no drag icon.
inline KoCIRD *VaIGameCallbacks::GetArchive(int)
{
    return nullptr;
}
inline VaCTexture *VaIGameCallbacks::GetDragTexture(QxIObject *)
{
    return nullptr;
}
inline int VaIGameCallbacks::GetDragMousePos(QxIObject *, int &, int &)
{
    return 0;
}
inline void VaIGameCallbacks::PostObjectMsg(QxIObject *, int, int)
{
}
inline void VaIGameCallbacks::PostObjectXform(QxIObject *, int, const VaMatrix4 &)
{
}
inline void VaIGameCallbacks::RenderControl(QxIObject *, VaCSprite *)
{
}
// A game without characters: no object has a transform, a motion or a view.
inline int VaIGameCallbacks::GetWorldXform(QxIObject *, VaMatrix4 &)
{
    return 0;
}
inline void VaIGameCallbacks::SetWorldXform(QxIObject *, const VaMatrix4 &)
{
}
inline int VaIGameCallbacks::GetCharacterKey(QxIObject *, int &, int &)
{
    return 0;
}
inline int VaIGameCallbacks::TakeMotion(QxIObject *, int, VACHARMOTION &)
{
    return 0;
}
inline void VaIGameCallbacks::ExecuteMotion(QxIObject *, int)
{
}
inline void VaIGameCallbacks::ChangeMotionState(QxIObject *, int)
{
}
inline int VaIGameCallbacks::InitSwordTrace(QxIObject *, unsigned long, unsigned long)
{
    return 0;
}
inline void VaIGameCallbacks::FinishSwordTrace(QxIObject *)
{
}
inline int VaIGameCallbacks::GetSpaceScope(QxIObject *)
{
    return 0;
}
inline int VaIGameCallbacks::GetMapSize(QxIObject *, float &, float &)
{
    return 0;
}
inline int VaIGameCallbacks::GetMapTileSize(QxIObject *, float &)
{
    return 0;
}
inline int VaIGameCallbacks::GetMapObjectXform(QxIObject *, int, VaMatrix4 &)
{
    return 0;
}
inline int VaIGameCallbacks::GetMapObjectModel(QxIObject *, int, int &)
{
    return 0;
}
inline int VaIGameCallbacks::GetSpeechBalloon(QxIObject *, VASPEECHBALLOON &)
{
    return 0;
}
inline int VaIGameCallbacks::GetPicket(QxIObject *, char *, int)
{
    return 0;
}
inline int VaIGameCallbacks::GetNamePlate(QxIObject *, char *, int)
{
    return 0;
}
inline int VaIGameCallbacks::GetGroundEffects(QxIObject *, std::vector<VAGROUNDRIPPLE> &ripples,
                                              std::vector<VAGROUNDTRACK> &tracks)
{
    ripples.clear();
    tracks.clear();
    return 0;
}
// A game without avatars: no block lists a model, no model is reported, nothing is drawn.
inline int VaIGameCallbacks::ListItemModels(QxIObject *, const void *, VAITEMMODEL *, int)
{
    return 0;
}
inline void VaIGameCallbacks::LoadedItem(QxIObject *, int, const VAITEMMODEL &)
{
}
inline void VaIGameCallbacks::RenderItemEffect(QxIObject *, IDirect3DDevice9 *, VaMatrix4 &, VaMatrix4 &)
{
}
inline void VaIGameCallbacks::GoNextTakeObjectState(QxIObject *)
{
}
// A game without the monster-info manager: nothing to project or draw.
inline void VaIGameCallbacks::GenerateMonsterInfos(QxIObject *)
{
}
inline int VaIGameCallbacks::GetMonsterInfos(QxIObject *, std::vector<VAMONSTERINFO> &infos)
{
    infos.clear();
    return 0;
}
// A game without a console: no panel to draw.
inline int VaIGameCallbacks::GetConsolePanel(QxIObject *, VACONSOLEPANEL &)
{
    return 0;
}
// A game without terrain: every cell may be walked, the ground is at 0, no walk has information
// and no message reaches a character.
inline int VaIGameCallbacks::IsMovableCell(int, int)
{
    return 1;
}
inline float VaIGameCallbacks::GetGroundHeight(float, float)
{
    return 0.0f;
}
inline int VaIGameCallbacks::GetMoveInfo(QxIObject *, int, VAMOVEINFO &)
{
    return 0;
}
inline void VaIGameCallbacks::SendCharacterMsg(QxIObject *, int, int, uintptr_t, uintptr_t)
{
}
