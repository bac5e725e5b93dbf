// The selection tool and the selection as the image view hosts them,
// driven with the mouse and the keyboard.
#include "MouseDrive.h"
#include "view/HdrImgBox.h"
#include "view/tools/SelectionTools.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mouse_drive;

namespace {

// Each test shows a 200 by 150 single-colour image in a 300 by 260 box with the selection tool
// chosen; Reports collects, in order, every rectangle the box announces.
struct SelectionViewTest : ::testing::Test {
    THdrImage Image{200, 150};
    std::unique_ptr<THdrImageBox> Box;
    std::vector<TRect> Reports;

    void SetUp() override
    {
        Image.FillRect(WholeRect, {0.2f, 0.4f, 0.6f, 1});
        Box = std::make_unique<THdrImageBox>();
        Box->resize(300, 260);
        Box->SetImage(&Image);
        Box->show();
        Box->UpdateLayout();
        Box->OnSelectionRect = [this](const TRect &r) { Reports.push_back(r); };
        Box->SetTool(tlSelection);
    }
    // The client point over the top-left corner of image pixel (x, y).
    QPoint At(int x, int y) const
    {
        // The mapping follows the current zoom and scroll, so points must be taken after any
        // ZoomToStep or CentreOn.
        const TPoint p = Box->ImageToScreen({x, y});
        return {p.X, p.Y};
    }
};

} // namespace

TEST_F(SelectionViewTest, ADragDrawsTheSelectionAtAnyZoom)
{
    Drag(Box.get(), {At(10, 20), At(30, 25), At(60, 70)});
    ASSERT_TRUE(Box->SelectionVisible());
    EXPECT_EQ(Box->SelectionRect(), (TRect{10, 20, 60, 70}));
    EXPECT_FALSE(Box->HasSelection()); // a plain rectangle needs no mask
    // The band reported while drawing, the selection once made.
    ASSERT_GE(Reports.size(), 3u);
    EXPECT_EQ(Reports[Reports.size() - 2], (TRect{10, 20, 60, 70}));
    EXPECT_EQ(Reports.back(), (TRect{10, 20, 60, 70}));

    struct Case {
        int Step;
        TRect Expected;
    };
    for (const Case c : {Case{2000, {80, 90, 120, 110}}, Case{500, {20, 100, 150, 140}}}) {
        SCOPED_TRACE(c.Step);
        Box->ZoomToStep(c.Step);
        // (100, 75) is the middle of the 200 by 150 image, which keeps both expected rectangles in
        // view at either step.
        Box->CentreOn({100, 75});
        const TRect r = c.Expected;
        Drag(Box.get(), {At(r.Left, r.Top), At((r.Left + r.Right) / 2, r.Top), At(r.Right, r.Bottom)});
        EXPECT_EQ(Box->SelectionRect(), r);
    }
}

TEST_F(SelectionViewTest, PressInsideMovesAndPressOutsideDrawsANewOne)
{
    Drag(Box.get(), {At(10, 10), At(50, 40)});
    // The selection lies above the band.
    EXPECT_EQ(Box->IndexOfChild(Box->ToolObject), 0);
    EXPECT_EQ(Box->IndexOfChild(Box->Selection()), 1);
    // The press at (30, 25) falls inside 10,10,50,40, so the drag moves it by (10, 5) to
    // 20,15,60,45 instead of drawing.
    Drag(Box.get(), {At(30, 25), At(40, 30)});
    EXPECT_EQ(Box->SelectionRect(), (TRect{20, 15, 60, 45}));
    Drag(Box.get(), {At(100, 100), At(120, 130)});
    EXPECT_EQ(Box->SelectionRect(), (TRect{100, 100, 120, 130}));
    // A band too small to keep leaves the old selection as it was.
    Drag(Box.get(), {At(5, 5), At(7, 30)});
    EXPECT_TRUE(Box->SelectionVisible());
    EXPECT_EQ(Box->SelectionRect(), (TRect{100, 100, 120, 130}));
    // The dropped band reports nothing, so the last report is still the kept selection.
    EXPECT_EQ(Reports.back(), (TRect{100, 100, 120, 130}));
}

