// Shared pieces of the GPU suite: a fixture with a fresh effect and a GL
// context, a small test mesh whose vertices land on pixel centres, the host
// call of one frame, and a CPU model of the water shaders evaluated at a
// vertex (where the rasterised varyings equal the vertex's own values).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "gl/water_renderer.h"
#include "effect/frame_driver.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jvm.h"

// An RGBA8 picture, rows in memory order (row 0 is texture coordinate t = 0).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

Picture randomPicture(int width, int height, uint32_t seed, uint8_t maxValue = 255);
Picture solidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b);

// Bilinear lookup with clamp-to-edge at (s, t), channels 0..1.
struct Color {
    float r, g, b;
};
Color sampleLinear(const Picture& picture, float s, float t);

// A size x size grid of vertices, spacing pixels apart, on a surface of
// size * spacing pixels, mapped by an orthographic MVP so that vertex (i, j)
// lands on the centre of pixel (i * spacing, j * spacing).
struct TestMesh {
    int size = 16;
    int spacing = 4;
    std::vector<float> positions;      // 3 per vertex
    std::vector<float> vertexHeights;  // 3 per vertex: h, a, b
    std::vector<short> indices;
    float mvp[16] = {};
    int meshSize = 0;  // mesh units across (= surface pixels)

    TestMesh();
    int vertex(int i, int j) const { return j * size + i; }
    // Heights from a function of the vertex: h(i, j), a = h(i + 1, j), b = h(i, j + 1).
    template <typename Height>
    void setHeights(Height h) {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                float* triple = &vertexHeights[3 * vertex(i, j)];
                triple[0] = h(i, j);
                triple[1] = h(i + 1, j);
                triple[2] = h(i, j + 1);
            }
    }
    WaterMesh waterMesh() const;
};

struct Shading {
    float refractiveIndex = 1.33f;
    float blend = 1.0f;
    float alphaRatio1Base = 0.5f;
    float fresnelRatio = 0.3f;
    float specularRatio = 2.0f;
    float exponent = 8.0f;
    WaterShading water() const {
        return WaterShading{refractiveIndex, blend, alphaRatio1Base, 0.0f,
                            fresnelRatio,    specularRatio, exponent};
    }
};

// The ink term of the ink shader for a density that is the same everywhere:
// the colour is divided by 1 + intensity * density * tint.
struct InkModel {
    float intensity;
    float density;  // 255 x red + green of the ink texel, red and green 0..1
    float tint[3];  // the ink_color uniform
};

// The colour the water shaders give at vertex (i, j) of the mesh, 0..255.
// ink null: WaterFragmentShader; otherwise InkWaterFragmentShader.
Color shadeVertex(const TestMesh& mesh, int i, int j, const Shading& shading,
                  const Picture& background, const Picture& water, const InkModel* ink = nullptr);
// The background coordinate the vertex shader gives vertex (i, j).
struct TexCoord {
    float s, t;
};
TexCoord backgroundCoord(const TestMesh& mesh, int i, int j, float refractiveIndex);

// For readable failures of count comparisons.
void PrintTo(const GlObjectCounts& c, std::ostream* os);

// Largest channel difference between a read-back pixel and a model colour.
float difference(Rgba pixel, Color expected);

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // onInitSetting, onInitUVHBuffer and onInitGPU for a surface of the context's size.
    void initEffect(bool inkEnabled);
    // onDrawFrame with the mesh's arrays, as the host calls it.
    void drawFrame(const TestMesh& mesh, const Shading& shading, bool alternateBackground = false,
                   InkColor ink = InkColor{1.0f, 1.0f, 1.0f});

    int surfaceSize = 64;
    JNIEnv* env = jvmEnv();
    GlContext gl;
};
