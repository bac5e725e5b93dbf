/*
 * Tests the radial retouch filter against a fall-off written out in double precision: a grey image
 * is retouched with a disc at a given centre and radius, and ExpectDisc checks every pixel against
 * a blend of the grey value and the filter's target, weighted by the fall-off at the pixel's
 * rounded distance times the amount. Cases cover highlights, shadows and brightness adjustment,
 * the difference blend mode, contours, a disc cut by the image border or by the area, and
 * parameters that change nothing.
 */
#include "filters/RadialRetouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

namespace {

std::unique_ptr<THdrImage> Grey(int w, int h, float v)
{
    auto img = std::make_unique<THdrImage>(w, h);
    img->FillRect(img->BoundsRect(), {v, v, v, 1});
    return img;
}

// The fall-off written from its definition, in double precision.
double Falloff(double t, double c)
{
    const double e = c - (c - 0.3) * t;
    const double p = t <= 0 ? 0 : std::pow(t, e);
    return std::cos(std::numbers::pi / 2 * p);
}

// Checks every pixel: those at a rounded distance below the radius from
// (cx, cy) hold blended(v, w) with w = f(d / radius) * amount, the others v.
void ExpectDisc(const THdrImage &img, int cx, int cy, int radius, double c, double amount, float v,
                const std::function<double(double v, double w)> &blended)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            // Distance rounded to a whole pixel; ASSERT stops the check at the first wrong pixel.
            const int d = int(std::nearbyint(std::hypot(x - cx, y - cy)));
            const double expected = d < radius ? blended(v, Falloff(double(d) / radius, c) * amount) : v;
            ASSERT_NEAR(img.Pixel(x, y).Red, expected, 2e-6) << x << "," << y;
            ASSERT_EQ(img.Pixel(x, y).Alpha, 1.0f);
        }
}

TRadialRetouchParams Disc(int x, int y, int radius, int filter, int amount)
{
    TRadialRetouchParams p;
    p.X = x;
    p.Y = y;
    p.Radius = radius;
    p.Filter = filter;
    p.Amount = amount;
    return p;
}

} // namespace

TEST(RadialRetouch, HighlightsFallOffFromWhiteAtTheCentreToNothingAtTheRadius)
{
    auto img = Grey(40, 30, 0.25f);
    TRadialRetouchParams p = Disc(20, 15, 10, rfHighlights, 100);
    p.Contour = 3; // c = 1.75
    ASSERT_TRUE(Apply(*img, WholeRect, p));
    EXPECT_EQ(img->Pixel(20, 15).Red, 1.0f);
    ExpectDisc(*img, 20, 15, 10, 1.75, 1.0, 0.25f, [](double v, double w) { return v + (1 - v) * w; });
    // Smooth down to the edge: the last ring inside is nearly untouched.
    EXPECT_LT(img->Pixel(29, 15).Red, 0.25f + 0.75f * 0.1f);
    EXPECT_GT(img->Pixel(29, 15).Red, 0.25f);
}

TEST(RadialRetouch, ModesContoursAndAmountsFollowTheFormula)
{
    struct TCase {
        int Filter, Mode, Contour, Amount, Luminosity;
        std::function<double(double, double)> Blended;
    };
    const TCase cases[] = {
        // Difference of white over 0.25 is 0.75.
        {rfHighlights, bmDifference, 0, 100, 0, [](double v, double w) { return v + (0.75 - v) * w; }},
        {rfShadows, bmNormal, 12, 60, 0, [](double v, double w) { return v - v * w; }},
        // Brightness +50 %: v + (1 - v) / 2 = 0.625.
        {rfAdjust, bmNormal, 5, 90, 50, [](double v, double w) { return v + (0.625 - v) * w; }},
    };
    for (const TCase &c : cases) {
        auto img = Grey(50, 50, 0.25f);
        TRadialRetouchParams p = Disc(24, 26, 17, c.Filter, c.Amount);
        p.Mode = c.Mode;
        p.Contour = c.Contour;
        p.Luminosity = c.Luminosity;
        ASSERT_TRUE(Apply(*img, WholeRect, p));
        SCOPED_TRACE(c.Filter);
        // Contour maps to c = 1 + 0.25 Contour, so 12 gives 4 and 0 gives 1; Amount is a
        // percentage.
        ExpectDisc(*img, 24, 26, 17, 1 + 0.25 * c.Contour, c.Amount / 100.0, 0.25f, c.Blended);
    }
}

TEST(RadialRetouch, ACentreNearTheBorderBlendsOnlyTheCoveredPixels)
{
    auto img = Grey(30, 20, 0.5f);
    // No contour is set, so the check expects the default contour to give c = 1.75.
    const TRadialRetouchParams p = Disc(2, 3, 10, rfShadows, 100);
    ASSERT_TRUE(Apply(*img, WholeRect, p));
    ExpectDisc(*img, 2, 3, 10, 1.75, 1.0, 0.5f, [](double v, double w) { return v - v * w; });

    // The area limits the patch as well.
    auto limited = Grey(30, 20, 0.5f);
    Apply(*limited, {0, 0, 3, 20}, p);
    EXPECT_EQ(limited->Pixel(3, 3).Red, 0.5f);
    EXPECT_EQ(limited->Pixel(2, 3).Red, 0.0f);
}

TEST(RadialRetouch, NothingWithoutACentreOrWithAZeroAmount)
{
    auto img = Grey(20, 20, 0.5f);
    TRadialRetouchParams p;
    p.Filter = rfHighlights;
    EXPECT_FALSE(CanApply(p));
    // Without a centre CanApply refuses, yet Apply still returns true and leaves the image as it
    // was.
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    p.X = 10;
    p.Y = 10;
    p.Amount = 0;
    EXPECT_TRUE(CanApply(p)); // the dialog can apply, and nothing changes
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    p.X = 100; // far outside
    p.Amount = 100;
    EXPECT_TRUE(Apply(*img, WholeRect, p));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(img->Pixel(x, y).Red, 0.5f);
}
