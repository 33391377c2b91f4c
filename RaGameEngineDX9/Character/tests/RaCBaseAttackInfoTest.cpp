/*
 * Exercises the loading of a skill table from an archive and the lookup that turns a category and
 * weapon type into an index. A test builds rows with AddRow, MakeArchive packs them into an
 * archive and hangs it on a test engine, and the table object loads from there. Loading stores the
 * rows by key and also fills the global g_BasicSkillCategoryOffset, which the static
 * GetWeaponIndex relies on afterwards. That global outlives the table objects, so the fixture
 * zeroes it around each test. One test skips the archive and feeds plain bytes to ReadSkillIDInfo
 * directly.
 */
#include "RaCBaseAttackInfo.h"
#include "RaGameAPI.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "TestSupport/DebugCapture.h"
#include "TestSupport/RaTestGameEngine.h"
#include "TestSupport/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char *const TABLE = "MATCHING_BASIC_SKILL.clt";

class RaArchiveTestEngine : public RaTestGameEngine
{
  public:
    ~RaArchiveTestEngine() override
    {
        // Fixture members are destroyed in reverse order, so the pointer array and the archives
        // are already gone when the engine's destructor runs. Resetting here keeps the base
        // destructor from finding a dangling array.
        SetArchives(nullptr, 0);
    }
    void SetArchives(KoCIRD **archives, int count)
    {
        m_ppIRD = archives;
        m_nIRDCount = count;
    }
};

// The table in the table archive (24) as a test writes it; the offsets start at zero.
class RaCBaseAttackInfoTest : public ::testing::Test
{
  protected:
    RaCBaseAttackInfoTest()
    {
        std::memset(g_BasicSkillCategoryOffset, 0, sizeof g_BasicSkillCategoryOffset);
    }
    ~RaCBaseAttackInfoTest() override
    {
        std::memset(g_BasicSkillCategoryOffset, 0, sizeof g_BasicSkillCategoryOffset);
    }

    static void AddRow(SbTableWriter &w, int32_t key, int32_t count, int32_t first)
    {
        w.AddInt(key).AddInt(count);
        // The sum is formed in unsigned arithmetic because the tests pass INT32_MAX as the first
        // id, where a signed addition would overflow. The ids then wrap: INT32_MAX is followed by
        // INT32_MIN.
        for (int i = 0; i < 6; ++i)
            w.AddInt(static_cast<int32_t>(static_cast<uint32_t>(first) + i));
        w.EndRow();
    }
    // The archive 24 holding the table (or, without one, another entry only).
    void MakeArchive(const SbTableWriter *table)
    {
        // The engine holds raw pointers, so it must let go of the old archives before they are
        // freed.
        m_Engine.SetArchives(nullptr, 0);
        m_Archives.clear();
        // A new number for each call gives every archive its own folder and file, since one test
        // makes two of them in the same scratch directory.
        const std::string folder = m_Scratch.File("clt" + std::to_string(++m_nMade));
        std::filesystem::create_directory(folder);
        const std::string name = table ? TABLE : "OTHER.clt";
        ASSERT_TRUE((table ? *table : SbTableWriter()).WriteClt(folder + "/" + name));
        const std::string archive = folder + ".IRD";
        ASSERT_TRUE(SbTableWriter::PackFolder(archive, folder, {name}));
        // The bound is inclusive so that the last element sits at index CLT_ARCHIVE. Only that one
        // is opened; those before it just fill the lower indices.
        for (int i = 0; i <= RaCBaseAttackInfo::CLT_ARCHIVE; ++i)
            m_Archives.push_back(std::make_unique<KoCIRD>());
        ASSERT_EQ(1, m_Archives.back()->OpenIRD(archive.c_str(), 1));
        m_Pointers.clear();
        for (auto &a : m_Archives)
            m_Pointers.push_back(a.get());
        // Handed over only once the vector is complete, because a later push_back could move the
        // storage the engine points to.
        m_Engine.SetArchives(m_Pointers.data(), static_cast<int>(m_Pointers.size()));
    }
    std::vector<int32_t> Offsets() const
    {
        return std::vector<int32_t>(g_BasicSkillCategoryOffset, g_BasicSkillCategoryOffset + 4);
    }

    // Declared first and so destroyed last, after the archives opened on files inside it.
    ScratchDir m_Scratch;
    RaArchiveTestEngine m_Engine;
    std::vector<std::unique_ptr<KoCIRD>> m_Archives;
    std::vector<KoCIRD *> m_Pointers;
    int m_nMade = 0;
};

