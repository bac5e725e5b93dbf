#include "filters/ConvKernels.h"

#include <algorithm>
#include <cstdint>

namespace {

// N floats: N / 4 whole pixels. Helpers take vectors by reference, so no
// vector crosses a call between code built for different instruction sets.
template <int N> struct TWide {
    typedef float Lanes __attribute__((vector_size(4 * N)));
    typedef int32_t Mask __attribute__((vector_size(4 * N)));
    static constexpr int Pixels = N / 4;
};

#define LANE_INLINE inline __attribute__((always_inline))

template <class V> LANE_INLINE void Load(V &v, const TPixelHdr *p)
{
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
    const V one = V{} + 1.0f, zero = V{};
    V r = sum / divisor + offset;
    r = r < one ? r : one;
    r = r > zero ? r : zero;
    // Alpha lanes from alpha[], by bits: a select with a constant mask
    // would be assembled lane by lane.
    M isAlpha;
    for (int l = 0; l < N; ++l)
        isAlpha[l] = l % 4 == 3 ? -1 : 0;
    M a, bits;
    __builtin_memcpy(&a, alpha, sizeof a);
    __builtin_memcpy(&bits, &r, sizeof bits);
    bits = (a & isAlpha) | (bits & ~isAlpha);
    __builtin_memcpy(static_cast<void *>(out), &bits, sizeof bits);
}

// Pixels [i, n) one at a time, four lanes each.
template <class Sum>
LANE_INLINE void FinishSingles(int i, int n, float divisor, float offset, const TPixelHdr *alpha, TPixelHdr *out,
                               Sum &&sum)
{
    for (; i < n; ++i) {
        typename TWide<4>::Lanes s{};
        sum(s, i);
        Finish<4>(s, divisor, offset, alpha + i, out + i);
    }
}

template <int N>
LANE_INLINE void AlongRow(const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                          TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels;
    const float *w = taps.W;
    int i = 0;
    // Four vectors at a time: four independent chains keep the adder busy.
    for (; i + 4 * P <= n; i += 4 * P) {
        V a0{}, a1{}, a2{}, a3{};
        for (int k = 0; k < taps.Count; ++k) {
            const float wk = w[k];
            const TPixelHdr *s = src + i + k;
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
        Finish<N>(a0, divisor, offset, alpha + i, out + i);
        Finish<N>(a1, divisor, offset, alpha + i + P, out + i + P);
        Finish<N>(a2, divisor, offset, alpha + i + 2 * P, out + i + 2 * P);
        Finish<N>(a3, divisor, offset, alpha + i + 3 * P, out + i + 3 * P);
    }
    FinishSingles(i, n, divisor, offset, alpha, out, [&](typename TWide<4>::Lanes &s, int q) {
        for (int k = 0; k < taps.Count; ++k) {
            typename TWide<4>::Lanes v;
            Load(v, src + q + k);
            s += w[k] * v;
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

template <int N>
LANE_INLINE void OverRows(const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor,
                          float offset, const TPixelHdr *alpha, TPixelHdr *out)
{
    using V = typename TWide<N>::Lanes;
    constexpr int P = TWide<N>::Pixels;
    int i = 0;
    for (; i + 4 * P <= n; i += 4 * P) {
        V a0{}, a1{}, a2{}, a3{};
        for (int j = 0; j < rowCount; ++j) {
            const float *w = taps[j].W;
            const TPixelHdr *row = rows[j] + i;
            for (int k = 0; k < taps[j].Count; ++k) {
                const float wk = w[k];
                const TPixelHdr *s = row + k;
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
        }
        Finish<N>(a0, divisor, offset, alpha + i, out + i);
        Finish<N>(a1, divisor, offset, alpha + i + P, out + i + P);
        Finish<N>(a2, divisor, offset, alpha + i + 2 * P, out + i + 2 * P);
        Finish<N>(a3, divisor, offset, alpha + i + 3 * P, out + i + 3 * P);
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

TVectorSet Supported()
{
    static const TVectorSet set = __builtin_cpu_supports("avx512f") ? TVectorSet::Avx512
                                  : __builtin_cpu_supports("avx2")  ? TVectorSet::Avx2
                                                                    : TVectorSet::Sse2;
    return set;
}

TVectorSet Limit = TVectorSet::Avx512;

TVectorSet Level()
{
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
LANE_VARIANTS(OverRows,
              (const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor, float offset,
               const TPixelHdr *alpha, TPixelHdr *out),
              (rows, taps, rowCount, n, divisor, offset, alpha, out))

} // namespace

void LimitVectorSet(TVectorSet set)
{
    Limit = set;
}

TVectorSet VectorSet()
{
    return Level();
}

void TapsAlongRow(const TPixelHdr *src, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out)
{
    switch (Level()) {
    case TVectorSet::Avx512: AlongRow512(src, taps, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: AlongRow256(src, taps, n, divisor, offset, alpha, out); break;
    default: AlongRow128(src, taps, n, divisor, offset, alpha, out); break;
    }
}

void TapsDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, float offset, const TPixelHdr *alpha,
                  TPixelHdr *out)
{
    switch (Level()) {
    case TVectorSet::Avx512: DownRows512(rows, taps, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: DownRows256(rows, taps, n, divisor, offset, alpha, out); break;
    default: DownRows128(rows, taps, n, divisor, offset, alpha, out); break;
    }
}

void TapsOverRows(const TPixelHdr *const *rows, const TTaps *taps, int rowCount, int n, float divisor, float offset,
                  const TPixelHdr *alpha, TPixelHdr *out)
{
    switch (Level()) {
    case TVectorSet::Avx512: OverRows512(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    case TVectorSet::Avx2: OverRows256(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    default: OverRows128(rows, taps, rowCount, n, divisor, offset, alpha, out); break;
    }
}

void WeighDownRows(const TPixelHdr *const *rows, TTaps taps, int n, float divisor, TPixelHdr *out)
{
    switch (Level()) {
    case TVectorSet::Avx512: WeighRows512(rows, taps, n, divisor, out); break;
    case TVectorSet::Avx2: WeighRows256(rows, taps, n, divisor, out); break;
    default: WeighRows128(rows, taps, n, divisor, out); break;
    }
}
