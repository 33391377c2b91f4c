/*
 * Shows the steps of an NPC conversation and sends back the answer the player picks. A step of any
 * of the three kinds runs BeginStep, which resets the window, then AddAnswer for its rows, then
 * EndStep, which lays out the lists and shows the window. m_Answers runs parallel to the rows of
 * m_pModel, so a clicked row leads to the two numbers to send; for two columns, a pair of views
 * deals the same rows out alternately. SendAnswer locks the lists until the next step opens them.
 * The lists point at the model and views without owning them, so they are detached before those
 * are replaced or freed.
 */
#include "RaCGameNPCDialogFrame.h"
#include "RaControlAs.h"

#include "RaCControl.h"
#include "RaCCustomFrame.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTRLView.h"
#include "RaCCustomTexImage.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGameTradeNPCFrame.h"
#include "RaCItemDB.h"
#include "RaCListRowModel.h"
#include "RaCListRowView.h"
#include "RaCLocaleString.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMarker.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaTextureRef.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "SbMsgWorld.h"
#include "VaCSharedTexture.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MStatic.h"
#include "Platform/Base/MMSystem.h"

#include <algorithm>
#include <iterator>

using namespace RaWindowCodes;

namespace
{
MObject *CreateNPCDialog()
{
    return new RaCGameNPCDialogFrame;
}

enum
{
    CONFIG_SCREEN_HEIGHT = 2,
    NAME_BYTES = 256, // 255 bytes and the terminator
    COLUMN_MARK = 0,  // "Invalid" on a dialog step's rows
    COLUMN_TEXT = 1,
    MODEL_COLUMNS = 2,
    VISIBLE_ROWS_STEP = 3,
    VISIBLE_ROWS_INFO = 1,
    LAYOUT_ITEM = 12,
    TOOLTIP_GAP_Y = 20,
};

const uint32_t WHITE = 0xFFFFFFFF;

// T picks both the class searched for and the type returned. A control the page lacks comes back
// null, so the members filled from here are tested before use.
template <class T> T *FindNamed(RaCFrameCommon *frame, const char *name)
{
    return RaControlAs<T>(frame->FindControl(&T::s_Class, name));
}

// InitFrame stores the controls by this order, so it has to agree with LIST_SINGLE, LIST_COLUMN1
// and LIST_COLUMN2.
const char *const LIST_NAMES[RaCGameNPCDialogFrame::LISTS] = {"npc_dialog_answer_list", "npc_dialog_quest_answer_list1",
                                                              "npc_dialog_quest_answer_list2"};
const char *const ICON_NAMES[RaCGameNPCDialogFrame::ICONS] = {"npc_dialog_quest_icon1", "npc_dialog_quest_icon2",
                                                              "npc_dialog_quest_icon3", "npc_dialog_quest_icon4",
                                                              "npc_dialog_quest_icon5"};
} // namespace

MClassRecord RaCGameNPCDialogFrame::s_Class("RaCGameNPCDialogFrame", &RaCFrameCommon::s_Class, CreateNPCDialog,
                                            0x2086800, MClassRecord::REGISTER_LATER);

RaCGameNPCDialogFrame::RaCGameNPCDialogFrame()
    : m_pName(nullptr), m_pClose(nullptr), m_pNext(nullptr), m_pTest(nullptr), m_pCutIn(nullptr),
      m_pText(nullptr), m_pLists{}, m_pAnswerAnchor(nullptr), m_pQuestInfoAnchor(nullptr),
      m_pRewardPanel(nullptr), m_pIcons{}, m_pMoney(nullptr), m_nDialog(0), m_nQuest(0), m_nLayout(LAYOUT_DIALOG),
      m_nDefaultAnswer(0), m_bClickAdvance(false), m_bClosable(true), m_nMoney(0), m_pFallback{}
{
}

RaCGameNPCDialogFrame::~RaCGameNPCDialogFrame()
{
    // Gives back the texture references that are still held if Destroy has not cleared them
    // already.
    for (int i = 0; i < ICONS; ++i)
        if (m_pFallback[i])
        {
            ReleaseTextureRef(m_pFallback[i]);
            m_pFallback[i] = nullptr;
        }
}

