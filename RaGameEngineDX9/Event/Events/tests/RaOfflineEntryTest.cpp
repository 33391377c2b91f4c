// Offline play from the events' side: the server object started without a server makes up the own
// character and its field entry, which lead through the loading into the field.
#include "RaStartEventsTestUtil.h"

#include "RaCGameConfig.h"
#include "RaCServer.h"
#include "RaSvrEventClasses.h"

#include "Platform/Base/CommandLine.h"
#include "TestSupport/DebugCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Records the requests that reach it, then answers them as the offline server object does.
class RecordingServer : public RaCServer
{
  public:
    int SendEvent(RaCSvrEventBase *pMsg) override
    {
        if (pMsg)
            m_Sent.push_back(pMsg->GetID());
        return RaCServer::SendEvent(pMsg);
    }
    std::vector<unsigned short> m_Sent;
};

// The loaded map as far as the loading sees it: a load request is answered at once with the
// event's code that its field has loaded.
class RaLoadingMap : public RaStartTestObject
{
  public:
    RaLoadingMap() : RaStartTestObject(36)
    {
    }
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (msg == 76)
            ::PostMsg(GetID(), -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(value2), DWORD_PTR(78), DWORD_PTR(0));
        return RaStartTestObject::MessageProc(sender, msg, param, value1, value2);
    }
};

QxIObject *NewLoadingMap()
{
    return new RaLoadingMap;
}

class RaOfflineEntryTest : public ::testing::Test, public RaStartEventsBench
{
  protected:
    void SetUp() override
    {
        m_OldLine = GetCommandLineA();
        PlatformSetCommandLineText("game.exe -noser");
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 0);
        static const RaEVENTCLASS rows[] = {
            RaCMyCharInfoNTF::Row(),
            RaCFieldLoadingStart::Row(),
            RaCFieldInfoDone::Row(),
            {-1, nullptr, nullptr, nullptr},
        };
        BeginBench(rows);
        m_Kinds.Set(30, &RaNewStartTestObject<30>);
        m_Kinds.Set(36, &NewLoadingMap);
        m_Kinds.Set(55, &RaNewStartTestObject<55>);
        m_Kinds.Set(60, &RaNewStartTestObject<60>);
        m_Kinds.Set(66, &RaNewStartTestObject<66>);
        m_pServer = new RecordingServer;
        m_Engine.Add(m_pServer);
        m_Engine.m_pServerObject = m_pServer;
    }
    void TearDown() override
    {
        m_pServer->Finish();
        m_Engine.m_pServerObject = nullptr;
        EndBench();
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        PlatformSetCommandLineText(m_OldLine.c_str());
    }

    RecordingServer *m_pServer = nullptr;
    std::string m_OldLine;
};

TEST_F(RaOfflineEntryTest, TheMadeUpCharacterEntersItsField)
{
    DebugCapture quiet;
    m_Engine.SetFrame(20.0f, 0.05f); // a slow machine: the grid waits for the map
    ASSERT_EQ(1, m_pServer->Init());
    uint32_t loading = 0;
    m_Engine.m_OnDispatch = [&loading](const RaStartTestMsg &m) {
        if (m.receiver == -4 && m.type == RaCFieldLoadingStart::MSG_NUMBER)
            loading = 1;
    };
    bool entered = false;
    for (int frame = 0; frame < 50 && !entered; ++frame)
    {
        Frame();
        // The skill manager's notice that the fade-in has played.
        for (RaCEvent *event = m_pMgr->GetRunningList().m_pHead; event; event = event->m_pNext)
        {
            auto *start = dynamic_cast<RaCFieldLoadingStart *>(event);
            if (start && start->GetState() == 5)
                SendMsg(-10, -4, RaCEventMgr::MSG_EVENT_CODE, static_cast<int>(start->GetID()), DWORD_PTR(136),
                        DWORD_PTR(0));
        }
        entered = loading && m_pMgr->GetRunningList().m_nCount == 0 && m_Engine.Count(GetGameDetail(0), 104, 5) > 0;
    }
    m_Engine.m_OnDispatch = nullptr;
    ASSERT_TRUE(entered);
    EXPECT_EQ(0, GetGameDetail(7));
    EXPECT_EQ(2, g_StartTestField) << "the made-up character's field";
    const int avatar = GetGameDetail(0);
    const int place = m_Engine.Find(avatar, 90);
    ASSERT_GE(place, 0);
    EXPECT_EQ(65.0f, m_Engine.m_Msgs[place].x);
    EXPECT_EQ(115.0f, m_Engine.m_Msgs[place].z);
    EXPECT_EQ(1, std::count(m_pServer->m_Sent.begin(), m_pServer->m_Sent.end(),
                            RaCSvrEvent_MSG_GAME_FIELD_LOADING_DONE_NTF::MSG_ID));
    EXPECT_EQ(1, m_Engine.Count(-5, 64, 11));
}
} // namespace
