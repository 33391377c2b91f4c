// The custom frame: a release inside it clicks it (itself, then its parent), the notifications it
// passes on to its parent, and its drawing with and without a page picture.
#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaUIControlTestUtil.h"

#include "MButton.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "TestSupport/MRecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Crosses at run time from the kit object to its 2D node interface. An object without that
// interface gives null, and the tests use the result unchecked, so pass only 2D objects.
MIBase2D *Node(MObject *object)
{
    return dynamic_cast<MIBase2D *>(object);
}

// Notes, in one list with the parent's, what reaches the frame's own sink.
std::vector<std::string> g_Heard;

// Each notification is noted before the base class handles it, so "self" entries appear even for
// codes that go no further. The base call must stay, because the forwarding under test happens
// there.
class RaTestCustomFrame : public RaCCustomFrame
{
  public:
    bool OnNotify(MIBase2D *sender, uint32_t code) override
    {
        g_Heard.push_back("self " + std::to_string(code));
        m_Senders.push_back(sender);
        return RaCCustomFrame::OnNotify(sender, code);
    }
    std::vector<MIBase2D *> m_Senders;
};

// A parent that hears notifications but is no kit control.
class RaTestPlainParent : public MRectObject
{
  public:
    bool OnNotify(MIBase2D *, uint32_t code) override
    {
        g_Heard.push_back("plain " + std::to_string(code));
        return true;
    }
};

class RaCCustomFrameTest : public ::testing::Test
{
  protected:
    RaCCustomFrameTest()
    {
        MRegisterKitControlClasses();
        // The list is global and outlives the fixture, so entries from an earlier test would
        // otherwise count here.
        g_Heard.clear();
    }
    // The parent's notes as "parent <code>" into the same list.
    void CollectParent()
    {
        // The parent keeps its notes in its own list, so they are appended here once the call
        // under test has returned.
        for (const RaTestNotifyParent::Note &note : m_Host.m_pNotify->m_Notes)
            g_Heard.push_back("parent " + std::to_string(note.code));
        // Emptied after copying, so the next case sees only what it caused itself.
        m_Host.m_pNotify->m_Notes.clear();
    }

    RaTestControlHost m_Host;
};

TEST_F(RaCCustomFrameTest, AReleaseInsideAnEnabledFrameClicksItThenItsParent)
{
    auto *frame = m_Host.Add(new RaTestCustomFrame, 10, 20, 50, 30);
    // The points are in the frame's own coordinates, not the parent's: the frame sits at (10, 20),
    // yet (0, 0) hits. With a size of 50 x 30 the inside runs over x 0 to 49 and y 0 to 29.
    const struct
    {
        POINT pt;
        bool enabled;
        bool click;
    } cases[] = {
        {{0, 0}, true, true},                              // the top left is inside
        {{49, 29}, true, true},                            //
        {{50, 10}, true, false},                           // the right edge is outside
        {{10, 30}, true, false},                           // the bottom edge too
        {{-1, 10}, true, false}, {{25, 15}, false, false}, // disabled
    };
    for (const auto &c : cases)
    {
        g_Heard.clear();
        frame->Enable(c.enabled);
        frame->OnLButtonUp(&c.pt);
        CollectParent();
        // The codes are noted in decimal, so 65536 is the click code 0x10000. A miss or a disabled
        // frame must leave both the frame and the parent silent.
        const std::vector<std::string> expected =
            c.click ? std::vector<std::string>{"self 65536", "parent 65536"} : std::vector<std::string>{};
        EXPECT_EQ(expected, g_Heard) << c.pt.x << "," << c.pt.y << (c.enabled ? "" : " disabled");
    }
    // The last case left the frame disabled. Its notes were already collected and cleared, so the
    // list checked below holds this one click.
    frame->Enable(true);
    const POINT inside = {5, 5};
    frame->OnLButtonUp(&inside);
    EXPECT_EQ(std::vector<uint32_t>{0x10000}, m_Host.Codes(Node(frame))) << "the frame is the sender";
}

TEST_F(RaCCustomFrameTest, AFrameWhoseParentIsNoKitControlKeepsItsClicksAndNotifications)
{
    auto *parent = new RaTestPlainParent;
    auto *frame = new RaTestCustomFrame;
    const RECT rect = {0, 0, 50, 30};
    Node(frame)->SetRect(&rect);
    MPOSITION at = nullptr;
    Node(parent)->InsertChild(&at, Node(parent)->End(), Node(frame));
    // Gives up the test's own reference. The tree keeps the frame alive, which is why it can still
    // be used below.
    Node(frame)->Release();
    const POINT inside = {5, 5};
    frame->OnLButtonUp(&inside);
    frame->OnNotify(Node(frame), RaCFrameCommon::NOTIFY_MOUSE_ENTER);
    // 553728 is 0x87300, the mouse enter code. Both codes reach the frame itself, and no "plain"
    // entry may follow.
    EXPECT_EQ((std::vector<std::string>{"self 65536", "self 553728"}), g_Heard);
    // The host does not own this tree, so the test takes it down itself.
    Node(parent)->Destroy();
    Node(parent)->Release();
}

