// The start-of-play family's feed: the first byte picks one of the login answers, the own
// character's information or the field notices, the rest is its wire body. The message goes to the
// event manager as the server-message handler sends it, a few frames run with the fade and load
// codes the skill manager and the terrain would send, and everything ends before the next input.
#include "RaFuzzFeedRegistration.h"

#include "RaCEventMgr.h"
#include "RaCInitEvent.h"
#include "RaCMyAvatarCreateEvent.h"
#include "RaCSvrEvent.h"
#include "RaGameAPI.h"
#include "RaGameDetails.h"
#include "RaCLoadMapEvent.h"
#include "RaCLoginEvent.h"
#include "RaSvrEventClasses.h"
#include "TestSupport/RaTestGameEngine.h"
#include "WQBodyStream.h"

#include "CStorageList.h"
#include "Platform/Base/WinBaseTesting.h"

#include <vector>

namespace
{
void DiscardLog(const char *, void *)
{
}

class FuzzEngine : public RaTestGameEngine
{
  public:
    FuzzEngine()
    {
        CreateObjectFactory();
    }
    void Deliver()
    {
        MsgProcess();
    }
};

template <class T> RaCSvrEventBase *ReadBody(const uint8_t *data, size_t size)
{
    if (!T::s_pStorage)
        T::CreateStorage(2, 2, 16, 16);
    RaCSvrEventBase *msg = T::Allocate();
    if (!msg)
        return nullptr;
    WQBodyStream body(data, static_cast<unsigned int>(size));
    if (!msg->Read(&body))
    {
        msg->Free();
        return nullptr;
    }
    return msg;
}

void FeedStartEvents(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    PlatformSetDebugSink(&DiscardLog, nullptr);
    const uint8_t pick = data[0] % 8;
    ++data;
    --size;
    {
        FuzzEngine engine;
        static const RaEVENTCLASS rows[] = {
            RaCInitEvent::Row(),          RaCMyCharInfoNTF::Row(),
            RaCFieldLoadingStart::Row(),  RaCFieldInfoDone::Row(),
            RaCLoginEvent::Row(),         RaCReturnLogin::Row(),
            RaCServerDisconnected::Row(), {-1, nullptr, nullptr, nullptr},
        };
        RaSetEventClasses(rows);
        auto *manager = new RaCEventMgr;
        manager->Init();
        RaCSvrEventBase *msg = nullptr;
        int number = 0;
        switch (pick)
        {
        case 0:
            msg = ReadBody<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_ANS>(data, size), number = 180;
            break;
        case 1:
            msg = ReadBody<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_ANS>(data, size), number = 180;
            break;
        case 2:
            msg = ReadBody<RaCSvrEvent_MSG_LOGIN_JOIN_GAME_ANS>(data, size), number = 180;
            break;
        case 3:
            msg = ReadBody<RaCSvrEvent_MSG_LOGIN_CREATE_CHAR_ANS>(data, size), number = 180;
            break;
        case 4:
            msg = ReadBody<RaCSvrEvent_MSG_LOGIN_DELETE_CHAR_ANS>(data, size), number = 180;
            break;
        case 5:
            msg = ReadBody<RaCSvrEvent_MSG_GAME_CHAR_INFO_NTF>(data, size), number = 155;
            break;
        case 6:
            msg = ReadBody<RaCSvrEvent_MSG_GAME_FIELD_INFO_DONE_NTF>(data, size), number = 169;
            break;
        default:
            msg = ReadBody<RaCSvrEvent_MSG_GAME_FIELD_LOADING_START_NTF>(data, size), number = 156;
            break;
        }
        if (msg)
        {
            const auto id =
                static_cast<int>(SendMsg(-8, -4, number, 0, reinterpret_cast<DWORD_PTR>(msg), DWORD_PTR(0)));
            // The codes the loading waits for, between frames.
            const int codes[] = {136, 78, 0, 0, 136, 0};
            for (int code : codes)
            {
                if (code)
                    SendMsg(-1, -4, RaCEventMgr::MSG_EVENT_CODE, id, static_cast<DWORD_PTR>(code), DWORD_PTR(0));
                engine.Deliver();
                manager->Update();
            }
        }
        manager->Finish();
        delete manager;
        RaSetEventClasses(nullptr);
        DestroyStorageList();
    }
    RaCMyAvatarCreateEvent::GetInstance().Reset();
    for (int i = 0; i < RaGameDetails::COUNT; ++i)
        SetGameDetail(i, 0);
}

const RaFuzzFeedRegistration g_Registration(&FeedStartEvents);
} // namespace
