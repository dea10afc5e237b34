// Four-lane float and int vectors for the grid kernels.
// GCC/Clang vector extensions: SSE2 on x86-64 with default flags, NEON on arm64
// and on 32-bit ARM (whose NEON float arithmetic flushes subnormals, so GCC
// lowers the float lanes to VFP instructions there and the bits stay IEEE),
// WebAssembly SIMD with -msimd128.
// Kernels are built with -ffp-contract=off so that a SIMD body and its scalar twin
// give bit-identical results where they perform the same operations in the same order.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON) || defined(__aarch64__)
#include <arm_neon.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace simd {

typedef float f32x4 __attribute__((vector_size(16)));
typedef int32_t i32x4 __attribute__((vector_size(16)));
typedef uint32_t u32x4 __attribute__((vector_size(16)));

inline f32x4 splat(float v) { return f32x4{v, v, v, v}; }
inline i32x4 splat(int32_t v) { return i32x4{v, v, v, v}; }

// Unaligned loads and stores (memcpy compiles to movups / ld1).
inline f32x4 load(const float* p) {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(float* p, f32x4 v) { std::memcpy(p, &v, sizeof v); }
inline i32x4 load(const int32_t* p) {
    i32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store(int32_t* p, i32x4 v) { std::memcpy(p, &v, sizeof v); }

// Comparisons of vector types yield lane masks of all ones (-1) or zero.
inline f32x4 select(i32x4 mask, f32x4 ifTrue, f32x4 ifFalse) {
    return mask ? ifTrue : ifFalse;
}
inline i32x4 select(i32x4 mask, i32x4 ifTrue, i32x4 ifFalse) {
    return mask ? ifTrue : ifFalse;
}
inline bool anyLane(i32x4 mask) { return (mask[0] | mask[1] | mask[2] | mask[3]) != 0; }
inline bool allLanes(i32x4 mask) { return (mask[0] & mask[1] & mask[2] & mask[3]) != 0; }

// |v| lane by lane (clears the sign bits; NaN stays NaN).
inline f32x4 abs(f32x4 v) { return reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(v) & splat(INT32_MAX)); }

// min/max with the scalar semantics "a < b ? a : b" lane by lane. SSE's
// minps / maxps are exactly that (the second operand on NaN or equal lanes);
// NEON's fmin / fmax are not, so other targets select. WebAssembly's pmin /
// pmax take "b < a ? b : a" and "a < b ? b : a": min and max with the
// operands swapped.
#if defined(__SSE2__)
inline f32x4 min(f32x4 a, f32x4 b) { return reinterpret_cast<f32x4>(_mm_min_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b))); }
inline f32x4 max(f32x4 a, f32x4 b) { return reinterpret_cast<f32x4>(_mm_max_ps(reinterpret_cast<__m128>(a), reinterpret_cast<__m128>(b))); }
#elif defined(__wasm_simd128__)
inline f32x4 min(f32x4 a, f32x4 b) { return reinterpret_cast<f32x4>(wasm_f32x4_pmin(reinterpret_cast<v128_t>(b), reinterpret_cast<v128_t>(a))); }
inline f32x4 max(f32x4 a, f32x4 b) { return reinterpret_cast<f32x4>(wasm_f32x4_pmax(reinterpret_cast<v128_t>(b), reinterpret_cast<v128_t>(a))); }
#else
inline f32x4 min(f32x4 a, f32x4 b) { return select(a < b, a, b); }
inline f32x4 max(f32x4 a, f32x4 b) { return select(a > b, a, b); }
#endif
inline i32x4 min(i32x4 a, i32x4 b) { return select(a < b, a, b); }
inline i32x4 max(i32x4 a, i32x4 b) { return select(a > b, a, b); }

// Truncation toward zero (cvttps2dq / fcvtzs); lanes must be in int range.
inline i32x4 truncToInt(f32x4 v) { return __builtin_convertvector(v, i32x4); }
inline f32x4 toFloat(i32x4 v) { return __builtin_convertvector(v, f32x4); }

