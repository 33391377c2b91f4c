// Test hook of the map-cell searches: the four questions they ask outside the scene grid (my
// avatar's point check, the terrain's height query and movable test, the item table's areas),
// answered by the test instead. Null restores the global game API's answers.
#pragma once

#include "RaPOS.h"

#include "VaVector3.h"

#include <vector>

struct RaMAPCELLQUERIES
{
    int (*pfnCheckPoint)(VaVector3 &point);
    float (*pfnGetTerrainHeight)(const VaVector3 &point, int &found, int &attribute, int &value);
    int (*pfnIsMovableTerrain)(int x, int y);
    int (*pfnFindAreaInfo)(int areaID, const std::vector<RaPOS> **straight, const std::vector<RaPOS> **diagonal);
};

void SetMapCellQueries(const RaMAPCELLQUERIES *queries);
