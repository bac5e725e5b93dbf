/*
 * Computes the per-sample weights of the "Denoise" median and the weighted sums of "Fine denoise",
 * choosing the code by the processor's vector set. With AVX2 an 8-lane loop compiled for that
 * target runs; otherwise the median weights fall back to the scalar loop and the sums have no path
 * at all. Each lane loop loads N pixels per channel, applies the range Gauss to luminance and the
 * squared tent to both chrominances, scales by the sample's fall weight and stores.
 */
#include "filters/NoiseKernels.h"

#include "filters/ConvKernels.h"
#include "filters/RangeWeights.h"

namespace {

#define LANE_INLINE inline __attribute__((always_inline))

using range_weights::TLanes;

template <int N> LANE_INLINE void Tent2Lanes(const typename TLanes<N>::F &x, typename TLanes<N>::F &out)
{
    using F = typename TLanes<N>::F;
    const F one = F{} + 1.0f, p = one + x, q = one - x;
    out = x < F{} ? p * p : q * q;
}

// Takes a [begin, end) range so the vector loop can hand over just its leftover tail pixels.
void ScalarWeights(const float *const *values, const float *const *centres, int begin, int end, int k, float fall,
                   float *const *out)
{
    for (int p = begin; p < end; ++p) {
        out[0][p] = RangeGauss(values[0][p] - centres[0][p], k) * fall;
        out[1][p] = Tent2(values[1][p] - centres[1][p]) * fall;
        out[2][p] = Tent2(values[2][p] - centres[2][p]) * fall;
    }
}

template <class V> LANE_INLINE void Load(V &v, const float *p)
{
    // Copying through memcpy lets the float buffers be read as vectors without any alignment
    // requirement.
    __builtin_memcpy(&v, p, sizeof v);
}

template <class V> LANE_INLINE void Store(float *p, const V &v)
{
    __builtin_memcpy(p, &v, sizeof v);
}

template <int N>
LANE_INLINE void Sums(const TFineSample *samples, int sampleCount, int k, const float *gY, const float *gCb,
                      const float *gCr, int count, float *const *sums)
{
    using F = typename TLanes<N>::F;
    // Only whole groups of N pixels are handled; pixels past the last full group get no sums
    // written.
    for (int p = 0; p + N <= count; p += N) {
        F gy, gcb, gcr;
        Load(gy, gY + p);
        Load(gcb, gCb + p);
        Load(gcr, gCr + p);
        F wY{}, wCb{}, wCr{}, vY{}, vCb{}, vCr{};
        // Samples are accumulated in the given order so each lane adds in the same sequence as a
        // per-pixel loop.
        for (int s = 0; s < sampleCount; ++s) {
            const TFineSample &sample = samples[s];
            F y, cb, cr;
            Load(y, sample.Y + p);
            Load(cb, sample.Cb + p);
            Load(cr, sample.Cr + p);
            F g, tb, tc;
            RangeGaussLanes<N>(gy - y, k, g);
            Tent2Lanes<N>(gcb - cb, tb);
            Tent2Lanes<N>(gcr - cr, tc);
            // The sample's scalar Fall is broadcast across all lanes.
            const F a = g * sample.Fall, b = tb * sample.Fall, c = tc * sample.Fall;
            wY += a;
            wCb += b;
            wCr += c;
            vY += a * y;
            vCb += b * cb;
            vCr += c * cr;
        }
        Store(sums[0] + p, wY);
        Store(sums[1] + p, wCb);
        Store(sums[2] + p, wCr);
        Store(sums[3] + p, vY);
        Store(sums[4] + p, vCb);
        Store(sums[5] + p, vCr);
    }
}

template <int N>
LANE_INLINE void Weights(const float *const *values, const float *const *centres, int count, int k, float fall,
                         float *const *out)
{
    using F = typename TLanes<N>::F;
    int p = 0;
    for (; p + N <= count; p += N) {
        F v[3], c[3], w[3];
        for (int q = 0; q < 3; ++q) {
            Load(v[q], values[q] + p);
            Load(c[q], centres[q] + p);
        }
        RangeGaussLanes<N>(v[0] - c[0], k, w[0]);
        Tent2Lanes<N>(v[1] - c[1], w[1]);
        Tent2Lanes<N>(v[2] - c[2], w[2]);
        for (int q = 0; q < 3; ++q)
            Store(out[q] + p, w[q] * fall);
    }
    // Pixels left over after the last full group of N go through the scalar loop.
    ScalarWeights(values, centres, p, count, k, fall, out);
}

// The target attribute lets this function use AVX2 instructions; it may run only after VectorSet
// reports AVX2.
__attribute__((target("avx2"))) void Weights256(const float *const *values, const float *const *centres, int count,
                                                int k, float fall, float *const *out)
{
    Weights<8>(values, centres, count, k, fall, out);
}

__attribute__((target("avx2"))) void Sums256(const TFineSample *samples, int sampleCount, int k, const float *gY,
                                             const float *gCb, const float *gCr, int count, float *const *sums)
{
    Sums<8>(samples, sampleCount, k, gY, gCb, gCr, count, sums);
}

} // namespace

// The AVX2 loop serves AVX-512 processors too: the compiler turns the
// 16-lane comparisons into lane-by-lane code.
int FineDenoiseLanes()
{
    // Eight single-precision lanes fill one 256-bit register.
    return VectorSet() >= TVectorSet::Avx2 ? 8 : 0;
}

void FineDenoiseSums(const TFineSample *samples, int sampleCount, int k, const float *gY, const float *gCb,
                     const float *gCr, int count, float *const *sums)
{
    // Without AVX2, sums is left untouched, so callers must check FineDenoiseLanes first.
    if (VectorSet() >= TVectorSet::Avx2)
        Sums256(samples, sampleCount, k, gY, gCb, gCr, count, sums);
}

void MedianWeights(const float *const *values, const float *const *centres, int count, int k, float fall,
                   float *const *out)
{
    if (VectorSet() >= TVectorSet::Avx2)
        Weights256(values, centres, count, k, fall, out);
    else
        ScalarWeights(values, centres, 0, count, k, fall, out);
}
