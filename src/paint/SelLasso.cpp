/*
 * Builds a lasso polygon in image pixels from mouse and key events and reports it through the
 * host. While Drawing, Shape.Points holds at least two entries: the anchored vertices and, last, a
 * floating vertex that MoveFloating moves. AddVertex then closes the polygon, ignores the position
 * as too close, or appends a copy so the old floating vertex becomes anchored. Changed and Reset
 * repaint the screen area of the points around each edit. Finish trims the trailing vertex, judges
 * the size, notifies the owner and then resets.
 */
#include "paint/SelLasso.h"

#include <algorithm>
#include <cmath>

TLassoBand::TLassoBand(TToolHost &host) : TToolLogic(host)
{
    Shape.Kind = skPolygon;
    Shape.StrokeColor = OverlayOutlineColor;
}

int TLassoBand::VertexTolerance() const
{
    // Zoom 4 gives a tolerance of 2 image pixels and zoom 1 gives 8.
    return std::max(1, RoundEven(8.0 / double(Host.Zoom())));
}

TPointF TLassoBand::ImagePoint(TPoint p) const
{
    const TPoint size = Host.ImageSize();
    const TPoint q = Host.ScreenToImage(p);
    // max(size - 1, 0) keeps the clamp bounds ordered for an empty image, since std::clamp needs
    // the high bound at or above the low one.
    return {float(std::clamp(q.X, 0, std::max(size.X - 1, 0))), float(std::clamp(q.Y, 0, std::max(size.Y - 1, 0)))};
}

bool TLassoBand::NearFirst(TPointF q) const
{
    const TPointF first = Shape.Points.front();
    const float zoom = Host.Zoom(), d = float(ToolMetrics().LassoClosing);
    // Image distances times zoom give screen pixels. Each axis is checked separately, so the
    // closing zone is a square. The point list must not be empty.
    return std::fabs(first.X - q.X) * zoom <= d && std::fabs(first.Y - q.Y) * zoom <= d;
}

TRect TLassoBand::ScreenArea() const
{
    if (Shape.Points.empty())
        return EmptyRect;
    const TRectF box = BoundingBox(Shape.Points);
    // Truncated float bounds plus 1 give the exclusive integer box, which is then widened by 2
    // screen pixels.
    const TRect r{int(box.Left), int(box.Top), int(box.Right) + 1, int(box.Bottom) + 1};
    return InflateRect(Host.ImageToScreenRect(r), 2, 2);
}

void TLassoBand::Changed(const TRect &oldArea)
{
    // ShapeRect is recomputed from every point, the floating one included.
    const TRectF box = BoundingBox(Shape.Points);
    ShapeRect = {int(box.Left), int(box.Top), int(box.Right) + 1, int(box.Bottom) + 1};
    Host.InvalidateRect(oldArea);
    Host.InvalidateRect(ScreenArea());
    Host.Notify(vnChanged);
}

void TLassoBand::MoveFloating(TPointF q)
{
    // Once the polygon is closed its last vertex stays on the first, so later moves cannot reopen
    // it.
    if (Shape.Closed)
        return;
    // Snapping copies the first point exactly, which the equality test in AddVertex relies on to
    // close the polygon.
    Shape.Points.back() = NearFirst(q) ? Shape.Points.front() : q;
}

void TLassoBand::AddVertex()
{
    TPointFArray &points = Shape.Points;
    const TPointF floating = points.back();
    // Closing needs four entries: the first, two more anchored vertices and the floating copy of
    // the first, which makes at least a triangle. With fewer, the loop below finds the floating
    // vertex at distance zero from the first and refuses it.
    if (floating == points.front() && points.size() >= 4) {
        Shape.Closed = 1;
        return;
    }
    const float tolerance = float(VertexTolerance());
    // Every anchored vertex (all but the last) is checked, not only the previous one, so passing
    // back over any earlier vertex is also skipped.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (PointsNear(points[i], floating, tolerance))
            return;
    // Appending a copy anchors the current floating position and leaves a new floating vertex on
    // top of it.
    points.push_back(floating);
}

void TLassoBand::Reset()
{
    // The area is taken before the points are cleared, while it still covers the drawn band.
    Host.InvalidateRect(ScreenArea());
    Drawing = false;
    Shape.Points.clear();
    Shape.Closed = 0;
    ShapeRect = EmptyRect;
}

