// The lobby's room data: the rooms of a page and the waiting room's own, the offered episodes, the
// idle gate, and the room records' passwords, which are never logged and are wiped before they are
// freed.
#include "RaCRoomData.h"
#include "RaLobbyTestUtil.h"

#include "RaGameText.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
SBMSG::ROOM_INFO Room(uint32_t serial, int episode, int status, const std::u16string &title = u"room")
{
    return RaTestRoomInfo(serial, episode, status, title);
}

RaCRoomData::EpisodeList Episodes(std::initializer_list<int> ids)
{
    return RaTestEpisodeList(ids);
}

RaROOMRECORD WaitRoom(uint32_t serial, const char *title, const char *password)
{
    RaROOMRECORD room = {};
    room.snRoom = serial;
    std::snprintf(room.szTitle, sizeof(room.szTitle), "%s", title);
    std::snprintf(room.szPassword, sizeof(room.szPassword), "%s", password);
    room.idEpisodeType = 8;
    room.cntTeam = 4;
    room.clearRate = 50;
    return room;
}

// The freed records' bytes as the store left them just before it freed them.
std::vector<std::vector<unsigned char>> s_Freed;

class RaCRoomDataTest : public ::testing::Test
{
  public:
    RaCRoomDataTest()
    {
        s_Freed.clear();
        RaCRoomData::s_pfnRecordFreed = [](const RaROOMRECORD *record) {
            const auto *bytes = reinterpret_cast<const unsigned char *>(record);
            s_Freed.emplace_back(bytes, bytes + sizeof(*record));
        };
    }
    ~RaCRoomDataTest() override
    {
        RaCRoomData::s_pfnRecordFreed = nullptr;
    }
    // The pages of help the store asked for.
    std::vector<int> HelpPages()
    {
        std::vector<int> pages;
        for (const RaMsgCall &m : m_Engine.m_Messages)
            if (m.receiver == -17 && m.msg == 284)
                pages.push_back(m.param);
        m_Engine.m_Messages.clear();
        return pages;
    }

    RaTestEngine m_Engine;
    RaCUIMgr m_UI;
    RaCRoomData m_Store;
};
} // namespace

TEST_F(RaCRoomDataTest, TheInstanceIsReachedWhileItLives)
{
    EXPECT_EQ(&m_Store, RaCRoomData::GetSingletonPtr());
    EXPECT_EQ(1, m_Store.GetIdle()) << "no request is outstanding at first";
    {
        RaCRoomData other;
        EXPECT_EQ(&other, RaCRoomData::GetSingletonPtr());
    }
    EXPECT_EQ(nullptr, RaCRoomData::GetSingletonPtr());
}

// The waiting room's notice leaves exactly the player's room, whatever the page held: the title,
// the episode, the teams, the password cut to 8 bytes and the lock from what is left of it.
TEST_F(RaCRoomDataTest, TheWaitingRoomIsTheOnlyRoomLeft)
{
    const auto offered = Episodes({3});
    m_Store.SetEpisodeList(&offered);
    RaCRoomData::RoomInfoList page;
    for (uint32_t serial : {1u, 2u, 3u})
        page.push_back(Room(serial, 3, 1));
    m_Store.SetPageRooms(&page);
    ASSERT_EQ(3u, m_Store.GetRoomCount());

    const struct
    {
        const char *password;
        const char *kept;
        int locked;
    } cases[] = {{"secret12345", "secret12", 1}, {"abc", "abc", 1}, {"", "", 0}};
    for (const auto &c : cases)
    {
        RaROOMRECORD room = WaitRoom(9, "Fun room", c.password);
        room.nStatus = 7; // not taken: a new record is made
        {
            DebugCapture log;
            m_Store.SetCurrentRoom(room);
            EXPECT_EQ(std::string::npos, log.Text().find("secret")) << log.Text();
        }
        ASSERT_EQ(1u, m_Store.GetRoomCount()) << c.password;
        const RaROOMRECORD *kept = m_Store.FindRoom(9);
        ASSERT_NE(nullptr, kept);
        EXPECT_STREQ("Fun room", kept->szTitle);
        EXPECT_STREQ(c.kept, kept->szPassword);
        EXPECT_EQ(c.locked, kept->bSecret) << c.password;
        EXPECT_EQ(8, kept->idEpisodeType);
        EXPECT_EQ(4, kept->cntTeam);
        EXPECT_EQ(50, kept->clearRate);
        EXPECT_EQ(0, kept->nStatus);
        EXPECT_EQ(1, kept->bWaiting);
        EXPECT_EQ(1.0f, kept->fCalorieEnter);
        EXPECT_EQ(8, m_Store.GetEpisode()) << "the store's episode is the room's";
    }
    // A title that fills its field is kept within it.
    RaROOMRECORD wide = WaitRoom(10, "", "");
    std::memset(wide.szTitle, 'T', sizeof(wide.szTitle));
    m_Store.SetCurrentRoom(wide);
    EXPECT_EQ(40u, std::strlen(m_Store.FindRoom(10)->szTitle));
    // The store's own record handed back in is copied before the rooms go.
    m_Store.SetCurrentRoom(*m_Store.FindRoom(10));
    EXPECT_EQ(40u, std::strlen(m_Store.FindRoom(10)->szTitle));
}

