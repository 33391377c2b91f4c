/*
 * Holds one pointer to the 3D library, null until the game sets it.
 */
#include "RsCGlobalConstant.h"

RsCGlobalConstant g_GlobalConstant;

RsCGlobalConstant::RsCGlobalConstant() : m_pVane3D3(nullptr)
{
}

void RsCGlobalConstant::SetVane3D3(VaIVane3D3 *vane)
{
    m_pVane3D3 = vane;
}

VaIVane3D3 *RsCGlobalConstant::GetVane3D3() const
{
    return m_pVane3D3;
}
