// RangeGauss (HdrConv.h) on wide vectors, bit for bit.
//
// RangeGauss rounds the double-precision exponential of a single to a
// single. Here the exponential comes from a polynomial on vectors of
// doubles, accurate to a few dozen units in the last place of a double,
// far below the gap between two singles. Where its value lies so close to
// the middle between two singles that the last bits of the library's
// exponential could decide the rounding (about once in a hundred thousand
// values), and for results below the normal singles, the library's
// exponential is called for that lane instead.
//
// For code built for AVX2 or AVX-512 with -ffp-contract=off only: a fused
// multiply-add would change the bits the margin below was measured for.
#pragma once

#include "filters/HdrConv.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace range_weights {

// Products below this give exponentials whose singles are subnormal or 0:
// those go to the library (and RangeGauss's own cut at -104).
inline constexpr float PolynomialFloor = -87.0f;
// exp(a) = 2^n exp(r), a = n ln 2 + r, |r| <= ln 2 / 2; ln 2 in two parts
// whose first has few enough bits that n x Ln2High is exact for |n| < 2^11.
inline constexpr double Log2E = 1.4426950408889634;
inline constexpr double Ln2High = 0.6931471803691238;
inline constexpr double Ln2Low = 1.9082149292705877e-10;
// Adding 1.5 x 2^52 rounds to an integer, which then sits in the last bits
// of the sum's mantissa.
inline constexpr double Shifter = 6755399441055744.0;
inline constexpr int64_t ShifterBits = 0x4338000000000000;
// Taylor coefficients 1 / j! for j = 0 .. 12: the first term left out is
// below 2^-53 relative for |r| <= ln 2 / 2.
inline constexpr double Taylor[13] = {1.0,
                                      1.0,
                                      5.00000000000000000000e-01,
                                      1.66666666666666666667e-01,
                                      4.16666666666666666667e-02,
                                      8.33333333333333333333e-03,
                                      1.38888888888888888889e-03,
                                      1.98412698412698412698e-04,
                                      2.48015873015873015873e-05,
                                      2.75573192239858906526e-06,
                                      2.75573192239858906526e-07,
                                      2.50521083854417187751e-08,
                                      2.08767569878680989792e-09};
// Rounding to a single looks at the low 29 bits of a double's mantissa;
// 2^28 there is the middle between two singles. Closer than Margin units
// to it, the library decides.
inline constexpr int64_t LowMask = (int64_t(1) << 29) - 1;
inline constexpr int64_t Middle = int64_t(1) << 28;
inline constexpr int64_t Margin = 1024;

// N singles, and the halves of N / 2 lanes that the doubles are computed
// in: vectors wider than the machine's would be split lane by lane.
template <int N> struct TLanes {
    typedef float F __attribute__((vector_size(4 * N)));
    typedef int32_t M __attribute__((vector_size(4 * N)));
    typedef float HalfF __attribute__((vector_size(2 * N)));
    typedef int32_t HalfM __attribute__((vector_size(2 * N)));
    typedef double D __attribute__((vector_size(4 * N)));
    typedef int64_t I __attribute__((vector_size(4 * N)));
};

