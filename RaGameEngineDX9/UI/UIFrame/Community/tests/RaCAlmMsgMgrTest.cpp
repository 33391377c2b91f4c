// The alarm-message manager and the five frames of the alarm page on a root of the tests (a 1024 x
// 768 screen): the queue with its limit, the opening rules, the owner callbacks (also owners that
// remove their own entry or queue more while asked), the layout, the list's pages, icons, answers
// and self-hiding, the button's light, tooltip and blink, and the popups; under the fake clock,
// also across the wrap of the millisecond clock.
#include "RaCAlmMsgBtnFrame.h"
#include "RaCAlmMsgT1Frame.h"
#include "RaCAlmMsgT2Frame.h"
#include "RaCAlmMsgT3Frame.h"
#include "RaCAlmMsgT4Frame.h"
#include "RaCAlmMsgMgr.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCGameConfigMgr.h"
#include "RaCRenderStatic.h"
#include "RaCToolTipMgr.h"
#include "RaGameText.h"
#include "RaRenderControlTestUtil.h"
#include "RaUIElementTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "TrCTrlDX.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/MRecordingRenderer.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbUIProcessHarness.h"

#include "MButton.h"

#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace
{
// An owner of questions: notes every code it hears and answers as the test says; it may remove
// its own entry, or queue twenty notices (a trim of the list), while it is asked a code.
struct Owner
{
    // In the order heard. Tests clear it before a step and then compare the whole sequence, so a
    // question too many fails as surely as a missing one.
    std::vector<int> codes;
    bool active = true;       // the answer to 7
    bool may = true;          // the answer to 8
    bool afterAnswer = false; // the answer to 1 and 2
    // 0 turns removeOn and fillOn off, since none of the codes the tests expect (1, 2, 7, 8 and 9)
    // is 0.
    int removeOn = 0;
    int fillOn = 0;
    // Needed by removeOn, which removes the entry by this id; it must therefore be stored before
    // the code in question is heard.
    int id = 0;
    std::string append; // added to the list text on 1 and 2
};

// Gets its Owner back through the data pointer given to AddAlmMsg. The code is noted first, then
// the removal or the twenty notices happen, and only then is the text touched and the answer
// given, so the entry is used after the queue has changed under it.
bool OwnerCallback(int code, KoStr *text, void *data)
{
    auto *owner = static_cast<Owner *>(data);
    owner->codes.push_back(code);
    RaCAlmMsgMgr &manager = *GetAlmMsgMgr();
    if (code == owner->removeOn)
        manager.RemoveAlmMsg(owner->id);
    if (code == owner->fillOn)
        for (int i = 0; i < RaCAlmMsgMgr::MAX_QUEUED; ++i)
            manager.AddAlmMsg(3, 0, "", "", "filler", 0, false, nullptr, nullptr, 0);
    // The entry's own text is used after the removal: it must still be there.
    *text += "";
    switch (code)
    {
    case 7:
        return owner->active;
    case 8:
        return owner->may;
    case 1:
    case 2:
        *text += owner->append.c_str();
        return owner->afterAnswer;
    // Code 9, the entry's destruction, ends here: it is noted and nothing more is answered.
    default:
        return false;
    }
}

// The clock moved forward until it reads the milliseconds given.
void ClockTo(uint32_t ms)
{
    // The subtraction is done in 32 bits, so a target below the present reading is reached by
    // going forward through the wrap: from 200000 to 100000 the clock advances 4294867296 ms. A
    // target equal to the reading advances nothing. The factor turns milliseconds into the fake
    // clock's nanoseconds.
    PlatformAdvanceFakeClock(static_cast<uint64_t>(static_cast<uint32_t>(ms - timeGetTime())) * 1000000ull);
}

void ClockBy(uint32_t ms)
{
    // Widened before the multiplication: 5100 ms are 5100000000 ns, more than 32 bits hold.
    PlatformAdvanceFakeClock(static_cast<uint64_t>(ms) * 1000000ull);
}

POINT At(MIBase2D *node)
{
    POINT at = {};
    node->GetPosition(&at);
    return at;
}

// The manager is reached through a global function and outlives a single test, so SetUp and
// TearDown both unbind its frames and empty its queue. Each test then starts with no messages, no
// bound page and known ids, and calls MakePage itself when it needs the frames.
class AlmMsgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The positions expected by the layout test are worked out from this 1024 x 768 screen.
        m_Options.SetGameConfig(RAGAMECFG_WIDTH, 1024);
        m_Options.SetGameConfig(RAGAMECFG_HEIGHT, 768);
        m_Table.AddFile("almmsg_icon.tga", 256, 64);
        m_UI.m_Engine.SetUITexDB(&m_Table);
        m_UI.m_Engine.SetIIconTexDB(&m_Icons);
        // Unbound before the Clear, so that emptying the queue does not reach frames of a page
        // that is gone.
        Manager().UnbindFrames();
        Manager().Clear();
        // The id counter is static and would run on from test to test; set back, it lets tests
        // name ids outright, the first message being 1001.
        RaSAlmMsg::s_nNextId = RaSAlmMsg::FIRST_ID;
        // A fixed start makes the times repeatable. The clock is only moved forward, so after a
        // test that left it later this goes through the wrap.
        ClockTo(100000);
    }
    void TearDown() override
    {
        Manager().UnbindFrames();
        Manager().Clear();
        // The engine lets go of the two databases before they are destroyed with the fixture.
        m_UI.m_Engine.SetUITexDB(nullptr);
        m_UI.m_Engine.SetIIconTexDB(nullptr);
    }
    // Owners outlive the test body: the tear-down's Clear still tells them code 9.
    Owner &NewOwner()
    {
        // The manager keeps the owner's address as callback data, so owners must not move when
        // more are added. A deque leaves its elements in place on emplace_back; a vector could
        // move them.
        return m_Owners.emplace_back();
    }
    static RaCAlmMsgMgr &Manager()
    {
        return *GetAlmMsgMgr();
    }
    // Takes the position before the size, while RaTestAddChild is given the size first. The object
    // comes back under its own type, so the caller can keep it without a cast.
    template <class T> T *Add(MIBase2D *parent, T *object, const char *name, int x, int y, int w, int h)
    {
        RaTestAddChild(parent, object, 0, w, h, x, y);
        static_cast<MIBase2D *>(object)->SetName(name);
        return object;
    }
    // The alarm page: the three popups one above the other, the list near the bottom and the
    // button beside it; then the manager binds them.
    void MakePage()
    {
        // Children are added and named before InitFrame runs, and the popups' heights 100, 170 and
        // 220 are in place before BindFrames, which takes them as the slots.
        MIBase2D *root = m_UI.m_Page.GetRoot();
        m_pT1 = Add(root, new RaCAlmMsgT1Frame, "t1", 0, 100, 400, 60);
        m_pT1Title = Add(m_pT1, new RaCCustomTRLView, "almmsg_t1_title_trl", 0, 0, 400, 20);
        m_pT1Text = Add(m_pT1, new RaCCustomTRLView, "almmsg_t1_message_trl", 0, 20, 400, 40);
        m_pT2 = Add(root, new RaCAlmMsgT2Frame, "t2", 0, 170, 400, 40);
        m_pT2Text = Add(m_pT2, new RaCCustomTRLView, "almmsg_t2_message_trl", 0, 0, 400, 40);
        m_pT4 = Add(root, new RaCAlmMsgT4Frame, "t4", 0, 220, 300, 60);
        m_pT4Text = Add(m_pT4, new RaCCustomTRLView, "almmsg_t4_message_trl", 40, 0, 260, 60);
        m_pPicture = Add(m_pT4, new RaCRenderStatic, "picture", 4, 14, 32, 32);
        // The picture is marked with the popup class's own control id besides its name; this has
        // to be there before InitFrame below.
        m_pPicture->SetControlID(RaCAlmMsgT4Frame::ID_PICTURE);
        m_pList = Add(root, new RaCAlmMsgT3Frame, "t3", 0, 400, 300, 150);
        m_pListText = Add(m_pList, new RaCCustomTRLView, "almmsg_t3_message_trl", 10, 10, 200, 40);
        m_pNext = Add(m_pList, new MButton, "almmsg_t3_button_right", 260, 60, 20, 16);
        m_pYes = Add(m_pList, new MButton, "almmsg_t3_button_yes", 20, 100, 40, 16);
        m_pNo = Add(m_pList, new MButton, "almmsg_t3_button_no", 80, 100, 40, 16);
        for (int i = 0; i < 8; ++i)
        {
            // Gives the names almmsg_t3_icon_01 to almmsg_t3_icon_08; with eight icons one digit
            // after the 0 is enough.
            const std::string name = "almmsg_t3_icon_0" + std::to_string(i + 1);
            m_pIcons[i] = Add(m_pList, new RaCCustomTexImage, name.c_str(), 10 + 18 * i, 60, 16, 16);
        }
        // At 320 right of and 120 below the list's corner (0, 400). The layout test expects this
        // distance to be kept when the list is moved.
        m_pBtn = Add(root, new RaCAlmMsgBtnFrame, "btn", 320, 520, 40, 40);
        m_pOff = Add(m_pBtn, new MButton, "almmsg_btn_off", 0, 0, 40, 40);
        m_pOn = Add(m_pBtn, new MButton, "almmsg_btn_on", 0, 0, 40, 40);
        // The list names the common base type because the five frames are of five different
        // classes.
        for (RaCFrameCommon *frame : std::initializer_list<RaCFrameCommon *>{m_pT1, m_pT2, m_pT4, m_pList, m_pBtn})
        {
            frame->InitFrame();
            frame->Show(false);
        }
        m_pBtn->Show(true);
        Manager().BindFrames(m_UI.m_Page.GetRoot());
        // Drops what was recorded while the page was made, so that a test sees only the sounds of
        // its own steps.
        m_UI.Take();
    }
    // The id is stored only after AddAlmMsg returns, while code 7 is already asked during the
    // call. A test that wants a removal from inside a callback therefore sets removeOn after this.
    // With the default time 0 the list does not open by itself.
    int AddQuestion(Owner &owner, int ms = 0, int buttons = 0)
    {
        owner.id = Manager().AddAlmMsg(3, 1, "", "", "question", ms, true, &OwnerCallback, &owner, buttons);
        return owner.id;
    }
    // Inactive and without a callback, so nobody is asked about it; time 0 keeps the list closed.
    int AddNotice(const char *text = "notice", int ms = 0)
    {
        return Manager().AddAlmMsg(3, 0, "", "", text, ms, false, nullptr, nullptr, 0);
    }
    // Time alone changes nothing on the frames: tests move the clock and then draw, and hiding,
    // refreshing and blinking are checked after the draw.
    void Draw(RaCCustomFrame *frame)
    {
        const POINT offset = {0, 0};
        frame->Draw(&m_Renderer, &offset);
    }
    // In queue order, newest first.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (const RaSAlmMsg *message : Manager().GetQueue())
            ids.push_back(message->nId);
        return ids;
    }
    static const TrStyle &FirstRunStyle(RaCCustomTRLView *view)
    {
        // A view without runs gives the default style, so the comparison fails in the test instead
        // of reading the front of an empty list. The default is static because a reference to it
        // is returned.
        const TrCLayout &layout = view->GetRichText()->GetLayout();
        static const TrStyle none;
        return layout.Runs().empty() ? none : layout.Styles()[static_cast<size_t>(layout.Runs().front().style)];
    }

    DebugCapture m_Quiet; // the rich-text stand-in has no 3D library to measure with
    RaCGameConfigMgr m_Options;
    RaLedgerUITextureDB m_Table;
    RaCountingIconDB m_Icons;
    MRecordingRenderer m_Renderer;
    // Each pair is a text number and how many values the text takes: 2002 with three reads like
    // "T2002/1:09,02,02", 2001 with none reads "T2001/1".
    SbNamedTexts m_Texts{{2001, 0}, {2002, 3}, {2003, 2}, {2004, 0}};
    // Declared after the databases and therefore destroyed before them, so the engine and the page
    // go first.
    SbUIProcessHarness m_UI;
    std::deque<Owner> m_Owners;
    RaCAlmMsgT1Frame *m_pT1 = nullptr;
    RaCCustomTRLView *m_pT1Title = nullptr;
    RaCCustomTRLView *m_pT1Text = nullptr;
    RaCAlmMsgT2Frame *m_pT2 = nullptr;
    RaCCustomTRLView *m_pT2Text = nullptr;
    RaCAlmMsgT4Frame *m_pT4 = nullptr;
    RaCCustomTRLView *m_pT4Text = nullptr;
    RaCRenderStatic *m_pPicture = nullptr;
    RaCAlmMsgT3Frame *m_pList = nullptr;
    RaCCustomTRLView *m_pListText = nullptr;
    MButton *m_pNext = nullptr;
    MButton *m_pYes = nullptr;
    MButton *m_pNo = nullptr;
    RaCCustomTexImage *m_pIcons[8] = {};
    RaCAlmMsgBtnFrame *m_pBtn = nullptr;
    MButton *m_pOff = nullptr;
    MButton *m_pOn = nullptr;
};

