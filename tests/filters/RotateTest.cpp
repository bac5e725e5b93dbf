/*
 * Checks free rotation through RotateTo, RotateInPlace, RotatedSize, the dialog's Apply and its
 * preview. The reference RefRotate turns each destination pixel's offset from the canvas centre
 * back by the angle and reads the source there with the THdrManager sampler. Rotated images must
 * match that reference bit for bit across every mode, angle, canvas choice and background. Other
 * tests compare quarter and half turns with the exact Rotate90Cw and Rotate180, and check
 * background-filled corners, the NoColor behaviour, the 65535 size limit and non-finite angles.
 */
#include "GeometryFixtures.h"

#include "filters/GeometryParams.h"
#include "filters/HdrGeometry.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"
#include "image/HdrProgress.h"

#include <cmath>
#include <numbers>

using namespace geometry_test;

namespace {

// Every destination pixel mapped back into the source and read with the
// sampler, pixel by pixel.
std::unique_ptr<THdrImage> RefRotate(const THdrImage &source, float angle, bool adjust, const TPixelHdr &background,
                                     int mode)
{
    // Degrees to radians, negated, because the map runs from destination back to source.
    const double a = -double(angle) * std::numbers::pi / 180.0;
    const float c = float(std::cos(a)), s = float(std::sin(a));
    const int w = source.Width(), h = source.Height();
    // A NoColor background keeps the source size, and uncovered pixels show the source pixel at
    // the same position.
    const bool keep = SamePixel(background, NoColor);
    int nw = w, nh = h;
    if (adjust && !keep) {
        // The turned rectangle's bounding box: 100 x 100 at 45 degrees gives 2 * 100 * 0.7071 =
        // 141.4, rounded up to 142.
        nw = int(std::ceil(std::fabs(float(h) * s) + std::fabs(float(w) * c)));
        nh = int(std::ceil(std::fabs(float(w) * s) + std::fabs(float(h) * c)));
    }
    auto out = std::make_unique<THdrImage>(nw, nh);
    THdrManager sampler(source, WholeRect);
    if (!keep)
        sampler.Background = background;
    sampler.SetFilter(mode);
    for (int j = 0; j < nh; ++j)
        for (int i = 0; i < nw; ++i) {
            // Offsets are measured from the middle of the pixel centres, (n - 1) / 2, so odd and
            // even sizes turn about their true centre.
            const float dx = float(i) - float(nw - 1) * 0.5f, dy = float(j) - float(nh - 1) * 0.5f;
            const float x = dx * c - dy * s + float(w - 1) * 0.5f, y = dy * c + dx * s + float(h - 1) * 0.5f;
            // Reading source.Pixel(i, j) is in range only because keep leaves nw and nh equal to w
            // and h.
            const TPixelHdr behind = keep ? source.Pixel(i, j) : background;
            if (keep)
                sampler.Background = behind;
            out->Pixel(i, j) = sampler.Sample(x, y);
            // Where every tap of a kernel misses the source, the background
            // itself (clamped), not the kernel's weighted sum of it.
            const int r = FilterRadius(mode), cx = int(std::floor(x)), cy = int(std::floor(y));
            // Taps span cx - r + 1 to cx + r on each axis. At radius 2 and x = -3.2, cx is -4 and
            // the taps -5 to -2 all miss. Modes 0 and 1 keep the sampler's result.
            if (mode >= 2 && (cx + r < 0 || cx - r + 1 >= w || cy + r < 0 || cy - r + 1 >= h))
                out->Pixel(i, j) = ClampUnitPixel(behind);
        }
    return out;
}

// Compares channel by channel within tol, for kernels that are not exact at whole offsets.
void ExpectNear(const TPixelHdr &p, const TPixelHdr &q, float tol, const std::string &where)
{
    EXPECT_NEAR(p.Blue, q.Blue, tol) << where;
    EXPECT_NEAR(p.Green, q.Green, tol) << where;
    EXPECT_NEAR(p.Red, q.Red, tol) << where;
    EXPECT_NEAR(p.Alpha, q.Alpha, tol) << where;
}

const TPixelHdr Teal{0.5f, 0.25f, 0, 1};

} // namespace

