// The item descriptions' entries of the UI core's call table: the one description record the
// in-game control makes and clears, and an item's name and description by its wire reference.
#include "RaCItemDescData.h"
#include "RaCItemDescText.h"
#include "RaItemRef.h"
#include "RaUICallFills.h"

#include "KoStr.h"

#include <cstring>

namespace
{
// An ITEM_REF_EX's name and description; a reference that does not convert gives empty texts.
void NameAndDescOfRef(const void *ref, KoStr *name, KoStr *desc)
{
    char nameText[RA_ITEM_NAME_BYTES] = {};
    char descText[RA_ITEM_DESC_BYTES] = {};
    RaITEMINFO item;
    SBMSG::ITEM_REF_EX wire;
    if (ref)
    {
        std::memcpy(&wire, ref, sizeof wire);
        if (ItemRefExToItemInfo(wire, item))
            GetItemNameAndDesc(&item, nameText, descText);
    }
    if (name)
        *name = nameText;
    if (desc)
        *desc = descText;
}
} // namespace

void FillItemDescCalls(RaUICALLS &calls)
{
    calls.pfnRaCItemDescDataCreate = []() -> void * {
        auto *data = new RaCItemDescData;
        data->Init(nullptr);
        return data;
    };
    calls.pfnRaCItemDescDataDelete = [](void *data) { delete static_cast<RaCItemDescData *>(data); };
    calls.pfnRaCItemDescDataClear = [] {
        if (g_pItemDescData)
            g_pItemDescData->Reset();
    };
    calls.pfnRaCItemDescDataHasStone = [] { return g_pItemDescData ? g_pItemDescData->HasStone() : 0; };
    calls.pfnRaCItemDescTextGetItemNameAndDesc = &NameAndDescOfRef;
}
