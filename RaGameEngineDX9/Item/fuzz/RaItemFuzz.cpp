// Random sequences of what the server can make the containers do - appends, drops, money, wearing
// and taking off, by record and by values - through an inventory and a locker, and what keys,
// screens and the character information do to the hot keys over that inventory. After every step
// the slots must point at worn items of the inventory's own lists, the money must not be negative
// and the hot keys' page and selection must be in range; at the end every icon reference taken
// must have been given back.
#include "RaCGameEngine.h"
#include "RaCHotKeyMgr.h"
#include "RaCItemDB.h"
#include "RaCItemInventory.h"
#include "RaCItemLocker.h"
#include "RaGameCalls.h"
#include "RaGameText.h"
#include "RaIIconTextureDB.h"
#include "SbTableWriter.h"

#include "DecryptManager.h"
#include "TestSupport/FuzzScratch.h"

#include "Platform/Base/WinBaseTesting.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace
{
// Keeps a net count of icon references per pair of kind and index. The two size arguments are
// ignored, so a release matches its create whatever sizes are passed. Taking counts up and giving
// back counts down; LLVMFuzzerTestOneInput looks for counts other than zero at the end of an
// input.
class LedgerIcons : public RaIIconTextureDB
{
  public:
    VaCTexture *CreateIconTexture(int kind, int index, int, int) override
    {
        // The reference counts although the texture handed out is null, so a container has to give
        // it back even when it got no texture.
        ++m_Refs[{kind, index}];
        return nullptr;
    }
    void ReleaseIconTexture(int kind, int index, int, int) override
    {
        // A key that was not taken before starts at 0 through operator[], so its first release
        // makes -1 and traps here, at the faulty operation and not at the end of the input.
        if (--m_Refs[{kind, index}] < 0)
            __builtin_trap(); // given back more often than taken
    }
    std::map<std::pair<int, int>, int> m_Refs;
};

// Derives from the inventory to reach its slots, lists and money, which Check compares with one
// another between two operations.
class Inventory : public RaCItemInventory
{
  public:
    void Check()
    {
        if (m_llMoney < 0)
            __builtin_trap();
        for (const RaEQUIPITEMINFO &slot : m_EquipSlot)
        {
            if (!slot.pItemInfo)
                continue;
            // The slot's bGlint decides which list the pointer must lie in, so a flag that
            // disagrees with the item traps as a pointer outside its list.
            const ItemList &list = slot.bGlint ? m_GlintItemList : m_BelongingList;
            // The slots hold raw pointers into vectors, which go stale when a list grows into new
            // storage or an erase moves its records. This test comes before the read of bEquip
            // below, so that read touches a live record.
            if (list.empty() || slot.pItemInfo < list.data() || slot.pItemInfo >= list.data() + list.size())
                __builtin_trap(); // a slot outside its list
            if (!slot.pItemInfo->bEquip)
                __builtin_trap();
        }
    }
};

// A few item types of each kind, some weapons and premium items over several parts.
void AddTables()
{
    std::map<int, SbTableWriter> tables;
    // Ids 1 to 6 are the positive values that Reader::Value gives most often; its other small
    // results, -1 and 0, name no row and so exercise the lookups that fail.
    for (int id = 1; id <= 6; ++id)
    {
        SbTableWriter &w = tables[RaCItemDB::TABLE_BELONGINGS];
        w.AddInt(id).AddCharString("be").AddWordString(u"b").AddWordString(u"");
        // The mask keeps the third value within the nine part bits: id 1 gives 37, which is bits
        // 0, 2 and 5, and id 2 gives 74, which is bits 1, 3 and 6.
        for (int value : {0, id & 1, (id * 37) & 0x1FF, 0, id % 5, 0, 0, 0, 0, id * 10, 0, 5, 0})
            w.AddInt(value);
        w.EndRow();
        tables[RaCItemDB::TABLE_CONSUMABLES]
            .AddInt(id)
            .AddCharString("c")
            .AddWordString(u"c")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(id & 1)
            .AddInt(0)
            .AddInt(0)
            .EndRow();
        tables[RaCItemDB::TABLE_QUEST_ITEMS].AddInt(id).AddCharString("q").AddWordString(u"q").AddWordString(u"");
        tables[RaCItemDB::TABLE_QUEST_ITEMS].EndRow();
        tables[RaCItemDB::TABLE_ENCHANT_ITEMS]
            .AddInt(id)
            .AddCharString("e")
            .AddWordString(u"e")
            .AddWordString(u"")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(0)
            .AddInt(0)
            .EndRow();
        SbTableWriter &g = tables[RaCItemDB::TABLE_GLINT_ITEMS];
        g.AddInt(id).AddCharString("g").AddWordString(u"g").AddWordString(u"");
        for (int value : {0, id % 3, id & 2, 0, id % 4, 0, 0, 0, 10001, 0, 0})
            g.AddInt(value);
        g.EndRow();
    }
    // Skills 1 to 6 of descriptions 1 to 6, whose weapon categories run 1 to 5 and 0.
    for (int id = 1; id <= 6; ++id)
    {
        tables[RaCItemDB::TABLE_SKL_COMMONS]
            .AddInt(id)
            .AddCharString("s")
            .AddWordString(u"s")
            .AddWordString(u"")
            .AddInt(0)
            .AddInt(id % 6)
            .EndRow();
        SbTableWriter &w = tables[RaCItemDB::TABLE_SKILL_PARAMS];
        w.AddInt(id).AddInt(id);
        for (int value : {0, 0, 0, id, 0, 0, 0})
            w.AddInt(value);
        w.AddFloat(1.0f).AddWordString(u"").AddInt(0).EndRow();
    }
    for (int id = 1; id <= 3; ++id)
    {
        // Again several of the nine bits for each row: 0x61 has bits 0, 5 and 6, 0xC2 has bits 1,
        // 6 and 7, and 0x123 has bits 0, 1, 5 and 8.
        SbTableWriter &p = tables[RaCItemDB::TABLE_GLINT_PARAM_BE_ITEM];
        p.AddInt(id).AddCharString("p");
        for (int value : {(id * 0x61) & 0x1FF, 0, 0, id, id * 100, 0, 0})
            p.AddInt(value);
        p.EndRow();
    }
    // The rows are gathered per table first, so that each table goes to LoadRows once with its six
    // or three rows together.
    for (auto &[table, writer] : tables)
    {
        const std::string plain = writer.GetPlain();
        DecryptManager bytes;
        bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size()));
        g_RaCItemDB.LoadRows(table, bytes, RaCItemDB::GetFileName(table));
    }
}

