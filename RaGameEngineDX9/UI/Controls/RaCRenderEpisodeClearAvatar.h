// RaCRenderEpisodeClearAvatar: the winner's avatar of an episode's top-rank window: once its frame
// sets the draw flag, the kit's drawing and the UI texture table's episode-clear avatar texture,
// 512 x 512; before that, nothing at all. Made by the kit from page data by its class id.
#pragma once

#include "MStatic.h"

class RaCRenderEpisodeClearAvatar : public MStatic
{
  public:
    static MClassRecord s_Class; // "RaCRenderEpisodeClearAvatar", class id 0x2013201, made from page data

    RaCRenderEpisodeClearAvatar();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void Refresh();

    int32_t m_bDraw; // the owning frame sets it to 1
};
