// The movement family's feed: the input's bytes as the body of one of the five received movement
// notices (the first byte picks which), handed to the event manager as the server handlers do, with
// the player's avatar and another character on a small scene grid as possible targets.
#include "RaFuzzFeedRegistration.h"

#include "RaCAvatar.h"
#include "RaCEventFactoryRegistry.h"
#include "RaCEventMgr.h"
#include "RaCMyAvatar.h"
#include "RaCSceneGrid.h"
#include "RaGameDetails.h"
#include "RaCOtherMove.h"
#include "RaCPosCorrectNTF.h"
#include "RaSvrEventClasses.h"

#include "CStorageList.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/RaTestGameEngine.h"

#include <algorithm>
#include <cstring>

namespace
{
struct MoveWorld
{
    MoveWorld()
    {
        RaCSceneGrid &grid = engine.GetSceneGrid();
        grid.SetViewRadius(3);
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(10, 10, 40, 40);
        auto *me = new RaCMyAvatar;
        SetGameDetail(0, engine.Add(me));
        me->Init();
        auto *other = new RaCAvatar;
        engine.Add(other);
        other->Init();
    }
    RaTestGameEngine engine;
};

template <class T> RaCSvrEventBase *Message(const uint8_t *data, size_t size)
{
    // Another family's feed may have taken the pool list down; a pool is only freed from the list.
    CreateStorageList();
    if (!T::s_pStorage)
        T::CreateStorage(4, 4, 8, 0);
    auto *message = static_cast<T *>(T::Allocate());
    if (!message)
        return nullptr;
    auto &body = static_cast<typename T::Traits::Body &>(*message);
    std::memset(static_cast<void *>(&body), 0, sizeof body);
    std::memcpy(static_cast<void *>(&body), data, std::min(size, sizeof body));
    return message;
}

void FeedMove(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    // The registry logs every class its table lacks at each manager's start; the feed keeps the
    // output readable and fast by holding the log back meanwhile.
    PlatformDebugSink sink = nullptr;
    void *context = nullptr;
    PlatformGetDebugSink(&sink, &context);
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    static MoveWorld world;
    static const RaEVENTCLASS rows[] = {RaCPosCorrectNTF::Row(), RaCOtherMove::Row(), {-1, nullptr, nullptr, nullptr}};
    RaSetEventClasses(rows);
    RaCSvrEventBase *message = nullptr;
    int number = 153;
    switch (data[0] % 5)
    {
    case 0:
        message = Message<RaCSvrEvent_MSG_GAME_MOVE_NTF>(data + 1, size - 1);
        break;
    case 1:
        message = Message<RaCSvrEvent_MSG_GAME_POS_CORRECT_NTF>(data + 1, size - 1);
        number = 151;
        break;
    case 2:
        message = Message<RaCSvrEvent_MSG_GAME_MON_MOVE_NTF>(data + 1, size - 1);
        break;
    case 3:
        message = Message<RaCSvrEvent_MSG_GAME_MOVE_NPC_NTF>(data + 1, size - 1);
        break;
    default:
        message = Message<RaCSvrEvent_MSG_GAME_MOVE_EX_NTF>(data + 1, size - 1);
        break;
    }
    auto *events = new RaCEventMgr;
    events->Init();
    world.engine.SendMsg(-8, -4, number, 0, reinterpret_cast<DWORD_PTR>(message), DWORD_PTR(0));
    events->Update();
    events->Finish();
    delete events;
    RaSetEventClasses(nullptr);
    PlatformSetDebugSink(sink, context);
}

const RaFuzzFeedRegistration g_MoveFeed(&FeedMove);
} // namespace
