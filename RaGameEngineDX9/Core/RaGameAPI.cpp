/*
 * Free functions that let game code reach the engine, its objects and its services without holding
 * pointers to them. A call first looks up the engine, a manager or an object, and when that is
 * missing it does nothing or returns a neutral value such as 0, -1, null or an identity matrix.
 * Character, terrain, water and field calls continue through the function pointers of
 * g_RaGameCalls, which are tested before use. My avatar, the terrain and the water are found
 * through their game details and cached.
 */
#include "RaGameAPI.h"
#include "RaCConsole.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameConfig.h"
#include "RaCGameEngine.h"
#include "RaCLightMgr.h"
#include "RaIGameBalanceMgr.h"
#include "RaCObject.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "VaRenderMessages.h"

#include "KoLogger3.h"
#include "KoStr.h"
#include "QxCPtr.h"

#include "Platform/Base/CommandLine.h"

#include <cstdarg>
#include <cstring>
#include <new>
#include <set>
#include <string>

namespace
{
enum
{
    // The three details are indexes for GetGameDetail, which gives an object's id, not the object.
    DETAIL_MY_AVATAR = 0,
    DETAIL_TERRAIN = 3,
    DETAIL_WATER = 4,
    TARGET_ENGINE = -1,
    TARGET_HELP = -17,
    MSG_SHADOW_LEVEL = 34,
    MSG_FOG_ENABLE = 52,
    MSG_FOG_START = 53,
    MSG_FOG_END = 54,
    MSG_FOG_COLOR = 56,
    MSG_SHOW_HELP = 284,
    CLASS_MONSTER = 33,
    FIELD_NAME_SIZE = 65
};

// Read anew on each use and null while there is no engine, so callers test it before going through
// it.
RaCGameEngine *Engine()
{
    return RaCGameEngine::m_pThis;
}

// The objects that exist once (my avatar, the terrain, the water), kept as weak pointers: a dead
// object empties its pointer, and a pointer that no longer names the object of its game detail
// is looked up again.
RaCObject *Cached(QxCPtr<RaCObject> &cache, int detail)
{
    // The id is asked for each time, so a change of object is noticed: if the cache holds object
    // 12 and the detail now says 40, object 40 is looked up.
    const int id = GetGameDetail(detail);
    RaCObject *object = cache.Get();
    if (object && object->GetID() == id)
        return object;
    // A failed lookup empties the cache and is tried again on the next call.
    cache = Engine() ? Engine()->FindObject(id) : nullptr;
    return cache.Get();
}

QxCPtr<RaCObject> s_MyAvatar;
QxCPtr<RaCObject> s_Terrain;
QxCPtr<RaCObject> s_Water;

RaCObject *MyAvatar()
{
    return Cached(s_MyAvatar, DETAIL_MY_AVATAR);
}

RaCObject *Terrain()
{
    return Cached(s_Terrain, DETAIL_TERRAIN);
}

RaCObject *Water()
{
    return Cached(s_Water, DETAIL_WATER);
}

// Gives the general object interface, for callers that test the kind themselves before handing the
// pointer on.
QxIObject *FindEngineObject(int id)
{
    return Engine() ? Engine()->GetObjectInstance(id) : nullptr;
}

// Message values are integers, so a float travels as its bit pattern: 0.5 becomes 0x3F000000,
// where a plain cast would give 0.
DWORD_PTR FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

// ---- engine messages and parameter nodes ---------------------------------------------------------

void PostMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // Without an engine the message is dropped and the caller is not told.
    if (Engine())
        Engine()->PostMsg(sender, target, msg, param, value1, value2);
}

void PostMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value)
{
    // Without an engine the node is neither passed on nor deleted here.
    if (Engine())
        Engine()->PostMsg(sender, target, msg, param, node, value);
}

DWORD_PTR SendMsg(int sender, int target, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    // A 0 can mean that there is no engine as well as being the receiver's own answer.
    return Engine() ? Engine()->SendMsg(sender, target, msg, param, value1, value2) : 0;
}

