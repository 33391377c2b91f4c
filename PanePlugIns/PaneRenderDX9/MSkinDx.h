// MSkinDx: CPU skinning. It keeps a bind matrix, its inverse and a copy of the weight records, and
// Deform writes the source vertices moved by the weighted bone matrices of a bone source
// (MIBoneSource) into the destination vertices.
#pragma once

#include "MISkin.h"

#include <vector>

class MSkinDx : public MUnknown, public MISkin
{
  public:
    MSkinDx();

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    bool SetBones(const MSkinWeight *weights, int32_t count, const D3DXMATRIX *bind) override;
    bool TryReuse(int32_t count, uint32_t format, void **out) override;
    bool Deform(MIUnknown *bones, MIUnknown *source, MIUnknown *destination) override;

    // The general 4 x 4 inverse by cofactors; a singular matrix gives the identity.
    static D3DXMATRIX Inverse(const D3DXMATRIX &m);

  private:
    D3DXMATRIX m_Bind;
    D3DXMATRIX m_InverseBind;
    std::vector<MSkinWeight> m_Weights;
};
