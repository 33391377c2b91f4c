/*
 * Holds delayed events in a heap and runs those whose time has come. PushAt stamps an entry with
 * its due time and a rising push number, RunsAfter orders by both, and Update takes entries from
 * the front until one is not yet due.
 */
#include "RaCUIDelayedEventQueue.h"

#include "RaCUIDelayedEvent.h"

#include "Platform/Base/MMSystem.h"

#include <algorithm>

namespace
{
// Whether time a lies after time b on the wrapping millisecond counter.
int32_t TimeDiff(DWORD a, DWORD b)
{
    // With a = 5 and b = 0xFFFFFFFB the result is 10, so a counts as later although its number is
    // smaller.
    return static_cast<int32_t>(static_cast<uint32_t>(a - b));
}
} // namespace

RaCUIDelayedEventQueue::~RaCUIDelayedEventQueue()
{
    std::vector<Slot> pending;
    pending.swap(m_Heap);
    for (const Slot &slot : pending)
        ReleaseUIObject(slot.entry);
}

RaCUIDelayedEventQueue &RaCUIDelayedEventQueue::GetInstance()
{
    static RaCUIDelayedEventQueue s_Queue;
    return s_Queue;
}

// The standard heap keeps its greatest element in front, so "runs after" as the ordering puts the
// earliest entry there.
bool RaCUIDelayedEventQueue::RunsAfter(const Slot &a, const Slot &b)
{
    const int32_t diff = TimeDiff(a.entry->GetDueTime(), b.entry->GetDueTime());
    return diff != 0 ? diff > 0 : a.order > b.order;
}

void RaCUIDelayedEventQueue::PushAfter(RaCUIDelayedEvent *entry, DWORD delay)
{
    PushAt(entry, timeGetTime() + delay);
}

void RaCUIDelayedEventQueue::PushAt(RaCUIDelayedEvent *entry, DWORD dueTime)
{
    if (!entry)
        return;
    // Set before the push because the comparison reads it; changing it while the entry is queued
    // would break the heap.
    entry->SetDueTime(dueTime);
    m_Heap.push_back({entry, m_nPushes++});
    std::push_heap(m_Heap.begin(), m_Heap.end(), &RunsAfter);
}

void RaCUIDelayedEventQueue::Update(RaCControl *)
{
    const DWORD now = timeGetTime();
    // What a Run pushes waits for the next update, so an entry that pushes itself again cannot
    // hold the frame.
    const uint64_t pushedBefore = m_nPushes;
    std::vector<Slot> later;
    while (!m_Heap.empty())
    {
        const Slot front = m_Heap.front();
        if (TimeDiff(now, front.entry->GetDueTime()) < 0)
            break;
        std::pop_heap(m_Heap.begin(), m_Heap.end(), &RunsAfter);
        m_Heap.pop_back();
        if (front.order >= pushedBefore)
        {
            later.push_back(front);
            continue;
        }
        front.entry->Run();
        ReleaseUIObject(front.entry);
    }
    // Put back only after the loop; inside it, a due entry would come to the front again without
    // end.
    for (const Slot &slot : later)
    {
        m_Heap.push_back(slot);
        std::push_heap(m_Heap.begin(), m_Heap.end(), &RunsAfter);
    }
}

size_t RaCUIDelayedEventQueue::GetCount() const
{
    return m_Heap.size();
}
