/*
 * Runs the window in which one premium item is given up to renew another. SetItem stores the item
 * to renew and empties the choice, Offer checks and stores the item to give up, Refresh shows it
 * and enables OK, and OK sends both to the server. The two items are held as optional copies, so
 * they outlast changes to the inventory's records. SetItem has to come before Show(true): Show
 * sets the game details only while an item to renew is held, and the hiding that follows empties
 * both copies.
 */
#include "RaCGameGlintUseReqFrame.h"

#include "RaCFrameRoot.h"
#include "RaCGameError1Frame.h"
#include "RaCGameConfigMgr.h"
#include "RaCGameInvenFrame.h"
#include "RaCItemDragMgr.h"
#include "RaCItemInventory.h"
#include "RaCLocaleString.h"
#include "RaCRenderStatic.h"
#include "RaCSvrRequestSender.h"
#include "RaCCustomFrame.h"
#include "RaCToolTipMgr.h"
#include "RaCUIMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "RaItemWindowParts.h"
#include "RaUICalls.h"
#include "RaUISounds.h"
#include "RaWindowParts.h"

#include "KoLogger3.h"
#include "MButton.h"
#include "MClassRecord.h"
#include "MEditBox.h"

#include <algorithm>

using namespace RaWindowCodes;

namespace
{
MObject *CreateGlintUseReqFrame()
{
    return new RaCGameGlintUseReqFrame;
}

enum : int32_t
{
    KIND_PREMIUM = 105,
    FIRST_TEXT = 0,
    SECOND_TEXT = 1,
    RED = 0xFF0000,
    DETAIL_7 = 7,
    DETAIL_8 = 8,
    SHOP_LIKE_WINDOW = 3,
};

// Tells the player in the chat that an item is not accepted; while the chat entry is empty the
// refusal stays silent.
void Refuse()
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(
            GetLocaleStringEx(RaCGameGlintUseReqFrame::TEXT_REFUSED, nullptr, LINE_BREAKS, SECOND_TEXT).c_str(), RED);
}
} // namespace

MClassRecord RaCGameGlintUseReqFrame::s_Class("RaCGameGlintUseReqFrame", &RaCFrameCommon::s_Class,
                                              CreateGlintUseReqFrame, 0x2081210, MClassRecord::REGISTER_LATER);

RaCGameGlintUseReqFrame::RaCGameGlintUseReqFrame()
    : m_pIcon(nullptr), m_pOk(nullptr), m_pCancel(nullptr), m_pTitle(nullptr), m_pText(nullptr)
{
}

const MClassRecord *RaCGameGlintUseReqFrame::GetRuntimeClass() const
{
    return &s_Class;
}

RaCItemInventory *RaCGameGlintUseReqFrame::Inventory() const
{
    return RaOwnInventory();
}

void RaCGameGlintUseReqFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    // Cleared before the search so that a repeated InitFrame keeps no pointer from an earlier run;
    // a child the page lacks stays null, which the other methods test for.
    m_pIcon = nullptr;
    m_pOk = m_pCancel = nullptr;
    m_pTitle = m_pText = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        const int32_t id = child->GetControlID();
        if (auto *icon = RaControlAs<RaCRenderStatic>(child))
        {
            m_pIcon = icon;
            icon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
        }
        else if (auto *button = RaControlAs<MButton>(child))
        {
            if (id == ID_OK)
                m_pOk = button;
            else if (id == ID_CANCEL)
                m_pCancel = button;
        }
        else if (auto *box = RaControlAs<MEditBox>(child))
        {
            if (id == ID_TITLE)
                m_pTitle = box;
            else if (id == ID_TEXT)
                m_pText = box;
        }
    }
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // Half the screen minus half the window: on 1024 by 768, a window of 300 by 200 goes to (512 -
    // 150, 384 - 100) = (362, 284).
    const POINT position = {static_cast<int32_t>(width / 2) - (rect.right - rect.left) / 2,
                            static_cast<int32_t>(height / 2) - (rect.bottom - rect.top) / 2};
    SetPosition(&position);
    // Hidden from the page's load on: it shows only with an item to renew.
    Show(false);
}

