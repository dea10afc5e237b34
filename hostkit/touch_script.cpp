/*
 * Reads, checks, builds and prints lists of touch events. parseTouchScript takes the text line by
 * line, splits each with fieldsOf and turns the fields into one TouchEvent, stopping at the first
 * bad line with a message that names the source and line. It does not know the surface size, so
 * checkScriptOnSurface tests the positions afterwards, using the line number kept in each event.
 * defaultTouchScript builds its events from the surface size instead, and formatTouchScript writes
 * events as text the parser reads back.
 */
#include "hostkit/touch_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "effect/effect_api.h"
#include "hostkit/text_numbers.h"

namespace {

using tidegleam::actionDown;
using tidegleam::actionMove;
using tidegleam::actionUp;

// The index is the action code of TouchEvent, so the order is fixed; parseAction and actionName
// both rely on it.
constexpr const char* actionNames[] = {"down", "up", "move", "cancel"};

bool parseAction(const std::string& text, int32_t& action) {
    for (int32_t a = 0; a < 4; ++a) {
        if (text == actionNames[a] || text == std::to_string(a)) {
            action = a;
            return true;
        }
    }
    return false;
}

// A pixel coordinate: a number, rounded to the nearest pixel.
bool parsePixel(const std::string& text, int32_t& pixel) {
    float value = 0;
    // The limit keeps the rounded value well inside int32_t. Halves round away from zero: 2.5
    // gives 3 and -0.5 gives -1.
    if (!parseFloat(text, value) || std::fabs(value) > 1e6f) return false;
    pixel = static_cast<int32_t>(std::lround(value));
    return true;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::string text = line.substr(0, line.find('#'));
    std::replace(text.begin(), text.end(), ',', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::vector<std::string> fields;
    std::istringstream in(text);
    std::string field;
    while (in >> field) fields.push_back(field);
    return fields;
}

}  // namespace

const char* actionName(int32_t action) {
    return action >= 0 && action < 4 ? actionNames[action] : "?";
}

ScriptResult parseTouchScript(const std::string& text, const std::string& sourceName) {
    ScriptResult result;
    std::istringstream in(text);
    std::string line;
    int32_t lineNumber = 0;
    // Drops the events read so far, so a failed result never carries part of a script.
    auto fail = [&](const std::string& what) {
        result.ok = false;
        result.events.clear();
        result.message = sourceName + ":" + std::to_string(lineNumber) + ": " + what;
        return result;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number matches the line an
        // editor shows.
        ++lineNumber;
        std::vector<std::string> f = fieldsOf(line);
        if (f.empty()) continue;
        if (f.size() != 5)
            return fail("expected 5 fields 'frame action x y pressure', found " +
                        std::to_string(f.size()));
        TouchEvent e{};
        e.line = lineNumber;
        if (!parseInt(f[0], e.frame) || e.frame < 0)
            return fail("frame '" + f[0] + "' is not a whole number of 0 or more");
        if (!parseAction(f[1], e.action))
            return fail("action '" + f[1] + "' is not down, move, up, cancel or 0 to 3");
        if (!parsePixel(f[2], e.x)) return fail("x '" + f[2] + "' is not a pixel position");
        if (!parsePixel(f[3], e.y)) return fail("y '" + f[3] + "' is not a pixel position");
        if (!parseFloat(f[4], e.pressure) || e.pressure < 0.0f || e.pressure > 10.0f)
            return fail("pressure '" + f[4] + "' is not a number from 0 to 10");
        // Equal frames pass, so several events can share a frame and keep their text order.
        if (!result.events.empty() && e.frame < result.events.back().frame)
            return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                        std::to_string(result.events.back().frame) + ": frames must not decrease");
        result.events.push_back(e);
    }
    return result;
}

std::string checkScriptOnSurface(const std::vector<TouchEvent>& events, int width, int height,
                                 const std::string& sourceName) {
    for (const TouchEvent& e : events) {
        if (e.x < 0 || e.y < 0 || e.x >= width || e.y >= height) {
            return sourceName + ":" + std::to_string(e.line) + ": touch at (" +
                   std::to_string(e.x) + ", " + std::to_string(e.y) + ") lies outside the " +
                   std::to_string(width) + " x " + std::to_string(height) + " surface";
        }
    }
    return "";
}

std::vector<TouchEvent> defaultTouchScript(int width, int height) {
    std::vector<TouchEvent> events;
    // std::clamp needs its lower bound not above its upper one, so the surface must be at least 3
    // pixels on each side. On a width of 540, x stays within 1 to 538.
    auto clampX = [&](float x) { return std::clamp(static_cast<int32_t>(std::lround(x)), 1, width - 2); };
    auto clampY = [&](float y) { return std::clamp(static_cast<int32_t>(std::lround(y)), 1, height - 2); };
    auto add = [&](int32_t frame, int32_t action, float x, float y, float pressure) {
        events.push_back(TouchEvent{frame, action, clampX(x), clampY(y), pressure, 0});
    };
    const float w = static_cast<float>(width), h = static_cast<float>(height);

    // A tap on the mountains.
    add(4, actionDown, 0.32f * w, 0.36f * h, 0.6f);
    add(6, actionUp, 0.32f * w, 0.36f * h, 0.0f);

    // A slow drag: three 2-pixel moves a frame (slow class), along a shallow arc.
    float x = 0.16f * w, y = 0.46f * h;
    add(18, actionDown, x, y, 0.6f);
    x += 3.0f;  // the first move starts the drag at once
    y += 1.0f;
    add(19, actionMove, x, y, 0.6f);
    for (int32_t frame = 20; frame < 54; ++frame) {
        // Frames 20 to 36 step down and 37 to 53 step back up, 17 each, so y ends where it began
        // while x gains 34 x 4 = 136 pixels.
        const float steps[3][2] = {{2, 0}, {2, 0}, {0, frame < 37 ? 2.0f : -2.0f}};
        for (const auto& step : steps) {
            x += step[0];
            y += step[1];
            add(frame, actionMove, x, y, 0.6f);
        }
    }
    add(55, actionUp, x, y, 0.0f);

    // A press held still for almost a second.
    add(64, actionDown, 0.64f * w, 0.70f * h, 0.7f);
    add(90, actionUp, 0.64f * w, 0.70f * h, 0.0f);

    // A fast swipe up and to the left: two long moves a frame.
    x = 0.86f * w;
    y = 0.88f * h;
    add(98, actionDown, x, y, 0.5f);
    // Six frames of two moves take x from 0.86 to 0.86 - 12 x 0.052 = 0.236 of the width and y
    // from 0.88 to 0.448 of the height.
    for (int32_t frame = 99; frame < 105; ++frame) {
        for (int i = 0; i < 2; ++i) {
            x -= 0.052f * w;
            y -= 0.036f * h;
            add(frame, actionMove, x, y, 0.5f);
        }
    }
    add(105, actionUp, x, y, 0.0f);
    return events;
}

std::string formatTouchScript(const std::vector<TouchEvent>& events) {
    std::string text = "# frame action x y pressure   (x, y: surface pixels, y down)\n";
    char line[96];
    for (const TouchEvent& e : events) {
        // %g keeps six significant digits, so a pressure of 0.1234567 reads back as 0.123457. An
        // action outside 0 to 3 prints as ?, which the parser rejects.
        std::snprintf(line, sizeof line, "%d %s %d %d %g\n", e.frame, actionName(e.action), e.x,
                      e.y, static_cast<double>(e.pressure));
        text += line;
    }
    return text;
}
