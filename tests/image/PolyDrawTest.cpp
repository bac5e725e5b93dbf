#include "image/PolyDraw.h"
#include "filters/DrawEngine.h"
#include "image/HdrAlpha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr TColor32 Full = 0xFF00FFFFu; // level 1

// Coverage of the polygon under the filler's inclusive convention, by
// dense sampling: the rows top..bottom of the polygon stretch over the
// pixel rows [top, bottom + 1), and a span between crossings a and b covers
// [a, b + 1). Each pixel row is sampled at `samples` heights and the span
// overlaps are measured exactly.
std::vector<float> ReferenceCoverage(const TPointFArray &p, int w, int h, int samples = 200)
{
    std::vector<double> acc(size_t(w) * h, 0.0);
    const TRectF box = BoundingBox(p);
    const double top = box.Top, height = double(box.Bottom) - box.Top;
    std::vector<double> xs;
    for (int y = 0; y < h; ++y)
        for (int s = 0; s < samples; ++s) {
            const double v = y + (s + 0.5) / samples;
            if (v < top || v >= top + height + 1)
                continue;
            const double py = top + (v - top) * height / (height + 1);
            xs.clear();
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const double yi = p[i].Y, yj = p[j].Y;
                if ((yi <= py && py < yj) || (yj <= py && py < yi))
                    xs.push_back(p[i].X + (py - yi) * (double(p[j].X) - p[i].X) / (yj - yi));
            }
            std::sort(xs.begin(), xs.end());
            for (size_t k = 0; k + 1 < xs.size(); k += 2)
                for (int x = 0; x < w; ++x) {
                    const double lo = std::max<double>(x, xs[k]), hi = std::min<double>(x + 1, xs[k + 1] + 1);
                    if (hi > lo)
                        acc[size_t(y) * w + x] += (hi - lo) / samples;
                }
        }
    return {acc.begin(), acc.end()};
}

THdrAlpha Fill(const TPointFArray &p, int w, int h, int rule = frEvenOdd, TColor32 c = Full)
{
    THdrAlpha m(w, h);
    BeginDraw(m, WholeRect);
    FillPolygonSmooth(p, rule, c);
    EndDraw();
    return m;
}

float MaskSum(const THdrAlpha &m)
{
    float s = 0;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            s += m.Value(x, y);
    return s;
}

TPointFArray Star(float cx, float cy, float r)
{
    TPointFArray p;
    for (int k = 0; k < 5; ++k) {
        const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        p.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    return p;
}

} // namespace

TEST(PolyDraw, SubpixelFactor)
{
    struct {
        float H;
        int F;
    } cases[] = {{0.05f, 0}, {0.0899f, 0}, {0.09f, 139}, {0.5f, 30}, {1, 17},
                 {1.5f, 13}, {1.9f, 11},   {2, 10},      {500, 10}};
    for (auto c : cases)
        EXPECT_EQ(SubpixelFactor(c.H), c.F) << c.H;
    EXPECT_EQ(SubpixelFactor(std::nanf("")), 0);
}

