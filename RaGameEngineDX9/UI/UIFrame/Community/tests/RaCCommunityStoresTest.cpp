// The community's two stores: the phone book's limits, caps, memo split, renaming, on-line notices
// and redraws, its special phones from "SPECIAL_PHONE.clt" (good, cut, empty, damaged, missing), and
// the club data's captain changes, memo count, members, notices, names and board address; the
// records carry the server's bytes, names filling their fields without an end.
#include "RaCClubData.h"
#include "RaCClubEventProcess.h"
#include "RaCPhoneBook.h"

#include "RaCUIDelayedEventQueue.h"
#include "RaGameDetails.h"
#include "RaSvrEventClasses.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "SbTableWriter.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/SbNamedTexts.h"
#include "TestSupport/SbReceived.h"
#include "TestSupport/SbUIProcessHarness.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"
#include "RaUIElementTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

// The lines the harness records when a store asks its window to redraw. Comparing them with the
// whole recorded list also catches a redraw asked twice or a call that was not expected.
const std::string REDRAW = "RaCGamePhoneFrame::Refresh(RaCGamePhoneFrame)";
const std::string CLUB_UPDATE = "RaCGameClubFrame::Refresh(RaCGameClubFrame)";

template <size_t N> void PutName(char16_t (&field)[N], const std::u16string &name)
{
    // The field is cleared first, so a shorter name is followed by zeros. One that fills all N
    // units gets no terminator, just as the server may send it: 33 letters in a field of 33 leave
    // no room for an end.
    std::memset(field, 0, sizeof(field));
    name.copy(field, N);
}

SBMSG::FRIEND_INFO Friend(int id, const std::u16string &name = u"Fr", int phone = 100)
{
    SBMSG::FRIEND_INFO record;
    record.idChar = id;
    record.phone = phone;
    PutName(record.name, name);
    return record;
}

// The call id has 64 bits and is later removed by its two halves. The phone is 200 plus the
// character id, so each caller has a different number.
SBMSG::CALL_INFO Call(int id, int64_t callId = 0, const std::u16string &name = u"Caller")
{
    SBMSG::CALL_INFO record;
    record.typeCall = 1;
    record.idCallInfo = callId;
    record.idChar = id;
    record.phone = 200 + id;
    PutName(record.name, name);
    return record;
}

SBMSG::MEMO_INFO Memo(int64_t memoId, bool saved, int sender = 5, const std::u16string &name = u"Sender")
{
    SBMSG::MEMO_INFO record;
    // The initializer has to run first, because it resets the ids, the status bytes and the texts
    // that are filled in afterwards.
    RaCPhoneBook::InitMemoInfo(record);
    record.idMemoInfo = memoId;
    // The second status byte decides which list SetMemoLists puts the memo in: 1 for the saved
    // memos, 0 for the pending ones.
    record.memoStatus[1] = saved ? 1 : 0;
    record.idChar = sender;
    PutName(record.name, name);
    // A text filling its field without an end.
    for (char16_t &unit : record.memo)
        unit = u'm';
    return record;
}

std::string Name(const char16_t *field, size_t units)
{
    std::string text;
    // Stops at the first zero or at the field's end, whichever comes first, so names without a
    // terminator are read within their field. The narrowing cast keeps ASCII letters as they are,
    // which is enough for the names used here.
    for (size_t i = 0; i < units && field[i]; ++i)
        text += static_cast<char>(field[i]);
    return text;
}

class RaCPhoneBookTest : public ::testing::Test
{
  protected:
    RaCPhoneBookTest() : m_Texts({{710, 1}, {711, 1}})
    {
        // The harness's page holds the window, and the book merely gets a pointer to it. Taking
        // the recorded lines afterwards drops whatever the setup caused, so each case starts from
        // an empty record.
        m_pWindow = m_UI.m_Page.AddFrame("RaCGamePhoneFrame");
        m_Book.SetPhoneWindow(m_pWindow);
        m_UI.Take();
    }
    void Limits(int memo, int friends)
    {
        // The memo limit comes first, then the friend limit. Setting them asks a redraw, which is
        // dropped here so that cases see their own calls alone.
        m_Book.SetListLimits(memo, friends);
        m_UI.Take();
    }

    SbUIProcessHarness m_UI;
    SbNamedTexts m_Texts;
    RaCFrameCommon *m_pWindow = nullptr;
    // Declared last and therefore destroyed first, while the harness with the window it points to
    // still exists.
    RaCPhoneBook m_Book;
};

TEST_F(RaCPhoneBookTest, StartsEmptyWithTheLimitsUnknownAndIsTheInstance)
{
    EXPECT_EQ(&m_Book, RaCPhoneBook::GetSingletonPtr());
    EXPECT_EQ(-1, m_Book.GetFriendLimit());
    EXPECT_EQ(-1, m_Book.GetMemoLimit());
    EXPECT_EQ(-1, m_Book.GetCurrentCaller());
    EXPECT_EQ(-1, m_Book.GetShownFriendCount()) << "no rows while the limit is unknown";
    // The block list has its own fixed cap, so unlike friends and memos it accepts entries before
    // the server's limits are known.
    EXPECT_EQ(1, m_Book.CanAddDeny());
    // Below the range, at its start and past it: on empty lists each index gives null, so callers
    // may pass a row number without checking it first.
    for (int index : {-1, 0, 1})
    {
        EXPECT_EQ(nullptr, m_Book.GetFriend(index));
        EXPECT_EQ(nullptr, m_Book.GetCallRecord(index));
        EXPECT_EQ(nullptr, m_Book.GetSpecialPhone(index));
    }
    {
        RaCPhoneBook other;
        // A newer book takes over as the instance. Its destructor then clears the pointer instead
        // of giving it back to the older one, which still exists, so two books must not be in use
        // together.
        EXPECT_EQ(&other, RaCPhoneBook::GetSingletonPtr());
    }
    EXPECT_EQ(nullptr, RaCPhoneBook::GetSingletonPtr()) << "the destructor clears it";
}

