/*
 * Runs a two-tab board window as a request and answer cycle with the server. A tab or grade click
 * disables the list and exit, shows the loading panel and sends a request; ShowEpisodes or
 * ShowQuests later fills the page, enables the buttons and hides the panel. Episode entries are
 * kept in a copy that ShowPage cuts into pages and SelectSlot indexes, while quests go into an
 * owned row model that the list control reads. Picking an entry stores a go target, a lobby or an
 * NPC, which Close keeps or clears and OnLeave finally posts. InitFrame must run before the board
 * id is set, because it resets that id.
 */
#include "RaCGameGuideBoardFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCCustomEditBox.h"
#include "RaCCustomListBox.h"
#include "RaCCustomTexImage.h"
#include "RaCEnvDB.h"
#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCListRowModel.h"
#include "RaCLocaleString.h"
#include "RaCQuestDB.h"
#include "RaCSvrRequestSender.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaCUIModeSwitcher.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaGameText.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"
#include "RaUIMessages.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"
#include "SbMsgWorld.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MRadioButton.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
// The factory given to s_Class, so the window can be made through its class record.
MObject *CreateGuideBoardFrame()
{
    return new RaCGameGuideBoardFrame;
}

using Board = RaCGameGuideBoardFrame;

// The episode statuses decide what a slot reveals: new and shown entries give their name, and
// whatever else arrives is treated as hidden.
enum : int32_t
{
    NOTIFY_SELECTION = 0x10048,
    MSG_GO_TO_TARGET = 342,
    SLOT_DISP_INFO = 6,
    STATUS_HIDDEN = 0,
    STATUS_NEW = 1,
    STATUS_SHOWN = 2,
};

// The player's record from the UI slot, null when there is no UI manager or the slot is empty.
// Callers test for null and pick their own fallback.
const RaAVATARINFO *PlayerRecord()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? static_cast<const RaAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_DISP_INFO)) : nullptr;
}

// A table text in the system code page, as the windows show it.
template <size_t N> std::string Narrow(const char16_t (&text)[N])
{
    // Zero-filled and sized for table texts of up to 255 bytes with the terminator after them.
    char out[Board::NAME_BYTES] = {};
    char16_t copy[N + 1] = {};
    // The copy has one zero element more than the table field, so a text that fills all N elements
    // is still terminated.
    std::memcpy(copy, text, sizeof(text));
    WideToMulti(copy, out, sizeof(out));
    return out;
}

// A table text with its arguments applied.
template <size_t N> std::string Applied(const char16_t (&text)[N])
{
    // As in Narrow, the extra zero element ends a text that fills its whole field.
    char16_t copy[N + 1] = {};
    std::memcpy(copy, text, sizeof(text));
    return ApplyTextArgsW(copy, nullptr, 1);
}

// The buffer holds 31 characters and snprintf cuts what is longer, so formats must stay as short
// as the "ERR: %d" kind used here.
std::string Formatted(const char *format, int value)
{
    char text[32];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

// Like the three helpers after it, this does nothing for a null control, so callers can run on a
// page that lacks one and after Destroy has cleared the pointers.
void SetText(MEditBox *box, const std::string &text)
{
    if (box)
        box->SetText(text.c_str());
}

void ShowControl(MIBase2D *control, bool show)
{
    if (control)
        control->Show(show);
}

void EnableControl(MIBase2D *control, bool on)
{
    if (control)
        control->Enable(on);
}

void Check(MRadioButton *radio, bool on)
{
    if (radio)
        radio->SetCheck(on);
}
} // namespace

MClassRecord RaCGameGuideBoardFrame::s_Class("RaCGameGuideBoardFrame", &RaCFrameCommon::s_Class, CreateGuideBoardFrame,
                                             CLASS_ID, MClassRecord::REGISTER_LATER);