// Every record the store frees is wiped first, the password with it.
TEST_F(RaCRoomDataTest, FreedRecordsAreWiped)
{
    const std::vector<unsigned char> zeros(sizeof(RaROOMRECORD), 0);
    m_Store.SetCurrentRoom(WaitRoom(9, "Fun room", "Zq7#Lm2x"));
    m_Store.SetCurrentRoom(WaitRoom(10, "Next", "Pw9!Pw9!"));
    ASSERT_EQ(1u, s_Freed.size()) << "the first room went with the second notice";
    m_Store.ClearRooms();
    m_Store.SetCurrentRoom(WaitRoom(11, "Last", "Kk3$Kk3$"));
    m_Store.Reset();
    ASSERT_EQ(3u, s_Freed.size());
    for (const auto &bytes : s_Freed)
        EXPECT_EQ(zeros, bytes);
    EXPECT_EQ(0u, m_Store.GetRoomCount());
}

// A room whose episode the lobby does not offer is stored closed (status 2): it is not open, and
// asking shows help page 404; an open room of an offered episode needs no help.
TEST_F(RaCRoomDataTest, ARoomOfAnEpisodeNotOfferedIsNotOpen)
{
    const auto offered = Episodes({3, 5});
    m_Store.SetEpisodeList(&offered);
    RaCRoomData::RoomInfoList page;
    page.push_back(Room(1, 3, 1, u"open"));
    page.push_back(Room(2, 4, 1, u"not offered"));
    page.push_back(Room(3, 5, 3, u"playing"));
    m_Store.SetPageRooms(&page);
    ASSERT_EQ(3u, m_Store.GetRoomCount());
    EXPECT_EQ(2, m_Store.FindRoom(2)->nStatus);
    EXPECT_EQ(1, m_Store.FindRoom(1)->nStatus);

    const struct
    {
        uint32_t room;
        bool open;
    } cases[] = {{1, true}, {2, false}, {3, false}, {99, false}};
    for (const auto &c : cases)
    {
        EXPECT_EQ(c.open, m_Store.IsRoomOpen(c.room)) << c.room;
        EXPECT_EQ(c.open ? std::vector<int>{} : std::vector<int>{404}, HelpPages()) << c.room;
    }
    // The page's record: the title, the figures, the order of the server.
    const RaROOMRECORD *first = m_Store.GetRoomAt(0);
    EXPECT_STREQ("open", first->szTitle);
    EXPECT_EQ(8, first->cntMaxUser);
    EXPECT_EQ(3, first->cntCurrentUser);
    EXPECT_EQ(1, first->bSecret);
    EXPECT_EQ(0, first->bWaiting);
    EXPECT_EQ(75, first->clearRate);
    EXPECT_EQ(2.5f, first->fCalorieEnter);
    EXPECT_EQ(0.5f, first->fCalorieConsume);
    EXPECT_EQ(0, first->nLevelGap) << "no level without the player's record";
    EXPECT_EQ(3u, m_Store.GetRoomAt(2)->snRoom);
    EXPECT_EQ(5, m_Store.GetRoomEpisode(3));
    EXPECT_EQ(0, m_Store.GetRoomEpisode(99));
    EXPECT_FALSE(m_Store.HasRoom(99));
}

