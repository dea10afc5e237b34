/*
 * Holds the process's one effect state and touch state and passes values between them and the ink
 * solver's worker. startSolverStep joins the outstanding step, whose results land in the state,
 * then copies state and touch into solverInputs and starts the worker, so touches arriving
 * meanwhile wait for the next copy. applyInkDefaults sets sizes and tuning values but allocates
 * nothing.
 */
#include "effect/effect_state.h"

#include <algorithm>
#include <cstring>

#include "ink/solver_step.h"

EffectState gEffect;
TouchState gTouch;

void applySolverResults(EffectState& state) {
    SolverResults& results = state.solverResults;
    if (!results.ready) return;
    state.edgeMargin = results.edgeMargin;
    // Without a sink change the state's own strength and radius stand; the edge margin is taken
    // from every ready result.
    if (results.sinkChanged) {
        state.sinkStrength = results.sinkStrength;
        state.sinkRadius = results.sinkRadius;
    }
    results = SolverResults{};
}

void joinSolverStep(EffectState& state) {
    if (joinSolverWorker(state)) applySolverResults(state);
}

SolverInputs captureSolverInputs(const EffectState& state, const TouchState& touch) {
    SolverInputs in{};
    in.touchX = touch.touchX;
    in.touchY = touch.touchY;
    in.touchDeltaX = touch.touchDelta.x;
    in.touchDeltaY = touch.touchDelta.y;
    std::memcpy(in.dragSegment, state.dragSegment, sizeof in.dragSegment);
    in.surfaceWidth = state.surfaceWidth;
    in.surfaceHeight = state.surfaceHeight;
    in.gridWidth = state.gridWidth;
    in.gridHeight = state.gridHeight;
    in.cellSize = state.cellSize;
    in.timeStep = state.timeStep;
    in.velocityDissipation = state.velocityDissipation;
    in.gradientScale = state.gradientScale;
    in.jacobiIterations = state.jacobiIterations;
    in.dragMode = state.dragMode;
    in.sinkStrength = state.sinkStrength;
    in.sinkRadius = state.sinkRadius;
    in.edgeMargin = state.edgeMargin;
    in.inkRadius = state.inkRadius;
    // The built target's size, which differs from the grid size when applyInkDefaults has changed
    // that and no rebuild has followed.
    in.exportWidth = state.velocityTarget.width;
    in.exportHeight = state.velocityTarget.height;
    in.gestureIdle = touch.gestureState == gestureIdle;
    return in;
}

void startSolverStep(EffectState& state, const TouchState& touch) {
    // At most one worker: a step still outstanding is collected first.
    joinSolverStep(state);
    // Read before the next line overwrites it: for steps dragging, idle, idle, gestureSpent comes
    // out false, false, true.
    const bool idleBefore = state.solverInputs.gestureIdle;
    state.solverInputs = captureSolverInputs(state, touch);
    // The first step after a gesture ends still takes its last stroke.
    state.solverInputs.gestureSpent = state.solverInputs.gestureIdle && idleBefore;
    startSolverWorker(state);
}

void applyInkDefaults(EffectState& state, int32_t width, int32_t height) {
    // A negative size would reach the grid allocations as a negative or
    // overflowing byte count.
    state.gridWidth = std::max(width, 0) / surfacePixelsPerCell;
    // Whole cells only: 1080 x 1920 pixels give 90 x 160 cells, and a side under 12 pixels gives
    // 0.
    state.gridHeight = std::max(height, 0) / surfacePixelsPerCell;
    // A square surface takes the portrait ink size, 256 x 512.
    if (width > height) {
        state.inkWidth = 512;
        state.inkHeight = 256;
    } else {
        state.inkWidth = 256;
        state.inkHeight = 512;
    }
    state.cellSize = 2.5f;
    state.inkRadius = 2.0f;
    state.inkImpulseDensity = 200.0f;
    state.jacobiIterations = 10;
    state.timeStep = 0.25f;
    state.gradientScale = 0.2f;
    state.velocityDissipation = 0.9f;
    state.densityDissipation = 0.92f;
    state.sinkStrength = 50.0f;
    state.sinkRadius = 40.0f;
    state.backwardStepSize = 1.0f;
    state.inkVisibility = 1.0f;
    state.inkIntensity = 0.2f;
    state.dragMode = 0;
    state.edgeMargin = 10;
}
