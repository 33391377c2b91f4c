// AddTextureRef and ReleaseTextureRef: a window's reference on a shared texture of the 3D library
// (the icon table's fallback texture), taken while the window draws it and given back when it stops.
#pragma once

class VaCSharedTexture;

// The new reference count; 0 for null.
int AddTextureRef(VaCSharedTexture *texture);
int ReleaseTextureRef(VaCSharedTexture *texture);
