// 10,000 engine messages to the event manager, each making an event that does nothing, and one walk
// that ends them all - beside the same work done the plain C++ way: new/delete, a hash map of ids
// and a vector walk. The manager should take at most half as long again as the plain way. Runs of
// 100 messages, whose objects all stay in the caches, show what the larger run owes to memory.
#include "RaCEventMgr.h"
#include "RaCPooledEvent.h"
#include "RaEventClasses.h"

#include "CStorageList.h"

#include <benchmark/benchmark.h>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const int MSG_LOGIN = 180;

template <int KIND> class RaNopEvent : public RaCPooledEvent<RaNopEvent<KIND>, KIND>
{
  public:
    int Update() override
    {
        return EVENT_DONE;
    }
};

template <size_t... I> constexpr std::array<RaEVENTCLASS, RA_EVENT_REG_COUNT + 1> Rows(std::index_sequence<I...>)
{
    return {RaNopEvent<RA_EVENT_REGISTRATIONS[I].nKind>::Row()..., RaEVENTCLASS{-1, nullptr, nullptr, nullptr}};
}
constexpr std::array<RaEVENTCLASS, RA_EVENT_REG_COUNT + 1> ROWS = Rows(std::make_index_sequence<RA_EVENT_REG_COUNT>());

QxMESSAGE LoginMessage()
{
    QxMESSAGE msg{};
    msg.nType = MSG_LOGIN;
    msg.nSender = -8;
    msg.nReceiver = -4;
    return msg;
}

void BM_EventMgr(benchmark::State &state)
{
    RaSetEventClasses(ROWS.data());
    auto *manager = new RaCEventMgr;
    manager->Init();
    QxMESSAGE msg = LoginMessage();
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < messages; ++i)
            benchmark::DoNotOptimize(manager->OnEngineMessage(&msg));
        manager->Update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    manager->Finish();
    delete manager;
    DestroyStorageList();
}
BENCHMARK(BM_EventMgr)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);

// The plain way: an event object on the heap holding its copy of the message.
class PlainEvent
{
  public:
    virtual ~PlainEvent() = default;
    virtual int Update()
    {
        return EVENT_DONE;
    }
    virtual void Finish()
    {
    }
    QxMESSAGE m_Msg{};
    uint32_t m_dwID = 0;
};

void BM_PlainHeap(benchmark::State &state)
{
    std::unordered_map<uint32_t, PlainEvent *> ids;
    std::vector<PlainEvent *> running;
    uint32_t serial = 1;
    const QxMESSAGE msg = LoginMessage();
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        for (int i = 0; i < messages; ++i)
        {
            auto *event = new PlainEvent;
            event->m_Msg = msg;
            event->m_dwID = ++serial;
            ids.emplace(event->m_dwID, event);
            running.push_back(event);
            benchmark::DoNotOptimize(event->m_dwID);
        }
        for (PlainEvent *event : running)
        {
            const int result = event->Update();
            if (result == EVENT_DONE || result == EVENT_SUCCEEDED || result == EVENT_FAILED)
            {
                event->Finish();
                ids.erase(event->m_dwID);
                delete event;
            }
        }
        running.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainHeap)->Arg(10000)->Arg(100)->Unit(benchmark::kMicrosecond);
} // namespace
