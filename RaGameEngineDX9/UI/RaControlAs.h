// A page's control as the kit's or the game's class it is: the look-ups the screens make on their
// children and on the frames of their root. Each answers null for a null control and for one of
// another class.
#pragma once

#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"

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

// The frame of the root above the frame that is a T or a class made from T; null without a frame
// or a root.
template <class T> T *RaRootFrameAs(RaCFrameCommon *frame)
{
    RaCFrameRoot *root = frame ? frame->GetFrameRoot() : nullptr;
    return dynamic_cast<T *>(root ? root->FindFrame(&T::s_Class) : nullptr);
}

// The root's frame of T's own class id (not one of a class made from T); null without a root.
template <class T> T *RaRootFrameById(RaCFrameRoot *root)
{
    return root ? RaControlAs<T>(root->FindFrameById(T::s_Class.classId)) : nullptr;
}
