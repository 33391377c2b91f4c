// The title name frame's states: only its statics that hold a picture take the state; the UI modes
// reach the frame through the screen call.
#include "RaCCustomTRLView.h"
#include "RaCTitleNameFrame.h"
#include "RaCUIModeSwitcher.h"
#include "RaUIControlTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbTestFrameRoot.h"

#include "MButton.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"

#include <gtest/gtest.h>

namespace
{
// Builds a frame with four direct children and one grandchild, then checks which pictures follow
// the state. The state is used unchanged as the picture's frame number.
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
        RaTestNode(frame)->InsertChild(&at, RaTestNode(frame)->End(), RaTestNode(child));
        // The frame keeps its own reference to an inserted child, so the one from new is given up
        // here and the raw pointers stay usable while the frame lives.
        RaTestNode(child)->Release();
    }
    RaTestNode(plain)->InsertChild(&at, RaTestNode(plain)->End(), RaTestNode(inner));
    RaTestNode(inner)->Release();
    titles[0]->SetImageInfo(&image);
    titles[1]->SetImageInfo(&image);
    inner->SetImageInfo(&image);
    // SetImageInfo only names the picture; the image objects checked below are there once Bind has
    // run against the context's resources.
    RaTestNode(frame)->Bind(host.m_pContext->GetResources());
    ASSERT_NE(nullptr, titles[0]->GetImage());
    ASSERT_NE(nullptr, inner->GetImage());
    ASSERT_EQ(nullptr, plain->GetImage());

    // The states go down as well as up, so a return to 0 after 7 is covered too.
    for (int state : {7, 0, 5, 2})
    {
        frame->SetTitleState(state);
        EXPECT_EQ(state, titles[0]->GetImage()->GetFrame());
        EXPECT_EQ(state, titles[1]->GetImage()->GetFrame());
        // This static does hold a picture, so its frame staying at 0 comes from its depth alone.
        EXPECT_EQ(0, inner->GetImage()->GetFrame()) << "not a child of the frame";
    }
}
TEST(RaCTitleNameFrameTest, TheUIModesSetTheTitleStateThroughTheScreenCall)
{
    MRegisterKitControlClasses();
    DebugCapture quiet; // the other screens' calls have no entries here
    // The context is made outside the inner block and closed after it, so the page and the picture
    // bound to its resources are gone first.
    auto *resources = new MTestResourceContext;
    resources->Add(new MTestResource2D("Title", 8));
    {
        RaTestFramePage page;
        auto *title = page.Add(new RaCTitleNameFrame, 0, 0, 400, 40);
        auto *picture = page.Add(new MStatic, 0, 0, 400, 40, RaTestNode(title));
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Title";
        picture->SetImageInfo(&image);
        RaTestNode(title)->Bind(resources->GetResources());
        ASSERT_NE(nullptr, picture->GetImage());
        // Frame 3 differs from every state set below, so a call without effect can be told from
        // one that worked.
        picture->GetImage()->SetFrame(3);

        // No root to look in: nothing.
        RaCTitleNameFrame::SetScreenTitleState(5);
        EXPECT_EQ(3, picture->GetImage()->GetFrame());

        page.AddFrame("menu", 0, 700, 100, 50, RaTestFrameRecord("RaCGameMainMenuFrame", 0x2085400));
        // From here on the static screen call finds the title frame, which it could not do before
        // the switcher was set up on the page's root.
        SbPublishedUIModeSwitcher switcher(page.m_pRoot);
        // The switcher reaches the title only through this table entry. The guide board mode then
        // sets state 7 and the episode lobby mode state 0.
        g_RaUICalls.pfnRaCTitleNameFrameSetTitleState = &RaCTitleNameFrame::SetScreenTitleState;
        switcher->SetUIMode(RaCUIModeSwitcher::MODE_GUIDE_BOARD, true);
        EXPECT_EQ(7, picture->GetImage()->GetFrame());
        EXPECT_TRUE(title->IsVisible());
        switcher->SetUIMode(RaCUIModeSwitcher::MODE_EPISODE_LOBBY, true);
        EXPECT_EQ(0, picture->GetImage()->GetFrame());
        // The table is global, so it is emptied to keep the entry from later tests.
        g_RaUICalls = {};
    }
    resources->CloseContext();
    static_cast<MIPageContext *>(resources)->Release();
}
} // namespace
