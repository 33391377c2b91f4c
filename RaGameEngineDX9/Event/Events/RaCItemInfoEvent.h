// RaCItemInfoEvent: the answer to the server's question at which animation frames the attacks of
// a weapon take effect. It finds the weapon's basic-attack skills and its blow skill, has the
// skill manager load them, waits (at most about 10 seconds) until the blow skill's animation is
// there, answers the server and hands the frame table to my avatar, which times its finishing-blow
// gauge by it. Every failure is an answer with empty lists.
#pragma once

#include "RaCRelayEvent.h"

#include <cstdint>

// One entry of the frame table: a skill and the frame at which it takes effect; skill 0 is none.
struct RaWEAPONFRAME
{
    int32_t nSkillID;
    int32_t nFrame;
};

class RaCItemInfoEvent : public RaCPooledEvent<RaCItemInfoEvent, RaEventTypeID("RaCItemInfoEvent")>
{
  public:
    static constexpr int ENGINE_CODE = 205;
    static constexpr int ATTACKS = 6;
    static constexpr float WAIT_SECONDS = 10.0f;

    void Start() override;
    void Finish() override;
    void Abandon() override;
    int Update() override;

    // 1 when the request can be answered with frames: the weapon's skills are known and asked for.
    int Prepare();
    // The answer to the server, with the frames unless failed (then also to my avatar first).
    void SendAnswer(int failed);

    // The six attack entries and the blow entry in one block: the table my avatar receives.
    struct FRAMETABLE
    {
        RaWEAPONFRAME attack[ATTACKS];
        RaWEAPONFRAME blow;
    };
    const FRAMETABLE &GetFrames() const
    {
        return m_Frames;
    }

  private:
    RaCSvrEventBase *Request() const;
    // The request goes back to its pool, once.
    void GiveBack();

    float m_fElapsed = 0.0f;
    int32_t m_nState = 0; // 0 collecting frames, 1 failed
    FRAMETABLE m_Frames = {};
    int32_t m_bGivenBack = 0;
};
static_assert(sizeof(RaCItemInfoEvent::FRAMETABLE) == 7 * 8, "seven entries without a gap");
