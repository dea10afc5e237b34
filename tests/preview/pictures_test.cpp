// Pictures in and out of the preview, the contact sheet and the generated art.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "preview/image_files.h"
#include "hostkit/scene_art.h"
#include "temp_folder.h"

namespace {

// Exercises pictures as files, as tiles and as generated art. File tests write into the fixture's
// folder and read back through the loader, checking pixels on success and the exact message or its
// start on failure. Resampling and the contact sheet are checked on small synthetic images whose
// results can be worked out by hand. Generated art has no reference picture, so it is judged by
// statistics: spread of luminance, colour difference, fine detail and shares of bright and dark
// pixels.
class Pictures : public TempFolderTest {
protected:
    std::string at(const char* name) const { return (dir / name).string(); }
};

// Both sides must be at least 2, because the ramps divide by w - 1 and h - 1. Red depends on x
// alone and green on y alone, so swapped axes or channels change the picture.
Image gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            p[2] = static_cast<uint8_t>((x + y) % 256);
            p[3] = 255;
        }
    return image;
}

TEST_F(Pictures, PngRoundTripsExactly) {
    const Image original = gradient(37, 21);  // odd sizes: no row padding assumed
    std::string error;
    ASSERT_TRUE(writePng(at("a.png"), original, error)) << error;
    Image loaded;
    ASSERT_TRUE(loadPicture(at("a.png"), loaded, error)) << error;
    EXPECT_EQ(loaded.width, 37);
    EXPECT_EQ(loaded.height, 21);
    EXPECT_EQ(loaded.rgba, original.rgba);
}

TEST_F(Pictures, JpegLoadsAsOpaqueRgba) {
    const Image original = gradient(64, 48);
    const std::string path = at("b.jpg");
    // The writer returns 0 on failure. JPEG stores no alpha, so the 255 expected after loading has
    // to be supplied by the loader.
    ASSERT_NE(stbi_write_jpg(path.c_str(), 64, 48, 4, original.rgba.data(), 95), 0);
    Image loaded;
    std::string error;
    ASSERT_TRUE(loadPicture(path, loaded, error)) << error;
    ASSERT_EQ(loaded.width, 64);
    ASSERT_EQ(loaded.height, 48);
    // JPEG is lossy, hence the tolerance. Red here is 60 * 255 / 63 = 242 while blue is 70, so
    // exchanged channels would still fail.
    EXPECT_NEAR(loaded.pixel(60, 10)[0], original.pixel(60, 10)[0], 12);
    EXPECT_NEAR(loaded.pixel(10, 40)[1], original.pixel(10, 40)[1], 12);
    EXPECT_EQ(loaded.pixel(5, 5)[3], 255);
}