TEST_F(RaCPhoneBookTest, AdditionsWaitForTheServersLimits)
{
    // Both limits are still -1, meaning unknown, and that counts as no room. The additions are
    // dropped, not kept for later.
    m_Book.AddFriend(Friend(1));
    m_Book.AddSavedMemo(Memo(1, true));
    EXPECT_EQ(0, m_Book.GetFriendCount());
    EXPECT_EQ(0, m_Book.GetSavedMemoCount());
    EXPECT_EQ(0, m_Book.CanAddFriend());
    EXPECT_EQ(0, m_Book.CanSaveMemo()) << "the memo limit is -1";
    EXPECT_EQ(Lines{}, m_UI.Take()) << "a refused addition asks no redraw";

    m_Book.SetListLimits(2, 5);
    EXPECT_EQ(Lines{REDRAW}, m_UI.Take()) << "the rows shown follow the limit";
    std::list<SBMSG::FRIEND_INFO> eight;
    for (int id = 1; id <= 8; ++id)
        eight.push_back(Friend(id));
    // The limit of 5 does not shorten a list from the server: all eight are kept and the window
    // shows the smaller of the two numbers. With the limit at 10 the same list shows 8 rows and
    // has room again.
    m_Book.SetFriendList(eight);
    EXPECT_EQ(8, m_Book.GetFriendCount()) << "the server's list is taken whole";
    EXPECT_EQ(5, m_Book.GetShownFriendCount());
    EXPECT_EQ(0, m_Book.CanAddFriend());
    m_Book.SetListLimits(2, 10);
    EXPECT_EQ(8, m_Book.GetShownFriendCount());
    EXPECT_EQ(1, m_Book.CanAddFriend());

    EXPECT_EQ(1, m_Book.CanSaveMemo());
    m_Book.AddSavedMemo(Memo(1, true));
    m_Book.AddSavedMemo(Memo(2, true));
    // The limit is 2, so this third memo is refused and the older two stay. The second was put in
    // front of the first, which is why index 0 holds id 2.
    m_Book.AddSavedMemo(Memo(3, true));
    EXPECT_EQ(2, m_Book.GetSavedMemoCount());
    EXPECT_EQ(0, m_Book.CanSaveMemo());
    EXPECT_EQ(2, m_Book.GetSavedMemo(0)->idMemoInfo) << "the newest first";
}

TEST_F(RaCPhoneBookTest, TheCallHistoryKeepsTwentyAndTheBlockListTen)
{
    // A new call goes to the front and the list is cut at the back: after ids 0 to 20 the front is
    // 20, the last row is 1 and 0 is gone.
    for (int i = 0; i < 21; ++i)
        m_Book.AddCallRecord(Call(i, i));
    EXPECT_EQ(20, m_Book.GetCallRecordCount());
    EXPECT_EQ(20, m_Book.GetCallRecord(0)->idChar);
    EXPECT_EQ(1, m_Book.GetCallRecord(19)->idChar) << "the oldest went";

    // The block list works the other way round: when it is full, the newcomer is refused and the
    // older entries stay. Ids 0 to 9 are kept, newest first, and 10 is not blocked.
    for (int i = 0; i < 11; ++i)
        m_Book.AddDenyRecord(Call(i));
    EXPECT_EQ(10, m_Book.GetDenyCount());
    EXPECT_EQ(9, m_Book.GetDenyRecord(0)->idChar) << "the eleventh was not stored";
    EXPECT_EQ(0, m_Book.CanAddDeny());
    EXPECT_EQ(0, m_Book.IsDenied(10));
    EXPECT_EQ(1, m_Book.IsDenied(3));

    // The server's lists come without a cap; an addition then brings the history back to it.
    std::list<SBMSG::CALL_INFO> many;
    for (int i = 0; i < 25; ++i)
        many.push_back(Call(100 + i, i));
    m_Book.SetCallList(many);
    m_Book.SetDenyList(many);
    EXPECT_EQ(25, m_Book.GetCallRecordCount());
    EXPECT_EQ(25, m_Book.GetDenyCount());
    EXPECT_EQ(100, m_Book.GetCallRecord(0)->idChar) << "in the order given";
    // One addition makes 26 records, so six have to go, not just one. Id 7 is followed by 100 to
    // 118, and 119 to 124 fall off the end.
    m_Book.AddCallRecord(Call(7, 99));
    EXPECT_EQ(20, m_Book.GetCallRecordCount());
    EXPECT_EQ(7, m_Book.GetCallRecord(0)->idChar);
}

