/*
 * Holds small services for the game windows: chat lines, a message to the UI manager, hit tests,
 * placement, the text window's detail and the member site. They keep no state of their own; the
 * open mark of RaTextWindowDetail belongs to the caller, who passes it in again at each change.
 */
#include "RaWindowParts.h"

#include "RaCFrameCommon.h"
#include "RaCGameConfigMgr.h"
#include "RaCLocaleString.h"
#include "RaGameAPI.h"
#include "RaGameCalls.h"
#include "RaGameDetails.h"
#include "WQNet.h"

#include "KoLogger3.h"

#include "Platform/Base/ShellApi.h"
#include "Platform/Files/ProfileApi.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace RaWindowCodes;

namespace
{
enum : int32_t
{
    DETAIL_OPEN = 7,
    DETAIL_OPEN_VALUE = 3,
};
} // namespace

void RaAddChatLine(const std::string &text, uint32_t colour)
{
    if (g_RaGameCalls.pfnAddChatMsgToAllLogs)
        g_RaGameCalls.pfnAddChatMsgToAllLogs(text.c_str(), colour);
}

void RaAddRedText(int id, uint32_t colour)
{
    RaAddChatLine(GetLocaleStringEx(id, nullptr, LINE_BREAKS, TEXT_COLUMN), colour);
}

void RaPostUI(int msg)
{
    PostMsg(SENDER_UI, SENDER_UI, msg, 0, DWORD_PTR(0), DWORD_PTR(0));
}

MIBase2D *RaChildAtPoint(RaCFrameCommon *frame, const POINT *pt)
{
    if (!frame || !pt)
        return nullptr;
    POINT at = {};
    frame->GetPosition(&at);
    // The search takes the point in the parent's coordinates, so the frame's position is added:
    // (5, 5) in a frame at (100, 50) becomes (105, 55).
    POINT inParent = {pt->x + at.x, pt->y + at.y};
    MIBase2D *self = frame;
    MIBase2D *under = RaCFrameCommon::FindChildAtPoint(&inParent, self);
    return under && under != self ? under : nullptr;
}

void RaPlaceTopRight(RaCFrameCommon *frame, int64_t reach)
{
    unsigned long width = 1024;
    GetGameConfig(RAGAMECFG_WIDTH, &width);
    // Worked out in 64 bits so that a large reach cannot wrap: 1024 less 300 gives 724.
    const int64_t x = static_cast<int64_t>(width) - reach;
    const POINT position = {static_cast<int32_t>(std::max<int64_t>(x, INT32_MIN)), 0};
    frame->SetPosition(&position);
}

RaDetailChange RaTextWindowDetail(bool show, bool visible, bool *open)
{
    if (show && !visible)
    {
        SetGameDetail(DETAIL_OPEN, DETAIL_OPEN_VALUE);
        *open = true;
        return RaDetailChange::Opened;
    }
    // A window that came up shown without being marked open ends in None here, and the detail
    // keeps its value.
    if (!show && visible && *open)
    {
        SetGameDetail(DETAIL_OPEN, 0);
        *open = false;
        return RaDetailChange::Closed;
    }
    return RaDetailChange::None;
}

void RaOpenMemberSite()
{
    char address[512] = {};
    GetPrivateProfileStringA(WQ_INI_SECTION, "MemberSiteUrl", "", address, sizeof(address), WQ_INI_FILE);
    if (!address[0])
        return;
    // The shell's "open" starts programs and files as readily as pages, so the scheme is checked
    // before the call.
    if (std::strncmp(address, "http://", 7) != 0 && std::strncmp(address, "https://", 8) != 0)
    {
        g_Log.Print("The member site's address is not a web address; nothing is opened\n");
        return;
    }
    ShellExecuteA(GetGameWindow(), "open", address, nullptr, nullptr, 0);
}