TEST_F(SelectionViewTest, EscapeEndsADragAndStaysWithTheObject)
{
    Drag(Box.get(), {At(10, 10), At(50, 40)});
    // Moving by (40, 40) before the release shifts 10,10,50,40 to 50,50,90,80 while the drag is
    // still open.
    Press(Box.get(), At(20, 20));
    Move(Box.get(), At(60, 60));
    EXPECT_EQ(Box->SelectionRect(), (TRect{50, 50, 90, 80}));
    const TPoint scroll = Box->ScrollPos();
    // Escape restores the start position and is used up by the drag, so the view does not scroll.
    QTest::keyClick(Box.get(), Qt::Key_Escape);
    EXPECT_EQ(Box->SelectionRect(), (TRect{10, 10, 50, 40}));
    EXPECT_EQ(Box->ScrollPos(), scroll);
    // Arrow keys move a shown selection instead of scrolling.
    Release(Box.get(), At(60, 60));
    // With the drag over, Shift+Right moves the selection 8 pixels: left 10 becomes 18, right 50
    // becomes 58.
    QTest::keyClick(Box.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Box->SelectionRect(), (TRect{18, 10, 58, 40}));
}

TEST_F(SelectionViewTest, ShowTheSelectionAndSelectAll)
{
    THdrImage wide(700, 350);
    Box->SetImage(&wide);
    // On a fresh 700 by 350 image the shown selection is inset from every edge rather than
    // covering the whole image.
    Box->ShowOrHideSelection();
    EXPECT_EQ(Box->SelectionRect(), (TRect{100, 50, 599, 299}));
    EXPECT_EQ(Reports.back(), (TRect{100, 50, 599, 299}));
    Box->ShowOrHideSelection();
    EXPECT_FALSE(Box->SelectionVisible());
    // Hiding reports an empty rectangle, while SelectionRect falls back to the whole image.
    EXPECT_TRUE(RectIsEmpty(Reports.back()));
    EXPECT_EQ(Box->SelectionRect(), (TRect{0, 0, 700, 350}));
    // Hidden, it keeps its shape for the next showing.
    Box->ShowOrHideSelection();
    EXPECT_EQ(Box->SelectionRect(), (TRect{100, 50, 599, 299}));

    THdrImage small(100, 80);
    Box->SetImage(&small);
    Box->SetInverted(true);
    // SelectAll clears the inversion and the shape, leaving a plain rectangle over the whole 100
    // by 80 image.
    Box->SelectAll();
    EXPECT_EQ(Box->SelectionRect(), (TRect{0, 0, 100, 80}));
    EXPECT_FALSE(Box->SelectionInverted());
    EXPECT_EQ(Box->GetSelectionShape(), skRectangle);
    // The box holds the addresses of the local images, so the fixture image is set back before
    // they are destroyed.
    Box->SetImage(&Image);
}

TEST_F(SelectionViewTest, InvertedSelectionWorksOnTheWholeImage)
{
    Drag(Box.get(), {At(10, 10), At(50, 40)});
    // Inverting makes the plain rectangle need a mask and widens its bounds to the whole 200 by
    // 150 image.
    Box->SetInverted(true);
    EXPECT_TRUE(Box->HasSelection());
    EXPECT_EQ(Box->SelectionRect(), (TRect{0, 0, 200, 150}));
    const TPlacedMask outside = Box->SelectionMask(true, Box->SelectionRect());
    ASSERT_EQ(outside.Mask.Width(), 200);
    EXPECT_EQ(outside.Mask.Value(20, 20), 1.0f); // the box is what stays
    EXPECT_EQ(outside.Mask.Value(100, 100), 0.0f);
    Box->SetInverted(false);
    EXPECT_TRUE(Box->SelectionMask().IsEmpty()); // a plain rectangle
}

