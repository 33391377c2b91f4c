/*
 * Gives the frame its class record, based on MStatic, and the function that creates frames.
 */
#include "MFrame.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateFrame()
{
    return new MFrame;
}
} // namespace

MClassRecord MFrame::s_Class("MFrame", &MStatic::s_Class, CreateFrame, 0x02080000, MClassRecord::REGISTER_LATER);

const MClassRecord *MFrame::GetRuntimeClass() const
{
    return &s_Class;
}