// The page number and count start at 0, meaning no page, while the selected slot starts at -1
// because 0 is a real slot.
RaCGameGuideBoardFrame::RaCGameGuideBoardFrame()
    : m_nBoardId(0), m_nPageCount(0), m_nPage(0), m_nGrade(0), m_nGoLobby(0), m_nGoNpc(0), m_nSelectedSlot(-1),
      m_pQuestRows(nullptr), m_pEpisodeTab(nullptr), m_pQuestTab(nullptr), m_pExit(nullptr), m_pGo(nullptr),
      m_pEpisodeFrame(nullptr), m_pQuestFrame(nullptr), m_pLoading(nullptr), m_pGrades{}, m_pSlotMarker(nullptr),
      m_pPageText(nullptr), m_pEpisodeName(nullptr), m_pEpisodeDesc(nullptr), m_pEpisodePrerequisite(nullptr),
      m_pEpisodeLobby(nullptr), m_pPrev(nullptr), m_pNext(nullptr), m_pQuestList(nullptr), m_pQuestName(nullptr),
      m_pQuestDesc(nullptr)
{
}

RaCGameGuideBoardFrame::~RaCGameGuideBoardFrame()
{
    // The row model is the one object this window deletes; the control pointers are borrowed.
    // Deleting null is harmless if InitFrame never ran.
    delete m_pQuestRows;
}

bool RaCGameGuideBoardFrame::Destroy()
{
    // The list never points at the rows after they go, and no control is used after the page.
    if (m_pQuestList)
        m_pQuestList->SetRowSource(nullptr);
    // The pointers are cleared before the base class takes the page down, so a late call finds
    // null and skips the control. The row model stays until the destructor.
    FindControlsNone();
    return RaCFrameCommon::Destroy();
}

void RaCGameGuideBoardFrame::FindControlsNone()
{
    // Assigning a fresh Slot also empties fullName, so no tooltip text outlives its controls.
    for (Slot &slot : m_Slots)
        slot = Slot();
    for (MRadioButton *&grade : m_pGrades)
        grade = nullptr;
    m_pEpisodeTab = m_pQuestTab = nullptr;
    m_pExit = m_pGo = m_pPrev = m_pNext = nullptr;
    m_pEpisodeFrame = m_pQuestFrame = nullptr;
    m_pLoading = m_pSlotMarker = nullptr;
    m_pPageText = m_pEpisodeName = m_pEpisodeDesc = m_pEpisodePrerequisite = m_pEpisodeLobby = nullptr;
    m_pQuestList = nullptr;
    m_pQuestName = m_pQuestDesc = nullptr;
}

const MClassRecord *RaCGameGuideBoardFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGameGuideBoardFrame::GetGroup()
{
    return GROUP;
}

// ---- set-up ---------------------------------------------------------------------------------------

void RaCGameGuideBoardFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    if (!m_pQuestRows)
        m_pQuestRows = new RaCListRowModel(QUEST_COLUMNS);
    // Runs for a reused model as well as a new one, so a second InitFrame sets up the same object
    // instead of allocating another.
    m_pQuestRows->InitListRowModel(QUEST_COLUMNS);
    m_nGoLobby = 0;
    m_nGoNpc = 0;
    // The board id is cleared here, so SetBoardId has to come after InitFrame or InBoardZone
    // compares against 0.
    m_nBoardId = 0;
    FindControls();
}

