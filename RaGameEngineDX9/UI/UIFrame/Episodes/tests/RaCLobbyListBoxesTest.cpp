// The lobby's five list boxes, made by the kit from a page written with the kit's writer and found
// by their class ids: the waiters' rows, the cells the kit asks for (text, colour, picture), the
// episode list's selection and the picks told to the owner. The friend and club lists read the
// phone book's and the club data's rows, which the tests fill with their own friends and members.
#include "RaCEpisodeRoomEventProcess.h"
#include "RaCAnteRoomWaiterList.h"
#include "RaCClubData.h"
#include "RaCGameEpisodeLobbyList.h"
#include "RaCGameUserList.h"
#include "RaCLobbyBudiList.h"
#include "RaCLobbyClubList.h"
#include "RaLobbyTestUtil.h"
#include "RaUIFrameTestUtil.h"

#include "MClassRecord.h"
#include "MFileDescriptorStream.h"
#include "MKitControlClasses.h"
#include "RaGameText.h"
#include "RaUICalls.h"
#include "SbMsgRecords.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
enum
{
    KIT_PICTURE = 77 // what the kit passed in, for a cell the list leaves alone
};

template <typename T> T *Child(MBase2D *parent, int32_t id)
{
    MIObject *found = MDynamicCast(parent->FindChildByID(&T::s_Class, id), &T::s_Class);
    return found ? static_cast<T *>(static_cast<MObject *>(found)) : nullptr;
}

void SetWide(char16_t *field, size_t units, const std::u16string &text)
{
    for (size_t i = 0; i < units && i < text.size(); ++i)
        field[i] = text[i];
}

// The friends and members the phone-book and club rows answer.
std::vector<SBMSG::FRIEND_INFO> s_Friends;
std::vector<RaSGuildMember> s_Members;
int s_nMemberCount = 0;

// The owner of the tests: each pick as (id, the list's selection when told).
struct Owner : RaIUserListOwner, RaIEpisodeListOwner
{
    void OnUserSelected(int idChar) override
    {
        told.push_back({idChar, list ? list->GetCurSel() : -99});
    }
    void OnEpisodeChosen(int episodeType) override
    {
        told.push_back({episodeType, list ? list->GetCurSel() : -99});
    }
    struct Pick
    {
        int id;
        int selection;
        bool operator==(const Pick &) const = default;
    };
    std::vector<Pick> told;
    MListBox *list = nullptr;
};

class RaCLobbyListBoxesTest : public ::testing::Test
{
  public:
    RaCLobbyListBoxesTest() : m_Saved(g_RaUICalls)
    {
        MRegisterKitControlClasses();
        for (MClassRecord *record : {&RaCAnteRoomWaiterList::s_Class, &RaCGameEpisodeLobbyList::s_Class,
                                     &RaCGameUserList::s_Class, &RaCLobbyBudiList::s_Class, &RaCLobbyClubList::s_Class})
            MClassRecord::Register(record);
        s_Friends.clear();
        s_Members.clear();
        s_nMemberCount = 0;
        g_RaUICalls.pfnRaCPhoneBookGetFriend = [](int index) -> const void * {
            return index >= 0 && static_cast<size_t>(index) < s_Friends.size() ? &s_Friends[index] : nullptr;
        };
        g_RaUICalls.pfnRaCClubDataGetMemberAt = [](int index) -> const void * {
            return index >= 0 && static_cast<size_t>(index) < s_Members.size() ? &s_Members[index] : nullptr;
        };
        g_RaUICalls.pfnRaCClubDataGetMemberCount = [] { return s_nMemberCount; };
        LoadPage();
    }
    ~RaCLobbyListBoxesTest() override
    {
        if (m_pPage)
        {
            m_pPage->ReleaseCollections();
            static_cast<MIObject *>(m_pPage)->Release();
        }
        g_RaUICalls = m_Saved;
    }

