/*
 * Provides the row-level convolution kernels for four-float HDR pixels, with alpha in the fourth
 * lane. Each kernel is a template over the vector width N (4, 8 or 16 floats). LANE_VARIANTS
 * compiles it three times, for AVX-512, AVX2 and the baseline. The public Taps*, WeighDownRows and
 * GatherAlongRow functions choose a compiled variant on every call through Level, which combines
 * the CPU's reported set with the shared Limit set by LimitVectorSet. Most kernels accumulate
 * weighted loads, then divide, offset, clamp and take alpha from a separate row, and the pixels
 * left over at the end of a row go through four-lane code. Weigh and the gather kernels instead
 * process all four lanes, alpha included.
 */
#include "filters/ConvKernels.h"

#include <algorithm>
#include <cstdint>
#include <utility>
// The intrinsics leave the unused half of some operations undefined on
// purpose, which GCC takes for reads of uninitialised values.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

namespace {

// N floats: N / 4 whole pixels. Helpers take vectors by reference, so no
// vector crosses a call between code built for different instruction sets.
// The kernels along a row sum Vectors vectors side by side: independent
// chains keep the adder busy; AVX-512's 32 registers hold eight.
template <int N> struct TWide {
    // vector_size is in bytes, so N floats take 4 * N bytes; for example, N = 16 gives a 64-byte
    // vector.
    typedef float Lanes __attribute__((vector_size(4 * N)));
    // Has the same lane count as Lanes, with int32 lanes; used for the bitwise alpha blend in
    // Finish.
    typedef int32_t Mask __attribute__((vector_size(4 * N)));
    // Pixels per vector: 4 for N = 16, 2 for N = 8, 1 for N = 4.
    static constexpr int Pixels = N / 4;
    // Blocks along a row therefore span Vectors * Pixels pixels: 32 on AVX-512, 8 on AVX2 and 4 on
    // the baseline.
    static constexpr int Vectors = N == 16 ? 8 : 4;
};

// Forced inlining expands every helper inside the target-specific wrapper from LANE_VARIANTS that
// calls it.
#define LANE_INLINE inline __attribute__((always_inline))

template <class V> LANE_INLINE void Load(V &v, const TPixelHdr *p)
{
    // memcpy makes an unaligned load with no alignment or aliasing assumption, reading N / 4
    // consecutive pixels.
    __builtin_memcpy(&v, p, sizeof v);
}

// Divides, offsets, clamps and stores the pixels of one vector, alpha
// taken from alpha[].
template <int N>
LANE_INLINE void Finish(const typename TWide<N>::Lanes &sum, float divisor, float offset, const TPixelHdr *alpha,
                        TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    using M = typename TWide<N>::Mask;
    // Adding a scalar to a zero vector broadcasts it to every lane.
    const V one = V{} + 1.0f, zero = V{};
    V r = sum / divisor + offset;
    // The two selects clamp to 0..1. A NaN lane fails r < one and becomes 1, and 1 then passes the
    // second test.
    r = r < one ? r : one;
    r = r > zero ? r : zero;
    // Alpha lanes from alpha[], by bits: a select with a constant mask
    // would be assembled lane by lane.
    M isAlpha;
    // The mask is all ones in lanes 3, 7, 11 and 15, the alpha lane of each pixel, and zero
    // elsewhere.
    for (int l = 0; l < N; ++l)
        isAlpha[l] = l % 4 == 3 ? -1 : 0;
    M a, bits;
    __builtin_memcpy(&a, alpha, sizeof a);
    __builtin_memcpy(&bits, &r, sizeof bits);
    // The blend works on bits, so input alpha is copied exactly and never divided, offset or
    // clamped.
    bits = (a & isAlpha) | (bits & ~isAlpha);
    __builtin_memcpy(static_cast<void *>(out), &bits, sizeof bits);
}

// Pixels [i, n) one at a time, four lanes each.
template <class Sum>
LANE_INLINE void FinishSingles(int i, int n, float divisor, float offset, const TPixelHdr *alpha, TPixelHdr *out,
                               Sum &&sum)
{
    // Runs with four-lane vectors whatever N the caller uses, one pixel per step; sum fills s for
    // pixel i.
    for (; i < n; ++i) {
        typename TWide<4>::Lanes s{};
        sum(s, i);
        Finish<4>(s, divisor, offset, alpha + i, out + i);
    }
}

// The vector of the pixels from S on in a, followed by b's; b starts at a's
// last pixel when Tail is set.
template <int S, bool Tail, class V, size_t... L>
LANE_INLINE void ShiftBy(const V &a, const V &b, V &out, std::index_sequence<L...>)
{
    constexpr int N = sizeof(V) / sizeof(float);
    // Indices below N pick lanes from a and the rest from b. For S = 1 and N = 16, indices 4..15
    // come from a. Without Tail, 16..19 give b's pixel 0; with Tail they become 20..23, b's pixel
    // 1, skipping the pixel that b repeats from a.
    out = __builtin_shufflevector(a, b, (4 * S + int(L) + (Tail && 4 * S + int(L) >= N ? 4 : 0))...);
}

// Tap S of a group: the loaded vectors v shifted by S pixels.
template <int N, int S>
LANE_INLINE void AddShifted(const typename TWide<N>::Lanes (&v)[TWide<N>::Vectors + 1], float wk,
                            typename TWide<N>::Lanes (&a)[TWide<N>::Vectors])
{
    using V = typename TWide<N>::Lanes;
    constexpr int A = TWide<N>::Vectors;
    using Lanes = std::make_index_sequence<N>;
    // Tap 0 needs no shift, so the loaded vectors are weighted directly.
    if constexpr (S == 0) {
        for (int m = 0; m < A; ++m)
            a[m] += wk * v[m];
    } else {
        V u[A];
        // Shifted vector m is built from v[m] and v[m + 1], since a shift by S pixels takes S
        // pixels from the next vector.
        for (int m = 0; m + 1 < A; ++m)
            ShiftBy<S, false>(v[m], v[m + 1], u[m], Lanes{});
        // The last shifted vector pairs v[A - 1] with v[A], which was loaded one pixel early, so
        // it uses the Tail form.
        ShiftBy<S, true>(v[A - 1], v[A], u[A - 1], Lanes{});
        for (int m = 0; m < A; ++m)
            a[m] += wk * u[m];
    }
}

template <int N, int... S>
LANE_INLINE void AddGroup(const typename TWide<N>::Lanes (&v)[TWide<N>::Vectors + 1], const float *w,
                          typename TWide<N>::Lanes (&a)[TWide<N>::Vectors], std::integer_sequence<int, S...>)
{
    (AddShifted<N, S>(v, w[S], a), ...);
}

// Taps [0, count) along a row into the sums of the vectors at src, src + P,
// ..., in tap order. On AVX-512 (four pixels a vector) four taps in a row
// read the vectors once and shift them by whole pixels, in place of loads
// that mostly straddle two cache lines; the last vector is read from one
// pixel early, so no load reaches past the last pixel a tap uses. The
// shifts cross AVX2's 128-bit halves, which costs more than the loads.
template <int N>
LANE_INLINE void AddTaps(const TPixelHdr *src, const float *w, int count,
                         typename TWide<N>::Lanes (&a)[TWide<N>::Vectors])
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels, A = TWide<N>::Vectors;
    int k = 0;
    // Grouping is compiled only for four pixels per vector; on AVX2 and the baseline, k stays 0
    // and every tap goes through the loop below.
    if constexpr (P == 4)
        for (; k + P <= count; k += P) {
            V v[A + 1];
            for (int m = 0; m < A; ++m)
                Load(v[m], src + k + m * P);
            // With A = 8 and P = 4, v[8] is loaded from pixel 31 and covers pixels 31..34; tap 3
            // applied to pixel 31 reads pixel 34, the last one used.
            Load(v[A], src + k + A * P - 1);
            AddGroup<N>(v, w + k, a, std::make_integer_sequence<int, P>{});
        }
    // Each remaining tap loads every vector at its own offset k, with no shifting.
    for (; k < count; ++k)
        for (int m = 0; m < A; ++m) {
            V v;
            Load(v, src + k + m * P);
            a[m] += w[k] * v;
        }
}

