// The walking of the characters' twins: a path of map cells found over the game's walkable cells,
// and the walk along it. A* over unit cells with eight neighbours; a diagonal step only between
// two walkable sides; the search is bounded in cells and steps.
#pragma once

#include "VaIGameCallbacks.h"
#include "VaVector3.h"

#include <vector>

enum
{
    VA_PATH_RADIUS = 64,  // cells from the start on either axis
    VA_PATH_STEPS = 16384 // cells taken off the open list at most
};

// The path from the point to the target's cell: the start point, the centres of the cells after
// it and the target's cell centre. 0 (and an empty path) when none is found within the bounds.
int vaFindCellPath(VaIGameCallbacks &game, const VaVector3 &from, const VaVector3 &to, std::vector<VaVector3> &path);
