// Moving, resizing, hit-testing and transforming the selection.
#include "FakeToolHost.h"
#include "paint/Selection.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

struct SelectionBoxTest : ::testing::Test {
    TFakeToolHost Host;
    TSelection Sel{Host};

    SelectionBoxTest()
    {
        Host.Size = {400, 300};
        Sel.Assign(skRectangle, {20, 20, 60, 50}, {}, false);
    }
    // Press at image point a, move to image point b.
    void Drag(TPoint a, TPoint b, TShiftState shift = 0)
    {
        ASSERT_TRUE(Sel.MouseDown(mbLeft, shift | ssLeft, Host.At(a.X, a.Y)));
        Sel.MouseMove(shift | ssLeft, Host.At(b.X, b.Y));
    }
    void Release(TPoint b) { Sel.MouseUp(mbLeft, 0, Host.At(b.X, b.Y)); }
};

} // namespace

TEST_F(SelectionBoxTest, InsideMovesAndShiftLocksTheSmallerMovement)
{
    Drag({30, 30}, {35, 33});
    EXPECT_EQ(Sel.ActiveHandle, hdMove);
    EXPECT_EQ(Sel.BoxRect(), (TRect{25, 23, 65, 53}));
    // Absolute from the press: going back restores the box.
    Sel.MouseMove(ssLeft, Host.At(30, 30));
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 20, 60, 50}));
    Sel.KeyDown(tkShift, ssShift);
    Sel.MouseMove(ssLeft | ssShift, Host.At(35, 33));
    EXPECT_EQ(Sel.BoxRect(), (TRect{25, 20, 65, 50}));
    Release({35, 33});
    EXPECT_EQ(Host.Codes, (std::vector<int>{vnStarted, vnChanged, vnChanged, vnChanged, vnFinished}));
    EXPECT_FALSE(Sel.IsBusy());
}

TEST_F(SelectionBoxTest, CornerDragsThatTurnTheBoxInsideOutAreRefused)
{
    Drag({20, 20}, {40, 30});
    ASSERT_EQ(Sel.ActiveHandle, 0);
    EXPECT_EQ(Sel.BoxRect(), (TRect{40, 30, 60, 50}));
    // Corner 0 may not reach or pass corner 2 (60, 50) in either axis.
    for (const TPoint p : {TPoint{61, 30}, TPoint{60, 30}, TPoint{45, 50}, TPoint{70, 70}}) {
        Sel.MouseMove(ssLeft, Host.At(p.X, p.Y));
        EXPECT_EQ(Sel.BoxRect(), (TRect{40, 30, 60, 50})) << p.X << "," << p.Y;
    }
    Sel.MouseMove(ssLeft, Host.At(59, 49));
    EXPECT_EQ(Sel.BoxRect(), (TRect{59, 49, 60, 50}));
    // Escape puts back the box of the press.
    EXPECT_TRUE(Sel.KeyDown(tkEscape, 0));
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 20, 60, 50}));
    EXPECT_EQ(Host.Codes.back(), vnCancelled);
    EXPECT_FALSE(Sel.IsBusy());
}

TEST_F(SelectionBoxTest, AspectRatioIsKeptWhileTheOptionDiffersFromShift)
{
    // Corner 2's handle is on the last column and row: image (59, 49).
    struct Case {
        bool Preserve;
        TShiftState Shift;
        TRect Expected;
    };
    // The drag to (79, 59) spans 60 x 40; a 4:3 ratio keeps the height
    // and takes the width round(40 x 4 / 3) = 53 from the fixed corner.
    for (const Case c : {Case{true, 0, {20, 20, 73, 60}}, Case{true, ssShift, {20, 20, 80, 60}},
                         Case{false, 0, {20, 20, 80, 60}}, Case{false, ssShift, {20, 20, 73, 60}}}) {
        SCOPED_TRACE(testing::Message() << c.Preserve << " " << c.Shift);
        Sel.Assign(skRectangle, {20, 20, 60, 50}, {}, c.Preserve);
        Sel.Ratio = 4.0f / 3.0f;
        Drag({59, 49}, {79, 59}, c.Shift);
        EXPECT_EQ(Sel.BoxRect(), c.Expected);
        Release({79, 59});
    }
    // Corner 0 keeps corner 2 in place; a free drag takes the new ratio.
    Sel.Assign(skRectangle, {20, 20, 60, 50}, {}, true);
    Drag({20, 20}, {0, 10});
    EXPECT_EQ(Sel.BoxRect(), (TRect{7, 10, 60, 50})); // 40 x 4 / 3 = 53 wide
    Sel.KeyDown(tkShift, ssShift);                    // free now, at the same mouse position
    EXPECT_EQ(Sel.BoxRect(), (TRect{0, 10, 60, 50}));
    EXPECT_FLOAT_EQ(Sel.Ratio, 60.0f / 40.0f);
}

