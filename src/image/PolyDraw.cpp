/*
 * Fills polygons with antialiasing by scaling vertices into sub-pixel units, recording where each
 * sub-row crosses the outline and summing the covered span length per pixel. FillPolygonSmooth
 * clips the bounding box and picks the factor. It then runs BuildPolyEdges, SortPolyEdges and
 * RasterizePolyEdges in that order, because spans are formed from neighbouring crossings of a
 * sorted row. The edge table is the only state passed between the steps. The point-in-polygon
 * tests share one template over integer and float vertices.
 */
#include "image/PolyDraw.h"

#include "filters/DrawEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nearest integer, ties to even, saturating far outside the 32-bit range
// (vertices may lie anywhere; only crossings inside the clip matter).
int64_t RoundWide(float v)
{
    constexpr float limit = 1e15f;
    if (v > limit)
        return int64_t(limit);
    if (v < -limit)
        return -int64_t(limit);
    return int64_t(std::nearbyint(v));
}

int32_t Saturate32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct TSubPoint {
    int64_t X, Y;
};

// Crossings go to the table entry of their sub-row, TopSub being entry 0; crossings on any other
// sub-row are dropped.
class TEdgeBuilder {
public:
    TEdgeBuilder(TPolyEdges &edges, int64_t topSub, int64_t bottomSub)
        : Edges(edges), TopSub(topSub), BottomSub(bottomSub)
    {
    }

    void AddCrossing(int64_t x, int64_t y, int dir)
    {
        if (y < TopSub || y > BottomSub)
            return;
        Edges[size_t(y - TopSub)].push_back({Saturate32(x), dir < 0});
    }

    // Crossings of the edge with every sub-row after its start row up to and
    // including its end row; returns the edge's direction.
    int AddEdge(TSubPoint p, TSubPoint q)
    {
        const int dir = q.Y > p.Y ? 1 : -1;
        // An edge wholly above or below the table adds nothing but still returns its direction, so
        // turning vertices are still found.
        if ((p.Y < TopSub && q.Y < TopSub) || (p.Y > BottomSub && q.Y > BottomSub))
            return dir;
        // q.Y != p.Y holds here because horizontal edges are skipped. Example: p = (0, 0), q =
        // (10, 20) gives slope 0.5; sub-row 1 rounds 0.5 to 0, sub-row 3 rounds 1.5 to 2 and
        // sub-row 20 gives 10.
        const float slope = float(double(q.X - p.X) / double(q.Y - p.Y));
        const float x0 = float(p.X);
        const auto crossing = [&](int64_t g) {
            const int64_t x = p.X == q.X ? p.X : RoundWide(float(g - p.Y) * slope + x0);
            AddCrossing(x, g, dir);
        };
        if (dir > 0) {
            const int64_t last = std::min(q.Y, BottomSub);
            // Starting one sub-row past p makes a vertex between two edges running the same way
            // count once, from the incoming edge.
            for (int64_t g = std::max(p.Y + 1, TopSub); g <= last; ++g)
                crossing(g);
        } else {
            const int64_t last = std::max(q.Y, TopSub);
            for (int64_t g = std::min(p.Y - 1, BottomSub); g >= last; --g)
                crossing(g);
        }
        return dir;
    }

private:
    TPolyEdges &Edges;
    int64_t TopSub, BottomSub;
};

int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

float Frac(float v)
{
    return v - std::trunc(v);
}

// Pixel-row divisor: the non-empty sub-rows of the row, scaled up for a
// partly covered first or last row.
float RowDivisor(int n, int row, int y0, int lastRow, float firstFraction, float lastFraction)
{
    // Example: top = 3.5 gives firstFraction 0.5; with n = 5 the divisor is 10, so a pixel covered
    // in all 5 sub-rows sums to 5 and 5 / 10 is that row's half coverage.
    float l = float(n);
    if (row == y0 && firstFraction < 1)
        l = float(n) / firstFraction;
    else if (row == lastRow && lastFraction > 0)
        l = float(n) / lastFraction;
    return l;
}

} // namespace

