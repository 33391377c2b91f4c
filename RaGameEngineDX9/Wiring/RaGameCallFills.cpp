// The global game API's calls into the classes of the library's later folders. Each folder fills
// its entries as its classes come; an empty entry gives the API's answer for an absent object.
#include "RaGameCalls.h"

#include "RaCAvatar.h"
#include "RaCCameraMgr.h"
#include "RaCChatMgr.h"
#include "RaCCharacter.h"
#include "RaCCharacterMovingMgr.h"
#include "RaCMonsterInfoMgr.h"
#include "RaCMonster.h"
#include "RaCMyAvatar.h"
#include "RaCControl.h"
#include "RaCEffectEvent.h"
#include "RaCEnvDB.h"
#include "RaCEventMgr.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemDragMgr.h"
#include "RaCMonsterDB.h"
#include "RaCMyContinueMovie.h"
#include "RaCPicking.h"
#include "RaCPickingMgr.h"
#include "RaCPromotionTracker.h"
#include "RaCServer.h"
#include "RaCScreenFadeFrame.h"
#include "RaCSkillMgr.h"
#include "RaCSvrRequestSender.h"
#include "RaCTrHMapNvMesh.h"
#include "RaCTrWater.h"
#include "RaCTriggerMgr.h"
#include "RaSMoveInfo.h"
#include "RaCAlmMsgMgr.h"
#include "RaGameAPI.h"
#include "RaCAuctionMgr.h"
#include "RaCUIMgr.h"
#include "RaGameText.h"
#include "RaUICalls.h"

#include "KoLogger3.h"
#include "MIIme.h"
#include "MPage.h"
#include "QxCParamNode.h"
#include "VaIGameCallbacks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace
{
enum
{
    // The class type AvatarNamePlate accepts; an avatar of another type gets no plate from it.
    CLASS_OTHER_AVATAR = 31,
    OPTION_OTHER_NAMES = 17, // show other players' names
};

int GetCurFieldID()
{
    return g_RaCEnvDB.GetCurFieldID();
}

void SetCurFieldID(int id)
{
    g_RaCEnvDB.SetCurFieldID(id);
}

// On a miss both outputs keep what the caller had in them, so the result must be checked first. On
// a hit they refer to text held by the database's record, not to copies, and last only as long as
// that record.
int FindField(int id, const char **folder, const char16_t **displayName)
{
    const RaField *field = g_RaCEnvDB.FindField(id);
    if (!field)
        return 0;
    *folder = field->szMapName;
    *displayName = field->szName;
    return 1;
}

// The two lists are handed out by address from inside the area record. The caller borrows them and
// must not keep them beyond the database's contents; on a miss neither pointer is written.
int FindAreaInfo(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal)
{
    const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(areaID);
    if (!area)
        return 0;
    *straight = &area->straight;
    *diagonal = &area->diagonal;
    return 1;
}

// The mode is widened from the episode's byte. It travels apart from the result so that an episode
// whose mode is 0 can be told from an unknown episode.
int FindEpisodeMode(int episodeID, int *mode)
{
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(episodeID);
    if (!episode)
        return 0;
    *mode = episode->byMode;
    return 1;
}

// The map object of game detail 3, as the API hands it over; null for any other object.
RaCTrHMapNvMesh *Map(QxIObject *object)
{
    // The cast gives null for a null object as well as for one of another class, so the functions
    // below need only one test to cover both cases.
    return dynamic_cast<RaCTrHMapNvMesh *>(object);
}

VaVector2 GetMapSize(RaCObject *terrain)
{
    RaCTrHMapNvMesh *map = Map(terrain);
    return map ? map->GetSize() : VaVector2();
}

// The map is asked by x and z; the point's y plays no part. Without a map the height is 0.0 and
// found, attribute and value are left untouched, so a caller that wants to notice this sets found
// to 0 beforehand.
float GetTerrainHeight(RaCObject *terrain, const VaVector3 &point, int &found, int &attribute, int &value)
{
    RaCTrHMapNvMesh *map = Map(terrain);
    return map ? map->GetHeight(point.x, point.z, found, attribute, value) : 0.0f;
}

int IsMovableTerrain(RaCObject *terrain, int x, int y)
{
    RaCTrHMapNvMesh *map = Map(terrain);
    return map ? map->IsMovableTerrain(x, y) : 0;
}

void SetLogicalObjectPos(RaCObject *terrain, int index, const VaVector3 &position)
{
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->SetLogicalObjectPos(index, position);
}

// There is no result to tell whether a map was there: without one, position simply keeps the
// caller's value.
void GetLogicalObjectPos(RaCObject *terrain, int index, VaVector3 &position)
{
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->GetLogicalObjectPos(index, position);
}

void SetLogicalObjectPickable(RaCObject *terrain, int index, int pickable)
{
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->SetLogicalObjectPickable(index, pickable);
}

void GetLogicalObjectPickable(RaCObject *terrain, int index, int *pickable)
{
    // pickable is dereferenced as soon as the object is a map, so the caller must pass the address
    // of a real int. Without a map it is not written.
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->GetLogicalObjectPickable(index, *pickable);
}

void *GetTerrainShadow(RaCObject *terrain)
{
    RaCTrHMapNvMesh *map = Map(terrain);
    return map ? map->GetTerrainShadow() : nullptr;
}

void SetTerrainCameraInWater(RaCObject *terrain, int inWater)
{
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->UseWaterFog(inWater);
}

void RestoreTerrainFog(RaCObject *terrain)
{
    if (RaCTrHMapNvMesh *map = Map(terrain))
        map->RestoreTerrainFog();
}

// Two misses share the answer 0: the object is not a map, or the map has nothing placed under
// objectID. The matrix is written on success only.
int GetMapObjectXform(QxIObject *object, int objectID, VaMatrix4 &xform)
{
    RaCTrHMapNvMesh *map = Map(object);
    const RaCTrLogicalObject *placed = map ? map->GetLogicalTerrainObject(objectID) : nullptr;
    if (!placed)
        return 0;
    xform = placed->GetXform();
    return 1;
}

int GetMapTileSize(QxIObject *object, float &tileSize)
{
    RaCTrHMapNvMesh *map = Map(object);
    // A map whose size has an x of 0 or less is treated like no map at all, so no tile size is
    // taken from level information that describes no extent.
    if (!map || map->GetSize().x <= 0.0f)
        return 0;
    tileSize = map->GetLevelInfo().fTileSize;
    return 1;
}

int GetMapObjectModel(QxIObject *object, int objectID, int &model)
{
    RaCTrHMapNvMesh *map = Map(object);
    const RaCTrLogicalObject *placed = map ? map->GetLogicalTerrainObject(objectID) : nullptr;
    if (!placed)
        return 0;
    // The model is answered as the file handle the placed object holds, with the same two misses
    // as in GetMapObjectXform.
    model = placed->GetHFile();
    return 1;
}

// The water object of game detail 4, as the API hands it over; null for any other object.
RaCTrWater *Water(RaCObject *object)
{
    return dynamic_cast<RaCTrWater *>(object);
}

// An answer of 0 for an object that is not water leaves height unwritten, so the caller must look
// at the result before using it.
int GetWaterHeight(RaCObject *water, int column, int row, float &height)
{
    RaCTrWater *object = Water(water);
    return object ? object->GetWaterHeight(column, row, height) : 0;
}

void SetWaterCameraInWater(RaCObject *water, int inWater)
{
    if (RaCTrWater *object = Water(water))
        object->SetCameraInWater(inWater);
}

void RenderWater(RaCObject *water)
{
    if (RaCTrWater *object = Water(water))
        object->RenderWater();
}

void UpdateVisibility(QxIObject *object)
{
    if (RaCTrHMapNvMesh *map = Map(object))
        map->UpdateVisibility();
}

// The list is the database's own and is borrowed, not copied. A field that exists but has an empty
// list still answers 1; 0 is kept for an unknown field.
int FindMonFieldInfo(int fieldID, const std::vector<int32_t> **monsters)
{
    const RaMonFieldInfo *field = g_RaCMonsterDB.FindMonFieldInfo(fieldID);
    if (!field)
        return 0;
    *monsters = &field->shells;
    return 1;
}

// The pickables register with the picking manager while it exists; before start-up has made it,
// and after shutdown, nothing is kept.
void RegisterPick(RaIPick *pick)
{
    if (RaCPickingMgr *manager = RaCPickingMgr::GetSingletonPtr())
        manager->RegisterPickObject(pick);
}

void UnregisterPick(RaIPick *pick)
{
    // An unregistration that comes after the manager has gone ends here, because there is no list
    // left that could still hold the pickable.
    if (RaCPickingMgr *manager = RaCPickingMgr::GetSingletonPtr())
        manager->UnregisterPickObject(pick);
}

// The game window's messages go first to the UI's IME object, which ends those it consumed.
int IMEWndProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The answer is 1 only when the UI manager exists, it has an IME object and that object's
    // handler returns true. In the other cases it is 0 and the message goes on. The parameters are
    // cast to the 32-bit types that MIIme declares.
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    MIIme *ime = ui ? ui->GetIME() : nullptr;
    return ime && ime->HandleWindowMessage(message, static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam)) ? 1
                                                                                                                 : 0;
}