    void LoadPage()
    {
        const std::string path = m_Dir.File("lists.mpd");
        const MClassRecord *frameRecord = RaTestFrameRecord("RaTestLobbyListsFrame", 0x2099311);
        {
            RaTestFramePage written;
            MIBase2D *frame = written.AddFrame("lists", 0, 0, 600, 400, frameRecord);
            int id = 1;
            for (MListBox *list :
                 std::initializer_list<MListBox *>{new RaCAnteRoomWaiterList, new RaCGameEpisodeLobbyList,
                                                   new RaCGameUserList, new RaCLobbyBudiList, new RaCLobbyClubList})
            {
                written.Add(list, 5, 5 + 70 * id, 200, 160, frame);
                list->SetControlID(id++);
                list->SetVisibleRows(8);
                list->SetRowHeight(20);
            }
            MFileDescriptorStream file;
            ASSERT_TRUE(
                file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
            ASSERT_GT(static_cast<MIObject *>(written.m_pPage)->Write(&file, 0), 8);
        }
        m_pPage = MLoadPageFile(path.c_str(), nullptr);
        ASSERT_NE(nullptr, m_pPage);
        RaCFrameRoot *root = RaCFrameRoot::AsRoot(m_pPage->GetFirstChild());
        ASSERT_NE(nullptr, root);
        RaCFrameCommon *frame = RaCFrameCommon::AsFrame(root->FindFrameById(0x2099311));
        ASSERT_NE(nullptr, frame);
        m_pWaiters = Child<RaCAnteRoomWaiterList>(frame, 1);
        m_pEpisodes = Child<RaCGameEpisodeLobbyList>(frame, 2);
        m_pUsers = Child<RaCGameUserList>(frame, 3);
        m_pFriends = Child<RaCLobbyBudiList>(frame, 4);
        m_pClub = Child<RaCLobbyClubList>(frame, 5);
        ASSERT_TRUE(m_pWaiters && m_pEpisodes && m_pUsers && m_pFriends && m_pClub);
    }

    static RaWAITER Waiter(int id, int team, int boss = 0, const char *name = "waiter")
    {
        RaWAITER w = {};
        w.idChar = id;
        w.nTeam = team;
        w.bBoss = boss;
        std::snprintf(w.szName, sizeof(w.szName), "%s", name);
        w.nWeapon = 3;
        return w;
    }
    static void AddFriend(int id, int phone, const std::u16string &name, int online)
    {
        SBMSG::FRIEND_INFO f;
        f.idChar = id;
        f.phone = phone;
        SetWide(f.name, 33, name);
        f.bConnect = online;
        s_Friends.push_back(f);
    }
    static void AddMember(int id, int rank, int online, const std::u16string &name = u"member")
    {
        RaSGuildMember m = {};
        m.idChar = id;
        m.rank = static_cast<uint8_t>(rank);
        m.phone = 1234;
        SetWide(m.name, 33, name);
        m.online = online;
        s_Members.push_back(m);
    }
    // The episodes of the ids, as a lobby message lists them.
    static WQMsgList<SBMSG::EPISODE_INFO> Episodes(int count, int firstId = 100)
    {
        WQMsgList<SBMSG::EPISODE_INFO> list;
        for (int i = 0; i < count; ++i)
            list.push_back({firstId + i, 1.0f, 1.0f, 1.0f});
        return list;
    }

    RaUICALLS m_Saved;
    ScratchDir m_Dir;
    MPage *m_pPage = nullptr;
    RaCAnteRoomWaiterList *m_pWaiters = nullptr;
    RaCGameEpisodeLobbyList *m_pEpisodes = nullptr;
    RaCGameUserList *m_pUsers = nullptr;
    RaCLobbyBudiList *m_pFriends = nullptr;
    RaCLobbyClubList *m_pClub = nullptr;
    RaCUIMgr m_UI;
};
} // namespace

TEST_F(RaCLobbyListBoxesTest, TheListsLoadByTheirClassIds)
{
    const struct
    {
        MListBox *list;
        uint32_t id;
    } lists[] = {{m_pWaiters, 0x2073053},
                 {m_pEpisodes, 0x2073052},
                 {m_pUsers, 0x2073055},
                 {m_pFriends, 0x2073159},
                 {m_pClub, 0x2073160}};
    for (const auto &l : lists)
    {
        EXPECT_EQ(l.id, static_cast<MIObject *>(l.list)->GetClassID());
        EXPECT_EQ(8, l.list->GetVisibleRows());
    }
    for (MListBox *list : std::initializer_list<MListBox *>{m_pWaiters, m_pEpisodes, m_pUsers})
        EXPECT_EQ(0, list->GetRowCount()) << "no rows before the owner gives some";
}

