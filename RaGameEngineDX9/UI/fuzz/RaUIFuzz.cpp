// Random bytes read as the UI manager reads its install files: as "font.ini" (the count and the
// names within their line buffer) and as the word list of the word filter library, with which the
// same bytes are then censored; and as a number the player typed, read by the number formatter. A
// read may refuse the bytes but must never crash or overrun, a censored text never grows beyond the
// text, and a number read and grouped again reads back as the same number.
#include "KoWordFinder.h"
#include "MString.h"
#include "RaCControl.h"
#include "RaCObjectFactory.h"
#include "RaCUIMarker.h"
#include "RaCUIMgr.h"
#include "RaGameCalls.h"
#include "RaUICalls.h"
#include "RaUIClassRegistry.h"
#include "Platform/Base/WinBaseTesting.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// The game library's tables, empty: the readers reach none of them.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {
    {-1, nullptr},
};
extern const RaUICLASSBINDING g_RaUIClassBindings[] = {
    {nullptr, nullptr},
};
extern const RaRESIZEFRAMEKIND g_RaResizeFrameKinds[] = {
    {-1, nullptr},
};
RaUICALLS g_RaUICalls = {};

// The readers log every refused line; the fuzzer's output stays readable without those lines.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    PlatformSetDebugSink([](const char *, void *) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string error;
    const std::vector<std::string> names = RaCUIMgr::ParseFontList(bytes, size, error);
    for (const std::string &name : names)
        if (name.empty() || name.size() > 259)
            std::abort();
    if (names.empty() == error.empty())
        std::abort();

    // The resource is copied with a terminating zero, as the UI manager copies it.
    const std::string text(bytes, size);
    std::unique_ptr<KoWordFinder> finder = RaCUIMgr::ParseWordList(text.c_str());
    const std::string censored = RaCUIMgr::Censor(*finder, text.c_str(), '*');
    if (censored.size() > std::strlen(text.c_str()))
        std::abort();

    RaCUIMarker marker;
    const int64_t number = marker.ParseGroupedNumber(MString(text.c_str()));
    MString grouped;
    marker.FormatGroupedNumber(&grouped, number, false);
    if (marker.ParseGroupedNumber(grouped) != number)
        std::abort();
    return 0;
}
