// The four-lane primitives against the scalar operations they stand for, on
// the target's own vector unit (SSE2 on x86-64, NEON on arm64 under qemu).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "common/simd4.h"

namespace {

// Comparing bits tells 0.0 from -0.0, which == treats as equal. memcpy reads them without breaking
// the aliasing rules.
uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same value bit for bit; any NaN matches any NaN (payloads may differ).
::testing::AssertionResult sameFloat(float expected, float actual) {
    // Both must be NaN to match here; a NaN against a number falls through to the bit comparison
    // and fails.
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
    if (bitsOf(expected) == bitsOf(actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << " (0x" << std::hex
                                         << bitsOf(expected) << ") got " << actual << " (0x"
                                         << bitsOf(actual) << ")";
}

// Edge values followed by random finite floats of every magnitude.
std::vector<float> testFloats() {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> v = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1e-45f, -1e-45f, 1e-38f,
                            std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                            inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3.0f, 1e30f};
    std::mt19937 rng(12345);
    std::uniform_int_distribution<uint32_t> bits;
    // 4096 is a multiple of four, so the loops that step by whole vectors reach every value.
    while (v.size() < 4096) {
        // Random bits rather than random values spread the exponents evenly from the smallest to
        // the largest. Denormals come up too, and so can an infinity or a NaN, which sameFloat
        // handles.
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        v.push_back(f);
    }
    return v;
}

// The preprocessor decides the result: a FAIL is compiled in only when the target's vector macro
// is missing. On an architecture not listed here the test passes without checking anything.
TEST(Simd4, VectorUnitMatchesTargetArchitecture) {
#if defined(__aarch64__)
#if !defined(__ARM_NEON)
    FAIL() << "arm64 build without NEON";
#endif
#elif defined(__arm__)
#if !defined(__ARM_NEON)
    FAIL() << "32-bit ARM build without NEON";
#endif
#elif defined(__x86_64__)
#if !defined(__SSE2__)
    FAIL() << "x86-64 build without SSE2";
#endif
#elif defined(__wasm__)
#if !defined(__wasm_simd128__)
    FAIL() << "WebAssembly build without SIMD (-msimd128)";
#endif
#endif
    SUCCEED();
}

TEST(Simd4, SqrtIsBitIdenticalToSqrtf) {
    std::vector<float> v = testFloats();
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        simd::f32x4 r = simd::sqrt(simd::load(&v[i]));
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(sameFloat(std::sqrt(v[i + k]), r[k])) << v[i + k];
    }
}

TEST(Simd4, MinMaxFollowTheScalarComparison) {
    std::vector<float> a = testFloats();
    // Reversing the list pairs each edge value near the front with a random one from the end, and
    // the other way round.
    std::vector<float> b(a.rbegin(), a.rend());
    // Pairs where the operands are equal but differ in sign, or one is NaN,
    // are where a hardware min/max would differ from "a < b ? a : b".
    b[0] = 0.0f;  // against a[0] = 0, and a[1] = -0 below
    b[1] = 0.0f;
    // Meets a[2] = 1. Comparing with NaN is false both ways, so min and max must both return the
    // second operand, NaN. In the same way -0 against 0 in lane 1 gives the second operand, +0,
    // from both; the bitwise check would catch a -0.
    b[2] = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i + 4 <= a.size(); i += 4) {
        simd::f32x4 va = simd::load(&a[i]), vb = simd::load(&b[i]);
        simd::f32x4 lo = simd::min(va, vb), hi = simd::max(va, vb);
        for (int k = 0; k < 4; ++k) {
            float x = a[i + k], y = b[i + k];
            EXPECT_TRUE(sameFloat(x < y ? x : y, lo[k])) << x << " " << y;
            EXPECT_TRUE(sameFloat(x > y ? x : y, hi[k])) << x << " " << y;
        }
    }
}

TEST(Simd4, IntegerMinMaxAndSelect) {
    // The two arrays hold the range limits and the values around zero in opposite order, so each
    // operand wins in two lanes. A comparison done by subtraction would overflow on INT32_MIN
    // against INT32_MAX.
    const int32_t a[4] = {INT32_MIN, -1, 0, INT32_MAX};
    const int32_t b[4] = {INT32_MAX, 0, -1, INT32_MIN};
    simd::i32x4 va = simd::load(a), vb = simd::load(b);
    simd::i32x4 lo = simd::min(va, vb), hi = simd::max(va, vb);
    // The comparison yields a mask with all bits set in the lanes where it holds. Selecting va
    // there and vb elsewhere must give the minimum again.
    simd::i32x4 picked = simd::select(va < vb, va, vb);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a[k] < b[k] ? a[k] : b[k], lo[k]);
        EXPECT_EQ(a[k] > b[k] ? a[k] : b[k], hi[k]);
        EXPECT_EQ(lo[k], picked[k]);
    }
}

