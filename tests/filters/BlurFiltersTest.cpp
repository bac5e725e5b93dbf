/*
 * Tests the four blur filters (soften, box blur, Gaussian, unsharp mask), each offered as a fast
 * variant taking one radius and a full variant taking two radii. The Cases table pairs each
 * filter's two entry points with the kernel builder the tests use to recompute the expected
 * result, so most tests loop over all four. Fast results must equal convolving rows and then
 * columns with a one-row kernel, full results one 2D convolution with the whole kernel. Further
 * tests cover impulse responses, flat fields, clamping to 0..1, rectangle limits, rejected
 * parameters and the dialog parameter records.
 */
#include "filters/BlurFilters.h"
#include "filters/HdrConv.h"

#include "FilterTestUtil.h"

namespace {

// Kernel(rx, 0, s) gives the one-row kernel the fast variant must match; Kernel(rx, ry, s) gives
// the 2D kernel of the full variant.
struct TBlurCase {
    const char *Name;
    bool (*Fast)(THdrImage &, float r, float s, const TRect &);
    bool (*Full)(THdrImage &, float rx, float ry, float s, const TRect &);
    TFilterMatrix (*Kernel)(float rx, float ry, float s);
};

// Box blur has no sensitivity, so these adapters drop that argument to fit the Fast and Full
// signatures of the table.
bool BlurFast(THdrImage &img, float r, float, const TRect &rect)
{
    return Blur(img, r, rect);
}
bool BlurFullRadii(THdrImage &img, float rx, float ry, float, const TRect &rect)
{
    return BlurFull(img, rx, ry, rect);
}

// Sensitivity s is mapped per filter: soften and Gaussian pass 12 * s + 1 (s = 0.5 gives 7),
// unsharp mask passes s + 1.23.
const TBlurCase Cases[] = {
    {"soften", Soften, SoftenFull,
     [](float rx, float ry, float s) { return SoftenKernel(rx, ry, KernelExponent, 12 * s + 1); }},
    {"blur", BlurFast, BlurFullRadii, [](float rx, float ry, float) { return BoxKernel(rx, ry); }},
    {"gaussian", GaussianBlur, GaussianBlurFull,
     [](float rx, float ry, float s) { return GaussKernel(rx, ry, KernelExponent, 12 * s + 1); }},
    {"unsharp", UnsharpMask, UnsharpMaskFull,
     [](float rx, float ry, float s) { return SharpenKernel(rx, ry, KernelExponent, float(double(s) + 1.23)); }},
};

// Black opaque square with one grey pixel at the centre; size 5 puts it at (2, 2).
std::unique_ptr<THdrImage> Impulse(int size, float value)
{
    auto img = FlatImage(size, size, {0, 0, 0, 1});
    img->Pixel(size / 2, size / 2) = {value, value, value, 1};
    return img;
}

} // namespace

// The partial rectangle checks that both variants treat its edges the way the reference
// convolution does.
TEST(BlurFilters, FastIsRowsThenColumnsAndFullIsOneDisc)
{
    const TRect rect{2, 1, 17, 12};
    for (const TBlurCase &c : Cases)
        for (float r : {0.4f, 2.5f}) {
            auto img = NoiseImage(19, 13, 21, 0, 1);
            auto expected = CopyImage(*img);
            // The same one-row kernel serves rows and columns, since the fast variant uses one
            // radius for both directions.
            const TFilterMatrix row = c.Kernel(r, 0, 0.3f);
            ConvolveRows(*expected, row, rect);
            ConvolveColumns(*expected, row, rect);
            EXPECT_TRUE(c.Fast(*img, r, 0.3f, rect));
            EXPECT_TRUE(SameImage(*img, *expected)) << c.Name << " fast r " << r;

            img = NoiseImage(19, 13, 21, 0, 1);
            expected = CopyImage(*img);
            // ry 1.5 differs from r so an oval disc is checked, not only a round one.
            Convolve(*expected, c.Kernel(r, 1.5f, 0.3f), rect);
            EXPECT_TRUE(c.Full(*img, r, 1.5f, 0.3f, rect));
            EXPECT_TRUE(SameImage(*img, *expected)) << c.Name << " full r " << r;
        }
}

