/*
 * Holds the phone's lists in memory: friends, call history, denied callers, saved and pending
 * memos, and the special numbers read from a table. The Set calls replace a list whole and without
 * checking its size, while the Add and Remove calls change one record and put new ones at the
 * front. Changes to the shown lists end in Redraw, which refreshes the phone window if one is set.
 * Friends and saved memos can be added one by one only after their limits have come, so
 * SetListLimits has to run before AddFriend or AddSavedMemo has an effect.
 */
#include "RaCPhoneBook.h"

#include "RaCGameEngine.h"
#include "RaCLocaleString.h"
#include "RaCTableReader.h"
#include "RaCUIEventProcess.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaPhoneNumber.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include "DecryptManager.h"
#include "KoLogger3.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
enum
{
    TEXT_FRIEND_ONLINE = 710,
    TEXT_FRIEND_OFFLINE = 711,
    NOTICE_NAME_BYTES = 25 // the friend's name in the notices: 24 bytes and the terminator
};

// The 64-bit ids travel in the screen calls as their two 32-bit halves.
bool SameId(int64_t id, int low, int high)
{
    // Both sides are compared unsigned, so a half that arrives negative still matches: the id
    // 0x1FFFFFFFF travels as low -1 and high 1.
    const auto bits = static_cast<uint64_t>(id);
    return static_cast<uint32_t>(bits) == static_cast<uint32_t>(low) &&
           static_cast<uint32_t>(bits >> 32) == static_cast<uint32_t>(high);
}

