// The npm package's core: the entry points its script calls, one effect per
// WebAssembly instance. The script makes the WebGL 1 context on its canvas,
// makes it current and hands the pictures in as RGBA rows; this side drives
// the effect through the host kit as the Android host does (set-up, frames,
// a new surface size, a new context after a lost one). No options parser,
// touch scripts or generated scene pictures: only a small water texture is
// made here.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <vector>

#include "effect/effect_api.h"
#include "hostkit/effect_host.h"
#include "hostkit/options.h"
#include "hostkit/still_rule.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"

namespace {

// Small: it is stretched anyway, and made soon after the first frame.
constexpr int waterTextureSize = 128;
// A frame's worth of a busy pointer, and more.
constexpr size_t maxQueuedTouches = 256;

struct Core {
    bool started = false;
    bool contextLost = false;
    PreviewOptions options;  // the frame's values: size, ink, shading, colour, water simulation
    SlotPictures pictures;   // an empty alternate: slot 2 shows the background
    Image pending;           // the picture being handed in
    bool waterTextureDue = false;  // slot 0 holds a stand-in until tgMakeWaterTexture
    HostWater water;
    std::vector<TouchEvent> touches;  // for the next frame
    // What the library was last set up with (a size or ink switch that comes
    // while the context is lost waits for the restored one).
    int setUpWidth = 0, setUpHeight = 0;
    bool setUpInk = false;
};

Core core;

bool usableSize(int width, int height) {
    return width >= minSurfaceSide && height >= minSurfaceSide && width <= maxSurfaceSide &&
           height <= maxSurfaceSide;
}

// The library brought to the wanted size and ink switch: a new size is a new
// surface (mesh, calm water), another ink switch a rebuild.
void applySurface() {
    const PreviewOptions& o = core.options;
    if (o.width != core.setUpWidth || o.height != core.setUpHeight)
        resizeEffect(o.width, o.height, o.inkEnabled, core.water);
    else if (o.inkEnabled != core.setUpInk)
        rebuildEffect(o.width, o.height, o.inkEnabled, core.water);
    core.setUpWidth = o.width;
    core.setUpHeight = o.height;
    core.setUpInk = o.inkEnabled;
}

}  // namespace

