// The player's keyboard and mouse in offline play end to end: a game run (RaGameRunTestUtil.h) with
// "-noser" enters the sample field, and the input comes only through SDL's event queue
// (RaSdlInput.h) as a keyboard and mouse give it. Each test checks what the windows hold and what is
// drawn after the frames that took the input.
#include "RaGameRunTestUtil.h"
#include "RaSdlInput.h"

#include "RaCChatBodyCtrl.h"
#include "RaCChatMacroFrame.h"
#include "RaCChatWindow.h"
#include "RaCControl.h"
#include "RaCFrameCommon.h"
#include "RaCFrameRoot.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaUIClassRegistry.h"
#include "RaUICalls.h"

#include "Interfaces/MIPageContext.h"
#include "MBase2D.h"

#include <string>

namespace
{
// The control that holds the keyboard focus on the control's page.
MIBase2D *FocusOf(MIBase2D *control)
{
    MIPageContext *page = control ? static_cast<MBase2D *>(control)->GetPageContext() : nullptr;
    return page ? page->GetFocus() : nullptr;
}

RECT ScreenRect(MIBase2D *control)
{
    RECT rect = {};
    if (control)
    {
        control->GetRect(&rect);
        control->ClientToScreenRect(&rect);
    }
    return rect;
}

// The pixels of the rectangle that differ between two pictures of the screen.
int ChangedPixels(const RaPicture &before, const RaPicture &after, const RECT &rect)
{
    int changed = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            changed += before.At(x, y) != after.At(x, y) ? 1 : 0;
    return changed;
}

// The middle of a control on the screen; (-1, -1) without it.
POINT Middle(MIBase2D *control)
{
    if (!control)
        return POINT{-1, -1};
    const RECT rect = ScreenRect(control);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Offline play in the sample field, played through SDL's event queue.
class RaInputRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Run.Prepare("-noser", false));
        ASSERT_TRUE(m_Run.Start());
        bool entered = false;
        for (int i = 0; i < 600 && !entered; ++i)
        {
            ASSERT_TRUE(Frame()) << m_Run.m_Log.Text();
            entered = GetCurrentFieldID() == 2 && GetGameDetail(7) == 0;
        }
        ASSERT_TRUE(entered) << m_Run.m_Log.Text();
        // The field's fade and its entry alarm run out; the main menu takes a selection.
        ASSERT_TRUE(Frames(120));
    }

    bool Frame()
    {
        return m_Run.Frame() == 1;
    }
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Frame())
                return false;
        return true;
    }
    // The pointer brought there, the left button pressed and let go, each with its frame.
    bool Click(POINT at)
    {
        return at.x >= 0 && RaSdlInput::Move(at.x, at.y) && Frame() &&
               RaSdlInput::Button(SDL_BUTTON_LEFT, true, at.x, at.y) && Frame() &&
               RaSdlInput::Button(SDL_BUTTON_LEFT, false, at.x, at.y) && Frames(2);
    }
    bool Type(const std::string &text)
    {
        return RaSdlInput::Type(text) && Frames(2);
    }
    bool Press(SDL_Scancode code)
    {
        return RaSdlInput::Press(code) && Frames(2);
    }

    RaGameRun m_Run;
};
} // namespace

// The chat's macro button opens the macro window with the focus in its first box, and the focus
// stays there after the click: what is typed next lands in that box and runs no shortcut.
TEST_F(RaInputRun, TheMacroWindowOpenedByAClickTakesTheTypedText)
{
    RaCChatBodyCtrl *bodies = GetChatWindow()->GetController();
    RaCFrameCommon *insert = bodies ? bodies->GetInsertBody() : nullptr;
    ASSERT_NE(nullptr, insert);
    RaCFrameCommon *macros = RaGameFrameOf("RaCChatMacroFrame");
    ASSERT_NE(nullptr, macros) << "no macro window";
    ASSERT_FALSE(RaIsGameFrameShown("RaCChatMacroFrame"));
    ASSERT_TRUE(Click(Middle(insert->FindChildById(RaCChatBodyCtrl::ID_MACRO))));
    // The pointer rests on the button a second, as a player's does before typing: what is under it
    // is reported again meanwhile.
    ASSERT_TRUE(Frames(30));
    ASSERT_TRUE(RaIsGameFrameShown("RaCChatMacroFrame")) << "the macro button opened no macro window";
    MIBase2D *first = macros->FindChildById(RaCChatMacroFrame::ID_FIRST_BOX);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, FocusOf(first)) << "the click took the focus from the first box";
    const RaPicture before = RaReadBackBuffer();
    ASSERT_TRUE(Type("hi"));
    EXPECT_GT(ChangedPixels(before, RaReadBackBuffer(), ScreenRect(first)), 0) << "no typed text drawn in the box";
    EXPECT_FALSE(RaIsGameFrameShown("RaCGameInvenFrame")) << "the typed letters ran the inventory's shortcut";
    // Saved, the first macro holds what was typed.
    ASSERT_TRUE(Click(Middle(macros->FindChildById(RaCChatMacroFrame::ID_SAVE))));
    ASSERT_NE(nullptr, g_RaUICalls.pfnRaCChatMacroMgrGetChatMacro);
    EXPECT_STREQ("hi", g_RaUICalls.pfnRaCChatMacroMgrGetChatMacro(0));
}
