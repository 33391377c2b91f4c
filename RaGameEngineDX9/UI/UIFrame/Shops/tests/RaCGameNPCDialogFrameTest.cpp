// The NPC dialog window on a page of the tests with every named control: steps built through the
// received messages' classes, the answers' request bytes at the recording server object, the NPC,
// quest and special-reward tables of the table writer, the counting icon table with its fallback
// texture, the tooltip frames as frames of the tests whose rows are recorded, the dialog mode noted
// by the tests' screen holder, and the blinking on Platform's fake clock.
#include "RaCGameNPCDialogFrame.h"

#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCFrameRoot.h"
#include "RaCListRowModel.h"
#include "RaCToolTipMgr.h"
#include "RaNpcTestUtil.h"
#include "RaUIClassRegistry.h"
#include "RaWindowCodes.h"
#include "SbMsgWorld.h"

#include "TestSupport/SbReceived.h"

#include "MButton.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "MString.h"
#include "Platform/Base/MMSystem.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/MRecordingRenderer.h"

#include <algorithm>
#include <cstring>

namespace
{
using Dialog = RaCGameNPCDialogFrame;
typedef std::vector<uint8_t> Bytes;

// The select request's body: dialog id, answer number (one byte, padded), second value.
Bytes Select(int32_t dialog, int32_t first, int32_t second)
{
    // Zero filled, so the three padding bytes after the answer number compare as zeros. Select(77,
    // 1, 0) gives 4D 00 00 00, 01 00 00 00, 00 00 00 00; a request with leftover bytes in the
    // padding would not match.
    Bytes body(12, 0);
    std::memcpy(body.data(), &dialog, 4);
    body[4] = static_cast<uint8_t>(first);
    std::memcpy(body.data() + 8, &second, 4);
    return body;
}

// Adds the control to its parent and names it before the window's InitFrame runs. The size comes
// before the position in the arguments, and the position may be left out.
template <typename T>
T *Named(MIBase2D *parent, T *control, const char *name, int32_t w, int32_t h, int32_t x = 0, int32_t y = 0)
{
    RaTestAddChild(parent, control, 0, w, h, x, y);
    static_cast<MIBase2D *>(control)->SetName(name);
    return control;
}

// Builds the complete window in the constructor and offers one helper for each of the three step
// kinds. A test shows a step, acts on the window, and then reads the request bytes, the recorded
// rows or the controls.
class RaCGameNPCDialogFrameTest : public RaNpcTest
{
  protected:
    RaCGameNPCDialogFrameTest()
    {
        // The window reaches the dialog mode through its root's screen holder.
        m_UI.m_Page.GetRoot()->SetControl(m_UI.m_Page.GetControl());
        MIBase2D *root = m_UI.m_Page.GetRoot();
        m_Window = RaTestAddChild(root, new Dialog, 0, 600, 200, 100, 100);
        MIBase2D *w = m_Window;
        m_Name = Named(w, new MEditBox, "npc_dialog_name_tag_edit", 100, 16);
        m_Close = Named(w, new MButton, "npc_dialog_close_button", 16, 16);
        m_Next = Named(w, new MButton, "npc_dialog_next_button", 16, 16);
        m_Test = Named(w, new MButton, "npc_dialog_name_tag_test_button", 16, 16);
        // The picture reaches 250 below the window's top: its bottom edge is the lower one.
        m_CutIn = Named(w, new RaCCustomTexImage, "npc_dialog_cut_in_image", 100, 300, 500, -50);
        m_Text = Named(w, new RaCCustomTRLView, "npc_dialog_text_sml", 400, 100);
        // List 0 is the single column, lists 1 and 2 are the two-column pair. Their y of 7 is a
        // starting value that a shown step replaces by an anchor's; list 2 keeps its own x of 250.
        m_Lists[0] = Named(w, new RaCCustomListBox, "npc_dialog_answer_list", 300, 60, 5, 7);
        m_Lists[1] = Named(w, new RaCCustomListBox, "npc_dialog_quest_answer_list1", 150, 60, 5, 7);
        m_Lists[2] = Named(w, new RaCCustomListBox, "npc_dialog_quest_answer_list2", 150, 60, 250, 7);
        // The two anchors serve by their position: (20, 120) for dialog steps and quest lists,
        // (30, 170) for quest details.
        Named(w, new MStatic, "npc_dialog_answer_anchor", 10, 10, 20, 120);
        Named(w, new MStatic, "npc_dialog_quest_info_answer_anchor", 10, 10, 30, 170);
        m_Panel = Named(w, new RaCCustomFrame, "npc_dialog_quest_icon_frame", 200, 40, 0, 130);
        // The icons are children of the reward panel, not of the window, so their x of 0, 40, 80,
        // 120 and 160 counts from the panel.
        for (int i = 0; i < Dialog::ICONS; ++i)
            m_Icons5[i] = Named(static_cast<MIBase2D *>(m_Panel), new RaCCustomTexImage,
                                ("npc_dialog_quest_icon" + std::to_string(i + 1)).c_str(), 32, 32, 40 * i, 0);
        m_Money = Named(w, new MEditBox, "npc_dialog_quest_vell_edit", 80, 16);
        // Bound to the resources when the children are in place and before InitFrame, which comes
        // last; the rows recorded on the way are then dropped.
        w->Bind(m_Resources->GetResources());
        m_Window->InitFrame();
        m_UI.Take();
    }
    ~RaCGameNPCDialogFrameTest() override
    {
        // The window goes before the icon table it holds references of.
        DestroyWindow();
        m_UI.m_Page.GetRoot()->SetControl(nullptr);
    }
    // Clears the pointer after destroying, so a test may take the window down early to check its
    // references and the destructor's call then does nothing.
    void DestroyWindow()
    {
        if (m_Window)
            static_cast<MIBase2D *>(m_Window)->Destroy();
        m_Window = nullptr;
    }
    // Shows an ordinary dialog step. The defaults give a closable step without click-advance from
    // an NPC with a record and a cut-in that exists; the tests change one argument at a time from
    // there.
    void Step(int32_t defaultAnswer, int answers, int32_t closeFlag = 1, int32_t clickAdvance = 0,
              int32_t npc = RA_NPC_MERCHANT, int32_t cutIn = 2)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF> step;
        step->idNpc = npc;
        // The three step kinds use the dialog ids 77, 78 and 79, so the bytes of an answer tell
        // which step it belongs to.
        step->idDialog = 77;
        step->cateCutIn = cutIn;
        step->sDialogText = "Hello <b>there</b>";
        for (int i = 0; i < answers; ++i)
        {
            SBMSG::DIALOG_SELECTION selection;
            selection.sSelectionText = ("Answer " + std::to_string(i + 1)).c_str();
            step->vecSelectionText.push_back(selection);
        }
        step->idChoiceOnTimeOut = defaultAnswer;
        step->bShowCloseButton = closeFlag;
        step->bEnableBgFrameClick = clickAdvance;
        // The arrow operator yields a pointer to the message, and the star makes it the reference
        // the window takes. The message ends with this helper, so the window must keep what it
        // shows and answers with.
        m_Window->ShowDialog(*step.operator->());
    }
    void QuestList(int quests)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF> step;
        step->idNpc = RA_NPC_MERCHANT;
        step->idDialog = 78;
        step->sDialogText = "Quests";
        for (int i = 0; i < quests; ++i)
        {
            SBMSG::QUEST_SELECTION quest;
            // The ids run from 1001, in step with the names: "Quest 3" is 1003.
            quest.idQuest = 1000 + i + 1;
            quest.sSelectionText = ("Quest " + std::to_string(i + 1)).c_str();
            step->vecQuestSelection.push_back(quest);
        }
        step->bShowCloseButton = 1;
        m_Window->ShowQuestList(*step.operator->());
    }
    void QuestInfo(int32_t quest, int answers)
    {
        SbReceived<RaCSvrEvent_MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF> step;
        step->idNpc = RA_NPC_MERCHANT;
        step->idDialog = 79;
        step->idQuest = quest;
        step->sDialogText = "Details";
        for (int i = 0; i < answers; ++i)
        {
            SBMSG::DIALOG_SELECTION selection;
            selection.sSelectionText = "Take it";
            step->vecSelectionText.push_back(selection);
        }
        step->bShowCloseButton = 1;
        m_Window->ShowQuestInfo(*step.operator->());
    }
    // Chooses the list row as the player's click does; the bytes sent.
    std::vector<Bytes> Choose(int list, int32_t row)
    {
        // Reading the requests also empties their log, so this first call throws away what came
        // before and the bodies returned belong to the selection alone.
        Sent();
        m_Lists[list]->SetCurSel(row);
        std::vector<Bytes> bodies;
        for (const RecordedRequest &request : Sent())
            bodies.push_back(request.body);
        return bodies;
    }
    // Returns the bodies sent since the last reading and checks that each request is the dialog
    // answer, 21036. A second call in a row gives an empty list unless something was sent in
    // between.
    std::vector<Bytes> Bodies()
    {
        std::vector<Bytes> bodies;
        for (const RecordedRequest &request : Sent())
        {
            EXPECT_EQ(21036, request.id);
            bodies.push_back(request.body);
        }
        return bodies;
    }
    static bool Visible(MIBase2D *control)
    {
        return control->IsVisible();
    }
    static bool Enabled(MIBase2D *control)
    {
        return control->IsEnabled();
    }
    // Reads the text column, which is column 1; column 0 holds the mark. The text starts as
    // "none", so a cell left unwritten can be told from one that is deliberately empty.
    std::string Cell(int list, int32_t row)
    {
        MString text("none");
        uint32_t colour = 0;
        m_Lists[list]->GetCellText(row, 1, &text, &colour);
        return static_cast<const char *>(text);
    }

    Dialog *m_Window = nullptr;
    MEditBox *m_Name = nullptr;
    MButton *m_Close = nullptr;
    MButton *m_Next = nullptr;
    MButton *m_Test = nullptr;
    RaCCustomTexImage *m_CutIn = nullptr;
    RaCCustomTRLView *m_Text = nullptr;
    RaCCustomListBox *m_Lists[3] = {};
    RaCCustomFrame *m_Panel = nullptr;
    RaCCustomTexImage *m_Icons5[Dialog::ICONS] = {};
    MEditBox *m_Money = nullptr;
    // The text table's one entry: number 811, which the money tooltip must look up.
    RaNpcTexts m_Texts{{{811, u"Money"}}};
};

