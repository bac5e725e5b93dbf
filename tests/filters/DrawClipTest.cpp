// Lines that reach far beyond the target: walked only where they can touch
// it, with the dash pattern running on over the rest as if it were drawn.
#include "filters/DrawEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr TColor32 Red = 0xFF0000FFu;
constexpr TColor32 TwoColour = 0xFF0F00F0u; // halo and line colours of modes 3 and 4

uint64_t Fnv(const THdrImage &image)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.Height(); ++y) {
        const auto *b = reinterpret_cast<const uint8_t *>(image.Row(y));
        for (size_t i = 0; i < size_t(image.Width()) * sizeof(TPixelHdr); ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

struct TPen {
    int Mode;
    bool Antialias;
};

// Plot mode 6 runs the dab walker for widths above 1; the other modes and
// width 1 run the point walker.
const TPen Pens[] = {{2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {6, false}};
const int Widths[] = {1, 2, 3, 7, 15};

void SetPen(const TPen &pen, int width, int style)
{
    SetPlotMode(pen.Mode);
    SetPenWidth(width);
    SetAntialias(pen.Antialias);
    if (pen.Mode == 6)
        SetPlotMode(6); // softness of the width
    SetLinePattern(0xB3);
    SetLineStyle(style);
}

// Shapes inside a 40 x 32 image or crossing its edges, each drawn with
// every width; the dash phase runs on from shape to shape.
uint64_t DrawInImageShapes(const TPen &pen, int style)
{
    THdrImage image(40, 32);
    image.FillRect(WholeRect, WhitePixel);
    BeginDraw(image, WholeRect);
    const TColor32 c = pen.Mode == 3 || pen.Mode == 4 ? TwoColour : Red;
    for (int w : Widths) {
        SetPen(pen, w, style);
        DrawPolyline({{2, 3}, {37, 5}, {30, 28}, {4, 20}}, c, true);
        DrawPolyline({{-30, -7}, {45, 12}, {10, 50}, {-20, 20}, {-6, -9}}, c, false);
        DrawLine(39.5f, 0.25f, 0.5f, 31.75f, c);
        DrawLine(-3, 16, 60, 16, c);
        DrawBezier({{1, 30}, {10, -20}, {30, 60}, {38, 2}}, c);
        TShapeData ellipse;
        ellipse.Kind = skEllipse;
        ellipse.StrokeColor = c;
        DrawShape(ellipse, {6, 4, 34, 27});
    }
    EndDraw();
    return Fnv(image);
}

// Long lines that start or end thousands of pixels outside, with a dash
// pattern that has run over all of those pixels when it reaches the image.
uint64_t DrawLongLines(const TPen &pen, int style)
{
    THdrImage image(40, 32);
    image.FillRect(WholeRect, WhitePixel);
    BeginDraw(image, WholeRect);
    const TColor32 c = pen.Mode == 3 || pen.Mode == 4 ? TwoColour : Red;
    for (int w : Widths) {
        SetPen(pen, w, style);
        DrawLine(-4990.5f, 10, 45, 12, c);
        DrawLine(20, -3001, 22, 40, c);
        DrawPolyline({{-2000, -1500}, {60, 40}, {15, 3000}, {9, -7}}, c, false);
    }
    EndDraw();
    return Fnv(image);
}

struct DrawClip : ::testing::Test {
    void TearDown() override
    {
        SetLinePattern(255);
        EndDraw();
    }
};

} // namespace

// Checksums of the pixels drawn by the walkers before they skipped what
// cannot reach the target.
TEST_F(DrawClip, InImageStrokesAreUnchanged)
{
    const struct {
        size_t Pen;
        int Style;
        uint64_t Sum;
    } expected[] = {
        {0, 0, 0xc1d7cea497b3198full}, {0, 1, 0xf2d537d588e97e03ull}, {0, 2, 0xe384dd4fed23dc53ull},
        {0, 3, 0xffdb26153434a57full}, {0, 4, 0x8d5e8b02fe890e73ull}, {0, 5, 0x4a8685bc5d6c566full},
        {1, 0, 0xd72621c883b2425bull}, {1, 1, 0x9db80ee53b4d5f43ull}, {1, 2, 0x945142b093d8e8e3ull},
        {1, 3, 0xcbbf4629417749c7ull}, {1, 4, 0xccaac0ccc7026e4full}, {1, 5, 0x0d7cbfae9c975ce7ull},
        {2, 0, 0x90e01937ad44f42bull}, {2, 1, 0xca80147da7ae872bull}, {2, 2, 0xb479fc279a2f2983ull},
        {2, 3, 0x0f63dfa08a74cf6bull}, {2, 4, 0x196a7f5cd8352997ull}, {2, 5, 0xfda9343a66b26f9full},
        {3, 0, 0x1e159d590ba700c7ull}, {3, 1, 0xea7d07a6ff7ff803ull}, {3, 2, 0x56d7f0d5ce006cf7ull},
        {3, 3, 0xb262dcfb78ee108full}, {3, 4, 0xf4bfae61013cbf7bull}, {3, 5, 0x41d6fc24f0fbf707ull},
        {4, 0, 0x76a4a2fdbef7d767ull}, {4, 1, 0x3406e308df4d04c3ull}, {4, 2, 0x02263ef71422d43full},
        {4, 3, 0x2caccacd153e3e6full}, {4, 4, 0xb0b82d9d89bf400full}, {4, 5, 0x90f7fbb5dbaba3bfull},
        {5, 0, 0x1a307e5e251f7383ull}, {5, 1, 0xf9fd2e54ec0102afull}, {5, 2, 0xa9326d0447c7dbfbull},
        {5, 3, 0xf9fd2e54ec0102afull}, {5, 4, 0xbce51485ebe91acbull}, {5, 5, 0xd553a3bfacaea91bull},
    };
    for (const auto &e : expected)
        EXPECT_EQ(DrawInImageShapes(Pens[e.Pen], e.Style), e.Sum) << "pen " << e.Pen << ", style " << e.Style;
}

TEST_F(DrawClip, LongLinesCrossingTheImageAreUnchanged)
{
    // Checksums from the walkers that stepped over every pixel.
    const struct {
        size_t Pen;
        int Style;
        uint64_t Sum;
    } expected[] = {
        {0, 0, 0xd1ed21267348a78bull}, {0, 1, 0x676c08a541ed5afbull}, {0, 2, 0x90f50af6ead2feb7ull},
        {0, 3, 0x7f31fce7f68d3fdbull}, {0, 4, 0xf0b1b3ddfbbb560bull}, {0, 5, 0x517c88f3d23cee7bull},
        {1, 0, 0x70ff93ef29d8d983ull}, {1, 1, 0x7a5e9f2a3e870ea3ull}, {1, 2, 0xfce92bb010b85447ull},
        {1, 3, 0x9566e61df9952583ull}, {1, 4, 0xc2105c0aa2963c3full}, {1, 5, 0xc54a0b3bf944fcbfull},
        {2, 0, 0xabfb82eca976c6d7ull}, {2, 1, 0x52a2997619bcce37ull}, {2, 2, 0x3512124188acf187ull},
        {2, 3, 0x863a723020f35bf7ull}, {2, 4, 0x64725628c576406full}, {2, 5, 0x3f14aaecfb720277ull},
        {3, 0, 0x0f844c35068f450full}, {3, 1, 0xd063061c9386daf3ull}, {3, 2, 0x84a3f0710470394bull},
        {3, 3, 0xa2ce9e947ff46eebull}, {3, 4, 0xf830ef81a3f21477ull}, {3, 5, 0x87475c3e6424e2ebull},
        {4, 0, 0x2de6dd66a54220b3ull}, {4, 1, 0x162cabcc6cd3ad87ull}, {4, 2, 0xaf6cd03e76fa91b3ull},
        {4, 3, 0x01d15d8ce3613b0full}, {4, 4, 0x32b81d231d6bb5a7ull}, {4, 5, 0x0934db5d3e3d021full},
        {5, 0, 0x25a952445b2e3e3full}, {5, 1, 0x8cae5e93c68e4027ull}, {5, 2, 0xcfe9ac396617e5c3ull},
        {5, 3, 0xe3cd67894b767c7full}, {5, 4, 0x5e867b57ac9121abull}, {5, 5, 0x65fe7c10a581c3f3ull},
    };
    for (const auto &e : expected)
        EXPECT_EQ(DrawLongLines(Pens[e.Pen], e.Style), e.Sum) << "pen " << e.Pen << ", style " << e.Style;
}

TEST_F(DrawClip, FarAwayLinesFinishAtOnceAndKeepCounting)
{
    // Beside the image and above it, and in line with it far to its left:
    // nothing shows, and the point walker's dash phase has advanced by one
    // per pixel of length (the first point, 80 million, no fraction).
    THdrImage image(40, 32);
    image.FillRect(WholeRect, WhitePixel);
    const uint64_t white = Fnv(image);
    BeginDraw(image, WholeRect);
    for (const TPen &pen : Pens)
        for (int style = psSolid; style <= psPattern; ++style)
            for (int w : Widths) {
                SetPen(pen, w, style);
                ResetDash();
                DrawLine(-9e7f, -400, -1e7f, -400, Red);
                if (PlotMode() != 6 && style != psSolid) {
                    EXPECT_EQ(DashPhase(), (1 + 80000000) % 8) << pen.Mode << " " << style << " " << w;
                }
                DrawLine(-2147483648.0f, 20, -2147483648.0f + 9e7f, 20, Red);
                DrawPolyline({{-5e7f, -5e7f}, {5e7f, -5e7f}, {5e7f, -2e7f}, {-5e7f, -2e7f}}, Red, true);
            }
    // A curve around the image flattened into 393217 points.
    for (const TPen &pen : {Pens[0], Pens[5]}) {
        SetPen(pen, 15, psDashDot);
        DrawBezier({{-2e9f, 2e9f}, {-2e9f, -2e9f}, {2e9f, -2e9f}, {2e9f, 2e9f}}, Red);
    }
    EXPECT_EQ(Fnv(image), white);

    // Crossing the image from 2^23 pixels away (a length of 2^24 keeps
    // every point position exact in floats): the dotted row shows every
    // other pixel from an even start.
    SetPen(Pens[0], 1, psDot);
    ResetDash();
    DrawLine(-8388608.0f, 10, 8388608.0f, 10, Red);
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(image.Pixel(x, 10).Green == 0, x % 2 == 0) << x;
}
