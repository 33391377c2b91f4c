/*
 * Turns an item reference into a centred result window with an icon, a name and an amount line.
 * InitFrame must run first, because it finds the icon child without which ShowResult does nothing.
 * ShowResult converts the reference into m_ResultItem, from which GetName and Refresh derive both
 * texts. The close button gives the icon's textures back and hides the window, but leaves the item
 * stored.
 */
#include "RaCGameRandomBoxFrame.h"

#include "RaCGameConfigMgr.h"
#include "RaCItemDescText.h"
#include "RaCLocaleString.h"
#include "RaCRenderItemDesc.h"
#include "RaCUIMarker.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaItemRef.h"
#include "RaTextArgs.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

using namespace RaWindowCodes;

namespace
{
MObject *CreateRandomBoxFrame()
{
    return new RaCGameRandomBoxFrame;
}

enum : int32_t
{
    KIND_MONEY = 1,
    KIND_BELONGING = 2,
    KIND_CONSUMABLE = 3,
    KIND_ENCHANT = 5,
    KIND_PREMIUM = 105,
    FIRST_TEXT = 0,
    SECOND_TEXT = 1,
};
} // namespace

MClassRecord RaCGameRandomBoxFrame::s_Class("RaCGameRandomBoxFrame", &RaCFrameCommon::s_Class, CreateRandomBoxFrame,
                                            0x2087050, MClassRecord::REGISTER_LATER);

RaCGameRandomBoxFrame::RaCGameRandomBoxFrame() : m_ResultItem(), m_pIcon(nullptr)
{
}

const MClassRecord *RaCGameRandomBoxFrame::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCGameRandomBoxFrame::InitFrame()
{
    RaCFrameCommon::InitFrame();
    unsigned long width = 1024;
    unsigned long height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // Half the screen less half the frame: on 1024 by 768 a frame of 300 by 200 lands at 362, 284.
    const POINT position = {static_cast<int32_t>(width / 2) - (rect.right - rect.left) / 2,
                            static_cast<int32_t>(height / 2) - (rect.bottom - rect.top) / 2};
    SetPosition(&position);
    // Cleared before the search, so a repeated set-up can't keep an earlier icon; if the page
    // holds several icons, the last one is used.
    m_pIcon = nullptr;
    for (MPOSITION p = Begin(); p != End(); p = p->next)
    {
        MIBase2D *child = static_cast<MIBase2D *>(p->item);
        if (auto *box = RaControlAs<MEditBox>(child))
            box->SetText("");
        else if (auto *icon = RaControlAs<RaCRenderItemDesc>(child))
        {
            m_pIcon = icon;
            icon->SetItemIcon(0, 0, 0);
        }
    }
    // Hidden from the page's load on: it shows only with a result.
    Show(false);
}

void RaCGameRandomBoxFrame::FinishFrame()
{
    if (m_pIcon)
        m_pIcon->ReleaseItemIcon();
    RaCFrameCommon::FinishFrame();
}

void RaCGameRandomBoxFrame::ShowResult(const SBMSG::ITEM_REF &ref)
{
    if (!m_pIcon)
        return;
    m_ResultItem = RaITEMINFO();
    // A reference the conversion refuses leaves the item all zero: no name and no amount.
    ItemRefToItemInfo(ref, m_ResultItem);
    // A second result can come while the first is still shown, so the old icon is released before
    // the next one is set.
    m_pIcon->ReleaseItemIcon();
    m_pIcon->SetItemIcon(m_ResultItem.itemCate, m_ResultItem.itemType, 0);
    // Refresh reads m_ResultItem, so it has to follow the conversion.
    Refresh();
    Show(true);
}

std::string RaCGameRandomBoxFrame::GetName() const
{
    char name[RA_ITEM_NAME_BYTES] = {};
    // Money takes its name from the locale text and the four listed item kinds from their item
    // record; any other category, 0 included, leaves the name empty.
    switch (m_ResultItem.itemCate)
    {
    case KIND_MONEY:
        RaCopyCut(GetLocaleStringEx(TEXT_MONEY, nullptr, 0, FIRST_TEXT).c_str(), name, RA_ITEM_NAME_BYTES);
        break;
    case KIND_BELONGING:
    case KIND_CONSUMABLE:
    case KIND_ENCHANT:
    case KIND_PREMIUM: {
        char16_t wide[RA_ITEM_WIDE_NAME_UNITS] = {};
        GetItemWideName(&m_ResultItem, wide);
        RaFieldToMulti(wide, RA_ITEM_WIDE_NAME_UNITS, name, RA_ITEM_NAME_BYTES);
        break;
    }
    default:
        break;
    }
    return name;
}

void RaCGameRandomBoxFrame::Refresh()
{
    const std::string name = GetName();
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_NAME)))
        box->SetText(name.c_str());
    // The order of the calls fixes the placeholders: the name first, the amount second. Money is
    // added as grouped text, other items as a plain integer.
    RaTextArgList args;
    AddTextArg(args, name);
    if (m_ResultItem.itemCate == KIND_MONEY)
        AddTextArg(args, FormatGroupedText(m_ResultItem.count, false));
    else
        AddTextArgInt64(args, m_ResultItem.count);
    if (auto *box = RaControlAs<MEditBox>(FindChildById(ID_TEXT)))
        box->SetText(GetLocaleStringEx(TEXT_RESULT, &args, LINE_BREAKS, SECOND_TEXT).c_str());
}

bool RaCGameRandomBoxFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    // The close click is handled here and still passed on to the base, whose answer is returned.
    if (code == NOTIFY_CLICK && sender && sender->GetControlID() == ID_CLOSE)
    {
        if (m_pIcon)
            m_pIcon->ReleaseItemIcon();
        Show(false);
    }
    return RaCFrameCommon::OnNotify(sender, code);
}

const RaITEMINFO &RaCGameRandomBoxFrame::GetResultItem() const
{
    return m_ResultItem;
}
