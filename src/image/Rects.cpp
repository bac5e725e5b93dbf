/*
 * Rectangle and point arithmetic for integer and float coordinates, most of it written once as
 * templates and instantiated for both. Rectangles use exclusive Right and Bottom, so emptiness is
 * checked both before and after combining. Functions return new values, except the Extend forms
 * and those with an output parameter.
 */
#include "image/Rects.h"

#include <algorithm>

TRect RectFromPoints(TPoint p, TPoint q)
{
    return {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)};
}

TRectF RectFromPoints(TPointF p, TPointF q)
{
    return {std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)};
}

TRect RoundRect(const TRectF &r)
{
    return {RoundEven(r.Left), RoundEven(r.Top), RoundEven(r.Right), RoundEven(r.Bottom)};
}

template <class R> static bool Intersect(const R a, const R b, R &result)
{
    // result is cleared first, so every false return leaves an all-zero rectangle.
    result = R{};
    if (RectIsEmpty(a) || RectIsEmpty(b))
        return false;
    R r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    if (RectIsEmpty(r))
        return false;
    result = r;
    return true;
}

template <class R> static bool Union(const R a, const R b, R &result)
{
    R r;
    // An empty input does not widen the union, so a default rectangle at the origin is not pulled
    // in.
    if (RectIsEmpty(a))
        r = b;
    else if (RectIsEmpty(b))
        r = a;
    else
        r = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
    if (RectIsEmpty(r)) {
        result = R{};
        return false;
    }
    result = r;
    return true;
}

bool IntersectRects(const TRect &a, const TRect &b, TRect &result) { return Intersect(a, b, result); }
bool IntersectRects(const TRectF &a, const TRectF &b, TRectF &result) { return Intersect(a, b, result); }
bool UnionRects(const TRect &a, const TRect &b, TRect &result) { return Union(a, b, result); }
bool UnionRects(const TRectF &a, const TRectF &b, TRectF &result) { return Union(a, b, result); }

TRect IntersectRects(const TRect &a, const TRect &b)
{
    TRect r;
    IntersectRects(a, b, r);
    return r;
}

TRect UnionRects(const TRect &a, const TRect &b)
{
    TRect r;
    UnionRects(a, b, r);
    return r;
}

template <class R, class P, class V> static void Extend(R &r, P p, V one)
{
    r.Left = std::min(r.Left, p.X);
    // Right and Bottom are exclusive, so a point at or past them moves the edge one beyond it:
    // extending (0, 0, 5, 5) by (5, 2) gives Right 6.
    if (p.X >= r.Right)
        r.Right = p.X + one;
    r.Top = std::min(r.Top, p.Y);
    if (p.Y >= r.Bottom)
        r.Bottom = p.Y + one;
}

void ExtendRectByPoint(TRect &r, TPoint p) { Extend(r, p, 1); }
void ExtendRectByPoint(TRectF &r, TPointF p) { Extend(r, p, 1.0f); }

template <class R, class A> static R Box(const A &points, R start)
{
    // The start rectangle has Left above Right and Top above Bottom, so the first point sets all
    // four edges. With no points the start rectangle itself is returned, which RectIsEmpty reports
    // as empty.
    R r = start;
    for (const auto &p : points) {
        r.Left = std::min(r.Left, p.X);
        r.Right = std::max(r.Right, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

TRect BoundingBox(const TPointArray &points) { return Box(points, BoundsStartRect); }
TRectF BoundingBox(const TPointFArray &points) { return Box(points, BoundsStartRectF); }

TRect SquareAround(TPoint p, uint16_t d)
{
    // e is the part of d before the centre. d = 5 gives e = 2 and columns p - 2 .. p + 2; an even
    // d = 4 gives e = 1 and puts the extra column on the right and bottom.
    const int32_t e = (int32_t(d) - 1) / 2;
    return {p.X - e, p.Y - e, p.X - e + d, p.Y - e + d};
}

TRectF SquareAround(TPointF p, uint16_t d)
{
    const float e = float((int32_t(d) - 1) / 2);
    const float fd = float(d);
    return {p.X - e, p.Y - e, p.X - e + fd, p.Y - e + fd};
}

TPoint ClampPoint(TPoint p, const TRect &r)
{
    if (p.X < r.Left)
        p.X = r.Left;
    else if (p.X > r.Right)
        p.X = r.Right;
    if (p.Y < r.Top)
        p.Y = r.Top;
    else if (p.Y > r.Bottom)
        p.Y = r.Bottom;
    return p;
}

TRect FitRect(TRect r, const TRect &bounds)
{
    // The size is cut to that of bounds first, so the shifts below can place r wholly inside.
    // Example: r = (-5, 0, 10, 10) in (0, 0, 100, 100) becomes (0, 0, 15, 10).
    if (bounds.Width() < r.Width())
        r.Right = r.Left + bounds.Width();
    if (bounds.Height() < r.Height())
        r.Bottom = r.Top + bounds.Height();
    if (r.Left < bounds.Left)
        r = OffsetRect(r, bounds.Left - r.Left, 0);
    else if (r.Right > bounds.Right)
        r = OffsetRect(r, bounds.Right - r.Right, 0);
    if (r.Top < bounds.Top)
        r = OffsetRect(r, 0, bounds.Top - r.Top);
    else if (r.Bottom > bounds.Bottom)
        r = OffsetRect(r, 0, bounds.Bottom - r.Bottom);
    return r;
}

TRect AlignRect(const TRect &r, const TRect &container, int anchor)
{
    const int32_t w = r.Width(), h = r.Height();
    int32_t left = r.Left, top = r.Top;
    // Anchors outside the listed cases keep r's own left or top. Example: container width 10 and w
    // = 3 give left = container.Left + 3, since integer halving rounds toward zero.
    switch (anchor) {
    case 0: case 3: case 6: left = container.Left; break;
    case 1: case 4: case 7: case 9: left = container.Left + (container.Width() - w) / 2; break;
    case 2: case 5: case 8: left = container.Right - w; break;
    default: break;
    }
    switch (anchor) {
    case 0: case 1: case 2: top = container.Top; break;
    case 3: case 4: case 5: case 10: top = container.Top + (container.Height() - h) / 2; break;
    case 6: case 7: case 8: top = container.Bottom - h; break;
    default: break;
    }
    return {left, top, left + w, top + h};
}

TPointF RotatePoint(TPointF p, TPointF c, double angle)
{
    const double dx = double(p.X) - c.X, dy = double(p.Y) - c.Y;
    const double s = std::sin(angle), co = std::cos(angle);
    // With angle = π/2, p = (1, 0) and c = (0, 0) the result is about (0, -1), above c on a y-down
    // screen.
    return {float(c.X + co * dx + s * dy), float(c.Y - s * dx + co * dy)};
}
