// The vector script, checked on the pixels it draws, and its path file.
#include "script/VPath.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// White is exactly 1 in all four float channels, alpha included, so even a faint antialiased edge
// counts as changed.
bool IsWhite(const TPixelHdr &p)
{
    return p.Red == 1 && p.Green == 1 && p.Blue == 1 && p.Alpha == 1;
}

// Box of the pixels that are no longer opaque white (exclusive right and
// bottom; empty when none changed) and their number.
struct TChange {
    // Stays EmptyRect unless a pixel changed, so an untouched image compares equal to it.
    TRect Box = EmptyRect;
    int Count = 0;
};

TChange Changed(const THdrImage &img)
{
    TChange c;
    // Each changed pixel widens the box by min and max, with right and bottom one past it: a
    // single changed pixel at (5, 7) gives {5, 7, 6, 8}.
    TRect box = BoundsStartRect;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (!IsWhite(img.Pixel(x, y))) {
                ++c.Count;
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
    if (c.Count)
        c.Box = box;
    return c;
}

struct VPathTest : ::testing::Test {
    // Each test starts on a 120 x 120 opaque white image with AutoDraw on, so a shape statement
    // paints as soon as it runs.
    VPathTest() : Image(120, 120)
    {
        Image.FillRect(WholeRect, WhitePixel);
        Path.Target = &Image;
        Path.AutoDraw = true;
    }
    // Path keeps its settings between Run calls, so later runs in one test inherit the pen, fill,
    // scale and rotation.
    void Run(const std::vector<std::string> &lines) { Path.Execute(lines); }
    bool IsRed(int x, int y) const
    {
        const TPixelHdr &p = Image.Pixel(x, y);
        // Alpha is not checked; the three colour channels must be exact.
        return p.Red == 1 && p.Green == 0 && p.Blue == 0;
    }
    // How much red covers the white pixel (soft pen edges cover partly).
    float RedCoverage(int x, int y) const
    {
        const TPixelHdr &p = Image.Pixel(x, y);
        // Red blended over white leaves red at 1 and green equal to blue at 1 minus the cover:
        // green 0.25 means 0.75 covered. Any other colour reads as 0.
        return p.Red == 1 && p.Green == p.Blue ? 1 - p.Green : 0;
    }
    // Pixels of row y darker than half grey (a black stroke).
    int DarkInRow(int y) const
    {
        int n = 0;
        for (int x = 0; x < Image.Width(); ++x)
            n += Image.Pixel(x, y).Red < 0.5f;
        return n;
    }
    THdrImage Image;
    TVectorialPath Path;
};

} // namespace

TEST_F(VPathTest, CreationValues)
{
    // This is a fresh path, not the fixture's, so AutoDraw has its default. A fill of 0 means no
    // fill, and the pen 0xFF000000 is opaque black.
    TVectorialPath p;
    EXPECT_EQ(p.PenColor, 0xFF000000u);
    EXPECT_EQ(p.FillColor, 0u);
    EXPECT_EQ(p.PenWidth, 1);
    EXPECT_TRUE(p.PenRounded);
    EXPECT_FALSE(p.AutoDraw);
    EXPECT_EQ(p.Scale, 1.0f);
    EXPECT_EQ(p.Rotation, 0);
}

