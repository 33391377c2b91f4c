// RaCBaseAttackInfo: the basic-attack table, read from "MATCHING_BASIC_SKILL.clt" in the table
// archive: per weapon type, the skill ids a character's basic-attack chain uses in turn. The
// player's avatar owns the one instance (a global pointer names it while it lives) and hands the
// row of the weapon it puts on to its motion state manager; the table owns its rows.
//
// Loading also counts the rows per weapon category into the global category offsets, which give
// every weapon type of the table a flat index: the animation set GetWeaponIndex names. Each load
// that succeeds counts them afresh.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

class DecryptManager;

// One row of the table.
struct RaBasicSkillIDInfo
{
    enum
    {
        MAX_IDS = 6
    };
    int32_t key;   // the weapon type
    int32_t count; // ids in the chain, as the table gives it
    int32_t ids[MAX_IDS];
};

class RaCBaseAttackInfo
{
  public:
    enum
    {
        CLT_ARCHIVE = 24,
        CATEGORY_COUNT = 4
    };

    RaCBaseAttackInfo();
    ~RaCBaseAttackInfo();
    RaCBaseAttackInfo(const RaCBaseAttackInfo &) = delete;
    RaCBaseAttackInfo &operator=(const RaCBaseAttackInfo &) = delete;

    // Reads the table from the table archive; 1, or 0 (logged unless there is no archive).
    int LoadSkillIDInfo();
    // The rows of the deciphered table; 1, or 0 for a table that ends before its rows, which then
    // leaves the rows and the offsets as they were.
    int ReadSkillIDInfo(DecryptManager &data);
    // The row of the weapon type; null when absent.
    const RaBasicSkillIDInfo *Find(int32_t key) const;
    int GetRowCount() const;

    // The animation set of a weapon: 0 for category 0, else the weapon type's last digit plus the
    // rows of the categories before this one.
    static int32_t GetWeaponIndex(int32_t category, int32_t weaponType);
    static RaCBaseAttackInfo *GetSingletonPtr();

    static const char *const FILE_NAME;

  private:
    std::unordered_map<int32_t, std::unique_ptr<RaBasicSkillIDInfo>> m_Rows;
};

// After a load, element k holds the rows of categories 1 to k (element 0 is 0).
extern int32_t g_BasicSkillCategoryOffset[RaCBaseAttackInfo::CATEGORY_COUNT];
