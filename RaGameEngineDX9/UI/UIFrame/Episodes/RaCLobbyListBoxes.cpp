// The lobby's five list boxes.
#include "RaCAnteRoomWaiterList.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"

#include "RaAVATARINFO.h"
#include "Community/RaCClubData.h"
#include "RaCEnvDB.h"
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCUIEventProcess.h"
#include "RaCUIMgr.h"
#include "RaGameText.h"
#include "RaPhoneNumber.h"
#include "RaUICalls.h"
#include "SbMsgRecords.h"

#include "MClassRecord.h"

#include <cstring>

namespace
{
enum
{
    // The UI object slot from which SetEpisodes reads the player's own RaAVATARINFO.
    SLOT_MY_DISPLAY_INFO = 6,
    CONTACT_NAME_BYTES = 25, // a friend's or member's name: at most 24 bytes
    NO_LEVEL_COLOUR = 0xFF000000u,
    // The same number as an off-line plain member's picture, 2 * 2 + 1.
    NO_MEMBER_PICTURE = 5
};

// One maker per list class, given to the class records below; T needs a constructor without
// arguments.
template <class T> MObject *Create()
{
    return new T;
}

// A row of the list's own rows, null outside them.
template <class T> const T *RowAt(const std::vector<T> &rows, int32_t row)
{
    // With three rows, 0 to 2 give a pointer while -1 and 3 give null. The pointer goes into the
    // vector, so it holds only until the rows change.
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? &rows[static_cast<size_t>(row)] : nullptr;
}

int32_t RowCountOf(size_t rows)
{
    return static_cast<int32_t>(rows);
}

// A friend's or member's text: the name within 24 bytes, then the phone formatted in brackets.
void SetContactText(const char16_t *name, size_t units, int32_t phone, MString *text)
{
    // The unit count goes along with the name, so the conversion is told the field's size as well
    // as the byte limit.
    const std::string shown =
        RaCUIEventProcess::WireName(name, units, CONTACT_NAME_BYTES) + "(" + FormatPhoneNumber(phone) + ")";
    *text = shown.c_str();
}

// The phone book's friend at the row, copied out of the entry's record; false when none.
bool FriendAt(int32_t row, SBMSG::FRIEND_INFO *out)
{
    // The entry comes untyped, so the copy relies on it starting with a whole FRIEND_INFO. When
    // there is none, out is left untouched and must not be read.
    const void *record = UICallRaCPhoneBookGetFriend(row);
    if (!record)
        return false;
    std::memcpy(static_cast<void *>(out), record, sizeof(*out));
    return true;
}

// The club's member at the row, copied out of the entry's record; false when none.
bool MemberAt(int32_t row, RaSGuildMember *out)
{
    // Works as FriendAt does, for the club's records: out is filled only when true is returned.
    const void *record = UICallRaCClubDataGetMemberAt(row);
    if (!record)
        return false;
    std::memcpy(static_cast<void *>(out), record, sizeof(*out));
    return true;
}

// The club lists test this before they ask for a member, whereas the friend list relies on the
// null record alone.
bool BelowMemberCount(int32_t row)
{
    return row >= 0 && row < UICallRaCClubDataGetMemberCount();
}
} // namespace

