// RaCPhoneBook: the client's copy of the player's community data - the friends, the call history,
// the block list, the saved memo box, the memos that arrived while the player was away and the
// special phone numbers of the table file. It owns no window: after a change it asks the registered
// phone window to redraw (the screen-call row RaCGamePhoneFrame::Refresh). One instance, made by the
// in-game control's start and reached through GetSingletonPtr. The records are the community
// server's, kept by value in their received bytes; their UTF-16 names and texts need not end inside
// their fields, and limits, counts and ids of any value are compared, never used as sizes.
#pragma once

#include "SbMsgRecords.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class RaCFrameCommon;
class DecryptManager;

// One special phone number of "SPECIAL_PHONE.clt", in the layout the phone's readers take it in:
// the friends process reads the kind at byte 70.
#pragma pack(push, 2)
struct RaSSpecialPhone
{
    int32_t number;    // the number to dial; the key
    char16_t name[33]; // at most 32 characters and the terminator
    int32_t kind;      // 1 a special call at once, 2 a paid one after a confirmation
    int32_t price;     // kind 2: the price in money
};
#pragma pack(pop)
static_assert(offsetof(RaSSpecialPhone, number) == 0);
static_assert(offsetof(RaSSpecialPhone, name) == 4);
static_assert(offsetof(RaSSpecialPhone, kind) == 70);
static_assert(offsetof(RaSSpecialPhone, price) == 74);
static_assert(sizeof(RaSSpecialPhone) == 78);

class RaCPhoneBook
{
  public:
    enum
    {
        CALL_RECORD_CAP = 20,
        DENY_CAP = 10,
        NO_LIMIT_YET = -1,
        NO_PHONE = -1
    };
    static constexpr uint32_t NOTICE_BLUE = 0x0000FF;
    static constexpr const char *SPECIAL_PHONE_FILE = "SPECIAL_PHONE.clt";

    RaCPhoneBook();
    ~RaCPhoneBook();
    RaCPhoneBook(const RaCPhoneBook &) = delete;
    RaCPhoneBook &operator=(const RaCPhoneBook &) = delete;

    // The living instance; null when there is none.
    static RaCPhoneBook *GetSingletonPtr();

    // Limits unknown (-1), no caller, no window, every list empty.
    void Reset();
    // The phone window asked to redraw (null: none).
    void SetPhoneWindow(RaCFrameCommon *window);
    RaCFrameCommon *GetPhoneWindow() const;

    // Rereads the special phones from the table archive; 1 when the table was read whole, 0 for a
    // missing archive, entry or decipher (no phones) and for a table that ends within its records
    // (the records before the damage are kept, one logged line).
    int LoadSpecialPhones();
    // The same read of deciphered bytes.
    int ReadSpecialPhones(DecryptManager &data);

    // The received lists, copied in their order; no cap is applied.
    void SetFriendList(const std::list<SBMSG::FRIEND_INFO> &list);
    void SetCallList(const std::list<SBMSG::CALL_INFO> &list);
    void SetDenyList(const std::list<SBMSG::CALL_INFO> &list);
    // Both memo lists emptied, then each memo put at the front of the saved memos (saved byte set)
    // or of the pending ones, so that each list is in the reverse order of the message.
    void SetMemoLists(const std::list<SBMSG::MEMO_INFO> &list);
    // The server's memo and friend limits; the shown friend rows depend on the friend limit.
    void SetListLimits(int memoLimit, int friendLimit);
    // The new friend limit: the window redrawn and its list scrolled back to the top.
    void SetFriendLimit(int friendLimit);
    void SetMyPhoneNumber(int number);
    // The phone window's call state.
    void SetPhoneState(int state);
    void SetCurrentCaller(int number);
    int GetCurrentCaller() const;

    void AddFriend(const SBMSG::FRIEND_INFO &record);
    void RemoveFriend(int idChar);
    void ClearFriends();
    // Notes the friend's arrival or leaving in every chat log (texts 710 and 711, blue), then
    // stores it.
    void SetFriendOnline(int idChar, int online);
    // The newest first; the oldest goes beyond the cap.
    void AddCallRecord(const SBMSG::CALL_INFO &record);
    void RemoveCallRecord(int idLow, int idHigh);
    void ClearCallRecords();
    // Dropped when the block list is full.
    void AddDenyRecord(const SBMSG::CALL_INFO &record);
    void RemoveDenyRecord(int idChar);
    void ClearDenyRecords();
    // Dropped when the memo box is full (or its limit unknown).
    void AddSavedMemo(const SBMSG::MEMO_INFO &record);
    void RemoveSavedMemo(int idLow, int idHigh);
    void ClearSavedMemos();
    const std::vector<SBMSG::MEMO_INFO> &GetPendingMemos() const;
    // Once the memos are shown; the phone window does not show them, so no redraw.
    void ClearPendingMemos();

    // The record at the index in list order; null outside the list.
    const SBMSG::CALL_INFO *GetCallRecord(int index) const;
    const SBMSG::MEMO_INFO *GetSavedMemo(int index) const;
    const SBMSG::MEMO_INFO *GetPendingMemo(int index) const;
    const SBMSG::FRIEND_INFO *GetFriend(int index) const;
    const SBMSG::CALL_INFO *GetDenyRecord(int index) const;
    const RaSSpecialPhone *GetSpecialPhone(int index) const;
    const RaSSpecialPhone *FindSpecialPhone(int number) const;
    // The index of the friend, -1 when the character is none.
    int FindFriendIndex(int idChar) const;
    // The friend's phone number; -1 when the character is not a friend.
    int GetFriendPhone(int idChar) const;
    int IsFriend(int idChar) const;
    int IsDenied(int idChar) const;
    // Whether a block-list record holds the number (the club invite is by number).
    int IsDeniedPhone(int phone) const;
    int CanSaveMemo() const;
    int CanAddFriend() const;
    int CanAddDeny() const;

    int GetCallRecordCount() const;
    int GetSavedMemoCount() const;
    int GetPendingMemoCount() const;
    int GetDenyCount() const;
    int GetFriendCount() const;
    int GetSpecialPhoneCount() const;
    int GetFriendLimit() const;
    int GetMemoLimit() const;
    // The smaller of the friend limit and the friend count: -1 while the limit is unknown, so the
    // window shows no rows.
    int GetShownFriendCount() const;

    static std::string FormatPhoneNumber(int number);
    static std::string FormatPhoneDigits(int number);
    // The empty memo: status bytes 0, sender id and phone -1, id, name and text zero.
    static void InitMemoInfo(SBMSG::MEMO_INFO &memo);

  private:
    void Redraw() const;

    std::vector<SBMSG::CALL_INFO> m_CallRecords;
    std::vector<RaSSpecialPhone> m_SpecialPhones;
    std::vector<SBMSG::CALL_INFO> m_DenyRecords;
    std::vector<SBMSG::MEMO_INFO> m_SavedMemos;
    std::vector<SBMSG::MEMO_INFO> m_PendingMemos;
    std::vector<SBMSG::FRIEND_INFO> m_Friends;
    int32_t m_nCallRecordCap;
    int32_t m_nDenyCap;
    int32_t m_nMemoLimit;
    int32_t m_nFriendLimit;
    RaCFrameCommon *m_pPhoneWindow;
    int32_t m_nCurrentCaller;

    static RaCPhoneBook *s_pInstance;
};
