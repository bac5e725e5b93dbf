// Rectangles, points and placement.
//
// Pixel rectangles have exclusive Right and Bottom: (0, 0, w, h) covers a
// w x h image. A rectangle is empty when Right <= Left or Bottom <= Top.
// Every image operation intersects its rectangle with the image first, so
// WholeRect stands for "the whole image" whatever its size. Rounding of
// scaled values is to the nearest integer with ties to even.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int32_t Width() const { return Right - Left; }
    constexpr int32_t Height() const { return Bottom - Top; }
    friend constexpr bool operator==(const TRect &, const TRect &) = default;
};

struct TRectF {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr float Width() const { return Right - Left; }
    constexpr float Height() const { return Bottom - Top; }
    friend constexpr bool operator==(const TRectF &, const TRectF &) = default;
};

struct TPoint {
    int32_t X = 0, Y = 0;
    friend constexpr bool operator==(const TPoint &, const TPoint &) = default;
};

struct TPointF {
    float X = 0, Y = 0;
    friend constexpr bool operator==(const TPointF &, const TPointF &) = default;
};

using TPointArray = std::vector<TPoint>;
using TPointFArray = std::vector<TPointF>;

inline constexpr TRect WholeRect{-99999, -99999, 99999, 99999};
inline constexpr TRect EmptyRect{0, 0, 0, 0};
inline constexpr TRectF EmptyRectF{0, 0, 0, 0};
inline constexpr TRect BoundsStartRect{99999, 99999, -99999, -99999};
inline constexpr TRectF BoundsStartRectF{99999.0f, 99999.0f, -99999.0f, -99999.0f};

// Nearest integer, ties to even (the rounding used for every scaled value).
inline int32_t RoundEven(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}

inline constexpr bool RectIsEmpty(const TRect &r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}
inline constexpr bool RectIsEmpty(const TRectF &r)
{
    return r.Right <= r.Left || r.Bottom <= r.Top;
}
inline constexpr bool RectsEqual(const TRect &a, const TRect &b)
{
    return a == b;
}
inline constexpr bool RectsEqual(const TRectF &a, const TRectF &b)
{
    return a == b;
}

TRect RectFromPoints(TPoint p, TPoint q);
TRectF RectFromPoints(TPointF p, TPointF q);
inline constexpr TRect RectInclusiveToExclusive(TRect r)
{
    return {r.Left, r.Top, r.Right + 1, r.Bottom + 1};
}
inline constexpr TRect RectExclusiveToInclusive(TRect r)
{
    return {r.Left, r.Top, r.Right - 1, r.Bottom - 1};
}
inline constexpr TRectF RectExclusiveToInclusive(TRectF r)
{
    return {r.Left, r.Top, r.Right - 1.0f, r.Bottom - 1.0f};
}
TRect RoundRect(const TRectF &r);
inline constexpr TRect InflateRect(TRect r, int32_t dx, int32_t dy)
{
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
inline constexpr TRectF InflateRect(TRectF r, float dx, float dy)
{
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}
inline constexpr TRect OffsetRect(TRect r, int32_t dx, int32_t dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
inline constexpr TRectF OffsetRect(TRectF r, float dx, float dy)
{
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}
inline constexpr TPoint OffsetPoint(TPoint p, int32_t dx, int32_t dy)
{
    return {p.X + dx, p.Y + dy};
}
inline constexpr TPointF OffsetPoint(TPointF p, float dx, float dy)
{
    return {p.X + dx, p.Y + dy};
}
inline constexpr bool PointInRect(const TRect &r, TPoint p)
{
    return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}
inline constexpr bool PointInRect(const TRectF &r, TPointF p)
{
    return r.Left <= p.X && p.X < r.Right && r.Top <= p.Y && p.Y < r.Bottom;
}
inline constexpr bool RectInRect(const TRect &a, const TRect &b)
{
    return a.Left >= b.Left && a.Top >= b.Top && a.Right <= b.Right && a.Bottom <= b.Bottom;
}

// Intersection and union; false (and EmptyRect) when the result is empty.
bool IntersectRects(const TRect &a, const TRect &b, TRect &result);
bool IntersectRects(const TRectF &a, const TRectF &b, TRectF &result);
bool UnionRects(const TRect &a, const TRect &b, TRect &result);
bool UnionRects(const TRectF &a, const TRectF &b, TRectF &result);
// Convenience forms returning only the rectangle.
TRect IntersectRects(const TRect &a, const TRect &b);
TRect UnionRects(const TRect &a, const TRect &b);

void ExtendRectByPoint(TRect &r, TPoint p);
void ExtendRectByPoint(TRectF &r, TPointF p);
// Inclusive box of the points (its Right is the largest x itself).
TRect BoundingBox(const TPointArray &points);
TRectF BoundingBox(const TPointFArray &points);
TRect SquareAround(TPoint p, uint16_t d);
TRectF SquareAround(TPointF p, uint16_t d);
TPoint ClampPoint(TPoint p, const TRect &r);
TRect FitRect(TRect r, const TRect &bounds);
// Anchors 0..8 place r in the container row by row (0 top-left, 8
// bottom-right); 9 centres horizontally only, 10 vertically only.
TRect AlignRect(const TRect &r, const TRect &container, int anchor);
inline bool PointsNear(TPoint p, TPoint q, uint16_t n)
{
    return std::abs(p.X - q.X) < n && std::abs(p.Y - q.Y) < n;
}
inline bool PointsNear(TPointF p, TPointF q, float n)
{
    return std::fabs(p.X - q.X) < n && std::fabs(p.Y - q.Y) < n;
}
// Angle in radians; with y growing downwards a positive angle turns the
// point counter-clockwise on screen.
TPointF RotatePoint(TPointF p, TPointF centre, double angle);