const MClassRecord *RaCGameNPCDialogFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// Lets a click on the window stand for the next button. The window notifies itself as the sender,
// and OnNotify answers that with ANSWER_NEXT.
bool RaCGameNPCDialogFrame::OnLButtonUp(const POINT *pt)
{
    const bool handled = MFrame::OnLButtonUp(pt);
    if (m_bClickAdvance || (m_pNext && m_pNext->IsVisible()))
        OnNotify(Self(), NOTIFY_CLICK);
    return handled;
}

void RaCGameNPCDialogFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    m_pName = FindNamed<MEditBox>(this, "npc_dialog_name_tag_edit");
    m_pClose = FindNamed<MButton>(this, "npc_dialog_close_button");
    m_pNext = FindNamed<MButton>(this, "npc_dialog_next_button");
    m_pTest = FindNamed<MButton>(this, "npc_dialog_name_tag_test_button");
    m_pCutIn = FindNamed<RaCCustomTexImage>(this, "npc_dialog_cut_in_image");
    m_pText = FindNamed<RaCCustomTRLView>(this, "npc_dialog_text_sml");
    for (int i = 0; i < LISTS; ++i)
        m_pLists[i] = FindNamed<RaCCustomListBox>(this, LIST_NAMES[i]);
    m_pAnswerAnchor = FindNamed<MStatic>(this, "npc_dialog_answer_anchor");
    m_pQuestInfoAnchor = FindNamed<MStatic>(this, "npc_dialog_quest_info_answer_anchor");
    m_pRewardPanel = FindNamed<RaCCustomFrame>(this, "npc_dialog_quest_icon_frame");
    for (int i = 0; i < ICONS; ++i)
        m_pIcons[i] = FindNamed<RaCCustomTexImage>(this, ICON_NAMES[i]);
    m_pMoney = FindNamed<MEditBox>(this, "npc_dialog_quest_vell_edit");

    m_bClickAdvance = false;
    m_bClosable = true;
    m_nDefaultAnswer = 0;
    if (m_pNext)
        m_pNext->Show(false);
    // A second set-up (the page merged again) starts from a new model.
    for (RaCCustomListBox *list : m_pLists)
        if (list)
            list->SetRowSource(nullptr);
    // Assigning frees the old model, which is why the lists were detached just above: they would
    // otherwise keep a pointer to freed memory.
    m_pModel = std::make_unique<RaCListRowModel>(MODEL_COLUMNS);
    for (int v = 0; v < 2; ++v)
    {
        m_pViews[v] = std::make_unique<RaCListRowView>();
        // View v takes the model's rows v, v + 2, v + 4 and so on. With five answers, view 0 shows
        // rows 0, 2 and 4 and view 1 rows 1 and 3. OnNotify reverses the same rule, so the two
        // must change together.
        m_pViews[v]->SetSource(m_pModel.get(), v, 2);
    }
    if (m_pCutIn)
        m_pCutIn->Show(false);
    if (m_pText)
    {
        m_pText->SetDefaultFont(GetFontName(static_cast<RaFONT_TYPE>(TEXT_FONT_TYPE)), TEXT_FONT_SIZE, WHITE);
        m_pText->Show(true);
    }
    if (m_pName)
        m_pName->SetTextColor(WHITE);
    if (m_pMoney)
        m_pMoney->SetTextColor(WHITE);

    // The lower of the window's and the picture's bottom edges touches the screen's bottom.
    unsigned long screenHeight = 0;
    GetGameConfig(CONFIG_SCREEN_HEIGHT, &screenHeight);
    POINT placed;
    GetPosition(&placed);
    RECT window;
    GetRect(&window);
    // Added in 64 bits, so a large position can't overflow the sum.
    int64_t bottom = int64_t{placed.y} + window.bottom;
    if (m_pCutIn)
    {
        POINT at;
        m_pCutIn->GetPosition(&at);
        RECT picture;
        m_pCutIn->GetRect(&picture);
        // The picture's position is relative to the window, so the window's own y is added before
        // the two edges are compared.
        bottom = std::max(bottom, int64_t{placed.y} + at.y + picture.bottom);
    }
    // Shifts the window by the gap between the lower edge and the screen's. On a screen 768 high,
    // a window at y 500 with bottom 200 ends at 700, and a picture at -100 with bottom 350 ends at
    // 750; the shift is 18 and y becomes 518.
    placed.y = static_cast<int32_t>(placed.y + (static_cast<int64_t>(screenHeight) - bottom));
    SetPosition(&placed);
}