TEST_F(SelectionViewTest, ShapesPickTheBandAndChangeAShownSelection)
{
    Box->SetSelectionShape(skEllipse);
    Drag(Box.get(), {At(10, 10), At(50, 40)});
    EXPECT_EQ(Box->GetSelectionShape(), skEllipse);
    EXPECT_TRUE(Box->HasSelection());
    // The lasso cannot be given to a shown selection.
    Box->SetSelectionShape(skPolygon);
    EXPECT_EQ(Box->GetSelectionShape(), skEllipse);
    EXPECT_FALSE(Box->LassoBandActive());
    Box->SetSelectionShape(skTriangle);
    EXPECT_EQ(Box->Selection()->Selection().Kind(), skTriangle);
    Box->ShowOrHideSelection();
    EXPECT_EQ(Box->GetSelectionShape(), skTriangle);

    // Once the selection is hidden, the polygon is accepted and the lasso band replaces the shape
    // band, while the tool object stays at index 0.
    Box->SetSelectionShape(skPolygon);
    EXPECT_TRUE(Box->LassoBandActive());
    EXPECT_FALSE(Box->ShapeBandActive());
    EXPECT_EQ(Box->GetSelectionShape(), skPolygon);
    EXPECT_EQ(Box->IndexOfChild(Box->ToolObject), 0);
    // Freehand: press, drag round, come back to the start, release.
    Press(Box.get(), At(40, 40));
    for (const QPoint p : {At(80, 40), At(100, 60), At(80, 100), At(40, 90), At(41, 41)})
        Move(Box.get(), p);
    // The end (41, 41) sits next to the start, closing the loop; the points span 40 to 100, giving
    // bounds 40,40,101,101 with right and bottom one past the last pixel.
    Release(Box.get(), At(41, 41));
    ASSERT_TRUE(Box->SelectionVisible());
    EXPECT_EQ(Box->Selection()->Selection().Kind(), skPolygon);
    EXPECT_EQ(Box->SelectionRect(), (TRect{40, 40, 101, 101}));
    // Points are stored relative to the bounds' top-left, so the start (40, 40) becomes (0, 0).
    EXPECT_EQ(Box->Selection()->Selection().Shape.Points.front(), (TPointF{0, 0}));

    Box->SetSelectionShape(skRectangle);
    EXPECT_EQ(Box->GetSelectionShape(), skRectangle);
    Box->SetFromCentre(true);
    ASSERT_TRUE(Box->ShapeBandActive());
    // Hiding the polygon lets the press at (50, 50), inside its bounds, start a new band rather
    // than a move.
    Box->ShowOrHideSelection();
    Drag(Box.get(), {At(50, 50), At(60, 70)});
    // Drawn from the centre, the press is the middle: a half-size of 10 by 20 around (50, 50)
    // gives 40,30,60,70.
    EXPECT_EQ(Box->SelectionRect(), (TRect{40, 30, 60, 70}));
}

TEST_F(SelectionViewTest, OtherToolsLieAboveTheSelection)
{
    Drag(Box.get(), {At(10, 10), At(50, 40)});
    std::vector<int> pressed;
    // This brush records the x of each press and consumes it, so the selection below never sees
    // the press.
    struct TTool : TVirtualChild {
        std::vector<int> &Log;
        TTool(THdrVirtualBox &box, std::vector<int> &log) : TVirtualChild(box), Log(log) {}
        bool MouseDown(TMouseButton, TShiftState, int x, int) override
        {
            Log.push_back(x);
            return true;
        }
    };
    // Tool factories belong to the class and outlive the box, so the brush factory is saved and
    // restored.
    const TToolFactory saved = THdrImageBox::ToolFactory(tlBrush);
    THdrImageBox::SetToolFactory(tlBrush, [&](THdrImageBox &box, int) { return box.CreateChild<TTool>(pressed); });
    Box->SetTool(tlBrush);
    Drag(Box.get(), {At(20, 20), At(30, 30)});
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_EQ(Box->SelectionRect(), (TRect{10, 10, 50, 40})); // not moved
    THdrImageBox::SetToolFactory(tlBrush, saved);
    Box->SetTool(tlSelection);
    EXPECT_EQ(Box->IndexOfChild(Box->ToolObject), 0);
}

TEST_F(SelectionViewTest, DoubleClickTogglesTheControlPoints)
{
    Box->SetSelectionShape(skEllipse);
    Drag(Box.get(), {At(10, 10), At(60, 60)});
    ASSERT_TRUE(Box->SelectionShowsControlPoints());
    // A double-click inside hides the control points without changing the rectangle.
    QTest::mouseDClick(Box.get(), Qt::LeftButton, Qt::NoModifier, At(35, 35));
    EXPECT_FALSE(Box->SelectionShowsControlPoints());
    EXPECT_EQ(Box->SelectionRect(), (TRect{10, 10, 60, 60}));
    Box->SetShowControlPoints(true);
    EXPECT_TRUE(Box->SelectionShowsControlPoints());
    Box->TransformSelection(stRotateCw);
    EXPECT_EQ(Box->GetSelectionShape(), skPolygon);
    // Deleting frees the selection object and reports an empty rectangle.
    Box->DeleteSelection();
    EXPECT_EQ(Box->Selection(), nullptr);
    EXPECT_TRUE(RectIsEmpty(Reports.back()));
}