// exp of the singles a as doubles, rounded to singles; near marks lanes
// whose double lies within Margin of the middle between two singles.
template <int N>
inline __attribute__((always_inline)) void HalfExp(const typename TLanes<N>::HalfF &a, typename TLanes<N>::HalfF &out,
                                                   typename TLanes<N>::HalfM &near)
{
    using D = typename TLanes<N>::D;
    const D d = __builtin_convertvector(a, D);
    const D shifter = D{} + Shifter;
    const D nBig = d * Log2E + shifter;
    const D n = nBig - shifter;
    const D r = (d - n * Ln2High) - n * Ln2Low;
    // Estrin's scheme: a short chain of dependent operations.
    const D r2 = r * r, r4 = r2 * r2, r8 = r4 * r4;
    D pair[6];
    for (int j = 0; j < 6; ++j)
        pair[j] = Taylor[2 * j] + Taylor[2 * j + 1] * r;
    const D low = (pair[0] + r2 * pair[1]) + r4 * (pair[2] + r2 * pair[3]);
    const D high = (pair[4] + r2 * pair[5]) + r4 * Taylor[12];
    const D p = low + r8 * high;
    // Unsigned: lanes the library redoes (a out of range, NaN) may wrap.
    typedef uint64_t U __attribute__((vector_size(4 * N)));
    U bits, e;
    __builtin_memcpy(&bits, &p, sizeof bits);
    __builtin_memcpy(&e, &nBig, sizeof e);
    bits += (e - uint64_t(ShifterBits)) << 52;
    // The low bits fit 32-bit lanes, whose comparisons stay on vectors.
    const typename TLanes<N>::HalfM off =
        __builtin_convertvector(bits & uint64_t(LowMask), typename TLanes<N>::HalfM) - int32_t(Middle);
    near = (off < int32_t(Margin)) & (off > -int32_t(Margin));
    D scaled;
    __builtin_memcpy(&scaled, &bits, sizeof scaled);
    out = __builtin_convertvector(scaled, typename TLanes<N>::HalfF);
}

} // namespace range_weights

// Lanes whose mask is set take the library's result.
inline __attribute__((noinline, cold)) void RangeGaussFix(const float *x, const int32_t *bad, int count, int k,
                                                          float *out)
{
    for (int l = 0; l < count; ++l)
        if (bad[l])
            out[l] = RangeGauss(x[l], k);
}

namespace range_weights {

// Lanes First .. First + sizeof...(L) - 1 of w.
template <size_t First, class W, class H, size_t... L>
inline __attribute__((always_inline)) void TakeLanes(const W &w, H &out, std::index_sequence<L...>)
{
    out = __builtin_shufflevector(w, w, (First + L)...);
}

// The halves a and b as one vector.
template <class H, class W, size_t... L>
inline __attribute__((always_inline)) void JoinHalves(const H &a, const H &b, W &out, std::index_sequence<L...>)
{
    out = __builtin_shufflevector(a, b, L...);
}

} // namespace range_weights

// out[l] = RangeGauss(x[l], k) on each of the N lanes.
template <int N>
inline __attribute__((always_inline)) void RangeGaussLanes(const typename range_weights::TLanes<N>::F &x, int k,
                                                           typename range_weights::TLanes<N>::F &out)
{
    using namespace range_weights;
    using F = typename TLanes<N>::F;
    using M = typename TLanes<N>::M;
    using HalfF = typename TLanes<N>::HalfF;
    using HalfM = typename TLanes<N>::HalfM;
    const F a = -float(k) * x * x;
    HalfF low, high, expLow, expHigh;
    HalfM nearLow, nearHigh;
    TakeLanes<0>(a, low, std::make_index_sequence<N / 2>());
    TakeLanes<N / 2>(a, high, std::make_index_sequence<N / 2>());
    HalfExp<N>(low, expLow, nearLow);
    HalfExp<N>(high, expHigh, nearHigh);
    F result;
    M near;
    JoinHalves(expLow, expHigh, result, std::make_index_sequence<N>());
    JoinHalves(nearLow, nearHigh, near, std::make_index_sequence<N>());
    const F zero = F{}, one = F{} + 1.0f;
    const M tiny = a < -104.0f;
    result = tiny ? zero : result;
    const M inRange = a >= PolynomialFloor;
    const M bad = (~inRange & ~tiny) | near;
    // Any lane at all: the mask's bytes folded into one word.
    uint64_t words[N / 2], any = 0;
    __builtin_memcpy(words, &bad, sizeof words);
    for (uint64_t w : words)
        any |= w;
    if (any != 0) {
        float xs[N], rs[N];
        int32_t bs[N];
        __builtin_memcpy(xs, &x, sizeof xs);
        __builtin_memcpy(rs, &result, sizeof rs);
        __builtin_memcpy(bs, &bad, sizeof bs);
        RangeGaussFix(xs, bs, N, k, rs);
        __builtin_memcpy(&result, rs, sizeof rs);
    }
    out = x == zero ? one : result;
}
