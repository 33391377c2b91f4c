// What the renderer's CreateVertexBuffer asks of each stage of a chain (a skin, a morph, a page's
// own stage): a buffer it can hand out again, the buffer it writes into, and the next stage.
#pragma once

#include "MUnknown.h"

class MIVertexStage : public MIUnknown
{
  public:
    virtual void Reserved3() = 0;
    // A vertex object of that many vertices and format with one reference for the caller, or false.
    virtual bool TryReuse(int32_t count, uint32_t format, void **out) = 0;
    // The stage takes its own reference.
    virtual void SetBuffer(MIUnknown *buffer) = 0;
    // Borrowed; null for the last stage.
    virtual MIVertexStage *GetNext() = 0;

  protected:
    ~MIVertexStage() = default;
};
