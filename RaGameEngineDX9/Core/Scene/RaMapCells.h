// The map-cell searches of the global game API: may my avatar stand on a cell, which free cell
// near a target or around it is nearest, and which cells an area skill covers when aimed from an
// object at a cell. They ask the scene grid, my avatar's render-side twin and the terrain, and the
// item table for the areas; their only state is the five area-shape exclusion lists.
#pragma once

#include "RaPOS.h"

#include "VaVector3.h"

#include <vector>

// Per radius 1 to 5 (index 0 to 4): the offsets inside that radius's square that lie outside the
// shape. Empty at load; InitAreaShapes fills them.
extern std::vector<RaPOS> g_AreaShapeExclusion[5];

int IsStandableCell(int x, int y, int gridMode, int skipGrid);
int IsEitherCellFree(int x1, int y1, int x2, int y2);
int FindRingCell(int cx, int cy, int *x, int *y, int exact, int skipGrid);
int FindCellTowardMyAvatar(int x, int y, int *outX, int *outY);
void FindApproachCell(VaVector3 &from, VaVector3 &to, int range, int *reached, int *found, int *x, int *y);
void InitAreaShapes();
int IsInAreaShape(int r, int x1, int y1, int x2, int y2);
int IsInCornerShape(int r, int left, int top, int right, int bottom, int x, int y);
// (0x7FFFFFFF, 0x7FFFFFFF) when no cell around the rectangle is standable.
RaPOS FindNearestCellAround(int r, int left, int top, int right, int bottom, int refX, int refY);
void GetSkillAreaCells(int areaID, int objectID, int cx, int cy, std::vector<RaPOS> &out);
