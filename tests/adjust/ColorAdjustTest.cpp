/*
 * Checks the colour adjustments on HDR pixels: the RGB/HSL conversion pair, saturation, hue,
 * greyscale, negative, automatic equalise and white balance, and the dialog parameter wrappers.
 * Most tests build a 1 x 1 or small image with the shared helpers, run one operation over
 * WholeRect, and compare channels either within a tolerance or bit for bit with SameBits. Px takes
 * blue, green, red and an optional alpha, so Px(0, 0, 1) is pure red. The dialog test runs each
 * parameter struct through Apply and compares the result with the direct calls it must equal.
 */
#include "adjust/ColorAdjust.h"
#include "adjust/ToneCurves.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace adjust_test;

namespace {

const TPixelHdr Sample = Px(0.2f, 0.4f, 0.6f, 0.9f); // blue, green, red
// Weights 0.3 red, 0.59 green and 0.11 blue give 0.18 + 0.236 + 0.022 = 0.438, which the
// saturation test also pins down.
const float SampleLuminosity = 0.3f * 0.6f + 0.59f * 0.4f + 0.11f * 0.2f;

// Checks only the three colour channels against v; alpha is not compared.
void ExpectGrey(const TPixelHdr &p, float v, float tolerance = 1e-6f)
{
    EXPECT_NEAR(p.Blue, v, tolerance);
    EXPECT_NEAR(p.Green, v, tolerance);
    EXPECT_NEAR(p.Red, v, tolerance);
}

} // namespace

// ---------------------------------------------------------------- HSL

