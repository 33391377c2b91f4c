// RaCRenderInvenAvatar: the player's avatar in the inventory and status windows: the UI texture
// table's inventory-avatar render texture, 256 x 256, over the kit's drawing; in the control of id
// 26449 3 pixels right and 5 down, elsewhere 10 pixels up and left. While the table has no such
// texture it asks the table to prepare it and draws only the kit's part. Made by the kit from page
// data by its class id.
#pragma once

#include "MStatic.h"

class RaCRenderInvenAvatar : public MStatic
{
  public:
    enum
    {
        // The control of the window that places the view inside its frame.
        INSET_CONTROL_ID = 26449,
    };

    static MClassRecord s_Class; // "RaCRenderInvenAvatar", class id 0x2013200, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
};
