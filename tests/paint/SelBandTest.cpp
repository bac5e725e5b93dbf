// The two rubber bands of the selection tool.
#include "FakeToolHost.h"
#include "paint/SelLasso.h"
#include "paint/SelShape.h"

#include <gtest/gtest.h>

using Codes = std::vector<int>;

namespace {

struct ShapeBandTest : ::testing::Test {
    TFakeToolHost Host;
    TShapeBand Band{Host};

    // Press at image point a and move to b; the rectangle seen then.
    TRect Drag(TPoint a, TPoint b, TShiftState shift = 0)
    {
        Band.MouseDown(mbLeft, shift | ssLeft, Host.At(a.X, a.Y));
        Band.MouseMove(shift | ssLeft, Host.At(b.X, b.Y));
        return Band.ShapeRect;
    }
};

} // namespace

TEST_F(ShapeBandTest, DragSpansTheRectangleWithExclusiveRightAndBottom)
{
    TRect finished = EmptyRect;
    Host.OnNotify = [&](int code) {
        if (code == vnFinished)
            finished = Band.ShapeRect;
    };
    EXPECT_EQ(Drag({10, 10}, {20, 20}), (TRect{10, 10, 20, 20}));
    Band.MouseUp(mbLeft, 0, Host.At(20, 20));
    EXPECT_EQ(finished, (TRect{10, 10, 20, 20}));
    EXPECT_EQ(Host.Codes, (Codes{vnStarted, vnChanged, vnFinished}));
    EXPECT_FALSE(Band.Drawing);
    // Dragging up and left gives the normalised rectangle.
    EXPECT_EQ(Drag({20, 20}, {10, 10}), (TRect{10, 10, 20, 20}));
    Band.Cancel();
    // Points beyond the image are clamped to its edges (0..width).
    EXPECT_EQ(Drag({90, 70}, {150, 200}), (TRect{90, 70, 100, 80}));
    Band.Cancel();
    EXPECT_EQ(Drag({5, 5}, {-40, -3}), (TRect{0, 0, 5, 5}));
}

TEST_F(ShapeBandTest, ShiftKeepsASquareAndTogglesDuringTheDrag)
{
    // The smaller side wins and each side keeps its direction.
    EXPECT_EQ(Drag({50, 50}, {40, 70}, ssShift), (TRect{40, 50, 50, 60}));
    // Shift pressed while dragging switches to a free rectangle and
    // released back to a square, each time at the current mouse position.
    Band.KeyDown(tkShift, 0);
    EXPECT_EQ(Band.ShapeRect, (TRect{40, 50, 50, 70}));
    Band.KeyUp(tkShift, 0);
    EXPECT_EQ(Band.ShapeRect, (TRect{40, 50, 50, 60}));
}

TEST_F(ShapeBandTest, ModeExpandGrowsFromTheCentre)
{
    Band.FromCentre = true;
    EXPECT_EQ(Drag({50, 50}, {60, 70}), (TRect{40, 30, 60, 70}));
    Band.KeyDown(tkShift, 0);
    EXPECT_EQ(Band.ShapeRect, (TRect{40, 40, 60, 60}));
}

TEST_F(ShapeBandTest, ShapesOfThreeScreenPixelsOrLessAreDiscarded)
{
    struct Case {
        float Zoom;
        int Width; // image pixels
        int Code;
    };
    for (const Case c : {Case{1, 3, vnCancelled}, Case{1, 4, vnFinished}, Case{2, 2, vnFinished},
                         Case{0.5f, 6, vnCancelled}, Case{0.5f, 8, vnFinished}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.Zoom << " width " << c.Width);
        Host.ZoomValue = c.Zoom;
        Drag({10, 10}, {10 + c.Width, 40});
        Band.MouseUp(mbLeft, 0, Host.At(10 + c.Width, 40));
        EXPECT_EQ(Host.Codes.back(), c.Code);
    }
    // A click without a move leaves an empty rectangle.
    Band.MouseDown(mbLeft, ssLeft, Host.At(30, 30));
    Band.MouseUp(mbLeft, 0, Host.At(30, 30));
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
}

TEST_F(ShapeBandTest, EscapeHidingAndDoubleClicks)
{
    Drag({10, 10}, {30, 30});
    EXPECT_TRUE(Band.KeyDown(tkEscape, 0));
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    EXPECT_FALSE(Band.IsBusy());
    EXPECT_FALSE(Band.MouseUp(mbLeft, 0, Host.At(30, 30))); // nothing left to finish
    Drag({10, 10}, {30, 30});
    Band.VisibilityChanged(false);
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    // The second press of a double click starts nothing.
    EXPECT_FALSE(Band.MouseDown(mbLeft, ssLeft | ssDouble, Host.At(5, 5)));
    EXPECT_FALSE(Band.KeyDown(tkEscape, 0)); // idle: the view may use the key
}