TEST_F(RaCPhoneBookTest, TheMemoListsAreSplitBySavedByteAndReversed)
{
    // Each memo goes to the front of its list, so both come out reversed: the saved ones 1, 3, 5
    // as 5, 3, 1 and the pending ones 2, 4 as 4, 2.
    m_Book.SetMemoLists({Memo(1, true), Memo(2, false), Memo(3, true), Memo(4, false), Memo(5, true)});
    ASSERT_EQ(3, m_Book.GetSavedMemoCount());
    ASSERT_EQ(2, m_Book.GetPendingMemoCount());
    EXPECT_EQ(5, m_Book.GetSavedMemo(0)->idMemoInfo);
    EXPECT_EQ(3, m_Book.GetSavedMemo(1)->idMemoInfo);
    EXPECT_EQ(1, m_Book.GetSavedMemo(2)->idMemoInfo);
    EXPECT_EQ(4, m_Book.GetPendingMemo(0)->idMemoInfo);
    EXPECT_EQ(2, m_Book.GetPendingMemo(1)->idMemoInfo);
    EXPECT_EQ(nullptr, m_Book.GetPendingMemo(2));
    // The memo text fills its field without a terminator, so the whole field is compared as bytes;
    // a string comparison would run past its end.
    EXPECT_EQ(0, std::memcmp(m_Book.GetPendingMemos()[0].memo, Memo(4, false).memo, sizeof(SBMSG::MEMO_INFO::memo)));
    // A second list replaces both.
    m_Book.SetMemoLists({Memo(9, false)});
    EXPECT_EQ(0, m_Book.GetSavedMemoCount());
    EXPECT_EQ(1, m_Book.GetPendingMemoCount());
    m_UI.Take();
    m_Book.ClearPendingMemos();
    EXPECT_EQ(0, m_Book.GetPendingMemoCount());
    EXPECT_EQ(Lines{}, m_UI.Take()) << "the window does not show them";

    SBMSG::MEMO_INFO empty;
    // Filling the record with 0x5A first means that every zero or -1 found below was written by
    // the initializer. The ids of the sender and the phone become -1, while the memo id becomes 0.
    std::memset(static_cast<void *>(&empty), 0x5A, sizeof(empty));
    RaCPhoneBook::InitMemoInfo(empty);
    EXPECT_EQ(0, empty.idMemoInfo);
    EXPECT_EQ(0u, empty.memoStatus[0] | empty.memoStatus[1] | empty.memoStatus[2] | empty.memoStatus[3]);
    EXPECT_EQ(-1, empty.idChar);
    EXPECT_EQ(-1, empty.phone);
    EXPECT_EQ(u'\0', empty.name[32]);
    EXPECT_EQ(u'\0', empty.memo[100]);
}

TEST_F(RaCPhoneBookTest, AFriendAddedLaterNamesItsCallsAndSavedMemos)
{
    Limits(10, 10);
    // The calls keep the order given, so character 7 is at rows 0 and 2. The saved memos are
    // reversed, so the memo from 7 lands at row 1 and the one from 8 at row 0.
    m_Book.SetCallList({Call(7, 1, u"Old"), Call(8, 2, u"Other"), Call(7, 3, u"Old")});
    m_Book.SetMemoLists({Memo(1, true, 7, u"Old"), Memo(2, false, 7, u"Old"), Memo(3, true, 8, u"Other")});
    // A name filling its field: copied whole, the field's end is no terminator.
    const std::u16string full(33, u'N');
    // Storing the friend also copies its name over the name in every call and saved memo of the
    // same character id. The friend limit set above has to allow the addition first.
    m_Book.AddFriend(Friend(7, full, 4321));
    EXPECT_EQ(1, m_Book.IsFriend(7));
    EXPECT_EQ(0, m_Book.FindFriendIndex(7));
    EXPECT_EQ(-1, m_Book.FindFriendIndex(8));
    EXPECT_EQ(4321, m_Book.GetFriendPhone(7));
    EXPECT_EQ(-1, m_Book.GetFriendPhone(8));
    EXPECT_EQ(std::string(33, 'N'), Name(m_Book.GetCallRecord(0)->name, 33));
    EXPECT_EQ("Other", Name(m_Book.GetCallRecord(1)->name, 33));
    EXPECT_EQ(std::string(33, 'N'), Name(m_Book.GetCallRecord(2)->name, 33));
    EXPECT_EQ(std::string(33, 'N'), Name(m_Book.GetSavedMemo(1)->name, 33));
    EXPECT_EQ("Other", Name(m_Book.GetSavedMemo(0)->name, 33));
    EXPECT_EQ("Old", Name(m_Book.GetPendingMemo(0)->name, 33)) << "only the memo box";
}

TEST_F(RaCPhoneBookTest, AFriendComingOrGoingIsNotedInBlueThenStored)
{
    Limits(10, 10);
    // The first name fills all 33 units without an end, which checks that building the chat line
    // stays within the field.
    m_Book.SetFriendList({Friend(3, std::u16string(33, u'N')), Friend(4, u"Bo")});
    m_UI.Take();
    // Text 710 announces a friend coming and 711 one going. The chat line is recorded before the
    // redraw, and the name in it is cut to 24 bytes although 33 are stored.
    m_Book.SetFriendOnline(3, 1);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T710/1:" + std::string(24, 'N') + "\", 0xFF)", REDRAW}),
              m_UI.Take())
        << "the name in 24 bytes";
    EXPECT_EQ(1, m_Book.GetFriend(0)->bConnect);
    m_Book.SetFriendOnline(4, 0);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T711/1:Bo\", 0xFF)", REDRAW}), m_UI.Take());
    EXPECT_EQ(0, m_Book.GetFriend(1)->bConnect);
    m_Book.SetFriendOnline(5, 1);
    EXPECT_EQ(Lines{}, m_UI.Take()) << "an unknown id";
}