TEST_F(RaCGameNPCDialogFrameTest, TheSetUpPlacesTheLowerBottomEdgeOnTheScreensBottom)
{
    POINT at = {};
    static_cast<MIBase2D *>(m_Window)->GetPosition(&at);
    EXPECT_EQ(100, at.x);
    // The picture's bottom (100 - 50 + 300 = 350) is lower than the window's (300): 768 - 350 more.
    EXPECT_EQ(100 + 768 - 350, at.y);
    EXPECT_FALSE(Visible(m_Next));
    EXPECT_FALSE(Visible(m_CutIn));
    // The state before any step has been shown: closable, with 0 as the default answer.
    EXPECT_TRUE(m_Window->GetClosable());
    EXPECT_EQ(0, m_Window->GetDefaultAnswer());
}

TEST_F(RaCGameNPCDialogFrameTest, TheDefaultAnswerIsClampedAndEnterWaitsForTheNextStep)
{
    // The default counts from 1 and is held within 1 to the number of answers: with three of them
    // 0 and -5 send 1, while 4 and 1000 send 3. The two extreme integers make sure that the
    // clamping does not overflow.
    const struct
    {
        int32_t defaultAnswer;
        int32_t sent;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {-5, 1}, {1000, 3}, {INT32_MIN, 1}, {INT32_MAX, 3}};
    for (const auto &c : cases)
    {
        Step(c.defaultAnswer, 3);
        Sent();
        m_Window->ChooseDefaultAnswer();
        EXPECT_EQ((std::vector<Bytes>{Select(77, c.sent, 0)}), Bodies()) << c.defaultAnswer;
        // The sound is searched for among the rows, because showing the step has recorded others
        // before it.
        const std::vector<std::string> lines = m_UI.Take();
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PlayUISound(2)")) << c.defaultAnswer;
        // An answer is on its way: the lists and the close button wait, Enter does nothing.
        for (RaCCustomListBox *list : m_Lists)
            EXPECT_FALSE(Enabled(list));
        EXPECT_FALSE(Enabled(m_Close));
        // The second Enter must send nothing, or the server would get two answers to one step. The
        // next pass shows a new step, and that opens the answers again.
        m_Window->ChooseDefaultAnswer();
        EXPECT_TRUE(Bodies().empty());
    }
    // No answers: nothing to choose.
    Step(1, 0);
    m_Window->ChooseDefaultAnswer();
    EXPECT_TRUE(Bodies().empty());
}