void RaCGameGuideBoardFrame::FindControls()
{
    // Looked up by the names in the page data; renaming a control there leaves its pointer unset.
    // The rest of the code tests these pointers or compares them with a non-null sender before
    // use.
    m_pEpisodeTab = RaControlAs<MRadioButton>(FindChildByName("episode_tab"));
    m_pQuestTab = RaControlAs<MRadioButton>(FindChildByName("quest_tab"));
    m_pExit = RaControlAs<MButton>(FindChildByName("exit_btn"));
    m_pGo = RaControlAs<MButton>(FindChildByName("go_button"));
    m_pEpisodeFrame = AsFrame(FindChildByName("episode_frame"));
    m_pQuestFrame = AsFrame(FindChildByName("quest_frame"));
    m_pLoading = FindChildByName("loading_msg_frame");
    char name[40];
    for (int i = 0; i < GRADES; ++i)
    {
        // Page names count from 1 and the arrays from 0, so index 0 is "grade1_radio_btn" and
        // index 5 is "grade6_radio_btn". The slot names below follow the same rule.
        std::snprintf(name, sizeof(name), "grade%d_radio_btn", i + 1);
        m_pGrades[i] = RaControlAs<MRadioButton>(FindChildByName(name));
    }
    for (int i = 0; i < SLOTS; ++i)
    {
        std::snprintf(name, sizeof(name), "episode_slot%d", i + 1);
        m_Slots[i].image = RaControlAs<RaCCustomTexImage>(FindChildByName(name));
        std::snprintf(name, sizeof(name), "episode_name_edit%d", i + 1);
        m_Slots[i].name = RaControlAs<MEditBox>(FindChildByName(name));
        std::snprintf(name, sizeof(name), "episode_new_image%d", i + 1);
        m_Slots[i].marker = RaControlAs<MStatic>(FindChildByName(name));
    }
    m_pSlotMarker = FindChildByName("episode_slot_sel");
    m_pPageText = RaControlAs<MEditBox>(FindChildByName("episode_page_num_edit"));
    m_pEpisodeName = RaControlAs<MEditBox>(FindChildByName("episode_name_edit"));
    m_pEpisodeDesc = RaControlAs<RaCCustomEditBox>(FindChildByName("episode_desc_edit"));
    m_pEpisodePrerequisite = RaControlAs<RaCCustomEditBox>(FindChildByName("episode_prerequisite_edit"));
    m_pEpisodeLobby = RaControlAs<MEditBox>(FindChildByName("episode_trigger_lobby_edit"));
    m_pPrev = RaControlAs<MButton>(FindChildByName("episode_prev_btn"));
    m_pNext = RaControlAs<MButton>(FindChildByName("episode_next_btn"));
    m_pQuestList = RaControlAs<RaCCustomListBox>(FindChildByName("quest_list"));
    m_pQuestName = RaControlAs<MEditBox>(FindChildByName("quest_name_edit"));
    m_pQuestDesc = RaControlAs<RaCCustomEditBox>(FindChildByName("quest_desc_edit"));
}

// ---- showing --------------------------------------------------------------------------------------

void RaCGameGuideBoardFrame::Show(bool show)
{
    SetGameDetail(DETAIL_OPEN, show ? DETAIL_OPEN_VALUE : 0);
    RaCFrameCommon::Show(show);
}

void RaCGameGuideBoardFrame::Hide()
{
    // The details are cleared before the base hides the window. The go targets are left alone,
    // which lets Close hide the window and OnLeave still read them.
    SetGameDetail(DETAIL_OPEN, 0);
    SetGameDetail(DETAIL_GUIDE, 0);
    SetGameDetail(DETAIL_8, 0);
    RaCFrameCommon::Hide();
}

void RaCGameGuideBoardFrame::OnShow()
{
    // The mode hides every window first, the shown board too, which clears the details: they are
    // set once the mode has shown it again.
    if (g_pUIModeSwitcher)
        g_pUIModeSwitcher->SetUIMode(UI_MODE, true);
    SetGameDetail(DETAIL_OPEN, DETAIL_OPEN_VALUE);
    SetGameDetail(DETAIL_GUIDE, 1);
    SetGameDetail(DETAIL_8, 1);
    ShowGameHelp(HELP_PAGE);
}

bool RaCGameGuideBoardFrame::OnLButtonDown(const POINT *pt)
{
    // A click anywhere on the window enters the UI mode again and sets the details and help page
    // anew, before the base handles the press.
    OnShow();
    return RaCFrameCommon::OnLButtonDown(pt);
}

int RaCGameGuideBoardFrame::SlotOfControl(const MIBase2D *control) const
{
    // The test for a null control matters: slots whose controls were not found hold null and would
    // otherwise match it.
    for (int i = 0; control && i < SLOTS; ++i)
        if (control == static_cast<const MIBase2D *>(m_Slots[i].image) ||
            control == static_cast<const MIBase2D *>(m_Slots[i].name))
            return i;
    return -1;
}

void RaCGameGuideBoardFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    // A tooltip appears just for shortened names, as fullName is empty for the others. It is
    // anchored to the name box even when the pointer is over the image.
    const int slot = SlotOfControl(control);
    if (slot < 0 || m_Slots[slot].fullName.empty())
        return;
    request->strText = m_Slots[slot].fullName;
    request->bShow = true;
    request->pAnchor = m_Slots[slot].name;
}

// ---- buttons --------------------------------------------------------------------------------------

bool RaCGameGuideBoardFrame::InBoardZone() const
{
    // The board id is compared with the current zone id, so the board counts as reached when the
    // player is in the zone of that id.
    return GetZoneID() == m_nBoardId;
}

