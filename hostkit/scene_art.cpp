#include "hostkit/scene_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Rgb {
    float r, g, b;
};
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb mix(Rgb a, Rgb b, float t) { return a * (1.0f - t) + b * t; }

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint32_t hash(int32_t x, int32_t y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}
float hash01(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    float a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    float c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float fbm(float x, float y, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
        norm += amplitude;
        x = x * 2.03f + 17.1f;
        y = y * 2.03f + 5.3f;
        amplitude *= 0.5f;
    }
    return sum / norm;
}

// Cellular noise: distances to the nearest and second nearest jittered point
// of a unit grid, and the nearest point's cell.
struct Cell {
    float f1, f2;
    float dx, dy;  // from the nearest point to the sample
    int32_t cx, cy;
};
Cell cellular(float x, float y, uint32_t seed) {
    int32_t ix = static_cast<int32_t>(std::floor(x)), iy = static_cast<int32_t>(std::floor(y));
    Cell best{1e9f, 1e9f, 0, 0, 0, 0};
    for (int32_t j = -1; j <= 1; ++j) {
        for (int32_t i = -1; i <= 1; ++i) {
            int32_t cx = ix + i, cy = iy + j;
            float px = cx + 0.05f + 0.9f * hash01(cx, cy, seed);
            float py = cy + 0.05f + 0.9f * hash01(cx, cy, seed + 7u);
            float dx = x - px, dy = y - py;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d < best.f1) {
                best.f2 = best.f1;
                best = Cell{d, best.f2, dx, dy, cx, cy};
            } else if (d < best.f2) {
                best.f2 = d;
            }
        }
    }
    return best;
}

struct Palette {
    Rgb skyStops[5];
    float skyStopAt[5];
    Rgb cloudShadow, cloudLit;
    float cloudCover;
    Rgb light;           // sun or moon disc
    float mottling;      // surface texture of the disc
    Rgb glow;
    float lightX, lightY, lightRadius, glowRadius;
    float starDensity;   // share of star cells with a star
    Rgb mountains[3];
    Rgb haze;
    Rgb pebbleTint;
    float exposure;
};

const Palette duskPalette = {
    {{0.07f, 0.10f, 0.30f}, {0.30f, 0.22f, 0.50f}, {0.80f, 0.42f, 0.40f}, {1.0f, 0.66f, 0.40f},
     {1.0f, 0.85f, 0.60f}},
    {0.0f, 0.40f, 0.72f, 0.92f, 1.0f},
    {0.28f, 0.18f, 0.36f}, {1.0f, 0.60f, 0.48f}, 0.52f,
    {1.0f, 0.86f, 0.58f}, 0.0f, {1.0f, 0.52f, 0.25f},
    0.64f, -0.31f, 0.042f, 0.30f,
    0.025f,
    {{0.36f, 0.30f, 0.50f}, {0.22f, 0.17f, 0.33f}, {0.08f, 0.07f, 0.12f}},
    {0.95f, 0.60f, 0.45f},
    {1.0f, 0.93f, 0.86f},
    1.0f,
};

const Palette nightPalette = {
    {{0.005f, 0.01f, 0.04f}, {0.02f, 0.04f, 0.12f}, {0.05f, 0.08f, 0.20f}, {0.10f, 0.14f, 0.30f},
     {0.16f, 0.20f, 0.36f}},
    {0.0f, 0.40f, 0.72f, 0.92f, 1.0f},
    {0.03f, 0.04f, 0.09f}, {0.30f, 0.34f, 0.46f}, 0.58f,
    {0.96f, 0.95f, 0.88f}, 0.12f, {0.35f, 0.45f, 0.70f},
    0.30f, -0.36f, 0.040f, 0.16f,
    0.35f,
    {{0.13f, 0.16f, 0.28f}, {0.07f, 0.09f, 0.18f}, {0.03f, 0.035f, 0.07f}},
    {0.20f, 0.26f, 0.40f},
    {0.34f, 0.40f, 0.56f},
    1.0f,
};

