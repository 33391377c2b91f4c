/*
 * Builds the game's requests to the server. A typical sender checks its preconditions, clears a
 * message object on its own stack, fills it and hands it to Post, which passes the address on to
 * the server object. The senders share the last reported cell and direction, the moving,
 * trigger-hold and dead flags, and the item-use gap kept by the status object. Item uses enter at
 * RequestUseItem, which branches by item category, lets the branch check and post, and shows the
 * refusal text that the branch left behind.
 */
#include "RaCSvrRequestSender.h"

#include "RaCItemDB.h"
#include "RaCItemUseStatus.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"

#include "KoLogger3.h"
#include "KoMD5.h"
#include "RaCEpisodeInfoMgr.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaGameText.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/CrtRandom.h"

#include <cmath>
#include <vector>

namespace
{
const int SERVER_ID = -8;
const int EVENT_MGR_ID = -4;
const int UI_MGR_ID = -7;
const int MSG_SHOW_TEXT = 143;
const int MSG_JOIN_CMS = 210;
const int MSG_SEND = 212;
const int TEXT_CANNOT_LEAVE = 1104;

// Cleared so that no copy of a password or token outlives its use, whatever the optimiser does.
void Wipe(void *p, size_t n)
{
    // Writes through a volatile pointer have to be carried out, even though nothing reads the
    // buffer afterwards.
    volatile uint8_t *q = static_cast<volatile uint8_t *>(p);
    while (n--)
        *q++ = 0;
}

void Wipe(std::string &text)
{
    // The bytes are overwritten before clear, because clear only sets the length to 0 and leaves
    // the characters in the buffer.
    if (!text.empty())
        Wipe(&text[0], text.size());
    text.clear();
}

// The login requests carry secrets: their bodies are cleared when they end.
template <class T> class RaCWipedRequest : public T
{
  public:
    // This destructor runs before that of T, so the body still exists when it is cleared. The
    // conversion to the body's own type limits the wipe to that base part of the message.
    ~RaCWipedRequest() override
    {
        typename T::Traits::Body *pBody = this;
        Wipe(pBody, sizeof(*pBody));
    }
};

// At most n bytes of the narrow text and a zero into the field of n + 1 bytes.
void CopyToken(char *pField, size_t nField, const char *pszText)
{
    std::memset(pField, 0, nField);
    if (!pszText)
        return;
    // The copy stops one byte before the end of the field, where the memset above left the zero. A
    // field of 9 bytes takes at most 8 bytes of text; a null text leaves it all zero.
    const size_t n = strnlen(pszText, nField - 1);
    std::memcpy(pField, pszText, n);
}

// Item uses and item moves stay at least 0.2 seconds apart; without the status object nothing
// holds them apart.
bool IsItemUseBusy()
{
    RaCItemUseStatus *pStatus = RaCItemUseStatus::GetSingletonPtr();
    return pStatus && pStatus->m_bUsing;
}

void SetItemUseBusy()
{
    if (RaCItemUseStatus *pStatus = RaCItemUseStatus::GetSingletonPtr())
        pStatus->SetUseStatus(1, 0);
}

const char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
} // namespace

RaCSvrRequestSender::RaCSvrRequestSender()
    : m_szLoginAccountId{}, m_LastStop{}, m_LastDirection{}, m_bMoving(0), m_bTriggerHold(0), m_bMyAvatarDead(0)
{
}

RaCSvrRequestSender::~RaCSvrRequestSender() = default;

const char *RaCSvrRequestSender::GetLoginAccountId() const
{
    return m_szLoginAccountId;
}

void RaCSvrRequestSender::SetMyAvatarDead(int dead)
{
    m_bMyAvatarDead = dead;
}

int RaCSvrRequestSender::IsMyAvatarDead() const
{
    return m_bMyAvatarDead;
}

void RaCSvrRequestSender::SetTriggerHold(int hold)
{
    m_bTriggerHold = hold;
}

int RaCSvrRequestSender::IsTriggerHold() const
{
    return m_bTriggerHold;
}

void RaCSvrRequestSender::SetLastStopPosition(int x, int z)
{
    m_LastStop[0] = x;
    m_LastStop[1] = z;
}

void RaCSvrRequestSender::GetLastStopPosition(int *pX, int *pZ) const
{
    if (pX)
        *pX = m_LastStop[0];
    if (pZ)
        *pZ = m_LastStop[1];
}

int RaCSvrRequestSender::RequestConnectCms()
{
    // Returns the result of SendMsg, which Post drops for the other requests.
    return static_cast<int>(SendMsg(EVENT_MGR_ID, SERVER_ID, MSG_JOIN_CMS, 0, DWORD_PTR(0), DWORD_PTR(0)));
}

// Has to be SendMsg and not PostMsg: the callers pass the address of an object on their own stack,
// which is gone as soon as they return. The receiver must therefore be done with the pointer when
// the call ends.
void RaCSvrRequestSender::Post(int sender, RaCSvrEventBase *pMsg)
{
    SendMsg(sender, SERVER_ID, MSG_SEND, 0, reinterpret_cast<DWORD_PTR>(pMsg), DWORD_PTR(0));
}

void RaCSvrRequestSender::FillText(char16_t *pField, const char *pszText, int limit)
{
    // A null text is converted as an empty one. Each caller clears the message body first, so
    // units that the conversion leaves alone stay zero.
    MultiToWide(pszText ? pszText : "", pField, limit);
}

int64_t RaCSvrRequestSender::Join64(int32_t low, int32_t high)
{
    // The low half goes through uint32_t so that its sign does not spread into the high half: low
    // -1 with high 0 gives 4294967295, not -1. Low 0 with high 1 gives 4294967296.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low));
}