// Leaves the dialog mode that ShowWindow entered, before the window goes. Hiding by another path
// than this would leave the control in that mode.
void RaCGameNPCDialogFrame::Hide()
{
    RaCFrameRoot *root = GetFrameRoot();
    if (RaCControl *control = root ? root->GetControl() : nullptr)
        control->ExitDialogMode(this);
    RaCFrameCommon::Hide();
}

int RaCGameNPCDialogFrame::GetGroup()
{
    return GROUP;
}

// Runs once per step, so EnterDialogMode is called again while the window is already open, against
// a single ExitDialogMode in Hide.
void RaCGameNPCDialogFrame::ShowWindow()
{
    RaCFrameRoot *root = GetFrameRoot();
    if (RaCControl *control = root ? root->GetControl() : nullptr)
        control->EnterDialogMode(this, DIALOG_MODE);
    Show(true);
    BringToFront();
}

// ---- the steps -------------------------------------------------------------------------------------

void RaCGameNPCDialogFrame::BeginStep(const StepHeader &step)
{
    // Reopens what SendAnswer locked. It must come before the close flag is applied below, because
    // it enables the close button as well.
    EnableAnswers(true);
    if (m_pNext)
    {
        m_pNext->Show(false);
        m_pNext->Enable(false);
    }
    if (m_pTest)
        m_pTest->Show(false);
    m_bClickAdvance = step.clickAdvance == 1;
    if (m_pClose)
        m_pClose->Enable(step.closeFlag == 1);
    // Judged apart from the button: the button needs exactly 1, while CloseDialog works for any
    // flag but 0.
    m_bClosable = step.closeFlag != 0;
    m_nDialog = step.dialog;
    m_nQuest = step.quest;
    // The header carries a pointer to the message's own text. It must not be null, and it is read
    // during this call and not kept.
    if (m_pText)
        m_pText->SetText(step.text->c_str());
    SetPortrait(step.npc, step.cutIn);
    // Rows and answers are emptied together; if one kept its old entries, clicked rows would send
    // the wrong numbers.
    if (m_pModel)
        m_pModel->ClearListRows();
    m_Answers.clear();
}

// Adds one entry to m_Answers and one row to the model, in step, which is what lets a row number
// serve as an answer index.
void RaCGameNPCDialogFrame::AddAnswer(const std::string &text, Answer answer, bool dialogRow)
{
    m_Answers.push_back(answer);
    if (!m_pModel)
        return;
    RaListCell *row = m_pModel->AddListRows(0, 1);
    row[COLUMN_TEXT].text = text.c_str();
    row[COLUMN_TEXT].colour = WHITE;
    if (dialogRow)
        row[COLUMN_MARK].text = "Invalid";
}

// The lists are placed while the step is being finished, so the window comes up with its new
// layout.
void RaCGameNPCDialogFrame::EndStep(int32_t layout)
{
    ArrangeAnswers(layout);
    ShowWindow();
}

void RaCGameNPCDialogFrame::ShowDialog(const SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF &step)
{
    BeginStep({step.idNpc, step.idDialog, step.cateCutIn, 0, &step.sDialogText, step.bShowCloseButton,
               step.bEnableBgFrameClick});
    // Answers are numbered from 1 in the order received, with 0 as the second number: the third
    // selection sends 3 and 0.
    int32_t number = 1;
    for (const SBMSG::DIALOG_SELECTION &selection : step.vecSelectionText)
        AddAnswer(selection.sSelectionText, {number++, 0}, true);
    // Also counted from 1. Draw makes this row blink and ChooseDefaultAnswer sends it; the two
    // quest steps set 0, which blinks nothing.
    m_nDefaultAnswer = step.idChoiceOnTimeOut;
    EndStep(LAYOUT_DIALOG);
}

