#include "image/FastPower.h"

#include "filters/ConvKernels.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// W lanes of each kind: doubles for the arithmetic, floats and 32-bit
// integers for the values and their bits, 64-bit integers for masks.
// Integer arithmetic on bits that may be garbage goes through the unsigned
// kinds, which wrap.
template <int W> struct TLanes {
    typedef double D __attribute__((vector_size(8 * W)));
    typedef long long L __attribute__((vector_size(8 * W)));
    typedef unsigned long long UL __attribute__((vector_size(8 * W)));
    typedef float F __attribute__((vector_size(4 * W)));
    typedef int I __attribute__((vector_size(4 * W)));
    typedef unsigned UI __attribute__((vector_size(4 * W)));
};

constexpr double Ln2 = 0.6931471805599453;
// ln 2 split so that n x Ln2Hi is exact for the |n| < 2^11 used here.
constexpr double Ln2Hi = 6.93147180369123816490e-01;
constexpr double Ln2Lo = 1.90821492927058770002e-10;
constexpr double InvLn2 = 1.4426950408889634;
// The bits of the float nearest sqrt(1/2).
constexpr int SqrtHalfBits = 0x3F3504F3;
// Adding this rounds a double below 2^51 to an integer (ties to even) and
// leaves that integer in the low bits of the sum.
constexpr double RoundingShift = 0x1.8p52;
constexpr long long RoundingShiftBits = 0x4338000000000000ll;
// Powers whose exponent t = e ln x lies beyond this stay in the normal
// double range; larger ones go to the scalar formula.
constexpr double MaxArgument = 700;

// The bound around the approximation that holds the library's result,
// relative: |t| x 2^-49 + 2^-47 + (|e| + 1) x 2^-39. The first two cover
// the library's own error (at most one unit in the last place of log and
// of exp), the error that log's rounding makes in t (|t| x 2^-52) and the
// rounding of the arithmetic here; the last one the polynomials: ln m
// below 2^-41 (times e in t) and exp r below 2^-41.4 relative. The margin
// of 2 to 4 times over all of these makes the arithmetic of the bound
// itself negligible. A bound this wide leaves about one value in 10^4 too
// close to the middle between two floats for the scalar formula, far
// cheaper than the longer polynomials a narrower one would need.
constexpr double BoundPerUnit = 0x1p-49;
constexpr double BoundFloor = 0x1p-47;
constexpr double PolynomialBound = 0x1p-39;

// Each step below runs over N vectors side by side: the polynomials are
// long chains of dependent operations, and N independent chains keep the
// arithmetic units busy. The helpers take and give their vectors by
// reference and are always inlined: the vector's calling convention differs
// between the instruction sets, so no call may pass one by value.
#define FOR_LANES _Pragma("GCC unroll 12") for (int j = 0; j < N; ++j)

// ln x for lanes holding normal positive floats (bits), else garbage:
// x = m 2^k with m in [sqrt(1/2), sqrt(2)) (as floats), ln m = 2 atanh(s) with
// s = (m - 1) / (m + 1), |s| < 0.172, as a series to s^13.
template <int W, int N>
[[gnu::always_inline]] inline void LogOfNormal(const typename TLanes<W>::I (&bits)[N],
                                               typename TLanes<W>::D (&result)[N])
{
    using D = typename TLanes<W>::D;
    using F = typename TLanes<W>::F;
    using I = typename TLanes<W>::I;
    using UI = typename TLanes<W>::UI;
    D s[N], z[N], k[N], p[N];
    FOR_LANES
    {
        // k counts from the bits of the float nearest sqrt(1/2), so that the
        // rest of the bits, less k in the exponent field, is m.
        const I exponent = I(UI(bits[j]) - SqrtHalfBits) >> 23;
        const I mantissaBits = I(UI(bits[j]) - (UI(exponent) << 23));
        F mantissa;
        std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
        const D m = __builtin_convertvector(mantissa, D);
        k[j] = __builtin_convertvector(exponent, D);
        s[j] = (m - 1.0) / (m + 1.0);
        z[j] = s[j] * s[j];
        p[j] = z[j] * (1.0 / 13) + 1.0 / 11;
    }
    for (const double c : {1.0 / 9, 1.0 / 7, 1.0 / 5, 1.0 / 3, 1.0})
        FOR_LANES p[j] = p[j] * z[j] + c;
    FOR_LANES result[j] = k[j] * Ln2 + (s[j] + s[j]) * p[j];
}