// Null empties the item to renew, after which Show leaves the details alone and OK sends nothing.
// The icon and the OK button follow the emptied choice once Refresh runs.
void RaCGameGlintUseReqFrame::SetItem(const RaITEMINFO *item)
{
    if (item)
        m_Renewed = *item;
    else
        m_Renewed.reset();
    m_Chosen.reset();
    if (m_pTitle)
        m_pTitle->SetText(GetLocaleStringEx(TEXT_WINDOW, nullptr, LINE_BREAKS, FIRST_TEXT).c_str());
    if (m_pText)
        m_pText->SetText(GetLocaleStringEx(TEXT_WINDOW, nullptr, LINE_BREAKS, SECOND_TEXT).c_str());
}

// A refused item leaves an earlier choice in place. Items are compared by serial, since several
// may share category and type. A null item or a missing inventory ends the call without a message.
void RaCGameGlintUseReqFrame::Offer(const RaITEMINFO *item)
{
    if (!item)
        return;
    if (item->itemCate != KIND_PREMIUM || (m_Renewed && m_Renewed->itemSN == item->itemSN))
    {
        Refuse();
        return;
    }
    RaCItemInventory *inventory = Inventory();
    if (!inventory)
        return;
    const RaCItemInventory::ItemList *equalUse = inventory->GetGlintEqualUseValueList();
    // A null list counts as an empty one, so the item is refused.
    const bool listed = equalUse && std::any_of(equalUse->begin(), equalUse->end(), [item](const RaITEMINFO &entry) {
                            return entry.itemSN == item->itemSN;
                        });
    if (!listed)
    {
        Refuse();
        return;
    }
    m_Chosen = *item;
    Refresh();
}

void RaCGameGlintUseReqFrame::Close()
{
    PlayUISound(UI_SOUND_CANCEL);
    Show(false);
}

void RaCGameGlintUseReqFrame::Refresh()
{
    // Category and type 0 empty the icon when nothing is chosen; OK is enabled by the same test,
    // so the button and the icon agree.
    if (m_pIcon)
    {
        if (m_Chosen)
            m_pIcon->m_IconHolder.UpdateIconHolder(m_Chosen->itemCate, m_Chosen->itemType, 0, 0, 0, 0);
        else
            m_pIcon->m_IconHolder.UpdateIconHolder(0, 0, 0, 0, 0, 0);
    }
    if (m_pOk)
        m_pOk->Enable(m_Chosen.has_value());
    BringToFront();
}

bool RaCGameGlintUseReqFrame::OnLButtonUp(const POINT *pt)
{
    if (RaCItemDragMgr *drag = RaCItemDragMgr::GetSingletonPtr(); drag && pt)
    {
        const RaITEMINFO *dragged = drag->GetDragItem();
        // Copied before the drag is ended below, because the pointer belongs to the drag manager.
        // From here on the pointer is merely tested for null, and Offer gets the copy.
        const RaITEMINFO copy = dragged ? *dragged : RaITEMINFO();
        const IDM_STATE state = drag->GetState();
        // A release on this window ends the drag even when it misses the drop area. Both bounds
        // count as inside: (250, 130) is a hit, (251, 130) is not. A drag begun on an equipment
        // slot has another state and is not offered.
        drag->SetDragItem(nullptr);
        if (dragged && pt->x >= 0 && pt->x <= DROP_RIGHT && pt->y >= 0 && pt->y <= DROP_BOTTOM &&
            state == IDM_STATE_INVENTORY)
            Offer(&copy);
    }
    return MFrame::OnLButtonUp(pt);
}