// Values stay within range because the scalar cast used as the reference is undefined beyond it.
// 2147483520 is the largest float below 2^31, as floats of that size lie 128 apart, and -2^31
// itself fits exactly.
TEST(Simd4, TruncationAndConversionMatchCasts) {
    // Inside int range, including values just below the limits and halves.
    const float v[] = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.999f, -2.999f, 123456.7f, -123456.7f,
                       2147483520.0f, -2147483648.0f};
    static_assert(sizeof v / sizeof v[0] % 4 == 0, "whole vectors");
    for (size_t i = 0; i < sizeof v / sizeof v[0]; i += 4) {
        simd::i32x4 t = simd::truncToInt(simd::load(&v[i]));
        simd::f32x4 back = simd::toFloat(t);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(static_cast<int32_t>(v[i + k]), t[k]) << v[i + k];
            // Compared with the converted integer, not with the input: -0.5 truncates to 0 and
            // comes back as +0.
            EXPECT_TRUE(sameFloat(static_cast<float>(t[k]), back[k]));
        }
    }
}

TEST(Simd4, UnalignedLoadStoreRoundTrip) {
    alignas(16) float buffer[12] = {};
    // The added 0.25 keeps every element different from zero, so a zero in out can only be a lane
    // that wasn't written.
    for (int i = 0; i < 12; ++i) buffer[i] = static_cast<float>(i) + 0.25f;
    // The buffer starts on a 16-byte boundary, so offsets 1 to 3 place the load 4, 8 and 12 bytes
    // past it.
    for (int offset = 0; offset < 4; ++offset) {
        simd::f32x4 x = simd::load(buffer + offset);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(buffer[offset + k], x[k]);
        float out[8] = {};
        simd::store(out + offset, x);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(buffer[offset + k], out[offset + k]);
        EXPECT_EQ(0.0f, out[(offset + 4) % 8]);  // nothing written past the four lanes
    }
}

TEST(Simd4, LaneReductions) {
    // A true lane has all bits set, which reads as -1. The vector with a single true lane is the
    // one that tells anyLane from allLanes.
    simd::i32x4 none{0, 0, 0, 0}, one{0, 0, -1, 0}, all{-1, -1, -1, -1};
    EXPECT_FALSE(simd::anyLane(none));
    EXPECT_TRUE(simd::anyLane(one));
    EXPECT_FALSE(simd::allLanes(one));
    EXPECT_TRUE(simd::allLanes(all));
}

TEST(Simd4, TwoFloatCellsDeinterleaveAndInterleave) {
    // Four cells of two floats each, with the second float 10 above the first, so a value shows
    // both its cell and its half.
    const float cells[8] = {0, 10, 1, 11, 2, 12, 3, 13};
    const simd::f32x4 a = simd::load(cells), b = simd::load(cells + 4);
    const simd::f32x4 xs = simd::evenLanes(a, b), ys = simd::oddLanes(a, b);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(float(k), xs[k]);
        EXPECT_EQ(float(10 + k), ys[k]);
    }
    float back[8];
    simd::store(back, simd::interleaveLow(xs, ys));
    simd::store(back + 4, simd::interleaveHigh(xs, ys));
    for (int k = 0; k < 8; ++k) EXPECT_EQ(cells[k], back[k]);

    // The later cell is passed first: the result must follow the argument order, (3, 13) then (1,
    // 11), and not the order in memory.
    const simd::f32x4 pair = simd::loadTwoCells(cells + 6, cells + 2);
    EXPECT_EQ(3.0f, pair[0]);
    EXPECT_EQ(13.0f, pair[1]);
    EXPECT_EQ(1.0f, pair[2]);
    EXPECT_EQ(11.0f, pair[3]);
}

TEST(Simd4, TransposeSwapsLanesAndRows) {
    simd::f32x4 rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = simd::f32x4{float(10 * r), float(10 * r + 1), float(10 * r + 2), float(10 * r + 3)};
    // Works in place on its four arguments. Row r starts with 10r + k in lane k and must end with
    // 10k + r: lane 2 of row 1 changes from 12 to 21.
    simd::transpose(rows[0], rows[1], rows[2], rows[3]);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(float(10 * k + r), rows[r][k]);
}

