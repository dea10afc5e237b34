/*
 * Runs the preview from options to finished files. Inputs are gathered and checked first, then the
 * output folder and the headless surface are made ready, and the effect is set up on that surface.
 * Frames are rendered one after another on the calling thread and all kept in memory. Only then do
 * worker threads write the PNGs and the animation while the calling thread builds the contact
 * sheet. The summary is printed once everything has been written. Helpers report failure through
 * an error string, which runPreview prints to stderr before returning 1.
 */
#include "preview/preview_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "effect/effect_api.h"
#include "hostkit/effect_host.h"
#include "hostkit/still_rule.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"
#include "preview/headless_gl.h"
#include "preview/image_files.h"

namespace fs = std::filesystem;

namespace {

// All frames stay in memory until the writers have finished, so this caps the whole run. A 1080 x
// 1920 frame takes 8,294,400 bytes, which allows 517 frames.
constexpr double frameMemoryLimit = 4.0 * 1024 * 1024 * 1024;
// The most tiles the sheet gets when the options name no interval of their own.
constexpr int sheetTargetTiles = 12;

// What prepareScript and prepareInputs collect for the run. The names serve only the printed
// summary. When just the script is to be printed, only events and scriptName are filled.
struct Inputs {
    SlotPictures pictures;
    std::string backgroundName;
    std::string alternateName;
    std::vector<TouchEvent> events;
    std::string scriptName;
};

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out of the copy and does not set bad(); a
    // real read error does.
    if (in.bad()) {
        error = path + ": cannot read";
        return false;
    }
    return true;
}

// Kept apart from prepareInputs because runPreview also calls it alone to print the script. Only a
// script from a file is parsed and checked against the surface; the built-in one is made for the
// given size.
bool prepareScript(const PreviewOptions& o, Inputs& in, std::string& error) {
    if (o.scriptPath.empty()) {
        in.events = defaultTouchScript(o.width, o.height);
        in.scriptName = "built-in script";
    } else {
        std::string text;
        if (!readTextFile(o.scriptPath, text, error)) return false;
        ScriptResult script = parseTouchScript(text, o.scriptPath);
        if (!script.ok) {
            error = script.message;
            return false;
        }
        // An empty string means that the script fits, so error doubles as the result.
        error = checkScriptOnSurface(script.events, o.width, o.height, o.scriptPath);
        if (!error.empty()) return false;
        in.events = std::move(script.events);
        in.scriptName = o.scriptPath;
    }
    return true;
}

// Every check that can fail before rendering.
bool prepareInputs(const PreviewOptions& o, Inputs& in, std::string& error) {
    // The first factor is converted to double so that the product cannot overflow int. The check
    // comes before any file is read, so an oversized run fails at once.
    const double frameBytes = static_cast<double>(o.width) * o.height * 4.0 * o.frames;
    if (frameBytes > frameMemoryLimit) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "--frames %d at --size %dx%d needs %.1f GiB to keep the frames; at most %.0f "
                      "GiB is allowed: use fewer frames or a smaller size",
                      o.frames, o.width, o.height, frameBytes / (1024.0 * 1024 * 1024),
                      frameMemoryLimit / (1024.0 * 1024 * 1024));
        error = text;
        return false;
    }
    if (!prepareScript(o, in, error)) return false;
    Image& background = in.pictures.background;
    if (o.backgroundPath.empty()) {
        background = generatedBackground(o.width, o.height);
    } else if (!loadPicture(o.backgroundPath, background, error)) {
        return false;
    }
    in.backgroundName = o.backgroundPath.empty() ? "generated lake at dusk" : o.backgroundPath;
    // An alternate picture from the options wins; without one, the user's background fills both
    // slots. Only when neither is given is the alternate derived from the generated background,
    // which therefore has to exist by now.
    if (!o.alternateBackgroundPath.empty()) {
        if (!loadPicture(o.alternateBackgroundPath, in.pictures.alternate, error)) return false;
        in.alternateName = o.alternateBackgroundPath;
    } else if (!o.backgroundPath.empty()) {
        in.pictures.alternate = background;  // the user's picture in both slots
        in.alternateName = o.backgroundPath;
    } else {
        in.pictures.alternate = generatedAlternate(background);
        in.alternateName = "generated lake at night";
    }
    if (!o.waterTexturePath.empty()) {
        if (!loadPicture(o.waterTexturePath, in.pictures.water, error)) return false;
    } else {
        in.pictures.water = generatedWaterTexture();
    }
    return true;
}