DWORD_PTR SendMsg(int sender, int target, int msg, int param, QxCParamNode *node, DWORD_PTR value)
{
    return Engine() ? Engine()->SendMsg(sender, target, msg, param, node, value) : 0;
}

// Takes a node from the engine and, given a source, copies its content by type. The result is null
// when there is no engine or it supplies no node, so callers must test it.
QxCParamNode *NewParam(const QxCParamNode *source)
{
    QxCParamNode *node = Engine() ? Engine()->NewParam() : nullptr;
    if (!node || !source)
        return node;
    switch (source->nType)
    {
    case QxCParamNode::TYPE_VALUE:
    case QxCParamNode::TYPE_VALUE2:
        node->Clear();
        node->nType = source->nType;
        node->dwValue1 = source->dwValue1;
        break;
    case QxCParamNode::TYPE_VECTOR:
        node->Clear();
        node->nType = QxCParamNode::TYPE_VECTOR;
        node->fX = source->fX;
        node->fY = source->fY;
        node->fZ = source->fZ;
        break;
    case QxCParamNode::TYPE_BUFFER: {
        // A buffer node keeps its length in dwValue2. A null buffer counts as length 0 whatever
        // that field says.
        const size_t length = source->pBuffer ? static_cast<size_t>(source->dwValue2) : 0;
        // The new node gets its own copy of the bytes, so it does not depend on the source's
        // buffer staying alive.
        char *buffer = length ? new (std::nothrow) char[length] : nullptr;
        if (length && !buffer)
            break; // memory short: the fresh node as the pool gave it
        if (buffer)
            std::memcpy(buffer, source->pBuffer, length);
        // The node is changed only after the allocation has succeeded, which is what lets the
        // failure path above return it untouched.
        node->Clear();
        node->nType = QxCParamNode::TYPE_BUFFER;
        node->pBuffer = buffer;
        // Keeps pointer and length in step: no buffer, no length.
        node->dwValue2 = buffer ? length : 0;
        break;
    }
    // For other types the node is returned with nothing copied from the source.
    default:
        break;
    }
    return node;
}

void DeleteParam(QxCParamNode *node)
{
    if (Engine() && node)
        Engine()->DeleteParam(node);
}

// ---- engine services -----------------------------------------------------------------------------

KoCIRD *GetIRD(int index)
{
    return Engine() ? Engine()->GetIRD(index) : nullptr;
}

RaIIconTextureDB *GetIIconTexDB()
{
    return Engine() ? Engine()->GetIIconTexDB() : nullptr;
}

RaIUITextureDB *GetUITexDB()
{
    return Engine() ? Engine()->GetUITexDB() : nullptr;
}

QxISoundMgr *GetSoundMgr()
{
    return Engine() ? Engine()->GetSoundMgr() : nullptr;
}

void GetGameConfig(int index, unsigned long *value)
{
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    // Without a manager the caller's value is not written, so it should hold a default beforehand.
    if (value && options)
        options->GetGameConfig(index, value);
}

void SetGameConfig(int index, unsigned long value)
{
    RaCGameConfigMgr *options = RaCGameConfigMgr::GetSingletonPtr();
    if (value != 0 && options)
        options->SetGameConfig(index, value);
}

RaIGameBalanceMgr *GetGameBalanceMgr()
{
    return RaIGameBalanceMgr::GetSingletonPtr();
}

VaVector3 GetSunDirection()
{
    RaCLightMgr *lights = RaCLightMgr::GetSingletonPtr();
    // The fallback is a zero vector, not a unit one, so it must not be normalised unchecked.
    return lights ? lights->GetSunDirection() : VaVector3(0.0f, 0.0f, 0.0f);
}

