// A flat water scene for frame tests: a square mesh that fills a 360 x 640
// surface (or the surface size set before build()), uniform background and
// water textures, and the effect built with ink on in the current GL context.
// Frames go through runFrame, the path of onDrawFrame without the JVM.
#pragma once

#include <cstdint>
#include <vector>

#include "gl/water_renderer.h"
#include "effect/frame_driver.h"

struct WaterScene {
    static constexpr int width = 360;
    static constexpr int height = 640;
    static constexpr int details = 16;  // vertices along each side
    int surfaceWidth = width;
    int surfaceHeight = height;

    // Settings (ink on), mesh buffers, GPU objects, the three textures and
    // the mesh arrays. The GL context must be current.
    void build();
    void frame(InkColor ink);

    std::vector<float> positions;
    std::vector<float> vertexHeights;  // all zero: a calm surface
    std::vector<uint16_t> indices;
    float mvp[16] = {};
    WaterShading shading{};
};
