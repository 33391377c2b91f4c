/*
 * Runs the room browser of an episode lobby as a page of six boxes. ShowPage and UpdateRoomInfo
 * write room records to the RaCRoomData store, RebuildSlots copies what each box needs out of it,
 * and OnShow puts those copies into the controls, so a change to a room has to pass through the
 * three in that order. Clicks on a box and page turns share the store's idle flag: their handlers
 * send a request only while it is set and clear it first. The offered episode ids are kept beside
 * the icon references and decide which names, icons and statuses are drawn.
 */
#include "RaCGameEpisodeLobbyFrame.h"
#include "RaControlAs.h"

#include "RaAVATARINFO.h"
#include "RaCControl.h"
#include "RaCEnvDB.h"
#include "RaCGameError1Frame.h"
#include "RaCLocaleString.h"
#include "RaCRenderEnvIcon.h"
#include "RaCRoomData.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "RaLobbyRecords.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowCodes.h"

#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"
#include "MIPlayer.h"
#include "MStatic.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
// Handed to s_Class below as its factory, so the frame can be made from its class record alone.
MObject *CreateLobbyFrame()
{
    return new RaCGameEpisodeLobbyFrame;
}

// The first ids of the slot groups by their hexadecimal digits read as decimal (six ids each).
struct GroupStart
{
    // The decimal reading of the group's first control id; the group covers this number and the
    // five after it.
    int32_t first;
    RaCGameEpisodeLobbyFrame::Group group;
};
// The ranges do not overlap, so the order of the entries does not matter. A group listed twice has
// two controls in each box. The page buttons read as 13126 and 13127, between the episode range
// (13120 to 13125) and the team range (from 13128), so they belong to no group.
constexpr GroupStart GROUPS[] = {
    {13100, RaCGameEpisodeLobbyFrame::GROUP_ICON},       {13106, RaCGameEpisodeLobbyFrame::GROUP_STATUS},
    {13112, RaCGameEpisodeLobbyFrame::GROUP_TITLE},      {13120, RaCGameEpisodeLobbyFrame::GROUP_EPISODE},
    {13128, RaCGameEpisodeLobbyFrame::GROUP_TEAM},       {13134, RaCGameEpisodeLobbyFrame::GROUP_USERS},
    {13140, RaCGameEpisodeLobbyFrame::GROUP_RATE},       {13146, RaCGameEpisodeLobbyFrame::GROUP_LOCK},
    {13152, RaCGameEpisodeLobbyFrame::GROUP_DECORATION}, {13177, RaCGameEpisodeLobbyFrame::GROUP_DECORATION},
    {13183, RaCGameEpisodeLobbyFrame::GROUP_HARDER},     {13189, RaCGameEpisodeLobbyFrame::GROUP_HARDER},
    {13311, RaCGameEpisodeLobbyFrame::GROUP_EASIER},     {13323, RaCGameEpisodeLobbyFrame::GROUP_EASIER},
    {13317, RaCGameEpisodeLobbyFrame::GROUP_WAITING},
};

RaCRoomData *Store()
{
    return RaCRoomData::GetSingletonPtr();
}

// The value comes back untyped: the caller's cast has to match what is kept under that index.
const void *UISlot(int index)
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? ui->GetUIObjectSlotValue(index) : nullptr;
}

// An episode record's name (29 UTF-16 units, not always ended) within the title width.
std::string EpisodeName(const RaEpisode &episode)
{
    // One unit longer than the record's field and zeroed, so a name that fills all 29 units still
    // has an end after the copy.
    char16_t wide[sizeof(episode.szName) / sizeof(episode.szName[0]) + 1] = {};
    std::memcpy(wide, episode.szName, sizeof(episode.szName));
    char narrow[41] = {};
    WideToMultiEllipsis(wide, narrow, sizeof(narrow), RaCGameEpisodeLobbyFrame::TITLE_WIDTH);
    return narrow;
}

// A marker without an image is left as it is.
void SetPicture(MStatic *picture, int32_t frame)
{
    if (MIPlayer *image = picture->GetImage())
        image->SetFrame(frame);
}
} // namespace

MClassRecord RaCGameEpisodeLobbyFrame::s_Class("RaCGameEpisodeLobbyFrame", &RaCFrameCommon::s_Class, CreateLobbyFrame,
                                               0x2087034, MClassRecord::REGISTER_LATER);

