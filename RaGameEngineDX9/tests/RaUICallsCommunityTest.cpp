// The rows of the community stores, the phone book and the club data (Wiring/RaUICallsCommunity.cpp):
// made and reached through their rows, the friend traffic through them and the lobby lists that
// read them.
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaCChatMgr.h"
#include "RaCClubData.h"
#include "RaCLocaleString.h"
#include "RaCPhoneBook.h"
#include "RaCSvrRequestSender.h"
#include "RaCUIEventProcess.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "SbTableWriter.h"
#include "WQMsgList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

// The community stores' windows and the chat line, noted while a test reaches the stores through
// their rows; the tables come back as they were.
std::vector<std::string> g_CommunityWindowRows;
// Guards two global call tables for one test. The UI table is copied whole and the one game call
// row by pointer, so a test may overwrite other UI rows too and still leave them as found. The
// destructor does the restoring, which also covers a failed ASSERT, since that returns from the
// test early.
class CommunityRowsScope
{
  public:
    // The saves sit in the initialiser list because the body overwrites the same tables; saved any
    // later, the copies would hold the noting lambdas and the destructor would leave those
    // installed.
    CommunityRowsScope() : m_Saved(g_RaUICalls), m_pSavedChat(g_RaGameCalls.pfnAddChatMsgToAllLogs)
    {
        // The log is a global that outlives a scope, so lines noted by an earlier test are dropped
        // before the first comparison.
        g_CommunityWindowRows.clear();
        RaUICALLS &c = g_RaUICalls;
        // The rows are plain function pointers, so the lambdas can capture nothing; that is why
        // they write to a global log and not to a member of the scope.
        c.pfnRaCGamePhoneFrameRefresh = [](RaCFrameCommon *) { g_CommunityWindowRows.push_back("Refresh"); };
        c.pfnRaCGamePhoneFrameScrollListToTop = [](RaCFrameCommon *) {
            g_CommunityWindowRows.push_back("ScrollListToTop");
        };
        c.pfnRaCGamePhoneFrameSetMyNumberText = [](RaCFrameCommon *, const char *text) {
            g_CommunityWindowRows.push_back(std::string("SetMyNumberText ") + text);
        };
        c.pfnRaCGamePhoneFrameSetCallState = [](RaCFrameCommon *, int state) {
            g_CommunityWindowRows.push_back("SetCallState " + std::to_string(state));
        };
        c.pfnRaCGameClubFrameRefresh = [](RaCFrameCommon *) { g_CommunityWindowRows.push_back("Club Refresh"); };
        g_RaGameCalls.pfnAddChatMsgToAllLogs = [](const char *text, DWORD color) {
            char hex[16];
            // At least six hex digits, padded with zeros: blue 0x0000FF becomes "0000FF". Tests
            // read the colour as the last six characters of a line, which this padding makes
            // possible. The buffer of 16 holds the eight digits of a full DWORD and the
            // terminator.
            std::snprintf(hex, sizeof(hex), "%06X", unsigned(color));
            g_CommunityWindowRows.push_back(std::string("Chat ") + text + " " + hex);
        };
    }
    ~CommunityRowsScope()
    {
        g_RaUICalls = m_Saved;
        g_RaGameCalls.pfnAddChatMsgToAllLogs = m_pSavedChat;
    }
    // Hands over the lines noted since the last call and leaves the log empty, because the swap
    // trades it with a new vector. Tests call it before a step to drop earlier lines and after it
    // to read what that step alone produced.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(g_CommunityWindowRows);
        return taken;
    }

  private:
    RaUICALLS m_Saved;
    void (*m_pSavedChat)(const char *, DWORD);
};