// A title of 20 bytes or more ends in "..." within 20; a wire title without its end stays in its
// field; the level gap is the episode's level less the player's when both are known.
TEST_F(RaCRoomDataTest, APageRecordsTitleAndLevelGap)
{
    RaTestEpisodeTable table({{3, u"Ep", 30}});
    RaTestMyLevel me(m_UI, 12);
    RaCRoomData::RoomInfoList page;
    page.push_back(Room(1, 3, 1, u"0123456789abcdefghijk")); // 21 units, no end
    page.push_back(Room(2, 4, 1, u"short"));
    m_Store.SetPageRooms(&page);
    EXPECT_STREQ("0123456789abcdefg...", m_Store.FindRoom(1)->szTitle);
    EXPECT_EQ(18, m_Store.FindRoom(1)->nLevelGap);
    EXPECT_EQ(0, m_Store.FindRoom(2)->nLevelGap) << "no table record";
}

// UpdateRoom copies over the stored room of the serial only; an unknown serial changes nothing.
TEST_F(RaCRoomDataTest, UpdateRoomChangesOnlyAStoredRoom)
{
    const auto offered = Episodes({3});
    m_Store.SetEpisodeList(&offered);
    RaCRoomData::RoomInfoList page;
    page.push_back(Room(1, 3, 1, u"one"));
    page.push_back(Room(2, 3, 1, u"two"));
    m_Store.SetPageRooms(&page);

    m_Store.UpdateRoomInfo(Room(7, 3, 3, u"unknown"));
    ASSERT_EQ(2u, m_Store.GetRoomCount());
    EXPECT_STREQ("one", m_Store.GetRoomAt(0)->szTitle);
    EXPECT_STREQ("two", m_Store.GetRoomAt(1)->szTitle);
    EXPECT_FALSE(m_Store.HasRoom(7));

    m_Store.UpdateRoomInfo(Room(2, 3, 3, u"changed"));
    ASSERT_EQ(2u, m_Store.GetRoomCount());
    EXPECT_STREQ("changed", m_Store.GetRoomAt(1)->szTitle);
    EXPECT_EQ(3, m_Store.GetRoomAt(1)->nStatus);

    m_Store.SetRoomTitle(1, "renamed");
    EXPECT_STREQ("renamed", m_Store.FindRoom(1)->szTitle);
    m_Store.SetRoomTitle(99, "nobody");
    EXPECT_STREQ("renamed", m_Store.FindRoom(1)->szTitle);
}

// Reset opens the gate even with a request outstanding and forgets the lobby; the lobby entry
// leaves the gate open with its room limit, episodes and episode.
TEST_F(RaCRoomDataTest, ResetAndTheLobbyEntryOpenTheGate)
{
    const auto offered = Episodes({3, 5, 7});
    m_Store.SetLobby(&offered, 40, 9);
    m_Store.SetPage(3);
    m_Store.SetCurrentRoom(WaitRoom(9, "Fun", ""));
    m_Store.SetIdle(0);
    m_Store.Reset();
    EXPECT_EQ(1, m_Store.GetIdle());
    EXPECT_EQ(0, m_Store.GetPage());
    EXPECT_EQ(0u, m_Store.GetMaxRooms());
    EXPECT_TRUE(m_Store.GetEpisodeList().empty());
    EXPECT_EQ(0u, m_Store.GetRoomCount());

    m_Store.SetIdle(0);
    m_Store.ClearRooms();
    m_Store.SetLobby(&offered, 0x10028, 9); // the wire's count is 16 bits
    EXPECT_EQ(1, m_Store.GetIdle());
    EXPECT_EQ(40u, m_Store.GetMaxRooms());
    EXPECT_EQ(9, m_Store.GetEpisode());
    ASSERT_EQ(3u, m_Store.GetEpisodeList().size());
    EXPECT_EQ(7, m_Store.GetEpisodeList()[2].epTypeId);
    // The store's own list handed back is kept.
    m_Store.SetLobby(&m_Store.GetEpisodeList(), 40, 9);
    EXPECT_EQ(3u, m_Store.GetEpisodeList().size());
    m_Store.SetEpisodeList(&m_Store.GetEpisodeList());
    EXPECT_EQ(3u, m_Store.GetEpisodeList().size());
    m_Store.SetEpisodeList(nullptr);
    EXPECT_TRUE(m_Store.GetEpisodeList().empty());
}