void ActivateConsole(int mode)
{
    // Any mode other than 0 selects the game screen console.
    if (RaCConsole *console = Engine() ? Engine()->GetConsole() : nullptr)
        console->Activate(mode ? RaCConsole::CONMODE_GAMESCREEN : RaCConsole::CONMODE_SYSTEM, 1);
}

void CloseConsole()
{
    if (RaCConsole *console = Engine() ? Engine()->GetConsole() : nullptr)
        console->Activate(RaCConsole::CONMODE_SYSTEM, 0);
}

// Returns a reference, so an empty map has to exist for the time without an engine.
QxOBJECTMAP &GetObjectMap()
{
    static QxOBJECTMAP s_NoObjects;
    if (Engine())
        return Engine()->GetObjectMap();
    // Callers can write to the map they get; clearing it keeps entries added through an earlier
    // call from showing up as objects.
    s_NoObjects.clear();
    return s_NoObjects;
}

int GetLastCreatedObjectID()
{
    return Engine() ? Engine()->GetLastCreatedObjectID() : -1;
}

int GetObjectProcess()
{
    return Engine() ? Engine()->GetObjectProcess() : -1;
}

float GetElapsedTime()
{
    return Engine() ? Engine()->GetElapsedTime() : 0.0f;
}

float GetFPS()
{
    // 0 without an engine, so callers should not divide by it unchecked.
    return Engine() ? Engine()->GetFPS() : 0.0f;
}

HWND GetGameWindow()
{
    return Engine() ? Engine()->GetHWnd() : nullptr;
}

HINSTANCE GetGameInstance()
{
    return Engine() ? Engine()->GetInstance() : nullptr;
}

VaVector2 GetWindowSize()
{
    return Engine() ? Engine()->GetWindowSize() : VaVector2();
}

void ShowGameHelp(int page)
{
    PostMsg(TARGET_ENGINE, TARGET_HELP, MSG_SHOW_HELP, page, DWORD_PTR(0), DWORD_PTR(0));
}

void SetTerrainShadowLevel(int level)
{
    // Addresses the terrain by id, so the cached object is not needed here.
    PostMsg(TARGET_ENGINE, GetGameDetail(DETAIL_TERRAIN), MSG_SHADOW_LEVEL, level, DWORD_PTR(0), DWORD_PTR(0));
}

// Returns the word after a switch. An empty result means either that the switch is absent or that
// nothing follows it.
std::string GetCommandLineValue(const char *switchText)
{
    const char *line = GetCommandLineA();
    if (!switchText || !*switchText || !line)
        return std::string();
    // Takes the first place where the text occurs, even inside a longer word, and case matters.
    // Switch texts therefore have to be distinctive.
    const char *found = std::strstr(line, switchText);
    if (!found)
        return std::string();
    // The value may follow the switch directly or after blanks.
    const char *value = found + std::strlen(switchText);
    while (*value == ' ')
        ++value;
    // The value ends at the next blank, and quotes get no special treatment. With the switch
    // "-id", both "-id42" and "-id  42" give "42".
    const char *end = value;
    while (*end && *end != ' ')
        ++end;
    return std::string(value, static_cast<size_t>(end - value));
}

// ---- objects and my avatar -------------------------------------------------------------------------

VaMatrix4 GetXform(int id)
{
    RaCObject *object = Engine() ? Engine()->FindObject(id) : nullptr;
    if (object)
        return object->GetXformMat();
    // An unknown object gives the identity, which looks like an object standing unrotated at the
    // origin.
    VaMatrix4 identity;
    identity.SetIdentity();
    return identity;
}

VaVector3 GetMyAvatarPosition()
{
    RaCObject *avatar = MyAvatar();
    if (!avatar)
        return VaVector3(0.0f, 0.0f, 0.0f);
    const VaMatrix4 xform = avatar->GetXformMat();
    // The position is the fourth row of the matrix.
    return VaVector3(xform.m[3][0], xform.m[3][1], xform.m[3][2]);
}

