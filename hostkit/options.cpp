/*
 * Turns option names and texts into PreviewOptions and back into text. One table holds each
 * option's name, value name, help text, parser and default printer, and applyOption, parseOptions
 * and usageText all work from it. The way back, optionArguments, is written out by hand, so an
 * option added to the table needs its own line there too. Parsers report a problem as text, with
 * an empty string for success, and the callers put the option's name in front of it.
 */
#include "hostkit/options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "hostkit/text_numbers.h"

namespace {

// %g keeps six significant digits, which suits messages and help. Where the text must read back as
// the same float, exactFloat is used.
std::string formatFloat(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

using Apply = std::function<std::string(PreviewOptions&, const std::string&)>;
using Show = std::function<std::string(const PreviewOptions&)>;

// Each option either takes a value (apply gets it) or is a switch (apply gets "").
// apply returns "" on success, else what is wrong with the value; show, where
// set, prints the option's value for the defaults in --help.
struct OptionEntry {
    const char* name;
    const char* valueName;  // null for a switch
    const char* help;
    // The parsers in the table write their field only after the last check, so a refused value
    // leaves the options as they were. A new one should keep to this, as callers pass their live
    // options in.
    Apply apply;
    Show show = nullptr;
};

// Takes a pointer to member, so one function serves all the file options. Only an empty name is
// refused; the file itself is not opened here.
Apply pathInto(
    std::string PreviewOptions::*field) {
    return [field](PreviewOptions& o, const std::string& v) -> std::string {
        if (v.empty()) return "needs a file name";
        o.*field = v;
        return "";
    };
}

// Both bounds are allowed values: with 1 to 120, 120 passes and 121 is refused with a message
// naming the range.
Apply intInto(int PreviewOptions::*field, int low, int high) {
    return [field, low, high](PreviewOptions& o, const std::string& v) -> std::string {
        int parsed = 0;
        if (!parseInt(v, parsed)) return "'" + v + "' is not a whole number";
        if (parsed < low || parsed > high)
            return std::to_string(parsed) + " is outside " + std::to_string(low) + " to " +
                   std::to_string(high);
        o.*field = parsed;
        return "";
    };
}

Show showInt(int PreviewOptions::*field) {
    return [field](const PreviewOptions& o) { return std::to_string(o.*field); };
}

// A float field anywhere inside the options (plain or in the shading record).
using FloatField = float& (*)(PreviewOptions&);

// The field is given as a function returning a reference, because a plain pointer to a member of
// PreviewOptions cannot reach a float inside its shading record.
OptionEntry floatOption(const char* name, const char* help, FloatField field, float low, float high) {
    Apply apply = [field, low, high](PreviewOptions& o, const std::string& v) -> std::string {
        float parsed = 0;
        if (!parseFloat(v, parsed)) return "'" + v + "' is not a finite number";
        // A NaN would pass this test, since both comparisons are false for it. The range therefore
        // rests on parseFloat accepting finite numbers only.
        if (parsed < low || parsed > high)
            return formatFloat(parsed) + " is outside " + formatFloat(low) + " to " +
                   formatFloat(high);
        field(o) = parsed;
        return "";
    };
    Show show = [field](const PreviewOptions& o) {
        // The accessor takes a non-const object, so the value is read from a copy.
        PreviewOptions copy = o;
        return formatFloat(field(copy));
    };
    return OptionEntry{name, "F", help, apply, show};
}

std::string parseSize(PreviewOptions& o, const std::string& v) {
    // For 540x960 the separator is at 3, so the sides are read from "540" and "960". With nothing
    // after the x, substr gives an empty text, which is not a number.
    size_t x = v.find_first_of("xX");
    int w = 0, h = 0;
    if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h))
        return "'" + v + "' is not WIDTHxHEIGHT (for example 540x960)";
    // Both sides are checked before either is stored, so the width never changes without the
    // height.
    if (w < minSurfaceSide || h < minSurfaceSide || w > maxSurfaceSide || h > maxSurfaceSide)
        return std::to_string(w) + " x " + std::to_string(h) + " is impossible: each side must be " +
               std::to_string(minSurfaceSide) + " to " + std::to_string(maxSurfaceSide) + " pixels";
    o.width = w;
    o.height = h;
    return "";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string parseInkColor(PreviewOptions& o, const std::string& v) {
    float rgb[3];
    // Only the full seven-character form is read as hex. A short one such as #fff goes on to the
    // comma branch, where it makes one part instead of three and is refused.
    if (v.size() == 7 && v[0] == '#') {
        for (int i = 0; i < 3; ++i) {
            // Channel i has its digits at 1 + 2i and 2 + 2i. In #ff8000 green is read from places
            // 3 and 4: 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
            int hi = hexDigit(v[1 + 2 * i]), lo = hexDigit(v[2 + 2 * i]);
            if (hi < 0 || lo < 0) return "'" + v + "' is not #RRGGBB";
            rgb[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else {
        // Split at the commas as getline does (no empty part after a last
        // comma), without a stream: the page's wasm then carries no locale.
        std::vector<std::string> parts;
        for (size_t start = 0; start < v.size();) {
            // Without a further comma, find gives npos and min turns it into the text's length:
            // the last part runs to the end and the next start ends the loop. "1,0,0," gives three
            // parts and is accepted, while "1,,0" has an empty middle part.
            const size_t comma = std::min(v.find(',', start), v.size());
            parts.push_back(v.substr(start, comma - start));
            start = comma + 1;
        }
        if (parts.size() != 3) return "'" + v + "' is not R,G,B (0 to 1 each) or #RRGGBB";
        for (int i = 0; i < 3; ++i) {
            if (!parseFloat(parts[i], rgb[i]) || rgb[i] < 0.0f || rgb[i] > 1.0f)
                return "'" + parts[i] + "' is not a colour channel from 0 to 1";
        }
    }
    // The channels are gathered in rgb first, so a bad third channel does not leave a half-changed
    // colour.
    o.inkColor = tidegleam::InkColor{rgb[0], rgb[1], rgb[2]};
    return "";
}

// The match is exact, so "On" or "1" is refused.
std::string parseInkSwitch(PreviewOptions& o, const std::string& v) {
    if (v == "on") {
        o.inkEnabled = true;
    } else if (v == "off") {
        o.inkEnabled = false;
    } else {
        return "'" + v + "' is not on or off";
    }
    return "";
}

// The table is built on the first call and shared from then on. Its order is the order of the help
// text. Names must be unique: applyOption takes the first match and parseOptions the last, so the
// two would disagree over a duplicate.
const std::vector<OptionEntry>& optionTable() {
    static const std::vector<OptionEntry> table = {
        {"background", "FILE", "background picture, PNG or JPEG (default: a generated lake at dusk)",
         pathInto(&PreviewOptions::backgroundPath)},
        {"alternate-background", "FILE",
         "alternate background, PNG or JPEG (default: the generated lake at night)",
         pathInto(&PreviewOptions::alternateBackgroundPath)},
        {"show-alternate", nullptr, "draw with the alternate background instead of the background",
         [](PreviewOptions& o, const std::string&) {
             o.showAlternate = true;
             return std::string();
         }},
        {"water-texture", "FILE", "water highlight texture, PNG or JPEG (default: generated caustics)",
         pathInto(&PreviewOptions::waterTexturePath)},
        {"size", "WxH", "surface size in pixels", parseSize,
         [](const PreviewOptions& o) {
             // Prints the same form that parseSize reads.
             return std::to_string(o.width) + "x" + std::to_string(o.height);
         }},
        {"frames", "N", "number of frames", intInto(&PreviewOptions::frames, 1, maxFrames),
         showInt(&PreviewOptions::frames)},
        {"fps", "N", "frame rate of the animation (the touch script counts frames)",
         intInto(&PreviewOptions::fps, 1, 120), showInt(&PreviewOptions::fps)},
        {"script", "FILE",
         "touch script, one event a line: 'frame action x y pressure';\n"
         "action down, move, up, cancel (or 0 to 3); x, y in surface pixels,\n"
         "y down; '#' starts a comment (default: a built-in script)",
         pathInto(&PreviewOptions::scriptPath)},
        {"print-script", nullptr, "print the touch script (--script's, or the built-in one for --size) and stop",
         [](PreviewOptions& o, const std::string&) {
             // Only sets the flag; printing and stopping are up to the caller.
             o.printScript = true;
             return std::string();
         }},
        floatOption("refractive-index", "refraction strength, 1 = none",
                    [](PreviewOptions& o) -> float& { return o.shading.refractiveIndex; }, 0.5f, 3.0f),
        floatOption("blend", "factor on alpha-ratio1",
                    [](PreviewOptions& o) -> float& { return o.shading.blend; }, 0.0f, 10.0f),
        floatOption("alpha-ratio1", "highlight strength",
                    [](PreviewOptions& o) -> float& { return o.shading.alphaRatio1Base; }, 0.0f, 10.0f),
        floatOption("alpha-ratio2", "accepted and passed on; no effect on the picture",
                    [](PreviewOptions& o) -> float& { return o.shading.alphaRatio2Base; }, 0.0f, 10.0f),
        floatOption("fresnel", "highlight on slopes facing the light",
                    [](PreviewOptions& o) -> float& { return o.shading.fresnelRatio; }, 0.0f, 100.0f),
        floatOption("specular", "specular factor; the term is clamped to 1..5.5",
                    [](PreviewOptions& o) -> float& { return o.shading.specularRatio; }, 0.0f, 100.0f),
        floatOption("exponent", "specular exponent",
                    [](PreviewOptions& o) -> float& { return o.shading.exponent; }, 0.0f, 1000.0f),
        {"ink", "on|off", "ink dropped by the finger", parseInkSwitch,
         [](const PreviewOptions& o) { return std::string(o.inkEnabled ? "on" : "off"); }},
        {"no-ink", nullptr, "same as --ink off",
         [](PreviewOptions& o, const std::string&) {
             // Writes the same field as the ink option, so the later of the two on a command line
             // wins: --no-ink --ink on ends with ink on.
             o.inkEnabled = false;
             return std::string();
         }},
        {"ink-color", "R,G,B", "ink colour, 0 to 1 per channel, or #RRGGBB", parseInkColor,
         [](const PreviewOptions& o) {
             return formatFloat(o.inkColor.red) + "," + formatFloat(o.inkColor.green) + "," +
                    formatFloat(o.inkColor.blue);
         }},
        floatOption("damping", "wave damping per frame",
                    [](PreviewOptions& o) -> float& { return o.damping; }, 0.0f, 1.0f),
        floatOption("wave-speed", "wave speed, stable up to 0.5",
                    [](PreviewOptions& o) -> float& { return o.waveSpeed; }, 0.0f, 0.5f),
        floatOption("ripple-strength", "height a touch pushes into the water",
                    [](PreviewOptions& o) -> float& { return o.rippleStrength; }, -10.0f, 10.0f),
        {"sheet-every", "N", "contact sheet takes every Nth frame (default: about twelve frames)",
         intInto(&PreviewOptions::sheetEvery, 1, maxFrames)},
        {"out", "DIR", "output folder; its old frame_*.png files are replaced",
         [](PreviewOptions& o, const std::string& v) -> std::string {
             // Does the same as pathInto except that the message asks for a folder.
             if (v.empty()) return "needs a folder name";
             o.outDir = v;
             return "";
         },
         [](const PreviewOptions& o) { return o.outDir; }},
    };
    return table;
}

}  // namespace

// Sets a single option, with name given without its dashes. A switch is turned on by passing an
// empty value; an empty value for any other option goes to its parser, which refuses it.
std::string applyOption(PreviewOptions& options, const std::string& name, const std::string& value) {
    for (const OptionEntry& s : optionTable()) {
        if (name != s.name) continue;
        if (s.valueName == nullptr && !value.empty()) return "option --" + name + " takes no value";
        std::string problem = s.apply(options, value);
        return problem.empty() ? "" : "option --" + name + ": " + problem;
    }
    return "unknown option '--" + name + "'";
}

namespace {

// The shortest %g form that reads back as the same float.
std::string exactFloat(float value) {
    char text[32];
    // Tries 6, 7 and 8 significant digits and keeps the first text that gives the float back. 0.1f
    // is done at 6 as 0.1, while a third needs 8, as 0.33333334. Nine digits are enough for every
    // float, so the last form needs no test.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// #RRGGBB where every channel is a whole byte (as a colour picker gives it),
// else R,G,B.
std::string inkColorText(const tidegleam::InkColor& c) {
    const float channels[3] = {c.red, c.green, c.blue};
    char hex[8] = "#";
    for (int i = 0; i < 3; ++i) {
        // The byte must give exactly the channel back through the same division that parseInkColor
        // does. A channel of 0.5 gives 127.5, rounds to 128, and 128 / 255 is not 0.5, so the
        // whole colour is written as R,G,B.
        const long byte = std::lround(channels[i] * 255.0f);
        if (byte < 0 || byte > 255 || static_cast<float>(byte) / 255.0f != channels[i])
            return exactFloat(c.red) + "," + exactFloat(c.green) + "," + exactFloat(c.blue);
        // The pairs start at 1, 3 and 5, each with a terminator that the next pair overwrites. The
        // last terminator lands at 7, the end of hex.
        std::snprintf(hex + 1 + 2 * i, 3, "%02x", static_cast<unsigned>(byte));
    }
    return hex;
}

// An argument as the shell reads it back: quoted where it holds anything else
// than letters, digits and ._,/#:=+-
std::string shellWord(const std::string& word) {
    // An empty word must count as not plain: without quotes it would vanish from the command line.
    const bool plain = !word.empty() && word.find_first_not_of(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._,/#:=+-") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote in the word closes them, adds an
    // escaped quote and opens them again: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::vector<std::string> optionArguments(const PreviewOptions& o) {
    const PreviewOptions defaults;
    std::vector<std::string> args;
    // Name and value become two separate arguments, the form in which parseOptions takes the value
    // from the next one. An empty value adds the name alone, as a switch needs.
    auto add = [&](const char* name, const std::string& value) {
        args.push_back(std::string("--") + name);
        if (!value.empty()) args.push_back(value);
    };
    add("size", std::to_string(o.width) + "x" + std::to_string(o.height));
    add("frames", std::to_string(o.frames));
    add("fps", std::to_string(o.fps));
    if (!o.scriptPath.empty()) add("script", o.scriptPath);
    if (!o.backgroundPath.empty()) add("background", o.backgroundPath);
    if (!o.alternateBackgroundPath.empty()) add("alternate-background", o.alternateBackgroundPath);
    if (!o.waterTexturePath.empty()) add("water-texture", o.waterTexturePath);
    if (o.showAlternate) add("show-alternate", "");
    // With ink on only the colour is written, which relies on ink being on by default. With ink
    // off the colour has no use and is left out.
    if (o.inkEnabled) {
        add("ink-color", inkColorText(o.inkColor));
    } else {
        add("ink", "off");
    }
    // These names are looked up in the option table when the arguments are parsed, so they must be
    // spelled as they are there. The shading values are written even when they equal the defaults.
    const struct {
        const char* name;
        float value;
    } shading[] = {{"refractive-index", o.shading.refractiveIndex}, {"blend", o.shading.blend},
                   {"alpha-ratio1", o.shading.alphaRatio1Base}, {"alpha-ratio2", o.shading.alphaRatio2Base},
                   {"fresnel", o.shading.fresnelRatio},         {"specular", o.shading.specularRatio},
                   {"exponent", o.shading.exponent}};
    for (const auto& s : shading) add(s.name, exactFloat(s.value));
    // The water simulation only where it differs from the defaults.
    const struct {
        const char* name;
        float value, standard;
    } water[] = {{"damping", o.damping, defaults.damping},
                 {"wave-speed", o.waveSpeed, defaults.waveSpeed},
                 {"ripple-strength", o.rippleStrength, defaults.rippleStrength}};
    // An exact comparison is right here: a value nobody changed is the very same float as the
    // default.
    for (const auto& w : water)
        if (w.value != w.standard) add(w.name, exactFloat(w.value));
    if (o.outDir != defaults.outDir) add("out", o.outDir);
    if (o.sheetEvery != defaults.sheetEvery) add("sheet-every", std::to_string(o.sheetEvery));
    return args;
}

std::string commandLine(const std::string& program, const PreviewOptions& options) {
    // The program is put in as given; only the arguments after it go through shellWord.
    std::string line = program;
    for (const std::string& arg : optionArguments(options)) line += " " + shellWord(arg);
    return line;
}

OptionsResult parseOptions(int argc, const char* const* argv) {
    OptionsResult result;
    // Starts at 1 because argv[0] is the program. Arguments are applied from left to right, so a
    // repeated option keeps its last value.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Help ends the parsing at once, so mistakes after it are not reported, while one before
        // it has already returned an error.
        if (arg == "-h" || arg == "--help") {
            result.kind = OptionsResult::Help;
            return result;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            // Splits at the first equals sign, so the value may contain others: --out=a=b gives
            // the folder a=b.
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                name = arg.substr(0, equals);
                value = arg.substr(equals + 1);
                // Kept apart from value because an inline value may be empty: --out= must hand the
                // empty text to the parser and not take the next argument instead.
                inlineValue = true;
            }
        }
        const OptionEntry* entry = nullptr;
        // The table's names have no dashes and the argument's must have them, so a bare word such
        // as frames is an unknown option.
        for (const OptionEntry& s : optionTable())
            if (name == std::string("--") + s.name) entry = &s;
        if (entry == nullptr) {
            result.kind = OptionsResult::Error;
            result.message = "unknown option '" + arg + "' (see --help)";
            return result;
        }
        if (entry->valueName == nullptr) {
            if (inlineValue) {
                result.kind = OptionsResult::Error;
                result.message = "option " + name + " takes no value";
                return result;
            }
        } else if (!inlineValue) {
            if (i + 1 >= argc) {
                result.kind = OptionsResult::Error;
                result.message = "option " + name + " needs a value: " + entry->valueName;
                return result;
            }
            // The next argument is the value whatever it looks like: --out --fps sets the folder
            // to --fps. The increment keeps the loop from reading it again as an option.
            value = argv[++i];
        }
        std::string problem = entry->apply(result.options, value);
        // Parsing stops at the first problem. result.options then still holds what the earlier
        // arguments set.
        if (!problem.empty()) {
            result.kind = OptionsResult::Error;
            result.message = "option " + name + ": " + problem;
            return result;
        }
    }
    return result;
}

std::string usageText(const char* program) {
    std::string text = std::string("Usage: ") + program + " [options]\n\n" +
                       "Renders the water effect headless, as the Android host drives it, and\n"
                       "writes one PNG per frame, a contact sheet and an animated WebP.\n"
                       "With no options it uses a generated background, water texture and touch\n"
                       "script (a tap, a slow drag, a press-and-hold, a fast swipe).\n\nOptions:\n";
    const PreviewOptions defaults;
    for (const OptionEntry& s : optionTable()) {
        std::string left = std::string("  --") + s.name;
        if (s.valueName != nullptr) left += std::string(" ") + s.valueName;
        // The help texts start in column 30. "  --fps N" has 9 characters and is padded, and the
        // 29 of "  --alternate-background FILE" still fit with one space; from 30 on, the help
        // moves to a line of its own.
        if (left.size() < 30) {
            left.resize(30, ' ');
        } else {
            left += "\n" + std::string(30, ' ');
        }
        std::string help = s.help;
        // Indents the further lines of a help text to the same column. With a newline at 10 the
        // spaces fill 11 to 40, and the search goes on at 41, the first character after them.
        for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 31))
            help.insert(at + 1, std::string(30, ' '));
        text += left + help;
        // An option without a show function prints no default here; several of these name it in
        // their help text instead.
        if (s.show) text += " (default " + s.show(defaults) + ")";
        text += "\n";
    }
    // The 12 characters of this label and 18 spaces make the same 30 columns.
    text += std::string("  -h, --help").append(18, ' ') + "this text\n";
    return text;
}
