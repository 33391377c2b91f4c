// The field, community and service requests: every request's body byte for byte as the server
// object receives it, the movement memory, the item lists and their bounds, and movement reaching
// an SCS through the session's batch.
#include "RaCServer.h"
#include "RaCSvrRequestSender.h"
#include "ServerTestRecorder.h"
#include "WQGateFixture.h"

#include "CStorageList.h"
#include "KoLogger3.h"
#include "RaCGameConfig.h"
#include "RaCItemUseStatus.h"
#include "RaGameCalls.h"
#include "RaItemRef.h"
#include "RaSvrEventClasses.h"

#include "Platform/Base/CommandLine.h"
#include "Platform/Base/WinBaseTesting.h"
#include "TestSupport/DebugCapture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
RaITEMINFO Item(int32_t kind, int32_t type, uint64_t serial, int64_t count)
{
    RaITEMINFO item;
    item.itemCate = kind;
    item.itemType = type;
    item.itemSN = serial;
    item.count = count;
    // A value in the first slot, so that a reference which carries the slots is compared with
    // something in them.
    item.stoneSlot[0] = 31;
    return item;
}

// The eight bytes of the serial all differ, so a swapped half or a wrong byte order shows in the
// dump. The three items cover both ways a hot key names an item: kinds 2 and 105 by serial, kind 3
// by type.
const RaITEMINFO BELONGING = Item(2, 1001, 0x1122334455667788ull, 1);
const RaITEMINFO PREMIUM = Item(105, 4004, 0x0102030405060708ull, 1);
const RaITEMINFO CONSUMABLE = Item(3, 2002, 0, 5);

Bytes Ref(const RaITEMINFO &item)
{
    // The expected bytes come from the conversion function itself, so rows using this check where
    // a reference stands in the body and not whether the conversion is right. The struct is zeroed
    // first because it is copied out raw, including what the conversion does not set.
    SBMSG::ITEM_REF ref = {};
    ItemInfoToItemRef(item, ref, -1);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&ref);
    return Bytes(p, p + sizeof(ref));
}

Bytes RefEx(const RaITEMINFO &item)
{
    // The longer reference is built in the same way and has the same limit as a proof.
    SBMSG::ITEM_REF_EX ref = {};
    ItemInfoToItemRefEx(item, ref, -1);
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&ref);
    return Bytes(p, p + sizeof(ref));
}

// The bytes a message's class writes: the expected body of a request whose body has fields.
template <class T> Bytes Written(const std::function<void(T &)> &fill)
{
    // Used where a body has fields of its own encoding. Such rows prove that the sender fills the
    // right fields with the right values, while the encoding is taken from the message class.
    T msg;
    fill(msg);
    WQByteQueue queue;
    // A fatal check cannot be used in a function that returns a value; a failed write is reported
    // and the row's body comparison follows anyway.
    EXPECT_EQ(1, msg.Write(&queue));
    return queue.GetBytes();
}

std::string Text(size_t n)
{
    std::string text;
    // The alphabet repeats, so the place of a cut can be read from the text. Cut at 100, the last
    // letter kept has index 99, and 99 % 26 = 21 gives 'v'.
    for (size_t i = 0; i < n; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

int FieldTwelve()
{
    // An unusual number for the current field, so that it is recognised in the body of the
    // warp-done message.
    return 12;
}

struct Row
{
    const char *name;
    std::function<void(RaCSvrRequestSender &)> call;
    // The sender number the recorder must see, -4 or -7 in these tables. They are the numbers the
    // end-to-end fixture gives to its event and UI managers.
    int sender;
    unsigned short id;
    // The complete body, gaps between fields included, so a change in a message's layout fails the
    // row as surely as a wrong value.
    Bytes body;
};

class RaCSvrFieldRequestsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_Log.Print("RaCSvrFieldRequestsTest\n");
        // The sender asks for the current field through this global pointer. TearDown clears it so
        // that the setting does not leak into other tests of the process.
        g_RaGameCalls.pfnGetCurFieldID = &FieldTwelve;
    }
    void TearDown() override
    {
        g_RaGameCalls.pfnGetCurFieldID = nullptr;
    }
    void Check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows)
        {
            SCOPED_TRACE(row.name);
            // Cleared for each row, but the sender is not renewed: what it remembers from one row
            // is still there in the next. A request that depends on memory or timing is therefore
            // tested apart from the tables.
            m_Object.m_Requests.clear();
            row.call(m_Sender);
            // Exactly one request per call. This has to be fatal because the next line takes
            // element 0; it ends the rest of the table, while the checks below it let the
            // following rows run.
            ASSERT_EQ(1u, m_Object.m_Requests.size());
            const Request &r = m_Object.m_Requests[0];
            EXPECT_EQ(row.sender, r.sender);
            EXPECT_EQ(row.id, r.id);
            // Compared as dumps so that a failure shows the position of the differing byte.
            EXPECT_EQ(HexDump(row.body), HexDump(r.body));
        }
    }
    size_t Sent()
    {
        // Counting also empties the recorder, so a test that wants to look at a request must do so
        // before calling this.
        const size_t n = m_Object.m_Requests.size();
        m_Object.m_Requests.clear();
        return n;
    }

    // The sender is declared last and so destroyed first, while the engine and the recorder still
    // exist.
    RaServerTestEngine m_Engine;
    ServerTestRecorder m_Object;
    RaCSvrRequestSender m_Sender;
};

