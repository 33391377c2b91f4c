/*
 * Owns the room records behind the lobby and the waiting room, together with the offered episodes
 * and the page state. SetLobby prepares the store, then SetPageRooms fills it and UpdateRoomInfo
 * changes single rooms. Both build records through MakeRoomRecord, whose status depends on the
 * offered episodes, so the episode list has to be in place before the rooms arrive. Records are
 * freed through DeleteRecord, which wipes them first; a pointer from FindRoom or GetRoomAt lasts
 * only until the rooms are next cleared.
 */
#include "RaCRoomData.h"

#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCUIMgr.h"
#include "RaGameAPI.h"
#include "RaGameText.h"

#include <cstring>

void (*RaCRoomData::s_pfnRecordFreed)(const RaROOMRECORD *record) = nullptr;

namespace
{
enum
{
    TITLE_WIDTH = 20 // a lobby room's title: 20 bytes, a longer one ends in "..."
};

// The player's display record (UI object slot 6), null while none is published.
const RaAVATARINFO *MyDisplayInfo()
{
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? static_cast<const RaAVATARINFO *>(ui->GetUIObjectSlotValue(RaCRoomData::SLOT_MY_DISPLAY_INFO))
              : nullptr;
}

// Copies at most max bytes of the text (never half a character, never past its field) and ends it.
void CopyNarrow(const char *text, size_t field, size_t max, char *out)
{
    // strnlen keeps the read inside the source field even when no terminator is there. memmove
    // allows the text and out to overlap, as when a record's own title is handed back to
    // SetRoomTitle. The out buffer needs max + 1 bytes.
    const size_t length = FitBytes(text, strnlen(text, field), max);
    std::memmove(out, text, length);
    out[length] = '\0';
}
} // namespace

RaCRoomData::RaCRoomData() = default;

RaCRoomData::~RaCRoomData()
{
    ClearRooms();
}

void RaCRoomData::InitRecord(RaROOMRECORD *record)
{
    // The record has to stay plain data: a member with a constructor would be broken by this
    // memset and by the wipe in DeleteRecord.
    std::memset(record, 0, sizeof(*record));
    record->bWaiting = 1;
    record->fCalorieEnter = 1.0f;
    record->fCalorieConsume = 1.0f;
}

void RaCRoomData::DeleteRecord(RaROOMRECORD *record)
{
    RaWipeSecret(record, sizeof(*record));
    if (s_pfnRecordFreed)
        s_pfnRecordFreed(record);
    delete record;
}

// m_nEpisode is left as it is; SetLobby and SetCurrentRoom replace it themselves.
void RaCRoomData::Reset()
{
    m_nPage = 0;
    m_nMaxRooms = 0;
    m_bIdle = 1;
    m_Episodes.clear();
    ClearRooms();
}

void RaCRoomData::ClearRooms()
{
    for (RaROOMRECORD *record : m_Rooms)
        DeleteRecord(record);
    m_Rooms.clear();
}

void RaCRoomData::AddRoom(RaROOMRECORD *record)
{
    if (record)
        m_Rooms.push_back(record);
}

void RaCRoomData::UpdateRoom(const RaROOMRECORD &record)
{
    // The record is overwritten in place, so pointers to the stored one stay valid. The argument
    // may be that very record, and then there is nothing to copy.
    if (RaROOMRECORD *stored = FindRoom(record.snRoom))
        if (stored != &record)
            *stored = record;
}

RaROOMRECORD *RaCRoomData::FindRoom(uint32_t room) const
{
    for (RaROOMRECORD *record : m_Rooms)
        if (record->snRoom == room)
            return record;
    return nullptr;
}

bool RaCRoomData::HasRoom(uint32_t room) const
{
    return FindRoom(room) != nullptr;
}

bool RaCRoomData::IsRoomOpen(uint32_t room) const
{
    const RaROOMRECORD *record = FindRoom(room);
    if (record && record->nStatus == STATUS_OPEN)
        return true;
    // An unknown room ends here as well as a known one that is not open. HasRoom is the question
    // without a visible effect.
    ShowGameHelp(HELP_ROOM_NOT_OPEN);
    return false;
}

int RaCRoomData::GetRoomEpisode(uint32_t room) const
{
    const RaROOMRECORD *record = FindRoom(room);
    return record ? record->idEpisodeType : 0;
}

void RaCRoomData::SetRoomTitle(uint32_t room, const char *title)
{
    RaROOMRECORD *record = FindRoom(room);
    if (record && title)
        CopyNarrow(title, sizeof(record->szTitle), sizeof(record->szTitle) - 1, record->szTitle);
}

void RaCRoomData::SetEpisodeList(const EpisodeList *episodes)
{
    // Given the store's own list, the clear below would empty the source before it was copied.
    if (episodes == &m_Episodes)
        return;
    m_Episodes.clear();
    if (episodes)
        m_Episodes.assign(episodes->begin(), episodes->end());
}

const RaCRoomData::EpisodeList &RaCRoomData::GetEpisodeList() const
{
    return m_Episodes;
}

bool RaCRoomData::IsEpisodeOffered(int episodeType) const
{
    for (const SBMSG::EPISODE_INFO &episode : m_Episodes)
        if (episode.epTypeId == episodeType)
            return true;
    return false;
}

