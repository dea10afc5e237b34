// The preview program as a user runs it: defaults at a small size write every
// file; bad input stops it before rendering with a message and an error status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "preview/image_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Runs the built preview program through the shell and judges it by what a user would see: exit
// status, both output streams and the files left behind. The fixture captures each run into a
// value of its own, so a test can run the program more than once and compare. Successful runs are
// checked by reading pictures back and by walking the animation's chunks. Failing runs come from a
// table of bad arguments that share one test body, which also checks that no frame was rendered or
// written.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened yields an empty string, the same as an empty file. Binary mode
// matters because the WebP file is read through here too.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PreviewProgram : public TempFolderTest {
protected:
    // Every argument is wrapped in single quotes so that spaces reach the program intact; an
    // argument must therefore not contain a single quote itself. The capture files are overwritten
    // by each call, but their text has been copied into the result by then.
    ProgramRun run(const std::vector<std::string>& args) {
        std::string command = std::string("'") + TIDEGLEAM_PREVIEW_EXE + "'";
        for (const std::string& a : args) command += " '" + a + "'";
        command += " >'" + (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
        ProgramRun r;
        int raw = std::system(command.c_str());
        // An exit status lies between 0 and 255, so -1 marks a command that did not end by exiting
        // and can match no expected status.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readAll(dir / "stdout");
        r.err = readAll(dir / "stderr");
        return r;
    }

    int framesIn(const fs::path& folder) {
        int count = 0;
        // Iterating a missing folder would throw. Counting it as 0 lets the bad input tests pass
        // whether or not the program created its output folder.
        if (!fs::exists(folder)) return 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().rfind("frame_", 0) == 0;
        return count;
    }
};