TEST_F(RaCBaseAttackInfoTest, RowsGiveTheChainsAndTheWeaponIndices)
{
    SbTableWriter w;
    AddRow(w, 150, 3, 1500);
    AddRow(w, 250, 2, 2500);
    AddRow(w, 350, 9, 3500); // a count beyond six is kept as read
    AddRow(w, 650, 1, 6500);
    MakeArchive(&w);

    RaCBaseAttackInfo table;
    EXPECT_EQ(&table, RaCBaseAttackInfo::GetSingletonPtr());
    DebugCapture log;
    EXPECT_EQ(1, table.LoadSkillIDInfo());
    EXPECT_EQ("", log.Text());
    EXPECT_EQ(4, table.GetRowCount());
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 4}), Offsets());
    const RaBasicSkillIDInfo *row = table.Find(350);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(350, row->key);
    EXPECT_EQ(9, row->count);
    EXPECT_EQ(3500, row->ids[0]);
    EXPECT_EQ(3505, row->ids[5]);
    EXPECT_EQ(nullptr, table.Find(450));

    // The results are the last decimal digit of the weapon type plus the offset of the category,
    // where category 1 uses element 0. With offsets 0, 2, 3, 4, category 2 and type 13 give 2 + 3
    // = 5, and category 3 and type 651 give 3 + 1 = 4. Category 0 gives 0 whatever the type, and a
    // negative type keeps its sign.
    struct
    {
        int32_t category, weaponType, index;
    } cases[] = {{2, 13, 5}, {1, 7, 7}, {3, 651, 4}, {4, 10, 4}, {0, 13, 0}, {0, 0, 0}, {1, -3, -3}};
    for (const auto &c : cases)
        EXPECT_EQ(c.index, RaCBaseAttackInfo::GetWeaponIndex(c.category, c.weaponType))
            << c.category << " " << c.weaponType;
}

TEST_F(RaCBaseAttackInfoTest, ASecondLoadCountsAfresh)
{
    SbTableWriter w;
    AddRow(w, 150, 3, 1);
    AddRow(w, 250, 2, 2);
    AddRow(w, 350, 3, 3);
    AddRow(w, 650, 3, 4);
    MakeArchive(&w);
    {
        RaCBaseAttackInfo first;
        ASSERT_EQ(1, first.LoadSkillIDInfo());
    }
    // Destroying the registered instance clears the singleton pointer, while the global offsets
    // remain for the second load to replace.
    EXPECT_EQ(nullptr, RaCBaseAttackInfo::GetSingletonPtr());
    // Another avatar: the same table, the same offsets, not twice the counts.
    RaCBaseAttackInfo second;
    ASSERT_EQ(1, second.LoadSkillIDInfo());
    EXPECT_EQ((std::vector<int32_t>{0, 2, 3, 4}), Offsets());
    EXPECT_EQ(5, RaCBaseAttackInfo::GetWeaponIndex(2, 13));
}

TEST_F(RaCBaseAttackInfoTest, KeysOutsideTheCategoriesAreStoredButNotCounted)
{
    SbTableWriter w;
    for (int32_t key : {-99, 0, 99, 100, 299})
        AddRow(w, key, 1, key);      // category 1, through the truncation for -99 to 99
    for (int32_t key : {-100, -299}) // element 0, cleared afterwards
        AddRow(w, key, 1, key);
    for (int32_t key : {300, 499, 500, 699})
        AddRow(w, key, 1, key);
    for (int32_t key : {-300, 700, 701, INT32_MIN, INT32_MAX}) // not counted at all
        AddRow(w, key, 1, key);
    AddRow(w, 150, 2, 7);
    AddRow(w, 150, 3, 9); // the same key again: the first row stays, both are counted
    MakeArchive(&w);

    RaCBaseAttackInfo table;
    ASSERT_EQ(1, table.LoadSkillIDInfo());
    // Each element is the number of rows in the categories before it. Five keys up to 299 and the
    // two rows of 150 make 7, then 300 and 499 make 9, then 500 and 699 make 11.
    EXPECT_EQ((std::vector<int32_t>{0, 7, 9, 11}), Offsets());
    for (int32_t key : {-99, 0, 99, -100, -299, -300, 700, INT32_MIN, INT32_MAX})
    {
        ASSERT_NE(nullptr, table.Find(key)) << key;
        EXPECT_EQ(key, table.Find(key)->ids[0]);
    }
    EXPECT_EQ(2, table.Find(150)->count);
    EXPECT_EQ(7, table.Find(150)->ids[0]);
    // Eighteen rows were written, but the repeated 150 is stored once.
    EXPECT_EQ(17, table.GetRowCount());
}

