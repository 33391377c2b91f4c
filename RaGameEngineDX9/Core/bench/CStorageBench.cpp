// The pool against the C++ heap, for a 300-byte class: single Allocate/Free pairs and bursts of
// 10,000 objects taken and then given back, each beside new/delete of the same class. The pool
// should be no slower than the heap.
#include "CStorage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// An event-sized class whose constructor does a little work, as the pooled classes' do.
class Obj300
{
  public:
    Obj300() : m_nID(-1), m_fTime(0.0f)
    {
        m_Data[0] = 1;
    }
    int32_t m_nID;
    float m_fTime;
    unsigned char m_Data[292];
};
static_assert(sizeof(Obj300) == 300);

const int BURST = 10000;

CStorage<Obj300> *MakePool()
{
    return new CStorage<Obj300>(100, 10000, 200, 100 * static_cast<int>(sizeof(Obj300)));
}

void BM_PoolPair(benchmark::State &state)
{
    CStorage<Obj300> *pool = MakePool();
    for (auto _ : state)
    {
        Obj300 *object = pool->Allocate();
        benchmark::DoNotOptimize(object);
        pool->Free(object);
    }
    delete pool;
}
BENCHMARK(BM_PoolPair);

void BM_HeapPair(benchmark::State &state)
{
    for (auto _ : state)
    {
        Obj300 *object = new Obj300;
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK(BM_HeapPair);

void BM_PoolBurst(benchmark::State &state)
{
    CStorage<Obj300> *pool = MakePool();
    std::vector<Obj300 *> objects(BURST);
    for (auto _ : state)
    {
        for (Obj300 *&object : objects)
            object = pool->Allocate();
        benchmark::DoNotOptimize(objects.data());
        for (Obj300 *object : objects)
            pool->Free(object);
    }
    state.SetItemsProcessed(state.iterations() * BURST);
    delete pool;
}
BENCHMARK(BM_PoolBurst);

void BM_HeapBurst(benchmark::State &state)
{
    std::vector<Obj300 *> objects(BURST);
    for (auto _ : state)
    {
        for (Obj300 *&object : objects)
            object = new Obj300;
        benchmark::DoNotOptimize(objects.data());
        for (Obj300 *object : objects)
            delete object;
    }
    state.SetItemsProcessed(state.iterations() * BURST);
}
BENCHMARK(BM_HeapBurst);
} // namespace