// A key went down: the in-game page's key handler, when that page is loaded.
void InGamePageKey(int key, int down)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // One test covers both a missing manager and a page that is not loaded, since the first makes
    // page null as well. A key that finds no page is dropped, not stored for later.
    if (MPage *page = ui ? ui->GetGamePage() : nullptr)
        page->KeyInput(key, static_cast<uint32_t>(down));
}

void SendToView(int index, int value)
{
    if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
        ui->SendToView(index, value);
}

// The UI object slots: published and read while the UI manager exists; before and after, a
// publication is dropped and a read answers 0 or null.
void SetUIObjectSlot(int slot, int kind, const void *pointer)
{
    if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
        ui->SetUIObjectSlot(slot, kind, pointer);
}

void ClearUIObjectSlot(int slot)
{
    if (RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr())
        ui->ClearUIObjectSlot(slot);
}

int GetUIObjectSlot(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    // A 0 can mean a missing manager or the slot's own value; a caller cannot tell the two apart
    // from this result.
    return ui ? ui->GetUIObjectSlot(slot) : 0;
}

uint8_t GetUIObjectSlotFlag(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotFlag(slot) : 0;
}

const void *GetUIObjectSlotValue(int slot)
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(slot) : nullptr;
}

void SetDragItem(const RaITEMINFO *item)
{
    // Without a manager the item is dropped and not remembered, so a later GetDragItem still
    // answers null until the item is set again.
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr())
        drag->SetDragItem(item);
}

const RaITEMINFO *GetDragItem()
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    return drag ? drag->GetDragItem() : nullptr;
}

// The 3D library's twin of the drag manager draws its icon at the pointer; the twin names the
// object it was made for, which is answered only while it is the manager.
VaCTexture *GetDragTexture(QxIObject *dragMgr)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // The manager is converted to its QxIObject part before the comparison, so both sides name the
    // same base of the object. A twin made for another object fails the comparison and gets null
    // instead of the current icon.
    return drag && static_cast<QxIObject *>(drag) == dragMgr ? drag->GetTexture() : nullptr;
}

int GetDragMousePos(QxIObject *dragMgr, int &x, int &y)
{
    RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr();
    // The same identity test as in GetDragTexture, here with a result: on 0 neither x nor y has
    // been written, so the caller must not draw at them.
    if (!drag || static_cast<QxIObject *>(drag) != dragMgr)
        return 0;
    drag->GetMousePos(x, y);
    return 1;
}

// The 3D library's twin of a screen holder draws the holder's screen once a frame.
void RenderControl(QxIObject *control, VaCSprite *sprite)
{
    // An object that is not a screen holder is passed over without a sign to the caller, and the
    // sprite is not touched.
    if (auto *holder = dynamic_cast<RaCControl *>(control))
        holder->Render(sprite);
}

// The movies hold the screen fade while they start; nothing while there is no fade.
void PauseFadeTimer()
{
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->SetPause(1);
}

void ResumeFadeTimer()
{
    if (RaCScreenFadeFrame *fade = RaCScreenFadeFrame::GetInstance())
        fade->SetPause(0);
}

// The 3D library's twin of the camera manager asks for the view it draws from.
int GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view)
{
    auto *cameras = dynamic_cast<RaCCameraMgr *>(cameraManager);
    // When the object is no camera manager the answer is 0 and view keeps the caller's contents;
    // otherwise the manager's own result is passed through.
    return cameras ? cameras->GetCameraView(view) : 0;
}

// The frame step's first call: what the server's links received reaches the game.
void ServerProcess()
{
    if (RaCServer *server = RaCServer::GetSingletonPtr())
        server->Update();
}

// The frame step's event work, after the engine's messages and objects: the events run and end.
void EventsFrameEnd()
{
    if (RaCEventMgr *manager = RaCEventMgr::GetSingletonPtr())
        manager->Update();
}

// The continue movies' revival requests, while the server object and its sender exist (1 when
// sent).
int RequestEpisodeStartRevival()
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return 0;
    sender->SendRevivalCharEpStartReq();
    // The 1 says that a sender was there and was called. It says nothing about what the server
    // made of the request.
    return 1;
}

