// Settle measurement: one gesture of the built-in script (or all of it)
// through the host kit's frame, frame by frame, for a long run: the
// picture's largest change from the previous frame, the water's calm test and
// largest height and velocity, the ink's largest density and the flow's
// largest speed. One line a frame on stdout, a summary on stderr.
// The last lines: the frames after which the picture changed by more than
// 1/255, and at all, no more; where the still rule (and the calm count alone)
// said still; the earliest of every tenth frame from which the next 300
// frames and the run's last stay within 1/255; the ink texture's last change.
//   still_measure tap|slow|hold|fast|script|file:SCRIPT on|off frames [width height [seed [last kept frame]]]
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fstream>
#include <sstream>
#include <vector>

#include "effect/effect_state.h"
#include "hostkit/still_rule.h"
#include "hostkit/image.h"
#include "preview/image_files.h"
#include "still/gesture_run.h"

namespace {

Gesture parseGesture(const char* name) {
    if (!std::strcmp(name, "tap")) return Gesture::tap;
    if (!std::strcmp(name, "slow")) return Gesture::slowDrag;
    if (!std::strcmp(name, "hold")) return Gesture::pressAndHold;
    if (!std::strcmp(name, "fast")) return Gesture::fastSwipe;
    return Gesture::script;
}

// Largest density of the ink target and the count of texels above zero.
void inkLook(const EffectState& state, float& largest, long& texels, std::vector<uint8_t>& bytes) {
    const RenderTarget& t = state.inkTarget;
    bytes.resize(static_cast<size_t>(t.width) * t.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    largest = 0;
    texels = 0;
    for (size_t k = 0; k < bytes.size(); k += 4) {
        const float v = float(bytes[k]) + float(bytes[k + 1]) / 255.0f;
        largest = std::max(largest, v);
        if (v > 0) ++texels;
    }
}

float flowLook(const EffectState& state) {
    const VectorGrid& g = state.velocityGrid;
    float largest = 0;
    if (g.data == nullptr) return 0;
    for (int32_t k = 0; k < 2 * g.width * g.height; ++k) largest = std::max(largest, std::fabs(g.data[k]));
    return largest;
}

// A frame kept to compare the next window of frames with.
struct Candidate {
    int frame;
    std::vector<uint8_t> picture;
    float maxHeight, maxVelocity;
    int windowLargest = 0;  // over the next window frames
    int finalDifference = 0;  // from the run's last frame
};
constexpr int window = 300;
constexpr int candidateEvery = 10;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: still_measure tap|slow|hold|fast|script on|off frames [w h [seed]]\n");
        return 2;
    }
    const Gesture gesture = parseGesture(argv[1]);
    const bool fromFile = std::strncmp(argv[1], "file:", 5) == 0;
    const char* name = fromFile ? argv[1] + 5 : gestureName(gesture);
    const bool ink = std::strcmp(argv[2], "on") == 0;
    const int frames = std::atoi(argv[3]);
    const int width = argc > 5 ? std::atoi(argv[4]) : 540;
    const int height = argc > 5 ? std::atoi(argv[5]) : 960;
    const unsigned seed = argc > 6 ? unsigned(std::atoi(argv[6])) : 1u;