constexpr float horizon = 0.56f;  // share of the height where the lake begins

struct Scene {
    const Palette& p;
    float w, h, s;  // size and short side in pixels

    Rgb skyGradient(float v) const {
        float t = std::clamp(v / horizon, 0.0f, 1.0f);
        for (int i = 1; i < 5; ++i) {
            if (t <= p.skyStopAt[i]) {
                float k = (t - p.skyStopAt[i - 1]) / (p.skyStopAt[i] - p.skyStopAt[i - 1]);
                return mix(p.skyStops[i - 1], p.skyStops[i], smoothstep(0.0f, 1.0f, k));
            }
        }
        return p.skyStops[4];
    }

    // Height (share of the surface height) of mountain layer k above x.
    float ridge(int k, float x) const {
        float X = x / s;
        static const float base[3] = {0.465f, 0.505f, 0.540f};
        static const float amp[3] = {0.16f, 0.11f, 0.05f};
        static const float freq[3] = {1.4f, 2.3f, 5.0f};
        float n = fbm(X * freq[k], 3.7f * k, 5, 40u + k);
        float ridged = 1.0f - std::fabs(2.0f * n - 1.0f);
        float top = base[k] - amp[k] * ridged * ridged;
        if (k == 2) {
            // A forest edge: a row of small pointed trees.
            float tx = X * 90.0f;
            float ti = std::floor(tx);
            float tree = 1.0f - std::fabs(2.0f * (tx - ti) - 1.0f);
            float heightShare = 0.4f + 0.6f * hash01(static_cast<int32_t>(ti), 3, 91u);
            top -= 0.022f * tree * heightShare;
        }
        return top;
    }

    // Everything above the horizon: sky, light, stars, clouds, mountains.
    Rgb above(float x, float y) const {
        float v = y / h;
        float X = x / s, Y = y / s;
        Rgb c = skyGradient(v);

        float lx = p.lightX * w, ly = (horizon + p.lightY) * h;
        float d = std::sqrt((x - lx) * (x - lx) + (y - ly) * (y - ly)) / s;
        c = c + p.glow * (0.55f * std::exp(-d / p.glowRadius));

        // Stars, fading towards the horizon.
        float starCell = 0.018f;
        Cell st = cellular(X / starCell, Y / starCell, 12u);
        if (hash01(st.cx, st.cy, 13u) < p.starDensity) {
            float bright = 0.4f + 0.6f * hash01(st.cx, st.cy, 14u);
            float core = std::exp(-(st.f1 * starCell * s) * (st.f1 * starCell * s) / 1.2f);
            // None in the top rows: the water shows a sliver beyond the
            // picture's edge, where clamping would smear a star into a streak.
            float fade = smoothstep(0.01f, 0.03f, v) * (1.0f - smoothstep(0.15f, 0.45f, v));
            c = c + Rgb{0.9f, 0.93f, 1.0f} * (bright * core * fade);
        }

        // The disc, with a little surface texture.
        float disc = 1.0f - smoothstep(p.lightRadius * 0.92f, p.lightRadius, d);
        if (disc > 0) {
            float mottling = 1.0f - p.mottling * fbm(X * 60.0f, Y * 60.0f, 3, 5u);
            c = mix(c, p.light * mottling, disc);
        }

        // Streaks of cloud, lit from below near the horizon.
        float n = fbm(X * 2.0f + 0.3f * fbm(X * 4.0f, Y * 12.0f, 3, 8u), Y * 9.0f, 6, 9u);
        float cover = smoothstep(p.cloudCover, p.cloudCover + 0.18f, n) *
                      smoothstep(0.05f, 0.16f, v) * (1.0f - smoothstep(horizon - 0.12f, horizon - 0.04f, v));
        if (cover > 0) {
            float lit = std::clamp(v / horizon * 1.3f - 0.2f + 0.3f * (n - 0.6f), 0.0f, 1.0f);
            Rgb cloud = mix(p.cloudShadow, p.cloudLit, lit);
            cloud = cloud + p.glow * (0.5f * std::exp(-d / (p.glowRadius * 0.8f)));
            c = mix(c, cloud, cover * 0.9f);
        }

        for (int k = 0; k < 3; ++k) {
            float top = ridge(k, x);
            if (v <= top) continue;
            float depth = (v - top) * h / s;  // below the ridge line
            float rock = 0.78f + 0.35f * fbm(X * 14.0f, Y * 14.0f, 4, 60u + k);
            Rgb m = p.mountains[k] * rock;
            if (k == 0) {
                // Snow in streaks on the far peaks, only near the ridge.
                float snow = smoothstep(0.58f, 0.68f, fbm(X * 22.0f, Y * 40.0f, 4, 70u)) *
                             (1.0f - smoothstep(0.005f, 0.06f, depth));
                m = mix(m, p.cloudLit * 0.75f + Rgb{0.12f, 0.12f, 0.16f}, snow * 0.8f);
            }
            // Light from the sky's glow on the slopes facing it, haze lower down.
            m = m + p.glow * (0.10f * std::exp(-d / p.glowRadius) * (k == 2 ? 0.2f : 1.0f));
            float hazeAmount = (k == 0 ? 0.30f : k == 1 ? 0.16f : 0.0f) *
                               smoothstep(0.0f, 0.10f, depth);
            c = mix(m, skyGradient(horizon * 0.97f), hazeAmount);
        }
        return c;
    }

