/*
 * Sends mouse, key, capture and notification input into a small tree of test rectangles and
 * compares what their handlers logged with an expected list. The fixture builds the tree on a page
 * context, Run turns a scripted step into a call on a named object, and the rectangles append what
 * reaches them to the static list MTestRect::s_Events. Focus, capture and hover live in the page
 * context and outlast a step, so steps of a script build on each other, while every script starts
 * on a new tree. Expected positions are easiest to check by subtracting the origins of the objects
 * on the way down.
 */
#include "MPageContext.h"
#include "MTestRect.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// One input step: an operation on the named object with a point in its parent's coordinates.
struct Step
{
    const char *op; // LDown, LUp, RDblClk, Move, Wheel, Tab, Key (x: key, y: flags), Capture, Notify
    // A key of m_Objects. Run looks it up with at(), so a misspelt name throws instead of adding a
    // null entry to the map.
    const char *target;
    // Ignored by Tab, Capture and Notify. A Move whose y is above 1000 also passes 1 as its flags,
    // which is how a script asks for a move with a button held.
    int32_t x, y;
};

// One row of the table test. The whole event log is compared, so an unexpected extra call or a
// changed order fails just as a missing call does.
struct Script
{
    const char *name;
    std::vector<Step> steps;
    // Written as "receiver:call". Clicks, moves and the wheel show the point in the receiver's own
    // coordinates, but Enter shows it in those of the receiver's parent.
    std::vector<std::string> events;
    const char *focus; // afterwards; "" for none
    const char *hover;
};

// A page: the frame at (100, 100), 200 x 200, on the page's root; inside it a button at (10, 10),
// a static with style 0x20 at (10, 40), a focusable edit box at (10, 70) (all 50 x 20) and a
// panel at (10, 100), 100 x 50, holding a button "deep" at (5, 5).
class MBase2DInput : public ::testing::Test
{
  protected:
    // The frame gets its context before any child is added, because a child takes the context from
    // its parent when it is inserted.
    void SetUp() override
    {
        m_nAliveBefore = MTestRect::s_nAlive;
        m_pContext = new MPageContext;
        MTestRect *frame = MTestRect::Make("frame", 100, 100, 200, 200);
        frame->SetPageContext(m_pContext);
        m_Objects["frame"] = frame;
        m_Objects["button"] = Add(frame, "button", 10, 10, 50, 20);
        m_Objects["static"] = Add(frame, "static", 10, 40, 50, 20);
        m_Objects["static"]->SetStyle(MBase2D::STYLE_MOUSE_TO_PARENT, true);
        m_Objects["edit"] = Add(frame, "edit", 10, 70, 50, 20);
        m_Objects["edit"]->SetStyle(MBase2D::STYLE_TABSTOP, true);
        m_Objects["panel"] = Add(frame, "panel", 10, 100, 100, 50);
        m_Objects["deep"] = Add(m_Objects["panel"], "deep", 5, 5, 20, 20);
        // Makes the frame the place where notifications stop climbing. The panel leaves this off,
        // so it logs a notification and still lets it pass on.
        m_Objects["frame"]->m_bHandlesNotify = true;
        // Comes last, so that nothing logged while the tree was built can show up in a test's
        // expected list.
        MTestRect::s_Events.clear();
    }
    // The order matters: the tree is emptied, the frame loses its creator's reference, and then
    // the context lets go of what it still holds, such as the focus. Only after that can the count
    // of living objects be back at its starting value.
    void TearDown() override
    {
        MIBase2D *frame = m_Objects["frame"];
        frame->Destroy();
        frame->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nAliveBefore, MTestRect::s_nAlive);
    }
    // Gives up the creator's reference once the parent holds the child. The returned pointer is
    // therefore borrowed and good only while the child stays in the tree.
    MTestRect *Add(MTestRect *parent, const char *name, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        MTestRect *child = MTestRect::Make(name, x, y, width, height);
        MPOSITION position;
        parent->AddChild(&position, child);
        static_cast<MIBase2D *>(child)->Release();
        return child;
    }
    // Finds the name for a pointer the context returned. Null gives "", and an object outside the
    // map gives "?", so a script that expects no focus cannot pass by accident when a stranger has
    // it.
    std::string NameOf(MIBase2D *object)
    {
        for (const auto &entry : m_Objects)
            if (static_cast<MIBase2D *>(entry.second) == object)
                return entry.first;
        return object ? "?" : "";
    }
    // An unknown operation is reported as a failure and ends this call only; the caller goes on
    // with the script's next step.
    void Run(const Step &step)
    {
        MTestRect *target = m_Objects.at(step.target);
        const POINT pt = {step.x, step.y};
        const std::string op = step.op;
        if (op == "LDown")
            static_cast<MIInput *>(target)->LButtonDown(&pt);
        else if (op == "LUp")
            static_cast<MIInput *>(target)->LButtonUp(&pt);
        else if (op == "RDblClk")
            target->RButtonDblClkDispatch(&pt);
        else if (op == "Move")
            static_cast<MIInput *>(target)->MouseMove(&pt, step.y > 1000 ? 1 : 0);
        else if (op == "Wheel")
            static_cast<MIInput *>(target)->MouseWheel(&pt, 120);
        else if (op == "Tab")
            target->KeyInput(MBase2D::KEY_TAB, 1);
        else if (op == "Key")
            target->KeyInput(step.x, static_cast<uint32_t>(step.y));
        else if (op == "Capture")
            static_cast<MIBase2D *>(target)->SetCapture();
        else if (op == "Notify")
            target->NotifyParent(target, 0x10000);
        else
            FAIL() << "no such step " << op;
    }

    int m_nAliveBefore = 0;
    MPageContext *m_pContext = nullptr;
    // Borrowed pointers: the frame lives by the fixture's reference, the others by their parents'
    // lists. They dangle after TearDown until SetUp writes the same keys again.
    std::map<std::string, MTestRect *> m_Objects;
};
} // namespace