// exp t for |t| <= MaxArgument: t = n ln 2 + r, |r| <= ln 2 / 2, exp r as
// its Taylor series to r^10 / 10!.
template <int W, int N>
[[gnu::always_inline]] inline void ExpInRange(const typename TLanes<W>::D (&t)[N], typename TLanes<W>::D (&result)[N])
{
    using D = typename TLanes<W>::D;
    using UL = typename TLanes<W>::UL;
    static constexpr double inverseFactorials[] = {
        1.0 / 3628800.0, 1.0 / 362880.0, 1.0 / 40320.0, 1.0 / 5040.0, 1.0 / 720.0, 1.0 / 120.0,
        1.0 / 24.0,      1.0 / 6.0,      1.0 / 2.0,     1.0,          1.0};
    D r[N], p[N];
    UL scaleBits[N];
    FOR_LANES
    {
        const D shifted = t[j] * InvLn2 + RoundingShift;
        const D n = shifted - RoundingShift;
        UL nBits;
        std::memcpy(&nBits, &shifted, sizeof nBits);
        scaleBits[j] = (nBits - RoundingShiftBits + 1023) << 52;
        r[j] = (t[j] - n * Ln2Hi) - n * Ln2Lo;
        p[j] = r[j] * inverseFactorials[0] + inverseFactorials[1];
    }
    for (size_t i = 2; i < sizeof inverseFactorials / sizeof inverseFactorials[0]; ++i)
        FOR_LANES p[j] = p[j] * r[j] + inverseFactorials[i];
    FOR_LANES
    {
        D scale;
        std::memcpy(&scale, &scaleBits[j], sizeof scale);
        result[j] = p[j] * scale;
    }
}

// The exponents of the lanes and what follows from them.
template <int W> struct TExponents {
    typename TLanes<W>::D E;     // the exponent
    typename TLanes<W>::D Slack; // the bound's part that does not grow with t
    typename TLanes<W>::I IsOne; // the formula gives x itself
};

template <int W> [[gnu::always_inline]] inline TExponents<W> MakeExponents(const float (&e)[W])
{
    TExponents<W> r;
    for (int i = 0; i < W; ++i) {
        const double d = e[i];
        r.E[i] = d;
        r.Slack[i] = BoundFloor + ((d < 0 ? -d : d) + 1) * PolynomialBound;
        r.IsOne[i] = d == 1 ? -1 : 0;
    }
    return r;
}

// The power of every lane of x[j] by its exponent: out[j] holds the result
// in the lanes marked in done[j] (the rest need the scalar formula).
template <int W, int N>
[[gnu::always_inline]] inline void PowerLanes(const typename TLanes<W>::F (&x)[N], const TExponents<W> (&e)[N],
                                              typename TLanes<W>::F (&out)[N], typename TLanes<W>::I (&done)[N])
{
    using D = typename TLanes<W>::D;
    using F = typename TLanes<W>::F;
    using I = typename TLanes<W>::I;
    I bits[N];
    D t[N], y[N];
    FOR_LANES std::memcpy(&bits[j], &x[j], sizeof bits[j]);
    LogOfNormal<W, N>(bits, t);
    // Lanes that are no positive normal float or whose t is out of range
    // carry garbage through the exponential and are not taken.
    FOR_LANES t[j] *= e[j].E;
    ExpInRange<W, N>(t, y);
    FOR_LANES
    {
        // Positive normal floats: from the smallest normal's bits to the
        // largest finite's (the sign bit set makes the bits negative).
        const I normal = (bits[j] > 0x007FFFFF) & (bits[j] < 0x7F800000);
        const D size = t[j] < 0 ? -t[j] : t[j];
        const I inRange = normal & __builtin_convertvector(size <= MaxArgument, I);
        const D bound = y[j] * (size * BoundPerUnit + e[j].Slack);
        const F low = __builtin_convertvector(y[j] - bound, F);
        const F high = __builtin_convertvector(y[j] + bound, F);
        const I sure = inRange & (low == high);
        // The formula's own first steps: x <= 0 gives 0 and e = 1 gives x
        // (NaN included), before any logarithm.
        const I nonPositive = x[j] <= 0;
        const F zero{};
        out[j] = nonPositive ? zero : (e[j].IsOne ? x[j] : __builtin_convertvector(y[j], F));
        done[j] = nonPositive | e[j].IsOne | sure;
    }
}

// What is done to each colour value v: Plain takes PowerPositive(v, e)
// capped at the largest float (NaN passing through); Capped takes
// min(PowerPositive(k (v + shift), e), 1) for an e > 0, where every v >= 1
// gives 1 without a power (the power is at least 1 there).
enum class TCurve { Plain, Capped };

struct TExposure {
    float Shift, K;
};

inline float Exposed(float v, TExposure x)
{
    return x.K * (x.Shift != 0 ? v + x.Shift : v);
}

constexpr float Largest = std::numeric_limits<float>::max();

template <TCurve C> float ScalarCurve(float v, float e)
{
    const float p = PowerPositive(v, e);
    if constexpr (C == TCurve::Capped)
        return p > 1 ? 1.0f : p;
    return p > Largest ? Largest : p;
}

