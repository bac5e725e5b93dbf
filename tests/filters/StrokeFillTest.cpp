/*
 * Tests the stroke-and-fill operation and its helpers on small flat images. Apply draws a frame, a
 * fill or both, with no selection or through a shown selection outline. FillSelection clears alpha
 * through a selection, StrokeFillArea gives the rectangle an operation touches, and CanApply
 * judges a parameter set. The helpers build a uniform image, a shown selection of a given kind and
 * box, and parameter sets with only the stroke or only the fill on. Each test then checks channel
 * values against geometry the test works out itself.
 */
#include "filters/StrokeFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Filling the whole bounds gives a known uniform background, so any changed pixel shows where the
// operation drew.
std::unique_ptr<THdrImage> Flat(int w, int h, TPixelHdr p)
{
    auto img = std::make_unique<THdrImage>(w, h);
    img->FillRect(img->BoundsRect(), p);
    return img;
}

// Shown is set so the outline counts as a selection; a default outline, passed as {} below, stands
// for no selection.
TSelectionOutline Shown(int kind, const TRect &box, bool inverted = false)
{
    TSelectionOutline sel;
    sel.Shown = true;
    sel.Shape.Kind = kind;
    sel.Box = box;
    sel.Inverted = inverted;
    return sel;
}

// Where an ellipse inscribed in the box certainly covers a pixel (inside
// by a margin) or certainly does not.
double EllipseDistance(const TRect &box, int x, int y)
{
    // Right and Bottom are treated as exclusive edges. For box {10, 8, 51, 33} the centre is (30,
    // 20) and the radii are 20 and 12, so the distance is 1 on the ellipse and below 1 inside it.
    const double cx = (box.Left + box.Right - 1) / 2.0, cy = (box.Top + box.Bottom - 1) / 2.0;
    const double rx = (box.Right - 1 - box.Left) / 2.0, ry = (box.Bottom - 1 - box.Top) / 2.0;
    return std::hypot((x - cx) / rx, (y - cy) / ry);
}

// The stroke keeps its default colour; the first test expects frame pixels with red 0 on a white
// image.
TStrokeFillParams StrokeOnly(int width)
{
    TStrokeFillParams p;
    p.Fill = false;
    p.Width = width;
    return p;
}

// Alpha is a percentage: 50 gives a half-covering fill and 100 an opaque one, as the tests below
// check.
TStrokeFillParams FillOnly(TColor32 colour, int alpha)
{
    TStrokeFillParams p;
    p.Stroke = false;
    p.FillColor = colour;
    p.Alpha = alpha;
    return p;
}

} // namespace

TEST(StrokeFill, WithoutSelectionTheStrokeIsAFrameInsideTheImage)
{
    // On the 20x15 image a pixel is in the frame when it lies within width of any edge; width 3,
    // for example, gives columns 0..2 and 17..19 and rows 0..2 and 12..14.
    for (int width : {1, 2, 3, 6}) {
        auto img = Flat(20, 15, WhitePixel);
        ASSERT_TRUE(Apply(*img, WholeRect, StrokeOnly(width), {}));
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool frame = x < width || y < width || x >= 20 - width || y >= 15 - width;
                ASSERT_EQ(img->Pixel(x, y).Red, frame ? 0.0f : 1.0f) << width << " at " << x << "," << y;
            }
    }
}