void RaCGameNPCDialogFrame::ShowQuestList(const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF &step)
{
    BeginStep({step.idNpc, step.idDialog, step.cateCutIn, 0, &step.sDialogText, step.bShowCloseButton,
               step.bEnableBgFrameClick});
    const size_t count = step.vecQuestSelection.size();
    size_t index = 0;
    for (const SBMSG::QUEST_SELECTION &quest : step.vecQuestSelection)
    {
        // The last row is told apart by its first number: quests 101, 102 and 103 give {0, 101},
        // {0, 102} and {1, 103}. A list of one quest has just the last kind.
        const bool last = ++index == count;
        AddAnswer(quest.sSelectionText, {last ? 1 : 0, quest.idQuest}, false);
    }
    m_nDefaultAnswer = 0;
    EndStep(LAYOUT_QUEST_LIST);
}

void RaCGameNPCDialogFrame::ShowQuestInfo(const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF &step)
{
    BeginStep({step.idNpc, step.idDialog, step.cateCutIn, step.idQuest, &step.sDialogText, step.bShowCloseButton,
               step.bEnableBgFrameClick});
    int32_t number = 1;
    for (const SBMSG::DIALOG_SELECTION &selection : step.vecSelectionText)
        AddAnswer(selection.sSelectionText, {number++, step.idQuest}, false);
    m_nDefaultAnswer = 0;
    // Reads m_nQuest, which BeginStep has set from this step, so it can't be moved ahead of that
    // call.
    FillRewards();
    EndStep(LAYOUT_QUEST_INFO);
}

void RaCGameNPCDialogFrame::SetPortrait(int32_t npc, int32_t cutIn)
{
    if (m_pCutIn)
    {
        m_pCutIn->ClearImages();
        m_pCutIn->Show(false);
    }
    if (m_pName)
        m_pName->SetText("???");
    const RaNpcZoneProp *record = g_RaCNpcDB.FindNpcZoneProp(npc);
    if (!record)
        return;
    if (m_pName)
        m_pName->SetText(RaCUIEventProcess::WireName(record->szName, std::size(record->szName), NAME_BYTES).c_str());
    RaCGameTradeNPCFrame::AddCutIn(m_pCutIn, npc, cutIn, RaCTexImageEntry::ALIGN_FAR, RaCTexImageEntry::ALIGN_FAR);
}

// ---- answers ---------------------------------------------------------------------------------------

void RaCGameNPCDialogFrame::PlaceList(RaCCustomListBox *list, MStatic *anchor, bool ownX, int rows)
{
    if (!list)
        return;
    POINT at;
    list->GetPosition(&at);
    // The anchor sets the height, and the left edge too unless ownX is set. The second column
    // passes ownX to keep its place from the page, beside the first. Without an anchor the list
    // stays where it is.
    if (anchor)
    {
        POINT from;
        anchor->GetPosition(&from);
        if (!ownX)
            at.x = from.x;
        at.y = from.y;
    }
    list->SetPosition(&at);
    list->SetVisibleRows(rows);
    list->Show(true);
}

// Decides by layout and row count which of the three lists show, and hides the others. All of them
// are attached to their rows whether shown or not.
void RaCGameNPCDialogFrame::ArrangeAnswers(int32_t layout)
{
    m_nLayout = layout;
    // A row still marked from the last step would otherwise look chosen among the new answers.
    ClearSelections(nullptr);
    if (m_pText)
        m_pText->Show(true);
    RaCCustomListBox *single = m_pLists[LIST_SINGLE], *column1 = m_pLists[LIST_COLUMN1],
                     *column2 = m_pLists[LIST_COLUMN2];
    const int rows = m_pModel ? m_pModel->GetRowCount() : 0;
    auto hide = [](RaCCustomListBox *list) {
        if (list)
            list->Show(false);
    };
    if (m_pRewardPanel)
        m_pRewardPanel->Show(layout == LAYOUT_QUEST_INFO);
    if (rows == 0)
    {
        hide(single);
        hide(column1);
        hide(column2);
    }
    else if (layout == LAYOUT_QUEST_INFO)
    {
        // One answer uses the single list. With two or more, the columns stand side by side with
        // one visible row apiece, so answers 1 and 2 share a line.
        if (rows < 2)
        {
            hide(column1);
            hide(column2);
            PlaceList(single, m_pQuestInfoAnchor, false, VISIBLE_ROWS_INFO);
        }
        else
        {
            hide(single);
            PlaceList(column1, m_pQuestInfoAnchor, false, VISIBLE_ROWS_INFO);
            PlaceList(column2, m_pQuestInfoAnchor, true, VISIBLE_ROWS_INFO);
        }
    }
    else if (layout == LAYOUT_QUEST_LIST && rows >= 4)
    {
        // Up to three quests fit the single list's three visible rows; from four on they are
        // split. Five quests put 1, 3 and 5 on the left and 2 and 4 on the right.
        hide(single);
        PlaceList(column1, m_pAnswerAnchor, false, VISIBLE_ROWS_STEP);
        PlaceList(column2, m_pAnswerAnchor, true, VISIBLE_ROWS_STEP);
    }
    else
    {
        hide(column1);
        hide(column2);
        // Plain dialog steps end here whatever their number of answers, so a seventh answer is
        // reached by scrolling and not in a second column.
        PlaceList(single, m_pAnswerAnchor, false, VISIBLE_ROWS_STEP);
    }
    RedrawLists();
    // A new step's answers show from the first, however far the last step's were scrolled.
    for (RaCCustomListBox *list : m_pLists)
        if (list)
            list->SetFirstRow(0);
}