int RequestSchoolRevival()
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return 0;
    sender->SendRevivalCharSchoolReq();
    return 1;
}

// The request sender marks the own continue movie before a revival request goes.
void SetMyContinueMovieRequested(int requested)
{
    if (RaCMyContinueMovie *movie = RaCMyContinueMovie::GetSingletonPtr())
        movie->SetRequested(requested);
}

// The hot keys' notices go through the server object's request sender while it exists.
int SendHotKeySetNtf(int slot, int kind, const RaITEMINFO *item)
{
    // The sender is looked up on each call and not cached, because it comes and goes with the
    // server object.
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return 0;
    sender->SendHotKeySetNtf(slot, kind, item);
    return 1;
}

int SendSkillHotKeySetNtf(int index, int page, int skillId)
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    if (!sender)
        return 0;
    sender->SendSkillHotKeySetNtf(index, page, skillId);
    return 1;
}

// The hot keys' and the in-game control's use of an item, through the request sender's checks.
int RequestUseItem(RaITEMINFO *item, int flag)
{
    RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr();
    // Unlike the notices above, the sender's own result is returned, so 0 may mean that the use
    // was refused as well as that there is no sender.
    return sender ? sender->RequestUseItem(item, flag) : 0;
}

// The inventory's weapon skill makes its weapon category's skill page current.
void SetWeaponBlowSkill(int weaponType, int skill)
{
    // The category arrives as a plain int and is cast unchecked, so the caller must pass a value
    // of RAWEAPON_TYPE. Without the manager the choice is not kept for later; the log line is its
    // only trace.
    if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
        hotKeys->SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(weaponType), skill);
    else
        g_Log.Print("SetWeaponBlowSkill : no hot key manager for weapon type %d, skill %d\n", weaponType, skill);
}

// The inventory's weapon skill: its battle skill is loaded through the skill manager's thread.
void LoadBattleSkill(int skill)
{
    // Nothing is queued while there is no skill manager: the load has to be asked for again once
    // one exists. The log line names the skill that was missed.
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->LoadBattleSkill(skill);
    else
        g_Log.Print("LoadBattleSkill : no skill manager for skill %d\n", skill);
}

// The map's terrain effects (its effect list): loaded, started and stopped by the skill manager.
void LoadTerrainSkill(int skill)
{
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->LoadTerrainSkill(skill);
}

void ActivateTerrainSkill(int owner, int skill, const VaMatrix4 &world)
{
    // Only what GetW takes from the matrix reaches the manager; the rest of the transform is not
    // passed on. The owner and skill pair is what StopTerrainSkill later uses to name the same
    // effect.
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->ActivateTerrainEffect(owner, skill, world.GetW());
}

// Stopping goes by owner and skill alone. The unnamed matrix remains in the signature because the
// function's type must match the table entry it is assigned to.
void StopTerrainSkill(int owner, int skill, const VaMatrix4 &)
{
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->StopTerrainEffect(owner, skill);
}

void UnloadAllTerrainSkill()
{
    if (RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr())
        skills->UnloadAllTerrainSkill();
}

// The console's skill commands: every attack skill, then every abnormal-state skill.
int LoadConsoleSkills()
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    if (!skills)
        return 0;
    skills->LoadAllAttackSkill();
    skills->LoadAllAbnormalSkill();
    return 1;
}

int UnloadConsoleSkills()
{
    RaCSkillMgr *skills = RaCSkillMgr::GetSingletonPtr();
    // The answer tells only whether the manager was there; the two unload calls report nothing
    // back through it.
    if (!skills)
        return 0;
    skills->UnloadAllAttackSkill();
    skills->UnloadAllAbnormalSkill();
    return 1;
}

// ---- characters ----
RaCCharacter *Character(QxIObject *object)
{
    // The cast also succeeds for classes derived from RaCCharacter and gives null for null, so
    // each wrapper in this section can take whatever object the caller holds.
    return dynamic_cast<RaCCharacter *>(object);
}

int IsCharacter(QxIObject *object)
{
    return Character(object) ? 1 : 0;
}

// The text is the character's own and is borrowed. For an object that is no character the answer
// is null, not an empty string, so the caller must test it before using it as text.
const char *CharacterName(QxIObject *object)
{
    RaCCharacter *character = Character(object);
    return character ? character->GetName() : nullptr;
}

int CharacterState(QxIObject *object)
{
    RaCCharacter *character = Character(object);
    // A 0 may be a real state or the sign of another kind of object; IsCharacter tells the two
    // apart.
    return character ? character->GetCurState() : 0;
}

int CharacterServerID(QxIObject *object)
{
    RaCCharacter *character = Character(object);
    return character ? character->GetServerID() : 0;
}

unsigned long CharacterAbnormalState(QxIObject *object)
{
    RaCCharacter *character = Character(object);
    return character ? character->GetAbnormalState() : 0;
}

// The twin takes the executable motions of the queue's snapshot, brought up to date first.
int TakeCharacterMotion(QxIObject *object, int slot, VACHARMOTION &motion)
{
    RaCCharacter *character = Character(object);
    // Only slots 0 and 1 are served. The test comes before Update, so a bad slot does not refresh
    // the snapshot either.
    if (!character || slot < 0 || slot > 1)
        return 0;
    RaCMotionStateMgr *manager = character->GetMotionStateMgr();
    manager->Update();
    // Fetched after Update so that the pointer belongs to the refreshed snapshot. An entry without
    // data counts as no motion and leaves the caller's record unwritten.
    const RaMOTIONSTATEDATA *entry = manager->GetMotionStateData(slot);
    if (!entry || !entry->data)
        return 0;
    // Cleared first because the two kinds fill different fields: a message sets nParam but not
    // nID, an id entry sets nID but not nParam. Without this, a record used again would carry the
    // other kind's old value.
    motion = {};
    motion.nKind = entry->kind;
    if (entry->kind == RAMOTIONSTATE_MSG)
    {
        // The kind decides what data points to, so it must be tested before the cast. Any kind
        // other than RAMOTIONSTATE_MSG is read as RaMOTIONSTATEID; a new kind with another layout
        // would need its own branch here.
        const auto *msg = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
        motion.nMotion = msg->motion;
        motion.nParam = msg->param;
    }
    else
    {
        const auto *id = static_cast<const RaMOTIONSTATEID *>(entry->data);
        motion.nMotion = id->type;
        motion.nID = id->id;
    }
    return 1;
}

void ExecuteCharacterMotion(QxIObject *object, int slot)
{
    RaCCharacter *character = Character(object);
    if (!character || slot < 0 || slot > 1)
        return;
    // There is no Update here, unlike in TakeCharacterMotion: the entry comes from the snapshot as
    // it stands. A caller that wants to run the motion it has just taken must therefore execute it
    // before the next take refreshes the snapshot.
    if (RaMOTIONSTATEDATA *entry = character->GetMotionStateMgr()->GetMotionStateData(slot))
        character->ExecuteMotionState(entry, 1);
}

