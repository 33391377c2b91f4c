// The UI manager's sixteen object slots, through which game objects publish records to the windows.
#include "RaCUIMgr.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// A record as the avatar publishes one: a first word, then more.
struct TestRecord
{
    int32_t first;
    int32_t second;
};

TEST(RaCUIMgrSlotsTest, SlotsKeepTheirPointersWithinZeroToFifteen)
{
    RaCUIMgr ui;
    const TestRecord record = {0x11223344, 7};
    const int32_t value = 0x7F0000A5;
    for (int index = 0; index < RaCUIMgr::UIOBJECT_SLOT_COUNT; ++index)
    {
        EXPECT_EQ(0, ui.GetUIObjectSlot(index)) << index;
        EXPECT_EQ(nullptr, ui.GetUIObjectSlotValue(index)) << index;
    }
    const struct
    {
        int index;
        int kind;
        const void *pointer;
        int word;     // GetUIObjectSlot afterwards
        uint8_t flag; // GetUIObjectSlotFlag afterwards
        bool kept;    // GetUIObjectSlotValue gives the pointer
    } cases[] = {
        {0, 5, &record, 0x11223344, 0x44, true}, // a record: its first word and byte
        {3, 1, &value, 0x7F0000A5, 0xA5, true},  // a 32-bit value
        {15, 5, &record, 0x11223344, 0x44, true},
        {-1, 1, &value, 0, 0, false}, // outside: nothing kept
        {16, 1, &value, 0, 0, false},
        {7, 0, &value, 0, 0, false}, // kind 0: an empty slot
    };
    for (const auto &row : cases)
    {
        SCOPED_TRACE(row.index);
        ui.SetUIObjectSlot(row.index, row.kind, row.pointer);
        EXPECT_EQ(row.word, ui.GetUIObjectSlot(row.index));
        EXPECT_EQ(row.flag, ui.GetUIObjectSlotFlag(row.index));
        EXPECT_EQ(row.kept ? row.pointer : nullptr, ui.GetUIObjectSlotValue(row.index));
    }
    // The others stay as they were.
    EXPECT_EQ(&record, ui.GetUIObjectSlotValue(0));
    EXPECT_EQ(nullptr, ui.GetUIObjectSlotValue(1));
    ui.ClearUIObjectSlot(-1);
    ui.ClearUIObjectSlot(16);
    EXPECT_EQ(&value, ui.GetUIObjectSlotValue(3));
    ui.ClearUIObjectSlot(3);
    EXPECT_EQ(0, ui.GetUIObjectSlot(3));
    EXPECT_EQ(0, ui.GetUIObjectSlotFlag(3));
    EXPECT_EQ(nullptr, ui.GetUIObjectSlotValue(3));
    EXPECT_EQ(0x11223344, ui.GetUIObjectSlot(15));
}
} // namespace