TEST_F(RaCBaseAttackInfoTest, FailuresLeaveTheTableEmpty)
{
    // One object goes through all three failures, so the checks at the end also show that none of
    // them left anything behind.
    RaCBaseAttackInfo table;
    // No table archive: 0 without a line.
    {
        DebugCapture log;
        EXPECT_EQ(0, table.LoadSkillIDInfo());
        EXPECT_EQ("", log.Text());
    }
    // An archive without the entry: the error tag with this source and line, then the text.
    MakeArchive(nullptr);
    {
        DebugCapture log;
        EXPECT_EQ(0, table.LoadSkillIDInfo());
        const std::string text = log.Text();
        EXPECT_NE(std::string::npos, text.find("RaCBaseAttackInfo.cpp(")) << text;
        EXPECT_NE(std::string::npos, text.find("): ERROR: LoadSkillIDInfo failed! - MATCHING_BASIC_SKILL.clt\n"))
            << text;
    }
    // A table that ends within its third row.
    SbTableWriter w;
    AddRow(w, 150, 1, 1);
    AddRow(w, 350, 1, 2);
    // Key and count without the six ids. The two rows before it are complete, yet the failed load
    // must not keep them.
    w.AddInt(550).AddInt(3).EndRow();
    MakeArchive(&w);
    {
        DebugCapture log;
        EXPECT_EQ(0, table.LoadSkillIDInfo());
        EXPECT_NE(std::string::npos, log.Text().find("LoadSkillIDInfo failed! - MATCHING_BASIC_SKILL.clt\n"))
            << log.Text();
    }
    EXPECT_EQ(0, table.GetRowCount());
    EXPECT_EQ(nullptr, table.Find(150));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0}), Offsets());
    // With all offsets at zero, only the last digit of 17 remains.
    EXPECT_EQ(7, RaCBaseAttackInfo::GetWeaponIndex(3, 17));
}

TEST_F(RaCBaseAttackInfoTest, RowCountsAreTakenWithCare)
{
    // The announced count decides how many rows are read: zero or less is a successful empty load,
    // surplus rows are ignored, and too few rows fail with nothing stored.
    struct
    {
        const char *name;
        int32_t announced;
        int rows;
        int result, stored;
    } cases[] = {
        {"negative count", -5, 2, 1, 0},           {"no rows", 0, 0, 1, 0},
        {"fewer rows than announced", 3, 2, 0, 0}, {"a huge count", INT32_MAX, 1, 0, 0},
        {"more rows than announced", 1, 2, 1, 1},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.name);
        SbTableWriter w;
        for (int i = 0; i < c.rows; ++i)
            AddRow(w, 100 + i, 1, i);
        // Replaces the row count that goes into the table's bytes, so it can disagree with the
        // rows really written.
        w.SetRowCount(c.announced);
        const std::string plain = w.GetPlain();
        DecryptManager data;
        ASSERT_EQ(1, data.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())));
        RaCBaseAttackInfo table;
        DebugCapture log;
        EXPECT_EQ(c.result, table.ReadSkillIDInfo(data));
        EXPECT_EQ(c.stored, table.GetRowCount());
    }
}

TEST_F(RaCBaseAttackInfoTest, CategoriesOutsideTheTableGiveZero)
{
    // The values just outside 0 to 4, and the lowest integer, from which even subtracting one
    // would overflow.
    for (int32_t category : {-1, 5, INT32_MIN})
    {
        DebugCapture log;
        EXPECT_EQ(0, RaCBaseAttackInfo::GetWeaponIndex(category, 13));
        EXPECT_NE(std::string::npos, log.Text().find("ERROR:")) << category;
    }
}

TEST_F(RaCBaseAttackInfoTest, TheLastInstanceKeepsTheName)
{
    auto older = std::make_unique<RaCBaseAttackInfo>();
    RaCBaseAttackInfo newer;
    // The older instance dies while the newer one is registered. A destructor that cleared the
    // pointer without comparing it to itself would leave null here.
    older.reset();
    EXPECT_EQ(&newer, RaCBaseAttackInfo::GetSingletonPtr());
}
} // namespace
