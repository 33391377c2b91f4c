// The premium shop and premium item group: the eight list answers in their wire order, the
// 44-byte premium item elements with their cleared slots, the picket text of 74 bytes, the
// requests without a body, and the belonging answer whose slots start cleared.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

#include <new>

namespace
{
typedef RaSvrEventGroupTest RaSvrEventPremium;

// Unchecked: T has to be the class that the case's id creates, since a mismatch would read
// unrelated memory.
template <class T> T *As(RaCSvrEventBase *p)
{
    return static_cast<T *>(p);
}

// One list answer: the fields before the list, the list of one element of elemSize bytes, the
// fields after it; read, checked and written back to the same bytes.
struct ListAnswer
{
    // The list's 2-byte count is not part of before or after; the test inserts it, so one row can
    // produce bodies with different counts.
    unsigned short wID;
    Bytes before;
    size_t elemSize;
    Bytes after;
    std::function<void(RaCSvrEventBase *)> check;
};

TEST_F(RaSvrEventPremium, TheListAnswersReadTheirFieldsInWireOrder)
{
    // 4 bytes of eventDate and 220 of filler, 224 in all. The distinct date shows that the record
    // after the list was read from the right place.
    const Bytes history = Concat({I32(0x4444), Fill(220, 0x45)});
    // List elements are filled with 0x21, so a 4-byte field in one reads 0x21212121. The checks on
    // fields before and after the list use distinct values, which would come out wrong if two
    // fields were swapped.
    const ListAnswer answers[] = {
        {21053,
         I32(-1),
         20,
         {},
         [](RaCSvrEventBase *p) {
             auto *m = As<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_ANS>(p);
             EXPECT_EQ(-1, m->err);
             ASSERT_EQ(1u, m->vecGlintProduct.size());
             EXPECT_EQ(0x21212121, m->vecGlintProduct[0].productID);
         }},
        {21055, Concat({I32(10001), I32(7), I64(900), I32(50), I32(2)}), 44, history,
         [](RaCSvrEventBase *p) {
             auto *m = As<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_BUY_ANS>(p);
             EXPECT_EQ(10001, m->err);
             EXPECT_EQ(7u, m->productID);
             // Copied to a plain int64_t first, because the macro would otherwise bind a reference
             // to the field.
             EXPECT_EQ(900, int64_t{m->productPrice});
             EXPECT_EQ(50, m->glint);
             EXPECT_EQ(2, m->priceType);
             ASSERT_EQ(1u, m->vecGlintItem.size());
             // The last of the five slots, at bytes 40 to 43 of the 44-byte element, so the
             // element was read to its end.
             EXPECT_EQ(0x21212121, m->vecGlintItem[0].reinforceslot[4]);
             EXPECT_EQ(0x4444, m->history.eventDate);
         }},
        {21066, Concat({I32(0), I32(8)}), 44, I32(31),
         [](RaCSvrEventBase *p) {
             auto *m = As<RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_PRESENT_OPEN_ANS>(p);
             EXPECT_EQ(8u, m->productID);
             ASSERT_EQ(1u, m->vecGlintItem.size());
             EXPECT_EQ(31, m->idPresent);
         }},
        {21072,
         I32(0),
         244,
         {},
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(
                 1u,
                 As<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_ANS>(p)->vecGlintProductPresentBox.size());
         }},
        {21074,
         I32(0),
         40,
         {},
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(
                 1u,
                 As<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_ANS>(p)->vecGlintProductHistory.size());
         }},
        {21076,
         I32(0),
         40,
         {},
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(
                 1u,
                 As<RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_ANS>(p)->vecGlintProductHistory.size());
         }},
        {21078,
         I32(0),
         248,
         {},
         [](RaCSvrEventBase *p) {
             auto *m = As<RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_ANS>(p);
             ASSERT_EQ(1u, m->vecGlintProductHistory.size());
             EXPECT_EQ(0x21212121, m->vecGlintProductHistory[0].phone) << "the 248-byte tease record";
         }},
        {21080,
         I32(0),
         224,
         {},
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(1u, As<RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_ANS>(p)->vecGlintHistory.size());
         }},
    };
    for (const ListAnswer &a : answers)
    {
        const Bytes body = Concat({a.before, I16(1), Fill(a.elemSize, 0x21), a.after});
        const Bytes noElement = Concat({a.before, I16(0), a.after});
        // Announces two elements but supplies one and a half. With 44-byte elements that is 66 of
        // 88 bytes, so the count must be refused before an element is read: for id 21055 reading
        // stops at 24 + 2 = 26.
        const Bytes cut = Concat({a.before, I16(2), Fill(a.elemSize + a.elemSize / 2, 0x21)});
        // The lambdas hold body, noElement and the row by reference, so the cases must run inside
        // this iteration and can't be kept for later.
        RunReadCases({
            {"one element", a.wID, body, 1, ALL,
             [&](RaCSvrEventBase *p) {
                 a.check(p);
                 EXPECT_EQ(body, WrittenBody(*p));
             }},
            {"empty list, the fields after it still read", a.wID, noElement, 1, ALL,
             [&](RaCSvrEventBase *p) { EXPECT_EQ(noElement, WrittenBody(*p)); }},
            {"count beyond the frame", a.wID, cut, 0, a.before.size() + 2, nullptr},
        });
    }
}