// Each change asks the window's redraw once; what changes nothing asks none.
TEST_F(RaCPhoneBookTest, EveryChangeRedrawsTheWindowOnce)
{
    Limits(10, 10);
    // The rows build on one another, so their order matters: RemoveFriend finds the friend that
    // the first row added. ClearFriends then redraws although the list is already empty, while
    // removing an unknown id does not.
    const struct
    {
        const char *name;
        std::function<void()> call;
        bool redraws;
    } rows[] = {
        {"AddFriend", [&] { m_Book.AddFriend(Friend(1)); }, true},
        {"RemoveFriend unknown", [&] { m_Book.RemoveFriend(9); }, false},
        {"RemoveFriend", [&] { m_Book.RemoveFriend(1); }, true},
        {"ClearFriends", [&] { m_Book.ClearFriends(); }, true},
        {"AddCallRecord", [&] { m_Book.AddCallRecord(Call(1, 0x500000007)); }, true},
        {"RemoveCallRecord other half", [&] { m_Book.RemoveCallRecord(7, 4); }, false},
        {"RemoveCallRecord", [&] { m_Book.RemoveCallRecord(7, 5); }, true},
        {"ClearCallRecords", [&] { m_Book.ClearCallRecords(); }, true},
        {"AddDenyRecord", [&] { m_Book.AddDenyRecord(Call(2)); }, true},
        {"RemoveDenyRecord unknown", [&] { m_Book.RemoveDenyRecord(3); }, false},
        {"RemoveDenyRecord", [&] { m_Book.RemoveDenyRecord(2); }, true},
        {"ClearDenyRecords", [&] { m_Book.ClearDenyRecords(); }, true},
        {"AddSavedMemo", [&] { m_Book.AddSavedMemo(Memo(-2, true)); }, true},
        {"RemoveSavedMemo unknown", [&] { m_Book.RemoveSavedMemo(-2, 0); }, false},
        {"RemoveSavedMemo", [&] { m_Book.RemoveSavedMemo(-2, -1); }, true},
        {"ClearSavedMemos", [&] { m_Book.ClearSavedMemos(); }, true},
        {"SetFriendList", [&] { m_Book.SetFriendList({}); }, true},
        {"SetCallList", [&] { m_Book.SetCallList({}); }, true},
        {"SetDenyList", [&] { m_Book.SetDenyList({}); }, true},
        {"SetMemoLists", [&] { m_Book.SetMemoLists({}); }, true},
        {"ClearPendingMemos", [&] { m_Book.ClearPendingMemos(); }, false},
        {"SetCurrentCaller", [&] { m_Book.SetCurrentCaller(5); }, false},
        {"SetFriendOnline unknown", [&] { m_Book.SetFriendOnline(1, 1); }, false},
    };
    // The ids are matched by both halves. 0x500000007 has low half 7 and high half 5, so (7, 4)
    // finds nothing. A 64-bit -2 has low half -2 and high half -1, so the low half alone must not
    // decide.
    for (const auto &row : rows)
    {
        row.call();
        EXPECT_EQ(row.redraws ? Lines{REDRAW} : Lines{}, m_UI.Take()) << row.name;
    }
    // Refused additions: the block list full, the friend and memo limits reached.
    Limits(0, 0);
    for (int i = 0; i < 10; ++i)
        m_Book.AddDenyRecord(Call(i));
    m_UI.Take();
    // All three additions meet a full list: ten entries are blocked already, and limits of 0 leave
    // no room for a friend or a memo. A refusal asks no redraw.
    m_Book.AddDenyRecord(Call(11));
    m_Book.AddFriend(Friend(1));
    m_Book.AddSavedMemo(Memo(1, true));
    EXPECT_EQ(Lines{}, m_UI.Take());

    // Without a window nothing is asked.
    m_Book.SetPhoneWindow(nullptr);
    // With the window gone the changes still reach the book; just the calls to the window are left
    // out.
    m_Book.ClearDenyRecords();
    m_Book.SetFriendLimit(3);
    m_Book.SetMyPhoneNumber(5);
    m_Book.SetPhoneState(1);
    EXPECT_EQ(Lines{}, m_UI.Take());
}

TEST_F(RaCPhoneBookTest, TheWindowGetsTheNumberTheStateAndTheNewLimit)
{
    m_Book.SetMyPhoneNumber(12345678);
    m_Book.SetPhoneState(2);
    // A new friend limit changes how many rows are shown, so the window is redrawn and then
    // scrolled back to the top, in that order.
    m_Book.SetFriendLimit(30);
    EXPECT_EQ((Lines{"RaCGamePhoneFrame::SetMyNumberText(RaCGamePhoneFrame, \"1234-5678\")",
                     "RaCGamePhoneFrame::SetCallState(RaCGamePhoneFrame, 2)", REDRAW,
                     "RaCGamePhoneFrame::ScrollListToTop(RaCGamePhoneFrame)"}),
              m_UI.Take());
    EXPECT_EQ(30, m_Book.GetFriendLimit());
    // The number is padded with zeros to eight digits and, for display, split after the fourth: 42
    // becomes 00000042 and then 0000-0042.
    EXPECT_EQ("00000042", RaCPhoneBook::FormatPhoneDigits(42));
    EXPECT_EQ("0000-0042", RaCPhoneBook::FormatPhoneNumber(42));
    // A reset also lets go of the window and returns the limits to -1, so additions wait for the
    // server again.
    m_Book.Reset();
    EXPECT_EQ(nullptr, m_Book.GetPhoneWindow());
    EXPECT_EQ(-1, m_Book.GetFriendLimit());
}