int CharacterMoveInfo(QxIObject *object, int slot, void *info, size_t size)
{
    RaCCharacter *character = Character(object);
    // The buffer is untyped, so its size is the one sign that the caller means the same record. It
    // must match RaSMoveInfo exactly; a larger buffer is refused too.
    if (!character || !info || size != sizeof(RaSMoveInfo) || slot < 0 || slot > 1)
        return 0;
    const RaMOTIONSTATEDATA *entry = character->GetMotionStateMgr()->GetMotionStateData(slot);
    if (!entry || entry->kind != RAMOTIONSTATE_MSG || !entry->data)
        return 0;
    const auto *msg = static_cast<const RaMOTIONSTATEMSG *>(entry->data);
    // The cast alone reads nothing. The conditions below run from left to right, so the node is
    // looked into only when the motion is 102 and value1 is not null; for another motion value1
    // need not be an address. The order must stay as it is.
    const auto *node = reinterpret_cast<const QxCParamNode *>(msg->value1);
    if (msg->motion != 102 || !node || node->nType != QxCParamNode::TYPE_BUFFER || !node->pBuffer ||
        node->dwValue2 < sizeof(RaSMoveInfo))
        return 0;
    // The length test above accepts a longer buffer, of which only the front is taken. The copy
    // lets the caller keep the data after the queue has dropped the message and its node.
    std::memcpy(info, node->pBuffer, sizeof(RaSMoveInfo));
    return 1;
}

void ChangeCharacterMotion(QxIObject *object, int command)
{
    if (RaCCharacter *character = Character(object))
        character->ChangeMotionState(command, 0);
}

int CharacterInitSwordTrace(QxIObject *object, unsigned long a, unsigned long b)
{
    RaCCharacter *character = Character(object);
    return character ? character->InitSwordTrace(a, b) : 0;
}

void CharacterFinishSwordTrace(QxIObject *object)
{
    if (RaCCharacter *character = Character(object))
        character->FinishSwordTrace();
}

int CharacterSpaceScope(QxIObject *object)
{
    RaCCharacter *character = Character(object);
    return character ? character->GetSpaceScope() : 0;
}

// The balloon's ring of lines, oldest first, as the twin draws it.
int CharacterSpeechBalloon(QxIObject *object, VASPEECHBALLOON &out)
{
    RaCCharacter *character = Character(object);
    if (!character)
        return 0;
    // The loop below copies whole lines of LINE_SIZE bytes and uses one count for both records, so
    // a change to either record alone has to stop the build.
    static_assert(int(VASPEECHBALLOON::LINE_COUNT) == int(RaSSpeechBalloon::LINE_COUNT) &&
                      int(VASPEECHBALLOON::LINE_SIZE) == int(RaSSpeechBalloon::LINE_SIZE),
                  "the twin's record holds the balloon's lines");
    const RaSSpeechBalloon &balloon = character->GetSpeechBalloon();
    // Cleared so that lines beyond nLineCount do not show text from an earlier call when the
    // caller uses the same record again.
    out = {};
    out.nState = balloon.m_nState;
    out.fAlpha = balloon.m_fAlpha;
    out.fScale = balloon.m_fScale;
    out.vPosition[0] = balloon.m_vPosition.x;
    out.vPosition[1] = balloon.m_vPosition.y;
    out.vPosition[2] = balloon.m_vPosition.z;
    // The count may be as high as LINE_COUNT, but the first line is an index and so ends one
    // lower. Both are limited before use: a count of -1 becomes 0 and the loop does not run.
    const int count = std::clamp(balloon.m_nLineCount, 0, int(RaSSpeechBalloon::LINE_COUNT));
    const int first = std::clamp(balloon.m_nFirstLine, 0, int(RaSSpeechBalloon::LINE_COUNT) - 1);
    out.nLineCount = count;
    for (int i = 0; i < count; ++i)
    {
        // The remainder wraps the index at the ring's end. In a ring of 4 lines with first 3 and
        // count 2, the lines taken are 3 and then 0, which land in out.szLines[0] and [1].
        const char *line = balloon.m_szLines[(first + i) % RaSSpeechBalloon::LINE_COUNT];
        std::memcpy(out.szLines[i], line, RaSSpeechBalloon::LINE_SIZE);
        // The whole width was copied without looking for an end, so the last byte is set to zero;
        // a line that fills its buffer loses its last byte.
        out.szLines[i][RaSSpeechBalloon::LINE_SIZE - 1] = '\0';
    }
    return 1;
}

// The console's movie commands reach the trigger manager while it exists.
int PlayTriggerMovie(int kind, int number)
{
    RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr();
    if (!triggers)
        return 0;
    // The kind is cast unchecked and must be a value of RAMOVIE_TYPE. The result 1 tells that the
    // manager was asked, not that a movie is playing.
    triggers->ActPlayMovie(static_cast<RAMOVIE_TYPE>(kind), number);
    return 1;
}

int StopTriggerMovie()
{
    RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr();
    if (!triggers)
        return 0;
    triggers->ActStopMovie();
    return 1;
}

// The login screens' music; nothing while there is no trigger manager.
void ActChangeBGM(const char *name)
{
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->ActChangeBGM(name);
}

void ActStopBGM()
{
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->ActStopBGM();
}

void UnloadTrigger()
{
    if (RaCTriggerMgr *triggers = RaCTriggerMgr::GetSingletonPtr())
        triggers->UnloadTrigger();
}

void SetCharRenderMode(int mode)
{
    // Called on the class and not on an object, so the mode is not tied to one character and no
    // character has to exist when it is set.
    RaCCharacter::SetRenderMode(static_cast<RARENDER_MODE>(mode));
}

// The footstep manager's lists in the twin's records, field by field.
int GetGroundEffects(QxIObject *object, std::vector<VAGROUNDRIPPLE> &ripples, std::vector<VAGROUNDTRACK> &tracks)
{
    // Emptied before the cast, so an object of another class leaves two empty lists beside the 0
    // and not the entries of the previous call.
    ripples.clear();
    tracks.clear();
    auto *manager = dynamic_cast<RaCCharacterMovingMgr *>(object);
    if (!manager)
        return 0;
    // The braces fill the record by position, so their order must follow the members of
    // VAGROUNDRIPPLE: the three coordinates, then age, opacity and size.
    for (const RaSChMovRipple &ripple : manager->GetRipples())
        ripples.push_back(
            {{ripple.vPosition.x, ripple.vPosition.y, ripple.vPosition.z}, ripple.fAge, ripple.fOpacity, ripple.fSize});
    for (const RaSChMovTracking &track : manager->GetTrackings())
    {
        // Filled by name, unlike the ripple, because the four corners have to be unpacked one
        // coordinate at a time.
        VAGROUNDTRACK out = {};
        for (int i = 0; i < 4; ++i)
        {
            out.vCorners[i][0] = track.vCorners[i].x;
            out.vCorners[i][1] = track.vCorners[i].y;
            out.vCorners[i][2] = track.vCorners[i].z;
        }
        out.nValue = track.nValue;
        out.fAge = track.fAge;
        out.nOpacity = track.nOpacity;
        out.nTexture = track.nTexture;
        tracks.push_back(out);
    }
    return 1;
}

