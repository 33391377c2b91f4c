// Test hooks of D3DX9.h, implemented beside its objects: a failure to put in place of a creation,
// and the lost state of an object. Only tests include this.
#pragma once

#include "Platform/Direct3D9/D3DX9.h"

// Every D3DXCreateSprite answers the result (nothing is made) until S_OK gives the real one back.
void PlatformD3DXFailSpriteCreation(HRESULT result);
// Whether a sprite or line made by this layer is between OnLostDevice and OnResetDevice.
bool PlatformD3DXIsLost(IUnknown *object);
// How many of the D3DX objects alive on the device are, and how many there are.
int PlatformD3DXCountLost(IDirect3DDevice9 *device);
int PlatformD3DXCountObjects(IDirect3DDevice9 *device);
// The description the last D3DX font was made from; false before any.
bool PlatformD3DXLastFontDesc(D3DXFONT_DESCA *out);
