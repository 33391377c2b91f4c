// The vending-machine group: the product list kept as a linked list, the buy answer's cleared
// product record, and the dance-item ids that have no class.
#include "RaSvrEventGroupTest.h"
#include "RaSvrEventClasses.h"

#include "WQByteQueue.h"

namespace
{
typedef RaSvrEventGroupTest RaSvrEventVending;
typedef RaCSvrEvent_MSG_VMACHINE_PRODUCT_INFO_NTF ProductInfo;
typedef RaCSvrEvent_MSG_VMACHINE_BUY_ANS BuyAns;

ProductInfo *Info(RaCSvrEventBase *p)
{
    // The cast is not checked at run time, so p must really be the event of id 42002.
    return static_cast<ProductInfo *>(p);
}

Bytes Product(int value, int head, int64_t serial)
{
    // A record takes 4 + 4 + 8 = 16 bytes; the cut cases below count on that size.
    return Concat({I32(value), I32(head), I64(serial)});
}

const Bytes MACHINE = Concat({I32(9), I64(1000)});

TEST_F(RaSvrEventVending, ProductListsAsTheWireGivesThem)
{
    // The two numbers behind each body are the result Read must give and the bytes it must have
    // taken. In the last row the read stops after 12 + 2 + 16 = 30 bytes, because only two of the
    // amount's four bytes are left; the product already read stays in the list until Free.
    RunReadCases({
        {"no product", 42002, Concat({MACHINE, I16(0), I32(55)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             EXPECT_EQ(9, Info(p)->machineInfo.value);
             // The braces make a temporary copy, since EXPECT_EQ takes its arguments by reference
             // and would otherwise bind to the field itself.
             EXPECT_EQ(1000, int64_t{Info(p)->machineInfo.price});
             EXPECT_TRUE(Info(p)->listProducts.empty());
             EXPECT_EQ(55, Info(p)->totalAmount);
         }},
        {"two products in list order", 42002,
         Concat({MACHINE, I16(2), Product(1, 0x01000010, 7), Product(2, 0x01000020, 8), I32(3)}), 1, ALL,
         [](RaCSvrEventBase *p) {
             ASSERT_EQ(2u, Info(p)->listProducts.size());
             EXPECT_EQ(1, Info(p)->listProducts.front().value);
             EXPECT_EQ(0x01000020, Info(p)->listProducts.back().item.head);
             EXPECT_EQ(8, int64_t{Info(p)->listProducts.back().item.value});
             EXPECT_EQ(3, Info(p)->totalAmount);
         }},
        // The count is held to the frame before any record is made: nothing is kept, and the
        // amount after the list is not reached.
        {"cut inside the product list", 42002, Concat({MACHINE, I16(2), Product(1, 1, 1), Fill(5, 0x33)}), 0, 14,
         [](RaCSvrEventBase *p) {
             // Two records need 32 bytes but only 16 + 5 = 21 follow the count, so the read ends
             // after 12 + 2 = 14 bytes.
             EXPECT_TRUE(Info(p)->listProducts.empty());
             EXPECT_EQ(0, Info(p)->totalAmount);
         }},
        {"cut before the amount", 42002, Concat({MACHINE, I16(1), Product(1, 1, 1), B({1, 2})}), 0, 30,
         [](RaCSvrEventBase *p) { EXPECT_EQ(1u, Info(p)->listProducts.size()) << "released by Free"; }},
    });
}

TEST_F(RaSvrEventVending, TheProductListIsWrittenBackInOrder)
{
    // The two products differ in every field, so a list written back in reverse would not equal
    // the body.
    const Bytes body = Concat({MACHINE, I16(2), Product(1, 2, 3), Product(4, 5, 6), I32(7)});
    RunReadCases(
        {{"round trip", 42002, body, 1, ALL, [&body](RaCSvrEventBase *p) { EXPECT_EQ(body, WrittenBody(*p)); }}});
}

TEST_F(RaSvrEventVending, PresetsComeBackOnAUsedSlot)
{
    RaCSvrEventBase *pInfo =
        AllocateFromUsedSlot(42002, Concat({Fill(12, 0xA5), I16(1), Product(-1, -1, -1), I32(-1)}));
    ASSERT_NE(nullptr, pInfo);
    // The earlier body left non-zero bytes and one product in the slot, so a preset that was not
    // applied again would show here.
    EXPECT_TRUE(AllZero(&Info(pInfo)->machineInfo, 0, 12));
    EXPECT_TRUE(Info(pInfo)->listProducts.empty());
    pInfo->Free();

    RaCSvrEventBase *pBuy = AllocateFromUsedSlot(42004, Fill(44, 0xA5));
    ASSERT_NE(nullptr, pBuy);
    auto *buy = static_cast<BuyAns *>(pBuy);
    EXPECT_TRUE(AllZero(&buy->product, 0, 16));
    // One byte short: nothing is consumed and the cleared product stays.
    const Bytes shortBody = Fill(43, 0x5A);
    WQByteQueue stream(shortBody.data(), shortBody.size());
    EXPECT_EQ(0, pBuy->Read(&stream));
    // Unlike the product list, which keeps the 14 bytes taken before its cut, this body is taken
    // whole at 44 bytes or not at all.
    EXPECT_EQ(43u, stream.GetSize());
    EXPECT_TRUE(AllZero(&buy->product, 0, 16));
    pBuy->Free();
}

TEST_F(RaSvrEventVending, ReceivedRowsOfTheGroup)
{
    ExpectGroupBindings({{42001, 42009}}, {42007, 42008, 42009}, {42009});
}
} // namespace
