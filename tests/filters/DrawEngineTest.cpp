/*
 * Tests the drawing engine on small masks, in-memory bitmaps and a canvas that counts its fills:
 * pen state, dash patterns, clipping, shape outlines and fills, and the way each target mixes
 * colour. Each test calls BeginDraw, which binds the target and resets the pen, then draws and
 * reads pixels back, often as pictures of '#', '.' and '+' compared whole. Pen settings and the
 * dash phase stay shared between calls until the next BeginDraw, so the fixture's TearDown
 * restores the line pattern and ends drawing to keep one test's pen out of the next.
 */
#include "filters/DrawEngine.h"
#include "image/PolyDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Colour used on masks; the tests read back 1 wherever it is fully plotted.
constexpr TColor32 Level1 = 0xFF00FFFFu;
constexpr TColor32 White = 0xFFFFFFFFu;

// Lit pixels of a mask as a picture: '#' for 1, '.' for 0, '+' between.
std::string Picture(const THdrAlpha &m)
{
    std::string s;
    for (int y = 0; y < m.Height(); ++y) {
        for (int x = 0; x < m.Width(); ++x) {
            const float v = m.Value(x, y);
            // Only values of 1 or more count as lit, and any fraction shows as '+', so antialiased
            // edges appear in picture comparisons.
            s += v >= 1 ? '#' : v <= 0 ? '.' : '+';
        }
        s += '\n';
    }
    return s;
}

// Builds an expected picture from row strings, each ended by a newline as Picture ends its rows.
std::string Lines(std::initializer_list<const char *> rows)
{
    std::string s;
    for (const char *r : rows)
        s += std::string(r) + '\n';
    return s;
}

// Collects every pixel above 0, partial ones included, as sorted (x, y) pairs for set comparison.
std::set<std::pair<int, int>> Lit(const THdrAlpha &m)
{
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x)
            if (m.Value(x, y) > 0)
                out.insert({x, y});
    return out;
}

// A 32-bit bitmap in memory, opaque black.
struct TBitmap {
    int W, H;
    std::vector<uint32_t> Px;
    TBitmap(int w, int h) : W(w), H(h), Px(size_t(w) * h, 0xFF000000u) {}
    // Stride is in bytes, 4 per pixel; a test below makes it negative for rows stored bottom-up.
    TBitmapView View() { return {reinterpret_cast<uint8_t *>(Px.data()), W, H, ptrdiff_t(W) * 4}; }
    uint32_t At(int x, int y) const { return Px[size_t(y) * W + x]; }
    // Reads bits 16..23 of the stored value; draw colours are given the other way round, since
    // plotting 0xFF0000FF stores 0xFFFF0000.
    int Red(int x, int y) const { return int((At(x, y) >> 16) & 0xFF); }
};

// A canvas on a colour array that counts its rectangle fills.
class TTestCanvas : public TDrawCanvas {
public:
    // Px holds W values per row; the height only sizes the vector.
    TTestCanvas(int w, int h) : W(w), Px(size_t(w) * h, 0xFF000000u) {}
    TColor32 GetPixel(int x, int y) override { return Px[size_t(y) * W + x]; }
    void SetPixel(int x, int y, TColor32 c) override { Px[size_t(y) * W + x] = c; }
    // Counts each call, then defers to the base FillRect, so a test can tell how many rectangle
    // fills a draw took.
    void FillRect(const TRect &r, TColor32 c, float opacity) override
    {
        ++Fills;
        TDrawCanvas::FillRect(r, c, opacity);
    }
    int W;
    std::vector<TColor32> Px;
    int Fills = 0;
};

class DrawEngine : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetLinePattern(255);
        EndDraw();
    }
};

} // namespace