TEST_F(RaCCustomFrameTest, ImageListAndPointerNotificationsAlsoReachTheParent)
{
    auto *frame = m_Host.Add(new RaTestCustomFrame, 10, 20, 300, 200);
    MPOSITION at = nullptr;
    auto *image = new RaCCustomTexImage;
    auto *list = new RaCCustomListBox;
    auto *button = new MButton;
    // The casts give the braced list one common element type, which the loop needs to deduce it.
    for (MObject *child : {static_cast<MObject *>(image), static_cast<MObject *>(list), static_cast<MObject *>(button)})
    {
        Node(frame)->InsertChild(&at, Node(frame)->End(), Node(child));
        Node(child)->Release();
    }
    // The sender's class decides as well as the code: 0x10000 passes from the image but not from
    // the button, whose codes pass only for 0x87300 and 0x87301 here.
    const struct
    {
        MIBase2D *sender;
        uint32_t code;
        bool passed;
    } cases[] = {
        {Node(image), 0x10000, true},   {Node(image), 0x10001, true},   {Node(list), 0x10048, true},
        {Node(list), 7, true},          {Node(button), 0x87300, true},  {Node(button), 0x87301, true},
        {Node(button), 0x10000, false}, {Node(button), 0x87330, false},
    };
    for (const auto &c : cases)
    {
        frame->OnNotify(c.sender, c.code);
        // Looking the codes up by the child also checks that the parent is told the original
        // sender and not the frame.
        EXPECT_EQ(c.passed ? std::vector<uint32_t>{c.code} : std::vector<uint32_t>{}, m_Host.Codes(c.sender))
            << std::hex << c.code;
        // Without this the image's second case would find 0x10000 and 0x10001 together.
        m_Host.m_pNotify->m_Notes.clear();
    }
}

TEST_F(RaCCustomFrameTest, WithoutAPictureOnlyTheVisibleChildrenAreDrawn)
{
    auto *frame = m_Host.Add(new RaTestCustomFrame, 10, 20, 300, 200);
    MPOSITION at = nullptr;
    auto *shown = new MRectObject;
    auto *hidden = new MRectObject;
    const RECT small = {0, 0, 4, 4};
    const POINT shownAt = {5, 6}, hiddenAt = {50, 60};
    for (auto *child : {shown, hidden})
    {
        Node(child)->SetRect(&small);
        Node(frame)->InsertChild(&at, Node(frame)->End(), Node(child));
        Node(child)->Release();
    }
    Node(shown)->SetPosition(&shownAt);
    Node(hidden)->SetPosition(&hiddenAt);
    Node(hidden)->Show(false);
    MRecordingRenderer renderer;
    const POINT offset = {100, 200};
    Node(frame)->Draw(&renderer, &offset);
    ASSERT_EQ(2u, renderer.m_Calls.size()) << "the shown child's fill and frame, nothing of the frame";
    // Offset, frame position and child position add up: 100 + 10 + 5 = 115 and 200 + 20 + 6 = 226,
    // and the 4 x 4 size ends the box at (119, 230). The hidden child would start at (160, 280).
    for (const std::string &call : renderer.m_Calls)
        EXPECT_NE(std::string::npos, call.find("(115,226)-(119,230)")) << call;

    // With a picture the frame draws as a static: the picture at its place, then the children.
    m_Host.m_pContext->Add(new MTestResource2D("Back"));
    MResource2DInfo image;
    image.m_nClassID = 0x01010200;
    image.m_Name = "Back";
    frame->SetImageInfo(&image);
    // Binding looks the picture up by name, so "Back" has to be in the context and the image info
    // set beforehand.
    Node(frame)->Bind(m_Host.m_pContext->GetResources());
    ASSERT_NE(nullptr, frame->GetImage());
    // The draw list is static and so shared by the players. Clearing it leaves only the draw that
    // follows.
    MTestPlayer::s_Draws.clear();
    MRecordingRenderer second;
    Node(frame)->Draw(&second, &offset);
    // The picture lands on the frame's corner, 100 + 10 and 200 + 20. It is noted by the player
    // and not by the renderer, whose two calls are again those of the shown child.
    EXPECT_EQ(std::vector<std::string>{"Back@(110,220)"}, MTestPlayer::s_Draws);
    EXPECT_EQ(2u, second.m_Calls.size());
}

} // namespace