// Switches the quest list, exit and go around a pending request. The tabs, grade buttons and page
// arrows are not touched here.
void RaCGameGuideBoardFrame::EnableButtons(bool on)
{
    EnableControl(m_pQuestList, on);
    EnableControl(m_pExit, on);
    // Go works only at the board itself.
    EnableControl(m_pGo, on && (m_nGoLobby || m_nGoNpc) && InBoardZone());
}

uint32_t RaCGameGuideBoardFrame::LevelColour(int32_t level)
{
    const RaAVATARINFO *player = PlayerRecord();
    // Computed in 64 bits so that extreme levels cannot overflow the subtraction. Without a player
    // record the difference is 0, which gives black. For a player of level 10, level 14 takes the
    // first colour, 12 and 13 the second, 9 to 11 black, 7 and 8 dark grey, and 6 or below the
    // lighter grey.
    const int64_t d = int64_t{level} - (player ? player->nLevel : level);
    if (d > 3)
        return 0xFFCA0000;
    if (d >= 2)
        return 0xFFCC3400;
    if (d >= -1)
        return COLOUR_BLACK;
    if (d >= -3)
        return 0xFF454545;
    return 0xFF7A7A7A;
}

bool RaCGameGuideBoardFrame::IsQuestPageShown() const
{
    return m_pQuestFrame && m_pQuestFrame->IsVisible();
}

bool RaCGameGuideBoardFrame::IsEpisodePageShown() const
{
    return m_pEpisodeFrame && m_pEpisodeFrame->IsVisible();
}

void RaCGameGuideBoardFrame::ShowLoading()
{
    // The panel stays up until ShowEpisodes or ShowQuests hides it, so an unanswered request
    // leaves it showing.
    if (!m_pLoading)
        return;
    m_pLoading->Show(true);
    m_pLoading->SetZOrder(1);
}

void RaCGameGuideBoardFrame::Request(int32_t cate, int32_t grade)
{
    // Without a sender nothing goes out, and the caller's loading state is not undone.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGuideInfoReq(cate, grade);
}

bool RaCGameGuideBoardFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (sender && code == NOTIFY_CLICK)
    {
        // Single buttons are matched by pointer, the slots and grades by control id range. For
        // example id 4100 is slot index 3, and id 4355 is grade 4355 - 4353 + 1 = 3.
        const int32_t id = sender->GetControlID();
        if (sender == m_pExit)
            Close(0);
        else if (sender == m_pGo)
            Close(1);
        else if (sender == m_pQuestTab)
        {
            // Clicking the tab already on view does nothing, which avoids a repeated request and
            // the loss of the current selection.
            if (!IsQuestPageShown())
            {
                PlayUISound(UI_SOUND_OK);
                EnableButtons(false);
                // Clearing drops the rows and both go targets, so nothing from the earlier view
                // can be acted on while the answer is pending.
                ClearQuestView();
                ShowControl(m_pEpisodeFrame, false);
                ShowControl(m_pQuestFrame, true);
                ShowLoading();
                Request(CATE_QUESTS, 0);
            }
        }
        else if (sender == m_pEpisodeTab)
        {
            if (!IsEpisodePageShown())
            {
                PlayUISound(UI_SOUND_OK);
                EnableButtons(false);
                ClearEpisodeView();
                ShowControl(m_pEpisodeFrame, true);
                ShowControl(m_pQuestFrame, false);
                ShowLoading();
                // Asks for the grade of the last answer, so returning to this tab brings back the
                // same grade. Before a first answer that is 0.
                Request(CATE_EPISODES, m_nGrade);
            }
        }
        else if (id >= ID_SLOT && id < ID_SLOT + SLOTS)
        {
            PlayUISound(UI_SOUND_OK);
            SelectSlot(id - ID_SLOT);
        }
        else if (id >= ID_GRADE && id < ID_GRADE + GRADES)
        {
            // m_nGrade is not changed here; ShowEpisodes takes it from the answer. Until then the
            // old entries stay on view and a click on another grade sends another request.
            if (id - ID_GRADE + 1 != m_nGrade)
            {
                PlayUISound(UI_SOUND_OK);
                EnableButtons(false);
                ShowLoading();
                Request(CATE_EPISODES, id - ID_GRADE + 1);
            }
        }
        else if (sender == m_pPrev || sender == m_pNext)
        {
            PlayUISound(UI_SOUND_OK);
            // The step may run past either end, since ShowPage clamps it.
            ShowPage(sender == m_pPrev ? m_nPage - 1 : m_nPage + 1);
        }
        else if ((sender == m_pEpisodeFrame || sender == m_pQuestFrame) && m_pLoading && m_pLoading->IsVisible())
            m_pLoading->SetZOrder(1);
    }
    else if (sender && code == NOTIFY_SELECTION && sender == m_pQuestList)
    {
        PlayUISound(UI_SOUND_OK);
        // Rows are added under their quest id in ShowQuests, and that id is what SelectQuest looks
        // up.
        SelectQuest(m_pQuestList->GetSelectedRowData());
    }
    // The base class sees handled notifications too, and its result is the one returned.
    return RaCFrameCommon::OnNotify(sender, code);
}

