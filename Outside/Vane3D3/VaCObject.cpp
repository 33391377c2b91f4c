#include "VaCObject.h"

VaCObject::VaCObject()
{
    m_Xform.SetIdentity();
}

VaCObject::~VaCObject() = default;

VaMatrix4 &VaCObject::GetXform()
{
    return m_Xform;
}
