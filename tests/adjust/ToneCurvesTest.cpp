/*
 * Checks the per-pixel tone curves: brightness and colour balance, contrast, gamma, the S curve
 * and the levels variants. It also covers the slider-to-exponent mapping and the curve dialogs'
 * Apply and CanApply. Most cases go through Map, which runs one operation on a single grey pixel
 * and reads green back, so each case is one input paired with one expected output. Neutral or
 * invalid parameters must leave every bit of a random image as it was. Dialog records must give
 * the same bits as the direct calls they stand for.
 */
#include "adjust/ToneCurves.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace adjust_test;

namespace {

// Runs op on a one-pixel image whose three channels hold v and returns the
// green result (the channel every single-parameter form treats alike).
float Map(const std::function<void(THdrImage &)> &op, float v)
{
    // Alpha 0.5 is checked on every run, so no curve may touch alpha.
    auto image = MakeUniform(1, 1, Px(v, v, v, 0.5f));
    op(*image);
    EXPECT_EQ(image->Pixel(0, 0).Alpha, 0.5f);
    return image->Pixel(0, 0).Green;
}

struct CurveCase {
    const char *name;
    std::function<void(THdrImage &)> op;
    float in, out;
};

} // namespace

TEST(ToneCurves, Examples)
{
    // t is the 0..1 value of the slider threshold 128 used by the levels cases.
    const float t = 128 / 255.0f;
    // Worked values: balance 0.5 moves 0.2 halfway to 1 (0.6), and -0.5 halves 0.6 to 0.3.
    // Contrast 0.5 moves 0.25 and 0.75 away from 0.5 by half again. Gamma 2 takes the square root.
    // S curve 2 gives 0.5 × (2 × 0.25)² = 0.125 below the middle and the mirror image above it.
    const CurveCase cases[] = {
        {"balance -1", [](THdrImage &i) { Brightness(i, -1, WholeRect); }, 0.7f, 0.0f},
        {"balance 1", [](THdrImage &i) { Brightness(i, 1, WholeRect); }, 0.2f, 1.0f},
        {"balance 0.5", [](THdrImage &i) { Brightness(i, 0.5f, WholeRect); }, 0.2f, 0.6f},
        {"balance -0.5", [](THdrImage &i) { Brightness(i, -0.5f, WholeRect); }, 0.6f, 0.3f},
        {"balance cuts hdr", [](THdrImage &i) { Brightness(i, 0.01f, WholeRect); }, 1.5f, 1.0f},
        {"balance 0 keeps hdr", [](THdrImage &i) { Brightness(i, 0, WholeRect); }, 1.5f, 1.5f},
        {"contrast 0.5 low", [](THdrImage &i) { Contrast(i, 0.5f, WholeRect); }, 0.25f, 0.125f},
        {"contrast 0.5 high", [](THdrImage &i) { Contrast(i, 0.5f, WholeRect); }, 0.75f, 0.875f},
        {"contrast -1", [](THdrImage &i) { Contrast(i, -1, WholeRect); }, 0.9f, 0.5f},
        {"contrast 1", [](THdrImage &i) { Contrast(i, 1, WholeRect); }, 0.9f, 1.0f},
        {"gamma 2", [](THdrImage &i) { Gamma(i, 2, WholeRect); }, 0.25f, 0.5f},
        {"gamma 2 negative", [](THdrImage &i) { Gamma(i, 2, WholeRect); }, -0.3f, 0.0f},
        {"gamma 2 hdr", [](THdrImage &i) { Gamma(i, 2, WholeRect); }, 4.0f, 2.0f},
        {"gamma 1 negative", [](THdrImage &i) { Gamma(i, 1, WholeRect); }, -0.3f, -0.3f},
        {"gamma 0", [](THdrImage &i) { Gamma(i, 0, WholeRect); }, 0.25f, 0.25f},
        {"scurve 2 low", [](THdrImage &i) { SCurve(i, 2, WholeRect); }, 0.25f, 0.125f},
        {"scurve 2 high", [](THdrImage &i) { SCurve(i, 2, WholeRect); }, 0.75f, 0.875f},
        {"scurve 2 middle", [](THdrImage &i) { SCurve(i, 2, WholeRect); }, 0.5f, 0.5f},
        {"scurve 2 above", [](THdrImage &i) { SCurve(i, 2, WholeRect); }, 1.3f, 1.0f},
        {"scurve 2 below", [](THdrImage &i) { SCurve(i, 2, WholeRect); }, -0.3f, 0.0f},
        {"scurve 0.5", [](THdrImage &i) { SCurve(i, 0.5f, WholeRect); }, 0.125f, 0.25f},
        {"levels shadows +100",
         [](THdrImage &i) {
             // Shadows +100 lift every value below t up to t, so 0.1 and 0 both end at t.
             Apply(i, WholeRect, TLevelsParams{100, 128, 0, 128});
         },
         0.1f, t},
        {"levels shadows +100 at 0",
         [](THdrImage &i) {
             Apply(i, WholeRect, TLevelsParams{100, 128, 0, 128});
         },
         0, t},
        {"levels shadows -100",
         [](THdrImage &i) {
             // -100 doubles the distance below t: t - 2(t - 0.4) = 0.8 - t. For 0.2 this goes
             // below 0 and clamps.
             Apply(i, WholeRect, TLevelsParams{-100, 128, 0, 128});
         },
         0.4f, 2 * 0.4f - t},
        {"levels shadows -100 low",
         [](THdrImage &i) {
             Apply(i, WholeRect, TLevelsParams{-100, 128, 0, 128});
         },
         0.2f, 0.0f},
        {"levels shadows above threshold",
         [](THdrImage &i) {
             // Threshold 100 is about 0.39, so 0.6 lies above the shadows and stays as it is.
             Apply(i, WholeRect, TLevelsParams{100, 100, 0, 128});
         },
         0.6f, 0.6f},
        // Highlights stretch away from the threshold by 1 + intensity.
        {"levels highlights +100",
         [](THdrImage &i) {
             // 0.7 is 0.7 - t above the threshold; doubling that gives 2 × 0.7 - t.
             Apply(i, WholeRect, TLevelsParams{0, 128, 100, 128});
         },
         0.7f, 2 * 0.7f - t},
        {"levels highlights +100 top",
         [](THdrImage &i) {
             Apply(i, WholeRect, TLevelsParams{0, 128, 100, 128});
         },
         0.9f, 1.0f},
        {"levels highlights -50",
         [](THdrImage &i) {
             // 204 / 255 = 0.8, and -50 halves the distance above it: 0.8 + 0.5 × 0.1 = 0.85.
             Apply(i, WholeRect, TLevelsParams{0, 128, -50, 204});
         },
         0.9f, 0.85f},
        {"levels linear pivot", [](THdrImage &i) { LevelsLinear(i, 0.2f, 0.8f, 0.5f, 0.5f, WholeRect); }, 0.4f, 0.5f},
        {"levels linear outside", [](THdrImage &i) { LevelsLinear(i, 0.2f, 0.8f, 0.5f, 0.5f, WholeRect); }, 0.9f, 0.9f},
        {"levels linear high part", [](THdrImage &i) { LevelsLinear(i, 0.2f, 0.8f, 0.5f, 0.5f, WholeRect); }, 0.6f,
         0.7f},
        {"levels exp shadows", [](THdrImage &i) { LevelsExponential(i, 0, 0.5f, 0.5f, 2, WholeRect); }, 0.25f, 0.125f},
        {"levels exp highlights", [](THdrImage &i) { LevelsExponential(i, 0.5f, 1, 0.5f, 2, WholeRect); }, 0.75f,
         0.875f},
        {"levels exp threshold 0",
         [](THdrImage &i) {
             // With the threshold at 0, a value of 0 stays 0.
             Apply(i, WholeRect, TLevelsCurveParams{100, 0, 0, 128});
         },
         0, 0},
        {"levels exp dialog shadows",
         [](THdrImage &i) {
             // 102 / 255 = 0.4, and slider 25 is exponent 2: 0.4 × (0.2 / 0.4)² = 0.1.
             Apply(i, WholeRect, TLevelsCurveParams{25, 102, 0, 128});
         },
         0.2f, 0.1f},
        {"levels exp dialog highlights",
         [](THdrImage &i) {
             Apply(i, WholeRect, TLevelsCurveParams{0, 128, 25, 153});
         },
         0.8f, 1 - std::sqrt(0.5f) * 0.4f},
    };
    // The tolerance is 2e-6, tight enough that a curve off by more than float rounding fails.
    for (const CurveCase &c : cases)
        EXPECT_NEAR(Map(c.op, c.in), c.out, 2e-6f) << c.name;
}