// ---- the episode tab ------------------------------------------------------------------------------

void RaCGameGuideBoardFrame::ClearEpisodeDetails()
{
    // Resets what depends on the page on view but keeps the entries, page number and page count,
    // so ShowPage can call it at every page turn. Turning a page therefore also drops the
    // selection and disables go.
    for (Slot &slot : m_Slots)
    {
        if (slot.image)
        {
            slot.image->ClearImages();
            slot.image->Show(false);
        }
        if (slot.name)
        {
            slot.name->SetText("");
            slot.name->Show(false);
        }
        ShowControl(slot.marker, false);
        slot.fullName.clear();
    }
    for (MEditBox *box : {m_pEpisodeName, m_pEpisodeDesc, m_pEpisodePrerequisite, m_pEpisodeLobby})
        SetText(box, "");
    ShowControl(m_pSlotMarker, false);
    m_nSelectedSlot = -1;
    m_nGoLobby = 0;
    m_nGoNpc = 0;
    EnableControl(m_pGo, false);
}

void RaCGameGuideBoardFrame::ClearEpisodeView()
{
    // Goes further than ClearEpisodeDetails by dropping the entries and paging as well. With
    // m_nPage at 0, SelectSlot refuses clicks until new entries are shown.
    ClearEpisodeDetails();
    SetText(m_pPageText, "00 / 00");
    EnableControl(m_pPrev, false);
    EnableControl(m_pNext, false);
    m_Entries.clear();
    m_nPageCount = 0;
    m_nPage = 0;
}

void RaCGameGuideBoardFrame::ShowEpisodes(const SBMSG::MSG_EPISODE_GUIDE_INFO_NTF &message)
{
    // The page and tab are set here as well as in the click handler, so an answer that arrives
    // without a click still brings up the right tab.
    ShowControl(m_pEpisodeFrame, true);
    ShowControl(m_pQuestFrame, false);
    Check(m_pEpisodeTab, true);
    Check(m_pQuestTab, false);
    ClearEpisodeView();
    if (!message.vecInfo.empty())
    {
        m_Entries.assign(message.vecInfo.begin(), message.vecInfo.end());
        // Rounds up to whole pages: 16 entries give 15 / 8 + 1 = 2 and 17 give 16 / 8 + 1 = 3. The
        // check for an empty list matters, because size() - 1 on an unsigned 0 would wrap.
        m_nPageCount = static_cast<int32_t>((m_Entries.size() - 1) / SLOTS + 1);
        ShowPage(1);
    }
    else
        ShowPage(0);
    // The grade comes from the answer, so the checked button matches the entries shown, even if
    // another was clicked meanwhile.
    m_nGrade = message.grade;
    // The player may open grades up to their own: grade 3 enables the first three buttons. Without
    // a player record the buttons keep their state.
    if (const RaAVATARINFO *player = PlayerRecord())
        for (int i = 0; i < GRADES; ++i)
            EnableControl(m_pGrades[i], i < player->nGrade);
    // A grade outside 1 to 6 checks no button.
    for (int i = 0; i < GRADES; ++i)
        Check(m_pGrades[i], i + 1 == m_nGrade);
    // ShowPage has just cleared both targets, so go stays disabled until a slot is picked.
    EnableButtons(true);
    ShowControl(m_pLoading, false);
    OnShow();
}

