/*
 * Forwards reference counting to a shared texture and answers 0 for null.
 */
#include "RaTextureRef.h"

#include "VaCSharedTexture.h"

int AddTextureRef(VaCSharedTexture *texture)
{
    return texture ? texture->AddRef() : 0;
}

int ReleaseTextureRef(VaCSharedTexture *texture)
{
    return texture ? texture->Release() : 0;
}