// The special phone table in the table archive, written as the install's builder writes it.
class RaCSpecialPhoneTest : public RaCPhoneBookTest
{
  protected:
    ~RaCSpecialPhoneTest() override
    {
        // The engine holds pointers into this fixture's archive array. It has to let go of them
        // here, before the members are destroyed, because the harness in the base class lives
        // longer.
        m_UI.m_Engine.SetArchives(nullptr, 0);
    }
    // A new archive of its own folder holding the entry, as the table archive.
    void Archive(const std::string &clt, const char *entry = "SPECIAL_PHONE.clt")
    {
        m_pArchive = std::make_unique<KoCIRD>();
        // Each archive gets a numbered folder of its own, so a second call within one case cannot
        // pick up files left by the first.
        const std::string folder = m_Dir.Path() + "/" + std::to_string(++m_nArchives);
        // A failing ASSERT leaves this helper, not the case that called it; the case then goes on
        // with the archives as they were.
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        ASSERT_TRUE(RaMakeUIArchive(folder, {{entry, clt}}, *m_pArchive));
        m_Archives[RAIRD_CLT] = m_pArchive.get();
        m_UI.m_Engine.SetArchives(m_Archives, RAIRD_MAX);
    }
    static SbTableWriter Table(int rows)
    {
        SbTableWriter table;
        // The columns are number, name, kind and price. Row 1 becomes 1001, "PhoneB", kind 2 and
        // price 500; the kinds alternate between 1 and 2.
        for (int i = 0; i < rows; ++i)
            table.AddInt(1000 + i)
                .AddWordString(u"Phone" + std::u16string(1, char16_t(u'A' + i)))
                .AddInt(1 + i % 2)
                .AddInt(500 * i)
                .EndRow();
        return table;
    }

    ScratchDir m_Dir;
    std::unique_ptr<KoCIRD> m_pArchive;
    int m_nArchives = 0;
    KoCIRD *m_Archives[RAIRD_MAX] = {};
};

TEST_F(RaCSpecialPhoneTest, TheTableIsReadInFileOrder)
{
    Archive(Table(3).GetClt());
    EXPECT_EQ(1, m_Book.LoadSpecialPhones());
    ASSERT_EQ(3, m_Book.GetSpecialPhoneCount());
    const RaSSpecialPhone *second = m_Book.GetSpecialPhone(1);
    // Packed records: the fields read as values, never bound as references.
    EXPECT_EQ(1001, int(second->number));
    EXPECT_EQ("PhoneB", Name(second->name, 33));
    EXPECT_EQ(2, int(second->kind));
    EXPECT_EQ(500, int(second->price));
    // The search returns the stored record itself, not a copy, so the pointer equals the one
    // obtained by index.
    EXPECT_EQ(second, m_Book.FindSpecialPhone(1001));
    EXPECT_EQ(nullptr, m_Book.FindSpecialPhone(999));
    // The friends process reads the kind at byte 70 of the record it is handed.
    int32_t kind = 0;
    // The offset is 4 bytes for the number plus 33 units of 2 bytes for the name, 70 in all. That
    // is no multiple of 4, so the value is copied out by bytes instead of being read through an
    // int pointer.
    std::memcpy(&kind, reinterpret_cast<const uint8_t *>(second) + 70, 4);
    EXPECT_EQ(2, kind);
    // Reading again replaces the list.
    EXPECT_EQ(1, m_Book.LoadSpecialPhones());
    EXPECT_EQ(3, m_Book.GetSpecialPhoneCount());
}

TEST_F(RaCSpecialPhoneTest, ALongNameIsCutToThirtyTwo)
{
    SbTableWriter table;
    // The name field has 33 units, and a name from the table is cut so that the last one stays a
    // terminator: 40 letters leave 32. Names from the server may fill their field completely.
    table.AddInt(7).AddWordString(std::u16string(40, u'L')).AddInt(1).AddInt(0).EndRow();
    Archive(table.GetClt());
    DebugCapture log;
    EXPECT_EQ(1, m_Book.LoadSpecialPhones());
    ASSERT_EQ(1, m_Book.GetSpecialPhoneCount());
    EXPECT_EQ(std::string(32, 'L'), Name(m_Book.GetSpecialPhone(0)->name, 33));
    EXPECT_EQ(u'\0', m_Book.GetSpecialPhone(0)->name[32]);
}

// A table whose count promises more records than it holds keeps the whole ones and stops at the
// first that does not fit, with one line; before, it read on for as many as the count said.
TEST_F(RaCSpecialPhoneTest, ACountBeyondTheRowsStopsAtTheFirstRecordPastTheData)
{
    SbTableWriter table = Table(2);
    // The largest 32-bit count with two real rows behind it. The reader has to check every record
    // against the data that is left and must not make room by the count alone.
    table.SetRowCount(0x7FFFFFFF);
    Archive(table.GetClt());
    DebugCapture log;
    // The result is 0 although both whole records were kept, so a caller cannot take a failed load
    // to mean an empty list. The log counts rows from one, hence row 3.
    EXPECT_EQ(0, m_Book.LoadSpecialPhones());
    EXPECT_EQ(2, m_Book.GetSpecialPhoneCount());
    EXPECT_NE(std::string::npos, log.Text().find("SPECIAL_PHONE.clt ends within row 3 of 2147483647")) << log.Text();

    // A table without rows.
    SbTableWriter none;
    // A readable table without rows is a success with nothing in it, unlike an absent or
    // unreadable table, which returns 0.
    Archive(none.GetClt());
    EXPECT_EQ(1, m_Book.LoadSpecialPhones());
    EXPECT_EQ(0, m_Book.GetSpecialPhoneCount());
}

TEST_F(RaCSpecialPhoneTest, NoArchiveNoEntryOrNoDecipherLeaveNoPhones)
{
    DebugCapture log;
    // A good table is loaded first, so the count of 0 after the archives are taken away shows that
    // a failed load drops the earlier phones.
    Archive(Table(1).GetClt());
    ASSERT_EQ(1, m_Book.LoadSpecialPhones());
    m_UI.m_Engine.SetArchives(nullptr, 0);
    EXPECT_EQ(0, m_Book.LoadSpecialPhones());
    EXPECT_EQ(0, m_Book.GetSpecialPhoneCount());

    Archive(Table(1).GetClt(), "OTHER.clt");
    EXPECT_EQ(0, m_Book.LoadSpecialPhones()) << "no entry";

    // The entry exists but its text is not enciphered, so it is found and then rejected. The log
    // uses one message for an absent entry and for one that cannot be deciphered.
    Archive("not enciphered at all");
    EXPECT_EQ(0, m_Book.LoadSpecialPhones());
    EXPECT_EQ(0, m_Book.GetSpecialPhoneCount());
    EXPECT_NE(std::string::npos, log.Text().find("SPECIAL_PHONE.clt is missing or cannot be deciphered"));
}

