// The preview's text inputs: the touch script and the command-line options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "hostkit/options.h"
#include "hostkit/touch_script.h"

namespace {

// Text goes in, and either parsed values or one exact message comes out. Touch scripts pass
// through parseTouchScript, which knows nothing of the surface; checkScriptOnSurface then tests
// the positions against a size. The built-in script is held to the same check and must also
// survive formatTouchScript and a second parse. Options go through parse, which adds the program
// name, and end as Run, Help or Error. The bad inputs of both kinds sit in tables, one test per
// row, with their messages compared in full.
TEST(TouchScript, ReadsEventsCommentsBlankLinesAndBothSeparators) {
    const std::string text =
        "# a tap\n"
        "\n"
        "3 down 100 200 0.5   # finger lands\n"
        "3, move, 101.4, 199.6, 0.5\n"
        "  4\tup\t101 200 0\r\n"
        "5 3 7 8 1\n";
    ScriptResult r = parseTouchScript(text, "tap.txt");
    ASSERT_TRUE(r.ok) << r.message;
    // Checked with ASSERT because the lines below index the events.
    ASSERT_EQ(r.events.size(), 4u);
    EXPECT_EQ(r.events[0].frame, 3);
    EXPECT_EQ(r.events[0].action, actionDown);
    EXPECT_EQ(r.events[0].x, 100);
    EXPECT_EQ(r.events[0].y, 200);
    EXPECT_FLOAT_EQ(r.events[0].pressure, 0.5f);
    EXPECT_EQ(r.events[0].line, 3);
    EXPECT_EQ(r.events[1].action, actionMove);
    EXPECT_EQ(r.events[1].x, 101);  // rounded to the nearest pixel
    // 199.6 goes up to 200, where cutting off the fraction would give 199.
    EXPECT_EQ(r.events[1].y, 200);
    EXPECT_EQ(r.events[2].action, actionUp);
    // The script wrote this action as the number 3.
    EXPECT_EQ(r.events[3].action, actionCancel);
    EXPECT_EQ(r.events[3].line, 6);
}

// A script that must fail, with its complaint. The text may start with good lines, so that the
// line number in the message is tested too.
struct BadLine {
    const char* text;
    const char* message;  // the whole expected message
};

// Has no state of its own; it only lets each BadLine run as a separate test.
class TouchScriptErrors : public ::testing::TestWithParam<BadLine> {};

// Events read before the bad line are dropped as well: in the row with frames 4 and 3 the first
// line is valid, yet the list must be empty.
TEST_P(TouchScriptErrors, NameTheFileTheLineAndTheProblem) {
    ScriptResult r = parseTouchScript(GetParam().text, "s.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(r.message, GetParam().message);
}

// The field count is judged before the contents, and the rows then go through the fields in order.
// Action 4 lies just past the last valid number, 3. A frame may repeat, as in the reading test
// above, but not go back.
INSTANTIATE_TEST_SUITE_P(
    Lines, TouchScriptErrors,
    ::testing::Values(
        BadLine{"1 down 5 5\n", "s.txt:1: expected 5 fields 'frame action x y pressure', found 4"},
        BadLine{"1 down 5 5 1 9\n", "s.txt:1: expected 5 fields 'frame action x y pressure', found 6"},
        BadLine{"# ok\n-1 down 5 5 1\n", "s.txt:2: frame '-1' is not a whole number of 0 or more"},
        BadLine{"1.5 down 5 5 1\n", "s.txt:1: frame '1.5' is not a whole number of 0 or more"},
        BadLine{"1 mvoe 5 5 1\n", "s.txt:1: action 'mvoe' is not down, move, up, cancel or 0 to 3"},
        BadLine{"1 4 5 5 1\n", "s.txt:1: action '4' is not down, move, up, cancel or 0 to 3"},
        BadLine{"1 down five 5 1\n", "s.txt:1: x 'five' is not a pixel position"},
        BadLine{"1 down 5 nan 1\n", "s.txt:1: y 'nan' is not a pixel position"},
        BadLine{"1 down 5 5 -0.5\n", "s.txt:1: pressure '-0.5' is not a number from 0 to 10"},
        BadLine{"1 down 5 5 inf\n", "s.txt:1: pressure 'inf' is not a number from 0 to 10"},
        BadLine{"4 down 5 5 1\n\n3 up 5 5 0\n",
                "s.txt:3: frame 3 comes after frame 4: frames must not decrease"}));

TEST(TouchScript, EventsOffTheSurfaceAreNamed) {
    ScriptResult r = parseTouchScript("0 down 10 10 1\n1 move 540 10 1\n", "s.txt");
    ASSERT_TRUE(r.ok);
    // Positions run from 0 to width - 1, so x = 540 is the last column of a surface 541 wide and
    // the first one outside a surface 540 wide.
    EXPECT_EQ(checkScriptOnSurface(r.events, 541, 960, "s.txt"), "");
    EXPECT_EQ(checkScriptOnSurface(r.events, 540, 960, "s.txt"),
              "s.txt:2: touch at (540, 10) lies outside the 540 x 960 surface");
}

// Straight-line distance in pixels: 3 across and 4 down count as 5.
double moveDistance(const TouchEvent& a, const TouchEvent& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Recognises the gestures by measuring the events rather than comparing them with a fixed list, so
// the script may be retimed as long as these counts and limits hold.
TEST(TouchScript, BuiltInScriptHasTapSlowDragHoldAndFastSwipe) {
    const std::vector<TouchEvent> events = defaultTouchScript(540, 960);
    EXPECT_EQ(checkScriptOnSurface(events, 540, 960, "built-in"), "");
    int downs = 0, slowMoves = 0, fastMoves = 0, longestStill = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        // The first event has no predecessor, and i - 1 would wrap around at 0.
        if (i > 0) {
            EXPECT_GE(events[i].frame, events[i - 1].frame);
        }
        if (events[i].action == actionDown) {
            ++downs;
            // A down with an up and no move in between: a tap or a hold.
            size_t j = i + 1;
            // The bound is tested first, since a down could be the last event. A down at frame 40
            // with its up at 75 would give 35; a down followed by a move is left out.
            if (j < events.size() && events[j].action == actionUp)
                longestStill = std::max(longestStill, events[j].frame - events[i].frame);
        }
        if (events[i].action == actionMove && i > 0) {
            // Measured from the event just before, which for the first move of a gesture is its
            // down.
            double d = moveDistance(events[i - 1], events[i]);
            // A move of exactly dragStartDistance counts as slow and one of exactly
            // fastDragDistance does not count as fast; lengths between the two limits add to
            // neither.
            slowMoves += d <= dragStartDistance ? 1 : 0;
            fastMoves += d > fastDragDistance ? 1 : 0;
        }
    }
    // One down for each gesture in the test's name.
    EXPECT_EQ(downs, 4);
    EXPECT_GT(slowMoves, 30);
    EXPECT_GE(fastMoves, 6);
    EXPECT_GT(longestStill, holdFrames);  // the press-and-hold outlasts the press
    EXPECT_LT(events.back().frame, 120);  // within the default four seconds
}

// On 32 x 48 pixels, offsets that suit a phone screen would leave the surface, so this shows that
// the script adapts to the size it is given.
TEST(TouchScript, BuiltInScriptStaysOnSmallSurfacesAndRoundTripsAsText) {
    const std::vector<TouchEvent> events = defaultTouchScript(32, 48);
    EXPECT_EQ(checkScriptOnSurface(events, 32, 48, "built-in"), "");
    ScriptResult again = parseTouchScript(formatTouchScript(events), "printed");
    ASSERT_TRUE(again.ok) << again.message;
    // Equal lengths are required before the loop uses one index for both lists.
    ASSERT_EQ(again.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(again.events[i].frame, events[i].frame);
        EXPECT_EQ(again.events[i].action, events[i].action);
        EXPECT_EQ(again.events[i].x, events[i].x);
        EXPECT_EQ(again.events[i].y, events[i].y);
        // Pressure may differ by a few units in the last place after printing, while the other
        // fields must match exactly.
        EXPECT_FLOAT_EQ(again.events[i].pressure, events[i].pressure);
    }
}

// Takes the list by value, so adding the program name in front changes only this copy. Without
// that name the first real argument would stand in its place.
OptionsResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "tidegleam_preview");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, DefaultsRunWithNoArguments) {
    OptionsResult r = parse({});
    ASSERT_EQ(r.kind, OptionsResult::Run);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_EQ(r.options.frames, 120);
    EXPECT_TRUE(r.options.inkEnabled);
    EXPECT_EQ(r.options.outDir, "out/preview");
    EXPECT_TRUE(r.options.backgroundPath.empty());
}