TEST_F(AlmMsgTest, TheQueueKeepsTwentyNewestFirstAndFindsByIdOnly)
{
    Owner &oldest = NewOwner();
    oldest.active = false;
    EXPECT_EQ(1001, Manager().AddAlmMsg(3, 0, "", "", "first", 0, false, &OwnerCallback, &oldest, 0));
    // Nineteen more, ids 1002 to 1020, fill the queue to exactly twenty with 1001 as its oldest
    // entry.
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(1001 + i, AddNotice());
    ASSERT_EQ(20u, Manager().GetQueue().size());
    EXPECT_TRUE(oldest.codes.empty()) << "an inactive entry is never asked code 7";

    // The twenty-first message pushes out 1001, whose owner hears 9 and nothing else. The queue
    // then runs from 1021 at the front to 1002 at the back.
    EXPECT_EQ(1021, AddNotice("newest"));
    EXPECT_EQ(std::vector<int>{9}, oldest.codes) << "the oldest is destroyed";
    ASSERT_EQ(20u, Manager().GetQueue().size());
    EXPECT_EQ(1021, Ids().front());
    EXPECT_EQ(1002, Ids().back());
    EXPECT_EQ(nullptr, Manager().FindAlmMsg(1001));
    EXPECT_STREQ("newest", Manager().FindAlmMsg(1021)->listText.CStr());

    // Taken from the middle, this leaves a gap in the ids, so a lookup that worked out a place
    // from the id would find the wrong entry for 1009 or 1011.
    Manager().RemoveAlmMsg(1010);
    EXPECT_EQ(nullptr, Manager().FindAlmMsg(1010)) << "older entries are still queued";
    EXPECT_NE(nullptr, Manager().FindAlmMsg(1009));
    EXPECT_NE(nullptr, Manager().FindAlmMsg(1011));
    for (int id : {0, -1, 999, 5000, INT32_MIN, INT32_MAX})
        EXPECT_EQ(nullptr, Manager().FindAlmMsg(id)) << id;
    // Removing an id that is not queued changes nothing: 20 less the one removed above leaves 19.
    Manager().RemoveAlmMsg(5000);
    EXPECT_EQ(19u, Manager().GetQueue().size());
}