// The phone book's rows: the creation entry makes it with the phone window, each landed row reaches
// its operation, the community join through the dispatcher fills it and the friend limit scrolls
// the window back; deleted, the rows answer as for no phone book.
TEST(RaGameEngineDX9UICalls, ThePhoneBookIsMadeAndReachedThroughItsRows)
{
    DebugCapture log; // the rows the landed screens leave empty are logged
    CommunityRowsScope scope;
    RaUICALLS &c = g_RaUICalls;
    // The window has no parent here, so the test itself destroys and releases it at the end, after
    // the phone book that points to it is gone.
    auto *window = new RaCFrameCommon;
    void *made = c.pfnRaCPhoneBookCreate(window);
    ASSERT_NE(nullptr, made);
    // The creation row returns an untyped pointer. It must equal the singleton, because the
    // deletion row is later given this same pointer and the other rows are checked against the
    // singleton.
    ASSERT_EQ(made, RaCPhoneBook::GetSingletonPtr());
    RaCPhoneBook &book = *RaCPhoneBook::GetSingletonPtr();
    EXPECT_EQ(window, book.GetPhoneWindow());

    SBMSG::FRIEND_INFO buddy;
    buddy.idChar = 7;
    buddy.phone = 1234;
    PutWireName(buddy.name, u"Bud");
    SBMSG::CALL_INFO call;
    call.typeCall = 0;
    // A 64-bit id made of two halves: 7 in the low 32 bits and 5 in the high ones.
    // RemoveCallRecord below is given them as (7, 5), low half first.
    call.idCallInfo = 0x500000007;
    call.idChar = 8;
    SBMSG::MEMO_INFO memo;
    // Runs before the id and the status are set, so that nothing it writes can replace them.
    RaCPhoneBook::InitMemoInfo(memo);
    // Split in the same way as the call record's id: low half 2, high half 3, passed to RemoveMemo
    // as (2, 3).
    memo.idMemoInfo = 0x300000002;
    memo.memoStatus[1] = 1;
    // The entries run from top to bottom and build on each other: IsFriend and SetFriendOnline
    // need the friend that AddFriend stored, and CanSaveMemo asks with one memo saved against the
    // limit of 2 set first. Moving or removing an entry can break the ones after it. The lambdas
    // capture by reference, so they see the records and the book declared above.
    const struct
    {
        // Printed when a check fails, to tell which entry of the table it was.
        const char *row;
        // The step under test. It is empty where the row is a question, such as IsFriend, whose
        // answer is compared in the check itself. Inside the lambdas, call still means the call
        // record above and not this member.
        std::function<void()> call;
        std::function<bool()> holds;
    } rows[] = {
        {"SetLimits", [&] { c.pfnRaCPhoneBookSetLimits(2, 3); },
         [&] { return book.GetMemoLimit() == 2 && book.GetFriendLimit() == 3; }},
        {"AddFriend", [&] { c.pfnRaCPhoneBookAddFriend(&buddy); }, [&] { return book.GetFriendPhone(7) == 1234; }},
        {"IsFriend", [] {}, [&] { return c.pfnRaCPhoneBookIsFriend(7) == 1 && c.pfnRaCPhoneBookIsFriend(8) == 0; }},
        {"SetFriendOnline", [&] { c.pfnRaCPhoneBookSetFriendOnline(7, 1); },
         [&] { return book.GetFriend(0)->bConnect == 1; }},
        {"RemoveFriend", [&] { c.pfnRaCPhoneBookRemoveFriend(7); }, [&] { return book.GetFriendCount() == 0; }},
        {"RemoveAllFriends",
         [&] {
             // The friend is added again because the entry before has emptied the list; without it
             // the count would be 0 whether or not RemoveAllFriends did anything.
             c.pfnRaCPhoneBookAddFriend(&buddy);
             c.pfnRaCPhoneBookRemoveAllFriends();
         },
         [&] { return book.GetFriendCount() == 0; }},
        {"AddDeny", [&] { c.pfnRaCPhoneBookAddDeny(&call); }, [&] { return book.IsDenied(8) == 1; }},
        {"RemoveDeny", [&] { c.pfnRaCPhoneBookRemoveDeny(8); }, [&] { return book.GetDenyCount() == 0; }},
        {"RemoveAllDeny",
         [&] {
             // The block list is empty after RemoveDeny, so it needs an entry for the removal to
             // have an effect.
             c.pfnRaCPhoneBookAddDeny(&call);
             c.pfnRaCPhoneBookRemoveAllDeny();
         },
         [&] { return book.GetDenyCount() == 0; }},
        {"AddCallRecord", [&] { c.pfnRaCPhoneBookAddCallRecord(&call); },
         [&] { return book.GetCallRecordCount() == 1; }},
        {"RemoveCallRecord", [&] { c.pfnRaCPhoneBookRemoveCallRecord(7, 5); },
         [&] { return book.GetCallRecordCount() == 0; }},
        {"RemoveAllCallRecords",
         [&] {
             // Refilled for the same reason, as RemoveCallRecord took the single record.
             c.pfnRaCPhoneBookAddCallRecord(&call);
             c.pfnRaCPhoneBookRemoveAllCallRecords();
         },
         [&] { return book.GetCallRecordCount() == 0; }},
        {"AddSavedMemo", [&] { c.pfnRaCPhoneBookAddSavedMemo(&memo); }, [&] { return book.GetSavedMemoCount() == 1; }},
        {"CanSaveMemo", [] {}, [&] { return c.pfnRaCPhoneBookCanSaveMemo() == 1; }},
        {"RemoveMemo", [&] { c.pfnRaCPhoneBookRemoveMemo(2, 3); }, [&] { return book.GetSavedMemoCount() == 0; }},
        {"RemoveAllMemos",
         [&] {
             // RemoveMemo has just taken the one saved memo, so it is stored once more before all
             // are cleared.
             c.pfnRaCPhoneBookAddSavedMemo(&memo);
             c.pfnRaCPhoneBookRemoveAllMemos();
         },
         [&] { return book.GetSavedMemoCount() == 0; }},
        {"SetIncomingPhone, GetIncomingPhone", [&] { c.pfnRaCPhoneBookSetIncomingPhone(55); },
         [&] { return book.GetCurrentCaller() == 55 && c.pfnRaCPhoneBookGetIncomingPhone() == 55; }},
        {"SetPhoneFrameState", [&] { c.pfnRaCPhoneBookSetPhoneFrameState(2); },
         [&] { return g_CommunityWindowRows.back() == "SetCallState 2"; }},
        {"SetOwnPhoneNumber", [&] { c.pfnRaCPhoneBookSetOwnPhoneNumber(12345678); },
         [&] { return g_CommunityWindowRows.back() == "SetMyNumberText 1234-5678"; }},
    };
    for (const auto &row : rows)
    {
        // A fatal failure inside a step ends the test here, as the later entries depend on its
        // state. A check that merely turns out false is reported by name and the loop goes on.
        ASSERT_NO_FATAL_FAILURE(row.call());
        EXPECT_TRUE(row.holds()) << row.row;
    }

    // The special phones: the record of a number with its size, read where the friends process reads
    // the kind.
    SbTableWriter table;
    // One row for number 700 with kind 2 in its third column. The name before it is text, and the
    // kind is looked for further down at its place in the stored record, not in the table.
    table.AddInt(700).AddWordString(u"Fortune").AddInt(2).AddInt(300).EndRow();
    DecryptManager data;
    // Kept in a named string so that the pointer passed to ReadPlainData stays valid during the
    // read.
    const std::string plain = table.GetPlain();
    ASSERT_EQ(1, data.ReadPlainData(plain.data(), uint32_t(plain.size())));
    ASSERT_EQ(1, book.ReadSpecialPhones(data));
    int size = 0;
    const auto *record = static_cast<const uint8_t *>(c.pfnRaCPhoneBookFindSpecialPhone(700, &size));
    ASSERT_NE(nullptr, record);
    // The kind takes four bytes from offset 70, so the record must have at least 74; this stops
    // the test before the copy could run past its end.
    ASSERT_GE(size, 74);
    int32_t kind = 0;
    // Copied byte by byte because offset 70 is not a multiple of four, so reading it through an
    // int pointer would be a misaligned access.
    std::memcpy(&kind, record + 70, sizeof(kind));
    EXPECT_EQ(2, kind);
    // Set to a value other than 0 first, so that the 0 expected after the miss can only have been
    // written by the row.
    size = 9;
    EXPECT_EQ(nullptr, c.pfnRaCPhoneBookFindSpecialPhone(701, &size));
    EXPECT_EQ(0, size);
    EXPECT_EQ(0, c.pfnRaCPhoneBookLoadSpecialPhones()) << "no table archive here";

    // The community join through the in-game control's dispatcher, in its order: the lists, the own
    // number, the limits.
    scope.Take();
    {
        PagedGameControl control;
        SbReceived<RaCSvrEvent_MSG_TRANS_JOIN_CMS_ANS> join;
        join->isReg = 1;
        // Both ids go into the call records and into the block list, which gives the counts of 2
        // expected from each below.
        for (int id : {1, 2})
        {
            SBMSG::CALL_INFO record;
            record.idChar = id;
            join->lstCallInfo.push_back(record);
            join->lstRcvDenyInfo.push_back(record);
        }
        SBMSG::FRIEND_INFO friendRecord;
        friendRecord.idChar = 3;
        join->lstFriendInfo.push_back(friendRecord);
        for (int64_t id : {10, 11, 12})
        {
            SBMSG::MEMO_INFO waiting;
            RaCPhoneBook::InitMemoInfo(waiting);
            waiting.idMemoInfo = id;
            // Tells the two memo lists apart: id 11 with status 1 ends up among the saved memos,
            // while 10 and 12 with status 0 are counted as new.
            waiting.memoStatus[1] = id == 11;
            join->lstMemoInfo.push_back(waiting);
        }
        join->briefInfo.phone = 42;
        join->optPhone.limitMemo = 5;
        join->optPhone.limitFriend = 6;
        // The message travels as a pointer inside an integer parameter, so the join record has to
        // stay alive until the call returns.
        control.MessageProc(-7, 193, 0, reinterpret_cast<DWORD_PTR>(join.Get()), 0);
        // An exact comparison, so a missing, extra or moved refresh fails it. The own number 42 is
        // padded to eight digits and split after four, giving 0000-0042, with four refreshes
        // before it and one after.
        EXPECT_EQ((std::vector<std::string>{"Refresh", "Refresh", "Refresh", "Refresh", "SetMyNumberText 0000-0042",
                                            "Refresh"}),
                  scope.Take());
        EXPECT_EQ(2, book.GetCallRecordCount());
        EXPECT_EQ(2, book.GetDenyCount());
        EXPECT_EQ(1, book.IsFriend(3));
        EXPECT_EQ(1, book.GetSavedMemoCount());
        // Both limits now come from the join, 5 and 6 in place of the 2 and 3 that the table set.
        EXPECT_EQ(5, book.GetMemoLimit());
        EXPECT_EQ(6, book.GetFriendLimit());
        EXPECT_EQ(0, book.GetSpecialPhoneCount()) << "read again, from no archive";
        // The field entry's memos that came while away: newest first, null past the end.
        ASSERT_EQ(2, c.pfnRaCPhoneBookGetNewMemoCount());
        // The memos arrived as 10, 11, 12. With 11 among the saved ones, the newest is 12 at index
        // 0, then 10 at index 1, and index 2 is past the end.
        EXPECT_EQ(12, static_cast<const SBMSG::MEMO_INFO *>(c.pfnRaCPhoneBookGetNewMemo(0))->idMemoInfo);
        EXPECT_EQ(10, static_cast<const SBMSG::MEMO_INFO *>(c.pfnRaCPhoneBookGetNewMemo(1))->idMemoInfo);
        EXPECT_EQ(nullptr, c.pfnRaCPhoneBookGetNewMemo(2));
        c.pfnRaCPhoneBookClearNewMemos();
        EXPECT_EQ(0, c.pfnRaCPhoneBookGetNewMemoCount());

        SbReceived<RaCSvrEvent_MSG_GAME_FRIEND_SIZE_CHANGE_NTF> limit;
        limit->maxFriend = 50;
        control.MessageProc(-7, 331, 0, reinterpret_cast<DWORD_PTR>(limit.Get()), 0);
        // Further lines may follow these two, so just the first two are compared. The size check
        // before it matters because begin() + 2 on a shorter list would be out of range.
        const std::vector<std::string> after = scope.Take();
        ASSERT_LE(2u, after.size());
        EXPECT_EQ((std::vector<std::string>{"Refresh", "ScrollListToTop"}),
                  std::vector<std::string>(after.begin(), after.begin() + 2));
        EXPECT_EQ(50, book.GetFriendLimit());
    }

    // The reference taken from the singleton above is dead from here on, so the remaining checks
    // go through the rows or ask for the singleton anew.
    c.pfnRaCPhoneBookDelete(made);
    EXPECT_EQ(nullptr, RaCPhoneBook::GetSingletonPtr());
    EXPECT_EQ(0, c.pfnRaCPhoneBookIsFriend(3));
    // With no phone book the answer is -1, while the yes-or-no and count rows answer 0 and the
    // lookup answers null.
    EXPECT_EQ(-1, c.pfnRaCPhoneBookGetIncomingPhone());
    EXPECT_EQ(0, c.pfnRaCPhoneBookGetNewMemoCount());
    EXPECT_EQ(nullptr, c.pfnRaCPhoneBookFindSpecialPhone(700, &size));
    c.pfnRaCPhoneBookAddFriend(&buddy); // nothing without a phone book
    // The window goes last, after the phone book that held a pointer to it. Destroy and Release
    // are both called through the base class.
    MIBase2D *node = window;
    node->Destroy();
    node->Release();
}