void GenerateMonsterInfos(QxIObject *object)
{
    // Kept apart from GetMonsterInfos, which reads the manager's entries without generating them;
    // reading twice therefore does not generate twice.
    if (auto *manager = dynamic_cast<RaCMonsterInfoMgr *>(object))
        manager->GenerateInfos();
}

// The monster-info manager's entries in the twin's records, field by field.
int GetMonsterInfos(QxIObject *object, std::vector<VAMONSTERINFO> &infos)
{
    infos.clear();
    auto *manager = dynamic_cast<RaCMonsterInfoMgr *>(object);
    if (!manager)
        return 0;
    // The name is copied by the size of the target field, so a shorter source field would be read
    // past its end; the build stops if the two sizes ever differ.
    static_assert(sizeof(VAMONSTERINFO::szName) == sizeof(RaCMonsterInfoMgr::MONSTERINFO::szName));
    auto add = [&infos](const RaCMonsterInfoMgr::MONSTERINFO &info) {
        // Filled by position, in the member order of VAMONSTERINFO. The empty braces hold the
        // place of szName, since an array member cannot be initialised from another array; the
        // copy below fills it.
        VAMONSTERINFO out = {info.nClassType, info.nID,    info.fTime, info.fHeight, info.bShowHP,  info.bShowName,
                             info.nHP,        info.nMaxHP, {},         info.dwColor, info.nScreenX, info.nScreenY};
        std::memcpy(out.szName, info.szName, sizeof(out.szName));
        out.szName[sizeof(out.szName) - 1] = '\0';
        infos.push_back(out);
    };
    // The order is part of the result: the hits come first, then the target, then the object
    // information. Three hits give five entries, with the target at index 3. The last two are
    // added without a test, so the reader must recognise an unused one by its fields.
    for (const RaCMonsterInfoMgr::MONSTERINFO &hit : manager->GetHitList())
        add(hit);
    add(manager->GetTarget());
    add(manager->GetObjectInfo());
    return 1;
}

// ---- avatars ----
RaCAvatar *Avatar(QxIObject *object)
{
    return dynamic_cast<RaCAvatar *>(object);
}

// Total size and two field offsets are compared, so a field added to or moved in one record has to
// be carried over to the other before this compiles.
static_assert(sizeof(VAITEMMODEL) == sizeof(RaSItemModelInfo) &&
                  offsetof(VAITEMMODEL, nItemType) == offsetof(RaSItemModelInfo, nItemType) &&
                  offsetof(VAITEMMODEL, nStoneEffect) == offsetof(RaSItemModelInfo, nStoneEffect),
              "the twin reads the avatar's item model descriptors as they are");

// The detach block of render message 43: the models of the listed slots' items.
int ListItemModels(QxIObject *object, const void *block, VAITEMMODEL *models, int max)
{
    // The block is untyped and nothing in it names its kind, so the caller must pass a
    // RaSItemPartInfo. The result 0 covers both a refused argument and a list with no items.
    const auto *parts = static_cast<const RaSItemPartInfo *>(block);
    if (!Avatar(object) || !parts || !parts->pItems || !models)
        return 0;
    int count = 0;
    // m_nLast is an index and not a count, so the loop includes it; a value of -1 gives no pass.
    // Reaching max ends the listing without a sign that slots were left over.
    for (int i = 0; i <= parts->pItems->m_nLast && count < max; ++i)
    {
        const RaEQUIPITEMINFO *slot = parts->pItems->GetAt(i);
        if (!slot || !slot->pItemInfo)
            continue;
        // The output is packed: with items in slots 0 and 2 only, they land in models[0] and
        // models[1], and the slot numbers are lost. The braces follow the member order of
        // VAITEMMODEL.
        models[count++] = {slot->bGlint, slot->pItemInfo->itemType, GetHighRSEffect(slot->pItemInfo->stoneSlot)};
    }
    return count;
}

void AvatarLoadedItem(QxIObject *object, int loaded, const VAITEMMODEL &model)
{
    if (RaCAvatar *avatar = Avatar(object))
        avatar->LoadedItem(loaded, model.nItemType, model.nStoneEffect, model.bGlint);
}

void AvatarRenderItemEffect(QxIObject *object, IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore)
{
    if (RaCAvatar *avatar = Avatar(object))
        avatar->RenderItemEffect(device, camera, restore);
}

int AvatarPicket(QxIObject *object, int32_t *shown, char *text, int size)
{
    const RaCAvatar *avatar = Avatar(object);
    // A size of at least 1 is needed, because the terminator is written even when no text fits. On
    // refusal neither shown nor text is written.
    if (!avatar || !shown || !text || size <= 0)
        return 0;
    const RAGLINTITEMEFFECTINFO &glint = avatar->GetGlintItemEffectInfo();
    *shown = glint.bPicketShow;
    // The record's text need not end inside it.
    const size_t length = strnlen(glint.szPicket, RAGLINTITEMEFFECTINFO::PICKET_SIZE);
    // The limit is one less than size to leave room for the terminator: a size of 16 allows at
    // most 15 bytes of text. The source length is bounded too, as the record's text may fill its
    // field.
    const size_t copied = FitBytes(glint.szPicket, length, static_cast<size_t>(size) - 1);
    std::memcpy(text, glint.szPicket, copied);
    text[copied] = '\0';
    return 1;
}

int AvatarNamePlate(QxIObject *object, char *text, int size)
{
    RaCAvatar *avatar = Avatar(object);
    // The type is tested last, since avatar must first be known not to be null.
    if (!avatar || !text || size <= 0 || avatar->GetClassType() != CLASS_OTHER_AVATAR)
        return 0;
    // Starts at 0 so that the names stay hidden unless GetGameConfig writes a nonzero value.
    unsigned long shown = 0;
    GetGameConfig(OPTION_OTHER_NAMES, &shown);
    if (!shown)
        return 0;
    const char *title = avatar->GetTitle();
    // The title "Sir" and the name "Ann" give "Sir Ann"; a null or empty title gives the name
    // alone, without a leading space. The text is built whole first, so that a small buffer cuts
    // the end of the joined text and not one of its parts.
    const std::string plate = title && title[0] ? std::string(title) + " " + avatar->GetName() : avatar->GetName();
    const size_t copied = FitBytes(plate.c_str(), plate.size(), static_cast<size_t>(size) - 1);
    std::memcpy(text, plate.c_str(), copied);
    text[copied] = '\0';
    return 1;
}

