// Command-line options of the preview: what to draw, how big, for how long,
// with which shading, and where the pictures go.
#pragma once

#include <string>
#include <vector>

#include "effect/effect_api.h"

struct PreviewOptions {
    // Empty paths mean the generated defaults.
    std::string backgroundPath;
    std::string alternateBackgroundPath;
    std::string waterTexturePath;
    bool showAlternate = false;  // draw with the alternate background (slot 2)

    int width = 540;
    int height = 960;
    int frames = 120;
    int fps = 30;
    std::string scriptPath;  // empty: the built-in touch script
    bool printScript = false;

    tidegleam::Shading shading{1.33f, 1.0f, 0.20f, 0.0f, 1.0f, 3.0f, 20.0f};
    bool inkEnabled = true;
    tidegleam::InkColor inkColor{0.95f, 0.35f, 0.55f};

    // The host's water simulation.
    float damping = 0.975f;
    float waveSpeed = 0.22f;
    float rippleStrength = 2.0f;

    std::string outDir = "out/preview";
    int sheetEvery = 0;  // 0: chosen so the contact sheet holds about twelve frames
};

struct OptionsResult {
    enum Kind { Run, Help, Error } kind = Run;
    PreviewOptions options;
    std::string message;  // the error, naming the option and what is wrong
};

OptionsResult parseOptions(int argc, const char* const* argv);

// Sets one option (name without the dashes; value "" for a switch) as the
// command line would; "" on success, else what is wrong, as parseOptions says it.
std::string applyOption(PreviewOptions& options, const std::string& name, const std::string& value);

// The arguments that parseOptions reads back as these options (the surface,
// the frames, the script and pictures given, the ink and every shading value;
// the rest where it is not the default).
std::vector<std::string> optionArguments(const PreviewOptions& options);
// program followed by those arguments, each quoted for the shell where needed.
std::string commandLine(const std::string& program, const PreviewOptions& options);

// The --help text.
std::string usageText(const char* program);

// Limits of the numeric options, shared by the parser and its messages.
constexpr int minSurfaceSide = 16;
constexpr int maxSurfaceSide = 4096;
constexpr int maxFrames = 10000;