    float shoreline(float x) const {
        return 0.79f + 0.07f * (fbm(x / s * 2.2f, 2.0f, 5, 80u) - 0.5f) * 2.0f;
    }

    Rgb lake(float x, float y) const {
        float v = y / h;
        float X = x / s, Y = y / s;
        float below = v - horizon;
        // Mirror the scene above the horizon, broken up by small waves that grow nearer.
        float wobble = (fbm(X * 3.0f, Y * 70.0f, 3, 90u) - 0.5f) * (0.01f + 0.12f * below) * s;
        float mirroredY = (horizon - below * 1.1f) * h;
        Rgb c = above(std::clamp(x + wobble, 0.0f, w - 1.0f), std::max(mirroredY, 0.0f)) * 0.72f;
        c = c + Rgb{0.02f, 0.04f, 0.06f};
        // The light's path on the water.
        float path = std::exp(-std::fabs(x - p.lightX * w) / (0.09f * s * (1.0f + 6.0f * below)));
        float streak = smoothstep(0.55f, 0.8f, fbm(X * 6.0f, Y * 140.0f, 3, 91u));
        c = c + p.glow * (0.9f * path * streak) + p.light * (0.25f * path * streak * streak);
        return c;
    }

    Rgb shore(float x, float y, float line) const {
        float v = y / h;
        // Pebbles on a ground plane seen in perspective: a row of the picture
        // lies at depth 1 / (v - horizon), so stones shrink and flatten towards
        // the water.
        const float pebbleSize = 0.15f;
        float depth = 1.0f / std::max(v - horizon, 0.02f);
        float X = (x - 0.5f * w) / s * depth / pebbleSize, Y = depth / pebbleSize;
        Cell c = cellular(X, Y, 100u);
        float hue = hash01(c.cx, c.cy, 101u);
        Rgb stone = hue < 0.30f   ? Rgb{0.52f, 0.50f, 0.48f}
                    : hue < 0.55f ? Rgb{0.62f, 0.52f, 0.42f}
                    : hue < 0.75f ? Rgb{0.40f, 0.42f, 0.46f}
                    : hue < 0.90f ? Rgb{0.70f, 0.66f, 0.58f}
                                  : Rgb{0.48f, 0.36f, 0.32f};
        stone = stone * (0.65f + 0.55f * hash01(c.cx, c.cy, 102u));
        // Each pebble a rounded dome: lit from beyond the lake, a soft highlight,
        // and dark wet sand in the gaps.
        float radius = std::max(0.05f, c.f1 + 0.5f * (c.f2 - c.f1));
        float nx = c.dx / radius, ny = c.dy / radius;
        float body = smoothstep(0.10f, 0.32f, c.f2 - c.f1);
        float tilt = hash01(c.cx, c.cy, 104u) - 0.5f;  // stones lie at different angles
        // ny > 0 faces the far side, where the light is.
        float lightness = std::clamp(0.70f + (0.55f + 0.3f * tilt) * ny - (0.3f - 0.5f * tilt) * nx,
                                     0.2f, 1.2f);
        float spot = std::exp(-((nx + 0.25f) * (nx + 0.25f) + (ny - 0.45f) * (ny - 0.45f)) * 9.0f);
        float grit = 0.88f + 0.24f * valueNoise(x * 0.8f, y * 0.8f, 103u);
        Rgb sand = Rgb{0.16f, 0.12f, 0.10f} * p.pebbleTint * grit;
        Rgb pebble = stone * p.pebbleTint * (lightness * grit) + p.pebbleTint * (0.25f * spot);
        Rgb col = mix(sand, pebble, body);
        // Wet and darker at the water line, with the sky's glow on the wet stones.
        float wet = 1.0f - smoothstep(0.0f, 0.04f, v - line);
        col = col * (1.0f - 0.5f * wet) + p.glow * (0.3f * wet * body * spot);
        return col;
    }