const RaAVATARINFO *AvatarDispInfo(QxIObject *object)
{
    const RaCAvatar *avatar = Avatar(object);
    // The address of the avatar's own record, not a copy: it follows later changes and must not be
    // used after the avatar is gone.
    return avatar ? &avatar->GetAvatarDispInfo() : nullptr;
}

RaCItemInventory *AvatarInventory(QxIObject *object)
{
    RaCAvatar *avatar = Avatar(object);
    // The inventory is handed out for changing and not only for reading; what the caller does to
    // it happens to the avatar's own.
    return avatar ? &avatar->GetInventory() : nullptr;
}

int AvatarSpRewardType(QxIObject *object)
{
    RaCAvatar *avatar = Avatar(object);
    return avatar ? avatar->GetSpRewardType() : 0;
}

int BossValue(QxIObject *object)
{
    const auto *monster = dynamic_cast<RaCMonster *>(object);
    // The answer is whatever IsBoss gives, passed on unchanged; an object that is no monster
    // answers 0.
    return monster ? monster->IsBoss() : 0;
}

void CharacterResetTakeObjectID(QxIObject *object, int objectID)
{
    if (RaCCharacter *character = Character(object))
        character->ResetTakeObjectID(objectID);
}

void CharacterGoNextTakeObjectState(QxIObject *object)
{
    if (RaCCharacter *character = Character(object))
        character->GoNextTakeObjectState();
}

// ---- my avatar: the API, the continue movies, the server object and the request sender ask it ----
RaCMyAvatar *MyAvatar(QxIObject *object)
{
    return dynamic_cast<RaCMyAvatar *>(object);
}

int MyAvatarPotion(RaCObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->GetPotion() : 0;
}

void MyAvatarHPInfo(RaCObject *object, int &hp, int &maxHP)
{
    // Without the own avatar neither number is written and no result says so, so the caller should
    // give both a starting value.
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->GetHPInfo(hp, maxHP);
}

void MyAvatarStartGeneralEffect(RaCObject *object)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->StartGeneralEffect();
}

const char *MyAvatarWorldName(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->GetWorldName() : nullptr;
}

void MyAvatarSetWorldName(QxIObject *object, const char *name)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->SetWorldName(name);
}

void MyAvatarSetEventCouponFlag(QxIObject *object, int flag)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->SetEventCouponStats(flag);
}

int MyAvatarEventCouponFlag(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    // Without the own avatar the answer is 1, where the other getters of this section give 0 or
    // null. A caller therefore sees the flag as set until the avatar exists; changing this to
    // match the others would change that.
    return avatar ? avatar->GetEventCouponStats() : 1;
}

int MyAvatarFaceType(RaCObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->GetAvatarDispInfo().nFaceType : 0;
}

RaCItemInventory *MyAvatarInventory(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    // AvatarInventory answers for an avatar of either kind; this one gives null unless the object
    // is the player's own.
    return avatar ? &avatar->GetInventory() : nullptr;
}

// The state word is the abnormal-state bits.
int MyAvatarState(QxIObject *object, int32_t *state)
{
    // The result is separate from the state because a state of 0 is a valid answer. The bits come
    // as unsigned long, which some platforms make 64 bits wide; the cast below keeps the low 32.
    RaCMyAvatar *avatar = MyAvatar(object);
    if (!avatar || !state)
        return 0;
    *state = static_cast<int32_t>(avatar->GetAbnormalState());
    return 1;
}

// The item-use requests ask whether a general potion may be used now.
int MyAvatarIsEnableUseGeneralPotion(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->IsEnableUseGeneralPotion() : 0;
}

// The request sender asks for the kind of the current reservation (0 none), the offline mode for
// the skill of an attack-chain index; the user interface for the finishing blow and the effects.
int MyAvatarCurReserveKind(QxIObject *object, int32_t *kind)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    if (!avatar || !kind)
        return 0;
    // Having no reservation is a success: kind becomes 0 and the answer is 1. An answer of 0 means
    // that there is no own avatar or no place to write to.
    const RARESERVEINFO *current = avatar->GetCurReserveInfo();
    *kind = current ? current->type : 0;
    return 1;
}

int MyAvatarBaseAttackSkillID(QxIObject *object, int index, int32_t *skill)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    if (!avatar || !skill)
        return 0;
    *skill = avatar->GetMotionStateMgr()->GetBaseAttackSkillID(index);
    // Here the value decides the result: an index without a skill writes 0 and answers 0. Unlike
    // in MyAvatarCurReserveKind, an empty answer counts as a failure.
    return *skill != 0 ? 1 : 0;
}

void MyAvatarTryFinishBlow(QxIObject *object)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->TryFinishBlow();
}

void MyAvatarTrySit(QxIObject *object, int chair)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->TrySit(chair);
}

int MyAvatarIsMotionCommandEnable(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->IsMotionCommandEnable() : 0;
}

float MyAvatarGetUsingGlintPartRemainTime(QxIObject *object, int serialLow, int serialHigh)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    // The serial number is passed on as the two halves in which it came; 0.0 is also the answer
    // when the object is not the own avatar.
    return avatar ? avatar->GetUsingGlintPartRemainTime(serialLow, serialHigh) : 0.0f;
}

const std::vector<RASTATEFFECTINFO> *MyAvatarStatEffects(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    // The list is the avatar's own and is borrowed for reading. Null means no own avatar here, so
    // a caller has to test it before walking the list.
    return avatar ? avatar->GetStatEffectInfo() : nullptr;
}

const std::vector<RASTATEFFECTINFO> *MyAvatarPassiveStatEffects(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    return avatar ? avatar->GetPassiveStatEffectInfo() : nullptr;
}

KoArray<RAUSINGBIEFFECTINFO> *MyAvatarUsingGlintEffects(QxIObject *object)
{
    RaCMyAvatar *avatar = MyAvatar(object);
    // Unlike the two lists above, this one is not const, so a caller can change the avatar's list
    // through it.
    return avatar ? avatar->GetUsingGlintEffectList() : nullptr;
}

// The character information's premium shop flags go to the shop manager; nothing without it.
void SetGlintShopFlags(const int32_t flags[7])
{
    // The 7 in the parameter is not enforced by the language, which sees a plain pointer; the
    // caller must supply seven values. A null pointer is ignored.
    if (RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr(); shop && flags)
        shop->SetEntryFlags(flags);
}