TEST(RotateFree, SizeOfTheTurnedImage)
{
    struct {
        int W, H;
        float Angle;
        bool Adjust;
        TPixelHdr Background;
        int OutW, OutH;
    } cases[] = {
        {800, 600, 90, true, WhitePixel, 600, 800},  {640, 480, 30, true, WhitePixel, 795, 736},
        {640, 480, -30, true, WhitePixel, 795, 736}, {800, 600, 180, true, WhitePixel, 800, 600},
        {100, 100, 45, true, WhitePixel, 142, 142},  {100, 100, 45, false, WhitePixel, 100, 100},
        {100, 100, 45, true, NoColor, 100, 100},     {640, 480, 359, true, WhitePixel, 649, 492},
    };
    for (auto c : cases) {
        int w = 0, h = 0;
        // 640 x 480 at 30 degrees: 480 * 0.5 + 640 * 0.866 = 794.3, which gives 795 columns; 640 *
        // 0.5 + 480 * 0.866 = 735.7, which gives 736 rows. Without adjusting, or with NoColor, the
        // size stays.
        ASSERT_TRUE(RotatedSize(c.W, c.H, c.Angle, c.Adjust, c.Background, w, h));
        EXPECT_EQ(w, c.OutW) << c.Angle;
        EXPECT_EQ(h, c.OutH) << c.Angle;
    }
    int w = 0, h = 0;
    // A NaN angle has no size and is refused.
    EXPECT_FALSE(RotatedSize(10, 10, NAN, true, WhitePixel, w, h));
}

TEST(RotateFree, ZeroAngleCopies)
{
    const auto source = MarkedImage(5, 3);
    THdrImage destination(9, 9);
    // The 9 x 9 destination is replaced by an exact copy at the source size.
    ASSERT_TRUE(RotateTo(*source, destination, 0, true, WhitePixel, ipBicubic));
    EXPECT_TRUE(SameImage(destination, *source));
    auto image = CopyOf(*source);
    ASSERT_TRUE(RotateInPlace(*image, 0, true, WhitePixel, ipBicubic));
    EXPECT_TRUE(SameImage(*image, *source));
}

TEST(RotateFree, QuarterAndHalfTurnsMatchTheExactTurns)
{
    // Nearest and the interpolating kernels read pixel centres exactly.
    const auto source = SmoothImage(7, 4);
    THdrImage quarter, half;
    ASSERT_TRUE(Rotate90Cw(*source, quarter));
    half.Assign(source.get());
    Rotate180(half, WholeRect);
    for (int mode : {0, 1, 2, 3, 5, 7, 9}) {
        THdrImage turned;
        // The mode list holds sampler numbers, and the rotate functions take them less one, so
        // mode 0 is passed as -1.
        ASSERT_TRUE(RotateTo(*source, turned, 90, true, WhitePixel, TInterpolation(mode - 1)));
        ASSERT_EQ(turned.Width(), 4);
        ASSERT_EQ(turned.Height(), 7);
        THdrImage turnedHalf;
        ASSERT_TRUE(RotateTo(*source, turnedHalf, 180, true, WhitePixel, TInterpolation(mode - 1)));
        const float tol = mode == 9 ? 1e-4f : 0; // Lanczos is only nearly 0 at whole offsets
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 4; ++x)
                ExpectNear(turned.Pixel(x, y), quarter.Pixel(x, y), tol, "mode " + std::to_string(mode));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 7; ++x)
                ExpectNear(turnedHalf.Pixel(x, y), half.Pixel(x, y), tol, "mode " + std::to_string(mode));
    }
}

TEST(RotateFree, EveryModeMapsPixelsBackIntoTheSource)
{
    // Odd and even sizes, with and without a grown canvas, each filter.
    // Values above 1 show where kernels clamp.
    auto source = SmoothImage(13, 8);
    // Values and an alpha above 1 show whether a kernel clamps them.
    source->Pixel(6, 4) = {3, 2, 1.5f, 1};
    source->Pixel(0, 0) = {2, 0.5f, 0.25f, 4};
    for (int mode = 0; mode <= 9; ++mode)
        for (float angle : {17.0f, -90.0f, 123.5f})
            for (bool adjust : {true, false})
                for (const TPixelHdr &background : {Teal, NoColor}) {
                    THdrImage turned;
                    ASSERT_TRUE(RotateTo(*source, turned, angle, adjust, background, TInterpolation(mode - 1)));
                    // Ten modes, three angles, both canvas choices and two backgrounds, each
                    // matched bit for bit.
                    EXPECT_TRUE(SameImage(turned, *RefRotate(*source, angle, adjust, background, mode)))
                        << "mode " << mode << " angle " << angle << " adjust " << adjust;
                }
    EXPECT_FALSE(ProgressOpen());
}