MClassRecord RaCAnteRoomWaiterList::s_Class("RaCAnteRoomWaiterList", &MListBox::s_Class, Create<RaCAnteRoomWaiterList>,
                                            0x2073053, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameEpisodeLobbyList::s_Class("RaCGameEpisodeLobbyList", &MListBox::s_Class,
                                              Create<RaCGameEpisodeLobbyList>, 0x2073052, MClassRecord::REGISTER_LATER);
MClassRecord RaCGameUserList::s_Class("RaCGameUserList", &MListBox::s_Class, Create<RaCGameUserList>, 0x2073055,
                                      MClassRecord::REGISTER_LATER);
MClassRecord RaCLobbyBudiList::s_Class("RaCLobbyBudiList", &MListBox::s_Class, Create<RaCLobbyBudiList>, 0x2073159,
                                       MClassRecord::REGISTER_LATER);
MClassRecord RaCLobbyClubList::s_Class("RaCLobbyClubList", &MListBox::s_Class, Create<RaCLobbyClubList>, 0x2073160,
                                       MClassRecord::REGISTER_LATER);

// ---- waiters -------------------------------------------------------------------------------------

RaCAnteRoomWaiterList::RaCAnteRoomWaiterList()
{
    // The row count must match m_Waiters, which starts empty.
    SetRowCount(0);
}

const MClassRecord *RaCAnteRoomWaiterList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCAnteRoomWaiterList::SetOwner(RaIUserListOwner *owner)
{
    m_pOwner = owner;
}

// Changes each row with the id and does nothing for an unknown one. The row count is not touched,
// since the changes made through here alter fields and not the number of rows.
template <class F> void RaCAnteRoomWaiterList::ForId(int idChar, F change)
{
    for (RaWAITER &waiter : m_Waiters)
        if (waiter.idChar == idChar)
            change(waiter);
}

// Needed after each change in the size of m_Waiters, or the kit would ask for rows by an old
// count.
void RaCAnteRoomWaiterList::UpdateCount()
{
    SetRowCount(RowCountOf(m_Waiters.size()));
}

// Adding an id already held overwrites that waiter in its place, so its row number stays; a new id
// goes to the end. This keeps ids unique in the list.
void RaCAnteRoomWaiterList::AddWaiter(const RaWAITER &waiter)
{
    RaWAITER entry = waiter;
    // GetCellText reads the name as a C string, so the copy is ended here whatever the caller
    // sent.
    entry.szName[sizeof(entry.szName) - 1] = '\0';
    bool replaced = false;
    for (RaWAITER &row : m_Waiters)
        if (!replaced && row.idChar == entry.idChar)
        {
            row = entry;
            replaced = true;
        }
    if (!replaced)
        m_Waiters.push_back(entry);
    UpdateCount();
}

// The loop must stop after the erase, which invalidates its iterator. Later waiters move up one
// row, and an unknown id changes nothing.
void RaCAnteRoomWaiterList::RemoveWaiter(int idChar)
{
    for (auto it = m_Waiters.begin(); it != m_Waiters.end(); ++it)
        if (it->idChar == idChar)
        {
            m_Waiters.erase(it);
            break;
        }
    UpdateCount();
}

// The ready flag is worked out anew from the status: the boss counts as ready in any status,
// another waiter only in STATUS_READY. A value set earlier by SetWaiterReady is therefore
// overwritten.
void RaCAnteRoomWaiterList::SetWaiterStatus(int idChar, int status)
{
    ForId(idChar, [status](RaWAITER &w) {
        w.nStatus = status;
        w.bReady = w.bBoss || status == STATUS_READY ? 1 : 0;
    });
}

void RaCAnteRoomWaiterList::SetWaiterTeam(int idChar, int team)
{
    ForId(idChar, [team](RaWAITER &w) { w.nTeam = team; });
}

void RaCAnteRoomWaiterList::SetWaiterWeapon(int idChar, int weapon)
{
    ForId(idChar, [weapon](RaWAITER &w) { w.nWeapon = weapon; });
}

void RaCAnteRoomWaiterList::SetWaiterReady(int idChar, int ready)
{
    ForId(idChar, [ready](RaWAITER &w) { w.bReady = ready; });
}

// Sets the flag on the given waiter and clears it on the others, so there is one boss at most; an
// unknown id leaves none. The ready flags stay as they are until the next SetWaiterStatus.
void RaCAnteRoomWaiterList::SetWaiterBoss(int idChar)
{
    for (RaWAITER &waiter : m_Waiters)
        waiter.bBoss = waiter.idChar == idChar ? 1 : 0;
}

// Returns 0 when no waiter carries the flag.
int RaCAnteRoomWaiterList::GetBoss() const
{
    for (const RaWAITER &waiter : m_Waiters)
        if (waiter.bBoss)
            return waiter.idChar;
    return 0;
}

// The pointer goes into the list's own storage: adding, removing or clearing waiters can make it
// invalid, so it should not be kept.
const RaWAITER *RaCAnteRoomWaiterList::FindWaiter(int idChar) const
{
    for (const RaWAITER &waiter : m_Waiters)
        if (waiter.idChar == idChar)
            return &waiter;
    return nullptr;
}

// The return value says whether the waiter exists, not whether it is ready. For an unknown id the
// output is untouched, and a null output makes this a plain test for presence.
bool RaCAnteRoomWaiterList::GetWaiterReady(int idChar, int *ready) const
{
    const RaWAITER *waiter = FindWaiter(idChar);
    if (!waiter)
        return false;
    if (ready)
        *ready = waiter->bReady;
    return true;
}

int RaCAnteRoomWaiterList::GetWaiterCount() const
{
    return RowCountOf(m_Waiters.size());
}

// Adds to the caller's counters rather than setting them, so they must start at zero. Either
// pointer may be null.
void RaCAnteRoomWaiterList::CountReady(int *readyCount, int *teamCount) const
{
    bool teams[4] = {};
    for (const RaWAITER &waiter : m_Waiters)
    {
        if (waiter.bReady && readyCount)
            ++*readyCount;
        // Teams are counted once each, ready or not: waiters in teams 1, 1 and 3 add 2 to the team
        // count. Numbers outside 1 to 4 are left out, which also keeps the index inside the array.
        if (waiter.nTeam >= 1 && waiter.nTeam <= 4)
            teams[waiter.nTeam - 1] = true;
    }
    if (teamCount)
        for (bool used : teams)
            *teamCount += used ? 1 : 0;
}

// Moves the selection without telling the owner; an unknown id leaves it where it was.
void RaCAnteRoomWaiterList::SelectById(int idChar)
{
    for (size_t i = 0; i < m_Waiters.size(); ++i)
        if (m_Waiters[i].idChar == idChar)
        {
            SetCurSel(static_cast<int32_t>(i));
            return;
        }
}

void RaCAnteRoomWaiterList::Clear()
{
    m_Waiters.clear();
    SetRowCount(0);
}

// The column is not looked at: whichever text column the kit asks for gets the name.
void RaCAnteRoomWaiterList::GetCellText(int32_t row, int32_t, MString *text, uint32_t *)
{
    if (const RaWAITER *waiter = RowAt(m_Waiters, row))
        if (text)
            *text = waiter->szName;
}

void RaCAnteRoomWaiterList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    const RaWAITER *waiter = RowAt(m_Waiters, row);
    if (!waiter || !frame)
        return;
    // Status 3 and 4 are tested first, so they apply to the boss too, and their pictures are
    // crossed: 3 gives 3 and 4 gives 2. A waiter who is not the boss and has status 1 keeps the
    // kit's picture.
    switch (column)
    {
    case 0:
        // Ready (or the boss's 1 and 2) 0 or 1, 3 and 4 their own pictures; others keep the kit's.
        if (waiter->nStatus == 3)
            *frame = 3;
        else if (waiter->nStatus == 4)
            *frame = 2;
        else if (waiter->bBoss && (waiter->nStatus == 1 || waiter->nStatus == 2))
            *frame = 0;
        else if (!waiter->bBoss && waiter->nStatus == 2)
            *frame = 1;
        break;
    // Teams and weapons count from 1 and pictures from 0, so team 1 shows picture 0.
    case 1:
        *frame = waiter->nTeam - 1;
        break;
    case 2:
        *frame = waiter->nWeapon - 1;
        break;
    default:
        break;
    }
}