template <int N>
LANE_INLINE void AlongRow(const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                          TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels, A = TWide<N>::Vectors;
    int i = 0;
    // Output pixel i sums src[i + k] over taps k = 0..Count - 1, so src must hold n + Count - 1
    // readable pixels.
    for (; i + A * P <= n; i += A * P) {
        // The accumulators restart for each block; the taps of all A vectors are summed before any
        // of them is finished.
        V a[A] = {};
        AddTaps<N>(src + i, taps.W, taps.Count, a);
        for (int m = 0; m < A; ++m)
            Finish<N>(a[m], divisor, offset, alpha + i + m * P, out + i + m * P);
    }
    // Pixels past the last whole block take the same taps one pixel at a time.
    FinishSingles(i, n, divisor, offset, alpha, out, [&](typename TWide<4>::Lanes &s, int q) {
        for (int k = 0; k < taps.Count; ++k) {
            typename TWide<4>::Lanes v;
            Load(v, src + q + k);
            s += taps.W[k] * v;
        }
    });
}

template <int N>
LANE_INLINE void DownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, float offset,
                          const TPixelHdr *alpha, TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels;
    const float *w = taps.W;
    int i = 0;
    // rows[k] is the row for tap k, and all taps read the same column i. Blocks are 4 * P pixels:
    // 16, 8 or 4.
    for (; i + 4 * P <= n; i += 4 * P) {
        V a0{}, a1{}, a2{}, a3{};
        for (int k = 0; k < taps.Count; ++k) {
            const float wk = w[k];
            const TPixelHdr *s = rows[k] + i;
            V v0, v1, v2, v3;
            Load(v0, s);
            Load(v1, s + P);
            Load(v2, s + 2 * P);
            Load(v3, s + 3 * P);
            a0 += wk * v0;
            a1 += wk * v1;
            a2 += wk * v2;
            a3 += wk * v3;
        }
        // Alpha for each pixel comes from alpha[], not from the weighted sum.
        Finish<N>(a0, divisor, offset, alpha + i, out + i);
        Finish<N>(a1, divisor, offset, alpha + i + P, out + i + P);
        Finish<N>(a2, divisor, offset, alpha + i + 2 * P, out + i + 2 * P);
        Finish<N>(a3, divisor, offset, alpha + i + 3 * P, out + i + 3 * P);
    }
    FinishSingles(i, n, divisor, offset, alpha, out, [&](typename TWide<4>::Lanes &s, int q) {
        for (int k = 0; k < taps.Count; ++k) {
            typename TWide<4>::Lanes v;
            Load(v, rows[k] + q);
            s += w[k] * v;
        }
    });
}

