// RaCGameGuideBoardFrame: the guide board window of page "GuideBoard.mpd" (group 11), shown while the
// server holds a guide board session for the player. Its episode tab lists the episodes of a grade,
// eight to a page, with the lobby where each starts; its quest tab lists quests with the NPC to
// see. Go closes the window, and once the server has ended the session the character is sent to the
// chosen lobby or NPC.
//
// The controls are borrowed from the page; the window owns its quest row model and a copy of the
// last episode answer, so a slot names an entry of that copy and nothing the server sent later.
#pragma once

#include "RaCFrameCommon.h"

#include "SBMSGPlainRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class MButton;
class MEditBox;
class MRadioButton;
class MStatic;
class RaCCustomEditBox;
class RaCCustomListBox;
class RaCCustomTexImage;
class RaCListRowModel;
namespace SBMSG
{
struct MSG_EPISODE_GUIDE_INFO_NTF;
struct MSG_QUEST_GUIDE_INFO_NTF;
} // namespace SBMSG

class RaCGameGuideBoardFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 11,
        SLOTS = 8,
        GRADES = 6,
        QUEST_COLUMNS = 3,
        ID_SLOT = 4097,  // to 4104
        ID_GRADE = 4353, // to 4358
        CATE_EPISODES = 1,
        CATE_QUESTS = 2,
        NO_IMAGE = 9999,
        ICON_TABLE = 10,
        NAME_BYTES = 256,
        NAME_SHOWN_MAX = 20, // a longer name is shortened
        NAME_KEPT = 17,      // bytes kept before the "..."
        TEXT_NO_QUESTS = 818,
        ALARM_TYPE = 2,
        ALARM_MS = 2300,
        HELP_PAGE = 411,
        UI_MODE = 9,
        DETAIL_OPEN = 7,
        DETAIL_8 = 8,
        DETAIL_GUIDE = 14,
        DETAIL_OPEN_VALUE = 3,
        MARKER_DX = -5,
        MARKER_DY = -3,
    };
    static constexpr uint32_t CLASS_ID = 0x2086900;
    static constexpr uint32_t COLOUR_ERROR = 0xFFFF0000;
    static constexpr uint32_t COLOUR_BLACK = 0xFF000000;

    static MClassRecord s_Class; // "RaCGameGuideBoardFrame", class id 0x2086900, made from page data

    RaCGameGuideBoardFrame();
    ~RaCGameGuideBoardFrame() override;

    const MClassRecord *GetRuntimeClass() const override;
    // The quest row model made, both go targets and the board id cleared, the controls found.
    void InitFrame() override;
    int GetGroup() override;
    // Game detail 7 is 3 while shown.
    void Show(bool show) override;
    // Game details 7, 14 and 8 cleared.
    void Hide() override;
    void PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    bool OnLButtonDown(const POINT *pt) override;
    // The list let go of the quest rows first.
    bool Destroy() override;

    // Game details 7, 14 and 8 set, the board's help page, UI mode 9 entered.
    void OnShow();
    void SetBoardId(int32_t id);
    void ShowEpisodes(const SBMSG::MSG_EPISODE_GUIDE_INFO_NTF &message);
    void ShowQuests(const SBMSG::MSG_QUEST_GUIDE_INFO_NTF &message);
    // Clamped into 1 to the page count; without entries the empty page.
    void ShowPage(int32_t page);
    void SelectSlot(int32_t slot);
    void SelectQuest(int32_t quest);
    void EnableButtons(bool on);
    // The colour of an entry of the level for the player (slot 6's level).
    static uint32_t LevelColour(int32_t level);
    // Exit (0) or go (1): the window hides, the server is told the session ends, the main menu shows.
    void Close(int go);
    // The server ended the session: the page goes, and with go the character is sent on.
    void OnLeave(int go);

    int32_t GetBoardId() const;
    int32_t GetPage() const;
    int32_t GetPageCount() const;
    int32_t GetGrade() const;
    int32_t GetGoLobby() const;
    int32_t GetGoNpc() const;
    const RaCListRowModel *GetQuestRows() const;

  private:
    struct Slot
    {
        RaCCustomTexImage *image = nullptr;
        MEditBox *name = nullptr;
        MStatic *marker = nullptr;
        std::string fullName; // empty unless the name was shortened
    };

    void FindControls();
    void FindControlsNone();
    void ClearEpisodeView();
    void ClearEpisodeDetails();
    void ClearQuestView();
    void FillSlot(Slot &slot, const SBMSG::EPISODE_GUIDE_INFO &entry);
    void ShowLoading();
    void Request(int32_t cate, int32_t grade);
    bool InBoardZone() const;
    bool IsQuestPageShown() const;
    bool IsEpisodePageShown() const;
    // The slot whose image or name box the control is, -1 for none.
    int SlotOfControl(const MIBase2D *control) const;

    int32_t m_nBoardId;
    std::vector<SBMSG::EPISODE_GUIDE_INFO> m_Entries;
    int32_t m_nPageCount;
    int32_t m_nPage;
    int32_t m_nGrade;
    int32_t m_nGoLobby;
    int32_t m_nGoNpc;
    int32_t m_nSelectedSlot;       // -1 for none
    RaCListRowModel *m_pQuestRows; // owned
    Slot m_Slots[SLOTS];
    // Borrowed from the page.
    MRadioButton *m_pEpisodeTab;
    MRadioButton *m_pQuestTab;
    MButton *m_pExit;
    MButton *m_pGo;
    RaCFrameCommon *m_pEpisodeFrame;
    RaCFrameCommon *m_pQuestFrame;
    MIBase2D *m_pLoading;
    MRadioButton *m_pGrades[GRADES];
    MIBase2D *m_pSlotMarker;
    MEditBox *m_pPageText;
    MEditBox *m_pEpisodeName;
    MEditBox *m_pEpisodeDesc;
    MEditBox *m_pEpisodePrerequisite;
    MEditBox *m_pEpisodeLobby;
    MButton *m_pPrev;
    MButton *m_pNext;
    RaCCustomListBox *m_pQuestList;
    MEditBox *m_pQuestName;
    MEditBox *m_pQuestDesc;
};