// A price request packs kind and type into one number: the kind goes in the top byte and the type
// in the lower 24 bits. Kind 3 with 0x123456 gives 0x03123456; kind 5 with 0x7F123456 loses the
// type's own top byte and gives 0x05123456. Kind 1 is the exception and leaves the top byte 0.
TEST_F(RaCSvrFieldRequestsTest, FieldRequests)
{
    // Coordinates lose their fraction and are not rounded: 65.7 goes as 65 and 115.2 as 115. The
    // height is not sent. In the AOI row -1.9 becomes -1, which is 0xFFFF in 16 bits.
    const VaVector3 at(65.7f, 3.0f, 115.2f);
    // The hot key rows fix the choice of the 64-bit value: the serial for kinds 2 and 105, the
    // type 2002 for kind 3. Kind 0 clears the key and sends 0 although an item is given, and a
    // null item keeps the kind but sends 0. Object numbers for taking down are cut to 16 bits, so
    // 70000 goes as 4464.
    Check({
        {"position", [&](auto &s) { s.SendCharPositionNtf(at); }, -7, 31009, Concat({U16(65), U16(115)})},
        {"AOI block", [&](auto &s) { s.SendAoiBlockNtf(VaVector3(-1.9f, 0, 2.9f)); }, -7, 31010,
         Concat({U16(0xFFFF), U16(2)})},
        {"sit", [&](auto &s) { EXPECT_EQ(1, s.SendCharSitDemandNtf(at, 1)); }, -4, 31116,
         Concat({U16(65), U16(115), I32(1)})},
        {"stand", [](auto &s) { s.SendCharStandNtf(); }, -4, 31118, I32(0)},
        {"warp", [](auto &s) { s.SendWarpReq(3); }, -4, 31077, Concat({I32(0), U8(3), Z(3)})},
        {"warp done in the current field", [](auto &s) { s.SendWarpDoneNtf(); }, -4, 31079, Concat({I32(0), I32(12)})},
        {"lever", [](auto &s) { s.SendPullLeverReq(9); }, -4, 31069, I32(9)},
        {"push button", [](auto &s) { s.SendPushButtonReq(9); }, -4, 31071, I32(9)},
        {"release button", [](auto &s) { s.SendReleaseButtonReq(9); }, -4, 31073, I32(9)},
        {"take up", [](auto &s) { s.SendTakeUpObjectReq(9); }, -4, 31108, I32(9)},
        {"take down, 16 bits", [](auto &s) { s.SendTakeDownObjectReq(70000, 5); }, -4, 31110,
         Concat({U16(70000 & 0xFFFF), U16(5)})},
        {"push object", [](auto &s) { s.SendPushObjectReq(9); }, -4, 31126, I32(9)},
        {"stop pushing", [](auto &s) { s.SendStopPushObjectNtf(9); }, -4, 31128, Concat({I32(0), I32(9)})},
        {"use object", [](auto &s) { s.SendObjectUseReq(9); }, -4, 21023, I32(9)},
        {"chat", [](auto &s) { s.SendChatNtf("hello", 4); }, -4, 31075,
         Written<RaCSvrEvent_MSG_GAME_CHAT_NTF>([](auto &m) {
             // The text is the first argument and the emoticon the second; the row would fail if
             // they reached each other's fields.
             m.idEmoticon = 4;
             m.msg = "hello";
         })},
        {"broadcast data", [](auto &s) { s.SendBDataToAoiNtf(5, 6); }, -4, 31187,
         Written<RaCSvrEvent_MSG_GAME_BDATA_TO_AOI_NTF>([](auto &m) {
             // The two arguments are the last two of four 32-bit numbers, behind a fixed 0 and 1,
             // which makes the 16 bytes assigned below.
             const Bytes record = Concat({I32(0), I32(1), I32(5), I32(6)});
             m.data.Assign(record.data(), 16);
         })},
        {"skill cancel", [](auto &s) { s.SendSkillCancelNtf(1001, 4); }, -4, 31014, Concat({I32(1001), I32(4)})},
        {"skill acquire",
         [](auto &s) {
             s.SendSkillAcquireReq(13, {1001, 1002});
         },
         -7, 31223, Written<RaCSvrEvent_MSG_GAME_SKILL_ACQUIRE_REQ>([](auto &m) {
             // The ids must arrive in the order in which the caller listed them.
             m.idNpc = 13;
             m.vecIdAtk.push_back(1001);
             m.vecIdAtk.push_back(1002);
         })},
        {"skill level-up", [](auto &s) { s.SendSkillLevelupReq(1001); }, -7, 31225, I32(1001)},
        {"skill hot key", [](auto &s) { s.SendSkillHotKeySetNtf(2, 3, 1001); }, -4, 31228,
         Concat({U8(3), U8(2), Z(2), I32(1001)})},
        {"hot key, a belonging by its serial", [](auto &s) { s.SendHotKeySetNtf(1, 2, &BELONGING); }, -4, 31050,
         Concat({U8(1), Z(3), I32(2), I64(0x1122334455667788ll)})},
        {"hot key, a premium item by its serial", [](auto &s) { s.SendHotKeySetNtf(1, 105, &PREMIUM); }, -4, 31050,
         Concat({U8(1), Z(3), I32(105), I64(0x0102030405060708ll)})},
        {"hot key, a consumable by its type", [](auto &s) { s.SendHotKeySetNtf(7, 3, &CONSUMABLE); }, -4, 31050,
         Concat({U8(7), Z(3), I32(3), I64(2002)})},
        {"hot key cleared", [](auto &s) { s.SendHotKeySetNtf(7, 0, &CONSUMABLE); }, -4, 31050,
         Concat({U8(7), Z(3), I32(0), I64(0)})},
        {"hot key without an item", [](auto &s) { s.SendHotKeySetNtf(7, 3, nullptr); }, -4, 31050,
         Concat({U8(7), Z(3), I32(3), I64(0)})},
        {"give up a quest", [](auto &s) { s.SendGiveUpQuestReq(5); }, -4, 31097, I32(5)},
        {"equip a title", [](auto &s) { s.SendEquipTitleReq(5); }, -4, 31138, I32(5)},
        {"strip a title", [](auto &s) { s.SendStripTitleReq(5); }, -4, 31140, I32(5)},
        {"NPC dialog", [](auto &s) { s.SendNpcDialogStartNtf(13); }, -4, 31035, I32(13)},
        {"NPC dialog choice", [](auto &s) { s.SendNpcDialogExSelectNtf(4, 2, 7); }, -4, 21036,
         Concat({I32(4), U8(2), Z(3), I32(7)})},
        {"NPC action end", [](auto &s) { s.SendNpcActionEndNtf(); }, -4, 31040, {}},
        {"buy",
         [](auto &s) {
             // The list has room for 20 references of 12 bytes, and its size does not depend on
             // how many are used. Two items leave 18 empty places, so the body is 4 + 240 = 244
             // bytes, the same as for a full list.
             EXPECT_EQ(1, s.SendBuyFromNpcReq(13, {BELONGING, CONSUMABLE}));
         },
         -4, 31029, Concat({I32(13), Ref(BELONGING), Ref(CONSUMABLE), Z(18 * 12)})},
        {"sell", [](auto &s) { EXPECT_EQ(1, s.SendSellToNpcReq(13, {CONSUMABLE})); }, -4, 31033,
         Concat({I32(13), Ref(CONSUMABLE), Z(19 * 12)})},
        {"sell nothing: an all-zero list", [](auto &s) { EXPECT_EQ(1, s.SendSellToNpcReq(13, {})); }, -4, 31033,
         Concat({I32(13), Z(20 * 12)})},
        {"sell twenty", [](auto &s) { s.SendSellToNpcReq(13, std::vector<RaITEMINFO>(20, CONSUMABLE)); }, -4, 31033,
         [] {
             // Built in a lambda that is called on the spot, because a row can only hold an
             // expression. Twenty items fill the list to its bound, with no empty place behind
             // them.
             Bytes b = I32(13);
             for (int i = 0; i < 20; ++i)
                 b = Concat({b, Ref(CONSUMABLE)});
             return b;
         }()},
        {"price, kind 1 leaves the top byte 0", [](auto &s) { s.SendSellItemPriceReq(13, 1, 0x123456); }, -4, 31031,
         Concat({I32(13), I32(0x123456)})},
        {"price, kind 3", [](auto &s) { s.SendSellItemPriceReq(13, 3, 0x123456); }, -4, 31031,
         Concat({I32(13), I32(0x03123456)})},
        {"price, a type past 24 bits", [](auto &s) { s.SendSellItemPriceReq(13, 5, 0x7F123456); }, -4, 31031,
         Concat({I32(13), I32(0x05123456)})},
        {"guide", [](auto &s) { s.SendGuideInfoReq(1, 2); }, -4, 21027, Concat({U8(1), U8(2)})},
        {"guide board leave", [](auto &s) { s.SendGuideBoardLeaveNtf(); }, -4, 21026, {}},
        {"vending buy", [](auto &s) { s.SendVMachineBuyReq(5); }, -4, 42003, I32(5)},
        {"vending leave", [](auto &s) { s.SendVMachineLeaveReq(); }, -4, 42005, U16(0)},
        {"trade proposal", [](auto &s) { s.SendTradeProposeNtf(500); }, -7, 31019, I32(500)},
        {"trade accepted", [](auto &s) { s.SendTradeResponseAns(1); }, -7, 31021, I32(1)},
        {"trade answer other than 1", [](auto &s) { s.SendTradeResponseAns(2); }, -7, 31021, I32(0)},
        {"trade item", [](auto &s) { s.SendTradeItemPlusNtf(BELONGING); }, -7, 31024, RefEx(BELONGING)},
        {"trade cancel", [](auto &s) { s.SendTradeCancelNtf(); }, -7, 31025, {}},
        {"trade ok", [](auto &s) { s.SendTradeOkNtf(); }, -7, 31026, {}},
        {"trade end", [](auto &s) { s.SendTradeEndNtf(); }, -7, 31027, {}},
    });
}

