/*
 * Implements hit testing, dragging, arrow-key nudging and painting for the box, using the host to
 * convert between screen and image pixels, snap to the grid, repaint and receive notifications. A
 * left press on a part records the active handle, the press point in image pixels, the Shift state
 * and a copy of the corners. Each mouse move then rebuilds the box from that copy through Drag and
 * DragCorner, and the release or Escape ends the drag. Drags and nudges report through Moved,
 * which repaints the area captured before the change and the new one. Paint draws a dashed outline
 * on the inclusive screen pixels and, when the box is large enough, the handle squares.
 */
#include "paint/SelBox.h"

#include "filters/DrawEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The cursor of each part, handles 0..7.
constexpr std::array<TToolCursor, 8> HandleCursors{tcSizeNW, tcSizeNE, tcSizeSE, tcSizeSW,
                                                   tcSizeN,  tcSizeE,  tcSizeS,  tcSizeW};

// True when a and b differ by at most d; the bound is inclusive, so with d = 3 the values 10 and
// 13 match.
bool Within(int a, int b, int d)
{
    return std::abs(a - b) <= d;
}
} // namespace

void THandleBox::SetBoxRect(const TRect &r)
{
    // Corners run clockwise from the top-left, and the rectangle's exclusive right and bottom are
    // kept as given.
    Corners = {TPoint{r.Left, r.Top}, TPoint{r.Right, r.Top}, TPoint{r.Right, r.Bottom}, TPoint{r.Left, r.Bottom}};
}

void THandleBox::SetPreserveRatio(bool on)
{
    PreserveRatio = on;
    const TRect r = BoxRect();
    // For a 40 by 20 box Ratio is 2.0.
    Ratio = on && r.Width() != 0 && r.Height() != 0 ? float(r.Width()) / float(r.Height()) : 1.0f;
}

TPoint THandleBox::HandlePoint(int handle) const
{
    const TRect s = ScreenRect();
    // The four corner points are the same vertices Paint draws the outline through, so the handles
    // sit on drawn pixels.
    const std::array<TPoint, 4> c{TPoint{s.Left, s.Top}, TPoint{s.Right - 1, s.Top}, TPoint{s.Right - 1, s.Bottom - 1},
                                  TPoint{s.Left, s.Bottom - 1}};
    if (handle < 4)
        return c[size_t(handle)];
    // Side handle n lies between corner n - 4 and the next corner clockwise: 4 joins corners 0 and
    // 1 (top), and 7 wraps to corners 3 and 0 (left). With Left 10 and Right 21 the top handle's X
    // is the midpoint of 10 and 20, which is 15.
    const TPoint a = c[size_t(handle - 4)], b = c[size_t((handle - 3) % 4)];
    return {RoundEven((a.X + b.X) / 2.0), RoundEven((a.Y + b.Y) / 2.0)};
}

bool THandleBox::PointInside(TPoint p) const
{
    return Host.InImageArea(p) && PointInRect(ScreenRect(), p);
}

int THandleBox::HitTest(TPoint p) const
{
    const int d = ToolMetrics().HitDistance;
    const TRect s = ScreenRect();
    // Points outside the image area, or farther than d from the box, are rejected first, so the
    // later tests only need per-axis distances.
    if (!Host.InImageArea(p) || !PointInRect(InflateRect(s, d, d), p))
        return hdNone;
    const auto near = [&](int handle) {
        const TPoint h = HandlePoint(handle);
        return Within(p.X, h.X, d) && Within(p.Y, h.Y, d);
    };
    // The order sets the priority where parts overlap on a small box: corner handles, then side
    // handles, then edge lines, then the interior.
    if (CornerHandles)
        for (int h = 0; h < 4; ++h)
            if (near(h))
                return h;
    if (SideHandles)
        for (int h = 4; h < 8; ++h)
            if (near(h))
                return h;
    // Edge lines return the same codes as side handles, so Drag treats grabbing an edge like
    // grabbing its midpoint handle. The tests run top, right, bottom, left, so near a corner the
    // earlier edge wins.
    if (SideLines) {
        if (Within(p.Y, s.Top, d))
            return hdTop;
        if (Within(p.X, s.Right - 1, d))
            return hdRight;
        if (Within(p.Y, s.Bottom - 1, d))
            return hdBottom;
        if (Within(p.X, s.Left, d))
            return hdLeft;
    }
    if (MoveInside && PointInside(p))
        return hdMove;
    return hdNone;
}