// The club data's rows: made with the club frame, each landed row reaching its operation, and the
// club process's information answer through them; deleted, the names answer null.
TEST(RaGameEngineDX9UICalls, TheClubDataIsMadeAndReachedThroughItsRows)
{
    DebugCapture log;
    CommunityRowsScope scope;
    RaUICALLS &c = g_RaUICalls;
    auto *frame = new RaCFrameCommon;
    void *made = c.pfnRaCClubDataCreate(frame);
    ASSERT_EQ(made, RaCClubData::GetSingletonPtr());
    // Valid until the deletion row runs near the end of the test; the checks after that use the
    // rows.
    RaCClubData &club = *RaCClubData::GetSingletonPtr();
    EXPECT_EQ(frame, club.GetClubFrame());

    SBMSG::GUILD_INFO info;
    // Room for two members: the list brings one and AddMember the other. SetClubLevel later raises
    // this to 40.
    info.maxMember = 2;
    info.bReserveClose = 0;
    PutWireName(info.guildName, u"Oaks");
    WQMsgList<SBMSG::GUILD_MEMBER_INFO, std::list<SBMSG::GUILD_MEMBER_INFO>> members;
    SBMSG::GUILD_MEMBER_INFO first;
    first.idChar = 5;
    first.rights = 0;
    PutWireName(first.name, u"Five");
    members.push_back(first);
    // Starts as a copy, so the two members differ in id, rights and name alone.
    SBMSG::GUILD_MEMBER_INFO second = first;
    second.idChar = 6;
    second.rights = 2;
    PutWireName(second.name, u"Six");
    // Order matters here as well. RemoveMember leaves member 5 at index 0 for the captain and
    // connection checks. SetClubLevel sets the memo maximum to 9 before SetClubMemoCount(4), so 9
    // - 4 = 5 remain. SetClubName is given "Elms!" with a length of 4, so the mark is cut off and
    // the length, not the terminator, decides.
    const struct
    {
        const char *row;
        std::function<void()> call;
        std::function<bool()> holds;
    } rows[] = {
        {"SetOwnCharId", [&] { c.pfnRaCClubDataSetOwnCharId(77); }, [&] { return club.myCharId == 77; }},
        {"SetOwnGrade", [&] { c.pfnRaCClubDataSetOwnGrade(1); }, [&] { return club.myRank == 1; }},
        {"SetGuildInfo", [&] { c.pfnRaCClubDataSetGuildInfo(&info); },
         [&] { return club.GetGuildInfo().maxMembers == 2 && club.GetClubName() == "Oaks"; }},
        {"SetMemberList", [&] { c.pfnRaCClubDataSetMemberList(&members); },
         [&] { return club.GetMemberCount() == 1 && club.GetMemberAt(0)->idChar == 5; }},
        {"AddMember", [&] { c.pfnRaCClubDataAddMember(&second); }, [&] { return club.IsMember(6); }},
        {"GetMemberName", [] {},
         [&] {
             // Asks for a member added by the entry before and for 9, which was never in the club
             // and so has to give null.
             return std::string("Six") == c.pfnRaCClubDataGetMemberName(6) &&
                    c.pfnRaCClubDataGetMemberName(9) == nullptr;
         }},
        {"GetClubName", [] {}, [&] { return std::string("Oaks") == c.pfnRaCClubDataGetClubName(); }},
        {"RemoveMember", [&] { c.pfnRaCClubDataRemoveMember(6); }, [&] { return !club.IsMember(6); }},
        {"ChangeCaptain", [&] { c.pfnRaCClubDataChangeCaptain(77, 5); },
         [&] { return club.GetGuildInfo().captainId == 5 && club.GetMemberAt(0)->rank == 0; }},
        {"SetMemberConnected", [&] { c.pfnRaCClubDataSetMemberConnected(5, 1); },
         [&] { return club.GetMemberAt(0)->online == 1; }},
        {"SetClubLevel", [&] { c.pfnRaCClubDataSetClubLevel(3, 40, 9); },
         [&] {
             // All three values are checked together, as one call sets them: level 3, 40 members,
             // 9 memos.
             return club.GetGuildInfo().level == 3 && club.GetGuildInfo().maxMembers == 40 &&
                    club.GetGuildInfo().maxMemos == 9;
         }},
        {"SetClubScore", [&] { c.pfnRaCClubDataSetClubScore(12); }, [&] { return club.GetScoreText() == "12"; }},
        {"SetClubMemoCount", [&] { c.pfnRaCClubDataSetClubMemoCount(4); },
         [&] { return club.GetRemainingMemos() == 5; }},
        {"SetClubName", [&] { c.pfnRaCClubDataSetClubName(u"Elms!", 4); },
         [&] { return club.GetClubName() == "Elms"; }},
        {"SetCloseReserved", [&] { c.pfnRaCClubDataSetCloseReserved(1); },
         [&] { return club.GetCloseReserved() == 1; }},
    };
    // Runs each step before its check, so the last entry leaves the closing reservation at 1. The
    // information answer below then has something to clear.
    for (const auto &row : rows)
    {
        ASSERT_NO_FATAL_FAILURE(row.call());
        EXPECT_TRUE(row.holds()) << row.row;
    }

    // The information answer through the club process: no closing date clears the reservation.
    RaCControl control;
    control.SetCMSState(1);
    // The creation row hands over ownership. Declared after the control it points to, the process
    // is destroyed first.
    std::unique_ptr<RaCUIEventProcess> process(c.pfnRaCClubEventProcessCreate());
    process->SetGameControl(&control);
    // The own character becomes 88 in place of the 77 set through the row, so the check on
    // myCharId shows that the answer took the id from the game details.
    SetGameDetail(1, 88);
    SbReceived<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS> answer;
    answer->guildInfo.bReserveClose = 0;
    answer->guildInfo.maxMember = 30;
    process->ProcessMessage(answer.Get());
    // Was 1 after the last entry of the table, so 0 is the work of this answer.
    EXPECT_EQ(0, club.GetCloseReserved());
    EXPECT_EQ(88, club.myCharId);
    EXPECT_EQ(30, club.GetGuildInfo().maxMembers);
    // Puts the own id back to the load state's value, because the game details outlive this test.
    SetGameDetail(1, g_pLoadState->details[1]);

    // Deletes the club data while its frame still exists; the frame is destroyed afterwards.
    c.pfnRaCClubDataDelete(made);
    EXPECT_EQ(nullptr, RaCClubData::GetSingletonPtr());
    EXPECT_EQ(nullptr, c.pfnRaCClubDataGetClubName());
    EXPECT_EQ(nullptr, c.pfnRaCClubDataGetMemberName(5));
    MIBase2D *node = frame;
    node->Destroy();
    node->Release();
}

