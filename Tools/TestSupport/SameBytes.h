// Compares two byte strings for EXPECT_PRED_FORMAT2 (EXPECT_PRED_FORMAT2(SameBytes, expected,
// actual)); when they differ it names the first offset that does and shows both in hex, where
// EXPECT_EQ would print every byte as a character.
#pragma once

#include "TestSupport/TestBytes.h"

#include <gtest/gtest.h>

inline ::testing::AssertionResult SameBytes(const char *expectedText, const char *actualText, const Bytes &expected,
                                            const Bytes &actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    return ::testing::AssertionFailure() << expectedText << " and " << actualText << " differ from byte " << at
                                         << "\n  expected (" << expected.size() << "): " << HexDump(expected)
                                         << "\n  actual   (" << actual.size() << "): " << HexDump(actual);
}