// An index below zero or past the end gives null. The pointer goes into the vector itself, so it
// holds only until that list next changes.
template <class T> const T *At(const std::vector<T> &list, int index)
{
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

// Takes off the first match only; a second record with the same key stays. The result tells the
// caller whether anything changed and a redraw is due.
template <class T, class Match> bool RemoveFirst(std::vector<T> &list, Match match)
{
    auto it = std::find_if(list.begin(), list.end(), match);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// The count is outside input: compared as a wider number, never as the limit's size.
bool Below(size_t count, int32_t limit)
{
    // A limit of -1 admits nothing, since 0 < -1 is false; converted to size_t it would become
    // huge and admit everything.
    return static_cast<int64_t>(count) < static_cast<int64_t>(limit);
}
} // namespace

RaCPhoneBook *RaCPhoneBook::s_pInstance = nullptr;

RaCPhoneBook::RaCPhoneBook()
{
    Reset();
    s_pInstance = this;
}

RaCPhoneBook::~RaCPhoneBook()
{
    // If a newer phone book has taken the pointer over, the end of an older one must not clear it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

RaCPhoneBook *RaCPhoneBook::GetSingletonPtr()
{
    return s_pInstance;
}

// Also drops the window, so nothing is shown until SetPhoneWindow is called again. The two limits
// go back to "not yet known", which makes CanAddFriend and CanSaveMemo refuse; the call and deny
// caps apply at once.
void RaCPhoneBook::Reset()
{
    m_nMemoLimit = NO_LIMIT_YET;
    m_nFriendLimit = NO_LIMIT_YET;
    m_nCurrentCaller = NO_PHONE;
    m_pPhoneWindow = nullptr;
    m_nCallRecordCap = CALL_RECORD_CAP;
    m_nDenyCap = DENY_CAP;
    m_CallRecords.clear();
    m_SpecialPhones.clear();
    m_DenyRecords.clear();
    m_SavedMemos.clear();
    m_PendingMemos.clear();
    m_Friends.clear();
}

// The window is not owned here. It has to stay alive until another one or null is set, because
// every Redraw uses the pointer. Setting it does not draw anything.
void RaCPhoneBook::SetPhoneWindow(RaCFrameCommon *window)
{
    m_pPhoneWindow = window;
}

RaCFrameCommon *RaCPhoneBook::GetPhoneWindow() const
{
    return m_pPhoneWindow;
}

void RaCPhoneBook::Redraw() const
{
    if (m_pPhoneWindow)
        UICallRaCGamePhoneFrameRefresh(m_pPhoneWindow);
}

int RaCPhoneBook::LoadSpecialPhones()
{
    // Emptied before the file is opened, so a failed load leaves no special phones instead of the
    // earlier ones.
    m_SpecialPhones.clear();
    KoCIRD *archive = GetIRD(RAIRD_CLT);
    DecryptManager data;
    if (!archive || !RaCTableReader::Decipher(archive, SPECIAL_PHONE_FILE, data))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("%s is missing or cannot be deciphered; no special phones\n", SPECIAL_PHONE_FILE);
        return 0;
    }
    return ReadSpecialPhones(data);
}

int RaCPhoneBook::ReadSpecialPhones(DecryptManager &data)
{
    m_SpecialPhones.clear();
    // The table's count is outside input: the reader stops at the first record that does not fit
    // the data left (logging it), and only whole records are kept.
    RaCTableReader table(data, SPECIAL_PHONE_FILE);
    return table.ReadRows([this](RaCTableReader &row, int32_t) {
        RaSSpecialPhone phone = {};
        char16_t name[std::size(phone.name)] = {};
        // The reads follow the order of the fields in the record: number, name, kind, price.
        // Swapping two of them would misread the rest of the table.
        phone.number = row.Int();
        row.Text(name);
        phone.kind = row.Int();
        phone.price = row.Int();
        // Tested once after all four reads, so a record cut short anywhere is dropped before it
        // reaches the list.
        if (!row.IsGood())
            return;
        // The name is copied as raw bytes, which fills phone.name exactly as long as its
        // characters are two bytes wide like char16_t.
        std::memcpy(phone.name, name, sizeof(name));
        m_SpecialPhones.push_back(phone);
    });
}

void RaCPhoneBook::SetFriendList(const std::list<SBMSG::FRIEND_INFO> &list)
{
    m_Friends.assign(list.begin(), list.end());
    Redraw();
}

void RaCPhoneBook::SetCallList(const std::list<SBMSG::CALL_INFO> &list)
{
    m_CallRecords.assign(list.begin(), list.end());
    Redraw();
}

void RaCPhoneBook::SetDenyList(const std::list<SBMSG::CALL_INFO> &list)
{
    m_DenyRecords.assign(list.begin(), list.end());
    Redraw();
}

void RaCPhoneBook::SetMemoLists(const std::list<SBMSG::MEMO_INFO> &list)
{
    m_SavedMemos.clear();
    m_PendingMemos.clear();
    for (const SBMSG::MEMO_INFO &memo : list)
    {
        // The second status byte decides: nonzero means the memo is already in the memo box, zero
        // means it still waits to be shown.
        std::vector<SBMSG::MEMO_INFO> &to = memo.memoStatus[1] != 0 ? m_SavedMemos : m_PendingMemos;
        // Inserting at the front reverses the order: saved memos arriving as A, B, C are kept as
        // C, B, A, in line with AddSavedMemo, which also puts the newest first.
        to.insert(to.begin(), memo);
    }
    Redraw();
}

void RaCPhoneBook::SetListLimits(int memoLimit, int friendLimit)
{
    m_nMemoLimit = memoLimit;
    m_nFriendLimit = friendLimit;
    // The friend rows shown follow the limit: a window drawn before it came showed none.
    Redraw();
}

// Leaves the memo limit alone. Friends beyond a lowered limit stay in the list;
// GetShownFriendCount just stops counting them.
void RaCPhoneBook::SetFriendLimit(int friendLimit)
{
    m_nFriendLimit = friendLimit;
    Redraw();
    if (m_pPhoneWindow)
        UICallRaCGamePhoneFrameScrollListToTop(m_pPhoneWindow);
}

// The number is not stored: without a window it is lost and has to be set again once there is one.
// The same holds for SetPhoneState.
void RaCPhoneBook::SetMyPhoneNumber(int number)
{
    if (m_pPhoneWindow)
        UICallRaCGamePhoneFrameSetMyNumberText(m_pPhoneWindow, FormatPhoneNumber(number).c_str());
}

void RaCPhoneBook::SetPhoneState(int state)
{
    if (m_pPhoneWindow)
        UICallRaCGamePhoneFrameSetCallState(m_pPhoneWindow, state);
}

void RaCPhoneBook::SetCurrentCaller(int number)
{
    m_nCurrentCaller = number;
}

int RaCPhoneBook::GetCurrentCaller() const
{
    return m_nCurrentCaller;
}

void RaCPhoneBook::AddFriend(const SBMSG::FRIEND_INFO &record)
{
    if (!CanAddFriend())
        return;
    // The record is still read after this insertion, so it must not be a reference into m_Friends,
    // whose elements move here.
    m_Friends.insert(m_Friends.begin(), record);
    // The call history and the memo box name a friend by the friend's record from now on.
    for (SBMSG::CALL_INFO &call : m_CallRecords)
        if (call.idChar == record.idChar)
            std::memcpy(call.name, record.name, sizeof(call.name));
    // Only the saved memos are renamed; pending ones keep the name they came with.
    for (SBMSG::MEMO_INFO &memo : m_SavedMemos)
        if (memo.idChar == record.idChar)
            std::memcpy(memo.name, record.name, sizeof(memo.name));
    Redraw();
}

// Names that AddFriend copied into the call history and the memo box stay as they are.
void RaCPhoneBook::RemoveFriend(int idChar)
{
    if (RemoveFirst(m_Friends, [idChar](const SBMSG::FRIEND_INFO &f) { return f.idChar == idChar; }))
        Redraw();
}

void RaCPhoneBook::ClearFriends()
{
    m_Friends.clear();
    Redraw();
}

// An id that is not a friend's does nothing. For a friend the chat notice goes out on each call,
// even when the state is the same as before; the state is stored also when no chat function is
// set.
void RaCPhoneBook::SetFriendOnline(int idChar, int online)
{
    auto it = std::find_if(m_Friends.begin(), m_Friends.end(),
                           [idChar](const SBMSG::FRIEND_INFO &f) { return f.idChar == idChar; });
    if (it == m_Friends.end())
        return;
    RaTextArgList args;
    AddTextArg(args, RaCUIEventProcess::WireName(it->name, std::size(it->name), NOTICE_NAME_BYTES));
    const std::string line = GetLocaleStringEx(online ? TEXT_FRIEND_ONLINE : TEXT_FRIEND_OFFLINE, &args, 1, 1);
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), NOTICE_BLUE);
    it->bConnect = online;
    Redraw();
}