TEST_F(MBase2DInput, Scripts)
{
    // Worked example: (115, 115) sent to the frame at (100, 100) is (15, 15) inside it. That falls
    // on the button at (10, 10), which sees (5, 5). With the capture held, the button's origin
    // (110, 110) is subtracted from whatever comes, so (400, 1400) arrives as (290, 1290) and (0,
    // 0) as (-110, -110).
    const Script scripts[] = {
        {"a click on a child runs its handler and focuses it; the frame's does not run",
         {{"LDown", "frame", 115, 115}},
         {"button:SetFocus", "frame:Notify button(0x10)", "button:LDown(5,5)"},
         "button",
         ""},
        {"a click beside the children focuses the frame, in its own coordinates",
         {{"LDown", "frame", 250, 250}},
         {"frame:SetFocus", "frame:LDown(150,150)"},
         "frame",
         ""},
        {"a click outside everything reaches nobody", {{"LDown", "frame", 50, 50}}, {}, "", ""},
        {"a style 0x20 click reaches the frame's handler in frame coordinates",
         {{"LDown", "frame", 115, 145}},
         {"static:SetFocus", "frame:Notify static(0x10)", "static:LDown(5,5)", "frame:LDown(15,45)"},
         "static",
         ""},
        {"a deeper child is found through its parent",
         {{"LUp", "frame", 120, 210}},
         {"deep:SetFocus", "panel:Notify deep(0x10)", "frame:Notify deep(0x10)", "deep:LUp(5,5)"},
         "deep",
         ""},
        {"a held capture receives moves and clicks from anywhere in its own coordinates",
         {{"Capture", "button", 0, 0},
          {"Move", "frame", 400, 1400},
          {"LDown", "frame", 0, 0},
          {"RDblClk", "frame", 400, 400}},
         {"button:MoveHeld(290,1290)", "button:SetFocus", "frame:Notify button(0x10)", "button:LDown(-110,-110)",
          "button:RDblClk(290,290)"},
         "button",
         ""},
        {"a capture held by the frame itself",
         {{"Capture", "frame", 0, 0}, {"LDown", "frame", 115, 115}},
         {"frame:SetFocus", "frame:LDown(15,15)"},
         "frame",
         ""},
        {"Tab moves the focus to the next sibling with style 0x08 and stays when there is none",
         {{"LDown", "frame", 115, 115}, {"Tab", "button", 0, 0}, {"Tab", "edit", 0, 0}},
         {"button:SetFocus", "frame:Notify button(0x10)", "button:LDown(5,5)", "button:Key9+", "button:KillFocus(null)",
          "edit:SetFocus", "frame:Notify edit(0x10)", "edit:Key9+"},
         "edit",
         ""},
        {"moving from a child to its neighbour leaves the first, then enters the second",
         {{"Move", "frame", 115, 115}, {"Move", "frame", 115, 175}},
         {"button:Move(5,5)", "button:Enter(15,15)", "edit:Move(5,5)", "button:Leave", "edit:Enter(15,75)"},
         "",
         "edit"},
        {"moving over the frame beside its children makes the frame the hover",
         {{"Move", "frame", 115, 115}, {"Move", "frame", 250, 250}, {"Move", "frame", 10, 10}},
         {"button:Move(5,5)", "button:Enter(15,15)", "frame:Move(150,150)", "button:Leave", "frame:Enter(250,250)"},
         "",
         "frame"},
        {"the wheel goes to the object itself, not to its children",
         {{"Wheel", "frame", 115, 115}},
         {"frame:Wheel120(15,15)"},
         "",
         ""},
        {"other keys, and Tab without its flag, climb from the focus to the root",
         {{"Key", "deep", 65, 0}, {"Key", "edit", 9, 0}},
         {"deep:Key65", "panel:Key65", "frame:Key65", "edit:Key9", "frame:Key9"},
         "",
         ""},
        {"a notification climbs past an ancestor that does not handle it, with its sender",
         {{"Notify", "deep", 0, 0}},
         {"panel:Notify deep(0x10000)", "frame:Notify deep(0x10000)"},
         "",
         ""},
    };
    for (const Script &script : scripts)
    {
        SCOPED_TRACE(script.name);
        // The framework has already built a tree for this test, so it is taken down before the
        // next is made, and the framework's own TearDown frees the last one. This also runs the
        // leak check after each script, not just once at the end.
        TearDown();
        SetUp();
        for (const Step &step : script.steps)
            Run(step);
        EXPECT_EQ(script.events, MTestRect::s_Events);
        // Read from the context, not from the log, because a step may leave focus or hover
        // unchanged without logging anything.
        EXPECT_EQ(script.focus, NameOf(m_pContext->GetFocus()));
        EXPECT_EQ(script.hover, NameOf(m_pContext->GetHover()));
    }
}

