// The water height field, on arrays the host owns. Plain functions on raw
// pointers; the operations of effect/effect_api.h check the arrays before
// they call them.
#pragma once

#include <cstdint>

// Fills positions (3 floats per vertex, column by column) for vertexCount
// vertices and the triangle index list, 6 * (numDetailsWidth - 1) *
// (numDetailsHeight - 1) entries (each value modulo 65536), two
// counter-clockwise triangles per grid square in that same vertex order, so
// that any pair of counts triangulates the grid.
// Requires both counts >= 2 and arrays of those lengths.
void initWaterMesh(float* positions, uint16_t* indices, int32_t vertexCount, int32_t meshSizeWidth,
                   int32_t meshSizeHeight, int32_t numDetailsWidth, int32_t numDetailsHeight);

// One step of the damped wave equation over the block [firstColumn, endColumn)
// x [firstRow, endRow); returns 1 when calm (or checkCalm is false), else 0.
// Requires the block and its one-cell border inside both arrays.
int32_t moveWater(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                  int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                  float waveSpeed);

// Adds a cone of radius 3 cells around the touch (x, y), given relative to the
// centre of an areaWidth x areaHeight area, to a columns x rows grid.
void rippleWater(float* grid, int32_t areaWidth, int32_t areaHeight, int32_t columns, int32_t rows,
                 float x, float y, float strength);