// A known id is replaced in place; the boss mark moves; the boss stays ready whatever its status,
// another waiter is ready at status 2 only; the count adds the ready rows and the teams 1 to 4 used.
TEST_F(RaCLobbyListBoxesTest, TheWaitersRows)
{
    m_pWaiters->AddWaiter(Waiter(11, 1, 1));
    m_pWaiters->AddWaiter(Waiter(12, 1));
    m_pWaiters->AddWaiter(Waiter(13, 3));
    m_pWaiters->AddWaiter(Waiter(14, 0));
    m_pWaiters->AddWaiter(Waiter(15, 5));
    ASSERT_EQ(5, m_pWaiters->GetRowCount());
    m_pWaiters->AddWaiter(Waiter(12, 2, 0, "renamed"));
    EXPECT_EQ(5, m_pWaiters->GetRowCount());
    EXPECT_EQ(5, m_pWaiters->GetWaiterCount());
    MString text;
    uint32_t colour = 0;
    m_pWaiters->GetCellText(1, 0, &text, &colour);
    EXPECT_STREQ("renamed", text) << "the second row, in place";
    m_pWaiters->AddWaiter(Waiter(12, 1));

    EXPECT_EQ(11, m_pWaiters->GetBoss());
    m_pWaiters->SetWaiterBoss(13);
    EXPECT_EQ(13, m_pWaiters->GetBoss());
    EXPECT_EQ(0, m_pWaiters->FindWaiter(11)->bBoss);

    const struct
    {
        int id, status, ready;
    } statuses[] = {{13, 1, 1}, {12, 1, 0}, {12, 2, 1}, {13, 4, 1}, {11, 2, 1}};
    for (const auto &s : statuses)
    {
        m_pWaiters->SetWaiterStatus(s.id, s.status);
        int ready = -1;
        ASSERT_TRUE(m_pWaiters->GetWaiterReady(s.id, &ready));
        EXPECT_EQ(s.ready, ready) << s.id << " status " << s.status;
    }
    m_pWaiters->SetWaiterReady(11, 0);
    m_pWaiters->SetWaiterStatus(13, 1); // the boss: ready
    // Ready: 12 and 13 (teams 1 and 3); 11 is not; 14 and 15 are in no team counted.
    int ready = 0, teams = 0;
    m_pWaiters->CountReady(&ready, &teams);
    EXPECT_EQ(2, ready);
    EXPECT_EQ(2, teams);
    int more = 1, moreTeams = 1;
    m_pWaiters->CountReady(&more, &moreTeams);
    EXPECT_EQ(3, more) << "added to what the caller held";
    EXPECT_EQ(3, moreTeams);

    int untouched = -1;
    EXPECT_FALSE(m_pWaiters->GetWaiterReady(99, &untouched));
    EXPECT_EQ(-1, untouched);
    EXPECT_EQ(nullptr, m_pWaiters->FindWaiter(99));
    m_pWaiters->SetWaiterTeam(12, 4);
    m_pWaiters->SetWaiterWeapon(12, 6);
    EXPECT_EQ(4, m_pWaiters->FindWaiter(12)->nTeam);
    EXPECT_EQ(6, m_pWaiters->FindWaiter(12)->nWeapon);
    m_pWaiters->SelectById(14);
    EXPECT_EQ(3, m_pWaiters->GetCurSel());
    m_pWaiters->SelectById(99);
    EXPECT_EQ(3, m_pWaiters->GetCurSel());
    m_pWaiters->RemoveWaiter(12);
    m_pWaiters->RemoveWaiter(99);
    EXPECT_EQ(4, m_pWaiters->GetRowCount());
    m_pWaiters->Clear();
    EXPECT_EQ(0, m_pWaiters->GetRowCount());
    EXPECT_EQ(0, m_pWaiters->GetBoss());
}

