// The mesh's SIMD bodies against their scalar twins (vertex positions bit for
// bit, index lists entry for entry), on raw arrays.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "water/water.h"
#include "water/water_kernels.h"

namespace {

struct MeshCase {
    int32_t width, height;  // numDetailsWidth, numDetailsHeight
    int32_t vertexCount;
    int32_t meshWidth, meshHeight;
};

// Heights 2 and 3 (a group of four vertices spans more than one column),
// vertex counts of every residue modulo 4, non-square grids, a grid past
// 65536 vertices, a partial and an over-full vertex count.
std::vector<MeshCase> meshCases() {
    std::vector<MeshCase> cases;
    for (int32_t height : {2, 3, 4, 5, 7, 8, 9})
        for (int32_t width : {2, 3, 6})
            for (int32_t extra : {0, 1, 2, 3})
                cases.push_back({width, height, width * height - extra, 1080, 1920});
    cases.push_back({257, 257, 257 * 257, 1080, 1920});
    cases.push_back({300, 260, 300 * 260, 7, 3});
    cases.push_back({16, 9, 77, -40, 13});
    cases.push_back({5, 4, 45, 10, 10});  // more vertices than the grid: the formulas go on
    return cases;
}

TEST(MeshBodies, VerticesBitIdenticalToTheScalarTwin) {
    for (const MeshCase& c : meshCases()) {
        MeshSpacing s = meshSpacing(c.meshWidth, c.meshHeight, c.width, c.height);
        const size_t floats = 3 * static_cast<size_t>(c.vertexCount);
        std::vector<float> simd(floats + 3, -7.0f), scalar(floats + 3, -7.0f);
        writeVerticesSimd(simd.data(), c.vertexCount, c.height, s);
        writeVerticesScalar(scalar.data(), c.vertexCount, c.height, s);
        ASSERT_EQ(0, std::memcmp(simd.data(), scalar.data(), simd.size() * sizeof(float)))
            << c.width << "x" << c.height << " vertices " << c.vertexCount;
        EXPECT_EQ(-7.0f, simd[floats]) << "written past the last vertex";
    }
}

TEST(MeshBodies, IndicesIdenticalToTheScalarTwin) {
    for (const MeshCase& c : meshCases()) {
        const size_t entries = 6 * static_cast<size_t>(c.width - 1) * (c.height - 1);
        std::vector<uint16_t> simd(entries + 8, 0xBEEF), scalar(entries + 8, 0xBEEF);
        writeIndicesSimd(simd.data(), c.width, c.height);
        writeIndicesScalar(scalar.data(), c.width, c.height);
        ASSERT_EQ(simd, scalar) << c.width << "x" << c.height;
        for (size_t i = entries; i < simd.size(); ++i) EXPECT_EQ(0xBEEF, simd[i]) << "written past the list";
    }
}

// Column and row of each vertex from the exact quotient and remainder, also
// at exact multiples of the column height and past 2^24 / 4 vertices.
TEST(MeshBodies, ColumnsAndRowsAreExactQuotientsAndRemainders) {
    const int32_t height = 3;
    const int32_t count = 5000001;
    MeshSpacing s{1.0f, 1.0f, 0.0f, 0.0f};
    std::vector<float> positions(3 * static_cast<size_t>(count));
    writeVerticesSimd(positions.data(), count, height, s);
    for (int32_t v : {0, 1, 2, 3, 4, 5, 6, 2 * height, 4194303, 4194304, 4194305, count - 1}) {
        EXPECT_EQ(static_cast<float>(v / height), positions[3 * static_cast<size_t>(v)]) << v;
        EXPECT_EQ(-static_cast<float>(v % height), positions[3 * static_cast<size_t>(v) + 1]) << v;
        EXPECT_EQ(0.0f, positions[3 * static_cast<size_t>(v) + 2]) << v;
    }
}

TEST(MeshBodies, TwoByTwoMesh) {
    std::vector<float> positions(12);
    std::vector<uint16_t> indices(6);
    initWaterMesh(positions.data(), indices.data(), 4, 4, 2, 2, 2);
    EXPECT_EQ((std::vector<float>{-2, 1, 0, -2, -1, 0, 2, 1, 0, 2, -1, 0}), positions);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 0, 3, 2}), indices);
}

}  // namespace
