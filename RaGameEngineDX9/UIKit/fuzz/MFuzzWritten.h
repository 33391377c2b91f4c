// The bytes the kit writes through one of its writers, for the seeds of the kit's fuzz targets: the
// kit writes only to files, so the bytes go through a file in the target's scratch folder. A
// control made for a seed is named and placed with Place.
#pragma once

#include "MFileDescriptorStream.h"
#include "MIBase2D.h"

#include "TestSupport/FuzzScratch.h"
#include "TestSupport/WholeFile.h"

#include <cstdlib>
#include <string>

// The bytes write puts into an empty file; aborts when it fails.
template <typename Write> std::string MFuzzWritten(Write write)
{
    const std::string path = SbFuzz::ScratchFile("written");
    {
        MFileDescriptorStream file;
        if (!file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE) ||
            write(&file) <= 0)
            std::abort();
    }
    return ReadWholeFile(path);
}

// Names the control and gives it its place and size.
template <typename Control>
Control *Place(Control *control, const char *name, int32_t x, int32_t y, int32_t w, int32_t h)
{
    MIBase2D *base = control;
    base->SetName(name);
    const POINT position = {x, y};
    const RECT rect = {0, 0, w, h};
    base->SetPosition(&position);
    base->SetRect(&rect);
    return control;
}
