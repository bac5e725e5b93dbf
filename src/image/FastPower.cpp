#include "image/FastPower.h"

#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

using TV4d = double __attribute__((vector_size(32)));
using TV4l = long long __attribute__((vector_size(32)));
using TV4f = float __attribute__((vector_size(16)));
using TV4i = int __attribute__((vector_size(16)));

constexpr double Ln2 = 0.6931471805599453;
// ln 2 split so that n x Ln2Hi is exact for the |n| < 2^11 used here.
constexpr double Ln2Hi = 6.93147180369123816490e-01;
constexpr double Ln2Lo = 1.90821492927058770002e-10;
constexpr double InvLn2 = 1.4426950408889634;
constexpr double Sqrt2 = 1.4142135623730951;
// Adding this rounds a double below 2^51 to an integer (ties to even) and
// leaves that integer in the low bits of the sum.
constexpr double RoundingShift = 0x1.8p52;
constexpr long long RoundingShiftBits = 0x4338000000000000ll;
// Powers whose exponent t = e ln x lies beyond this stay in the normal
// double range; larger ones go to the scalar formula.
constexpr double MaxArgument = 700;

// The bound around the approximation that holds the library's result:
// (|t| + 4) x 2^-49 relative. It covers the library's own error (at most
// one unit in the last place of log and of exp), the error that log's
// rounding makes in t (|t| x 2^-52), and the polynomials' (below 2^-51);
// the margin of 2 to 4 times over these makes the arithmetic of the bound
// itself negligible.
constexpr double BoundPerUnit = 0x1p-49;

// Each step below runs over N pixels side by side: the polynomials are
// long chains of dependent operations, and N independent chains keep the
// arithmetic units busy. The helpers take and give their vectors by
// reference and are always inlined: the vector's calling convention differs
// between the AVX2 clone and the baseline, so no call may pass one by value.
#define FOR_LANES _Pragma("GCC unroll 8") for (int j = 0; j < N; ++j)

// ln x for lanes holding normal positive floats (bits), else garbage:
// x = m 2^k with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| < 0.172, as a series to s^19.
template <int N> [[gnu::always_inline]] inline void LogOfNormal(const TV4i (&bits)[N], TV4d (&result)[N])
{
    TV4d s[N], z[N], k[N], p[N];
    FOR_LANES
    {
        const TV4i exponent = (bits[j] >> 23) & 0xFF;
        const TV4i mantissaBits = (bits[j] & 0x7FFFFF) | 0x3F800000;
        TV4f mantissa;
        std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
        TV4d m = __builtin_convertvector(mantissa, TV4d);
        k[j] = __builtin_convertvector(exponent - 127, TV4d);
        const TV4l big = m > Sqrt2;
        m = big ? m * 0.5 : m;
        k[j] = big ? k[j] + 1.0 : k[j];
        s[j] = (m - 1.0) / (m + 1.0);
        z[j] = s[j] * s[j];
        p[j] = z[j] * (1.0 / 19) + 1.0 / 17;
    }
    for (const double c : {1.0 / 15, 1.0 / 13, 1.0 / 11, 1.0 / 9, 1.0 / 7, 1.0 / 5, 1.0 / 3, 1.0})
        FOR_LANES p[j] = p[j] * z[j] + c;
    FOR_LANES result[j] = k[j] * Ln2 + (s[j] + s[j]) * p[j];
}

// exp t for |t| <= MaxArgument: t = n ln 2 + r, |r| <= ln 2 / 2, exp r as
// its Taylor series to r^13 / 13!.
template <int N> [[gnu::always_inline]] inline void ExpInRange(const TV4d (&t)[N], TV4d (&result)[N])
{
    static constexpr double inverseFactorials[] = {1.0 / 6227020800.0,
                                                   1.0 / 479001600.0,
                                                   1.0 / 39916800.0,
                                                   1.0 / 3628800.0,
                                                   1.0 / 362880.0,
                                                   1.0 / 40320.0,
                                                   1.0 / 5040.0,
                                                   1.0 / 720.0,
                                                   1.0 / 120.0,
                                                   1.0 / 24.0,
                                                   1.0 / 6.0,
                                                   1.0 / 2.0,
                                                   1.0,
                                                   1.0};
    TV4d r[N], p[N];
    TV4l scaleBits[N];
    FOR_LANES
    {
        const TV4d shifted = t[j] * InvLn2 + RoundingShift;
        const TV4d n = shifted - RoundingShift;
        TV4l nBits;
        std::memcpy(&nBits, &shifted, sizeof nBits);
        scaleBits[j] = (nBits - RoundingShiftBits + 1023) << 52;
        r[j] = (t[j] - n * Ln2Hi) - n * Ln2Lo;
        p[j] = r[j] * inverseFactorials[0] + inverseFactorials[1];
    }
    for (size_t i = 2; i < std::size(inverseFactorials); ++i)
        FOR_LANES p[j] = p[j] * r[j] + inverseFactorials[i];
    FOR_LANES
    {
        TV4d scale;
        std::memcpy(&scale, &scaleBits[j], sizeof scale);
        result[j] = p[j] * scale;
    }
}

