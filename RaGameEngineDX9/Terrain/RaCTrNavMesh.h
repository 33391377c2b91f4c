// RaCTrNavMesh: the navigation meshes of the loaded map (a base of the map object). It loads them
// from the map's ".nnn" file, keeps the grid that lists, per integer map cell, the mesh cells that
// may cover it, and answers the height of a mesh surface at a point and the nearest point where a
// ray meets a mesh. It owns its meshes and grid entries.
#pragma once

#include "VaVector3.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class KoCIRD;
class RaCMapSource;
class RaCNavigationMesh;

class RaCTrNavMesh
{
  public:
    struct GridPair
    {
        int32_t nMesh;
        int32_t nCell;
    };

    RaCTrNavMesh();
    virtual ~RaCTrNavMesh();
    RaCTrNavMesh(const RaCTrNavMesh &) = delete;
    RaCTrNavMesh &operator=(const RaCTrNavMesh &) = delete;

    // Clears, then loads the entry of the archive's current folder; 0 (logged) when it cannot be
    // opened or is cut short (the meshes read whole before the cut stay).
    int LoadNNN(KoCIRD *archive, const char *name);
    int LoadNNNFrom(RaCMapSource &source);
    void ClearNavMesh();
    // 1 with the surface height when a cell listed for the point's map cell holds the point.
    int GetNavMeshHeight(float x, float z, float &height) const;
    // 1 with the nearest point where the ray meets a cell.
    int PickNavMesh(const VaVector3 &origin, const VaVector3 &direction, VaVector3 &hit) const;

    std::map<int32_t, RaCNavigationMesh *> m_Meshes;                     // by position in the file
    std::map<std::pair<int32_t, int32_t>, std::vector<GridPair>> m_Grid; // by (column, row)
};