TEST_F(AlmMsgTest, AnEmptyListTextQueuesNothingButThePopupShows)
{
    MakePage();
    // The returned id is 0 when nothing is queued, yet the popup is filled and shown.
    EXPECT_EQ(0, Manager().AddAlmMsg(1, 0, "Title", "Text", "", 3000, true, nullptr, nullptr, 0));
    EXPECT_TRUE(Manager().GetQueue().empty());
    EXPECT_TRUE(m_pT1->IsVisible());
    EXPECT_EQ("Title", m_pT1Title->GetText());
    EXPECT_EQ("Text", m_pT1Text->GetText());
    // A null list text counts as empty, just as "" does.
    EXPECT_EQ(0, Manager().AddAlmMsg(2, 0, "Title", "Plain", nullptr, 3000, false, nullptr, nullptr, 0));
    EXPECT_EQ("Plain", m_pT2Text->GetText());

    // ShowAlmMsg: without keep nothing is queued; with keep the title frames the text.
    EXPECT_EQ(0, Manager().ShowAlmMsg(1, 0, "T", "x", false, 1000));
    EXPECT_TRUE(Manager().GetQueue().empty());
    // An empty title leaves out the whole frame of stars and line break, as the second message
    // shows: "y" and not "*  *<br>y".
    const int titled = Manager().ShowAlmMsg(1, 4, "T", "x", true, 1000);
    const int bare = Manager().ShowAlmMsg(2, 4, "", "y", true, 1000);
    EXPECT_STREQ("* T *<br>x", Manager().FindAlmMsg(titled)->listText.CStr());
    EXPECT_STREQ("y", Manager().FindAlmMsg(bare)->listText.CStr());
    EXPECT_EQ(4, Manager().FindAlmMsg(bare)->nIcon);
    EXPECT_FALSE(Manager().FindAlmMsg(bare)->bActive);
}