TEST_F(RaCSvrFieldRequestsTest, CommunityRequests)
{
    // Longer than the 100 characters the call and memo texts allow, so the rows show a cut and not
    // a refusal.
    const std::string longText = Text(120);
    // Identifiers given as two 32-bit halves are joined with the first as the low half: (1, 2) is
    // 0x200000001. The low half must be widened without its sign: (-1, 2) has to give 0x2FFFFFFFF,
    // and sign extension would wipe out the 2. A refused club name is sent as zeros even though
    // the caller passed one, and names of friends and clubs are cut at 12 characters.
    Check({
        {"special call", [](auto &s) { s.SendSpecialPhoneCallReq(5551234); }, -4, 31170, I32(5551234)},
        {"call", [](auto &s) { s.SendCallTryReq(555); }, -4, 30528, I32(555)},
        {"call cancel", [](auto &s) { s.SendCallCancelNtf(555); }, -4, 30533, I32(555)},
        {"call answer", [](auto &s) { s.SendCallResponseAns(1); }, -4, 30531, I32(1)},
        {"call text cut at 100", [&](auto &s) { s.SendCallMsgNtf(7, longText.c_str()); }, -4, 30534,
         Concat({I32(7), W(longText.substr(0, 100), 101), Z(2)})},
        {"hang up", [](auto &s) { s.SendCallDisconnectNtf(7); }, -4, 30535, I32(7)},
        {"call history entry", [](auto &s) { s.SendCallInfoDeleteReq(0x55667788, 0x11223344); }, -4, 30536,
         I64(0x1122334455667788ll)},
        {"call history", [](auto &s) { s.SendCallInfoDeleteAllReq(); }, -4, 30538, {}},
        {"new friend, name cut at 12", [](auto &s) { s.SendFriendMakeNewFriendReq(555, "ABCDEFGHIJKLMNOP"); }, -4,
         30503, Concat({I32(555), W("ABCDEFGHIJKL", 33), Z(2)})},
        {"friend proposal", [](auto &s) { s.SendFriendProposeReq(500); }, -4, 30504, I32(500)},
        {"friend answer", [](auto &s) { s.SendFriendProposeResponseAns(1, 500); }, -4, 30508,
         Concat({I32(1), I32(500)})},
        {"friend delete", [](auto &s) { s.SendFriendDeleteReq(500); }, -4, 30510, I32(500)},
        {"friends delete", [](auto &s) { s.SendFriendDeleteAllReq(); }, -4, 30512, {}},
        {"recall", [](auto &s) { s.SendFriendRecallReq(500); }, -4, 31172, I32(500)},
        {"recall answer", [](auto &s) { s.SendFriendRecallResponseAns(-1, 2, 1); }, -4, 30585,
         Concat({I64(0x2FFFFFFFFll), I32(1)})},
        {"recall transfer, 16 bits of the server", [](auto &s) { s.SendFriendRecallTransReq(8, 0, 500, 0x12345); }, -4,
         31175, Concat({I64(8), I32(500), U16(0x2345), Z(2)})},
        {"block", [](auto &s) { s.SendRcvDenyRegisterReq(500, 555); }, -4, 30547, Concat({I32(500), I32(555)})},
        {"unblock", [](auto &s) { s.SendRcvDenyDeleteReq(500); }, -4, 30549, I32(500)},
        {"unblock all", [](auto &s) { s.SendRcvDenyDeleteAllReq(); }, -4, 30551, {}},
        {"memo cut at 100", [&](auto &s) { s.SendMemoSendNtf(555, longText.c_str()); }, -4, 30517,
         Concat({I32(555), W(longText.substr(0, 100), 101), Z(2)})},
        {"memo read", [](auto &s) { s.SendMemoReadNtf(1, 2); }, -4, 30519, I64(0x200000001ll)},
        {"memo save", [](auto &s) { s.SendMemoSaveReq(1, 2); }, -4, 30520, I64(0x200000001ll)},
        {"memo delete", [](auto &s) { s.SendMemoDeleteReq(1, 2); }, -4, 30522, I64(0x200000001ll)},
        {"memos delete", [](auto &s) { s.SendMemoDeleteAllReq(); }, -4, 30524, {}},
        {"club information", [](auto &s) { s.SendGuildInfoReq(); }, -4, 30628, I32(0)},
        {"club name", [](auto &s) { s.SendGuildNameAns(1, "Club"); }, -4, 31180, Concat({W("Club", 13), Z(2), I32(1)})},
        {"club name refused: all zero", [](auto &s) { s.SendGuildNameAns(0, "Club"); }, -4, 31180,
         Concat({Z(28), I32(0)})},
        {"club new name", [](auto &s) { s.SendGuildNewNameAns(1, "ABCDEFGHIJKLMNOP"); }, -4, 31186,
         Concat({W("ABCDEFGHIJKL", 13), Z(2), I32(1)})},
        {"club new name refused", [](auto &s) { s.SendGuildNewNameAns(0, "Club"); }, -4, 31186,
         Concat({Z(28), I32(0)})},
        {"club invitation", [](auto &s) { s.SendGuildInviteReq(555); }, -4, 30601, I32(555)},
        {"club invitation answer", [](auto &s) { s.SendGuildInviteResponseAns(1); }, -4, 30604, I32(1)},
        {"club leave", [](auto &s) { s.SendGuildDisjoinReq(3, 0); }, -4, 30607, I64(3)},
        {"club banish", [](auto &s) { s.SendGuildBanishReq(3, 0, 500); }, -4, 30611, Concat({I64(3), I32(500)})},
        {"club captain", [](auto &s) { s.SendGuildPassCaptainReq(500); }, -4, 30615, I32(500)},
        {"club sub-captain", [](auto &s) { s.SendGuildAppointSubCapReq(500); }, -4, 30617, I32(500)},
        {"club sub-captain dismissed", [](auto &s) { s.SendGuildDismissSubCapReq(500); }, -4, 30620, I32(500)},
        {"club chat", [](auto &s) { s.SendGuildChatNtf("hello"); }, -4, 30626,
         Written<RaCSvrEvent_MSG_COMM_GUILD_CHAT_NTF>([](auto &m) { m.msg = "hello"; })},
        {"club memo cut at 100", [&](auto &s) { s.SendGuildMemoNtf(longText.c_str()); }, -4, 30627,
         W(longText.substr(0, 100), 101)},
    });
}

