/*
 * Checks the rectangle and point helpers against fixed expected results, with right and bottom
 * edges exclusive. Rectangles that only touch do not intersect, and a point on the right edge is
 * outside.
 */
#include "image/HdrOps.h"
#include "image/Rects.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(Rects, IntersectAndUnion)
{
    TRect r;
    // The rectangles share only x = 10, which neither of them covers, so the call returns false
    // and r is reset to EmptyRect.
    EXPECT_FALSE(IntersectRects(TRect{0, 0, 10, 10}, TRect{10, 0, 20, 10}, r));
    EXPECT_EQ(r, EmptyRect);
    EXPECT_TRUE(IntersectRects(TRect{0, 0, 10, 10}, TRect{5, -5, 20, 8}, r));
    EXPECT_EQ(r, (TRect{5, 0, 10, 8}));
    EXPECT_TRUE(UnionRects(EmptyRect, TRect{1, 2, 3, 4}, r));
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
    EXPECT_TRUE(UnionRects(TRect{0, 0, 1, 1}, TRect{5, 5, 6, 7}, r));
    EXPECT_EQ(r, (TRect{0, 0, 6, 7}));
    // A zero-width rectangle adds nothing, so the union stays empty and the call returns false.
    EXPECT_FALSE(UnionRects(EmptyRect, TRect{3, 3, 3, 9}, r));
    TRectF f;
    EXPECT_TRUE(IntersectRects(TRectF{0, 0, 1.5f, 1.5f}, TRectF{1, 1, 2, 2}, f));
    EXPECT_EQ(f, (TRectF{1, 1, 1.5f, 1.5f}));
}

TEST(Rects, ClipToImage)
{
    THdrImage img(640, 480);
    TRect r = WholeRect;
    EXPECT_TRUE(ClipToImage(r, img));
    EXPECT_EQ(r, (TRect{0, 0, 640, 480}));
    THdrImage empty;
    r = WholeRect;
    EXPECT_FALSE(ClipToImage(r, empty));
    EXPECT_FALSE(ClipToImage(r, nullptr));
}

TEST(Rects, AlignRectAllAnchors)
{
    const TRect r{0, 0, 300, 200}, c{0, 0, 100, 100};
    // Anchor 4 centres both ways: (100 − 300) / 2 = −100 and (100 − 200) / 2 = −50, so the result
    // may overhang c.
    EXPECT_EQ(AlignRect(r, c, 4), (TRect{-100, -50, 200, 150}));
    const TRect s{7, 9, 17, 29}; // 10 x 20
    const TRect box{100, 200, 141, 260};
    // Anchors 0–8 place s left, centre or right within the top, middle and bottom bands; centring
    // floors the spare space, so 41 − 10 = 31 gives 15. Anchor 9 centres only across, anchor 10
    // only down, and anchor 11 leaves s where it is.
    const TRect expected[] = {{100, 200, 110, 220}, {115, 200, 125, 220}, {131, 200, 141, 220},
                              {100, 220, 110, 240}, {115, 220, 125, 240}, {131, 220, 141, 240},
                              {100, 240, 110, 260}, {115, 240, 125, 260}, {131, 240, 141, 260},
                              {115, 9, 125, 29},    {7, 220, 17, 240},    {7, 9, 17, 29}};
    for (int a = 0; a <= 11; ++a)
        EXPECT_EQ(AlignRect(s, box, a), expected[a]) << "anchor " << a;
}

TEST(Rects, FitSquareBoxAndPoints)
{
    // An overhanging rectangle is shifted back inside, so right 2600 becomes 1920 and left becomes
    // 1120. One wider than the bounds is cut to them, while its 30-row height moves down from −10
    // to 0.
    EXPECT_EQ(FitRect(TRect{1800, 50, 2600, 650}, TRect{0, 0, 1920, 1040}), (TRect{1120, 50, 1920, 650}));
    EXPECT_EQ(FitRect(TRect{-50, -10, 3000, 20}, TRect{0, 0, 1920, 1040}), (TRect{0, 0, 1920, 30}));
    // The left edge is centre − (size − 1) / 2: 10 − 2 = 8 for size 5 and 10 − 1 = 9 for size 4.
    EXPECT_EQ(SquareAround(TPoint{10, 10}, 5), (TRect{8, 8, 13, 13}));
    EXPECT_EQ(SquareAround(TPoint{10, 10}, 4), (TRect{9, 9, 13, 13}));
    EXPECT_EQ(SquareAround(TPointF{10, 10}, 4), (TRectF{9, 9, 13, 13}));
    // BoundingBox of points keeps the extreme coordinates as they are, while ExtendRectByPoint
    // below sets the exclusive right and bottom to point + 1.
    EXPECT_EQ(BoundingBox(TPointArray{{2, 3}, {5, 1}}), (TRect{2, 1, 5, 3}));
    EXPECT_TRUE(RectIsEmpty(BoundingBox(TPointArray{})));
    TRect e = BoundsStartRect;
    ExtendRectByPoint(e, TPoint{4, 6});
    EXPECT_EQ(e, (TRect{4, 6, 5, 7}));
    TRect g{0, 0, 3, 3};
    ExtendRectByPoint(g, TPoint{3, 1});
    EXPECT_EQ(g, (TRect{0, 0, 4, 3}));
    EXPECT_EQ(ClampPoint(TPoint{-4, 50}, TRect{0, 0, 10, 10}), (TPoint{0, 10}));
    EXPECT_TRUE(PointInRect(TRect{0, 0, 2, 2}, TPoint{1, 1}));
    EXPECT_FALSE(PointInRect(TRect{0, 0, 2, 2}, TPoint{2, 1}));
    EXPECT_TRUE(PointsNear(TPoint{0, 0}, TPoint{2, -2}, 3));
    EXPECT_FALSE(PointsNear(TPoint{0, 0}, TPoint{3, 0}, 3));
    // Halves round to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2), and the corners are not
    // reordered, so bottom stays less than top.
    EXPECT_EQ(RoundRect(TRectF{0.5f, 1.5f, 2.5f, -0.5f}), (TRect{0, 2, 2, 0}));
    EXPECT_EQ(RectFromPoints(TPoint{5, 1}, TPoint{2, 3}), (TRect{2, 1, 5, 3}));
}

TEST(Rects, RotatePointCounterClockwiseOnScreen)
{
    // Positive angles turn counter-clockwise as seen with y growing downward, so (10, 0) ends at
    // (0, −10).
    const TPointF p = RotatePoint(TPointF{10, 0}, TPointF{0, 0}, std::numbers::pi / 2);
    EXPECT_NEAR(p.X, 0, 1e-5);
    EXPECT_NEAR(p.Y, -10, 1e-5); // up on screen
}
