// The selection mask.
#include "paint/Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TShapeData ShapeOf(int kind, TPointFArray points = {})
{
    TShapeData s;
    s.Kind = kind;
    s.Points = std::move(points);
    return s;
}

// The mask value at image pixel (x, y), or -1 outside the mask.
float At(const TPlacedMask &m, int x, int y)
{
    const int i = x - m.Origin.X, j = y - m.Origin.Y;
    if (i < 0 || j < 0 || i >= m.Mask.Width() || j >= m.Mask.Height())
        return -1;
    return m.Mask.Value(i, j);
}

// The ellipse inscribed in a box 40 x 30 at (5, 7), its radii changed by
// grow: whether all four corners of pixel (x, y) are inside (or outside).
bool CornersOfPixel(int x, int y, double grow, bool inside)
{
    const double cx = 25, cy = 22, rx = 20 + grow, ry = 15 + grow;
    for (const double px : {double(x), x + 1.0})
        for (const double py : {double(y), y + 1.0}) {
            const double dx = (px - cx) / rx, dy = (py - cy) / ry;
            if ((dx * dx + dy * dy <= 1) != inside)
                return false;
        }
    return true;
}

} // namespace

TEST(SelectionMask, RectangleCoversItsPixelsAndInversionSwapsTheLevels)
{
    const TRect box{10, 10, 20, 20};
    const TPoint image{100, 80};
    const TPlacedMask plain = ShapeMask(ShapeOf(skRectangle), box, false, image, false, WholeRect);
    ASSERT_EQ(plain.Origin, (TPoint{10, 10}));
    ASSERT_EQ(plain.Mask.Width(), 10);
    ASSERT_EQ(plain.Mask.Height(), 10);
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            ASSERT_EQ(At(plain, x, y), 1.0f);

    // Inverted: the whole image, 0 on pixels 10..19 and 1 elsewhere. An
    // inverse request of an inverted selection gives the plain coverage.
    for (const bool invert : {false, true}) {
        const TPlacedMask m = ShapeMask(ShapeOf(skRectangle), box, true, image, invert, WholeRect);
        ASSERT_EQ(m.Origin, (TPoint{0, 0}));
        ASSERT_EQ(m.Mask.Width(), 100);
        ASSERT_EQ(m.Mask.Height(), 80);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool in = x >= 10 && x < 20 && y >= 10 && y < 20;
                ASSERT_EQ(At(m, x, y), in != invert ? 0.0f : 1.0f) << x << "," << y;
            }
    }
}

TEST(SelectionMask, AreaIsClippedToTheImageAndTheRequest)
{
    const TPoint image{100, 80};
    const TPlacedMask m = ShapeMask(ShapeOf(skRectangle), {90, -5, 120, 30}, false, image, true, {0, 0, 95, 80});
    EXPECT_EQ(m.Origin, (TPoint{90, 0}));
    EXPECT_EQ(m.Mask.Width(), 5);
    EXPECT_EQ(m.Mask.Height(), 30);
    EXPECT_EQ(At(m, 92, 10), 0.0f); // asked inverted: 0 inside
    EXPECT_TRUE(ShapeMask(ShapeOf(skEllipse), {120, 0, 150, 30}, false, image, false, WholeRect).IsEmpty());
    EXPECT_TRUE(ShapeMask(ShapeOf(skEllipse), {10, 10, 40, 40}, false, image, false, {50, 50, 60, 60}).IsEmpty());
}

TEST(SelectionMask, EllipseIsExactInsideAndOutsideAndSoftOnItsEdge)
{
    const TRect box{5, 7, 45, 37};
    const TPlacedMask m = ShapeMask(ShapeOf(skEllipse), box, false, {60, 50}, false, WholeRect);
    ASSERT_EQ(m.Origin, (TPoint{5, 7}));
    double total = 0;
    int soft = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) {
            const float v = At(m, x, y);
            total += v;
            // Pixels wholly within the ellipse shrunk by 0.75 pixel are in,
            // pixels wholly out of it grown by 0.75 pixel are out.
            if (CornersOfPixel(x, y, -0.75, true)) {
                ASSERT_EQ(v, 1.0f) << x << "," << y;
            } else if (CornersOfPixel(x, y, 0.75, false)) {
                ASSERT_EQ(v, 0.0f) << x << "," << y;
            } else if (v > 0 && v < 1) {
                ++soft;
            }
        }
    // The area of the ellipse, pi x 20 x 15, within 1 % (the outline is a
    // polygon of 24 vertices at this size), and antialiased edges.
    EXPECT_NEAR(total, std::numbers::pi * 20 * 15, std::numbers::pi * 20 * 15 * 0.01);
    EXPECT_GT(soft, 50);
}

TEST(SelectionMask, InvertedLassoIsTheComplementOfThePlainOne)
{
    const TShapeData lasso = ShapeOf(skPolygon, {{0, 0}, {29, 0}, {0, 19}});
    const TRect box{10, 20, 40, 40};
    const TPlacedMask plain = ShapeMask(lasso, box, false, {64, 48}, false, WholeRect);
    const TPlacedMask inverse = ShapeMask(lasso, box, true, {64, 48}, false, WholeRect);
    ASSERT_EQ(inverse.Mask.Width(), 64);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const float p = std::max(At(plain, x, y), 0.0f);
            ASSERT_NEAR(At(inverse, x, y), 1 - p, 1e-6) << x << "," << y;
        }
    EXPECT_EQ(At(plain, 12, 22), 1.0f);
    EXPECT_EQ(At(plain, 38, 38), 0.0f);
}