RaCGameEpisodeLobbyFrame::RaCGameEpisodeLobbyFrame() = default;

RaCGameEpisodeLobbyFrame::~RaCGameEpisodeLobbyFrame()
{
    // A page torn down without its unloading still gives its icon references back.
    ReleaseEpisodeIcons();
}

const MClassRecord *RaCGameEpisodeLobbyFrame::GetRuntimeClass() const
{
    return &s_Class;
}

// The ids of a group run on in decimal digits (0x13109 is followed by 0x13110), so plain
// arithmetic on the raw id would give wrong slots. For example 0x13114 reads as 13114, which lies
// 2 past 13112, and gives GROUP_TITLE with slot 2. For an id outside the ranges the slot is -1,
// which RoomOfSlot turns into no room.
RaCGameEpisodeLobbyFrame::Group RaCGameEpisodeLobbyFrame::GroupOf(int32_t id, int *slot)
{
    const int32_t digits = HexDigitsAsDecimal(id);
    for (const GroupStart &start : GROUPS)
        if (digits >= start.first && digits < start.first + SLOTS)
        {
            *slot = digits - start.first;
            return start.group;
        }
    *slot = -1;
    return GROUP_NONE;
}

// Runs again at each EnterLobby, so what it sets are fixed values and not steps from the present
// ones.
void RaCGameEpisodeLobbyFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    const POINT at = {POS_X, POS_Y};
    SetPosition(&at);
    for (MPOSITION p = Begin(); p != End(); p = p->next)
        if (RaCRenderEnvIcon *icon = RaControlAs<RaCRenderEnvIcon>(static_cast<MIBase2D *>(p->item)))
            icon->SetIconOffset(ICON_OFFSET_X, ICON_OFFSET_Y);
}

// The serials in m_Rooms stay, but with the slots unfilled OnShow draws no room details. Since the
// offered count drops to 0, a click brings the error box for no episodes until SetOfferedCount is
// called again.
void RaCGameEpisodeLobbyFrame::ResetFrame()
{
    for (Slot &slot : m_Slots)
        slot = Slot();
    if (RaCRoomData *store = Store())
        store->SetPage(1);
    m_SelectedRoom.reset();
    m_nOfferedCount = 0;
}

// The blink list was given pointers to the page's markers, so it is emptied before the base class
// finishes the page.
void RaCGameEpisodeLobbyFrame::FinishFrame()
{
    m_SelectedRoom.reset();
    ReleaseEpisodeIcons();
    m_Blinking.Forget();
    RaCFrameCommon::FinishFrame();
}

int RaCGameEpisodeLobbyFrame::GetGroup()
{
    return FRAME_GROUP;
}

// Hiding stops the blinking. Nothing here starts it again; that is left to SetBlink during a later
// OnShow.
void RaCGameEpisodeLobbyFrame::Show(bool show)
{
    RaCFrameCommon::Show(show);
    if (!show)
        m_Blinking.Stop();
}

// The slots may still hold values of an earlier page, but with no serials left OnShow finds no
// record for a box and treats it as empty.
void RaCGameEpisodeLobbyFrame::EnterLobby(const EpisodeList *episodes)
{
    InitFrame();
    m_Blinking.Forget();
    SetEpisodeIcons(episodes);
    if (RaCRoomData *store = Store())
        store->SetPage(1);
    ForgetRooms();
    ShowGameHelp(HELP_ENTER);
}

// Drops the serials only. The store keeps its records until ShowPage clears them, and the controls
// change at the next OnShow.
void RaCGameEpisodeLobbyFrame::ForgetRooms()
{
    if (RaCRoomData *store = Store())
        store->SetPage(1);
    m_Rooms.clear();
}

