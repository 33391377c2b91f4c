// The game details, the item record and the load-time tables.
#include "RaEventClasses.h"
#include "RaGameDetails.h"
#include "RaITEMINFO.h"
#include "RaUIClassRecords.h"
#include "RaUISoundNames.h"

#include "TestSupport/DebugCapture.h"
#include "TestSupport/FixedLocalTime.h"
#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// The details are one global record, so each test starts from a fresh one and leaves a fresh one
// behind.
class RaGameDetailsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_GameDetails = RaGameDetails();
    }
    void TearDown() override
    {
        g_GameDetails = RaGameDetails();
    }
};

TEST_F(RaGameDetailsTest, AddAndSubCountAndSetStores)
{
    // Two additions and one subtraction of 1 leave 1, which a plain store would not tell from a
    // count, but SetGameDetail below replaces the value outright.
    AddGameDetail(9, 1);
    AddGameDetail(9, 1);
    SubGameDetail(9, 1);
    EXPECT_EQ(1, GetGameDetail(9));
    SetGameDetail(18, 1);
    SetGameDetail(0, 4711);
    EXPECT_EQ(1, GetGameDetail(18));
    EXPECT_EQ(4711, GetGameDetail(0));
    // Indices 0 and 18 are the ends of the record and were set above; everything between them
    // except 9 must still be 0, so no write hit a neighbour.
    for (int index = 1; index < 18; ++index)
        EXPECT_EQ(index == 9 ? 1 : 0, GetGameDetail(index)) << "index " << index;
    // 32-bit wrap-around rather than an overflow.
    SetGameDetail(13, INT32_MAX);
    // INT32_MAX plus 1 becomes INT32_MIN, and subtracting 1 leads back again. Signed overflow is
    // undefined in C++, so the sum must not be done in plain int.
    AddGameDetail(13, 1);
    EXPECT_EQ(INT32_MIN, GetGameDetail(13));
    SubGameDetail(13, 1);
    EXPECT_EQ(INT32_MAX, GetGameDetail(13));
}

TEST_F(RaGameDetailsTest, AnIndexOutsideTheRecordIsLoggedAndTouchesNothing)
{
    const RaGameDetails before = g_GameDetails;
    // 19 is the first index past the end, as 18 is still valid in the test above.
    for (int index : {-1, 19, 1000})
    {
        // A new capture for each index, so that a message logged for an earlier one cannot satisfy
        // the check.
        DebugCapture log;
        SetGameDetail(index, 5);
        AddGameDetail(index, 5);
        SubGameDetail(index, 5);
        EXPECT_EQ(0, GetGameDetail(index));
        EXPECT_NE(std::string::npos, log.Text().find("no game detail")) << log.Text();
    }
    EXPECT_EQ(0, std::memcmp(&before, &g_GameDetails, sizeof(before)));
}

TEST(RaITEMINFOTest, ANewRecordIsZeroAndCopiesAreBytewise)
{
    // The comparisons read sizeof(RaITEMINFO) bytes from this array, so it must stay at least as
    // large as the record.
    const unsigned char zero[64] = {};
    RaITEMINFO item;
    EXPECT_EQ(0, std::memcmp(zero, &item, sizeof(item)));
    // Plain new does not clear memory for a class with its own constructor, so the zeros have to
    // come from the record itself, on the heap as on the stack.
    RaITEMINFO *onHeap = new RaITEMINFO;
    EXPECT_EQ(0, std::memcmp(zero, onHeap, sizeof(*onHeap)));
    delete onHeap;

    item.itemSN = 0x1122334455667788ull;
    item.itemCate = 105;
    item.itemType = 0xABCDEF;
    item.count = -1;
    item.stoneSlot[4] = 31;
    item.bUse = 1;
    RaITEMINFO copy(item);
    EXPECT_EQ(0, std::memcmp(&item, &copy, sizeof(item)));
    RaITEMINFO assigned;
    assigned = item;
    EXPECT_EQ(0, std::memcmp(&item, &assigned, sizeof(item)));
    // The serial's low half comes first.
    uint32_t low;
    // On a little-endian machine the first four bytes of 0x1122334455667788 are 0x55667788, which
    // also fixes the serial at offset 0.
    std::memcpy(&low, &item, sizeof(low));
    EXPECT_EQ(0x55667788u, low);
    EXPECT_EQ(0x03009C3Fu, RA_RECALL_ITEM_REF);
}

