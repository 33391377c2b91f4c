// RaCRoomData: the one store under the episode lobby and the waiting room. It keeps the rooms of
// the lobby page on view (in the waiting room, the player's own room only), the episodes the lobby
// offers, the lobby's room limit, episode and page, and the idle flag that lets one lobby or
// waiting-room request out at a time. The in-game control makes the one instance through its
// screen-call entry; the processes and the lobby frames reach it through GetSingletonPtr.
//
// Room records are owned: each is wiped (the password is the protocol's clear text) before it is
// freed. Passwords are never logged.
#pragma once

#include "RaLobbyRecords.h"
#include "VaCSingleton.h"

#include "SBMSGPlainRecords.h"
#include "WQMsgList.h"

#include <cstdint>
#include <vector>

class RaCRoomData : public VaCSingleton<RaCRoomData>
{
  public:
    enum
    {
        STATUS_OPEN = 1,
        STATUS_NOT_OFFERED = 2,
        HELP_ROOM_NOT_OPEN = 404,
        PASSWORD_BYTES = 8, // the room password editor takes 8 characters
        SLOT_MY_DISPLAY_INFO = 6
    };
    typedef WQMsgList<SBMSG::EPISODE_INFO> EpisodeList;
    typedef WQMsgList<SBMSG::ROOM_INFO> RoomInfoList;

    RaCRoomData();
    ~RaCRoomData() override;
    RaCRoomData(const RaCRoomData &) = delete;
    RaCRoomData &operator=(const RaCRoomData &) = delete;

    // Page and max rooms 0, the idle flag set, no episodes, no rooms.
    void Reset();
    // Deletes every room record.
    void ClearRooms();
    // Appends the record, which the store owns from here on (null is ignored).
    void AddRoom(RaROOMRECORD *record);
    // Copies the record over the stored one of its serial; nothing when none has it.
    void UpdateRoom(const RaROOMRECORD &record);
    // The first record of the serial, null when none.
    RaROOMRECORD *FindRoom(uint32_t room) const;
    bool HasRoom(uint32_t room) const;
    // True when the room's status is open; otherwise asks for help page 404 and answers false.
    bool IsRoomOpen(uint32_t room) const;
    // The room's episode type, 0 without the room.
    int GetRoomEpisode(uint32_t room) const;
    // The title of the room (at most 40 bytes of the text are kept); nothing without the room.
    void SetRoomTitle(uint32_t room, const char *title);
    // The offered episodes, copied (a null list empties them).
    void SetEpisodeList(const EpisodeList *episodes);
    const EpisodeList &GetEpisodeList() const;
    // Whether the lobby offers the episode type.
    bool IsEpisodeOffered(int episodeType) const;

    // The lobby entry: Reset, then the room limit, the offered episodes and the lobby's episode.
    void SetLobby(const EpisodeList *episodes, int maxRooms, int episode);
    // The waiting room's notice: the player's room becomes the only record (title within 40 bytes,
    // password cut to 8, locked when one is left) and its episode type the store's episode.
    void SetCurrentRoom(const RaROOMRECORD &room);
    // A lobby room's record: status 2 when its episode is not offered; the level gap from the
    // episode table and the player's display record (slot 6) when both are at hand.
    void MakeRoomRecord(const SBMSG::ROOM_INFO &info, RaROOMRECORD *record) const;
    // The page's rooms in server order in place of the ones held; one room's change.
    void SetPageRooms(const RoomInfoList *rooms);
    void UpdateRoomInfo(const SBMSG::ROOM_INFO &info);

    int GetIdle() const;
    void SetIdle(int idle);
    uint32_t GetMaxRooms() const;
    int GetEpisode() const;
    void SetEpisode(int episode);
    int GetPage() const;
    void SetPage(int page);
    size_t GetRoomCount() const;
    RaROOMRECORD *GetRoomAt(size_t index) const;

    // A new record as the store makes one: zeros, waiting 1, both calorie figures 1.0.
    static void InitRecord(RaROOMRECORD *record);
    // Told of each record's bytes after they are wiped and before they are freed (tests only).
    static void (*s_pfnRecordFreed)(const RaROOMRECORD *record);

  private:
    void DeleteRecord(RaROOMRECORD *record);

    uint32_t m_nMaxRooms = 0;
    int m_nEpisode = 0;
    int m_nPage = 0;
    EpisodeList m_Episodes;
    std::vector<RaROOMRECORD *> m_Rooms; // owned
    int m_bIdle = 1;
};
