/*
 * Checks how the image box hands mouse, key, cursor, paint and visibility requests to its child
 * objects. TRecorder logs each request under its own name and answers with Handles, so the log
 * shows which objects were asked and where a request stopped. The fixture puts two recorders over
 * a 500 by 500 black image in a 200 by 200 box; the one created later, top, is offered input first
 * but painted last. Further tests cover cancelling a drag on hide or destroy, tool objects from
 * the class-wide factories, zooming with a selection, and invalidation.
 */
#include "view/HdrImgBox.h"
#include "view/tools/SelectionTools.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An object that records every request and answers as told.
class TRecorder : public TVirtualChild {
public:
    TRecorder(THdrVirtualBox &box, std::string name, std::vector<std::string> &log)
        : TVirtualChild(box), Name(std::move(name)), Log(log)
    {
    }
    std::string Name;
    std::vector<std::string> &Log;
    // Handles is the answer to every request; a handled press also starts a drag that IsBusy
    // reports until Cancel or hiding ends it.
    bool Handles = false;
    bool Dragging = false;
    Qt::CursorShape Cursor = Qt::ArrowCursor;
    bool WantsCursor = false;
    // When non-zero, Paint fills a short span of the image area's top row with this colour,
    // starting at its top-left pixel.
    TColor32 PaintColour = 0;

