// RaCCustomTexImage: a static control that draws a list of image entries (textures, animated
// GIFs, icons of the icon texture table, cells of a texture sheet, numbers in digit textures),
// each aligned inside the control, later ones on top; used for item slots and pictures. It owns
// its entries until ClearImages or its destroy. A left or right press inside it goes to its parent
// as a notification (0x10000, 0x10001) and goes no further.
#pragma once

#include "RaCTexImageEntry.h"

#include "MStatic.h"

#include <vector>

class RaCCustomTexImage : public MStatic
{
  public:
    enum : uint32_t
    {
        NOTIFY_RIGHT_PRESS = 0x10001,
    };

    static MClassRecord s_Class; // "RaCCustomTexImage", class id 0x2010700, made from page data

    RaCCustomTexImage();
    ~RaCCustomTexImage() override;

    const MClassRecord *GetRuntimeClass() const override;
    // Gives every entry back, then the kit's destroy.
    bool Destroy() override;

    // Each add appends an entry the control owns and returns it for the caller to fill.
    RaCTexImageEntry *AddTextureImage(VaCTexture *texture);
    // The GIF goes back to the UI manager's 3D library with the entry.
    RaCTexImageEntry *AddGifImage(VaCAnimatedGIF *gif);
    // An icon of the icon texture table by its four look-up values.
    RaCTexImageEntry *AddImage(int kind, int index, int variant, int reserved);
    // The decimal text of n, placed for a 32 x 32 slot.
    RaCTexImageEntry *AddNumberImage(int n);
    // Cell index of a sheet of w x h cells, perRow to a row (0: as many as the texture is wide).
    // A cell size of 0 or less is refused: null, logged.
    RaCTexImageEntry *AddCellImage(VaCTexture *texture, int w, int h, int index, int perRow);
    RaCTexImageEntry *FindImage(int id);
    void ClearImages();
    int GetImageCount() const;
    RaCTexImageEntry *GetEntry(int index);

    // Lays the entries out at the next draw against the position and the last draw offset.
    void Layout();
    void DrawImages(MRenderer *renderer, const POINT *offset);

    void SetPosition(const POINT *pt) override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnRButtonDown(const POINT *pt) override;

    bool m_DrawBase; // the static control's own picture and children are drawn first

  private:
    RaCTexImageEntry *Append(RaCTexImageEntry *entry);
    // A press at pt (own coordinates): inside, the parent is told and the press consumed.
    bool Press(const POINT *pt, uint32_t code);

    std::vector<RaCTexImageEntry *> m_Entries;
    POINT m_LastOffset;
};