void RaCGameGuideBoardFrame::ShowPage(int32_t page)
{
    // Slots are emptied first because the loop below fills just those that have an entry; the rest
    // of a short last page stays hidden.
    ClearEpisodeDetails();
    if (m_nPageCount <= 0)
    {
        SetText(m_pPageText, "00 / 00");
        EnableControl(m_pPrev, false);
        EnableControl(m_pNext, false);
        return;
    }
    // The early return above guarantees a page count of at least 1, which std::clamp needs for its
    // bounds to be in order.
    m_nPage = std::clamp(page, 1, m_nPageCount);
    EnableControl(m_pPrev, m_nPage > 1);
    EnableControl(m_pNext, m_nPage < m_nPageCount);
    char text[32];
    std::snprintf(text, sizeof(text), "%02d / %02d", m_nPage, m_nPageCount);
    SetText(m_pPageText, text);
    // With 19 entries, page 3 starts at index 16, so entries 16 to 18 fill slots 0 to 2 and the
    // other five stay hidden.
    const size_t first = static_cast<size_t>(m_nPage - 1) * SLOTS;
    for (size_t k = 0; k < SLOTS && first + k < m_Entries.size(); ++k)
        FillSlot(m_Slots[k], m_Entries[first + k]);
}

void RaCGameGuideBoardFrame::FillSlot(Slot &slot, const SBMSG::EPISODE_GUIDE_INFO &entry)
{
    ShowControl(slot.marker, entry.status == STATUS_NEW);
    std::string name;
    // Unknown and hidden episodes keep this image number, so the picture does not give away which
    // episode is meant.
    int32_t image = NO_IMAGE;
    uint32_t colour = COLOUR_BLACK;
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(entry.episode);
    if (!episode)
    {
        // An id missing from the local tables is shown as an error with its number, whatever the
        // status says.
        name = Formatted("ERR: %d", entry.episode);
        colour = COLOUR_ERROR;
    }
    else if (entry.status == STATUS_NEW || entry.status == STATUS_SHOWN)
    {
        image = episode->nEpisodeID;
        name = Narrow(episode->szName);
        // Lengths are in bytes of the system code page. A name of 20 bytes is shown whole; one of
        // 21 is cut to at most 17 and gets three dots, so it fits in 20 again. The full name is
        // saved before the cut for the tooltip.
        if (name.size() > NAME_SHOWN_MAX)
        {
            slot.fullName = name;
            // Cut between characters, never inside a double-byte one.
            name.resize(FitBytes(name.data(), name.size(), NAME_KEPT));
            name += "...";
        }
        // Black remains for hidden entries, so the colour does not hint at their level.
        colour = LevelColour(episode->nLevel);
    }
    else // 0 and the statuses the server should not send
        name = "???";
    if (slot.image)
    {
        slot.image->ClearImages();
        slot.image->AddImage(ICON_TABLE, image, 0, 0);
        slot.image->Show(true);
        slot.image->m_DrawBase = true;
    }
    if (slot.name)
    {
        slot.name->SetText(name.c_str());
        slot.name->SetTextColor(colour);
        slot.name->Show(true);
    }
}

void RaCGameGuideBoardFrame::SelectSlot(int32_t slot)
{
    // The target and button are reset before the checks, so a click on an empty slot leaves go
    // disabled rather than pointing at the earlier choice.
    m_nGoLobby = 0;
    EnableControl(m_pGo, false);
    if (slot < 0 || slot >= SLOTS || m_nPage < 1)
        return;
    // Turns the slot into an index over all pages: slot 3 on page 2 is 3 + 8 = 11. The slot check
    // above comes first because a negative value would wrap in the cast.
    const size_t index = static_cast<size_t>(slot) + static_cast<size_t>(m_nPage - 1) * SLOTS;
    if (index >= m_Entries.size())
        return;
    const SBMSG::EPISODE_GUIDE_INFO entry = m_Entries[index];
    if (m_pSlotMarker && m_Slots[slot].image)
    {
        POINT at = {};
        static_cast<MIBase2D *>(m_Slots[slot].image)->GetPosition(&at);
        // The marker sits 5 left of and 3 above the image's corner, so an image at (100, 200) puts
        // it at (95, 197).
        const POINT moved = {at.x + MARKER_DX, at.y + MARKER_DY};
        m_pSlotMarker->SetPosition(&moved);
        m_pSlotMarker->Show(true);
        m_pSlotMarker->SetZOrder(1);
    }
    // Set before the hidden check, so a hidden entry can be selected and marked, yet it gets no go
    // target.
    m_nSelectedSlot = slot;
    // The boxes describe this entry alone, never one chosen before.
    const bool hidden = entry.status != STATUS_NEW && entry.status != STATUS_SHOWN;
    for (MEditBox *box : {m_pEpisodeName, m_pEpisodeDesc, m_pEpisodePrerequisite, m_pEpisodeLobby})
        SetText(box, hidden ? "???" : "");
    if (hidden)
        return;
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(entry.episode);
    if (!episode)
        return;
    SetText(m_pEpisodeName, Applied(episode->szName));
    SetText(m_pEpisodeDesc, Applied(episode->szDesc));
    SetText(m_pEpisodePrerequisite, Applied(episode->szGuideText));
    // The lobby comes from the server's entry, not from the episode record. If it is unknown, the
    // description stays but go remains disabled.
    if (const RaLobby *lobby = g_RaCEnvDB.FindLobby(entry.lobby))
    {
        SetText(m_pEpisodeLobby, Narrow(lobby->szName));
        m_nGoLobby = lobby->nLobbyID;
        // The target is kept even outside the board's zone; the zone decides just whether the
        // button can be pressed.
        EnableControl(m_pGo, InBoardZone());
    }
    else
        SetText(m_pEpisodeLobby, "");
}

