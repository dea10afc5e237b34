/*
 * Reads pictures from disk into RGBA images and turns images back into files, with two picture
 * builders in between. Loading checks the leading bytes before it hands the file to the decoder.
 * The contact sheet passes each tile through the resampler, copies it into a grid and stamps a
 * number on it. Functions that can fail return false and put a message starting with the path in
 * the caller's error string. No state is shared between calls, which lets the preview run write
 * several files from different threads at once.
 */
#include "preview/image_files.h"

#include <png.h>
#include <stb_image.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// unique_ptr calls the deleter only for a non-null pointer, so a failed fopen never reaches
// fclose. The result of fclose is dropped here, which is why writeAnimatedWebp closes its file by
// hand.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// n is the number of bytes really read, so a file shorter than the signature is refused before the
// comparison.
bool isPng(const uint8_t* head, size_t n) {
    static const uint8_t magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(head, magic, 8) == 0;
}

bool isJpeg(const uint8_t* head, size_t n) {
    return n >= 3 && head[0] == 0xff && head[1] == 0xd8 && head[2] == 0xff;
}

}  // namespace

bool loadPicture(const std::string& path, Image& image, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    uint8_t head[8] = {};
    size_t n = std::fread(head, 1, sizeof head, file.get());
    if (!isPng(head, n) && !isJpeg(head, n)) {
        error = path + ": not a PNG or JPEG picture";
        return false;
    }
    // The signature check has moved the file position by up to 8 bytes, and the decoder must start
    // at the first byte.
    std::rewind(file.get());
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, so grey and RGB pictures also
    // arrive as RGBA. channels receives the file's own count and is not used.
    stbi_uc* pixels = stbi_load_from_file(file.get(), &w, &h, &channels, 4);
    if (pixels == nullptr) {
        error = path + ": cannot decode: " + stbi_failure_reason();
        return false;
    }
    image = Image(w, h);
    std::memcpy(image.rgba.data(), pixels, image.rgba.size());
    stbi_image_free(pixels);
    return true;
}

