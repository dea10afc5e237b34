// The browser page's host: entry points called from the page's script. It
// drives the effect through the host kit as the preview does (the set-up and
// the frame of the Android host) in a WebGL 1 context on the page's canvas, and keeps what the page needs for the
// preview: its options and the touches played, in the touch-script format.
#include <GLES2/gl2.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "effect/effect_api.h"
#include "hostkit/effect_host.h"
#include "hostkit/options.h"
#include "hostkit/still_rule.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"

namespace {

struct Page {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool contextLost = false;
    PreviewOptions options;  // the page's settings, as the preview's command line gives them
    SlotPictures pictures;
    HostWater water;
    std::vector<TouchEvent> touches;  // for the next frame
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
    if (!setUpEffect(width, height, page.options.inkEnabled, page.pictures, page.water)) return 2;
    return 0;
}

// One library frame as the preview draws one: the touches since the last
// frame, this frame's ripples and wave step, the height triples, the
// library's frame, and what the still rule learns from it.
EMSCRIPTEN_KEEPALIVE void webFrame() {
    if (page.contextLost) return;
    runHostFrame(page.options, page.touches.data(), page.touches.size(), page.water, nullptr);
    page.touches.clear();
    if (page.frame < maxFrames) ++page.frame;
}

// A touch event in surface pixels (y down), taken by the next frame (the
// rule hears of it then; until then webIsStill says no).
EMSCRIPTEN_KEEPALIVE void webTouch(int action, int x, int y, float pressure) {
    if (action < tidegleam::actionDown || action > tidegleam::actionCancel) return;
    const TouchEvent event{page.frame, action, x, y, pressure, 0};
    page.touches.push_back(event);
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
    if (rebuild && !page.contextLost)
        rebuildEffect(page.options.width, page.options.height, page.options.inkEnabled, page.water);
    else
        wakeStillRule(page.water.still);
    return handOut("");
}

EMSCRIPTEN_KEEPALIVE void webClearInk() {
    tidegleam::clearInkValue();
    inkChangedStillRule(page.water.still);
}

// The alternate background drawn instead of the background (the preview's
// --show-alternate), or not.
EMSCRIPTEN_KEEPALIVE void webShowAlternate(int on) {
    page.options.showAlternate = on != 0;
    wakeStillRule(page.water.still);
}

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
    if (page.contextLost) {
        // The restored context takes it.
        page.pictures.background = picture;
        page.pictures.alternate = std::move(picture);
    } else if (!replaceBackground(page.pictures, picture)) {
        // Both slots keep their pictures, and so does the page.
        return handOut(std::string(name) + ": the GL cannot take this picture");
    }
    page.options.backgroundPath = name;
    wakeStillRule(page.water.still);
    return handOut("");
}

// The canvas's context is lost: no frames until it is restored.
EMSCRIPTEN_KEEPALIVE void webContextLost() { page.contextLost = true; }

// A restored context is a new context, as on Android: the library forgets
// the old names, builds its GPU objects again and takes the three pictures.
EMSCRIPTEN_KEEPALIVE int webContextRestored() {
    page.contextLost = false;
    emscripten_webgl_make_context_current(page.context);
    return setUpNewContext(page.pictures, page.water.still) ? 0 : 2;
}

// Back to the state of a start, so that the touches played from here on
// render alike in the preview: fresh settings and GPU objects, calm water, no
// gesture, the C library's random numbers from their start.
EMSCRIPTEN_KEEPALIVE void webRestart() {
    tidegleam::forgetTouches();
    tidegleam::seedInkJitter(1);
    page.water.finger = FingerOnWater{};
    if (page.contextLost) {
        tidegleam::onInitSetting(page.options.width, page.options.height, page.options.inkEnabled);
        startStillRule(page.water.still, page.options.inkEnabled);
    } else {
        rebuildEffect(page.options.width, page.options.height, page.options.inkEnabled, page.water);
    }
    page.water.grids = WaterGrids(page.water.mesh.grid);
    page.touches.clear();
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

// 1 when the page may stop drawing: no touch waits for a frame and the still
// rule holds.
EMSCRIPTEN_KEEPALIVE int webIsStill() { return page.touches.empty() && isStill(page.water.still) ? 1 : 0; }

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
