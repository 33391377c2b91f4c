// The effect events' and the promotion tracker's feed: two bytes choose one of the wire ids they
// take, the rest is its body, read with the generated class and handed to the event of its number
// (the tracker's messages to its handlers) in a headless game with two characters, which then runs
// a few frames with the skill manager's ends.
#include "../tests/RaEffectEventsWorld.h"
#include "RaCPromotionTracker.h"
#include "RaFuzzFeedRegistration.h"
#include "RaSvrEventTable.h"

#include "TestSupport/FuzzInput.h"
#include "WQByteQueue.h"

#include <iterator>

namespace
{
enum : unsigned short
{
    ID_CHAR_INFO = 31048,
    ID_CHAR_GONE = 31049,
    ID_MON_SPAWN = 31085,
    ID_MON_INFO = 31086,
    ID_EPISODE_RESULT = 31090,
    ID_QUEST_RESULT = 31095,
    ID_PROMOTE_INFO = 31154,
    ID_PROMOTE_ANSWER = 31156,
    ID_RACE_RESULT = 31161
};

const unsigned short g_Ids[] = {ID_CHAR_INFO,    ID_CHAR_GONE,    ID_MON_SPAWN,      ID_MON_INFO,   ID_EPISODE_RESULT,
                                ID_QUEST_RESULT, ID_PROMOTE_INFO, ID_PROMOTE_ANSWER, ID_RACE_RESULT};

int EventNumber(unsigned short id)
{
    switch (id)
    {
    case ID_CHAR_INFO:
        return RaCCharAppear::MSG_NUMBER;
    case ID_CHAR_GONE:
        return RaCCharDisappear::MSG_NUMBER;
    case ID_MON_SPAWN:
    case ID_MON_INFO:
        return RaCSpawn::MSG_NUMBER;
    default:
        return 0;
    }
}

void Feed(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const unsigned short id = g_Ids[input.Word16() % std::size(g_Ids)];
    const std::string body = input.Take(size);

    // One game for the process: making the event manager and the server object for every input
    // would leave the fuzzer a few inputs a second. Characters made by earlier inputs stay.
    static RaEffectEventsWorld *s_pWorld = [] {
        auto *made = new RaEffectEventsWorld;
        made->AddCharacter(1, 1);
        made->AddCharacter(2, 0);
        return made;
    }();
    static RaCPromotionTracker *s_pTracker = new RaCPromotionTracker;
    RaEffectEventsWorld &world = *s_pWorld;
    RaCPromotionTracker &tracker = *s_pTracker;
    world.m_Engine.Take();
    SetZoneType(body.empty() ? 0 : body[0] & 3);
    SetGameDetail(13, 1);

    const RaSvrEventBinding *binding = FindSvrEventBinding(id);
    RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
    if (!msg)
        return;
    WQByteQueue stream(reinterpret_cast<const uint8_t *>(body.data()), body.size());
    if (!msg->Read(&stream))
    {
        msg->Free();
        return;
    }
    if (const int number = EventNumber(id))
    {
        // The event owns the message from here and gives it back when it ends.
        const uint32_t event = world.Deliver(number, msg);
        world.Frame();
        world.Code(event, RaCEffectEvent::CODE_SKILL_END);
        world.Frame();
        world.Frame();
        world.m_Engine.Take();
        return;
    }
    tracker.LoadPromoteInfo(msg);
    tracker.OnPromoteReadyAnswer(msg);
    tracker.OnQuestResult(msg);
    tracker.OnEpisodeResult(msg);
    tracker.SetDirty();
    if (tracker.IsActive())
        tracker.Process();
    msg->Free();
}

const RaFuzzFeedRegistration g_Registration(&Feed);
} // namespace