// Each case: active, type and time of the new message; whether the list opens with its sound and
// whether the message is selected.
TEST_F(AlmMsgTest, ActiveMessagesAndListNoticesWithATimeOpenTheList)
{
    // The list opens when the time is above 0 and the message is either active or of type 3. So
    // {false, 1, 4000} stays closed for its type and {true, 3, 0} for its time.
    const struct
    {
        bool active;
        int type;
        int ms;
        bool opens;
    } cases[] = {
        {true, 1, 4000, true},   {true, 3, 4000, true}, {false, 3, 4000, true}, {false, 1, 4000, false},
        {false, 2, 4000, false}, {true, 3, 0, false},   {false, 3, 0, false},
    };
    MakePage();
    for (const auto &c : cases)
    {
        const std::string where = std::to_string(c.active) + " " + std::to_string(c.type) + " " + std::to_string(c.ms);
        Manager().Clear();
        // Ends the blink of the case before, so the blink end checked below must come from this
        // message.
        m_pBtn->StopBlink();
        m_UI.Take();
        Owner &owner = NewOwner();
        // The owner is passed even without a callback; an inactive case must work with data that
        // nobody is called with.
        owner.id = Manager().AddAlmMsg(c.type, 0, "", "", "msg", c.ms, c.active, c.active ? &OwnerCallback : nullptr,
                                       &owner, 0);
        // Opening makes one sound; a message that does not open the list makes none.
        const std::vector<std::string> sound = {"PlayUISound(2)"};
        EXPECT_EQ(c.opens ? sound : std::vector<std::string>{}, m_UI.Take()) << where;
        EXPECT_EQ(c.opens, Manager().IsListShown()) << where;
        EXPECT_EQ(c.opens && c.active ? RaCAlmMsgT3Frame::MODE_SELECTED
                                      : (c.opens ? RaCAlmMsgT3Frame::MODE_BROWSING : RaCAlmMsgT3Frame::MODE_CLOSED),
                  m_pList->m_nMode)
            << where;
        if (c.opens)
        {
            // The fake clock stands still between the adding and this check, so the hiding time
            // can be compared exactly.
            EXPECT_EQ(timeGetTime() + uint32_t(c.ms), m_pList->m_AutoHide) << where;
            EXPECT_EQ(owner.id, m_pList->m_nCurrentId) << where;
        }
        // The light and the 5000 ms blink come with each new message, also when the list stays
        // closed.
        EXPECT_TRUE(m_pBtn->m_bLight) << where;
        EXPECT_TRUE(m_pOn->IsVisible()) << where;
        EXPECT_EQ(timeGetTime() + 5000u, m_pBtn->m_BlinkEnd) << where;
        // Closed here, so that the next case starts from a hidden list.
        Manager().ShowList(false);
    }
}

TEST_F(AlmMsgTest, WithoutBoundFramesMessagesAreStillQueuedAndNoFrameIsReached)
{
    MakePage();
    // The page is made first and then unbound: the frames still exist and can be checked for
    // having been left alone.
    Manager().UnbindFrames();
    Owner &owner = NewOwner();
    // Active and with a time, this question would open a bound list.
    AddQuestion(owner, 4000);
    EXPECT_EQ(1u, Manager().GetQueue().size());
    EXPECT_FALSE(m_pList->IsVisible());
    EXPECT_FALSE(m_pBtn->m_bLight);
    Manager().ShowAlmMsg(1, 0, "T", "x", true, 1000);
    Manager().ShowItemAlmMsg("item", 11, 5, 0, 1000);
    Manager().HideAll();
    Manager().ShowList(true);
    EXPECT_FALSE(Manager().Answer(1));
    EXPECT_FALSE(m_pT1->IsVisible());
    EXPECT_FALSE(m_pT4->IsVisible());
    EXPECT_FALSE(m_pList->IsVisible());
    // Without the item popup its icon is not even fetched.
    EXPECT_EQ(0u, m_Icons.acquires.size());
    EXPECT_TRUE(m_UI.Take().empty());
}

TEST_F(AlmMsgTest, TheOwnerIsAskedWhileActiveAndItsAnswersDecide)
{
    MakePage();
    Owner &owner = NewOwner();
    // Time 0, so the list stays closed and the only code heard is the 7 of the queuing.
    AddQuestion(owner);
    EXPECT_EQ(std::vector<int>{7}, owner.codes) << "queued: is it active?";
    owner.codes.clear();
    EXPECT_TRUE(Manager().IsAlmMsgActive(owner.id));
    EXPECT_EQ(std::vector<int>{7}, owner.codes);

    // Shown in the list: 8 decides whether Yes and No may be pressed.
    owner.codes.clear();
    // A refusal disables the two buttons but leaves them visible. Showing the message again asks
    // anew, which is how the changed answer reaches them.
    owner.may = false;
    Manager().ShowList(true);
    m_pList->Select(owner.id);
    EXPECT_TRUE(m_pYes->IsVisible());
    EXPECT_FALSE(m_pYes->IsEnabled());
    EXPECT_FALSE(m_pNo->IsEnabled());
    owner.may = true;
    m_pList->ShowMessage(owner.id);
    EXPECT_TRUE(m_pYes->IsEnabled());
    EXPECT_TRUE(m_pNo->IsEnabled());
    owner.codes.clear();
    m_UI.Take();

    // Yes: code 1 with the owner's text appended; its answer is the new state.
    owner.append = "<br>accepted";
    // The answer asks in a fixed order: still active (7), may it be answered (8), then Yes itself
    // (1). The owner returns false to the last, so the question becomes inactive and the list goes
    // back to browsing.
    EXPECT_TRUE(Manager().Answer(1));
    EXPECT_EQ((std::vector<int>{7, 8, 1}), owner.codes);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, m_UI.Take());
    EXPECT_FALSE(Manager().FindAlmMsg(owner.id)->bActive);
    EXPECT_STREQ("question<br>accepted", Manager().FindAlmMsg(owner.id)->listText.CStr());
    EXPECT_EQ(RaCAlmMsgT3Frame::MODE_BROWSING, m_pList->m_nMode);
    EXPECT_FALSE(m_pYes->IsVisible());

    // Inactive now: never asked again, and an answer does nothing.
    owner.codes.clear();
    // Once bActive is false it is not set again by asking: the owner would still say true to 7 but
    // is no longer heard.
    EXPECT_FALSE(Manager().IsAlmMsgActive(owner.id));
    Manager().Answer(2);
    EXPECT_TRUE(owner.codes.empty());

    // Marked done: inactive without asking, a non-empty text replaces the old one.
    Owner &second = NewOwner();
    AddQuestion(second);
    second.codes.clear();
    // An empty text keeps the old one, so a message can be marked done without losing what it
    // said.
    Manager().MarkAlmMsgDone(second.id, "");
    EXPECT_FALSE(Manager().FindAlmMsg(second.id)->bActive);
    EXPECT_STREQ("question", Manager().FindAlmMsg(second.id)->listText.CStr());
    Owner &third = NewOwner();
    AddQuestion(third);
    third.codes.clear();
    Manager().MarkAlmMsgDone(third.id, "answered elsewhere");
    EXPECT_STREQ("answered elsewhere", Manager().FindAlmMsg(third.id)->listText.CStr());
    EXPECT_TRUE(third.codes.empty()) << "the owner is not asked";
    // An id that is not queued is passed over.
    Manager().MarkAlmMsgDone(12345, "x");

    // Clear destroys each with code 9.
    Manager().Clear();
    // Inactive entries hear 9 as well, so owners can count on it as the last code whatever became
    // of their question.
    EXPECT_EQ(9, owner.codes.back());
    EXPECT_EQ(9, second.codes.back());
    EXPECT_EQ(9, third.codes.back());
    EXPECT_TRUE(Manager().GetQueue().empty());
    EXPECT_FALSE(m_pBtn->m_bLight);
}

