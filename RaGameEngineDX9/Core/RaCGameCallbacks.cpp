/*
 * Lets the 3D library ask the game about its objects, and hand requests back to it, while it
 * draws. Many methods forward to a function pointer in g_RaGameCalls and test that pointer on each
 * call, so an entry that is not filled in gives 0, null or no action. The others use engine
 * classes directly through dynamic_cast, or the global API for terrain, archives and messages.
 * Methods about a character or avatar go on only when IsCharacter accepts the object. The object
 * keeps no state between calls.
 */
#include "RaCGameCallbacks.h"

#include "RaGameAPI.h"
#include "RaGameCalls.h"

#include "QxIObject.h"
#include "RaCConsole.h"
#include "RaCConsoleContents.h"
#include "RaCObject.h"
#include "RaCRealTimeMovie.h"

#include "KoLogger3.h"

// The pointers are tested inside the methods at call time, so this global can be constructed
// before the table of calls is filled.
RaCGameCallbacks g_GameCallbacks;

int RaCGameCallbacks::GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view)
{
    return g_RaGameCalls.pfnGetCameraView ? g_RaGameCalls.pfnGetCameraView(cameraManager, view) : 0;
}

KoCIRD *RaCGameCallbacks::GetArchive(int index)
{
    return GetIRD(index);
}

VaCTexture *RaCGameCallbacks::GetDragTexture(QxIObject *dragMgr)
{
    return g_RaGameCalls.pfnGetDragTexture ? g_RaGameCalls.pfnGetDragTexture(dragMgr) : nullptr;
}

// Without an entry in the table the result is 0 and x and y keep the caller's values.
int RaCGameCallbacks::GetDragMousePos(QxIObject *dragMgr, int &x, int &y)
{
    return g_RaGameCalls.pfnGetDragMousePos ? g_RaGameCalls.pfnGetDragMousePos(dragMgr, x, y) : 0;
}

void RaCGameCallbacks::PostObjectMsg(QxIObject *object, int msg, int param)
{
    if (object)
        object->PostMsg(object->GetID(), msg, param, DWORD_PTR(0), DWORD_PTR(0));
}

// Stops on a null object before taking a node, so that no node leaves the pool without a message
// to carry it. The message's param is 0, as the transform travels in the node.
void RaCGameCallbacks::PostObjectXform(QxIObject *object, int msg, const VaMatrix4 &xform)
{
    if (!object)
        return;
    QxCParamNode *node = RaNewXformNode(xform);
    if (!node)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCGameCallbacks: no parameter node for message %d\n", msg);
        return;
    }
    object->PostMsg(object->GetID(), msg, 0, node, DWORD_PTR(0));
}

void RaCGameCallbacks::RenderControl(QxIObject *control, VaCSprite *sprite)
{
    if (g_RaGameCalls.pfnRenderControl)
        g_RaGameCalls.pfnRenderControl(control, sprite);
}

// dynamic_cast gives null for a null pointer as well as for an object of another class, so one
// test covers both. xform is written only when the result is 1.
int RaCGameCallbacks::GetWorldXform(QxIObject *object, VaMatrix4 &xform)
{
    auto *scene = dynamic_cast<RaCObject *>(object);
    if (!scene)
        return 0;
    xform = scene->GetXformMat();
    return 1;
}

void RaCGameCallbacks::SetWorldXform(QxIObject *object, const VaMatrix4 &xform)
{
    if (auto *scene = dynamic_cast<RaCObject *>(object))
        scene->SetXformMat(xform);
}

namespace
{
// The gate for the character and avatar methods. The null test comes first, so the table's
// function is not called with null. Without that entry no object counts as a character, and those
// methods answer 0 or do nothing.
bool IsCharacter(QxIObject *object)
{
    return object && g_RaGameCalls.pfnIsCharacter && g_RaGameCalls.pfnIsCharacter(object);
}
} // namespace

// Both tests are needed: the cast gives access to the type and sort, and IsCharacter keeps out
// scene objects that are not characters. The outputs are written only on success.
int RaCGameCallbacks::GetCharacterKey(QxIObject *character, int &classType, int &sort)
{
    auto *scene = dynamic_cast<RaCObject *>(character);
    if (!scene || !IsCharacter(character))
        return 0;
    classType = scene->GetClassType();
    sort = scene->GetSort();
    return 1;
}

int RaCGameCallbacks::TakeMotion(QxIObject *character, int slot, VACHARMOTION &motion)
{
    return IsCharacter(character) && g_RaGameCalls.pfnTakeCharacterMotion
               ? g_RaGameCalls.pfnTakeCharacterMotion(character, slot, motion)
               : 0;
}

