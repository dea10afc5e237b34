#include "effect/frame_driver.h"

#include <GLES2/gl2.h>

#include "effect/ink_schedule.h"

void drawWaterFrame(const EffectState& state, const WaterMesh& mesh, const WaterShading& shading,
                    bool inkEnabled, bool alternateBackground) {
    const WaterInkTint tint{{state.inkColor[0], state.inkColor[1], state.inkColor[2]},
                            state.inkColorBias,
                            state.inkVisibility * state.inkIntensity};
    drawWater(state, state.surfaceWidth, state.surfaceHeight, mesh, shading, inkEnabled ? &tint : nullptr,
              alternateBackground);
}

void runFrame(EffectState& state, TouchState& touch, const WaterMesh& mesh,
              const WaterShading& shading, InkColor ink, bool alternateBackground) {
    glViewport(0, 0, state.surfaceWidth, state.surfaceHeight);
    // Ink whose targets the GL could not hold was not built: water only.
    const bool inkOn = touch.inkEnabled && !state.inkBeyondTextureLimit;
    // The ink keeps its pace with the host's frames even when this frame's
    // mesh cannot be drawn.
    if (inkOn) runInkSchedule(state, touch, ink.red, ink.green, ink.blue);
    drawWaterFrame(state, mesh, shading, inkOn, alternateBackground);
    if (!isDrawable(state, mesh)) {
        // What a drawn frame leaves, not what the ink passes left.
        glViewport(0, 0, state.surfaceWidth, state.surfaceHeight);
        glUseProgram(state.waterProgram);
    }
}