void RaCSvrRequestSender::SetLoginAccountId(const char *pszAccount)
{
    // At most 27 bytes, never half of a double-byte character.
    std::memset(m_szLoginAccountId, 0, sizeof(m_szLoginAccountId));
    if (!pszAccount)
        return;
    size_t i = 0;
    while (pszAccount[i] && i < ACCOUNT_ID_SIZE - 1)
    {
        if (IsDBCSLeadByte(static_cast<BYTE>(pszAccount[i])))
        {
            // A pair that would pass byte 27 is left out whole. With 26 bytes copied, a lead byte
            // makes 26 + 2 = 28, more than 27, and the text ends at 26. A lead byte right before
            // the terminating zero is dropped as well.
            if (i + 2 > ACCOUNT_ID_SIZE - 1 || !pszAccount[i + 1])
                break;
            m_szLoginAccountId[i] = pszAccount[i];
            m_szLoginAccountId[i + 1] = pszAccount[i + 1];
            i += 2;
        }
        else
        {
            m_szLoginAccountId[i] = pszAccount[i];
            ++i;
        }
    }
}

void RaCSvrRequestSender::MakePasswordMd5Hex(char szOut[33], const char *pszPassword)
{
    const char *p = pszPassword ? pszPassword : "";
    koMD5Hex(szOut, p, static_cast<int>(std::strlen(p)));
    // The digest is 32 hex digits, so the terminating zero belongs at index 32, the last of the 33
    // bytes.
    szOut[32] = '\0';
}

void RaCSvrRequestSender::Base64Encode(const uint8_t *pData, size_t nLength, std::string *pOut)
{
    std::string &out = *pOut;
    out.clear();
    // Each started group of three bytes becomes four characters, and one more is kept for the zero
    // added at the end: 4 bytes need 6 / 3 * 4 + 1 = 9. Growing the string later would free a
    // buffer that still holds part of the password.
    out.reserve((nLength + 2) / 3 * 4 + 1);
    for (size_t i = 0; i < nLength; i += 3)
    {
        const uint32_t b0 = pData[i];
        const uint32_t b1 = i + 1 < nLength ? pData[i + 1] : 0;
        const uint32_t b2 = i + 2 < nLength ? pData[i + 2] : 0;
        // Three bytes form 24 bits that are read as four 6-bit indexes, with absent bytes as 0 and
        // their characters replaced by '='. The single byte 0x4D gives 0x4D0000, the indexes 19
        // and 16, and so "TQ==".
        const uint32_t v = b0 << 16 | b1 << 8 | b2;
        out += BASE64[v >> 18 & 63];
        out += BASE64[v >> 12 & 63];
        out += i + 1 < nLength ? BASE64[v >> 6 & 63] : '=';
        out += i + 2 < nLength ? BASE64[v & 63] : '=';
    }
    // The zero is counted in the string's size, which is therefore one more than the length of the
    // encoded text.
    out += '\0';
}

void RaCSvrRequestSender::RotatePassword(const char *pPassword, size_t n, int r, char *pOut)
{
    // Rotations 1 to 3 move the first r bytes to the end, 4 and 5 the last one or two bytes to the
    // front; a password too short for its rotation, and r 0, go as they are.
    size_t shift = 0;
    // The shift is the index of the byte that comes out first. For "abcde", r 2 gives shift 2 and
    // "cdeab", r 4 gives shift 4 and "eabcd", and r 5 gives shift 3 and "deabc".
    if (r >= 1 && r <= 3 && n > static_cast<size_t>(r))
        shift = static_cast<size_t>(r);
    else if (r == 4 && n >= 1)
        shift = n - 1;
    else if (r == 5 && n >= 2)
        shift = n - 2;
    // An empty password never enters the loop, so the remainder by n is not taken with n 0.
    for (size_t i = 0; i < n; ++i)
        pOut[i] = pPassword[(i + shift) % n];
}

int RaCSvrRequestSender::SendLoginAuthReq(const char *pszAccount, const char *pszPassword, int authType)
{
    const char *pszName = pszAccount ? pszAccount : "";
    const char *pszPwd = pszPassword ? pszPassword : "";
    const size_t nPassword = std::strlen(pszPwd);
    // A longer password's Base64 form would not fit the field: the server could not undo it.
    if (authType != 0 && nPassword > ROTATED_PASSWORD_MAX)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("The password of %s is too long to be sent (at most %d bytes)\n", pszName,
                    static_cast<int>(ROTATED_PASSWORD_MAX));
        return 0;
    }
    // Stored only after the length check, so a refused login leaves the earlier account id in
    // place.
    SetLoginAccountId(pszName);
    RaCWipedRequest<RaCSvrEvent_MSG_LOGIN_AUTHENTICATION_REQ> msg;
    ZeroBody(msg);
    FillText(msg.userID, pszName, 24);
    // Stays -1 for the MD5 form; the rotated form replaces it with its rotation number, 0 to 5.
    msg.encType = -1;
    if (authType == 0)
    {
        MakePasswordMd5Hex(msg.userPwd, pszPwd);
    }
    else
    {
        const int r = CrtRand() % 6;
        // The rotation in one buffer of this frame and the encoding in one reserved string, both
        // wiped: no copy of the password is left behind in freed memory.
        char rotated[ROTATED_PASSWORD_MAX];
        // The length check above bounds nPassword by the size of this buffer, and RotatePassword
        // writes exactly that many bytes without a terminator.
        RotatePassword(pszPwd, nPassword, r, rotated);
        std::string encoded;
        Base64Encode(reinterpret_cast<const uint8_t *>(rotated), nPassword, &encoded);
        // One byte less than the field is copied, so the last byte keeps the zero from ZeroBody.
        std::strncpy(msg.userPwd, encoded.c_str(), sizeof(msg.userPwd) - 1);
        // The rotation has to travel with the text, because the encoded password alone does not
        // show how far it was turned.
        msg.encType = r;
        Wipe(rotated, sizeof(rotated));
        Wipe(encoded);
    }
    g_Log.Print("Trying Login : %s\n", pszName);
    Post(EVENT_MGR_ID, &msg);
    return 1;
}