// The cells as (list, row, column) to text, colour and picture; a cell the list leaves keeps what
// the kit passed in (no text, the kit's picture).
TEST_F(RaCLobbyListBoxesTest, TheCellsOfEachList)
{
    RaTestEpisodeTable table({{100, u"Forest  ", 20}, {101, u"Cave", 40}});
    RaTestMyLevel me(m_UI, 20);
    // Waiters: the boss (11) and another (12), each status in turn below.
    m_pWaiters->AddWaiter(Waiter(11, 2, 1, "boss"));
    m_pWaiters->AddWaiter(Waiter(12, 4, 0, "guest"));
    // Characters: one from a wire PC_INFO through the processes' conversion.
    SBMSG::PC_INFO info = {};
    info.idChar = 21;
    SetWide(info.name, 13, u"Player  ");
    info.gender = 2;
    info.grade = 7;
    info.weapon = 3;
    m_pUsers->AddUser(info);
    RaROOMUSER user = {};
    RaCEpisodeRoomEventProcess::MakeRoomUser(info, &user);
    EXPECT_EQ(2, user.nGender);
    // Episodes: 100 and 101 in the table, 102 not.
    const auto episodes = Episodes(3);
    m_pEpisodes->SetEpisodes(&episodes);
    AddFriend(31, 42, u"Buddy", 1);
    AddFriend(32, 12345678, u"Offline", 0);
    AddMember(41, 1, 0, u"Sub");
    AddMember(42, 0, 1, u"Captain");
    AddMember(43, 2, 1);
    s_nMemberCount = 2; // the third record lies beyond the count

    const struct
    {
        const char *what;
        MListBox *list;
        int row, column;
        const char *text;
        uint32_t colour;
        int picture;
    } cells[] = {
        {"waiter name and weapon", m_pWaiters, 0, 2, "boss", 0, 2},
        {"waiter team", m_pWaiters, 1, 1, "guest", 0, 3},
        {"waiter weapon", m_pWaiters, 1, 2, "guest", 0, 2},
        {"waiter outside", m_pWaiters, 2, 0, "", 0, KIT_PICTURE},
        {"episode in its colour", m_pEpisodes, 0, 0, "Forest", GetLevelColor(20, 20), KIT_PICTURE},
        {"episode, any column", m_pEpisodes, 1, 3, "Cave", GetLevelColor(20, 40), KIT_PICTURE},
        {"no third episode", m_pEpisodes, 2, 0, "", 0, KIT_PICTURE},
        {"grade", m_pUsers, 0, 0, "7", 0, KIT_PICTURE},
        {"gender picture", m_pUsers, 0, 1, "", 0, 1},
        {"weapon picture", m_pUsers, 0, 2, "", 0, 2},
        {"name", m_pUsers, 0, 3, "Player", 0, KIT_PICTURE},
        {"character outside", m_pUsers, 1, 0, "", 0, KIT_PICTURE},
        {"friend on-line", m_pFriends, 0, 1, "Buddy(0000-0042)", 0, KIT_PICTURE},
        {"friend on-line picture", m_pFriends, 0, 0, "", 0, 0},
        {"friend off-line", m_pFriends, 1, 0, "", 0, 1},
        {"friend's phone", m_pFriends, 1, 1, "Offline(1234-5678)", 0, KIT_PICTURE},
        {"no friend", m_pFriends, 2, 0, "", 0, KIT_PICTURE},
        {"sub-captain off-line", m_pClub, 0, 0, "", 0, 3},
        {"member text", m_pClub, 0, 1, "Sub(0000-1234)", 0, KIT_PICTURE},
        {"captain on-line", m_pClub, 1, 0, "", 0, 0},
        {"beyond the member count", m_pClub, 2, 0, "", 0, KIT_PICTURE},
        {"beyond the member count, text", m_pClub, 2, 1, "", 0, KIT_PICTURE},
    };
    for (const auto &c : cells)
    {
        MString text;
        uint32_t colour = 0;
        int32_t picture = KIT_PICTURE;
        c.list->GetCellText(c.row, c.column, &text, &colour);
        c.list->GetCellImage(c.row, c.column, &picture);
        EXPECT_STREQ(c.text, text) << c.what;
        EXPECT_EQ(c.colour, colour) << c.what;
        EXPECT_EQ(c.picture, picture) << c.what;
    }

    // The status pictures of the boss's row and another's.
    const struct
    {
        int status, boss, other;
    } pictures[] = {{1, 0, KIT_PICTURE},          {2, 0, 1}, {3, 3, 3}, {4, 2, 2}, {0, KIT_PICTURE, KIT_PICTURE},
                    {5, KIT_PICTURE, KIT_PICTURE}};
    for (const auto &p : pictures)
    {
        m_pWaiters->SetWaiterStatus(11, p.status);
        m_pWaiters->SetWaiterStatus(12, p.status);
        int32_t boss = KIT_PICTURE, other = KIT_PICTURE;
        m_pWaiters->GetCellImage(0, 0, &boss);
        m_pWaiters->GetCellImage(1, 0, &other);
        EXPECT_EQ(p.boss, boss) << "status " << p.status;
        EXPECT_EQ(p.other, other) << "status " << p.status;
    }

    // Without the player's record the episodes are black.
    m_UI.ClearUIObjectSlot(6);
    m_pEpisodes->SetEpisodes(&episodes);
    MString text;
    uint32_t colour = 0;
    m_pEpisodes->GetCellText(0, 0, &text, &colour);
    EXPECT_EQ(0xFF000000u, colour);
}

