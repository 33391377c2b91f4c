// RaCResizeFrame: the base of the screen elements the game draws itself with the 3D library's
// sprite (the loading screen, the login background, the fade, the notice scroller and the others):
// image parts laid out inside a rectangle that the mouse can move (part 200) and resize (part 100),
// shown and hidden, drawn at a layer below (50 and under) or above the windows, and told of device
// loss and reset. Abstract: the element classes fill the texture group, the textures and the parts
// and give Finish, GetID, OnShow and OnHide. The screen holder that made an element owns it.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class IDirect3DDevice9;
class RaCControl;
class VaCFont;
class VaCSprite;
class VaIVane3D3;

// A picture of the element's texture group: its source rectangle in the group's texture.
struct RaRESIZETEXTURE
{
    int32_t nTextureID;
    RECT rcSource;
};

// One image part: its design rectangle (relative to the element, at the design size), how it
// follows a resize, its screen rectangle (inclusive; worked out by Relayout), its pictures by image
// state and the state shown.
struct RaRESIZEPART
{
    enum
    {
        ANCHOR_RIGHT = 1,   // follows the right edge
        ANCHOR_BOTTOM = 2,  // follows the bottom edge
        STRETCH_WIDTH = 4,  // its right side stretches with the width
        STRETCH_HEIGHT = 8, // its bottom side stretches with the height
    };
    int32_t nPartID = 0;
    RECT rcDesign = {};
    uint32_t nAnchor = 0;
    RECT rcScreen = {};
    std::vector<int32_t> textureIDs;
    int32_t nImageIndex = -1; // -1: nothing drawn
    int32_t bHit = 0;         // answers hit tests
};

class RaCResizeFrame
{
  public:
    enum
    {
        PART_RESIZE = 100,
        PART_MOVE = 200,
        DRAG_NONE = 0,
        DRAG_MOVE = 1,
        DRAG_RESIZE = 2
    };

    RaCResizeFrame();
    virtual ~RaCResizeFrame();
    RaCResizeFrame(const RaCResizeFrame &) = delete;
    RaCResizeFrame &operator=(const RaCResizeFrame &) = delete;

    // Releases the element's resources; the holder calls it before deleting the element.
    virtual void Finish() = 0;
    virtual int GetID() = 0;
    virtual int GetLayer();
    // After a device reset (the holder calls it once right after making the element) and before a
    // loss; empty in the base.
    virtual void Restore();
    virtual void Invalidate();
    virtual void OnShow() = 0;
    virtual void OnHide() = 0;
    // The per-frame step; empty in the base.
    virtual void Update(float elapsed);
    // The parts' current pictures between the sprite's Begin and End; nothing while hidden or
    // without the texture group in the UI texture table.
    virtual void Draw(VaCSprite *sprite);
    virtual void OnMouseDown(int x, int y);
    // Ends a move or resize; the part under the point (0 for none).
    virtual int OnMouseUp(int x, int y);
    virtual void OnMouseMove(int x, int y);
    // OnShow or OnHide when the state changes.
    virtual void SetVisible(bool visible);
    virtual int GetX();
    virtual int GetY();
    // Limited to the minimum, then the maximum size; then Relayout.
    virtual void SetSize(int width, int height);
    // The parts' screen rectangles from the position and size (the argument is not used).
    virtual void Relayout(int reserved);
    // The pointer picked the element at the point (the screen holder's pick-up); empty in the base.
    virtual void OnPicked(int x, int y);

    // The position; then Relayout.
    void SetParams(int x, int y);
    void SetOwner(RaCControl *owner);
    RaCControl *GetOwner() const;
    int IsVisible() const;
    // The first part in part order with the hit flag whose screen rectangle holds the point (edges
    // included); 0 for none.
    int HitPart(int x, int y) const;
    bool HitTest(int x, int y) const;
    int GetWidth() const;
    int GetHeight() const;
    int GetDragMode() const;
    // The part record of the id, null without one.
    const RaRESIZEPART *FindPart(int32_t id) const;

  protected:
    // One move or resize step to the point in the current drag mode.
    void DragTo(int x, int y);
    // The holder's 3D library and its Direct3D 9 device; null without a holder, library or device.
    VaIVane3D3 *GetOwnerVane3D3() const;
    IDirect3DDevice9 *GetOwnerDevice() const;
    // A font of the holder's 3D library as the elements make them (width 0, the height, the face of
    // the font type, weight 400, character set 1); null without a library, face or device.
    VaCFont *CreateElementFont(int fontType, int height) const;
    // Gives the font back to the holder's 3D library and forgets it.
    void ReleaseElementFont(VaCFont *&font) const;

    std::unordered_map<int32_t, RaRESIZETEXTURE> m_Textures;
    std::map<int32_t, RaRESIZEPART> m_Parts; // part order: by id
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nBaseW; // the design size of the parts' rectangles
    int32_t m_nBaseH;
    int32_t m_nW;
    int32_t m_nH;
    int32_t m_nDragMode;
    int32_t m_nHitPart; // hit by the last press
    int32_t m_bVisible;
    POINT m_ptGrabOffset; // pointer minus position when a move started
    POINT m_ptGrab;       // the pointer when a resize started
    int32_t m_nMinW;
    int32_t m_nMinH;
    int32_t m_nMaxW;
    int32_t m_nMaxH;
    int32_t m_nGrabW; // the size when a resize started
    int32_t m_nGrabH;
    int32_t m_nLayer;
    RaCControl *m_pOwner;    // the holder; not owned
    int32_t m_nTextureGroup; // an id of the UI texture table
};