// The upper halves must be dropped, not clamped: 0x12345 becomes 0x2345 and 0x10000 becomes 0.
// 65278 must come through as it is, where a narrowing with signed saturation would give 32767.
TEST(Simd4, NarrowTo16KeepsTheLowHalves) {
    const simd::i32x4 a{0, 1, 0xffff, 0x12345}, b{-1, 65278, 254, 0x10000};
    const simd::u16x8 n = simd::narrowTo16(a, b);
    const uint16_t expected[8] = {0, 1, 0xffff, 0x2345, 0xffff, 65278, 254, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(expected[k], n[k]) << k;
}

// The inputs all lie between -32768 and 32767, the range in which a narrowing with signed
// saturation also leaves values unchanged. Negative lanes keep their low 16 bits, so -1 reads back
// as 0xffff. Lanes outside that range belong in narrowTo16.
TEST(Simd4, NarrowSmallTo16KeepsLanesInRange) {
    const simd::i32x4 a{0, 1, 254, -1}, b{32767, -32768, 255, 12345};
    const simd::u16x8 n = simd::narrowSmallTo16(a, b);
    const uint16_t expected[8] = {0, 1, 254, 0xffff, 32767, 0x8000, 255, 12345};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(expected[k], n[k]) << k;
}

TEST(Simd4, AbsClearsOnlyTheSign) {
    std::vector<float> v = testFloats();
    for (size_t i = 0; i + 4 <= v.size(); i += 4) {
        simd::f32x4 r = simd::abs(simd::load(&v[i]));
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(sameFloat(std::fabs(v[i + k]), r[k])) << v[i + k];
    }
}

// The result is the last lane of before followed by the first three of v. lanesFrom<3> must agree,
// since it starts at lane 3 of the two vectors laid end to end.
TEST(Simd4, SlideInTakesTheLeftNeighbour) {
    simd::f32x4 before{1.0f, 2.0f, 3.0f, 4.0f}, v{5.0f, 6.0f, 7.0f, 8.0f};
    const float expected[4] = {4.0f, 5.0f, 6.0f, 7.0f};
    for (simd::f32x4 r : {simd::slideIn(before, v), simd::lanesFrom<3>(before, v)})
        for (int k = 0; k < 4; ++k) EXPECT_EQ(expected[k], r[k]);
}

TEST(Simd4, StoreInterleaved3WritesTwelveFloats) {
    // One extra float on each side stays at -1 unless the store writes outside its twelve.
    // Starting at out + 1 also means the store can't count on 16-byte alignment.
    float out[14];
    for (float& f : out) f = -1.0f;
    simd::storeInterleaved3(out + 1, simd::f32x4{0, 1, 2, 3}, simd::f32x4{10, 11, 12, 13},
                            simd::f32x4{20, 21, 22, 23});
    const float expected[14] = {-1, 0, 10, 20, 1, 11, 21, 2, 12, 22, 3, 13, 23, -1};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(expected[k], out[k]) << k;
}

TEST(Simd4, SixteenBitLanesWrapAndStore) {
    // Lanes wrap modulo 65536: 3 - 4 gives 65535, and 3 - 65535 gives 4. The zeros at both ends of
    // out show that just eight lanes are stored.
    simd::u16x8 r = simd::splat(uint16_t{3}) - simd::u16x8{4, 3, 2, 1, 0, 65535, 1, 2};
    uint16_t out[10] = {};
    simd::store(out + 1, r);
    const uint16_t expected[10] = {0, 65535, 0, 1, 2, 3, 4, 2, 1, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(expected[k], out[k]) << k;
}

// Signed 16-bit max and the pairwise multiply-add against their scalar
// forms, at the ends of the range and on random lanes.
TEST(Simd4, SixteenBitMaxAndMultiplyAddPairs) {
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> lane(-32768, 32767);
    // These two form the first pair tested. Their first two lanes add two products of -32768 and
    // 32767, giving -2147418112, which still fits in 32 bits.
    std::vector<simd::i16x8> vectors = {simd::i16x8{-32768, 32767, 0, -1, 1, -32768, 32767, 2},
                                        simd::i16x8{32767, -32768, -1, 0, 1, -32768, 32767, -2}};
    for (int n = 0; n < 64; ++n) {
        simd::i16x8 v;
        for (int k = 0; k < 8; ++k) v[k] = int16_t(lane(rng));
        vectors.push_back(v);
    }
    // Each vector is paired with the next one, so all but the first and last serve once as either
    // operand.
    for (size_t n = 0; n + 1 < vectors.size(); ++n) {
        const simd::i16x8 a = vectors[n], b = vectors[n + 1];
        const simd::i16x8 m = simd::max(a, b);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(a[k] > b[k] ? a[k] : b[k], m[k]) << n << ", " << k;
        const simd::i32x4 sums = simd::multiplyAddPairs(a, b);
        for (int k = 0; k < 4; ++k) {
            // The products are summed in 64 bits because 2 * 32768 * 32768 is 2^31, one more than
            // an int32_t can hold. Cut to 32 bits, that sum reads as INT32_MIN.
            const int64_t expected = int64_t(a[2 * k]) * b[2 * k] + int64_t(a[2 * k + 1]) * b[2 * k + 1];
            // Compared modulo 2^32: only -32768 * -32768 twice leaves 32 bits.
            EXPECT_EQ(int32_t(uint32_t(expected)), sums[k]) << n << ", " << k;
        }
    }
}

}  // namespace