TEST(RotateFree, UncoveredCornersTakeTheBackground)
{
    const auto source = SmoothImage(20, 20);
    const TPixelHdr transparentWhite = DialogBackground(WhiteColor, true);
    // With alpha enabled, the dialog's white background is white at alpha 0.
    EXPECT_TRUE(SameBits(transparentWhite, TPixelHdr{1, 1, 1, 0}));
    for (const TPixelHdr &background : {Teal, transparentWhite})
        for (int mode = 1; mode <= 9; ++mode)
            for (bool adjust : {true, false}) {
                THdrImage turned;
                ASSERT_TRUE(RotateTo(*source, turned, 45, adjust, background, TInterpolation(mode - 1)));
                const int w = turned.Width(), h = turned.Height();
                // 20 * 0.7071 * 2 = 28.3, which gives 29 when the canvas grows.
                EXPECT_EQ(w, adjust ? 29 : 20);
                // At 45 degrees all four corners fall wholly off the source, so they hold the
                // background itself.
                for (TPoint corner : {TPoint{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
                    EXPECT_TRUE(SameBits(turned.Pixel(corner.X, corner.Y), background)) << "mode " << mode;
            }
}

TEST(RotateFree, NoColorKeepsTheSizeAndTheSourceBehind)
{
    const auto source = MarkedImage(11, 7);
    THdrImage turned;
    // With NoColor, the request to grow the canvas has no effect.
    ASSERT_TRUE(RotateTo(*source, turned, 30, true, NoColor, ipNearest));
    ASSERT_EQ(turned.Width(), 11);
    ASSERT_EQ(turned.Height(), 7);
    for (TPoint corner : {TPoint{0, 0}, {10, 0}, {0, 6}, {10, 6}})
        EXPECT_TRUE(SameBits(turned.Pixel(corner.X, corner.Y), Marker(corner.X, corner.Y)));
    // The centre turns about itself.
    EXPECT_TRUE(SameBits(turned.Pixel(5, 3), Marker(5, 3)));
}

TEST(RotateFree, NearestReproducesSourceValuesAndKernelsClamp)
{
    const auto source = MarkedImage(9, 6); // values far above 1
    THdrImage nearest;
    ASSERT_TRUE(RotateTo(*source, nearest, 33, true, Teal, ipNearest));
    for (int y = 0; y < nearest.Height(); ++y)
        for (int x = 0; x < nearest.Width(); ++x) {
            const TPixelHdr &p = nearest.Pixel(x, y);
            if (!SameBits(p, Teal)) {
                // Every pixel that is not background must equal the marker its own Blue and Green
                // name, that is, an unchanged source value.
                ASSERT_TRUE(SameBits(p, Marker(int(p.Blue), int(p.Green)))) << x << ", " << y;
            }
        }
    for (int mode = 2; mode <= 9; ++mode) {
        THdrImage turned;
        ASSERT_TRUE(RotateTo(*source, turned, 33, true, Teal, TInterpolation(mode - 1)));
        for (int y = 0; y < turned.Height(); ++y)
            for (int x = 0; x < turned.Width(); ++x) {
                const TPixelHdr &p = turned.Pixel(x, y);
                // Kernels clamp every channel to 0..1, though the markers lie far above 1.
                for (float v : {p.Blue, p.Green, p.Red, p.Alpha})
                    ASSERT_TRUE(v >= 0 && v <= 1) << "mode " << mode;
            }
    }
}

TEST(RotateFree, InPlaceAndOntoItselfMatchTheCopy)
{
    const auto source = SmoothImage(10, 6);
    THdrImage expected;
    ASSERT_TRUE(RotateTo(*source, expected, -40, true, Teal, ipBicubic));
    auto a = CopyOf(*source), b = CopyOf(*source);
    ASSERT_TRUE(RotateInPlace(*a, -40, true, Teal, ipBicubic));
    ASSERT_TRUE(RotateTo(*b, *b, -40, true, Teal, ipBicubic));
    EXPECT_TRUE(SameImage(*a, expected));
    EXPECT_TRUE(SameImage(*b, expected));
}

TEST(RotateFree, GrowingPastTheLargestSizeIsRefused)
{
    // 65535 x 400 turned by 0.2 degrees needs 65536 columns. The rows are
    // never touched, so the big source costs no memory.
    THdrImage source(65535, 400);
    int w = 0, h = 0;
    ASSERT_TRUE(RotatedSize(65535, 400, 0.2f, true, WhitePixel, w, h));
    ASSERT_GT(w, 65535);
    auto destination = MarkedImage(3, 3);
    // The refusal leaves the destination and the source untouched.
    EXPECT_FALSE(RotateTo(source, *destination, 0.2f, true, WhitePixel, ipBicubic));
    EXPECT_TRUE(SameImage(*destination, *MarkedImage(3, 3)));
    EXPECT_FALSE(RotateInPlace(source, 0.2f, true, WhitePixel, ipBicubic));
    EXPECT_EQ(source.Width(), 65535);
    EXPECT_FALSE(ProgressOpen());

    TRotateParams params;
    params.Angle = 0.2f;
    ClearLastError();
    // The dialog path reports the same size limit through LastError.
    EXPECT_FALSE(Apply(source, WholeRect, params));
    EXPECT_EQ(LastError(), "The new size must be between 1 and 65535 pixels.");
    EXPECT_EQ(source.Width(), 65535);
}

TEST(RotateFree, NonFiniteAngleIsRefused)
{
    auto image = MarkedImage(4, 4);
    THdrImage destination;
    // NaN and infinite angles are refused in both forms, and the image is left unchanged.
    EXPECT_FALSE(RotateTo(*image, destination, NAN, true, WhitePixel, ipNearest));
    EXPECT_FALSE(RotateInPlace(*image, INFINITY, true, WhitePixel, ipNearest));
    EXPECT_TRUE(SameImage(*image, *MarkedImage(4, 4)));
}

TEST(RotateDialog, ApplyUsesTheListIndexAndTheDocumentsAlpha)
{
    const auto saved = SmoothImage(12, 9);
    auto image = CopyOf(*saved);
    TRotateParams params;
    // Default parameters turn nothing, so Apply is not offered.
    EXPECT_FALSE(CanApply(params));
    params.Angle = 25;
    params.Interpolation = TInterpolation(4); // list index 4: "Bicubic"
    params.AlphaEnabled = true;
    EXPECT_TRUE(CanApply(params));
    ASSERT_TRUE(Apply(*image, WholeRect, params));
    THdrImage expected;
    // With AlphaEnabled, the background is white with alpha 0, and the angle is turned on a grown
    // canvas with Bicubic.
    ASSERT_TRUE(RotateTo(*saved, expected, 25, true, TPixelHdr{1, 1, 1, 0}, ipBicubic));
    EXPECT_TRUE(SameImage(*image, expected));
}

TEST(RotateDialog, PreviewFitsTheImageAndTurnsItWithNearest)
{
    const auto image = SmoothImage(800, 600);
    TRotateParams params;
    THdrImage thumbnail;
    ASSERT_TRUE(RotatePreview(*image, 100, 80, params, thumbnail));
    // Box 169 x 135 (1.69 times the preview); 800 x 600 fits as 169 x 127.
    EXPECT_EQ(thumbnail.Width(), 169);
    EXPECT_EQ(thumbnail.Height(), 127);
    THdrImage stretched;
    ASSERT_TRUE(StretchTo(*image, stretched, 169, 127, 0));
    // The unturned preview equals a nearest stretch to the fitted size.
    EXPECT_TRUE(SameImage(thumbnail, stretched));
    params.Angle = 90;
    ASSERT_TRUE(RotatePreview(*image, 100, 80, params, thumbnail));
    THdrImage turned;
    // A turned preview is that stretch turned with nearest on a grown white canvas.
    ASSERT_TRUE(RotateTo(stretched, turned, 90, true, WhitePixel, ipNearest));
    EXPECT_TRUE(SameImage(thumbnail, turned));
    // A small image is not enlarged.
    const auto small = SmoothImage(30, 20);
    params.Angle = 0;
    ASSERT_TRUE(RotatePreview(*small, 100, 80, params, thumbnail));
    // 30 x 20 fits the box already and keeps its width.
    EXPECT_EQ(thumbnail.Width(), 30);
}