// Runs after the surface has been created, unlike the checks in prepareInputs. Generated or reused
// pictures have no path and are called "picture" in messages. A user's background that also fills
// the alternate slot is checked first under its own path, so a problem with it names the file.
bool checkTextureSizes(const PreviewOptions& o, const Inputs& in, std::string& error) {
    const struct {
        const Image& image;
        const std::string& path;
    } pictures[] = {{in.pictures.background, o.backgroundPath},
                    {in.pictures.alternate, o.alternateBackgroundPath},
                    {in.pictures.water, o.waterTexturePath}};
    for (const auto& p : pictures) {
        error = textureSizeProblem(p.image, p.path.empty() ? std::string("picture") : p.path);
        if (!error.empty()) return false;
    }
    return true;
}

bool prepareOutputFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An existing folder is not an error. The second test catches a path that raised no error but
    // is not a folder.
    if (ec || !fs::is_directory(folder)) {
        error = folder + ": cannot create the output folder: " +
                (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    // Frames of an earlier, longer run would mix with this one.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 tests for a prefix. Only names of the form frame_*.png are
        // removed; contact_sheet.png and preview.webp stay until they are overwritten.
        if (name.rfind("frame_", 0) == 0 && entry.path().extension() == ".png")
            fs::remove(entry.path(), ec);
    }
    return true;
}

// Frame 7 becomes frame_0007.png. The padding keeps names in frame order when sorted as text up to
// frame 9999; larger numbers simply get longer.
std::string frameFileName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", frame);
    return name;
}

// The frames, drawn as the Android host draws them (runHostFrame), each
// read back. All are drawn, also while the effect is still; stillFrame gets
// the frame after which the still rule held to the end of the run, or -1.
void renderFrames(const PreviewOptions& o, const Inputs& in, HostWater& water,
                  const HeadlessSurface& surface, std::vector<Image>& frames, FrameTimes& times,
                  int& stillFrame) {
    // Progress goes to stderr, so that is the stream to ask; stdout carries the summary.
    const bool progressOnTerminal = isatty(STDERR_FILENO) != 0;
    // Index of the first event not yet delivered. It only moves forward, so the events must be
    // sorted by frame.
    size_t next = 0;
    stillFrame = -1;
    for (int frame = 0; frame < o.frames; ++frame) {
        const size_t first = next;
        while (next < in.events.size() && in.events[next].frame <= frame) ++next;
        // Passes the events from first up to, but not including, next. With events at frames 0, 0
        // and 3, frame 0 gets two, frames 1 and 2 get none and frame 3 gets one. Events at or
        // beyond the last frame's end are never delivered.
        runHostFrame(o, in.events.data() + first, next - first, water, &times);
        // A touch still to come ends stillness as soon as it is queued.
        const bool still = isStill(water.still) && next == in.events.size();
        // Keeps the start of the latest unbroken still stretch. If frames 40 to 50 are still, 51
        // is not, and all from 60 on are, the result is 60.
        if (!still) stillFrame = -1;
        else if (stillFrame < 0) stillFrame = frame;

        // The caller has already sized frames to o.frames entries; here each one gets its pixel
        // buffer just before the read-back fills it.
        frames[frame] = Image(o.width, o.height);
        surface.readFrame(frames[frame].rgba.data());
        // One line redrawn on a terminal; about ten lines in a log.
        if (progressOnTerminal) {
            std::fprintf(stderr, "\rrendering frame %d/%d", frame + 1, o.frames);
            std::fflush(stderr);
        } else if ((frame + 1) % std::max(1, o.frames / 10) == 0 || frame + 1 == o.frames) {
            // With 95 frames the step is 9, which gives ten regular lines and one more for the
            // last frame. Below 20 frames each frame gets a line.
            std::fprintf(stderr, "rendering frame %d/%d\n", frame + 1, o.frames);
        }
    }
    if (progressOnTerminal) std::fprintf(stderr, "\n");
    tidegleam::waitForInkStep();
}

// Result of writeOutputs: on success the lines for the summary, otherwise one error message and no
// lines.
struct Written {
    std::vector<std::string> lines;
    bool ok = true;
    std::string error;
};