TEST_F(PreviewProgram, DefaultsWriteFramesContactSheetAndAnimation) {
    const fs::path out = dir / "pictures";
    ProgramRun r = run({"--size", "90x160", "--frames", "8", "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (int f = 0; f < 8; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        ASSERT_TRUE(fs::exists(out / name)) << name;
        EXPECT_GT(fs::file_size(out / name), 100u) << name;
    }
    EXPECT_EQ(framesIn(out), 8);
    EXPECT_GT(fs::file_size(out / "contact_sheet.png"), 100u);
    // An animated WebP: a RIFF WEBP file with an animation header whose frame
    // chunks last 8 frames at 30 fps (the encoder merges identical frames).
    const std::string webp = readAll(out / "preview.webp");
    ASSERT_GT(webp.size(), 100u);
    EXPECT_EQ(webp.substr(0, 4), "RIFF");
    EXPECT_EQ(webp.substr(8, 4), "WEBP");
    // Unsigned bytes are needed here: a plain char of 0x80 or more may be negative and would spoil
    // the value being assembled.
    const auto* bytes = reinterpret_cast<const unsigned char*>(webp.data());
    auto littleEndian = [&](size_t at, int count) {
        unsigned value = 0;
        // Works from the highest byte down, so the bytes 21 00 00 (hex) give 33.
        for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
        return value;
    };
    int animChunks = 0, frameChunks = 0, durationMs = 0;
    // Chunks start after the 12 bytes of RIFF tag, file size and WEBP tag. Each has a four-letter
    // name and a 4-byte size ahead of its data, so a header needs 8 bytes to be readable.
    for (size_t at = 12; at + 8 <= webp.size();) {
        const std::string fourcc = webp.substr(at, 4);
        const size_t size = littleEndian(at + 4, 4);
        // Must come before the duration is read, since a size running past the end would carry
        // later reads out of the file.
        ASSERT_LE(at + 8 + size, webp.size()) << fourcc;
        animChunks += fourcc == "ANIM";
        if (fourcc == "ANMF") {
            ++frameChunks;
            // In a frame chunk the duration follows four 3-byte fields for position and size,
            // hence offset 12 into the data.
            durationMs += static_cast<int>(littleEndian(at + 8 + 12, 3));
        }
        // RIFF pads odd-sized chunks with one byte that the size does not count: a size of 5
        // advances by 14. Without it the next name would be read one byte early.
        at += 8 + size + (size & 1);
    }
    EXPECT_EQ(animChunks, 1);
    EXPECT_GE(frameChunks, 2);
    // 30 fps gives 33 whole milliseconds per frame, 264 in total. The sum holds even when equal
    // frames are merged, which the number of chunks does not.
    EXPECT_EQ(durationMs, 8 * 33);

    // Each frame is the surface's size and shows a picture, not a cleared screen.
    Image frame, sheet;
    std::string error;
    ASSERT_TRUE(loadPicture((out / "frame_0007.png").string(), frame, error)) << error;
    EXPECT_EQ(frame.width, 90);
    EXPECT_EQ(frame.height, 160);
    double sum = 0, sum2 = 0;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        sum += frame.rgba[i + 1];
        sum2 += frame.rgba[i + 1] * frame.rgba[i + 1];
    }
    const double n = static_cast<double>(frame.rgba.size() / 4);
    // The standard deviation of green: a screen of one colour would give 0.
    EXPECT_GT(std::sqrt(sum2 / n - (sum / n) * (sum / n)), 10.0);
    ASSERT_TRUE(loadPicture((out / "contact_sheet.png").string(), sheet, error)) << error;
    EXPECT_GT(sheet.width, frame.width);

    // The summary names the figures and the files; stderr has the progress line.
    for (const char* text : {"8 frames of 90 x 160", "frame_0000.png ... frame_0007.png",
                             "contact_sheet.png", "preview.webp", "water step", "solver wait",
                             "draw", "median", "p95"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    // Progress counts from 1 while file names count from 0, so 8/8 belongs to frame_0007.
    EXPECT_NE(r.err.find("rendering frame 8/8"), std::string::npos) << r.err;
}

// Share of the pixels whose colour differs by more than a few levels.
double changedShare(const Image& a, const Image& b) {
    size_t changed = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        changed += d > 6;
    }
    return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

TEST_F(PreviewProgram, InkOffTheTapRipplesThePicture) {
    const fs::path out = dir / "o";
    ProgramRun r = run({"--size", "120x200", "--frames", "9", "--ink", "off", "--out", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(framesIn(out), 9);
    EXPECT_NE(r.out.find("ink off"), std::string::npos);
    // The built-in tap lands in frame 4: the water is still before it, moving after.
    Image still[2], rippled;
    std::string error;
    ASSERT_TRUE(loadPicture((out / "frame_0000.png").string(), still[0], error)) << error;
    ASSERT_TRUE(loadPicture((out / "frame_0003.png").string(), still[1], error)) << error;
    ASSERT_TRUE(loadPicture((out / "frame_0008.png").string(), rippled, error)) << error;
    EXPECT_EQ(still[0].rgba, still[1].rgba);
    // Of 120 x 200 = 24,000 pixels, more than 120 must have changed.
    EXPECT_GT(changedShare(still[1], rippled), 0.005);
}

// The summary says after which frame the effect became still: not within the
// default 120 frames of the built-in script, after its last gesture settles in
// a long run; every later frame then equals that one within 1/255.
TEST_F(PreviewProgram, SummarySaysWhenTheEffectBecameStill) {
    // No frame count is passed, so this run also pins the default of 120.
    ProgramRun shortRun = run({"--size", "90x160", "--out", (dir / "short").string()});
    ASSERT_EQ(shortRun.status, 0) << shortRun.err;
    EXPECT_NE(shortRun.out.find("still:        not still within the run (120 frames)"), std::string::npos)
        << shortRun.out;

    const int frames = 1000;
    const fs::path out = dir / "long";
    ProgramRun longRun = run({"--size", "90x160", "--frames", std::to_string(frames), "--out", out.string()});
    ASSERT_EQ(longRun.status, 0) << longRun.err;
    const std::string line = "still:        after frame ";
    const size_t at = longRun.out.find(line);
    ASSERT_NE(at, std::string::npos) << longRun.out;
    // atoi stops at the first character that is not a digit, so the rest of the line does no harm.
    const int stillFrame = std::atoi(longRun.out.c_str() + at + line.size());
    // The fast swipe ends in frame 105; the ink and the water need hundreds more.
    EXPECT_GT(stillFrame, 400);
    // At least one frame must follow the still one, or the loop below would compare nothing.
    EXPECT_LT(stillFrame, frames - 1);
    EXPECT_NE(longRun.out.find("s at 30 fps): a host draws no more frames"), std::string::npos) << longRun.out;
    Image stillPicture, later;
    std::string error;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", stillFrame);
    ASSERT_TRUE(loadPicture((out / name).string(), stillPicture, error)) << error;
    // Samples the tail instead of decoding every picture: from a still frame of 600 it reads 601,
    // 638 and so on up to 971.
    for (int f = stillFrame + 1; f < frames; f += 37) {
        std::snprintf(name, sizeof name, "frame_%04d.png", f);
        ASSERT_TRUE(loadPicture((out / name).string(), later, error)) << error;
        int largest = 0;
        for (size_t i = 0; i < later.rgba.size(); ++i)
            largest = std::max(largest, std::abs(later.rgba[i] - stillPicture.rgba[i]));
        EXPECT_LE(largest, 1) << name;
    }
}

TEST_F(PreviewProgram, ALaterShorterRunLeavesOnlyItsOwnFrames) {
    const fs::path out = dir / "again";
    ASSERT_EQ(run({"--size", "32x32", "--frames", "5", "--out", out.string()}).status, 0);
    // The first run left frames 0 to 4 in the same folder, so a count of 2 means that frames 2 to
    // 4 were removed and not merely that 0 and 1 were overwritten.
    ASSERT_EQ(run({"--size", "32x32", "--frames", "2", "--out", out.string()}).status, 0);
    EXPECT_EQ(framesIn(out), 2);
}

TEST_F(PreviewProgram, HelpListsTheOptions) {
    ProgramRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--background FILE"), std::string::npos);
    EXPECT_NE(r.out.find("--script FILE"), std::string::npos);
}

// In the table below, status 2 goes with an option that is unknown or has an impossible value, and
// status 1 with unusable files or too much frame memory.
struct BadInput {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the test's folder
    const char* scriptText;         // written to @/script.txt when not null
    int status;
    const char* message;  // expected in stderr ("@" for the folder)
};

class PreviewBadInput : public PreviewProgram, public ::testing::WithParamInterface<BadInput> {};

std::string withFolder(std::string text, const std::string& folder) {
    // The search resumes after the inserted folder, so a folder whose own path contains '@' is not
    // expanded again and the loop ends.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.size()))
        text.replace(at, 1, folder);
    return text;
}

TEST_P(PreviewBadInput, StopsBeforeRenderingWithAMessage) {
    const BadInput& c = GetParam();
    if (c.scriptText != nullptr) std::ofstream(dir / "script.txt") << c.scriptText;
    std::ofstream(dir / "notes.txt") << "hello";
    // Small defaults come first and the case's own arguments after them. Cases that repeat --size
    // or --frames rely on the later value being the one that counts.
    std::vector<std::string> args = {"--size", "32x32", "--frames", "2", "--out",
                                     (dir / "out").string()};
    for (const std::string& a : c.args) args.push_back(withFolder(a, dir.string()));
    ProgramRun r = run(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(withFolder(c.message, dir.string())), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("rendering frame"), std::string::npos);
    EXPECT_EQ(framesIn(dir / "out"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PreviewBadInput,
    ::testing::Values(
        BadInput{"MissingBackground", {"--background", "@/nope.jpg"}, nullptr, 1,
                 "@/nope.jpg: cannot open: No such file or directory"},
        BadInput{"UnreadableWaterTexture", {"--water-texture", "@/notes.txt"}, nullptr, 1,
                 "@/notes.txt: not a PNG or JPEG picture"},
        BadInput{"MalformedScriptLine", {"--script", "@/script.txt"},
                 "# tap\n1 down 10 10 0.5\n2 up 10\n", 1,
                 "@/script.txt:3: expected 5 fields 'frame action x y pressure', found 3"},
        BadInput{"ScriptOffTheSurface", {"--script", "@/script.txt"}, "0 down 40 10 1\n", 1,
                 "@/script.txt:1: touch at (40, 10) lies outside the 32 x 32 surface"},
        BadInput{"MissingScript", {"--script", "@/none.txt"}, nullptr, 1,
                 "@/none.txt: cannot open: No such file or directory"},
        BadInput{"ImpossibleSize", {"--size", "8x8"}, nullptr, 2,
                 "option --size: 8 x 8 is impossible"},
        BadInput{"UnknownOption", {"--colour", "red"}, nullptr, 2, "unknown option '--colour'"},
        BadInput{"TooMuchFrameMemory", {"--size", "4096x4096", "--frames", "10000"}, nullptr, 1,
                 "--frames 10000 at --size 4096x4096 needs 625.0 GiB"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
