// RaCTexImageEntry and its kinds: the pictures a texture image control (RaCCustomTexImage) draws,
// each aligned inside the control. The control owns its entries; the frames fill their fields
// through the pointer the control's add operations return. Kinds: a texture, an animated GIF, an
// icon of the icon texture table (one reference held), a cell of a texture sheet and a number drawn
// with the table's digit textures. Texture and cell entries borrow their texture: whoever loaded it
// keeps it while the entry lives.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <string>

class MRenderer;
class VaCAnimatedGIF;
class VaCTexture;
class VaIVane3D3;

class RaCTexImageEntry
{
  public:
    enum
    {
        ALIGN_NEAR = 0, // left or top
        ALIGN_CENTRE = 1,
        ALIGN_FAR = 2, // right or bottom
    };

    RaCTexImageEntry();
    virtual ~RaCTexImageEntry() = default;
    RaCTexImageEntry(const RaCTexImageEntry &) = delete;
    RaCTexImageEntry &operator=(const RaCTexImageEntry &) = delete;

    virtual void Update(float seconds);
    // Gives back what the entry holds; the control calls it before deleting the entry.
    virtual void Release();
    virtual VaCTexture *GetTexture();
    // At (m_nX, m_nY), the source rectangle of the texture (all of it without one), tinted.
    virtual void Draw(MRenderer *renderer);
    // The drawing position inside the area (X, Y, W, H) by the alignments and offsets.
    void Place(int x, int y, int w, int h);

    int m_nID;
    int m_nHAlign;
    int m_nVAlign;
    uint32_t m_dwTint;
    int m_nOffsetX;
    int m_nOffsetY;
    int m_nWidth;
    int m_nHeight;
    bool m_bVisible;
    bool m_bLayoutPending;
    const RECT *m_pSource; // null: the whole texture
    int m_nX;
    int m_nY;

  protected:
    // The texture through the shared kit image object; nothing without a texture.
    void DrawTexture(MRenderer *renderer, VaCTexture *texture, int x, int y, const RECT *source, int width, int height);
};

class RaCTexImageTexture : public RaCTexImageEntry
{
  public:
    explicit RaCTexImageTexture(VaCTexture *texture);
    void Release() override;
    VaCTexture *GetTexture() override;

  private:
    VaCTexture *m_pTexture;
};

class RaCTexImageGif : public RaCTexImageEntry
{
  public:
    // The GIF is given back to the 3D library that loaded it.
    RaCTexImageGif(VaCAnimatedGIF *gif, VaIVane3D3 *library);
    // Brings the GIF to its current frame and takes that frame's size.
    void Update(float seconds) override;
    void Release() override;
    VaCTexture *GetTexture() override;

  private:
    VaCAnimatedGIF *m_pGif;
    VaIVane3D3 *m_pLibrary;
};

class RaCTexImageIcon : public RaCTexImageEntry
{
  public:
    // Takes the icon of the four values from the icon texture table; 1 x 1 without one.
    RaCTexImageIcon(int kind, int index, int variant, int reserved);
    void Release() override;
    VaCTexture *GetTexture() override;

  private:
    int m_nKind;
    int m_nIndex;
    int m_nVariant;
    int m_nReserved;
    VaCTexture *m_pTexture; // one reference of the table, null when none was given
};

class RaCTexImageCell : public RaCTexImageEntry
{
  public:
    RaCTexImageCell(VaCTexture *texture, const RECT &cell);
    void Release() override;
    VaCTexture *GetTexture() override;

  private:
    VaCTexture *m_pTexture;
    RECT m_Cell;
};

class RaCTexImageNumber : public RaCTexImageEntry
{
  public:
    enum
    {
        DIGIT_ADVANCE = 7,
        DIGIT_SIZE = 16,
    };

    explicit RaCTexImageNumber(int number);
    VaCTexture *GetTexture() override;
    // Each digit's texture of the icon table 16 x 16, 7 pixels after the one before.
    void Draw(MRenderer *renderer) override;
    const std::string &GetText() const;

  private:
    std::string m_Text;
};