void RaCGameNPCDialogFrame::RedrawLists()
{
    // Attaching again passes the row counts on.
    if (m_pLists[LIST_SINGLE])
        m_pLists[LIST_SINGLE]->SetRowSource(m_pModel.get());
    // The columns take the views and not the model, since a column attached to the model would
    // show all the rows.
    for (int v = 0; v < 2; ++v)
        if (m_pLists[LIST_COLUMN1 + v])
            m_pLists[LIST_COLUMN1 + v]->SetRowSource(m_pViews[v].get());
}

void RaCGameNPCDialogFrame::EnableAnswers(bool enable)
{
    for (RaCCustomListBox *list : m_pLists)
        if (list)
            list->Enable(enable);
    if (m_pClose)
        m_pClose->Enable(enable);
    RedrawLists();
}

// Keeps at most one marked row across the three lists. OnNotify passes the list just clicked as
// the exception; null clears them all.
void RaCGameNPCDialogFrame::ClearSelections(RaCCustomListBox *except)
{
    for (RaCCustomListBox *list : m_pLists)
        if (list && list != except)
            list->SetCurSel(-1);
}

// Serves as the sign that an answer is still awaited: BeginStep enables the lists and SendAnswer
// disables them. Visibility plays no part.
bool RaCGameNPCDialogFrame::AnyListEnabled() const
{
    for (RaCCustomListBox *list : m_pLists)
        if (list && list->IsEnabled())
            return true;
    return false;
}

int RaCGameNPCDialogFrame::ListIndexOf(MIBase2D *control) const
{
    for (int i = 0; i < LISTS; ++i)
        if (m_pLists[i] && control == static_cast<MIBase2D *>(m_pLists[i]))
            return i;
    return -1;
}

// The lists and the close button are locked before the answer goes out, so a second row can't be
// picked for the same step. They open again in BeginStep, that is, when the server sends the next
// step. Two values of -1 mean no answer, and nothing is locked or sent.
void RaCGameNPCDialogFrame::SendAnswer(int32_t first, int32_t second)
{
    if (first == -1 && second == -1)
        return;
    for (RaCCustomListBox *list : m_pLists)
        if (list)
            list->Enable(false);
    if (m_pClose)
        m_pClose->Enable(false);
    if (m_pNext)
        m_pNext->Show(false);
    RedrawLists();
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendNpcDialogExSelectNtf(m_nDialog, first, second);
}

// Does nothing once the step has been answered. The number, counted from 1, is lowered by one and
// kept within the answers: with three answers, 2 picks index 1, 0 picks the first and 9 picks the
// last.
void RaCGameNPCDialogFrame::ChooseDefaultAnswer()
{
    if (!AnyListEnabled() || m_Answers.empty())
        return;
    const int32_t last = static_cast<int32_t>(m_Answers.size()) - 1;
    // The server's answer number is lowered in a wider type: INT32_MIN must not wrap to the last answer.
    const int64_t index = std::clamp<int64_t>(int64_t{m_nDefaultAnswer} - 1, 0, last);
    PlayUISound(UI_SOUND_OK);
    const Answer &answer = m_Answers[static_cast<size_t>(index)];
    SendAnswer(answer.first, answer.second);
}