bool THandleBox::CanMoveHandle(int corner, TPoint q) const
{
    // The opposite corner is two steps round the clockwise order: 0 faces 2 and 1 faces 3.
    const TPoint o = Corners[size_t((corner + 2) % 4)];
    const bool left = corner == 0 || corner == 3, top = corner == 0 || corner == 1;
    // The strict comparisons keep width and height at least one pixel, so moving corner 0 to the
    // opposite corner's X is refused.
    return (left ? q.X < o.X : q.X > o.X) && (top ? q.Y < o.Y : q.Y > o.Y);
}

TRect THandleBox::PaintArea() const
{
    // The margin covers the handle squares, which PaintHandles draws HandleSize pixels out from
    // each handle point.
    const int halo = ToolMetrics().HandleSize + 2;
    return InflateRect(ScreenRect(), halo, halo);
}

void THandleBox::Moved(const TRect &oldArea)
{
    // Callers must capture oldArea before changing the corners, or the old outline is never
    // repainted.
    Host.InvalidateRect(oldArea);
    Host.InvalidateRect(PaintArea());
    Host.Notify(vnChanged);
}

int THandleBox::SnapDragged(int old, int v) const
{
    // When snapping is off, or the coordinate has not moved, the value passes through unchanged,
    // so dir below is never zero.
    if (!Host.GridSnapping() || v == old)
        return v;
    // The threshold is half the grid spacing, capped at 7 image pixels; a spacing of 10 gives 5.
    const double t = std::min(7.0, Host.GridSpacing() / 2);
    const int dir = v > old ? 1 : -1;
    // This is the value SnapValue gives for old, looking against the motion. While v stays within
    // t of it the coordinate stays at old, so a box resting on a grid line needs a pull beyond t
    // to leave it. For example, with t 5, that value 20 and v 24, the result is old.
    const int behind = Host.SnapValue(old, -dir);
    if (std::abs(v - behind) <= t)
        return old;
    // Otherwise v jumps onto the value SnapValue gives ahead of it when that value is within t,
    // and moves freely in between.
    const int ahead = Host.SnapValue(v, dir);
    return std::abs(ahead - v) <= t ? ahead : v;
}

bool THandleBox::DragCorner(int corner, TPoint d)
{
    const TPoint saved = SavedCorners[size_t(corner)];
    const TPoint current = Corners[size_t(corner)];
    // The target is absolute (saved corner plus total delta), but snapping compares against the
    // current position, so the stickiness follows the previous move.
    const TPoint q{SnapDragged(current.X, saved.X + d.X), SnapDragged(current.Y, saved.Y + d.Y)};
    if (!CanMoveHandle(corner, q))
        return false;
    const TPoint o = SavedCorners[size_t((corner + 2) % 4)];
    TRect r = RectFromPoints(q, o);
    // Shift at the press inverts the option: the ratio is kept when exactly one of the two is set.
    const bool ratioRule = PreserveRatio != ShiftAtStart;
    const int side = ActiveHandle;
    if (ratioRule && Ratio > 0) {
        int w = r.Width(), h = r.Height();
        // For a corner, the side that gives the smaller box wins. With Ratio 2, a 100 by 80 drag
        // becomes 100 by 50, and a 100 by 30 drag becomes 60 by 30. Each side stays at least 1.
        if (side == hdTop || side == hdBottom)
            w = std::max(1, RoundEven(h * double(Ratio)));
        else if (side == hdLeft || side == hdRight)
            h = std::max(1, RoundEven(w / double(Ratio)));
        else if (h >= w / double(Ratio))
            h = std::max(1, RoundEven(w / double(Ratio)));
        else
            w = std::max(1, RoundEven(h * double(Ratio)));
        if (side >= 4) { // sides grow from the left or top edge
            r.Right = r.Left + w;
            r.Bottom = r.Top + h;
        } else { // corners stay anchored at the opposite corner
            const bool left = corner == 0 || corner == 3, top = corner == 0 || corner == 1;
            // The rectangle is rebuilt outward from the saved opposite corner, first horizontally
            // and then vertically, so the dragged corner absorbs the ratio adjustment.
            r = left ? TRect{o.X - w, r.Top, o.X, r.Bottom} : TRect{o.X, r.Top, o.X + w, r.Bottom};
            r = top ? TRect{r.Left, o.Y - h, r.Right, o.Y} : TRect{r.Left, o.Y, r.Right, o.Y + h};
        }
    } else {
        // Without the ratio rule, Ratio tracks the free box, so pressing Shift mid-drag keeps the
        // shape seen at that moment.
        Ratio = r.Height() != 0 ? float(r.Width()) / float(r.Height()) : 1.0f;
    }
    // An unchanged box still counts as a valid move, but nothing is repainted or notified.
    if (r == BoxRect())
        return true;
    const TRect old = PaintArea();
    SetBoxRect(r);
    Moved(old);
    return true;
}