// A zero divisor skips both the division and the clamp, so a sum of 2.5 is stored as 2.5. All four
// lanes are stored, alpha included.
template <int N> LANE_INLINE void Weigh(const typename TWide<N>::Lanes &sum, float divisor, TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    V r = sum;
    if (divisor != 0) {
        const V one = V{} + 1.0f, zero = V{};
        r = r / divisor;
        r = r < one ? r : one;
        r = r > zero ? r : zero;
    }
    __builtin_memcpy(static_cast<void *>(out), &r, sizeof r);
}

// Follows DownRows but finishes with Weigh: there is no offset, and alpha is weighted like the
// other channels.
template <int N>
LANE_INLINE void WeighRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels;
    const float *w = taps.W;
    int i = 0;
    for (; i + 4 * P <= n; i += 4 * P) {
        V a0{}, a1{}, a2{}, a3{};
        for (int k = 0; k < taps.Count; ++k) {
            const float wk = w[k];
            const TPixelHdr *s = rows[k] + i;
            V v0, v1, v2, v3;
            Load(v0, s);
            Load(v1, s + P);
            Load(v2, s + 2 * P);
            Load(v3, s + 3 * P);
            a0 += wk * v0;
            a1 += wk * v1;
            a2 += wk * v2;
            a3 += wk * v3;
        }
        Weigh<N>(a0, divisor, out + i);
        Weigh<N>(a1, divisor, out + i + P);
        Weigh<N>(a2, divisor, out + i + 2 * P);
        Weigh<N>(a3, divisor, out + i + 3 * P);
    }
    // Leftover pixels are weighed one by one with four-lane vectors.
    for (; i < n; ++i) {
        typename TWide<4>::Lanes s{};
        for (int k = 0; k < taps.Count; ++k) {
            typename TWide<4>::Lanes v;
            Load(v, rows[k] + i);
            s += w[k] * v;
        }
        Weigh<4>(s, divisor, out + i);
    }
}

