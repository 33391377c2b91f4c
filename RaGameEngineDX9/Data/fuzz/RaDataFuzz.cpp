// Random deciphered table bytes through every table's rows of every database, then the lookups
// over what loaded.
#include "RaCAvatarInfoMgr.h"
#include "RaCEnvDB.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCMonsterDB.h"
#include "RaCNpcDB.h"
#include "RaCQuestDB.h"

#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "TestSupport/FuzzScratch.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The table's rows as its database reads them; the seed maker stops at one that does not read.
template <class DB> void CheckSeed(DB &db, int table, const std::string &plain)
{
    // Rows go into the caller's database and stay there, so later seeds can build on earlier ones.
    // A result of 1 proves only that the bytes were long enough for the rows, not that the rows
    // were kept; that is why several callers add a lookup of their own.
    DecryptManager bytes;
    if (!bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())) ||
        db.LoadRows(table, bytes, DB::GetFileName(table)) != 1)
        std::abort();
}

// A few rows of the tables whose rows the lookups below reach, written by the table writer.
void MakeSeeds(const char *folder)
{
    // Pairs of seed name and table bytes. They are written out only at the end, so a failed check
    // aborts before any seed file of this run exists.
    std::vector<std::pair<std::string, std::string>> seeds;
    {
        SbTableWriter w;
        for (int id = 1; id <= 3; ++id)
        {
            w.AddInt(id).AddCharString("be" + std::to_string(id)).AddWordString(u"belonging").AddWordString(u"");
            // Thirteen integers follow the texts, as many as RaBelonging has after its
            // description. The count has to match what the row reader takes, or the rows after it
            // shift.
            for (int32_t value : {-5, 4, 2, 16, id, 10, 1, 3, 7, 8001, 30, 5, 12})
                w.AddInt(value);
            w.EndRow();
        }
        CheckSeed(g_RaCItemDB, RaCItemDB::TABLE_BELONGINGS, w.GetPlain());
        seeds.emplace_back("belongings", w.GetPlain());
    }
    {
        SbTableWriter w;
        for (int id = 1; id <= 3; ++id)
        {
            w.AddInt(id).AddInt(id);
            // In the field order of RaSkillParam, id + 1 falls on nNextSkill: skill 1 leads to 2
            // and 2 to 3, while 3 names a skill 4 that has no row.
            for (int32_t value : {11, 12, 3, 2, id + 1, 4, 99})
                w.AddInt(value);
            w.AddFloat(1.5f).AddWordString(u"level two").AddInt(1).EndRow();
        }
        CheckSeed(g_RaCItemDB, RaCItemDB::TABLE_SKILL_PARAMS, w.GetPlain());
        seeds.emplace_back("skill-params", w.GetPlain());
    }
    {
        SbTableWriter w;
        for (int id = 1; id <= 3; ++id)
            w.AddInt(id).AddInt(id * 10).AddInt(100 + id).AddWordString(u"monster").AddInt(id & 1).AddInt(2).EndRow();
        CheckSeed(g_RaCMonsterDB, RaCMonsterDB::TABLE_CLASSES, w.GetPlain());
        if (!g_RaCMonsterDB.FindMonClassInfo(2))
            std::abort();
        seeds.emplace_back("monster-classes", w.GetPlain());
    }
    {
        // Fields of the monsters above.
        SbTableWriter w;
        // Three rows share the key 5 and name monsters 1 to 3, so one field is built from several
        // rows. The monsters are still in g_RaCMonsterDB from the block before.
        for (int id = 1; id <= 3; ++id)
            w.AddInt(5).AddInt(id).EndRow();
        CheckSeed(g_RaCMonsterDB, RaCMonsterDB::TABLE_FIELDS, w.GetPlain());
        if (!g_RaCMonsterDB.FindMonFieldInfo(5))
            std::abort();
        seeds.emplace_back("monster-fields", w.GetPlain());
    }
    {
        SbTableWriter w;
        // The rows share their first key and differ in the second, so the probe for (1, 2) finds
        // only the last of them.
        for (int kind = 0; kind < 3; ++kind)
            w.AddInt(1).AddInt(kind).AddCharString("cutin" + std::to_string(kind)).EndRow();
        CheckSeed(g_RaCNpcDB, RaCNpcDB::TABLE_CUT_INS, w.GetPlain());
        if (!g_RaCNpcDB.FindNpcCutIn(1, 2))
            std::abort();
        seeds.emplace_back("npc-cut-ins", w.GetPlain());
    }
    {
        SbTableWriter w;
        // Quest 1 has a special reward of 500 and quest 2 has 0, so both outcomes of the reward
        // test in RaCQuestDB::ReadRow are covered.
        for (int id = 1; id <= 2; ++id)
            w.AddInt(id)
                .AddCharString("quest" + std::to_string(id))
                .AddWordString(u"quest")
                .AddInt(id * 5)
                .AddWordString(u"description")
                .AddWordString(u"second text")
                .AddWordString(u"guide")
                .AddInt(7)
                .AddInt(8)
                .AddInt(id == 1 ? 500 : 0)
                .EndRow();
        CheckSeed(g_RaCQuestDB, RaCQuestDB::TABLE_QUESTS, w.GetPlain());
        if (!g_RaCQuestDB.FindQuestProps(1))
            std::abort();
        seeds.emplace_back("quests", w.GetPlain());
    }
    {
        // Rewards (list 4) and others (list 3) of the quests above.
        SbTableWriter w;
        // The values are quest, list, kind, id and count. Quest 1 gains the reward {2, 3, 1}
        // behind its special reward, and quest 2 gains {1, 1, 5} among its other items. The block
        // above has to run first, because ReadRow silently drops items of unknown quests and
        // CheckSeed would still pass.
        w.AddInt(1).AddInt(4).AddInt(2).AddInt(3).AddInt(1).EndRow();
        w.AddInt(2).AddInt(3).AddInt(1).AddInt(1).AddInt(5).EndRow();
        CheckSeed(g_RaCQuestDB, RaCQuestDB::TABLE_REF_ITEMS, w.GetPlain());
        seeds.emplace_back("quest-items", w.GetPlain());
    }
    {
        SbTableWriter w;
        for (int id = 1; id <= 3; ++id)
            w.AddInt(id)
                .AddCharString("product")
                .AddWordString(u"product")
                .AddWordString(u"second")
                .AddWordString(u"first")
                .AddInt(1)
                .AddInt(2)
                .AddInt(3)
                .EndRow();
        CheckSeed(g_RaCGlintProductDB, RaCGlintProductDB::TABLE_PRODUCTS, w.GetPlain());
        if (!g_RaCGlintProductDB.FindGlintProduct(3))
            std::abort();
        seeds.emplace_back("glint-products", w.GetPlain());
    }
    {
        // Warps 1 -> 2 -> 3 and back.
        SbTableWriter w;
        // from % 3 + 1 closes the ring: 1 gives 2, 2 gives 3 and 3 gives 1. No row leads straight
        // from 1 to 3, so the path asked for below has to pass through 2.
        for (int from = 1; from <= 3; ++from)
            w.AddInt(from).AddInt(10 + from).AddInt(from % 3 + 1).EndRow();
        CheckSeed(g_RaCEnvDB, RaCEnvDB::TABLE_GO_FIELD, w.GetPlain());
        std::vector<RaGoField> path;
        g_RaCEnvDB.GetPath(1, 3, path);
        if (path.empty())
            std::abort();
        seeds.emplace_back("go-fields", w.GetPlain());
    }
    {
        SbTableWriter w;
        for (int id = 1; id <= 3; ++id)
            w.AddInt(id).AddInt(1).AddInt(id * 3).EndRow();
        // A local manager suffices here, as no other seed builds on these rows.
        RaCAvatarInfoMgr avatars;
        CheckSeed(avatars, RaCAvatarInfoMgr::TABLE_TITLE_EFFECT, w.GetPlain());
        if (!avatars.FindTitleEffect(2, 1))
            std::abort();
        seeds.emplace_back("title-effects", w.GetPlain());
    }
    for (const auto &[name, plain] : seeds)
        SbFuzz::WriteSeed(folder, name, plain);
}
} // namespace