void RaCRoomData::SetLobby(const EpisodeList *episodes, int maxRooms, int episode)
{
    // The list may be the store's own (a caller handing back GetEpisodeList): copied before Reset.
    const EpisodeList offered = episodes ? *episodes : EpisodeList();
    Reset();
    // The cast keeps the low 16 bits of the limit, so 65537 would become 1.
    m_nMaxRooms = static_cast<uint16_t>(maxRooms);
    SetEpisodeList(&offered);
    m_nEpisode = episode;
}

void RaCRoomData::SetCurrentRoom(const RaROOMRECORD &room)
{
    // Only the fields copied below are carried over. The status stays 0 from InitRecord, so
    // IsRoomOpen answers false for this room, and the user counts and level gap stay 0 too.
    auto *record = new RaROOMRECORD;
    InitRecord(record);
    record->snRoom = room.snRoom;
    CopyNarrow(room.szTitle, sizeof(room.szTitle), sizeof(record->szTitle) - 1, record->szTitle);
    CopyNarrow(room.szPassword, sizeof(room.szPassword), PASSWORD_BYTES, record->szPassword);
    // Judged by the copy just made, not by the bSecret of the given room.
    record->bSecret = record->szPassword[0] ? 1 : 0;
    record->idEpisodeType = room.idEpisodeType;
    record->cntTeam = room.cntTeam;
    record->clearRate = room.clearRate;
    // The given record may be one of the store's own, which ClearRooms frees: copied first.
    ClearRooms();
    AddRoom(record);
    m_nEpisode = record->idEpisodeType;
}

void RaCRoomData::MakeRoomRecord(const SBMSG::ROOM_INFO &info, RaROOMRECORD *record) const
{
    InitRecord(record);
    uint32_t serial = 0;
    // Copied as bytes, so the field's alignment in the message does not matter.
    std::memcpy(&serial, info.snRoom, sizeof(serial));
    record->snRoom = serial;
    // The wire title need not end inside its field.
    char16_t title[sizeof(info.title) / sizeof(info.title[0]) + 1] = {};
    // The buffer is one unit longer than the wire field and zeroed, so a title that fills the
    // field still ends in a terminator.
    std::memcpy(title, info.title, sizeof(info.title));
    WideToMultiEllipsis(title, record->szTitle, sizeof(record->szTitle), TITLE_WIDTH);
    // An episode the lobby does not offer overrides the server's status, so such a room cannot
    // pass IsRoomOpen.
    record->nStatus = IsEpisodeOffered(info.idEpisodeType) ? int32_t(info.status) : int32_t(STATUS_NOT_OFFERED);
    record->bSecret = info.bPassWord;
    record->cntMaxUser = info.cntMaxUser;
    record->cntCurrentUser = info.cntCurrentUser;
    record->idEpisodeType = info.idEpisodeType;
    record->clearRate = info.clearRate;
    record->cntTeam = info.cntTeam;
    record->bWaiting = info.bWaiting;
    record->fCalorieEnter = info.scheduleCalorieEnter;
    record->fCalorieConsume = info.scheduleCalorieConsume;
    const RaAVATARINFO *me = MyDisplayInfo();
    const RaEpisode *episode = g_RaCEnvDB.FindEpisode(info.idEpisodeType);
    // Positive when the episode is above the player: level 12 against level 9 gives 3. With either
    // record absent the gap stays 0.
    if (me && episode)
        record->nLevelGap = episode->nLevel - me->nLevel;
}

void RaCRoomData::SetPageRooms(const RoomInfoList *rooms)
{
    // Cleared before the null check, so a null list empties the page.
    ClearRooms();
    if (!rooms)
        return;
    for (const SBMSG::ROOM_INFO &info : *rooms)
    {
        auto *record = new RaROOMRECORD;
        MakeRoomRecord(info, record);
        AddRoom(record);
    }
}

void RaCRoomData::UpdateRoomInfo(const SBMSG::ROOM_INFO &info)
{
    RaROOMRECORD record;
    // The record is built anew, so a field MakeRoomRecord does not fill, such as the password,
    // returns to its initial value in the stored room. A room that is not held is not added.
    MakeRoomRecord(info, &record);
    UpdateRoom(record);
}

int RaCRoomData::GetIdle() const
{
    return m_bIdle;
}

void RaCRoomData::SetIdle(int idle)
{
    m_bIdle = idle;
}

uint32_t RaCRoomData::GetMaxRooms() const
{
    return m_nMaxRooms;
}

int RaCRoomData::GetEpisode() const
{
    return m_nEpisode;
}

void RaCRoomData::SetEpisode(int episode)
{
    m_nEpisode = episode;
}

int RaCRoomData::GetPage() const
{
    return m_nPage;
}

void RaCRoomData::SetPage(int page)
{
    m_nPage = page;
}

size_t RaCRoomData::GetRoomCount() const
{
    return m_Rooms.size();
}

RaROOMRECORD *RaCRoomData::GetRoomAt(size_t index) const
{
    return index < m_Rooms.size() ? m_Rooms[index] : nullptr;
}