extern "C" {

// Room for a width x height RGBA picture (rows top to bottom) that
// tgTakePicture then takes; null for a size beyond any texture.
EMSCRIPTEN_KEEPALIVE uint8_t* tgPictureBuffer(int width, int height) {
    core.pending = Image();
    if (width < 1 || height < 1 || width > 16384 || height > 16384) return nullptr;
    core.pending = Image(width, height);
    return core.pending.rgba.data();
}

// The picture handed in for slot 0 (water texture), 1 (background) or 2
// (alternate background). Before tgStart and while the context is lost it is
// only kept (the set-up and the restored context take it); else it is
// uploaded, and a picture the GL refuses leaves the old one. 1 when taken.
EMSCRIPTEN_KEEPALIVE int tgTakePicture(int slot) {
    Image picture = std::move(core.pending);
    core.pending = Image();
    if (!tidegleam::isTextureSlot(slot) || picture.rgba.empty()) return 0;
    if (!core.started || core.contextLost) {
        Image* kept[3] = {&core.pictures.water, &core.pictures.background, &core.pictures.alternate};
        *kept[slot] = std::move(picture);
    } else if (replaceSlotPicture(core.pictures, slot, std::move(picture))) {
        wakeStillRule(core.water.still);
    } else {
        return 0;
    }
    if (slot == 0) core.waterTextureDue = false;
    return 1;
}

// The generated water texture in slot 0, unless the host's came first.
EMSCRIPTEN_KEEPALIVE void tgMakeWaterTexture() {
    if (!core.waterTextureDue) return;
    core.waterTextureDue = false;
    Image texture = generatedWaterTexture(waterTextureSize);
    if (core.contextLost)
        core.pictures.water = std::move(texture);
    else
        replaceSlotPicture(core.pictures, 0, std::move(texture));
}

// Sets the effect up in the current context for a width x height surface
// (device pixels). 0 when it runs; 1 for an unusable size; 2 when the
// library built no water program. Without a background yet, a one-pixel
// stand-in until the host's is taken (the host draws no frame before it).
EMSCRIPTEN_KEEPALIVE int tgStart(int width, int height, int ink) {
    if (core.started || !usableSize(width, height)) return 1;
    if (core.pictures.background.rgba.empty()) core.pictures.background = Image(1, 1);
    // Without a water texture of the host's, a one-pixel stand-in until the
    // generated one is made: the texture only tints the highlights of waves,
    // and calm water has none, so the first frame does not wait for it.
    if (core.pictures.water.rgba.empty()) {
        core.pictures.water = Image(1, 1);
        core.waterTextureDue = true;
    }
    core.options.width = width;
    core.options.height = height;
    core.options.inkEnabled = ink != 0;
    if (!setUpEffect(width, height, core.options.inkEnabled, core.pictures, core.water)) return 2;
    core.setUpWidth = width;
    core.setUpHeight = height;
    core.setUpInk = core.options.inkEnabled;
    core.touches.reserve(maxQueuedTouches);  // the touch and frame path then never allocates
    core.started = true;
    return 0;
}

// One library frame: the touches since the last one, ripples, the wave step,
// the height triples and the library's draw into the canvas. 1 when the
// effect is still afterwards (no frame needs drawing until something wakes it).
EMSCRIPTEN_KEEPALIVE int tgFrame() {
    if (!core.started || core.contextLost) return 1;
    runHostFrame(core.options, core.touches.data(), core.touches.size(), core.water, nullptr);
    core.touches.clear();
    return isStill(core.water.still) ? 1 : 0;
}

// A touch in surface pixels (y down) for the next frame; actions as
// effect_api.h's. Events beyond a frame's worth of a busy pointer are dropped.
EMSCRIPTEN_KEEPALIVE void tgTouch(int action, int x, int y, float pressure) {
    if (!core.started || action < tidegleam::actionDown || action > tidegleam::actionCancel) return;
    if (core.touches.size() >= maxQueuedTouches) return;
    if (!(pressure >= 0.0f && pressure <= 1.0f)) pressure = 0.5f;
    core.touches.push_back(TouchEvent{0, action, x, y, pressure, 0});
}

// A new surface size: settings, GPU build, a mesh of the new shape, calm
// water, the ink clear. The same size changes nothing. 0 for an unusable size.
EMSCRIPTEN_KEEPALIVE int tgResize(int width, int height) {
    if (!core.started || !usableSize(width, height)) return 0;
    core.options.width = width;
    core.options.height = height;
    if (!core.contextLost) applySurface();
    return 1;
}

// Ink on or off: the effect rebuilt as a host does for another ink switch.
EMSCRIPTEN_KEEPALIVE void tgSetInk(int on) {
    if (!core.started) return;
    core.options.inkEnabled = on != 0;
    if (!core.contextLost) applySurface();
}

EMSCRIPTEN_KEEPALIVE void tgSetInkColor(float red, float green, float blue) {
    core.options.inkColor = tidegleam::InkColor{red, green, blue};
    wakeStillRule(core.water.still);
}

EMSCRIPTEN_KEEPALIVE void tgSetShading(float refractiveIndex, float blend, float alphaRatio1,
                                       float alphaRatio2, float fresnel, float specular, float exponent) {
    core.options.shading =
        tidegleam::Shading{refractiveIndex, blend, alphaRatio1, alphaRatio2, fresnel, specular, exponent};
    wakeStillRule(core.water.still);
}

// The alternate background drawn instead of the background, or not.
EMSCRIPTEN_KEEPALIVE void tgShowAlternate(int on) {
    core.options.showAlternate = on != 0;
    wakeStillRule(core.water.still);
}

EMSCRIPTEN_KEEPALIVE void tgClearInk() {
    if (!core.started) return;
    tidegleam::clearInkValue();
    inkChangedStillRule(core.water.still);
}

// Calm water, no finger, no gesture and clear ink: the still picture that
// reduced motion shows.
EMSCRIPTEN_KEEPALIVE void tgCalm() {
    if (!core.started) return;
    core.touches.clear();
    tidegleam::forgetTouches();
    core.water.finger = FingerOnWater{};
    core.water.grids = WaterGrids(core.water.mesh.grid);
    tidegleam::clearInkValue();
    inkChangedStillRule(core.water.still);
}

// The canvas's context is lost: no frames until it is restored.
EMSCRIPTEN_KEEPALIVE void tgContextLost() { core.contextLost = true; }

// A restored context is a new context, as on Android: the library forgets
// the old names, builds its GPU objects again and takes the three pictures;
// a size that came while it was lost is set up too. 0 when it runs, 2
// without a water program.
EMSCRIPTEN_KEEPALIVE int tgContextRestored() {
    if (!core.started) return 2;
    core.contextLost = false;
    if (!setUpNewContext(core.pictures, core.water.still)) return 2;
    applySurface();
    return 0;
}

}  // extern "C"
