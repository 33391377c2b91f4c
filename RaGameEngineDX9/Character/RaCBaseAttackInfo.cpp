#include "RaCBaseAttackInfo.h"

#include "RaCTableReader.h"
#include "RaGameAPI.h"

#include "DecryptManager.h"
#include "KoCIRD.h"
#include "KoLogger3.h"

#include <cstring>
#include <vector>

int32_t g_BasicSkillCategoryOffset[RaCBaseAttackInfo::CATEGORY_COUNT] = {};

const char *const RaCBaseAttackInfo::FILE_NAME = "MATCHING_BASIC_SKILL.clt";

namespace
{
RaCBaseAttackInfo *g_pBaseAttackInfo = nullptr;
} // namespace

RaCBaseAttackInfo::RaCBaseAttackInfo()
{
    g_pBaseAttackInfo = this;
}

RaCBaseAttackInfo::~RaCBaseAttackInfo()
{
    // A newer instance keeps its name.
    if (g_pBaseAttackInfo == this)
        g_pBaseAttackInfo = nullptr;
}

RaCBaseAttackInfo *RaCBaseAttackInfo::GetSingletonPtr()
{
    return g_pBaseAttackInfo;
}

int RaCBaseAttackInfo::LoadSkillIDInfo()
{
    KoCIRD *archive = GetIRD(CLT_ARCHIVE);
    if (!archive)
        return 0;
    int loaded = 0;
    if (KoCIRDFile *entry = archive->OpenFile(FILE_NAME))
    {
        DecryptManager data;
        KoIRDFILEINFO info;
        FILE *fp = entry->GetFilePointer();
        const int read = entry->GetFileInfo(&info) && data.ReadCltFile(fp, &info);
        archive->CloseFile(entry);
        loaded = read && ReadSkillIDInfo(data);
    }
    if (!loaded)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("LoadSkillIDInfo failed! - %s\n", FILE_NAME);
        g_Log.LineSkip(1);
        return 0;
    }
    return 1;
}

// Rows: the key, the count and six ids. The table is outside input: a negative row count reads
// nothing, and a table that ends within a row is refused whole, so no row of it is kept and the
// offsets are not counted.
int RaCBaseAttackInfo::ReadSkillIDInfo(DecryptManager &data)
{
    std::vector<RaBasicSkillIDInfo> rows;
    RaCTableReader table(data, FILE_NAME);
    const int read = table.ReadRows([&rows](RaCTableReader &t, int32_t) {
        RaBasicSkillIDInfo row;
        row.key = t.Int();
        row.count = t.Int();
        for (int32_t &id : row.ids)
            id = t.Int();
        if (t.IsGood())
            rows.push_back(row);
    });
    if (!read)
        return 0;

    // Counted afresh at every load: the table is read again whenever the player's avatar is made.
    int32_t offsets[CATEGORY_COUNT] = {};
    for (const RaBasicSkillIDInfo &row : rows)
    {
        m_Rows.try_emplace(row.key, std::make_unique<RaBasicSkillIDInfo>(row)); // the first row read stays
        // Keys 100 to 299 are category 1, 300 to 499 category 2, 500 to 699 category 3; the
        // division truncates toward zero, so -99 to 99 count as category 1 as well.
        const int64_t category = (static_cast<int64_t>(row.key) - 100) / 200 + 1;
        if (category >= 0 && category < CATEGORY_COUNT)
            ++offsets[category];
    }
    offsets[0] = 0;
    for (int k = 1; k < CATEGORY_COUNT; ++k)
        offsets[k] += offsets[k - 1];
    std::memcpy(g_BasicSkillCategoryOffset, offsets, sizeof offsets);
    return 1;
}

const RaBasicSkillIDInfo *RaCBaseAttackInfo::Find(int32_t key) const
{
    auto it = m_Rows.find(key);
    return it == m_Rows.end() ? nullptr : it->second.get();
}

int RaCBaseAttackInfo::GetRowCount() const
{
    return static_cast<int>(m_Rows.size());
}

int32_t RaCBaseAttackInfo::GetWeaponIndex(int32_t category, int32_t weaponType)
{
    if (category == 0)
        return 0;
    // The category comes from the item tables; one outside 1 to 4 has no offset.
    if (category < 1 || category > CATEGORY_COUNT)
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("RaCBaseAttackInfo::GetWeaponIndex: weapon category %d of weapon type %d is not 1 to %d\n",
                    category, weaponType, static_cast<int>(CATEGORY_COUNT));
        g_Log.LineSkip(1);
        return 0;
    }
    return weaponType % 10 + g_BasicSkillCategoryOffset[category - 1];
}