TEST_F(RaCSvrFieldRequestsTest, ServiceRequests)
{
    // Exceeds both limits used below, 100 for a present's memo and 36 for a picket.
    const std::string longText = Text(120);
    const RaITEMINFO stones = BELONGING;
    // The auction row drops a high half where the body has only 32 bits: the amount (5, 1) goes as
    // 5. The prices keep both halves, so (100, 0) is 100 and (200, 1) is 0x1000000C8. A bid
    // carries a third 64-bit number that stays 0, and a search without a keyword sends zeros in
    // the keyword's place.
    Check({
        {"shop open", [](auto &s) { s.SendGlintShopBeginReq(); }, -4, 21043, {}},
        {"shop close", [](auto &s) { s.SendGlintShopEndReq(); }, -4, 21045, {}},
        {"charge", [](auto &s) { s.SendGlintChargeReq(); }, -4, 21050, {}},
        {"products", [](auto &s) { s.SendGlintProductListReq(); }, -4, 21052, {}},
        {"buy", [](auto &s) { s.SendGlintProductBuyReq(7, 2); }, -4, 21054, Concat({I32(7), I32(2)})},
        {"present", [&](auto &s) { s.SendGlintPresentReq("Bob", 555, longText.c_str(), 300); }, -4, 21056,
         Concat({I32(300), W("Bob", 13), Z(2), I32(555), W(longText.substr(0, 100), 101), Z(2)})},
        {"product present", [](auto &s) { s.SendGlintProductPresentReq(7, 9, "Bob", 555, "memo"); }, -4, 21059,
         Concat({I32(7), W("Bob", 13), Z(2), I32(555), W("memo", 101), Z(2), I32(9)})},
        {"tease", [](auto &s) { s.SendGlintProductTeaseReq(7, "ABCDEFGHIJKLMNOP", 555, "memo"); }, -4, 21062,
         Concat({I32(7), W("ABCDEFGHIJKL", 13), Z(2), I32(555), W("memo", 101), Z(2)})},
        {"open a present", [](auto &s) { s.SendGlintProductPresentOpenReq(8); }, -4, 21065, I32(8)},
        {"new presents", [](auto &s) { s.SendGlintReceivedProductPresentNewReq(); }, -4, 21071, {}},
        {"received presents", [](auto &s) { s.SendGlintReceivedProductPresentHistoryReq(); }, -4, 21073, {}},
        {"given presents", [](auto &s) { s.SendGlintGivenProductPresentHistoryReq(); }, -4, 21075, {}},
        {"received teases", [](auto &s) { s.SendGlintReceivedProductTeaseHistoryReq(); }, -4, 21077, {}},
        {"history", [](auto &s) { s.SendGlintHistoryReq(); }, -4, 21079, {}},
        {"history entry", [](auto &s) { s.SendGlintDelHistoryItemReq(1, 2); }, -4, 21081, Concat({I32(1), I32(2)})},
        {"auction list", [](auto &s) { s.SendAuctionProductListReq(3); }, -4, 40001, I32(3)},
        {"auction search, no keyword", [](auto &s) { s.SendAuctionSearchProductReq(4, 2); }, -4, 40003,
         Concat({I32(4), Z(66), Z(2), I32(2)})},
        {"bid", [](auto &s) { s.SendAuctionBidReq(1, 2, 3, 4); }, -4, 40005,
         Concat({I64(0x200000001ll), I64(0x400000003ll), I64(0)})},
        {"instant buy", [](auto &s) { s.SendAuctionInstantBuyReq(1, 2); }, -4, 40008, I64(0x200000001ll)},
        {"register, 32 bits of the amount",
         [&](auto &s) { s.SendAuctionRegistProductReq(stones, 5, 1, 100, 0, 200, 1, 7); }, -4, 40010,
         Concat({RefEx(stones), I32(5), I64(100), I64(0x1000000C8ll), I32(7)})},
        {"unregister", [](auto &s) { s.SendAuctionUnregistProductReq(1, 2); }, -4, 40012, I64(0x200000001ll)},
        {"receive", [](auto &s) { s.SendAuctionReceiveProductReq(1, 2, 3); }, -4, 40016,
         Concat({I64(0x200000001ll), I32(3)})},
        {"auction leave", [](auto &s) { s.SendAuctionLeaveReq(); }, -4, 40018, {}},
        {"locker leave", [](auto &s) { s.SendLockerLeaveNtf(); }, -4, 41002, {}},
        {"locker open", [](auto &s) { s.SendOpenLockerReq(3); }, -4, 41003, I32(3)},
        {"locker move", [](auto &s) { s.SendLockerMoveItemNtf(3, 1, BELONGING); }, -4, 41007,
         Concat({I32(3), U8(1), Z(3), RefEx(BELONGING)})},
        {"locker state", [](auto &s) { s.SendLockerCurrentInfoReq(); }, -4, 41009, {}},
        {"locker item", [](auto &s) { s.SendGlintLockerItemUseReq(PREMIUM, 3); }, -4, 21099,
         Concat({I64(0x0102030405060708ll), I32(3)})},
        {"coupon cut at 16", [](auto &s) { s.SendEventSystemCouponInputNtf(7, u"ABCDEFGHIJKLMNOPQRST"); }, -4, 31211,
         Concat({I32(7), W("ABCDEFGHIJKLMNOP", 18)})},
        {"coupon", [](auto &s) { s.SendEventSystemCouponInputNtf(7, u"AB"); }, -4, 31211,
         Concat({I32(7), W("AB", 18)})},
        {"coupon window closed", [](auto &s) { s.SendEventSystemExitNtf(); }, -4, 31210, {}},
        {"hair", [](auto &s) { s.SendChangeHairReq(901); }, -4, 21104, I32(901)},
        {"hair shop leave", [](auto &s) { s.SendLeaveHairShopNtf(); }, -4, 21106, {}},
        {"picket shown", [](auto &s) { s.SendPicketStatusChangeReq(1); }, -4, 21086, I32(1)},
        {"picket text cut at 36", [&](auto &s) { s.SendPicketContentsChangeReq(longText.c_str()); }, -4, 21088,
         W(longText.substr(0, 36), 37)},
    });
}

