// The item descriptions' entries of the UI core's call table: the one description record the
// in-game control makes and clears and the tooltips read, an item's name and description by its wire
// reference, the item tooltip the quest window and the minimap show, and the skill tooltip the quick
// slots and the status window describe skills through.
#include "RaCGameItemDescFrame.h"
#include "RaCGameSkillItemDescFrame.h"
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
    calls.pfnRaCItemDescDataGetItemDescKind = &RaCItemDescData::GetItemDescKind;
    calls.pfnRaCItemDescDataSetItemDescData = [](const RaITEMINFO *item, int layout, int side, int context) {
        if (g_pItemDescData)
            g_pItemDescData->SetItemDescData(item, layout, side, context);
    };
    calls.pfnRaCGameItemDescFrameShowItemDesc =
        &OnFrame<RaCGameItemDescFrame, &RaCGameItemDescFrame::ShowItemDesc, const RaITEMINFO *, int, float>;
    // The minimap's reward icon: a name and a description instead of an item.
    calls.pfnRaCGameItemDescFrameShowNamedDesc =
        &OnFrame<RaCGameItemDescFrame, &RaCGameItemDescFrame::ShowNamedDesc, const char *, const char *, int, int>;
    calls.pfnRaCGameSkillItemDescFrameSetSkill =
        &OnFrame<RaCGameSkillItemDescFrame, &RaCGameSkillItemDescFrame::SetSkill, int>;
    calls.pfnRaCGameSkillItemDescFrameSetCommonSkill =
        &OnFrame<RaCGameSkillItemDescFrame, &RaCGameSkillItemDescFrame::SetCommonSkill, int>;
}