TEST_F(MBase2DInput, HandledNotificationsStopAndSendNotifyReachesTheTarget)
{
    // Now the climb from "deep" ends at the panel. In the last script above the same path goes on
    // to the frame.
    m_Objects["panel"]->m_bHandlesNotify = true;
    m_Objects["deep"]->NotifyParent(m_Objects["deep"], 7);
    EXPECT_EQ(std::vector<std::string>({"panel:Notify deep(0x7)"}), MTestRect::s_Events);
    MTestRect::s_Events.clear();
    // SendNotify goes straight to the given target: neither the frame nor the panel hears of it,
    // and the button is logged as the sender.
    m_Objects["button"]->SendNotify(static_cast<MIBase2D *>(m_Objects["edit"]), 9);
    EXPECT_EQ(std::vector<std::string>({"edit:Notify button(0x9)"}), MTestRect::s_Events);
    // A target without a sink is left alone.
    MPageContext other;
    m_Objects["button"]->SendNotify(static_cast<MIPageContext *>(&other), 9);
    // Still the single event from the edit box, so the call above added nothing and did not fail
    // on a target of another kind.
    EXPECT_EQ(1u, MTestRect::s_Events.size());
}

TEST_F(MBase2DInput, FocusWalksAroundTheSiblings)
{
    MTestRect *button = m_Objects["button"], *edit = m_Objects["edit"], *panel = m_Objects["panel"];
    // Until now the edit box was the only tab stop. The siblings stand in the order button,
    // static, edit, panel, and the walk steps over those without the style.
    button->SetStyle(MBase2D::STYLE_TABSTOP, true);
    edit->SetFocus();
    EXPECT_TRUE(edit->HasFocus());
    edit->FocusNext(); // wraps past the panel to the button
    EXPECT_TRUE(button->HasFocus());
    button->FocusPrev(); // wraps backwards to the edit box
    EXPECT_TRUE(edit->HasFocus());
    panel->SetStyle(MBase2D::STYLE_TABSTOP, true);
    // The panel is now a tab stop and directly follows the edit box, so the same call that wrapped
    // to the button before stops here.
    edit->FocusNext();
    EXPECT_TRUE(panel->HasFocus());
    // An object without a parent keeps the focus where it is.
    m_Objects["frame"]->FocusNext();
    EXPECT_TRUE(panel->HasFocus());
    // Setting the focus it already has tells nobody.
    MTestRect::s_Events.clear();
    panel->SetFocus();
    EXPECT_TRUE(MTestRect::s_Events.empty());
    // ReleaseCapture drops the capture whoever holds it.
    static_cast<MIBase2D *>(button)->SetCapture();
    // The capture is a single slot of the shared page context, so the edit box can ask for it and
    // gets the button.
    EXPECT_EQ(static_cast<MIBase2D *>(button), edit->GetCapture());
    edit->ReleaseCapture();
    EXPECT_EQ(nullptr, button->GetCapture());
}

TEST_F(MBase2DInput, HiddenChildrenTakeNoInput)
{
    m_Objects["button"]->Show(false);
    const POINT pt = {115, 115};
    // The point lies on the hidden button, yet the click goes to the frame as if nothing were
    // there, and it counts as handled.
    EXPECT_TRUE(static_cast<MIInput *>(m_Objects["frame"])->LButtonDown(&pt));
    EXPECT_EQ(std::vector<std::string>({"frame:SetFocus", "frame:LDown(15,15)"}), MTestRect::s_Events);
    MPOSITION position = nullptr;
    // ChildFromPoint takes the frame's own coordinates, unlike the input calls: (115, 115) less
    // the frame's origin (100, 100).
    const POINT local = {15, 15};
    m_Objects["frame"]->ChildFromPoint(&position, &local);
    EXPECT_EQ(nullptr, position);
    m_Objects["button"]->Show(true);
    m_Objects["frame"]->ChildFromPoint(&position, &local);
    // The position refers to the list entry, whose item is the child, and shows that the same
    // point finds the button once it is visible again.
    EXPECT_EQ(static_cast<MIBase2D *>(m_Objects["button"]), position->item);
}