// The rows the lobby's friend and club lists read: the phone book's friend and the club's member at
// an index (null past the end) and the member count, none without the stores.
TEST(RaGameEngineDX9UICalls, TheLobbyListRowsReadThePhoneBookAndTheClub)
{
    // Asked before either store exists. This relies on earlier tests having deleted theirs, since
    // the rows look for whichever store is current.
    EXPECT_EQ(nullptr, UICallRaCPhoneBookGetFriend(0));
    EXPECT_EQ(nullptr, UICallRaCClubDataGetMemberAt(0));
    EXPECT_EQ(0, UICallRaCClubDataGetMemberCount());
    DebugCapture quiet; // the stores' windows are absent
    // Constructing the book on the stack is enough to make it the one the rows find; no creation
    // row is called here.
    RaCPhoneBook book;
    SBMSG::FRIEND_INFO buddy;
    buddy.idChar = 31;
    buddy.phone = 42;
    std::copy_n(u"Buddy", 5, buddy.name);
    buddy.bConnect = 1;
    book.SetFriendList({buddy});
    // Without this, the comparison after it would also pass if both sides were null.
    ASSERT_NE(nullptr, book.GetFriend(0));
    // The pointers are compared, not the contents: the row hands out the store's own record and no
    // copy.
    EXPECT_EQ(book.GetFriend(0), UICallRaCPhoneBookGetFriend(0));
    EXPECT_EQ(nullptr, UICallRaCPhoneBookGetFriend(1));
    RaCClubData club;
    RaSGuildMember captain = {}, member = {};
    captain.idChar = 41;
    member.idChar = 42;
    member.rank = 2;
    // Two members, so index 1 is the last valid one and index 2, equal to the count, has to give
    // null.
    club.SetMembers({captain, member});
    EXPECT_EQ(2, UICallRaCClubDataGetMemberCount());
    EXPECT_EQ(club.GetMemberAt(1), UICallRaCClubDataGetMemberAt(1));
    EXPECT_EQ(nullptr, UICallRaCClubDataGetMemberAt(2));
}