// Moves the shown lists by the same amount, which keeps the two columns level as long as neither
// reaches its end. Negative rows scroll back.
void RaCGameNPCDialogFrame::ScrollAnswers(int32_t rows)
{
    for (RaCCustomListBox *list : m_pLists)
    {
        if (!list || !static_cast<MIBase2D *>(list)->IsVisible())
            continue;
        // The furthest first row that still fills the list: 7 rows with 3 visible stop at 4. A
        // list shorter than its window stays at 0.
        const int32_t last = std::max(0, list->GetRowCount() - list->GetVisibleRows());
        list->SetFirstRow(static_cast<int32_t>(std::clamp<int64_t>(int64_t{list->GetFirstRow()} + rows, 0, last)));
    }
}

// The window is hidden first and the close answer follows, so the dialog mode has ended by the
// time the notice is sent. A step marked as not closable ignores the request.
void RaCGameNPCDialogFrame::CloseDialog()
{
    if (!m_bClosable)
        return;
    PlayUISound(UI_SOUND_CANCEL);
    Hide();
    SendAnswer(ANSWER_CLOSE, 0);
}

bool RaCGameNPCDialogFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == RaCCustomListBox::NOTIFY_ROW_SELECTED)
    {
        const int index = ListIndexOf(sender);
        if (index >= 0)
        {
            RaCCustomListBox *list = m_pLists[index];
            ClearSelections(list);
            PlayUISound(UI_SOUND_OK);
            const int32_t row = list->GetCurSel();
            // Turns a column's row back into the model's: row 1 of the second column is 2 * 1 + 1
            // = 3, the fourth answer. The single list shows the model directly, so its row needs
            // no change.
            const int64_t modelRow = index == LIST_SINGLE ? row : int64_t{2} * row + (index == LIST_COLUMN2 ? 1 : 0);
            // GetCurSel may report no row, and a row without an answer must not index past
            // m_Answers; both are passed over without a send.
            if (row >= 0 && modelRow < static_cast<int64_t>(m_Answers.size()))
            {
                const Answer &answer = m_Answers[static_cast<size_t>(modelRow)];
                SendAnswer(answer.first, answer.second);
            }
        }
    }
    else if (sender && code == NOTIFY_CLICK)
    {
        // The window itself is the sender when OnLButtonUp has turned a click into a next.
        if (sender == Self() || (m_pNext && sender == static_cast<MIBase2D *>(m_pNext)))
        {
            PlayUISound(UI_SOUND_OK);
            SendAnswer(ANSWER_NEXT, 0);
        }
        else if (m_pClose && sender == static_cast<MIBase2D *>(m_pClose))
            CloseDialog();
        else if (m_pTest && sender == static_cast<MIBase2D *>(m_pTest))
            ArrangeAnswers((m_nLayout + 1) % 3);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- rewards ---------------------------------------------------------------------------------------

void RaCGameNPCDialogFrame::ClearReward(int index)
{
    // The icon lets go of its images before the texture reference is given back, so it never shows
    // a texture this window has already released. The index is not checked and must be below
    // ICONS.
    if (RaCCustomTexImage *icon = m_pIcons[index])
        icon->ClearImages();
    if (m_pFallback[index])
    {
        ReleaseTextureRef(m_pFallback[index]);
        m_pFallback[index] = nullptr;
    }
    // Leaves no item behind the icon, which PrepareToolTip recognises by an itemCate of 0.
    m_Rewards[index] = RaITEMINFO();
}

void RaCGameNPCDialogFrame::ShowFallback(int index)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    VaCSharedTexture *fallback = icons ? icons->GetFallbackTexture() : nullptr;
    RaCCustomTexImage *icon = m_pIcons[index];
    if (!fallback || !icon)
        return;
    // The window takes a reference of its own and notes it in m_pFallback for ClearReward or the
    // destructor to release. The slot must be empty on entry, or the earlier reference would be
    // lost; FillRewards clears all of them first.
    AddTextureRef(fallback);
    m_pFallback[index] = fallback;
    icon->AddTextureImage(fallback);
}