TEST(ToneCurves, InvalidParametersChangeNothing)
{
    // Each call is either neutral (all-zero balance or contrast, all-one exponents) or invalid (a
    // zero exponent, levels bounds outside 0..1, an empty or reversed range, or a middle value
    // outside the range). The random image spans -0.5..1.5, so clamping alone would also show as a
    // change.
    const std::function<void(THdrImage &)> ops[] = {
        [](THdrImage &i) { ColorBalance(i, 0, 0, 0, WholeRect); },
        [](THdrImage &i) { ContrastRGB(i, 0, 0, 0, WholeRect); },
        [](THdrImage &i) { GammaRGB(i, 1, 1, 1, WholeRect); },
        [](THdrImage &i) { GammaRGB(i, 2, 0, 2, WholeRect); },
        [](THdrImage &i) { SCurveRGB(i, 1, 1, 1, WholeRect); },
        [](THdrImage &i) { SCurveRGB(i, 2, 2, 0, WholeRect); },
        [](THdrImage &i) { LevelsLinear(i, 0.2f, 0.8f, 0.5f, 0, WholeRect); },
        [](THdrImage &i) { LevelsLinear(i, -0.1f, 0.8f, 0.5f, 0.5f, WholeRect); },
        [](THdrImage &i) { LevelsLinear(i, 0.2f, 1.1f, 0.5f, 0.5f, WholeRect); },
        [](THdrImage &i) { LevelsLinear(i, 0.5f, 0.5f, 0.5f, 0.5f, WholeRect); },
        [](THdrImage &i) { LevelsLinear(i, 0.2f, 0.8f, 0.9f, 0.5f, WholeRect); },
        [](THdrImage &i) { LevelsExponential(i, 0.2f, 0.8f, 0.5f, 1, WholeRect); },
        [](THdrImage &i) { LevelsExponential(i, 0.2f, 0.8f, 0.5f, 0, WholeRect); },
        [](THdrImage &i) { LevelsExponential(i, 0.8f, 0.2f, 0.5f, 2, WholeRect); },
        [](THdrImage &i) { LevelsExponential(i, 0.2f, 0.8f, 0.1f, 2, WholeRect); },
    };
    for (size_t k = 0; k < std::size(ops); ++k) {
        auto image = MakeRandom(4, 3, -0.5f, 1.5f, 9);
        auto before = Copy(*image);
        ops[k](*image);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_TRUE(SameBits(image->Pixel(x, y), before->Pixel(x, y))) << "case " << k;
    }
}

