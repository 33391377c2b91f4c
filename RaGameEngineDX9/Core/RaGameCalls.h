// RaGAMECALLS: the calls of the global game API into classes that live in the game library's
// later folders (characters, picking, terrain, water, the environment and item tables, the hot
// keys) The core cannot name
// those classes, so the library fills this table beside its class table; an empty entry stands for
// an object that does not exist, and the API then gives its absent-object answer. The core's tests
// fill the table with doubles of their own.
#pragma once

#include "Platform/Base/WinDef.h"
#include "VaMatrix4.h"
#include "VaVector2.h"
#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class IDirect3DDevice9;
class QxIObject;
class RaCItemInventory;
class RaCObject;
class RaIPick;
class VaCSprite;
class VaCTexture;
template <class T> class KoArray;

struct RaAVATARINFO;
struct RaITEMINFO;
struct RASTATEFFECTINFO;
struct RAUSINGBIEFFECTINFO;
struct RaPOS;
struct VACAMERAVIEW;
struct VACHARMOTION;
struct VAITEMMODEL;
struct VASPEECHBALLOON;
struct VAGROUNDRIPPLE;
struct VAGROUNDTRACK;
struct VAMONSTERINFO;

struct RaGAMECALLS
{
    // Characters: 1 for a character (class type 28 or derived); its name, motion state and
    // abnormal-state bits; a monster's boss value.
    int (*pfnIsCharacter)(QxIObject *object);
    const char *(*pfnGetCharacterName)(QxIObject *character);
    int (*pfnGetCurState)(QxIObject *character);
    unsigned long (*pfnGetAbnormalState)(QxIObject *character);
    int (*pfnGetBossValue)(QxIObject *monster);
    // What the 3D library's twin of a character asks of it: the motion in slot 0 or 1 of its
    // queue and that motion carried out, a command to its state machine, its sword tail and its
    // space scope, its speech balloon.
    int (*pfnTakeCharacterMotion)(QxIObject *character, int slot, VACHARMOTION &motion);
    void (*pfnExecuteCharacterMotion)(QxIObject *character, int slot);
    void (*pfnChangeCharacterMotion)(QxIObject *character, int command);
    int (*pfnInitSwordTrace)(QxIObject *character, unsigned long a, unsigned long b);
    void (*pfnFinishSwordTrace)(QxIObject *character);
    int (*pfnGetSpaceScope)(QxIObject *character);
    // A character lets go of the object it carries when it is the one of that id; an empty entry
    // does nothing.
    void (*pfnResetTakeObjectID)(QxIObject *character, int objectID);
    int (*pfnGetSpeechBalloon)(QxIObject *character, VASPEECHBALLOON &balloon);
    // My avatar.
    int (*pfnGetPotion)(RaCObject *avatar);
    void (*pfnGetHPInfo)(RaCObject *avatar, int &hp, int &maxHP);
    void (*pfnLoadCurrentWeaponBlow)(RaCObject *avatar);
    void (*pfnStartGeneralEffect)(RaCObject *avatar);
    // The inventory's weapon skill: the hot keys' skill page of a weapon type (skill 0 empties it)
    // and the skill manager's battle skill loading.
    void (*pfnSetWeaponBlowSkill)(int weaponType, int skill);
    void (*pfnLoadBattleSkill)(int skill);
    // The console's "loadskill" and "unloadskill": the skill manager loads (unloads) all attack
    // skills, then all abnormal-state skills; 0 while there is no skill manager.
    int (*pfnLoadConsoleSkills)();
    int (*pfnUnloadConsoleSkills)();
    // The picking manager; null entries while it does not exist.
    void (*pfnRegisterPick)(RaIPick *pick);
    void (*pfnUnregisterPick)(RaIPick *pick);
    // The terrain: the height query with its three outputs, logical objects, the movable test,
    // the shadow, the camera-in-water mark and the fog.
    float (*pfnGetTerrainHeight)(RaCObject *terrain, const VaVector3 &point, int &found, int &attribute, int &value);
    void (*pfnSetLogicalObjectPos)(RaCObject *terrain, int index, const VaVector3 &position);
    void (*pfnGetLogicalObjectPos)(RaCObject *terrain, int index, VaVector3 &position);
    void (*pfnSetLogicalObjectPickable)(RaCObject *terrain, int index, int pickable);
    void (*pfnGetLogicalObjectPickable)(RaCObject *terrain, int index, int *pickable);
    int (*pfnIsMovableTerrain)(RaCObject *terrain, int x, int y);
    void *(*pfnGetTerrainShadow)(RaCObject *terrain);
    VaVector2 (*pfnGetMapSize)(RaCObject *terrain);
    void (*pfnSetTerrainCameraInWater)(RaCObject *terrain, int inWater);
    void (*pfnRestoreTerrainFog)(RaCObject *terrain);
    // The water object.
    int (*pfnGetWaterHeight)(RaCObject *water, int column, int row, float &height);
    void (*pfnSetWaterCameraInWater)(RaCObject *water, int inWater);
    void (*pfnRenderWater)(RaCObject *water);
    // The environment table: the current field (-1 for none) and a field's folder and display
    // names (0 when no field has the id).
    int (*pfnGetCurFieldID)();
    void (*pfnSetCurFieldID)(int id);
    int (*pfnFindField)(int id, const char **folder, const char16_t **displayName);
    // The item table's skill area: its cells aimed along an axis and along a diagonal; 0 when no
    // area has the id.
    int (*pfnFindAreaInfo)(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal);
    // The frame step: the server object's dispatch of what the links received, and the event
    // manager's freeing of the events that ended.
    void (*pfnServerProcess)();
    void (*pfnEventsFrameEnd)();
    // The game window's messages: the UI manager's IME object (1 when it took the message; null
    // entry while the UI manager or its IME object does not exist) and the key handler of its
    // in-game page.
    int (*pfnIMEWndProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void (*pfnInGamePageKey)(int key, int down);
    // The UI manager's UI movie of the index (0 to 4) plays the number (-1: its own); null entry
    // while the UI manager's class does not exist.
    void (*pfnSendToView)(int index, int value);
    // The community UI: a line in the colour (0xRRGGBB) added to every chat log.
    void (*pfnAddChatMsgToAllLogs)(const char *text, DWORD color);
    // The movies: the full-screen fade's timer, paused while a movie starts (UI core); the mode
    // flag of an episode by id (the environment table; 0 when no episode has the id); the request
    // sender's revival requests (1 when sent); my avatar's face type, which its own set-up sends
    // with render message 52.
    void (*pfnPauseFadeTimer)();
    void (*pfnResumeFadeTimer)();
    int (*pfnFindEpisodeMode)(int episodeID, int *mode);
    int (*pfnRequestEpisodeStartRevival)();
    int (*pfnRequestSchoolRevival)();
    int (*pfnGetFaceType)(RaCObject *avatar);
    // The own avatar's item inventory, which the server object keeps for its offline answers;
    // null entry while the own avatar's class does not exist.
    RaCItemInventory *(*pfnGetOwnInventory)(QxIObject *avatar);
    // The own avatar's state word (0 when it is free to act); 0 while the own avatar's class does
    // not exist, 1 with the state.
    int (*pfnGetOwnAvatarState)(QxIObject *avatar, int32_t *state);
    // An avatar's picket: its shown flag and its text (cut to size - 1 bytes, zero-terminated); 0 for
    // another object, and while the avatar's class does not exist.
    int (*pfnGetPicket)(QxIObject *avatar, int32_t *shown, char *text, int size);
    // Another player's name plate as the scene draws it over the avatar: "title name", or the name
    // without a title (cut to size - 1 bytes, zero-terminated); 0 while game option 17 (show other
    // players' names) is off, for the own avatar and another object, and while the avatar's class
    // does not exist.
    int (*pfnGetNamePlate)(QxIObject *avatar, char *text, int size);
    // Another player's character for its information popup and context menu: an avatar's display
    // record and inventory (null for another object) and a character's server id (0 for another
    // object). Null entries while the characters' classes do not exist.
    const RaAVATARINFO *(*pfnGetAvatarDispInfo)(QxIObject *avatar);
    int (*pfnGetCharacterServerID)(QxIObject *character);
    RaCItemInventory *(*pfnGetAvatarInventory)(QxIObject *avatar);
    // The own continue movie's mark that it asked for a revival, set by the request sender
    // before a revival request goes.
    void (*pfnSetMyContinueMovieRequested)(int requested);
    // The hot keys' notices to the server through the request sender (1 when sent; 0 while there
    // is no sender) and their use of a belonging: equip (flag 1) or strip (flag 0), 1 when the
    // request was sent.
    int (*pfnSendHotKeySetNtf)(int slot, int kind, const RaITEMINFO *item);
    int (*pfnSendSkillHotKeySetNtf)(int index, int page, int skillId);
    int (*pfnRequestUseItem)(RaITEMINFO *item, int flag);
    // The UI manager's object slots (0 to 15), through which records are published to the user
    // interface (the camera manager's slot 15: kind 5 and the active camera's view direction); while
    // there is no UI manager a publication is dropped.
    void (*pfnSetUIObjectSlot)(int slot, int kind, const void *pointer);
    void (*pfnClearUIObjectSlot)(int slot);
    // Their readers: the 32-bit value, the first byte and the pointer of a slot (0 or null for an
    // empty slot, an index outside 0 to 15 or while there is no UI manager).
    int (*pfnGetUIObjectSlot)(int slot);
    uint8_t (*pfnGetUIObjectSlotFlag)(int slot);
    const void *(*pfnGetUIObjectSlotValue)(int slot);
    // The item drag manager: the dragged record (the caller's; null: the drag ends) and its icon
    // and the pointer for the 3D library's twin of the manager (null, 0 while there is no manager).
    void (*pfnSetDragItem)(const RaITEMINFO *item);
    const RaITEMINFO *(*pfnGetDragItem)();
    VaCTexture *(*pfnGetDragTexture)(QxIObject *dragMgr);
    int (*pfnGetDragMousePos)(QxIObject *dragMgr, int &x, int &y);
    // The map object (RaCTrHMapNvMesh) has its twin recompute what is visible after a view change.
    void (*pfnUpdateVisibility)(QxIObject *map);
    // For the map's twin: the map's tile size (0 without a map), and the world matrix and model id
    // of an object placed on the map (0 without the object).
    int (*pfnGetMapTileSize)(QxIObject *map, float &tileSize);
    int (*pfnGetMapObjectXform)(QxIObject *map, int objectID, VaMatrix4 &xform);
    int (*pfnGetMapObjectModel)(QxIObject *map, int objectID, int &model);
    // The camera manager's active camera's eye, axes and frustum for the 3D library's twin of that
    // manager (0 when no camera is active); null entry while the camera manager's class does not
    // exist.
    int (*pfnGetCameraView)(QxIObject *cameraManager, VACAMERAVIEW &view);
    // The screen holder (RaCControl) whose twin draws: its screen with the 3D library's sprite,
    // once a frame; nothing for an object that is no holder.
    void (*pfnRenderControl)(QxIObject *control, VaCSprite *sprite);
    // The player's avatar's active and passive stat effects and its SP reward type, for the stat
    // breakdown; null entries while the avatar's classes do not exist (the effects then count 0).
    const std::vector<RASTATEFFECTINFO> *(*pfnGetStatEffectInfo)(QxIObject *avatar);
    const std::vector<RASTATEFFECTINFO> *(*pfnGetPassiveStatEffectInfo)(QxIObject *avatar);
    int (*pfnGetSpRewardType)(QxIObject *avatar);
    // The skill manager's terrain effects of a map: a skill's loading, an effect started and
    // stopped by owner and skill at a world transform (a kind-1 request whose actor and target
    // stand there, speed 1.0), and the unloading of every terrain skill. Null entries while the
    // skill manager's class does not exist; the map then skips its effects.
    void (*pfnLoadTerrainSkill)(int skill);
    void (*pfnActivateTerrainSkill)(int owner, int skill, const VaMatrix4 &world);
    void (*pfnStopTerrainSkill)(int owner, int skill, const VaMatrix4 &world);
    void (*pfnUnloadAllTerrainSkill)();
    // The monster table's hunted monsters of a field, in table order; 0 when the field has no row.
    int (*pfnFindMonFieldInfo)(int fieldID, const std::vector<int32_t> **monsters);
    // The console's "playmovie" and "stopmovie" through the trigger manager: its real-time movie
    // plays the kind and number, or stops; 0 while there is no trigger manager.
    int (*pfnPlayTriggerMovie)(int kind, int number);
    int (*pfnStopTriggerMovie)();
    // The alarm-message manager: a message of the type with title and text, kept in its list when
    // keep is set, shown for the milliseconds; and all of them hidden. Null entries while it does
    // not exist; the trigger actions then skip them.
    void (*pfnShowAlarmMessage)(int type, const char *title, const char *text, int keep, int milliseconds);
    void (*pfnHideAllAlarmMessage)();
    // The footstep manager's live ripples and footprints for its twin (0 and empty lists for an
    // object that is not that manager); null entry while its class does not exist.
    int (*pfnGetGroundEffects)(QxIObject *movingMgr, std::vector<VAGROUNDRIPPLE> &ripples,
                               std::vector<VAGROUNDTRACK> &tracks);
    // What the 3D library's twin of an avatar asks of it: the item models a detach block of render
    // message 43 lists (at most max; how many), an item model attached (1) or detached (0), and the
    // drawing of its items' decoration effects.
    int (*pfnListItemModels)(QxIObject *avatar, const void *block, VAITEMMODEL *models, int max);
    void (*pfnLoadedItem)(QxIObject *avatar, int loaded, const VAITEMMODEL &model);
    void (*pfnRenderItemEffect)(QxIObject *avatar, IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore);
    // A character's take step moved on by its twin's key frame; null while the character's class
    // does not exist.
    void (*pfnGoNextTakeObjectState)(QxIObject *character);
    // The monster-info manager for its twin: its projection of the frame, then its hit entries,
    // target and object under the pointer (0 and an empty list for an object that is not that
    // manager); null entries while its class does not exist.
    void (*pfnGenerateMonsterInfos)(QxIObject *monsterInfoMgr);
    int (*pfnGetMonsterInfos)(QxIObject *monsterInfoMgr, std::vector<VAMONSTERINFO> &infos);
    // What the item-use requests and the offline answers ask of the own avatar; null entries while
    // its classes do not exist, and the requests are then refused. 1 when a general potion may be
    // used now; the base attack skill of an attack index (1 with the skill); the kind of its current
    // skill reservation (1 with the kind, 0 for none; kinds 1 and 2 are pending); the note that a
    // weapon (a premium one with flag 1) of the item type is being taken off.
    int (*pfnIsEnableUseGeneralPotion)(QxIObject *avatar);
    int (*pfnGetBaseAttackSkillID)(QxIObject *avatar, int index, int32_t *skill);
    int (*pfnGetCurReserveKind)(QxIObject *avatar, int32_t *kind);
    void (*pfnSetSendStripWeaponReq)(QxIObject *avatar, int premium, int itemType);
    // The promotion tracker checks its stat conditions again after the player's avatar changed its
    // stat record; the premium shop manager takes the seven flags of the character information (a
    // present of premium currency, a present of products, and no history of premium currency, of
    // the present box, of received and of sent presents and of teases). Null entries while their
    // classes do not exist.
    void (*pfnCheckStatConditions)();
    void (*pfnSetGlintShopFlags)(const int32_t flags[7]);
    // The in-game input asks the own avatar for the finishing blow (nothing for another object).
    // The own avatar tells the user interface of an item notice (2: its passive effects changed
    // with the weapon); null entry while the effect events' class does not exist, and the notice
    // is then skipped.
    void (*pfnTryFinishBlow)(QxIObject *avatar);
    void (*pfnNotifyItemNotice)(int notice);
    // The login screens' background music through the trigger manager: a named piece plays, or the
    // music stops; and the render mode all characters share (RARENDER_MODE). Null entries while
    // the trigger manager's or the characters' classes do not exist; the screens then skip them.
    // Leaving the server also unloads the field's triggers.
    void (*pfnActChangeBGM)(const char *name);
    void (*pfnActStopBGM)();
    void (*pfnUnloadTrigger)();
    void (*pfnSetCharRenderMode)(int mode);
    // The game events' note that the player's items changed: the inventory window is refreshed,
    // with the main menu's when menu is set and the quest window's when quest is set, and the
    // promotion tracker checks its item conditions again.
    void (*pfnNotifyItemsChanged)(int menu, int quest);
    // The item the auction window holds as pending, which a received product brings into the
    // player's inventory; null while there is none or the commerce screens do not exist.
    const RaITEMINFO *(*pfnGetAuctionPendingItem)();
    // The picking event: its object action ended after the own avatar was put back, and its pending
    // target reset; null entries while its class does not exist.
    void (*pfnEndPickingAction)();
    void (*pfnResetPickingState)();
    // The in-game input asks the own avatar to sit down (on a chair with chair 1) or stand up, and
    // whether a chat motion may start now (0 for another object).
    void (*pfnTrySit)(QxIObject *avatar, int chair);
    int (*pfnIsMotionCommandEnable)(QxIObject *avatar);
    // The move information (44 bytes) of the walk (102) in a slot of a character's queue for its
    // twin; 0 for another entry or a size that is not the information's.
    int (*pfnGetCharacterMoveInfo)(QxIObject *character, int slot, void *info, size_t size);
    // The in-game control's calls into the own avatar (the seconds left of the worn premium part of
    // the item serial, low and high halves) and the game events' skill aiming (whether one is running; start it for a
    // slot, -1 cancels). Null entries while their classes do not exist; the control then skips the
    // step.
    float (*pfnGetUsingGlintPartRemainTime)(QxIObject *avatar, int serialLow, int serialHigh);
    int (*pfnIsSkillAiming)();
    void (*pfnStartSkillAiming)(int slot);
    // The alarm-message manager for the player's automatic travel route: an entry added (type,
    // icon kind, title, text, list text, show time in ms, active, owner callback, user data, extra;
    // its id), the list text of an entry (null for none), whether it is active, and its list text
    // replaced when answered. The owner callback gets the code and the entry's own list text. Null
    // entries while the manager does not exist; the route then runs without its alarm.
    int (*pfnAddAlmMsg)(int type, int icon, const char *title, const char *text, const char *listText, int showTime,
                        int active, bool (*owner)(int code, class KoStr *listText, void *userData), void *userData,
                        int extra);
    const char *(*pfnFindAlmMsg)(int id);
    bool (*pfnIsAlmMsgActive)(int id);
    void (*pfnMarkAlmMsgDone)(int id, const char *listText);
    // The alarm-message manager: an alarm with a picture (icon kind and key), kept in its list when
    // keep is set, shown for the milliseconds. Null entry while it does not exist; the game events
    // then skip the alarm.
    void (*pfnShowItemAlmMsg)(const char *text, int iconKind, int key, int keep, int milliseconds);
    // The own avatar's event-coupon flag (0 while coupon entry is blocked), written and read; the
    // reader answers 1 for another object. Null entries while its class does not have it.
    void (*pfnSetEventCouponFlag)(QxIObject *avatar, int flag);
    int (*pfnGetEventCouponFlag)(QxIObject *avatar);
    // The own avatar's world (server) name as the login answer gave it, narrow and at most 20 bytes;
    // null for another object. Null entry while the own avatar's class does not exist.
    const char *(*pfnGetWorldName)(QxIObject *avatar);
    // The world choice gives the own avatar the chosen world's name (cut to its 20 bytes by the
    // avatar); nothing for another object. Null entry while the own avatar's class does not exist.
    void (*pfnSetWorldName)(QxIObject *avatar, const char *name);
    // The own avatar's premium effects in use, which the premium shop's lists show; null for another
    // object. Null entry while the own avatar's class does not exist (the lists then show none).
    KoArray<RAUSINGBIEFFECTINFO> *(*pfnGetUsingGlintEffectList)(QxIObject *avatar);
};

extern RaGAMECALLS g_RaGameCalls;

// Logs "Game call <name> has no entry", once per name until RaForgetEmptyGameCalls.
void RaLogEmptyGameCall(const char *name);
void RaForgetEmptyGameCalls();

// Whether an entry of g_RaGameCalls is filled. A caller skips an empty one, which is logged once per
// entry, as an empty screen call is:
//     if (RaGameCallFilled(g_RaGameCalls.pfnCheckStatConditions, "pfnCheckStatConditions"))
//         g_RaGameCalls.pfnCheckStatConditions();
template <class F> bool RaGameCallFilled(F *entry, const char *name)
{
    if (entry)
        return true;
    RaLogEmptyGameCall(name);
    return false;
}