void THandleBox::Drag(TPoint p)
{
    const TPoint q = Host.ScreenToImage(p);
    // This is the total delta since the press in image pixels; every move is recomputed from
    // SavedCorners, never incrementally.
    TPoint d{q.X - DragStart.X, q.Y - DragStart.Y};
    switch (ActiveHandle) {
    case hdMove: {
        if (ShiftAtStart) {
            // Shift limits the move to the dominant axis; on a tie X is zeroed, so the move is
            // vertical.
            if (std::abs(d.X) <= std::abs(d.Y))
                d.X = 0;
            else
                d.Y = 0;
        }
        // Only the top-left corner is snapped; the whole box then shifts by that corner's offset
        // from its current position, keeping its size.
        const TPoint tl{SnapDragged(Corners[0].X, SavedCorners[0].X + d.X),
                        SnapDragged(Corners[0].Y, SavedCorners[0].Y + d.Y)};
        MoveBy(tl.X - Corners[0].X, tl.Y - Corners[0].Y);
        break;
    }
    // Each edge drags the corner that starts it clockwise, with the other axis of the delta
    // zeroed, so only that edge moves unless the ratio rule resizes the other axis.
    case hdTop: DragCorner(0, {0, d.Y}); break;
    case hdRight: DragCorner(1, {d.X, 0}); break;
    case hdBottom: DragCorner(2, {0, d.Y}); break;
    case hdLeft: DragCorner(3, {d.X, 0}); break;
    default:
        // Corner handles 0..3 use the full delta; any other code does nothing.
        if (ActiveHandle >= 0 && ActiveHandle < 4)
            DragCorner(ActiveHandle, d);
        break;
    }
}

void THandleBox::MoveBy(int dx, int dy)
{
    // Zero offsets return before any repaint or vnChanged.
    if (dx == 0 && dy == 0)
        return;
    const TRect old = PaintArea();
    for (TPoint &c : Corners)
        c = OffsetPoint(c, dx, dy);
    Moved(old);
}

void THandleBox::Cancel()
{
    // Only a drag in progress can be cancelled; an arrow-key nudge has no saved state to return
    // to.
    if (ActiveHandle == hdNone)
        return;
    // The handle is cleared first, so IsBusy is already false when the owner handles vnCancelled.
    ActiveHandle = hdNone;
    const TRect old = PaintArea();
    Corners = SavedCorners;
    // The old area is measured before the corners are restored and the new one after, as in Moved,
    // but the notification is vnCancelled and no vnChanged is sent.
    Host.InvalidateRect(old);
    Host.InvalidateRect(PaintArea());
    Host.Notify(vnCancelled);
}

void THandleBox::VisibilityChanged(bool)
{
    // Showing or hiding the box ends any drag. The extra repaint also covers the case with no
    // drag, when Cancel does nothing.
    Cancel();
    Host.InvalidateRect(PaintArea());
}

TToolCursor THandleBox::CursorAt(TPoint p)
{
    // During a drag the cursor stays that of the grabbed part, even after the mouse leaves it.
    const int part = ActiveHandle != hdNone ? ActiveHandle : HitTest(p);
    if (part == hdMove)
        return tcSizeAll;
    // hdNone (-1) falls through to tcNone; parts 0..7 index HandleCursors.
    return part >= 0 ? HandleCursors[size_t(part)] : tcNone;
}