// PNGs on several threads while the WebP encoder runs on another.
void writeOutputs(const PreviewOptions& o, const std::vector<Image>& frames, Written& written) {
    const fs::path folder(o.outDir);
    // Hands out frame numbers to the workers. The atomic increment gives each index to exactly one
    // thread, and a worker stops when it draws an index past the end.
    std::atomic<int> nextFrame{0};
    // One slot per frame, so no two threads write the same string and no lock is needed. The
    // frames themselves are only read.
    std::vector<std::string> errors(frames.size());
    auto pngWorker = [&] {
        for (int i = nextFrame++; i < static_cast<int>(frames.size()); i = nextFrame++)
            writePng((folder / frameFileName(i)).string(), frames[i], errors[i]);
    };
    std::string webpError;
    const fs::path webpPath = folder / "preview.webp";
    std::thread webpThread([&] {
        // WebP times are whole milliseconds, so the speed is slightly off at some rates: 30 fps
        // becomes 33 ms a frame, and 90 frames play in 2.97 s instead of 3.
        writeAnimatedWebp(webpPath.string(), frames, static_cast<int>(std::lround(1000.0 / o.fps)),
                          webpError);
    });
    // hardware_concurrency may return 0 when the number is unknown; the lower bound still gives
    // one worker.
    const int pngThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 5u));
    std::vector<std::thread> pool;
    for (int t = 0; t < pngThreads; ++t) pool.emplace_back(pngWorker);

    // The contact sheet: every Nth frame, four across for portrait, three for landscape.
    const int every = o.sheetEvery > 0 ? o.sheetEvery
                                       : std::max(1, (o.frames + sheetTargetTiles - 1) / sheetTargetTiles);
    std::vector<const Image*> tiles;
    std::vector<int> labels;
    // Without an interval in the options, 100 frames give a step of (100 + 11) / 12 = 9, so frames
    // 0, 9 and so on up to 99 fill 12 tiles. The tiles point into frames, which must not be
    // resized meanwhile.
    for (int f = 0; f < o.frames; f += every) {
        tiles.push_back(&frames[f]);
        labels.push_back(f);
    }
    // With fewer tiles than columns the sheet shrinks to the tile count instead of leaving empty
    // columns.
    const int columns = std::min(static_cast<int>(tiles.size()), o.height >= o.width ? 4 : 3);
    // A third of the surface, but no thumbnails of small surfaces.
    const int scaleDown = std::min(o.width, o.height) >= 3 * 120 ? 3 : 1;
    // A 360 x 640 surface gives tiles of 120 x 213; one of 300 x 500 is below the limit and keeps
    // its full size.
    const int tileWidth = o.width / scaleDown, tileHeight = o.height / scaleDown;
    Image sheet = contactSheet(tiles, labels, columns, tileWidth, tileHeight);
    std::string sheetError;
    const fs::path sheetPath = folder / "contact_sheet.png";
    writePng(sheetPath.string(), sheet, sheetError);

    // The threads hold references to local variables, so they must all end before this function
    // returns. The error strings may be read only after the joins.
    for (std::thread& t : pool) t.join();
    webpThread.join();

    // Only one message survives: a sheet error replaces a frame error, and a WebP error replaces
    // both. Among the frames, the highest failing number wins.
    for (const std::string& e : errors)
        if (!e.empty()) written.error = e;
    if (!sheetError.empty()) written.error = sheetError;
    if (!webpError.empty()) written.error = webpError;
    written.ok = written.error.empty();
    if (!written.ok) return;

    char line[256];
    std::snprintf(line, sizeof line, "  %-36s %d frames", (frameFileName(0) + " ... " +
                  frameFileName(o.frames - 1)).c_str(), o.frames);
    written.lines.push_back(line);
    // The same rounding up as in contactSheet, so the printed grid matches the picture.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const std::string which = every == 1 ? "every frame" : "every " + std::to_string(every) + " frames";
    std::snprintf(line, sizeof line, "  %-36s %s, %d x %d tiles, %d x %d pixels",
                  "contact_sheet.png", which.c_str(), columns, rows, sheet.width, sheet.height);
    written.lines.push_back(line);
    std::error_code ec;
    const double webpKiB = static_cast<double>(fs::file_size(webpPath, ec)) / 1024.0;
    std::snprintf(line, sizeof line, "  %-36s animated, %d frames at %d fps, %.0f KiB", "preview.webp",
                  o.frames, o.fps, webpKiB);
    written.lines.push_back(line);
}