// The owner removes its own entry, or the list is trimmed, while the entry is inside one of its
// callbacks: the entry lives until the list is done with it (AddressSanitizer watches the text).
TEST_F(AlmMsgTest, AnEntryOutlivesARemovalAskedInsideItsCallback)
{
    MakePage();
    // Answer(1) asks 7, 8 and 1 in turn, so it reaches a removal in 8 or in 1. The removal in 7 is
    // reached through IsAlmMsgActive.
    for (int code : {1, 8, 7})
    {
        Manager().Clear();
        Owner &owner = NewOwner();
        AddQuestion(owner);
        Manager().ShowList(true);
        m_pList->Select(owner.id);
        owner.codes.clear();
        // Set only after the selection: showing the message asks 7 and 8 too, and would remove the
        // entry before the step under test.
        owner.removeOn = code;
        if (code == 7)
            Manager().IsAlmMsgActive(owner.id);
        else
            Manager().Answer(1);
        EXPECT_EQ(nullptr, Manager().FindAlmMsg(owner.id)) << code;
        ASSERT_FALSE(owner.codes.empty());
        EXPECT_EQ(9, owner.codes.back()) << code;
        // The entry is destroyed once: the removal from inside the callback and the end of the
        // callback must not both tell the owner.
        EXPECT_EQ(1, std::count(owner.codes.begin(), owner.codes.end(), 9)) << code;
        EXPECT_NE(m_pList->m_nCurrentId, owner.id) << "the list shows what is left";
    }

    // A trim while asked: twenty notices queued from inside code 1.
    Manager().Clear();
    Owner &filler = NewOwner();
    AddQuestion(filler);
    Manager().ShowList(true);
    m_pList->Select(filler.id);
    filler.codes.clear();
    // The question and twenty newer notices are one more than the queue holds, so the question,
    // being the oldest, is pushed out while its own callback runs.
    filler.fillOn = 1;
    Manager().Answer(1);
    EXPECT_EQ(20u, Manager().GetQueue().size());
    EXPECT_EQ(nullptr, Manager().FindAlmMsg(filler.id));
    EXPECT_EQ(9, filler.codes.back());
}

// Each case: which popups are shown; the y each of T1, T2, T4 then has (-1: hidden, not moved).
TEST_F(AlmMsgTest, VisiblePopupsTakeTheSlotsFromTheTop)
{
    MakePage();
    // On the 1024 x 768 screen T1 comes to x 312 and T4 to 362. The list, also 300 wide, goes to
    // (383, 613) and the button follows it to (703, 733).
    EXPECT_EQ((1024 - 400) / 2, At(m_pT1).x);
    EXPECT_EQ((1024 - 300) / 2, At(m_pT4).x);
    EXPECT_EQ((1024 - 300) / 2 + 21, At(m_pList).x);
    EXPECT_EQ(768 - 150 - 5, At(m_pList).y);
    EXPECT_EQ(At(m_pList).x + 320, At(m_pBtn).x) << "the page's offset from the list";
    EXPECT_EQ(At(m_pList).y + 120, At(m_pBtn).y);
    const struct
    {
        // Slots are filled without gaps in the order T1, T2, T4: with T2 hidden, T1 keeps 100 and
        // T4 moves up from 220 to 170.
        bool t1, t2, t4;
        int y1, y2, y4;
    } cases[] = {
        {true, true, true, 100, 170, 220}, {false, true, true, -1, 100, 170}, {true, false, true, 100, -1, 170},
        {true, true, false, 100, 170, -1}, {false, false, true, -1, -1, 100}, {false, true, false, -1, 100, -1},
    };
    for (const auto &c : cases)
    {
        // Popups of the case before would still take up slots.
        Manager().HideAll();
        if (c.t1)
            Manager().AddAlmMsg(1, 0, "t", "x", "", 5000, false, nullptr, nullptr, 0);
        if (c.t2)
            Manager().AddAlmMsg(2, 0, "", "x", "", 5000, false, nullptr, nullptr, 0);
        if (c.t4)
            Manager().ShowItemAlmMsg("x", 11, 3, 0, 5000);
        const std::string where = std::to_string(c.t1) + std::to_string(c.t2) + std::to_string(c.t4);
        if (c.y1 >= 0)
        {
            EXPECT_EQ(c.y1, At(m_pT1).y) << where;
        }
        if (c.y2 >= 0)
        {
            EXPECT_EQ(c.y2, At(m_pT2).y) << where;
        }
        if (c.y4 >= 0)
        {
            EXPECT_EQ(c.y4, At(m_pT4).y) << where;
        }
    }
}

// A page bound again brings its own positions: they are the slots from then on.
TEST_F(AlmMsgTest, ABoundPageBringsItsOwnSlots)
{
    MakePage();
    Manager().UnbindFrames();
    const int ys[3] = {40, 90, 140};
    // Moved while unbound; the binding below then reads 40, 90 and 140 in place of 100, 170 and
    // 220.
    RaCCustomFrame *popups[3] = {m_pT1, m_pT2, m_pT4};
    for (int i = 0; i < 3; ++i)
    {
        const POINT at = {0, ys[i]};
        popups[i]->SetPosition(&at);
    }
    Manager().BindFrames(m_UI.m_Page.GetRoot());
    // Alone, the item popup takes the first slot, 40. When the T2 popup joins, it comes before T4
    // in the order and pushes it down to 90.
    Manager().ShowItemAlmMsg("x", 11, 3, 0, 5000);
    EXPECT_EQ(40, At(m_pT4).y);
    Manager().AddAlmMsg(2, 0, "", "x", "", 5000, false, nullptr, nullptr, 0);
    EXPECT_EQ(40, At(m_pT2).y);
    EXPECT_EQ(90, At(m_pT4).y);
}

