/*
 * Checks the detail filters against values worked out by hand: the luma-chroma conversion,
 * MicroDetails against a cross blur of the source computed here, and PartialDesaturate against the
 * chroma of pixels before and after. Each test keeps a copy of the image and compares the filtered
 * result with it, with a hand formula, or with a second run of the direct function, so Apply and
 * CanApply on the parameter structs are held to the same results as the direct calls. Rectangles
 * limit the work, and pixels outside them must keep the source colours.
 */
#include "filters/DetailFilters.h"
#include "filters/HdrConv.h"
#include "filters/LumaChroma.h"

#include "FilterTestUtil.h"

#include <cmath>

namespace {

// Cross blur of one channel by hand: the row and the column of the pixel,
// edges replicated at the rectangle, over twice the divisor.
float CrossBlur(const THdrImage &img, const TRect &r, int x, int y, float TPixelHdr::*ch, const TFilterMatrix &k)
{
    // RadiusX gives the half-width, and each loop reads 2 * rad + 1 kernel values; with radius 2,
    // t runs 0..4 and reads x-2..x+2, clamped into the rectangle.
    const int rad = k.RadiusX();
    float sum = 0;
    for (int t = 0; t <= 2 * rad; ++t)
        sum += k.Values[size_t(t)] * img.Pixel(std::clamp(x + t - rad, r.Left, r.Right - 1), y).*ch;
    for (int t = 0; t <= 2 * rad; ++t)
        sum += k.Values[size_t(t)] * img.Pixel(x, std::clamp(y + t - rad, r.Top, r.Bottom - 1)).*ch;
    // The centre pixel is counted once in each pass, so if the values add up to Divisor, a flat
    // channel comes back unchanged.
    return sum / (2 * k.Divisor);
}

// Gives the full Y, Cb, Cr triple so the desaturate tests can compare chroma before and after.
TYcc Chroma(const TPixelHdr &p)
{
    return PixelToYcc(p);
}

} // namespace

TEST(DetailFilters, LumaChromaConversion)
{
    // Fields run Blue, Green, Red, Alpha, as the round trip below shows, so this is pure red: Cr
    // reaches 1 and Cb falls below the neutral 0.5.
    const TYcc red = PixelToYcc({0, 0, 1, 1});
    EXPECT_FLOAT_EQ(red.Y, 0.299f);
    EXPECT_FLOAT_EQ(red.Cb, 0.5f - 0.1687f);
    EXPECT_FLOAT_EQ(red.Cr, 1.0f);
    // Equal channels carry no chroma, so both Cb and Cr land on 0.5.
    const TYcc grey = PixelToYcc({0.4f, 0.4f, 0.4f, 1});
    EXPECT_NEAR(grey.Cb, 0.5f, 1e-6f);
    EXPECT_NEAR(grey.Cr, 0.5f, 1e-6f);
    // Alpha is preset to 0.25 to show that YccToPixel writes only the colour channels.
    TPixelHdr back{0, 0, 0, 0.25f};
    YccToPixel(PixelToYcc({0.1f, 0.6f, 0.9f, 1}), back);
    EXPECT_NEAR(back.Blue, 0.1f, 1e-4f);
    EXPECT_NEAR(back.Green, 0.6f, 1e-4f);
    EXPECT_NEAR(back.Red, 0.9f, 1e-4f);
    EXPECT_EQ(back.Alpha, 0.25f);
}

TEST(DetailFilters, MicroDetailsMatchesHandCrossBlur)
{
    // The rectangle leaves a border on every side of the 15 x 12 image, so clamped reads at its
    // edges differ from reads of the whole image.
    const TRect r{1, 2, 14, 11};
    for (bool logarithmic : {false, true}) {
        // Noise spans -0.1..1.1, so some channels sit at or below 0, which tests the logarithmic
        // zero case, and some above 1, which tests ClampUnit on the result.
        auto img = NoiseImage(15, 12, 31, -0.1f, 1.1f);
        auto src = CopyImage(*img);
        const float amount = 0.6f;
        EXPECT_TRUE(MicroDetails(*img, logarithmic, 2.5f, amount, r));
        const TFilterMatrix k = GaussKernel(2.5f, 0, KernelExponent, 1);
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                for (float TPixelHdr::*ch : {&TPixelHdr::Blue, &TPixelHdr::Green, &TPixelHdr::Red}) {
                    // b is taken from the untouched copy, so each expected value depends only on
                    // source pixels, never on ones already filtered.
                    const float u = src->Pixel(x, y).*ch, b = CrossBlur(*src, r, x, y, ch, k);
                    float expected;
                    // Linear form: the difference from the blur times amount, added back; for u =
                    // 0.5, b = 0.4 that is 0.56. The log form does the same on logs, giving u
                    // times (u / b) to the amount, with float and double casts fixing the rounding
                    // the exact comparison below relies on.
                    if (!logarithmic)
                        expected = (u - b) * amount + u;
                    else if (u <= 0 || b <= 0)
                        expected = 0;
                    else
                        expected = float(std::exp(double(float(std::log(double(u)) - std::log(double(b))) * amount) +
                                                  std::log(double(u))));
                    EXPECT_EQ(img->Pixel(x, y).*ch, ClampUnit(expected)) << x << "," << y << " log " << logarithmic;
                }
        EXPECT_TRUE(OnlyColoursInside(*src, *img, r));
    }
}

