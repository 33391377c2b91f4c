// The feeds of the event families' fuzz target: each family's file registers one function that
// gives the bytes to its events; the target's entry point picks a feed by the input's first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using RaFuzzFeed = void (*)(const uint8_t *data, size_t size);

inline std::vector<RaFuzzFeed> &RaFuzzFeeds()
{
    static std::vector<RaFuzzFeed> feeds;
    return feeds;
}

struct RaFuzzFeedRegistration
{
    explicit RaFuzzFeedRegistration(RaFuzzFeed feed)
    {
        RaFuzzFeeds().push_back(feed);
    }
};