// Row j contributes its own tap list taps[j], starting at rows[j] + i. All rows are summed into
// the same accumulators before a single Finish.
template <int N>
LANE_INLINE void OverRows(const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor,
                          float offset, const TPixelHdr *alpha, TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels, A = TWide<N>::Vectors;
    int i = 0;
    for (; i + A * P <= n; i += A * P) {
        V a[A] = {};
        for (int j = 0; j < rowCount; ++j)
            AddTaps<N>(rows[j] + i, taps[j].W, taps[j].Count, a);
        for (int m = 0; m < A; ++m)
            Finish<N>(a[m], divisor, offset, alpha + i + m * P, out + i + m * P);
    }
    FinishSingles(i, n, divisor, offset, alpha, out, [&](typename TWide<4>::Lanes &s, int q) {
        for (int j = 0; j < rowCount; ++j)
            for (int k = 0; k < taps[j].Count; ++k) {
                typename TWide<4>::Lanes v;
                Load(v, rows[j] + q + k);
                s += taps[j].W[k] * v;
            }
    });
}

// The static local queries the CPU only once. AVX-512F takes precedence, then AVX2, and anything
// else counts as SSE2.
TVectorSet Supported()
{
    static const TVectorSet set = __builtin_cpu_supports("avx512f") ? TVectorSet::Avx512
                                  : __builtin_cpu_supports("avx2")  ? TVectorSet::Avx2
                                                                    : TVectorSet::Sse2;
    return set;
}

// Shared by every dispatch call and changed only through LimitVectorSet.
TVectorSet Limit = TVectorSet::Avx512;

TVectorSet Level()
{
    // std::min compares the enum values, so the level is whichever of the CPU's set and Limit
    // comes first in TVectorSet's order.
    return std::min(Supported(), Limit);
}

// One entry point per kernel and instruction set.
#define LANE_VARIANTS(Name, Params, Args)                                                                              \
    __attribute__((target("avx512f"))) void Name##512 Params                                                           \
    {                                                                                                                  \
        Name<16> Args;                                                                                                 \
    }                                                                                                                  \
    __attribute__((target("avx2"))) void Name##256 Params                                                              \
    {                                                                                                                  \
        Name<8> Args;                                                                                                  \
    }                                                                                                                  \
    void Name##128 Params                                                                                              \
    {                                                                                                                  \
        Name<4> Args;                                                                                                  \
    }

// Produces AlongRow512, AlongRow256 and AlongRow128; the 128 variant has no target attribute and
// uses the baseline instruction set.
LANE_VARIANTS(AlongRow,
              (const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
               TPixelHdr *out),
              (src, taps, n, divisor, offset, alpha, out))
LANE_VARIANTS(DownRows,
              (const TPixelHdr *const *rows, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
               TPixelHdr *out),
              (rows, taps, n, divisor, offset, alpha, out))
LANE_VARIANTS(WeighRows, (const TPixelHdr *const *rows, TTaps taps, int n, float divisor, TPixelHdr *out),
              (rows, taps, n, divisor, out))

