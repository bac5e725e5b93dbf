// The vector power gives the scalar formula's bits for every kind of input,
// on every instruction set.
#include "image/FastPower.h"

#include "filters/ConvKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The formula, written out: float(exp(log(double x) e)), 0 for x <= 0, x
// itself for e = 1.
float Reference(float x, float e)
{
    if (x <= 0)
        return 0;
    if (e == 1)
        return x;
    return float(std::exp(std::log(double(x)) * double(e)));
}

// Floats spread over the whole range by their bits (both signs, zeros,
// subnormals, infinities, NaN), every value near 1, and some values just
// around 1, where powers sit near the middle between floats most often.
std::vector<float> Inputs()
{
    std::vector<float> v;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 8209)
        v.push_back(std::bit_cast<float>(uint32_t(bits)));
    for (uint32_t bits = 0x3F7F0000; bits < 0x3F810000; bits += 3)
        v.push_back(std::bit_cast<float>(bits));
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (float x : {0.0f, -0.0f, 1.0f, -1.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::denorm_min(), 0.5f, 2.0f, 255.0f / 255.0f, 128.0f / 255.0f})
        v.push_back(x);
    return v;
}

// The adjustments' power: nothing above the largest float.
float CappedAtLargest(float x, float e)
{
    const float p = Reference(x, e), largest = std::numeric_limits<float>::max();
    return p > largest ? largest : p;
}

bool SameBits(float a, float b)
{
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// Each input in each channel, with a distinct alpha.
std::vector<TPixelHdr> Pixels(const std::vector<float> &inputs)
{
    std::vector<TPixelHdr> pixels(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i)
        pixels[i] = {inputs[i], inputs[(i + 1) % inputs.size()], inputs[(i + 2) % inputs.size()], float(i)};
    return pixels;
}

// Runs the body once per instruction set the processor has, and restores
// the widest.
template <class F> void ForEachVectorSet(F &&body)
{
    for (TVectorSet set : {TVectorSet::Sse2, TVectorSet::Avx2, TVectorSet::Avx512}) {
        LimitVectorSet(set);
        if (VectorSet() != set)
            continue;
        SCOPED_TRACE(int(set));
        body();
    }
    LimitVectorSet(TVectorSet::Avx512);
}

} // namespace

TEST(FastPower, EveryChannelGetsTheFormulasBitsCappedAndAlphaStays)
{
    const std::vector<float> inputs = Inputs();
    // The gammas of the adjustments (1 / gamma for gammas of 0.04 .. 25),
    // the tone mapping's 0.4545, a negative power, and 1 beside others.
    struct TExponents {
        float B, G, R;
    };
    ForEachVectorSet([&] {
        for (const TExponents e : {TExponents{1 / 2.2f, 0.4545f, 2.2f}, TExponents{25, 1 / 25.0f, 1.0f / 0.2f},
                                   TExponents{1, 0.5f, -1.5f}, TExponents{1.0000001f, 0.9999999f, 3}}) {
            std::vector<TPixelHdr> pixels = Pixels(inputs);
            const std::vector<TPixelHdr> before = pixels;
            PowerPositiveRGB(pixels.data(), int(pixels.size()), e.B, e.G, e.R);
            int wrong = 0;
            for (size_t i = 0; i < pixels.size() && wrong < 5; ++i) {
                const TPixelHdr &p = pixels[i], &q = before[i];
                const bool same = SameBits(p.Blue, CappedAtLargest(q.Blue, e.B)) &&
                                  SameBits(p.Green, CappedAtLargest(q.Green, e.G)) &&
                                  SameBits(p.Red, CappedAtLargest(q.Red, e.R)) && SameBits(p.Alpha, q.Alpha);
                if (!same) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << i << " (" << q.Blue << ", " << q.Green << ", " << q.Red
                                  << ") with exponents " << e.B << ", " << e.G << ", " << e.R;
                }
            }
        }
    });
}

// The tone mapping's curve: the lifted value exposed (one sum, one
// product), its power, nothing above 1.
float CappedReference(float v, float shift, float k, float e)
{
    const float x = k * (shift != 0 ? v + shift : v);
    const float p = Reference(x, e);
    return p > 1 ? 1.0f : p;
}

TEST(FastPower, CappedPowerGivesTheLiftedExposedCurvesBits)
{
    // The inputs, and the same scaled into 0..4 so that half of them reach
    // 1 as in HDR pictures: whole blocks of values at or above 1 skip the
    // power.
    std::vector<float> inputs = Inputs();
    for (uint32_t i = 0; i < 40000; ++i)
        inputs.push_back(float(i % 4001) / 1000.0f);
    for (uint32_t i = 0; i < 999; ++i) // an odd count: pixels past the last whole step
        inputs.push_back(float(i) / 998.0f);
    struct TCase {
        float Shift, K, E;
    };
    ForEachVectorSet([&] {
        for (const TCase c : {TCase{0, 1, 0.4545f}, TCase{0, 0.125f, 0.4545f}, TCase{0.75f, 1.4142135f, 0.4545f},
                              TCase{3.5e-5f, 8, 2.5f}}) {
            std::vector<TPixelHdr> pixels = Pixels(inputs);
            const std::vector<TPixelHdr> before = pixels;
            CappedPowerRGB(pixels.data(), int(pixels.size()), c.Shift, c.K, c.E);
            int wrong = 0;
            for (size_t i = 0; i < pixels.size() && wrong < 5; ++i) {
                const TPixelHdr &p = pixels[i], &q = before[i];
                const bool same = SameBits(p.Blue, CappedReference(q.Blue, c.Shift, c.K, c.E)) &&
                                  SameBits(p.Green, CappedReference(q.Green, c.Shift, c.K, c.E)) &&
                                  SameBits(p.Red, CappedReference(q.Red, c.Shift, c.K, c.E)) &&
                                  SameBits(p.Alpha, q.Alpha);
                if (!same) {
                    ++wrong;
                    ADD_FAILURE() << "pixel " << i << " (" << q.Blue << ", " << q.Green << ", " << q.Red
                                  << ") with shift " << c.Shift << ", k " << c.K << ", e " << c.E;
                }
            }
        }
    });
}