// The readers log every refused table; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Installed before the seed branch, so it covers seed making as well as fuzzing.
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        // Ends the process here, so a run that makes seeds does not go on to fuzz.
        exit(0);
    }
    return 0;
}

// Each table of the database reads the whole input.
template <class DB> void LoadEach(DB &db, const uint8_t *data, size_t size)
{
    for (int table = 0; table < DB::TABLE_COUNT; ++table)
    {
        // A fresh DecryptManager for each table makes every one start at the first byte. The
        // result of LoadRows is ignored, since random bytes mostly fail; the rows stored before
        // the failure are what the lookups then work on.
        DecryptManager bytes;
        if (bytes.ReadPlainData(data, static_cast<uint32_t>(size)))
            db.LoadRows(table, bytes, DB::GetFileName(table));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // ReadPlainData is given a 32-bit size, and a larger input would be cut by the cast in
    // LoadEach.
    if (size > 0xFFFFFFFFu)
        return 0;
    // No engine: Reload only empties.
    g_RaCItemDB.Reload();
    g_RaCGlintProductDB.Reload();
    g_RaCMonsterDB.Reload();
    g_RaCNpcDB.Reload();
    // Emptying the databases for each input keeps results independent of earlier inputs, so a
    // crash can be repeated from its input alone. RaCQuestDB clears its maps before Init asks for
    // the archive, so they are empty even though Init fails.
    g_RaCQuestDB.Reload();
    g_RaCEnvDB.Reload();
    LoadEach(g_RaCItemDB, data, size);
    LoadEach(g_RaCGlintProductDB, data, size);
    LoadEach(g_RaCMonsterDB, data, size);
    LoadEach(g_RaCNpcDB, data, size);
    // The same bytes are read as quests, then as item rows, then as NPCs. An item row is kept only
    // when its first value equals a quest id met in the first pass.
    LoadEach(g_RaCQuestDB, data, size);
    LoadEach(g_RaCEnvDB, data, size);
    {
        // Built anew for each input, which does the work that Reload does for the globals.
        RaCAvatarInfoMgr avatars;
        LoadEach(avatars, data, size);
        avatars.FindMotionCommandIndex("dance");
        // Starts below 0 so that negative ids are probed too.
        for (int id = -2; id < 64; ++id)
        {
            avatars.FindTitleEffect(id, 1);
            avatars.GetSkinColor(id, 1);
        }
    }
    // The keys the rows met sit in their first bytes; a few probes and every position suffice.
    for (int id = -2; id < 64; ++id)
    {
        // Reading a member through the returned pointer makes the probe touch the record itself,
        // not just the map.
        if (const RaGlintProduct *product = g_RaCGlintProductDB.FindGlintProduct(id))
            (void)product->categories.size();
        g_RaCGlintProductDB.GetPeriodIconName(id);
        if (const RaMonFieldInfo *field = g_RaCMonsterDB.FindMonFieldInfo(id))
            (void)field->shells.size();
        // Splits one number into two keys: 25 probes (2, 5). Division truncates towards zero, so
        // -2 probes (0, -2).
        g_RaCNpcDB.FindNpcCutIn(id / 10, id % 10);
        std::vector<RaGoField> path;
        // Start and end mirror each other, so pairs are tried in both directions: 1 to 62 and
        // later 62 to 1. The sum of 63 is odd, so the two are never equal.
        g_RaCEnvDB.GetPath(id, 63 - id, path);
        g_RaCEnvDB.IsNoOptionField(id);
        if (const RaQuest *quest = g_RaCQuestDB.FindQuestProps(id))
            (void)(quest->rewards.size() + quest->others.size());
        g_RaCItemDB.FindWeaponEffect(0, id);
        g_RaCItemDB.FindWeaponEffect(1, id);
        // pCommon is null for a skill without a description row, so it is tested before use.
        if (const RaSkillParam *param = g_RaCItemDB.FindSkillParam(id); param && param->pCommon)
            (void)param->pCommon->nAnimSkill;
        if (const RaAreaInfo *area = g_RaCItemDB.FindAreaInfo(id))
            (void)(area->straight.size() + area->diagonal.size());
    }
    // The bound is inclusive on purpose: the last step asks for the position just past the end,
    // and an empty table is still asked for position 0.
    for (int kind : {2, 3, 4, 5, 7, 12, 105})
        for (int i = 0; i <= g_RaCItemDB.GetItemNum(kind); ++i)
            g_RaCItemDB.GetItemTypeID(kind, i);
    for (int i = 0; i <= g_RaCItemDB.GetNPCTradeMsgNum(); ++i)
        g_RaCItemDB.GetNPCTradeAlramMsg(i);
    for (int i = 0; i <= g_RaCGlintProductDB.GetProductNum(); ++i)
        g_RaCGlintProductDB.GetProductTypeID(i);
    // At i equal to the count, GetQuest returns null and GetQuestTypeID answers -1.
    for (int i = 0; i <= g_RaCQuestDB.GetQuestNum(); ++i)
        g_RaCQuestDB.GetQuestTypeID(i);
    for (int i = 0; i <= g_RaCGlintProductDB.GetPeriodNum(); ++i)
        g_RaCGlintProductDB.GetPeriodID(i);
    return 0;
}