// Besides the references this sets the ids that IsEpisodeOffered goes by. The old references are
// released first, or each lobby entry would add another set. A null list leaves the two general
// icons and no offered id but 0.
void RaCGameEpisodeLobbyFrame::SetEpisodeIcons(const EpisodeList *episodes)
{
    ReleaseEpisodeIcons();
    RaIIconTextureDB *icons = GetIIconTexDB();
    auto hold = [&](int32_t id) {
        // Only a successful creation is noted, because ReleaseEpisodeIcons gives back one
        // reference for each noted id. An id listed twice is thus held twice and released twice.
        if (icons && icons->CreateIconTexture(ICON_TABLE, id, 0, 0))
            m_HeldIcons.push_back(id);
    };
    // OnShow uses these two whatever the list offers: 0 before a record is known, ICON_UNKNOWN for
    // an episode that is not offered.
    hold(0);
    hold(ICON_UNKNOWN);
    if (!episodes)
        return;
    for (const SBMSG::EPISODE_INFO &episode : *episodes)
    {
        // The id counts as offered even when its icon could not be created.
        m_EpisodeIds.push_back(episode.epTypeId);
        hold(episode.epTypeId);
    }
}

// Also empties the offered ids, after which only id 0 counts as offered. A second call finds both
// lists empty and releases nothing.
void RaCGameEpisodeLobbyFrame::ReleaseEpisodeIcons()
{
    // Only the references the store gave are given back.
    if (RaIIconTextureDB *icons = m_HeldIcons.empty() ? nullptr : GetIIconTexDB())
        for (int32_t id : m_HeldIcons)
            icons->ReleaseIconTexture(ICON_TABLE, id, 0, 0);
    m_HeldIcons.clear();
    m_EpisodeIds.clear();
}

bool RaCGameEpisodeLobbyFrame::IsEpisodeOffered(int32_t episode) const
{
    return episode == 0 || std::find(m_EpisodeIds.begin(), m_EpisodeIds.end(), episode) != m_EpisodeIds.end();
}

// The status from the server is kept only for an offered episode. A room sent as STATUS_OPEN (1)
// whose episode is missing from the list is recorded as STATUS_NOT_OFFERED (2), which later picks
// its picture and keeps its level markers off.
bool RaCGameEpisodeLobbyFrame::FillRoomRecord(const SBMSG::ROOM_INFO &info, RaROOMRECORD *record) const
{
    const RaCRoomData *store = Store();
    if (!store)
    {
        RaCRoomData::InitRecord(record);
        return false;
    }
    store->MakeRoomRecord(info, record);
    // The frame's own offer decides: id 0 counts as offered.
    record->nStatus = IsEpisodeOffered(info.idEpisodeType) ? int32_t(info.status) : int32_t(STATUS_NOT_OFFERED);
    return true;
}

// A null list, or a missing store, leaves an empty page; the redraw still runs so that the old
// rooms disappear.
void RaCGameEpisodeLobbyFrame::ShowPage(const RoomInfoList *rooms)
{
    RaCRoomData *store = Store();
    if (store)
        store->ClearRooms();
    m_Rooms.clear();
    if (store && rooms)
        for (const SBMSG::ROOM_INFO &info : *rooms)
        {
            auto *record = new RaROOMRECORD;
            FillRoomRecord(info, record);
            // The serial is read before the record is handed to the store. From then on the frame
            // keeps no pointer to it and looks it up by serial.
            m_Rooms.push_back(record->snRoom);
            store->AddRoom(record);
        }
    RebuildSlots();
    OnShow();
}

void RaCGameEpisodeLobbyFrame::UpdateRoomInfo(const SBMSG::ROOM_INFO &info)
{
    RaROOMRECORD record;
    // FillRoomRecord returns true only when the store exists, so Store() is used here without
    // another check.
    if (FillRoomRecord(info, &record))
        Store()->UpdateRoom(record);
    // The local copy is wiped whether or not it was filled from the store, before it goes out of
    // scope.
    RaWipeSecret(&record, sizeof(record));
    // The slots are copies, so a change in the store shows only after they are built again.
    RebuildSlots();
    OnShow();
}

void RaCGameEpisodeLobbyFrame::ClearRoomSelection()
{
    m_SelectedRoom.reset();
    OnShow();
}

void RaCGameEpisodeLobbyFrame::OnMakeRoomRefused()
{
}

void RaCGameEpisodeLobbyFrame::Tick(float seconds)
{
    m_Blinking.Advance(seconds);
}

// This count only gates the clicks in OnLButtonDown; names and icons go by the ids kept in
// SetEpisodeIcons.
void RaCGameEpisodeLobbyFrame::SetOfferedCount(int count)
{
    m_nOfferedCount = count;
}

