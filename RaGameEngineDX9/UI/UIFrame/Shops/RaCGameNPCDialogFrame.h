// RaCGameNPCDialogFrame: the conversation window of page "NPCDialog.mpd" (group 10). The server leads
// the conversation step by step: a dialog step, a list of the NPC's quests or one quest's details
// with its rewards; each replaces the window's content with the NPC's name and cut-in, the step's
// marked-up text and the answers. Choosing an answer, the next button, Enter, Space, Esc or closing
// sends the dialog id with two answer values; the lists stay disabled until the next step arrives.
//
// The answers are rows of one row model that the single list shows whole and the two column lists
// show through two views (even rows in the first, odd in the second); the window owns the model and
// the views. Each reward icon drawing the icon table's fallback texture holds one reference on it.
#pragma once

#include "RaCFrameCommon.h"
#include "RaITEMINFO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MButton;
class MEditBox;
class MStatic;
class RaCCustomFrame;
class RaCCustomListBox;
class RaCCustomTRLView;
class RaCCustomTexImage;
class RaCListRowModel;
class RaCListRowView;
class VaCSharedTexture;

namespace SBMSG
{
struct MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF;
struct MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF;
struct MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF;
} // namespace SBMSG

class RaCGameNPCDialogFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 10,
        LAYOUT_DIALOG = 0,
        LAYOUT_QUEST_LIST = 1,
        LAYOUT_QUEST_INFO = 2,
        LISTS = 3,
        ICONS = 5,
        DIALOG_MODE = 3,
        ANSWER_NEXT = 101,
        ANSWER_CLOSE = 102,
        MONEY_UNKNOWN_QUEST = 1818,
        BLINK_MS = 300,
        TEXT_MONEY_TIP = 811,
        TEXT_FONT_TYPE = 8,
        TEXT_FONT_SIZE = 16,
        KIND_MONEY = 1,
        KIND_SPECIAL_REWARD = 6,
        STATUS_X = 575,
        STATUS_Y_HIGH = 85, // layouts 1 to 4 and 9
        STATUS_Y_LOW = 35,  // layouts 5 to 8
        TOOLTIP_BELOW_PLACEMENT = 160,
        DESC_SIDE = 15,
        DESC_CONTEXT = 16,
    };
    enum ListIndex : int32_t
    {
        LIST_SINGLE = 0,
        LIST_COLUMN1 = 1,
        LIST_COLUMN2 = 2,
    };
    typedef std::pair<int32_t, int32_t> Answer;

    static MClassRecord s_Class; // "RaCGameNPCDialogFrame", class id 0x2086800, made from page data

    RaCGameNPCDialogFrame();
    ~RaCGameNPCDialogFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The base's; then, with the click-advance flag set or the next button shown, a click of the
    // window (sends the next answer).
    bool OnLButtonUp(const POINT *pt) override;
    // Controls found, the model and its views made, the window placed against the screen's bottom.
    void InitFrame() override;
    // Leaves the dialog mode, then hides.
    void Hide() override;
    int GetGroup() override;
    // A reward icon with a reward: the item tooltips; the money box: game text 811.
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    // The base's answer; while the click-advance flag is set the window and the text view answer 2.
    void IsChildActive(MIBase2D *control, int32_t *active) override;
    // The model and views deleted, the fallback references given back, then the kit's destroy.
    bool Destroy() override;
    // The default answer's row blinks.
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;

    // The three steps; each replaces the content and shows the window.
    void ShowDialog(const SBMSG::MSG_GAME_NPC_DIALOG_EX_RESPONSE_NTF &step);
    void ShowQuestList(const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_LIST_RESPONSE_NTF &step);
    void ShowQuestInfo(const SBMSG::MSG_GAME_NPC_DIALOG_EX_QUEST_INFO_RESPONSE_NTF &step);
    // Name "???" and no picture unless the NPC table knows the NPC (and its cut-in).
    void SetPortrait(int32_t npc, int32_t cutIn);
    void ArrangeAnswers(int32_t layout);
    // (-1, -1) is never sent; otherwise the lists and the close button wait for the next step.
    void SendAnswer(int32_t first, int32_t second);
    // Enter and Space.
    void ChooseDefaultAnswer();
    // Esc and the close button; only while closable.
    void CloseDialog();
    // The arrow and page keys: each shown answer list moves its rows by the count, held to its
    // rows, so that answers beyond the three a list shows can be reached and clicked.
    void ScrollAnswers(int32_t rows);

    int32_t GetDialogId() const;
    int32_t GetQuestId() const;
    int32_t GetLayout() const;
    int32_t GetDefaultAnswer() const;
    bool GetClickAdvance() const;
    bool GetClosable() const;
    int64_t GetMoney() const;
    const std::vector<Answer> &GetAnswers() const;
    const RaITEMINFO &GetReward(int index) const;
    RaCCustomListBox *GetList(int index) const;
    RaCListRowModel *GetModel() const;
    RaCCustomTexImage *GetRewardIcon(int index) const;

  private:
    struct StepHeader
    {
        int32_t npc;
        int32_t dialog;
        int32_t cutIn;
        int32_t quest;
        const std::string *text;
        int32_t closeFlag;
        int32_t clickAdvance;
    };

    // Steps 1 to 5 of every step.
    void BeginStep(const StepHeader &step);
    void AddAnswer(const std::string &text, Answer answer, bool dialogRow);
    // Layout and showing: the steps' end.
    void EndStep(int32_t layout);
    void ShowWindow();
    void FillRewards();
    // The icon emptied, its fallback reference given back and its reward item cleared.
    void ClearReward(int index);
    void ShowFallback(int index);
    void EnableAnswers(bool enable);
    void RedrawLists();
    void ClearSelections(RaCCustomListBox *except);
    void PlaceList(RaCCustomListBox *list, MStatic *anchor, bool ownX, int rows);
    int ListIndexOf(MIBase2D *control) const;
    bool AnyListEnabled() const;

    MEditBox *m_pName;
    MButton *m_pClose;
    MButton *m_pNext;
    MButton *m_pTest;
    RaCCustomTexImage *m_pCutIn;
    RaCCustomTRLView *m_pText;
    RaCCustomListBox *m_pLists[LISTS];
    MStatic *m_pAnswerAnchor;
    MStatic *m_pQuestInfoAnchor;
    RaCCustomFrame *m_pRewardPanel;
    RaCCustomTexImage *m_pIcons[ICONS];
    MEditBox *m_pMoney;

    int32_t m_nDialog;
    int32_t m_nQuest;
    int32_t m_nLayout;
    int32_t m_nDefaultAnswer;
    bool m_bClickAdvance;
    bool m_bClosable;
    int64_t m_nMoney;
    std::vector<Answer> m_Answers;
    std::unique_ptr<RaCListRowModel> m_pModel;
    std::unique_ptr<RaCListRowView> m_pViews[2];
    RaITEMINFO m_Rewards[ICONS];
    VaCSharedTexture *m_pFallback[ICONS]; // the reference each icon holds, or null
};
