// RaCIconHolder: an icon slot of a game-drawn control (quick slots, inventory, skill windows): the
// icon of the icon texture table it holds one reference on, the size it is drawn at, the count in
// its corner, the overlay and grey states and the key label. Embedded in its control, which owns
// it; the owning frames fill it. The reference goes back on ReleaseIconHolder, on an all-zero
// UpdateIconHolder and when the holder goes. The digit, key-label and overlay icons are the table's
// and are borrowed while drawing, never kept (the table may draw them anew after a device reset).
#pragma once

#include <cstdint>

class MIBase2D;
class VaCTexture;

class RaCIconHolder
{
  public:
    RaCIconHolder();
    virtual ~RaCIconHolder();
    RaCIconHolder(const RaCIconHolder &) = delete;
    RaCIconHolder &operator=(const RaCIconHolder &) = delete;

    // Takes the owning control's measures, as its class wants them; the base takes nothing.
    virtual void FitToOwner();
    // Gives back what is held, then takes the icon (kind, index, variant, 0).
    void SetIconHolder(int32_t kind, int32_t index, int32_t variant, int32_t animated, int32_t kind2CountFlag);
    // Kind and index keep their values.
    void ReleaseIconHolder();
    // The same icon with a new count or flags touches no texture; kind, index and amount all 0
    // leave the holder empty. The count is the amount's low 32 bits.
    void UpdateIconHolder(int32_t kind, int32_t index, int64_t amount, int32_t overlayFlag, int32_t greyFlag,
                          int32_t kind2CountFlag);
    // A key code whose label is drawn; -1 for none.
    void SetHotKey(int32_t code);
    VaCTexture *GetIconTexture() const;

    int32_t m_nKind;
    int32_t m_nIndex;
    int32_t m_nDrawWidth;
    int32_t m_nDrawHeight;
    int32_t m_nVariant;
    int32_t m_bHeld; // a reference of the table is held
    int32_t m_bAnimated;
    uint32_t m_dwAnimStart;
    int32_t m_nHotKey;
    VaCTexture *m_pIcon; // null: nothing to draw
    int32_t m_nCount;
    int32_t m_bOverlay;
    int32_t m_bGrey;
    int32_t m_bKind2Count; // the count of a kind-2 icon is shown

  protected:
    // The draw size from the owner's rectangle.
    void FitTo(MIBase2D *owner);
};
