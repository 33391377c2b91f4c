// RaCToolTipMgr: the one tooltip shown at a time. Frames hand it requests (the tooltip frame, the
// text, where to place it against which object, after what delay); it asks the tooltip frame which
// frame shows the text, hides the one shown before, writes the frame's hide time and places and
// shows it. Default tooltip frames are looked up in the frame root it is given. One process-wide
// object (GetToolTipMgr), main thread only; it never owns a frame.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <string>

class MIBase2D;
class RaCCustomToolTip;
class RaCFrameRoot;

// One tooltip request, filled by a frame for one control.
struct RaSToolTipRequest
{
    enum : int32_t
    {
        DEFAULT_DELAY_MS = 1500,
    };

    bool bShow = false;                   // there is a text to show
    RaCCustomToolTip *pToolTip = nullptr; // the tooltip frame to ask
    std::string strText;
    int32_t nPlacement = 0;              // RaCToolTipMgr::PlaceToolTipRect's flags
    MIBase2D *pAnchor = nullptr;         // null leaves the tooltip where it is
    POINT ptOffset = {0, 0};             // the gap to the anchor, or the position for placement 255
    int32_t nDelayMs = DEFAULT_DELAY_MS; // 0 shows at once
};

class RaCToolTipMgr
{
  public:
    enum : int32_t
    {
        RESTART_DELAY_MS = 100,
    };
    // PlaceToolTipRect's flags.
    enum : int32_t
    {
        PLACE_KEEP = 0,
        PLACE_ABSOLUTE = 255,
        PLACE_ABOVE = 0x80,
        PLACE_BELOW = 0x40,
        PLACE_LEFT = 0x08,
        PLACE_RIGHT = 0x04,
    };

    RaCToolTipMgr();
    RaCToolTipMgr(const RaCToolTipMgr &) = delete;
    RaCToolTipMgr &operator=(const RaCToolTipMgr &) = delete;

    void ShowToolTip(const RaSToolTipRequest &request);
    // A visible current tooltip without hold shows again 100 ms from now.
    void ToolTipRestartDelay();
    // The top-level frame of the root with that class id as a tooltip frame, or null.
    RaCCustomToolTip *FindToolTip(uint32_t frameId);
    // Called when a tooltip frame goes.
    void ForgetToolTip(RaCCustomToolTip *toolTip);
    // Stored, and copied into the current tooltip's hold flag.
    void ToolTipSetDisabled(bool disabled);
    bool IsDisabled() const;

    // The root to find default tooltips in; null when it goes.
    void SetRoot(RaCFrameRoot *root);
    RaCFrameRoot *GetRoot() const;
    RaCCustomToolTip *GetCurrent() const;

    // The tooltip rectangle tip placed against the anchor rectangle by flags and offset; tip keeps
    // its width and height.
    static RECT PlaceToolTipRect(const RECT &anchor, const RECT &tip, int32_t flags, const POINT &offset);

  private:
    uint8_t m_bDisabled;
    uint8_t m_bUnused;
    RaCFrameRoot *m_pRoot;
    RaCCustomToolTip *m_pCurrent;
};

RaCToolTipMgr *GetToolTipMgr();