// The resampled row, one instruction set each: its source pixels are
// gathered one by one into the vectors, which the generic vector code
// would do through memory. Tap k of output i sits at k * n + i.
void GatherOne(const TPixelHdr *src, const TGatherTaps &taps, size_t n, size_t i, TPixelHdr *out)
{
    // Source pixel x begins at base + 4 * x.
    const float *base = &src->Blue;
    __m128 acc = _mm_setzero_ps();
    // Taps are stored tap-major: with n = 100 and i = 3, t visits 3, 103, 203 and so on.
    for (size_t k = 0, t = i; k < size_t(taps.Count); ++k, t += n) {
        const __m128 w = _mm_set1_ps(taps.W[t]);
        // A padded tap's product is dropped, not added: 0 x inf is NaN.
        const __m128 product =
            _mm_and_ps(_mm_mul_ps(w, _mm_loadu_ps(base + 4 * size_t(taps.X[t]))), _mm_cmpneq_ps(w, _mm_setzero_ps()));
        acc = _mm_add_ps(acc, product);
    }
    // Each output has its own divisor, which divides all four lanes, alpha included.
    const __m128 r = _mm_div_ps(acc, _mm_set1_ps(taps.Divisor[i]));
    // Clamps all four lanes to 0..1, alpha included, and stores them unaligned.
    _mm_storeu_ps(&out[i].Blue, _mm_max_ps(_mm_min_ps(r, _mm_set1_ps(1.0f)), _mm_setzero_ps()));
}

void GatherRow128(const TPixelHdr *src, const TGatherTaps &taps, int n, TPixelHdr *out)
{
    // The baseline path processes one output at a time.
    for (size_t i = 0; i < size_t(n); ++i)
        GatherOne(src, taps, size_t(n), i, out);
}

__attribute__((target("avx2"))) void GatherRow256(const TPixelHdr *src, const TGatherTaps &taps, int n, TPixelHdr *out)
{
    const float *base = &src->Blue;
    const size_t m = size_t(n);
    // Broadcasts float 0 to lanes 0..3 and float 1 to lanes 4..7, one value per pixel.
    const __m256i spread = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
    const __m256 zero = _mm256_setzero_ps(), one = _mm256_set1_ps(1.0f);
    size_t i = 0;
    // Outputs i and i + 1 have tap k at t and t + 1, so two adjacent weights and divisors serve
    // both outputs.
    for (; i + 2 <= m; i += 2) {
        __m256 acc = zero;
        for (size_t k = 0, t = i; k < size_t(taps.Count); ++k, t += m) {
            const int32_t *x = taps.X + t;
            // Each half of the vector holds one gathered source pixel, x[0] for output i and x[1]
            // for output i + 1.
            __m256 v = _mm256_castps128_ps256(_mm_loadu_ps(base + 4 * size_t(x[0])));
            v = _mm256_insertf128_ps(v, _mm_loadu_ps(base + 4 * size_t(x[1])), 1);
            // The 64-bit load brings in W[t] and W[t + 1], and the permute spreads them across the
            // two pixels.
            const __m256 w = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(
                                                          reinterpret_cast<const __m128i *>(taps.W + t)))),
                                                      spread);
            acc = _mm256_add_ps(acc, _mm256_and_ps(_mm256_mul_ps(w, v), _mm256_cmp_ps(w, zero, _CMP_NEQ_OQ)));
        }
        // The divisors for outputs i and i + 1 are spread across the two halves in the same way.
        const __m256 d = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_castsi128_ps(_mm_loadl_epi64(
                                                      reinterpret_cast<const __m128i *>(taps.Divisor + i)))),
                                                  spread);
        const __m256 r = _mm256_div_ps(acc, d);
        _mm256_storeu_ps(&out[i].Blue, _mm256_max_ps(_mm256_min_ps(r, one), zero));
    }
    // An odd count leaves one output, which is finished by GatherOne.
    for (; i < m; ++i)
        GatherOne(src, taps, m, i, out);
}

