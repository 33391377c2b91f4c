/*
 * Tests of the kit's push, check and radio buttons: their states, capture, sounds, notifications,
 * drawing, child lists and chunk format. The MButtons fixture builds a resource context and a 300
 * x 300 parent rectangle, and Add places buttons under it. Script sends pointer input to the
 * parent, which passes it on to the button hit or holding the capture. Results come back through
 * the static MTestRect::s_Events log, which Notes filters, and through the play counts of two test
 * sounds. The page tests build their input bytes with Chunk, Name and U32.
 */
#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "MBufferedStream.h"
#include "MCheckButton.h"
#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "TestSupport/SbClassListScope.h"
#include "MMemoryReadStream.h"
#include "MPage.h"
#include "MRadioButton.h"
#include "TestSupport/MRecordingRenderer.h"
#include "MStatic.h"
#include "MTestRect.h"
#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Wraps a payload in a chunk header whose size field counts the 8 header bytes as well. U32(120)
// is 4 bytes, so its chunk says 12. Chunks nest by passing the result of one call as the payload
// of another.
std::string Chunk(uint32_t classId, const std::string &payload)
{
    MChunkHeader header = {classId, static_cast<uint32_t>(payload.size() + 8)};
    return std::string(reinterpret_cast<const char *>(&header), sizeof(header)) + payload;
}

// The closing zero is part of the payload and of the size: Name("N") has 2 payload bytes and a
// size field of 10.
std::string Name(const char *name)
{
    return Chunk(0x10, std::string(name) + '\0');
}

// Copies the value's bytes as they lie in memory, so the byte order is the host's, as it is for
// the header in Chunk.
std::string U32(uint32_t value)
{
    return std::string(reinterpret_cast<const char *>(&value), 4);
}

// A radio button of a game's own class id.
class MGameRadio : public MRadioButton
{
  public:
    // The record names MRadioButton's as its parent, so the class still counts as a radio button,
    // but under its own id. RadioGroups relies on that difference.
    static MClassRecord &Class()
    {
        static MClassRecord record("MTestGameRadio", &MRadioButton::s_Class, nullptr, 0x02020207,
                                   MClassRecord::REGISTER_LATER);
        return record;
    }
    const MClassRecord *GetRuntimeClass() const override
    {
        return &Class();
    }
};

// m_Classes is built before SetUp and destroyed after TearDown, so the registrations made in SetUp
// fall inside its scope.
class MButtons : public ::testing::Test
{
  protected:
    // The list holds the kit's records alone while a test runs: a stand-in of the same id that an
    // earlier test registered would be found first and make its pages' controls.
    SbClassListScope m_Classes;

