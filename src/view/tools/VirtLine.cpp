/*
 * Runs the line tool's drag. A left press fixes the start pixel. Each move recomputes the end,
 * constrained while FConstrain is set, and repaints the band's old and new areas. The release
 * notifies finished or cancelled depending on the segment's screen span. For the whole drag the
 * inherited footprint is hidden and FootprintVisible reports false; release or Cancel shows it
 * again. Shift toggles the constraint on each key press and release, and hiding the tool cancels a
 * drag.
 */
#include "view/tools/VirtLine.h"

#include "paint/LineTool.h"

#include <QKeyEvent>

#include <cmath>

TVirtualLine::TVirtualLine(THdrVirtualBox &box) : TVirtualCursor(box) {}

int TVirtualLine::ScreenWidth() const
{
    // The band width in screen pixels is ToolSize times zoom, rounded by RoundEven and never below
    // 1. For example, size 5 at zoom 2 gives 10.
    return std::max(1, RoundEven(double(ToolSize()) * double(Box->Zoom())));
}

TPointF TVirtualLine::ScreenCentre(TPoint q) const
{
    // Adding 0.5 makes the band run between pixel centres rather than pixel corners.
    return Box->Mapping().ImageToScreenF({float(q.X) + 0.5f, float(q.Y) + 0.5f});
}

TRect TVirtualLine::SegmentScreenRect() const
{
    const TPointF a = ScreenCentre(FStart), b = ScreenCentre(FEnd);
    // Both centres are truncated to ints, and RectFromPoints orders the corners, so a drag up or
    // left still gives a normalised rectangle.
    return RectFromPoints(TPoint{int(a.X), int(a.Y)}, TPoint{int(b.X), int(b.Y)});
}

TRect TVirtualLine::SegmentArea() const
{
    // The band reaches ceil(0.7 s) beyond the segment; the halo two more.
    const int grow = int(std::ceil(0.7 * ScreenWidth())) + 3;
    // Example: a width of 10 gives ceil(7) + 3 = 10 pixels of margin on every side.
    return InflateRect(SegmentScreenRect(), grow, grow);
}

void TVirtualLine::Paint(const TRect &rect)
{
    // The band is drawn only during a drag, on top of whatever the base paints.
    TVirtualCursor::Paint(rect);
    if (!FDragging)
        return;
    BeginCanvasDraw(rect);
    TShapeData band;
    band.StrokeColor = OverlayOutlineColor;
    DrawThickLine(band, ScreenCentre(FStart), ScreenCentre(FEnd), ScreenWidth());
}

bool TVirtualLine::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button != mbLeft || (shift & ssDouble) || FDragging)
        return false;
    HideFootprint();
    // FMouse keeps the unconstrained mouse pixel, so SetConstrain can move the end when Shift
    // changes without a mouse move.
    FStart = FEnd = FMouse = ImagePoint(x, y);
    FConstrain = shift & ssShift;
    FDragging = true;
    // A fresh segment covers one pixel; invalidating its area paints the first band.
    InvalidateRect(SegmentArea());
    Notify(vnStarted);
    return true;
}

void TVirtualLine::MoveEnd(TPoint mouse)
{
    FMouse = mouse;
    const TPoint end = FConstrain ? ConstrainLineEnd(FStart, mouse) : mouse;
    if (end == FEnd)
        return;
    // SegmentArea reads FEnd, so the old area is invalidated before the change and the new one
    // after it. An unchanged end returns early and repaints nothing.
    InvalidateRect(SegmentArea());
    FEnd = end;
    InvalidateRect(SegmentArea());
}

bool TVirtualLine::MouseMove(TShiftState shift, int x, int y)
{
    TVirtualCursor::MouseMove(shift, x, y);
    if (!FDragging)
        return false;
    MoveEnd(ImagePoint(x, y));
    return true;
}

bool TVirtualLine::MouseUp(TMouseButton button, TShiftState, int, int)
{
    if (!FDragging || button != mbLeft)
        return false;
    // The band is erased while FStart and FEnd still hold it; once FDragging is false, Paint no
    // longer draws it.
    InvalidateRect(SegmentArea());
    FDragging = false;
    ShowFootprint();
    // Shortness is judged on screen, so the same image line may finish at high zoom and cancel at
    // low zoom. StartPoint and EndPoint still hold it for the listener.
    Notify(LineTooShort(SegmentScreenRect()) ? vnCancelled : vnFinished);
    return true;
}

void TVirtualLine::SetConstrain(bool on)
{
    if (on == FConstrain)
        return;
    FConstrain = on;
    // Reapplies the constraint to the last raw mouse pixel, so toggling moves the end at once.
    MoveEnd(FMouse);
}

bool TVirtualLine::KeyDown(int key, TShiftState)
{
    if (!FDragging)
        return false;
    if (key == Qt::Key_Shift) {
        SetConstrain(!FConstrain);
        return true;
    }
    if (key == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return false;
}

bool TVirtualLine::KeyUp(int key, TShiftState)
{
    if (!FDragging || key != Qt::Key_Shift)
        return false;
    SetConstrain(!FConstrain);
    return true;
}

void TVirtualLine::Cancel()
{
    // Without a drag this returns early, so repeated calls notify only once.
    if (!FDragging)
        return;
    InvalidateRect(SegmentArea());
    FDragging = false;
    ShowFootprint();
    Notify(vnCancelled);
}

void TVirtualLine::VisibilityChanged()
{
    // A drag is cancelled before the base handles the hide.
    if (!Visible())
        Cancel();
    TVirtualCursor::VisibilityChanged();
}
