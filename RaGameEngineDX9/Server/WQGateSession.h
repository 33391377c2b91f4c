// WQGateSession: the network session, the one IWQGate. It keeps up to three links at once (login,
// game, community server), follows the login, the join of the game and every transfer between game
// servers by itself, routes each outgoing message to its link, batches the player's movement for
// an SCS and hands every other received message to its listener. It holds a counted reference to
// each of its links (and one more to a link while that link runs); the listener is not owned.
#pragma once

#include "IWQGate.h"
#include "IWQGateListener.h"
#include "IWQLinkOwner.h"
#include "WQAddress.h"

#include <cstdint>

class WQLink;

class WQGateSession : public IWQGate, public IWQLinkOwner
{
  public:
    enum
    {
        STATE_CLOSED = 0,
        STATE_LOGIN = 1,
        STATE_GAME = 2,
        SERVER_UNKNOWN = 0,
        SERVER_SCS = 1,
        SERVER_ATS = 2,
        KEY_SIZE = 28,
        CMS_RETRY_MAX = 3,
        MOVE_INTERVAL_MS = 200,
        MOVE_STEP_MAX = 127
    };

    explicit WQGateSession(IWQGateListener *pListener);
    ~WQGateSession() override;

    int Connect(const char *pszHost, const char *pszPort) override;
    int TryConnectToCMS() override;
    void Close() override;
    int Dispatch() override;
    int Send(const WQMsg *pMsg) override;
    uint32_t GetLinkTime() override;
    int Route(const WQMsg *pMsg) override;

    void OnLinkNotify(WQLink *pLink, int nKind) override;
    int OnFrame(WQLink *pLink, unsigned short nID, IWQStream *pStream) override;

    int GetState() const;
    int GetServerKind() const;
    int32_t GetCharID() const;
    uint32_t GetMoveInterval() const;
    WQLink *GetLoginLink() const;
    WQLink *GetGameLink() const;
    WQLink *GetCommLink() const;
    static int GetUseCMS(); // "UseCMS" of the client's ini file, read when a session is made

  protected:
    // A new link owned by this session; tools and fuzzers put links of their own in its place.
    virtual WQLink *CreateLink();

  private:
    void NewLink(WQLink **ppSlot);
    static void DropLink(WQLink **ppSlot);
    void DropCommLink(bool bNotify);
    int RunLink(WQLink *pLink, WQLink *const *ppSlot);
    int SendJoin(WQLink *pLink);
    int Transfer(const WQAddress &addr, const int64_t *pidRecall);
    int HandleAnswer(WQMsg *pMsg, WQMsg *pListenerMsg);
    int JoinGame(WQMsg *pMsg, WQMsg *pListenerMsg);
    int RouteCommunity(const WQMsg *pMsg);
    int QueueMove(uint16_t x, uint16_t y, uint16_t destX, uint16_t destY);
    int CheckMove();
    int FlushMove();
    int SendSteps(int32_t id, uint16_t x, uint16_t y, uint16_t destX, uint16_t destY);

    IWQGateListener *m_pListener;
    int m_nState;
    int m_nServerKind;
    int32_t m_idChar;
    uint8_t m_key[KEY_SIZE];
    WQAddress m_addrLogin, m_addrCMS, m_addrSCS, m_addrATS, m_addrGame;
    WQLink *m_pLoginLink;
    WQLink *m_pCommLink;
    WQLink *m_pGameLink;
    uint32_t m_nLastFlush; // clock of the last movement flush
    uint32_t m_nLastCheck; // clock of the last due-check
    uint32_t m_nMoveInterval;
    bool m_bMovePending;
    uint16_t m_nStartX, m_nStartY, m_nDestX, m_nDestY;
    int m_nCMSRetry; // community reconnects since the last authentication answer
    static int ms_nUseCMS;
};
