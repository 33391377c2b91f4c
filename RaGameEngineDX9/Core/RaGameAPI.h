// The global game API: the free functions through which every game class posts and sends engine
// messages, reaches the engine's services, asks about engine objects and the local player's
// avatar, the terrain, the water and the current field. They reach the engine through
// RaCGameEngine::m_pThis; without an engine they do nothing and answer 0 or null. Calls into the
// later folders' classes go through g_RaGameCalls (RaGameCalls.h). The text, zone, font, colour
// and time helpers are in RaGameText.h.
#pragma once

#include "RaGameText.h"

#include "QxCGameEngine.h"
#include "QxCParamNode.h"
#include "VaBoundingVol.h"
#include "VaMatrix4.h"
#include "VaVector2.h"
#include "VaVector3.h"

#include "Platform/Base/WinDef.h"

#include <string>
#include <vector>

class KoCIRD;
class KoStr;
class QxISoundMgr;
class RaCObject;
class RaIGameBalanceMgr;
class RaIIconTextureDB;
class RaIUITextureDB;
class RaIPick;

// ---- engine messages and parameter nodes ---------------------------------------------------------
// The six arguments go unchanged to the engine.
void PostMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
void PostMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value);
DWORD_PTR SendMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2);
DWORD_PTR SendMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value);
// A node from the engine's pool; with a source, a copy of its kind and value (a buffer of kind 4
// is copied into a buffer the new node owns).
QxCParamNode *NewParam(const QxCParamNode *source = nullptr);
void DeleteParam(QxCParamNode *node);

// ---- engine services -----------------------------------------------------------------------------
KoCIRD *GetIRD(int index);
RaIIconTextureDB *GetIIconTexDB();
RaIUITextureDB *GetUITexDB();
QxISoundMgr *GetSoundMgr();
// The option's value into *value; nothing for a null pointer or without the options manager.
void GetGameConfig(int index, unsigned long *value);
// A value of 0 is ignored and leaves the option as it is.
void SetGameConfig(int index, unsigned long value);
RaIGameBalanceMgr *GetGameBalanceMgr();
// Zero without the light manager.
VaVector3 GetSunDirection();
// Mode 1 (the game screen) for a nonzero argument, else mode 0 (the system console window).
void ActivateConsole(int mode);
void CloseConsole();
// The engine's map of live objects; an empty map without an engine.
QxOBJECTMAP &GetObjectMap();
int GetLastCreatedObjectID();
int GetObjectProcess();
float GetElapsedTime();
float GetFPS();
HWND GetGameWindow();
HINSTANCE GetGameInstance();
// The 3D display's width and height (RaCGameEngine::GetWindowSize).
VaVector2 GetWindowSize();
// Message 284 with the page to the help manager (-17).
void ShowGameHelp(int page);
// Message 34 with the level to the terrain object (game detail 3).
void SetTerrainShadowLevel(int level);
// What follows the first occurrence of the switch in the command line, up to a blank or the end.
std::string GetCommandLineValue(const char *switchText);

// ---- objects and my avatar (the object of game detail 0) ---------------------------------------
// The object's transform; the identity without such a scene object.
VaMatrix4 GetXform(int id);
// Rows W and N of my avatar's transform; zero without my avatar.
VaVector3 GetMyAvatarPosition();
VaVector3 GetMyAvatarView();
// Render message 4 to my avatar's twin, which fills the record; zero without my avatar.
VaBoundingVol GetMyAvatarBoundingVol();
// Render messages 35 and 36 with the point (and the value as the parameter) to my avatar's twin,
// which writes its answer to the int whose address is value 2; 0 without my avatar.
int CheckPointByMyAvatar(VaVector3 &point);
int CheckPointByMyAvatarEx(VaVector3 &point, int value);
// Zeroes out, then render message 37 (value 1 the address of out, value 2 p) or 38 (value 2 the
// address of the further arguments' va_list) to the object's twin; the twin answers through the
// message's result, there being no room for a third pointer. 0 without such a scene object. The
// form with further arguments takes out by pointer, as va_start cannot follow a reference.
int GetObjectRdrPoint(int id, VaVector3 &out, void *p);
int GetObjectRdrPointV(int id, VaVector3 *out, ...);
int GetMyAvatarPotion();
void GetMyAvatarHPInfo(int &hp, int &maxHP);
void LoadMyAvatarBattleSkill();
void StartMyAvatarGeneralEffect();
// Null or 0 when the id names no character (or no object of the class type).
const char *GetCharacterName(int id);
int GetObjectState(int id, int classType, int *state);
unsigned long GetAbnormalState(int id);
void CollectCharacters(std::vector<QxIObject *> &list);
// The first object of class type 33 exactly whose boss value is the kind; -1 when none.
int FindBossID(int kind);
int FindBossID1();
int FindBossID2();
void RegisterPickObject(RaIPick *pick);
void UnregisterPickObject(RaIPick *pick);

// ---- terrain (game detail 3), water (game detail 4) and field ----------------------------------
float GetTerrainHeight(const VaVector3 &point);
// Without terrain 0, with found = 0, attribute = -1, value = 1.
float GetTerrainHeight(const VaVector3 &point, int &found, int &attribute, int &value);
void SetLogicalObjectPos(int index, const VaVector3 &position);
void GetLogicalObjectPos(int index, VaVector3 &position);
void SetLogicalObjectPickable(int index, int pickable);
void GetLogicalObjectPickable(int index, int *pickable);
int IsMovableTerrain(int x, int y);
void *GetTerrainShadow();
// The map's size as the terrain gives it; zero without terrain.
VaVector2 GetMapSize();
int GetWaterHeight(int column, int row, float &height);
// The camera is in water: the fog messages 56, 53, 54 and 52 to the engine, and the marks of the
// terrain and the water.
void SetWaterFog(const VaVector3 &camera);
void RestoreTerrainFog();
void RestoreTerrainFog2();
void RenderWater();
// -1 without a current field.
int GetCurrentFieldID();
void SetCurrentFieldID(int id);
// The display name converted into 65 bytes; 0 without such a field.
int GetCurFieldName(KoStr &name);
int GetFieldName(KoStr &name, int id);
// The current field's path: its folder name twice ("%s\%s"), with full behind the object folder
// of "Terrain\Map" ("%s\%s\%s"); 0 without a current field.
int GetCurFieldPath(KoStr &out, int full);