// The sample install's table: a call at once and a paid call, in the columns this reader reads.
TEST_F(RaCSpecialPhoneTest, TheSampleInstallsTableHoldsACallAndAPaidCall)
{
    SbTableWriter table;
    std::string error;
    // The source folder is a macro set by the build. The rows are parsed from the text table and
    // written as a .clt, so this goes through the same reader as the cases above.
    const std::string source = ReadWholeFile(std::string(RAUI_SAMPLE_SOURCES) + "/archives/CLT/SPECIAL_PHONE.tsv");
    ASSERT_TRUE(table.ParseSource(source, error)) << error;
    Archive(table.GetClt());
    EXPECT_EQ(1, m_Book.LoadSpecialPhones());
    ASSERT_EQ(2, m_Book.GetSpecialPhoneCount());
    EXPECT_EQ(1, int(m_Book.GetSpecialPhone(0)->kind));
    EXPECT_EQ(2, int(m_Book.GetSpecialPhone(1)->kind));
    // The second row is the paid call, so its price must be above 0.
    EXPECT_LT(0, int(m_Book.GetSpecialPhone(1)->price));
}

// ---- the club data ----------------------------------------------------------------------------

RaSGuildMember Member(int id, int rank, const std::u16string &name = u"Mem")
{
    // Zeroed first, so the fields not set here, such as the on-line flag, start at 0. Rank 0 is
    // the captain, 1 the sub-captain and 2 an ordinary member.
    RaSGuildMember member = {};
    member.guildId = 9;
    member.idChar = id;
    member.rank = static_cast<uint8_t>(rank);
    member.phone = 300 + id;
    PutName(member.name, name);
    return member;
}

class RaCClubDataTest : public ::testing::Test
{
  protected:
    RaCClubDataTest() : m_Texts({{658, 1}, {659, 1}})
    {
        m_pFrame = m_UI.m_Page.AddFrame("RaCGameClubFrame");
        // The club data keeps a pointer to a frame on the harness's page. Declaring the data after
        // the harness makes it go first, so the pointer does not outlive the frame.
        m_Club.SetClubFrame(m_pFrame);
        m_UI.Take();
    }
    void Capacity(int maxMembers)
    {
        // A fresh record replaces the stored one as a whole. Everything but the member limit
        // therefore returns to its default, the club name and the memo numbers included.
        RaSGuildInfo info;
        info.maxMembers = maxMembers;
        m_Club.SetGuildInfo(info);
    }

    SbUIProcessHarness m_UI;
    SbNamedTexts m_Texts;
    RaCFrameCommon *m_pFrame = nullptr;
    RaCClubData m_Club;
};

TEST_F(RaCClubDataTest, StartsWithoutAClubAndTheFewestRights)
{
    EXPECT_EQ(&m_Club, RaCClubData::GetSingletonPtr());
    EXPECT_EQ(-1, m_Club.myCharId);
    EXPECT_EQ(2, m_Club.myRank) << "a member until the first club message says otherwise";
    const RaSGuildInfo &info = m_Club.GetGuildInfo();
    EXPECT_EQ(0, int64_t{info.guildId}); // a value: the record is packed
    EXPECT_EQ(-1, info.markId);
    EXPECT_EQ(-1, info.captainId);
    EXPECT_EQ(0xFFFFFFFFu, info.boardSerial);
    EXPECT_EQ("", m_Club.GetClubName());
    EXPECT_EQ(0, m_Club.GetCloseReserved());
    // The member limit is 0 until the record arrives, so an empty club already counts as full and
    // AddMember would refuse.
    EXPECT_TRUE(m_Club.IsFull()) << "no room before the record comes";
}

TEST_F(RaCClubDataTest, ACaptainChangeMovesTheRanks)
{
    const int ME = 10;
    const struct
    {
        const char *name;
        int myRank;      // before
        int meRank;      // my record's rank before
        int newCaptain;  // the new captain's id
        int myRankAfter; // after
    } rows[] = {
        {"I was captain", 0, 0, 11, 2},
        {"I become captain", 2, 2, ME, 0},
        {"I am sub-captain", 1, 1, 11, 1},
    };
    for (const auto &row : rows)
    {
        // Each row starts from a new list with one captain: me in the first row, member 13 in the
        // other two. Member 12 is the sub-captain at index 2 throughout.
        m_Club.SetMembers({Member(ME, row.meRank), Member(11, 2), Member(12, 1), Member(13, row.meRank == 0 ? 2 : 0)});
        // My rank is kept apart from my record in the member list, so both have to be set, and
        // ChangeCaptain has to keep the two in step.
        m_Club.myRank = row.myRank;
        m_UI.Take();
        m_Club.ChangeCaptain(ME, row.newCaptain);
        EXPECT_EQ(row.myRankAfter, m_Club.myRank) << row.name;
        EXPECT_EQ(row.newCaptain, m_Club.GetGuildInfo().captainId) << row.name;
        int captains = 0;
        // A count of exactly one catches both an old captain who kept rank 0 and a new one who did
        // not get it.
        for (int i = 0; i < m_Club.GetMemberCount(); ++i)
            captains += m_Club.GetMemberAt(i)->rank == 0;
        EXPECT_EQ(1, captains) << row.name;
        EXPECT_EQ(1, m_Club.GetMemberAt(2)->rank) << row.name << ": the sub-captain stays";
        EXPECT_EQ(Lines{CLUB_UPDATE}, m_UI.Take()) << row.name;
    }
}

