// What a skin asks of the kit object that holds a skeleton: each bone's matrix (row vectors).
#pragma once

#include "MUnknown.h"

#include "Platform/Direct3D9/D3DX9.h"

class MIBoneSource : public MIUnknown
{
  public:
    virtual bool GetBoneMatrix(int32_t index, D3DXMATRIX *out) = 0;
    virtual int32_t GetBoneCount() = 0;

  protected:
    ~MIBoneSource() = default;
};
