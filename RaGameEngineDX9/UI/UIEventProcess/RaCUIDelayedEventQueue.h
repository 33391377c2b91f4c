// RaCUIDelayedEventQueue: the process-wide queue of delayed UI events, run once a frame by the
// in-game control. A heap keyed by due time: the earliest first, equal times in push order. Due
// times are timeGetTime milliseconds compared by their signed difference, so the queue keeps its
// order across the counter's wrap after 49.7 days (for delays below 24.8 days). The queue owns one
// reference of each entry it holds.
#pragma once

#include "Platform/Base/WinDef.h"

#include <cstdint>
#include <vector>

class RaCControl;
class RaCUIDelayedEvent;

class RaCUIDelayedEventQueue
{
  public:
    RaCUIDelayedEventQueue() = default;
    // Every pending entry is released once, unrun.
    virtual ~RaCUIDelayedEventQueue();
    RaCUIDelayedEventQueue(const RaCUIDelayedEventQueue &) = delete;
    RaCUIDelayedEventQueue &operator=(const RaCUIDelayedEventQueue &) = delete;

    // The one instance, made on first use and gone at process exit.
    static RaCUIDelayedEventQueue &GetInstance();

    // Due at timeGetTime() + delay; the queue takes over the caller's reference. Null is ignored.
    void PushAfter(RaCUIDelayedEvent *entry, DWORD delay);
    // Due at the absolute time.
    void PushAt(RaCUIDelayedEvent *entry, DWORD dueTime);
    // Runs and releases, earliest first, every entry due now; an entry pushed by a Run waits for
    // the next call.
    void Update(RaCControl *control);

    size_t GetCount() const;

  private:
    struct Slot
    {
        RaCUIDelayedEvent *entry;
        uint64_t order; // push order, for equal due times
    };
    // Whether a runs after b: a later due time, or the same one pushed later.
    static bool RunsAfter(const Slot &a, const Slot &b);

    std::vector<Slot> m_Heap;
    uint64_t m_nPushes = 0;
};