TEST_F(VPathTest, SettingsFallBackOrStayWhenUnreadable)
{
    // A width over 100 clamps to 100; an unreadable, zero or negative width falls back to 1.
    const struct {
        const char *Statement;
        int Width;
    } widths[] = {
        {"pen.width=150", 100}, {"pen.width=abc", 1}, {"pen.width=0", 1}, {"pen.width=-5", 1}, {"pen.width=7", 7}};
    for (const auto &w : widths) {
        Path.ExecuteStatement(w.Statement);
        EXPECT_EQ(Path.PenWidth, w.Width) << w.Statement;
    }
    Path.ExecuteStatement("draw.scale=2"); // 2 %: out of range, ignored
    EXPECT_EQ(Path.Scale, 1.0f);
    // 3000 % is accepted and kept as the factor 30.
    Path.ExecuteStatement("draw.scale=3000");
    EXPECT_EQ(Path.Scale, 30.0f);
    Path.ExecuteStatement("draw.scale=x"); // unreadable: 100 %
    EXPECT_EQ(Path.Scale, 1.0f);
    // A full turn reduces to 0, while -359 stays as given.
    Path.ExecuteStatement("draw.rotate=360");
    EXPECT_EQ(Path.Rotation, 0);
    Path.ExecuteStatement("draw.rotate=-359");
    EXPECT_EQ(Path.Rotation, -359);
    // An offset with one number is ignored, and so are unreadable colours.
    Path.ExecuteStatement("draw.offset=5");
    EXPECT_EQ(Path.Offset, (TPointF{0, 0}));
    Path.ExecuteStatement("pen.color=zzz");
    EXPECT_EQ(Path.PenColor, 0xFF000000u);
    Path.ExecuteStatement("fill.color=zzz");
    EXPECT_EQ(Path.FillColor, 0u);
    // Any word other than 1 or true turns rounding off, even though the default was on.
    Path.ExecuteStatement("pen.rounded=yes");
    EXPECT_FALSE(Path.PenRounded);
    Path.ExecuteStatement("pen.rounded=1");
    EXPECT_TRUE(Path.PenRounded);
    // An unknown word such as dashdotdot gives style 0.
    for (auto [word, style] : {std::pair{"dash", 1}, {"dot", 2}, {"dashdot", 3}, {"dashdotdot", 0}}) {
        Path.ExecuteStatement(std::string("pen.style=") + word);
        EXPECT_EQ(Path.PenStyle, style) << word;
    }
    // An empty key and an unknown key change nothing and draw nothing.
    Path.ExecuteStatement("=5");
    Path.ExecuteStatement("unknown=1,2");
    EXPECT_TRUE(Path.Vertices.empty());
    EXPECT_EQ(Changed(Image).Count, 0);
}

TEST_F(VPathTest, PenWidthIsTheStrokeWidth)
{
    // A 9-wide pen on the line y = 60 reaches rows 56 to 64: row 58 is fully red, row 56 only
    // partly, and row 50 is untouched.
    Run({"pen.width=9", "pen.color=255,0,0", "line=20,60,100,60"});
    const TChange c = Changed(Image);
    EXPECT_EQ(c.Box.Height(), 9);
    EXPECT_TRUE(IsRed(60, 60));
    EXPECT_TRUE(IsRed(60, 58));
    EXPECT_GT(RedCoverage(60, 56), 0); // the round pen's soft edge
    EXPECT_TRUE(IsWhite(Image.Pixel(60, 50)));
}

TEST_F(VPathTest, ScaleShrinksShapesAndPen)
{
    // A default black pen 8 wide around a red fill; these settings carry into the next run.
    Run({"pen.width=8", "fill.color=255,0,0", "rectangle=20,20,100,60"});
    const TChange full = Changed(Image);
    Image.FillRect(WholeRect, WhitePixel);
    // draw.scale=2 is refused, leaving 100 %, and 50 then halves everything.
    Run({"draw.scale=2", "draw.scale=50", "rectangle=20,20,100,60"});
    const TChange half = Changed(Image);
    EXPECT_EQ(Path.Scale, 0.5f);
    // Shapes scale about the image origin, the pen width with them.
    EXPECT_NEAR(half.Box.Left, full.Box.Left / 2.0, 1);
    EXPECT_NEAR(half.Box.Right, full.Box.Right / 2.0, 1);
    EXPECT_NEAR(half.Box.Bottom, full.Box.Bottom / 2.0, 1);
    EXPECT_TRUE(IsRed(30, 20));
    // At half scale the box spans y 10 to 30, so row 20 crosses its two side strokes. At full
    // scale row 40 does the same, giving about 2 x 8 dark pixels against 2 x 4.
    const int halfStroke = DarkInRow(20);
    Image.FillRect(WholeRect, WhitePixel);
    Run({"draw.scale=100", "rectangle=20,20,100,60"});
    const int fullStroke = DarkInRow(40);
    EXPECT_GE(fullStroke, 12);
    EXPECT_NEAR(halfStroke, fullStroke / 2.0, 1);
}