void RaCGameNPCDialogFrame::FillRewards()
{
    for (int i = 0; i < ICONS; ++i)
    {
        ClearReward(i);
        if (m_pIcons[i])
            m_pIcons[i]->Show(true);
    }
    m_nMoney = 0;
    const RaQuest *quest = g_RaCQuestDB.FindQuestProps(m_nQuest);
    if (!quest)
    {
        // A quest the database does not know shows the fallback picture in all five places. The
        // reward records stay empty, so those icons give no tooltip.
        for (int i = 0; i < ICONS; ++i)
            ShowFallback(i);
        m_nMoney = MONEY_UNKNOWN_QUEST;
    }
    else
    {
        int next = 0;
        for (const RaQuestRefItem &reward : quest->rewards)
        {
            // Money takes no icon: money followed by two items fills icons 0 and 1. It is tested
            // before the limit of five, and the limit skips on instead of ending the loop, so
            // money listed after the fifth item is still found.
            if (reward.nKind == KIND_MONEY)
            {
                m_nMoney = reward.nCount;
                continue;
            }
            // Five icons: further rewards are not shown.
            if (next >= ICONS)
                continue;
            const int n = next++;
            RaITEMINFO &item = m_Rewards[n];
            item.itemCate = reward.nKind;
            item.itemType = reward.nID;
            item.count = reward.nCount;
            RaCCustomTexImage *icon = m_pIcons[n];
            // A special reward's nID is the key of its own table, and the picture comes from the
            // nType found there. The reward record keeps the nID for the tooltip.
            if (reward.nKind == KIND_SPECIAL_REWARD)
            {
                if (const RaSpecialReward *special = g_RaCItemDB.FindSpecialReward(reward.nID))
                {
                    if (icon)
                        icon->AddImage(reward.nKind, special->nType, 0, 0);
                }
                else
                    ShowFallback(n);
            }
            else if (icon)
                icon->AddImage(reward.nKind, reward.nID, 0, 0);
            // Kinds outside 3 to 5 show no count, even when it is above one.
            if (icon && reward.nKind >= 3 && reward.nKind <= 5)
                icon->AddNumberImage(reward.nCount);
        }
    }
    if (m_pMoney)
        m_pMoney->SetText(FormatGroupedText(m_nMoney).c_str());
}

// ---- tooltips, activity and drawing ----------------------------------------------------------------

void RaCGameNPCDialogFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    // Fills the request for the money field and for icons that hold a reward. In other cases the
    // request is left as it came.
    if (!control || !request)
        return;
    if (m_pMoney && control == static_cast<MIBase2D *>(m_pMoney))
    {
        request->strText = GetLocaleStringEx(TEXT_MONEY_TIP, nullptr, 0, TEXT_COLUMN);
        request->pAnchor = control;
        request->ptOffset = {0, TOOLTIP_GAP_Y};
        request->nPlacement = TOOLTIP_BELOW_PLACEMENT;
        request->bShow = true;
        return;
    }
    int index = -1;
    for (int i = 0; i < ICONS; ++i)
        if (m_pIcons[i] && control == static_cast<MIBase2D *>(m_pIcons[i]))
            index = i;
    if (index < 0 || m_Rewards[index].itemCate == 0)
        return;
    RaITEMINFO &item = m_Rewards[index];
    const int layout = UICallRaCItemDescDataGetItemDescKind(&item);
    if ((layout >= 1 && layout <= 4) || layout == 9 || (layout >= 5 && layout <= 8))
    {
        // Layouts 5 to 8 use the lower position; 1 to 4 and 9 the higher one.
        const int32_t y = layout >= 5 && layout <= 8 ? STATUS_Y_LOW : STATUS_Y_HIGH;
        // The description data is set before the frame is told to show it. Changing the order
        // could bring up the data of the item looked at before.
        UICallRaCItemDescDataSetItemDescData(&item, layout, DESC_SIDE, DESC_CONTEXT);
        RaCFrameCommon *frame = RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame");
        UICallRaCGameItemCommonStatusDescFrameShowStatus(frame, layout, STATUS_X, y);
        // Null if the frame is missing or is not a tooltip, since dynamic_cast passes a null
        // pointer through.
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        request->pAnchor = Self();
        request->nPlacement = RaCToolTipMgr::PLACE_ABSOLUTE;
        request->ptOffset = {STATUS_X, y};
        request->nDelayMs = 0;
        request->bShow = true;
    }
    else if (layout == LAYOUT_ITEM)
    {
        RaCFrameCommon *frame = RaFindRootFrame(this, "RaCGameItemDescFrame");
        UICallRaCGameItemDescFrameShowItemDesc(frame, &item, 0, 0.0f);
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(frame);
        // Hangs below the dialog text rather than the icon, or below the window if the page has no
        // text control.
        request->pAnchor = m_pText ? static_cast<MIBase2D *>(m_pText) : Self();
        request->nPlacement = TOOLTIP_BELOW_PLACEMENT;
        request->ptOffset = {0, TOOLTIP_GAP_Y};
        request->nDelayMs = 0;
        request->bShow = true;
    }
}