TEST_F(DrawEngine, PenSettings)
{
    THdrAlpha m(4, 4);
    BeginDraw(m, WholeRect);
    // Defaults right after BeginDraw: mode 2, width 3, antialias on, pattern 255.
    EXPECT_EQ(PlotMode(), 2);
    EXPECT_EQ(PenWidth(), 3);
    EXPECT_TRUE(Antialias());
    EXPECT_EQ(LinePattern(), 255);
    // Width is held to 1..1000: 0 becomes 1 and 5000 becomes 1000.
    SetPenWidth(0);
    EXPECT_EQ(PenWidth(), 1);
    SetPenWidth(5000);
    EXPECT_EQ(PenWidth(), 1000);

    // Styles 0..4 map to these patterns; only psPattern uses the custom one.
    const int patterns[] = {255, 31, 85, 95, 87};
    for (int s = 0; s <= 4; ++s) {
        SetLineStyle(s);
        EXPECT_EQ(LinePattern(), patterns[s]);
    }
    SetLinePattern(192); // custom pattern: effective with style 5 only
    EXPECT_EQ(LinePattern(), 87);
    SetLineStyle(psPattern);
    EXPECT_EQ(LinePattern(), 192);
    // psClear gives pattern 0, so nothing is drawn.
    SetLineStyle(psClear);
    EXPECT_EQ(LinePattern(), 0);

    // Softness: only in mode 6 with antialias; selecting mode 6 takes the
    // default for the width.
    const float before = PenSoftness();
    // Outside mode 6 SetPenSoftness is ignored.
    SetPenSoftness(0.2f);
    EXPECT_EQ(PenSoftness(), before);
    SetPenWidth(6);
    // For width 6, choosing mode 6 sets softness to 0.5.
    SetPlotMode(6);
    EXPECT_FLOAT_EQ(PenSoftness(), 0.5f);
    // Values above 1 are cut to 1, and a negative one returns to 0.5, the value mode 6 picked for
    // width 6.
    SetPenSoftness(3);
    EXPECT_EQ(PenSoftness(), 1);
    SetPenSoftness(-1);
    EXPECT_FLOAT_EQ(PenSoftness(), 0.5f);
    const struct {
        int W;
        float S;
    } defaults[] = {{1, 0.9f}, {3, 0.9f}, {5, 0.7f}, {7, 0.5f}, {9, 0.4f}, {10, 0.3f}};
    for (auto d : defaults)
        EXPECT_FLOAT_EQ(DefaultPenSoftness(d.W), d.S);

    // BeginDraw resets the pen.
    SetLineStyle(psDot);
    // The dotted line advances the dash phase, so the second BeginDraw must bring it back to 0
    // with the rest of the pen.
    DrawLine(0, 0, 2, 0, Level1);
    BeginDraw(m, WholeRect);
    EXPECT_EQ(PlotMode(), 2);
    EXPECT_EQ(PenWidth(), 3);
    EXPECT_EQ(LineStyle(), psSolid);
    EXPECT_EQ(DashPhase(), 0);
}

TEST_F(DrawEngine, SolidLinesAreSplattedWhateverTheMode)
{
    THdrAlpha m(12, 3);
    BeginDraw(m, WholeRect);
    // Mode 0 is set, yet the solid line at y = 0.5 still splits half into rows 0 and 1, over x
    // 0..10 with x 11 untouched.
    SetPlotMode(0);
    DrawLine(0, 0.5f, 10, 0.5f, Level1);
    for (int x = 0; x <= 10; ++x) {
        EXPECT_FLOAT_EQ(m.Value(x, 0), 0.5f) << x;
        EXPECT_FLOAT_EQ(m.Value(x, 1), 0.5f) << x;
    }
    EXPECT_EQ(m.Value(11, 0), 0);
    // Mode 0 itself rounds to one pixel.
    PlotPoint(3.4f, 2.4f, Level1);
    EXPECT_EQ(m.Value(3, 2), 1);
    EXPECT_EQ(m.Value(4, 2), 0);
}

TEST_F(DrawEngine, DottedPatternRunsOnAlongAPolyline)
{
    THdrAlpha m(8, 8);
    BeginDraw(m, WholeRect);
    SetLineStyle(psDot);
    // The open polyline plots ten steps, leaving out the final (5, 5); the dot pattern lights the
    // even steps, giving (0,0), (2,0), (4,0), (5,1) and (5,3), and the phase ends at 10 mod 8 = 2.
    DrawPolyline({{0, 0}, {5, 0}, {5, 5}}, Level1, false);
    const std::set<std::pair<int, int>> expected{{0, 0}, {2, 0}, {4, 0}, {5, 1}, {5, 3}};
    EXPECT_EQ(Lit(m), expected);
    EXPECT_EQ(DashPhase(), 2);
    ResetDash();
    EXPECT_EQ(DashPhase(), 0);
}

TEST_F(DrawEngine, DashedLine)
{
    THdrAlpha m(24, 3);
    BeginDraw(m, WholeRect);
    SetLineStyle(psDash);
    // Pattern 31 for psDash is five on, three off; the line includes its end, so x 16..20 form the
    // third dash.
    DrawLine(0, 1, 20, 1, Level1);
    EXPECT_EQ(Picture(m), Lines({"........................", "#####...#####...#####...", "........................"}));
}

