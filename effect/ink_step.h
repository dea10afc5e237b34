// The ink density of the effect: the per-frame ink step (the hand-off with the
// solver worker and the advection of the density) and the add-ink strokes.
// The density lives in inkTarget / inkScratchTarget, two bytes per texel
// (red the integer part, green the fraction, 0 to 127), swapped after each pass.
#pragma once

#include "effect/effect_state.h"

// Joins the previous solver step (applying its results), uploads its packed
// velocity into velocityTarget, starts the next step from a fresh copy of its
// inputs, and carries the density one step along the velocity.
void inkStep(EffectState& state, const TouchState& touch);

// Stores the colour into inkColor and, while the latest touch lies more than
// edgeMargin from every edge, adds ink along the stroke (mode 2: along the
// segment; other modes: around the current point). Points in surface pixels,
// y down.
void addInk(EffectState& state, const TouchState& touch, int32_t mode, Vec2 previous,
            Vec2 current, const float color[3]);

// One advection pass from source into destination, with the state's settings.
void advectDensityPass(EffectState& state, const TouchState& touch, RenderTarget velocity,
                       RenderTarget source, RenderTarget destination, float dissipation);

// One add-ink pass from source into destination in the ink viewport, with the
// state's settings. Points in pixels, y up.
void addInkPass(EffectState& state, RenderTarget source, RenderTarget destination, int32_t mode,
                Vec2 previous, Vec2 current);
