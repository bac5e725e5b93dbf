/*
 * Draws a selection's dashed outline and runs the rubber band that spans a new shape selection. A
 * left press fixes StartPoint in image pixels, and each move rebuilds ShapeRect from it in Track.
 * Shift presses and releases flip KeepSquare and rerun Track at the last mouse point. The release,
 * or Escape, reports the result and resets. Every change repaints the screen area of both the old
 * and the new rectangle, widened enough for the centre cross.
 */
#include "paint/SelShape.h"

#include <algorithm>
#include <cstdlib>

void DrawSelectionOutline(const TShapeData &shape, const TRect &r)
{
    if (RectIsEmpty(r))
        return;
    TShapeData outline = shape;
    outline.FillColor = 0;
    if (outline.Kind == skPolygon && outline.Points.size() < 2)
        outline.Kind = skRectangle;
    BeginDashedOutline();
    DrawShape(outline, TRectF{float(r.Left), float(r.Top), float(r.Right - 1), float(r.Bottom - 1)});
}

TPoint TShapeBand::ImagePoint(TPoint p) const
{
    const TPoint size = Host.ImageSize();
    TPoint q = Host.ScreenToImage(p);
    // Points are clamped to 0..size rather than size - 1, because a point can become the exclusive
    // right or bottom edge.
    q.X = std::clamp(q.X, 0, size.X);
    q.Y = std::clamp(q.Y, 0, size.Y);
    if (Host.GridSnapping())
        q = {Host.SnapValue(q.X, 0), Host.SnapValue(q.Y, 0)};
    return q;
}

TRect TShapeBand::ScreenArea(const TRect &r) const
{
    if (RectIsEmpty(r))
        return EmptyRect;
    const int halo = ToolMetrics().CrossSize + 2;
    return InflateRect(Host.ImageToScreenRect(r), halo, halo);
}

void TShapeBand::Track(TPoint p)
{
    int dx = p.X - StartPoint.X, dy = p.Y - StartPoint.Y;
    if (KeepSquare) {
        // KeepSquare takes the shorter side and keeps each sign, so dx 30 and dy -12 become 12 and
        // -12. A zero delta counts as positive.
        const int side = std::min(std::abs(dx), std::abs(dy));
        dx = dx < 0 ? -side : side;
        dy = dy < 0 ? -side : side;
    }
    const TPoint end{StartPoint.X + dx, StartPoint.Y + dy};
    // From the centre, the start mirrors the end through the press: press X 50 and end X 62 give
    // start 38, a span of 38..62.
    const TPoint start = FromCentre ? TPoint{2 * StartPoint.X - end.X, 2 * StartPoint.Y - end.Y} : StartPoint;
    const TRect r = RectFromPoints(start, end);
    // An unchanged rectangle causes no repaint and no notification.
    if (r == ShapeRect)
        return;
    Host.InvalidateRect(ScreenArea(ShapeRect));
    ShapeRect = r;
    Host.InvalidateRect(ScreenArea(ShapeRect));
    Host.Notify(vnChanged);
}

void TShapeBand::Reset()
{
    // The repaint happens before clearing, while the old rectangle is still known.
    Host.InvalidateRect(ScreenArea(ShapeRect));
    Drawing = false;
    ShapeRect = EmptyRect;
}

void TShapeBand::Cancel()
{
    if (!Drawing)
        return;
    Reset();
    Host.Notify(vnCancelled);
}

void TShapeBand::VisibilityChanged(bool visible)
{
    if (!visible)
        Cancel();
}

TToolCursor TShapeBand::CursorAt(TPoint p)
{
    return Drawing || Host.InImageArea(p) ? tcCross : tcNone;
}

bool TShapeBand::MouseDown(TMouseButton button, TShiftState shift, TPoint p)
{
    if (button != mbLeft || (shift & ssDouble) || Drawing || Host.ImageSize().X <= 0)
        return false;
    FMouse = p;
    StartPoint = ImagePoint(p);
    // The rectangle starts empty at the press, so Paint shows nothing until the mouse moves.
    ShapeRect = {StartPoint.X, StartPoint.Y, StartPoint.X, StartPoint.Y};
    KeepSquare = shift & ssShift;
    Drawing = true;
    Host.Notify(vnStarted);
    return true;
}

bool TShapeBand::MouseMove(TShiftState, TPoint p)
{
    if (!Drawing)
        return false;
    FMouse = p;
    Track(ImagePoint(p));
    return true;
}

bool TShapeBand::MouseUp(TMouseButton button, TShiftState, TPoint)
{
    if (button != mbLeft || !Drawing)
        return false;
    const TRect screen = Host.ImageToScreenRect(ShapeRect);
    const bool tooSmall = RectIsEmpty(ShapeRect) || screen.Width() <= 3 || screen.Height() <= 3;
    // The owner reads ShapeRect while it is told; the band resets after.
    Host.Notify(tooSmall ? vnCancelled : vnFinished);
    Reset();
    return true;
}

bool TShapeBand::KeyDown(TToolKey key, TShiftState)
{
    if (!Drawing)
        return false;
    if (key == tkEscape) {
        Cancel();
        return true;
    }
    if (key != tkShift)
        return false;
    // Shift toggles rather than sets, on both press and release, so the mode chosen at the press
    // is inverted while Shift is held.
    KeepSquare = !KeepSquare;
    Track(ImagePoint(FMouse));
    return true;
}

bool TShapeBand::KeyUp(TToolKey key, TShiftState)
{
    if (!Drawing || key != tkShift)
        return false;
    KeepSquare = !KeepSquare;
    Track(ImagePoint(FMouse));
    return true;
}

void TShapeBand::Paint(const TRect &)
{
    if (!Drawing || RectIsEmpty(ShapeRect))
        return;
    const TRect r = Host.ImageToScreenRect(ShapeRect);
    DrawSelectionOutline(Shape, r);
    const int cross = ToolMetrics().CrossSize;
    // The centre cross is drawn only when expanding from the centre and both sides reach 13 screen
    // pixels.
    if (FromCentre && r.Width() >= 13 && r.Height() >= 13) {
        BeginSolidOutline();
        DrawCross({(r.Left + r.Right - 1) / 2.0f, (r.Top + r.Bottom - 1) / 2.0f}, float(cross), Shape.StrokeColor);
    }
}