TEST(Hsl, KnownColours)
{
    // Hue is a fraction of a full turn (red 0, green 1/3, blue 2/3), and greys get hue 0 and
    // saturation 0; e.g. (0.2, 0.1, 0.1) has lightness (0.2 + 0.1) / 2 = 0.15.
    const struct {
        float r, g, b, h, s, l;
    } cases[] = {
        {1, 0, 0, 0, 1, 0.5f},
        {0, 1, 0, 1 / 3.0f, 1, 0.5f},
        {0, 0, 1, 2 / 3.0f, 1, 0.5f},
        {0, 1, 1, 0.5f, 1, 0.5f},
        {1, 0, 1, 5 / 6.0f, 1, 0.5f},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f},
        {0.75f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
        {0.2f, 0.1f, 0.1f, 0, 1 / 3.0f, 0.15f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        // RGBToHSL and HSLToRGB take red, green, blue in that order, the reverse of Px; every case
        // must also convert back to its own channels.
        const THsl hsl = RGBToHSL(c.r, c.g, c.b);
        EXPECT_NEAR(hsl.Hue, c.h, 1e-6f);
        EXPECT_NEAR(hsl.Saturation, c.s, 1e-6f);
        EXPECT_NEAR(hsl.Lightness, c.l, 1e-6f);
        float r, g, b;
        HSLToRGB(hsl, r, g, b);
        EXPECT_NEAR(r, c.r, 1e-6f);
        EXPECT_NEAR(g, c.g, 1e-6f);
        EXPECT_NEAR(b, c.b, 1e-6f);
    }
}

TEST(Hsl, OutOfRangeValuesStayFiniteAndRoundTrip)
{
    // Lightness above 1 or below 0 gives a negative saturation that
    // converts back to the same channels.
    const float cases[][3] = {{1.8f, 1.2f, 1.0f}, {-0.2f, -0.6f, 0.1f}, {2.0f, 0.5f, 0.7f}, {0.3f, -0.1f, 0.2f}};
    for (const auto &c : cases) {
        // E.g. {1.8, 1.2, 1.0}: max + min = 2.8, so lightness is 1.4, and the round trip must
        // still come back within 2e-6.
        const THsl hsl = RGBToHSL(c[0], c[1], c[2]);
        float r, g, b;
        HSLToRGB(hsl, r, g, b);
        EXPECT_NEAR(r, c[0], 2e-6f);
        EXPECT_NEAR(g, c[1], 2e-6f);
        EXPECT_NEAR(b, c[2], 2e-6f);
    }
    // Lightness exactly 1 (or 0) with differing channels has no usable
    // saturation: the pixel comes back grey at its lightness.
    for (const auto &c : {std::array<float, 3>{1.5f, 0.5f, 1.0f}, std::array<float, 3>{0.5f, -0.5f, 0.2f}}) {
        const THsl hsl = RGBToHSL(c[0], c[1], c[2]);
        // In both arrays max + min = 2, so the lightness is exactly 1; the channels are then
        // compared exactly against it.
        EXPECT_TRUE(std::isfinite(hsl.Saturation));
        float r, g, b;
        HSLToRGB(hsl, r, g, b);
        EXPECT_EQ(r, hsl.Lightness);
        EXPECT_EQ(g, hsl.Lightness);
        EXPECT_EQ(b, hsl.Lightness);
    }
}

// ---------------------------------------------------------------- operations

TEST(Saturation, TowardOrAwayFromLuminosity)
{
    auto image = MakeUniform(1, 1, Sample);
    // Amount -1 moves every channel fully onto the luminosity, leaving a grey of 0.438.
    Saturation(*image, -1, WholeRect);
    ExpectGrey(image->Pixel(0, 0), SampleLuminosity);
    EXPECT_NEAR(SampleLuminosity, 0.438f, 1e-6f);

    image = MakeUniform(1, 1, Sample);
    // Per-channel amounts in blue, green, red order: blue becomes 0.2 + (0.2 - 0.438) * 0.5 =
    // 0.081, red 0.6 + 0.162 * 0.5 = 0.681, and green with amount 0 keeps its exact bits.
    SaturationRGB(*image, 0.5f, 0, 0.5f, WholeRect);
    EXPECT_NEAR(image->Pixel(0, 0).Blue, 0.2f + (0.2f - SampleLuminosity) * 0.5f, 1e-6f);
    EXPECT_EQ(image->Pixel(0, 0).Green, 0.4f);
    EXPECT_NEAR(image->Pixel(0, 0).Red, 0.6f + (0.6f - SampleLuminosity) * 0.5f, 1e-6f);

    image = MakeUniform(1, 1, Px(0.0f, 0.1f, 0.9f));
    // Luminosity here is 0.27 + 0.059 = 0.329; amount 1 pushes blue to -0.329 and red to 1.471,
    // which the clamp turns into 0 and 1.
    Saturation(*image, 1, WholeRect);
    EXPECT_EQ(image->Pixel(0, 0).Blue, 0.0f); // clamped at both ends
    EXPECT_EQ(image->Pixel(0, 0).Red, 1.0f);
}

TEST(Hue, ShiftsTheHueCircle)
{
    auto image = MakeUniform(1, 1, Px(0, 0, 1));
    // Half a turn takes hue 0 to 0.5, and the result must match cyan bit for bit.
    Hue(*image, 0.5f, WholeRect);
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), Px(1, 1, 0))); // red to cyan

    image = MakeUniform(1, 1, Px(0, 0, 1));
    // Hue 0 minus 1/3 wraps round to 2/3, which is blue.
    Hue(*image, -1.0f / 3, WholeRect);
    EXPECT_NEAR(image->Pixel(0, 0).Blue, 1, 1e-6f); // red to blue
    EXPECT_NEAR(image->Pixel(0, 0).Red, 0, 1e-6f);

    // Shifts beyond a full turn are clamped to it: the colour comes back.
    image = MakeUniform(1, 1, Px(0.1f, 0.7f, 0.3f));
    Hue(*image, 5, WholeRect);
    EXPECT_NEAR(image->Pixel(0, 0).Green, 0.7f, 1e-6f);
    EXPECT_NEAR(image->Pixel(0, 0).Blue, 0.1f, 1e-6f);
}

TEST(Hue, ZeroShiftStillConvertsButKeepsInRangePixels)
{
    // Even a zero shift goes through the HSL round trip, so in-range pixels may move by rounding;
    // 2e-6 allows that.
    auto image = MakeRandom(20, 10, 0.0f, 1.0f, 4);
    auto before = Copy(*image);
    Hue(*image, 0, WholeRect);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const TPixelHdr &a = image->Pixel(x, y), &b = before->Pixel(x, y);
            EXPECT_NEAR(a.Blue, b.Blue, 2e-6f);
            EXPECT_NEAR(a.Green, b.Green, 2e-6f);
            EXPECT_NEAR(a.Red, b.Red, 2e-6f);
        }
    // An out-of-range pixel with lightness exactly 1 stays finite.
    image = MakeUniform(1, 1, Px(1.0f, 0.5f, 1.5f));
    Hue(*image, 0.25f, WholeRect);
    ExpectGrey(image->Pixel(0, 0), 1.0f);
}

