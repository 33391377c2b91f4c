// The global game API's calls into the classes of the library's later folders. Each folder fills
// its entries as its classes come; an empty entry gives the API's answer for an absent object.
#include "RaGameCalls.h"

#include "RaCEnvDB.h"
#include "RaCItemDB.h"
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"

namespace
{
int GetCurFieldID()
{
    return g_RaCEnvDB.GetCurFieldID();
}

void SetCurFieldID(int id)
{
    g_RaCEnvDB.SetCurFieldID(id);
}

int FindField(int id, const char **folder, const char16_t **displayName)
{
    const RaField *field = g_RaCEnvDB.FindField(id);
    if (!field)
        return 0;
    *folder = field->szMapName;
    *displayName = field->szName;
    return 1;
}

int FindAreaInfo(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal)
{
    const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(areaID);
    if (!area)
        return 0;
    *straight = &area->straight;
    *diagonal = &area->diagonal;
    return 1;
}

// The frame step's first call: what the server's links received reaches the game.
void ServerProcess()
{
    if (RaCServer *server = RaCServer::GetSingletonPtr())
        server->Update();
}

// The continue movies' revival requests, while the server object and its sender exist.
void SendRevivalCharEpStartReq()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendRevivalCharEpStartReq();
}

void SendRevivalCharSchoolReq()
{
    if (RaCSvrRequestSender *sender = RaCSvrRequestSender::GetSingletonPtr())
        sender->SendRevivalCharSchoolReq();
}

RaGAMECALLS MakeGameCalls()
{
    RaGAMECALLS calls = {};
    calls.pfnGetCurFieldID = &GetCurFieldID;
    calls.pfnSetCurFieldID = &SetCurFieldID;
    calls.pfnFindField = &FindField;
    calls.pfnFindAreaInfo = &FindAreaInfo;
    calls.pfnServerProcess = &ServerProcess;
    calls.pfnSendRevivalCharEpStartReq = &SendRevivalCharEpStartReq;
    calls.pfnSendRevivalCharSchoolReq = &SendRevivalCharSchoolReq;
    return calls;
}
} // namespace

RaGAMECALLS g_RaGameCalls = MakeGameCalls();
