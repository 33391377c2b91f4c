/*
 * Turns an item into a filled tooltip request: it sets the anchor and place, picks a tooltip frame
 * by the item's description kind and has that frame load its content. bShow is set only in the two
 * branches that found a tooltip kind; otherwise it stays as the caller made it.
 */
#include "RaEpisodeClearItemTip.h"

#include "RaCCustomFrame.h"
#include "RaCGameError1Frame.h"
#include "RaCToolTipMgr.h"
#include "RaITEMINFO.h"
#include "RaUICalls.h"

namespace
{
enum : int32_t
{
    DESC_SIDE = 15,
    DESC_CONTEXT = 16,
    LAYOUT_STONES = 9,
    STATUS_LAYOUT_OF_STONES = 10,
    LAYOUT_ITEM = 12,
};
} // namespace

void RaShowEpisodeClearItemTip(RaCFrameCommon *frame, RaSToolTipRequest *request, const RaITEMINFO &item, int32_t x,
                               int32_t y, bool itemTipOnly)
{
    request->pAnchor = static_cast<MIBase2D *>(frame);
    request->nPlacement = RaCToolTipMgr::PLACE_ABSOLUTE;
    request->nDelayMs = 0;
    request->ptOffset = {x, y};
    const int layout = itemTipOnly ? LAYOUT_ITEM : UICallRaCItemDescDataGetItemDescKind(&item);
    if (layout >= 1 && layout <= LAYOUT_STONES)
    {
        // Set before ShowStatus, which is given only a layout and a place and not the item.
        UICallRaCItemDescDataSetItemDescData(&item, layout, DESC_SIDE, DESC_CONTEXT);
        RaCFrameCommon *status = RaFindRootFrame(frame, "RaCGameItemCommonStatusDescFrame");
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(status);
        // Kind 9 is shown as layout 10, while 1 to 8 pass through unchanged.
        UICallRaCGameItemCommonStatusDescFrameShowStatus(
            status, layout == LAYOUT_STONES ? STATUS_LAYOUT_OF_STONES : layout, x, y);
        request->bShow = true;
    }
    else if (layout == LAYOUT_ITEM)
    {
        RaCFrameCommon *desc = RaFindRootFrame(frame, "RaCGameItemDescFrame");
        request->pToolTip = dynamic_cast<RaCCustomToolTip *>(desc);
        UICallRaCGameItemDescFrameShowItemDesc(desc, &item, 0, 0.0f);
        request->bShow = true;
    }
}