TEST(Grayscale, Modes)
{
    // Average is (0.2 + 0.4 + 0.6) / 3 = 0.4; the single-channel modes copy that channel, and the
    // unknown mode 42 falls back to luminosity.
    const struct {
        int mode;
        float value;
    } cases[] = {{gmLuminosity, SampleLuminosity},
                 {gmAverage, 0.4f},
                 {gmMinimum, 0.2f},
                 {gmMaximum, 0.6f},
                 {gmBlue, 0.2f},
                 {gmGreen, 0.4f},
                 {gmRed, 0.6f},
                 {42, SampleLuminosity}};
    for (const auto &c : cases) {
        auto image = MakeUniform(1, 1, Sample);
        Grayscale(*image, TGrayMode(c.mode), WholeRect);
        SCOPED_TRACE(c.mode);
        ExpectGrey(image->Pixel(0, 0), c.value);
    }
    auto image = MakeUniform(1, 1, Sample);
    // GreyLuminosity must give the same grey as the gmLuminosity mode.
    GreyLuminosity(*image, WholeRect);
    ExpectGrey(image->Pixel(0, 0), SampleLuminosity);
}

TEST(Negative, InvertsWithoutClampAndTwiceRestores)
{
    // Each channel becomes 1 - v with no clamping: 2 gives -1 and -0.5 gives 1.5.
    auto image = MakeUniform(1, 1, Px(2.0f, 0.25f, -0.5f));
    Negative(*image, WholeRect);
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), Px(-1.0f, 0.75f, 1.5f)));
    // Exactly restored for values where 1 - (1 - v) is exact.
    image = MakeRandom(8, 8, 0.5f, 1.0f, 2);
    auto before = Copy(*image);
    Negative(*image, WholeRect);
    Negative(*image, WholeRect);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(SameBits(image->Pixel(x, y), before->Pixel(x, y)));
}

TEST(AutoEqualize, StretchesTheInnerMeanRange)
{
    // 10 x 10, margin 0.2: a 2-pixel border is not measured. Inner means
    // span 0.2..0.7; the border holds darker and brighter pixels.
    auto image = MakeImage(10, 10, [](int x, int y) {
        const bool inner = x >= 2 && x < 8 && y >= 2 && y < 8;
        if (!inner)
            return x == 0 ? Px(0.1f, 0.1f, 0.1f) : Px(0.9f, 0.9f, 0.9f);
        // (x + y) % 6 takes each value 0 to 5 inside, giving grey levels 0.2, 0.3 up to 0.7.
        const float v = 0.2f + 0.1f * float((x + y) % 6);
        return Px(v, v, v);
    });
    image->Pixel(3, 3) = Px(0.1f, 0.2f, 0.3f); // mean 0.2
    // The measured range 0.2 to 0.7 maps linearly to 0 to 1 as (v - 0.2) / 0.5, so 0.5 becomes
    // 0.6; every channel uses the same map, so pixel (3, 3) red 0.3 becomes 0.2.
    AutoEqualize(*image, WholeRect, 0.2f);
    ExpectGrey(image->Pixel(2, 4), 0.0f);        // 0.2 -> 0
    ExpectGrey(image->Pixel(7, 2), 0.6f, 2e-6f); // 0.5 -> 0.6
    ExpectGrey(image->Pixel(5, 5), 0.8f, 2e-6f); // 0.6 -> 0.8
    ExpectGrey(image->Pixel(3, 2), 1.0f, 2e-6f); // 0.7 -> 1
    ExpectGrey(image->Pixel(0, 5), 0.0f);        // border darker than 0.2
    ExpectGrey(image->Pixel(9, 5), 1.0f);        // border brighter than 0.7
    EXPECT_NEAR(image->Pixel(3, 3).Red, 0.2f, 2e-6f);
}

TEST(AutoEqualize, FlatOrEmptyInnerAreaChangesNothing)
{
    // A 6 x 6 image with margin 0.2 loses a 1-pixel border; the inner area is flat 0.4, so there
    // is no range to stretch and even the dark border pixel must keep its bits.
    auto image = MakeUniform(6, 6, Px(0.4f, 0.4f, 0.4f));
    auto before = Copy(*image);
    image->Pixel(0, 0) = Px(0.1f, 0.1f, 0.1f); // only in the border
    before->Pixel(0, 0) = image->Pixel(0, 0);
    AutoEqualize(*image, WholeRect, 0.2f);
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), before->Pixel(0, 0)));
    EXPECT_TRUE(SameBits(image->Pixel(3, 3), before->Pixel(3, 3)));
    // 2 pixels wide with the largest margin: round(0.6) = 1 on each side.
    auto thin = MakeImage(2, 2, [](int x, int) { return Px(0.3f * x, 0.3f * x, 0.3f * x); });
    // With one column and one row cut on each side no pixel is measured, so the image must stay as
    // it was.
    AutoEqualize(*thin, WholeRect, 0.5f);
    EXPECT_EQ(thin->Pixel(1, 1).Red, 0.3f);
}