TEST_F(Pictures, BadFilesAreNamedWithWhatIsWrong) {
    std::string error;
    Image image;
    EXPECT_FALSE(loadPicture(at("missing.png"), image, error));
    EXPECT_EQ(error, at("missing.png") + ": cannot open: No such file or directory");

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(at("notes.png")) << "not a picture at all";
    EXPECT_FALSE(loadPicture(at("notes.png"), image, error));
    EXPECT_EQ(error, at("notes.png") + ": not a PNG or JPEG picture");

    // A PNG cut short after its header.
    ASSERT_TRUE(writePng(at("whole.png"), gradient(40, 40), error));
    std::ifstream in(at("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes keep both and break off
    // inside the next chunk. The file is recognised as a PNG and fails only in decoding.
    std::ofstream(at("cut.png"), std::ios::binary) << bytes.substr(0, 40);
    EXPECT_FALSE(loadPicture(at("cut.png"), image, error));
    // Only the start is compared, since the rest of the message may vary with the decoder's
    // reason.
    EXPECT_EQ(error.rfind(at("cut.png") + ": cannot decode: ", 0), 0u) << error;
}

TEST(Resample, AveragesTheSourceArea) {
    Image checker(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t v = (x + y) % 2 ? 200 : 0;
            uint8_t* p = checker.pixel(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    // Each output pixel covers a 2 x 2 block with two 0s and two 200s, so the mean is 100. Picking
    // a single source pixel would give 0 or 200.
    Image half = resample(checker, 2, 1);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    EXPECT_EQ(half.pixel(0, 0)[0], 100);
    EXPECT_EQ(half.pixel(1, 0)[2], 100);
    EXPECT_EQ(half.pixel(1, 0)[3], 255);
}

TEST(ContactSheet, TilesInRowsWithLabels) {
    Image red(30, 60), blue(30, 60);
    for (size_t i = 0; i < red.rgba.size(); i += 4) {
        red.rgba[i] = 255;
        blue.rgba[i + 2] = 255;
        red.rgba[i + 3] = blue.rgba[i + 3] = 255;
    }
    const std::vector<const Image*> tiles = {&red, &blue, &red, &blue, &red};
    Image sheet = contactSheet(tiles, {0, 10, 20, 30, 40}, 3, 15, 30);
    const int gap = 2;
    EXPECT_EQ(sheet.width, 3 * 15 + 4 * gap);
    EXPECT_EQ(sheet.height, 2 * 30 + 3 * gap);
    // Tile centres: first row red, blue, red; second row blue, red, then empty.
    auto centre = [&](int column, int row) {
        // The offset (10, 20) stays inside a 15 x 30 tile and clear of the label in its top left
        // corner.
        return sheet.pixel(gap + column * (15 + gap) + 10, gap + row * (30 + gap) + 20);
    };
    EXPECT_EQ(centre(0, 0)[0], 255);
    EXPECT_EQ(centre(1, 0)[2], 255);
    EXPECT_EQ(centre(0, 1)[2], 255);
    EXPECT_EQ(centre(1, 1)[0], 255);
    EXPECT_LT(centre(2, 1)[0], 64);
    EXPECT_LT(centre(2, 1)[2], 64);
    // The label's box in the tile's corner is dark, its digit strokes white.
    EXPECT_EQ(sheet.pixel(gap, gap)[0], 0);
    bool white = false;
    // The first tile is pure red, so a green value of 255 can only come from the label.
    for (int y = gap; y < gap + 7; ++y)
        for (int x = gap; x < gap + 5; ++x) white |= sheet.pixel(x, y)[1] == 255;
    EXPECT_TRUE(white);
}

// Spread of the luminance and of the hue-ish channel differences: a flat or a
// plain gradient picture has little of either.
struct Spread {
    double luminance, chroma;
};
Spread spreadOf(const Image& image) {
    double sum = 0, sum2 = 0, chroma = 0;
    const double n = static_cast<double>(image.width) * image.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.pixel(x, y);
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            chroma += std::abs(p[0] - p[2]);
        }
    // The variance is the mean square minus the squared mean. Rounding can push it just below zero
    // for a flat picture, and the clamp keeps the square root from giving NaN.
    return Spread{std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))), chroma / n};
}

// Mean absolute difference between horizontal neighbours: fine detail, which
// refraction needs to show.
double detailOf(const Image& image) {
    // Each row has width - 1 neighbour pairs, so the width must be at least 2. Green values 10,
    // 14, 10 give 4.
    double sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 1; x < image.width; ++x)
            sum += std::abs(image.pixel(x, y)[1] - image.pixel(x - 1, y)[1]);
    return sum / (static_cast<double>(image.width - 1) * image.height);
}

TEST(GeneratedArt, BackgroundsArePicturesNotFlatColours) {
    for (const Image& bg : {generateBackground(180, 320), generateNightBackground(180, 320)}) {
        ASSERT_EQ(bg.width, 180);
        ASSERT_EQ(bg.height, 320);
        Spread s = spreadOf(bg);
        EXPECT_GT(s.luminance, 15.0);
        EXPECT_GT(s.chroma, 10.0);
        EXPECT_GT(detailOf(bg), 2.0);
        EXPECT_EQ(bg.pixel(90, 160)[3], 255);
    }
    // The sky is above and brighter at the horizon than at the top.
    Image bg = generateBackground(180, 320);
    EXPECT_GT(bg.pixel(20, 160)[0], bg.pixel(20, 5)[0]);
}

TEST(GeneratedArt, WaterTextureIsANetOfHighlights) {
    Image water = generateWaterTexture(128);
    ASSERT_EQ(water.width, 128);
    Spread s = spreadOf(water);
    EXPECT_GT(s.luminance, 25.0);
    int bright = 0, dark = 0;
    for (size_t i = 0; i < water.rgba.size(); i += 4) {
        bright += water.rgba[i + 1] > 160;
        dark += water.rgba[i + 1] < 60;
    }
    // Of 16,384 pixels more than 819 must be bright and more than 3,276 dark: thin highlights over
    // a darker ground.
    EXPECT_GT(bright, 128 * 128 / 20);
    EXPECT_GT(dark, 128 * 128 / 5);
}

}  // namespace