// The low 16 bits of the lanes of a, then of b.
typedef uint16_t u16x8 __attribute__((vector_size(16)));
inline u16x8 narrowTo16(i32x4 a, i32x4 b) {
    typedef int32_t i32x8 __attribute__((vector_size(32)));
    const i32x8 both = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
    return __builtin_convertvector(both, u16x8);
}
// The lanes of a, then of b, as 16-bit lanes, for lanes within -32768 ... 32767:
// one packssdw on SSE2, one narrow on WebAssembly (both saturate other
// values; elsewhere they wrap).
inline u16x8 narrowSmallTo16(i32x4 a, i32x4 b) {
#if defined(__SSE2__)
    return reinterpret_cast<u16x8>(_mm_packs_epi32(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#elif defined(__wasm_simd128__)
    return reinterpret_cast<u16x8>(wasm_i16x8_narrow_i32x4(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b)));
#else
    return narrowTo16(a, b);
#endif
}
inline u16x8 splat(uint16_t v) { return u16x8{v, v, v, v, v, v, v, v}; }
inline void store(uint16_t* p, u16x8 v) { std::memcpy(p, &v, sizeof v); }

// Signed 16-bit lanes: small integers (grid coordinates) eight to a vector.
typedef int16_t i16x8 __attribute__((vector_size(16)));
// max lane by lane (pmaxsw / smax).
inline i16x8 max(i16x8 a, i16x8 b) {
#if defined(__SSE2__)
    return reinterpret_cast<i16x8>(_mm_max_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#else
    return a > b ? a : b;
#endif
}
// a[2k] * b[2k] + a[2k + 1] * b[2k + 1] in 32-bit lane k (pmaddwd; on NEON
// two widening multiplies and a pairwise add; WebAssembly's dot product, which
// wraps as pmaddwd does).
inline i32x4 multiplyAddPairs(i16x8 a, i16x8 b) {
#if defined(__SSE2__)
    return reinterpret_cast<i32x4>(_mm_madd_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#elif defined(__aarch64__)
    const int16x8_t x = reinterpret_cast<int16x8_t>(a), y = reinterpret_cast<int16x8_t>(b);
    return reinterpret_cast<i32x4>(
        vpaddq_s32(vmull_s16(vget_low_s16(x), vget_low_s16(y)), vmull_high_s16(x, y)));
#elif defined(__ARM_NEON)
    // 32-bit ARM has no four-lane pairwise add: two two-lane ones (wrapping alike).
    const int16x8_t x = reinterpret_cast<int16x8_t>(a), y = reinterpret_cast<int16x8_t>(b);
    const int32x4_t low = vmull_s16(vget_low_s16(x), vget_low_s16(y));
    const int32x4_t high = vmull_s16(vget_high_s16(x), vget_high_s16(y));
    return reinterpret_cast<i32x4>(vcombine_s32(vpadd_s32(vget_low_s32(low), vget_high_s32(low)),
                                                vpadd_s32(vget_low_s32(high), vget_high_s32(high))));
#elif defined(__wasm_simd128__)
    return reinterpret_cast<i32x4>(wasm_i32x4_dot_i16x8(reinterpret_cast<v128_t>(a), reinterpret_cast<v128_t>(b)));
#else
    i32x4 r;
    for (int k = 0; k < 4; ++k)  // wraps as pmaddwd does where both products are 2^30
        r[k] = int32_t(uint32_t(int32_t(a[2 * k]) * b[2 * k]) + uint32_t(int32_t(a[2 * k + 1]) * b[2 * k + 1]));
    return r;
#endif
}

// Two-float cells: a = (x0 y0 x1 y1), b = (x2 y2 x3 y3) <-> xs = (x0..x3), ys = (y0..y3).
inline f32x4 evenLanes(f32x4 a, f32x4 b) { return __builtin_shufflevector(a, b, 0, 2, 4, 6); }
inline f32x4 oddLanes(f32x4 a, f32x4 b) { return __builtin_shufflevector(a, b, 1, 3, 5, 7); }
inline f32x4 interleaveLow(f32x4 xs, f32x4 ys) { return __builtin_shufflevector(xs, ys, 0, 4, 1, 5); }
inline f32x4 interleaveHigh(f32x4 xs, f32x4 ys) { return __builtin_shufflevector(xs, ys, 2, 6, 3, 7); }

// Stores a[0], b[0], c[0], a[1], b[1], c[1], ... (twelve floats): four
// three-component records from three vectors of components.
inline void storeInterleaved3(float* p, f32x4 a, f32x4 b, f32x4 c) {
    const f32x4 abLow = interleaveLow(a, b);    // a0 b0 a1 b1
    const f32x4 abHigh = interleaveHigh(a, b);  // a2 b2 a3 b3
    const f32x4 bc = __builtin_shufflevector(b, c, 1, 5, 1, 5);  // b1 c1 - -
    store(p, __builtin_shufflevector(abLow, c, 0, 1, 4, 2));
    store(p + 4, __builtin_shufflevector(bc, abHigh, 0, 1, 4, 5));
    store(p + 8, __builtin_shufflevector(c, abHigh, 2, 6, 7, 3));
}

// {a[k], ..., a[3], b[0], ..., b[k - 1]}: four consecutive lanes of the pair
// (one palignr in a VEX body, one ext on NEON; in plain SSE2 code GCC may
// assemble it from several shuffles). Always inlined, so that a VEX body gets
// its own encoding.
template <int k>
inline __attribute__((always_inline)) f32x4 lanesFrom(f32x4 a, f32x4 b) {
    return __builtin_shufflevector(a, b, k, k + 1, k + 2, k + 3);
}

// {before[3], v[0], v[1], v[2]}: each lane takes its left neighbour, lane 0
// the last lane of the vector before: lanesFrom<3>(before, v), on SSE2
// spelled as two shufps.
inline f32x4 slideIn(f32x4 before, f32x4 v) {
#if defined(__SSE2__)
    const __m128 b = reinterpret_cast<__m128>(before), x = reinterpret_cast<__m128>(v);
    const __m128 edge = _mm_shuffle_ps(b, x, _MM_SHUFFLE(0, 0, 3, 3));  // b3 b3 v0 v0
    return reinterpret_cast<f32x4>(_mm_shuffle_ps(edge, x, _MM_SHUFFLE(2, 1, 2, 0)));
#else
    return lanesFrom<3>(before, v);
#endif
}

// {v[3], v[0], v[1], v[2]}: slideIn(v, v) in one shuffle.
inline f32x4 rotateRight(f32x4 v) { return __builtin_shufflevector(v, v, 3, 0, 1, 2); }

// 4 x 4 transpose: row k of the result holds lane k of a, b, c and d.
inline void transpose(f32x4& a, f32x4& b, f32x4& c, f32x4& d) {
    const f32x4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const f32x4 t1 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const f32x4 t2 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const f32x4 t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    c = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
}

// The two-float cells at p and q as (p[0] p[1] q[0] q[1]): two 64-bit loads
// into the halves of a register (no store-to-load round trip).
inline f32x4 loadTwoCells(const float* p, const float* q) {
    typedef double f64x2 __attribute__((vector_size(16)));
    double a, b;
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, q, sizeof b);
    return reinterpret_cast<f32x4>(f64x2{a, b});
}

// Exact IEEE square root in every lane (sqrtps / fsqrt / f32x4.sqrt),
// bit-identical to sqrtf.
inline f32x4 sqrt(f32x4 v) {
#if defined(__SSE2__)
    __m128 r = _mm_sqrt_ps(reinterpret_cast<__m128>(v));
    return reinterpret_cast<f32x4>(r);
#elif defined(__aarch64__)
    return reinterpret_cast<f32x4>(vsqrtq_f32(reinterpret_cast<float32x4_t>(v)));
#elif defined(__wasm_simd128__)
    return reinterpret_cast<f32x4>(wasm_f32x4_sqrt(reinterpret_cast<v128_t>(v)));
#else
    return f32x4{__builtin_sqrtf(v[0]), __builtin_sqrtf(v[1]), __builtin_sqrtf(v[2]),
                 __builtin_sqrtf(v[3])};
#endif
}

}  // namespace simd
