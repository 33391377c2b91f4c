#include "WQMsgBlob.h"

#include "TestSupport/DumpCapture.h"
#include "TestSupport/SameBytes.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(WQMsgBlob, WritesSizeThenBytesAndReadsThemBack)
{
    WQMsgBlob blob;
    const uint8_t data[] = {0x0A, 0xFF, 0x00};
    blob.Assign(data, 3);
    WQByteQueue q;
    ASSERT_EQ(1, blob.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0x03, 0x00, 0x00, 0x00, 0x0A, 0xFF, 0x00}), q.GetBytes());

    WQMsgBlob back;
    const uint8_t old[] = {1, 2, 3, 4, 5};
    back.Assign(old, 5);
    ASSERT_EQ(1, back.Read(&q));
    ASSERT_EQ(3u, back.GetSize());
    EXPECT_PRED_FORMAT2(SameBytes, Bytes(data, data + 3), Bytes(back.GetData(), back.GetData() + 3));
    EXPECT_EQ(0u, q.GetSize());

    DumpCapture capture;
    back.Dump();
    WQMsgBlob().Dump();
    EXPECT_EQ("{ size=3 [ 0a ff 00 ] }{ size=0 [ ] }", capture.Text());
}

TEST(WQMsgBlob, EmptyBlobIsItsSizeWordAlone)
{
    WQMsgBlob blob;
    WQByteQueue q;
    ASSERT_EQ(1, blob.Write(&q));
    EXPECT_PRED_FORMAT2(SameBytes, B({0, 0, 0, 0}), q.GetBytes());
    const uint8_t old[] = {9};
    blob.Assign(old, 1);
    ASSERT_EQ(1, blob.Read(&q));
    EXPECT_EQ(0u, blob.GetSize());
    EXPECT_EQ(nullptr, blob.GetData());
}

TEST(WQMsgBlob, SizeBeyondTheStreamFailsBeforeAllocating)
{
    struct Case
    {
        const char *what;
        Bytes wire;
        unsigned int left;
    };
    const Case cases[] = {
        {"no size word", B({0x01, 0x00}), 2},
        {"one byte short", B({0x04, 0, 0, 0, 1, 2, 3}), 3},
        // Four gigabytes announced by six bytes: refused without asking for the memory.
        {"largest size", B({0xFF, 0xFF, 0xFF, 0xFF, 1, 2}), 2},
    };
    for (const Case &c : cases)
    {
        WQByteQueue q = QueueOf(c.wire);
        WQMsgBlob blob;
        const uint8_t old[] = {7, 7};
        blob.Assign(old, 2);
        EXPECT_EQ(0, blob.Read(&q)) << c.what;
        EXPECT_EQ(0u, blob.GetSize()) << c.what;
        EXPECT_EQ(nullptr, blob.GetData()) << c.what;
        EXPECT_EQ(c.left, q.GetSize()) << c.what;
    }
}

TEST(WQMsgBlob, AssignReallocatesOnlyForANewSize)
{
    WQMsgBlob blob;
    const uint8_t a[] = {1, 2, 3, 4};
    blob.Assign(a, 4);
    uint8_t *first = blob.GetData();

    // Same size, no source: the block and its contents stay.
    blob.Assign(nullptr, 4);
    EXPECT_EQ(first, blob.GetData());
    EXPECT_EQ(3, blob.GetData()[2]);

    const uint8_t b[] = {9, 8};
    blob.Assign(b, 2);
    ASSERT_EQ(2u, blob.GetSize());
    EXPECT_EQ(9, blob.GetData()[0]);
    EXPECT_EQ(8, blob.GetData()[1]);

    blob.Assign(b, 0);
    EXPECT_EQ(0u, blob.GetSize());
    EXPECT_EQ(nullptr, blob.GetData());

    // Clearing twice and assigning after a clear never frees a block twice (ASan would tell).
    blob.Assign(a, 4);
    blob.Clear();
    blob.Clear();
    blob.Assign(a, 1);
    EXPECT_EQ(1, blob.GetData()[0]);
}

TEST(WQMsgBlob, AssignFromItsOwnBlockKeepsTheBytes)
{
    const uint8_t a[] = {1, 2, 3, 4, 5};
    WQMsgBlob blob;
    blob.Assign(a, 5);

    // Its own block again, whole: nothing changes.
    blob.Assign(blob.GetData(), 5);
    ASSERT_EQ(5u, blob.GetSize());
    EXPECT_EQ(0, std::memcmp(a, blob.GetData(), 5));

    // A part of its own block as the new contents: the source is read before the old block goes.
    blob.Assign(blob.GetData() + 1, 3);
    ASSERT_EQ(3u, blob.GetSize());
    EXPECT_EQ(2, blob.GetData()[0]);
    EXPECT_EQ(3, blob.GetData()[1]);
    EXPECT_EQ(4, blob.GetData()[2]);
}