TEST(BlurFilters, ImpulseResponses)
{
    // Box: fast and full both spread over the 3 x 3 square.
    auto img = Impulse(5, 0.9f);
    // Radius 1 spreads 0.9 evenly over 3 x 3 pixels, 0.9 / 9 = 0.1 each; (0, 0) lies two pixels
    // away and stays 0.
    Blur(*img, 1, WholeRect);
    EXPECT_NEAR(img->Pixel(1, 1).Red, 0.1f, 1e-7f);
    EXPECT_NEAR(img->Pixel(2, 2).Red, 0.1f, 1e-7f);
    EXPECT_EQ(img->Pixel(0, 0).Red, 0);
    img = Impulse(5, 0.9f);
    BlurFull(*img, 1, 1, WholeRect);
    EXPECT_NEAR(img->Pixel(1, 1).Red, 0.1f, 1e-7f);

    // Gaussian, s = 0.5 (weights 1, 14, 1): the fast variant is the outer
    // product of the row kernel, the full one a plus-shaped disc.
    img = Impulse(5, 1);
    // Row weights 1/16, 14/16, 1/16 applied twice: centre (14/16)^2, edge neighbour 14/16 * 1/16 =
    // 14/256, diagonal 1/256.
    GaussianBlur(*img, 1, 0.5f, WholeRect);
    EXPECT_NEAR(img->Pixel(2, 2).Green, 14.0f / 16 * 14 / 16, 1e-6f);
    EXPECT_NEAR(img->Pixel(1, 2).Green, 14.0f / 256, 1e-6f);
    EXPECT_NEAR(img->Pixel(1, 1).Green, 1.0f / 256, 1e-6f);
    img = Impulse(5, 1);
    // The full disc of radius 1 has the centre weight 14 and four neighbours of weight 1, sum 18;
    // the corners are outside it, so (1, 1) stays 0.
    GaussianBlurFull(*img, 1, 1, 0.5f, WholeRect);
    EXPECT_NEAR(img->Pixel(2, 2).Green, 14.0f / 18, 1e-6f);
    EXPECT_NEAR(img->Pixel(1, 2).Green, 1.0f / 18, 1e-6f);
    EXPECT_EQ(img->Pixel(1, 1).Green, 0);

    // Unsharp mask on a dim impulse: centre boosted, neighbours clamped at 0.
    img = Impulse(5, 0.2f);
    UnsharpMask(*img, 1, 0.5f, WholeRect);
    // The centre gains the factor 5.19 / 3.19 once per pass; the neighbours would go negative and
    // are clamped to 0.
    EXPECT_NEAR(img->Pixel(2, 2).Blue, 0.2f * 5.19f / 3.19f * 5.19f / 3.19f, 1e-5f);
    EXPECT_EQ(img->Pixel(1, 2).Blue, 0);
}

TEST(BlurFilters, FlatFieldStaysFlat)
{
    for (const TBlurCase &c : Cases)
        for (bool full : {false, true}) {
            // Brace order is blue, green, red, alpha, as the checks below show; alpha 0.5 must
            // come through unchanged.
            auto img = FlatImage(12, 9, {0.37f, 0.61f, 0.05f, 0.5f});
            auto bright = FlatImage(12, 9, {1.7f, 3, 0.5f, 1});
            for (THdrImage *im : {img.get(), bright.get()}) {
                if (full)
                    c.Full(*im, 4, 4, 0.5f, WholeRect);
                else
                    c.Fast(*im, 4, 0.5f, WholeRect);
            }
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) {
                    EXPECT_NEAR(img->Pixel(x, y).Blue, 0.37f, 2e-6f) << c.Name << " " << full;
                    EXPECT_NEAR(img->Pixel(x, y).Green, 0.61f, 2e-6f);
                    EXPECT_EQ(img->Pixel(x, y).Alpha, 0.5f);
                    // Green 3 comes out as exactly 1, so results are clamped to 0..1 even where
                    // the field is flat.
                    EXPECT_EQ(bright->Pixel(x, y).Green, 1) << c.Name << " " << full;
                    EXPECT_NEAR(bright->Pixel(x, y).Red, 0.5f, 2e-6f);
                }
        }
}

