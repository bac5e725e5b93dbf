// RangeGauss on vectors against the scalar function, bit for bit.
#include "filters/RangeWeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

__attribute__((target("avx2"))) void EightLanes(const float *x, int count, int k, float *out)
{
    using F = range_weights::TLanes<8>::F;
    for (int i = 0; i + 8 <= count; i += 8) {
        F v, r;
        std::memcpy(&v, x + i, sizeof v);
        RangeGaussLanes<8>(v, k, r);
        std::memcpy(out + i, &r, sizeof r);
    }
}

} // namespace

TEST(RangeWeights, LanesMatchTheScalarWeightBitForBit)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    // Differences of luminances, with a share beyond the polynomial's range
    // and beyond RangeGauss's cut, zeros of both signs and non-numbers.
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> wide(-1.5f, 1.5f), narrow(-0.05f, 0.05f);
    std::vector<float> x(1 << 19);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = i % 3 == 0 ? narrow(rng) : wide(rng);
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(),
                              1e-20f,
                              0.6215f,
                              -0.68f};
    std::copy(std::begin(specials), std::end(specials), x.begin() + 8);
    std::vector<float> lanes(x.size());
    for (int k : {25, 225, 625}) {
        EightLanes(x.data(), int(x.size()), k, lanes.data());
        int mismatches = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const float expected = RangeGauss(x[i], k);
            if (std::memcmp(&expected, &lanes[i], sizeof expected) != 0 && ++mismatches <= 5)
                ADD_FAILURE() << "k " << k << " x " << std::hexfloat << x[i] << ": " << lanes[i] << " instead of "
                              << expected;
        }
        EXPECT_EQ(mismatches, 0) << "k " << k;
    }
}
