// Shape outlines and vertex lists of the drawing engine: the geometry of the
// six shape kinds, thick lines and Bezier curves, drawn through the line
// and fill primitives of DrawEngine.cpp.
#include "filters/DrawEngine.h"

#include "image/PolyDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A quarter turn in radians; every corner arc below starts and ends on a multiple of it.
constexpr double HalfPi = std::numbers::pi / 2;

// Vertex counts grow with the radius; beyond this only broken input (a
// radius of millions of pixels) would reach, and it would exhaust memory.
constexpr int MaxCurvePoints = 1 << 20;

// The top byte is alpha, and an alpha of 0 draws nothing, so callers test it to skip a fill or a
// stroke entirely.
inline uint8_t AlphaOf(TColor32 c)
{
    return uint8_t(c >> 24);
}

// Vertices that PointsNear places within 1.5 pixels of the previous kept one are dropped
// throughout this file, which thins out the dense samples of small curves.
bool Near(TPointF p, TPointF q)
{
    return PointsNear(p, q, 1.5f);
}

// Geometry is computed in double and narrowed to float only when a point is stored.
TPointF At(double x, double y)
{
    return {float(x), float(y)};
}

// Round half to even, limited to [0, cap] (NaN gives 0).
int RoundCapped(double v, int cap)
{
    // The negated test sends NaN and negatives to 0, and the cap is tested before rounding so a
    // huge value never reaches the integer conversion; for example, 2.5 gives 2 and 1e9 gives
    // 1048576.
    if (!(v > 0))
        return 0;
    return v >= cap ? cap : RoundEven(v);
}

// One vertex per pixel of radius plus four, made even: radius 10.4 gives 14, and radius 11 gives
// 15, then 16.
int EvenPointCount(double radius)
{
    int n = RoundCapped(radius, MaxCurvePoints) + 4;
    return n % 2 ? n + 1 : n;
}

// An ellipse inscribed in a rectangle, sampled at N equal angles; N follows the larger radius, so
// the longer axis sets the density.
struct TEllipse {
    double Cx, Cy, Rx, Ry, Step;
    int N;
    explicit TEllipse(const TRectF &r)
    {
        Rx = double(r.Width()) / 2;
        Ry = double(r.Height()) / 2;
        Cx = (double(r.Left) + r.Right) / 2;
        Cy = (double(r.Top) + r.Bottom) / 2;
        N = EvenPointCount(std::max(Rx, Ry));
        Step = 2 * std::numbers::pi / N;
    }
    TPointF Point(int k) const
    {
        // Point 0 is built without trigonometry, so it is exactly the rightmost point; EllipsePath
        // compares its last sample against it exactly to decide whether to close.
        if (k == 0)
            return At(Cx + Rx, Cy);
        // The sine is subtracted because screen y grows downward, so increasing k runs
        // counter-clockwise on screen.
        return At(Cx + Rx * std::cos(k * Step), Cy - Ry * std::sin(k * Step));
    }
};

// An arc of radius r about (ax, ay), counter-clockwise on screen from a0 to
// a1, ending on its exact end point; the stroke also takes the sampled
// point at k = count, the vertex list stops before it.
TPointFArray ArcPoints(double ax, double ay, double r, double a0, double a1, bool stroke)
{
    // The step is that of a full circle of this radius, so arcs and ellipses of equal radius share
    // a density.
    const int n = EvenPointCount(r);
    const double step = 2 * std::numbers::pi / n;
    // Whole steps that fit in the span, truncated: for radius 12, n is 16, and a quarter arc gives
    // count 4, so the vertex list samples k 0..3 and the stroke samples 0..4.
    const int count = int(n * (a1 - a0) / (2 * std::numbers::pi));
    TPointFArray out;
    for (int k = 0; k <= (stroke ? count : count - 1); ++k) {
        const TPointF p = At(ax + r * std::cos(a0 + k * step), ay - r * std::sin(a0 + k * step));
        if (out.empty() || !Near(p, out.back()))
            out.push_back(p);
    }
    const TPointF end = At(ax + r * std::cos(a1), ay - r * std::sin(a1));
    // Exact equality, not Near, so the arc always ends on its true end point even when the last
    // sample lies close to it.
    if (out.empty() || !(end == out.back()))
        out.push_back(end);
    return out;
}