// A row without a waiter changes nothing. The owner is told first; after that only the row number
// is used, since the callback could change the list and leave the waiter pointer stale.
void RaCAnteRoomWaiterList::SelectRow(int32_t row)
{
    const RaWAITER *waiter = RowAt(m_Waiters, row);
    if (!waiter)
        return;
    if (m_pOwner)
        m_pOwner->OnUserSelected(waiter->idChar);
    SetCurSel(row);
}

// ---- episodes ------------------------------------------------------------------------------------

RaCGameEpisodeLobbyList::RaCGameEpisodeLobbyList()
{
    SetRowCount(0);
}

const MClassRecord *RaCGameEpisodeLobbyList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameEpisodeLobbyList::SetOwner(RaIEpisodeListOwner *owner)
{
    m_pOwner = owner;
}

// Fills three parallel vectors in which one index means one episode, so they must grow and shrink
// together. A null list just empties the box.
void RaCGameEpisodeLobbyList::SetEpisodes(const WQMsgList<SBMSG::EPISODE_INFO> *episodes)
{
    m_Names.clear();
    m_Types.clear();
    m_Colours.clear();
    // The player's own level is needed for the colours; without the UI manager or the slot's
    // record the rows get NO_LEVEL_COLOUR.
    const RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    const auto *me = ui ? static_cast<const RaAVATARINFO *>(ui->GetUIObjectSlotValue(SLOT_MY_DISPLAY_INFO)) : nullptr;
    if (episodes)
        for (const SBMSG::EPISODE_INFO &info : *episodes)
        {
            // Types the table does not know are skipped, so a row number need not be the episode's
            // place in the list passed in.
            const RaEpisode *episode = g_RaCEnvDB.FindEpisode(info.epTypeId);
            if (!episode)
                continue;
            // The table's name need not end inside its field.
            char16_t wide[sizeof(episode->szName) / sizeof(episode->szName[0]) + 1] = {};
            // The buffer is zeroed and one unit longer than the field, so a name that fills the
            // field is still ended.
            std::memcpy(wide, episode->szName, sizeof(episode->szName));
            char name[NAME_BYTES] = {};
            WideToMulti(wide, name, sizeof(name));
            m_Names.emplace_back(name);
            m_Types.push_back(info.epTypeId);
            m_Colours.push_back(me ? GetLevelColor(me->nLevel, episode->nLevel) : NO_LEVEL_COLOUR);
        }
    // The count is raised only once the vectors are complete, so that it never promises rows not
    // yet filled in.
    SetRowCount(RowCountOf(m_Types.size()));
}

