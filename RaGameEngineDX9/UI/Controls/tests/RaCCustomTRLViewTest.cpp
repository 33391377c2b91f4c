// The rich-text view: its default font, the layout made again only for a new text or a new draw
// offset (the rich-text library's parse count), and the display rectangle on the screen.
#include "RaCCustomTRLView.h"
#include "RaGameText.h"
#include "RaUIControlTestUtil.h"

#include "TrCTrlDX.h"

#include "MKitControlClasses.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"

#include <gtest/gtest.h>

namespace
{
class RaCCustomTRLViewTest : public ::testing::Test
{
  protected:
    RaCCustomTRLViewTest()
    {
        MRegisterKitControlClasses();
    }
    static const TrStyle &FirstRunStyle(RaCCustomTRLView *view)
    {
        const TrCLayout &layout = view->GetRichText()->GetLayout();
        static const TrStyle none;
        return layout.Runs().empty() ? none : layout.Styles()[static_cast<size_t>(layout.Runs().front().style)];
    }
    DebugCapture m_Quiet; // the stand-in logs that it has no 3D library to measure with
};

TEST_F(RaCCustomTRLViewTest, WithoutAFontTheViewUsesFontType7Size13InRed)
{
    RaTestControlHost host;
    auto *view = host.Add(new RaCCustomTRLView, 10, 20, 100, 50);
    EXPECT_EQ(0, view->GetRichText()->GetOS()) << "no Windows 9x family here";
    view->SetText("abc");
    MRecordingRenderer renderer;
    view->Draw(&renderer, nullptr);
    ASSERT_FALSE(view->GetRichText()->GetLayout().Runs().empty());
    const TrStyle &style = FirstRunStyle(view);
    EXPECT_EQ(GetFontName(static_cast<RaFONT_TYPE>(7)), style.font.face);
    EXPECT_EQ(13, style.font.size);
    EXPECT_EQ(0xFFFF0000u, style.colour);
    EXPECT_EQ(0, renderer.m_nDraws) << "nothing of the static control is drawn";

    // A font set by the frame is kept.
    auto *other = host.Add(new RaCCustomTRLView, 10, 80, 100, 50);
    other->SetDefaultFont("NanumGothic", 20, 0xFF00FF00);
    other->SetText("abc");
    other->Draw(&renderer, nullptr);
    EXPECT_EQ("NanumGothic", FirstRunStyle(other).font.face);
    EXPECT_EQ(20, FirstRunStyle(other).font.size);
    EXPECT_EQ(0xFF00FF00u, FirstRunStyle(other).colour);
}

TEST_F(RaCCustomTRLViewTest, TheTextIsLaidOutAgainOnlyForANewTextOrOffset)
{
    RaTestControlHost host;
    auto *view = host.Add(new RaCCustomTRLView, 10, 20, 100, 50);
    const TrCTrlDX *text = view->GetRichText();
    view->SetText("one");
    MRecordingRenderer renderer;
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(1, text->GetParseCount());
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(1, text->GetParseCount()) << "unchanged: the layout is kept";
    view->SetDefaultFont("NanumGothic", 14, 0xFFFFFFFF);
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(1, text->GetParseCount()) << "a font alone lays nothing out";
    view->SetText("two");
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(2, text->GetParseCount()) << "a new text, same place";
    const POINT moved = {30, 40};
    host.Parent()->SetPosition(&moved);
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(3, text->GetParseCount()) << "the parent moved";
    host.Parent()->Draw(&renderer, nullptr);
    EXPECT_EQ(3, text->GetParseCount());
}

TEST_F(RaCCustomTRLViewTest, TheDisplayRectangleIsTheControlOnTheScreen)
{
    RaTestControlHost host;
    const POINT parentAt = {30, 40};
    host.Parent()->SetPosition(&parentAt);
    auto *view = host.Add(new RaCCustomTRLView, 10, 20, 100, 50);
    view->SetText("abc<br>def");
    view->Relayout();
    const TrCLayout &layout = view->GetRichText()->GetLayout();
    ASSERT_EQ(2u, layout.Runs().size());
    EXPECT_EQ(40, layout.Runs()[0].x);
    EXPECT_EQ(60, layout.Runs()[0].y);
    EXPECT_EQ(40, layout.Runs()[1].x);

    // Right-aligned and at the bottom: the rectangle's other corner.
    view->SetDefaultTextAlign(TRALIGN_RIGHT);
    view->SetDefaultTextVertAlign(TRVALIGN_BOTTOM);
    view->Relayout();
    EXPECT_EQ(140, layout.Runs()[0].x + layout.Runs()[0].width);
    EXPECT_EQ(110, layout.Top() + layout.Height());
}

TEST_F(RaCCustomTRLViewTest, DestroyDeletesTheRichTextObject)
{
    RaTestControlHost host;
    auto *view = host.Add(new RaCCustomTRLView, 10, 20, 100, 50);
    static_cast<MIBase2D *>(view)->AddRef();
    EXPECT_TRUE(view->Destroy());
    EXPECT_EQ(nullptr, view->GetRichText());
    MRecordingRenderer renderer;
    view->SetText("late");
    view->Draw(&renderer, nullptr); // nothing to draw with, and no fault
    static_cast<MIBase2D *>(view)->Release();
}
} // namespace