// Stops before k = N, because a fill polygon closes itself.
TPointFArray EllipsePoints(const TRectF &r)
{
    const TEllipse e(r);
    TPointFArray out{e.Point(0)};
    for (int k = 1; k < e.N; ++k) {
        const TPointF p = e.Point(k);
        if (!Near(p, out.back()))
            out.push_back(p);
    }
    return out;
}

double CornerRadius(const TRectF &r)
{
    // A third of the shorter side: a 30 x 90 rectangle gets corners of radius 10.
    return std::min(double(r.Width()), double(r.Height())) / 3;
}

// The four corner arcs in counter-clockwise screen order (top-left, bottom-left, bottom-right,
// top-right); the straight sides are the implicit edges between one arc's end and the next arc's
// start.
TPointFArray RoundRectPoints(const TRectF &r)
{
    const double rad = CornerRadius(r);
    const double l = r.Left + rad, t = r.Top + rad, rt = r.Right - rad, b = r.Bottom - rad;
    TPointFArray out;
    for (const TPointFArray &arc :
         {ArcPoints(l, t, rad, HalfPi, 2 * HalfPi, false), ArcPoints(l, b, rad, 2 * HalfPi, 3 * HalfPi, false),
          ArcPoints(rt, b, rad, 3 * HalfPi, 4 * HalfPi, false), ArcPoints(rt, t, rad, 0, HalfPi, false)})
        out.insert(out.end(), arc.begin(), arc.end());
    return out;
}

// The polygon's points scaled from their bounding box into r and rounded,
// without points within 1.5 pixels of the previous one kept.
TPointFArray ScalePolygon(const TPointFArray &points, const TRectF &r)
{
    const TRectF box = BoundingBox(points);
    const float bw = box.Right - box.Left, bh = box.Bottom - box.Top;
    // A zero-width source box or target collapses every x onto r.Left instead of dividing by zero;
    // the same holds for y.
    const float sx = (bw == 0 || r.Width() == 0) ? 0 : r.Width() / bw;
    const float sy = (bh == 0 || r.Height() == 0) ? 0 : r.Height() / bh;
    // For example, a box from 0 to 10 mapped into a target with Left 100 and width 50 gives sx 5
    // and ox 100, so x 4 lands on 120.
    const float ox = r.Left - sx * box.Left, oy = r.Top - sy * box.Top;
    TPointFArray out;
    for (const TPointF &p : points) {
        const TPointF q{std::nearbyint(sx * p.X + ox), std::nearbyint(sy * p.Y + oy)};
        if (out.empty() || !Near(q, out.back()))
            out.push_back(q);
    }
    return out;
}

// ---------------------------------------------------------------- outlines

// Each outline is a list of open polylines drawn in order, every line
// without its first point so that shared vertices are drawn once.

TPointFArray RectPath(const TRectF &r)
{
    // Five points, starting and ending at the bottom-right corner, so the outline closes itself.
    return {{r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}};
}

// Unlike EllipsePoints, this samples k up to N and appends p0 when the last sample differs, so the
// stroke closes.
TPointFArray EllipsePath(const TRectF &r)
{
    const TEllipse e(r);
    const TPointF p0 = e.Point(0);
    TPointFArray out{p0};
    for (int k = 1; k <= e.N; ++k) {
        const TPointF p = e.Point(k);
        if (!Near(p, out.back()))
            out.push_back(p);
    }
    if (!(out.back() == p0))
        out.push_back(p0);
    return out;
}

// Eight open pieces alternating between corner arcs, each taking its stroke end point, and the
// straight sides running between the arcs' tangent points.
std::vector<TPointFArray> RoundRectPaths(const TRectF &r, double rad)
{
    const double l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    return {ArcPoints(l + rad, t + rad, rad, HalfPi, 2 * HalfPi, true),
            {At(l, t + rad), At(l, b - rad)},
            ArcPoints(l + rad, b - rad, rad, 2 * HalfPi, 3 * HalfPi, true),
            {At(l + rad, b), At(rt - rad, b)},
            ArcPoints(rt - rad, b - rad, rad, 3 * HalfPi, 4 * HalfPi, true),
            {At(rt, b - rad), At(rt, t + rad)},
            ArcPoints(rt - rad, t + rad, rad, 0, HalfPi, true),
            {At(rt - rad, t), At(l + rad, t)}};
}