    Rgb at(float x, float y) const {
        float v = y / h;
        if (v < horizon) return above(x, y);
        float line = shoreline(x);
        if (v < line) return lake(x, y);
        return shore(x, y, line);
    }
};

uint8_t toByte(float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

Image renderScene(int width, int height, const Palette& palette) {
    Image image(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const Scene scene{palette, w, h, std::min(w, h)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = scene.at(x + 0.5f, y + 0.5f) * palette.exposure;
            // Lens vignette and film grain.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float vignette = 1.0f - 0.55f * (dx * dx + dy * dy);
            float grain = 1.0f + 0.05f * (hash01(x, y, 200u) - 0.5f);
            c = c * (vignette * grain);
            uint8_t* px = image.pixel(x, y);
            // Gamma: the palettes are in linear-ish light.
            px[0] = toByte(std::pow(std::max(c.r, 0.0f), 1.0f / 1.15f));
            px[1] = toByte(std::pow(std::max(c.g, 0.0f), 1.0f / 1.15f));
            px[2] = toByte(std::pow(std::max(c.b, 0.0f), 1.0f / 1.15f));
            px[3] = 255;
        }
    }
    return image;
}

}  // namespace

Image generateBackground(int width, int height) { return renderScene(width, height, duskPalette); }

Image generateNightBackground(int width, int height) {
    return renderScene(width, height, nightPalette);
}

Image generateWaterTexture(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (x + 0.5f) / size * 7.0f, v = (y + 0.5f) / size * 7.0f;
            // Two layers of cell edges, warped a little: the bright net of caustics.
            float warp = fbm(u * 0.8f, v * 0.8f, 3, 300u) - 0.5f;
            Cell a = cellular(u + warp, v - warp, 301u);
            Cell b = cellular(u * 1.7f - warp, v * 1.7f + warp, 302u);
            float lineA = 1.0f - smoothstep(0.0f, 0.16f, a.f2 - a.f1);
            float lineB = 1.0f - smoothstep(0.0f, 0.22f, b.f2 - b.f1);
            float light = std::clamp(0.75f * lineA * lineA + 0.45f * lineB + 0.08f, 0.0f, 1.0f);
            Rgb c = Rgb{0.70f, 0.86f, 1.0f} * light;
            uint8_t* px = image.pixel(x, y);
            px[0] = toByte(c.r);
            px[1] = toByte(c.g);
            px[2] = toByte(c.b);
            px[3] = 255;
        }
    }
    return image;
}