TEST_F(DrawEngine, HugeLinesAreClippedWithoutLosingTheDashPhase)
{
    THdrAlpha m(20, 3);
    BeginDraw(m, WholeRect);
    SetLineStyle(psDash);
    // Clipped to the image, the phase still counts all 2001 points from -1000 to 1000: pixel x is
    // step x + 1000, lit when that step is below 5 mod 8.
    DrawLine(-1000, 1, 1000, 1, Level1);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(m.Value(x, 1), ((x + 1000) % 8) < 5 ? 1 : 0) << x;
    EXPECT_EQ(DashPhase(), 2001 % 8);

    SetLineStyle(psSolid);
    DrawLine(-1e6f, 2, 1e6f, 2, Level1); // must finish at once
    for (int x = 0; x < 20; ++x)
        EXPECT_GT(m.Value(x, 2), 0.5f) << x;
    // A NaN end point and ends at plus and minus 1e30 must leave x = 5 of row 0 unlit.
    DrawLine(0, 0, std::nanf(""), 5, Level1);
    DrawLine(-1e30f, 0, 1e30f, 0, Level1);
    EXPECT_EQ(m.Value(5, 0), 0);
}

TEST_F(DrawEngine, ThickLineBand)
{
    TShapeData band;
    // Both bands use the fill colour, so the smooth and plain fills are compared on the same
    // input.
    band.FillColor = Level1;
    THdrAlpha smooth(12, 10), plain(12, 10);
    BeginDraw(smooth, WholeRect);
    band.Smooth = 1;
    DrawThickLine(band, {2, 5}, {8, 5}, 3);
    BeginDraw(plain, WholeRect);
    band.Smooth = 0;
    DrawThickLine(band, {2, 5}, {8, 5}, 3);
    // Squares of side 3 around both ends: the band spans columns 1..9.
    EXPECT_EQ(Picture(smooth), Lines({"............", "............", "............", "............", ".#########..",
                                      ".#########..", ".#########..", "............", "............", "............"}));
    // The plain fill takes rows half-open: the bottom row stays out.
    EXPECT_EQ(Picture(plain), Lines({"............", "............", "............", "............", ".#########..",
                                     ".#########..", "............", "............", "............", "............"}));

    // A vertical band is the same band turned.
    THdrAlpha turned(10, 12);
    BeginDraw(turned, WholeRect);
    band.Smooth = 1;
    // Swapping x and y of the input must transpose the smooth result to within 1e-5.
    DrawThickLine(band, {5, 2}, {5, 8}, 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_NEAR(turned.Value(x, y), smooth.Value(y, x), 1e-5) << x << "," << y;

    // Width 1 is a plain line in the stroke colour, width 0 nothing.
    THdrAlpha thin(12, 3);
    BeginDraw(thin, WholeRect);
    TShapeData line;
    line.StrokeColor = Level1;
    // Width 1 draws in StrokeColor, the only colour set here, lighting x 1..6 including both ends.
    DrawThickLine(line, {1, 1}, {6, 1}, 1);
    DrawThickLine(line, {1, 2}, {6, 2}, 0);
    EXPECT_EQ(Picture(thin), Lines({"............", ".######.....", "............"}));
}

TEST_F(DrawEngine, RectangleShapeFilledAndOutlined)
{
    TShapeData s;
    s.Kind = skRectangle;
    s.StrokeColor = Level1;
    THdrAlpha outline(11, 9), filled(11, 9);
    BeginDraw(outline, WholeRect);
    // Stroke only: the outline of 2..8 by 2..6 lights both end columns and rows, seven columns
    // wide and five rows tall.
    DrawShape(s, {2, 2, 8, 6});
    EXPECT_EQ(Picture(outline), Lines({"...........", "...........", "..#######..", "..#.....#..", "..#.....#..",
                                       "..#.....#..", "..#######..", "...........", "..........."}));

    // A stroke colour of 0 counts as off, so only the smooth fill draws, over the same 7 x 5
    // cells.
    s.StrokeColor = 0;
    s.FillColor = Level1;
    s.Smooth = 1;
    BeginDraw(filled, WholeRect);
    DrawShape(s, {2, 2, 8, 6});
    EXPECT_EQ(Picture(filled), Lines({"...........", "...........", "..#######..", "..#######..", "..#######..",
                                      "..#######..", "..#######..", "...........", "..........."}));

    // Fill and stroke off: nothing, not even the degenerate line.
    THdrAlpha none(11, 9);
    BeginDraw(none, WholeRect);
    s.FillColor = 0;
    DrawShape(s, {2, 2, 8, 6});
    // A 0.5-wide shape would otherwise become a line, but with both colours 0 even that is
    // skipped.
    DrawShape(s, {2, 2, 2.5f, 6});
    EXPECT_TRUE(Lit(none).empty());
}

TEST_F(DrawEngine, EveryShapeFilledAndOutlined)
{
    // Each kind in a 30 x 30 mask: the smooth fill is the polygon filler on
    // the shape's vertex list; the plain fill covers the middle and a little
    // less than the smooth one (which covers [a, b + 1) per span); the
    // outline stays on the border, away from the middle and inside the
    // rectangle widened by the splat.
    const TRectF r{3, 4, 26, 25};
    // Walks the kinds from skRectangle to skPolygon as one range of values.
    for (int kind = skRectangle; kind <= skPolygon; ++kind) {
        TShapeData s;
        s.Kind = kind;
        s.Points = {{0, 0}, {10, 2}, {7, 9}, {1, 6}};
        s.Closed = 1;
        s.FillColor = Level1;
        s.Smooth = 1;
        THdrAlpha smooth(30, 30), plain(30, 30), outline(30, 30), viaPoints(30, 30);
        BeginDraw(smooth, WholeRect);
        DrawShape(s, r);
        BeginDraw(viaPoints, WholeRect);
        // The smooth fill must equal FillPolygonSmooth on the shape's ShapePoints under the
        // even-odd rule, pixel for pixel.
        FillPolygonSmooth(ShapePoints(kind, r, s.Points), frEvenOdd, Level1);
        EXPECT_EQ(Picture(smooth), Picture(viaPoints)) << "kind " << kind;

        s.Smooth = 0;
        BeginDraw(plain, WholeRect);
        DrawShape(s, r);
        s.FillColor = 0;
        s.StrokeColor = Level1;
        BeginDraw(outline, WholeRect);
        DrawShape(s, r);

        EXPECT_EQ(smooth.Value(14, 14), 1) << "kind " << kind;
        EXPECT_EQ(plain.Value(14, 14), 1) << "kind " << kind;
        float smoothSum = 0, plainSum = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                smoothSum += smooth.Value(x, y);
                plainSum += plain.Value(x, y);
            }
        // The plain fill's coverage must lie between 80 and 100 percent of the smooth fill's.
        EXPECT_LT(plainSum, smoothSum) << "kind " << kind;
        EXPECT_GT(plainSum, 0.8f * smoothSum) << "kind " << kind;
        // Rectangle and polygon reach the corner (3, 4) of r; the other kinds leave it empty.
        if (kind != skRectangle && kind != skPolygon) {
            EXPECT_EQ(smooth.Value(3, 4), 0) << "kind " << kind;
            EXPECT_EQ(plain.Value(3, 4), 0) << "kind " << kind;
        }

        const std::set<std::pair<int, int>> lit = Lit(outline);
        EXPECT_GT(lit.size(), 40u) << "kind " << kind;
        // The outline stays within r widened by one pixel, 2..27 by 3..26.
        for (auto [x, y] : lit)
            EXPECT_TRUE(x >= 2 && x <= 27 && y >= 3 && y <= 26) << "kind " << kind << ": " << x << "," << y;
        for (int y = 15; y <= 19; ++y)
            for (int x = 12; x <= 17; ++x)
                EXPECT_EQ(outline.Value(x, y), 0) << "kind " << kind;
    }
}