TEST_F(SelectionBoxTest, SidesOfARectangleMoveOneEdge)
{
    // The top edge itself is a handle of a rectangle; only y follows.
    Drag({40, 20}, {47, 10});
    EXPECT_EQ(Sel.ActiveHandle, hdTop);
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 10, 60, 50}));
    Release({47, 10});
    Drag({59, 35}, {69, 30});
    EXPECT_EQ(Sel.ActiveHandle, hdRight);
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 10, 70, 50}));
    Release({69, 30});
    // With the ratio rule a side sets the other side from the left or top
    // edge: 40 high x 1.5 = 60 wide.
    Sel.SetPreserveRatio(true);
    ASSERT_FLOAT_EQ(Sel.Ratio, 50.0f / 40.0f);
    Sel.Ratio = 1.5f;
    Drag({40, 49}, {40, 39});
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 10, 65, 40}));
}

TEST_F(SelectionBoxTest, ArrowKeysMoveByOneEightOrToTheNextGridLine)
{
    Sel.KeyDown(tkRight, 0);
    EXPECT_EQ(Sel.BoxRect(), (TRect{21, 20, 61, 50}));
    Sel.KeyDown(tkUp, ssShift);
    EXPECT_EQ(Sel.BoxRect(), (TRect{21, 12, 61, 42}));
    Host.Snap = true;
    Sel.KeyDown(tkRight, 0);
    EXPECT_EQ(Sel.BoxRect(), (TRect{30, 12, 70, 42}));
    Sel.KeyDown(tkUp, 0);
    EXPECT_EQ(Sel.BoxRect(), (TRect{30, 10, 70, 40}));
    Sel.KeyDown(tkUp, 0);
    EXPECT_EQ(Sel.BoxRect(), (TRect{30, 0, 70, 30}));
    Sel.KeyDown(tkLeft, ssShift); // Shift with snapping: one pixel
    EXPECT_EQ(Sel.BoxRect(), (TRect{29, 0, 69, 30}));
    EXPECT_EQ(Host.Codes, (std::vector<int>(6, vnChanged)));
    EXPECT_FALSE(Sel.KeyDown(tkEnter, 0));
}

TEST_F(SelectionBoxTest, DraggedCoordinatesStickToTheGridAndJumpOntoIt)
{
    Host.Snap = true;
    Host.Spacing = 50; // tolerance min(7, 25) = 7
    Sel.Assign(skRectangle, {50, 50, 100, 90}, {}, false);
    Drag({60, 60}, {65, 60});
    EXPECT_EQ(Sel.BoxRect().Left, 50); // within 7 of the line it leaves
    Sel.MouseMove(ssLeft, Host.At(90, 60));
    EXPECT_EQ(Sel.BoxRect().Left, 80);
    Sel.MouseMove(ssLeft, Host.At(104, 60));
    EXPECT_EQ(Sel.BoxRect().Left, 100); // 94 is within 7 of the line ahead
}

TEST(SelectionParts, FollowTheKindAndTheControlPoints)
{
    TFakeToolHost host;
    TSelection sel(host);
    // kind, control points -> corner handles, side handles, side lines
    using Row = std::tuple<int, bool, bool, bool, bool>;
    for (const auto &[kind, points, corners, sides, lines] :
         {Row{skRectangle, true, true, false, true}, Row{skRectangle, false, true, false, true},
          Row{skEllipse, true, true, true, false}, Row{skEllipse, false, false, false, false}}) {
        sel.Assign(kind, {10, 10, 50, 50}, {}, false);
        sel.SetShowControlPoints(points);
        EXPECT_EQ(sel.CornerHandles, corners) << kind << points;
        EXPECT_EQ(sel.SideHandles, sides) << kind << points;
        EXPECT_EQ(sel.SideLines, lines) << kind << points;
        EXPECT_TRUE(sel.MoveInside);
    }
    EXPECT_FALSE(sel.SetKind(skPolygon));
    EXPECT_TRUE(sel.SetKind(skTriangle));
    EXPECT_EQ(sel.Kind(), skTriangle);
}

TEST(SelectionHitTest, InsideTheShapeUnlessControlPointsAreShown)
{
    TFakeToolHost host;
    host.Size = {200, 200};
    TSelection sel(host);
    // Box 40 x 40 at (20, 20): client 30..69 x 40..79.
    struct Case {
        int Kind;
        TPoint Image;
        bool Inside;
    };
    const TPointFArray triangle{{0, 0}, {39, 0}, {0, 39}}; // lasso, top-left half
    for (const Case c :
         {Case{skEllipse, {40, 40}, true}, Case{skEllipse, {22, 22}, false}, Case{skRoundRect, {21, 21}, false},
          Case{skRoundRect, {30, 21}, true}, Case{skLosange, {22, 40}, true}, Case{skLosange, {25, 25}, false},
          Case{skTriangle, {40, 22}, true}, Case{skTriangle, {22, 22}, false}, Case{skPolygon, {25, 25}, true},
          Case{skPolygon, {55, 55}, false}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " at " << c.Image.X << "," << c.Image.Y);
        sel.Assign(c.Kind, {20, 20, 60, 60}, c.Kind == skPolygon ? triangle : TPointFArray{}, false);
        sel.SetShowControlPoints(false);
        EXPECT_EQ(sel.PointInside(host.At(c.Image.X, c.Image.Y)), c.Inside);
        sel.SetShowControlPoints(true);
        EXPECT_TRUE(sel.PointInside(host.At(c.Image.X, c.Image.Y)));
    }
    // Outside the box, or outside the image area, nothing is inside.
    EXPECT_FALSE(sel.PointInside(host.At(61, 40)));
    sel.Assign(skRectangle, {150, 150, 250, 250}, {}, false);
    EXPECT_FALSE(sel.PointInside(host.At(210, 160)));
}

