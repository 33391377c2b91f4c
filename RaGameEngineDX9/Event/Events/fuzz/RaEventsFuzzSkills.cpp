// The skill processes' feed: a byte chooses how the message arrives (as the start of another
// character's attack or skill, or as the answer to a running cast), two bytes one of the wire ids
// they take, the rest is its body, read with the generated class. The game then runs its frames
// with the skill manager's codes and a hit on each character, and ends what still runs.
#include "../tests/RaSkillProcessWorld.h"
#include "RaFuzzFeedRegistration.h"
#include "RaSvrEventTable.h"

#include "TestSupport/FuzzInput.h"
#include "WQByteQueue.h"

#include <iterator>

namespace
{
const unsigned short g_Ids[] = {31002, 31012, 31013, 31015, 31082, 31083, 31234, 31235};

struct SkillWorld
{
    SkillWorld()
    {
        for (int i = 0; i < 2; ++i)
        {
            ids.push_back(world.AddAvatar()->GetID());
            ids.push_back(world.AddMonster(100, 1, i)->GetID());
        }
        SetGameDetail(0, ids[0]);
    }
    RaSkillProcessWorld world;
    std::vector<int> ids;
};

// A received message of the id read from the body; null when it does not read.
RaCSvrEventBase *Read(unsigned short id, const std::string &body)
{
    // Another family's feed may have taken the pool list down; a pool is only freed from the list.
    CreateStorageList();
    const RaSvrEventBinding *binding = FindSvrEventBinding(id);
    RaCSvrEventBase *msg = binding ? binding->pfnAllocate() : nullptr;
    if (!msg)
        return nullptr;
    WQByteQueue stream(reinterpret_cast<const uint8_t *>(body.data()), body.size());
    if (!msg->Read(&stream))
    {
        msg->Free();
        return nullptr;
    }
    return msg;
}

void Feed(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int how = input.Byte();
    const unsigned short id = g_Ids[input.Word16() % std::size(g_Ids)];
    const std::string body = input.Take(size);

    static SkillWorld *s_pWorld = new SkillWorld;
    RaSkillProcessWorld &world = s_pWorld->world;
    RaCOtherSkillProcess::CreatePool();
    RaCMySkillProcess::CreatePool();
    world.m_Engine.Take();
    SetZoneType(how >> 4 & 3);
    // Every message and event the input makes goes back to its pool by the end.
    const auto inUse = GetStorageUseSize();
    struct Check
    {
        decltype(GetStorageUseSize()) before;
        ~Check()
        {
            if (GetStorageUseSize() != before)
                __builtin_trap();
        }
    } check{inUse};

    RaCSvrEventBase *msg = Read(id, body);
    if (!msg)
        return;
    uint32_t event = 0;
    if (how & 1)
    {
        // A monster's cast waits for its answer, which is the input's message.
        RaCSvrEventBase *cast = Read(31234, std::string(16, '\0'));
        if (auto *prepare = static_cast<RaCSvrEvent_MSG_GAME_MON_SKILL_PREPARE_NTF *>(cast))
        {
            prepare->idMonster = s_pWorld->ids[1];
            event = world.Deliver(RaCOtherSkillProcess::MSG_NUMBER, cast);
            if (!event)
                cast->Free();
        }
        world.Frame();
        if (!event || !world.m_Engine.RaTestGameEngine::SendMsg(-8, -4, 256, static_cast<int>(event), 152,
                                                                reinterpret_cast<DWORD_PTR>(msg)))
            msg->Free();
    }
    else
    {
        event = world.Deliver(RaCOtherSkillProcess::MSG_NUMBER, msg);
        if (!event)
            msg->Free();
    }
    if (!event)
        return;
    world.Frame();
    const RaCOtherSkillProcess *running = world.Event<RaCOtherSkillProcess>(event);
    const int skill = running ? running->GetSkill().nSkillID : 0;
    for (int target : s_pWorld->ids)
        world.Motion(event, RSROLE_TARGET, target);
    world.Motion(event, RSROLE_ACTOR, s_pWorld->ids[1]);
    world.CodeValue(event, RaCSkillProcess::CODE_NOTIFY, static_cast<DWORD_PTR>(skill));
    world.Frame();
    world.CodeValue(event, RaCSkillProcess::CODE_END, static_cast<DWORD_PTR>(skill));
    world.Frame();
    world.Code(event, RAEVENT_CODE_END);
    world.Frame();
    world.m_Engine.Take();
}

const RaFuzzFeedRegistration g_Registration(&Feed);
} // namespace
