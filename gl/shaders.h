// The six GLSL sources of the effect. Each is one NUL-terminated string and
// every line of it ends in a newline.
#pragma once

extern const char WaterVertexShader[];
extern const char WaterFragmentShader[];     // water without ink
extern const char InkWaterFragmentShader[];  // water tinted by the ink density
extern const char QuadVertexShader[];        // the full-screen quad of the ink passes
extern const char AdvectFragmentShader[];
extern const char AddInkFragmentShader[];

enum ShaderSourceId {
    waterVertexSource,
    waterFragmentSource,
    inkWaterFragmentSource,
    quadVertexSource,
    advectFragmentSource,
    addInkFragmentSource,
    shaderSourceCount
};

// The texts the GPU build compiles, by ShaderSourceId; each entry points at
// the source of the same name above. A test may point one entry at another
// text (for instance one that does not compile) and must restore it.
extern const char* shaderSources[shaderSourceCount];