    void SetUp() override
    {
        // Pages create their controls from class ids, so the kit's records must be listed before a
        // test loads one.
        MRegisterKitControlClasses();
        MTestRect::s_Events.clear();
        // Taken before the parent is made, so that TearDown can expect exactly this count again
        // once the parent and everything under it is gone.
        m_nRectsBefore = MTestRect::s_nAlive;
        m_pContext = new MTestResourceContext;
        m_pPushSound = m_pContext->Add(new MTestWave("Push"));
        m_pOverSound = m_pContext->Add(new MTestWave("Over"));
        m_pParent = MTestRect::Make("parent", 0, 0, 300, 300);
        // Makes the parent log the notifications its buttons send up; Notes reads them from there.
        m_pParent->m_bHandlesNotify = true;
        m_pParent->SetPageContext(m_pContext);
    }
    void TearDown() override
    {
        // The parent goes first, while the context its buttons are bound to still exists; then the
        // context is closed and released. The count comes last, so an MTestRect that a test leaked
        // fails here.
        static_cast<MIBase2D *>(m_pParent)->Destroy();
        static_cast<MIBase2D *>(m_pParent)->Release();
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
        EXPECT_EQ(m_nRectsBefore, MTestRect::s_nAlive);
    }
    // A button under the parent at (x, 10), 20 x 10, with both sounds bound.
    template <typename T> T *Add(const char *name, int32_t x = 10, uint32_t style = 0)
    {
        auto *button = new T;
        button->SetName(name);
        const POINT at = {x, 10};
        button->SetPosition(&at);
        const RECT rect = {0, 0, 20, 10};
        button->SetRect(&rect);
        button->SetStyle(style, true);
        MResourceInfo push, over;
        push.m_nClassID = over.m_nClassID = 0x01030100;
        // These names must match the waves added in SetUp, since Bind finds the sounds in the
        // context's resources.
        push.m_Name = "Push";
        over.m_Name = "Over";
        button->SetPushSoundInfo(&push);
        button->SetOverSoundInfo(&over);
        MPOSITION position;
        m_pParent->InsertChild(&position, m_pParent->End(), button);
        // Drops the reference from new, leaving the parent's. Bind follows the sound infos, which
        // it needs in order to find the waves.
        static_cast<MIBase2D *>(button)->Release();
        static_cast<MIBase2D *>(button)->Bind(m_pContext->GetResources());
        return button;
    }
    // Scripted input through the parent: "down x y", "up x y", "move x y [held]".
    void Script(std::initializer_list<const char *> steps)
    {
        for (const char *step : steps)
        {
            char kind[8] = {};
            POINT pt = {0, 0};
            int held = 0;
            // The word and both coordinates are required; a missing fourth value leaves held at 0.
            // A failed assertion leaves only Script, so the test itself carries on.
            ASSERT_GE(sscanf(step, "%7s %d %d %d", kind, &pt.x, &pt.y, &held), 3) << step;
            if (std::string(kind) == "down")
                m_pParent->LButtonDown(&pt);
            else if (std::string(kind) == "up")
                m_pParent->LButtonUp(&pt);
            else
                m_pParent->MouseMove(&pt, held);
        }
    }
    // Keeps only notifications with code 0x10000, in the order they were logged. They pile up
    // until s_Events is cleared, so a test that wants a fresh count must clear it first.
    std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        for (const std::string &event : MTestRect::s_Events)
            if (event.find(":Notify ") != std::string::npos && event.find("(0x10000)") != std::string::npos)
                notes.push_back(event);
        return notes;
    }

    // The number of live MTestRect objects before the test made its own.
    int m_nRectsBefore = 0;
    MTestResourceContext *m_pContext = nullptr;
    // The sounds are handed to the context and not released by the fixture; the pointers are kept
    // to read m_nPlayed.
    MTestWave *m_pPushSound = nullptr;
    MTestWave *m_pOverSound = nullptr;
    MTestRect *m_pParent = nullptr;
};
} // namespace

TEST_F(MButtons, PushButtonStates)
{
    MButton *button = Add<MButton>("ok");
    EXPECT_EQ(4, button->GetCount()); // the four state children
    Script({"down 15 15"});
    EXPECT_EQ(MButton::STATE_PUSHED, button->GetState());
    EXPECT_EQ(static_cast<MIBase2D *>(button), m_pContext->GetCapture());
    EXPECT_EQ(1, m_pPushSound->m_nPlayed);
    // Dragging off and letting go cancels the press: the capture is given up and no notification
    // is sent.
    Script({"move 100 100 1", "up 100 100"}); // released outside
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
    EXPECT_TRUE(Notes().empty());

    Script({"down 15 15", "up 16 16"});
    EXPECT_EQ(std::vector<std::string>({"parent:Notify ok(0x10000)"}), Notes());
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());
    EXPECT_EQ(2, m_pPushSound->m_nPlayed); // once per press
    EXPECT_EQ(0, m_pOverSound->m_nPlayed);
}

TEST_F(MButtons, HeldButtonRepeats)
{
    MButton *button = Add<MButton>("step");
    button->SetRepeatInterval(100);
    Script({"down 15 15"});
    // Drops what the press logged, so the counts below come from Tick alone.
    MTestRect::s_Events.clear();
    // A Tick sends at most one notification and carries the remainder over: 250 - 100 leaves 150,
    // the next call takes it to 50, and 50 is too little for a third.
    button->Tick(250.0f);
    EXPECT_EQ(1u, Notes().size());
    button->Tick(0.0f); // 150 left over is more than the interval
    EXPECT_EQ(2u, Notes().size());
    button->Tick(0.0f); // 50 left
    EXPECT_EQ(2u, Notes().size());
    // 50 + 60 = 110, which passes the interval of 100 once more.
    button->Tick(60.0f);
    EXPECT_EQ(3u, Notes().size());
    Script({"up 15 15"});
    // The release inside the button sends its own click notification, which must not be counted as
    // a repeat.
    MTestRect::s_Events.clear();
    button->Tick(500.0f); // not held
    EXPECT_TRUE(Notes().empty());
}