VaVector3 GetMyAvatarView()
{
    RaCObject *avatar = MyAvatar();
    if (!avatar)
        return VaVector3(0.0f, 0.0f, 0.0f);
    const VaMatrix4 xform = avatar->GetXformMat();
    // The third row is the object's z axis. It is returned as it stands, so any scale in the
    // matrix remains in its length.
    return VaVector3(xform.m[2][0], xform.m[2][1], xform.m[2][2]);
}

VaBoundingVol GetMyAvatarBoundingVol()
{
    // The render side fills this local through its address. It stays all zero when there is no
    // avatar.
    VaBoundingVol bounds{VaVector3(0.0f, 0.0f, 0.0f), VaVector3(0.0f, 0.0f, 0.0f), 0.0f};
    RaCObject *avatar = MyAvatar();
    if (avatar)
        avatar->SendMsgToRdr(RDR_BOUNDS, 0, reinterpret_cast<DWORD_PTR>(&bounds), 0);
    return bounds;
}

// The point goes over by address and is not const, so the render side can change it as well as set
// the result.
int CheckPointByMyAvatar(VaVector3 &point)
{
    int32_t result = 0;
    RaCObject *avatar = MyAvatar();
    if (avatar)
        avatar->SendMsgToRdr(RDR_CHECK_POINT, 0, reinterpret_cast<DWORD_PTR>(&point),
                             reinterpret_cast<DWORD_PTR>(&result));
    return result;
}

int CheckPointByMyAvatarEx(VaVector3 &point, int value)
{
    int32_t result = 0;
    RaCObject *avatar = MyAvatar();
    if (avatar)
        avatar->SendMsgToRdr(RDR_CHECK_POINT_EX, value, reinterpret_cast<DWORD_PTR>(&point),
                             reinterpret_cast<DWORD_PTR>(&result));
    return result;
}

int GetObjectRdrPoint(int id, VaVector3 &out, void *p)
{
    // Cleared before the lookup, so a failed call leaves the origin and not the caller's old
    // value.
    out = VaVector3(0.0f, 0.0f, 0.0f);
    RaCObject *object = Engine() ? Engine()->FindObject(id) : nullptr;
    if (!object)
        return 0;
    return static_cast<int>(
        object->SendMsgToRdr(RDR_POINT, 0, reinterpret_cast<DWORD_PTR>(&out), reinterpret_cast<DWORD_PTR>(p)));
}

// The variant with further arguments, which are handed on as one list. The output is a pointer
// because va_start may not be given a parameter of reference type.
int GetObjectRdrPointV(int id, VaVector3 *out, ...)
{
    if (!out)
        return 0;
    *out = VaVector3(0.0f, 0.0f, 0.0f);
    RaCObject *object = Engine() ? Engine()->FindObject(id) : nullptr;
    if (!object)
        return 0;
    va_list more;
    va_start(more, out);
    // The list is passed by address and is valid only until va_end, so the receiver has to read it
    // during this call.
    const int result = static_cast<int>(
        object->SendMsgToRdr(RDR_POINT_V, 0, reinterpret_cast<DWORD_PTR>(out), reinterpret_cast<DWORD_PTR>(&more)));
    va_end(more);
    return result;
}

int GetMyAvatarPotion()
{
    RaCObject *avatar = MyAvatar();
    // The 0 for a missing avatar or entry looks the same as having no potions.
    return avatar && g_RaGameCalls.pfnGetPotion ? g_RaGameCalls.pfnGetPotion(avatar) : 0;
}

void GetMyAvatarHPInfo(int &hp, int &maxHP)
{
    RaCObject *avatar = MyAvatar();
    // Both values stay as the caller set them when there is no avatar or no entry.
    if (avatar && g_RaGameCalls.pfnGetHPInfo)
        g_RaGameCalls.pfnGetHPInfo(avatar, hp, maxHP);
}

void LoadMyAvatarBattleSkill()
{
    RaCObject *avatar = MyAvatar();
    if (avatar && g_RaGameCalls.pfnLoadCurrentWeaponBlow)
        g_RaGameCalls.pfnLoadCurrentWeaponBlow(avatar);
}

