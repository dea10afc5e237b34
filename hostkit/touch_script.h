// The touch script: which touch events reach the effect in which frame.
// Text form, one event a line: "frame action x y pressure", fields separated
// by spaces, tabs or commas; action is down, move, up, cancel or 0 to 3; x and
// y are surface pixels with y down; '#' starts a comment; blank lines are fine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TouchEvent {
    int32_t frame;
    int32_t action;  // 0 down, 1 up, 2 move, 3 cancel
    int32_t x;
    int32_t y;
    float pressure;
    int32_t line;  // line of the script text, 0 for built-in events
};

struct ScriptResult {
    bool ok = true;
    std::vector<TouchEvent> events;  // frames never decrease
    std::string message;             // "source:line: what is wrong" when not ok
};

ScriptResult parseTouchScript(const std::string& text, const std::string& sourceName);

// Empty when every event lies on the width x height surface, else a message
// naming the first event that does not.
std::string checkScriptOnSurface(const std::vector<TouchEvent>& events, int width, int height,
                                 const std::string& sourceName);

// The built-in script for a surface, about four seconds at 30 frames a second:
// a tap, a slow drag, a press-and-hold and a fast swipe.
std::vector<TouchEvent> defaultTouchScript(int width, int height);

// The events in the text form that parseTouchScript reads.
std::string formatTouchScript(const std::vector<TouchEvent>& events);

const char* actionName(int32_t action);