TEST_F(VPathTest, DegenerateShapesDrawNothing)
{
    // Each statement is degenerate or malformed: right before left, zero width, three numbers, a
    // negative radius, zero length, a negative point, no points, and six Bezier numbers.
    Run({"fill.color=255,0,0", "rectangle=10,10,5,20", "ellipse=10,10,10,20", "rectangle=1,2,3", "circle=50,50,-3",
         "line=5,5,5,5", "point=-1,4", "polygon=", "bezier=1,1,2,2,3,3"});
    EXPECT_TRUE(Path.Vertices.empty());
    EXPECT_EQ(Changed(Image).Count, 0);
}

TEST_F(VPathTest, PolygonClosedWhenItsEndMeetsItsStart)
{
    // The end (11, 11) is one off the start in each axis yet counts as meeting it. The repeated
    // end goes, leaving 4 vertices, and pen 0 leaves only the red fill, which reaches (99, 99).
    Run({"pen.color=0", "fill.color=255,0,0", "polygon=10,10,100,10,100,100,10,100,11,11"});
    EXPECT_TRUE(Path.Closed);
    EXPECT_EQ(Path.Vertices.size(), 4u);
    EXPECT_TRUE(IsRed(55, 55));
    EXPECT_TRUE(IsRed(99, 99));

    Image.FillRect(WholeRect, WhitePixel);
    // The fill is still red from the first run, yet the open polygon is only stroked.
    Run({"pen.color=0,0,255", "polygon=10,10,100,10,100,100,10,100"});
    EXPECT_FALSE(Path.Closed);
    EXPECT_TRUE(IsWhite(Image.Pixel(55, 55))); // open: stroked, not filled
    EXPECT_FALSE(IsWhite(Image.Pixel(100, 55)));
    EXPECT_TRUE(IsWhite(Image.Pixel(10, 55))); // no closing side
}

TEST_F(VPathTest, StrokeOnlyAndFillOnly)
{
    // With fill none only the outline is drawn; the second run with pen 0 draws only the fill.
    Run({"fill.color=none", "pen.color=255,0,0", "rectangle=20,20,100,100"});
    EXPECT_TRUE(IsRed(20, 60));
    EXPECT_TRUE(IsWhite(Image.Pixel(60, 60)));

    Image.FillRect(WholeRect, WhitePixel);
    Run({"pen.color=0", "fill.color=255,0,0", "rectangle=20,20,100,100"});
    EXPECT_TRUE(IsRed(60, 60));
    const TChange c = Changed(Image);
    // The antialiased fill covers the vertices' pixels, and nothing else.
    EXPECT_EQ(c.Box, (TRect{20, 20, 101, 101}));
}

TEST_F(VPathTest, CircleIsFilledInsideItsSquare)
{
    // 0000ff reads as 0xFF0000FF, whose low byte is red. Radius 30 about (60, 60) gives a box from
    // about 30 to 91, with the right edge exclusive.
    Run({"pen.color=0", "fill.color=0000ff", "circle=60,60,30"});
    EXPECT_TRUE(Path.Curved);
    EXPECT_TRUE(IsRed(60, 60)); // hexadecimal colours read alpha, blue, green, red
    EXPECT_TRUE(IsRed(60, 32));
    EXPECT_TRUE(IsWhite(Image.Pixel(35, 35))); // corner of the square
    const TChange c = Changed(Image);
    EXPECT_NEAR(c.Box.Left, 30, 1);
    EXPECT_NEAR(c.Box.Right, 91, 1);
    // Round: the area lies between pi 30^2 and pi 31.5^2 (edge pixels are
    // partly covered).
    EXPECT_GT(c.Count, 3.1416 * 30 * 30);
    EXPECT_LT(c.Count, 3.1416 * 31.5 * 31.5);
}

TEST_F(VPathTest, RotationTurnsAWideRectangleIntoATallOneAboutItsCentre)
{
    // An 80 x 20 bar; turned 90 degrees it should become 20 x 80 about the same centre.
    Run({"pen.color=0", "fill.color=255,0,0", "rectangle=20,50,100,70"});
    const TChange wide = Changed(Image);
    Image.FillRect(WholeRect, WhitePixel);
    Run({"draw.rotate=90", "rectangle=20,50,100,70"});
    const TChange tall = Changed(Image);
    EXPECT_GT(wide.Box.Width(), 3 * wide.Box.Height());
    EXPECT_GT(tall.Box.Height(), 3 * tall.Box.Width());
    EXPECT_NEAR(tall.Box.Width(), wide.Box.Height(), 1);
    EXPECT_NEAR(tall.Box.Height(), wide.Box.Width(), 1);
    EXPECT_NEAR((tall.Box.Left + tall.Box.Right) / 2.0, (wide.Box.Left + wide.Box.Right) / 2.0, 1);
    EXPECT_NEAR((tall.Box.Top + tall.Box.Bottom) / 2.0, (wide.Box.Top + wide.Box.Bottom) / 2.0, 1);
}

