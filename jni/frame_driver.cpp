#include "jni/frame_driver.h"

#include <GLES2/gl2.h>

#include "jni/ink_schedule.h"

void runFrame(EffectState& state, TouchState& touch, const WaterMesh& mesh,
              const WaterShading& shading, InkColor ink, bool alternateBackground) {
    glViewport(0, 0, state.surfaceWidth, state.surfaceHeight);
    // The ink keeps its pace with the host's frames even when this frame's
    // mesh cannot be drawn.
    if (touch.inkEnabled) runInkSchedule(state, touch, ink.red, ink.green, ink.blue);
    drawWater(state, mesh, shading, touch.inkEnabled, alternateBackground);
}
