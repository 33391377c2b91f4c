// What the lobby store's and the lobby lists' tests share: the episode table loaded from rows of the
// table writer (emptied again when the scope goes), the player's display record published in UI
// object slot 6, the recording engine that passes requests to the server object and notes them, and
// the lobby pages' pictures.
#pragma once

#include "RaAVATARINFO.h"
#include "RaCEnvDB.h"
#include "RaCUIMgr.h"
#include "RaCSvrEventBase.h"

#include "TestSupport/MTestResource2D.h"
#include "TestSupport/MTestResourceContext.h"
#include "TestSupport/RaTestEngine.h"
#include "TestSupport/RecordingServerObject.h"
#include "TestSupport/SbUICallRecorder.h"

#include "DecryptManager.h"
#include "MKitControlClasses.h"
#include "MResource2DInfo.h"
#include "MStatic.h"
#include "SBMSGPlainRecords.h"
#include "SbTableWriter.h"
#include "WQMsgList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

struct RaTestEpisode
{
    int32_t id;
    std::u16string name;
    int32_t level;
    int32_t minTeams = 0; // detail value 19
    int32_t maxTeams = 0; // detail value 20
    int32_t mayQuit = 1;  // the row's value 6
    std::u16string desc = u"d";
    std::u16string second = u"g";
    std::u16string shortName = u"s";
    int32_t minPlayers = 0; // detail value 17
};

class RaTestEpisodeTable
{
  public:
    explicit RaTestEpisodeTable(const std::vector<RaTestEpisode> &episodes)
    {
        g_RaCEnvDB.Reload();
        SbTableWriter details, rows;
        for (const RaTestEpisode &e : episodes)
        {
            // Detail values 2 to 22 after the id; value 15 is the episode's level, 17 its minimum
            // players, 19 and 20 its minimum and maximum teams.
            details.AddInt(e.id);
            for (int32_t value = 2; value <= 22; ++value)
                details.AddInt(value == 15   ? e.level
                               : value == 17 ? e.minPlayers
                               : value == 19 ? e.minTeams
                               : value == 20 ? e.maxTeams
                                             : 0);
            details.EndRow();
            rows.AddInt(e.id).AddWordString(e.name).AddWordString(e.desc).AddWordString(e.second).AddWordString(
                e.shortName);
            rows.AddInt(e.mayQuit).AddInt(0).EndRow();
        }
        Load(RaCEnvDB::TABLE_EPISODE_DETAIL, details);
        Load(RaCEnvDB::TABLE_EPISODE, rows);
    }
    ~RaTestEpisodeTable()
    {
        g_RaCEnvDB.Reload();
    }
    RaTestEpisodeTable(const RaTestEpisodeTable &) = delete;
    RaTestEpisodeTable &operator=(const RaTestEpisodeTable &) = delete;

  private:
    static void Load(int table, const SbTableWriter &rows)
    {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, g_RaCEnvDB.LoadRows(table, bytes, RaCEnvDB::GetFileName(table)));
    }
};

// The player's display record in slot 6 of the UI manager while the scope lives.
class RaTestMyLevel
{
  public:
    RaTestMyLevel(RaCUIMgr &ui, int level) : m_UI(ui)
    {
        m_Info.nLevel = level;
        m_UI.SetUIObjectSlot(6, 5, &m_Info);
    }
    ~RaTestMyLevel()
    {
        m_UI.ClearUIObjectSlot(6);
    }
    RaTestMyLevel(const RaTestMyLevel &) = delete;
    RaTestMyLevel &operator=(const RaTestMyLevel &) = delete;

  private:
    RaCUIMgr &m_UI;
    RaAVATARINFO m_Info = {};
};

// A room of a page notice: 3 of 8 users, 2 teams, locked, 75 percent, entry 2.5 and use 0.5
// calories; the title's units as given (21 fill the field without an end).
inline SBMSG::ROOM_INFO RaTestRoomInfo(uint32_t serial, int episode, int status, const std::u16string &title = u"room")
{
    SBMSG::ROOM_INFO info = {};
    std::memcpy(info.snRoom, &serial, sizeof(serial));
    info.status = static_cast<uint8_t>(status);
    for (size_t i = 0; i < title.size() && i < 21; ++i)
        info.title[i] = title[i];
    info.idEpisodeType = episode;
    info.cntMaxUser = 8;
    info.cntCurrentUser = 3;
    info.cntTeam = 2;
    info.bPassWord = 1;
    info.bWaiting = 0;
    info.clearRate = 75;
    info.scheduleCalorieEnter = 2.5f;
    info.scheduleCalorieConsume = 0.5f;
    return info;
}

// Offered episodes of the ids, each with the calorie figures and rate 1.
inline WQMsgList<SBMSG::EPISODE_INFO> RaTestEpisodeList(std::initializer_list<int> ids)
{
    WQMsgList<SBMSG::EPISODE_INFO> list;
    for (int id : ids)
        list.push_back({id, 1.0f, 1.0f, 1.0f});
    return list;
}

// The recording engine whose messages to the server object (-8) reach it; each request it sends
// goes into the journal as "Request(id)", in order with the screen calls.
class RaTestRequestEngine : public RaTestEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        RaTestEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        if (receiver != -8 || !m_pServer)
            return 0;
        const DWORD_PTR answer = m_pServer->MessageProc(sender, msg, param, value1, value2);
        if (msg == RecordingServerObject::MSG_SEND)
            SbUICallNote(RaTestRequestLine(reinterpret_cast<RaCSvrEventBase *>(value1)->GetID()));
        return answer;
    }
    static std::string RaTestRequestLine(unsigned short id)
    {
        return "Request(" + std::to_string(id) + ")";
    }
    QxIObject *m_pServer = nullptr;
};

// The pictures of a lobby page: every static given one takes an animation of four frames. The
// page's statics hold its players, so the pictures outlive the page.
class RaTestPictures
{
  public:
    RaTestPictures()
    {
        MRegisterKitControlClasses();
        m_pContext->Add(new MTestResource2D("Marker", 4));
    }
    ~RaTestPictures()
    {
        m_pContext->CloseContext();
        static_cast<MIPageContext *>(m_pContext)->Release();
    }
    RaTestPictures(const RaTestPictures &) = delete;
    RaTestPictures &operator=(const RaTestPictures &) = delete;
    void Give(MStatic *picture)
    {
        MResource2DInfo image;
        image.m_nClassID = 0x01010200;
        image.m_Name = "Marker";
        picture->SetImageInfo(&image);
    }
    void Bind(MIBase2D *node)
    {
        node->Bind(m_pContext->GetResources());
    }

    MTestResourceContext *m_pContext = new MTestResourceContext;
};