// Both point at function statics of LLVMFuzzerInitialize and so outlive the single inputs; the
// ledger is therefore emptied after each input.
LedgerIcons *g_pIcons;
RaCGameEngine *g_pEngine;

class HotKeys : public RaCHotKeyMgr
{
  public:
    void Check() const
    {
        // Page 0 is allowed and means that no page is current, so pages run from 0 to PAGES
        // inclusive, while the selected slot must stay below PAGE_SLOTS.
        if (m_nCurPage < 0 || m_nCurPage > PAGES || m_nSelectedSlot < 0 || m_nSelectedSlot >= PAGE_SLOTS)
            __builtin_trap();
    }
};

// Takes an input apart from front to back. Past its end it yields zeros, so an operation that is
// cut short still runs with defined arguments.
struct Reader
{
    const uint8_t *data;
    size_t size;
    int Byte()
    {
        if (!size)
            return 0;
        --size;
        return *data++;
    }
    // High byte first and eight bytes in any case, as Script::Int64 writes them. The value is
    // built unsigned, so shifting into the top bit is well defined.
    int64_t Int64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v = v << 8 | static_cast<uint8_t>(Byte());
        return static_cast<int64_t>(v);
    }
    // Mostly small values that name the tables' items; now and then any 32-bit value.
    int Value()
    {
        // A byte below 240 gives -1 to 6: 0 becomes -1, 7 becomes 6 and 8 is -1 again. From 240
        // on, eight more bytes are read and the low 32 bits kept.
        const int b = Byte();
        if (b < 240)
            return b % 8 - 1;
        return static_cast<int32_t>(static_cast<uint32_t>(Int64()));
    }
    int64_t Count()
    {
        // A byte below 200 gives -2 to 7, so negative and zero counts come up often; a larger one
        // is followed by a full 64-bit count.
        const int b = Byte();
        return b < 200 ? b % 10 - 2 : Int64();
    }
};