// Selects the episode's row and scrolls to its page without telling the owner.
bool RaCGameEpisodeLobbyList::SelectEpisode(int episodeType)
{
    const int count = RowCountOf(m_Types.size());
    for (int i = 0; i < count; ++i)
    {
        if (m_Types[static_cast<size_t>(i)] != episodeType)
            continue;
        SetCurSel(i);
        // Integer division finds the page, and a last page that is not full is moved up to end at
        // the last row. If a page had 10 rows and the list 25, row 12 would show from 10, while
        // row 23, on the page from 20, would show from 25 - 10 = 15. With 4 rows the result is -6,
        // corrected below.
        const int pageStart = i / PAGE_ROWS * PAGE_ROWS;
        int first = count < pageStart + PAGE_ROWS ? count - PAGE_ROWS : pageStart;
        // A list shorter than a page shows from its first row. The kit takes a first row only up
        // to the count less the rows it shows, which a short list is below: the count covers the
        // view while the first row is set.
        if (first < 0)
        {
            first = 0;
            if (count < GetVisibleRows())
            {
                // For a moment the count exceeds the rows held. Should the kit ask for a cell
                // then, RowAt answers null for the extra rows.
                SetRowCount(GetVisibleRows());
                SetFirstRow(0);
                SetRowCount(count);
                return true;
            }
        }
        SetFirstRow(first);
        return true;
    }
    // An unknown type, or an empty list, falls back to row 0 and leaves the scroll position alone.
    SetCurSel(0);
    return false;
}

