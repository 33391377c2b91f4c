// Random deciphered table bytes through every table's rows, then the lookups over what loaded.
#include "RaCItemDB.h"

#include "DecryptManager.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>

// The readers log every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    g_ItemDB.Reload(); // no engine: only empties
    for (int table = 0; table < RaCItemDB::TABLE_COUNT; ++table)
    {
        DecryptManager bytes;
        if (!bytes.ReadPlainData(data, static_cast<uint32_t>(size)))
            return 0;
        g_ItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table));
    }
    // The keys the rows met sit in their first bytes; a few probes and every position suffice.
    for (int id = -2; id < 64; ++id)
    {
        g_ItemDB.FindWeaponEffect(0, id);
        g_ItemDB.FindWeaponEffect(1, id);
        if (const RaSkillParam *param = g_ItemDB.FindSkillParam(id); param && param->pCommon)
            (void)param->pCommon->nAnimSkill;
        if (const RaAreaInfo *area = g_ItemDB.FindAreaInfo(id))
            (void)(area->straight.size() + area->diagonal.size());
    }
    for (int kind : {2, 3, 4, 5, 7, 12, 105})
        for (int i = 0; i <= g_ItemDB.GetItemNum(kind); ++i)
            g_ItemDB.GetItemTypeID(kind, i);
    for (int i = 0; i <= g_ItemDB.GetNPCTradeMsgNum(); ++i)
        g_ItemDB.GetNPCTradeAlramMsg(i);
    return 0;
}