TEST_F(RaCClubDataTest, MembersAreAddedUpToTheLimitAndRemovedById)
{
    Capacity(2);
    m_UI.Take();
    m_Club.AddMember(Member(1, 2, u"Ann"));
    m_Club.AddMember(Member(2, 2, std::u16string(33, u'Z')));
    EXPECT_TRUE(m_Club.IsFull());
    m_UI.Take();
    // The list is full at 2, so this member is not stored, but the frame is still asked to update.
    // The phone book differs: there a refused addition asks nothing.
    m_Club.AddMember(Member(3, 2));
    EXPECT_EQ(2, m_Club.GetMemberCount()) << "a full club keeps its list";
    EXPECT_EQ(Lines{CLUB_UPDATE}, m_UI.Take()) << "and still updates";
    EXPECT_EQ(nullptr, m_Club.GetMemberAt(2));
    EXPECT_EQ(nullptr, m_Club.GetMemberAt(-1));
    EXPECT_EQ(2, m_Club.GetMemberAt(1)->idChar);
    EXPECT_TRUE(m_Club.IsMember(1));
    EXPECT_FALSE(m_Club.IsMember(3));
    EXPECT_EQ("Ann", m_Club.GetMemberName(1));
    // The stored name has 33 letters and no end. The returned text is limited to 24 bytes and is
    // empty for an id that is not in the club.
    EXPECT_EQ(std::string(24, 'Z'), m_Club.GetMemberName(2)) << "at most 24 bytes";
    EXPECT_EQ("", m_Club.GetMemberName(3));

    m_Club.RemoveMember(3);
    EXPECT_EQ(2, m_Club.GetMemberCount());
    EXPECT_EQ(Lines{}, m_UI.Take()) << "an unknown id neither changes nor updates";
    m_Club.RemoveMember(1);
    EXPECT_EQ(1, m_Club.GetMemberCount());
    EXPECT_EQ(Lines{CLUB_UPDATE}, m_UI.Take());
    // Clearing the list asks no update, unlike removing a member who is in it, so a caller that
    // wants the frame redrawn has to ask for it.
    m_Club.ClearMembers();
    EXPECT_EQ(0, m_Club.GetMemberCount());
    EXPECT_EQ(Lines{}, m_UI.Take());
}

TEST_F(RaCClubDataTest, TheOnlineNoticeIsBlueAndOnlyAShownFrameUpdates)
{
    m_Club.SetMembers({Member(1, 2, std::u16string(33, u'W')), Member(2, 2, u"Bo")});
    // The frame is shown first, since the chat line is written either way but the update follows
    // only for a visible frame. Once it is hidden below, the chat line stands alone.
    static_cast<MIBase2D *>(m_pFrame)->Show(true);
    m_Club.SetMemberOnline(1, 1);
    EXPECT_EQ(
        (Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T658/1:" + std::string(31, 'W') + "\", 0xFF0000FF)", CLUB_UPDATE}),
        m_UI.Take())
        << "the name in 31 bytes";
    EXPECT_EQ(1, m_Club.GetMemberAt(0)->online);
    static_cast<MIBase2D *>(m_pFrame)->Show(false);
    // Text 658 announces a member coming and 659 one going. An id that is not in the list causes
    // neither a line nor an update.
    m_Club.SetMemberOnline(2, 0);
    EXPECT_EQ((Lines{"RaCChatMgr::AddChatMsgToAllLogs(\"T659/1:Bo\", 0xFF0000FF)"}), m_UI.Take());
    m_Club.SetMemberOnline(3, 1);
    EXPECT_EQ(Lines{}, m_UI.Take());
}

TEST_F(RaCClubDataTest, TheRecordsNumbersAndName)
{
    // The rows run in order on one club, and the values checked afterwards depend on that: the
    // memo count is set to 12 and then raised to 13. Each setter asks exactly one update.
    const struct
    {
        const char *name;
        std::function<void()> call;
    } updates[] = {
        {"SetScore", [&] { m_Club.SetScore(-5); }},
        {"SetLevel", [&] { m_Club.SetLevel(3, 40, 10); }},
        {"SetMemoCount", [&] { m_Club.SetMemoCount(12); }},
        {"IncrementMemoCount", [&] { m_Club.IncrementMemoCount(); }},
        {"SetCloseReserved", [&] { m_Club.SetCloseReserved(1); }},
        {"SetClubName", [&] { m_Club.SetClubName(u"Club", 4); }},
    };
    for (const auto &update : updates)
    {
        update.call();
        EXPECT_EQ(Lines{CLUB_UPDATE}, m_UI.Take()) << update.name;
    }
    EXPECT_EQ("-5", m_Club.GetScoreText());
    EXPECT_EQ(3, m_Club.GetGuildInfo().level);
    EXPECT_EQ(40, m_Club.GetGuildInfo().maxMembers);
    EXPECT_EQ(13, m_Club.GetGuildInfo().memoCount);
    // SetLevel allowed 10 memos and 13 are used, so the remainder is 10 - 13 = -3. It is not held
    // at 0, so callers have to expect a negative number.
    EXPECT_EQ(-3, m_Club.GetRemainingMemos()) << "more used than allowed";
    EXPECT_EQ(1, m_Club.GetCloseReserved());
    EXPECT_EQ("Club", m_Club.GetClubName());

    // A name of more units than the field keeps 13 characters; one without an end stops at its units.
    const std::u16string longName(20, u'K');
    m_Club.SetClubName(longName.c_str(), 20);
    EXPECT_EQ(std::string(13, 'K'), m_Club.GetClubName());
    // The array has no terminator, and the count given is smaller than the array. The third letter
    // must be left out, which shows that the count is what ends the name.
    const char16_t unended[3] = {u'A', u'B', u'C'};
    m_Club.SetClubName(unended, 2);
    EXPECT_EQ("AB", m_Club.GetClubName());
    // A null name empties the stored one, whatever count comes with it.
    m_Club.SetClubName(nullptr, 5);
    EXPECT_EQ("", m_Club.GetClubName());

    // A received record whose name fills the wire field: read within it, at most 24 bytes.
    RaSGuildInfo wide;
    for (char16_t &unit : wide.name)
        unit = u'\u00E9'; // two bytes in none of the single-byte pages: 13 units take more than 13 bytes
    wide.memoCount = INT32_MAX;
    // The smallest number less the largest is -4294967295, which does not fit 32 bits. Plain
    // wrapping would turn it into 1, a memo still to spare, so the result is held at INT32_MIN.
    wide.maxMemos = INT32_MIN;
    m_Club.SetGuildInfo(wide);
    EXPECT_LE(m_Club.GetClubName().size(), 24u);
    // The received name filled every unit, the last one too. Taking over the record puts an end at
    // index 13, so 13 characters of it can be read.
    EXPECT_EQ(u'\0', m_Club.GetGuildInfo().name[13]);
    EXPECT_EQ(INT32_MIN, m_Club.GetRemainingMemos()) << "held to an int, not wrapped";
}