TEST(BlurFilters, UnsharpMaskOvershootsAtAStepAndClamps)
{
    // Columns 0..4 hold lo, columns 5..9 hold hi.
    auto step = [](float lo, float hi) {
        auto img = FlatImage(10, 4, {lo, lo, lo, 1});
        img->FillRect(TRect{5, 0, 10, 4}, {hi, hi, hi, 1});
        return img;
    };
    auto soft = step(0.3f, 0.7f);
    UnsharpMask(*soft, 2, 0.5f, WholeRect);
    // Overshoot on both sides of the step, while column 0, beyond radius 2 from the edge, keeps
    // its value.
    EXPECT_LT(soft->Pixel(4, 2).Red, 0.3f);
    EXPECT_GT(soft->Pixel(5, 2).Red, 0.7f);
    EXPECT_NEAR(soft->Pixel(0, 2).Red, 0.3f, 1e-6f);
    auto hard = step(0, 1);
    UnsharpMaskFull(*hard, 2, 2, 0.5f, WholeRect);
    // On a 0 to 1 step the overshoot is clamped back to exactly 0 and 1.
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(hard->Pixel(x, 1).Red, x < 5 ? 0 : 1);
}

TEST(BlurFilters, FastAndFullDifferOnATexture)
{
    for (const TBlurCase &c : Cases) {
        auto fast = NoiseImage(15, 15, 4, 0, 1);
        auto full = CopyImage(*fast);
        c.Fast(*fast, 3, 0.5f, WholeRect);
        c.Full(*full, 3, 3, 0.5f, WholeRect);
        EXPECT_TRUE(AnyColourChanged(*fast, *full)) << c.Name;
    }
}

TEST(BlurFilters, RadiusRoundsUpAndSensitivityKeepsTheCentre)
{
    for (const TBlurCase &c : Cases) {
        auto a = NoiseImage(11, 8, 9, 0, 1);
        auto b = CopyImage(*a);
        // Radii round up to whole pixels: 0.1 acts as 1, and 2.01 acts as 3.
        c.Fast(*a, 0.1f, 0.4f, WholeRect);
        c.Fast(*b, 1.0f, 0.4f, WholeRect);
        EXPECT_TRUE(SameImage(*a, *b)) << c.Name;
        a = NoiseImage(11, 8, 9, 0, 1);
        b = CopyImage(*a);
        c.Full(*a, 2.01f, 2.01f, 0.4f, WholeRect);
        c.Full(*b, 3.0f, 3.0f, 0.4f, WholeRect);
        EXPECT_TRUE(SameImage(*a, *b)) << c.Name;
    }
    // Larger sensitivity, weaker effect: the impulse keeps more of itself
    // (and unsharp mask boosts it less). Sensitivity is clamped to 0..1.
    for (const TBlurCase &c : {Cases[0], Cases[2], Cases[3]}) {
        auto weak = Impulse(7, 0.25f), strong = Impulse(7, 0.25f), beyond = Impulse(7, 0.25f);
        c.Fast(*weak, 2, 1, WholeRect);
        c.Fast(*strong, 2, 0, WholeRect);
        c.Fast(*beyond, 2, 7, WholeRect);
        EXPECT_LT(std::abs(weak->Pixel(3, 3).Red - 0.25f), std::abs(strong->Pixel(3, 3).Red - 0.25f)) << c.Name;
        // Sensitivity 7 gives the same image as 1, so values above 1 are clamped.
        EXPECT_TRUE(SameImage(*weak, *beyond)) << c.Name;
    }
}

TEST(BlurFilters, OnlyColoursInsideTheRectangleChange)
{
    const TRect rect{3, 2, 12, 9};
    for (const TBlurCase &c : Cases)
        for (bool full : {false, true}) {
            auto img = NoiseImage(16, 12, 17);
            auto before = CopyImage(*img);
            // Any result outside the rectangle, or outside 0..1 inside it, fails the checks below.
            EXPECT_TRUE(full ? c.Full(*img, 5, 5, 0.2f, rect) : c.Fast(*img, 5, 0.2f, rect));
            EXPECT_TRUE(OnlyColoursInside(*before, *img, rect)) << c.Name << " " << full;
            EXPECT_TRUE(AnyColourChanged(*before, *img));
            for (int y = rect.Top; y < rect.Bottom; ++y)
                for (int x = rect.Left; x < rect.Right; ++x) {
                    const TPixelHdr &p = img->Pixel(x, y);
                    EXPECT_TRUE(p.Red >= 0 && p.Red <= 1 && p.Green >= 0 && p.Green <= 1 && p.Blue >= 0 && p.Blue <= 1);
                }
        }
}

