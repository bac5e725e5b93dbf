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

template <class V> LANE_INLINE void Load(V &v, const float *p)
{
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
    for (int p = 0; p + N <= count; p += N) {
        F gy, gcb, gcr;
        Load(gy, gY + p);
        Load(gcb, gCb + p);
        Load(gcr, gCr + p);
        F wY{}, wCb{}, wCr{}, vY{}, vCb{}, vCr{};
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
    return VectorSet() >= TVectorSet::Avx2 ? 8 : 0;
}

void FineDenoiseSums(const TFineSample *samples, int sampleCount, int k, const float *gY, const float *gCb,
                     const float *gCr, int count, float *const *sums)
{
    if (VectorSet() >= TVectorSet::Avx2)
        Sums256(samples, sampleCount, k, gY, gCb, gCr, count, sums);
}