TEST(DetailFilters, MicroDetailsOnFixtures)
{
    // A flat field stays flat; a step gains contrast on both sides.
    for (bool logarithmic : {false, true}) {
        // In a flat field the blur equals the pixel, so both forms change nothing (log of u / b is
        // 0).
        auto flat = FlatImage(9, 9, {0.3f, 0.5f, 0.7f, 1});
        MicroDetails(*flat, logarithmic, 3, 1, WholeRect);
        EXPECT_NEAR(flat->Pixel(4, 4).Blue, 0.3f, 1e-6f);
        EXPECT_NEAR(flat->Pixel(0, 8).Red, 0.7f, 1e-6f);

        // A step from 0.4 at x < 5 to 0.6 at x >= 5: the two columns at the edge move apart, while
        // x = 0 stays at 0.4.
        auto step = FlatImage(10, 5, {0.4f, 0.4f, 0.4f, 1});
        step->FillRect(TRect{5, 0, 10, 5}, {0.6f, 0.6f, 0.6f, 1});
        MicroDetails(*step, logarithmic, 2, 1, WholeRect);
        EXPECT_LT(step->Pixel(4, 2).Green, 0.4f);
        EXPECT_GT(step->Pixel(5, 2).Green, 0.6f);
        EXPECT_NEAR(step->Pixel(0, 2).Green, 0.4f, 1e-6f);
    }
    // The logarithmic form zeroes channels at or below 0.
    auto img = FlatImage(5, 5, {0.5f, 0, -0.2f, 1});
    // Green 0 and Red -0.2 become 0 in the log form; Blue 0.5 sits in a flat field and stays.
    MicroDetails(*img, true, 1, 0.3f, WholeRect);
    EXPECT_EQ(img->Pixel(2, 2).Green, 0);
    EXPECT_EQ(img->Pixel(2, 2).Red, 0);
    EXPECT_NEAR(img->Pixel(2, 2).Blue, 0.5f, 1e-6f);
}

TEST(DetailFilters, MicroDetailsNeutralParameters)
{
    auto img = NoiseImage(6, 6, 1);
    auto before = CopyImage(*img);
    // Amount 0, radius 0, and a rectangle starting at x = 6 of a 6-wide image each return false
    // and leave the pixels alone.
    EXPECT_FALSE(MicroDetails(*img, false, 3, 0, WholeRect));
    EXPECT_FALSE(MicroDetails(*img, false, 0, 0.5f, WholeRect));
    EXPECT_FALSE(MicroDetails(*img, true, 3, 0.5f, TRect{6, 0, 9, 9}));
    EXPECT_TRUE(SameImage(*img, *before));
    // Default params are applicable; with Amount 0 CanApply turns false, yet Apply still returns
    // true and changes nothing.
    TMicroDetailsParams p;
    EXPECT_TRUE(CanApply(p));
    p.Amount = 0;
    EXPECT_FALSE(CanApply(p));
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    EXPECT_TRUE(SameImage(*img, *before));
    // The fields are filled in the order radius, amount, logarithmic, matching the direct call
    // below.
    p = {2, 0.5f, true};
    auto expected = CopyImage(*img);
    MicroDetails(*expected, true, 2, 0.5f, WholeRect);
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    EXPECT_TRUE(SameImage(*img, *expected));
}

TEST(DetailFilters, PartialDesaturatePullsTheReferenceColourToNeutral)
{
    // Orange has alpha 0.3 to check that desaturation keeps alpha.
    const TPixelHdr orange{0.1f, 0.5f, 0.9f, 0.3f}, blue{0.9f, 0.3f, 0.1f, 1};
    const TYcc o = Chroma(orange);
    // Intensities of -1 and below both land exactly on neutral, so -2 does not overshoot past 0.5.
    for (float intensity : {-1.0f, -2.0f}) {
        auto img = FlatImage(3, 2, orange);
        EXPECT_TRUE(PartialDesaturate(*img, orange, intensity, 3, false, WholeRect));
        const TYcc out = Chroma(img->Pixel(1, 1));
        EXPECT_NEAR(out.Cb, 0.5f, 1e-6f) << intensity;
        EXPECT_NEAR(out.Cr, 0.5f, 1e-6f);
        EXPECT_NEAR(out.Y, o.Y, 1e-6f);
        EXPECT_EQ(img->Pixel(1, 1).Alpha, 0.3f);
    }
    // Half intensity: half way to neutral; a distant colour moves less.
    auto img = FlatImage(2, 1, orange);
    img->Pixel(1, 0) = blue;
    // At -0.5 the reference colour moves half way to neutral; blue's move is scaled by a Gaussian
    // weight of its chroma distance from orange, with the details value 8 as the factor in the
    // exponent.
    PartialDesaturate(*img, orange, -0.5f, 8, false, WholeRect);
    EXPECT_NEAR(Chroma(img->Pixel(0, 0)).Cr, o.Cr - 0.5f * (o.Cr - 0.5f), 1e-5f);
    const TYcc b = Chroma(blue), bOut = Chroma(img->Pixel(1, 0));
    // Rebuilds that weight as one Gaussian per chroma axis, multiplied.
    const float wBlue = float(std::exp(-8.0 * double(b.Cb - o.Cb) * double(b.Cb - o.Cb))) *
                        float(std::exp(-8.0 * double(b.Cr - o.Cr) * double(b.Cr - o.Cr)));
    EXPECT_NEAR(bOut.Cb, b.Cb - 0.5f * wBlue * (b.Cb - 0.5f), 1e-5f);
    EXPECT_LT(std::abs(bOut.Cb - b.Cb), 0.5f * std::abs(b.Cb - 0.5f));
}

