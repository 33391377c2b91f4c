// RsCGlobalConstant: what the skill library keeps for the whole process: the 3D library it plays
// through (the game hands it over at start-up and asks it back for the device). One instance,
// g_GlobalConstant; the 3D library is not owned.
#pragma once

class VaIVane3D3;

class RsCGlobalConstant
{
  public:
    RsCGlobalConstant();
    void SetVane3D3(VaIVane3D3 *vane);
    VaIVane3D3 *GetVane3D3() const;

  private:
    VaIVane3D3 *m_pVane3D3;
};

extern RsCGlobalConstant g_GlobalConstant;