TEST_F(DrawEngine, ShapeVertexLists)
{
    const TRectF r{0, 0, 10, 10};
    // Rectangle vertices start at the bottom-right corner and go counter-clockwise on screen.
    EXPECT_EQ(ShapePoints(skRectangle, r), (TPointFArray{{10, 10}, {10, 0}, {0, 0}, {0, 10}}));
    EXPECT_EQ(ShapePoints(skTriangle, r), (TPointFArray{{0, 10}, {5, 0}, {10, 10}}));
    EXPECT_EQ(ShapePoints(skLosange, r), (TPointFArray{{10, 5}, {5, 0}, {0, 5}, {5, 10}}));
    const TPointFArray ellipse = ShapePoints(skEllipse, r);
    ASSERT_EQ(ellipse.size(), 10u); // round(5) + 4 = 9, made even
    EXPECT_EQ(ellipse[0], (TPointF{10, 5}));
    for (const TPointF &p : ellipse)
        EXPECT_NEAR(std::hypot(p.X - 5, p.Y - 5), 5, 1e-4);
    EXPECT_GT(ellipse[2].Y, 0); // counter-clockwise on screen: upward first
    EXPECT_LT(ellipse[2].Y, 5);

    const TPointFArray round = ShapePoints(skRoundRect, TRectF{0, 0, 30, 30});
    EXPECT_EQ(round.front(), (TPointF{10, 0}));
    for (const TPointF &p : round) {
        EXPECT_GE(p.X, 0);
        EXPECT_LE(p.X, 30);
    }
    EXPECT_TRUE(std::find(round.begin(), round.end(), TPointF{0, 10}) != round.end());

    // Polygon points scaled into the rectangle, rounded, near points dropped.
    const TPointFArray poly = ShapePoints(skPolygon, TRectF{10, 20, 30, 40}, {{0, 0}, {0.1f, 0.05f}, {2, 2}, {0, 2}});
    EXPECT_EQ(poly, (TPointFArray{{10, 20}, {30, 40}, {10, 40}}));

    // A 5 x 5 rectangle gets only four points; the 45 x 90 one has each corner cut by 10, listed
    // from the lower right edge round counter-clockwise; a zero-width one gives none.
    EXPECT_EQ(ChamferPoints(TRectF{0, 0, 5, 5}).size(), 4u);
    EXPECT_EQ(ChamferPoints(TRectF{0, 0, 45, 90}),
              (TPointFArray{{45, 80}, {45, 10}, {35, 0}, {10, 0}, {0, 10}, {0, 80}, {10, 90}, {35, 90}}));
    EXPECT_TRUE(ChamferPoints(TRectF{5, 5, 5, 9}).empty());
}