void printSummary(const PreviewOptions& o, const Inputs& in, const MeshArrays& arrays, int stillFrame,
                  const FrameTimes& times, const Written& written) {
    std::printf("Tidegleam preview: %d frames of %d x %d at %d fps (%.1f s), ink %s", o.frames,
                o.width, o.height, o.fps, static_cast<double>(o.frames) / o.fps,
                o.inkEnabled ? "on" : "off");
    if (o.inkEnabled)
        std::printf(" (colour %.2f, %.2f, %.2f)", static_cast<double>(o.inkColor.red),
                    static_cast<double>(o.inkColor.green), static_cast<double>(o.inkColor.blue));
    std::printf("\n  background:   %s\n", o.showAlternate
                                                ? ("alternate, " + in.alternateName).c_str()
                                                : in.backgroundName.c_str());
    std::printf("  touch script: %s, %zu events\n", in.scriptName.c_str(), in.events.size());
    const MeshLayout& mesh = arrays.layout;
    std::printf("  water:        %d x %d cells; mesh %d x %d vertices over %d x %d model units\n",
                arrays.grid.columns, arrays.grid.rows, mesh.numDetailsWidth, mesh.numDetailsHeight,
                mesh.meshSizeWidth, mesh.meshSizeHeight);
    // Frames, not seconds, decide: a host drawing fewer a second settles later.
    if (stillFrame >= 0)
        std::printf("  still:        after frame %d (%.1f s at %d fps): a host draws no more frames\n",
                    stillFrame, static_cast<double>(stillFrame + 1) / o.fps, o.fps);
    else
        std::printf("  still:        not still within the run (%d frames)\n", o.frames);
    std::printf("Wrote to %s/:\n", o.outDir.c_str());
    for (const std::string& line : written.lines) std::printf("%s\n", line.c_str());
    std::printf("Library time per frame on the render thread, ms (frames back to back):\n");
    std::printf("  %-44s %8s %8s\n", "", "median", "p95");
    // Pairs each label with a reference to its list of samples; times outlives the table, so
    // nothing is copied here.
    const struct {
        const char* name;
        const std::vector<double>& values;
    } rows[] = {
        {"water step (rippleWater + moveWater)", times.water},
        {"solver wait (joining the ink worker)", times.wait},
        {"draw (runFrame until glFinish, llvmpipe)", times.draw},
        {"whole frame (with touches and triples)", times.total},
    };
    for (const auto& row : rows)
        std::printf("  %-44s %8.3f %8.3f\n", row.name, percentile(row.values, 0.5),
                    percentile(row.values, 0.95));
}

}  // namespace

// Takes the values by copy because it sorts them, leaving the caller's samples in frame order.
// With 10 values, a share of 0.5 gives rank 5, the fifth smallest, and 0.95 gives 9.5, rounded up
// to rank 10, the largest.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(values.size())));
    // Ranks count from 1, hence the final - 1. The clamp keeps a share of 0 or a rounding excess
    // inside the list.
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// The order of the steps matters: each relies on what the one before has prepared, and the first
// failure ends the run.
int runPreview(const PreviewOptions& o) {
    Inputs in;
    std::string error;
    // Printing the script needs neither pictures nor a surface nor an output folder, so it returns
    // before any of them is touched.
    if (o.printScript) {
        if (!prepareScript(o, in, error)) {
            std::fprintf(stderr, "tidegleam_preview: %s\n", error.c_str());
            return 1;
        }
        std::fputs(formatTouchScript(in.events).c_str(), stdout);
        return 0;
    }
    HeadlessSurface surface;
    // The chain stops at the first failure, whose message is in error. The folder comes after the
    // inputs, so a bad input leaves the frames of an earlier run in place.
    if (!prepareInputs(o, in, error) || !prepareOutputFolder(o.outDir, error) ||
        !surface.create(o.width, o.height, error) || !checkTextureSizes(o, in, error)) {
        std::fprintf(stderr, "tidegleam_preview: %s\n", error.c_str());
        return 1;
    }

    // The host's set-up, in its order: settings, a new context, the GPU build,
    // the three bitmaps, the water mesh.
    HostWater water;
    if (!setUpEffect(o.width, o.height, o.inkEnabled, in.pictures, water)) {
        std::fprintf(stderr, "tidegleam_preview: the library built no water program\n");
        return 1;
    }

    // Created at full length because renderFrames assigns by index and never appends.
    std::vector<Image> frames(static_cast<size_t>(o.frames));
    FrameTimes times;
    int stillFrame = -1;
    renderFrames(o, in, water, surface, frames, times, stillFrame);

    Written written;
    writeOutputs(o, frames, written);
    if (!written.ok) {
        std::fprintf(stderr, "tidegleam_preview: %s\n", written.error.c_str());
        return 1;
    }
    printSummary(o, in, water.mesh, stillFrame, times, written);
    return 0;
}