// With a cap of 3 and 5 records, three are dropped from the back, leaving 2, and the new one makes
// 3. The empty test ends the loop for a cap of zero or less; the new record is kept even then.
void RaCPhoneBook::AddCallRecord(const SBMSG::CALL_INFO &record)
{
    // A list the server sent may hold more than the cap: the oldest go until the new one fits.
    while (!m_CallRecords.empty() && !Below(m_CallRecords.size(), m_nCallRecordCap))
        m_CallRecords.pop_back();
    m_CallRecords.insert(m_CallRecords.begin(), record);
    Redraw();
}

// Goes by the id of the call, not of the character, so other calls from the same character stay.
void RaCPhoneBook::RemoveCallRecord(int idLow, int idHigh)
{
    if (RemoveFirst(m_CallRecords, [=](const SBMSG::CALL_INFO &c) { return SameId(c.idCallInfo, idLow, idHigh); }))
        Redraw();
}

void RaCPhoneBook::ClearCallRecords()
{
    m_CallRecords.clear();
    Redraw();
}

// When the list is full the new record is refused, unlike the call history, where the oldest gives
// way.
void RaCPhoneBook::AddDenyRecord(const SBMSG::CALL_INFO &record)
{
    if (!CanAddDeny())
        return;
    m_DenyRecords.insert(m_DenyRecords.begin(), record);
    Redraw();
}

void RaCPhoneBook::RemoveDenyRecord(int idChar)
{
    if (RemoveFirst(m_DenyRecords, [idChar](const SBMSG::CALL_INFO &c) { return c.idChar == idChar; }))
        Redraw();
}

void RaCPhoneBook::ClearDenyRecords()
{
    m_DenyRecords.clear();
    Redraw();
}

// A refused memo is dropped without a sign to the caller, who can ask CanSaveMemo first.
void RaCPhoneBook::AddSavedMemo(const SBMSG::MEMO_INFO &record)
{
    if (!CanSaveMemo())
        return;
    m_SavedMemos.insert(m_SavedMemos.begin(), record);
    Redraw();
}

void RaCPhoneBook::RemoveSavedMemo(int idLow, int idHigh)
{
    if (RemoveFirst(m_SavedMemos, [=](const SBMSG::MEMO_INFO &m) { return SameId(m.idMemoInfo, idLow, idHigh); }))
        Redraw();
}

void RaCPhoneBook::ClearSavedMemos()
{
    m_SavedMemos.clear();
    Redraw();
}

// This is the live list, not a copy: ClearPendingMemos and SetMemoLists change it under whoever
// still holds the reference.
const std::vector<SBMSG::MEMO_INFO> &RaCPhoneBook::GetPendingMemos() const
{
    return m_PendingMemos;
}

// Unlike the other clearing calls, this one does not redraw the window.
void RaCPhoneBook::ClearPendingMemos()
{
    m_PendingMemos.clear();
}

const SBMSG::CALL_INFO *RaCPhoneBook::GetCallRecord(int index) const
{
    return At(m_CallRecords, index);
}

const SBMSG::MEMO_INFO *RaCPhoneBook::GetSavedMemo(int index) const
{
    return At(m_SavedMemos, index);
}

const SBMSG::MEMO_INFO *RaCPhoneBook::GetPendingMemo(int index) const
{
    return At(m_PendingMemos, index);
}

const SBMSG::FRIEND_INFO *RaCPhoneBook::GetFriend(int index) const
{
    return At(m_Friends, index);
}