// ---- the movement memory --------------------------------------------------------------------------

TEST_F(RaCSvrFieldRequestsTest, EachDestinationIsReportedOnceUnlessForced)
{
    // Both points have fractions, so the body shows cell numbers: 10, 20 for the start and 30, 40
    // for the destination.
    const VaVector3 a(10.5f, 0, 20.5f), b(30.9f, 0, 40.1f);
    m_Sender.SendMoveNtf(a, b, 1, 0);
    ASSERT_EQ(1u, m_Object.m_Requests.size());
    EXPECT_EQ(-7, m_Object.m_Requests[0].sender);
    EXPECT_EQ(HexDump(Concat({I32(0), U16(10), U16(20), U16(30), U16(40), I32(1)})),
              HexDump(m_Object.m_Requests[0].body));
    Sent();
    // The path mode differs from the first call, yet nothing goes: the memory compares the
    // destination and not the mode.
    m_Sender.SendMoveNtf(a, b, 0, 0);
    EXPECT_EQ(0u, Sent()) << "the same destination, not forced";
    // The last argument forces the report past that memory, which also lets the changed path mode
    // be seen.
    m_Sender.SendMoveNtf(a, b, 2, 1);
    ASSERT_EQ(1u, m_Object.m_Requests.size());
    EXPECT_EQ(HexDump(Concat({I32(0), U16(10), U16(20), U16(30), U16(40), I32(0)})),
              HexDump(m_Object.m_Requests[0].body))
        << "path mode other than 1 goes as 0";
    Sent();
    // No stop has been sent in this test, so the position read here was stored by the moves: a
    // move records its destination as the last stop.
    int x = 0, z = 0;
    m_Sender.GetLastStopPosition(&x, &z);
    EXPECT_EQ(30, x);
    EXPECT_EQ(40, z);
}