TEST(PolyDraw, RectangleCoversExactlyItsPixels)
{
    const THdrAlpha m = Fill({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 14, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x)
            ASSERT_EQ(m.Value(x, y), (x <= 9 && y <= 9) ? 1.0f : 0.0f) << x << "," << y;
}

TEST(PolyDraw, ThinPolygonUsesMoreSubRows)
{
    // 1.5 pixels high: 13 sub-rows per pixel; rows 0 and 2 are covered a
    // quarter less than row 1.
    const THdrAlpha m = Fill({{0, 0.25f}, {9, 0.25f}, {9, 1.75f}, {0, 1.75f}}, 12, 4);
    for (int x = 0; x <= 9; ++x) {
        EXPECT_NEAR(m.Value(x, 0), 0.75f, 1e-6) << x;
        EXPECT_NEAR(m.Value(x, 1), 1.0f, 1e-6) << x;
        EXPECT_NEAR(m.Value(x, 2), 0.75f, 1e-6) << x;
        EXPECT_EQ(m.Value(x, 3), 0);
    }
    EXPECT_EQ(m.Value(10, 1), 0);
}

TEST(PolyDraw, FlatPolygonsDrawNothing)
{
    EXPECT_EQ(MaskSum(Fill({{0, 2}, {9, 2}, {9, 2.05f}, {0, 2.05f}}, 12, 6)), 0);
    EXPECT_EQ(MaskSum(Fill({{0, 3}, {5, 3}, {9, 3}}, 12, 6)), 0);
    EXPECT_EQ(MaskSum(Fill({{0, 0}, {9, 9}}, 12, 12)), 0); // fewer than 3 vertices
    EXPECT_EQ(MaskSum(Fill({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, 12, 12, frEvenOdd, 0x00FFFFFFu)), 0);
}

TEST(PolyDraw, TurningVerticesGetTwoCrossings)
{
    // Triangle with its apex on sub-row 0 and a flat bottom on sub-row 10.
    const TPointFArray tri{{0, 0}, {10, 10}, {-10, 10}};
    TPolyEdges edges(11);
    BuildPolyEdges(tri, 0, 10, 1, edges);
    SortPolyEdges(edges);
    for (size_t i = 0; i < edges.size(); ++i)
        ASSERT_EQ(edges[i].size(), 2u) << "sub-row " << i;
    EXPECT_EQ(edges[0][0].X, 0);
    EXPECT_EQ(edges[0][1].X, 0);
    EXPECT_EQ(edges[10][0].X, -10);
    EXPECT_EQ(edges[10][1].X, 10);
    EXPECT_TRUE(edges[5][0].Up); // the left edge runs back up to the apex
    EXPECT_FALSE(edges[5][1].Up);
    EXPECT_EQ(edges[5][0].X, -5);

    // Edges wholly outside the sub-rows add nothing.
    TPolyEdges part(3);
    BuildPolyEdges(TPointFArray{{0, 0}, {4, 0}, {4, 100}, {0, 100}}, 50, 52, 1, part);
    for (const auto &row : part)
        EXPECT_EQ(row.size(), 2u);
}

TEST(PolyDraw, SpanCoverage)
{
    TSingleArray row(10, 0.0f);
    AddSpanCoverage(row, 23, 56, 10); // 2.3 .. 5.6
    const float expected[] = {0, 0, 0.7f, 1, 1, 1, 0.6f, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(row[size_t(i)], expected[i], 1e-6) << i;

    TSingleArray zero(5, 0.0f);
    AddSpanCoverage(zero, 23, 23, 10); // zero width still covers one pixel
    EXPECT_NEAR(zero[2], 0.7f, 1e-6);
    EXPECT_NEAR(zero[3], 0.3f, 1e-6);

    // Spans reaching past either end are clamped, spans wholly outside dropped.
    TSingleArray clamp(5, 0.0f);
    AddSpanCoverage(clamp, -35, 200, 10);
    for (float v : clamp)
        EXPECT_EQ(v, 1);
    AddSpanCoverage(clamp, -90, -20, 10);
    AddSpanCoverage(clamp, 41, 90, 10);
    for (float v : clamp)
        EXPECT_EQ(v, 1);
}

TEST(PolyDraw, LevelZeroErasesCoverage)
{
    THdrAlpha m(12, 12);
    m.FillRect(1, WholeRect);
    BeginDraw(m, WholeRect);
    FillPolygonSmooth({{2, 2}, {5, 2}, {5, 5}, {2, 5}}, frEvenOdd, ColorFromLevel(0));
    EndDraw();
    EXPECT_EQ(m.Value(3, 3), 0);
    EXPECT_EQ(m.Value(5, 5), 0);
    EXPECT_EQ(m.Value(6, 6), 1);
}

TEST(PolyDraw, MatchesSampledReference)
{
    // Under 2 pixels high a row holds only a few sub-rows, each normalised
    // as a share of the row, so the sliver strays further from the exact
    // area than the large shapes.
    const struct {
        TPointFArray P;
        double Mean;
    } shapes[] = {
        {{{20, 3.3f}, {36.5f, 20}, {20, 36.7f}, {3.2f, 20}}, 0.02},           // diamond
        {{{4.6f, 34.1f}, {18.3f, 2.2f}, {35.9f, 30.4f}}, 0.02},               // triangle
        {{{3.5f, 10.25f}, {30.75f, 4.5f}, {36.1f, 27.3f}, {8.8f, 33}}, 0.02}, // skewed quad
        {{{5, 6}, {34, 6}, {34, 6.8f}, {5, 7.9f}}, 0.06},                     // thin sliver
    };
    for (const auto &[p, mean] : shapes) {
        const THdrAlpha m = Fill(p, 40, 40);
        const std::vector<float> ref = ReferenceCoverage(p, 40, 40);
        double sumDiff = 0, worst = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const double d = std::fabs(double(m.Value(x, y)) - ref[size_t(y) * 40 + x]);
                worst = std::max(worst, d);
                sumDiff += d;
            }
        EXPECT_LT(worst, 0.2) << p[0].X;
        EXPECT_LT(sumDiff / MaskSum(m), mean) << p[0].X;
    }
}

TEST(PolyDraw, FillRulesOnASelfCrossingStar)
{
    const TPointFArray star = Star(20, 20, 18);
    const THdrAlpha evenOdd = Fill(star, 40, 40, frEvenOdd);
    const THdrAlpha nonZero = Fill(star, 40, 40, frNonZero);
    EXPECT_EQ(evenOdd.Value(20, 21), 0); // the pentagon in the middle is crossed twice
    EXPECT_EQ(nonZero.Value(20, 21), 1);
    EXPECT_EQ(evenOdd.Value(20, 6), nonZero.Value(20, 6)); // a point of the star
    EXPECT_GT(evenOdd.Value(20, 6), 0.5f);
}

TEST(PolyDraw, ClipsToTheTarget)
{
    // A polygon far larger than the mask, with vertices far outside.
    const THdrAlpha m = Fill({{-1e6f, -5e5f}, {3e6f, -2}, {1e3f, 4e6f}}, 8, 8);
    EXPECT_EQ(MaskSum(m), 64);

    THdrAlpha clipped(10, 10);
    BeginDraw(clipped, TRect{2, 3, 6, 5});
    FillPolygonSmooth({{0, 0}, {9, 0}, {9, 9}, {0, 9}}, frEvenOdd, Full);
    EndDraw();
    EXPECT_EQ(MaskSum(clipped), 8);
    EXPECT_EQ(clipped.Value(2, 3), 1);
    EXPECT_EQ(clipped.Value(5, 4), 1);

    // A one-pixel-wide target is not empty.
    THdrAlpha column(1, 6);
    BeginDraw(column, WholeRect);
    FillPolygonSmooth({{-3, 1}, {3, 1}, {3, 4}, {-3, 4}}, frEvenOdd, Full);
    EndDraw();
    EXPECT_EQ(column.Value(0, 0), 0);
    EXPECT_EQ(column.Value(0, 2), 1);
}

TEST(PolyDraw, NoTargetDrawsNothing)
{
    EndDraw();
    FillPolygonSmooth({{0, 0}, {9, 0}, {9, 9}}, frEvenOdd, Full); // must not crash
    EXPECT_EQ(DrawClipRect(), EmptyRect);
}

TEST(PolyDraw, PointInPolygon)
{
    const TPointArray square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const TPointFArray squareF{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct {
        int X, Y;
        bool In;
    } cases[] = {{5, 5, true},   {5, 0, true},   {0, 5, true},   {5, 10, false}, {10, 5, false},
                 {-5, 0, false}, {0, -1, false}, {15, 5, false}, {0, 0, true}};
    for (auto c : cases) {
        EXPECT_EQ(PointInPolygon(square, {c.X, c.Y}), c.In) << c.X << "," << c.Y;
        EXPECT_EQ(PointInPolygonF(squareF, {float(c.X), float(c.Y)}), c.In) << c.X << "," << c.Y;
    }
    // Above the apex, on the continuation of the left edge.
    const TPointFArray tri{{5, 0}, {10, 10}, {0, 10}};
    EXPECT_FALSE(PointInPolygonF(tri, {5.5f, -1}));
    EXPECT_FALSE(PointInPolygonF(tri, {4.5f, -1}));
    EXPECT_TRUE(PointInPolygonF(tri, {5, 5}));
    EXPECT_FALSE(PointInPolygonF(TPointFArray{{0, 0}, {9, 9}}, {1, 1}));
    // Even-odd: the middle of a star is outside.
    EXPECT_FALSE(PointInPolygonF(Star(20, 20, 18), {20, 21}));
    EXPECT_TRUE(PointInPolygonF(Star(20, 20, 18), {20, 6}));
}
