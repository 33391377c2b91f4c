/*
 * Maps control ids to slot indexes and fills tooltip requests for items. The run functions rest on
 * slot ids being written with decimal digits only; the tooltip function chooses between two
 * windows, found under the frame root by class name.
 */
#include "RaItemWindowParts.h"

#include "RaCFrameCommon.h"
#include "RaCGameError1Frame.h"
#include "RaCGameItemCommonStatusDescFrame.h"
#include "RaCGameItemDescFrame.h"
#include "RaCItemDescData.h"
#include "RaCToolTipMgr.h"
#include "RaITEMINFO.h"

#include <cstdio>

namespace
{
enum : int32_t
{
    DESC_CONTEXT = 16,
    PLACE_AT = 255,
};

// Whether every hexadecimal digit of the id is a decimal one.
bool DecimalDigits(int32_t id)
{
    // Thirty-two bits print as at most eight hexadecimal digits, so the buffer has room to spare.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(id));
    for (const char *c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}
} // namespace

// With first 0x108, the id 0x110 reads as 110 and gives index 2, though the two differ by 8 as
// plain numbers; 0x10a is refused for its letter digit.
int32_t RaRunIndex(int32_t id, int32_t first, int32_t count)
{
    if (!DecimalDigits(id))
        return -1;
    const int32_t i = RaCFrameCommon::HexDigitsAsDecimal(id) - RaCFrameCommon::HexDigitsAsDecimal(first);
    return i >= 0 && i < count ? i : -1;
}

// The first run that fits wins. The index is written only on a hit, so a caller must not read it
// after -1; null firsts also give -1.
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

bool RaFillItemToolTip(RaCFrameCommon *window, const RaITEMINFO *item, int side, int32_t x, int32_t y,
                       RaSToolTipRequest *request)
{
    if (!window || !item || !request)
        return false;
    const int kind = RaCItemDescData::GetItemDescKind(item);
    if (kind >= 1 && kind <= 9)
    {
        auto *status = dynamic_cast<RaCGameItemCommonStatusDescFrame *>(
            RaFindRootFrame(window, "RaCGameItemCommonStatusDescFrame"));
        if (!status || !g_pItemDescData)
            return false;
        g_pItemDescData->SetItemDescData(item, kind, side, DESC_CONTEXT);
        status->ShowStatus(kind == 9 ? 10 : kind, x, y);
        request->pToolTip = status;
    }
    else if (kind == 12)
    {
        auto *desc = dynamic_cast<RaCGameItemDescFrame *>(RaFindRootFrame(window, "RaCGameItemDescFrame"));
        if (!desc)
            return false;
        desc->ShowItemDesc(item, 0, 0.0f);
        request->pToolTip = desc;
    }
    else
        return false;
    request->pAnchor = window;
    request->nPlacement = PLACE_AT;
    request->ptOffset = {x, y};
    request->bShow = true;
    return true;
}