TEST_F(RaCSvrFieldRequestsTest, AMoveToWhereTheAvatarStandsIsAStop)
{
    // Cell 30, 40. The later destination 30.9, 40.1 falls into the same cell, although the two
    // points differ.
    const VaVector3 here(30.2f, 0, 40.7f);
    // Not moving: a move to the same cell is reported as a move.
    m_Sender.SendStopNtf(here);
    EXPECT_EQ(0u, Sent()) << "no stop without a move";
    // Sets the moving flag, without which the next call could not turn into a stop.
    m_Sender.SendMoveNtf(VaVector3(1, 0, 1), here, 0, 0);
    EXPECT_EQ(1u, Sent());
    // Start and destination are both cell 30, 40 while the avatar counts as moving, so message
    // 31006 goes out in place of a move. The destination also repeats the one just reported, hence
    // the forced call.
    m_Sender.SendMoveNtf(here, VaVector3(30.9f, 0, 40.1f), 0, 1);
    ASSERT_EQ(1u, m_Object.m_Requests.size());
    EXPECT_EQ(31006, m_Object.m_Requests[0].id);
    EXPECT_EQ(-7, m_Object.m_Requests[0].sender);
    EXPECT_EQ(HexDump(Concat({I32(0), U16(30), U16(40)})), HexDump(m_Object.m_Requests[0].body));
    Sent();
    // The stop sent in place of the move has ended the movement, so a second one has nothing to
    // report.
    m_Sender.SendStopNtf(here);
    EXPECT_EQ(0u, Sent()) << "the moving flag was cleared";
    // The last stop is stored as it went, in 16 bits.
    m_Sender.SendMoveNtf(here, VaVector3(65537.5f, 0, -1.5f), 0, 0);
    EXPECT_EQ(1u, Sent());
    m_Sender.SendStopNtf(VaVector3(65537.5f, 0, -1.5f));
    EXPECT_EQ(1u, Sent());
    int x = 0, z = 0;
    // The stored position matches what was sent and not the floats passed in, so -1 reads back as
    // 65535.
    m_Sender.GetLastStopPosition(&x, &z);
    EXPECT_EQ(1, x);
    EXPECT_EQ(0xFFFF, z);
}

