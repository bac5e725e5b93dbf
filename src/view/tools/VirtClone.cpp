/*
 * Wraps a clone stroke in a view tool and keeps a cross-shaped source marker in step with it.
 * MarkerPoint decides where the cross belongs. UpdateMarker compares the cross's screen area with
 * the one last drawn and invalidates both when they differ, so every mouse, key, segment and
 * stroke-end handler calls it after changing the state the cross depends on. Paint draws the base
 * painting first and then the cross.
 */
#include "view/tools/VirtClone.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
constexpr float MarkerHalfSize = 12;
}

TVirtualClone::TVirtualClone(THdrVirtualBox &box) : TVirtualCommonPaint(box)
{
    FStroke.Listener = this;
    SetRound(true);
}

void TVirtualClone::SetMode(int mode)
{
    FStroke.SetMode(mode);
    UpdateMarker();
}

void TVirtualClone::SetOpacity(float opacity)
{
    FStroke.Opacity = std::clamp(opacity, 0.0f, 1.0f);
}

TPoint TVirtualClone::MarkerPoint() const
{
    if (!Box->HasImage())
        return NoPoint;
    TPoint p = NoPoint;
    // The order of checks decides the cross. While picking, it follows the mouse itself. During a
    // stroke, it marks the source of the last painted point. In linked mode, it shows where the
    // mouse would copy from. Otherwise it stays on the fixed source.
    if (FPicking)
        p = MousePixel();
    else if (Painting())
        p = FStroke.SourceFor(LastPoint());
    else if (Mode() == cmLinked)
        p = FStroke.SourceFor(MousePixel());
    else
        p = FStroke.SourcePoint();
    // A source outside the image bounds shows no cross.
    return p != NoPoint && PointInRect(Box->Image()->BoundsRect(), p) ? p : NoPoint;
}

TRect TVirtualClone::MarkerArea(TPoint q) const
{
    if (q == NoPoint)
        return EmptyRect;
    const TPointF c = Box->Mapping().ImageToScreenF({q.X + 0.5f, q.Y + 0.5f});
    // The area reaches 3 pixels past the cross arms, plus one pixel at the right and bottom ends.
    // Example: a centre at (100, 100) gives 85..116.
    const int reach = int(MarkerHalfSize) + 3;
    return {int(c.X) - reach, int(c.Y) - reach, int(c.X) + reach + 1, int(c.Y) + reach + 1};
}

void TVirtualClone::UpdateMarker()
{
    const TRect now = Visible() ? MarkerArea(MarkerPoint()) : EmptyRect;
    if (now == FMarkerDrawn)
        return;
    // Invalidating both the old and the new area erases the old cross and exposes the new one.
    InvalidateRect(FMarkerDrawn);
    FMarkerDrawn = now;
    InvalidateRect(FMarkerDrawn);
}

void TVirtualClone::Paint(const TRect &rect)
{
    TVirtualCommonPaint::Paint(rect);
    const TPoint q = MarkerPoint();
    if (q == NoPoint)
        return;
    BeginCanvasDraw(rect);
    DrawCross(Box->Mapping().ImageToScreenF({q.X + 0.5f, q.Y + 0.5f}), MarkerHalfSize, OverlayOutlineColor);
}

void TVirtualClone::SetPicking(bool on)
{
    // Picking is frozen during a stroke, so pressing or releasing Ctrl mid-stroke leaves the
    // marker on the stroke's source.
    if (on == FPicking || Painting())
        return;
    FPicking = on;
    UpdateMarker();
}

bool TVirtualClone::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Ctrl + left click sets the source and is consumed. Double clicks and clicks during a stroke
    // go to the base painting.
    if (button == mbLeft && (shift & ssCtrl) && !(shift & ssDouble) && !Painting() && Box->HasImage()) {
        FStroke.SetSource(ImagePoint(x, y), Box->Image()->BoundsRect());
        UpdateMarker();
        return true;
    }
    return TVirtualCommonPaint::MouseDown(button, shift, x, y);
}

bool TVirtualClone::MouseMove(TShiftState shift, int x, int y)
{
    // Picking follows the Ctrl state on every move as well as on KeyDown and KeyUp.
    SetPicking(shift & ssCtrl);
    const bool handled = TVirtualCommonPaint::MouseMove(shift, x, y);
    UpdateMarker();
    return handled;
}

bool TVirtualClone::MouseLeave()
{
    TVirtualCommonPaint::MouseLeave();
    UpdateMarker();
    return false;
}

bool TVirtualClone::KeyDown(int key, TShiftState)
{
    if (key == Qt::Key_Control)
        SetPicking(true);
    // Key events are never reported as handled, so they still reach other handlers.
    return false;
}

bool TVirtualClone::KeyUp(int key, TShiftState)
{
    if (key == Qt::Key_Control)
        SetPicking(false);
    return false;
}

void TVirtualClone::SegmentPainted(TPoint a, TPoint b)
{
    TVirtualCommonPaint::SegmentPainted(a, b);
    UpdateMarker();
}

void TVirtualClone::StrokeEnded()
{
    TVirtualCommonPaint::StrokeEnded();
    UpdateMarker();
}
