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
struct RaGlintItem;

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
    // Engine message 210 to the server object, which joins the community server: its answer (the
    // join's result, 0 offline or without a session); nothing on the wire.
    int RequestConnectCms();

    // The player's use of an item (inventory, hot keys, in-game control, confirmation box): the
    // game state is checked first, a refusal names a text that goes in red to every chat log, and
    // a request that passes its first checks marks the item-use status busy (for 0.2 seconds).
    // 1 when a request was sent. wear: nonzero to use or wear, 0 to take off.
    int RequestUseItem(RaITEMINFO *pItem, int wear);
    int RequestUseBeItem(RaITEMINFO *pItem, int wear);
    int CanEquipBeItem(const RaITEMINFO *pItem); // the belonging's and its stones' requirements
    int RequestUseCoItem(RaITEMINFO *pItem, int *pText);
    int RequestUseGlintItem(RaITEMINFO *pItem, int *pText);
    void SendRenewGlintBeItemReq(const RaITEMINFO &target, const RaITEMINFO &renewal);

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

    // A body read in place starts all zero, padding included; a body of fields starts from their
    // defaults. Also for the made-up answers that come out of a pool.
    template <class T> static void ZeroBody(T &msg);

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
    // The own avatar's object; empty when there is none.
    QxCPtr<QxCObject> GetOwnAvatar();
    // The wearing guards: no pending skill reservation and no busy block (UI object slot 14).
    int IsOwnAvatarFreeToDress(QxIObject *pAvatar);
    // The own avatar notes that a weapon is being taken off; 0 when it cannot be told.
    int NoteStripWeapon(QxIObject *pAvatar, int premium, int itemType);
    // The restrictions of a premium item against the character values: 1 when met, else 0 with the
    // refusal's text (0 when a value is missing).
    int MeetsGlintRestrictions(const RaGlintItem &record, int *pText);
    static void ShowItemUseRefusal(int text);
    // A request of the item's serial in its idBeItem.
    template <class T> static void PostBeItem(int sender, const RaITEMINFO &item);

    char m_szLoginAccountId[ACCOUNT_ID_SIZE];
    int32_t m_LastStop[2];      // x, z of the last move destination or stop reported
    int32_t m_LastDirection[2]; // the last direction pair sent
    int32_t m_bMoving;
    int32_t m_bTriggerHold;
    int32_t m_bMyAvatarDead;
};

template <class T> void RaCSvrRequestSender::ZeroBody(T &msg)
{
    typedef typename T::Traits::Body Body;
    if constexpr (std::is_trivially_copyable_v<Body> && !std::is_empty_v<Body>)
        std::memset(static_cast<void *>(static_cast<Body *>(&msg)), 0, sizeof(Body));
}
