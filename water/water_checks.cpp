/*
 * Only arithmetic on lengths, with no array access: int32 operands are widened to 64 bits before
 * they are multiplied or decremented, then compared with the array lengths.
 */
#include "water/water_checks.h"

bool meshArraysFit(int64_t positionsLength, int64_t indicesLength, int32_t vertexCount,
                   int32_t numDetailsWidth, int32_t numDetailsHeight) {
    if (numDetailsWidth < 2 || numDetailsHeight < 2) return false;
    const int64_t positionFloats = vertexCount > 0 ? 3 * int64_t{vertexCount} : 0;
    if (positionsLength < positionFloats) return false;
    // At most (2^31 - 2)^2 squares: fits in 64 bits, 6 x that would not.
    const int64_t squares = (int64_t{numDetailsWidth} - 1) * (int64_t{numDetailsHeight} - 1);
    // Dividing rounds down to whole squares: 17 entries hold 2, 18 hold 3.
    return indicesLength >= 0 && squares <= indicesLength / 6;
}

bool waveBlockFits(int64_t velocitiesLength, int64_t heightsLength, int32_t firstColumn, int32_t firstRow,
                   int32_t endColumn, int32_t endRow, int32_t rowStride) {
    // Tested first, so an empty block passes even with a zero rowStride.
    if (firstRow >= endRow || firstColumn >= endColumn) return true;
    if (rowStride <= 0 || firstColumn < 1 || firstRow < 1) return false;
    if (int64_t{endColumn} > int64_t{rowStride} - 1) return false;
    // With endRow 3, rowStride 10 and endColumn 9 this is cell 38, so both arrays need 39.
    const int64_t lastRead = int64_t{endRow} * rowStride + endColumn - 1;
    const int64_t length = velocitiesLength < heightsLength ? velocitiesLength : heightsLength;
    return lastRead < length;
}

bool rippleGridFits(int64_t gridLength, int32_t columns, int32_t rows) {
    return columns > 0 && rows > 0 && int64_t{columns} * rows <= gridLength;
}