TEST_F(RaCGameNPCDialogFrameTest, QuestListsUseOneOrTwoColumnsAndSendTheirPairs)
{
    // Up to three quests share the single column; the fourth, further below, switches to two
    // columns.
    QuestList(3);
    EXPECT_TRUE(Visible(m_Lists[0]));
    EXPECT_FALSE(Visible(m_Lists[1]));
    EXPECT_FALSE(Visible(m_Lists[2]));
    POINT at = {};
    m_Lists[0]->GetPosition(&at);
    EXPECT_EQ(20, at.x) << "at the answer anchor";
    EXPECT_EQ(120, at.y);
    EXPECT_EQ(3, m_Lists[0]->GetVisibleRows());
    EXPECT_EQ(3, m_Lists[0]->GetRowCount());
    // The last entry sends (1, quest), the others (0, quest).
    EXPECT_EQ((std::vector<Bytes>{Select(78, 0, 1002)}), Choose(0, 1));
    // Shown again before the next choice, because the answer just sent has locked the lists.
    QuestList(3);
    EXPECT_EQ((std::vector<Bytes>{Select(78, 1, 1003)}), Choose(0, 2));

    QuestList(4);
    EXPECT_FALSE(Visible(m_Lists[0]));
    EXPECT_TRUE(Visible(m_Lists[1]));
    EXPECT_TRUE(Visible(m_Lists[2]));
    m_Lists[1]->GetPosition(&at);
    EXPECT_EQ(20, at.x);
    EXPECT_EQ(120, at.y);
    m_Lists[2]->GetPosition(&at);
    EXPECT_EQ(250, at.x) << "its own x";
    EXPECT_EQ(120, at.y);
    // Entries 1 and 3 in the first column, 2 and 4 in the second.
    EXPECT_EQ(2, m_Lists[1]->GetRowCount());
    // The entries are dealt out in turns: counted from 0, entry i goes to column i % 2 and row i /
    // 2. Entry 3, named "Quest 4", thus lands in the second list at row 1.
    EXPECT_EQ(2, m_Lists[2]->GetRowCount());
    EXPECT_EQ("Quest 1", Cell(1, 0));
    EXPECT_EQ("Quest 3", Cell(1, 1));
    EXPECT_EQ("Quest 2", Cell(2, 0));
    EXPECT_EQ("Quest 4", Cell(2, 1));
    // Row 1 of the second list leads back to entry 1 * 2 + 1 = 3. That is the last one, so it
    // sends 1 with its quest id, while row 1 of the first list is entry 2 and sends 0.
    EXPECT_EQ((std::vector<Bytes>{Select(78, 1, 1004)}), Choose(2, 1)) << "entry 4's pair";
    QuestList(4);
    EXPECT_EQ((std::vector<Bytes>{Select(78, 0, 1003)}), Choose(1, 1));
}

