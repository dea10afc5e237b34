/*
 * Builds the inputs of the GPU tests and predicts on the CPU the colour a drawn pixel should have.
 * Pictures and a flat grid mesh go to the renderer through the JNI entry points, and the same
 * objects go to shadeVertex, which runs the vertex stage, samples both pictures and blends them.
 * The two results are compared on a 0..255 scale. A test needs the context made in SetUp and then
 * initEffect before it draws, because drawFrame sets up nothing itself.
 */
#include "gpu_fixture.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "support/jni_names.h"

// The same seed gives the same picture, so a failure can be repeated. Alpha is fixed at 255 and
// draws no random number; maxValue limits red, green and blue only.
Picture randomPicture(int width, int height, uint32_t seed, uint8_t maxValue) {
    Picture p{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(0, maxValue);
    for (size_t k = 0; k < p.rgba.size(); ++k) p.rgba[k] = k % 4 == 3 ? 255 : uint8_t(value(random));
    return p;
}

Picture solidPicture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    Picture p{width, height, {}};
    for (int k = 0; k < width * height; ++k) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
    return p;
}

Color sampleLinear(const Picture& p, float s, float t) {
    const float x = s * p.width - 0.5f;
    const float y = t * p.height - 0.5f;
    // Floor, not a plain cast, which rounds towards zero: s = 0 gives x = -0.5, so x0 must be -1
    // for fx to stay within 0..1.
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = x - x0;
    const float fy = y - y0;
    auto texel = [&](int xi, int yi, int channel) {
        xi = std::clamp(xi, 0, p.width - 1);
        yi = std::clamp(yi, 0, p.height - 1);
        return p.rgba[(size_t(yi) * p.width + xi) * 4 + channel] / 255.0f;
    };
    float c[3];
    for (int k = 0; k < 3; ++k) {
        const float top = texel(x0, y0, k) * (1 - fx) + texel(x0 + 1, y0, k) * fx;
        const float bottom = texel(x0, y0 + 1, k) * (1 - fx) + texel(x0 + 1, y0 + 1, k) * fx;
        c[k] = top * (1 - fy) + bottom * fy;
    }
    return Color{c[0], c[1], c[2]};
}

// With the defaults meshSize is 64 and half is 32. Vertex 0 sits at -31.5, which the matrix maps
// to -0.984375 in clip space and the viewport to 0.5, the centre of pixel 0.
TestMesh::TestMesh() {
    meshSize = size * spacing;
    const float half = meshSize / 2.0f;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i)
            positions.insert(positions.end(), {i * spacing + 0.5f - half, j * spacing + 0.5f - half, 0.0f});
    // One height triple per vertex, all zero, so the water is flat until setHeights is called.
    vertexHeights.assign(positions.size(), 0.0f);
    for (int j = 0; j + 1 < size; ++j)
        for (int i = 0; i + 1 < size; ++i) {
            const short a = short(vertex(i, j)), b = short(vertex(i + 1, j));
            const short c = short(vertex(i, j + 1)), d = short(vertex(i + 1, j + 1));
            // Both triangles of a cell wind the same way. The default grid has 15 x 15 cells and
            // so 1350 indices.
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    // Column-major: clip = position / half.
    mvp[0] = mvp[5] = mvp[10] = 1.0f / half;
    mvp[15] = 1.0f;
}

// Hands out pointers into this mesh, so the mesh must outlive the result and its vectors must not
// be resized meanwhile. The counts are array elements, not vertices: 768 floats for 256 vertices.
WaterMesh TestMesh::waterMesh() const {
    return WaterMesh{positions.data(),
                     vertexHeights.data(),
                     reinterpret_cast<const uint16_t*>(indices.data()),
                     int32_t(positions.size()),
                     int32_t(vertexHeights.size()),
                     int32_t(indices.size()),
                     mvp,
                     meshSize,
                     meshSize,
                     size,
                     size};
}