// Mixes "--name value" with "--name=value" in one call, which also shows that neither form
// swallows the argument after it. The flag --show-alternate stands last and has no value.
TEST(Options, ValuesTakeBothFormsAndLandInTheirFields) {
    OptionsResult r = parse({"--size", "720x1280", "--frames=30", "--background", "bg.jpg",
                             "--alternate-background=alt.png", "--water-texture", "w.png",
                             "--script", "s.txt", "--refractive-index", "1.5", "--blend=0.5",
                             "--alpha-ratio1", "0.4", "--fresnel", "2", "--specular", "3",
                             "--exponent", "16", "--ink", "off", "--out", "pics",
                             "--sheet-every", "5", "--show-alternate"});
    ASSERT_EQ(r.kind, OptionsResult::Run) << r.message;
    const PreviewOptions& o = r.options;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.backgroundPath, "bg.jpg");
    EXPECT_EQ(o.alternateBackgroundPath, "alt.png");
    EXPECT_EQ(o.waterTexturePath, "w.png");
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_FLOAT_EQ(o.shading.refractiveIndex, 1.5f);
    EXPECT_FLOAT_EQ(o.shading.blend, 0.5f);
    EXPECT_FLOAT_EQ(o.shading.alphaRatio1Base, 0.4f);
    EXPECT_FLOAT_EQ(o.shading.fresnelRatio, 2.0f);
    EXPECT_FLOAT_EQ(o.shading.specularRatio, 3.0f);
    EXPECT_FLOAT_EQ(o.shading.exponent, 16.0f);
    EXPECT_FALSE(o.inkEnabled);
    EXPECT_EQ(o.outDir, "pics");
    EXPECT_EQ(o.sheetEvery, 5);
    EXPECT_TRUE(o.showAlternate);
}