// The polygon is taken by value, so the closing vertex can be appended without touching the
// caller's list.
std::vector<TPointFArray> OutlinePaths(int kind, const TRectF &r, TPointFArray polygon, bool closed)
{
    const float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    switch (kind) {
    case skRectangle: return {RectPath(r)};
    // An ellipse under 2 pixels on either side is outlined as its rectangle.
    case skEllipse: return {r.Width() < 2 || r.Height() < 2 ? RectPath(r) : EllipsePath(r)};
    case skRoundRect: {
        const double rad = CornerRadius(r);
        // A radius below 2 (a shorter side below 6) is outlined as a plain rectangle.
        return rad < 2 ? std::vector<TPointFArray>{RectPath(r)} : RoundRectPaths(r, rad);
    }
    case skLosange: return {{{r.Right, cy}, {cx, r.Top}, {r.Left, cy}, {cx, r.Bottom}, {r.Right, cy}}};
    case skTriangle: return {{{r.Right, r.Bottom}, {cx, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}}};
    case skPolygon:
        // Closing repeats the first vertex; a single point stays as it is.
        if (closed && polygon.size() >= 2)
            polygon.push_back(polygon.front());
        return {polygon};
    default: return {};
    }
}

// The stroke colour painted over the fill colour, as one colour value.
TColor32 CompositeColor(TColor32 stroke, TColor32 fill)
{
    // The stroke is blended over the fill with weight 1, giving one colour for shapes that
    // collapse onto a single line.
    TPixelHdr p = PixelFromColor(fill);
    BlendColor(PixelFromColor(stroke), p, 1);
    return PixelToColor(p);
}

bool FiniteRect(const TRectF &r)
{
    // A NaN or infinite corner stops drawing before any geometry is computed.
    return std::isfinite(r.Left) && std::isfinite(r.Top) && std::isfinite(r.Right) && std::isfinite(r.Bottom);
}

} // namespace

// Fill vertex lists, the polygon closing implicitly; an empty point list for skPolygon, or an
// unknown kind, gives no vertices.
TPointFArray ShapePoints(int kind, const TRectF &r, const TPointFArray &points)
{
    const float cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    switch (kind) {
    case skRectangle: return {{r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}, {r.Left, r.Bottom}};
    case skEllipse: return EllipsePoints(r);
    case skRoundRect: return RoundRectPoints(r);
    case skLosange: return {{r.Right, cy}, {cx, r.Top}, {r.Left, cy}, {cx, r.Bottom}};
    case skTriangle: return {{r.Left, r.Bottom}, {cx, r.Top}, {r.Right, r.Bottom}};
    case skPolygon: return points.empty() ? TPointFArray{} : ScalePolygon(points, r);
    default: return {};
    }
}

TPointFArray ChamferPoints(const TRectF &r)
{
    if (RectIsEmpty(r))
        return {};
    // The cut is the shorter side over 4.5: for 90 x 45 it is 10; a cut under 2 pixels falls back
    // to the plain rectangle.
    const float c = std::min(r.Width(), r.Height()) / 4.5f;
    if (c < 2)
        return ShapePoints(skRectangle, r);
    return {{r.Right, r.Bottom - c}, {r.Right, r.Top + c},   {r.Right - c, r.Top},   {r.Left + c, r.Top},
            {r.Left, r.Top + c},     {r.Left, r.Bottom - c}, {r.Left + c, r.Bottom}, {r.Right - c, r.Bottom}};
}

void DrawShape(const TShapeData &shape, const TRectF &r)
{
    if (!FiniteRect(r))
        return;
    TPointFArray polygon;
    if (shape.Kind == skPolygon) {
        // A polygon needs at least two source points, checked before the alpha test.
        if (shape.Points.size() < 2)
            return;
        polygon = ScalePolygon(shape.Points, r);
    }
    const bool stroke = AlphaOf(shape.StrokeColor) != 0, fill = AlphaOf(shape.FillColor) != 0;
    if (!stroke && !fill)
        return;
    const float w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w < 0 || h < 0)
        return;
    // A sub-pixel side draws one line in the composite colour: width 0.5 and height 20 give a
    // vertical line from (Left, Top) to (Left, Bottom).
    if (w < 1 || h < 1) {
        DrawLine(r.Left, r.Top, w < 1 ? r.Left : r.Right, h < 1 ? r.Top : r.Bottom,
                 CompositeColor(shape.StrokeColor, shape.FillColor));
        return;
    }
    // The fill comes first so that the stroke lies over it; the polygon is moved into OutlinePaths
    // only after the fill has used it.
    if (fill)
        FillPolygon(shape.Kind == skPolygon ? polygon : ShapePoints(shape.Kind, r), shape.FillColor, shape.Smooth != 0);
    if (stroke)
        DrawPolylines(OutlinePaths(shape.Kind, r, std::move(polygon), shape.Closed != 0), shape.StrokeColor);
}