void RaCGameEpisodeLobbyList::Clear()
{
    // The selection goes back to the top while the old rows still count.
    SetCurSel(0);
    m_Names.clear();
    m_Types.clear();
    m_Colours.clear();
    SetRowCount(0);
}

int RaCGameEpisodeLobbyList::GetEpisodeCount() const
{
    return RowCountOf(m_Types.size());
}

void RaCGameEpisodeLobbyList::GetCellText(int32_t row, int32_t, MString *text, uint32_t *colour)
{
    const std::string *name = RowAt(m_Names, row);
    if (!name)
        return;
    if (text)
        *text = name->c_str();
    // The row was checked against the names only, which is enough as long as the three vectors
    // have the same length.
    if (colour)
        *colour = m_Colours[static_cast<size_t>(row)];
}

// Left empty so that the cells keep the picture the kit passed in.
void RaCGameEpisodeLobbyList::GetCellImage(int32_t, int32_t, int32_t *)
{
}

// Here the selection moves first, even for a row without an episode, and the owner is told
// afterwards.
void RaCGameEpisodeLobbyList::SelectRow(int32_t row)
{
    SetCurSel(row);
    if (const int *type = RowAt(m_Types, row))
        if (m_pOwner)
            m_pOwner->OnEpisodeChosen(*type);
}

// ---- characters ----------------------------------------------------------------------------------

RaCGameUserList::RaCGameUserList()
{
    SetRowCount(0);
}

const MClassRecord *RaCGameUserList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameUserList::SetOwner(RaIUserListOwner *owner)
{
    m_pOwner = owner;
}

// The kit's row numbers refer to m_Shown, not m_Users, so this must follow each change to the
// users. With grades 3, 5 and 3, a filter of 3 would show two rows and 0 all three.
void RaCGameUserList::RebuildShown()
{
    m_Shown.clear();
    for (const RaROOMUSER &user : m_Users)
        if (m_nGradeFilter == 0 || user.nGrade == m_nGradeFilter)
            m_Shown.push_back(user);
    SetRowCount(RowCountOf(m_Shown.size()));
}

// Ids are not compared here, so adding the same character twice gives two rows.
void RaCGameUserList::AddUser(const RaROOMUSER &user)
{
    m_Users.push_back(user);
    // The caller's record is const, so the name is ended in the stored copy, before RebuildShown
    // copies it on to the shown rows.
    m_Users.back().szName[sizeof(user.szName) - 1] = '\0';
    RebuildShown();
}

void RaCGameUserList::AddUser(const SBMSG::PC_INFO &info)
{
    RaROOMUSER user;
    RaCEpisodeRoomEventProcess::MakeRoomUser(info, &user);
    AddUser(user);
}

// Takes out the first user with the id only, then builds the shown rows again even if none was
// found.
void RaCGameUserList::RemoveUser(int idChar)
{
    for (auto it = m_Users.begin(); it != m_Users.end(); ++it)
        if (it->idChar == idChar)
        {
            m_Users.erase(it);
            break;
        }
    RebuildShown();
}

// Searches the shown rows, since those are what the kit numbers: a user the filter hides cannot be
// selected and the selection stays.
void RaCGameUserList::SelectById(int idChar)
{
    for (size_t i = 0; i < m_Shown.size(); ++i)
        if (m_Shown[i].idChar == idChar)
        {
            SetCurSel(static_cast<int32_t>(i));
            return;
        }
}

// The filter is reset too, so users added afterwards are shown whatever their grade.
void RaCGameUserList::Clear()
{
    m_Users.clear();
    m_Shown.clear();
    m_nGradeFilter = 0;
    SetRowCount(0);
}

int RaCGameUserList::GetShownCount() const
{
    return RowCountOf(m_Shown.size());
}

void RaCGameUserList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    const RaROOMUSER *user = RowAt(m_Shown, row);
    if (!user || !text)
        return;
    if (column == 0)
        text->Format("%d", user->nGrade);
    else if (column == 3)
        *text = user->szName;
}

