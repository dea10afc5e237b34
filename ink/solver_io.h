// The hand-off records between the render thread and the solver worker.
// A data race is undefined behaviour, so the step never reads what the render
// thread writes while it runs: it works from a copy of its inputs taken before
// the worker starts, and leaves its edge-test changes in a result record that
// the render thread applies right after the join.
#pragma once

#include <cstdint>

struct SolverInputs {
    int32_t touchX;
    int32_t touchY;
    int32_t touchDeltaX;
    int32_t touchDeltaY;
    int32_t dragSegment[4];  // previous x, previous y, current x, current y; y down
    int32_t surfaceWidth;
    int32_t surfaceHeight;
    int32_t gridWidth;
    int32_t gridHeight;
    float cellSize;
    float timeStep;
    float velocityDissipation;
    float gradientScale;
    int32_t jacobiIterations;
    int32_t dragMode;
    float sinkStrength;
    float sinkRadius;
    int32_t edgeMargin;
    float inkRadius;
    int32_t exportWidth;   // velocityTarget's size: the packed texture
    int32_t exportHeight;
    // The gesture was idle (no press or drag) when the step was started.
    bool gestureIdle;
    // It was idle for the step before this one too, which already took the
    // gesture's last push: this step adds no velocity impulse, no touch term
    // and no sink.
    bool gestureSpent;
};

struct SolverResults {
    bool ready;         // a step finished and its results are not yet applied
    int32_t edgeMargin;
    bool sinkChanged;   // the edge test overrode sinkStrength and sinkRadius
    float sinkStrength;
    float sinkRadius;
};
