// The one effect of the process: its settings, GL names, render targets,
// texture slots, fluid programs, solver grids and packed velocity bytes, and
// beside it the touch and gesture values, the ink presets and the gesture
// constants. Everything is zero at load except what the tables say.
#pragma once

#include <cstdint>

#include "gl/gpu_objects.h"
#include "ink/solver_state.h"

struct Int2 {
    int32_t x;
    int32_t y;
};

// The solver's part and the GL objects are records of their layers; the
// settings and the touch-driven values sit here.
struct EffectState : SolverState, GpuObjects {
    EffectState() = default;
    EffectState(const EffectState&) = delete;
    EffectState& operator=(const EffectState&) = delete;
    // The solver's part joins an outstanding step and frees its buffers; GL
    // objects are left alone (no context).

    int32_t dragSegment[4] = {};  // previous x, previous y, current x, current y; y down

    float cellSize = 0;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t inkWidth = 0;
    int32_t inkHeight = 0;
    float inkRadius = 0;
    float inkImpulseDensity = 0;
    int32_t jacobiIterations = 0;
    float timeStep = 0;
    float gradientScale = 0;
    float velocityDissipation = 0;
    float densityDissipation = 0;
    float sinkStrength = 0;
    float sinkRadius = 0;
    float backwardStepSize = 0;
    float inkColorBias = 0;
    float inkVisibility = 0;
    float inkIntensity = 0;
    int32_t dragMode = 0;
    int32_t edgeMargin = 0;
    // The last build had ink on but its targets were beyond the GL's texture
    // limit: frames draw water only.
    bool inkBeyondTextureLimit = false;

    // Current and previous point of the last add-ink call, pixels, y up.
    Vec2 addInkCurrent{};
    Vec2 addInkPrevious{};
    float inkColor[3] = {};
};

// Process-wide touch and gesture values that sit beside the effect state.
struct TouchState {
    bool inkEnabled = false;
    int32_t touchX = 0;
    int32_t touchY = 0;
    Int2 touchDelta{};
    Int2 lastEvent{};
    int32_t lastAction = 0;     // 0 down, 1 up, 2 move, 3 cancel
    int32_t gestureState = 0;   // 0 idle, 1 pressing, 2 dragging
    int32_t dragClass = -1;     // 0 slow, 1 medium, 2 fast; -1 until the first classified move
    float pressureFactor = 1.0f;
    int32_t pressFrames = 0;
    int32_t dragFrames = 0;
    Int2 strokePrevious{};
};

// Touch action codes (Android's motion event actions).
constexpr int32_t actionDown = 0;
constexpr int32_t actionUp = 1;
constexpr int32_t actionMove = 2;
constexpr int32_t actionCancel = 3;

constexpr int32_t gestureIdle = 0;
constexpr int32_t gesturePressing = 1;
constexpr int32_t gestureDragging = 2;

// Surface pixels per solver cell, each way.
constexpr int32_t surfacePixelsPerCell = 12;

// Gesture constants.
constexpr int32_t pressSinkFrames = 5;
constexpr int32_t pressInkFrames = 10;
constexpr int32_t holdFrames = 12;
constexpr int32_t dragStartDistance = 2;   // pixels
constexpr int32_t fastDragDistance = 10;   // pixels

// One ink preset. Where a preset's value depends on the gesture, the field
// holds the factor: the press takes sinkStrength = 12 p (while p < 5) and
// inkRadius = 8 p for press frame p; the slow drag takes 45 and 40 times
// pressureFactor.
struct InkPreset {
    float sinkRadius;
    float inkImpulseDensity;
    float velocityDissipation;
    float densityDissipation;
    float sinkStrength;
    float inkRadius;
};

constexpr InkPreset PressPreset{40.0f, 200.0f, 0.94f, 0.92f, 12.0f, 8.0f};
constexpr InkPreset SlowDragPreset{20.0f, 100.0f, 0.8f, 0.94f, 45.0f, 40.0f};
constexpr InkPreset MediumDragPreset{20.0f, 150.0f, 0.94f, 0.92f, 10.0f, 25.0f};
constexpr InkPreset FastDragPreset{4.0f, 40.0f, 0.96f, 0.92f, 20.0f, 30.0f};

// The one instance of each, used by the JNI entry points.
extern EffectState gEffect;
extern TouchState gTouch;

// Copies what the step reads into state.solverInputs (the render thread's
// values at this moment), then starts the solver step (see startSolverWorker).
// A step still outstanding is collected first.
void startSolverStep(EffectState& state, const TouchState& touch);

// Waits for an outstanding solver step, if any, and applies its results
// (edge margin, sink overrides) to the state. A no-op when none runs.
// Every set-up entry point calls it first.
void joinSolverStep(EffectState& state);

// What startSolverStep copies into state.solverInputs.
SolverInputs captureSolverInputs(const EffectState& state, const TouchState& touch);

// The settings of onInitSetting with ink on for a width x height surface:
// grid and ink sizes and the defaults. Negative sizes count as 0 for the grid.
void applyInkDefaults(EffectState& state, int32_t width, int32_t height);

// Writes a finished step's edge-test results into the state.
void applySolverResults(EffectState& state);
