// Draws the host's water mesh with refraction of the background, highlights
// from the water texture and, with ink on, the ink tint.
#pragma once

#include <cstdint>

#include "gl/gpu_objects.h"

// The host's mesh arrays and mesh uniforms for one draw. Counts are already
// clamped to the array lengths by the caller.
struct WaterMesh {
    const float* positions;      // 3 floats per vertex
    const float* vertexHeights;  // 3 floats per vertex: h, a, b
    const uint16_t* indices;
    int32_t positionCount;  // floats
    int32_t heightCount;    // floats
    int32_t indexCount;     // indices
    const float* mvpMatrix;  // 16 floats, column-major
    int32_t meshSizeWidth;
    int32_t meshSizeHeight;
    int32_t numDetailsWidth;
    int32_t numDetailsHeight;
};

struct WaterShading {
    float refractiveIndex;
    float blend;
    float alphaRatio1Base;
    float alphaRatio2Base;  // accepted, no effect on the image
    float fresnelRatio;
    float specularRatio;
    float exponent;
};

// The ink's part of a draw with ink on: the density in gpu.inkTarget shown in
// the ink colour.
struct WaterInkTint {
    float color[3];
    float colorBias;
    float intensity;
};

// True when the mesh has its arrays and matrix and gpu its three mesh buffers
// (made for a new context): what a draw needs.
bool isDrawable(const GpuObjects& gpu, const WaterMesh& mesh);

// One draw of the mesh with gpu.waterProgram into the bound framebuffer over a
// surfaceWidth x surfaceHeight viewport, tinted where ink is not null; nothing
// at all when the mesh is not drawable. Looks up every location by name and
// leaves textures unbound on units 3..0 (unit 0 active) and the attribute
// arrays disabled.
void drawWater(const GpuObjects& gpu, int32_t surfaceWidth, int32_t surfaceHeight, const WaterMesh& mesh,
               const WaterShading& shading, const WaterInkTint* ink, bool alternateBackground);