// ---- the quest tab --------------------------------------------------------------------------------

void RaCGameGuideBoardFrame::ClearQuestView()
{
    // The list is detached before the rows are cleared, so it does not read the model while it is
    // being emptied.
    SetText(m_pQuestName, "");
    SetText(m_pQuestDesc, "");
    if (m_pQuestList)
    {
        m_pQuestList->SetRowSource(nullptr);
        m_pQuestList->SetCurSel(-1);
    }
    if (m_pQuestRows)
        m_pQuestRows->ClearListRows();
    // Both targets are cleared, the lobby too, because OnLeave prefers a lobby and one left from
    // the episode tab would win over the NPC chosen here.
    m_nGoLobby = 0;
    m_nGoNpc = 0;
    EnableControl(m_pGo, false);
}

void RaCGameGuideBoardFrame::ShowQuests(const SBMSG::MSG_QUEST_GUIDE_INFO_NTF &message)
{
    ShowControl(m_pEpisodeFrame, false);
    ShowControl(m_pQuestFrame, true);
    Check(m_pEpisodeTab, false);
    Check(m_pQuestTab, true);
    ClearQuestView();
    for (const SBMSG::QUEST_GUIDE_INFO &info : message.vecInfo)
    {
        // The model exists from InitFrame on; an answer before that adds no rows.
        if (!m_pQuestRows)
            break;
        RaListCell *cells = m_pQuestRows->AddListRows(info.idQuest, 1);
        // Rows start in the error colour and take a level colour just when both the quest and its
        // giver are known. A known quest with an unknown giver keeps its name in the third column,
        // with the error text in the first two.
        uint32_t colour = COLOUR_ERROR;
        if (const RaQuest *quest = g_RaCQuestDB.FindQuestProps(info.idQuest))
        {
            if (const RaQuestNpc *npc = g_RaCQuestDB.FindQuestNpcInfo(quest->nGiverNpc))
            {
                cells[0].text = Narrow(npc->szName).c_str();
                cells[1].text = Narrow(npc->szText2).c_str();
                colour = LevelColour(quest->nLevel);
            }
            else
            {
                const std::string error = Formatted("ERR:%d", quest->nGiverNpc);
                cells[0].text = error.c_str();
                cells[1].text = error.c_str();
            }
            cells[2].text = Narrow(quest->szName).c_str();
        }
        else
        {
            cells[0].text = Formatted("ERR:%d", info.idQuest).c_str();
            cells[1].text = "???";
            cells[2].text = "???";
        }
        for (int c = 0; c < QUEST_COLUMNS; ++c)
            cells[c].colour = colour;
    }
    // Attached after all rows are in place, so the list does not see a half-filled model.
    if (m_pQuestList && m_pQuestRows)
        m_pQuestList->SetRowSource(m_pQuestRows);
    // ClearQuestView left no target, so this enables the list and exit while go waits for a quest
    // to be picked.
    EnableButtons(true);
    ShowControl(m_pLoading, false);
    OnShow();
    // An empty answer still ends the loading state above, then tells the player by an alarm that
    // there are no quests.
    if (message.vecInfo.empty())
    {
        const std::string text = GetLocaleStringEx(TEXT_NO_QUESTS, nullptr, NO_LINE_BREAKS, 1);
        UICallRaCAlmMsgMgrAddAlmMsg(ALARM_TYPE, 0, "", text.c_str(), "", ALARM_MS, 0, nullptr, nullptr, 0);
    }
}