int RaCGameEpisodeLobbyFrame::GetOfferedCount() const
{
    return m_nOfferedCount;
}

void RaCGameEpisodeLobbyFrame::SetNoticeFlag(int flag)
{
    m_bNotice = flag;
}

int RaCGameEpisodeLobbyFrame::GetNoticeFlag() const
{
    return m_bNotice;
}

// Takes the -1 of GroupOf and HitTestSlot as well, so callers need no check of their own. With
// four rooms on the page, slots 4 and 5 give none. The optional keeps an empty box apart from any
// serial value, 0 included.
std::optional<uint32_t> RaCGameEpisodeLobbyFrame::RoomOfSlot(int slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_Rooms.size())
        return std::nullopt;
    return m_Rooms[static_cast<size_t>(slot)];
}

void RaCGameEpisodeLobbyFrame::RebuildSlots()
{
    // All boxes are emptied first, so one whose serial has no record in the store any more does
    // not keep its old values.
    for (Slot &slot : m_Slots)
        slot = Slot();
    const RaCRoomData *store = Store();
    if (!store)
        return;
    // A page message with more rooms fills only the six boxes.
    for (int index = 0; index < SLOTS; ++index)
    {
        const std::optional<uint32_t> room = RoomOfSlot(index);
        const RaROOMRECORD *record = room ? store->FindRoom(*room) : nullptr;
        if (!record)
            continue;
        Slot &slot = m_Slots[index];
        slot.bFilled = true;
        // The title may fill its whole field without an end mark, so its length is bounded by the
        // field.
        slot.strTitle.assign(record->szTitle, strnlen(record->szTitle, sizeof(record->szTitle)));
        slot.nUsers = record->cntCurrentUser;
        slot.nMaxUsers = record->cntMaxUser;
        slot.nClearRate = record->clearRate;
        slot.bLocked = record->bSecret;
        slot.bWaiting = record->bWaiting;
        slot.nStatus = record->nStatus;
        slot.nLevelGap = record->nLevelGap;
        if (const RaEpisode *episode = g_RaCEnvDB.FindEpisode(record->idEpisodeType))
        {
            // An episode with at least two teams counts as a team episode. When the episode is not
            // in the database this stays 0 and the name stays empty.
            slot.bTeam = episode->byMinTeams > 1 ? 1 : 0;
            slot.strEpisode = EpisodeName(*episode);
        }
    }
}

void RaCGameEpisodeLobbyFrame::SetBlink(MStatic *marker, bool on)
{
    m_Blinking.Set(marker, on);
}