TEST_F(ShapeBandTest, SnapsToTheGridWhenSnappingIsOn)
{
    Host.Snap = true;
    EXPECT_EQ(Drag({12, 18}, {36, 44}), (TRect{10, 20, 40, 40}));
}

// ---------------------------------------------------------------- lasso

namespace {

struct LassoBandTest : ::testing::Test {
    TFakeToolHost Host;
    TLassoBand Band{Host};
    TPointFArray Points;
    TRect Rect = EmptyRect;

    LassoBandTest()
    {
        Host.OnNotify = [this](int code) {
            if (code == vnFinished) {
                Points = Band.Shape.Points;
                Rect = Band.ShapeRect;
            }
        };
    }
    void Click(int x, int y)
    {
        Band.MouseMove(0, Host.At(x, y));
        Band.MouseDown(mbLeft, ssLeft, Host.At(x, y));
        Band.MouseUp(mbLeft, 0, Host.At(x, y));
    }
};

} // namespace

TEST_F(LassoBandTest, ClickedVerticesCloseOnTheFirstOne)
{
    Click(10, 10);
    Click(40, 10);
    Click(40, 30);
    EXPECT_EQ(Band.Shape.Points, (TPointFArray{{10, 10}, {40, 10}, {40, 30}, {40, 30}}));
    // Within 8 screen pixels of the first vertex the floating one snaps onto
    // it; the press closes the polygon and the release finishes it.
    Band.MouseMove(0, Host.At(17, 16));
    EXPECT_EQ(Band.Shape.Points.back(), (TPointF{10, 10}));
    Band.MouseMove(0, Host.At(19, 16));
    EXPECT_EQ(Band.Shape.Points.back(), (TPointF{19, 16}));
    Band.MouseMove(0, Host.At(17, 16));
    Band.MouseDown(mbLeft, ssLeft, Host.At(17, 16));
    EXPECT_TRUE(Band.Shape.Closed);
    Band.MouseUp(mbLeft, 0, Host.At(17, 16));
    EXPECT_EQ(Host.Codes.back(), vnFinished);
    // The closing copy of the first vertex is dropped; the rectangle holds
    // the last column and row of the points.
    EXPECT_EQ(Points, (TPointFArray{{10, 10}, {40, 10}, {40, 30}}));
    EXPECT_EQ(Rect, (TRect{10, 10, 41, 31}));
    EXPECT_FALSE(Band.Drawing);
}

TEST_F(LassoBandTest, DraggingAddsVerticesBeyondTheTolerance)
{
    Host.ZoomValue = 2; // tolerance round(8 / 2) = 4 image pixels
    EXPECT_EQ(Band.VertexTolerance(), 4);
    Band.MouseDown(mbLeft, ssLeft, Host.At(10, 10));
    for (int x = 11; x <= 30; ++x)
        Band.MouseMove(ssLeft, Host.At(x, 10 + (x - 10) / 2));
    // Up to 8 screen pixels (4 image pixels) from the first vertex the
    // floating one snaps back onto it; beyond, a vertex is anchored every
    // 4 pixels: 15, 19, 23, 27, and 30 floats.
    EXPECT_EQ(Band.Shape.Points, (TPointFArray{{10, 10}, {15, 12}, {19, 14}, {23, 16}, {27, 18}, {30, 20}}));
    // Enter finishes; the floating vertex within the tolerance of the last
    // anchored one is dropped.
    EXPECT_TRUE(Band.KeyDown(tkEnter, 0));
    EXPECT_EQ(Points.size(), 5u);
    EXPECT_EQ(Rect, (TRect{10, 10, 28, 19}));
    // The tolerance never drops below one pixel.
    Host.ZoomValue = 16;
    EXPECT_EQ(Band.VertexTolerance(), 1);
}

TEST_F(LassoBandTest, TooFewPointsOrTooSmallCancel)
{
    Click(10, 10);
    Click(30, 10);
    Band.KeyDown(tkEnter, 0); // a line: two points
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    Click(10, 10);
    Click(30, 10);
    Click(20, 12);
    Band.KeyDown(tkEnter, 0); // three points, but 3 pixels high
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    Click(10, 10);
    Click(30, 10);
    Band.KeyDown(tkEscape, 0);
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    EXPECT_TRUE(Points.empty());
}

TEST_F(LassoBandTest, PointsStayInsideTheImageAndLeavingPullsTheFloatingVertexBack)
{
    Click(90, 70);
    Band.MouseMove(0, Host.At(300, 300));
    EXPECT_EQ(Band.Shape.Points.back(), (TPointF{99, 79}));
    Band.MouseDown(mbLeft, ssLeft, Host.At(300, 300));
    Band.MouseMove(0, Host.At(50, 50));
    Band.MouseLeave();
    EXPECT_EQ(Band.Shape.Points.back(), (TPointF{99, 79}));
}