uint8_t SubpixelFactor(float h)
{
    // The negated test also rejects NaN. Example: h = 0.5 gives 12 / ln 1.5 ≈ 29.6, so 30; h = 1
    // gives 17; h = 0.09 gives 139, still within uint8_t.
    if (!(h >= 0.09f))
        return 0;
    if (h < 2)
        return uint8_t(std::max(10, RoundEven(12.0 / std::log(double(h) + 1.0))));
    return 10;
}

void BuildPolyEdges(const TPointFArray &points, int topSub, int bottomSub, int f, TPolyEdges &edges)
{
    const size_t n = points.size();
    if (n < 2)
        return;
    std::vector<TSubPoint> p(n);
    const float ff = float(f);
    for (size_t i = 0; i < n; ++i)
        p[i] = {RoundWide(ff * points[i].X), RoundWide(ff * points[i].Y)};

    // Direction of the last non-horizontal edge arriving at the first vertex.
    int current = 0;
    // Going back from the last vertex, vertex k has vertex 0's y only while the edges between them
    // are horizontal. So the first nonzero sign is the direction into vertex 0, and it stays 0
    // when all y are equal.
    for (size_t k = n - 1; k >= 1; --k) {
        current = Sign(p[0].Y - p[k].Y);
        if (current != 0)
            break;
    }

    TEdgeBuilder builder(edges, topSub, bottomSub);
    for (size_t i = 0; i < n; ++i) {
        const TSubPoint &a = p[i];
        const TSubPoint &b = p[(i + 1) % n];
        // Horizontal edges leave current unchanged, so a vertex on a horizontal run is judged by
        // the non-horizontal edges around it.
        if (a.Y == b.Y)
            continue;
        const int dir = builder.AddEdge(a, b);
        if (dir != current) {
            // A turning vertex: it is a local top or bottom of the outline
            // and needs a second crossing on its own row.
            builder.AddCrossing(a.X, a.Y, dir);
            current = dir;
        }
    }
}

void SortPolyEdges(TPolyEdges &edges)
{
    const auto byX = [](const TEdgeData &a, const TEdgeData &b) { return a.X < b.X; };
    for (TEdgeArray &row : edges) {
        if (row.size() == 2) {
            if (row[1].X < row[0].X)
                std::swap(row[0], row[1]);
        } else if (row.size() > 2) {
            std::sort(row.begin(), row.end(), byX);
        }
    }
}

void AddSpanCoverage(TSingleArray &row, int64_t xa, int64_t xb, int f)
{
    // Example: f = 10, xa = 15, xb = 32 give a = 1.5, b = 3.2; pixels 2 and 3 get 1, pixel 1 gets
    // 0.5 and pixel 4 gets 0.2, total b - a + 1 = 2.7.
    if (row.empty())
        return;
    float a = float(double(xa) / f);
    float b = float(double(xb) / f);
    const float high = float(row.size() - 1);
    if (b < 0 || a > high)
        return;
    a = std::max(a, 0.0f);
    b = std::min(b, high);
    const int first = int(std::ceil(a)), last = int(b);
    for (int e = first; e <= last; ++e)
        row[size_t(e)] += 1;
    const float fa = Frac(a), fb = Frac(b);
    if (fa > 0)
        row[size_t(a)] += 1 - fa;
    if (fb > 0)
        row[size_t(std::ceil(b))] += fb;
}