// The global API's LoadMyAvatarBattleSkill.
void MyAvatarLoadCurrentWeaponBlow(RaCObject *object)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->LoadCurrentWeaponBlow();
}

// The request sender notes a weapon strip it has sent.
void MyAvatarSetSendStripWeaponReq(QxIObject *object, int premium, int itemType)
{
    if (RaCMyAvatar *avatar = MyAvatar(object))
        avatar->SetSendStripWeaponReq(premium, itemType);
}

// The promotion tracker, when it exists, checks its stat conditions again.
void CheckStatConditions()
{
    if (RaCPromotionTracker *tracker = RaCPromotionTracker::GetInstance())
        tracker->CheckStatConditions();
}

// The characters clear the player's picking without touching the push requests still unanswered.
void ResetPickingStateKeepCount()
{
    // The table entry takes no argument, so this wrapper exists to fix the one that
    // ResetPickingState wants.
    ResetPickingState(0);
}

// The alarm-message manager of the screens; its helpers answer nothing (logged once) while it does
// not exist.
int AddAlmMsg(int type, int icon, const char *title, const char *text, const char *listText, int showTime, int active,
              bool (*owner)(int, KoStr *, void *), void *userData, int extra)
{
    return UICallRaCAlmMsgMgrAddAlmMsg(type, icon, title, text, listText, showTime, active, owner, userData, extra);
}

const char *FindAlmMsg(int id)
{
    return UICallRaCAlmMsgMgrGetAlmMsgListText(id);
}

bool IsAlmMsgActive(int id)
{
    return UICallRaCAlmMsgMgrIsAlmMsgActive(id);
}

void MarkAlmMsgDone(int id, const char *listText)
{
    UICallRaCAlmMsgMgrMarkAlmMsgDone(id, listText);
}

// The trigger manager's alarms: a message kept in the list when keep is set, and all hidden.
void ShowAlarmMessage(int type, const char *title, const char *text, int keep, int milliseconds)
{
    // The entry has no parameter for the helper's second argument, so it is 0 for each alarm shown
    // this way.
    UICallRaCAlmMsgMgrShowAlmMsg(type, 0, title, text, keep, milliseconds);
}

void HideAllAlarmMessage()
{
    GetAlmMsgMgr()->HideAll();
}

// The game events' item alarm (text, icon kind, key, its fourth value, time) to the item popup.
void ShowItemAlmMsg(const char *text, int iconKind, int key, int extra, int milliseconds)
{
    UICallRaCAlmMsgMgrShowItemAlmMsg(text, iconKind, key, extra, milliseconds);
}