// Goes over the children once and sorts them by control type, then by group. Controls outside the
// slot groups have index -1 and therefore no room, record or slot. Since shown is true only with
// both a record and a filled slot, the branches below read those two only after testing it.
void RaCGameEpisodeLobbyFrame::OnShow()
{
    const RaCRoomData *store = Store();
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        auto *control = static_cast<MIBase2D *>(p->item);
        const int32_t id = control->GetControlID();
        int index = -1;
        const Group group = GroupOf(id, &index);
        const std::optional<uint32_t> room = RoomOfSlot(index);
        const RaROOMRECORD *record = room && store ? store->FindRoom(*room) : nullptr;
        const Slot *slot = index >= 0 ? &m_Slots[index] : nullptr;
        // What a slot shows needs a room the store still has.
        const bool shown = record && slot && slot->bFilled;
        if (RaCRenderEnvIcon *icon = RaControlAs<RaCRenderEnvIcon>(control))
        {
            if (group != GROUP_ICON)
                continue;
            // Icon 0 is set first, so a box whose serial has no record shows that icon instead of
            // the one drawn before.
            icon->SetEnvIcon(ICON_TABLE, 0, ICON_SIZE, ICON_SIZE);
            icon->Show(room.has_value());
            if (record)
                icon->SetEnvIcon(
                    ICON_TABLE, IsEpisodeOffered(record->idEpisodeType) ? record->idEpisodeType : int32_t(ICON_UNKNOWN),
                    ICON_SIZE, ICON_SIZE);
        }
        else if (MEditBox *box = RaControlAs<MEditBox>(control))
        {
            std::string text;
            if (shown)
            {
                // Each 32-bit number takes at most 11 characters with its sign, so the longest
                // "%d/%d" needs 24 bytes with its end.
                char number[48];
                switch (group)
                {
                case GROUP_TITLE:
                    text = slot->strTitle;
                    break;
                case GROUP_USERS:
                    snprintf(number, sizeof(number), "%d/%d", slot->nUsers, slot->nMaxUsers);
                    text = number;
                    break;
                case GROUP_RATE:
                    snprintf(number, sizeof(number), "%d%%", slot->nClearRate);
                    // A waiting room shows a dash in place of its rate; otherwise a rate of 75
                    // reads "75%".
                    text = slot->bWaiting ? " - " : number;
                    break;
                case GROUP_EPISODE:
                    text = IsEpisodeOffered(record->idEpisodeType) ? slot->strEpisode : "???";
                    break;
                default:
                    break;
                }
            }
            // The text of each edit box is set, so one outside the four text groups is blanked,
            // while its visibility is left alone.
            RaSetBoxText(box, text);
            if (group == GROUP_TITLE || group == GROUP_USERS || group == GROUP_RATE || group == GROUP_EPISODE)
                box->Show(shown);
        }
        else if (MButton *button = RaControlAs<MButton>(control))
        {
            // Page 1 is the lowest, so there is nothing before it. The next button stays enabled
            // because the frame does not know the last page.
            if (id == ID_PREV)
                button->Enable(store && store->GetPage() > 1);
            else if (id == ID_NEXT)
                button->Enable(true);
        }
        else if (MStatic *marker = RaControlAs<MStatic>(control))
        {
            switch (group)
            {
            case GROUP_LOCK:
                SetBlink(marker, shown && slot->bLocked);
                break;
            case GROUP_WAITING:
                marker->Show(shown && slot->bWaiting);
                break;
            case GROUP_TEAM:
                if (shown)
                    SetPicture(marker, slot->bTeam ? 1 : 0);
                marker->Show(shown);
                break;
            case GROUP_STATUS:
                // Frame 2 marks an episode that is not offered and frame 0 an open room. Another
                // status leaves the frame as it is.
                if (shown && slot->nStatus == STATUS_NOT_OFFERED)
                    SetPicture(marker, 2);
                else if (shown && slot->nStatus == STATUS_OPEN)
                    SetPicture(marker, 0);
                marker->Show(shown);
                break;
            case GROUP_DECORATION:
                marker->Show(shown);
                break;
            case GROUP_HARDER:
            case GROUP_EASIER:
                // Both markers go off first and at most one comes on, in an open room only. A
                // level gap of 2 or more starts the harder marker, -2 or less the easier one, and
                // -1 to 1 neither.
                SetBlink(marker, false);
                if (shown && slot->nStatus == STATUS_OPEN)
                    SetBlink(marker, group == GROUP_HARDER ? slot->nLevelGap >= 2 : slot->nLevelGap <= -2);
                break;
            default:
                break;
            }
        }
    }
    if (m_bNotice)
    {
        const std::string text = GetLocaleStringEx(TEXT_NOTICE, nullptr, NO_LINE_BREAKS, 1);
        UICallRaCAlmMsgMgrAddAlmMsg(NOTICE_TYPE, 0, "", text.c_str(), "", NOTICE_MS, 0, nullptr, nullptr, 0);
        // OnShow runs after each change to the page, so the flag is cleared here to keep the
        // notice from being repeated.
        m_bNotice = 0;
    }
}

