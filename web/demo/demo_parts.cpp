// The demo page's own parts, beside the package's core in a small wasm of
// their own: the generated pictures (lake at dusk, at night, caustics), the
// preview's options with its command line, and the touches played in the
// preview's touch-script format. No GL and no effect: the page hands the
// pictures and settings to its effect, and the touches the effect reports
// come back here to be written out.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "effect/effect_api.h"
#include "hostkit/effect_host.h"
#include "hostkit/options.h"
#include "hostkit/touch_script.h"

namespace {

struct Demo {
    PreviewOptions options;  // the page's settings, as the preview's command line gives them
    SlotPictures pictures;   // the last ones generated
    std::vector<TouchEvent> played;  // since the start or the last restart
    std::string text;                // the last string handed to the page
};

Demo demo;

const char* handOut(std::string text) {
    demo.text = std::move(text);
    return demo.text.c_str();
}

Image& slot(int index) {
    return index == 0 ? demo.pictures.water : index == 1 ? demo.pictures.background : demo.pictures.alternate;
}

}  // namespace

extern "C" {

// The surface size as the preview's --size takes it, and the page's 60 frames
// a second; "" or what is wrong with it.
EMSCRIPTEN_KEEPALIVE const char* demoStart(int width, int height) {
    PreviewOptions options;
    const std::string problem = applyOption(options, "size", std::to_string(width) + "x" + std::to_string(height));
    if (!problem.empty()) return handOut(problem);
    options.fps = 60;
    demo.options = options;
    demo.played.clear();
    return handOut("");
}

// One of the preview's options (name without dashes) for the page's
// settings; "" or what is wrong (the settings then stay). The surface size
// is the page's and stays.
EMSCRIPTEN_KEEPALIVE const char* demoSetOption(const char* name, const char* value) {
    PreviewOptions changed = demo.options;
    const std::string problem = applyOption(changed, name, value);
    if (!problem.empty()) return handOut(problem);
    if (changed.width != demo.options.width || changed.height != demo.options.height)
        return handOut("the surface size is set when the page loads");
    demo.options = changed;
    return handOut("");
}

// --show-alternate is a switch the command line only turns on.
EMSCRIPTEN_KEEPALIVE void demoShowAlternate(int on) { demo.options.showAlternate = on != 0; }

// The settings the effect takes, as the options parsed them: the seven
// shading values in the preview's order, the ink colour's channels, the ink
// switch, the frame rate and the alternate background.
EMSCRIPTEN_KEEPALIVE float demoShading(int index) {
    const tidegleam::Shading& s = demo.options.shading;
    const float values[] = {s.refractiveIndex, s.blend,        s.alphaRatio1Base, s.alphaRatio2Base,
                            s.fresnelRatio,    s.specularRatio, s.exponent};
    return index >= 0 && index < 7 ? values[index] : 0.0f;
}
EMSCRIPTEN_KEEPALIVE float demoInkColor(int channel) {
    const tidegleam::InkColor& c = demo.options.inkColor;
    return channel == 0 ? c.red : channel == 1 ? c.green : channel == 2 ? c.blue : 0.0f;
}
EMSCRIPTEN_KEEPALIVE int demoInk() { return demo.options.inkEnabled ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int demoFps() { return demo.options.fps; }
EMSCRIPTEN_KEEPALIVE int demoShowsAlternate() { return demo.options.showAlternate ? 1 : 0; }

// A touch the effect took, queued in its frame `frame` (frames since the
// start or restart); kept while it fits a preview run.
EMSCRIPTEN_KEEPALIVE void demoPlayed(int frame, int action, int x, int y, float pressure) {
    if (frame < 0 || frame >= maxFrames || action < tidegleam::actionDown || action > tidegleam::actionCancel)
        return;
    demo.played.push_back(TouchEvent{frame, action, x, y, pressure, 0});
}

EMSCRIPTEN_KEEPALIVE void demoRestartRecording() { demo.played.clear(); }

// The touches played since the start (or restart), in the touch-script format.
EMSCRIPTEN_KEEPALIVE const char* demoTouchScript() { return handOut(formatTouchScript(demo.played)); }

// The preview command line that renders `frames` frames played since the
// start with the page's settings, the touches saved as scriptName.
EMSCRIPTEN_KEEPALIVE const char* demoCommandLine(const char* scriptName, int frames) {
    PreviewOptions o = demo.options;
    o.frames = std::clamp(frames, 1, maxFrames);
    o.scriptPath = scriptName;
    return handOut(commandLine("bash scripts/preview.sh", o));
}

// Generates one texture slot's picture, kept until the next one for that
// slot: 0 the caustics, 1 the lake at dusk for a width x height surface, 2
// the lake at night the size of the last background. Its RGBA rows (top to
// bottom); demoPictureWidth / Height give its size.
EMSCRIPTEN_KEEPALIVE const uint8_t* demoGenerate(int index, int width, int height) {
    if (index == 0) {
        demo.pictures.water = generatedWaterTexture();
    } else if (index == 1) {
        if (width < 1 || height < 1 || width > maxSurfaceSide || height > maxSurfaceSide) return nullptr;
        demo.pictures.background = generatedBackground(width, height);
    } else if (index == 2) {
        if (demo.pictures.background.rgba.empty()) return nullptr;
        demo.pictures.alternate = generatedAlternate(demo.pictures.background);
    } else {
        return nullptr;
    }
    return slot(index).rgba.data();
}
EMSCRIPTEN_KEEPALIVE int demoPictureWidth(int index) { return index >= 0 && index < 3 ? slot(index).width : 0; }
EMSCRIPTEN_KEEPALIVE int demoPictureHeight(int index) { return index >= 0 && index < 3 ? slot(index).height : 0; }
// Frees a slot's picture once the page has its copy.
EMSCRIPTEN_KEEPALIVE void demoDropPicture(int index) {
    if (index >= 0 && index < 3) slot(index) = Image();
}

}  // extern "C"