void StartMyAvatarGeneralEffect()
{
    RaCObject *avatar = MyAvatar();
    if (avatar && g_RaGameCalls.pfnStartGeneralEffect)
        g_RaGameCalls.pfnStartGeneralEffect(avatar);
}

const char *GetCharacterName(int id)
{
    QxIObject *object = FindEngineObject(id);
    // The character test comes before the name call because an id can belong to any kind of
    // object. Null covers an unknown id, another kind of object and a missing entry.
    if (!object || !g_RaGameCalls.pfnIsCharacter || !g_RaGameCalls.pfnIsCharacter(object) ||
        !g_RaGameCalls.pfnGetCharacterName)
        return nullptr;
    return g_RaGameCalls.pfnGetCharacterName(object);
}

// Returns 1 when the object exists and is of the class type, 0 otherwise. A null state pointer
// turns the call into a plain test, though the state entry must still be present.
int GetObjectState(int id, int classType, int *state)
{
    QxIObject *object = FindEngineObject(id);
    if (!object || !object->IsKindOf(classType) || !g_RaGameCalls.pfnGetCurState)
        return 0;
    if (state)
        *state = g_RaGameCalls.pfnGetCurState(object);
    return 1;
}

unsigned long GetAbnormalState(int id)
{
    QxIObject *object = FindEngineObject(id);
    // Objects that are not characters give 0, as does a character whose state is 0.
    if (!object || !g_RaGameCalls.pfnIsCharacter || !g_RaGameCalls.pfnIsCharacter(object) ||
        !g_RaGameCalls.pfnGetAbnormalState)
        return 0;
    return g_RaGameCalls.pfnGetAbnormalState(object);
}

// Appends to the list without clearing it, so a caller reusing one must empty it first. The
// pointers are plain ones and do not keep the objects alive.
void CollectCharacters(std::vector<QxIObject *> &list)
{
    if (!Engine() || !g_RaGameCalls.pfnIsCharacter)
        return;
    for (auto &entry : Engine()->GetObjectMap())
    {
        if (g_RaGameCalls.pfnIsCharacter(entry.second))
            list.push_back(entry.second);
    }
}

int FindBossID(int kind)
{
    if (!Engine() || !g_RaGameCalls.pfnGetBossValue)
        return -1;
    for (auto &entry : Engine()->GetObjectMap())
    {
        // The class type is tested first, so the boss value is asked of monsters only. It must
        // equal the type exactly, unlike the IsKindOf test in GetObjectState.
        if (entry.second->GetClassType() == CLASS_MONSTER && g_RaGameCalls.pfnGetBossValue(entry.second) == kind)
            return entry.first;
    }
    // No match gives -1, the same as a missing engine or entry.
    return -1;
}

int FindBossID1()
{
    return FindBossID(1);
}

int FindBossID2()
{
    return FindBossID(2);
}

void RegisterPickObject(RaIPick *pick)
{
    if (g_RaGameCalls.pfnRegisterPick)
        g_RaGameCalls.pfnRegisterPick(pick);
}

void UnregisterPickObject(RaIPick *pick)
{
    if (g_RaGameCalls.pfnUnregisterPick)
        g_RaGameCalls.pfnUnregisterPick(pick);
}

// ---- terrain, water and field ------------------------------------------------------------------

float GetTerrainHeight(const VaVector3 &point)
{
    int found = 0, attribute = -1, value = 1;
    // The details are discarded here, so a height of 0 cannot be told from a missing terrain.
    // Callers that need the difference use the longer form.
    return GetTerrainHeight(point, found, attribute, value);
}