TEST_F(MButtons, DisabledButtonsStayDisabled)
{
    MButton *button = Add<MButton>("ok");
    button->Enable(false);
    EXPECT_EQ(MButton::STATE_DISABLED, button->GetState());
    // A state set from outside does not lift the disabling; only Enable(true) does.
    button->SetState(MButton::STATE_PUSHED);
    EXPECT_EQ(MButton::STATE_DISABLED, button->GetState());
    Script({"down 15 15", "up 15 15"});
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(0, m_pPushSound->m_nPlayed);
    button->Enable(true);
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());

    MCheckButton *check = Add<MCheckButton>("check", 50);
    // The check outlives the disabling, so enabling brings back STATE_PUSHED here, where the plain
    // button above returns to STATE_NORMAL.
    check->SetCheck(true);
    check->Enable(false);
    EXPECT_EQ(MButton::STATE_DISABLED, check->GetState());
    check->Enable(true);
    EXPECT_EQ(MButton::STATE_PUSHED, check->GetState());
}

TEST_F(MButtons, CheckButtonToggles)
{
    MCheckButton *check = Add<MCheckButton>("check");
    EXPECT_EQ(5, check->GetCount());
    Script({"move 15 15 0"}); // enters while idle: the over sound
    EXPECT_EQ(1, m_pOverSound->m_nPlayed);
    EXPECT_EQ(MButton::STATE_OVER, check->GetState());
    Script({"down 15 15"});
    EXPECT_EQ(MButton::STATE_PUSH_OVER, check->GetState());
    EXPECT_EQ(1, m_pPushSound->m_nPlayed);
    Script({"up 200 200"}); // released outside: toggles and notifies all the same
    EXPECT_TRUE(check->GetCheck());
    // Unlike the push button in PushButtonStates, a check button does not treat a release outside
    // as a cancel.
    EXPECT_EQ(std::vector<std::string>({"parent:Notify check(0x10000)"}), Notes());
    EXPECT_EQ(MButton::STATE_PUSH_OVER, check->GetState()); // the pointer has not been seen to leave
    Script({"move 15 15 0"});                               // entering a checked button plays nothing
    EXPECT_EQ(1, m_pOverSound->m_nPlayed);
    EXPECT_EQ(MButton::STATE_PUSH_OVER, check->GetState());
    EXPECT_EQ(static_cast<MIBase2D *>(check), m_pContext->GetCapture()); // held to see it leave
    // The capture brings this outside move to the button, which then drops its hover look and lets
    // the capture go.
    Script({"move 200 200 0"});
    EXPECT_EQ(MButton::STATE_PUSHED, check->GetState());
    EXPECT_EQ(nullptr, m_pContext->GetCapture());
    Script({"down 15 15", "up 15 15"});
    EXPECT_FALSE(check->GetCheck());
    EXPECT_EQ(1, m_pPushSound->m_nPlayed); // a checked button's press is silent
    EXPECT_EQ(MButton::STATE_OVER, check->GetState());
}

TEST_F(MButtons, DrawsTheStateChild)
{
    MButton *button = Add<MButton>("ok");
    MRecordingRenderer renderer;
    auto shown = [&]() {
        renderer.m_Calls.clear();
        button->Draw(&renderer, nullptr);
        return renderer.m_Calls;
    };
    // Keeps the cursor off the button, so the hover look of an idle button cannot change what is
    // drawn.
    renderer.m_Cursor = {200, 200};
    EXPECT_EQ(2u, shown().size()); // one child: its fill and frame
    button->SetState(MButton::STATE_PUSHED);
    EXPECT_EQ(2u, shown().size());
    button->SetState(MButton::STATE_PLAIN);
    // Four state children with two calls each.
    EXPECT_EQ(8u, shown().size()); // every visible child
    button->SetState(MButton::STATE_NORMAL);
    button->SetState(7); // no such child
    EXPECT_TRUE(shown().empty());
    // Filled with non-zero values so the checks can tell a cleared rectangle from an untouched
    // one.
    RECT rect = {1, 2, 3, 4};
    button->GetRect(&rect);
    EXPECT_EQ(0, rect.right); // an empty rectangle, not what was there
    EXPECT_EQ(0, rect.left);
}