// Colour values of W pixels as three vectors and back, alpha left out and
// put back from the pixels' own (p, as loaded). Value i of the three is
// channel i mod 3 of pixel i / 3.
template <int W> struct TDeinterleave;

template <> struct TDeinterleave<4> {
    using F = TLanes<4>::F;
    [[gnu::always_inline]] static void Split(const F (&p)[4], F &x0, F &x1, F &x2)
    {
        x0 = __builtin_shufflevector(p[0], p[1], 0, 1, 2, 4);
        x1 = __builtin_shufflevector(p[1], p[2], 1, 2, 4, 5);
        x2 = __builtin_shufflevector(p[2], p[3], 2, 4, 5, 6);
    }
    [[gnu::always_inline]] static void Join(const F &o0, const F &o1, const F &o2, F (&p)[4])
    {
        p[0] = __builtin_shufflevector(o0, p[0], 0, 1, 2, 7);
        p[1] = __builtin_shufflevector(__builtin_shufflevector(o0, o1, 3, 4, 5, 5), p[1], 0, 1, 2, 7);
        p[2] = __builtin_shufflevector(__builtin_shufflevector(o1, o2, 2, 3, 4, 4), p[2], 0, 1, 2, 7);
        p[3] = __builtin_shufflevector(o2, p[3], 1, 2, 3, 7);
    }
};

template <> struct TDeinterleave<8> {
    using F = TLanes<8>::F;
    [[gnu::always_inline]] static void Split(const F (&p)[4], F &x0, F &x1, F &x2)
    {
        x0 = __builtin_shufflevector(p[0], p[1], 0, 1, 2, 4, 5, 6, 8, 9);
        x1 = __builtin_shufflevector(p[1], p[2], 2, 4, 5, 6, 8, 9, 10, 12);
        x2 = __builtin_shufflevector(p[2], p[3], 5, 6, 8, 9, 10, 12, 13, 14);
    }
    [[gnu::always_inline]] static void Join(const F &o0, const F &o1, const F &o2, F (&p)[4])
    {
        p[0] = __builtin_shufflevector(o0, p[0], 0, 1, 2, 11, 3, 4, 5, 15);
        p[1] = __builtin_shufflevector(__builtin_shufflevector(o0, o1, 6, 7, 8, 8, 9, 10, 11, 11), p[1], 0, 1, 2, 11, 4,
                                       5, 6, 15);
        p[2] = __builtin_shufflevector(__builtin_shufflevector(o1, o2, 4, 5, 6, 6, 7, 8, 9, 9), p[2], 0, 1, 2, 11, 4, 5,
                                       6, 15);
        p[3] = __builtin_shufflevector(o2, p[3], 2, 3, 4, 11, 5, 6, 7, 15);
    }
};

template <int W> [[gnu::always_inline]] inline bool AllLanes(const typename TLanes<W>::I &m)
{
    uint64_t halves[W / 2];
    std::memcpy(halves, &m, sizeof halves);
    uint64_t all = halves[0];
    for (int l = 1; l < W / 2; ++l)
        all &= halves[l];
    return all == ~uint64_t(0);
}

