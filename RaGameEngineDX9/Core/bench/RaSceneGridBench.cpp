// The scene grid's view moving one cell a step over a 512 x 512 map that holds 5,000 one-cell
// entries, with a view of side 40: the strip walk of RecenterView beside recomputing every
// entry's view state from scratch after each step. The strip walk should be at least five times
// faster. And one object of N cells filed cell by cell (256, 4,096 and 65,536 cells, a square
// footprint that the view's edge cuts): the time per cell should stay flat as N grows.
#include "RaCGridObjectEntry.h"
#include "RaCGridProxyEntry.h"
#include "RaCObjectFactory.h"
#include "RaCSceneGrid.h"
#include "RaGameCalls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

// The library fills these tables; here every later object is absent and the factory makes no kind.
RaGAMECALLS g_RaGameCalls = {};
extern const RaOBJECTKIND g_RaObjectKinds[] = {{-1, nullptr}};

namespace
{
const int MAP = 512;
const int ENTRIES = 5000;

struct RaGridBenchWorld
{
    RaGridBenchWorld() : entries(ENTRIES)
    {
        grid.SetViewRadius(20); // option 4: side 40
        grid.SetCharacterRange(4);
        grid.SetEnable(1);
        grid.SetupGrid(MAP / 2, MAP / 2, MAP, MAP);
        std::mt19937 random(512);
        for (RaCGridObjectEntry &entry : entries)
        {
            entry.SetGridEntry(100, 33, 1, 0, nullptr);
            grid.UpdateGridObject(&entry, VaVector3(float(random() % MAP) + 0.5f, 0.0f, float(random() % MAP) + 0.5f),
                                  1, 0);
        }
    }
    ~RaGridBenchWorld()
    {
        for (RaCGridObjectEntry &entry : entries)
            grid.RemoveGridObject(&entry);
    }
    // The centre walks back and forth along a diagonal, one cell a step on each axis in turn.
    void Next(int step, int &cx, int &cy) const
    {
        const int t = step % 800;
        const int pos = t < 400 ? t : 800 - t;
        cx = 56 + (pos + 1) / 2;
        cy = 56 + pos / 2;
    }

    RaCSceneGrid grid;
    std::vector<RaCGridObjectEntry> entries;
};

void BM_RecenterView(benchmark::State &state)
{
    RaGridBenchWorld world;
    int step = 0;
    for (auto _ : state)
    {
        int cx, cy;
        world.Next(step++, cx, cy);
        world.grid.RecenterView(cx, cy, nullptr);
    }
}
BENCHMARK(BM_RecenterView);

void BM_RecomputeEveryEntry(benchmark::State &state)
{
    RaGridBenchWorld world;
    int step = 0;
    for (auto _ : state)
    {
        int cx, cy;
        world.Next(step++, cx, cy);
        const int left = cx - (40 - 1) / 2, top = cy - (40 - 1) / 2;
        for (RaCGridObjectEntry &entry : world.entries)
        {
            const bool in = entry.m_nCellX >= left && entry.m_nCellX < left + 40 && entry.m_nCellY >= top &&
                            entry.m_nCellY < top + 40;
            const int wanted = in ? RaCGridEntry::STATE_IN_VIEW : RaCGridEntry::STATE_OUT_VIEW;
            if (entry.m_nState != wanted)
                SetGridEntryState(&entry, wanted);
        }
        benchmark::DoNotOptimize(world.entries.data());
    }
}
BENCHMARK(BM_RecomputeEveryEntry);

void BM_FileFootprint(benchmark::State &state)
{
    const int cells = static_cast<int>(state.range(0));
    int side = 1;
    while (side * side < cells)
        ++side;
    RaCSceneGrid grid;
    grid.SetViewRadius(20);
    grid.SetCharacterRange(4);
    grid.SetEnable(1);
    grid.SetupGrid(MAP / 2, MAP / 2, MAP, MAP);
    for (auto _ : state)
    {
        RaCGridObjectEntry primary(100);
        std::vector<RaCGridProxyEntry> extra(static_cast<size_t>(cells - 1));
        for (RaCGridProxyEntry &proxy : extra)
            proxy.SetGridEntryCallback(&primary);
        primary.SetGridEntry(100, 47, cells, 0, extra.data());
        // The footprint's corner lies inside the view, the rest outside.
        const int x0 = MAP / 2 - 5, y0 = MAP / 2 - 5;
        grid.UpdateGridObject(&primary, VaVector3(float(x0) + 0.5f, 0.0f, float(y0) + 0.5f), 1, 0);
        for (int i = 1; i < cells; ++i)
            grid.UpdateGridObject(&extra[static_cast<size_t>(i - 1)],
                                  VaVector3(float(x0 + i % side) + 0.5f, 0.0f, float(y0 + i / side) + 0.5f), 1, 0);
        benchmark::DoNotOptimize(primary.GetLowestState());
        for (RaCGridProxyEntry &proxy : extra)
            grid.RemoveGridObject(&proxy);
        grid.RemoveGridObject(&primary);
    }
    state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_FileFootprint)->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
} // namespace