TEST_F(DrawEngine, DegenerateShapes)
{
    TShapeData s;
    s.Kind = skEllipse;
    s.StrokeColor = Level1;
    // 0.5 wide: one vertical line at the left edge.
    THdrAlpha a(12, 14), b(12, 14);
    BeginDraw(a, WholeRect);
    // An ellipse 0.5 wide draws as the line x = 3 from y 2 to 12, 11 pixels.
    DrawShape(s, {3, 2, 3.5f, 12});
    BeginDraw(b, WholeRect);
    DrawLine(3, 2, 3, 12, Level1);
    EXPECT_EQ(Picture(a), Picture(b));
    EXPECT_EQ(Lit(a).size(), 11u);

    // 1.5 wide: a rectangle outline.
    THdrAlpha c(12, 14), d(12, 14);
    BeginDraw(c, WholeRect);
    // At 1.5 wide the ellipse draws exactly like a rectangle outline.
    DrawShape(s, {3, 2, 4.5f, 12});
    BeginDraw(d, WholeRect);
    s.Kind = skRectangle;
    DrawShape(s, {3, 2, 4.5f, 12});
    EXPECT_EQ(Picture(c), Picture(d));

    // Negative size: nothing. Degenerate with fill only: the fill colour.
    THdrAlpha e(12, 14);
    BeginDraw(e, WholeRect);
    // Right below left: nothing is drawn.
    DrawShape(s, {5, 5, 4, 9});
    EXPECT_TRUE(Lit(e).empty());
    s.StrokeColor = 0;
    // A degenerate shape with only a fill draws its line in the fill colour, here level 0.5.
    s.FillColor = ColorFromLevel(0.5f);
    DrawShape(s, {1, 1, 8, 1.5f});
    EXPECT_NEAR(e.Value(4, 1), 0.5f, 1e-4);
}