// The curve over a run of pixels, W pixels a block and four blocks a step;
// the last pixels one at a time in four lanes, alpha's computed and
// dropped. e holds the exponents of blue, green and red.
template <int W, TCurve C>
[[gnu::always_inline]] inline void Run(TPixelHdr *pixels, int count, const float (&e)[3], TExposure x)
{
    using F = typename TLanes<W>::F;
    using I = typename TLanes<W>::I;
    constexpr int Blocks = 4, N = 3 * Blocks;
    // Vector j of a block holds the values W j .. W j + W - 1.
    TExponents<W> es[N];
    for (int j = 0; j < 3; ++j) {
        float lanes[W];
        for (int l = 0; l < W; ++l)
            lanes[l] = e[(W * j + l) % 3];
        for (int b = 0; b < Blocks; ++b)
            es[3 * b + j] = MakeExponents<W>(lanes);
    }
    const F one = F{} + 1.0f, shift = F{} + x.Shift, k = F{} + x.K, largest = F{} + Largest;
    const bool lift = x.Shift != 0;
    int i = 0;
    for (; i + W * Blocks <= count; i += W * Blocks) {
        F p[Blocks][4], v[N], out[N];
        I done[N], trivial = I{} - 1;
        // A vector at a time, in and out: a whole block copied at once goes
        // through the stack, and reading its vectors back stalls.
        for (int b = 0; b < Blocks; ++b) {
            for (int q = 0; q < 4; ++q)
                std::memcpy(&p[b][q], reinterpret_cast<const float *>(pixels + i + W * b) + W * q, sizeof p[b][q]);
            TDeinterleave<W>::Split(p[b], v[3 * b], v[3 * b + 1], v[3 * b + 2]);
        }
        for (int j = 0; j < N; ++j) {
            if constexpr (C == TCurve::Capped) {
                v[j] = k * (lift ? v[j] + shift : v[j]);
                trivial &= (v[j] >= one) | (v[j] <= 0);
            } else {
                trivial &= (v[j] <= 0) | es[j].IsOne;
            }
        }
        if (AllLanes<W>(trivial)) {
            // Only zeros, ones and unchanged values: no power to take.
            for (int j = 0; j < N; ++j) {
                out[j] = v[j] <= 0 ? F{} : (C == TCurve::Capped ? one : v[j]);
                done[j] = I{} - 1;
            }
        } else {
            PowerLanes<W, N>(v, es, out, done);
            if constexpr (C == TCurve::Capped)
                for (int j = 0; j < N; ++j) {
                    const I capped = v[j] >= one;
                    out[j] = capped ? one : out[j];
                    done[j] |= capped;
                }
        }
        if constexpr (C == TCurve::Plain)
            for (int j = 0; j < N; ++j)
                out[j] = out[j] > largest ? largest : out[j];
        I all = done[0];
        for (int j = 1; j < N; ++j)
            all &= done[j];
        if (!AllLanes<W>(all))
            for (int j = 0; j < N; ++j)
                for (int l = 0; l < W; ++l)
                    if (!done[j][l])
                        out[j][l] = ScalarCurve<C>(v[j][l], e[(W * j + l) % 3]);
        for (int b = 0; b < Blocks; ++b) {
            TDeinterleave<W>::Join(out[3 * b], out[3 * b + 1], out[3 * b + 2], p[b]);
            for (int q = 0; q < 4; ++q)
                std::memcpy(reinterpret_cast<float *>(pixels + i + W * b) + W * q, &p[b][q], sizeof p[b][q]);
        }
    }
    using F4 = typename TLanes<4>::F;
    using I4 = typename TLanes<4>::I;
    const float single[4] = {e[0], e[1], e[2], 2.0f};
    const TExponents<4> es4[1] = {MakeExponents<4>(single)};
    for (; i < count; ++i) {
        TPixelHdr &px = pixels[i];
        F4 v[1], out[1];
        I4 done[1];
        std::memcpy(&v[0], &px, sizeof v[0]);
        if constexpr (C == TCurve::Capped)
            for (int l = 0; l < 3; ++l)
                v[0][l] = Exposed(v[0][l], x);
        PowerLanes<4, 1>(v, es4, out, done);
        float *channel[3] = {&px.Blue, &px.Green, &px.Red};
        for (int l = 0; l < 3; ++l) {
            if (C == TCurve::Capped && v[0][l] >= 1)
                *channel[l] = 1;
            else if (!done[0][l])
                *channel[l] = ScalarCurve<C>(v[0][l], e[l]);
            else
                *channel[l] = C == TCurve::Plain && out[0][l] > Largest ? Largest : out[0][l];
        }
    }
}

#undef FOR_LANES

// One entry point per instruction set: eight lanes of doubles on AVX-512,
// four elsewhere. The arithmetic may fuse products and sums where the
// processor can: the bound holds either way.
template <TCurve C>
__attribute__((target("avx512f,avx512vl,fma"))) void Run512(TPixelHdr *p, int n, const float (&e)[3], TExposure x)
{
    Run<8, C>(p, n, e, x);
}

template <TCurve C>
__attribute__((target("avx2,fma"))) void Run256(TPixelHdr *p, int n, const float (&e)[3], TExposure x)
{
    Run<4, C>(p, n, e, x);
}

template <TCurve C> void Run128(TPixelHdr *p, int n, const float (&e)[3], TExposure x)
{
    Run<4, C>(p, n, e, x);
}

template <TCurve C> void Dispatch(TPixelHdr *p, int n, const float (&e)[3], TExposure x)
{
    static const bool fma = __builtin_cpu_supports("fma");
    switch (fma ? VectorSet() : TVectorSet::Sse2) {
    case TVectorSet::Avx512: Run512<C>(p, n, e, x); break;
    case TVectorSet::Avx2: Run256<C>(p, n, e, x); break;
    default: Run128<C>(p, n, e, x); break;
    }
}

} // namespace

void PowerPositiveRGB(TPixelHdr *pixels, int count, float eB, float eG, float eR)
{
    const float e[3] = {eB, eG, eR};
    Dispatch<TCurve::Plain>(pixels, count, e, {0, 1});
}

void CappedPowerRGB(TPixelHdr *pixels, int count, float shift, float k, float e)
{
    const float es[3] = {e, e, e};
    Dispatch<TCurve::Capped>(pixels, count, es, {shift, k});
}
