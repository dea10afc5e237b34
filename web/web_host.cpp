// The browser page's host: entry points called from the page's script. It
// drives the effect core as the preview and the Android host do (settings, a
// new context, the GPU build, the three pictures, the water mesh; per frame the
// touches, the water step, the height triples and the library's frame) in a
// WebGL 1 context on the page's canvas, and keeps what the page needs for the
// preview: its options and the touches played, in the touch-script format.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effect/gpu_build.h"
#include "effect/bitmap_textures.h"
#include "effect/effect_state.h"
#include "effect/frame_driver.h"
#include "effect/settings.h"
#include "hostkit/effect_host.h"
#include "hostkit/options.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"

namespace {

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool contextLost = false;
    PreviewOptions options;  // the page's settings, as the preview's command line gives them
    SlotPictures pictures;
    MeshArrays mesh;
    WaterGrids grids{GridSize{0, 0}};
    FingerOnWater finger;
    int32_t frame = 0;  // library frames since the start or the last restart
    std::vector<TouchEvent> played;  // since then, for the touch script
    std::string text;                // the last string handed to the page
    std::vector<uint8_t> rows;       // read-back scratch
};

Page page;

// Events are recorded only while they fit a preview run.
bool recording() { return page.frame < maxFrames; }

const char* handOut(std::string text) {
    page.text = std::move(text);
    return page.text.c_str();
}

}  // namespace

extern "C" {

// Makes the WebGL 1 context on the canvas with id "canvas" (width x height
// drawing buffer set by the page) and sets the effect up with the generated
// pictures. 0 when it runs; 1 without WebGL; 2 when the library built no
// water program; 3 for a size the preview would not take.
EMSCRIPTEN_KEEPALIVE int webStart(int width, int height) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;  // an opaque surface, as the phone's window
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.preserveDrawingBuffer = true;  // frames stay readable for the page and its tests
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    if (!applyOption(page.options, "size", std::to_string(width) + "x" + std::to_string(height)).empty())
        return 3;
    page.context = emscripten_webgl_create_context("#canvas", &attributes);
    if (page.context <= 0 || emscripten_webgl_make_context_current(page.context) != EMSCRIPTEN_RESULT_SUCCESS)
        return 1;
    page.options.fps = 60;
    page.pictures.background = generatedBackground(width, height);
    page.pictures.alternate = generatedAlternate(page.pictures.background);
    page.pictures.water = generatedWaterTexture();
    if (!setUpEffect(gEffect, gTouch, width, height, page.options.inkEnabled, page.pictures)) return 2;
    buildMesh(width, height, page.mesh);
    page.grids = WaterGrids(page.mesh.grid);
    return 0;
}

// One library frame: this frame's ripples and wave step, the height triples,
// the library's frame.
EMSCRIPTEN_KEEPALIVE void webFrame() {
    if (page.contextLost) return;
    stepWater(page.options, page.finger, page.grids);
    fillHeightTriples(page.grids.heights.data(), page.grids.size, page.mesh.layout,
                      page.mesh.triples.data());
    runFrame(gEffect, gTouch, drawnMesh(page.mesh), page.options.shading, page.options.inkColor,
             page.options.showAlternate);
    if (page.frame < maxFrames) ++page.frame;
}

// A touch event in surface pixels (y down), taken by the next frame.
EMSCRIPTEN_KEEPALIVE void webTouch(int action, int x, int y, float pressure) {
    if (action < actionDown || action > actionCancel) return;
    const TouchEvent event{page.frame, action, x, y, pressure, 0};
    touchEffect(gEffect, gTouch, page.finger, event);
    if (recording()) page.played.push_back(event);
}

// One of the preview's options (name without dashes) for the next frames; ""
// or what is wrong. The surface size is the page's and stays. Ink on or off
// rebuilds the effect as a host does: settings, then the GPU build.
EMSCRIPTEN_KEEPALIVE const char* webSetOption(const char* name, const char* value) {
    PreviewOptions changed = page.options;
    std::string problem = applyOption(changed, name, value);
    if (!problem.empty()) return handOut(problem);
    if (changed.width != page.options.width || changed.height != page.options.height)
        return handOut("the surface size is set when the page loads");
    const bool rebuild = changed.inkEnabled != page.options.inkEnabled;
    page.options = changed;
    if (rebuild && !page.contextLost) {
        applySettings(gEffect, gTouch, page.options.width, page.options.height, page.options.inkEnabled);
        buildGpuObjects(gEffect, page.options.inkEnabled);
    }
    return handOut("");
}

