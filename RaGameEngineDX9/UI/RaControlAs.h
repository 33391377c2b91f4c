// A page's control as the kit's or the game's class it is: the look-ups the screens make on their
// children. Each answers null for a null control and for one of another class.
#pragma once

#include "RaCControl.h"
#include "RaCFrameCommon.h"

#include "MObject.h"

#include <cstdint>

template <class T> T *RaControlAs(MIBase2D *control)
{
    MIObject *found = control ? RaCControl::MDynamicCast(control, &T::s_Class) : nullptr;
    return found ? dynamic_cast<T *>(static_cast<MObject *>(found)) : nullptr;
}

// The frame's first child that is a T.
template <class T> T *RaFirstChildAs(RaCFrameCommon *frame)
{
    for (MPOSITION p = frame->Begin(); p != frame->End(); p = p->next)
        if (T *child = RaControlAs<T>(static_cast<MIBase2D *>(p->item)))
            return child;
    return nullptr;
}

// The frame's child of the id, when it is a T.
template <class T> T *RaChildAs(RaCFrameCommon *frame, int32_t id)
{
    return RaControlAs<T>(frame->FindChildById(id));
}
