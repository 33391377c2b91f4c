/*
 * Starts the transform as the identity and hands it out by reference, so callers change it in
 * place.
 */
#include "VaCObject.h"

VaCObject::VaCObject()
{
    m_Xform.SetIdentity();
}

VaMatrix4 &VaCObject::GetXform()
{
    return m_Xform;
}