TEST(ToneCurves, ChannelsTakeTheirOwnParameter)
{
    auto image = MakeUniform(1, 1, Px(0.2f, 0.2f, 1.5f));
    // ColorBalance takes blue, green, red: 0.2 + 0.5 × 0.8 = 0.6 and 0.2 × 0.5 = 0.1.
    ColorBalance(*image, 0.5f, -0.5f, 0, WholeRect);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Blue, 0.6f);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Green, 0.1f);
    EXPECT_EQ(image->Pixel(0, 0).Red, 1.0f); // a 0 next to non-zero values still clamps

    image = MakeUniform(1, 1, Px(0.25f, 0.25f, -0.3f));
    // Blue 0.25 to the power 1/2 gives 0.5, and green 0.25 to the power 2 gives 0.0625.
    GammaRGB(*image, 2, 0.5f, 1, WholeRect);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Blue, 0.5f);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Green, 0.0625f);
    EXPECT_EQ(image->Pixel(0, 0).Red, 0.0f); // exponent 1 but not all neutral: the power floors at 0

    image = MakeUniform(1, 1, Px(0.25f, 0.25f, 0.25f));
    // Blue gains contrast, green's 0 keeps 0.25, and -1 flattens red to 0.5.
    ContrastRGB(*image, 0.5f, 0, -1, WholeRect);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Blue, 0.125f);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Green, 0.25f);
    EXPECT_FLOAT_EQ(image->Pixel(0, 0).Red, 0.5f);
}

TEST(ToneCurves, SliderToExponent)
{
    const struct {
        int s;
        float e;
    } cases[] = {{0, 1}, {100, 5}, {-100, 0.2f}, {25, 2}, {50, 3}, {-50, 0.6f}, {-25, 0.8f}};
    // The cases fit 1 + 4s / 100 above zero and 1 + 0.8s / 100 below it.
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(SliderToExponent(c.s), c.e) << c.s;
}

