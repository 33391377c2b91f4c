// RaCServer: the game's manager of everything on the server side, the engine object at the fixed
// target -8 (object-factory kind 8). The game sends it engine messages to connect (206),
// disconnect (207), join the community server (210) and send requests (212); it runs the
// connection once per frame (Update), keeps the maps between the servers' object ids and the
// game's local ids, stamps outgoing requests and keeps the community server alive with an echo.
// It owns the connection, the id maps and the skill registry, creates the pools of the received
// messages and, between Init and Finish, the server-event handler.
#pragma once

#include "RaCBaseMgr.h"
#include "RaCSvrIdMap.h"
#include "RaCSvrIdRegistry.h"

#include <cstdint>
#include <string>

class RaCItemInventory;
class RaCSvrEventBase;
class RaCSvrEventHandler;
class RaCSvrEventSocket;
class RaCSvrRequestSender;

class RaCServer : public RaCBaseMgr<RaCServer>
{
  public:
    enum
    {
        MAP_CHARACTER = 0,
        MAP_MONSTER = 1,
        MAP_NPC = 2,
        MAP_COUNT = 3,
        DEFAULT_PORT = 10000,
        HOST_TEXT_MAX = 255 // longer host texts are refused
    };
    static const KoCRTClass rtClass;

    RaCServer();
    ~RaCServer() override;

    virtual void Update();                        // the connection's frame
    virtual int SendEvent(RaCSvrEventBase *pMsg); // 1 when the session took the request

    const KoCRTClass *GetRTClass() const override;
    int GetClassType() override;
    int Init() override;
    void Finish() override;
    DWORD_PTR MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override;
    void Action(float elapsedSeconds) override;

    int ConnectDefault();                 // "/ip" or the login server setting
    int ConnectHost(const char *pszHost); // "host" or "host:port"; 0 (and 208) for a bad text
    uint32_t GetLinkTime();
    void SetOwnCharacter(int32_t idServer, int32_t idLocal);
    int32_t GetOwnServerId() const;
    RaCItemInventory *GetOwnInventory() const;
    int IsOnline() const;

    void RegisterId(int map, int32_t idServer, int32_t idLocal);
    int32_t ToLocalId(int map, int32_t idServer); // -1 when absent or for another map index
    int32_t ToServerId(int map, int32_t idLocal); // -1 when absent or for another map index
    void UnregisterLocalId(int map, int32_t idLocal);
    void ClearIdMaps();
    void ResetIdMaps(); // cleared, then the own character's pair again
    void ToServerIdByKind(int32_t kind, int32_t *pId);
    RaCSvrIdRegistry &GetRegistry();
    RaCSvrEventSocket *GetConnection() const;
    RaCSvrRequestSender &GetRequestSender();

    void PrepareRequest(RaCSvrEventBase *pMsg); // the own ids, the link time and the server ids
    void AfterSend(RaCSvrEventBase *pMsg);
    // Offline, the server object stands in for the server: it answers attacks, skills, equipping,
    // stripping and warps with made-up received messages from their pools, posted to the event
    // manager; every other request is dropped. 1 when an answer was posted.
    int AnswerOffline(RaCSvrEventBase *pMsg);

    // The login server when the command line names none: "LoginServer" of the client's ini file.
    static std::string GetLoginServerSetting();

  private:
    void OnObjectMade(int32_t idLocal, RaCSvrEventBase *pMsg); // engine message 18 with w 30
    void PostOfflineCharacter();                               // the made-up own character (155)
    void PostOfflineFieldEntry(RaCSvrEventBase *pInfo);        // the made-up field entry (156)
    int AnswerOfflineAttack(RaCSvrEventBase *pMsg);
    int AnswerOfflineSkill(RaCSvrEventBase *pMsg);
    int AnswerOfflineDress(RaCSvrEventBase *pMsg);
    template <class T> int AnswerOfflineDressAs(int64_t idBeItem);
    int AnswerOfflineWarp();

    RaCSvrEventSocket *m_pSocket; // owned; only online, between Init and Finish
    RaCSvrIdMap m_IdMaps[MAP_COUNT];
    int32_t m_idOwnServer;
    RaCItemInventory *m_pOwnInventory; // the own avatar's; not owned
    int32_t m_bOnline;
    RaCSvrIdRegistry m_Registry;
    RaCSvrRequestSender *m_pRequestSender; // owned, for the object's life
    float m_fEchoTimer;                    // seconds since the last echo
    static int32_t ms_nOfflineCombo;       // the made-up attack answers of the process
    RaCSvrEventHandler *m_pHandler;        // owned, between Init and Finish
};