// The friend and block-list traffic end to end: each message through the landed friends process
// and the filled rows to the phone book, the chat line, an open phone chat and the error box; then
// a memo's save answer bringing the next memo, and a refused one.
TEST(RaGameEngineDX9UICalls, TheFriendTrafficReachesThePhoneBookTheChatAndTheBox)
{
    DebugCapture log;
    CommunityRowsScope scope;
    RaPhoneRequestEngine engine;
    RaCSvrRequestSender sender;
    RaCPhoneBook book;
    // Set before any traffic, with room for the one friend and the one memo that the test stores.
    book.SetListLimits(5, 5);
    PhoneWindows w;
    w.control.SetCMSState(1);
    RaCChatMgr &chat = *GetChatMgr();
    // The chat manager is shared by the whole program, so its logs are reset here and once more at
    // the end.
    chat.ResetLogs();
    SBMSG::CALL_INFO call;
    call.idChar = 8;
    call.phone = 42;
    PutWireName(call.name, u"Dee");
    // Opens a phone chat in log 2 with character 8. The friend messages below carry the same id,
    // which is what lets them rename this chat.
    g_RaUICalls.pfnRaCChatLogBindPhoneSession(2, &call, 77);
    // Null if log 2 did not become a phone session, so the check after it also proves that the
    // binding worked.
    auto *phoneChat = dynamic_cast<RaCChatPhoneSession *>(chat.GetLogSession(2));
    ASSERT_NE(nullptr, phoneChat);
    // Read from the chat and not spelled out, so that later checks can compare with whatever it
    // shows for a partner who is no friend.
    const std::string unnamed = phoneChat->GetPartnerName();
    std::unique_ptr<RaCUIEventProcess> process(g_RaUICalls.pfnRaCFriendEventProcessCreate());
    process->SetGameControl(&w.control);
    scope.Take();

    // Sends a new answer about character 8 with the given result. The name "Dee Friend" differs
    // from the "Dee" of the call, so a renamed chat can be told from one that took the caller's
    // name.
    auto proposeAnswer = [&](int result) {
        SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_ANS> msg;
        msg->result = static_cast<SBMSG::_TypeResultCode>(result);
        msg->friendInfo.idChar = 8;
        msg->friendInfo.phone = 42;
        PutWireName(msg->friendInfo.name, u"Dee Friend");
        process->ProcessMessage(msg.Get());
    };
    // A refused proposal: the error box's kind, the book unchanged.
    const struct
    {
        // The answer's result code and the error box kind it must lead to: 10045 gives 20, for
        // example, and a plain 0 gives 16.
        int result;
        int kind;
    } refused[] = {{10045, 20}, {10047, 21}, {10048, 17}, {10051, 18}, {10053, 19}, {0, 16}};
    for (const auto &r : refused)
    {
        proposeAnswer(r.result);
        EXPECT_EQ(r.kind, w.errorBox->GetKind()) << r.result;
        EXPECT_TRUE(w.Shown(w.errorBox));
        EXPECT_EQ(0, book.IsFriend(8));
        // Hidden again after each round; left open, the box would pass the next round's Shown
        // check without being shown anew.
        RaOpaqueNode(w.errorBox)->Show(false);
    }
    EXPECT_EQ(unnamed, phoneChat->GetPartnerName());
    EXPECT_EQ(std::vector<std::string>{}, scope.Take()) << "no chat line for a refusal";

    // Accepted: the friend in the book, the blue notice with the name, the open phone chat renamed.
    proposeAnswer(1);
    EXPECT_EQ(1, book.IsFriend(8));
    const std::string named = GetLocaleStringEx(731, nullptr, 1, 1);
    std::vector<std::string> lines = scope.Take();
    ASSERT_FALSE(lines.empty());
    // Only the colour at the end of the last line is compared, so the wording stays free. The line
    // must exist first, because back() on an empty list is undefined.
    EXPECT_EQ("0000FF", lines.back().substr(lines.back().size() - 6)) << lines.back();
    EXPECT_EQ("Dee Friend", phoneChat->GetPartnerName());

    // The deletion: the chat told first (the name goes back to the number), then the book.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_DELETE_ANS> removed;
    removed->result = static_cast<SBMSG::_TypeResultCode>(1);
    removed->friendID = 8;
    process->ProcessMessage(removed.Get());
    EXPECT_EQ(0, book.IsFriend(8));
    EXPECT_EQ(unnamed, phoneChat->GetPartnerName());

    // Registered by the other side: as an accepted proposal.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_REGISTER_NTF> registered;
    // The same character, removed from the book just before, so being a friend again can come from
    // this message alone. The third name shows that the chat did not fall back on an older one.
    registered->friendInfo.idChar = 8;
    registered->friendInfo.phone = 42;
    PutWireName(registered->friendInfo.name, u"Dee Again");
    scope.Take();
    process->ProcessMessage(registered.Get());
    EXPECT_EQ(1, book.IsFriend(8));
    EXPECT_EQ("Dee Again", phoneChat->GetPartnerName());
    lines = scope.Take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("0000FF", lines.back().substr(lines.back().size() - 6));

    // Offered while the chat is not active: refused at once with 0.
    SbReceived<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_REQ> offered;
    offered->requesterID = 31;
    offered->requesterPhone = 99;
    // Discards requests sent so far, because the comparison below expects exactly one.
    engine.Take();
    process->ProcessMessage(offered.Get());
    // The expected request is built by the same kind of message with its fields filled in: result
    // 0 for requester 31.
    EXPECT_EQ((std::vector<std::string>{PhoneRequest<RaCSvrEvent_MSG_COMM_FRIEND_PROPOSE_RESPONSE_ANS>([](auto &m) {
                  m.result = static_cast<SBMSG::_TypeResultCode>(0);
                  m.requesterID = 31;
              })}),
              engine.Take());

    // Block answers: 744 on success, 743 otherwise, both red.
    for (int result : {1, 0})
    {
        SbReceived<RaCSvrEvent_MSG_COMM_RCVDENY_REGISTER_ANS> blocked;
        blocked->result = static_cast<SBMSG::_TypeResultCode>(result);
        // A different id for each round, 61 for the success and 60 for the refusal, so the second
        // check cannot find the entry stored by the first.
        blocked->rcvdenyInfo.idChar = 60 + result;
        scope.Take();
        process->ProcessMessage(blocked.Get());
        lines = scope.Take();
        ASSERT_EQ(1u, lines.size()) << result;
        EXPECT_EQ("Chat " + GetLocaleStringEx(result == 1 ? 744 : 743, nullptr, 1, 1) + " FF0000", lines[0]);
        EXPECT_EQ(result, book.IsDenied(60 + result));
    }

    // The memo's save answer: kept and the next memo shown; a refusal shows kind 22.
    const SBMSG::MEMO_INFO first = PhoneMemo(5, 9, 43);
    const SBMSG::MEMO_INFO second = PhoneMemo(6, 9, 43);
    // The first memo is on display and the second waits behind it, which is the state the save
    // answer has to advance.
    w.recv->ShowMemo(first);
    w.recv->QueueMemo(second);
    SbReceived<RaCSvrEvent_MSG_COMM_MEMO_SAVE_ANS> saved;
    saved->result = static_cast<SBMSG::_TypeResultCode>(1);
    saved->memoInfo = first;
    process->ProcessMessage(saved.Get());
    EXPECT_EQ(1, book.GetSavedMemoCount());
    // Memo 5 was saved, so the waiting memo 6 has taken its place.
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);
    // The same message is sent again, now refused. The window stays on memo 6, so a refusal does
    // not move the queue on.
    saved->result = static_cast<SBMSG::_TypeResultCode>(0);
    process->ProcessMessage(saved.Get());
    EXPECT_EQ(22, w.errorBox->GetKind());
    EXPECT_EQ(6, w.recv->GetMemo().idMemoInfo);

    chat.ResetLogs();
}