namespace {

struct Vec3 {
    float x, y, z;
};
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 normalize(Vec3 a) {
    const float l = std::sqrt(dot(a, a));
    return Vec3{a.x / l, a.y / l, a.z / l};
}
// Column-major product without the w row; the mesh's matrix leaves w at 1, so no divide is needed.
Vec3 transform(const float* m, float x, float y, float z, float w) {
    return Vec3{m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                m[2] * x + m[6] * y + m[10] * z + m[14] * w};
}

struct Varyings {
    TexCoord water, background;
    Vec3 normal, halfVec;
    float height;
};

// WaterVertexShader, line by line.
Varyings vertexShader(const TestMesh& mesh, int i, int j, float refractiveIndex) {
    const float* pos = &mesh.positions[3 * mesh.vertex(i, j)];
    const float* heights = &mesh.vertexHeights[3 * mesh.vertex(i, j)];
    const float maxX = mesh.meshSize / 2.0f, maxY = mesh.meshSize / 2.0f;
    const float rimo = refractiveIndex - 1.0f;
    float len = heights[0];
    const Vec3 v{pos[0], pos[1], len * 0.25f};
    // Slopes come from the height differences to the next vertex in i and in j, which setHeights
    // stores beside the vertex's own height.
    float nx = (len - heights[1]) * 0.25f, ny = (len - heights[2]) * 0.25f;
    const float nz = std::sqrt(nx * nx + ny * ny + 1.0f);
    nx /= nz;
    ny /= nz;
    // The ray runs from (0, 0, -30) to the displaced vertex.
    Vec3 d{v.x, v.y, v.z + 30.0f};
    len = std::sqrt(dot(d, d));
    d = Vec3{d.x / len, d.y / len, d.z / len};
    // The bend grows with the slope and with the refractive index above 1. On flat water nx and ny
    // are zero, so the index has no effect.
    const float t = dot(d, Vec3{nx, ny, 1.0f}) * rimo;
    d.x += nx * t;
    d.y += ny * t;
    // Stretches the ray to the plane z = 30.9. On flat water at x = -31.5 the offset is -32.445,
    // giving s of about 0.0004; t has the opposite sign, so the picture is flipped vertically.
    const float r0 = (30.9f - v.z) / d.z;
    Varyings out;
    out.background.s = (d.x * r0 + v.x) / maxX * 0.25f + 0.5f;
    out.background.t = (d.y * r0 + v.y) / maxY * -0.25f + 0.5f;
    // The axes cross here: mesh y moves s and mesh x moves t.
    out.water.s = nx * 0.5f + 0.5f + pos[1] / mesh.meshSize * 0.25f;
    out.water.t = ny * 0.5f + 0.5f + pos[0] / mesh.meshSize * 0.25f;
    out.normal = normalize(Vec3{nx, ny, 0.6f});
    const Vec3 eye = transform(mesh.mvp, pos[0], pos[1], pos[2], 1.0f);
    const Vec3 light = transform(mesh.mvp, 5.0f, -5.0f, 1.0f, 1.0f);
    const Vec3 view = normalize(Vec3{-eye.x, -eye.y, 1.0f - eye.z});
    out.halfVec = normalize(Vec3{view.x + light.x, view.y + light.y, view.z + light.z});
    out.height = heights[0];
    return out;
}

}  // namespace

TexCoord backgroundCoord(const TestMesh& mesh, int i, int j, float refractiveIndex) {
    return vertexShader(mesh, i, j, refractiveIndex).background;
}