void RaCSvrRequestSender::SendAuthByTrustReq(const char *pszAccount, const char *pszTimeStamp,
                                             const char *pszFingerPrint)
{
    const char *pszName = pszAccount ? pszAccount : "";
    SetLoginAccountId(pszName);
    RaCWipedRequest<RaCSvrEvent_MSG_LOGIN_AUTHBYTRUST_REQ> msg;
    ZeroBody(msg);
    FillText(msg.userID, pszName, 24);
    CopyToken(msg.timeStamp, sizeof(msg.timeStamp), pszTimeStamp);
    CopyToken(msg.fingerPrint, sizeof(msg.fingerPrint), pszFingerPrint);
    // The launcher's id, like its two tokens, stays out of the log.
    g_Log.Print("Trying 1 Pass Login\n");
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendJoinGameReq()
{
    g_Log.Print("Trying Game Join\n");
    RaCSvrEvent_MSG_LOGIN_JOIN_GAME_REQ msg;
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendLeaveAtsNtf()
{
    int32_t state = 0;
    QxCPtr<QxCObject> avatar = GetObject(GetGameDetail(0));
    // A state that cannot be read must not pass for state 0, which is the one that allows leaving,
    // so nothing is sent.
    if (!avatar || !g_RaGameCalls.pfnGetOwnAvatarState || !g_RaGameCalls.pfnGetOwnAvatarState(avatar.Get(), &state))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSvrRequestSender: no own avatar to leave the ATS with\n");
        return;
    }
    if (state != 0)
    {
        // Shown at once: the text lives until the UI manager has taken it.
        const std::string text = GetLocaleStringEx(TEXT_CANNOT_LEAVE, nullptr, 0, 0);
        SendMsg(EVENT_MGR_ID, UI_MGR_ID, MSG_SHOW_TEXT, 1, reinterpret_cast<DWORD_PTR>(text.c_str()), DWORD_PTR(2));
        return;
    }
    RaCSvrEvent_MSG_LEAVE_ATS_NTF msg;
    Post(EVENT_MGR_ID, &msg);
}

namespace
{
// The own continue movie learns that its revival was asked for before the request goes.
void MarkContinueMovie()
{
    // Without this callback the mark is skipped and the revival request still goes out.
    if (g_RaGameCalls.pfnSetMyContinueMovieRequested)
        g_RaGameCalls.pfnSetMyContinueMovieRequested(1);
}
} // namespace

void RaCSvrRequestSender::SendRevivalCharEpStartReq()
{
    MarkContinueMovie();
    RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_EP_START_REQ msg;
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendRevivalChar119Req()
{
    MarkContinueMovie();
    RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_119_REQ msg;
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendRevivalCharSchoolReq()
{
    MarkContinueMovie();
    RaCSvrEvent_MSG_GAME_REVIVAL_CHAR_SCHOOL_REQ msg;
    Post(EVENT_MGR_ID, &msg);
}

// ---- field requests -------------------------------------------------------------------------------

int RaCSvrRequestSender::ToCell(const VaVector3 &position, int32_t *pX, int32_t *pZ, const char *pszRequest)
{
    // Beyond 32 bits (or not a number at all) the conversion to an integer is undefined.
    const auto fits = [](float v) { return std::isfinite(v) && v > -2147483904.0f && v < 2147483648.0f; };
    // The lower bound is the next float below -2^31, so -2^31 itself passes, while 2^31 is already
    // too large and is refused. Both coordinates are tested before either output is written. The
    // conversion then cuts towards zero, so 10.8 becomes 10 and -0.5 becomes 0.
    if (!fits(position.x) || !fits(position.z))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSvrRequestSender::%s: the position (%g, %g) is refused\n", pszRequest,
                    static_cast<double>(position.x), static_cast<double>(position.z));
        return 0;
    }
    *pX = static_cast<int32_t>(position.x);
    *pZ = static_cast<int32_t>(position.z);
    return 1;
}

void RaCSvrRequestSender::SendMoveNtf(const VaVector3 &from, const VaVector3 &to, int pathMode, int force)
{
    int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    if (!ToCell(from, &x0, &z0, __func__) || !ToCell(to, &x1, &z1, __func__))
        return;
    // While moving, a destination within the current cell is reported as a stop: from (10.2, 5.9)
    // to (10.8, 5.1) both ends are cell (10, 5).
    if (m_bMoving && x0 == x1 && z0 == z1)
    {
        SendStopNtf(from);
        return;
    }
    RaCSvrEvent_MSG_GAME_MOVE_NTF msg;
    ZeroBody(msg);
    msg.posCurX = static_cast<uint16_t>(x0);
    msg.posCurY = static_cast<uint16_t>(z0);
    msg.posDestX = static_cast<uint16_t>(x1);
    msg.posDestY = static_cast<uint16_t>(z1);
    // The destination already reported goes once.
    if (!force && msg.posDestX == m_LastStop[0] && msg.posDestY == m_LastStop[1])
        return;
    // Any path mode other than 1 goes out as 0.
    msg.bPathFind = pathMode == 1 ? 1 : 0;
    Post(UI_MGR_ID, &msg);
    m_bMoving = 1;
    // Holds the destination of a move as well as the place of a stop. It is taken from the
    // message's 16-bit fields, so the next call compares values narrowed in the same way.
    SetLastStopPosition(msg.posDestX, msg.posDestY);
}

void RaCSvrRequestSender::SendStopNtf(const VaVector3 &position)
{
    // A stop is sent only after a reported move, so repeated calls send one message.
    if (!m_bMoving)
        return;
    int32_t x = 0, z = 0;
    if (!ToCell(position, &x, &z, __func__))
        return;
    RaCSvrEvent_MSG_GAME_STOP_NTF msg;
    ZeroBody(msg);
    msg.posCurX = static_cast<uint16_t>(x);
    msg.posCurY = static_cast<uint16_t>(z);
    Post(UI_MGR_ID, &msg);
    m_bMoving = 0;
    // From here on an unforced move to this same cell is not sent.
    SetLastStopPosition(msg.posCurX, msg.posCurY);
}

void RaCSvrRequestSender::SendCharDirectNtf(const VaVector3 &direction)
{
    // The direction is cut to whole numbers like a position, so callers have to pass it scaled up:
    // (0.7, 0.7) would become (0, 0) and not be sent.
    int32_t dx = 0, dz = 0;
    if (!ToCell(direction, &dx, &dz, __func__))
        return;
    if ((dx == 0 && dz == 0) || (dx == m_LastDirection[0] && dz == m_LastDirection[1]))
        return;
    RaCSvrEvent_MSG_GAME_CHAR_DIRECT_NTF msg;
    ZeroBody(msg);
    msg.dir[0] = dx;
    msg.dir[1] = dz;
    Post(EVENT_MGR_ID, &msg);
    // Remembered only once sent, so a refused or zero direction does not hide the next real one.
    m_LastDirection[0] = dx;
    m_LastDirection[1] = dz;
}

int RaCSvrRequestSender::SendCharSitDemandNtf(const VaVector3 &position, int chair)
{
    int32_t x = 0, z = 0;
    if (!ToCell(position, &x, &z, __func__))
        return 0;
    RaCSvrEvent_MSG_GAME_CHAR_SIT_DEMAND_NTF msg;
    ZeroBody(msg);
    msg.posX = static_cast<uint16_t>(x);
    msg.posY = static_cast<uint16_t>(z);
    msg.bChair = chair;
    Post(EVENT_MGR_ID, &msg);
    return 1;
}

void RaCSvrRequestSender::SendWarpDoneNtf()
{
    RaCSvrEvent_MSG_GAME_WARP_DONE_NTF msg;
    ZeroBody(msg);
    // Read at the moment of sending, so the call has to come after the game has switched to the
    // new field.
    msg.idDestField = GetCurrentFieldID();
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendHotKeySetNtf(int index, int category, const RaITEMINFO *pItem)
{
    RaCSvrEvent_MSG_GAME_HOTKEY_SET_NTF msg;
    ZeroBody(msg);
    msg.idx = static_cast<uint8_t>(index);
    msg.hot_itemCate = category;
    // Category 0, or no item, leaves the item number at the 0 set by ZeroBody.
    if (category && pItem)
    {
        // Single items by their serial, the others by their type.
        const bool bSingle = pItem->itemCate == 2 || pItem->itemCate == 105;
        // An item type passes through uint32_t, so a type with its top bit set is not
        // sign-extended to 64 bits.
        msg.hot_itemSN = bSingle ? static_cast<int64_t>(pItem->itemSN)
                                 : static_cast<int64_t>(static_cast<uint32_t>(pItem->itemType));
    }
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendSkillAcquireReq(int idNpc, const std::vector<int32_t> &skills)
{
    RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_REQ msg;
    ZeroBody(msg);
    msg.idNpc = idNpc;
    for (int32_t skill : skills)
        msg.vecIdAtk.push_back(skill);
    Post(UI_MGR_ID, &msg);
}

// Shared by buying and selling, which differ in the message type and in whether an empty list may
// go. Answers 1 when the request was sent and 0 when it was refused. Too long a list is refused
// whole and never cut: 21 items send nothing.
template <class T>
int RaCSvrRequestSender::SendNpcItems(int idNpc, const std::vector<RaITEMINFO> &items, bool bEmptyToo)
{
    T msg;
    ZeroBody(msg);
    constexpr size_t nMax = sizeof(msg.itemList) / sizeof(msg.itemList[0]);
    static_assert(nMax == NPC_ITEM_MAX, "the shop request holds 20 items");
    if (items.size() > nMax)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSvrRequestSender: %u items for NPC %d, at most %u go in one request\n",
                    static_cast<unsigned int>(items.size()), idNpc, static_cast<unsigned int>(nMax));
        return 0;
    }
    if (items.empty() && !bEmptyToo)
        return 0;
    msg.idNpc = idNpc;
    for (size_t i = 0; i < items.size(); ++i)
    {
        SBMSG::ITEM_REF ref = {};
        ItemInfoToItemRef(items[i], ref, -1);
        // Copied as raw bytes, so a list element and ITEM_REF have to keep the same layout;
        // changing one means changing the other.
        std::memcpy(&msg.itemList[i], &ref, sizeof(ref));
    }
    Post(EVENT_MGR_ID, &msg);
    return 1;
}

int RaCSvrRequestSender::SendBuyFromNpcReq(int idNpc, const std::vector<RaITEMINFO> &items)
{
    return SendNpcItems<RaCSvrEvent_MSG_GAME_BUY_FROM_NPC_REQ>(idNpc, items, false);
}

int RaCSvrRequestSender::SendSellToNpcReq(int idNpc, const std::vector<RaITEMINFO> &items)
{
    // An empty sale is sent too, whereas an empty purchase answers 0.
    return SendNpcItems<RaCSvrEvent_MSG_GAME_SELL_TO_NPC_REQ>(idNpc, items, true);
}

void RaCSvrRequestSender::SendSellItemPriceReq(int idNpc, int kind, int itemType)
{
    RaCSvrEvent_MSG_GAME_SELL_ITEM_PRICE_REQ msg;
    ZeroBody(msg);
    msg.idNpc = idNpc;
    // The kind goes into the top byte and the type into the lower 24 bits, losing any top byte of
    // its own. Kind 3 with type 0x01000123 gives 0x03000123; a kind outside 2 to 5 leaves the top
    // byte 0.
    const uint32_t top = kind >= 2 && kind <= 5 ? static_cast<uint32_t>(kind) << 24 : 0;
    msg.idType = top | (static_cast<uint32_t>(itemType) & 0xFFFFFFu);
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendBDataToAoiNtf(int value1, int value2)
{
    RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF msg;
    const int32_t record[4] = {0, 1, value1, value2};
    // The four 32-bit values go as one block of 16 bytes, of which the caller chooses the last
    // two.
    msg.data.Assign(record, sizeof(record));
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendTradeProposeNtf(int idChar)
{
    if (m_bMyAvatarDead)
        return;
    RaCSvrEvent_MSG_GAME_TRADE_PROPOSE_NTF msg;
    ZeroBody(msg);
    msg.idChar = idChar;
    Post(UI_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendTradeResponseAns(int answer)
{
    if (m_bMyAvatarDead)
        return;
    RaCSvrEvent_MSG_GAME_TRADE_RESPONSE_ANS msg;
    ZeroBody(msg);
    // Any answer but 1 goes out as 0.
    msg.attend = answer == 1 ? 1 : 0;
    Post(UI_MGR_ID, &msg);
}

template <class T> void RaCSvrRequestSender::SendGuildName(int valid, const char *pszName)
{
    T msg;
    ZeroBody(msg);
    msg.bValid = valid;
    // An invalid answer carries no name: the field stays zero even when the caller passed one.
    if (valid)
        FillText(msg.guildName, pszName, 12);
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendGuildNameAns(int valid, const char *pszName)
{
    SendGuildName<RaCSvrEvent_MSG_GAME_GUILD_NAME_ANS>(valid, pszName);
}

void RaCSvrRequestSender::SendGuildNewNameAns(int valid, const char *pszName)
{
    SendGuildName<RaCSvrEvent_MSG_GAME_GUILD_NEW_NAME_ANS>(valid, pszName);
}

void RaCSvrRequestSender::SendLockerMoveItemNtf(int lockerID, int direction, const RaITEMINFO &item)
{
    // Locker moves share their gap with item uses. A move that comes too early is dropped, not
    // queued, and the caller is not told.
    if (IsItemUseBusy())
        return;
    SetItemUseBusy();
    RaCSvrEvent_MSG_LOCKER_MOVE_ITEM_NTF msg;
    ZeroBody(msg);
    msg.lockerID = lockerID;
    msg.direct = static_cast<uint8_t>(direction);
    SBMSG::ITEM_REF_EX ref = {};
    ItemInfoToItemRefEx(item, ref, -1);
    // A byte copy, which relies on moveItem and ITEM_REF_EX having the same layout.
    std::memcpy(&msg.moveItem, &ref, sizeof(ref));
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendEventSystemCouponInputNtf(int eventSN, const char16_t *pszCoupon)
{
    RaCSvrEvent_MSG_GAME_EVENT_SYSTEM_COUPON_INPUT_NTF msg;
    ZeroBody(msg);
    msg.eventSN = eventSN;
    static_assert(sizeof(msg.coupon) / sizeof(msg.coupon[0]) > COUPON_UNITS, "the coupon and its zero fit");
    // The copy ends at a null pointer, at the coupon's own zero or after COUPON_UNITS units. The
    // units behind it stay zero from ZeroBody and so terminate the text.
    for (int i = 0; pszCoupon && i < COUPON_UNITS && pszCoupon[i]; ++i)
        msg.coupon[i] = pszCoupon[i];
    Post(EVENT_MGR_ID, &msg);
}

void RaCSvrRequestSender::SendAuctionRegistProductReq(const RaITEMINFO &item, int32_t amountLow, int32_t,
                                                      int32_t priceLow, int32_t priceHigh, int32_t instantLow,
                                                      int32_t instantHigh, int period)
{
    RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_REQ msg;
    ZeroBody(msg);
    SBMSG::ITEM_REF_EX ref = {};
    ItemInfoToItemRefEx(item, ref, -1);
    std::memcpy(&msg.product, &ref, sizeof(ref));
    msg.amount = amountLow; // the request carries 32 bits of the amount
    msg.price = Join64(priceLow, priceHigh);
    msg.instantSellPrice = Join64(instantLow, instantHigh);
    msg.period = period;
    Post(EVENT_MGR_ID, &msg);
}

// ---- item use, equipment and enhancement ------------------------------------------------------------

namespace
{
enum
{
    ITEM_BELONGING = 2,
    ITEM_CONSUMABLE = 3,
    ITEM_GLINT = 105,
    STATE_NO_ITEM_USE = 0x10 | 0x80, // own avatar states that refuse every item use
    GLINT_NOT_USABLE = 2400,
    GLINT_WEARABLE = 10001,
    DETAIL_INTERACTION_MODE = 7,
    DETAIL_INTERACTION_LOCK = 8,
    SLOT_GENDER = 3,
    SLOT_CHARACTER_VALUES = 6,
    SLOT_ABILITY_VALUES = 7,
    SLOT_BUSY_BLOCK = 14,
    VALUE_SCHOOL = 3, // character values, counted from 0
    VALUE_GRADE = 4,
    VALUE_LEVEL = 5,
    VALUE_FIRST_DEX_EXP = 32, // ability values: the four weapon dexterities, three apart
    TEXT_NO_ITEM_USE = 953,
    TEXT_NO_USE = 951,
    TEXT_NO_POTION_NOW = 952,
    TEXT_NO_EPISODE_POTION = 954,
    TEXT_NOT_IN_BATTLE_ZONE = 957,
    TEXT_CANNOT_WEAR = 991,
    TEXT_CANNOT_TAKE_OFF = 992,
    TEXT_RESTRICTION_A = 2716,
    TEXT_RESTRICTION_B = 2717
};
const DWORD REFUSAL_COLOR = 0xFF0000;

bool IsDraggingItem()
{
    // Without the callback nothing counts as being dragged.
    return g_RaGameCalls.pfnGetDragItem && g_RaGameCalls.pfnGetDragItem();
}

bool IsInteractionLocked()
{
    return GetGameDetail(DETAIL_INTERACTION_LOCK) == 1;
}

// The int32 values a UI object slot points to, read by index; null when the slot is empty.
const int32_t *SlotValues(int slot)
{
    // No length comes with the pointer, so each index relies on the block being long enough; the
    // highest used here is 41, in the ability slot.
    return g_RaGameCalls.pfnGetUIObjectSlotValue
               ? static_cast<const int32_t *>(g_RaGameCalls.pfnGetUIObjectSlotValue(slot))
               : nullptr;
}

// Restriction A: 0 or the value of UI object slot 3; a slot that cannot be read fails it.
bool MeetsRestrictionA(int32_t restriction)
{
    if (restriction == 0)
        return true;
    return g_RaGameCalls.pfnGetUIObjectSlot && g_RaGameCalls.pfnGetUIObjectSlot(SLOT_GENDER) == restriction;
}
} // namespace

// Serves the equip and strip requests of both plain and glint items, which name the item by its
// serial alone; the template argument decides which request goes.
template <class T> void RaCSvrRequestSender::PostBeItem(int sender, const RaITEMINFO &item)
{
    T msg;
    ZeroBody(msg);
    msg.idBeItem = static_cast<int64_t>(item.itemSN);
    Post(sender, &msg);
}

void RaCSvrRequestSender::ShowItemUseRefusal(int text)
{
    const std::string line = GetLocaleStringEx(text, nullptr, 0, 0);
    // Without the chat callback the refusal goes to the log instead, so it is not lost.
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(line.c_str(), REFUSAL_COLOR);
    else
        g_Log.Print("RaCSvrRequestSender: item use refused (%d): %s\n", text, line.c_str());
}

QxCPtr<QxCObject> RaCSvrRequestSender::GetOwnAvatar()
{
    // Looked up anew on each call and possibly null, so callers have to test the result before
    // using it.
    return GetObject(GetGameDetail(0));
}

int RaCSvrRequestSender::IsOwnAvatarFreeToDress(QxIObject *pAvatar)
{
    int32_t kind = 0;
    // A reserve kind that cannot be read counts as not free; kinds 1 and 2 are not free either.
    if (!pAvatar || !g_RaGameCalls.pfnGetCurReserveKind || !g_RaGameCalls.pfnGetCurReserveKind(pAvatar, &kind))
        return 0;
    if (kind == 1 || kind == 2)
        return 0;
    // Tested apart from SlotValues, which answers null both for an absent callback and for an
    // empty slot. The first means that the state is unknown and refuses; the second means that
    // nothing blocks the avatar.
    if (!g_RaGameCalls.pfnGetUIObjectSlotValue)
        return 0;
    const int32_t *pBusy = SlotValues(SLOT_BUSY_BLOCK);
    return pBusy && pBusy[0] != 0 ? 0 : 1;
}

int RaCSvrRequestSender::NoteStripWeapon(QxIObject *pAvatar, int premium, int itemType)
{
    // An answer of 0 makes the callers give up the strip request, so a weapon is not asked off
    // without the avatar having noted it.
    if (!pAvatar || !g_RaGameCalls.pfnSetSendStripWeaponReq)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCSvrRequestSender: the own avatar cannot note the weapon %d taken off\n", itemType);
        return 0;
    }
    g_RaGameCalls.pfnSetSendStripWeaponReq(pAvatar, premium, itemType);
    return 1;
}

int RaCSvrRequestSender::RequestUseItem(RaITEMINFO *pItem, int wear)
{
    // Within the item-use gap the call is refused silently, without a text.
    if (!pItem || IsItemUseBusy())
        return 0;
    // Without the own avatar, or without a way to read its state, nothing is used.
    QxCPtr<QxCObject> avatar = GetOwnAvatar();
    int32_t state = 0;
    if (!avatar || !g_RaGameCalls.pfnGetOwnAvatarState || !g_RaGameCalls.pfnGetOwnAvatarState(avatar.Get(), &state))
        return 0;
    // Either of the two bits is enough to refuse, for every category of item.
    int text = state & STATE_NO_ITEM_USE ? TEXT_NO_ITEM_USE : 0;
    if (text == 0)
    {
        switch (pItem->itemCate)
        {
        case ITEM_BELONGING:
            if (RequestUseBeItem(pItem, wear))
                return 1;
            // The belonging branch gives no reason of its own, so all its refusals share one text,
            // chosen by whether the item was to be put on or taken off.
            text = wear ? TEXT_CANNOT_WEAR : TEXT_CANNOT_TAKE_OFF;
            break;
        case ITEM_CONSUMABLE:
            // This branch and the glint branch write their own text; a refusal that leaves it at 0
            // stays silent.
            if (RequestUseCoItem(pItem, &text))
                return 1;
            break;
        case ITEM_GLINT:
            if (RequestUseGlintItem(pItem, &text))
                return 1;
            break;
        default:
            break;
        }
    }
    if (text > 0)
        ShowItemUseRefusal(text);
    return 0;
}

int RaCSvrRequestSender::RequestUseBeItem(RaITEMINFO *pItem, int wear)
{
    if (!pItem || m_bTriggerHold || m_bMyAvatarDead || IsInteractionLocked() || IsDraggingItem())
        return 0;
    QxCPtr<QxCObject> avatar = GetOwnAvatar();
    if (!avatar || !IsOwnAvatarFreeToDress(avatar.Get()))
        return 0;
    // Set before the equip checks, so an attempt that fails them also starts the gap.
    SetItemUseBusy();
    if (wear)
    {
        if (!CanEquipBeItem(pItem))
            return 0;
        PostBeItem<RaCSvrEvent_MSG_GAME_EQUIP_BEITEM_REQ>(UI_MGR_ID, *pItem);
        return 1;
    }
    // A missing record counts as no weapon.
    const RaBelonging *pRecord = g_RaCItemDB.FindBelongingsItem(pItem->itemType);
    // The avatar is told of the weapon before the request goes, and when it cannot be told nothing
    // is sent. Items with weapon type 0 skip this step.
    if (pRecord && pRecord->nWeaponType != 0 && !NoteStripWeapon(avatar.Get(), 0, pItem->itemType))
        return 0;
    PostBeItem<RaCSvrEvent_MSG_GAME_STRIP_BEITEM_REQ>(UI_MGR_ID, *pItem);
    return 1;
}

int RaCSvrRequestSender::CanEquipBeItem(const RaITEMINFO *pItem)
{
    const int32_t *pValues = SlotValues(SLOT_CHARACTER_VALUES);
    // Without the character values no requirement can be checked, so the item is refused.
    if (!pItem || !pValues)
        return 0;
    const RaBelonging *pRecord = g_RaCItemDB.FindBelongingsItem(pItem->itemType);
    if (!pRecord || pRecord->nPartMask == 0)
        return 0;
    if (!MeetsRestrictionA(pRecord->nGender))
        return 0;
    // School 0 in the record means no restriction; any other value has to equal the character's.
    if (pRecord->nSchool != 0 && pRecord->nSchool != pValues[VALUE_SCHOOL])
        return 0;
    if (pValues[VALUE_GRADE] < pRecord->nMinGrade)
        return 0;
    // Each stone set in the item adds its own requirements, and 0 marks an empty slot. A stone
    // without a record refuses the whole item, because its requirements are unknown.
    for (int32_t idStone : pItem->stoneSlot)
    {
        if (idStone == 0)
            continue;
        const RaReinforceStoneInfo *pStone = g_RaCItemDB.FindReinforceStone(idStone);
        if (!pStone)
            return 0;
        if (pValues[VALUE_GRADE] < pStone->nMinGrade || pValues[VALUE_LEVEL] < pStone->nMinLevel)
            return 0;
        const int32_t *pAbilities = SlotValues(SLOT_ABILITY_VALUES);
        if (!pAbilities)
            return 0;
        // The indexes are 32, 35, 38 and 41, held against nMinDex 0 to 3; one value that is too
        // low is enough to refuse.
        for (int i = 0; i < 4; ++i)
            if (pAbilities[VALUE_FIRST_DEX_EXP + 3 * i] < pStone->nMinDex[i])
                return 0;
    }
    return 1;
}

int RaCSvrRequestSender::RequestUseCoItem(RaITEMINFO *pItem, int *pText)
{
    int text = 0;
    // Texts go to a local variable when the caller wants none. The output is written only for a
    // refusal that has a text, so callers have to set it to 0 first.
    int *pOut = pText ? pText : &text;
    const RaConsumable *pRecord = pItem ? g_RaCItemDB.FindConsumablesItem(pItem->itemType) : nullptr;
    if (!pRecord)
        return 0;
    // No own avatar, no request.
    QxCPtr<QxCObject> avatar = GetOwnAvatar();
    if (!avatar)
        return 0;
    const int32_t useKind = pRecord->nUseKind;
    // Use kind 2 is the one that is allowed while an item is being dragged.
    if (m_bMyAvatarDead || IsInteractionLocked() || (IsDraggingItem() && useKind != 2))
    {
        *pOut = TEXT_NO_ITEM_USE;
        return 0;
    }
    switch (useKind)
    {
    case 0:
        *pOut = TEXT_NO_USE;
        return 0;
    case 1:
        // Potion class 0 is a general potion, which the own avatar allows only now and then.
        if (pRecord->nPotionClass == 0)
        {
            // Without the callback it is unknown whether the potion is allowed, so it is refused
            // without a text.
            if (!g_RaGameCalls.pfnIsEnableUseGeneralPotion)
                return 0;
            if (!g_RaGameCalls.pfnIsEnableUseGeneralPotion(avatar.Get()))
            {
                *pOut = TEXT_NO_POTION_NOW;
                return 0;
            }
        }
        // In zone type 2 this second condition applies to every potion class, not just to class 0,
        // and an absent episode manager counts as a refusal.
        if (GetZoneType() == 2)
        {
            RaCEpisodeInfoMgr *pEpisode = RaCEpisodeInfoMgr::GetSingletonPtr();
            if (!pEpisode || !pEpisode->CanUseMilk())
            {
                *pOut = TEXT_NO_EPISODE_POTION;
                return 0;
            }
        }
        break;
    case 2:
        if (IsBattleZoneType())
        {
            *pOut = TEXT_NOT_IN_BATTLE_ZONE;
            return 0;
        }
        break;
    case 4:
        // The interaction lock holds further item uses until the game answers this one.
        SetGameDetail(DETAIL_INTERACTION_MODE, 3);
        SetGameDetail(DETAIL_INTERACTION_LOCK, 1);
        break;
    default:
        break;
    }
    // Reached only after all checks, so a refused consumable does not start the gap.
    SetItemUseBusy();
    RaCSvrEvent_MSG_GAME_USE_COITEM_REQ msg;
    ZeroBody(msg);
    // A consumable is named by its type, where the equip and glint requests send a serial.
    msg.typeCoItem = pItem->itemType;
    Post(UI_MGR_ID, &msg);
    return 1;
}

int RaCSvrRequestSender::MeetsGlintRestrictions(const RaGlintItem &record, int *pText)
{
    *pText = 0;
    const int32_t *pValues = SlotValues(SLOT_CHARACTER_VALUES);
    // Answering 0 with the text at 0 means that the values could not be read; a broken restriction
    // sets a text as well.
    if (!pValues)
        return 0;
    // Grade and school share one text, and school 0 in the record means no restriction.
    if (pValues[VALUE_GRADE] < record.nMinGrade || (record.nSchool != 0 && record.nSchool != pValues[VALUE_SCHOOL]))
    {
        *pText = TEXT_RESTRICTION_B;
        return 0;
    }
    if (record.nGender != 0)
    {
        if (!g_RaGameCalls.pfnGetUIObjectSlot)
            return 0;
        if (g_RaGameCalls.pfnGetUIObjectSlot(SLOT_GENDER) != record.nGender)
        {
            *pText = TEXT_RESTRICTION_A;
            return 0;
        }
    }
    return 1;
}

int RaCSvrRequestSender::RequestUseGlintItem(RaITEMINFO *pItem, int *pText)
{
    int text = 0;
    int *pOut = pText ? pText : &text;
    if (!pItem)
        return 0;
    if (m_bMyAvatarDead || IsInteractionLocked() || IsDraggingItem())
    {
        *pOut = TEXT_NO_ITEM_USE;
        return 0;
    }
    const RaGlintItem *pRecord = g_RaCItemDB.FindGlintItem(pItem->itemType);
    // An unknown item, or one whose effect marks it as not usable, is refused without a text.
    if (!pRecord || pRecord->nGlintEffect == GLINT_NOT_USABLE)
        return 0;
    // A separate variable is needed because MeetsGlintRestrictions first sets its output to 0,
    // which would overwrite the caller's value.
    int refusal = 0;
    if (!MeetsGlintRestrictions(*pRecord, &refusal))
    {
        if (refusal)
            *pOut = refusal;
        return 0;
    }
    SetItemUseBusy();
    // Every effect but the wearable one is a plain use by serial and ends here; the rest of the
    // method puts the item on or takes it off.
    if (pRecord->nGlintEffect != GLINT_WEARABLE)
    {
        RaCSvrEvent_MSG_GAME_GLINT_ITEM_USE_REQ msg;
        ZeroBody(msg);
        msg.glintItemSN = static_cast<int64_t>(pItem->itemSN);
        Post(EVENT_MGR_ID, &msg);
        return 1;
    }
    // A use toggles the item: one that is worn now is to be taken off, any other put on, and the
    // text follows that.
    const int dressText = pItem->bEquip ? TEXT_CANNOT_TAKE_OFF : TEXT_CANNOT_WEAR;
    QxCPtr<QxCObject> avatar = GetOwnAvatar();
    // These conditions concern dressing alone, so the plain uses above are not held back by them.
    if (m_bTriggerHold || !avatar || !IsOwnAvatarFreeToDress(avatar.Get()))
    {
        *pOut = dressText;
        return 0;
    }
    if (pItem->bEquip)
    {
        const RaGlintParamBeItem *pParam = g_RaCItemDB.FindGlintParamBeItemByGlintItemType(pItem->itemType);
        // As with plain weapons, the avatar notes the weapon first, here with the premium mark 1.
        // An item without a parameter record counts as no weapon.
        if (pParam && pParam->nWeaponType != 0 && !NoteStripWeapon(avatar.Get(), 1, pItem->itemType))
        {
            *pOut = dressText;
            return 0;
        }
        PostBeItem<RaCSvrEvent_MSG_GAME_STRIP_GLINT_BEITEM_REQ>(EVENT_MGR_ID, *pItem);
        return 1;
    }
    PostBeItem<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_REQ>(EVENT_MGR_ID, *pItem);
    return 1;
}

void RaCSvrRequestSender::SendRenewGlintBeItemReq(const RaITEMINFO &target, const RaITEMINFO &renewal)
{
    // This request does not pass through RequestUseItem, so it repeats the checks and shows its
    // refusals itself. It neither tests nor starts the item-use gap.
    if (m_bMyAvatarDead || IsInteractionLocked() || IsDraggingItem())
    {
        ShowItemUseRefusal(TEXT_NO_ITEM_USE);
        return;
    }
    const RaGlintItem *pRecord = g_RaCItemDB.FindGlintItem(target.itemType);
    if (!pRecord || pRecord->nGlintEffect == GLINT_NOT_USABLE)
        return;
    int refusal = 0;
    if (!MeetsGlintRestrictions(*pRecord, &refusal))
    {
        if (refusal)
            ShowItemUseRefusal(refusal);
        return;
    }
    RaCSvrEvent_MSG_GAME_RENEW_GLINT_BEITEM_REQ msg;
    ZeroBody(msg);
    // The two serials are not interchangeable: the restrictions above were checked for target, and
    // renewal only lends its serial.
    msg.idBeItemRenew = static_cast<int64_t>(target.itemSN);
    msg.idBeItemUse = static_cast<int64_t>(renewal.itemSN);
    Post(UI_MGR_ID, &msg);
}