TEST(BlurFilters, NeutralParametersChangeNothing)
{
    for (const TBlurCase &c : Cases) {
        auto img = NoiseImage(8, 8, 2);
        auto before = CopyImage(*img);
        // Each call returns false and leaves the image alone: radius 0, negative, NaN or huge, a
        // rectangle beyond the 8 x 8 image, or an empty one ({4, 4, 4, 8} has no width).
        EXPECT_FALSE(c.Fast(*img, 0, 0.5f, WholeRect));
        EXPECT_FALSE(c.Fast(*img, -2, 0.5f, WholeRect));
        EXPECT_FALSE(c.Fast(*img, NAN, 0.5f, WholeRect));
        EXPECT_FALSE(c.Fast(*img, 1e9f, 0.5f, WholeRect));
        EXPECT_FALSE(c.Fast(*img, 2, 0.5f, TRect{20, 20, 30, 30}));
        EXPECT_FALSE(c.Full(*img, 0, 0, 0.5f, WholeRect));
        EXPECT_FALSE(c.Full(*img, -1, 2, 0.5f, WholeRect));
        EXPECT_FALSE(c.Full(*img, 2, 2, 0.5f, TRect{4, 4, 4, 8}));
        EXPECT_TRUE(SameImage(*img, *before)) << c.Name;
    }
    // One radius 0 is fine for the full variant: a one-row disc.
    auto img = NoiseImage(8, 8, 2);
    auto expected = CopyImage(*img);
    // Sensitivity 0 maps to a kernel parameter of 12 * 0 + 1 = 1; with ry 0 the full variant
    // convolves rows only.
    ConvolveRows(*expected, GaussKernel(2, 0, KernelExponent, 1), WholeRect);
    EXPECT_TRUE(GaussianBlurFull(*img, 2, 0, 0, WholeRect));
    EXPECT_TRUE(SameImage(*img, *expected));
}

TEST(BlurFilters, DialogRecordsPickTheVariant)
{
    TSoftenParams soften;
    EXPECT_EQ(soften.Radius, 3.0f);
    EXPECT_EQ(soften.Sensitivity, 0.5f);
    EXPECT_FALSE(soften.Full);
    EXPECT_TRUE(CanApply(soften));
    TBlurParams blur;
    EXPECT_TRUE(CanApply(blur));
    // Radii below the record's range count as its smallest radius.
    blur.Radius = 0;
    EXPECT_TRUE(CanApply(blur));
    blur.Radius = NAN;
    EXPECT_FALSE(CanApply(blur));

    using TApply = bool (*)(THdrImage &, const TRect &, const TSoftenParams &);
    // Soften parameters are converted into the Gauss and unsharp records, so one set of values
    // drives three filters and each result is compared with that case's direct call.
    const std::pair<TApply, const TBlurCase *> applies[] = {
        {[](THdrImage &i, const TRect &r, const TSoftenParams &p) { return Apply(i, r, p); }, &Cases[0]},
        {[](THdrImage &i, const TRect &r, const TSoftenParams &p) { return Apply(i, r, TGaussBlurParams{p}); },
         &Cases[2]},
        {[](THdrImage &i, const TRect &r, const TSoftenParams &p) { return Apply(i, r, TUnsharpMaskParams{p}); },
         &Cases[3]}};
    for (auto [apply, c] : applies)
        for (bool full : {false, true}) {
            const TSoftenParams p{2.5f, 0.3f, full};
            auto img = NoiseImage(10, 10, 6, 0, 1);
            auto expected = CopyImage(*img);
            if (full)
                c->Full(*expected, 2.5f, 2.5f, 0.3f, WholeRect);
            else
                c->Fast(*expected, 2.5f, 0.3f, WholeRect);
            EXPECT_TRUE(apply(*img, WholeRect, p));
            EXPECT_TRUE(SameImage(*img, *expected)) << c->Name << " " << full;
        }
    for (bool full : {false, true}) {
        auto img = NoiseImage(10, 10, 6, 0, 1);
        auto expected = CopyImage(*img);
        if (full)
            BlurFull(*expected, 1.5f, 1.5f, WholeRect);
        else
            Blur(*expected, 1.5f, WholeRect);
        // The blur record takes a radius and the full flag only, with no sensitivity.
        EXPECT_TRUE(Apply(*img, WholeRect, TBlurParams{1.5f, full}));
        EXPECT_TRUE(SameImage(*img, *expected));
    }
}