TEST(CurveDialogs, ApplyMapsSlidersToOperations)
{
    const auto src = MakeRandom(5, 4, 0.0f, 1.0f, 21);
    const auto same = [&](const std::function<void(THdrImage &)> &a, const std::function<void(THdrImage &)> &b) {
        auto x = Copy(*src), y = Copy(*src);
        a(*x);
        b(*y);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(SameBits(x->Pixel(i, j), y->Pixel(i, j)));
    };
    same(
        [](THdrImage &i) {
            // The luminosity slider adds to each colour slider before the division by 100: blue 20
            // + 50, green 20 - 30, red 20 + 10. The remaining fields run red, green, blue.
            Apply(i, WholeRect, TLuminosityParams{20, 10, -30, 50});
        },
        [](THdrImage &i) { ColorBalance(i, 0.7f, -0.1f, 0.3f, WholeRect); });
    same(
        [](THdrImage &i) {
            // Contrast does not add to the colour sliders; it runs first, and the colour balance
            // follows with the colour sliders alone.
            Apply(i, WholeRect, TContrastParams{40, 10, -30, 50});
        },
        [](THdrImage &i) {
            Contrast(i, 0.4f, WholeRect);
            ColorBalance(i, 0.5f, -0.3f, 0.1f, WholeRect);
        });
    same(
        [](THdrImage &i) {
            // The luminosity exponent multiplies each colour's: blue 2 × 0.6, green 2 × 1, red 2 ×
            // 3.
            Apply(i, WholeRect,
                  TGammaParams{SliderToExponent(25), SliderToExponent(50), SliderToExponent(0), SliderToExponent(-50)});
        },
        [](THdrImage &i) { GammaRGB(i, 2 * 0.6f, 2, 2 * 3.0f, WholeRect); });
    same(
        [](THdrImage &i) {
            Apply(
                i, WholeRect,
                TSCurveParams{SliderToExponent(25), SliderToExponent(50), SliderToExponent(0), SliderToExponent(-50)});
        },
        [](THdrImage &i) { SCurveRGB(i, 2 * 0.6f, 2, 2 * 3.0f, WholeRect); });

    // Luminosity -100 with Red 100 gives red an exponent of exactly 1.
    auto image = MakeUniform(1, 1, Px(0.5f, 0.5f, 0.5f));
    // Red gets 0.2 × 5 = 1 and stays 0.5, while green's 0.2 exponent gives 0.5 to the power 5.
    Apply(*image, WholeRect,
          TGammaParams{SliderToExponent(-100), SliderToExponent(100), SliderToExponent(0), SliderToExponent(0)});
    EXPECT_EQ(image->Pixel(0, 0).Red, 0.5f);
    EXPECT_NEAR(image->Pixel(0, 0).Green, std::pow(0.5f, 5.0f), 1e-6f);
}

TEST(CurveDialogs, CanApply)
{
    EXPECT_FALSE(CanApply(TLuminosityParams{}));
    // Any one non-zero slider is enough for CanApply.
    EXPECT_TRUE(CanApply(TLuminosityParams{0, 0, 0, 1}));
    EXPECT_FALSE(CanApply(TContrastParams{}));
    EXPECT_TRUE(CanApply(TContrastParams{-1, 0, 0, 0}));
    EXPECT_FALSE(CanApply(TGammaParams{}));
    EXPECT_TRUE(
        CanApply(TGammaParams{SliderToExponent(0), SliderToExponent(5), SliderToExponent(0), SliderToExponent(0)}));
    EXPECT_FALSE(CanApply(TSCurveParams{}));
    EXPECT_TRUE(
        CanApply(TSCurveParams{SliderToExponent(0), SliderToExponent(0), SliderToExponent(3), SliderToExponent(0)}));
    EXPECT_FALSE(CanApply(TLevelsParams{}));
    EXPECT_FALSE(CanApply(TLevelsParams{0, 10, 0, 200})); // thresholds alone do nothing
    EXPECT_TRUE(CanApply(TLevelsParams{0, 128, 1, 128}));
    EXPECT_FALSE(CanApply(TLevelsCurveParams{}));
    EXPECT_TRUE(CanApply(TLevelsCurveParams{-4, 128, 0, 128}));
}