void RaCGameNPCDialogFrame::IsChildActive(MIBase2D *control, int32_t *active)
{
    // The base decides first, and its answer stands unless this step advances by click. Then the
    // window and its text report 2 instead.
    RaCFrameCommon::IsChildActive(control, active);
    if (!m_bClickAdvance || !control || !active)
        return;
    if (control == Self() || (m_pText && control == static_cast<MIBase2D *>(m_pText)))
        *active = 2;
}

bool RaCGameNPCDialogFrame::Destroy()
{
    // Taken down from the users to the owner: the lists let go of their sources, then the views
    // that read the model go, then the model. Freeing the model first would leave the others
    // pointing at it.
    for (RaCCustomListBox *list : m_pLists)
        if (list)
            list->SetRowSource(nullptr);
    m_pViews[0].reset();
    m_pViews[1].reset();
    m_pModel.reset();
    for (int i = 0; i < ICONS; ++i)
        ClearReward(i);
    return RaCFrameCommon::Destroy();
}

void RaCGameNPCDialogFrame::Draw(MRenderer *renderer, const POINT *offset)
{
    const int rows = m_pModel ? m_pModel->GetRowCount() : 0;
    // Also covers a missing model, which counts as 0 rows and fails the range. A default of 0 or
    // one past the last row blinks nothing.
    if (m_nDefaultAnswer >= 1 && m_nDefaultAnswer <= rows)
    {
        // Alternates with each span of BLINK_MS on the system clock. The cells are switched before
        // the base draws them, so the change shows in this same frame.
        const bool on = (timeGetTime() / BLINK_MS) % 2 != 0;
        if (RaListCell *row = m_pModel->GetRow(m_nDefaultAnswer - 1))
            for (int c = 0; c < m_pModel->GetColumnCount(); ++c)
                row[c].visible = on;
    }
    RaCFrameCommon::Draw(renderer, offset);
}

// ---- accessors -------------------------------------------------------------------------------------

int32_t RaCGameNPCDialogFrame::GetDialogId() const
{
    return m_nDialog;
}

int32_t RaCGameNPCDialogFrame::GetQuestId() const
{
    return m_nQuest;
}

int32_t RaCGameNPCDialogFrame::GetLayout() const
{
    return m_nLayout;
}

int32_t RaCGameNPCDialogFrame::GetDefaultAnswer() const
{
    return m_nDefaultAnswer;
}

bool RaCGameNPCDialogFrame::GetClickAdvance() const
{
    return m_bClickAdvance;
}

bool RaCGameNPCDialogFrame::GetClosable() const
{
    return m_bClosable;
}

int64_t RaCGameNPCDialogFrame::GetMoney() const
{
    return m_nMoney;
}

const std::vector<RaCGameNPCDialogFrame::Answer> &RaCGameNPCDialogFrame::GetAnswers() const
{
    return m_Answers;
}

const RaITEMINFO &RaCGameNPCDialogFrame::GetReward(int index) const
{
    // Static, so the reference returned for an index out of range stays valid after the call.
    static const RaITEMINFO none;
    return index >= 0 && index < ICONS ? m_Rewards[index] : none;
}

RaCCustomListBox *RaCGameNPCDialogFrame::GetList(int index) const
{
    return index >= 0 && index < LISTS ? m_pLists[index] : nullptr;
}

// The window keeps ownership. The pointer dies with the next InitFrame, which builds a new model,
// or with Destroy, after which this returns null.
RaCListRowModel *RaCGameNPCDialogFrame::GetModel() const
{
    return m_pModel.get();
}

RaCCustomTexImage *RaCGameNPCDialogFrame::GetRewardIcon(int index) const
{
    return index >= 0 && index < ICONS ? m_pIcons[index] : nullptr;
}