TEST_F(VPathTest, RotationIsClockwiseOnScreen)
{
    Path.AutoDraw = false;
    // The triangle fills the box 0..99 with its apex at the top middle; with AutoDraw off it is
    // only stored.
    Path.ExecuteStatement("triangle=0,0,99,99"); // apex at the top
    TPointFArray p;
    // Flatten takes the angle in radians with the sign flipped, so 90 degrees on screen is -pi/2.
    Path.Flatten(p, 1, 1, 0, 0, float(-std::numbers::pi / 2)); // draw.rotate=90
    ASSERT_EQ(p.size(), 4u);
    // The apex (49.5, 0) turns to the right side, about the centre (50, 50).
    EXPECT_NEAR(p[1].X, 100, 1e-3);
    EXPECT_NEAR(p[1].Y, 49.5, 1e-3);
}

TEST_F(VPathTest, OffsetMovesTheDrawing)
{
    // The rectangle spanning 10..40 by 20..50 moves 30 right and 10 up to 40..70 by 10..40; the
    // box's right and bottom lie one past the last pixel.
    Run({"pen.color=0", "fill.color=255,0,0", "draw.offset=30,-10", "rectangle=10,20,40,50"});
    EXPECT_EQ(Changed(Image).Box, (TRect{40, 10, 71, 41}));
}

TEST_F(VPathTest, AStatementContinuesAfterATrailingComma)
{
    // Each trailing comma carries the statement on, past an empty line and onto a line whose
    // comment is dropped, so the pieces form one polygon that ends at its start and is filled.
    Run({"pen.color=0", "fill.color=255,0,0", "polygon=10,10,100,10,", "", "  100,100, # corner", "10,100,10,10",
         "point=60,60"});
    // The point after the polygon replaced the path; the polygon was drawn.
    EXPECT_EQ(Path.Vertices.size(), 1u);
    EXPECT_TRUE(IsRed(55, 40));
}

TEST_F(VPathTest, ClearMakesTheTargetWhite)
{
    // Without TargetHasAlpha, clear paints opaque white; with it, white at alpha 0.
    Image.FillRect(WholeRect, {0.2f, 0.3f, 0.4f, 0.5f});
    Run({"clear"});
    for (const auto &p : {Image.Pixel(0, 0), Image.Pixel(119, 119)})
        EXPECT_TRUE(SamePixel(p, WhitePixel));

    Image.FillRect(WholeRect, {0.2f, 0.3f, 0.4f, 0.5f});
    Path.TargetHasAlpha = true;
    Run({"clear"});
    for (const auto &p : {Image.Pixel(0, 0), Image.Pixel(119, 119)})
        EXPECT_TRUE(SamePixel(p, (TPixelHdr{1, 1, 1, 0})));
}

TEST_F(VPathTest, DashedLinesLeaveGaps)
{
    // A 1-wide solid line on row 10 changes exactly one pixel per column, 120 in all; the dotted
    // one changes about half.
    Run({"pen.color=255,0,0", "line=0,10,119,10"});
    const int solid = Changed(Image).Count;
    Image.FillRect(WholeRect, WhitePixel);
    Run({"pen.style=dot", "line=0,10,119,10"});
    const int dotted = Changed(Image).Count;
    EXPECT_EQ(solid, 120);
    EXPECT_NEAR(dotted, 60, 2);
}

