// What the game windows share: the codes of the UI core they use (RaWindowCodes.h), a red game
// text on the chat logs, a message to the UI manager, the child under a point, the top-right
// placement, the game detail that a text window holds while it shows and the member web site.
#pragma once

#include "Platform/Base/WinDef.h"
#include "RaWindowCodes.h"

#include <cstdint>
#include <string>

class MIBase2D;
class RaCFrameCommon;

// The line on every chat log, in red (0xFF0000) unless another colour is given.
void RaAddChatLine(const std::string &text, uint32_t colour = 0xFF0000);
// The game text (column 1, line breaks made) on every chat log, in red unless another colour is given.
void RaAddRedText(int id, uint32_t colour = 0xFF0000);
// The message to the UI manager, posted as itself with no values.
void RaPostUI(int msg);
// The frame's child under the point in the frame's own coordinates; null for a null point and
// for the frame itself.
MIBase2D *RaChildAtPoint(RaCFrameCommon *frame, const POINT *pt);
// The frame at the top of the screen of option 1, the screen's width less reach from its left
// (a place left of the 32-bit range is held at its lowest).
void RaPlaceTopRight(RaCFrameCommon *frame, int64_t reach);

// Game detail 7 of a text window (the friend, memo, club and board windows): a showing of the
// hidden window sets it to 3 and marks the window open; a hiding of the shown window marked open
// sets it to 0. The page comes up shown and is hidden at its set-up: that hiding leaves the detail
// to whoever set it. The caller shows or hides the frame.
enum class RaDetailChange
{
    None,
    Opened,
    Closed,
};
RaDetailChange RaTextWindowDetail(bool show, bool visible, bool *open);

// The member web site through the shell's "open" on the game window: the address the client ini
// file names under MemberSiteUrl (none is built in); nothing for an empty address, and nothing but
// a logged line for one that is not http or https.
void RaOpenMemberSite();