float GetTerrainHeight(const VaVector3 &point, int &found, int &attribute, int &value)
{
    // The outputs get their defaults before any test, so they are defined even without a terrain,
    // with found at 0.
    found = 0;
    attribute = -1;
    value = 1;
    RaCObject *terrain = Terrain();
    if (!terrain || !g_RaGameCalls.pfnGetTerrainHeight)
        return 0.0f;
    return g_RaGameCalls.pfnGetTerrainHeight(terrain, point, found, attribute, value);
}

void SetLogicalObjectPos(int index, const VaVector3 &position)
{
    RaCObject *terrain = Terrain();
    // Negative indexes are ignored here and in the three logical object calls below. The upper
    // bound is left to the terrain.
    if (index >= 0 && terrain && g_RaGameCalls.pfnSetLogicalObjectPos)
        g_RaGameCalls.pfnSetLogicalObjectPos(terrain, index, position);
}

void GetLogicalObjectPos(int index, VaVector3 &position)
{
    RaCObject *terrain = Terrain();
    // The position is not written when the call cannot be made, and no result reports that.
    if (index >= 0 && terrain && g_RaGameCalls.pfnGetLogicalObjectPos)
        g_RaGameCalls.pfnGetLogicalObjectPos(terrain, index, position);
}

void SetLogicalObjectPickable(int index, int pickable)
{
    RaCObject *terrain = Terrain();
    if (index >= 0 && terrain && g_RaGameCalls.pfnSetLogicalObjectPickable)
        g_RaGameCalls.pfnSetLogicalObjectPickable(terrain, index, pickable);
}

void GetLogicalObjectPickable(int index, int *pickable)
{
    RaCObject *terrain = Terrain();
    if (index >= 0 && pickable && terrain && g_RaGameCalls.pfnGetLogicalObjectPickable)
        g_RaGameCalls.pfnGetLogicalObjectPickable(terrain, index, pickable);
}

int IsMovableTerrain(int x, int y)
{
    RaCObject *terrain = Terrain();
    // Without a terrain no cell counts as movable.
    return terrain && g_RaGameCalls.pfnIsMovableTerrain ? g_RaGameCalls.pfnIsMovableTerrain(terrain, x, y) : 0;
}

void *GetTerrainShadow()
{
    RaCObject *terrain = Terrain();
    return terrain && g_RaGameCalls.pfnGetTerrainShadow ? g_RaGameCalls.pfnGetTerrainShadow(terrain) : nullptr;
}

VaVector2 GetMapSize()
{
    RaCObject *terrain = Terrain();
    return terrain && g_RaGameCalls.pfnGetMapSize ? g_RaGameCalls.pfnGetMapSize(terrain) : VaVector2();
}

int GetWaterHeight(int column, int row, float &height)
{
    RaCObject *water = Water();
    // A result of 0 without water leaves the height unwritten, so test the result before using it.
    return water && g_RaGameCalls.pfnGetWaterHeight ? g_RaGameCalls.pfnGetWaterHeight(water, column, row, height) : 0;
}

// Tells the terrain and the water that the camera is under water and sends the engine the fog for
// it. RestoreTerrainFog is the way back.
void SetWaterFog(const VaVector3 & /*camera*/)
{
    RaCObject *terrain = Terrain();
    if (terrain && g_RaGameCalls.pfnSetTerrainCameraInWater)
        g_RaGameCalls.pfnSetTerrainCameraInWater(terrain, 1);
    SendMsg(TARGET_ENGINE, TARGET_ENGINE, MSG_FOG_COLOR, 0, DWORD_PTR(0xFF0064FF), DWORD_PTR(0));
    // Start and end are floats and must go through FloatBits; passed directly, 0.5 would arrive as
    // 0.
    SendMsg(TARGET_ENGINE, TARGET_ENGINE, MSG_FOG_START, 0, FloatBits(0.5f), DWORD_PTR(0));
    SendMsg(TARGET_ENGINE, TARGET_ENGINE, MSG_FOG_END, 0, FloatBits(30.0f), DWORD_PTR(0));
    SendMsg(TARGET_ENGINE, TARGET_ENGINE, MSG_FOG_ENABLE, 0, DWORD_PTR(0), DWORD_PTR(0));
    RaCObject *water = Water();
    if (water && g_RaGameCalls.pfnSetWaterCameraInWater)
        g_RaGameCalls.pfnSetWaterCameraInWater(water, 1);
}