TEST_F(AlmMsgTest, NinePagesOnTheNextPageAndBack)
{
    MakePage();
    // Ids 1001 to 1009, one more than the eight icons hold. Newest first, the first page has 1009
    // down to 1002 and only 1001 is left for the second.
    for (int i = 0; i < 9; ++i)
        AddNotice();
    Manager().ShowList(true);
    EXPECT_TRUE(m_pNext->IsEnabled());
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(m_pIcons[i]->IsVisible()) << i;
    m_UI.Take();
    m_pList->OnNotify(m_pNext, 0x10000);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, m_UI.Take());
    EXPECT_TRUE(m_pIcons[0]->IsVisible());
    EXPECT_EQ(1001, m_pList->m_IconIds[0]) << "the ninth message, the oldest";
    for (int i = 1; i < 8; ++i)
        EXPECT_FALSE(m_pIcons[i]->IsVisible()) << i;
    // Nine messages, page two of two.
    EXPECT_EQ("T2002/1:09,02,02", m_pListText->GetText());
    // Next on the last page goes round to the first, so the button stays of use there.
    m_pList->OnNotify(m_pNext, 0x10000);
    EXPECT_EQ(0, m_pList->m_nFirst);
    EXPECT_EQ(1009, m_pList->m_IconIds[0]);
    EXPECT_EQ("T2002/1:09,01,02", m_pListText->GetText());

    Manager().Clear();
    Manager().ShowList(true);
    EXPECT_EQ("T2001/1", m_pListText->GetText()) << "an empty list";
    EXPECT_FALSE(m_pNext->IsEnabled());
}

// Each case: the answer-buttons value and where Yes and No then are (hidden: not shown).
TEST_F(AlmMsgTest, TheAnswerButtonsValuePlacesYesAndNo)
{
    MakePage();
    // With 0 both buttons stay where the page put them; a single button, for 1 or 2, moves to (93,
    // 60). Other values, negative ones too, show neither.
    const struct
    {
        int buttons;
        bool yes, no;
        POINT yesAt, noAt;
    } cases[] = {
        {0, true, true, {20, 100}, {80, 100}},
        {1, true, false, {93, 60}, {}},
        {2, false, true, {}, {93, 60}},
        {3, false, false, {}, {}},
        {-7, false, false, {}, {}},
    };
    Manager().ShowList(true);
    for (const auto &c : cases)
    {
        Owner &owner = NewOwner();
        AddQuestion(owner, 0, c.buttons);
        m_pList->Select(owner.id);
        EXPECT_EQ(c.yes, m_pYes->IsVisible()) << c.buttons;
        EXPECT_EQ(c.no, m_pNo->IsVisible()) << c.buttons;
        if (c.yes)
        {
            // Packs a point into one number for the comparison: (20, 100) becomes 20100 and (93,
            // 60) becomes 93060. This is unambiguous as long as y is between 0 and 999.
            EXPECT_EQ(c.yesAt.x * 1000 + c.yesAt.y, At(m_pYes).x * 1000 + At(m_pYes).y) << c.buttons;
        }
        if (c.no)
        {
            EXPECT_EQ(c.noAt.x * 1000 + c.noAt.y, At(m_pNo).x * 1000 + At(m_pNo).y) << c.buttons;
        }
        // Empties the list and shows it anew, so that the selection of one case does not carry
        // over to the next.
        Manager().Clear();
        Manager().ShowList(true);
    }
}

TEST_F(AlmMsgTest, RightClickingRemovesOnlyAnsweredMessages)
{
    MakePage();
    Owner &owner = NewOwner();
    AddQuestion(owner);
    Manager().ShowList(true);
    m_UI.Take();
    ASSERT_EQ(owner.id, m_pList->m_IconIds[0]);
    // The owner still calls the question active, so the right click makes a sound but removes
    // nothing.
    m_pList->OnNotify(m_pIcons[0], 0x10001);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(2)"}, m_UI.Take());
    EXPECT_NE(nullptr, Manager().FindAlmMsg(owner.id));
    // The stored state is not changed by hand here: the list must ask the owner again to learn
    // that the message may go.
    owner.active = false;
    m_pList->OnNotify(m_pIcons[0], 0x10001);
    EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, m_UI.Take());
    EXPECT_EQ(nullptr, Manager().FindAlmMsg(owner.id));
    EXPECT_EQ(9, owner.codes.back());
    EXPECT_FALSE(m_pIcons[0]->IsVisible());

    // A click selects, a second click on it lets go; pointing marks a message seen.
    const int notice = AddNotice();
    m_pList->OnNotify(m_pIcons[0], 0x87300);
    EXPECT_EQ(RaSAlmMsg::SEEN_SEEN, Manager().FindAlmMsg(notice)->nSeen);
    // Drops sounds made so far, so that the two clicks account for exactly one sound each.
    m_UI.Take();
    m_pList->OnNotify(m_pIcons[0], 0x10000);
    EXPECT_EQ(RaCAlmMsgT3Frame::MODE_SELECTED, m_pList->m_nMode);
    EXPECT_EQ(notice, m_pList->m_nSelectedId);
    m_pList->OnNotify(m_pIcons[0], 0x10000);
    EXPECT_EQ(RaCAlmMsgT3Frame::MODE_BROWSING, m_pList->m_nMode);
    EXPECT_EQ(-1, m_pList->m_nSelectedId);
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "PlayUISound(3)"}), m_UI.Take());
    // A hidden icon takes no notice.
    m_pList->OnNotify(m_pIcons[5], 0x10001);
    EXPECT_TRUE(m_UI.Take().empty());
}