__attribute__((target("avx512f"))) void GatherRow512(const TPixelHdr *src, const TGatherTaps &taps, int n,
                                                     TPixelHdr *out)
{
    const float *base = &src->Blue;
    const size_t m = size_t(n);
    // Spreads four consecutive floats across four pixels, one value per pixel.
    const __m512i spread = _mm512_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m512 zero = _mm512_setzero_ps(), one = _mm512_set1_ps(1.0f);
    size_t i = 0;
    // Four outputs per step, with their taps at t..t + 3 of each tap row.
    for (; i + 4 <= m; i += 4) {
        __m512 acc = zero;
        for (size_t k = 0, t = i; k < size_t(taps.Count); ++k, t += m) {
            const int32_t *x = taps.X + t;
            __m512 v = _mm512_castps128_ps512(_mm_loadu_ps(base + 4 * size_t(x[0])));
            v = _mm512_insertf32x4(v, _mm_loadu_ps(base + 4 * size_t(x[1])), 1);
            v = _mm512_insertf32x4(v, _mm_loadu_ps(base + 4 * size_t(x[2])), 2);
            v = _mm512_insertf32x4(v, _mm_loadu_ps(base + 4 * size_t(x[3])), 3);
            const __m512 w = _mm512_permutexvar_ps(spread, _mm512_castps128_ps512(_mm_loadu_ps(taps.W + t)));
            // Lanes whose weight is zero keep acc, so their product is never added.
            acc = _mm512_mask_add_ps(acc, _mm512_cmp_ps_mask(w, zero, _CMP_NEQ_OQ), acc, _mm512_mul_ps(w, v));
        }
        const __m512 d = _mm512_permutexvar_ps(spread, _mm512_castps128_ps512(_mm_loadu_ps(taps.Divisor + i)));
        const __m512 r = _mm512_div_ps(acc, d);
        _mm512_storeu_ps(&out[i].Blue, _mm512_max_ps(_mm512_min_ps(r, one), zero));
    }
    // Up to three outputs remain and are finished one at a time.
    for (; i < m; ++i)
        GatherOne(src, taps, m, i, out);
}
LANE_VARIANTS(OverRows,
              (const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor, float offset,
               const TPixelHdr *alpha, TPixelHdr *out),
              (rows, taps, rowCount, n, divisor, offset, alpha, out))

} // namespace

void LimitVectorSet(TVectorSet set)
{
    // Level reads the limit again on every dispatch, so the new limit applies from the next kernel
    // call on.
    Limit = set;
}

TVectorSet VectorSet()
{
    // Reports the level that dispatch will use, with the limit already applied.
    return Level();
}

void TapsAlongRow(const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out)
{
    // The level is chosen on each call; the default branch covers SSE2 and any other value.
    switch (Level()) {
    case TVectorSet::Avx512: AlongRow512(src, taps, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: AlongRow256(src, taps, n, divisor, offset, alpha, out); break;
    default: AlongRow128(src, taps, n, divisor, offset, alpha, out); break;
    }
}

void TapsDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out)
{
    // Dispatches the same way as TapsAlongRow.
    switch (Level()) {
    case TVectorSet::Avx512: DownRows512(rows, taps, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: DownRows256(rows, taps, n, divisor, offset, alpha, out); break;
    default: DownRows128(rows, taps, n, divisor, offset, alpha, out); break;
    }
}

void TapsOverRows(const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor, float offset,
                  const TPixelHdr *alpha, TPixelHdr *out)
{
    // Dispatches the same way, for two-dimensional kernels given as one tap list per row.
    switch (Level()) {
    case TVectorSet::Avx512: OverRows512(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: OverRows256(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    default: OverRows128(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    }
}

void WeighDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, TPixelHdr *out)
{
    // Dispatches the same way, for the variant with no offset or alpha row.
    switch (Level()) {
    case TVectorSet::Avx512: WeighRows512(rows, taps, n, divisor, out); break;
    case TVectorSet::Avx2: WeighRows256(rows, taps, n, divisor, out); break;
    default: WeighRows128(rows, taps, n, divisor, out); break;
    }
}

void GatherAlongRow(const TPixelHdr *src, const TGatherTaps &taps, int n, TPixelHdr *out)
{
    // Dispatches the same way; the gather variants are written with intrinsics rather than the
    // generic template.
    switch (Level()) {
    case TVectorSet::Avx512: GatherRow512(src, taps, n, out); break;
    case TVectorSet::Avx2: GatherRow256(src, taps, n, out); break;
    default: GatherRow128(src, taps, n, out); break;
    }
}