TEST_F(VPathTest, EllipseControlPoints)
{
    Path.AutoDraw = false;
    // Shape 1 is the ellipse. Flatten gives the start plus three points per quarter arc, 1 + 4 x 3
    // = 13, going from the top middle to the right, bottom and left. Each handle sits the box size
    // times EllipseHandleFactor from the nearest box corner, and Bounds adds one to the right and
    // bottom.
    Path.SetShape(1, {0, 0, 100, 50});
    EXPECT_TRUE(Path.Curved && Path.Closed);
    TPointFArray p;
    Path.Flatten(p, 1, 1, 0, 0, 0);
    ASSERT_EQ(p.size(), 13u);
    const float e = 100 * EllipseHandleFactor, o = 50 * EllipseHandleFactor;
    const TPointFArray expected{{50, 0}, {100 - e, 0}, {100, o}, {100, 25}, {100, 50 - o}, {100 - e, 50}, {50, 50},
                                {e, 50}, {0, 50 - o},  {0, 25},  {0, o},    {e, 0},        {50, 0}};
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_FLOAT_EQ(p[i].X, expected[i].X) << i;
        EXPECT_FLOAT_EQ(p[i].Y, expected[i].Y) << i;
    }
    EXPECT_EQ(Path.Bounds(), (TRectF{0, 0, 101, 51}));
}

TEST_F(VPathTest, StraightSidesOfARoundRectangleUseDefaultHandles)
{
    Path.AutoDraw = false;
    // Shape 2, the round rectangle, gives 8 segments of 3 points plus the start, 25 in all.
    Path.SetShape(2, {0, 0, 90, 60});
    TPointFArray p;
    Path.Flatten(p, 1, 1, 0, 0, 0);
    ASSERT_EQ(p.size(), 25u);
    // Vertex 0 (20, 0) to vertex 1 (70, 0): handles one third of the way.
    EXPECT_FLOAT_EQ(p[1].X, 20 + 50.0f / 3);
    EXPECT_FLOAT_EQ(p[2].X, 70 - 50.0f / 3);
    // Then the corner arc with its explicit handles.
    EXPECT_FLOAT_EQ(p[4].X, 90 - 2 * 20 * EllipseHandleFactor);
}

TEST_F(VPathTest, BezierClosesWhenItEndsAtItsStart)
{
    Path.AutoDraw = false;
    // Four points make one segment: the first vertex gets only an out handle, and the last has no
    // out handle.
    Path.SetBezier({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    EXPECT_FALSE(Path.Closed);
    ASSERT_EQ(Path.Vertices.size(), 2u);
    EXPECT_TRUE(Path.Vertices[0].HasHandleOut);
    EXPECT_FALSE(Path.Vertices[0].HasHandleIn);
    EXPECT_FALSE(Path.Vertices[1].HasHandleOut);

    // Seven points make two segments whose end (1, 1) meets the start and merges into vertex 0.
    // The last segment's handles become vertex 1's out handle and vertex 0's in handle, and
    // flattening gives 7 points that end at (0, 0).
    Path.SetBezier({{0, 0}, {10, 0}, {20, 10}, {20, 20}, {10, 30}, {0, 20}, {1, 1}});
    EXPECT_TRUE(Path.Closed);
    ASSERT_EQ(Path.Vertices.size(), 2u);
    EXPECT_EQ(Path.Vertices[1].HandleOut, (TPointF{10, 30}));
    EXPECT_EQ(Path.Vertices[0].HandleIn, (TPointF{0, 20}));
    TPointFArray p;
    Path.Flatten(p, 1, 1, 0, 0, 0);
    EXPECT_EQ(p.size(), 7u);
    EXPECT_EQ(p.back(), (TPointF{0, 0}));

    Path.SetBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}); // not 3n + 1
    EXPECT_EQ(Path.Vertices.size(), 2u);
}

TEST_F(VPathTest, BezierStatementDrawsACurve)
{
    Run({"pen.color=255,0,0", "pen.width=3", "bezier=10,100,10,10,110,10,110,100"});
    // The top of the arch lies at y = 32.5, 0.75 of the way to the handles.
    EXPECT_GT(RedCoverage(60, 32) + RedCoverage(60, 33), 0.9);
    // Row 29 lies beyond the 3-wide pen, and with no fill the inside of the arch stays white.
    EXPECT_TRUE(IsWhite(Image.Pixel(60, 29)));
    EXPECT_TRUE(IsWhite(Image.Pixel(60, 60)));
}

// ---------------------------------------------------------------- path file

