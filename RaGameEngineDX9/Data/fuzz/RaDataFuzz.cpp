// Random deciphered table bytes through every table's rows of every database, then the lookups
// over what loaded.
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"

#include "DecryptManager.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The readers log every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    return 0;
}

// Each table of the database reads the whole input.
template <class DB> void LoadEach(DB &db, const uint8_t *data, size_t size)
{
    for (int table = 0; table < DB::TABLE_COUNT; ++table)
    {
        DecryptManager bytes;
        if (bytes.ReadPlainData(data, static_cast<uint32_t>(size)))
            db.LoadRows(table, bytes, DB::GetFileName(table));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    // No engine: Reload only empties.
    g_RaCItemDB.Reload();
    g_RaCGlintProductDB.Reload();
    g_RaCMonsterDB.Reload();
    g_RaCNpcDB.Reload();
    g_RaCQuestDB.Reload();
    g_RaCEnvDB.Reload();
    LoadEach(g_RaCItemDB, data, size);
    LoadEach(g_RaCGlintProductDB, data, size);
    LoadEach(g_RaCMonsterDB, data, size);
    LoadEach(g_RaCNpcDB, data, size);
    LoadEach(g_RaCQuestDB, data, size);
    LoadEach(g_RaCEnvDB, data, size);
    {
        RaCAvatarInfoMgr avatars;
        LoadEach(avatars, data, size);
        avatars.FindMotionCommandIndex("dance");
        for (int id = -2; id < 64; ++id)
        {
            avatars.FindTitleEffect(id, 1);
            avatars.GetSkinColor(id, 1);
        }
    }
    // The keys the rows met sit in their first bytes; a few probes and every position suffice.
    for (int id = -2; id < 64; ++id)
    {
        if (const RaGlintProduct *product = g_RaCGlintProductDB.FindGlintProduct(id))
            (void)product->categories.size();
        g_RaCGlintProductDB.GetPeriodIconName(id);
        if (const RaMonFieldInfo *field = g_RaCMonsterDB.FindMonFieldInfo(id))
            (void)field->shells.size();
        g_RaCNpcDB.FindNpcCutIn(id / 10, id % 10);
        std::vector<RaGoField> path;
        g_RaCEnvDB.GetPath(id, 63 - id, path);
        g_RaCEnvDB.IsNoOptionField(id);
        if (const RaQuest *quest = g_RaCQuestDB.FindQuestProps(id))
            (void)(quest->rewards.size() + quest->others.size());
        g_RaCItemDB.FindWeaponEffect(0, id);
        g_RaCItemDB.FindWeaponEffect(1, id);
        if (const RaSkillParam *param = g_RaCItemDB.FindSkillParam(id); param && param->pCommon)
            (void)param->pCommon->nAnimSkill;
        if (const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(id))
            (void)(area->straight.size() + area->diagonal.size());
    }
    for (int kind : {2, 3, 4, 5, 7, 12, 105})
        for (int i = 0; i <= g_RaCItemDB.GetItemNum(kind); ++i)
            g_RaCItemDB.GetItemTypeID(kind, i);
    for (int i = 0; i <= g_RaCItemDB.GetNPCTradeMsgNum(); ++i)
        g_RaCItemDB.GetNPCTradeAlramMsg(i);
    for (int i = 0; i <= g_RaCGlintProductDB.GetProductNum(); ++i)
        g_RaCGlintProductDB.GetProductTypeID(i);
    for (int i = 0; i <= g_RaCQuestDB.GetQuestNum(); ++i)
        g_RaCQuestDB.GetQuestTypeID(i);
    for (int i = 0; i <= g_RaCGlintProductDB.GetPeriodNum(); ++i)
        g_RaCGlintProductDB.GetPeriodID(i);
    return 0;
}
