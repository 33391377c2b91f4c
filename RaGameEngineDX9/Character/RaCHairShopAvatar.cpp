/*
 * Builds and drops a dressed copy of the player's character on request. A show message leads to
 * LoadAllModels(), which reads the published slots through g_RaGameCalls, copies looks and worn
 * items into this object and hands the base class one type and one glint flag per equipment slot.
 * A hair candidate goes straight to the renderer and is not stored in m_AvatarInfo.
 */
#include "RaCHairShopAvatar.h"
#include "VaRenderMessages.h"

#include "RaGameCalls.h"

#include "KoLogger3.h"

const KoCRTClass RaCHairShopAvatar::rtClass = {"RaCHairShopAvatar", 32, static_cast<int32_t>(sizeof(RaCHairShopAvatar)),
                                               &RaCAvatar::rtClass};

namespace
{
enum
{
    MSG_SHOW = 91,
    MSG_PREVIEW_HAIR = 356,
    // The UI object slots the player's own avatar publishes.
    SLOT_INVENTORY = 1,
    SLOT_GENDER = 3,
    SLOT_DISP_INFO = 6
};

// A hook that is not installed reads as 0, which LoadAllModels() takes for no character, as it
// accepts only genders 1 and 2.
int PublishedInt(int slot)
{
    return g_RaGameCalls.pfnGetUIObjectSlot ? g_RaGameCalls.pfnGetUIObjectSlot(slot) : 0;
}

const void *Published(int slot)
{
    return g_RaGameCalls.pfnGetUIObjectSlotValue ? g_RaGameCalls.pfnGetUIObjectSlotValue(slot) : nullptr;
}
} // namespace

RaCHairShopAvatar::RaCHairShopAvatar() = default;

RaCHairShopAvatar::~RaCHairShopAvatar() = default;

const KoCRTClass *RaCHairShopAvatar::GetRTClass() const
{
    return &rtClass;
}

int RaCHairShopAvatar::GetClassType()
{
    return 32;
}

int RaCHairShopAvatar::Init()
{
    // The base runs first so that the two flags set below stand. Inactive is the state from which
    // the first show message counts as a change.
    const int result = RaCAvatar::Init();
    m_bAlwaysInView = 1;
    m_bActive = 0;
    return result;
}

void RaCHairShopAvatar::Init(void *)
{
}

void RaCHairShopAvatar::Finish()
{
    RaCAvatar::Finish();
}

void RaCHairShopAvatar::Action(float elapsedSeconds)
{
    m_fMotionClock += elapsedSeconds;
}

void RaCHairShopAvatar::UnloadModel(int clearEffects)
{
    RaCAvatar::UnloadModel(clearEffects);
    m_AvatarInfo.nHairType = 0;
}

void RaCHairShopAvatar::LoadAllModels()
{
    if (m_bModelLoaded)
        return;
    const int gender = PublishedInt(SLOT_GENDER);
    if (gender != 1 && gender != 2)
    {
        // No player's avatar has published its records: there is nothing to preview.
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("[RaCHairShopAvatar::LoadAllModels] no character to preview (gender %d)\n", gender);
        g_Log.LineSkip(1);
        return;
    }
    if (const auto *looks = static_cast<const RaAVATARINFO *>(Published(SLOT_DISP_INFO)))
    {
        m_AvatarInfo.nFaceType = looks->nFaceType;
        m_AvatarInfo.nSkinType = looks->nSkinType;
    }
    m_AvatarInfo.nHairType = 0;

    // Both arrays are indexed by equipment slot and start at zero, so an empty slot passes type 0
    // and no glint.
    int types[RA_EQUIP_SLOT_COUNT] = {};
    int premium[RA_EQUIP_SLOT_COUNT] = {};
    // The slots are only read; the inventory hands them out without const.
    auto *worn = const_cast<RaCItemInventory *>(static_cast<const RaCItemInventory *>(Published(SLOT_INVENTORY)));
    const RaEQUIPITEMINFO *slots = worn ? worn->GetEquipSlotList() : nullptr;
    for (int i = 0; slots && i < RA_EQUIP_SLOT_COUNT; ++i)
    {
        const RaITEMINFO *item = slots[i].pItemInfo;
        if (!item)
            continue;
        types[i] = item->itemType;
        premium[i] = slots[i].bGlint ? 1 : 0;
        // The item also goes into the preview's own inventory, with -1 in place of the player's
        // values; glinting items need the separate call.
        if (premium[i])
            m_Inventory.AppendGlintItem(item->itemType, -1, -1, 1, 1, item->stoneSlot);
        else
            m_Inventory.AppendBelonging(item->itemType, -1, -1, item->stoneSlot);
    }
    // The batch opened with 1 must be closed with 0 after the load. The early returns all lie
    // above it, so none leaves it open.
    SendMsgToRdr(RDR_BATCH, 1, 0, 0);
    RaCAvatar::LoadAllModels(gender, types, premium, 0, 0);
    SendMsgToRdr(RDR_BATCH, 0, 0, 0);
}

DWORD_PTR RaCHairShopAvatar::MessageProc(int sender, int msg, int param, DWORD_PTR value1, DWORD_PTR value2)
{
    switch (msg)
    {
    case MSG_SHOW:
        // Repeating the current value does nothing, so the model and inventory are not built
        // twice.
        if (param == m_bActive)
            return 0;
        m_bActive = param;
        if (param != 0)
            LoadAllModels();
        else
            ClearInfo();
        return 0;
    case MSG_PREVIEW_HAIR:
        SendMsgToRdr(RDR_PREVIEW_HAIR, param, 0, 0);
        return 0;
    default:
        return RaCAvatar::MessageProc(sender, msg, param, value1, value2);
    }
}
