#include "RaCGameCallbacks.h"

#include "RaGameAPI.h"
#include "RaGameCalls.h"

#include "QxIObject.h"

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

int RaCGameCallbacks::GetDragMousePos(QxIObject *dragMgr, int &x, int &y)
{
    return g_RaGameCalls.pfnGetDragMousePos ? g_RaGameCalls.pfnGetDragMousePos(dragMgr, x, y) : 0;
}

void RaCGameCallbacks::PostObjectMsg(QxIObject *object, int msg, int param)
{
    if (object)
        object->PostMsg(object->GetID(), msg, param, DWORD_PTR(0), DWORD_PTR(0));
}

int RaCGameCallbacks::GetMapSize(QxIObject *, float &width, float &height)
{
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