TEST(StrokeFill, FillAtHalfAlphaOverBlackGivesGrey128)
{
    auto img = Flat(8, 6, BlackPixel);
    ASSERT_TRUE(Apply(*img, WholeRect, FillOnly(0xFFFFFF, 50), {}));
    EXPECT_EQ(FloatToByte(img->Pixel(3, 3).Red), 128); // alpha byte round(127.5) = 128
    EXPECT_EQ(img->Pixel(3, 3).Alpha, 1.0f);
    // A plain rectangle selection fills just its rectangle.
    auto boxed = Flat(8, 6, BlackPixel);
    // {2, 1, 5, 4} covers columns 2..4 and rows 1..3, matching PointInRect with exclusive right
    // and bottom edges.
    Apply(*boxed, WholeRect, FillOnly(0xFFFFFF, 100), Shown(skRectangle, {2, 1, 5, 4}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(boxed->Pixel(x, y).Red, PointInRect(TRect{2, 1, 5, 4}, TPoint{x, y}) ? 1.0f : 0.0f)
                << x << "," << y;
}

TEST(StrokeFill, AnEllipseIsFilledInsideAndOutlinedOnItsEdge)
{
    const TRect box{10, 8, 51, 33};
    auto filled = Flat(60, 40, BlackPixel);
    Apply(*filled, WholeRect, FillOnly(0xFFFFFF, 100), Shown(skEllipse, box));
    auto stroked = Flat(60, 40, BlackPixel);
    TStrokeFillParams pen = StrokeOnly(3);
    pen.StrokeColor = 0xFFFFFF;
    Apply(*stroked, WholeRect, pen, Shown(skEllipse, box));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const double d = EllipseDistance(box, x, y);
            // Only pixels clearly inside (d < 0.9) or clearly outside (d > 1.1) are checked, so
            // the soft rim near d = 1 is left unchecked.
            if (d < 0.9) {
                ASSERT_EQ(filled->Pixel(x, y).Red, 1.0f) << x << "," << y;
            }
            if (d > 1.1) {
                ASSERT_EQ(filled->Pixel(x, y).Red, 0.0f) << x << "," << y;
            }
            // The 3-pixel outline must stay in a band around d = 1; anywhere nearer the centre or
            // farther out, the stroked image stays black.
            if (d < 0.75 || d > 1.25) {
                ASSERT_EQ(stroked->Pixel(x, y).Red, 0.0f) << x << "," << y;
            }
        }
    EXPECT_GT(stroked->Pixel(10, 20).Red, 0.5f); // the left end of the outline
    EXPECT_GT(stroked->Pixel(30, 8).Red, 0.5f);  // its top
}

TEST(StrokeFill, AnInvertedSelectionFillsOutsideAndStrokesTheImageBorder)
{
    const TRect box{10, 8, 51, 33};
    auto img = Flat(60, 40, BlackPixel);
    TStrokeFillParams p = FillOnly(0xFFFFFF, 100);
    p.Stroke = true;
    p.StrokeColor = 0x0000FF; // red border
    p.Width = 2;
    // With an inverted ellipse the 2-pixel stroke follows the image border, not the ellipse. (0,
    // 20) and (58, 39) lie in that border. (57, 37) lies just inside it, so it is filled white.
    Apply(*img, WholeRect, p, Shown(skEllipse, box, true));
    EXPECT_EQ(img->Pixel(30, 20).Red, 0.0f); // inside the shape: untouched
    EXPECT_EQ(img->Pixel(30, 20).Green, 0.0f);
    EXPECT_EQ(img->Pixel(5, 20).Green, 1.0f); // outside: filled white
    EXPECT_EQ(img->Pixel(0, 20).Red, 1.0f);   // the border in red
    EXPECT_EQ(img->Pixel(0, 20).Green, 0.0f);
    EXPECT_EQ(img->Pixel(58, 39).Green, 0.0f);
    EXPECT_EQ(img->Pixel(57, 37).Green, 1.0f);
}

TEST(StrokeFill, SelectionFillErasesThroughTheMask)
{
    const TRect box{4, 4, 16, 12};
    auto img = Flat(20, 16, {0.2f, 0.4f, 0.6f, 1});
    // Clears alpha inside the ellipse but leaves the colour channels alone. (10, 8) is near the
    // box's centre (9.5, 7.5), and (1, 1) lies outside the ellipse.
    FillSelection(*img, Shown(skEllipse, box), false, 0);
    EXPECT_EQ(img->Pixel(10, 8).Alpha, 0.0f);
    EXPECT_EQ(img->Pixel(10, 8).Red, 0.6f); // colours kept
    EXPECT_EQ(img->Pixel(1, 1).Alpha, 1.0f);
    // Without a selection, everything.
    FillSelection(*img, {}, false, 0);
    EXPECT_EQ(img->Pixel(1, 1).Alpha, 0.0f);
}

TEST(StrokeFill, TheAreaIsTheSelectionGrownByThePen)
{
    THdrImage img(100, 80);
    TStrokeFillParams p;
    p.Width = 7;
    // A pen of width 7 widens the box by 7 on every side: {10, 10, 40, 30} becomes {3, 3, 47, 37}.
    // The second box grows to {83, 63, 147, 97} and is then clipped to the 100x80 image. With no
    // selection, the area is the whole image.
    EXPECT_EQ(StrokeFillArea(p, Shown(skEllipse, {10, 10, 40, 30}), img), (TRect{3, 3, 47, 37}));
    EXPECT_EQ(StrokeFillArea(p, Shown(skEllipse, {90, 70, 140, 90}), img), (TRect{83, 63, 100, 80}));
    EXPECT_EQ(StrokeFillArea(p, {}, img), img.BoundsRect());
    EXPECT_FALSE(CanApply(TStrokeFillParams{false, 0, 1, 0, false, 0, 100}));
}