TEST(SelectionHitTest, DoubleClickInsideTogglesTheControlPoints)
{
    TFakeToolHost host;
    TSelection sel(host);
    sel.Assign(skEllipse, {10, 10, 50, 50}, {}, false);
    sel.MouseDown(mbLeft, ssLeft | ssDouble, host.At(30, 30));
    EXPECT_TRUE(sel.DblClick());
    EXPECT_FALSE(sel.ShowControlPoints);
    EXPECT_FALSE(sel.SideHandles);
    sel.MouseDown(mbLeft, ssLeft | ssDouble, host.At(70, 70));
    EXPECT_FALSE(sel.DblClick());
    EXPECT_FALSE(sel.ShowControlPoints);
}

// ---------------------------------------------------------------- transforms

namespace {

struct TransformTest : ::testing::Test {
    TFakeToolHost Host;
    TSelection Sel{Host};
    // An L lying on its back, 31 x 21, in a box at (20, 20).
    const TPointFArray L{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 20}, {0, 20}};

    TransformTest()
    {
        Host.Size = {200, 200};
        Sel.Assign(skPolygon, {20, 20, 51, 41}, L, false);
    }
    void Apply(std::initializer_list<int> ops)
    {
        for (const int op : ops)
            Sel.Transform(op);
    }
};

} // namespace

TEST_F(TransformTest, TurnsTurnTheShapeAndTheBoxAboutItsCentre)
{
    Sel.Transform(stRotateCw);
    // Clockwise on screen: the top-right corner goes to the bottom-right;
    // the box keeps its centre: a = (31 - 21) div 2 = 5.
    EXPECT_EQ(Sel.Shape.Points, (TPointFArray{{20, 0}, {20, 30}, {10, 30}, {10, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(Sel.BoxRect(), (TRect{25, 15, 46, 46}));
    EXPECT_EQ(Host.Codes.back(), vnChanged);
    Sel.Transform(stRotateCcw);
    EXPECT_EQ(Sel.Shape.Points, L);
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 20, 51, 41}));
}

TEST_F(TransformTest, SequencesThatComeBackRestoreTheOutline)
{
    for (const auto &ops : std::vector<std::vector<int>>{{stRotateCw, stRotateCw, stRotateCw, stRotateCw},
                                                         {stRotateCcw, stRotateCcw, stRotateCcw, stRotateCcw},
                                                         {stFlipHorizontal, stFlipHorizontal},
                                                         {stFlipVertical, stFlipVertical},
                                                         {stRotate180, stRotate180},
                                                         {stFlipVertical, stFlipHorizontal, stRotate180}}) {
        Sel.Assign(skPolygon, {20, 20, 51, 41}, L, false);
        for (const int op : ops)
            Sel.Transform(op);
        EXPECT_EQ(Sel.Shape.Points, L) << ops.size();
        EXPECT_EQ(Sel.BoxRect(), (TRect{20, 20, 51, 41})) << ops.size();
    }
    // Two quarter turns make a half turn.
    Apply({stRotateCw, stRotateCw});
    const TPointFArray twice = Sel.Shape.Points;
    Sel.Assign(skPolygon, {20, 20, 51, 41}, L, false);
    Apply({stRotate180});
    EXPECT_EQ(twice, Sel.Shape.Points);
    EXPECT_EQ(twice, (TPointFArray{{30, 20}, {0, 20}, {0, 10}, {20, 10}, {20, 0}, {30, 0}}));
}

TEST_F(TransformTest, OtherKindsBecomeALassoFirst)
{
    Sel.Assign(skTriangle, {20, 20, 51, 41}, {}, false);
    Sel.Transform(stFlipVertical);
    EXPECT_EQ(Sel.Kind(), skPolygon);
    // Apex at the top centre, base along the bottom, flipped upside down.
    EXPECT_EQ(Sel.Shape.Points, (TPointFArray{{0, 0}, {15, 20}, {30, 0}}));
    EXPECT_EQ(Sel.BoxRect(), (TRect{20, 20, 51, 41}));
}
