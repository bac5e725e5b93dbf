// The remembered curve results must equal the direct evaluation bit for bit,
// also when values repeat and evict each other.
#include "adjust/CurveMemo.h"
#include "adjust/HdrHistog.h"
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <random>
#include <vector>

using namespace adjust_test;

namespace {

// Values as pictures hold them: 8-bit levels, a few HDR values, signed
// zeros, and random floats that collide in the table.
std::unique_ptr<THdrImage> RepetitiveImage()
{
    // Fixed seeds make every run see the same image; the pool holds all 256 byte levels, six
    // special values and 6000 random values in 0 to 2.
    std::mt19937 gen(77);
    std::vector<float> pool;
    for (int i = 0; i < 256; ++i)
        pool.push_back(ByteToFloat(uint8_t(i)));
    for (float v : {-0.0f, 1.5f, 3.75f, 12.0f, -0.25f, 1e-30f})
        pool.push_back(v);
    std::uniform_real_distribution<float> d(0.0f, 2.0f);
    for (int i = 0; i < 6000; ++i)
        pool.push_back(d(gen));
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    // 160 x 120 pixels draw 57600 channel values from a pool of 6262, so values repeat and collide
    // often.
    return MakeImage(160, 120, [&](int, int) { return Px(pool[pick(gen)], pool[pick(gen)], pool[pick(gen)], 1); });
}

// Runs op over the whole image, then applies direct to a copy one pixel at a time; ASSERT stops at
// the first mismatch and names the operation and position.
void ExpectPerPixel(const std::function<void(THdrImage &)> &op, const std::function<void(TPixelHdr &)> &direct,
                    const char *name)
{
    auto image = RepetitiveImage();
    auto expected = Copy(*image);
    op(*image);
    for (int y = 0; y < expected->Height(); ++y)
        for (int x = 0; x < expected->Width(); ++x) {
            direct(expected->Pixel(x, y));
            ASSERT_TRUE(SameBits(image->Pixel(x, y), expected->Pixel(x, y))) << name << " at " << x << "," << y;
        }
}

} // namespace

TEST(CurveMemo, ReturnsTheCurvesOwnResults)
{
    int calls = 0;
    // The counter lets the test see how often the wrapped curve is really evaluated.
    TCurveMemo f([&calls](float x) {
        ++calls;
        return PowerPositive(x, 0.37f);
    });
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> d(0.0f, 4.0f);
    std::vector<float> pool(20000);
    for (float &v : pool)
        v = d(gen);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    calls = 0;
    for (int i = 0; i < 400000; ++i) {
        const float x = pool[pick(gen)];
        // 400000 lookups from only 20000 values repeat and evict each other; results are compared
        // as raw bits, so even a sign difference on zero fails.
        ASSERT_EQ(std::bit_cast<uint32_t>(f(x)), std::bit_cast<uint32_t>(PowerPositive(x, 0.37f))) << x;
    }
    // The 256 levels of 8-bit data are computed once each.
    TCurveMemo g([&calls](float x) {
        ++calls;
        return x;
    });
    calls = 0;
    for (int i = 0; i < 100000; ++i)
        g(ByteToFloat(uint8_t(i % 256)));
    // 100000 lookups over the 256 byte levels may evaluate each level at most once.
    EXPECT_LE(calls, 256);
}

TEST(CurveMemo, OperationsEqualPerPixelEvaluation)
{
    // GammaRGB takes one gamma per channel in blue, green, red order and raises each channel to 1
    // / gamma.
    ExpectPerPixel([](THdrImage &i) { GammaRGB(i, 0.5f, 2.2f, 1.5f, WholeRect); },
                   [](TPixelHdr &p) {
                       p.Blue = PowerPositive(p.Blue, 1 / 0.5f);
                       p.Green = PowerPositive(p.Green, 1 / 2.2f);
                       p.Red = PowerPositive(p.Red, 1 / 1.5f);
                   },
                   "GammaRGB");
    ExpectPerPixel([](THdrImage &i) { SCurve(i, 1.7f, WholeRect); },
                   [](TPixelHdr &p) {
                       // Below 0.5 the curve bends the lower half; above, it mirrors the same
                       // power around 1.
                       for (float *v : {&p.Blue, &p.Green, &p.Red})
                           *v = *v <= 0.5f ? PowerPositive(2 * *v, 1.7f) * 0.5f
                                           : 1 - PowerPositive(2 * (1 - *v), 1.7f) * 0.5f;
                   },
                   "SCurve");
    ExpectPerPixel([](THdrImage &i) { LevelsExponential(i, 0.1f, 0.9f, 0.3f, 2.5f, WholeRect); },
                   [](TPixelHdr &p) {
                       for (float *v : {&p.Blue, &p.Green, &p.Red}) {
                           // The negated test skips values outside 0.1 to 0.9 and NaN; inside,
                           // pivot 0.3 splits two powers, e.g. 0.2 gives 0.5^2.5 * 0.2 + 0.1,
                           // about 0.135.
                           if (!(*v >= 0.1f && *v <= 0.9f))
                               continue;
                           *v = *v <= 0.3f ? PowerPositive((*v - 0.1f) / (0.3f - 0.1f), 2.5f) * (0.3f - 0.1f) + 0.1f
                                           : 0.9f - PowerPositive((0.9f - *v) / (0.9f - 0.3f), 2.5f) * (0.9f - 0.3f);
                       }
                   },
                   "LevelsExponential");
    ExpectPerPixel([](THdrImage &i) { ApplyLevels(i, 1.8f, 0.05f, 0.95f, 0.1f, 0.9f, WholeRect); },
                   [](TPixelHdr &p) {
                       // Gamma 1.8 with input 0.05 to 0.95 and output 0.1 to 0.9: 0.5 gives 0.1 +
                       // 0.8 * 0.5^(1/1.8), about 0.644.
                       for (float *v : {&p.Blue, &p.Green, &p.Red})
                           *v = *v <= 0.05f ? 0.1f
                                : *v >= 0.95f
                                    ? 0.9f
                                    : 0.1f + (0.9f - 0.1f) * PowerPositive((*v - 0.05f) / (0.95f - 0.05f), 1 / 1.8f);
                   },
                   "ApplyLevels");
    for (TToneMapMode mode : {tmGamma, tmReinhard})
        ExpectPerPixel(
            [mode](THdrImage &i) {
                // The explicit rectangle covers the whole 160 x 120 image.
                ToneMapImage(i, mode, false, 1, {0, 0, 160, 120});
            },
            [mode](TPixelHdr &p) {
                // The image's darkest value is -0.25: everything is lifted first.
                const float k = ExposureFactor(1);
                for (float *v : {&p.Blue, &p.Green, &p.Red})
                    *v = ToneCurve(mode)(k * (*v + 0.25f));
            },
            mode == tmGamma ? "ToneMap Gamma" : "ToneMap Reinhard");
}
