// RaCGameHairShopPopupFrame: the hair shop's small popup (page "HairShop.mpd", group 25), opened by
// the shop under its notice text; its content is the page's. Its button closes it through the
// shop, which keeps the popup's open flag.
#pragma once

#include "RaCFrameCommon.h"

#include <cstdint>

class RaCGameHairShopPopupFrame : public RaCFrameCommon
{
  public:
    enum : int32_t
    {
        GROUP = 25,
        ORDER = 110,
        ID_CLOSE = 26467,
    };

    static MClassRecord s_Class; // "RaCGameHairShopPopupFrame", class id 0x2086762, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    // The base's, then frame order 110.
    void InitFrame() override;
    int GetGroup() override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
};
