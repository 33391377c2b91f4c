/*
 * Finds the emblem by the stored school number at each draw, so SetSchool takes effect at the next
 * one. The lookup comes before the kit's drawing because a missing emblem must leave the control
 * blank.
 */
#include "RaCRenderSchoolEmblem.h"

#include "RaCTextureImage.h"
#include "RaGameAPI.h"

#include "RaIIconTextureDB.h"

#include "MClassRecord.h"

namespace
{
MObject *CreateRenderSchoolEmblem()
{
    return new RaCRenderSchoolEmblem;
}
} // namespace

MClassRecord RaCRenderSchoolEmblem::s_Class("RaCRenderSchoolEmblem", &MStatic::s_Class, CreateRenderSchoolEmblem,
                                            0x2013202, MClassRecord::REGISTER_LATER);

// School 0 is looked up like any other number.
RaCRenderSchoolEmblem::RaCRenderSchoolEmblem() : m_nSchool(0)
{
}

const MClassRecord *RaCRenderSchoolEmblem::GetRuntimeClass() const
{
    return &s_Class;
}

void RaCRenderSchoolEmblem::SetSchool(int32_t number)
{
    m_nSchool = number;
}

void RaCRenderSchoolEmblem::Draw(MRenderer *renderer, const POINT *offset)
{
    RaIIconTextureDB *icons = GetIIconTexDB();
    VaCTexture *emblem = icons ? icons->GetIconTexture(EMBLEM_KIND, m_nSchool, 0, 0) : nullptr;
    if (!emblem)
        return;
    MStatic::Draw(renderer, offset);
    const POINT at = RaDrawOrigin(this, offset);
    RaCTextureImage image;
    // The size is fixed; the icon holder's draw size plays no part.
    image.Draw(renderer, emblem, at.x, at.y, EMBLEM_SIZE, EMBLEM_SIZE, 0xFFFFFFFF);
}