// The edges belong to the boxes. The point (300, 200) lies in column 1 (259 to 433) and row 1 (168
// to 324), which gives 1 * 3 + 1 = 4. A point in a gap, such as x = 240, gives -1.
int RaCGameEpisodeLobbyFrame::HitTestSlot(const POINT &pt)
{
    static constexpr int32_t COLUMNS[3][2] = {{51, 225}, {259, 433}, {467, 641}};
    static constexpr int32_t ROWS[2][2] = {{3, 159}, {168, 324}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            if (pt.x >= COLUMNS[column][0] && pt.x <= COLUMNS[column][1] && pt.y >= ROWS[row][0] &&
                pt.y <= ROWS[row][1])
                return row * 3 + column;
    return -1;
}

std::optional<uint32_t> RaCGameEpisodeLobbyFrame::HitTestRoom(const POINT &pt) const
{
    return RoomOfSlot(HitTestSlot(pt));
}

// Without an error window nothing is shown; the callers refuse the action all the same.
void RaCGameEpisodeLobbyFrame::ShowError(int kind)
{
    if (RaCFrameCommon *error = RaFindRootFrame(this, "RaCGameError1Frame"))
        UICallRaCGameError1FrameShowError(error, kind);
}

// Judges the room in m_SelectedRoom, so the selection has to be set first. With a rate of 1.5 and
// an entry cost of 20 the player needs 30 calories: exactly 30 passes, less brings the error box.
// A missing play state or room record refuses without a box.
bool RaCGameEpisodeLobbyFrame::CheckEnterCalories()
{
    const auto *play = static_cast<const RaMYAVATARINFO *>(UISlot(SLOT_MY_PLAY_STATE));
    const RaCRoomData *store = Store();
    const RaROOMRECORD *room = m_SelectedRoom && store ? store->FindRoom(*m_SelectedRoom) : nullptr;
    if (!play || !room)
        return false;
    const float needed = play->fPcConsumeRate * room->fCalorieEnter;
    if (needed <= play->fCurCalorie)
        return true;
    ShowError(ERROR_CALORIES);
    return false;
}

// The point must not be null. A click that is dropped or answered with the no-episode box returns
// true at once and leaves the selection unchanged; other clicks go on to the base class.
bool RaCGameEpisodeLobbyFrame::OnLButtonDown(const POINT *pt)
{
    const std::optional<uint32_t> room = HitTestRoom(*pt);
    RaCRoomData *store = Store();
    // One lobby request at a time: a click while one is out is dropped whole.
    if (!store || !store->GetIdle())
        return true;
    if (m_nOfferedCount <= 0)
    {
        ShowError(ERROR_NO_EPISODE);
        return true;
    }
    // Set before the checks because CheckEnterCalories reads it. It stays set when the room cannot
    // be joined, and a click outside the boxes clears it.
    m_SelectedRoom = room;
    if (room && store->HasRoom(*room) && store->IsRoomOpen(*room) && CheckEnterCalories())
    {
        if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        {
            // The gate closes before the request goes out, and only when there is a sender, as
            // without a request no answer would open it again.
            store->SetIdle(0);
            sender->SendLobbyReserveJoinRoomReq(*room);
        }
    }
    OnShow();
    return RaCFrameCommon::OnLButtonDown(pt);
}

bool RaCGameEpisodeLobbyFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    const int32_t id = sender ? sender->GetControlID() : 0;
    if (code == NOTIFY_CLICK && (id == ID_PREV || id == ID_NEXT) && RaControlAs<MButton>(sender))
    {
        PlayUISound(UI_SOUND_OK);
        RaCRoomData *store = Store();
        if (store && store->GetIdle())
        {
            // The server's page number is bounded here; the client sets no upper page itself.
            const int64_t current = store->GetPage();
            // Worked out in 64 bits so that adding 1 to the largest page number cannot overflow.
            // From page 3 this gives 2 or 4; going back from page 1 asks for page 1.
            const int64_t page =
                id == ID_PREV ? std::max<int64_t>(current - 1, 1) : std::min<int64_t>(current + 1, INT32_MAX);
            if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
            {
                store->SetIdle(0);
                // The store's own page number is not changed here.
                requests->SendLobbySelectPageReq(static_cast<int>(page));
            }
            ClearRoomSelection();
        }
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

// An index outside the boxes is moved to the nearest one: -1 gives slot 0 and 9 gives slot 5.
const RaCGameEpisodeLobbyFrame::Slot &RaCGameEpisodeLobbyFrame::GetSlot(int index) const
{
    return m_Slots[std::clamp(index, 0, int(SLOTS) - 1)];
}

const std::vector<uint32_t> &RaCGameEpisodeLobbyFrame::GetRooms() const
{
    return m_Rooms;
}

std::optional<uint32_t> RaCGameEpisodeLobbyFrame::GetSelectedRoom() const
{
    return m_SelectedRoom;
}

size_t RaCGameEpisodeLobbyFrame::GetBlinkCount() const
{
    return m_Blinking.GetCount();
}