    GestureRun run;
    std::string error;
    std::vector<TouchEvent> events = gestureEvents(gesture, width, height);
    if (fromFile) {  // a touch script of one's own
        std::ifstream in(argv[1] + 5);
        std::stringstream text;
        text << in.rdbuf();
        const ScriptResult script = parseTouchScript(text.str(), argv[1] + 5);
        if (!script.ok) {
            std::fprintf(stderr, "still_measure: %s\n", script.message.c_str());
            return 1;
        }
        events = script.events;
    }
    if (!run.create(width, height, ink, events, seed, error)) {
        std::fprintf(stderr, "still_measure: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> previous;
    std::vector<Candidate> candidates;
    StillRule calmOnly;  // the host kit's rule without the direct look
    int ruleStill = -1, calmOnlyStill = -1, lastInkChange = -1;
    std::vector<uint8_t> inkBytes, previousInk;
    float maxSlope = 0;
    int32_t calmRun = 0;
    const int candidateEnd = argc > 7 ? std::atoi(argv[7]) : 1200;
    int lastAboveOne = -1, lastChange = -1, lastNotCalm = -1;
    std::printf("frame diff calm maxH maxV maxSlope inkMax inkTexels flowMax gesture dragMode sink\n");
    for (int f = 0; f < frames; ++f) {
        const FrameLook look = run.drawFrame();
        {
            // The same reports without the direct look.
            const WaterGrids& w = run.water();
            calmRun = look.waterCalm ? std::min(calmRun + 1, stillCalmFrames) : 0;
            calmOnly = run.rule();
            calmOnly.waterResting = false;
            calmOnly.calmFrames = calmRun;
            maxSlope = 0;
            for (int32_t r = 1; r < w.size.rows; ++r)
                for (int32_t c = 1; c < w.size.columns; ++c) {
                    const size_t i = size_t(r) * w.size.columns + c;
                    maxSlope = std::max({maxSlope, std::fabs(w.heights[i] - w.heights[i - 1]),
                                         std::fabs(w.heights[i] - w.heights[i - w.size.columns])});
                }
            if (!isStill(calmOnly)) calmOnlyStill = -1;
            else if (calmOnlyStill < 0) calmOnlyStill = f;
        }
        const int diff = previous.empty() ? 0 : largestDifference(previous, run.picture());
        previous = run.picture();
        // STILL_DUMP=a,b,...: those frames as PNGs into the working folder.
        if (const char* dump = std::getenv("STILL_DUMP")) {
            const std::string wanted = std::string(",") + dump + ",";
            if (wanted.find("," + std::to_string(f) + ",") != std::string::npos) {
                Image image(width, height);
                image.rgba = run.picture();
                std::string ignored;
                writePng("frame_" + std::to_string(f) + ".png", image, ignored);
            }
        }
        float inkMax = 0, flowMax = 0;
        long inkTexels = 0;
        if (ink) {
            joinSolverStep(gEffect);
            inkLook(gEffect, inkMax, inkTexels, inkBytes);
            // Only red and green hold the density; the passes leave blue and
            // alpha undefined.
            for (size_t k = 0; k < inkBytes.size(); k += 4) inkBytes[k + 2] = inkBytes[k + 3] = 0;
            if (inkBytes != previousInk) lastInkChange = f;
            previousInk = inkBytes;
            flowMax = flowLook(gEffect);
        }
        const bool stillNow = run.still();
        if (!stillNow) ruleStill = -1;
        else if (ruleStill < 0) ruleStill = f;
        for (Candidate& c : candidates) {
            if (f - c.frame > window && f + 1 < frames) continue;
            const int d = largestDifference(c.picture, run.picture());
            if (f - c.frame <= window) c.windowLargest = std::max(c.windowLargest, d);
            if (f + 1 == frames) c.finalDifference = d;
        }
        if ((f % candidateEvery == 0 && f < candidateEnd) || (stillNow && ruleStill == f) ||
            (calmOnlyStill == f))
            candidates.push_back(Candidate{f, run.picture(), look.maxHeight, look.maxVelocity});
        if (diff > 1) lastAboveOne = f;
        if (diff > 0) lastChange = f;
        if (!look.waterCalm) lastNotCalm = f;
        std::printf("%d %d %d %.3g %.3g %.3g %.4g %ld %.3g %d %d %.3g\n", f, diff, look.waterCalm ? 1 : 0,
                    double(look.maxHeight), double(look.maxVelocity), double(maxSlope), double(inkMax), inkTexels,
                    double(flowMax), gTouch.gestureState, gEffect.dragMode, double(gEffect.sinkStrength));
    }
    // The earliest kept frame from which every later one keeps its next
    // window of frames, and the run's last frame, within 1/255.
    int earliestInvisible = -1;
    for (size_t i = candidates.size(); i-- > 0;) {
        if (candidates[i].windowLargest > 1 || candidates[i].finalDifference > 1) break;
        earliestInvisible = candidates[i].frame;
    }
    for (const Candidate& c : candidates)
        std::printf("candidate %d window %d final %d maxH %.3g maxV %.3g%s\n", c.frame, c.windowLargest,
                    c.finalDifference, double(c.maxHeight), double(c.maxVelocity),
                    c.frame == ruleStill ? " (rule still)" : c.frame == calmOnlyStill ? " (calm count)" : "");
    std::fprintf(stderr, "%s ink %s: calm count alone still from %d; ink texture last changed in frame %d\n",
                 name, ink ? "on" : "off", calmOnlyStill, lastInkChange);
    std::fprintf(stderr, "%s ink %s: rule still from frame %d; earliest invisible stop (every %d frames, "
                 "next %d frames and the last within 1/255) %d\n", name, ink ? "on" : "off", ruleStill,
                 candidateEvery, window, earliestInvisible);
    std::fprintf(stderr,
                 "%s ink %s %dx%d: last frame changing > 1/255: %d, last changing at all: %d, "
                 "last not calm: %d\n",
                 name, ink ? "on" : "off", width, height, lastAboveOne, lastChange,
                 lastNotCalm);
    return 0;
}
