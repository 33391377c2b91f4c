// The character context menu's and the character information popup's entries of the UI core's call
// table: the dispatcher's menu at the pointer, the server's enter and leave notices, and Esc on the
// popup.
#include "RaCCharInfoPopupFrame.h"
#include "RaCGameCharContextMenu.h"
#include "RaUICallFills.h"

namespace
{
using Menu = RaCGameCharContextMenu;
using Popup = RaCCharInfoPopupFrame;

// The enter notice's body is empty: the popup fills from the character it asked about.
void FillPopup(RaCFrameCommon *frame, const void *)
{
    if (Popup *popup = As<Popup>(frame))
        popup->OnEnterInfo();
}

// Esc runs the close button's action: the leave notice, the popup hiding at the server's answer.
bool Close(RaCFrameCommon *frame)
{
    Popup *popup = As<Popup>(frame);
    if (!popup)
        return false;
    popup->Close();
    return true;
}
} // namespace

void FillCharInfoCalls(RaUICALLS &calls)
{
    calls.pfnRaCGameCharContextMenuOpen = &OnFrame<Menu, &Menu::ShowAt, int, int, int>;
    calls.pfnRaCCharInfoPopupFrameFill = &FillPopup;
    // The row named Close is the server's leave notice (and any message other than the enter one).
    calls.pfnRaCCharInfoPopupFrameClose = &OnFrame<Popup, &Popup::OnLeaveInfo>;
    AddGameWindowClose(calls, &Close);
}