void RaCGameCallbacks::ExecuteMotion(QxIObject *character, int slot)
{
    if (IsCharacter(character) && g_RaGameCalls.pfnExecuteCharacterMotion)
        g_RaGameCalls.pfnExecuteCharacterMotion(character, slot);
}

void RaCGameCallbacks::ChangeMotionState(QxIObject *character, int command)
{
    if (IsCharacter(character) && g_RaGameCalls.pfnChangeCharacterMotion)
        g_RaGameCalls.pfnChangeCharacterMotion(character, command);
}

int RaCGameCallbacks::InitSwordTrace(QxIObject *character, unsigned long a, unsigned long b)
{
    return IsCharacter(character) && g_RaGameCalls.pfnInitSwordTrace ? g_RaGameCalls.pfnInitSwordTrace(character, a, b)
                                                                     : 0;
}

void RaCGameCallbacks::FinishSwordTrace(QxIObject *character)
{
    if (IsCharacter(character) && g_RaGameCalls.pfnFinishSwordTrace)
        g_RaGameCalls.pfnFinishSwordTrace(character);
}

int RaCGameCallbacks::GetSpaceScope(QxIObject *character)
{
    return IsCharacter(character) && g_RaGameCalls.pfnGetSpaceScope ? g_RaGameCalls.pfnGetSpaceScope(character) : 0;
}

// A width or height of 0 or less is taken as no map: 512 by 0 gives 0 and leaves both outputs
// alone. The map argument is not used.
int RaCGameCallbacks::GetMapSize(QxIObject *, float &width, float &height)
{
    // The leading :: picks the API function; without it the name would resolve to this method.
    const VaVector2 size = ::GetMapSize();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return 0;
    width = size.x;
    height = size.y;
    return 1;
}

int RaCGameCallbacks::GetMapTileSize(QxIObject *map, float &tileSize)
{
    return g_RaGameCalls.pfnGetMapTileSize ? g_RaGameCalls.pfnGetMapTileSize(map, tileSize) : 0;
}

int RaCGameCallbacks::GetMapObjectModel(QxIObject *map, int objectID, int &model)
{
    return g_RaGameCalls.pfnGetMapObjectModel ? g_RaGameCalls.pfnGetMapObjectModel(map, objectID, model) : 0;
}

int RaCGameCallbacks::GetMapObjectXform(QxIObject *map, int objectID, VaMatrix4 &xform)
{
    return g_RaGameCalls.pfnGetMapObjectXform ? g_RaGameCalls.pfnGetMapObjectXform(map, objectID, xform) : 0;
}

int RaCGameCallbacks::GetSpeechBalloon(QxIObject *character, VASPEECHBALLOON &balloon)
{
    return IsCharacter(character) && g_RaGameCalls.pfnGetSpeechBalloon
               ? g_RaGameCalls.pfnGetSpeechBalloon(character, balloon)
               : 0;
}

// Returns 1 only for a sign that is shown and has text. The || chain checks the buffer, the
// character and the table entry before the call, and text is read only after the call has reported
// success.
int RaCGameCallbacks::GetPicket(QxIObject *avatar, char *text, int size)
{
    int32_t shown = 0;
    if (!text || size <= 0 || !IsCharacter(avatar) || !g_RaGameCalls.pfnGetPicket ||
        !g_RaGameCalls.pfnGetPicket(avatar, &shown, text, size))
        return 0;
    // A sign without a word shows nothing.
    return shown != 0 && text[0] != '\0' ? 1 : 0;
}

// Works like GetPicket but without a shown flag: a name that comes back empty counts as no name
// plate, so the caller needs no test of its own for it.
int RaCGameCallbacks::GetNamePlate(QxIObject *avatar, char *text, int size)
{
    if (!text || size <= 0 || !IsCharacter(avatar) || !g_RaGameCalls.pfnGetNamePlate ||
        !g_RaGameCalls.pfnGetNamePlate(avatar, text, size))
        return 0;
    return text[0] != '\0' ? 1 : 0;
}

int RaCGameCallbacks::GetGroundEffects(QxIObject *movingMgr, std::vector<VAGROUNDRIPPLE> &ripples,
                                       std::vector<VAGROUNDTRACK> &tracks)
{
    if (g_RaGameCalls.pfnGetGroundEffects)
        return g_RaGameCalls.pfnGetGroundEffects(movingMgr, ripples, tracks);
    // With an entry in the table, filling or clearing the lists is left to the called function.
    // Only the path without one clears them here, so that ripples and tracks from an earlier call
    // are not drawn again.
    ripples.clear();
    tracks.clear();
    return 0;
}

