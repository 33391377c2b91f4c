// The entry point of the event families' fuzz target: the first byte picks a family's feed, the
// rest is its input.
#include "RaEventsFuzzFeeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<RaFuzzFeed> &feeds = RaFuzzFeeds();
    if (size == 0 || feeds.empty())
        return 0;
    feeds[data[0] % feeds.size()](data + 1, size - 1);
    return 0;
}