namespace {

// Writes the low byte first, the little-endian order the reader takes.
void Put32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

void PutFloat(std::string &s, float f)
{
    uint32_t v;
    // memcpy moves the float's bits into the integer without breaking aliasing rules.
    std::memcpy(&v, &f, 4);
    Put32(s, v);
}

// Layout: the header padded with zero bytes to 16, 32 filler bytes, the curved and closed flags,
// the vertex count as passed, then the floats. Closed writes 7, and that value still reads as
// closed.
std::string PathFile(bool curved, bool closed, int32_t count, const std::vector<float> &values,
                     const std::string &header = "Lumenvistra Path")
{
    std::string s = header;
    s.resize(16, '\0');
    s += std::string(32, 'x');
    Put32(s, curved ? 1 : 0);
    Put32(s, closed ? 7 : 0);
    Put32(s, uint32_t(count));
    for (float f : values)
        PutFloat(s, f);
    return s;
}

struct PathFileTest : VPathTest {
    // Every call writes the same p.lmv, replacing the previous one.
    std::string Write(const std::string &bytes)
    {
        const std::string name = Dir.File("p.lmv");
        WriteBytes(name, bytes);
        return name;
    }
    // Returns the EReadError message, or an empty string when the file reads without error.
    std::string ReadError(const std::string &bytes)
    {
        TPathVertices v;
        bool curved, closed;
        try {
            ReadPathFile(Write(bytes), v, curved, closed);
        } catch (const EReadError &e) {
            return e.what();
        }
        return "";
    }
    TTempDir Dir;
};

} // namespace

TEST_F(PathFileTest, StraightAndCurvedPathsAreRead)
{
    Path.AutoDraw = false;
    // A straight file stores two floats per vertex; the lmv statement replaces the path with its
    // three vertices.
    Path.ExecuteStatement("lmv=\"" + Write(PathFile(false, true, 3, {10, 10, 100, 10, 55, 90})) + "\"");
    EXPECT_FALSE(Path.Curved);
    EXPECT_TRUE(Path.Closed);
    ASSERT_EQ(Path.Vertices.size(), 3u);
    EXPECT_EQ(Path.Vertices[2].Point, (TPointF{55, 90}));

    // Curved: in-handle x, y, has-in, out-handle x, y, has-out; flags > 0.
    std::string curved = PathFile(true, false, 2, {});
    // Each vertex writes point x and y, in-handle x and y, the in flag, out-handle x and y, then
    // the out flag. The tuple's third value is the out flag, 1 on the first vertex only.
    for (const auto &v : {std::tuple{0.f, 0.f, 1u, 30.f, 0.f}, {90.f, 0.f, 0u, 60.f, 0.f}}) {
        PutFloat(curved, std::get<0>(v));
        PutFloat(curved, std::get<1>(v));
        PutFloat(curved, -1); // in-handle
        PutFloat(curved, -1);
        Put32(curved, 0xFFFFFFFFu); // -1: no handle
        PutFloat(curved, std::get<3>(v));
        PutFloat(curved, std::get<4>(v));
        Put32(curved, std::get<2>(v));
    }
    // The name goes in unquoted here, and the statement still reads it.
    Path.ExecuteStatement("lmv=" + Write(curved));
    EXPECT_TRUE(Path.Curved);
    EXPECT_FALSE(Path.Closed);
    ASSERT_EQ(Path.Vertices.size(), 2u);
    EXPECT_TRUE(Path.Vertices[0].HasHandleOut);
    EXPECT_EQ(Path.Vertices[0].HandleOut, (TPointF{30, 0}));
    EXPECT_FALSE(Path.Vertices[0].HasHandleIn);
    EXPECT_FALSE(Path.Vertices[1].HasHandleOut);
}