TEST_F(RaCGameNPCDialogFrameTest, NextClickAdvanceAndClosingSendTheirAnswers)
{
    Step(1, 2);
    // A click on the window without click-advance and without the next button sends nothing.
    const POINT inside = {10, 10};
    m_Window->OnLButtonUp(&inside);
    EXPECT_TRUE(Bodies().empty());

    Step(1, 2, 1, 1);
    EXPECT_TRUE(m_Window->GetClickAdvance());
    m_Window->OnLButtonUp(&inside);
    // A click on the window under click-advance and the next button send the same answer, 101;
    // closing sends 102. Both lie apart from the small numbers of the listed answers.
    EXPECT_EQ((std::vector<Bytes>{Select(77, 101, 0)}), Bodies());

    Step(1, 2);
    m_Window->OnNotify(m_Next, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ((std::vector<Bytes>{Select(77, 101, 0)}), Bodies());

    // (-1, -1) is never sent, nor does it lock the answers.
    Step(1, 2);
    m_Window->SendAnswer(-1, -1);
    EXPECT_TRUE(Bodies().empty());
    // The lists must stay open after the refused pair; a lock without a request on its way would
    // leave the player waiting for a step that does not come.
    EXPECT_TRUE(Enabled(m_Lists[0]));

    Step(1, 2);
    m_UI.Take();
    m_Window->CloseDialog();
    EXPECT_EQ((std::vector<Bytes>{Select(77, 102, 0)}), Bodies());
    EXPECT_FALSE(Visible(m_Window));
    // The exact rows in their order: the closing sound first, then the end of the dialog mode.
    EXPECT_EQ((std::vector<std::string>{"PlayUISound(3)", "RaCControl::ExitDialogMode(RaCGameNPCDialogFrame)"}),
              m_UI.Take());

    // Close flag 0: not closable; 2: closable, the close button stays disabled.
    Step(1, 2, 0);
    EXPECT_FALSE(Enabled(m_Close));
    // With flag 0 a direct call to CloseDialog must do nothing either: no request, and the window
    // stays. Disabling the button alone would not be enough, since closing can be asked for in
    // other ways.
    m_Window->CloseDialog();
    EXPECT_TRUE(Bodies().empty());
    EXPECT_TRUE(Visible(m_Window));
    Step(1, 2, 2);
    EXPECT_FALSE(Enabled(m_Close));
    m_Window->CloseDialog();
    EXPECT_EQ((std::vector<Bytes>{Select(77, 102, 0)}), Bodies());
}

TEST_F(RaCGameNPCDialogFrameTest, ShowingEntersTheDialogModeAndHidingLeavesIt)
{
    Step(1, 2);
    const std::vector<std::string> lines = m_UI.Take();
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "RaCControl::EnterDialogMode(RaCGameNPCDialogFrame, 3)"));
    EXPECT_TRUE(Visible(m_Window));
    // Hide leaves the dialog mode without the closing sound, unlike CloseDialog. The mode has to
    // end on both ways.
    m_Window->Hide();
    EXPECT_EQ((std::vector<std::string>{"RaCControl::ExitDialogMode(RaCGameNPCDialogFrame)"}), m_UI.Take());
    EXPECT_FALSE(Visible(m_Window));
}