void DrawThickLine(const TShapeData &shape, TPointF p1, TPointF p2, int width)
{
    if (width <= 0)
        return;
    if (width == 1) {
        if (AlphaOf(shape.StrokeColor) != 0)
            DrawLine(p1.X, p1.Y, p2.X, p2.Y, shape.StrokeColor);
        return;
    }
    // y is negated so that the angle is measured with y up, matching the screen-oriented turn in
    // corner.
    const double angle = std::atan2(-(double(p2.Y) - p1.Y), double(p2.X) - p1.X);
    const double ca = std::cos(angle), sa = std::sin(angle);
    // Integer halving: width 4 gives e 1 and side 3, so the square spans p - 1 to p + 2.
    const double e = double((width - 1) / 2), side = double(width - 1);
    // Corner (u, v) (0 left or top, 1 right or bottom) of the square around
    // p, turned about the square's centre with screen orientation kept.
    const auto corner = [&](TPointF p, double u, double v) {
        const double l = p.X - e, t = p.Y - e;
        const double cx = l + side / 2, cy = t + side / 2;
        const double x = l + u * side, y = t + v * side;
        return At(cx + ca * (x - cx) - sa * (cy - y), cy - sa * (x - cx) - ca * (cy - y));
    };
    // The left corners of p1's square and the right corners of p2's square, turned with the line,
    // form the band; it is filled, then outlined as a closed polyline.
    const TPointFArray quad{corner(p1, 0, 0), corner(p1, 0, 1), corner(p2, 1, 1), corner(p2, 1, 0)};
    if (AlphaOf(shape.FillColor) != 0)
        FillPolygon(quad, shape.FillColor, shape.Smooth != 0);
    if (AlphaOf(shape.StrokeColor) != 0)
        DrawPolyline(quad, shape.StrokeColor, true);
}

void DrawPoints(const TPointFArray &points, TColor32 colour)
{
    // Zero points, like three or more, go to DrawPolyline as an open line.
    if (points.size() == 1)
        PlotPoint(points[0].X, points[0].Y, colour);
    else if (points.size() == 2)
        DrawLine(points[0].X, points[0].Y, points[1].X, points[1].Y, colour);
    else
        DrawPolyline(points, colour, false);
}

TPointFArray BezierPoints(const TPointFArray &p)
{
    // Cubic segments share end points, so a valid list holds 3k + 1 points; any other count gives
    // no curve.
    if (p.size() < 4 || (p.size() - 1) % 3 != 0)
        return {};
    const auto dist = [](TPointF a, TPointF b) {
        return RoundCapped(std::hypot(double(b.X) - a.X, double(b.Y) - a.Y), MaxCurvePoints);
    };
    TPointFArray out{p[0]};
    for (size_t i = 3; i < p.size(); i += 3) {
        const TPointF p0 = p[i - 3], p1 = p[i - 2], p2 = p[i - 1], p3 = p[i];
        const int len = dist(p0, p1) + dist(p1, p2) + dist(p2, p3);
        // Steps from the rounded length of the control polygon, at least 1: length 8 gives 4, 40
        // gives 10, and 200 gives 25.
        const int steps = std::max(len <= 10 ? len / 2 : len <= 30 ? len / 3 : len <= 80 ? len / 4 : len / 8, 1);
        // k starts at 1 because t = 0 is the previous segment's end, already in the list.
        for (int k = 1; k <= steps; ++k) {
            const float t = float(double(k) / steps), u = 1 - t;
            const float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
            const TPointF q{a * p0.X + b * p1.X + c * p2.X + d * p3.X, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y};
            if (!Near(q, out.back()))
                out.push_back(q);
        }
    }
    return out;
}

void DrawBezier(const TPointFArray &points, TColor32 colour)
{
    if (AlphaOf(colour) == 0)
        return;
    const TPointFArray curve = BezierPoints(points);
    // Going through DrawPolylines lets the two-colour outline mode apply to the curve.
    if (curve.size() >= 2)
        DrawPolylines({curve}, colour);
}

void FillBezier(const TPointFArray &points, TColor32 colour, bool smooth)
{
    // No alpha test here; an invalid control list passes an empty vertex list to FillPolygon.
    FillPolygon(BezierPoints(points), colour, smooth);
}