TEST_F(MButtons, IdleButtonUnderTheCursorLooksHovered)
{
    MButton *button = Add<MButton>("ok");
    // Name the children's looks through their positions so the drawing shows which was drawn.
    int32_t index = 0;
    // The first child stays at offset 0, so the button is still hit at (15, 15); the others move
    // to 100, 200 and 300.
    for (MPOSITION p = button->Begin(); p != button->End(); p = p->next, ++index)
    {
        const POINT at = {index * 100, 0};
        static_cast<MIBase2D *>(p->item)->SetPosition(&at);
    }
    MRecordingRenderer renderer;
    renderer.m_Cursor = {15, 15}; // over the "Normal" child, which the idle button is hit by
    const POINT origin = {0, 0};
    button->Draw(&renderer, &origin);
    ASSERT_EQ(2u, renderer.m_Calls.size());
    // 310 is the button's x of 10 plus 3 * 100, so the fourth child was drawn. Only the drawing
    // changes: the state remains STATE_NORMAL.
    EXPECT_NE(std::string::npos, renderer.m_Calls[0].find("(310,10)")) << renderer.m_Calls[0];
    EXPECT_EQ(MButton::STATE_NORMAL, button->GetState());
    renderer.m_Calls.clear();
    // While something holds the capture there is no hover look.
    m_pContext->SetCapture(m_pParent);
    button->Draw(&renderer, &origin);
    ASSERT_EQ(2u, renderer.m_Calls.size());
    // Offset 0 again, the first child, although the cursor has not moved.
    EXPECT_NE(std::string::npos, renderer.m_Calls[0].find("(10,10)")) << renderer.m_Calls[0];
    // The parent is destroyed in TearDown and should not still hold the capture then.
    m_pContext->SetCapture(nullptr);
}

TEST_F(MButtons, RadioGroups)
{
    // STYLE_GROUP marks the start of a group, which runs until the next button with that style: A,
    // B, G and C lie in one, and D opens the next. The buttons stand 30 apart and are 20 wide, so
    // none overlap.
    MRadioButton *a = Add<MRadioButton>("A", 10, MRadioButton::STYLE_GROUP);
    MRadioButton *b = Add<MRadioButton>("B", 40);
    MGameRadio *game = Add<MGameRadio>("G", 70);
    MRadioButton *c = Add<MRadioButton>("C", 100);
    MRadioButton *d = Add<MRadioButton>("D", 130, MRadioButton::STYLE_GROUP);
    // All but C are set, so the click on C shows which checks it clears and which it leaves.
    for (MCheckButton *button : std::initializer_list<MCheckButton *>{a, b, game, d})
        button->SetCheck(true);
    Script({"down 105 15", "up 105 15"});
    EXPECT_FALSE(a->GetCheck());
    EXPECT_FALSE(b->GetCheck());
    EXPECT_TRUE(c->GetCheck());
    EXPECT_TRUE(d->GetCheck());    // the next group
    EXPECT_TRUE(game->GetCheck()); // another class id
    // The pointer is still on C, yet a checked radio button reads STATE_PUSHED where a check
    // button under the pointer reads STATE_PUSH_OVER.
    EXPECT_EQ(MButton::STATE_PUSHED, c->GetState());
    EXPECT_EQ("parent:Notify C(0x10000)", Notes().back());

    // Without a group start before it a radio button checks only itself.
    MTestRect *other = MTestRect::Make("other", 0, 200, 100, 50);
    MPOSITION position;
    m_pParent->InsertChild(&position, m_pParent->End(), other);
    static_cast<MIBase2D *>(other)->Release();
    auto *lone = new MRadioButton;
    auto *mate = new MRadioButton;
    const RECT rect = {0, 0, 20, 10};
    lone->SetRect(&rect);
    const POINT at = {30, 0};
    mate->SetPosition(&at);
    mate->SetCheck(true);
    other->InsertChild(&position, other->End(), lone);
    other->InsertChild(&position, other->End(), mate);
    static_cast<MIBase2D *>(lone)->Release();
    static_cast<MIBase2D *>(mate)->Release();
    // A radio button keeps the capture after its click until the pointer is seen to leave it.
    EXPECT_EQ(static_cast<MIBase2D *>(c), m_pContext->GetCapture());
    // The move lets C see the pointer leave and give up the capture, so the press can reach the
    // other parent. That one starts at y = 200, so (5, 205) is (5, 5) inside lone.
    Script({"move 250 100 0", "down 5 205", "up 5 205"});
    EXPECT_TRUE(lone->GetCheck());
    EXPECT_TRUE(mate->GetCheck());
}

