// The world of the episode, lobby, trade, hunting-field, community and chat event tests: the relay
// world (RaRelayTestWorld.h) with the classes of these families, an event that stays running until
// it is cancelled (to show which events the world's clearing ends), the episode-info manager and
// the avatar-info manager.
#pragma once

#include "RaGameEventRows.h"
#include "RaRelayTestWorld.h"

#include "RaCAvatarInfoMgr.h"
#include "RaCEpisodeInfoMgr.h"

#include "DecryptManager.h"
#include "SbTableWriter.h"

// A running event that ends only when cancelled (registered for engine message 154).
class RaLingeringEvent : public RaCPooledEvent<RaLingeringEvent, RaEventTypeID("RaCDie")>
{
  public:
    static constexpr int ENGINE_CODE = 154;
    void Start() override
    {
        s_nLastID = GetID();
    }
    int Update() override
    {
        return EVENT_RUNNING;
    }
    static inline uint32_t s_nLastID = 0;
};

inline const RaEVENTCLASS RA_GAME_EVENT_TEST_CLASSES[] = {
    RA_GAME_EVENT_ROWS,
    RaLingeringEvent::Row(),
    {-1, nullptr, nullptr, nullptr},
};

class RaGameEventsWorld : public RaRelayTestWorld
{
  protected:
    RaGameEventsWorld()
    {
        StartEvents(RA_GAME_EVENT_TEST_CLASSES);
        m_pEpisode = new RaCEpisodeInfoMgr;
        Add(m_pEpisode, "episode");
        m_pInfo = new RaCAvatarInfoMgr;
        Add(m_pInfo, "info");
    }

    // A lingering event started in its own frame; its id.
    uint32_t StartLingering()
    {
        SendMsg(-8, -4, RaLingeringEvent::ENGINE_CODE, 0, DWORD_PTR(0), DWORD_PTR(0));
        m_pMgr->Update();
        return RaLingeringEvent::s_nLastID;
    }

    // Rows of one of the avatar-info manager's tables.
    void LoadInfo(int table, const char *file, SbTableWriter &w)
    {
        const std::string plain = w.GetPlain();
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        ASSERT_EQ(1, m_pInfo->LoadRows(table, data, file));
    }

    RaCEpisodeInfoMgr *m_pEpisode = nullptr;
    RaCAvatarInfoMgr *m_pInfo = nullptr;
};
