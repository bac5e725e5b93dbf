#include "view/ViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ViewGeometry, ZoomStepsUpAndDown)
{
    struct TCase {
        float Zoom;
        int Next, Previous;
    };
    const TCase cases[] = {
        {1.0f, 2000, 750},    // 100 %
        {1.5f, 2000, 1000},   // 150 % after "Zoom auto"
        {0.333f, 500, 250},   // a step itself
        {0.3f, 333, 250},     // between steps
        {0.1f, 250, 0},       // smallest: nothing below
        {16.0f, 0, 12000},    // largest: nothing above
        {12.5f, 16000, 12000} // between the last two
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(NextZoomStep(c.Zoom), c.Next) << c.Zoom;
        EXPECT_EQ(PreviousZoomStep(c.Zoom), c.Previous) << c.Zoom;
    }
    EXPECT_EQ(LimitZoom(0.01f), MinZoom);
    EXPECT_EQ(LimitZoom(40), MaxZoom);
    EXPECT_EQ(LimitZoom(std::nanf("")), 1);
}

TEST(ViewGeometry, FitZoom)
{
    // Smaller than the view: 1 with NoEnlarge, larger without.
    EXPECT_EQ(FitZoom(500, 400, 12, 100, 50, true), 1.0f);
    EXPECT_FLOAT_EQ(FitZoom(500, 400, 12, 100, 50, false), 4.76f);
    // Larger: the tighter direction decides and the result fits.
    const float z = FitZoom(1000, 700, 12, 6000, 4000, true);
    EXPECT_NEAR(z, 976.0f / 6000, 1e-6);
    const TPoint s = ZoomedSize(6000, 4000, z);
    EXPECT_LE(s.X, 1000 - 24);
    EXPECT_LE(s.Y, 700 - 24);
    // Awkward sizes never need a scroll bar after fitting.
    for (int w = 101; w < 400; w += 7) {
        const float f = FitZoom(333, 257, 5, w, 3 * w / 2, true);
        const TPoint zs = ZoomedSize(w, 3 * w / 2, f);
        ASSERT_LE(zs.X, 323) << w;
        ASSERT_LE(zs.Y, 247) << w;
    }
    // A view too small for anything still gives the smallest zoom.
    EXPECT_EQ(FitZoom(10, 10, 12, 100, 100, true), MinZoom);
}

TEST(ViewGeometry, ZoomedSizeRoundsHalfToEven)
{
    EXPECT_EQ(ZoomedSize(5, 3, 0.5f), (TPoint{2, 2})); // 2.5 -> 2, 1.5 -> 2
    EXPECT_EQ(ZoomedSize(6000, 4000, 0.333f), (TPoint{1998, 1332}));
}

TEST(ViewGeometry, ScrollBarsAppearOnlyWhenNeeded)
{
    // Fits: no bars.
    TScrollLayout l = LayoutScrollBars(300, 200, 15, 15, {276, 176}, 12);
    EXPECT_FALSE(l.HorzShown);
    EXPECT_FALSE(l.VertShown);
    EXPECT_EQ(l.MaxHorz(), 0);
    // Too wide: the horizontal bar takes height, which makes the vertical
    // one necessary too.
    l = LayoutScrollBars(300, 200, 15, 15, {400, 170}, 12);
    EXPECT_TRUE(l.HorzShown);
    EXPECT_TRUE(l.VertShown);
    EXPECT_EQ(l.ClientWidth, 285);
    EXPECT_EQ(l.ClientHeight, 185);
    EXPECT_EQ(l.MaxHorz(), 424 - 285);
    EXPECT_EQ(l.MaxVert(), 194 - 185);
    // Too high only.
    l = LayoutScrollBars(300, 200, 15, 15, {100, 300}, 0);
    EXPECT_FALSE(l.HorzShown);
    EXPECT_TRUE(l.VertShown);
}

TEST(ViewGeometry, ImageAreaIsCentredWithoutBar)
{
    EXPECT_EQ(ImageAreaStart(12, 0, 301, 100, true, false), 100); // (301 - 100) div 2
    EXPECT_EQ(ImageAreaStart(12, 0, 301, 100, false, false), 12);
    EXPECT_EQ(ImageAreaStart(12, 40, 301, 900, true, true), -28);
    EXPECT_EQ(CentrePosition(500, 2, 12, 400), 1000 + 12 - 200);
}

TEST(ViewGeometry, Mapping)
{
    const TViewMapping m{2.0f, 10, 20};
    EXPECT_EQ(m.ScreenToImage({15, 20}), (TPoint{2, 0}));
    EXPECT_EQ(m.ScreenToImage({9, 19}), (TPoint{0, 0})); // truncated toward zero
    EXPECT_EQ(m.ScreenToImage({7, 17}), (TPoint{-1, -1}));
    EXPECT_EQ(m.ImageToScreen({3, 4}), (TPoint{16, 28}));
    EXPECT_EQ(m.ImagePixelToScreenRect({3, 4}), (TRect{16, 28, 18, 30}));
    const TViewMapping third{0.333f, 0, 0};
    EXPECT_EQ(third.ImagePixelToScreenRect({3, 3}), (TRect{1, 1, 2, 2}));
    EXPECT_EQ(third.ScreenToImage({1, 2}), (TPoint{3, 6}));
}

TEST(ViewGeometry, GridThresholdAndLines)
{
    // 10 pixels of spacing: 3 screen pixels or fewer are not drawn.
    EXPECT_FALSE(GridDrawn(10, 0.333f));
    EXPECT_FALSE(GridDrawn(10, 0.25f));
    EXPECT_TRUE(GridDrawn(10, 0.5f));
    EXPECT_TRUE(GridDrawn(10, 0.4f));
    EXPECT_DOUBLE_EQ(GridSpacingPixels(1, guCentimetres, 254), 100);
    EXPECT_DOUBLE_EQ(GridSpacingPixels(0.5, guInches, 300), 150);
    EXPECT_DOUBLE_EQ(GridSpacingPixels(7, guPixels, 300), 7);

    // 50 pixels at 200 %, image of 220 at x = 5: lines at 5, 105, ... 405.
    EXPECT_EQ(GridLinePositions(50, 2, 5, 220, 0, 1000), (std::vector<int>{5, 105, 205, 305, 405}));
    EXPECT_EQ(GridLinePositions(50, 2, 5, 220, 106, 306), (std::vector<int>{205, 305}));
    EXPECT_TRUE(GridLinePositions(10, 0.25f, 0, 100, 0, 100).empty());
}

TEST(ViewGeometry, SnapToGrid)
{
    EXPECT_EQ(SnapToGridValue(37, -1, 10), 30);
    EXPECT_EQ(SnapToGridValue(37, 0, 10), 40);
    EXPECT_EQ(SnapToGridValue(31, 1, 10), 40);
    EXPECT_EQ(SnapToGridValue(25, 0, 10), 20); // half way: even multiple
    EXPECT_EQ(SnapToGridValue(10, 0, 37.795), 0);
    EXPECT_EQ(SnapToGridValue(20, 0, 37.795), 38);
}

TEST(ViewGeometry, ColourShades)
{
    EXPECT_EQ(ScaleColor(0x808080, 0.3), 0x262626u); // 38.4
}