TEST_F(MButtons, PagePayloadReplacesTheChildren)
{
    // A page chunk holding one check button: repeat interval, push sound (class id, then a
    // zero-terminated name), the button's name and three children. The button's chunk is 8 + 12 +
    // 17 + 14 + 3 * 18 = 105 bytes, and the page's is 113.
    const std::string page = Chunk(
        0x00100000, Chunk(0x02020100, Chunk(0x02020030, U32(120)) + Chunk(0x02020010, U32(0x01030100) + "Push" + '\0') +
                                          Name("check") + Chunk(0x02010000, Name("N")) + Chunk(0x02010000, Name("D")) +
                                          Chunk(0x02010000, Name("P"))));
    auto *loaded = new MPage;
    MMemoryReadStream source(page.data(), static_cast<int32_t>(page.size()));
    MBufferedStream stream(&source, 0);
    ASSERT_TRUE(loaded->LoadFromStream(&stream, nullptr));
    MIObject *object = MDynamicCast(loaded->GetFirstChild(), &MCheckButton::s_Class);
    ASSERT_NE(nullptr, object);
    // The run-time class was checked by MDynamicCast, so the pointer can be stepped down through
    // MObject to the button.
    auto *check = static_cast<MCheckButton *>(static_cast<MObject *>(object));
    ASSERT_EQ(3, check->GetCount()); // the page's children, not the constructor's five
    EXPECT_EQ(120, check->GetRepeatInterval());
    EXPECT_STREQ("Push", check->GetPushSoundInfo()->m_Name);
    MString name;
    static_cast<MIBase2D *>(check->Begin()->item)->GetName(&name);
    // Children keep the order of their chunks, so the first one is "N".
    EXPECT_STREQ("N", name);

    // Written and read again: the same chunks; the check is not stored.
    check->SetCheck(true);
    ScratchDir dir;
    const std::string path = dir.File("button");
    {
        // The inner block ends the stream's life before the file is read back.
        MFileDescriptorStream file;
        ASSERT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
        ASSERT_GT(static_cast<MIObject *>(check)->Write(&file, 0), 0);
    }
    const std::string bytes = ReadWholeFile(path);
    auto *again = new MCheckButton;
    again->SetPageContext(m_pContext); // which makes the children
    // Read takes the payload without its header, so the first 8 bytes are skipped and the length
    // is shortened to match. Its return value is the number of bytes used.
    MMemoryReadStream again_source(bytes.data() + 8, static_cast<int32_t>(bytes.size() - 8));
    MBufferedStream again_stream(&again_source, 0);
    EXPECT_EQ(static_cast<int32_t>(bytes.size() - 8),
              static_cast<MIObject *>(again)->Read(&again_stream, static_cast<int32_t>(bytes.size() - 8)));
    // The children made by SetPageContext were there before Read, and the three from the stream
    // took their place rather than joining them.
    EXPECT_EQ(3, again->GetCount());
    EXPECT_EQ(120, again->GetRepeatInterval());
    EXPECT_STREQ("Push", again->GetPushSoundInfo()->m_Name);
    EXPECT_FALSE(again->GetCheck());
    // This button was never given a parent, so TearDown would not reach it.
    static_cast<MIBase2D *>(again)->Destroy();
    static_cast<MIBase2D *>(again)->Release();
    loaded->ReleaseCollections();
    static_cast<MIObject *>(loaded)->Release();
}

TEST_F(MButtons, EraseKeepsTheStateChildren)
{
    // Run for both kinds because their child counts differ: 4 for the push button, 5 for the check
    // button.
    for (int32_t kind = 0; kind < 2; ++kind)
    {
        MButton *button = kind == 0 ? Add<MButton>("push") : Add<MCheckButton>("check");
        const int32_t made = button->GetCount();
        MPOSITION next;
        // Erasing a state child is ignored; states pick their child from this list, so losing one
        // would disturb the rest.
        button->EraseChild(&next, button->Begin());
        EXPECT_EQ(made, button->GetCount());
        MTestRect *extra = MTestRect::Make("extra", 0, 0, 1, 1);
        MPOSITION position;
        button->InsertChild(&position, button->End(), extra);
        static_cast<MIBase2D *>(extra)->Release();
        // A child added later can be erased by the position InsertChild gave, so only the button's
        // own children are protected.
        button->EraseChild(&next, position);
        EXPECT_EQ(made, button->GetCount());
    }
}

TEST_F(MButtons, BadChunksAreRefused)
{
    // An interval of 2 bytes, one of 5 where exactly 4 are needed, a sound info too short for its
    // class id, and an empty chunk.
    for (const std::string &payload :
         {Chunk(0x02020030, "\1\2"), Chunk(0x02020030, U32(5) + "x"), Chunk(0x02020010, "\1"), Chunk(0x02020020, "")})
    {
        // Made anew for each payload, so the message found below must come from this one.
        DebugCapture log;
        auto *button = new MButton;
        MMemoryReadStream source(payload.data(), static_cast<int32_t>(payload.size()));
        MBufferedStream stream(&source, 0);
        EXPECT_EQ(-1, static_cast<MIObject *>(button)->Read(&stream, static_cast<int32_t>(payload.size())));
        // The ids of all the refused chunks start with 0x0202, so this one prefix fits each case.
        EXPECT_NE(std::string::npos, log.Text().find("Chunk 0x0202"));
        static_cast<MIBase2D *>(button)->Release();
    }
}