void RasterizePolyEdges(const TPolyEdges &edges, float left, float top, float right, float bottom, int fillRule, int f,
                        TColor32 colour)
{
    if (edges.empty() || f <= 0)
        return;
    const int x0 = int(left), y0 = int(top), lastRow = int(std::ceil(bottom));
    const float rowsPerPixel = float(edges.size()) / (bottom - top + 1);
    const float firstFraction = 1 - Frac(top);
    const float lastFraction = Frac(bottom);
    const float subOffset = Frac(top) * rowsPerPixel;
    // xSub0 makes a crossing at x = 0 fall on column x0, the first entry of acc.
    const int64_t xSub0 = int64_t(f) * x0;

    TSingleArray acc(size_t(int(std::ceil(right)) - x0 + 1), 0.0f);
    int currentRow = y0, n = 0;
    // n counts the non-empty sub-rows of currentRow; a row without crossings paints nothing.
    const auto emit = [&] {
        const float l = RowDivisor(n, currentRow, y0, lastRow, firstFraction, lastFraction);
        if (n > 0)
            PaintCoverageRow(acc.data(), int(acc.size()), x0, currentRow, l, colour);
    };
    for (size_t i = 0; i < edges.size(); ++i) {
        const TEdgeArray &c = edges[i];
        if (c.empty())
            continue;
        const int r = y0 + int((float(i) + subOffset) / rowsPerPixel);
        if (r != currentRow) {
            emit();
            std::fill(acc.begin(), acc.end(), 0.0f);
            n = 0;
            currentRow = r;
        }
        if (fillRule == frEvenOdd) {
            // Even-odd fills crossings pairwise; an unpaired last crossing is ignored.
            for (size_t k = 0; k + 1 < c.size(); k += 2)
                AddSpanCoverage(acc, c[k].X - xSub0, c[k + 1].X - xSub0, f);
        } else {
            // Non-zero: w is the winding just right of each crossing, and the gap up to the next
            // crossing is filled while w is not zero.
            int w = c[0].Up ? 1 : -1;
            for (size_t k = 1; k < c.size(); ++k) {
                if (w != 0)
                    AddSpanCoverage(acc, c[k - 1].X - xSub0, c[k].X - xSub0, f);
                w += c[k].Up ? 1 : -1;
            }
        }
        ++n;
    }
    if (n >= 1)
        emit();
}

void FillPolygon(const TPointFArray &points, TColor32 colour, bool smooth)
{
    if (smooth)
        FillPolygonSmooth(points, frEvenOdd, colour);
    else
        FillPolygonPlain(points, colour);
}

void FillPolygonSmooth(const TPointFArray &points, int fillRule, TColor32 colour)
{
    if (points.size() < 3 || (colour >> 24) == 0)
        return;
    for (const TPointF &p : points)
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
    // Inclusive rectangles: one with Right = Left is a single column.
    const TRect clip = DrawClipRect();
    if (RectIsEmpty(clip))
        return;
    const TRectF box = BoundingBox(points);
    const float left = std::max(box.Left, float(clip.Left));
    const float top = std::max(box.Top, float(clip.Top));
    // Clip Right - 1 and Bottom - 1 are the clip's last column and row, the inclusive form that
    // vertex coordinates use.
    const float right = std::min(box.Right, float(clip.Right - 1));
    const float bottom = std::min(box.Bottom, float(clip.Bottom - 1));
    if (right < left || bottom < top)
        return;
    const int f = SubpixelFactor(bottom - top);
    if (f == 0)
        return;
    const int topSub = int(std::nearbyint(float(f) * top));
    const int bottomSub = int(std::nearbyint(float(f) * bottom));
    TPolyEdges edges(size_t(bottomSub - topSub + 1));
    BuildPolyEdges(points, topSub, bottomSub, f, edges);
    SortPolyEdges(edges);
    RasterizePolyEdges(edges, left, top, right, bottom, fillRule, f, colour);
}

// Casts a ray toward larger x and flips inside for each edge crossed right of p; the half-open y
// test ensures yi != yj before dividing.
template <class P, class Real> static bool PointInPolygonT(const std::vector<P> &points, P p)
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    bool inside = false;
    const Real px = Real(p.X), py = Real(p.Y);
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Real xi = Real(points[i].X), yi = Real(points[i].Y);
        const Real xj = Real(points[j].X), yj = Real(points[j].Y);
        if ((yi <= py && py < yj) || (yj <= py && py < yi))
            if (xi + (py - yi) * (xj - xi) / (yj - yi) > px)
                inside = !inside;
    }
    return inside;
}

bool PointInPolygon(const TPointArray &points, TPoint p)
{
    return PointInPolygonT<TPoint, double>(points, p);
}

bool PointInPolygonF(const TPointFArray &points, TPointF p)
{
    return PointInPolygonT<TPointF, float>(points, p);
}