TEST_F(PathFileTest, DamagedFilesAreReadErrorsNamingTheFile)
{
    // Each case damages one thing. The header must match all 16 bytes, case included. Count
    // 0x80000000 reads as negative, so it is too few; 0x7FFFFFFF is too many; MaxPathFileVertices
    // itself is allowed and fails only for lack of data; and 50 bytes end inside the 60 fixed
    // bytes.
    const std::vector<float> two{0, 0, 10, 10};
    const struct {
        std::string Bytes;
        const char *Fault;
    } cases[] = {
        {PathFile(false, false, 2, two, "Lumenvistra Pat"), "not a path file"},
        {PathFile(false, false, 2, two, "Lumenvistra\0Path"), "not a path file"},
        {PathFile(false, false, 2, two, "lumenvistra path"), "not a path file"},
        {PathFile(false, false, 1, {0, 0}), "fewer than 2"},
        {PathFile(false, false, int32_t(0x80000000u), two), "fewer than 2"},
        {PathFile(false, false, 0x7FFFFFFF, two), "too many"},
        {PathFile(true, false, MaxPathFileVertices, two), "truncated"},
        {PathFile(false, false, 3, two), "truncated"},
        {PathFile(false, false, 2, two).substr(0, 50), "truncated"},
        {"", "truncated"},
        {PathFile(false, false, 2, {0, 0, NAN, 1}), "not a number"},
        {PathFile(false, false, 2, {0, 0, INFINITY, 1}), "not a number"},
    };
    for (const auto &c : cases) {
        const std::string error = ReadError(c.Bytes);
        EXPECT_NE(error.find(c.Fault), std::string::npos) << error;
        EXPECT_NE(error.find(Dir.File("p.lmv")), std::string::npos) << error;
    }
    // Trailing bytes after the vertices are ignored.
    EXPECT_EQ(ReadError(PathFile(false, false, 2, two) + "extra"), "");
}

TEST_F(PathFileTest, ADamagedFileStopsTheScriptAndAMissingOneIsIgnored)
{
    // The missing file is skipped and width 5 applies; the damaged one throws out of Execute, so
    // width 9 never runs.
    const std::string bad = Write(PathFile(false, false, 0x7FFFFFFF, {}));
    EXPECT_THROW(Run({"lmv=\"" + Dir.File("missing.lmv") + "\"", "pen.width=5", "lmv=\"" + bad + "\"", "pen.width=9"}),
                 EReadError);
    EXPECT_EQ(Path.PenWidth, 5);
}

TEST_F(PathFileTest, ALoadedPathIsDrawnWithTheCurrentSettings)
{
    // The spaces around '=' are dropped, and the loaded square takes the current pen 0 and red
    // fill, covering 20..100.
    Run({"pen.color=0", "fill.color=255,0,0",
         "lmv = \"" + Write(PathFile(false, true, 4, {20, 20, 100, 20, 100, 100, 20, 100})) + "\""});
    EXPECT_TRUE(IsRed(60, 60));
    EXPECT_EQ(Changed(Image).Box, (TRect{20, 20, 101, 101}));
}

TEST_F(VPathTest, RandomStatementsAreHandledWithoutHarm)
{
    const char *keys[] = {"draw.scale",  "draw.rotate", "draw.offset", "clear",     "pen.width", "pen.color",
                          "pen.rounded", "pen.style",   "fill.color",  "point",     "line",      "rectangle",
                          "square",      "ellipse",     "circle",      "roundrect", "losange",   "triangle",
                          "polygon",     "bezier",      "dash",        "none",      "\"",        ""};
    // The fixed seed makes the same 3000 lines on every run. The step is a common 32-bit linear
    // congruential one, and the shift drops its weaker low bits.
    uint32_t seed = 777;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
        std::string line = keys[next(std::size(keys))];
        // Mostly '=', sometimes a space; then up to 11 numbers from -100 to 299, each followed by
        // a comma or, rarely, by ' #' that turns the rest into a comment. Trailing commas make
        // many statements run on into the next line.
        line += next(8) ? "=" : " ";
        for (uint32_t k = 0, n = next(12); k < n; ++k) {
            line += std::to_string(int(next(400)) - 100);
            line += next(10) ? "," : (next(2) ? "," : " #");
        }
        lines.push_back(line);
    }
    Path.TargetHasAlpha = true;
    Run(lines);
    // Colours within 0..1 drawn over white keep every value within 0..1.
    int changed = 0;
    for (int y = 0; y < Image.Height(); ++y)
        for (int x = 0; x < Image.Width(); ++x) {
            const TPixelHdr &p = Image.Pixel(x, y);
            for (float v : {p.Blue, p.Green, p.Red, p.Alpha})
                ASSERT_TRUE(v >= 0 && v <= 1) << x << "," << y;
            changed += !IsWhite(p);
        }
    EXPECT_GT(changed, 0);
}

// ---------------------------------------------------------------- far away

