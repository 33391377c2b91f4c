// RaCRenderSchoolEmblem: a picture control showing a school's emblem (icon kind 9 of the icon
// texture table, by school number), 64 x 64 over the kit's drawing; nothing at all for a school
// the table has no emblem of. Made by the kit from page data by its class id.
#pragma once

#include "RaCIconHolder.h"

#include "MStatic.h"

class RaCRenderSchoolEmblem : public MStatic
{
  public:
    enum
    {
        EMBLEM_KIND = 9,
        EMBLEM_SIZE = 64,
    };

    static MClassRecord s_Class; // "RaCRenderSchoolEmblem", class id 0x2013202, made from page data

    RaCRenderSchoolEmblem();

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;

    void SetSchool(int32_t number);

    RaCIconHolder m_IconHolder; // kept for the frames; the emblem is looked up
    int32_t m_nSchool;
};