TEST(RaLoadTimeDataTest, EventClassesAreNumberedInTheirOrder)
{
    EXPECT_EQ(75, RA_EVENT_CLASS_COUNT);
    EXPECT_EQ(0, RaEventTypeID("RaCEvent"));
    EXPECT_EQ(60, RaEventTypeID("RaCInitEvent"));
    EXPECT_EQ(74, RaEventTypeID("RaCWarpResultNTF"));
    EXPECT_EQ(-1, RaEventTypeID("RaCNoSuchEvent"));
    EXPECT_STREQ("RaCSkillProcess", RaEventClassName(1));
    EXPECT_STREQ("RaCWarpANS", RaEventClassName(73));
    EXPECT_EQ(nullptr, RaEventClassName(75));
    EXPECT_EQ(nullptr, RaEventClassName(-1));
    std::set<std::string> names;
    // Goes from id to name and back for ids 0 to 74. The set then shows that no two ids share a
    // name, as a duplicate would leave fewer than 75.
    for (int id = 0; id < RA_EVENT_CLASS_COUNT; ++id)
    {
        names.insert(RaEventClassName(id));
        EXPECT_EQ(id, RaEventTypeID(RaEventClassName(id)));
    }
    EXPECT_EQ(75u, names.size());
    // Fails the build instead of the test if RaEventTypeID stops being a constant expression.
    static_assert(RaEventTypeID("RaCInitEvent") == 60, "usable at compile time");
}

TEST(RaLoadTimeDataTest, UIClassRecordsAreInRegistrationOrder)
{
    std::set<uint32_t> ids;
    std::set<std::string> withoutID, names;
    for (const RaUICLASSRECORD &record : g_RaUIClassRecords)
    {
        names.insert(record.pszClassName);
        // An id of 0 means that the class has none. Those rows are collected by name, since their
        // ids cannot tell them apart.
        if (record.dwClassID == 0)
            withoutID.insert(record.pszClassName);
        else
            ids.insert(record.dwClassID);
    }
    EXPECT_EQ(
        (std::set<std::string>{"RaCFrameCommon", "RaCMPD_chat_body_common", "RaCCustomToolTip", "RaCDefaultToolTip"}),
        withoutID);
    // 222 different ids and the 4 classes without one add up to the 226 names, so no id and no
    // name occurs twice in the table.
    EXPECT_EQ(222u, ids.size());
    EXPECT_EQ(226u, names.size());

    // Row 2 is the frame root, whose id the kit's MFrame shares.
    EXPECT_STREQ("RaCFrameRoot", g_RaUIClassRecords[1].pszClassName);
    EXPECT_STREQ("MFrame", g_RaUIClassRecords[1].pszBaseName);
    EXPECT_EQ(0x2080000u, g_RaUIClassRecords[1].dwClassID);
    EXPECT_STREQ("RaCFrameCommon", g_RaUIClassRecords[0].pszClassName);
    EXPECT_STREQ("RaCGameLockerSelectFrame", g_RaUIClassRecords[225].pszClassName);
    EXPECT_EQ(0x2085800u, g_RaUIClassRecords[225].dwClassID);
    const RaUICLASSRECORD *button = nullptr;
    for (const RaUICLASSRECORD &record : g_RaUIClassRecords)
    {
        if (record.dwClassID == 0x2087100)
            button = &record;
    }
    // Must be an ASSERT, because the lines after it read through the pointer.
    ASSERT_NE(nullptr, button);
    EXPECT_STREQ("RaCAlmMsgBtnFrame", button->pszClassName);
    EXPECT_STREQ("RaCCustomFrame", button->pszBaseName);
}

TEST(RaLoadTimeDataTest, UISoundNamesByIndex)
{
    EXPECT_STREQ("etc_interface_open.wav", g_UISoundNames[0]);
    EXPECT_STREQ("etc_phone1_bell.wav", g_UISoundNames[9]);
    EXPECT_STREQ("etc_phone1_dialing_0.wav", g_UISoundNames[19]);
    EXPECT_STREQ("etc_weaponup_fail2.wav", g_UISoundNames[28]);
    // A set drops duplicates, so 29 entries mean that indices 0 to 28 all have different names.
    std::set<std::string> names(g_UISoundNames, g_UISoundNames + RA_UI_SOUND_COUNT);
    EXPECT_EQ(29u, names.size());
}
} // namespace
