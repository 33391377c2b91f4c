// RaCClubData: the one picture of the player's club that every club screen reads - the club's
// record, the player's rank in it, the members with their on-line state, the closing reservation
// and the club board's address. The club process writes into it from the community server's
// messages; after most changes it asks the registered club frame to update itself (the screen-call
// row RaCGameClubFrame::Refresh). One instance, made by the in-game control's start and reached
// through GetSingletonPtr. The records are the server's bytes: names need not end inside their
// fields, and counts and ids of any value are compared, never used as sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class RaCFrameCommon;

#pragma pack(push, 4)
// The club's information record as the community messages carry it (84 bytes). Its initial values
// are those of a record without a club.
struct RaSGuildInfo
{
    int64_t guildId = 0;
    int32_t level = 0;
    int32_t score = 0;
    char16_t name[14] = {}; // at most 13 characters and the terminator
    int32_t reserved44 = 0;
    int32_t closeDate = 0; // nonzero while the club's closing is reserved
    int32_t markId = -1;
    int32_t maxMembers = 0;
    int32_t memoCount = 0;
    int32_t maxMemos = 0;
    int32_t captainId = -1;
    int32_t reserved72 = -1;
    int32_t reserved76 = -1;
    uint32_t boardSerial = 0xFFFFFFFFu;
};

// One member as the community messages carry it (116 bytes).
struct RaSGuildMember
{
    int64_t guildId;
    int32_t reserved8;
    uint8_t rank; // 0 captain, 1 sub-captain, 2 member
    uint8_t reserved13[3];
    int32_t reserved16;
    int32_t reserved20;
    int32_t idChar;
    int32_t phone;
    char16_t name[33];
    uint16_t reserved98;
    int32_t online;
    int32_t reserved104[3];
};
#pragma pack(pop)
static_assert(sizeof(RaSGuildInfo) == 84);
static_assert(offsetof(RaSGuildInfo, name) == 16);
static_assert(offsetof(RaSGuildInfo, closeDate) == 48);
static_assert(offsetof(RaSGuildInfo, maxMembers) == 56);
static_assert(offsetof(RaSGuildInfo, captainId) == 68);
static_assert(offsetof(RaSGuildInfo, boardSerial) == 80);
static_assert(sizeof(RaSGuildMember) == 116);
static_assert(offsetof(RaSGuildMember, rank) == 12);
static_assert(offsetof(RaSGuildMember, idChar) == 24);
static_assert(offsetof(RaSGuildMember, phone) == 28);
static_assert(offsetof(RaSGuildMember, name) == 32);
static_assert(offsetof(RaSGuildMember, online) == 100);

class RaCClubData
{
  public:
    enum
    {
        RANK_CAPTAIN = 0,
        RANK_SUB_CAPTAIN = 1,
        RANK_MEMBER = 2,
        NAME_BYTES = 25,        // names shown: 24 bytes and the terminator
        NOTICE_NAME_BYTES = 32, // names in the on-line notices: 31 bytes
    };
    static constexpr uint32_t NOTICE_BLUE = 0xFF0000FF;
    static constexpr const char *BOARD_ADDRESS_FILE = "BBSURL";

    RaCClubData();
    ~RaCClubData();
    RaCClubData(const RaCClubData &) = delete;
    RaCClubData &operator=(const RaCClubData &) = delete;

    // The living instance; null when there is none.
    static RaCClubData *GetSingletonPtr();

    void SetClubFrame(RaCFrameCommon *frame);
    RaCFrameCommon *GetClubFrame() const;
    // The received record, copied (its name ends inside its field here).
    void SetGuildInfo(const RaSGuildInfo &info);
    const RaSGuildInfo &GetGuildInfo() const;
    // The members in the order sent; no update.
    void SetMembers(const std::vector<RaSGuildMember> &members);
    void ClearMembers();
    // Appended unless the club is full; the frame updates either way.
    void AddMember(const RaSGuildMember &member);
    void RemoveMember(int idChar);
    bool IsFull() const;
    bool IsMember(int idChar) const;
    const RaSGuildMember *GetMemberAt(int index) const;
    int GetMemberCount() const;
    // The member's name, at most 24 bytes; empty when no member has the id.
    std::string GetMemberName(int idChar) const;
    // The club's name, at most 24 bytes.
    std::string GetClubName() const;
    // The UTF-16 name of units units (it need not end inside them), at most 13 characters kept.
    void SetClubName(const char16_t *name, int units);
    std::string GetScoreText() const;
    void SetScore(int score);
    void SetLevel(int level, int maxMembers, int maxMemos);
    void SetMemoCount(int count);
    void IncrementMemoCount();
    // Negative when the server reports more memos used than allowed.
    int GetRemainingMemos() const;
    // The captains become members (the player too, when it was one), the new captain captain.
    void ChangeCaptain(int myId, int newCaptainId);
    // Notes the member's arrival or leaving in every chat log (texts 658 and 659, blue), then
    // updates the frame only while it is shown.
    void SetMemberOnline(int idChar, int online);
    int GetCloseReserved() const;
    void SetCloseReserved(int reserved);
    // The first word of "BBSURL" in the working folder, at most 1027 characters; empty without one.
    void LoadBoardAddress();
    const std::string &GetBoardAddress() const;

    // The player's character id and rank in the club. Until the first club message they read as
    // no character and the fewest rights.
    int32_t myCharId = -1;
    int32_t myRank = RANK_MEMBER;

  private:
    void Refresh() const;

    RaCFrameCommon *m_pClubFrame;
    RaSGuildInfo m_Info;
    std::vector<RaSGuildMember> m_Members;
    int32_t m_bCloseReserved;
    std::string m_BoardAddress;

    static RaCClubData *s_pInstance;
};