namespace {

// 64-bit FNV-1a over each row's bytes, only width x pixel size of them per row. h lets several
// images chain into one sum.
uint64_t Fnv(const THdrImage &image, uint64_t h = 1469598103934665603ull)
{
    for (int y = 0; y < image.Height(); ++y) {
        const auto *b = reinterpret_cast<const uint8_t *>(image.Row(y));
        for (size_t i = 0; i < size_t(image.Width()) * sizeof(TPixelHdr); ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

const char *const PenStyles[] = {"solid", "dash", "dot", "dashdot"};

// Every shape statement inside a 60 x 45 image or across its edges, with
// the pen style, each width and both pen ends.
uint64_t InImageShapes(const char *style)
{
    // The hash runs through all 8 images in order, 4 widths by 2 pen ends, so a changed pixel in
    // any of them changes the result.
    uint64_t h = 1469598103934665603ull;
    for (const char *width : {"1", "2", "3", "8"})
        for (const char *rounded : {"true", "false"}) {
            THdrImage image(60, 45);
            image.FillRect(WholeRect, WhitePixel);
            TVectorialPath path;
            path.Target = &image;
            path.AutoDraw = true;
            // Several shapes cross the 60 x 45 edges, such as the round rectangle from -10 and the
            // Bezier with handles at y -30 and 80.
            path.Execute({std::string("pen.style=") + style, std::string("pen.width=") + width,
                          std::string("pen.rounded=") + rounded, "pen.color=200,0,0", "rectangle=3,4,50,40",
                          "square=55,2,9", "ellipse=5,5,40,30", "circle=30,22,26", "roundrect=-10,8,45,52",
                          "losange=10,3,58,44", "triangle=2,2,57,42", "polygon=1,1,58,9,30,43,1,30,1,1",
                          "bezier=2,40,20,-30,40,80,58,3", "line=0,44,59,0", "point=7,7"});
            h = Fnv(image, h);
        }
    return h;
}

} // namespace

TEST_F(VPathTest, FarAwayShapesFinishAtOnceAndNearOnesDrawAsBefore)
{
    // Checksums of the pixels drawn before the walkers skipped what cannot
    // reach the image.
    const struct {
        const char *Style;
        uint64_t Sum;
    } expected[] = {
        {"solid", 0x7a7288fb83bd90d0ull},
        {"dash", 0x32d250dbff091aebull},
        {"dot", 0x8d57662808790ae4ull},
        {"dashdot", 0x988e7d195713be94ull},
    };
    for (const auto &e : expected)
        EXPECT_EQ(InImageShapes(e.Style), e.Sum) << e.Style;
}

TEST_F(PathFileTest, ShapesFarOutsideTheImageFinishAtOnceAndDrawNothing)
{
    // The square that once walked two billion pixels per side, with every
    // pen; then curves and paths whose outlines pass millions of pixels
    // away (each curve flattens into more than a million points).
    const std::string far = Write(PathFile(false, true, 4, {-2e9f, -2e9f, 2e9f, -2e9f, 2e9f, -1e9f, -2e9f, -1e9f}));
    THdrImage image(24, 18);
    image.FillRect(WholeRect, WhitePixel);
    // The hash of the untouched white image, kept for the final comparison.
    const uint64_t white = Fnv(image);
    const auto run = [&](const std::vector<std::string> &lines) {
        TVectorialPath path;
        path.Target = &image;
        path.AutoDraw = true;
        path.Execute(lines);
    };
    // Every run draws on the same image, so one stray pixel from any of them breaks the final
    // match.
    for (const char *style : PenStyles)
        for (const char *width : {"1", "5", "100"})
            run({std::string("pen.style=") + style, std::string("pen.width=") + width, "square=-2147483648,-4,255",
                 "square=-100000000,-4,255", "rectangle=-2147483648,-2147483648,2147483647,-100",
                 "polygon=-90000000,-90000000,0,-90000000,0,-50", "lmv=\"" + far + "\""});
    // The image lies deep inside the circle of radius 2e9, far from its outline, and with no fill
    // set nothing should show; the round rectangle and Bezier span the whole int32 range.
    run({"pen.style=dot", "pen.width=5", "circle=12,9,2000000000",
         "roundrect=-2147483648,-2147483648,2147483647,2147483647",
         "bezier=-2147483648,2147483647,-2147483648,-2147483648,2147483647,-2147483648,2147483647,2147483647"});
    EXPECT_EQ(Fnv(image), white);
}