// A height of zero makes weight zero, leaving only the background, divided by the ink term if
// there is one.
Color shadeVertex(const TestMesh& mesh, int i, int j, const Shading& shading, const Picture& background,
                  const Picture& water, const InkModel* ink) {
    const Varyings in = vertexShader(mesh, i, j, shading.refractiveIndex);
    const Color waterColor = sampleLinear(water, in.water.s, in.water.t);
    const Color bg = sampleLinear(background, in.background.s, in.background.t);
    // Kept at zero or above, since pow of a negative base with a fractional exponent is NaN.
    const float nDotHv = std::max(dot(in.normal, in.halfVec), 0.0f);
    const float t = std::clamp(std::fabs(in.height), 0.0f, 1.13f);
    const float specularMax = ink != nullptr ? 4.5f : 5.5f;
    const float specular =
        std::clamp(shading.specularRatio * std::pow(nDotHv, shading.exponent), 1.0f, specularMax);
    // The light vector is not normalised, so this can exceed 1. Flat water gives exactly 1, and
    // the fresnel part then adds 0.01 times its ratio.
    const float nDotL = std::max(dot(in.normal, Vec3{5.0f, -5.0f, 1.0f}), 0.0f);
    const float alphaRatio1 = shading.alphaRatio1Base * shading.blend;
    const float weight =
        t * specular * (alphaRatio1 + shading.fresnelRatio * std::clamp(nDotL - 0.99f, 0.0f, 0.3f));
    float rgb[3] = {weight * waterColor.r + bg.r, weight * waterColor.g + bg.g, weight * waterColor.b + bg.b};
    for (int k = 0; k < 3; ++k) {
        // The ink divides before the clamp: a sum of 2 with a divisor of 2 stays at full
        // brightness, where clamping first would halve it.
        if (ink != nullptr) rgb[k] /= 1.0f + ink->intensity * ink->density * ink->tint[k];
        rgb[k] = std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f;
    }
    return Color{rgb[0], rgb[1], rgb[2]};
}

void PrintTo(const GlObjectCounts& c, std::ostream* os) {
    *os << "{textures " << c.textures << ", buffers " << c.buffers << ", programs " << c.programs
        << ", shaders " << c.shaders << ", framebuffers " << c.framebuffers << "}";
}

// Both sides are on the 0..255 scale, and alpha is not compared.
float difference(Rgba pixel, Color expected) {
    return std::max({std::fabs(pixel.r - expected.r), std::fabs(pixel.g - expected.g),
                     std::fabs(pixel.b - expected.b)});
}

void GpuTest::SetUp() {
    resetEffect();
    // A failure here makes GoogleTest skip the test body, but TearDown still runs.
    ASSERT_TRUE(gl.create(surfaceSize, surfaceSize));
}

void GpuTest::TearDown() {
    // The solver step is joined while the context still exists.
    joinSolverStep(gEffect);
    gl.destroy();
}

void GpuTest::initEffect(bool inkEnabled) {
    JNI_onInitSetting(env, nullptr, surfaceSize, surfaceSize, inkEnabled ? JNI_TRUE : JNI_FALSE);
    JNI_onInitUVHBuffer(env, nullptr);
    JNI_onInitGPU(env, nullptr);
}

void GpuTest::drawFrame(const TestMesh& mesh, const Shading& s, bool alternateBackground, InkColor ink) {
    LocalFrame frame;
    // The fixed 0.0f after alphaRatio1Base matches the one in Shading::water(), so both ways of
    // drawing pass the same value there.
    JNI_onDrawFrame(env, nullptr, newFloatArray(mesh.positions), newFloatArray(mesh.vertexHeights),
                    newShortArray(mesh.indices), jint(mesh.positions.size()),
                    jint(mesh.vertexHeights.size()), jint(mesh.indices.size()),
                    newFloatArray(std::vector<float>(mesh.mvp, mesh.mvp + 16)), mesh.meshSize,
                    mesh.meshSize, mesh.size, mesh.size, s.refractiveIndex, s.blend, s.alphaRatio1Base,
                    0.0f, ink.red, ink.green, ink.blue, s.fresnelRatio, s.specularRatio, s.exponent,
                    alternateBackground ? JNI_TRUE : JNI_FALSE);
}
