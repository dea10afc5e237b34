// The argument checks of the water entry points, on the lengths of the host's
// arrays (64-bit, so any jsize fits and products of host integers cannot
// overflow). The host operations (effect/effect_api.h) and the fuzzer call
// these same functions; a true result means the kernel in water.h stays
// inside arrays of these lengths.
#pragma once

#include <cstdint>

// Both counts at least 2, positions of at least 3 x vertexCount floats (none
// needed when vertexCount <= 0) and indices of at least
// 6 x (numDetailsWidth - 1) x (numDetailsHeight - 1) entries.
bool meshArraysFit(int64_t positionsLength, int64_t indicesLength, int32_t vertexCount,
                   int32_t numDetailsWidth, int32_t numDetailsHeight);

// True for an empty block (nothing is read or written). Otherwise the block and
// its one-cell border must lie inside both arrays: rowStride > 0, the border
// columns firstColumn - 1 >= 0 and endColumn <= rowStride - 1, the border row
// firstRow - 1 >= 0, and the last cell read, row endRow, column endColumn - 1,
// inside the shorter array.
bool waveBlockFits(int64_t velocitiesLength, int64_t heightsLength, int32_t firstColumn, int32_t firstRow,
                   int32_t endColumn, int32_t endRow, int32_t rowStride);

// columns and rows positive and columns x rows cells inside the array.
bool rippleGridFits(int64_t gridLength, int32_t columns, int32_t rows);
