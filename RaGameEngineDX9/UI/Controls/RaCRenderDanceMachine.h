// RaCRenderDanceMachine: the dance machine's view: the UI texture table's dance-machine render
// texture, 512 x 512, drawn 10 pixels up and left of the control over the kit's drawing. While the
// table has no such texture it asks the table to prepare it and draws only the kit's part. Made by
// the kit from page data by its class id.
#pragma once

#include "MStatic.h"

class RaCRenderDanceMachine : public MStatic
{
  public:
    static MClassRecord s_Class; // "RaCRenderDanceMachine", class id 0x2013205, made from page data

    const MClassRecord *GetRuntimeClass() const override;
    void Draw(MRenderer *renderer, const POINT *offset) override;
};