TEST_F(RaSvrEventPremium, APremiumItemElementStartsWithItsSlotsCleared)
{
    // Raw storage must be aligned by hand for the placement new below.
    alignas(SBMSG::_GLINT_ITEM) unsigned char memory[sizeof(SBMSG::_GLINT_ITEM)];
    std::memset(memory, 0xEE, sizeof(memory));
    // Written without parentheses, so the object is default-initialised; value-initialisation
    // could zero the memory and hide what the constructor itself sets.
    auto *pItem = new (memory) SBMSG::_GLINT_ITEM;
    EXPECT_EQ(44u, sizeof(*pItem));
    // Bytes 24 to 43, five slots of 4 bytes reaching the end of the element.
    EXPECT_TRUE(AllZero(pItem, 24, 20));
    EXPECT_EQ(0xEEu, memory[0]) << "only the slots are preset";
    // Placement new has no matching delete, so the destructor is called by hand; the storage
    // belongs to the array.
    pItem->~_GLINT_ITEM();
}

TEST_F(RaSvrEventPremium, TheEquipAnswerStartsWithClearedSlotsOnAUsedSlot)
{
    RaCSvrEventBase *p = AllocateFromUsedSlot(21094, Fill(40, 0xA5));
    ASSERT_NE(nullptr, p);
    auto *m = As<RaCSvrEvent_MSG_GAME_EQUIP_GLINT_BEITEM_ANS>(p);
    for (int slot : m->reinforceslot)
        EXPECT_EQ(0, slot);
    // One byte short of the 40-byte body, and filled with a nonzero value so that even a partly
    // copied body would show in the slots.
    const Bytes shortBody = Fill(39, 0x5A);
    WQByteQueue stream(shortBody.data(), shortBody.size());
    EXPECT_EQ(0, p->Read(&stream));
    EXPECT_TRUE(AllZero(m->reinforceslot, 0, 20)) << "a short read leaves the preset";
    p->Free();
}

TEST_F(RaSvrEventPremium, ThePicketTextIsSeventyFourBytes)
{
    RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_REQ request;
    // 37 units of 2 bytes give 74. The letters run from A to Z and start again at unit 26, so
    // neighbouring units differ and a shifted copy would be noticed.
    for (int i = 0; i < 37; ++i)
        request.contents[i] = static_cast<char16_t>(u'A' + i % 26);
    const Bytes written = WrittenBody(request);
    ASSERT_EQ(74u, written.size());
    EXPECT_EQ(BodyImage(request), written);
    RaCSvrEvent_MSG_GAME_PICKET_CONTENTS_CHANGE_REQ back;
    // Two extra bytes stand for the start of the next frame; Read must leave them in the queue.
    const Bytes twoMore = Concat({written, B({1, 2})});
    WQByteQueue stream(twoMore.data(), twoMore.size());
    EXPECT_EQ(1, back.Read(&stream));
    EXPECT_EQ(2u, stream.GetSize());
    EXPECT_EQ(written, BodyImage(back));
    RunReadCases(
        {{"answer", 21089, Fill(84, 0x30), 1, 84, nullptr}, {"short answer", 21089, Fill(83, 0), 0, 0, nullptr}});
}

template <class T> void ExpectNoBodyOf()
{
    T msg;
    SCOPED_TRACE(msg.GetName());
    EXPECT_TRUE(WrittenBody(msg).empty());
    // Reading from an empty queue must still succeed, since there is nothing to wait for.
    WQByteQueue empty;
    EXPECT_EQ(1, msg.Read(&empty));
}

// Expands to one check per listed type in the order given, so a new request without a body is
// added by naming it in the call.
template <class... T> void ExpectNoBody()
{
    (ExpectNoBodyOf<T>(), ...);
}

TEST_F(RaSvrEventPremium, TheShopRequestsWithoutABodyAreAHeaderAlone)
{
    ExpectNoBody<RaCSvrEvent_MSG_GAME_GLINT_CHARGE_REQ, RaCSvrEvent_MSG_GAME_GLINT_PRODUCT_LIST_REQ,
                 RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_NEW_REQ,
                 RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_PRESENT_HISTORY_REQ,
                 RaCSvrEvent_MSG_GAME_GLINT_GIVEN_PRODUCT_PRESENT_HISTORY_REQ,
                 RaCSvrEvent_MSG_GAME_GLINT_RECEIVED_PRODUCT_TEASE_HISTORY_REQ,
                 RaCSvrEvent_MSG_GAME_GLINT_GLINT_HISTORY_REQ>();
}

TEST_F(RaSvrEventPremium, ReceivedRowsOfTheGroup)
{
    // 21069 and 21083 lie inside the range and are listed as its exceptions.
    ExpectGroupBindings({{21050, 21099}}, {21069, 21083}, {});
}
} // namespace