int RaCGameCallbacks::ListItemModels(QxIObject *avatar, const void *block, VAITEMMODEL *models, int max)
{
    return IsCharacter(avatar) && g_RaGameCalls.pfnListItemModels
               ? g_RaGameCalls.pfnListItemModels(avatar, block, models, max)
               : 0;
}

void RaCGameCallbacks::LoadedItem(QxIObject *avatar, int loaded, const VAITEMMODEL &model)
{
    if (IsCharacter(avatar) && g_RaGameCalls.pfnLoadedItem)
        g_RaGameCalls.pfnLoadedItem(avatar, loaded, model);
}

void RaCGameCallbacks::RenderItemEffect(QxIObject *avatar, IDirect3DDevice9 *device, VaMatrix4 &camera,
                                        VaMatrix4 &restore)
{
    if (IsCharacter(avatar) && g_RaGameCalls.pfnRenderItemEffect)
        g_RaGameCalls.pfnRenderItemEffect(avatar, device, camera, restore);
}

void RaCGameCallbacks::GoNextTakeObjectState(QxIObject *character)
{
    if (IsCharacter(character) && g_RaGameCalls.pfnGoNextTakeObjectState)
        g_RaGameCalls.pfnGoNextTakeObjectState(character);
}

void RaCGameCallbacks::GenerateMonsterInfos(QxIObject *monsterInfoMgr)
{
    if (g_RaGameCalls.pfnGenerateMonsterInfos)
        g_RaGameCalls.pfnGenerateMonsterInfos(monsterInfoMgr);
}

int RaCGameCallbacks::GetMonsterInfos(QxIObject *monsterInfoMgr, std::vector<VAMONSTERINFO> &infos)
{
    if (g_RaGameCalls.pfnGetMonsterInfos)
        return g_RaGameCalls.pfnGetMonsterInfos(monsterInfoMgr, infos);
    // The same rule as for the ground effects: the list is emptied here only when there is no
    // function to fill it.
    infos.clear();
    return 0;
}

// The lines are cleared before any test, so a result of 0 leaves no text from an earlier call; the
// other fields keep their old values then. Null, an object of another class, a console without
// contents and a hidden console all give 0.
int RaCGameCallbacks::GetConsolePanel(QxIObject *object, VACONSOLEPANEL &panel)
{
    panel.lines.clear();
    auto *console = dynamic_cast<RaCConsole *>(object);
    RaCConsoleContents *contents = console ? console->GetContents() : nullptr;
    if (!contents || console->GetSlideState() == RaCConsole::SLIDE_HIDDEN)
        return 0;
    // GetPanelPos also reports a target position, which the panel does not use.
    float targetX = 0.0f, targetY = 0.0f;
    console->GetPanelPos(panel.fX, panel.fY, targetX, targetY);
    int width = 0, height = 0, fontHeight = 0, lineHeight = 0;
    console->GetPanelSize(width, height);
    console->GetTextMetrics(fontHeight, lineHeight);
    panel.nWidth = width;
    panel.nHeight = height;
    panel.nFontHeight = fontHeight;
    panel.nLineHeight = lineHeight;
    QxCConCmdLine *line = contents->GetVisibleStartLine();
    // Stops at the end of the list or at the view's height, whichever comes first: with a height
    // of 10 and 4 lines, 4 entries are added and the edit line becomes the fifth. A null text
    // becomes an empty line, so that the rows below keep their places.
    for (int i = 0; line && i < contents->GetVisibleHeight(); ++i, line = line->GetNext())
        panel.lines.emplace_back(line->m_pszText ? line->m_pszText : "");
    panel.lines.emplace_back(contents->GetCurCmdLine());
    return 1;
}

int RaCGameCallbacks::IsMovableCell(int x, int z)
{
    return IsMovableTerrain(x, z);
}

float RaCGameCallbacks::GetGroundHeight(float x, float z)
{
    return GetTerrainHeight(VaVector3(x, 0.0f, z));
}

int RaCGameCallbacks::GetMoveInfo(QxIObject *character, int slot, VAMOVEINFO &info)
{
    return IsCharacter(character) && g_RaGameCalls.pfnGetCharacterMoveInfo
               ? g_RaGameCalls.pfnGetCharacterMoveInfo(character, slot, &info, sizeof(info))
               : 0;
}

// Uses SendMsg where PostObjectMsg posts, and unlike that method it accepts characters only.
void RaCGameCallbacks::SendCharacterMsg(QxIObject *character, int msg, int param, uintptr_t value1, uintptr_t value2)
{
    if (IsCharacter(character))
        SendMsg(character->GetID(), character->GetID(), msg, param, value1, value2);
}