// Takes back both under-water flags before it restores the terrain's fog.
void RestoreTerrainFog()
{
    RaCObject *water = Water();
    if (water && g_RaGameCalls.pfnSetWaterCameraInWater)
        g_RaGameCalls.pfnSetWaterCameraInWater(water, 0);
    RaCObject *terrain = Terrain();
    if (terrain && g_RaGameCalls.pfnSetTerrainCameraInWater)
        g_RaGameCalls.pfnSetTerrainCameraInWater(terrain, 0);
    RestoreTerrainFog2();
}

// The last step of RestoreTerrainFog on its own: it restores the fog and leaves the under-water
// flags alone.
void RestoreTerrainFog2()
{
    RaCObject *terrain = Terrain();
    if (terrain && g_RaGameCalls.pfnRestoreTerrainFog)
        g_RaGameCalls.pfnRestoreTerrainFog(terrain);
}

void RenderWater()
{
    RaCObject *water = Water();
    if (water && g_RaGameCalls.pfnRenderWater)
        g_RaGameCalls.pfnRenderWater(water);
}

int GetCurrentFieldID()
{
    // -1 stands for no current field; GetCurFieldPath and GetCurFieldName test for it.
    return g_RaGameCalls.pfnGetCurFieldID ? g_RaGameCalls.pfnGetCurFieldID() : -1;
}

void SetCurrentFieldID(int id)
{
    if (g_RaGameCalls.pfnSetCurFieldID)
        g_RaGameCalls.pfnSetCurFieldID(id);
}

int GetFieldName(KoStr &name, int id)
{
    const char *folder = nullptr;
    const char16_t *displayName = nullptr;
    // On failure the name keeps its old content and the result is 0.
    if (!g_RaGameCalls.pfnFindField || !g_RaGameCalls.pfnFindField(id, &folder, &displayName))
        return 0;
    char narrow[FIELD_NAME_SIZE];
    WideToMulti(displayName, narrow, sizeof(narrow));
    name = narrow;
    return 1;
}

int GetCurFieldPath(KoStr &out, int full)
{
    const int id = GetCurrentFieldID();
    const char *folder = nullptr;
    const char16_t *displayName = nullptr;
    // The order matters: the lookup fills in the folder, which is tested last. A field without a
    // folder counts as a failure and leaves the output alone.
    if (id == -1 || !g_RaGameCalls.pfnFindField || !g_RaGameCalls.pfnFindField(id, &folder, &displayName) || !folder)
        return 0;
    // The folder's name appears twice, as directory and as base name, with no extension added.
    // Folder "F01" gives "F01\F01", and the full form puts the object path of "Terrain\Map" in
    // front.
    if (full)
        out.Format("%s\\%s\\%s", g_GameConfig.GetObjectPath("Terrain\\Map").CStr(), folder, folder);
    else
        out.Format("%s\\%s", folder, folder);
    return 1;
}

int GetCurFieldName(KoStr &name)
{
    const int id = GetCurrentFieldID();
    return id == -1 ? 0 : GetFieldName(name, id);
}

namespace
{
// Names already reported, so that a call repeated every frame does not fill the log.
std::set<std::string> s_EmptyGameCallsLogged;
} // namespace

void RaLogEmptyGameCall(const char *name)
{
    // The insertion fails for a name already in the set, which ends the call before logging. A
    // null name is treated as an empty one.
    if (!s_EmptyGameCallsLogged.insert(name ? name : "").second)
        return;
    g_Log.Print("Game call %s has no entry\n", name ? name : "");
}

// After this each name can be logged once more.
void RaForgetEmptyGameCalls()
{
    s_EmptyGameCallsLogged.clear();
}
