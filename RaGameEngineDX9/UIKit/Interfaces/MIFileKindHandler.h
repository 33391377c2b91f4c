// MIFileKindHandler: a loader of kit files of some kinds (MIID_FILE_KIND_HANDLER), named by short
// kind names ("mres"); MFileKindList finds one by name and loads a file through it.
#pragma once

#include "MUnknown.h"

#include <cstdint>

class MStream;

class MIFileKindHandler : public MIUnknown
{
  public:
    virtual int32_t GetKindCount() = 0;
    // The empty text for an index out of range.
    virtual const char *GetKindName(int32_t index) = 0;
    virtual void Reserved5() = 0;
    virtual void Reserved6() = 0;
    // Reads size bytes of stream (opened on path) into object, attaches it through services when
    // they are given, and hands the object out in *out (one reference); true when bytes were read.
    virtual bool Load(const char *path, MIUnknown *object, MStream *stream, int32_t size, void **out,
                      MIUnknown *services) = 0;

  protected:
    ~MIFileKindHandler() = default;
};