void TLassoBand::Cancel()
{
    if (!Drawing)
        return;
    Reset();
    Host.Notify(vnCancelled);
}

void TLassoBand::Finish()
{
    TPointFArray &points = Shape.Points;
    const size_t n = points.size();
    // The trailing vertex is dropped when it is the closing copy of the first, or lies within
    // tolerance of the vertex before it: a closed [A, B, C, A] becomes [A, B, C].
    if (n >= 2 &&
        (points.back() == points.front() || PointsNear(points.back(), points[n - 2], float(VertexTolerance()))))
        points.pop_back();
    const TRectF box = BoundingBox(points);
    ShapeRect = {int(box.Left), int(box.Top), int(box.Right) + 1, int(box.Bottom) + 1};
    const TRect screen = Host.ImageToScreenRect(ShapeRect);
    // Size is judged on screen after trimming, so a polygon that shows only as a thin stroke at
    // this zoom cancels.
    const bool tooSmall = points.size() <= 2 || screen.Width() <= 3 || screen.Height() <= 3;
    // The owner reads the points while it is told; the band resets after.
    Host.Notify(tooSmall ? vnCancelled : vnFinished);
    Reset();
}

void TLassoBand::VisibilityChanged(bool visible)
{
    if (!visible)
        Cancel();
}

TToolCursor TLassoBand::CursorAt(TPoint p)
{
    return Drawing || Host.InImageArea(p) ? tcCross : tcNone;
}

bool TLassoBand::MouseLeave()
{
    if (!Drawing || Shape.Closed)
        return false;
    const TRect old = ScreenArea();
    // When the mouse leaves, the floating vertex falls back onto the last anchored one, so no
    // segment points to where the mouse left.
    Shape.Points.back() = Shape.Points[Shape.Points.size() - 2];
    Changed(old);
    return true;
}

bool TLassoBand::MouseDown(TMouseButton button, TShiftState shift, TPoint p)
{
    // With an empty image width there is nothing to lasso, and the press is passed on.
    if (button != mbLeft || Host.ImageSize().X <= 0)
        return false;
    const TPointF q = ImagePoint(p);
    if (!Drawing) {
        // Double-clicks are ignored only before drawing starts; once drawing, every press anchors
        // a vertex.
        if (shift & ssDouble)
            return false;
        // The anchor and the floating vertex start on the same point.
        Shape.Points = {q, q};
        Shape.Closed = 0;
        ShapeRect = {int(q.X), int(q.Y), int(q.X) + 1, int(q.Y) + 1};
        Drawing = true;
        Host.Notify(vnStarted);
        return true;
    }
    const TRect old = ScreenArea();
    MoveFloating(q);
    AddVertex();
    Changed(old);
    return true;
}

bool TLassoBand::MouseMove(TShiftState shift, TPoint p)
{
    if (!Drawing)
        return false;
    const TRect old = ScreenArea();
    MoveFloating(ImagePoint(p));
    // Moving with the left button held anchors vertices continuously, thinned out by the vertex
    // tolerance.
    if ((shift & ssLeft) && AddWhileDragging)
        AddVertex();
    Changed(old);
    return true;
}

bool TLassoBand::MouseUp(TMouseButton button, TShiftState, TPoint)
{
    if (button != mbLeft || !Drawing)
        return false;
    // Releasing the button over an open polygon keeps drawing, so the next click adds a vertex.
    if (Shape.Closed)
        Finish();
    return true;
}

bool TLassoBand::KeyDown(TToolKey key, TShiftState)
{
    if (!Drawing)
        return false;
    if (key == tkEscape)
        Cancel();
    else if (key == tkEnter)
        Finish();
    else
        return false;
    return true;
}

void TLassoBand::Paint(const TRect &)
{
    if (!Drawing || Shape.Points.size() < 2)
        return;
    TPointFArray screen;
    screen.reserve(Shape.Points.size());
    for (const TPointF &q : Shape.Points) {
        // Vertices are truncated to whole image pixels before they are mapped to the screen.
        const TPoint s = Host.ImageToScreen({int(q.X), int(q.Y)});
        screen.push_back({float(s.X), float(s.Y)});
    }
    BeginDashedOutline();
    DrawPolyline(screen, Shape.StrokeColor, Shape.Closed != 0);
}
