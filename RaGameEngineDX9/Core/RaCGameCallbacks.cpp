#include "RaCGameCallbacks.h"

#include "RaGameAPI.h"
#include "RaGameCalls.h"

RaCGameCallbacks g_GameCallbacks;

int RaCGameCallbacks::GetCameraView(QxIObject *cameraManager, VACAMERAVIEW &view)
{
    return g_RaGameCalls.pfnGetCameraView ? g_RaGameCalls.pfnGetCameraView(cameraManager, view) : 0;
}

KoCIRD *RaCGameCallbacks::GetArchive(int index)
{
    return GetIRD(index);
}
