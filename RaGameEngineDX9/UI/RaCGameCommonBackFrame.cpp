/*
 * Holds a background frame at its place in the parent's stacking by cancelling the ways in which
 * the kit would raise it.
 */
#include "RaCGameCommonBackFrame.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateCommonBackFrame()
{
    return new RaCGameCommonBackFrame;
}
} // namespace

MClassRecord RaCGameCommonBackFrame::s_Class("RaCGameCommonBackFrame", &RaCFrameCommon::s_Class, CreateCommonBackFrame,
                                             0x02087108, MClassRecord::REGISTER_LATER);

const MClassRecord *RaCGameCommonBackFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameCommonBackFrame::InitFrame()
{
    // The base goes first, so the settings below have the last word.
    RaCFrameCommon::InitFrame();
    const POINT origin = {0, 0};
    SetPosition(&origin);
    SetHitMode(HIT_NEVER);
    SetOrder(BACK_ORDER);
}

void RaCGameCommonBackFrame::BringToFront()
{
}

void RaCGameCommonBackFrame::SetZOrder(int32_t kind)
{
    if (kind != 1)
        RaCFrameCommon::SetZOrder(kind);
}

bool RaCGameCommonBackFrame::Activate(bool on)
{
    MIBase2D *parent = GetParent();
    int index = 0;
    // The place is counted before activating, which changes it.
    if (parent)
        for (MPOSITION p = parent->Begin(); p != parent->End() && p->item != static_cast<void *>(Self()); p = p->next)
            ++index;
    const bool done = RaCFrameCommon::Activate(on);
    if (!parent || !on)
        return done;
    // Activation moved it last; one step earlier at a time back to where it was.
    int last = -1;
    for (MPOSITION p = parent->Begin(); p != parent->End(); p = p->next)
        ++last;
    // With five children and the frame formerly at index 1, last is 4, so three single steps take
    // it back.
    for (int steps = last - index; steps > 0; --steps)
        parent->Reorder(Self(), 3);
    return done;
}