bool THandleBox::MouseDown(TMouseButton button, TShiftState shift, TPoint p)
{
    // Only a single left press starts a drag, and never while one is already running.
    if (button != mbLeft || (shift & ssDouble) || ActiveHandle != hdNone)
        return false;
    const int part = HitTest(p);
    if (part == hdNone)
        return false;
    FMouse = p;
    ActiveHandle = part;
    // The press point, Shift state and corners saved here are what every later Drag measures from.
    DragStart = Host.ScreenToImage(p);
    ShiftAtStart = shift & ssShift;
    SavedCorners = Corners;
    Host.Notify(vnStarted);
    return true;
}

bool THandleBox::MouseMove(TShiftState, TPoint p)
{
    if (ActiveHandle == hdNone)
        return false;
    // The last mouse point is kept so that Shift changes can rerun Drag without a mouse event.
    FMouse = p;
    Drag(p);
    return true;
}

bool THandleBox::MouseUp(TMouseButton button, TShiftState, TPoint)
{
    if (button != mbLeft || ActiveHandle == hdNone)
        return false;
    // The corners reached are kept; only the drag state ends before vnFinished.
    ActiveHandle = hdNone;
    Host.Notify(vnFinished);
    return true;
}

bool THandleBox::KeyDown(TToolKey key, TShiftState shift)
{
    if (ActiveHandle != hdNone) {
        if (key == tkEscape) {
            Cancel();
            return true;
        }
        // Pressing Shift mid-drag turns the Shift rule on and reapplies the drag at once at the
        // last mouse point.
        if (key == tkShift) {
            ShiftAtStart = true;
            Drag(FMouse);
            return true;
        }
        return false;
    }
    // When no drag is running, the arrow keys nudge the whole box and other keys are passed on.
    int dx = 0, dy = 0;
    switch (key) {
    case tkLeft: dx = -1; break;
    case tkRight: dx = 1; break;
    case tkUp: dy = -1; break;
    case tkDown: dy = 1; break;
    default: return false;
    }
    const bool shifted = shift & ssShift;
    // With the grid on and no Shift, the step is the distance from corner 0 to the value SnapValue
    // gives one pixel further along, on the moving axis only.
    if (Host.GridSnapping() && !shifted) {
        // To the next grid line in that direction.
        const TPoint tl = Corners[0];
        if (dx)
            dx = Host.SnapValue(tl.X + dx, dx) - tl.X;
        else
            dy = Host.SnapValue(tl.Y + dy, dy) - tl.Y;
    } else if (shifted && !Host.GridSnapping()) {
        // Shift without the grid moves 8 pixels; Shift with the grid, or no Shift and no grid,
        // moves 1.
        dx *= 8;
        dy *= 8;
    }
    // Nudges report through Moved but send no vnStarted or vnFinished.
    MoveBy(dx, dy);
    return true;
}

bool THandleBox::KeyUp(TToolKey key, TShiftState)
{
    // Releasing Shift mid-drag drops the Shift rule and reapplies the drag.
    if (ActiveHandle == hdNone || key != tkShift)
        return false;
    ShiftAtStart = false;
    Drag(FMouse);
    return true;
}

void THandleBox::PaintHandles() const
{
    const int h = ToolMetrics().HandleSize;
    const TRect s = ScreenRect();
    // Handles are drawn only when shown and when the box is wider and taller than 4 * (HandleSize
    // + 1); with HandleSize 3 that means more than 16 screen pixels.
    if (!ShowHandles || s.Width() <= 4 * (h + 1) || s.Height() <= 4 * (h + 1))
        return;
    BeginSolidOutline();
    for (int i = 0; i < 8; ++i) {
        const TPoint c = HandlePoint(i);
        // Each handle is a square reaching HandleSize pixels each way from its point.
        const float l = float(c.X - h), t = float(c.Y - h), r = float(c.X + h), b = float(c.Y + h);
        DrawPolyline({{l, t}, {r, t}, {r, b}, {l, b}}, OverlayOutlineColor, true);
    }
}

void THandleBox::Paint(const TRect &)
{
    const TRect s = ScreenRect();
    // An empty box draws neither the outline nor the handles.
    if (RectIsEmpty(s))
        return;
    BeginDashedOutline();
    DrawPolyline({{float(s.Left), float(s.Top)},
                  {float(s.Right - 1), float(s.Top)},
                  {float(s.Right - 1), float(s.Bottom - 1)},
                  {float(s.Left), float(s.Bottom - 1)}},
                 OverlayOutlineColor, true);
    PaintHandles();
}
