// The preview's options printed as a command line (as the browser page shows
// it) and read back by the preview's own parser, and single options set as
// the command line sets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/options.h"

namespace {

// Options make a round trip here: applyOption fills a PreviewOptions, optionArguments turns it
// into words, and parseWords hands those to parseOptions as main would. expectSame then compares
// the two structs field by field. The other tests look at the single printed line from commandLine
// and at the text applyOption returns, where an empty string means the setting was taken. Each
// test begins with default options, so none depends on another.
OptionsResult parseWords(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"tidegleam_preview"};
    // The pointers borrow the text of words, which outlives the parseOptions call below.
    for (const std::string& w : words) argv.push_back(w.c_str());
    return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// Numbers are compared exactly, floats included, so the printed text must carry enough digits to
// give back the same value, as with 0.123456789. A field added to PreviewOptions needs a line
// here, or its loss in printing goes unnoticed.
void expectSame(const PreviewOptions& a, const PreviewOptions& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.fps, b.fps);
    EXPECT_EQ(a.scriptPath, b.scriptPath);
    EXPECT_EQ(a.backgroundPath, b.backgroundPath);
    EXPECT_EQ(a.alternateBackgroundPath, b.alternateBackgroundPath);
    EXPECT_EQ(a.waterTexturePath, b.waterTexturePath);
    EXPECT_EQ(a.showAlternate, b.showAlternate);
    EXPECT_EQ(a.inkEnabled, b.inkEnabled);
    if (a.inkEnabled) {  // with ink off the colour is not printed
        EXPECT_EQ(a.inkColor.red, b.inkColor.red);
        EXPECT_EQ(a.inkColor.green, b.inkColor.green);
        EXPECT_EQ(a.inkColor.blue, b.inkColor.blue);
    }
    EXPECT_EQ(a.shading.refractiveIndex, b.shading.refractiveIndex);
    EXPECT_EQ(a.shading.blend, b.shading.blend);
    EXPECT_EQ(a.shading.alphaRatio1Base, b.shading.alphaRatio1Base);
    EXPECT_EQ(a.shading.alphaRatio2Base, b.shading.alphaRatio2Base);
    EXPECT_EQ(a.shading.fresnelRatio, b.shading.fresnelRatio);
    EXPECT_EQ(a.shading.specularRatio, b.shading.specularRatio);
    EXPECT_EQ(a.shading.exponent, b.shading.exponent);
    EXPECT_EQ(a.damping, b.damping);
    EXPECT_EQ(a.waveSpeed, b.waveSpeed);
    EXPECT_EQ(a.rippleStrength, b.rippleStrength);
    EXPECT_EQ(a.outDir, b.outDir);
    EXPECT_EQ(a.sheetEvery, b.sheetEvery);
}

// Option settings, each applied as the page applies its controls.
const std::vector<std::vector<std::pair<std::string, std::string>>> settings = {
    {},
    {{"size", "1080x1920"}, {"frames", "345"}, {"fps", "60"}, {"script", "touches.txt"}},
    {{"ink-color", "#3080ff"}, {"refractive-index", "1.47"}, {"exponent", "87"}},
    {{"ink-color", "0.1,0.123456789,1"}, {"blend", "0.3333333"}, {"alpha-ratio2", "0.01"}},
    {{"ink", "off"}, {"show-alternate", ""}, {"fresnel", "7.25"}, {"specular", "0"}},
    {{"background", "my photo's.png"}, {"alternate-background", "night.jpg"}, {"water-texture", "w.png"}},
    {{"damping", "0.9"}, {"wave-speed", "0.5"}, {"ripple-strength", "-3"}, {"out", "frames"},
     {"sheet-every", "5"}},
};

// The empty set checks that untouched defaults survive as well.
TEST(CommandLine, ThePrintedOptionsReadBackAsTheSame) {
    for (const auto& set : settings) {
        PreviewOptions options;
        for (const auto& [name, value] : set)
            ASSERT_EQ(applyOption(options, name, value), "") << name << " " << value;
        // The words go to the parser one by one with no shell between, so a name with a space and
        // an apostrophe must arrive unquoted.
        const OptionsResult parsed = parseWords(optionArguments(options));
        ASSERT_EQ(parsed.kind, OptionsResult::Run) << parsed.message;
        expectSame(options, parsed.options);
    }
}

TEST(CommandLine, QuotesWhatTheShellWouldSplitOrExpand) {
    PreviewOptions options;
    ASSERT_EQ(applyOption(options, "background", "my photo's.png"), "");
    ASSERT_EQ(applyOption(options, "ink-color", "#3080ff"), "");
    const std::string line = commandLine("bash scripts/preview.sh", options);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The size is printed although it was left at its default.
    EXPECT_EQ(line.rfind("bash scripts/preview.sh --size 540x960 ", 0), 0u) << line;
    // Inside single quotes the shell cannot escape an apostrophe: the quote is closed, \' is
    // added, and the quote opens again.
    EXPECT_NE(line.find(" --background 'my photo'\\''s.png' "), std::string::npos) << line;
    EXPECT_NE(line.find(" --ink-color #3080ff "), std::string::npos) << line;
}

TEST(CommandLine, SingleOptionsAreCheckedAsOnTheCommandLine) {
    PreviewOptions options;
    EXPECT_EQ(applyOption(options, "exponent", "-1"), "option --exponent: -1 is outside 0 to 1000");
    // The name is given without dashes, and the message puts them back.
    EXPECT_EQ(applyOption(options, "no-such", "1"), "unknown option '--no-such'");
    EXPECT_EQ(applyOption(options, "show-alternate", "yes"), "option --show-alternate takes no value");
    // The refused -1 must not have reached the field.
    EXPECT_EQ(options.shading.exponent, PreviewOptions{}.shading.exponent);
}

}  // namespace
