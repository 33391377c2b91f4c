/*
 * Shows a titled message over the premium shop and answers its two buttons. InitFrame has to run
 * before the first message, because it centres the frame and looks up the two text boxes; until
 * then their pointers are null and texts go nowhere. SetTexts fills the boxes and shows the frame.
 * A click on either button comes in through OnNotify, which hides the frame, and the charge button
 * also has the shop's main frame open its charge tab.
 */
#include "RaCGlintItemShopErrorFrame.h"

#include "RaCControl.h"
#include "RaCGameConfigMgr.h"
#include "RaCGlintItemShopMainFrame.h"
#include "RaCGlintItemShopMgr.h"
#include "RaControlAs.h"
#include "RaGameAPI.h"
#include "RaWindowCodes.h"

#include "MClassRecord.h"
#include "MEditBox.h"

#include <algorithm>
#include <cstdint>

using namespace RaWindowCodes;

namespace
{
MObject *CreateErrorFrame()
{
    return new RaCGlintItemShopErrorFrame;
}

void SetBoxText(MEditBox *box, const char *text)
{
    // A box the page lacks is skipped. A null text empties the box, so the words of an earlier
    // message cannot stay behind.
    if (box)
        box->SetText(text ? text : "");
}
} // namespace

MClassRecord RaCGlintItemShopErrorFrame::s_Class("RaCGlintItemShopErrorFrame", &RaCCustomToolTip::s_Class,
                                                 CreateErrorFrame, 0x2087227, MClassRecord::REGISTER_LATER);

RaCGlintItemShopErrorFrame::RaCGlintItemShopErrorFrame() : m_pTitleBox(nullptr), m_pBodyBox(nullptr)
{
}

const MClassRecord *RaCGlintItemShopErrorFrame::GetRuntimeClass() const
{
    return &s_Class;
}

int RaCGlintItemShopErrorFrame::GetGroup()
{
    return GROUP;
}

void RaCGlintItemShopErrorFrame::InitFrame()
{
    RaCCustomToolTip::InitFrame();
    unsigned long width = 1024, height = 768;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    GetGameConfig(RAGAMECFG_HEIGHT, &height);
    RECT rect = {};
    GetRect(&rect);
    // In 64 bits: the options file may hold any size and the page any rectangle; halves rounded down.
    const auto centre = [](uint32_t screen, int64_t size) {
        // Example: a screen of 1024 and a frame of 301 leave 723, so 361. A frame of 1301 leaves
        // -277, which gives -139; plain division would cut toward zero and give -138.
        const int64_t twice = static_cast<int64_t>(screen) - size;
        const int64_t half = twice >= 0 ? twice / 2 : -((-twice + 1) / 2);
        return static_cast<int32_t>(std::clamp<int64_t>(half, INT32_MIN, INT32_MAX));
    };
    const POINT position = {centre(static_cast<uint32_t>(width), int64_t{rect.right} - rect.left),
                            centre(static_cast<uint32_t>(height), int64_t{rect.bottom} - rect.top)};
    SetPosition(&position);
    m_pTitleBox = RaControlAs<MEditBox>(FindChildById(ID_TITLE));
    m_pBodyBox = RaControlAs<MEditBox>(FindChildById(ID_BODY));
    SetOrder(ORDER);
}

void RaCGlintItemShopErrorFrame::BringToFront()
{
    RaCCustomToolTip::BringToFront();
}

void RaCGlintItemShopErrorFrame::Show(bool show)
{
    // Hiding gives up the active state only while this frame holds it, so a second hide does not
    // deactivate again.
    if (show)
        Activate(true);
    else if (IsActive())
        Activate(false);
    RaCCustomToolTip::Show(show);
}

void RaCGlintItemShopErrorFrame::SetTexts(const char *title, const char *body)
{
    SetBoxText(m_pTitleBox, title);
    SetBoxText(m_pBodyBox, body);
    Show(true);
}

bool RaCGlintItemShopErrorFrame::OnNotify(MIBase2D *sender, uint32_t code)
{
    if (code == NOTIFY_CLICK && sender)
    {
        const int32_t id = sender->GetControlID();
        if (id == ID_CHARGE)
        {
            // The message goes away first. Without a manager or a main frame of the expected
            // class, the cast yields null and the click only closes the message.
            Show(false);
            RaCGlintItemShopMgr *shop = RaCGlintItemShopMgr::GetSingletonPtr();
            if (auto *main = dynamic_cast<RaCGlintItemShopMainFrame *>(shop ? shop->GetMainFrame() : nullptr))
                main->OpenInfoTab(TAB_CHARGE);
        }
        else if (id == ID_CLOSE)
            Show(false);
    }
    return RaCCustomFrame::OnNotify(sender, code);
}
