// The auction group: the product and bid lists kept as linked lists, the product records whose
// slots start cleared, and the ids of the group without a class.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
// TEST_F takes the suite name from this alias, so the shared fixture's tests are listed under the
// auction group.
typedef RaSvrEventGroupTest RaSvrEventAuction;
typedef RaCSvrEvent_MSG_AUCTION_PRODUCT_LIST_ANS ProductList;
typedef RaCSvrEvent_MSG_AUCTION_SEARCH_PRODUCT_ANS SearchAns;

TEST_F(RaSvrEventAuction, ProductAndBidLists)
{
    // 168 bytes: two integers, a product count of 0, a bid count of 3 and three bids of 52 bytes.
    // Each bid has its own fill byte so that a reversed or mixed list is noticed.
    const Bytes threeBids = Concat({I32(1), I32(2), I16(0), I16(3), Fill(52, 0x31), Fill(52, 0x32), Fill(52, 0x33)});
    RunReadCases({
        {"no product and three bids, written back alike", 40002, threeBids, 1, ALL,
         [&threeBids](RaCSvrEventBase *p) {
             auto *m = static_cast<ProductList *>(p);
             EXPECT_EQ(2, m->listType);
             EXPECT_TRUE(m->lstProducts.empty());
             ASSERT_EQ(3u, m->lstBids.size());
             uint8_t expected = 0x31;
             for (const auto &bid : m->lstBids)
                 EXPECT_EQ(expected++, bid.bytes[0]) << "wire order";
             EXPECT_EQ(threeBids, WrittenBody(*p));
         }},
        {"a product and no bid", 40002, Concat({I32(1), I32(2), I16(1), Fill(140, 0x41), I16(0)}), 1, ALL,
         [](RaCSvrEventBase *p) { EXPECT_EQ(1u, static_cast<ProductList *>(p)->lstProducts.size()); }},
        {"bids cut short", 40002, Concat({I32(1), I32(2), I16(1), Fill(140, 0x41), I16(2), Fill(60, 0)}), 0, 152,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(1u, static_cast<ProductList *>(p)->lstProducts.size()) << "released by Free";
             // Both bids are checked against the frame together: two need 104 bytes and 60 are
             // left, so not even the first, which would fit, is made. Reading stops at 4 + 4 + 2 +
             // 140 + 2 = 152.
             EXPECT_TRUE(static_cast<ProductList *>(p)->lstBids.empty());
         }},
        // The count is held to the frame before a product is made: the search keeps none.
        {"search cut in its second product", 40004, Concat({I32(1), I32(3), I16(2), Fill(140 + 70, 0x41)}), 0, 10,
         [](RaCSvrEventBase *p) {
             auto *m = static_cast<SearchAns *>(p);
             EXPECT_EQ(3, m->page);
             // Two products need 280 bytes and 210 follow, so reading stops behind the count, at
             // byte 10, with the page already set.
             EXPECT_TRUE(m->lstProducts.empty());
         }},
        {"search with two products", 40004, Concat({I32(1), I32(3), I16(2), Fill(280, 0x41)}), 1, ALL,
         [](RaCSvrEventBase *p) { EXPECT_EQ(2u, static_cast<SearchAns *>(p)->lstProducts.size()); }},
        {"instant buy short", 40009, Fill(40, 1), 0, 0, nullptr},
        {"instant buy whole", 40009, Fill(44, 1), 1, 44, nullptr},
        {"leave", 40019, I32(1), 1, 4, nullptr},
    });
}

TEST_F(RaSvrEventAuction, ProductSlotsStartCleared)
{
    // The slot is dirtied with 0xA5 first, since fresh memory could be zero by chance. Nothing is
    // read into the object, so the zeros found can only come from its construction.
    RaCSvrEventBase *p = AllocateFromUsedSlot(40011, Fill(60, 0xA5));
    ASSERT_NE(nullptr, p);
    const uint8_t *pBody = reinterpret_cast<const uint8_t *>(p) + sizeof(RaCSvrEventBase);
    EXPECT_TRUE(AllZero(pBody, 24, 20));
    EXPECT_EQ(0xA5, pBody[12]) << "the item reference is left for Read";
    p->Free();

    p = AllocateFromUsedSlot(40009, Fill(44, 0xA5));
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(AllZero(reinterpret_cast<const uint8_t *>(p) + sizeof(RaCSvrEventBase), 16, 20));
    p->Free();

    // A request is built directly instead of taken from a pool, and the offset 12 counts from the
    // product, not from the start of the body as above.
    BuiltOnUsedMemory<RaCSvrEvent_MSG_AUCTION_REGIST_PRODUCT_REQ> regist;
    EXPECT_TRUE(AllZero(&regist->product, 12, 20));
}

TEST_F(RaSvrEventAuction, TheLeaveRequestIsAHeaderAlone)
{
    EXPECT_TRUE(WrittenBody(RaCSvrEvent_MSG_AUCTION_LEAVE_REQ()).empty());
}

TEST_F(RaSvrEventAuction, ReceivedRowsOfTheGroup)
{
    // Received classes have a binding and sent ones have none, so changing a direction in the
    // class table can require a change to these ids.
    ExpectGroupBindings({{40001, 40021}}, {40007, 40014, 40015, 40020, 40021}, {});
}
} // namespace