TEST_F(RaCGameNPCDialogFrameTest, ThePortraitNamesTheNPCAndShowsItsCutIn)
{
    Step(1, 1);
    EXPECT_EQ("Merchant", RaTestText(m_Name));
    EXPECT_TRUE(Visible(m_CutIn));
    ASSERT_EQ(1, m_CutIn->GetImageCount());
    // The picture is aligned to the far side on both axes, so it keeps to the lower right of its
    // control whatever its own size is.
    EXPECT_EQ(RaCTexImageEntry::ALIGN_FAR, m_CutIn->GetEntry(0)->m_nHAlign);
    EXPECT_EQ(RaCTexImageEntry::ALIGN_FAR, m_CutIn->GetEntry(0)->m_nVAlign);
    EXPECT_EQ("CutIn\\test.gif", m_Library.asked.back());
    EXPECT_EQ(1, m_Library.alive);

    // Without a record: "???" and no picture; without a cut-in: the name only.
    Step(1, 1, 1, 0, RA_NPC_UNKNOWN);
    EXPECT_EQ("???", RaTestText(m_Name));
    EXPECT_FALSE(Visible(m_CutIn));
    EXPECT_EQ(0, m_CutIn->GetImageCount());
    // An NPC without a record must not keep the previous speaker's picture: the image is removed
    // and the count of living GIFs falls from 1 to 0.
    EXPECT_EQ(0, m_Library.alive) << "the previous GIF went back";
    Step(1, 1, 1, 0, RA_NPC_MERCHANT, 3);
    EXPECT_EQ("Merchant", RaTestText(m_Name));
    EXPECT_FALSE(Visible(m_CutIn));
    // A cut-in row whose file is not in the archive.
    Step(1, 1, 1, 0, RA_NPC_MERCHANT, 5);
    EXPECT_EQ("CutIn\\absent.gif", m_Library.asked.back());
    // The file is asked for by name, but as it cannot be loaded the control is hidden rather than
    // shown empty.
    EXPECT_FALSE(Visible(m_CutIn));
}