// The power of every lane of x[j] by the lane's exponent e[j]: out[j] holds
// the result in the lanes marked in done[j] (the rest need the scalar
// formula).
template <int N>
[[gnu::always_inline]] inline void PowerLanes(const TV4f (&x)[N], const TV4d (&e)[N], const TV4i (&eIsOne)[N],
                                              TV4f (&out)[N], TV4i (&done)[N])
{
    TV4i bits[N], inRange[N];
    TV4d t[N], y[N];
    FOR_LANES std::memcpy(&bits[j], &x[j], sizeof bits[j]);
    LogOfNormal(bits, t);
    FOR_LANES
    {
        const TV4i exponent = (bits[j] >> 23) & 0xFF;
        // Positive normal floats (the sign bit clear: bits > 0).
        const TV4i normal = (bits[j] > 0) & (exponent > 0) & (exponent < 255);
        t[j] *= e[j];
        const TV4l wide = (__builtin_convertvector(normal, TV4l) != 0) & (t[j] <= MaxArgument) & (t[j] >= -MaxArgument);
        inRange[j] = __builtin_convertvector(wide, TV4i) != 0;
        t[j] = wide ? t[j] : 0.0;
    }
    ExpInRange(t, y);
    FOR_LANES
    {
        const TV4d bound = y[j] * ((t[j] < 0 ? -t[j] : t[j]) + 4.0) * BoundPerUnit;
        const TV4f low = __builtin_convertvector(y[j] - bound, TV4f);
        const TV4f high = __builtin_convertvector(y[j] + bound, TV4f);
        const TV4i sure = inRange[j] & (low == high);
        // The formula's own first steps: x <= 0 gives 0 and e = 1 gives x
        // (NaN included), before any logarithm.
        const TV4i nonPositive = x[j] <= 0;
        const TV4f zero{};
        out[j] = nonPositive ? zero : (eIsOne[j] ? x[j] : __builtin_convertvector(y[j], TV4f));
        done[j] = nonPositive | eIsOne[j] | sure;
    }
}

__attribute__((target_clones("avx2", "default"))) void PowerRun(TPixelHdr *pixels, int count, const TV4d &eRGB)
{
    // Four pixels hold twelve colour values: three vectors of four, their
    // exponents cycling through blue, green, red. Alpha stays out.
    const double b = eRGB[0], g = eRGB[1], r = eRGB[2];
    const TV4d e[3] = {{b, g, r, b}, {g, r, b, g}, {r, b, g, r}};
    TV4i eIsOne[3];
    for (int j = 0; j < 3; ++j)
        eIsOne[j] = __builtin_convertvector(e[j] == 1.0, TV4i) != 0;
    constexpr int Quads = 2;
    int i = 0;
    for (; i + 4 * Quads <= count; i += 4 * Quads) {
        TV4f x[3 * Quads], out[3 * Quads];
        TV4i done[3 * Quads];
        TV4d eq[3 * Quads];
        TV4i oneq[3 * Quads];
        for (int q = 0; q < Quads; ++q) {
            TV4f p[4];
            std::memcpy(p, pixels + i + 4 * q, sizeof p);
            x[3 * q] = __builtin_shufflevector(p[0], p[1], 0, 1, 2, 4);
            x[3 * q + 1] = __builtin_shufflevector(p[1], p[2], 1, 2, 4, 5);
            x[3 * q + 2] = __builtin_shufflevector(p[2], p[3], 2, 4, 5, 6);
            for (int j = 0; j < 3; ++j) {
                eq[3 * q + j] = e[j];
                oneq[3 * q + j] = eIsOne[j];
            }
        }
        PowerLanes(x, eq, oneq, out, done);
        TV4i all = done[0];
        for (int j = 1; j < 3 * Quads; ++j)
            all &= done[j];
        if (all[0] & all[1] & all[2] & all[3]) {
            for (int q = 0; q < Quads; ++q) {
                TPixelHdr *px = pixels + i + 4 * q;
                const TV4f *o = out + 3 * q;
                px[0].Blue = o[0][0], px[0].Green = o[0][1], px[0].Red = o[0][2];
                px[1].Blue = o[0][3], px[1].Green = o[1][0], px[1].Red = o[1][1];
                px[2].Blue = o[1][2], px[2].Green = o[1][3], px[2].Red = o[2][0];
                px[3].Blue = o[2][1], px[3].Green = o[2][2], px[3].Red = o[2][3];
            }
            continue;
        }
        // Value k of the block is channel k mod 3 of pixel k / 3.
        for (int k = 0; k < 12 * Quads; ++k) {
            TPixelHdr &px = pixels[i + k / 3];
            float &v = k % 3 == 0 ? px.Blue : (k % 3 == 1 ? px.Green : px.Red);
            v = done[k / 4][k % 4] ? out[k / 4][k % 4] : PowerPositive(v, float(eRGB[k % 3]));
        }
    }
    // The last pixels one at a time, alpha's lane computed and dropped.
    const TV4d single[1] = {{b, g, r, 2.0}};
    const TV4i singleIsOne[1] = {__builtin_convertvector(single[0] == 1.0, TV4i) != 0};
    for (; i < count; ++i) {
        TPixelHdr &px = pixels[i];
        TV4f x[1], out[1];
        TV4i done[1];
        std::memcpy(&x[0], &px, sizeof x[0]);
        PowerLanes(x, single, singleIsOne, out, done);
        px.Blue = done[0][0] ? out[0][0] : PowerPositive(px.Blue, float(b));
        px.Green = done[0][1] ? out[0][1] : PowerPositive(px.Green, float(g));
        px.Red = done[0][2] ? out[0][2] : PowerPositive(px.Red, float(r));
    }
}

#undef FOR_LANES

} // namespace

void PowerPositiveRGB(TPixelHdr *pixels, int count, float eB, float eG, float eR)
{
    const TV4d e{double(eB), double(eG), double(eR), 0.0};
    PowerRun(pixels, count, e);
}
