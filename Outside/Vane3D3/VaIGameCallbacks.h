// VaIGameCallbacks: what the 3D library asks of the game while it draws, handed over in VaINITINFO.
// The game owns the object and keeps it for the library's life.
#pragma once

class KoCIRD;
class QxIObject;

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

  protected:
    ~VaIGameCallbacks() = default;
};

// A game without archives: the library loads no files.
inline KoCIRD *VaIGameCallbacks::GetArchive(int)
{
    return nullptr;
}