bool writePng(const std::string& path, const Image& image, std::string& error) {
    png_image png;
    // libpng's simplified API expects a zeroed structure with the version set before the call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png.flags = PNG_IMAGE_FLAG_FAST;  // frames for looking at, not for shipping
    // The first 0 keeps the samples as 8-bit data, and the second, the row stride, means tightly
    // packed rows. RGBA needs no colour map, hence nullptr.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
        error = path + ": cannot write PNG: " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

// Each output pixel is the mean of a box of source pixels whose edges are rounded down, so
// neighbouring boxes meet without overlap when shrinking. Going from 10 pixels to 4, the step is
// 2.5 and the boxes are 0-2, 2-5, 5-7 and 7-10, end excluded.
Image resample(const Image& source, int width, int height) {
    Image out(width, height);
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    for (int y = 0; y < height; ++y) {
        int y0 = static_cast<int>(y * sy);
        // When enlarging, a box could come out empty and count would be 0, so it is kept at least
        // one pixel high. From 2 rows to 4, output rows 0 and 1 both read source row 0.
        int y1 = std::max(y0 + 1, std::min(source.height, static_cast<int>((y + 1) * sy)));
        for (int x = 0; x < width; ++x) {
            int x0 = static_cast<int>(x * sx);
            int x1 = std::max(x0 + 1, std::min(source.width, static_cast<int>((x + 1) * sx)));
            unsigned sum[4] = {};
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u)
                    for (int c = 0; c < 4; ++c) sum[c] += source.pixel(u, v)[c];
            unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2,
            // where plain division would give 1.
            for (int c = 0; c < 4; ++c) out.pixel(x, y)[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

namespace {

// Digits 0-9 of a 3 x 5 pixel font, one row of three bits per entry.
constexpr uint8_t digitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The rectangle is clipped to the image, so one that is partly or wholly outside is fine. Pixels
// are replaced, alpha included, not blended.
void fillRect(Image& image, int x0, int y0, int w, int h, const uint8_t rgba[4]) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x)
            std::memcpy(image.pixel(x, y), rgba, 4);
}

// number must not be negative: each character is used as an index into digitRows, and a minus sign
// has no entry.
void drawLabel(Image& image, int x0, int y0, int number, int scale) {
    std::string text = std::to_string(number);
    const uint8_t shade[4] = {0, 0, 0, 255}, ink[4] = {255, 255, 255, 255};
    // Each digit takes 3 columns plus 1 of spacing, with one more column at the left, and 5 rows
    // plus a margin above and below. "42" at scale 2 gets a box of 18 x 14 pixels.
    fillRect(image, x0, y0, (static_cast<int>(text.size()) * 4 + 1) * scale, 7 * scale, shade);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = digitRows[text[i] - '0'];
        // Bit value 4 is the left column and 1 the right, so the row value 6 lights the left two
        // of the three.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (rows[r] & (4 >> c))
                    fillRect(image, x0 + (static_cast<int>(i) * 4 + 1 + c) * scale,
                             y0 + (1 + r) * scale, scale, scale, ink);
    }
}

}  // namespace

// columns must be at least 1, and labels needs an entry for each tile.
Image contactSheet(const std::vector<const Image*>& tiles, const std::vector<int>& labels,
                   int columns, int tileWidth, int tileHeight) {
    const int gap = std::max(2, tileWidth / 40);
    const int count = static_cast<int>(tiles.size());
    // Rounds up so that a partly filled last row still gets space: 10 tiles in 4 columns make 3
    // rows.
    const int rows = (count + columns - 1) / columns;
    Image sheet(columns * tileWidth + (columns + 1) * gap, rows * tileHeight + (rows + 1) * gap);
    const uint8_t background[4] = {24, 24, 28, 255};
    fillRect(sheet, 0, 0, sheet.width, sheet.height, background);
    const int labelScale = std::max(1, tileHeight / 90);
    for (int i = 0; i < count; ++i) {
        Image tile = resample(*tiles[i], tileWidth, tileHeight);
        int x0 = gap + (i % columns) * (tileWidth + gap);
        int y0 = gap + (i / columns) * (tileHeight + gap);
        for (int y = 0; y < tileHeight; ++y)
            std::memcpy(sheet.pixel(x0, y0 + y), tile.pixel(0, y), static_cast<size_t>(tileWidth) * 4);
        drawLabel(sheet, x0, y0, labels[i], labelScale);
    }
    return sheet;
}

// The whole animation is built in memory before the file is opened, so an encoding failure leaves
// an existing file at that path untouched.
bool writeAnimatedWebp(const std::string& path, const std::vector<Image>& frames, int frameMs,
                       std::string& error) {
    if (frames.empty()) {
        error = path + ": no frames";
        return false;
    }
    const int w = frames[0].width, h = frames[0].height;
    WebPAnimEncoderOptions animOptions;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&animOptions) || !WebPConfigInit(&config)) {
        error = path + ": libwebp version mismatch";
        return false;
    }
    // 0 means repeat without end.
    animOptions.anim_params.loop_count = 0;
    config.quality = 80.0f;
    config.method = 2;  // fast: the sequence can be long
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder*)> encoder(
        WebPAnimEncoderNew(w, h, &animOptions), WebPAnimEncoderDelete);
    if (!encoder) {
        error = path + ": cannot create the WebP animation encoder";
        return false;
    }
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.width = w;
    picture.height = h;
    // The animation encoder works on ARGB frames, so importing as ARGB avoids a lossy conversion
    // from YUV.
    picture.use_argb = 1;
    int timestamp = 0;
    bool ok = true;
    for (const Image& frame : frames) {
        // The size and stride come from the first frame, so each frame must match it.
        ok = WebPPictureImportRGBA(&picture, frame.rgba.data(), w * 4) &&
             WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        // Releases only the pixel buffer that the import allocated; width, height and use_argb
        // stay set for the next frame. It runs before the break so that a failed frame is released
        // too.
        WebPPictureFree(&picture);
        if (!ok) break;
        timestamp += frameMs;
    }
    WebPData data;
    WebPDataInit(&data);
    // The call without a frame marks the end of the last one. Three frames at 33 ms start at 0, 33
    // and 66, and this passes 99.
    ok = ok && WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) &&
         WebPAnimEncoderAssemble(encoder.get(), &data);
    if (!ok) {
        const char* why = WebPAnimEncoderGetError(encoder.get());
        error = path + ": WebP encoding failed: " + (why != nullptr && *why ? why : "unknown");
        WebPDataClear(&data);
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"));
    bool written = file && std::fwrite(data.bytes, 1, data.size, file.get()) == data.size;
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write. release() keeps the smart pointer from closing again, and fclose stands first so that
    // it also runs after a short write.
    if (file) written = (std::fclose(file.release()) == 0) && written;
    WebPDataClear(&data);
    if (!written) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}
