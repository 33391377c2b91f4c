// The entry point of the event families' fuzz target: the first byte picks a family's feed, the
// rest is its input.
#include "RaFuzzFeedRegistration.h"

#include "CStorageList.h"
#include "TestSupport/FuzzScratch.h"

namespace
{
// The feeds keep their worlds and message pools from input to input; the pools still listed at the
// end go with the program, after the feeds' own worlds (made later, so gone first).
const struct RaPoolsAtExit
{
    RaPoolsAtExit() = default;
    RaPoolsAtExit(const RaPoolsAtExit &) = delete;
    RaPoolsAtExit &operator=(const RaPoolsAtExit &) = delete;
    ~RaPoolsAtExit()
    {
        DestroyStorageList();
    }
} g_PoolsAtExit;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SbFuzz::Scratch(); // the library's log goes nowhere
    const std::vector<RaFuzzFeed> &feeds = RaFuzzFeeds();
    if (size == 0 || feeds.empty())
        return 0;
    feeds[data[0] % feeds.size()](data + 1, size - 1);
    return 0;
}
