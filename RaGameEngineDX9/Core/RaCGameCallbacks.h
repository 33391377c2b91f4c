// RaCGameCallbacks: the game's answers to the 3D library while it draws, handed to it in VaINITINFO
// when the rendering engine starts. The camera's view comes from the camera manager through the
// table of calls, as the core cannot name that class; the archives are the game's data archives. One instance for the
// process, g_GameCallbacks.
#pragma once

#include "VaIGameCallbacks.h"

class RaCGameCallbacks : public VaIGameCallbacks
{
  public:
    // 0 while the library has no camera manager to ask.
    int GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view) override;
    // The game's archive of the index (GetIRD); null for an index it does not keep.
    KoCIRD *GetArchive(int index) override;
    // The item drag manager's icon and pointer, through the table of calls (the core cannot name
    // the UI's class); null and 0 while there is none.
    VaCTexture *GetDragTexture(QxIObject *dragMgr) override;
    int GetDragMousePos(QxIObject *dragMgr, int &x, int &y) override;
    // Posted with the object's own id as sender and receiver.
    void PostObjectMsg(QxIObject *object, int msg, int param) override;
    // The transform in a node of the engine's pool, which the post gives back after delivery.
    void PostObjectXform(QxIObject *object, int msg, const VaMatrix4 &xform) override;
    // The screen holder draws its screen, through the table of calls.
    void RenderControl(QxIObject *control, VaCSprite *sprite) override;
    // The transform of a scene object (RaCObject); 0 and nothing for another object.
    int GetWorldXform(QxIObject *object, VaMatrix4 &xform) override;
    void SetWorldXform(QxIObject *object, const VaMatrix4 &xform) override;
    // Characters, through the table of calls; an object that is not a character answers 0.
    int GetCharacterKey(QxIObject *character, int &classType, int &sort) override;
    int TakeMotion(QxIObject *character, int slot, VACHARMOTION &motion) override;
    void ExecuteMotion(QxIObject *character, int slot) override;
    void ChangeMotionState(QxIObject *character, int command) override;
    int InitSwordTrace(QxIObject *character, unsigned long a, unsigned long b) override;
    void FinishSwordTrace(QxIObject *character) override;
    int GetSpaceScope(QxIObject *character) override;
    // The size through the API's GetMapSize (the current terrain's); the tile size and the placed
    // objects through the table of calls, 0 while the map's class does not exist.
    int GetMapSize(QxIObject *map, float &width, float &height) override;
    int GetMapTileSize(QxIObject *map, float &tileSize) override;
    int GetMapObjectXform(QxIObject *map, int objectID, VaMatrix4 &xform) override;
    int GetMapObjectModel(QxIObject *map, int objectID, int &model) override;
    int GetSpeechBalloon(QxIObject *character, VASPEECHBALLOON &balloon) override;
    int GetPicket(QxIObject *avatar, char *text, int size) override;
    int GetNamePlate(QxIObject *avatar, char *text, int size) override;
    // The footstep manager's ripples and footprints, through the table of calls; 0 and empty lists
    // while its class does not exist.
    int GetGroundEffects(QxIObject *movingMgr, std::vector<VAGROUNDRIPPLE> &ripples,
                         std::vector<VAGROUNDTRACK> &tracks) override;
    // Avatars, through the table of calls; another object lists nothing and draws nothing.
    int ListItemModels(QxIObject *avatar, const void *block, VAITEMMODEL *models, int max) override;
    void LoadedItem(QxIObject *avatar, int loaded, const VAITEMMODEL &model) override;
    void RenderItemEffect(QxIObject *avatar, IDirect3DDevice9 *device, VaMatrix4 &camera, VaMatrix4 &restore) override;
    void GoNextTakeObjectState(QxIObject *character) override;
    // The monster-info manager's projection and entries, through the table of calls; nothing and
    // an empty list while its class does not exist.
    void GenerateMonsterInfos(QxIObject *monsterInfoMgr) override;
    int GetMonsterInfos(QxIObject *monsterInfoMgr, std::vector<VAMONSTERINFO> &infos) override;
    // The console's panel while it is not hidden: its place and size, and the lines its view shows
    // (as many as the view is high, paged or not) with the edit line after them.
    int GetConsolePanel(QxIObject *console, VACONSOLEPANEL &panel) override;
    // Walking: the API's movable-terrain test and ground height, a walk's move information through
    // the table of calls (0 while the character's class does not exist), and a message sent to the
    // character with its own id as sender.
    int IsMovableCell(int x, int z) override;
    float GetGroundHeight(float x, float z) override;
    int GetMoveInfo(QxIObject *character, int slot, VAMOVEINFO &info) override;
    void SendCharacterMsg(QxIObject *character, int msg, int param, uintptr_t value1, uintptr_t value2) override;
};

extern RaCGameCallbacks g_GameCallbacks;
