// The UI fuzz target's case of the premium shop state: random product lists and history records (the
// server's records, byte for byte) through the manager's setters, the own avatar's effects in use,
// then cell queries of the four premium shop lists with random windows, rows and columns.
#include "RAUSINGBIEFFECTINFO.h"
#include "RaCGlintItemShopGlintHandleList.h"
#include "RaCGlintItemShopMgr.h"
#include "RaCGlintItemShopPurchaseList.h"
#include "RaCGlintItemShopTakePresentList.h"
#include "RaCGlintItemShopUsingItemList.h"
#include "RaCGlintProductDB.h"
#include "RaCItemDB.h"
#include "RaCObject.h"
#include "RaCServerTime.h"
#include "RaUIFuzzReader.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaUIFuzzCase.h"
#include "SBMSGPlainRecords.h"
#include "SbTableWriter.h"
#include "TestSupport/RaTestEngine.h"
#include "WQMsgList.h"

#include "DecryptManager.h"
#include "KoArray.h"
#include "MString.h"

#include <cstring>
#include <string>

namespace
{
// A small number most of the time, so that windows meet the lists; sometimes any value.
int32_t Small(RaUIFuzzReader &in)
{
    // Bytes below 0xF0 give (b & 31) - 4, a value from -4 to 27: 0x25 gives 1 and 0x02 gives -2.
    // The sixteen bytes from 0xF0 up make it read a whole integer from the input instead, so a
    // call to this function takes a varying number of bytes.
    const uint8_t b = in.Byte();
    return b < 0xF0 ? (b & 31) - 4 : in.Int();
}

// The list the hooked game call returns in GlintShopCase. It stands at namespace scope so that the
// hook, a lambda without captures, can reach it, and it therefore outlives a single run.
KoArray<RAUSINGBIEFFECTINFO> s_Effects(8, 4);

// A product table and an effect table of a few rows, loaded once.
void LoadTables()
{
    // The tables go into global databases, so they are filled by the first run and shared by the
    // later ones.
    static bool loaded = false;
    if (loaded)
        return;
    // Set before the loads, so a load that fails is not tried again on the next input.
    loaded = true;
    SbTableWriter products, categories, effects;
    for (int id = 0; id < 6; ++id)
    {
        // Column order and types form the row layout the product loader reads, so a change there
        // has to be made here too. The ids 0 to 5 lie inside the usual range of Small, so lookups
        // both hit and miss.
        products.AddInt(id).AddCharString("c").AddWordString(u"\uAC00\uAC01 name").AddWordString(u"d");
        products.AddWordString(u"s").AddInt(0).AddInt(0).AddInt(id).EndRow();
        // An even id gets the categories 4, 5, 6, 6 and 9, an odd one 5, 6, 7, 7 and 10. The
        // repeated number puts the same product and category pair into the table twice.
        for (int category : {4, 5, 6, 6, 9})
            categories.AddInt(id).AddInt(category + id % 2).EndRow();
        effects.AddInt(id).AddWordString(u"effect").EndRow();
    }
    // Turns the written rows into a readable buffer and passes it on only if the reader accepts
    // it. The plain bytes stay in a local string, which keeps them alive until the loader has
    // returned.
    const auto load = [](const SbTableWriter &rows, auto &&into) {
        const std::string plain = rows.GetPlain();
        DecryptManager bytes;
        if (bytes.ReadPlainData(plain.data(), static_cast<uint32_t>(plain.size())))
            into(bytes);
    };
    load(products, [](DecryptManager &b) { g_RaCGlintProductDB.LoadRows(RaCGlintProductDB::TABLE_PRODUCTS, b, "p"); });
    load(categories,
         [](DecryptManager &b) { g_RaCGlintProductDB.LoadRows(RaCGlintProductDB::TABLE_CATEGORIES, b, "c"); });
    load(effects, [](DecryptManager &b) { g_RaCItemDB.LoadRows(RaCItemDB::TABLE_GLINT_EFFECT, b, "e"); });
}

void Ask(MListBox &list, RaUIFuzzReader &in)
{
    // The text starts out filled, so the query meets a string with content and not an empty one.
    MString text = "kit";
    uint32_t colour = 0;
    list.GetCellText(Small(in), Small(in), &text, &colour);
}

// Sets up the tables, an own avatar and the effect hook, then lets the input drive the shop
// manager and its four lists: one byte picks a step and the step reads its own arguments, until
// the input runs out. Setters and queries mix freely, so a list may be asked before its data came
// or after it went. The order of the reads is the input format; changing it gives saved inputs
// another meaning.
void GlintShopCase(const uint8_t *data, size_t size)
{
    LoadTables();
    RaUIFuzzReader in(data, size);
    RaTestEngine engine;
    SetGameDetail(0, engine.Add(new RaCObject));
    // The whole call table is copied, so restoring it at the end undoes the hook whatever the
    // entry held before.
    const RaGAMECALLS saved = g_RaGameCalls;
    g_RaGameCalls.pfnGetUsingGlintEffectList = [](QxIObject *) { return &s_Effects; };
    // Drops the effects an earlier input left behind, so that a result depends on the present
    // input alone.
    s_Effects.Clear();
    RaCServerTime clock;
    {
        // The inner scope ends before the hook and the avatar are taken back. The lists are
        // declared after the manager and so are destroyed before it.
        RaCGlintItemShopMgr shop;
        RaCGlintItemShopGlintHandleList glint;
        RaCGlintItemShopTakePresentList presents;
        RaCGlintItemShopUsingItemList using_;
        RaCGlintItemShopPurchaseList purchase;
        while (in.More())
        {
            // Remainders 0 to 18 have a case of their own; 19 falls to the default and clears the
            // histories.
            switch (in.Byte() % 20)
            {
            case 0: {
                WQMsgList<SBMSG::GLINT_PRODUCT> list;
                // A count of 0 is possible, so the setter also gets an empty list.
                list.resize(in.Byte() % 8);
                for (SBMSG::GLINT_PRODUCT &p : list)
                {
                    p = in.Record<SBMSG::GLINT_PRODUCT>();
                    // A raw record would hardly ever name a product of the table, so the id is
                    // replaced by a small one after the record is read.
                    p.productID = Small(in);
                }
                shop.SetProductList(list);
                break;
            }
            case 1: {
                WQMsgList<SBMSG::GLINT_PRODUCT_PRESENT_BOX> list;
                list.resize(in.Byte() % 4);
                for (auto &r : list)
                    r = in.Record<SBMSG::GLINT_PRODUCT_PRESENT_BOX>();
                shop.SetNewPresents(list);
                break;
            }
            case 2:
                shop.AddNewPresent(in.Record<SBMSG::GLINT_PRODUCT_PRESENT_BOX>());
                break;
            case 3: {
                WQMsgList<SBMSG::GLINT_PRODUCT_HISTORY> list;
                list.resize(in.Byte() % 4);
                for (auto &r : list)
                    r = in.Record<SBMSG::GLINT_PRODUCT_HISTORY>();
                // The second argument is not held to valid kinds; it may be negative or large.
                shop.SetPresentHistory(list, Small(in));
                break;
            }
            case 4:
                shop.AddPresentHistory(in.Record<SBMSG::GLINT_PRODUCT_HISTORY>(), Small(in), Small(in));
                break;
            case 5: {
                WQMsgList<SBMSG::GLINT_TEASE_HISTORY> list;
                list.resize(in.Byte() % 32);
                for (auto &r : list)
                    r = in.Record<SBMSG::GLINT_TEASE_HISTORY>();
                shop.SetTeaseHistory(list);
                break;
            }
            case 6:
                shop.AddTeaseHistory(in.Record<SBMSG::GLINT_TEASE_HISTORY>());
                break;
            case 7: {
                WQMsgList<SBMSG::GLINT_HISTORY> list;
                list.resize(in.Byte() % 4);
                for (auto &r : list)
                    r = in.Record<SBMSG::GLINT_HISTORY>();
                shop.SetGlintHistory(list);
                break;
            }
            case 8:
                shop.AddGlintHistory(in.Record<SBMSG::GLINT_HISTORY>(), Small(in));
                break;
            case 9:
                shop.OpenPresent(Small(in));
                break;
            case 10: {
                // Read once and used for both the new present and the present history, while the
                // tease and the last argument get numbers of their own.
                const int32_t id = Small(in);
                shop.RemoveNewPresent(id);
                shop.RemoveTease(Small(in));
                shop.RemovePresentHistory(id, Small(in));
                break;
            }
            case 11: {
                // The record is read before the choice is made, so a removal uses up the same
                // bytes as an addition.
                RAUSINGBIEFFECTINFO effect = in.Record<RAUSINGBIEFFECTINFO>();
                if (in.Byte() & 1)
                    s_Effects.Add(effect);
                else
                    s_Effects.Remove(Small(in));
                break;
            }
            case 12:
                glint.SetPage(Small(in), Small(in));
                break;
            case 13:
                presents.SetPage(Small(in), Small(in));
                presents.SetSource(Small(in));
                break;
            case 14:
                using_.SetPage(Small(in), Small(in));
                break;
            case 15: {
                const std::string text = std::to_string(in.Int());
                purchase.AddRow(text.c_str(), "", nullptr, in.Int());
                // Just one byte value in 256 empties the list, so it can grow over many steps
                // before it is cleared.
                if (in.Byte() == 0)
                    purchase.Clear();
                break;
            }
            case 16:
                Ask(glint, in);
                Ask(presents, in);
                Ask(using_, in);
                Ask(purchase, in);
                break;
            case 17:
                // The results are dropped; the calls matter for what they read. The price is
                // widened to 64 bits before its shift by 0 to 31, so 3 shifted by 31 becomes
                // 6442450944 and does not overflow.
                shop.FindProduct(Small(in));
                shop.GetProductList(Small(in));
                (void)RaCGlintItemShopMgr::FormatDate(in.Int());
                (void)RaCGlintItemShopMgr::FormatPrice(Small(in), int64_t{in.Int()} << (in.Byte() % 32));
                break;
            case 18: {
                int32_t flags[7];
                for (int32_t &f : flags)
                    f = in.Byte() & 1;
                shop.SetEntryFlags(flags);
                shop.IsListLoaded(Small(in));
                break;
            }
            default:
                shop.ClearHistories();
                break;
            }
        }
        // Every cell of the lists' windows once more.
        for (int32_t row = -1; row < 6; ++row)
            for (int32_t column = -1; column < 5; ++column)
                for (MListBox *list : std::initializer_list<MListBox *>{&glint, &presents, &using_, &purchase})
                {
                    // Rows -1 to 5 and columns -1 to 4 include a negative index on both axes.
                    // Every query gets a fresh text, so nothing carries over from the cell before.
                    MString text = "kit";
                    uint32_t colour = 0;
                    list->GetCellText(row, column, &text, &colour);
                }
    }
    // Both globals go back before the engine, which holds the avatar object, is destroyed at the
    // end of the function.
    g_RaGameCalls = saved;
    SetGameDetail(0, 0);
}

RaUIFuzzCase s_Case(RAUI_FUZZ_GLINT_SHOP, "GlintShop", &GlintShopCase);
} // namespace