void RaCGameUserList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    const RaROOMUSER *user = RowAt(m_Shown, row);
    if (!user || !frame)
        return;
    // Gender and weapon count from 1 and pictures from 0: weapon 3 shows picture 2.
    if (column == 1)
        *frame = user->nGender - 1;
    else if (column == 2)
        *frame = user->nWeapon - 1;
}

// The row is looked up among the shown users, and the character's id, not the row, goes to the
// owner. An empty row leaves the selection alone.
void RaCGameUserList::SelectRow(int32_t row)
{
    const RaROOMUSER *user = RowAt(m_Shown, row);
    if (!user)
        return;
    if (m_pOwner)
        m_pOwner->OnUserSelected(user->idChar);
    SetCurSel(row);
}

// ---- friends -------------------------------------------------------------------------------------

const MClassRecord *RaCLobbyBudiList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCLobbyBudiList::SetOwner(RaIUserListOwner *owner)
{
    m_pOwner = owner;
}

// The list holds no friends of its own: each call reads the phone book again, so a redraw shows
// its present state. The column and output are tested first to spare a needless copy.
void RaCLobbyBudiList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    SBMSG::FRIEND_INFO buddy;
    if (column == 1 && text && FriendAt(row, &buddy))
        SetContactText(buddy.name, sizeof(buddy.name) / sizeof(buddy.name[0]), buddy.phone, text);
}

void RaCLobbyBudiList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    SBMSG::FRIEND_INFO buddy;
    // Picture 0 stands for a connected friend, 1 for one who is not.
    if (column == 0 && frame && FriendAt(row, &buddy))
        *frame = buddy.bConnect ? 0 : 1;
}

// The owner hears only of a row that has a friend, but the selection moves in either case, unlike
// in the waiter and user lists.
void RaCLobbyBudiList::SelectRow(int32_t row)
{
    SBMSG::FRIEND_INFO buddy;
    if (FriendAt(row, &buddy) && m_pOwner)
        m_pOwner->OnUserSelected(buddy.idChar);
    SetCurSel(row);
}

// ---- club members --------------------------------------------------------------------------------

const MClassRecord *RaCLobbyClubList::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCLobbyClubList::SetOwner(RaIUserListOwner *owner)
{
    m_pOwner = owner;
}

// The row is checked against the member count before the record is asked for, and the member is
// read only after MemberAt has filled it.
void RaCLobbyClubList::GetCellText(int32_t row, int32_t column, MString *text, uint32_t *)
{
    RaSGuildMember member;
    if (column == 1 && text && BelowMemberCount(row) && MemberAt(row, &member))
        SetContactText(member.name, sizeof(member.name) / sizeof(member.name[0]), member.phone, text);
}

void RaCLobbyClubList::GetCellImage(int32_t row, int32_t column, int32_t *frame)
{
    // A row past the member count keeps the kit's picture; NO_MEMBER_PICTURE is for a row within
    // the count whose record is missing.
    if (column != 0 || !frame || !BelowMemberCount(row))
        return;
    // Filled by MemberAt below and read only if that succeeds. An on-line captain gives 0 * 2 + 0
    // = 0, an off-line sub-captain 1 * 2 + 1 = 3.
    RaSGuildMember member;
    // Rank 0 captain, 1 sub-captain, 2 member: two pictures each, on-line first.
    *frame = MemberAt(row, &member) ? member.rank * 2 + (member.online ? 0 : 1) : int32_t(NO_MEMBER_PICTURE);
}

// As with the friends, the selection moves even when there is no member to report.
void RaCLobbyClubList::SelectRow(int32_t row)
{
    RaSGuildMember member;
    if (BelowMemberCount(row) && MemberAt(row, &member) && m_pOwner)
        m_pOwner->OnUserSelected(member.idChar);
    SetCurSel(row);
}
