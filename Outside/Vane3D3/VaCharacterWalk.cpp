/*
 * Searches outward from the start's cell until the target's cell comes off the open queue, then
 * turns the chain of cells into points to walk. ToCell makes cells of both ends, and
 * vaFindCellPath refuses a target that is too far or not walkable before it searches. Key packs a
 * cell into one number, which cost, cameFrom and the queue share; Octile supplies the estimate
 * that orders the queue.
 */
#include "VaCharacterWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <queue>
#include <unordered_map>

namespace
{
struct NODE
{
    float f;
    int64_t key;
    bool operator>(const NODE &other) const
    {
        return f > other.f;
    }
};

int64_t Key(int x, int z)
{
    // The unsigned cast keeps a negative z out of the x half: (1, -1) gives 0x1FFFFFFFF, which
    // splits back into 1 and -1.
    return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
}

// Cells beyond what an int holds are not on any map.
bool ToCell(float v, int &cell)
{
    if (!std::isfinite(v) || v < -2.0e9f || v > 2.0e9f)
        return false;
    // floor rather than a plain cast, so that -0.5 falls in cell -1 and not in cell 0.
    cell = static_cast<int>(std::floor(v));
    return true;
}

float Octile(int dx, int dz)
{
    const float ax = static_cast<float>(std::abs(dx)), az = static_cast<float>(std::abs(dz));
    // For 3 by 1 this is about 3.41, one diagonal and two straight steps: the cost with nothing in
    // the way.
    return std::max(ax, az) + (1.41421356f - 1.0f) * std::min(ax, az);
}
} // namespace

int vaFindCellPath(VaIGameCallbacks &game, const VaVector3 &from, const VaVector3 &to, std::vector<VaVector3> &path)
{
    path.clear();
    int sx = 0, sz = 0, tx = 0, tz = 0;
    if (!ToCell(from.x, sx) || !ToCell(from.z, sz) || !ToCell(to.x, tx) || !ToCell(to.z, tz))
        return 0;
    if (std::abs(int64_t(tx) - sx) > VA_PATH_RADIUS || std::abs(int64_t(tz) - sz) > VA_PATH_RADIUS)
        return 0;
    if (!game.IsMovableCell(tx, tz))
        return 0;
    const auto inside = [&](int x, int z) {
        return std::abs(int64_t(x) - sx) <= VA_PATH_RADIUS && std::abs(int64_t(z) - sz) <= VA_PATH_RADIUS;
    };
    std::unordered_map<int64_t, float> cost;
    std::unordered_map<int64_t, int64_t> cameFrom;
    std::priority_queue<NODE, std::vector<NODE>, std::greater<NODE>> open;
    const int64_t start = Key(sx, sz), goal = Key(tx, tz);
    cost[start] = 0.0f;
    open.push({Octile(tx - sx, tz - sz), start});
    bool found = false;
    for (int steps = 0; !open.empty() && steps < VA_PATH_STEPS; ++steps)
    {
        const NODE node = open.top();
        open.pop();
        if (node.key == goal)
        {
            found = true;
            break;
        }
        const int x = static_cast<int>(node.key >> 32), z = static_cast<int>(static_cast<int32_t>(node.key));
        // A cell may be queued again at a lower cost; its older entry then improves no neighbour
        // but still uses up a step.
        const float here = cost[node.key];
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
            {
                if ((dx == 0 && dz == 0) || !inside(x + dx, z + dz) || !game.IsMovableCell(x + dx, z + dz))
                    continue;
                // A diagonal step only between two walkable sides.
                if (dx != 0 && dz != 0 && (!game.IsMovableCell(x + dx, z) || !game.IsMovableCell(x, z + dz)))
                    continue;
                const int64_t next = Key(x + dx, z + dz);
                const float g = here + (dx != 0 && dz != 0 ? 1.41421356f : 1.0f);
                const auto it = cost.find(next);
                // Equal cost is rejected too. The start, at 0, therefore never gets a parent, and
                // the walk back from the goal ends there.
                if (it != cost.end() && it->second <= g)
                    continue;
                cost[next] = g;
                cameFrom[next] = node.key;
                open.push({g + Octile(tx - (x + dx), tz - (z + dz)), next});
            }
    }
    if (!found)
        return 0;
    std::vector<VaVector3> cells;
    for (int64_t key = goal; key != start; key = cameFrom[key])
        cells.emplace_back(static_cast<float>(static_cast<int>(key >> 32)) + 0.5f, 0.0f,
                           static_cast<float>(static_cast<int32_t>(key)) + 0.5f);
    path.push_back(from);
    for (auto it = cells.rbegin(); it != cells.rend(); ++it)
        path.push_back(*it);
    // Start and target share a cell, so the walk back gave nothing: from (5.2, 5.9) to (5.7, 5.1)
    // the path ends at (5.5, 5.5).
    if (path.size() == 1)
        path.emplace_back(static_cast<float>(tx) + 0.5f, 0.0f, static_cast<float>(tz) + 0.5f);
    return 1;
}
