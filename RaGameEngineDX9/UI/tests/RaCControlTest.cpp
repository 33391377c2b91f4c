#include "RaCControl.h"
#include "RaCUIMgr.h"

#include "MButton.h"
#include "MFrame.h"
#include "MObject.h"
#include "MStatic.h"

#include <gtest/gtest.h>

namespace
{
// The cast answers the object's own interface for its class and its bases, null for another
// class, and leaves the object's count as it was.
TEST(RaCControlTest, MDynamicCastFindsTheClassAndItsBases)
{
    MFrame *frame = new MFrame;
    MIObject *object = static_cast<MIObject *>(frame);
    EXPECT_EQ(object, RaCControl::MDynamicCast(object, &MFrame::s_Class));
    EXPECT_EQ(object, RaCControl::MDynamicCast(object, &MObject::s_Class));
    EXPECT_EQ(object, RaCControl::MDynamicCast(object, &MStatic::s_Class)) << "a frame is a static";
    EXPECT_EQ(nullptr, RaCControl::MDynamicCast(object, &MButton::s_Class));
    EXPECT_EQ(nullptr, RaCControl::MDynamicCast(nullptr, &MFrame::s_Class));
    object->AddRef();
    EXPECT_EQ(1, object->Release()) << "the count is what it was";
    object->Release();
}

// A holder's base operations answer nothing, and the accessors keep what they are given.
TEST(RaCControlTest, TheBaseHolderPicksNothingAndKeepsItsState)
{
    RaCControl control;
    EXPECT_EQ(41, control.GetClassType());
    EXPECT_STREQ("RaCControl", control.GetRTClass()->m_lpszClassName);
    EXPECT_EQ(0, control.PickUp(POINT{1, 2}));
    EXPECT_EQ(nullptr, control.GetFrameInPt(POINT{1, 2}));
    EXPECT_EQ(0u, control.MessageProc(-7, 309, 0, 0, 0));
    EXPECT_EQ(nullptr, control.GetMPage());
    EXPECT_EQ(nullptr, control.GetFrameRoot());
    EXPECT_EQ(nullptr, control.FindResizeFrame(3)) << "no screen element is made before a page loads";
    control.SetHotkey(1);
    control.SetCMSState(3);
    control.SetClubState(4);
    EXPECT_EQ(1, control.IsHotkey());
    EXPECT_EQ(3, control.GetCMSState());
    EXPECT_EQ(4, control.GetClubState());
    // Without a UI manager (so without a renderer) device steps do nothing.
    control.Restore();
    control.Invalidate();
}
} // namespace