RaGAMECALLS MakeGameCalls()
{
    // Starting from an empty record leaves an entry that is not assigned below at null, which is
    // how the API recognises a call it cannot make. Entries are set by name, so reordering the
    // record's fields does no harm; a new wrapper takes effect only when it is added here.
    RaGAMECALLS calls = {};
    calls.pfnIsCharacter = &IsCharacter;
    calls.pfnGetCharacterName = &CharacterName;
    calls.pfnGetCurState = &CharacterState;
    calls.pfnGetAbnormalState = &CharacterAbnormalState;
    calls.pfnTakeCharacterMotion = &TakeCharacterMotion;
    calls.pfnExecuteCharacterMotion = &ExecuteCharacterMotion;
    calls.pfnChangeCharacterMotion = &ChangeCharacterMotion;
    calls.pfnGetCharacterMoveInfo = &CharacterMoveInfo;
    calls.pfnInitSwordTrace = &CharacterInitSwordTrace;
    calls.pfnFinishSwordTrace = &CharacterFinishSwordTrace;
    calls.pfnGetSpaceScope = &CharacterSpaceScope;
    calls.pfnGetSpeechBalloon = &CharacterSpeechBalloon;
    calls.pfnGetCurFieldID = &GetCurFieldID;
    calls.pfnSetCurFieldID = &SetCurFieldID;
    calls.pfnFindField = &FindField;
    calls.pfnFindAreaInfo = &FindAreaInfo;
    calls.pfnFindEpisodeMode = &FindEpisodeMode;
    calls.pfnRegisterPick = &RegisterPick;
    calls.pfnUnregisterPick = &UnregisterPick;
    calls.pfnGetCameraView = &GetCameraView;
    calls.pfnRenderControl = &RenderControl;
    calls.pfnPauseFadeTimer = &PauseFadeTimer;
    calls.pfnResumeFadeTimer = &ResumeFadeTimer;
    calls.pfnGetMapSize = &GetMapSize;
    calls.pfnGetTerrainHeight = &GetTerrainHeight;
    calls.pfnIsMovableTerrain = &IsMovableTerrain;
    calls.pfnSetLogicalObjectPos = &SetLogicalObjectPos;
    calls.pfnGetLogicalObjectPos = &GetLogicalObjectPos;
    calls.pfnSetLogicalObjectPickable = &SetLogicalObjectPickable;
    calls.pfnGetLogicalObjectPickable = &GetLogicalObjectPickable;
    calls.pfnGetTerrainShadow = &GetTerrainShadow;
    calls.pfnSetTerrainCameraInWater = &SetTerrainCameraInWater;
    calls.pfnRestoreTerrainFog = &RestoreTerrainFog;
    calls.pfnGetWaterHeight = &GetWaterHeight;
    calls.pfnSetWaterCameraInWater = &SetWaterCameraInWater;
    calls.pfnRenderWater = &RenderWater;
    calls.pfnUpdateVisibility = &UpdateVisibility;
    calls.pfnGetMapObjectXform = &GetMapObjectXform;
    calls.pfnGetMapTileSize = &GetMapTileSize;
    calls.pfnGetMapObjectModel = &GetMapObjectModel;
    calls.pfnFindMonFieldInfo = &FindMonFieldInfo;
    calls.pfnIMEWndProc = &IMEWndProc;
    calls.pfnInGamePageKey = &InGamePageKey;
    calls.pfnSendToView = &SendToView;
    calls.pfnSetUIObjectSlot = &SetUIObjectSlot;
    calls.pfnClearUIObjectSlot = &ClearUIObjectSlot;
    calls.pfnGetUIObjectSlot = &GetUIObjectSlot;
    calls.pfnGetUIObjectSlotFlag = &GetUIObjectSlotFlag;
    calls.pfnGetUIObjectSlotValue = &GetUIObjectSlotValue;
    calls.pfnSetDragItem = &SetDragItem;
    calls.pfnGetDragItem = &GetDragItem;
    calls.pfnGetDragTexture = &GetDragTexture;
    calls.pfnGetDragMousePos = &GetDragMousePos;
    calls.pfnServerProcess = &ServerProcess;
    calls.pfnEventsFrameEnd = &EventsFrameEnd;
    calls.pfnRequestEpisodeStartRevival = &RequestEpisodeStartRevival;
    calls.pfnRequestSchoolRevival = &RequestSchoolRevival;
    calls.pfnSetMyContinueMovieRequested = &SetMyContinueMovieRequested;
    calls.pfnSendHotKeySetNtf = &SendHotKeySetNtf;
    calls.pfnSendSkillHotKeySetNtf = &SendSkillHotKeySetNtf;
    calls.pfnRequestUseItem = &RequestUseItem;
    calls.pfnSetWeaponBlowSkill = &SetWeaponBlowSkill;
    calls.pfnLoadBattleSkill = &LoadBattleSkill;
    calls.pfnLoadConsoleSkills = &LoadConsoleSkills;
    calls.pfnLoadTerrainSkill = &LoadTerrainSkill;
    calls.pfnActivateTerrainSkill = &ActivateTerrainSkill;
    calls.pfnStopTerrainSkill = &StopTerrainSkill;
    calls.pfnUnloadAllTerrainSkill = &UnloadAllTerrainSkill;
    calls.pfnUnloadConsoleSkills = &UnloadConsoleSkills;
    calls.pfnPlayTriggerMovie = &PlayTriggerMovie;
    calls.pfnStopTriggerMovie = &StopTriggerMovie;
    calls.pfnGetGroundEffects = &GetGroundEffects;
    calls.pfnListItemModels = &ListItemModels;
    calls.pfnLoadedItem = &AvatarLoadedItem;
    calls.pfnRenderItemEffect = &AvatarRenderItemEffect;
    calls.pfnGetSpRewardType = &AvatarSpRewardType;
    calls.pfnGetBossValue = &BossValue;
    calls.pfnResetTakeObjectID = &CharacterResetTakeObjectID;
    calls.pfnGoNextTakeObjectState = &CharacterGoNextTakeObjectState;
    calls.pfnGenerateMonsterInfos = &GenerateMonsterInfos;
    calls.pfnGetMonsterInfos = &GetMonsterInfos;
    calls.pfnGetPotion = &MyAvatarPotion;
    calls.pfnGetHPInfo = &MyAvatarHPInfo;
    calls.pfnStartGeneralEffect = &MyAvatarStartGeneralEffect;
    calls.pfnGetFaceType = &MyAvatarFaceType;
    calls.pfnGetOwnInventory = &MyAvatarInventory;
    calls.pfnGetOwnAvatarState = &MyAvatarState;
    calls.pfnGetPicket = &AvatarPicket;
    calls.pfnGetNamePlate = &AvatarNamePlate;
    calls.pfnGetAvatarDispInfo = &AvatarDispInfo;
    calls.pfnGetCharacterServerID = &CharacterServerID;
    calls.pfnGetAvatarInventory = &AvatarInventory;
    calls.pfnIsEnableUseGeneralPotion = &MyAvatarIsEnableUseGeneralPotion;
    calls.pfnGetCurReserveKind = &MyAvatarCurReserveKind;
    calls.pfnGetBaseAttackSkillID = &MyAvatarBaseAttackSkillID;
    calls.pfnTryFinishBlow = &MyAvatarTryFinishBlow;
    calls.pfnGetStatEffectInfo = &MyAvatarStatEffects;
    calls.pfnGetPassiveStatEffectInfo = &MyAvatarPassiveStatEffects;
    calls.pfnActChangeBGM = &ActChangeBGM;
    calls.pfnActStopBGM = &ActStopBGM;
    calls.pfnUnloadTrigger = &UnloadTrigger;
    calls.pfnSetCharRenderMode = &SetCharRenderMode;
    calls.pfnLoadCurrentWeaponBlow = &MyAvatarLoadCurrentWeaponBlow;
    calls.pfnSetSendStripWeaponReq = &MyAvatarSetSendStripWeaponReq;
    calls.pfnTrySit = &MyAvatarTrySit;
    calls.pfnIsMotionCommandEnable = &MyAvatarIsMotionCommandEnable;
    calls.pfnCheckStatConditions = &CheckStatConditions;
    // Set directly, without a wrapper above, since the function's type already matches the entry;
    // the same goes for NotifyItemsChanged, EndPickingAction and the two skill aiming calls.
    calls.pfnNotifyItemNotice = &NotifyItemNotice;
    calls.pfnNotifyItemsChanged = &NotifyItemsChanged;
    // The auction state's copy of the item being collected; null without one or without the state.
    calls.pfnGetAuctionPendingItem = []() -> const RaITEMINFO * {
        // The function captures nothing, which is what lets it be stored as a plain function
        // pointer. The state is looked up when the call is made, not when the table is filled.
        const RaCAuctionMgr *auction = RaCAuctionMgr::GetSingletonPtr();
        return auction ? auction->GetPendingItem() : nullptr;
    };
    calls.pfnEndPickingAction = &EndPickingAction;
    calls.pfnResetPickingState = &ResetPickingStateKeepCount;
    calls.pfnIsSkillAiming = &IsSkillAiming;
    calls.pfnStartSkillAiming = &StartSkillAiming;
    calls.pfnAddAlmMsg = &AddAlmMsg;
    calls.pfnFindAlmMsg = &FindAlmMsg;
    calls.pfnIsAlmMsgActive = &IsAlmMsgActive;
    calls.pfnMarkAlmMsgDone = &MarkAlmMsgDone;
    calls.pfnShowAlarmMessage = &ShowAlarmMessage;
    calls.pfnHideAllAlarmMessage = &HideAllAlarmMessage;
    calls.pfnShowItemAlmMsg = &ShowItemAlmMsg;
    calls.pfnGetUsingGlintPartRemainTime = &MyAvatarGetUsingGlintPartRemainTime;
    calls.pfnGetWorldName = &MyAvatarWorldName;
    // Every screen's notices go into the chat logs; the alpha byte is the logs' own.
    calls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
        GetChatMgr()->AddChatMsgToAllLogs(text, static_cast<uint32_t>(color));
    };
    calls.pfnSetWorldName = &MyAvatarSetWorldName;
    calls.pfnSetEventCouponFlag = &MyAvatarSetEventCouponFlag;
    calls.pfnGetEventCouponFlag = &MyAvatarEventCouponFlag;
    calls.pfnGetUsingGlintEffectList = &MyAvatarUsingGlintEffects;
    calls.pfnSetGlintShopFlags = &SetGlintShopFlags;
    return calls;
}
} // namespace

// Filled during static initialisation. Until then the table is zeroed, so a global object in
// another source file that uses it in its constructor may find null entries. Filling stores
// addresses only: no manager or database is asked here, so those objects may be created later.
RaGAMECALLS g_RaGameCalls = MakeGameCalls();
