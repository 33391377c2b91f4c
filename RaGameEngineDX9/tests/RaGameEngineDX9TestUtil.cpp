// The plug-in level's tests' shared state and helpers (RaGameEngineDX9TestUtil.h).
#include "RaGameEngineDX9TestUtil.h"

#include "DecryptManager.h"
#include "RaCItemDB.h"
#include "RaCPhoneBook.h"
#include "RaUIClassRecords.h"
#include "RaUIClassRegistry.h"
#include "SbTableWriter.h"

namespace
{
// Every test starts from the game details a fresh process has. A window that a test leaves shown
// when its frame root goes keeps what it set (a question's detail 7 holds the keys from the
// shortcuts), and the tests of a suite share one process.
class FreshGameDetails : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        g_GameDetails = RaGameDetails();
    }
};
const bool s_FreshGameDetails = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGameDetails);
    return true;
}();
} // namespace

LoadState *const g_pLoadState = static_cast<LoadState *>(::testing::AddGlobalTestEnvironment(new LoadState));

void ExpectBoundOnce(const char *name, const MClassRecord *record)
{
    const RaUICLASSBINDING *row = g_RaUIClassBindings;
    while (row->szClassName && std::strcmp(row->szClassName, name) != 0)
        ++row;
    ASSERT_NE(nullptr, row->szClassName) << name;
    EXPECT_EQ(record, row->pRecord);
    int listedTimes = 0;
    for (const RaUICLASSRECORD &listed : g_RaUIClassRecords)
        if (std::strcmp(listed.pszClassName, name) == 0)
        {
            EXPECT_EQ(listed.dwClassID, record->classId) << name;
            ++listedTimes;
        }
    EXPECT_EQ(1, listedTimes) << name;
}

void LoadItemRows(int table, SbTableWriter &writer)
{
    const std::string plain = writer.GetPlain();
    DecryptManager bytes;
    ASSERT_EQ(1, bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
    ASSERT_EQ(1, g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table)));
}

SBMSG::MEMO_INFO PhoneMemo(int64_t id, int idChar, int phone)
{
    SBMSG::MEMO_INFO memo;
    RaCPhoneBook::InitMemoInfo(memo);
    memo.idMemoInfo = id;
    memo.idChar = idChar;
    memo.phone = phone;
    PutWireName(memo.memo, u"note");
    return memo;
}