    bool Answer(const std::string &what)
    {
        Log.push_back(Name + " " + what);
        return Handles;
    }
    void VisibilityChanged() override
    {
        Log.push_back(Name + (Visible() ? " shown" : " hidden"));
        // Hiding mid-drag ends the drag and notifies vnCancelled before the base class sees the
        // change.
        if (!Visible() && Dragging) {
            Dragging = false;
            Notify(vnCancelled);
        }
        TVirtualChild::VisibilityChanged();
    }
    void Paint(const TRect &rect) override
    {
        Log.push_back(Name + " paint");
        if (PaintColour) {
            BeginCanvasDraw(rect);
            SetPlotMode(0);
            FillSpan(Box->ImageArea().Top, Box->ImageArea().Left, Box->ImageArea().Left + 2, PaintColour);
        }
    }
    bool SetCursorAt(int, int) override
    {
        // The recorder sets the box cursor itself and returns true only when it wants the cursor.
        if (WantsCursor)
            Box->SetObjectCursor(Cursor);
        return WantsCursor;
    }
    bool MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        if (Handles)
            Dragging = true;
        return Answer("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    bool MouseMove(TShiftState, int, int) override { return Answer("move"); }
    bool MouseUp(TMouseButton, TShiftState, int, int) override { return Answer("up"); }
    bool DblClick() override { return Answer("dblclick"); }
    bool MouseEnter() override { return Answer("enter"); }
    bool MouseLeave() override { return Answer("leave"); }
    bool KeyDown(int key, TShiftState) override { return Answer("key " + std::to_string(key)); }
    bool KeyUp(int, TShiftState) override { return Answer("keyup"); }
    bool IsBusy() const override { return Dragging; }
    void Cancel() override
    {
        Dragging = false;
        Notify(vnCancelled);
    }
};

struct VirtualBoxTest : ::testing::Test {
    void SetUp() override
    {
        Image = THdrImage(500, 500);
        Image.FillRect(WholeRect, {0, 0, 0, 1});
        Box = std::make_unique<THdrImageBox>();
        Box->resize(200, 200);
        Box->SetImage(&Image);
        Box->show();
        Box->UpdateLayout();
        // Bottom is created first and top second; top is offered input first and paints after
        // bottom.
        Bottom = Box->CreateChild<TRecorder>("bottom", Log);
        Top = Box->CreateChild<TRecorder>("top", Log);
        Bottom->SetVisible(true);
        Top->SetVisible(true);
        // Clearing drops the shown entries that SetVisible logged, so each test sees only its own
        // requests.
        Log.clear();
    }
    void TearDown() override
    {
        // Factories are set on the class and would outlive the test, so both are reset.
        THdrImageBox::SetToolFactory(tlBrush, nullptr);
        THdrImageBox::SetToolFactory(tlLine, nullptr);
    }
    // The objects write to the log until the view frees them.
    std::vector<std::string> Log;
    THdrImage Image;
    std::unique_ptr<THdrImageBox> Box;
    TRecorder *Bottom = nullptr;
    TRecorder *Top = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(VirtualBoxTest, MouseRequestsGoFromTheTopmostDown)
{
    QTest::mousePress(Box.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
    // Neither recorder handles the press, so it passes from top to bottom; button 0 is the left
    // button.
    EXPECT_EQ(Log, (Lines{"top down 0 9 20,30", "bottom down 0 9 20,30"})); // ssShift | ssLeft
    Log.clear();
    Top->Handles = true;
    QTest::mouseMove(Box.get(), QPoint(25, 30));
    QTest::mouseRelease(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(25, 30));
    // Once top handles requests, bottom is no longer asked about the move or the release.
    EXPECT_EQ(Log, (Lines{"top move", "top up"}));
}

TEST_F(VirtualBoxTest, OnlyActiveObjectsReceiveRequests)
{
    Top->SetEnabled(false); // still drawn, offered nothing
    QTest::mouseDClick(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    for (const std::string &line : Log)
        EXPECT_EQ(line.rfind("top", 0), std::string::npos) << line;
    EXPECT_NE(std::find(Log.begin(), Log.end(), "bottom dblclick"), Log.end());
    Log.clear();
    Box->RepaintAll();
    Box->UpdateBackBuffer();
    EXPECT_EQ(Log, (Lines{"bottom paint", "top paint"}));
    Log.clear();
    Bottom->SetVisible(false);
    Box->ChildrenDisabled = true;
    QTest::mouseClick(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::keyClick(Box.get(), Qt::Key_A);
    // With bottom hidden and children disabled, the click and the key reach neither object; only
    // the hide is logged.
    EXPECT_EQ(Log, (Lines{"bottom hidden"}));
}

TEST_F(VirtualBoxTest, HandledKeysDoNotReachTheView)
{
    Top->Handles = true;
    QTest::keyClick(Box.get(), Qt::Key_Right);
    EXPECT_EQ(Box->ScrollPos().X, 0);
    EXPECT_EQ(Log, (Lines{"top key " + std::to_string(Qt::Key_Right), "top keyup"}));
    Top->Handles = false;
    Log.clear();
    QTest::keyClick(Box.get(), Qt::Key_Right);
    // Unhandled, the Right arrow scrolls one pixel, after asking top and bottom on both key down
    // and key up.
    EXPECT_EQ(Box->ScrollPos().X, 1);
    EXPECT_EQ(Log.size(), 4u); // both objects asked, down and up
}

TEST_F(VirtualBoxTest, ObjectsPaintOverTheImageInListOrder)
{
    Bottom->PaintColour = 0xFF0000FF; // red
    Top->PaintColour = 0xFF00FF00;    // green, drawn last
    Box->RepaintAll();
    Box->UpdateBackBuffer();
    EXPECT_EQ(Log, (Lines{"bottom paint", "top paint"}));
    const QImage &b = Box->BackBuffer();
    const TRect r = Box->BackBufferRect();
    const TRect a = Box->ImageArea();
    // Both spans start at the image area's top-left; green wins because top paints last, and three
    // pixels to the right the black image shows through.
    EXPECT_EQ(b.pixel(a.Left - r.Left, a.Top - r.Top), qRgb(0, 255, 0));
    EXPECT_EQ(b.pixel(a.Left + 3 - r.Left, a.Top - r.Top), qRgb(0, 0, 0));
    // Reordering puts the red object on top.
    Box->MoveChild(Top, 0);
    Box->UpdateBackBuffer();
    EXPECT_EQ(b.pixel(a.Left - r.Left, a.Top - r.Top), qRgb(255, 0, 0));
    EXPECT_EQ(Box->IndexOfChild(Bottom), 1);
}

TEST_F(VirtualBoxTest, CursorFromTheFirstObjectThatWantsIt)
{
    Box->ImageCursor = Qt::CrossCursor;
    Box->OutsideCursor = Qt::ForbiddenCursor;
    QTest::mouseMove(Box.get(), QPoint(50, 50));
    // No object wants the cursor, so the box shows ImageCursor over the image.
    EXPECT_EQ(Box->cursor().shape(), Qt::CrossCursor);
    Bottom->WantsCursor = true;
    Bottom->Cursor = Qt::SizeAllCursor;
    QTest::mouseMove(Box.get(), QPoint(51, 50));
    EXPECT_EQ(Box->cursor().shape(), Qt::SizeAllCursor);
    Top->WantsCursor = true;
    Top->Cursor = Qt::SizeHorCursor;
    QTest::mouseMove(Box.get(), QPoint(52, 50));
    // With both objects wanting it, top's cursor is the one shown.
    EXPECT_EQ(Box->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(VirtualBoxTest, HidingOrDestroyingDuringADragCancels)
{
    std::vector<int> codes;
    Top->OnNotify = [&](TVirtualChild *, int code) { codes.push_back(code); };
    Top->Handles = true;
    QTest::mousePress(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(Box->AnyChildBusy());
    // Hiding mid-drag sends vnCancelled once and leaves no object busy.
    Top->SetVisible(false);
    EXPECT_EQ(codes, (std::vector<int>{vnCancelled}));
    EXPECT_FALSE(Box->AnyChildBusy());
    Top->SetVisible(true);
    QTest::mouseRelease(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mousePress(Box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20), 1000);
    ASSERT_TRUE(Box->AnyChildBusy());
    // Destroying a busy object hides it first, which cancels the drag and logs top hidden; one
    // child remains.
    Box->DestroyChild(Top);
    EXPECT_EQ(codes, (std::vector<int>{vnCancelled, vnCancelled}));
    EXPECT_EQ(Box->ChildCount(), 1);
    EXPECT_EQ(Log.back(), "top hidden");
}

TEST_F(VirtualBoxTest, ToolObjectsComeFromTheFactoryAndFollowSuspension)
{
    const auto recorder = [this](THdrImageBox &box, int tool) -> TVirtualChild * {
        return box.CreateChild<TRecorder>("tool" + std::to_string(tool), Log);
    };
    THdrImageBox::SetToolFactory(tlBrush, recorder);
    THdrImageBox::SetToolFactory(tlLine, recorder);
    std::vector<int> codes;
    Box->OnToolNotify = [&](TVirtualChild *, int code) { codes.push_back(code); };
    Box->SetTool(tlBrush);
    ASSERT_NE(Box->ToolObject, nullptr);
    EXPECT_TRUE(Box->ToolObject->Visible());
    // The tool object joins the two recorders as a third child, and the tool notice is sent once.
    EXPECT_EQ(Box->ChildCount(), 3);
    EXPECT_EQ(codes, (std::vector<int>{vnToolCreated}));

    // The wheel sizes the brush instead of zooming.
    QWheelEvent up(QPointF(50, 50), QPointF(50, 50), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    // A delta of 240 is two wheel notches, each giving one vnSizeUp while the zoom stays at 1.
    QApplication::sendEvent(Box.get(), &up);
    EXPECT_EQ(codes, (std::vector<int>{vnToolCreated, vnSizeUp, vnSizeUp}));
    EXPECT_EQ(Box->Zoom(), 1.0f);

    // Suspending tools hides the tool object, so the same two notches now zoom the view to 3.
    Box->SetToolsEnabled(false);
    EXPECT_FALSE(Box->ToolObject->Visible());
    QApplication::sendEvent(Box.get(), &up);
    EXPECT_EQ(Box->Zoom(), 3.0f); // tools suspended: the wheel zooms
    Box->SetTool(tlLine);
    EXPECT_FALSE(Box->ToolObject->Visible()); // created hidden while suspended
    Box->SetToolsEnabled(true);
    EXPECT_TRUE(Box->ToolObject->Visible());
    // DropObjects frees the tool object and clears the tool, leaving the two recorders.
    Box->DropObjects();
    EXPECT_EQ(Box->ToolObject, nullptr);
    EXPECT_EQ(Box->Tool(), tlNone);
    EXPECT_EQ(Box->ChildCount(), 2);
}

TEST_F(VirtualBoxTest, SelectionCentreKeepsItsPlaceWhenZooming)
{
    Box->ShowOrHideSelection(); // (71, 71)-(428, 428)
    Box->ZoomCommand(zcIn);
    const TRect c = Box->ClientArea();
    const TPoint centre = Box->ScreenToImage({c.Width() / 2, c.Height() / 2});
    // The selection's centre is (71 + 428) / 2 = 249.5, and zooming in keeps it at the middle of
    // the client area, within a pixel.
    EXPECT_NEAR(centre.X, 249, 1);
    EXPECT_NEAR(centre.Y, 249, 1);
    Box->DestroyChild(Box->Selection());
    EXPECT_EQ(Box->Selection(), nullptr);
}

TEST_F(VirtualBoxTest, EnterLeaveAndInvalidation)
{
    Box->OutsideCursor = Qt::ForbiddenCursor;
    Box->ImageCursor = Qt::CrossCursor;
    Top->Handles = true;
    QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), QPointF(30, 30));
    QApplication::sendEvent(Box.get(), &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Box.get(), &leave);
    // Top handled both the enter and the leave, and after leaving the box shows OutsideCursor.
    EXPECT_EQ(Box->cursor().shape(), Qt::ForbiddenCursor);
    // Each request stops at the object that handled it.
    EXPECT_EQ(Log, (Lines{"top enter", "top leave"}));

    Box->UpdateBackBuffer();
    ASSERT_TRUE(RectIsEmpty(Box->DirtyRect()));
    Top->InvalidateRect({10, 10, 20, 20});
    // An invalidated rectangle is widened by one pixel on every side before it joins the dirty
    // area.
    EXPECT_EQ(Box->DirtyRect(), (TRect{9, 9, 21, 21}));
    Top->InvalidateRect({50, 50, 50, 60}); // empty: nothing
    EXPECT_EQ(Box->DirtyRect(), (TRect{9, 9, 21, 21}));
}