TEST_F(RaCSvrFieldRequestsTest, ADirectionGoesOnceAndNeverZero)
{
    // Both parts truncate to 0 and the 9 for the height is ignored, which leaves no direction to
    // send.
    m_Sender.SendCharDirectNtf(VaVector3(0.5f, 9, -0.5f));
    EXPECT_EQ(0u, Sent()) << "truncated to zero";
    m_Sender.SendCharDirectNtf(VaVector3(1.5f, 0, -2.5f));
    ASSERT_EQ(1u, m_Object.m_Requests.size());
    EXPECT_EQ(-4, m_Object.m_Requests[0].sender);
    EXPECT_EQ(31119, m_Object.m_Requests[0].id);
    // Directions keep their sign in 32 bits, unlike the 16-bit positions: -2.5 goes as -2.
    EXPECT_EQ(HexDump(Concat({I32(0), I32(1), I32(-2)})), HexDump(m_Object.m_Requests[0].body));
    Sent();
    // 1.9 and -2.1 truncate to 1 and -2 again. The comparison is made on the whole numbers, so
    // small turns of the avatar cause no traffic.
    m_Sender.SendCharDirectNtf(VaVector3(1.9f, 0, -2.1f));
    EXPECT_EQ(0u, Sent()) << "the same direction";
    m_Sender.SendCharDirectNtf(VaVector3(-1, 0, 0));
    EXPECT_EQ(1u, Sent());
}

TEST_F(RaCSvrFieldRequestsTest, APositionThatIsNoNumberOrBeyond32BitsIsRefused)
{
    // Converting such a float to a 32-bit integer is undefined in C++, so the check has to come
    // before the conversion. The last value is 2^31, the first one above the range.
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         3e9f,
                         -3e9f,
                         2147483648.0f};
    for (float v : bad)
    {
        SCOPED_TRACE(v);
        DebugCapture log;
        // Forced, so that the memory of the last destination cannot be the reason why nothing is
        // sent. The bad value stands first in the destination and then in the start, as both are
        // converted.
        m_Sender.SendMoveNtf(VaVector3(1, 0, 1), VaVector3(v, 0, 5), 0, 1);
        m_Sender.SendMoveNtf(VaVector3(v, 0, 1), VaVector3(2, 0, 5), 0, 1);
        m_Sender.SendCharPositionNtf(VaVector3(1, 0, v));
        m_Sender.SendAoiBlockNtf(VaVector3(v, 0, 1));
        m_Sender.SendCharDirectNtf(VaVector3(v, 0, 1));
        // The sit request is the one here that tells its caller of the refusal.
        EXPECT_EQ(0, m_Sender.SendCharSitDemandNtf(VaVector3(v, 0, 1), 1));
        // One count for all six calls: a single request slipping through fails it, and the traced
        // value tells which number did it.
        EXPECT_EQ(0u, Sent());
        EXPECT_NE(std::string::npos, log.Text().find("is refused"));
    }
    // The largest floats below 2^31 still go.
    m_Sender.SendCharPositionNtf(VaVector3(2147483520.0f, 0, -2147483648.0f));
    EXPECT_EQ(1u, Sent());
}

// ---- guards and bounds ----------------------------------------------------------------------------

TEST_F(RaCSvrFieldRequestsTest, TheNpcShopTakesAtMostTwentyItemsAndTheBuyNeedsOne)
{
    DebugCapture log;
    // An empty purchase is refused, while the table above shows that an empty sale goes out as a
    // list of zeros.
    EXPECT_EQ(0, m_Sender.SendBuyFromNpcReq(13, {}));
    EXPECT_EQ(0u, Sent());
    // One item over the bound refuses the whole request; the list is not shortened to twenty,
    // which would trade something other than what the caller asked for.
    EXPECT_EQ(0, m_Sender.SendBuyFromNpcReq(13, std::vector<RaITEMINFO>(21, CONSUMABLE)));
    EXPECT_EQ(0, m_Sender.SendSellToNpcReq(13, std::vector<RaITEMINFO>(21, CONSUMABLE)));
    EXPECT_EQ(0u, Sent());
    EXPECT_NE(std::string::npos, log.Text().find("21 items for NPC 13")) << log.Text();
    // Twenty is still allowed, so the bound is inclusive.
    EXPECT_EQ(1, m_Sender.SendBuyFromNpcReq(13, std::vector<RaITEMINFO>(20, CONSUMABLE)));
    EXPECT_EQ(1u, Sent());
}

