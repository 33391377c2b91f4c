/*
 * Registers the sound base under MResource, with no create function.
 */
#include "MResourceSnd.h"

#include "MClassRecord.h"

MClassRecord MResourceSnd::s_Class("MResourceSnd", &MResource::s_Class, nullptr, 0, MClassRecord::REGISTER_LATER);

const MClassRecord *MResourceSnd::GetRuntimeClass() const
{
    return &s_Class;
}