// Each case: icon kind, seen state, active, selected, current, and the texture cell.
TEST_F(AlmMsgTest, TheIconCellFollowsKindStateAndCurrent)
{
    // The last two rows use kinds outside the 0 to 5 of the others; they too must give a cell, 0
    // and 2.
    const struct
    {
        int icon, seen;
        bool active, selected, current;
        int cell;
    } cases[] = {
        {0, 1, true, false, false, 24},  {1, 3, false, false, false, 32}, {2, 3, true, false, true, 1},
        {3, 3, true, true, false, 10},   {4, 1, false, false, true, 13},  {5, 3, false, true, true, 23},
        {-1, 1, false, false, false, 0}, {99, 3, false, false, false, 2},
    };
    // The cell is worked out from the arguments alone, so a list without page or manager will do.
    RaCAlmMsgT3Frame list;
    for (const auto &c : cases)
        EXPECT_EQ(c.cell, list.IconCell(c.icon, c.seen, c.active, c.selected, c.current)) << c.icon;

    MakePage();
    AddNotice();
    Manager().ShowList(true);
    ASSERT_EQ(1, m_pIcons[0]->GetImageCount());
    EXPECT_NE(nullptr, m_pIcons[0]->GetEntry(0));
    // The icon texture is held once, under the name and size that SetUp registered.
    EXPECT_EQ((std::multiset<std::string>{"almmsg_icon.tga"}), m_Table.Held());
    EXPECT_EQ("almmsg_icon.tga 256 64 20", m_Table.loads.back());
}

TEST_F(AlmMsgTest, AnIdNotQueuedShowsAsCorrupt)
{
    MakePage();
    Manager().ShowList(true);
    m_pList->ShowMessage(4242);
    EXPECT_EQ("corrupt idMsg: 4242", m_pListText->GetText());
    EXPECT_FALSE(m_pYes->IsVisible());
    // The unknown id still becomes the current one, but there is no entry to answer, so Answer
    // makes no sound.
    EXPECT_EQ(4242, m_pList->m_nCurrentId);
    m_pList->Answer(1);
    EXPECT_TRUE(m_UI.Take().empty());
}

// The list hides itself once its time is up and the pointer rested 5000 ms; shown messages are
// asked anew at most once a second. Also across the wrap of the millisecond clock.
TEST_F(AlmMsgTest, BrowsingHidesItselfAndRefreshesOnceASecondAcrossTheWrap)
{
    MakePage();
    const POINT origin = {0, 0};
    // The second start lies 6000 ms before the largest clock value, so a time of 8000 ms ends
    // after the wrap, at 1999. A plain comparison of the two readings would take that end for long
    // past.
    for (uint32_t start : {100000u, 0xFFFFFFFFu - 6000u})
    {
        const std::string where = std::to_string(start);
        Manager().Clear();
        // The game draws the list every frame: the clock never runs half its range between two draws.
        while (static_cast<uint32_t>(start - timeGetTime()) > 0x40000000u)
        {
            ClockBy(0x40000000u);
            Draw(m_pList);
        }
        ClockTo(start);
        Owner &owner = NewOwner();
        // The message is added as active, but its owner says no to 7. It therefore opens the list
        // without being selected, and only a browsing list hides itself.
        owner.active = false;
        owner.id = Manager().AddAlmMsg(3, 0, "", "", "notice", 8000, true, &OwnerCallback, &owner, 0);
        ASSERT_TRUE(Manager().IsListShown()) << where;
        Draw(m_pList);
        owner.codes.clear();
        m_UI.Take();
        ClockBy(5100); // 5100 ms without pointer activity, but the list's time is not up
        Draw(m_pList);
        EXPECT_TRUE(Manager().IsListShown()) << where;
        // Starts the 5000 ms of rest anew.
        m_pList->HitTest(&origin, nullptr); // the pointer moves
        // 8100 ms after the adding the list's time is up, but the pointer has rested only 3000 ms,
        // so the list stays.
        ClockBy(3000);
        Draw(m_pList);
        EXPECT_TRUE(Manager().IsListShown()) << where;
        // Now the rest is 5200 ms as well; with both conditions met the next draw hides the list,
        // with the closing sound.
        ClockBy(2200);
        Draw(m_pList);
        EXPECT_FALSE(Manager().IsListShown()) << where;
        EXPECT_EQ(std::vector<std::string>{"PlayUISound(3)"}, m_UI.Take()) << where;

        // The refresh of the shown message: its owner is asked once a second at most.
        Owner &question = NewOwner();
        ClockBy(2000);
        AddQuestion(question, 60000);
        Draw(m_pList);
        question.codes.clear();
        // Nine steps make 900 ms, short of the second; the 150 ms after the loop bring it to 1050
        // and the owner is asked.
        for (int i = 0; i < 9; ++i)
        {
            ClockBy(100);
            Draw(m_pList);
        }
        EXPECT_TRUE(question.codes.empty()) << where;
        ClockBy(150);
        Draw(m_pList);
        EXPECT_FALSE(question.codes.empty()) << where;
        EXPECT_TRUE(Manager().IsListShown()) << "a selected question keeps the list open";
    }
}

TEST_F(AlmMsgTest, TheButtonStaysLitForQuestionsAndCountsInItsToolTip)
{
    MakePage();
    Owner &owner = NewOwner();
    AddQuestion(owner, 4000);
    ASSERT_TRUE(Manager().IsListShown());
    Manager().ShowList(false);
    EXPECT_TRUE(m_pBtn->m_bLight) << "an active question is queued";
    // With the question no longer active, only its unseen state can keep the light on.
    owner.active = false;
    Manager().ShowList(true);
    Manager().ShowList(false);
    EXPECT_TRUE(m_pBtn->m_bLight) << "not yet seen";
    Manager().Clear();
    // Marked as seen directly, without pointing at an icon; neither reason for the light is left
    // once the list closes.
    for (int i = 0; i < 3; ++i)
        Manager().FindAlmMsg(AddNotice())->nSeen = RaSAlmMsg::SEEN_SEEN;
    Manager().ShowList(true);
    Manager().ShowList(false);
    EXPECT_FALSE(m_pBtn->m_bLight);
    EXPECT_FALSE(m_pOn->IsVisible());

    RaSToolTipRequest request;
    m_pBtn->PrepareToolTip(m_pOff, &request);
    EXPECT_TRUE(request.bShow);
    // Three notices and no active question give the values 00 and 03.
    EXPECT_EQ("T2003/1:00,03", request.strText);
    EXPECT_EQ(0xA0, request.nPlacement);
    // The tooltip hangs on the button it was asked for, which may be the lit or the unlit one.
    EXPECT_EQ(static_cast<MIBase2D *>(m_pOff), request.pAnchor);
    Manager().Clear();
    RaSToolTipRequest empty;
    m_pBtn->PrepareToolTip(m_pOn, &empty);
    EXPECT_EQ("T2004/1", empty.strText);
    Manager().ShowList(true);
    RaSToolTipRequest shown;
    m_pBtn->PrepareToolTip(m_pOn, &shown);
    EXPECT_FALSE(shown.bShow) << "no tooltip while the list is shown";

    // A click on the button opens and closes the list.
    Manager().ShowList(false);
    m_UI.Take();
    m_pBtn->OnNotify(m_pOff, 0x10000);
    EXPECT_TRUE(Manager().IsListShown());
    m_pBtn->OnNotify(m_pOff, 0x10000);
    EXPECT_FALSE(Manager().IsListShown());
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(2)", "PlayUISound(3)"}), m_UI.Take());
}

