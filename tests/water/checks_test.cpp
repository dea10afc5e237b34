// The argument checks of the water entry points, on array lengths.
#include <gtest/gtest.h>

#include <cstdint>

#include "water/water_checks.h"

namespace {

constexpr int32_t maxInt = INT32_MAX;
constexpr int32_t minInt = INT32_MIN;

struct MeshArgs {
    int64_t positions, indices;
    int32_t vertexCount, width, height;
    bool fits;
};

TEST(WaterChecks, Mesh) {
    const MeshArgs cases[] = {
        {12, 6, 4, 2, 2, true},
        {11, 6, 4, 2, 2, false},  // positions one float short
        {12, 5, 4, 2, 2, false},  // indices one entry short
        {0, 6, 0, 2, 2, true},    // no vertices: positions untouched
        {0, 6, -5, 2, 2, true},
        {-1, 6, 0, 2, 2, false},   // a missing positions array
        {12, -1, 4, 2, 2, false},  // a missing index array
        {12, 6, 4, 1, 2, false},   // counts below 2
        {12, 6, 4, 2, 1, false},
        {12, 6, 4, 0, 2, false},
        {12, 6, 4, 2, 0, false},
        {12, 6, 4, minInt, 2, false},
        {3LL * maxInt, 6, maxInt, 2, 2, true},  // 3 x vertexCount past 32 bits
        {3LL * maxInt - 1, 6, maxInt, 2, 2, false},
        {12, maxInt, 4, maxInt, maxInt, false},  // 6 x (w-1) x (h-1) past 64 bits
        {12, 6LL * 65535 * 65535, 4, 65536, 65536, true},
        {12, 6LL * 65535 * 65535 - 1, 4, 65536, 65536, false},
    };
    for (const MeshArgs& c : cases)
        EXPECT_EQ(c.fits, meshArraysFit(c.positions, c.indices, c.vertexCount, c.width, c.height))
            << c.positions << " " << c.indices << " " << c.vertexCount << " " << c.width << "x" << c.height;
}

struct BlockArgs {
    int64_t velocities, heights;
    int32_t firstColumn, firstRow, endColumn, endRow, stride;
    bool fits;
};

TEST(WaterChecks, WaveBlock) {
    const BlockArgs cases[] = {
        {25, 25, 1, 1, 4, 4, 5, true},  // the 5 x 5 example
        {24, 24, 1, 1, 4, 4, 5, true},  // the last cell read is row 4, column 3: element 23
        {23, 25, 1, 1, 4, 4, 5, false},
        {25, 23, 1, 1, 4, 4, 5, false},
        {25, 25, 0, 1, 4, 4, 5, false},  // no border column on the left
        {25, 25, 1, 0, 4, 4, 5, false},  // no border row above
        {25, 25, 1, 1, 5, 4, 5, false},  // no border column on the right
        {25, 25, 1, 1, 4, 5, 5, false},  // no border row below
        {25, 25, -3, 1, 4, 4, 5, false},
        {25, 25, 1, 1, 4, 4, 0, false},  // rowStride <= 0
        {25, 25, 1, 1, 4, 4, -5, false},
        {-1, 25, 1, 1, 4, 4, 5, false},  // a missing array
        {-1, -1, 4, 1, 4, 4, 5, true},   // an empty block touches nothing
        {-1, -1, 1, 4, 4, 4, 5, true},
        {-1, -1, 3, 9, 1, 2, 5, true},
        {25, 25, 1, 1, maxInt, 4, maxInt, false},
        {int64_t{maxInt}, maxInt, 1, 1, maxInt - 1, maxInt, maxInt, false},  // products past 32 bits
        {8, 8, 1, minInt + 1, 2, 2, 4, false},
    };
    for (const BlockArgs& c : cases)
        EXPECT_EQ(c.fits, waveBlockFits(c.velocities, c.heights, c.firstColumn, c.firstRow, c.endColumn,
                                        c.endRow, c.stride))
            << c.velocities << " " << c.heights << " columns " << c.firstColumn << ".." << c.endColumn
            << " rows " << c.firstRow << ".." << c.endRow << " stride " << c.stride;
}

struct GridArgs {
    int64_t length;
    int32_t columns, rows;
    bool fits;
};

TEST(WaterChecks, RippleGrid) {
    const GridArgs cases[] = {
        {400, 20, 20, true},
        {399, 20, 20, false},
        {401, 20, 20, true},
        {400, 0, 20, false},
        {400, 20, 0, false},
        {400, -20, -20, false},
        {-1, 20, 20, false},
        {int64_t{maxInt}, maxInt, 2, false},
        {2LL * maxInt, maxInt, 2, true},  // columns x rows past 32 bits
    };
    for (const GridArgs& c : cases)
        EXPECT_EQ(c.fits, rippleGridFits(c.length, c.columns, c.rows))
            << c.length << " " << c.columns << "x" << c.rows;
}

}  // namespace