TEST_F(RaCGameNPCDialogFrameTest, RewardsShowTheirIconsNumbersAndItems)
{
    QuestInfo(RA_QUEST_REWARDS, 1);
    EXPECT_TRUE(Visible(m_Panel));
    // One reward of each kind from 2 to 6. Kinds 3 to 5 get a second image for their number, so a
    // count of 3 means two images, while kinds 2 and 6 show the icon alone.
    const struct
    {
        int32_t kind;
        int32_t id;
        int images; // icon, and the number for kinds 3 to 5
        int64_t count;
    } rewards[] = {{2, 201, 1, 1}, {3, 301, 2, 2}, {4, 401, 2, 3}, {5, 501, 2, 5}, {6, RA_SPECIAL, 1, 1}};
    for (int i = 0; i < Dialog::ICONS; ++i)
    {
        const RaITEMINFO &item = m_Window->GetReward(i);
        EXPECT_EQ(rewards[i].kind, item.itemCate) << i;
        EXPECT_EQ(rewards[i].id, item.itemType) << i;
        EXPECT_EQ(rewards[i].count, item.count) << i;
        EXPECT_TRUE(Visible(m_Icons5[i])) << i;
        EXPECT_EQ(rewards[i].images, m_Icons5[i]->GetImageCount()) << i;
    }
    // The sixth reward (a special reward without a record) does not fit: five icons are shown.
    EXPECT_EQ(0, m_Icons.fallback.GetRefCount());
    EXPECT_EQ("0", RaTestText(m_Money));

    QuestInfo(RA_QUEST_MONEY, 1);
    EXPECT_EQ("5,000", RaTestText(m_Money));
    EXPECT_EQ(3, m_Window->GetReward(0).itemCate);
    // The places behind the single reward stay visible but hold neither an image nor item data, so
    // nothing is left over from the five rewards shown before.
    for (int i = 1; i < Dialog::ICONS; ++i)
    {
        EXPECT_EQ(0, m_Window->GetReward(i).itemCate) << i;
        EXPECT_TRUE(Visible(m_Icons5[i])) << i;
        EXPECT_EQ(0, m_Icons5[i]->GetImageCount()) << i;
    }

    QuestInfo(RA_QUEST_MISSING, 1);
    EXPECT_EQ("1,818", RaTestText(m_Money));
    // Five icons share one fallback texture and each takes its own reference, so the count is 5;
    // releasing it once for the whole panel would leave 4 behind.
    EXPECT_EQ(Dialog::ICONS, m_Icons.fallback.GetRefCount()) << "one reference a fallback icon";
    for (int i = 0; i < Dialog::ICONS; ++i)
    {
        EXPECT_EQ(0, m_Window->GetReward(i).itemCate) << i;
        ASSERT_EQ(1, m_Icons5[i]->GetImageCount()) << i;
        EXPECT_EQ(&m_Icons.fallback, m_Icons5[i]->GetEntry(0)->GetTexture()) << i;
    }
    QuestInfo(RA_QUEST_MONEY, 1);
    EXPECT_EQ(0, m_Icons.fallback.GetRefCount()) << "given back with the icons";
    QuestInfo(RA_QUEST_MISSING, 1);
    EXPECT_EQ(Dialog::ICONS, m_Icons.fallback.GetRefCount());
    // The window is destroyed while its icons still hold references, and the counts can be read
    // afterwards because the icon table belongs to the fixture.
    DestroyWindow();
    EXPECT_EQ(0, m_Icons.fallback.GetRefCount()) << "given back when the window goes";
    EXPECT_EQ(0, m_Icons.Held()) << "every icon reference given back";
}