void RaCGameGuideBoardFrame::SelectQuest(int32_t quest)
{
    // Cleared first so that an unknown quest id leaves no target from the row picked before; the
    // boxes are then emptied at the end.
    m_nGoNpc = 0;
    EnableControl(m_pGo, false);
    if (const RaQuest *record = g_RaCQuestDB.FindQuestProps(quest))
    {
        SetText(m_pQuestName, Applied(record->szName));
        SetText(m_pQuestDesc, Applied(record->szDesc));
        m_nGoNpc = record->nGiverNpc;
        // A giver id of 0 means there is nobody to go to, so the button stays disabled even at the
        // board.
        EnableControl(m_pGo, m_nGoNpc && InBoardZone());
        return;
    }
    SetText(m_pQuestName, "");
    SetText(m_pQuestDesc, "");
}

// ---- the session's end ----------------------------------------------------------------------------

void RaCGameGuideBoardFrame::Close(int go)
{
    // Exit drops the targets, so a later OnLeave has nothing to post. Go keeps them, because the
    // journey starts when OnLeave runs and not here.
    if (!go)
    {
        m_nGoLobby = 0;
        m_nGoNpc = 0;
    }
    PlayUISound(UI_SOUND_CANCEL);
    Hide();
    // Only the leave notice is sent here; the page itself is unloaded through the message OnLeave
    // posts.
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendGuideBoardLeaveNtf();
    UICallRaCGameMainMenuFrameSelectMenu(0, 1);
    if (RaCFrameCommon *menu = RaFindRootFrame(this, "RaCGameMainMenuFrame"))
        menu->Show(true);
}

// The second half of Close: it asks for the page to be unloaded whatever the reason, and posts a
// target just when go is exactly 1.
void RaCGameGuideBoardFrame::OnLeave(int go)
{
    PostMsg(SENDER_UI, SENDER_UI, RAUI_IN_UNLOAD_GUIDE_BOARD, 0, DWORD_PTR(0), DWORD_PTR(0));
    if (go != 1)
        return;
    // The go event reads its target from the parameter, as the server's go notice gives it.
    if (m_nGoLobby)
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_GO_TO_TARGET, m_nGoLobby, DWORD_PTR(0), DWORD_PTR(0));
    else if (m_nGoNpc)
        PostMsg(SENDER_UI, RECEIVER_EVENT_MGR, MSG_GO_TO_TARGET, m_nGoNpc, DWORD_PTR(0), DWORD_PTR(0));
}

// ---- state ----------------------------------------------------------------------------------------

void RaCGameGuideBoardFrame::SetBoardId(int32_t id)
{
    // Takes effect at the next test of the zone; the go button is not refreshed here.
    m_nBoardId = id;
}

int32_t RaCGameGuideBoardFrame::GetBoardId() const
{
    return m_nBoardId;
}

// Counts from 1; 0 means no entries are on view.
int32_t RaCGameGuideBoardFrame::GetPage() const
{
    return m_nPage;
}

int32_t RaCGameGuideBoardFrame::GetPageCount() const
{
    return m_nPageCount;
}

// The grade of the last episode answer, not of the last button clicked; 0 before the first answer.
int32_t RaCGameGuideBoardFrame::GetGrade() const
{
    return m_nGrade;
}

// 0 when no lobby is chosen. A value here does not mean go is enabled, since that depends on the
// zone too.
int32_t RaCGameGuideBoardFrame::GetGoLobby() const
{
    return m_nGoLobby;
}

int32_t RaCGameGuideBoardFrame::GetGoNpc() const
{
    return m_nGoNpc;
}

// Null before InitFrame. The window keeps ownership, so the pointer must not be used after the
// window is deleted, and its rows change with each quest answer.
const RaCListRowModel *RaCGameGuideBoardFrame::GetQuestRows() const
{
    return m_pQuestRows;
}