TEST_F(RaCSvrFieldRequestsTest, TradeWaitsWhileTheOwnAvatarIsDead)
{
    m_Sender.SetMyAvatarDead(1);
    // Requests made while the avatar is dead are dropped and not held back: after the flag is
    // cleared, two new calls give two requests, not four.
    m_Sender.SendTradeProposeNtf(500);
    m_Sender.SendTradeResponseAns(1);
    EXPECT_EQ(0u, Sent());
    m_Sender.SetMyAvatarDead(0);
    m_Sender.SendTradeProposeNtf(500);
    m_Sender.SendTradeResponseAns(1);
    EXPECT_EQ(2u, Sent());
}

TEST_F(RaCSvrFieldRequestsTest, LockerMovesStayTwoTenthsOfASecondApart)
{
    // Real time would make the intervals depend on the machine. The clock is global, so it has to
    // be switched back at the end; a fatal check in between would return early and leave it on.
    PlatformUseFakeClock(true);
    {
        // The status lives in an inner block so that it is gone before the real clock returns.
        RaCItemUseStatus status;
        m_Sender.SendLockerMoveItemNtf(3, 1, BELONGING);
        // The clock and the status are moved on by the same 0.1 seconds, since the one does not
        // advance the other.
        PlatformAdvanceFakeClock(100'000'000);
        status.Action(0.1f);
        m_Sender.SendLockerMoveItemNtf(3, 1, BELONGING);
        // Covers both moves so far: the first went, the second came 0.1 seconds later and was
        // dropped.
        EXPECT_EQ(1u, Sent());
        // Now 0.25 seconds have passed since the move that went, more than the 0.2 required. The
        // dropped attempt did not restart the wait, or only 0.15 would count.
        PlatformAdvanceFakeClock(150'000'000);
        status.Action(0.15f);
        m_Sender.SendLockerMoveItemNtf(3, 1, BELONGING);
        EXPECT_EQ(1u, Sent());
        // The move that went has started a new wait.
        EXPECT_EQ(1, status.m_bUsing);
    }
    PlatformUseFakeClock(false);
}

// ---- end to end -----------------------------------------------------------------------------------

class RaCSvrFieldRequestsScsTest : public WQGateFixture
{
  protected:
    void SetUp() override
    {
        WQGateFixture::SetUp();
        // These settings are made before Init, which the test calls itself.
        g_GameConfig.SetGameConfig(RACONFIG_USESERVER, 1);
        PlatformSetCommandLineText("game.exe");
        // The receiver table is global and now points into this fixture, so TearDown must clear
        // the entry before the server object is destroyed.
        g_ServerTestReceivers[8] = &m_Server;
    }
    void TearDown() override
    {
        // The server is finished while it can still be reached as a receiver. Kept messages go
        // back next, and only then are the pools counted and destroyed.
        m_Server.Finish();
        g_ServerTestReceivers[8] = nullptr;
        m_EventMgr.ReleaseKept();
        EXPECT_EQ(0, GetStorageUseSize());
        DestroyStorageList();
        WQGateFixture::TearDown();
    }
    bool Frames(const std::function<bool()> &done)
    {
        // The same bound as in the socket's tests, about 15 seconds. Update takes the place of the
        // bare dispatch, because here the whole server object runs and not only its connection.
        for (int i = 0; i < 3000; ++i)
        {
            m_Server.Update();
            m_Engine.Deliver();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    RaServerTestEngine m_Engine;
    RaServerTestMgr m_EventMgr{-4};
    RaServerTestMgr m_UIMgr{-7};
    RaCServer m_Server;
};

TEST_F(RaCSvrFieldRequestsScsTest, MovesReachTheScsBatchedAndAChatFollowsThem)
{
    Serve(m_login, LoginScript());
    // The batch carries a start and a difference instead of two points: from 10, 20 to 15, 17
    // gives dx = 5 and dy = -3. The script calls py what the sender takes as z.
    Serve(m_game, JoinScript() + "send MSG_ENTER_SCS_NTF\n"
                                 "expect MSG_GAME_MOVE_EX_NTF id=77 px=10 py=20 dx=5 dy=-3\n"
                                 "expect MSG_GAME_CHAT_NTF\n");
    Serve(m_cms, JoinScript());
    ASSERT_EQ(1, m_Server.Init());
    ASSERT_EQ(1, m_Server.ConnectHost(("127.0.0.1:" + std::to_string(m_login.GetPort())).c_str()));
    // The moves have to wait for this message, because batching is tested on the SCS connection
    // and not on the login that comes before it.
    ASSERT_TRUE(Frames([&] { return m_EventMgr.Count(183) == 1; })) << "in the SCS";
    RaCSvrRequestSender &sender = m_Server.GetRequestSender();
    sender.SendMoveNtf(VaVector3(10, 0, 20), VaVector3(15, 0, 17), 0, 0);
    // Sent right behind the move with no frame between. The script expects the move first, so the
    // waiting batch must go out ahead of the chat.
    sender.SendChatNtf("hello", 0);
    // The script is polled without waiting, so that the frames go on running while it completes.
    ASSERT_TRUE(Frames([&] { return m_game.Wait(0); }));
    ExpectPassed(m_game);
}
} // namespace