// Without the phone book's and the club's rows the friend and club lists show nothing.
TEST_F(RaCLobbyListBoxesTest, WithoutThePhoneBookAndClubRowsNothingShows)
{
    g_RaUICalls.pfnRaCPhoneBookGetFriend = nullptr;
    g_RaUICalls.pfnRaCClubDataGetMemberAt = nullptr;
    g_RaUICalls.pfnRaCClubDataGetMemberCount = nullptr;
    DebugCapture quiet;
    for (MListBox *list : std::initializer_list<MListBox *>{m_pFriends, m_pClub})
        for (int column : {0, 1})
        {
            MString text;
            uint32_t colour = 0;
            int32_t picture = KIT_PICTURE;
            list->GetCellText(0, column, &text, &colour);
            list->GetCellImage(0, column, &picture);
            EXPECT_STREQ("", text);
            EXPECT_EQ(KIT_PICTURE, picture);
        }
}

// The episode's page of eight rows is shown, the last page filled from the end; a list shorter
// than a page shows from its first row; an episode without a row selects row 0.
TEST_F(RaCLobbyListBoxesTest, SelectingAnEpisodeShowsItsPage)
{
    std::vector<RaTestEpisode> rows;
    for (int id = 100; id < 120; ++id)
        rows.push_back({id, u"Episode", 1});
    RaTestEpisodeTable table(rows);
    const struct
    {
        int count, row, first;
    } cases[] = {{12, 9, 4}, {20, 3, 0}, {20, 17, 12}, {20, 8, 8}, {5, 2, 0}, {8, 7, 0}};
    for (const auto &c : cases)
    {
        m_pEpisodes->SetFirstRow(0);
        const auto episodes = Episodes(c.count);
        m_pEpisodes->SetEpisodes(&episodes);
        ASSERT_EQ(c.count, m_pEpisodes->GetRowCount());
        // A list shown further down before: the new selection decides.
        if (c.count >= 12)
            m_pEpisodes->SetFirstRow(2);
        EXPECT_TRUE(m_pEpisodes->SelectEpisode(100 + c.row));
        EXPECT_EQ(c.row, m_pEpisodes->GetCurSel());
        EXPECT_EQ(c.first, m_pEpisodes->GetFirstRow()) << c.row << " of " << c.count;
    }
    // A short list after a long one scrolled down: it shows from its first row.
    const auto many = Episodes(20);
    m_pEpisodes->SetEpisodes(&many);
    ASSERT_TRUE(m_pEpisodes->SelectEpisode(117));
    ASSERT_EQ(12, m_pEpisodes->GetFirstRow());
    const auto few = Episodes(5);
    m_pEpisodes->SetEpisodes(&few);
    EXPECT_TRUE(m_pEpisodes->SelectEpisode(102));
    EXPECT_EQ(0, m_pEpisodes->GetFirstRow());
    EXPECT_EQ(5, m_pEpisodes->GetRowCount());

    // 130 has no table record: no row, row 0 selected, false.
    WQMsgList<SBMSG::EPISODE_INFO> withUnknown = Episodes(3);
    withUnknown.insert(withUnknown.begin() + 1, {130, 1.0f, 1.0f, 1.0f});
    m_pEpisodes->SetEpisodes(&withUnknown);
    EXPECT_EQ(3, m_pEpisodes->GetRowCount());
    m_pEpisodes->SetCurSel(2);
    EXPECT_FALSE(m_pEpisodes->SelectEpisode(130));
    EXPECT_EQ(0, m_pEpisodes->GetCurSel());
    m_pEpisodes->Clear();
    EXPECT_EQ(0, m_pEpisodes->GetRowCount());
    EXPECT_EQ(0, m_pEpisodes->GetEpisodeCount());
}