TEST_F(DrawEngine, PlainPolygonFill)
{
    // A translucent diamond on a bitmap: the apex row is filled once.
    TBitmap bmp(24, 24);
    BeginDraw(bmp.View(), WholeRect);
    // White at alpha 0x80 over black gives a red channel of 128 wherever it fills.
    FillPolygonPlain({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, 0x80FFFFFFu);
    EXPECT_EQ(bmp.Red(10, 0), 128);
    EXPECT_EQ(bmp.Red(9, 0), 0);
    EXPECT_EQ(bmp.Red(10, 10), 128);
    EXPECT_EQ(bmp.Red(0, 10), 128);
    EXPECT_EQ(bmp.Red(10, 20), 0); // bottom row half-open
    // The bitmap's top byte stays 0xFF after blending.
    EXPECT_EQ(bmp.At(10, 10) >> 24, 0xFFu);

    // Crossing edges fill by the even-odd rule.
    THdrAlpha m(40, 40);
    BeginDraw(m, WholeRect);
    TPointFArray star;
    for (int k = 0; k < 5; ++k) {
        // Five points 144 degrees apart on a circle of radius 18 make a pentagram: the centre (20,
        // 21) is enclosed twice and stays empty under even-odd, while (20, 8) by the top point is
        // inside once.
        const double a = -1.5707963 + k * 4 * 3.14159265 / 5;
        star.push_back({float(20 + 18 * std::cos(a)), float(20 + 18 * std::sin(a))});
    }
    FillPolygonPlain(star, Level1);
    EXPECT_EQ(m.Value(20, 21), 0);
    EXPECT_EQ(m.Value(20, 8), 1);
    FillPolygon(star, Level1, true); // smooth: same rule
    EXPECT_EQ(m.Value(20, 21), 0);
}

TEST_F(DrawEngine, FillRectFPartialBorders)
{
    TBitmap bmp(5, 5);
    BeginDraw(bmp.View(), WholeRect);
    FillRectF({0.5f, 0.5f, 3.5f, 3.5f}, White);
    // 255 x 0.5 = 127.5 gives alpha 128; corners carry a further 0.5.
    const int expected[5][5] = {{64, 128, 128, 64, 0},
                                {128, 255, 255, 128, 0},
                                {128, 255, 255, 128, 0},
                                {64, 128, 128, 64, 0},
                                {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bmp.Red(x, y), expected[y][x]) << x << "," << y;
}

TEST_F(DrawEngine, BitmapRowsMayBeStoredBottomUp)
{
    TBitmap bmp(4, 3);
    TBitmapView v = bmp.View();
    v.Bits += ptrdiff_t(2) * v.Stride; // the top row is the last one in memory
    v.Stride = -v.Stride;
    BeginDraw(v, WholeRect);
    PlotPoint(1, 0, 0xFF0000FFu); // red
    EXPECT_EQ(bmp.At(1, 2), 0xFFFF0000u);
    EXPECT_EQ(bmp.At(1, 0), 0xFF000000u);

    BeginDraw(TBitmapView{}, WholeRect); // unusable bitmap: nothing, no crash
    PlotPoint(1, 1, White);
    // With no usable target the clip rectangle is empty.
    EXPECT_EQ(DrawClipRect(), EmptyRect);
}

TEST_F(DrawEngine, ImageAndCanvasTargets)
{
    THdrImage img(6, 3);
    img.FillRect(WholeRect, BlackPixel);
    BeginDraw(img, WholeRect);
    // A line at y = 1.25 puts 0.75 into row 1 and 0.25 into row 2; with the end at x = 4, x = 5
    // stays black, and blue 0 and alpha 1 hold.
    DrawLine(1, 1.25f, 4, 1.25f, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(img.Pixel(2, 1).Red, 0.75f);
    EXPECT_FLOAT_EQ(img.Pixel(2, 2).Red, 0.25f);
    EXPECT_EQ(img.Pixel(2, 1).Blue, 0);
    EXPECT_EQ(img.Pixel(2, 1).Alpha, 1);
    EXPECT_EQ(img.Pixel(5, 1).Red, 0);

    TTestCanvas canvas(6, 3);
    BeginDraw(canvas, WholeRect);
    // A canvas without a size of its own reports bounds of 2000 x 2000, not its 6 x 3 pixels.
    EXPECT_EQ(DrawBounds(), (TRect{0, 0, 2000, 2000}));
    // A FillRectF on whole-pixel edges becomes one canvas fill; white at 0x80 over black gives
    // 0x80 per channel.
    FillRectF({1, 0, 3, 2}, 0x80FFFFFFu);
    EXPECT_EQ(canvas.Fills, 1);
    EXPECT_EQ(canvas.Px[1], 0xFF808080u); // 255 x 128 / 255 = 128
    EXPECT_EQ(canvas.Px[0], 0xFF000000u);

    // A canvas may report a size of its own.
    struct TWide : TTestCanvas {
        using TTestCanvas::TTestCanvas;
        // The Bounds override lets a point at x = 2500, past the default 2000, land.
        TRect Bounds() const override { return {0, 0, 3000, 1}; }
    } wide(3000, 1);
    BeginDraw(wide, WholeRect);
    PlotPoint(2500, 0, White);
    EXPECT_EQ(wide.Px[2500], 0xFFFFFFFFu);
    // The canvas mix rounds half to even.
    EXPECT_EQ(MixCanvasColor(0xFF000001u, 0xFF000002u, 0.5f), 0xFF000002u);
    EXPECT_EQ(MixCanvasColor(0xFF000000u, 0xFF000001u, 0.5f), 0xFF000000u);
    // At weight 1 the colour is the new one, but the destination's top byte 0xFF stays even though
    // the source's is 0.
    EXPECT_EQ(MixCanvasColor(0xFF102030u, 0x00405060u, 1), 0xFF405060u);
}

TEST_F(DrawEngine, XorAndClip)
{
    TBitmap bmp(6, 6);
    bmp.Px[size_t(7)] = 0xFF0F0F0Fu; // (1, 1)
    // The clip covers 1..3 on both axes; writes outside it are dropped.
    BeginDraw(bmp.View(), TRect{1, 1, 4, 4});
    // Mode 1 XORs: 0x0F in each colour byte becomes 0xF0, with the top byte left as it was.
    SetPlotMode(1);
    PlotPoint(1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(bmp.At(1, 1), 0xFFF0F0F0u);
    PlotPoint(0, 0, 0xFFFFFFFFu); // outside the clip
    EXPECT_EQ(bmp.At(0, 0), 0xFF000000u);
    // Span and column are cut to the clip, so only 1..3 of row 2 and of column 2 change.
    FillSpan(2, -10, 10, White);
    EXPECT_EQ(bmp.Red(0, 2), 0);
    EXPECT_EQ(bmp.Red(1, 2), 255);
    EXPECT_EQ(bmp.Red(3, 2), 255);
    EXPECT_EQ(bmp.Red(4, 2), 0);
    FillColumn(2, -10, 10, White);
    EXPECT_EQ(bmp.Red(2, 0), 0);
    EXPECT_EQ(bmp.Red(2, 3), 255);
}

TEST_F(DrawEngine, TwoColourOutline)
{
    // Mode 4: a grey halo (first 12-bit colour) under a white line.
    EXPECT_EQ(ColorFrom12(OverlayOutlineColor, 0), 0xFF777777u);
    EXPECT_EQ(ColorFrom12(OverlayOutlineColor, 1), 0xFFFFFFFFu);
    // Index 0 takes the low 12 bits, each 4-bit digit repeated into a byte, so 0x123 becomes
    // 0x112233; the top byte 0x80 is kept.
    EXPECT_EQ(ColorFrom12(0x80ABC123u, 0), 0x80112233u);
    TBitmap bmp(12, 7);
    BeginDraw(bmp.View(), WholeRect);
    SetPlotMode(4);
    DrawLine(2, 3, 8, 3, OverlayOutlineColor);
    EXPECT_EQ(PlotMode(), 4);
    // The white line covers row 3 and the grey halo rows 2 and 4.
    EXPECT_EQ(bmp.Red(5, 3), 255);
    EXPECT_EQ(bmp.Red(5, 2), 0x77);
    EXPECT_EQ(bmp.Red(5, 4), 0x77);
    EXPECT_EQ(bmp.Red(5, 5), 0); // the fourth row of the 4 x 4 splat has weight 0 at integer positions
    EXPECT_EQ(bmp.Red(5, 1), 0);

    // Both passes share the dash pattern.
    TBitmap dashed(20, 7);
    BeginDraw(dashed.View(), WholeRect);
    SetPlotMode(4);
    SetLineStyle(psDot);
    DrawLine(2, 3, 12, 3, OverlayOutlineColor);
    // With dots, the line lights x 2 and 4, and x 3, skipped by the line, shows the halo of its
    // neighbours.
    EXPECT_EQ(dashed.Red(2, 3), 255);
    EXPECT_EQ(dashed.Red(3, 3), 0x77); // the halo of the neighbours shows
    EXPECT_EQ(dashed.Red(4, 3), 255);
}

TEST_F(DrawEngine, TwoColourDotsOnSolidLines)
{
    // Mode 3 alternates the two 12-bit colours every four steps.
    TBitmap bmp(12, 3);
    BeginDraw(bmp.View(), WholeRect);
    SetPlotMode(3);
    // Four steps in the first colour, 0x77 grey, then four in white, repeating over x 0..9.
    DrawLine(0, 1, 9, 1, OverlayOutlineColor);
    for (int x = 0; x <= 9; ++x)
        EXPECT_EQ(bmp.Red(x, 1), (x % 8) < 4 ? 0x77 : 0xFF) << x;
}

TEST_F(DrawEngine, RoundPenProfile)
{
    for (int width : {5, 6}) {
        THdrAlpha m(24, 24);
        BeginDraw(m, WholeRect);
        SetPenWidth(width);
        SetPlotMode(6);
        SetPenSoftness(0.5f);
        PlotPoint(10, 10, Level1);
        // Expected profile: full weight inside half the radius, then a linear fall to 0 at radius
        // (width + 1) / 2; odd widths centre on pixel 10, even ones on 10.5.
        const float radius = (width + 1) * 0.5f, inner = 0.5f * radius;
        const float c = width % 2 ? 10.0f : 10.5f;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const float d = std::hypot(c - x, c - y);
                const float w = d < inner ? 1 : d < radius ? (radius - d) / (radius - inner) : 0;
                EXPECT_NEAR(m.Value(x, y), w, 1e-5) << width << ": " << x << "," << y;
            }
    }

    // Without antialias (or at width 2) the pen is square.
    THdrAlpha sq(16, 16);
    BeginDraw(sq, WholeRect);
    // The square pen of width 4 covers 9..12 on each axis, one pixel before the point and two
    // after.
    SetAntialias(false);
    SetPenWidth(4);
    SetPlotMode(6);
    PlotPoint(10, 10, Level1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(sq.Value(x, y), (x >= 9 && x <= 12 && y >= 9 && y <= 12) ? 1 : 0) << x << "," << y;
}

TEST_F(DrawEngine, DabsAlongASolidLine)
{
    // Square pen 20 wide: a dab every (20 div 10) + 1 steps and on both ends.
    TTestCanvas canvas(60, 100);
    BeginDraw(canvas, WholeRect);
    SetAntialias(false);
    SetPenWidth(20);
    SetPlotMode(6);
    DrawLine(10, 50, 40, 50, White);
    EXPECT_EQ(canvas.Fills, 11);
    // The pixels below the last dab show it reached the end point.
    EXPECT_EQ(canvas.Px[size_t(50) * 60 + 50], 0xFFFFFFFFu);
    EXPECT_EQ(canvas.Px[size_t(50) * 60 + 51], 0xFF000000u);
}

TEST_F(DrawEngine, BezierCurves)
{
    const TPointFArray straight{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    const TPointFArray pts = BezierPoints(straight);
    ASSERT_EQ(pts.size(), 11u); // L = 30: 10 steps
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_NEAR(pts[i].X, 3.0f * i, 1e-4);
    // Only exactly four control points are accepted; three or five give an empty list.
    EXPECT_TRUE(BezierPoints({{0, 0}, {1, 1}, {2, 2}}).empty());
    EXPECT_TRUE(BezierPoints({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}).empty());
    EXPECT_EQ(BezierPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).size(), 2u); // at least one step

    THdrAlpha m(34, 3);
    BeginDraw(m, WholeRect);
    DrawBezier({{0, 1}, {10, 1}, {20, 1}, {30, 1}}, Level1);
    for (int x = 0; x < 30; ++x)
        EXPECT_GT(m.Value(x, 1), 0.99f) << x; // the last point belongs to a next line
    EXPECT_LT(m.Value(31, 1), 0.01f);
    THdrAlpha f(34, 34);
    BeginDraw(f, WholeRect);
    // In the closed curve fill, (20, 10) is inside, while (28, 4), near the top-right control
    // point, lies outside the curve.
    FillBezier({{2, 2}, {30, 2}, {30, 30}, {2, 30}}, Level1, true);
    EXPECT_EQ(f.Value(20, 10), 1);
    EXPECT_EQ(f.Value(28, 4), 0);
}

TEST_F(DrawEngine, CrossAndSegments)
{
    THdrAlpha m(9, 9);
    BeginDraw(m, WholeRect);
    // The cross has arms of 2 around (4, 4); segments take points in pairs, (0,8)-(2,8) and
    // (6,8)-(8,8), each drawn with both ends.
    DrawCross({4, 4}, 2, Level1);
    DrawSegments({{0, 8}, {2, 8}, {6, 8}, {8, 8}, {7, 0}}, Level1); // the odd point is ignored
    EXPECT_EQ(Picture(m), Lines({".........", ".........", "....#....", "....#....", "..#####..", "....#....",
                                 "....#....", ".........", "###...###"}));
    DrawPoints({{0, 0}}, Level1);
    EXPECT_EQ(m.Value(0, 0), 1);
}