TEST(Options, InkColourAsChannelsOrHex) {
    OptionsResult a = parse({"--ink-color", "0.25,0.5,1"});
    ASSERT_EQ(a.kind, OptionsResult::Run) << a.message;
    EXPECT_FLOAT_EQ(a.options.inkColor.red, 0.25f);
    EXPECT_FLOAT_EQ(a.options.inkColor.green, 0.5f);
    EXPECT_FLOAT_EQ(a.options.inkColor.blue, 1.0f);
    OptionsResult b = parse({"--ink-color=#ff8000"});
    ASSERT_EQ(b.kind, OptionsResult::Run) << b.message;
    EXPECT_FLOAT_EQ(b.options.inkColor.red, 1.0f);
    // Hex 80 is 128, and 128 / 255 is about 0.502, so the result is close to one half but not
    // equal to it.
    EXPECT_NEAR(b.options.inkColor.green, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(b.options.inkColor.blue, 0.0f);
}

TEST(Options, HelpWinsAndDocumentsEveryOption) {
    // The arguments before --help are valid and would otherwise give Run.
    EXPECT_EQ(parse({"--frames", "3", "--help"}).kind, OptionsResult::Help);
    EXPECT_EQ(parse({"-h"}).kind, OptionsResult::Help);
    const std::string help = usageText("tidegleam_preview");
    // A new option is held to this check only once its name joins the list.
    for (const char* name : {"--background", "--alternate-background", "--water-texture", "--size",
                             "--frames", "--script", "--refractive-index", "--blend",
                             "--alpha-ratio1", "--fresnel", "--specular", "--exponent", "--ink",
                             "--ink-color", "--out"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

// The arguments leave out the program name, which parse adds.
struct BadOption {
    std::vector<const char*> args;
    const char* message;
};

class OptionErrors : public ::testing::TestWithParam<BadOption> {};

// The kind is checked as well as the text, so a bad argument can end neither as a run nor as help.
TEST_P(OptionErrors, NameTheOptionAndWhatIsWrong) {
    OptionsResult r = parse(GetParam().args);
    EXPECT_EQ(r.kind, OptionsResult::Error);
    EXPECT_EQ(r.message, GetParam().message);
}

// 0x960 is split at the x into width 0 and height 960, not read as a hexadecimal number, so the
// range is blamed and not the form. In 1,2,3 the first channel is still in range, so 2 is named.
// Two or four channels fail as a whole, but 0.5,,0.5 has three parts and its empty middle one is
// blamed. --background= does give a value, an empty one, and so differs from --frames with nothing
// after it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, OptionErrors,
    ::testing::Values(
        BadOption{{"--sise", "5x5"}, "unknown option '--sise' (see --help)"},
        BadOption{{"extra"}, "unknown option 'extra' (see --help)"},
        BadOption{{"--frames"}, "option --frames needs a value: N"},
        BadOption{{"--frames", "0"}, "option --frames: 0 is outside 1 to 10000"},
        BadOption{{"--frames", "ten"}, "option --frames: 'ten' is not a whole number"},
        BadOption{{"--size", "540"}, "option --size: '540' is not WIDTHxHEIGHT (for example 540x960)"},
        BadOption{{"--size", "0x960"},
                  "option --size: 0 x 960 is impossible: each side must be 16 to 4096 pixels"},
        BadOption{{"--size=540x99999"},
                  "option --size: 540 x 99999 is impossible: each side must be 16 to 4096 pixels"},
        BadOption{{"--refractive-index", "nan"},
                  "option --refractive-index: 'nan' is not a finite number"},
        BadOption{{"--wave-speed", "0.9"}, "option --wave-speed: 0.9 is outside 0 to 0.5"},
        BadOption{{"--ink", "maybe"}, "option --ink: 'maybe' is not on or off"},
        BadOption{{"--ink-color", "1,2,3"}, "option --ink-color: '2' is not a colour channel from 0 to 1"},
        BadOption{{"--ink-color", "#12345g"}, "option --ink-color: '#12345g' is not #RRGGBB"},
        BadOption{{"--ink-color", "red"},
                  "option --ink-color: 'red' is not R,G,B (0 to 1 each) or #RRGGBB"},
        BadOption{{"--ink-color", "0.5,0.5"},
                  "option --ink-color: '0.5,0.5' is not R,G,B (0 to 1 each) or #RRGGBB"},
        BadOption{{"--ink-color", "0.5,0.5,0.5,0.5"},
                  "option --ink-color: '0.5,0.5,0.5,0.5' is not R,G,B (0 to 1 each) or #RRGGBB"},
        BadOption{{"--ink-color", "0.5,,0.5"}, "option --ink-color: '' is not a colour channel from 0 to 1"},
        BadOption{{"--no-ink=yes"}, "option --no-ink takes no value"},
        BadOption{{"--background="}, "option --background: needs a file name"}));

}  // namespace