void RaCGameGlintUseReqFrame::PrepareToolTip(MIBase2D *control, RaSToolTipRequest *request)
{
    // The icon alone has a tooltip here, and just while a premium item is chosen; otherwise the
    // request is left as it came.
    if (!control || !request || !m_pIcon || control != static_cast<MIBase2D *>(m_pIcon) || !m_Chosen ||
        m_Chosen->itemCate != KIND_PREMIUM)
        return;
    const RaITEMINFO &item = *m_Chosen;
    const int kind = UICallRaCItemDescDataGetItemDescKind(&item);
    UICallRaCItemDescDataSetItemDescData(&item, kind, STONE_TOOLTIP_SIDE, DESC_CONTEXT);
    RaCFrameCommon *status = RaFindRootFrame(this, "RaCGameItemCommonStatusDescFrame");
    RECT statusRect = {};
    if (status)
        status->GetRect(&statusRect);
    RECT own = {};
    GetRect(&own);
    // Puts the tooltip left of the window and a little above its top: with the window at (400,
    // 300) and a description 200 wide, the point is (200, 250). Without the description window its
    // width counts as 0.
    const POINT at = {own.left - (statusRect.right - statusRect.left), own.top - TOOLTIP_ABOVE};
    request->pToolTip = dynamic_cast<RaCCustomToolTip *>(status);
    request->pAnchor = this;
    request->nPlacement = TOOLTIP_PLACEMENT;
    request->ptOffset = at;
    UICallRaCGameItemCommonStatusDescFrameShowStatus(status, kind, at.x, at.y);
    request->bShow = true;
}

bool RaCGameGlintUseReqFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_OK)
        {
            // Both are copied before Show(false), which empties the members.
            const std::optional<RaITEMINFO> kept = m_Renewed;
            const std::optional<RaITEMINFO> given = m_Chosen;
            Show(false);
            if (kept && given)
            {
                // Both are found again: either may have left the inventory while the window was open.
                RaCItemInventory *inventory = Inventory();
                const RaITEMINFO *renewed = FindInventoryItem(inventory, &*kept);
                const RaITEMINFO *chosen = FindInventoryItem(inventory, &*given);
                if (!renewed || !chosen)
                {
                    g_Log.PrintErrTag(__FILE__, __LINE__);
                    // When both items are gone the message names the one to renew, since that one
                    // is tested first.
                    g_Log.Print("RaCGameGlintUseReqFrame: the item %s left the inventory; the renewal is not sent\n",
                                renewed ? "to give up" : "to renew");
                }
                else if (RaCSvrRequestSender *requests = RaCSvrRequestSender::GetSingletonPtr())
                {
                    PlayUISound(UI_SOUND_OK);
                    requests->SendRenewGlintBeItemReq(*renewed, *chosen);
                }
            }
        }
        else if (id == ID_CANCEL)
            Close();
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

void RaCGameGlintUseReqFrame::Show(bool show)
{
    // Only a renewal in progress owns the details and the inventory's greying: the screens show
    // and hide their windows without one (the page's load, mode switches), and those leave the
    // details to whichever window set them.
    if (m_Renewed && show != IsVisible())
    {
        // Reached only when the visibility changes, so a repeated Show(true) or Show(false) does
        // not write the details again.
        SetGameDetail(DETAIL_8, show ? 1 : 0);
        SetGameDetail(DETAIL_7, show ? SHOP_LIKE_WINDOW : 0);
        if (!show)
        {
            if (auto *inventory = dynamic_cast<RaCGameInvenFrame *>(RaFindRootFrame(this, "RaCGameInvenFrame")))
            {
                // The flag is cleared before BringToFront, which refills the icons and so draws
                // them without the greying.
                inventory->SetEqualUseHighlight(0);
                inventory->BringToFront();
            }
            // With the item to renew gone, a later Show without a new SetItem leaves the details
            // alone.
            m_Renewed.reset();
            m_Chosen.reset();
        }
    }
    // Comes last, because the test above compares the wish with the visibility before the change.
    RaCFrameCommon::Show(show);
}

// Points into the window's own copy: it holds until the next SetItem or until the window hides,
// and is null while no renewal is in progress.
const RaITEMINFO *RaCGameGlintUseReqFrame::GetItemToRenew() const
{
    return m_Renewed ? &*m_Renewed : nullptr;
}

const RaITEMINFO *RaCGameGlintUseReqFrame::GetChosenItem() const
{
    return m_Chosen ? &*m_Chosen : nullptr;
}