TEST_F(RaCGameNPCDialogFrameTest, QuestDetailsPlaceTheirAnswersAtTheirAnchor)
{
    QuestInfo(RA_QUEST_MONEY, 1);
    EXPECT_TRUE(Visible(m_Lists[0]));
    EXPECT_EQ(1, m_Lists[0]->GetVisibleRows());
    POINT at = {};
    m_Lists[0]->GetPosition(&at);
    EXPECT_EQ(30, at.x);
    EXPECT_EQ(170, at.y);
    // Quest details answer with the number counted from 1 and the quest's id, unlike a quest list,
    // where the first value just marks the last entry.
    EXPECT_EQ((std::vector<Bytes>{Select(79, 1, RA_QUEST_MONEY)}), Choose(0, 0));

    // Two answers are enough for two columns here, while a quest list changes over at four and a
    // dialog step with two answers stays in one.
    QuestInfo(RA_QUEST_MONEY, 2);
    EXPECT_FALSE(Visible(m_Lists[0]));
    EXPECT_TRUE(Visible(m_Lists[1]));
    EXPECT_TRUE(Visible(m_Lists[2]));
    EXPECT_EQ((std::vector<Bytes>{Select(79, 2, RA_QUEST_MONEY)}), Choose(2, 0));

    // A dialog step hides the reward panel; its rows carry "Invalid" first.
    Step(1, 2);
    EXPECT_FALSE(Visible(m_Panel));
    MString mark;
    uint32_t colour = 0;
    m_Lists[0]->GetCellText(0, 0, &mark, &colour);
    EXPECT_STREQ("Invalid", static_cast<const char *>(mark));
    EXPECT_EQ("Answer 1", Cell(0, 0));
    // The test button cycles the layout with the rows unchanged.
    m_Window->OnNotify(m_Test, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(Dialog::LAYOUT_QUEST_LIST, m_Window->GetLayout());
    m_Window->OnNotify(m_Test, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(Dialog::LAYOUT_QUEST_INFO, m_Window->GetLayout());
    EXPECT_TRUE(Visible(m_Panel));
    m_Window->OnNotify(m_Test, RaWindowCodes::NOTIFY_CLICK);
    EXPECT_EQ(Dialog::LAYOUT_DIALOG, m_Window->GetLayout());
    EXPECT_EQ(2u, m_Window->GetAnswers().size());
}

TEST_F(RaCGameNPCDialogFrameTest, TheRewardAndMoneyTooltipsUseTheirKindsPlacesAndAnchors)
{
    // Static because the tooltip frames keep these records' addresses and are destroyed with the
    // page, after this function has returned. The ids come from the class registry, so the
    // window's search by class finds the frames of the tests.
    static MClassRecord status("RaCGameItemCommonStatusDescFrame", &RaCCustomToolTip::s_Class, nullptr,
                               RaFindUIClassID("RaCGameItemCommonStatusDescFrame"), MClassRecord::REGISTER_LATER);
    static MClassRecord itemDesc("RaCGameItemDescFrame", &RaCCustomToolTip::s_Class, nullptr,
                                 RaFindUIClassID("RaCGameItemDescFrame"), MClassRecord::REGISTER_LATER);
    MIBase2D *root = m_UI.m_Page.GetRoot();
    auto *statusTip = RaTestAddChild(root, new RaTestToolTip(&status), 0, 100, 100);
    auto *itemTip = RaTestAddChild(root, new RaTestToolTip(&itemDesc), 0, 100, 100);
    QuestInfo(RA_QUEST_MONEY, 1);
    m_UI.Take();
    // The kind decides the frame and its height: 1 to 4 and 9 use the status tooltip at y 85, 5 to
    // 8 the same one at y 35, and 12 falls through to the item tooltip.
    const struct
    {
        int kind;
        int y; // 0: the item tooltip
    } kinds[] = {{1, 85}, {2, 85}, {3, 85}, {4, 85}, {9, 85}, {5, 35}, {6, 35}, {7, 35}, {8, 35}, {12, 0}};
    for (const auto &k : kinds)
    {
        // The kind is scripted here instead of being worked out from the item, so one and the same
        // reward icon runs through the whole table.
        m_UI.m_Calls.Answer("RaCItemDescData::GetItemDescKind", k.kind);
        RaSToolTipRequest request;
        m_Window->PrepareToolTip(m_Icons5[0], &request);
        EXPECT_TRUE(request.bShow) << k.kind;
        const std::vector<std::string> lines = m_UI.Take();
        const std::string kind = std::to_string(k.kind);
        if (k.y)
        {
            EXPECT_EQ(statusTip, request.pToolTip) << k.kind;
            EXPECT_EQ(static_cast<MIBase2D *>(m_Window), request.pAnchor) << k.kind;
            EXPECT_EQ(255, request.nPlacement) << k.kind;
            EXPECT_EQ(575, request.ptOffset.x) << k.kind;
            EXPECT_EQ(k.y, request.ptOffset.y) << k.kind;
            // The order is part of the check: the kind is asked for, the data is filled in for
            // that kind, and the frame is shown last with the offset also given in the request.
            EXPECT_EQ((std::vector<std::string>{"RaCItemDescData::GetItemDescKind(ptr)",
                                                "RaCItemDescData::SetItemDescData(ptr, " + kind + ", 15, 16)",
                                                "RaCGameItemCommonStatusDescFrame::ShowStatus("
                                                "RaCGameItemCommonStatusDescFrame, " +
                                                    kind + ", 575, " + std::to_string(k.y) + ")"}),
                      lines);
        }
        else
        {
            EXPECT_EQ(itemTip, request.pToolTip);
            // The item tooltip hangs on the dialog text and not on the window, with its own
            // placement and an offset of 20 down.
            EXPECT_EQ(static_cast<MIBase2D *>(m_Text), request.pAnchor);
            EXPECT_EQ(160, request.nPlacement);
            EXPECT_EQ(0, request.ptOffset.x);
            EXPECT_EQ(20, request.ptOffset.y);
            ASSERT_EQ(2u, lines.size());
            EXPECT_EQ("RaCGameItemDescFrame::ShowItemDesc(RaCGameItemDescFrame, ptr, 0, 0)", lines[1]);
        }
    }
    // An empty reward icon asks nothing.
    RaSToolTipRequest empty;
    // Icon 1 has no reward in this quest. The window must stop before asking for a kind, so the
    // request stays unshown and no row is recorded.
    m_Window->PrepareToolTip(m_Icons5[1], &empty);
    EXPECT_FALSE(empty.bShow);
    EXPECT_TRUE(m_UI.Take().empty());

    RaSToolTipRequest money;
    m_Window->PrepareToolTip(m_Money, &money);
    EXPECT_TRUE(money.bShow);
    EXPECT_EQ(GetLocaleStringEx(811, nullptr, 0, 1), money.strText);
    EXPECT_EQ("Money", money.strText);
    EXPECT_EQ(static_cast<MIBase2D *>(m_Money), money.pAnchor);
    EXPECT_EQ(160, money.nPlacement);
    EXPECT_EQ(20, money.ptOffset.y);
}

TEST_F(RaCGameNPCDialogFrameTest, TheDefaultRowBlinksEvery300Milliseconds)
{
    // The default answer 2 counts from 1, so the blinking row is index 1 among the three.
    Step(2, 3);
    RaCListRowModel *model = m_Window->GetModel();
    MRecordingRenderer renderer;
    const POINT origin = {0, 0};
    int seen[2] = {};
    for (int step = 0; step < 8; ++step)
    {
        // Worked out before the drawing from the same clock the window uses; the fake clock stands
        // still until it is advanced, so both see the same phase. At 0 and 150 ms the row is off,
        // at 300 and 450 ms it is on.
        const bool on = (timeGetTime() / 300) % 2 != 0;
        // Drawing is what updates the row's visibility, so it has to come before the checks.
        m_Window->Draw(&renderer, &origin);
        EXPECT_EQ(on, model->GetRow(1)->visible) << step;
        EXPECT_TRUE(model->GetRow(0)->visible) << step;
        EXPECT_EQ(on ? "Answer 2" : "", Cell(0, 1)) << step;
        ++seen[on ? 1 : 0];
        PlatformAdvanceFakeClock(150000000ull); // 150 ms
    }
    // Eight samples 150 ms apart cover 1200 ms, two full periods of 600, so each phase is met four
    // times wherever the clock starts.
    EXPECT_EQ(4, seen[0]) << "off for 300 ms";
    EXPECT_EQ(4, seen[1]) << "on for 300 ms";
    // A default outside the rows blinks nothing.
    Step(7, 3);
    m_Window->Draw(&renderer, &origin);
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(m_Window->GetModel()->GetRow(row)->visible) << row;
}

TEST_F(RaCGameNPCDialogFrameTest, WhileClickAdvanceTheWindowAndTheTextAnswerActive)
{
    Step(1, 1, 1, 1);
    // Set back to 0 before each question, since the answer comes through this variable and an old
    // 2 could pass for a new one.
    int32_t active = 0;
    m_Window->IsChildActive(m_Text, &active);
    EXPECT_EQ(2, active);
    active = 0;
    m_Window->IsChildActive(m_Window, &active);
    EXPECT_EQ(2, active);
    active = 0;
    m_Window->IsChildActive(m_Close, &active);
    EXPECT_EQ(1, active) << "an enabled button";
    Step(1, 1);
    active = 0;
    m_Window->IsChildActive(m_Text, &active);
    // Without click-advance the text view gets no answer of its own and the value stays 0.
    EXPECT_EQ(0, active);
}
} // namespace