// The board address: the first word of "BBSURL" in the working folder.
TEST(RaCClubDataBoardTest, TheBoardAddressIsTheFirstWordOfItsFile)
{
    ScratchDir dir;
    // With a null buffer getcwd allocates the result itself, so it is released with free at the
    // end. The working folder belongs to the whole process and has to be restored for later cases.
    char *old = getcwd(nullptr, 0);
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    const auto write = [](const std::string &text) {
        FILE *fp = std::fopen("BBSURL", "w");
        ASSERT_NE(nullptr, fp);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    };
    const struct
    {
        const char *name;
        std::string text;
        std::string address;
    } rows[] = {
        {"two words", "  http://board.example/bbs second\nthird", "http://board.example/bbs"},
        {"empty", "", ""},
        {"blanks", " \n\t ", ""},
        // A word that does not fit, or that is no web address, is refused whole: never opened cut.
        {"2000 characters", "http://" + std::string(2000, 'u'), ""},
        {"1027 characters", "http://" + std::string(1020, 'u'), "http://" + std::string(1020, 'u')},
        {"1028 characters", "http://" + std::string(1021, 'u'), ""},
        {"another scheme", "file:///etc/passwd", ""},
    };
    // Every row rewrites the file and uses a new store, so an address kept from the row before
    // cannot stand in for the one being read.
    for (const auto &row : rows)
    {
        write(row.text);
        RaCClubData club;
        EXPECT_EQ(row.address, club.GetBoardAddress()) << row.name;
    }
    std::remove("BBSURL");
    {
        RaCClubData club;
        EXPECT_EQ("", club.GetBoardAddress()) << "no file";
    }
    // Goes back before the scratch folder is destroyed at the end of the scope, so the process is
    // not left inside a folder that is being removed.
    ASSERT_EQ(0, chdir(old));
    std::free(old);
}

// The club process's information answer through its rows: a closing date 0 clears a reservation
// set before, and the player's id comes from game detail 1.
TEST_F(RaCClubDataTest, AnInformationAnswerWithoutADateClearsTheReservation)
{
    // The call table takes plain function pointers, and a lambda converts to one only when it
    // captures nothing. A static pointer can be used without capturing; it is assigned separately
    // so that it refers to the current fixture's club on every run.
    static RaCClubData *club;
    club = &m_Club;
    g_RaUICalls.pfnRaCClubDataSetCloseReserved = [](int flag) { club->SetCloseReserved(flag); };
    g_RaUICalls.pfnRaCClubDataSetOwnCharId = [](int id) { club->myCharId = id; };
    g_RaUICalls.pfnRaCClubDataSetGuildInfo = [](const void *info) {
        RaSGuildInfo copy;
        // The record arrives as an untyped pointer, so its bytes are copied into a proper record
        // first. That asks nothing of the alignment of the source.
        std::memcpy(&copy, info, sizeof(copy));
        club->SetGuildInfo(copy);
    };
    // The flag has to be set beforehand. Otherwise a 0 after the answer would not show whether the
    // process cleared it or did nothing.
    m_Club.SetCloseReserved(1);
    SetGameDetail(1, 77);
    RaCClubEventProcess process;
    m_UI.m_Page.GetControl()->SetCMSState(1);
    process.SetGameControl(m_UI.m_Page.GetControl());
    SbReceived<RaCSvrEvent_MSG_COMM_GUILD_INFO_ANS> answer;
    answer->guildInfo.bReserveClose = 0;
    answer->guildInfo.maxMember = 30;
    process.ProcessMessage(answer.Get());
    EXPECT_EQ(0, m_Club.GetCloseReserved());
    EXPECT_EQ(77, m_Club.myCharId);
    EXPECT_EQ(30, m_Club.GetGuildInfo().maxMembers);
    // The date arrives as a number, and the club keeps just the fact that there is one: any value
    // other than 0, such as this one, is expected as 1.
    answer->guildInfo.bReserveClose = 20071231;
    process.ProcessMessage(answer.Get());
    EXPECT_EQ(1, m_Club.GetCloseReserved());
    // The detail is shared by the whole process, so the player's id is put back to 0 for the cases
    // that follow.
    SetGameDetail(1, 0);
}
} // namespace