TEST(AutoWhiteBalance, StretchesEachChannelOverTheInnerArea)
{
    // 4 pixels wide with margin 0.3: round(1.2) = 1 column cut on each side,
    // so columns 1 and 2 are measured (rows: round(0.3) = 0 cut).
    auto image = MakeImage(4, 1, [](int x, int) {
        // Measured columns give ranges of blue 0.2 to 0.6, green 0.3 to 0.5 and red 0.5 to 0.7,
        // and each channel is stretched by its own range.
        const TPixelHdr px[] = {Px(0.0f, 0.0f, 0.0f), Px(0.2f, 0.3f, 0.5f), Px(0.6f, 0.5f, 0.7f), Px(1, 1, 1)};
        return px[x];
    });
    AutoWhiteBalance(*image, WholeRect, 0.3f);
    EXPECT_NEAR(image->Pixel(1, 0).Blue, 0.0f, 1e-6f);
    EXPECT_NEAR(image->Pixel(2, 0).Blue, 1.0f, 1e-6f);
    EXPECT_NEAR(image->Pixel(1, 0).Green, 0.0f, 1e-6f);
    EXPECT_NEAR(image->Pixel(2, 0).Red, 1.0f, 1e-6f);
    // The unmeasured outer pixels already sit at 0 and 1, and their bits must be unchanged.
    EXPECT_TRUE(SameBits(image->Pixel(0, 0), Px(0, 0, 0)));
    EXPECT_TRUE(SameBits(image->Pixel(3, 0), Px(1, 1, 1)));

    // The first scanned pixel holds the extremes: still used.
    image = MakeImage(3, 1, [](int x, int) { return x == 0 ? Px(0.8f, 0.1f, 0.9f) : Px(0.4f, 0.5f, 0.3f); });
    AutoWhiteBalance(*image, WholeRect, 0);
    EXPECT_NEAR(image->Pixel(0, 0).Blue, 1.0f, 1e-6f);
    EXPECT_NEAR(image->Pixel(0, 0).Green, 0.0f, 1e-6f);
    EXPECT_NEAR(image->Pixel(1, 0).Red, 0.0f, 1e-6f);

    // One flat channel stops the whole operation.
    image = MakeImage(3, 1, [](int x, int) { return Px(0.1f * x, 0.5f, 0.2f * x); });
    auto before = Copy(*image);
    AutoWhiteBalance(*image, WholeRect, 0);
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(SameBits(image->Pixel(x, 0), before->Pixel(x, 0)));
}

// ---------------------------------------------------------------- dialogs

TEST(ColourDialogs, ApplyAndCanApply)
{
    const auto src = MakeRandom(5, 3, 0.0f, 1.0f, 8);
    // Runs two operations on separate copies of the same random image and requires every pixel to
    // match bit for bit.
    const auto check = [&](const std::function<void(THdrImage &)> &a, const std::function<void(THdrImage &)> &b) {
        auto x = Copy(*src), y = Copy(*src);
        a(*x);
        b(*y);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 5; ++i)
                EXPECT_TRUE(SameBits(x->Pixel(i, j), y->Pixel(i, j)));
    };
    check(
        [](THdrImage &i) {
            // The first field is a percent fed to Saturation (-50 gives -0.5); the other three,
            // divided by 100, reach ColorBalance in reverse order (10 and -20 become 0.1 last and
            // -0.2 first).
            Apply(i, WholeRect, TSaturationParams{-50, 10, 0, -20});
        },
        [](THdrImage &i) {
            Saturation(i, -0.5f, WholeRect);
            ColorBalance(i, -0.2f, 0, 0.1f, WholeRect);
        });
    check(
        [](THdrImage &i) {
            // 90 degrees becomes a quarter turn, 0.25, and 30 becomes the middle balance argument
            // 0.3.
            Apply(i, WholeRect, THueParams{90, 0, 30, 0});
        },
        [](THdrImage &i) {
            Hue(i, 0.25f, WholeRect);
            ColorBalance(i, 0, 0.3f, 0, WholeRect);
        });
    check([](THdrImage &i) { Apply(i, WholeRect, TGrayscaleParams{gmMaximum}); },
          [](THdrImage &i) { Grayscale(i, gmMaximum, WholeRect); });

    // All-zero saturation or hue parameters do nothing and report false; one nonzero field is
    // enough for true, and greyscale parameters are always applicable.
    EXPECT_FALSE(CanApply(TSaturationParams{}));
    EXPECT_TRUE(CanApply(TSaturationParams{0, 0, 0, -1}));
    EXPECT_FALSE(CanApply(THueParams{}));
    EXPECT_TRUE(CanApply(THueParams{-180, 0, 0, 0}));
    EXPECT_TRUE(CanApply(TGrayscaleParams{}));
}
