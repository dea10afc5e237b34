// The mesh's SIMD bodies against their scalar twins (vertex positions bit for
// bit, index lists entry for entry), on raw arrays.
#include <gtest/gtest.h>

#include <algorithm>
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

// The documented index formula, which numbers point (a, b) as
// b x numDetailsWidth + a: with equal counts the list must keep its values.
std::vector<uint16_t> documentedSquareIndices(int32_t n) {
    std::vector<uint16_t> list;
    for (int32_t a = 1; a < n; ++a) {
        for (int32_t b = 1; b < n; ++b) {
            const uint32_t p = (b - 1) * n + (a - 1), q = (b - 1) * n + a, r = b * n + a, s = b * n + (a - 1);
            for (uint32_t v : {p, q, r, p, r, s}) list.push_back(static_cast<uint16_t>(v));
        }
    }
    return list;
}

// Every triangle joins grid neighbours of the vertex order (column v / rows,
// row v % rows), is counter-clockwise in model space, and the pairs of
// triangles cover each grid square exactly once.
void expectTriangulatesTheGrid(const std::vector<float>& positions, const std::vector<uint16_t>& indices,
                               int32_t columns, int32_t rows) {
    std::vector<int> covered(static_cast<size_t>(columns - 1) * (rows - 1), 0);
    for (size_t t = 0; t + 5 < indices.size(); t += 6) {
        int32_t firstColumn = columns, firstRow = rows;
        for (size_t i = t; i < t + 6; ++i) {
            firstColumn = std::min<int32_t>(firstColumn, indices[i] / rows);
            firstRow = std::min<int32_t>(firstRow, indices[i] % rows);
        }
        for (size_t k = t; k < t + 6; k += 3) {
            const float* p[3];
            for (int i = 0; i < 3; ++i) {
                const int32_t v = indices[k + i];
                ASSERT_LT(v, columns * rows);
                ASSERT_LE(v / rows - firstColumn, 1) << "not a neighbour: vertex " << v;
                ASSERT_LE(v % rows - firstRow, 1) << "not a neighbour: vertex " << v;
                p[i] = &positions[3 * static_cast<size_t>(v)];
            }
            const float area = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0]);
            EXPECT_GT(area, 0.0f) << "clockwise triangle at entry " << k;
        }
        ++covered[static_cast<size_t>(firstColumn) * (rows - 1) + firstRow];
    }
    EXPECT_EQ(std::vector<int>(covered.size(), 1), covered) << columns << "x" << rows;
}

// Square grids keep the documented values bit for bit; grids of unequal
// counts are triangulated in the vertex order's own layout.
TEST(MeshIndices, SquareKeepsTheDocumentedValuesAnyShapeJoinsOnlyGridNeighbours) {
    struct Shape {
        int32_t columns, rows;
    };
    for (Shape g : {Shape{2, 2}, Shape{3, 3}, Shape{7, 7}, Shape{68, 68}, Shape{256, 256}, Shape{2, 3},
                    Shape{3, 2}, Shape{5, 9}, Shape{9, 5}, Shape{68, 121}, Shape{121, 68}, Shape{2, 257}}) {
        SCOPED_TRACE(testing::Message() << g.columns << " x " << g.rows);
        const int32_t vertices = g.columns * g.rows;
        std::vector<float> positions(3 * static_cast<size_t>(vertices));
        std::vector<uint16_t> indices(6 * static_cast<size_t>(g.columns - 1) * (g.rows - 1));
        initWaterMesh(positions.data(), indices.data(), vertices, 1080, 1920, g.columns, g.rows);
        if (g.columns == g.rows) {
            EXPECT_EQ(documentedSquareIndices(g.columns), indices);
        }
        expectTriangulatesTheGrid(positions, indices, g.columns, g.rows);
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