const SBMSG::CALL_INFO *RaCPhoneBook::GetDenyRecord(int index) const
{
    return At(m_DenyRecords, index);
}

const RaSSpecialPhone *RaCPhoneBook::GetSpecialPhone(int index) const
{
    return At(m_SpecialPhones, index);
}

const RaSSpecialPhone *RaCPhoneBook::FindSpecialPhone(int number) const
{
    for (const RaSSpecialPhone &phone : m_SpecialPhones)
        if (phone.number == number)
            return &phone;
    return nullptr;
}

// The index fits GetFriend, but only until the list changes: each added friend moves the others
// back by one.
int RaCPhoneBook::FindFriendIndex(int idChar) const
{
    for (size_t i = 0; i < m_Friends.size(); ++i)
        if (m_Friends[i].idChar == idChar)
            return static_cast<int>(i);
    return -1;
}

int RaCPhoneBook::GetFriendPhone(int idChar) const
{
    const int index = FindFriendIndex(idChar);
    return index < 0 ? NO_PHONE : m_Friends[static_cast<size_t>(index)].phone;
}

int RaCPhoneBook::IsFriend(int idChar) const
{
    return FindFriendIndex(idChar) >= 0 ? 1 : 0;
}

int RaCPhoneBook::IsDenied(int idChar) const
{
    return std::any_of(m_DenyRecords.begin(), m_DenyRecords.end(),
                       [idChar](const SBMSG::CALL_INFO &c) { return c.idChar == idChar; })
               ? 1
               : 0;
}

int RaCPhoneBook::IsDeniedPhone(int phone) const
{
    return std::any_of(m_DenyRecords.begin(), m_DenyRecords.end(),
                       [phone](const SBMSG::CALL_INFO &c) { return c.phone == phone; })
               ? 1
               : 0;
}

// The "not yet known" value is ruled out first, so it is never taken for a real limit. With a
// limit of 20, 19 saved memos give 1 and 20 give 0; a longer list from SetMemoLists also gives 0
// until enough are removed.
int RaCPhoneBook::CanSaveMemo() const
{
    return m_nMemoLimit != NO_LIMIT_YET && Below(m_SavedMemos.size(), m_nMemoLimit) ? 1 : 0;
}

int RaCPhoneBook::CanAddFriend() const
{
    return m_nFriendLimit != NO_LIMIT_YET && Below(m_Friends.size(), m_nFriendLimit) ? 1 : 0;
}

int RaCPhoneBook::CanAddDeny() const
{
    return Below(m_DenyRecords.size(), m_nDenyCap) ? 1 : 0;
}

int RaCPhoneBook::GetCallRecordCount() const
{
    return static_cast<int>(m_CallRecords.size());
}

int RaCPhoneBook::GetSavedMemoCount() const
{
    return static_cast<int>(m_SavedMemos.size());
}

int RaCPhoneBook::GetPendingMemoCount() const
{
    return static_cast<int>(m_PendingMemos.size());
}

int RaCPhoneBook::GetDenyCount() const
{
    return static_cast<int>(m_DenyRecords.size());
}

int RaCPhoneBook::GetFriendCount() const
{
    return static_cast<int>(m_Friends.size());
}

int RaCPhoneBook::GetSpecialPhoneCount() const
{
    return static_cast<int>(m_SpecialPhones.size());
}

int RaCPhoneBook::GetFriendLimit() const
{
    return m_nFriendLimit;
}

int RaCPhoneBook::GetMemoLimit() const
{
    return m_nMemoLimit;
}

// With a limit of 30 and 42 friends this is 30, with 12 friends 12. A negative limit comes back
// unchanged, so callers have to treat the result as signed.
int RaCPhoneBook::GetShownFriendCount() const
{
    return std::min(m_nFriendLimit, GetFriendCount());
}

std::string RaCPhoneBook::FormatPhoneNumber(int number)
{
    // The leading :: picks the free function; without it this member would call itself without
    // end. FormatPhoneDigits needs it for the same reason.
    return ::FormatPhoneNumber(number);
}

std::string RaCPhoneBook::FormatPhoneDigits(int number)
{
    return ::FormatPhoneDigits(number);
}

// The character id and phone become -1 while the rest is zeroed, so clearing the whole record with
// one memset would not be the same.
void RaCPhoneBook::InitMemoInfo(SBMSG::MEMO_INFO &memo)
{
    memo.idMemoInfo = 0;
    std::memset(memo.memoStatus, 0, sizeof(memo.memoStatus));
    memo.idChar = -1;
    memo.phone = -1;
    std::memset(memo.name, 0, sizeof(memo.name));
    std::memset(memo.memo, 0, sizeof(memo.memo));
}
