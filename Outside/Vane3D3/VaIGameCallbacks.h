// VaIGameCallbacks: what the 3D library asks of the game while it draws, handed over in VaINITINFO.
// The game owns the object and keeps it for the library's life.
#pragma once

#include "VaMatrix4.h"

class KoCIRD;
class QxIObject;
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
    // For the map's twin: the loaded map's size in height samples (0 while there is none), its
    // tile size, and an object placed on it by object id: its world matrix and its model id; 0
    // (values untouched) when the map has no such object.
    virtual int GetMapSize(QxIObject *map, float &width, float &height);
    virtual int GetMapTileSize(QxIObject *map, float &tileSize);
    virtual int GetMapObjectXform(QxIObject *map, int objectID, VaMatrix4 &xform);
    virtual int GetMapObjectModel(QxIObject *map, int objectID, int &model);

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
