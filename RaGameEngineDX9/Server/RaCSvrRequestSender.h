// RaCSvrRequestSender: the one place where the game turns an action into a request to the servers.
// One method per request builds the request's message on its own stack with a zero-filled body,
// fills it and hands it at once to the server object (engine message 212 to -8), which sends it;
// the message ends with the method. The server object owns the one sender; callers reach it
// through ms_Singleton. It keeps the login account and the little state the requests share.
// Main thread only.
#pragma once

#include "RaCAccessGameDetails.h"
#include "RaITEMINFO.h"
#include "RaSvrRequestMethods.h"
#include "VaCSingleton.h"
#include "VaVector3.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class RaCSvrEventBase;

class RaCSvrRequestSender : public VaCSingleton<RaCSvrRequestSender>, public RaCAccessGameDetails
{
  public:
    enum
    {
        ACCOUNT_ID_SIZE = 28,      // the login account id's bytes and its zero
        TOKEN_MAX = 32,            // a one-pass token's bytes, without its zero
        ROTATED_PASSWORD_MAX = 24, // the longest password whose rotated form fits 32 Base64 characters
        NPC_ITEM_MAX = 20,         // the items of one NPC shop request
        COUPON_UNITS = 16          // a coupon's characters
    };

    RaCSvrRequestSender();
    ~RaCSvrRequestSender() override;
    RaCSvrRequestSender(const RaCSvrRequestSender &) = delete;
    RaCSvrRequestSender &operator=(const RaCSvrRequestSender &) = delete;

    const char *GetLoginAccountId() const;
    void SetMyAvatarDead(int dead);
    int IsMyAvatarDead() const;
    void SetTriggerHold(int hold);
    int IsTriggerHold() const;
    void SetLastStopPosition(int x, int z);
    void GetLastStopPosition(int *pX, int *pZ) const;
    void RequestConnectCms(); // engine message 210 to the server object; nothing on the wire

    // 0 when the request cannot be sent (a password too long for the rotated form, logged).
    int SendLoginAuthReq(const char *pszAccount, const char *pszPassword, int authType);
    void SendAuthByTrustReq(const char *pszAccount, const char *pszTimeStamp, const char *pszFingerPrint);
    void SendJoinGameReq();
    void SendLeaveAtsNtf(); // only while the own avatar is free to act
    void SendRevivalCharEpStartReq();
    void SendRevivalChar119Req();
    void SendRevivalCharSchoolReq();
    // Movement: each destination is reported once, a move to where the avatar stands is a stop.
    void SendMoveNtf(const VaVector3 &from, const VaVector3 &to, int pathMode, int force);
    void SendStopNtf(const VaVector3 &position);        // only after a move
    void SendCharDirectNtf(const VaVector3 &direction); // a new, nonzero direction only
    int SendCharSitDemandNtf(const VaVector3 &position, int chair);
    void SendWarpDoneNtf();
    void SendHotKeySetNtf(int index, int category, const RaITEMINFO *pItem);
    void SendSkillAcquireReq(int idNpc, const std::vector<int32_t> &skills);
    // 0 (logged) for more items than the request holds; the buy sends nothing for none.
    int SendBuyFromNpcReq(int idNpc, const std::vector<RaITEMINFO> &items);
    int SendSellToNpcReq(int idNpc, const std::vector<RaITEMINFO> &items);
    void SendSellItemPriceReq(int idNpc, int kind, int itemType);
    void SendBDataToAoiNtf(int value1, int value2);
    void SendTradeProposeNtf(int idChar); // not while the own avatar is dead
    void SendTradeResponseAns(int answer);
    void SendGuildNameAns(int valid, const char *pszName);
    void SendGuildNewNameAns(int valid, const char *pszName);
    void SendLockerMoveItemNtf(int lockerID, int direction, const RaITEMINFO &item); // item moves 0.2 s apart
    void SendEventSystemCouponInputNtf(int eventSN, const char16_t *pszCoupon);
    void SendAuctionRegistProductReq(const RaITEMINFO &item, int32_t amountLow, int32_t amountHigh, int32_t priceLow,
                                     int32_t priceHigh, int32_t instantLow, int32_t instantHigh, int period);
    RA_SVR_REQUEST_METHODS

    // 32 lower-case hexadecimal digits of the MD5 digest and a zero.
    static void MakePasswordMd5Hex(char szOut[33], const char *pszPassword);
    // Standard Base64 with "=" padding, followed by one zero character.
    static void Base64Encode(const uint8_t *pData, size_t nLength, std::string *pOut);
    // The rotation r (0 to 5) of the n bytes of the password that the login server undoes, into
    // pOut (n bytes of the caller's, which wipes them).
    static void RotatePassword(const char *pPassword, size_t n, int r, char *pOut);

  private:
    void SetLoginAccountId(const char *pszAccount);
    static void Post(int sender, RaCSvrEventBase *pMsg);
    static void FillText(char16_t *pField, const char *pszText, int limit);
    static int64_t Join64(int32_t low, int32_t high);
    // The truncated x and z of a position; 0 (logged, naming the request) when one is not finite
    // or does not fit 32 bits.
    static int ToCell(const VaVector3 &position, int32_t *pX, int32_t *pZ, const char *pszRequest);
    template <class T> int SendNpcItems(int idNpc, const std::vector<RaITEMINFO> &items, bool bEmptyToo);
    template <class T> void SendGuildName(int valid, const char *pszName);
    template <class T> static void ZeroBody(T &msg);

    char m_szLoginAccountId[ACCOUNT_ID_SIZE];
    int32_t m_LastStop[2];      // x, z of the last move destination or stop reported
    int32_t m_LastDirection[2]; // the last direction pair sent
    int32_t m_bMoving;
    int32_t m_bTriggerHold;
    int32_t m_bMyAvatarDead;
};

// A body read in place starts all zero, padding included; a body of fields starts from their
// defaults.
template <class T> void RaCSvrRequestSender::ZeroBody(T &msg)
{
    typedef typename T::Traits::Body Body;
    if constexpr (std::is_trivially_copyable_v<Body> && !std::is_empty_v<Body>)
        std::memset(static_cast<void *>(static_cast<Body *>(&msg)), 0, sizeof(Body));
}