EMSCRIPTEN_KEEPALIVE void webClearInk() { clearInk(gEffect, gTouch); }

// The alternate background drawn instead of the background (the preview's
// --show-alternate), or not.
EMSCRIPTEN_KEEPALIVE void webShowAlternate(int on) { page.options.showAlternate = on != 0; }

// The user's picture (RGBA rows, top to bottom) as the background in both
// slots, as the preview takes its --background; "" or why the old one stays.
EMSCRIPTEN_KEEPALIVE const char* webSetPicture(const uint8_t* rgba, int width, int height,
                                               const char* name) {
    if (rgba == nullptr || width < 1 || height < 1) return handOut(std::string(name) + ": an empty picture");
    if (!page.contextLost) {
        Image size;  // only its size is looked at
        size.width = width;
        size.height = height;
        std::string problem = textureSizeProblem(size, name);
        if (!problem.empty()) return handOut(problem);
    }
    Image picture(width, height);
    std::memcpy(picture.rgba.data(), rgba, picture.rgba.size());
    if (!page.contextLost) {
        // A refused upload leaves the slot's texture, so the page keeps that picture.
        for (int32_t slot : {1, 2})
            if (uploadTexture(gEffect, slot, picture.rgba.data(), width, height, width * 4) !=
                TextureUpload::loaded)
                return handOut(std::string(name) + ": the GL cannot take this picture");
    }
    page.pictures.background = picture;
    page.pictures.alternate = std::move(picture);
    page.options.backgroundPath = name;
    return handOut("");
}

// The canvas's context is lost: no frames until it is restored.
EMSCRIPTEN_KEEPALIVE void webContextLost() { page.contextLost = true; }

// A restored context is a new context, as on Android: the library forgets
// the old names, builds its GPU objects again and takes the three pictures.
EMSCRIPTEN_KEEPALIVE int webContextRestored() {
    page.contextLost = false;
    emscripten_webgl_make_context_current(page.context);
    return setUpNewContext(gEffect, page.options.inkEnabled, page.pictures) ? 0 : 2;
}

// Back to the state of a start, so that the touches played from here on
// render alike in the preview: fresh settings and GPU objects, calm water, no
// gesture, the C library's random numbers from their start.
EMSCRIPTEN_KEEPALIVE void webRestart() {
    joinSolverStep(gEffect);
    gTouch = TouchState{};
    std::srand(1);
    applySettings(gEffect, gTouch, page.options.width, page.options.height, page.options.inkEnabled);
    if (!page.contextLost) buildGpuObjects(gEffect, page.options.inkEnabled);
    page.grids = WaterGrids(page.mesh.grid);
    page.finger = FingerOnWater{};
    page.frame = 0;
    page.played.clear();
}

// The touches played since the start (or restart), in the touch-script format.
EMSCRIPTEN_KEEPALIVE const char* webTouchScript() { return handOut(formatTouchScript(page.played)); }

// The preview command line that renders the frames played since the start
// with the page's settings, the touches saved as scriptName.
EMSCRIPTEN_KEEPALIVE const char* webCommandLine(const char* scriptName) {
    PreviewOptions o = page.options;
    o.frames = std::max(1, page.frame);
    o.scriptPath = scriptName;
    return handOut(commandLine("bash scripts/preview.sh", o));
}

EMSCRIPTEN_KEEPALIVE int webFrameCount() { return page.frame; }

// The drawn frame as RGBA rows top to bottom into width x height x 4 bytes.
EMSCRIPTEN_KEEPALIVE void webReadFrame(uint8_t* rgba) {
    const int w = page.options.width, h = page.options.height;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    page.rows.resize(rowBytes * h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, page.rows.data());
    for (int y = 0; y < h; ++y)
        std::memcpy(rgba + rowBytes * y, page.rows.data() + rowBytes * (h - 1 - y), rowBytes);
}

// GL's error flag (0 for none), cleared by asking.
EMSCRIPTEN_KEEPALIVE int webGlError() { return static_cast<int>(glGetError()); }

}  // extern "C"
