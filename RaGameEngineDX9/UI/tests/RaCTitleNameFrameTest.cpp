// The title name frame's states: only its statics that hold a picture take the state.
#include "RaCCustomTRLView.h"
#include "RaCTitleNameFrame.h"
#include "RaUIControlTestUtil.h"

#include "MButton.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"

#include <gtest/gtest.h>

namespace
{
MIBase2D *Node(MObject *object)
{
    return dynamic_cast<MIBase2D *>(object);
}

TEST(RaCTitleNameFrameTest, SetTitleStateReachesOnlyStaticsHoldingAPicture)
{
    MRegisterKitControlClasses();
    RaTestControlHost host;
    host.m_pContext->Add(new MTestResource2D("Title", 8));
    auto *frame = host.Add(new RaCTitleNameFrame, 0, 0, 400, 40);
    MResource2DInfo image;
    image.m_nClassID = 0x01010200;
    image.m_Name = "Title";
    // Two statics with the picture, one without, a button (no static) and a static's
    // picture one level down (not a child of the frame).
    MStatic *titles[2] = {new MStatic, new MStatic};
    auto *plain = new MStatic;
    auto *button = new MButton;
    auto *inner = new MStatic;
    MPOSITION at = nullptr;
    for (MObject *child : {static_cast<MObject *>(titles[0]), static_cast<MObject *>(plain),
                           static_cast<MObject *>(button), static_cast<MObject *>(titles[1])})
    {
        Node(frame)->InsertChild(&at, Node(frame)->End(), Node(child));
        Node(child)->Release();
    }
    Node(plain)->InsertChild(&at, Node(plain)->End(), Node(inner));
    Node(inner)->Release();
    titles[0]->SetImageInfo(&image);
    titles[1]->SetImageInfo(&image);
    inner->SetImageInfo(&image);
    Node(frame)->Bind(host.m_pContext->GetResources());
    ASSERT_NE(nullptr, titles[0]->GetImage());
    ASSERT_NE(nullptr, inner->GetImage());
    ASSERT_EQ(nullptr, plain->GetImage());

    for (int state : {7, 0, 5, 2})
    {
        frame->SetTitleState(state);
        EXPECT_EQ(state, titles[0]->GetImage()->GetFrame());
        EXPECT_EQ(state, titles[1]->GetImage()->GetFrame());
        EXPECT_EQ(0, inner->GetImage()->GetFrame()) << "not a child of the frame";
    }
}
} // namespace