// A pick outside the rows tells nothing; the episode list selects and then tells, the others tell
// and then select; the friend and club lists select even without a friend or member.
TEST_F(RaCLobbyListBoxesTest, PicksAreToldToTheOwner)
{
    RaTestEpisodeTable table({{100, u"A", 1}, {101, u"B", 1}});
    m_pWaiters->AddWaiter(Waiter(11, 1));
    m_pWaiters->AddWaiter(Waiter(12, 1));
    const auto episodes = Episodes(2);
    m_pEpisodes->SetEpisodes(&episodes);
    RaROOMUSER user = {};
    user.idChar = 21;
    m_pUsers->AddUser(user);
    user.idChar = 22;
    m_pUsers->AddUser(user);
    AddFriend(31, 1, u"f", 1);
    AddMember(41, 2, 1);
    AddMember(42, 2, 1);
    s_nMemberCount = 1;

    using Pick = Owner::Pick;
    const struct
    {
        const char *what;
        MListBox *list;
        int row;
        std::vector<Pick> told;
        int selection; // after the pick
    } picks[] = {
        {"waiter", m_pWaiters, 1, {{12, -1}}, 1},
        {"waiter outside", m_pWaiters, 2, {}, -1},
        {"waiter below 0", m_pWaiters, -1, {}, -1},
        {"episode", m_pEpisodes, 1, {{101, 1}}, 1},
        {"episode outside", m_pEpisodes, 5, {}, 5},
        {"character", m_pUsers, 1, {{22, -1}}, 1},
        {"character outside", m_pUsers, 2, {}, -1},
        {"friend", m_pFriends, 0, {{31, -1}}, 0},
        {"no friend", m_pFriends, 3, {}, 3},
        {"member", m_pClub, 0, {{41, -1}}, 0},
        {"beyond the member count", m_pClub, 1, {}, 1},
    };
    for (const auto &p : picks)
    {
        Owner owner;
        owner.list = p.list;
        p.list->SetCurSel(-1);
        if (p.list == m_pEpisodes)
            m_pEpisodes->SetOwner(&owner);
        else if (p.list == m_pWaiters)
            m_pWaiters->SetOwner(&owner);
        else if (p.list == m_pUsers)
            m_pUsers->SetOwner(&owner);
        else if (p.list == m_pFriends)
            m_pFriends->SetOwner(&owner);
        else
            m_pClub->SetOwner(&owner);
        p.list->SelectRow(p.row);
        EXPECT_EQ(p.told, owner.told) << p.what;
        EXPECT_EQ(p.selection, p.list->GetCurSel()) << p.what;
        m_pWaiters->SetOwner(nullptr);
        m_pEpisodes->SetOwner(nullptr);
        m_pUsers->SetOwner(nullptr);
        m_pFriends->SetOwner(nullptr);
        m_pClub->SetOwner(nullptr);
    }
    // Without an owner a pick still selects.
    m_pUsers->SelectRow(0);
    EXPECT_EQ(0, m_pUsers->GetCurSel());
    // The kit's press picks through the same callback.
    Owner owner;
    owner.list = m_pUsers;
    m_pUsers->SetOwner(&owner);
    const POINT second = {5, 25};
    m_pUsers->OnLButtonDown(&second);
    EXPECT_EQ((std::vector<Pick>{{22, 0}}), owner.told);
    EXPECT_EQ(1, m_pUsers->GetCurSel());
    m_pUsers->SetOwner(nullptr);
    m_pUsers->SelectById(21);
    EXPECT_EQ(0, m_pUsers->GetCurSel());
    m_pUsers->RemoveUser(21);
    m_pUsers->RemoveUser(99);
    EXPECT_EQ(1, m_pUsers->GetShownCount());
    m_pUsers->Clear();
    EXPECT_EQ(0, m_pUsers->GetRowCount());
}
