/*
 * Holds the club's record, its members and the player's rank in memory, and lets the club screens
 * read them. The bulk setters for the record and the member list just store, while the smaller
 * changes store and then call Refresh, which passes the update to the registered frame if there is
 * one. Members are looked up by character id in a linear search that takes the first match. Names
 * stay in their wire form and are converted when asked for.
 */
#include "RaCClubData.h"
#include "RaAddressFile.h"

#include "RaCFrameCommon.h"
#include "RaCLocaleString.h"
#include "RaCUIEventProcess.h"
#include "RaGameCalls.h"
#include "RaTextArgs.h"
#include "RaUICalls.h"

#include <algorithm>
#include <iterator>

namespace
{
enum
{
    TEXT_MEMBER_ONLINE = 658,
    TEXT_MEMBER_OFFLINE = 659
};
} // namespace

RaCClubData *RaCClubData::s_pInstance = nullptr;

RaCClubData::RaCClubData() : m_pClubFrame(nullptr), m_bCloseReserved(0)
{
    s_pInstance = this;
    LoadBoardAddress();
}

RaCClubData::~RaCClubData()
{
    // An older instance that dies after a newer one was made must not unregister the newer one.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

RaCClubData *RaCClubData::GetSingletonPtr()
{
    return s_pInstance;
}

void RaCClubData::Refresh() const
{
    if (m_pClubFrame)
        UICallRaCGameClubFrameRefresh(m_pClubFrame);
}

// The frame is borrowed, not owned. Refresh checks the pointer for null and nothing more, so a
// frame has to be taken out with null before it is destroyed.
void RaCClubData::SetClubFrame(RaCFrameCommon *frame)
{
    m_pClubFrame = frame;
}

RaCFrameCommon *RaCClubData::GetClubFrame() const
{
    return m_pClubFrame;
}

void RaCClubData::SetGuildInfo(const RaSGuildInfo &info)
{
    m_Info = info;
    // The wire field holds 13 units without room for their end; the unit after them is padding.
    m_Info.name[std::size(m_Info.name) - 1] = u'\0';
}

const RaSGuildInfo &RaCClubData::GetGuildInfo() const
{
    return m_Info;
}

void RaCClubData::SetMembers(const std::vector<RaSGuildMember> &members)
{
    m_Members = members;
}

void RaCClubData::ClearMembers()
{
    m_Members.clear();
}

void RaCClubData::AddMember(const RaSGuildMember &member)
{
    if (!IsFull())
        m_Members.push_back(member);
    Refresh();
}

void RaCClubData::RemoveMember(int idChar)
{
    auto it = std::find_if(m_Members.begin(), m_Members.end(),
                           [idChar](const RaSGuildMember &m) { return m.idChar == idChar; });
    if (it == m_Members.end())
        return;
    m_Members.erase(it);
    Refresh();
}

bool RaCClubData::IsFull() const
{
    // Both sides are widened to signed 64 bits, so a negative limit counts as full and does not
    // turn into a huge unsigned number. Before a record arrives the limit is 0 and the club is
    // full.
    return static_cast<int64_t>(m_Members.size()) >= static_cast<int64_t>(m_Info.maxMembers);
}

bool RaCClubData::IsMember(int idChar) const
{
    return std::any_of(m_Members.begin(), m_Members.end(),
                       [idChar](const RaSGuildMember &m) { return m.idChar == idChar; });
}

const RaSGuildMember *RaCClubData::GetMemberAt(int index) const
{
    // The pointer leads into the vector and holds until the members next change.
    return index >= 0 && static_cast<size_t>(index) < m_Members.size() ? &m_Members[static_cast<size_t>(index)]
                                                                       : nullptr;
}

int RaCClubData::GetMemberCount() const
{
    return static_cast<int>(m_Members.size());
}

std::string RaCClubData::GetMemberName(int idChar) const
{
    for (const RaSGuildMember &member : m_Members)
        if (member.idChar == idChar)
            return RaCUIEventProcess::WireName(member.name, std::size(member.name), NAME_BYTES);
    return std::string();
}

std::string RaCClubData::GetClubName() const
{
    return RaCUIEventProcess::WireName(m_Info.name, std::size(m_Info.name), NAME_BYTES);
}

void RaCClubData::SetClubName(const char16_t *name, int units)
{
    const size_t room = std::size(m_Info.name) - 1;
    size_t kept = 0;
    // A null name or no units keeps nothing and leaves the name empty. Of 20 units without a zero,
    // 13 are kept and the field's last unit remains the terminator.
    if (name && units > 0)
        while (kept < room && kept < static_cast<size_t>(units) && name[kept])
            ++kept;
    // Clearing the whole field is what ends the shorter name, so the name passed in must not point
    // into m_Info.
    std::fill(std::begin(m_Info.name), std::end(m_Info.name), u'\0');
    std::copy(name, name + kept, m_Info.name);
    Refresh();
}

std::string RaCClubData::GetScoreText() const
{
    return std::to_string(m_Info.score);
}

void RaCClubData::SetScore(int score)
{
    m_Info.score = score;
    Refresh();
}

void RaCClubData::SetLevel(int level, int maxMembers, int maxMemos)
{
    m_Info.level = level;
    m_Info.maxMembers = maxMembers;
    m_Info.maxMemos = maxMemos;
    Refresh();
}

void RaCClubData::SetMemoCount(int count)
{
    m_Info.memoCount = count;
    Refresh();
}

void RaCClubData::IncrementMemoCount()
{
    // Wraps like the server's counter rather than overflowing.
    m_Info.memoCount = static_cast<int32_t>(static_cast<uint32_t>(m_Info.memoCount) + 1u);
    Refresh();
}

int RaCClubData::GetRemainingMemos() const
{
    // Subtracted in 64 bits because the server's values may lie far apart. With 10 memos allowed
    // and 12 used the result is -2.
    const int64_t left = static_cast<int64_t>(m_Info.maxMemos) - m_Info.memoCount;
    return static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

void RaCClubData::ChangeCaptain(int myId, int newCaptainId)
{
    // Captains are demoted in a pass of their own, before the new one is promoted. In a single
    // pass a new captain who stands early in the list, or who already held the rank, could lose it
    // again. myRank follows when the player is the member changed.
    for (RaSGuildMember &member : m_Members)
    {
        if (member.rank == RANK_CAPTAIN)
        {
            member.rank = RANK_MEMBER;
            if (member.idChar == myId)
                myRank = RANK_MEMBER;
        }
    }
    for (RaSGuildMember &member : m_Members)
    {
        if (member.idChar == newCaptainId)
        {
            member.rank = RANK_CAPTAIN;
            if (member.idChar == myId)
                myRank = RANK_CAPTAIN;
            break;
        }
    }
    // Recorded even when no member in the list has this id.
    m_Info.captainId = newCaptainId;
    Refresh();
}

void RaCClubData::SetMemberOnline(int idChar, int online)
{
    auto it = std::find_if(m_Members.begin(), m_Members.end(),
                           [idChar](const RaSGuildMember &m) { return m.idChar == idChar; });
    if (it == m_Members.end())
        return;
    it->online = online;
    RaTextArgList args;
    AddTextArg(args, RaCUIEventProcess::WireName(it->name, std::size(it->name), NOTICE_NAME_BYTES));
    const std::string line = GetLocaleStringEx(online ? TEXT_MEMBER_ONLINE : TEXT_MEMBER_OFFLINE, &args, 1, 1);
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), NOTICE_BLUE);
    // Unlike the other changes, a hidden frame is left as it is.
    if (m_pClubFrame && m_pClubFrame->IsVisible())
        Refresh();
}

int RaCClubData::GetCloseReserved() const
{
    return m_bCloseReserved;
}

void RaCClubData::SetCloseReserved(int reserved)
{
    m_bCloseReserved = reserved;
    Refresh();
}

void RaCClubData::LoadBoardAddress()
{
    ReadAddressFile(BOARD_ADDRESS_FILE, m_BoardAddress);
}

const std::string &RaCClubData::GetBoardAddress() const
{
    return m_BoardAddress;
}