// Writes inputs the way Reader reads them: an operation's byte, its three values, its count and
// the five slot bytes, then what the operation reads further.
struct Script
{
    std::string bytes;
    // Writes the two bytes that LLVMFuzzerTestOneInput reads ahead of its loop: the texture switch
    // and the zone.
    explicit Script(int createTexture, int zone)
    {
        Byte(createTexture);
        Byte(zone);
    }
    void Byte(int value)
    {
        bytes += static_cast<char>(value);
    }
    void Int64(int64_t value)
    {
        for (int i = 7; i >= 0; --i)
            Byte(static_cast<int>(static_cast<uint64_t>(value) >> (8 * i) & 0xFF));
    }
    void Value(int value)
    {
        // Inverse of Reader::Value: 6 is written as byte 7, and 7 % 8 - 1 is 6 again. Other values
        // go behind the marker 240; -2 travels as 0xFFFFFFFE in the low half and comes back as -2.
        if (value >= -1 && value <= 6)
            return Byte(value + 1);
        Byte(240);
        Int64(static_cast<uint32_t>(value));
    }
    void Count(int64_t count)
    {
        // Inverse of Reader::Count, with an offset of 2 and the marker 200 for counts outside -2
        // to 7.
        if (count >= -2 && count <= 7)
            return Byte(static_cast<int>(count + 2));
        Byte(200);
        Int64(count);
    }
    // a picks the kind of the kind list {1, 2, 3, 4, 5, 7, 105} by its index.
    Script &Op(int op, int a, int b, int c, int64_t count, int slot = 0)
    {
        // The order must stay that of the reads at the head of the loop in LLVMFuzzerTestOneInput;
        // a field added on one side only shifts the meaning of the bytes after it.
        Byte(op);
        Value(a);
        Value(b);
        Value(c);
        Count(count);
        for (int i = 0; i < 5; ++i)
            Byte(i == 0 ? slot : 0);
        return *this;
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

// Item changes as the server makes them, over the item types of the tables above.
void MakeSeeds(const char *folder)
{
    Script wear(1, 0);
    wear.Op(0, 0, 1, 5, 1, 1) // belongings 1 and 2, serials 5 and 6
        .Op(0, 0, 2, 6, 1)
        .Op(3, 0, 0, 5, 0) // worn by serial
        .Op(4, 0, 2, 1, 0, 1)
        .Op(15, 0, 1, 0, 0)
        .Op(5, 0, 0, 5, 0)
        .Op(6, 0, 2, 1, 0, 1)
        .Op(7, 0, 1, 0, 0)
        .Op(13, 0, 0, 0, 0);
    Script glint(1, 1);
    glint
        .Op(2, 1, 1, 3, 1, 2) // premium item 1 in use, serial 3
        .Op(2, 0, 2, 4, 1)
        .Op(3, 1, 0, 3, 0)
        .Op(9, 0, 1, 0, 0)
        .Op(14, 6, 0, 3, 0, 1)
        .Op(12, 0, 1, 1, 0, 2)
        .Op(16, 1, 0, 0, 0);
    Script money(0, 2);
    money.Op(10, 0, 0, 0, 5)
        .Op(11, 0, 0, 0, int64_t(1) << 40)
        .Op(0, 1, 3, 2, 4) // four consumables of type 3
        .Op(17, 1, 0, 0, 0)
        .Op(18, 1, 0, 0, 0)
        .Op(19, 2, 0, 0, 0)
        .Op(20, 0, 0, 0, 7)
        .Op(21, 0, 0, 0, 3)
        .Op(22, 0, 3, 0, 2)
        .Op(23, 0, 1, 2, 0, 1) // the locker's belongings, as every operation without a case
        .Op(1, 1, 3, 2, 4);
    Script hotKeys(1, 3);
    hotKeys
        .Op(0, 1, 2, 1, 3) // consumables 2, then a belonging
        .Op(0, 0, 4, 9, 1)
        .Op(24, 1, 0, 0, 0)
        .Op(24, 0, 0, 2, 0)
        .Op(26, 0, 2, 0, 0)
        .Op(25, 1, 0, 1, 0);
    hotKeys.Op(27, 0, 0, 1, 3);
    // Three bytes for each entry, as case 27 reads them: the index of the kind, a byte below 128
    // that selects a small reference, and the reference. Twelve are written although the count is
    // 3, because the case fills its whole arrays.
    for (int i = 0; i < 12; ++i)
    {
        hotKeys.Byte(i % 2);
        hotKeys.Byte(0);
        hotKeys.Byte(i % 3);
    }
    hotKeys.Op(28, 1, 0, 2, 4);
    // Case 28 likewise reads twelve ids whatever the count says.
    for (int i = 0; i < 12; ++i)
        hotKeys.Value(i % 6 + 1);
    hotKeys.Op(29, 0, 3, 0, 0);
    // The item type that case 29 reads after the common arguments.
    hotKeys.Value(4);
    hotKeys.Op(30, 1, 2, 1, 0).Op(31, 2, 1, 0, 0).Op(31, 1000, -1, 5, 0);
    const std::pair<const char *, std::string> seeds[] = {
        {"wear", wear.bytes}, {"glint", glint.bytes}, {"money", money.bytes}, {"hotkeys", hotKeys.bytes}};
    // The seeds contain zero bytes, so they are kept and passed on with their length and not as C
    // strings.
    for (const auto &[name, bytes] : seeds)
    {
        // Each seed runs its checks once before it is kept.
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        SbFuzz::WriteSeed(folder, name, bytes);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    // Static, because g_pIcons, g_pEngine and the engine's icon pointer go on being used after
    // this function has returned.
    static RaCGameEngine engine(nullptr);
    static LedgerIcons icons;
    g_pIcons = &icons;
    g_pEngine = &engine;
    // The inventory's weapon skill reaches the hot keys of the current input.
    g_RaGameCalls.pfnSetWeaponBlowSkill = [](int weaponType, int skill) {
        // The manager is a local of each run of LLVMFuzzerTestOneInput, so it is looked up at each
        // call instead of being captured.
        if (RaCHotKeyMgr *hotKeys = RaCHotKeyMgr::GetSingletonPtr())
            hotKeys->SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(weaponType), skill);
    };
    engine.SetIIconTexDB(&icons);
    AddTables();
    // With a seed folder the program only writes the seeds and exits. This has to follow the
    // engine, icon and table set-up, since MakeSeeds runs each seed through the checks.
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, size};
    // The hot keys are declared after the inventory they point at, so they are destroyed before
    // it.
    Inventory inventory;
    RaCItemLocker locker;
    HotKeys hotKeys;
    hotKeys.SetGameEngine(g_pEngine);
    hotKeys.SetInventory(&inventory);
    inventory.SetCreateTexture(in.Byte() & 1);
    SetZoneType(in.Byte() % 5);
    // Each round takes at least one byte, so the loop ends; the last operation may run partly on
    // the reader's zeros.
    while (in.size)
    {
        const int op = in.Byte() % 32;
        // The three declarators are evaluated from left to right, which fixes the order a, b, c
        // that Script::Op writes.
        const int a = in.Value(), b = in.Value(), c = in.Value();
        const int64_t n = in.Count();
        const int kinds[] = {1, 2, 3, 4, 5, 7, 105};
        // The cast keeps the index in range for negative values: -1 becomes 4294967295, whose
        // remainder by 7 is 3, so it picks kind 4.
        const int kind = kinds[static_cast<unsigned>(a) % 7];
        int slots[5];
        for (int &s : slots)
            s = in.Byte() % 3;
        switch (op)
        {
        case 0:
            inventory.AppendItem(kind, b, n, c, c, slots);
            break;
        case 1:
            inventory.DropItem(kind, b, n, c, c);
            break;
        case 2:
            inventory.AppendGlintItem(b, c, c, n, a & 1, slots);
            break;
        case 3:
            // The same c serves as both halves of the serial here and in the appends, so c = 5
            // means 0x0000000500000005 and a small c often hits an item that is held.
            inventory.EquipItem(a & 1, c, c);
            break;
        case 4:
            inventory.EquipItem2(a & 1, b, (c & 1) ? slots : nullptr);
            break;
        case 5:
            inventory.StripItem(a & 1, c, c);
            break;
        case 6:
            inventory.StripItem2(a & 1, b, (c & 1) ? slots : nullptr);
            break;
        case 7:
            if (RaITEMINFO *item = inventory.GetItemInfo(kind, b))
                inventory.DropItem(item);
            break;
        case 8:
            // The record passed in belongs to the inventory itself, so the append may grow the
            // very list that its argument lies in.
            if (RaITEMINFO *item = inventory.GetItemInfo(kind, b))
                inventory.AppendItem(item);
            break;
        case 9:
            inventory.AppendGlintEqualUseValue(inventory.GetItemInfo(105, b));
            break;
        case 10:
            inventory.SetMoney(n);
            break;
        case 11:
            inventory.AppendMoney(n);
            break;
        case 12:
            inventory.DropGlintItem(b, (c & 1) ? slots : nullptr);
            break;
        case 13:
            inventory.ClearEquipStatus();
            break;
        case 14:
            inventory.ChangeReinforceInfo(kind, c, c, slots);
            break;
        case 15: {
            RaITEMINFO *worn = nullptr;
            inventory.GetEquippedWeaponType(worn);
            GetHighRSEffect(slots);
            IsBelongingTradable(inventory.GetItemInfo(2, b));
            inventory.LoadCurrentWeaponBlow();
            break;
        }
        case 16:
            inventory.Finish();
            inventory.SetCreateTexture(a & 1);
            break;
        case 17:
            if (RaITEMINFO *item = inventory.GetItemInfo(kind, b))
                locker.AppendItem(item);
            break;
        case 18:
            if (RaITEMINFO *item = locker.GetItemInfo(kind, b))
                locker.DropItem(item);
            break;
        case 19:
            locker.AppendItem(kind == 1 ? inventory.GetItemInfo(1, 0) : inventory.GetItemInfo(kind, 0));
            break;
        case 20:
            // The locker's money is 32 bits wide, so the count is cut to its low half: 1 << 40
            // arrives as 0.
            locker.AppendMoney(static_cast<int32_t>(n));
            break;
        case 21:
            locker.DropMoney(static_cast<int32_t>(n));
            break;
        case 22:
            locker.AppendConsumable(b, static_cast<int32_t>(n));
            locker.DropEnchantItem(b, static_cast<int32_t>(n));
            break;
        case 24:
            hotKeys.SetItemHotKey(a, kind, inventory.GetItemInfo(kind, b));
            hotKeys.UseItemHotKey(c);
            break;
        case 25:
            hotKeys.ClearItemHotKey(a, kind, (c & 1) ? inventory.GetItemInfo(kind, b) : nullptr);
            hotKeys.GetItemHotKeyItem(b);
            break;
        case 26:
            hotKeys.SwapItemHotKeys(a, b);
            hotKeys.RemoveItemFromHotKeys(kind, inventory.GetItemInfo(kind, c));
            break;
        case 27: {
            int32_t kindList[12];
            int64_t refs[12];
            for (int i = 0; i < 12; ++i)
            {
                kindList[i] = kinds[in.Byte() % 7];
                refs[i] = in.Byte() < 128 ? in.Byte() % 8 : in.Int64();
            }
            // The count can be any 32-bit value while the arrays hold twelve entries, so this
            // relies on the manager refusing counts above its ten item hot keys.
            hotKeys.SetItemHotKeys(static_cast<int>(n), kindList, refs);
            // Of the small values only c = 0 detaches the inventory. The hot keys then work
            // without one until this case runs again with another c.
            hotKeys.SetInventory((c & 7) ? &inventory : nullptr);
            break;
        }
        case 28: {
            int32_t ids[12];
            for (int32_t &id : ids)
                id = in.Value();
            hotKeys.SetSkillHotKeys(a, static_cast<int>(n), b, ids);
            break;
        }
        case 29: {
            RaITEMINFO skill;
            skill.itemCate = (c & 1) ? 7 : c;
            skill.itemType = in.Value();
            hotKeys.SetSkillHotKey(a, b, (c & 2) ? nullptr : &skill);
            hotKeys.SwapSkillHotKeys(a, b, c);
            break;
        }
        case 30:
            hotKeys.ReplaceSkillHotKey(a, b);
            hotKeys.RemoveSkillFromPage(a, b);
            // The category may lie outside the enum's 0 to 4, which the manager has to ignore.
            hotKeys.SetWeaponBlowSkill(static_cast<RAWEAPON_TYPE>(c), b);
            break;
        case 31:
            hotKeys.SelectSkillSlot(a);
            hotKeys.GetSelectedSkillSlot();
            hotKeys.GetSkillHotKey(b, c);
            break;
        default:
            // Reached by operation 23 alone. Dropping before appending means that a repeat with
            // the same values first removes the belonging that the previous round added.
            locker.DropBelonging(b, c, c);
            locker.AppendBelonging(b, c, c, slots);
            break;
        }
        inventory.Check();
        hotKeys.Check();
        if (locker.GetMoney() < 0)
            __builtin_trap();
    }
    // Both containers are emptied before the ledger is read, since entries still held may rightly
    // have references.
    inventory.Finish();
    locker.Finish();
    // Keys stay in the map when their count returns to zero, so the counts are tested and not
    // whether the map is empty.
    for (const auto &[key, refs] : g_pIcons->m_Refs)
        if (refs != 0)
            __builtin_trap(); // a reference never given back
    g_pIcons->m_Refs.clear();
    return 0;
}