TEST_F(AlmMsgTest, TheLitButtonChangesEvery300MsWhileTheBlinkLastsAcrossTheWrap)
{
    MakePage();
    // The second start is 2000 ms before the largest clock value, so the 5000 ms blink runs
    // through the wrap.
    for (uint32_t start : {90000u, 0xFFFFFFFFu - 2000u})
    {
        // Goes to the next multiple of 300 after the start: 90000 becomes 90300. The samples, 300
        // ms apart, then fall one into each phase.
        ClockTo(start - start % 300 + 300); // the start of an even phase
        AddNotice();
        Draw(m_pBtn);
        std::vector<bool> lit;
        // Eighteen steps reach 5400 ms, past the end of the blink at 5000.
        for (int i = 0; i < 18; ++i)
        {
            ClockBy(300);
            Draw(m_pBtn);
            lit.push_back(m_pOn->IsVisible());
        }
        // Compares neighbours up to samples 14 and 15; the latter is taken at 4800 ms, still
        // inside the blink. Sample 16, at 5100 ms, is already past it and is left out.
        for (int i = 0; i + 1 < 16; ++i)
            if (i < 15)
            {
                EXPECT_NE(lit[i], lit[i + 1]) << start << " " << i;
            }
        EXPECT_TRUE(lit[17]) << "after the blink the light shows again";
        // 0 stands for no blink, so the end time must be cleared rather than left to look like a
        // future time later.
        EXPECT_EQ(0u, m_pBtn->m_BlinkEnd);
    }
}

TEST_F(AlmMsgTest, PopupsShowTheirTextsInTheirFontsAndHideAtTheirTime)
{
    MakePage();
    Manager().AddAlmMsg(1, 0, "Title", "Text", "", 1000, false, nullptr, nullptr, 0);
    Manager().AddAlmMsg(2, 0, "", "Plain", "", 1000, false, nullptr, nullptr, 0);
    Manager().ShowItemAlmMsg("Item", 11, 7, 0, 1000);
    for (RaCCustomFrame *popup : {static_cast<RaCCustomFrame *>(m_pT1), static_cast<RaCCustomFrame *>(m_pT2),
                                  static_cast<RaCCustomFrame *>(m_pT4)})
    {
        EXPECT_TRUE(popup->IsVisible());
        EXPECT_EQ(160, popup->GetOrder());
        // The popups lie over the game and must not catch the pointer.
        EXPECT_EQ(RaCFrameCommon::HIT_NEVER, popup->GetHitMode());
        EXPECT_EQ(12, popup->GetGroup());
        Draw(popup);
    }
    const struct
    {
        RaCCustomTRLView *view;
        int size;
        uint32_t colour;
    } views[] = {{m_pT1Title, 16, 0xFFFFFFFF},
                 {m_pT1Text, 24, 0xFFFFFFFF},
                 {m_pT2Text, 19, 0xFFFFFFFF},
                 {m_pT4Text, 19, 0xFF000000}};
    for (const auto &v : views)
    {
        EXPECT_EQ(GetFontName(static_cast<RaFONT_TYPE>(8)), FirstRunStyle(v.view).font.face);
        EXPECT_EQ(v.size, FirstRunStyle(v.view).font.size);
        EXPECT_EQ(v.colour, FirstRunStyle(v.view).colour);
    }
    EXPECT_EQ("Item", m_pT4Text->GetText());
    // The kind and index are the second and third arguments of ShowItemAlmMsg, and the fourth
    // being 0 leaves the icon still.
    EXPECT_EQ(11, m_pPicture->m_IconHolder.m_nKind);
    EXPECT_EQ(7, m_pPicture->m_IconHolder.m_nIndex);
    EXPECT_EQ(0, m_pPicture->m_IconHolder.m_bAnimated);
    EXPECT_EQ(1, m_Icons.Held());
    // The item drawn as large as its picture control.
    m_Renderer.m_ImageDraws.clear();
    Draw(m_pT4);
    EXPECT_TRUE(std::any_of(m_Renderer.m_ImageDraws.begin(), m_Renderer.m_ImageDraws.end(),
                            [](const auto &image) { return image.width == 32 && image.height == 32; }))
        << m_Renderer.m_ImageDraws.size() << " images drawn, none of the picture's 32 x 32";
    Manager().ShowItemAlmMsg("Item", 11, 8, 2, 1000);
    EXPECT_EQ(1, m_pPicture->m_IconHolder.m_bAnimated) << "extra not 0";
    // Shown again with another item, the popup gives back the first icon, so one is held and not
    // two.
    EXPECT_EQ(1, m_Icons.Held());

    // One millisecond past the popups' 1000; each is hidden by its own next draw.
    ClockBy(1001);
    for (RaCCustomFrame *popup : {static_cast<RaCCustomFrame *>(m_pT1), static_cast<RaCCustomFrame *>(m_pT2),
                                  static_cast<RaCCustomFrame *>(m_pT4)})
    {
        Draw(popup);
        EXPECT_FALSE(popup->IsVisible());
    }
    // The page goes: the item popup gives its icon back, the list its texture.
    Manager().UnbindFrames();
    // Group 12 is the one the popups reported above. The manager is unbound first, so that it is
    // not left with pointers to destroyed frames.
    m_UI.m_Page.GetRoot()->DestroyFrameGroup(12);
    EXPECT_EQ(0, m_Icons.Held());
    EXPECT_TRUE(m_Table.Held().empty());
}
} // namespace