TEST(DetailFilters, PartialDesaturatePushesAndInverts)
{
    const TPixelHdr orange{0.1f, 0.5f, 0.9f, 1}, blue{0.9f, 0.3f, 0.1f, 1};
    // Pushing away from neutral, clamped to 0..1 (the way back through RGB
    // adds the conversion's own error of a few 1e-5).
    auto img = FlatImage(1, 1, orange);
    // A positive intensity pushes Cb away from 0.5 by twice its offset, limited at 0, while Y
    // holds.
    PartialDesaturate(*img, orange, 2, 3, false, WholeRect);
    const TYcc o = Chroma(orange), pushed = Chroma(img->Pixel(0, 0));
    EXPECT_NEAR(pushed.Cb, std::max(0.0f, o.Cb + 2 * (o.Cb - 0.5f)), 1e-4f);
    EXPECT_NEAR(pushed.Y, o.Y, 1e-4f);
    // Inverted: the reference colour itself keeps its chroma, others move.
    img = FlatImage(2, 1, orange);
    img->Pixel(1, 0) = blue;
    // Inverted at -1, the reference colour keeps its chroma, while blue, far from it, moves toward
    // neutral.
    PartialDesaturate(*img, orange, -1, 3, true, WholeRect);
    EXPECT_NEAR(img->Pixel(0, 0).Red, orange.Red, 1e-4f);
    EXPECT_NEAR(img->Pixel(0, 0).Blue, orange.Blue, 1e-4f);
    EXPECT_LT(std::abs(Chroma(img->Pixel(1, 0)).Cb - 0.5f), std::abs(Chroma(blue).Cb - 0.5f));
}

TEST(DetailFilters, PartialDesaturateRectangleAndNeutral)
{
    auto img = NoiseImage(8, 7, 3, 0, 1);
    auto before = CopyImage(*img);
    // Intensity 0 is neutral: the call returns false and the image stays as it was.
    EXPECT_FALSE(PartialDesaturate(*img, {0.5f, 0.2f, 0.1f, 1}, 0, 3, false, WholeRect));
    EXPECT_TRUE(SameImage(*img, *before));
    const TRect r{2, 1, 6, 5};
    EXPECT_TRUE(PartialDesaturate(*img, {0.5f, 0.2f, 0.1f, 1}, -1.5f, 2, false, r));
    EXPECT_TRUE(OnlyColoursInside(*before, *img, r));
    EXPECT_TRUE(AnyColourChanged(*before, *img));

    // A NaN details value counts as the lowest, 1.
    auto a = CopyImage(*img), b = CopyImage(*img);
    // A NaN details value must give the same pixels as details 1.
    PartialDesaturate(*a, {0.5f, 0.2f, 0.1f, 1}, -0.5f, NAN, false, WholeRect);
    PartialDesaturate(*b, {0.5f, 0.2f, 0.1f, 1}, -0.5f, 1, false, WholeRect);
    EXPECT_TRUE(SameImage(*a, *b));

    TPartialDesaturateParams p;
    EXPECT_FALSE(CanApply(p));
    // The default details come from PartialDesaturateDetails(3); for 10 it gives 10 / 1.42 + 1,
    // about 8.04.
    EXPECT_FLOAT_EQ(p.Details, PartialDesaturateDetails(3));
    EXPECT_FLOAT_EQ(PartialDesaturateDetails(10), float(10 / 1.42 + 1));
    // Default params fail CanApply until a nonzero intensity is set, and Apply must then equal a
    // direct call with the packed colour turned into a pixel by PixelFromColor.
    p.Intensity = -1;
    p.Colour = 0xFF3366CC; // red 0xCC, green 0x66, blue 0x33
    EXPECT_TRUE(CanApply(p));
    auto expected = CopyImage(*img);
    PartialDesaturate(*expected, PixelFromColor(p.Colour), -1, p.Details, false, WholeRect);
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    EXPECT_TRUE(SameImage(*img, *expected));
}
