/*
 * Gives item windows their shared lookups: which slot of a run a control id stands for, the own
 * inventory and the release of a dragged item. RaRunOf tries RaRunIndex on one run after another
 * and stops at the first that holds the id.
 */
#include "RaItemWindowParts.h"

#include "RaCFrameCommon.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCUIMgr.h"

#include <cstdio>

namespace
{
enum : int
{
    SLOT_INVENTORY = 1,
};

// Whether every hexadecimal digit of the id is a decimal one.
bool DecimalDigits(int32_t id)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(id));
    for (const char *c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}
} // namespace

int32_t RaRunIndex(int32_t id, int32_t first, int32_t count)
{
    if (!DecimalDigits(id))
        return -1;
    // Ids run on in decimal-looking digits: from first 0x19, id 0x20 gives 20 - 19 = 1, where
    // plain subtraction would give 7.
    const int32_t i = RaCFrameCommon::HexDigitsAsDecimal(id) - RaCFrameCommon::HexDigitsAsDecimal(first);
    return i >= 0 && i < count ? i : -1;
}

int RaRunOf(int32_t id, const int32_t *firsts, int runs, int32_t count, int *index)
{
    for (int run = 0; firsts && run < runs; ++run)
        if (const int32_t i = RaRunIndex(id, firsts[run], count); i >= 0)
        {
            if (index)
                *index = i;
            return run;
        }
    return -1;
}

RaCItemInventory *RaOwnInventory()
{
    RaCUIMgr *ui = RaCUIMgr::GetSingletonPtr();
    return ui ? const_cast<RaCItemInventory *>(
                    static_cast<const RaCItemInventory *>(ui->GetUIObjectSlotValue(SLOT_INVENTORY)))
              : nullptr;
}

void RaForgetDrag(const RaITEMINFO *item)
{
    // Another window's dragged item stays, because the pointers are compared first.
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr(); drag && drag->GetDragItem() == item)
        drag->SetDragItem(nullptr);
}
