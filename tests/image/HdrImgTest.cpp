/*
 * Tests the basic HDR pixel and image code. It covers converting floats to bytes, words and 32-bit
 * colour values, the power and mixing helpers, THdrImage sizing, change notification, range checks
 * and repair of non-finite values. It also covers the rectangle copy, swap, blend and fill
 * routines, and THdrManager's filter kernels, sampling and plotting. Pixels are four floats in
 * blue, green, red, alpha order. Most checks compare exact values on tiny images worked out by
 * hand, while two tests use images large enough to reach the allocation and copy behaviour their
 * comments describe.
 */
#include "image/HdrImg.h"
#include "image/HdrOps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The arguments follow TPixelHdr's field order: blue, green, red, alpha.
TPixelHdr Px(float b, float g, float r, float a)
{
    return {b, g, r, a};
}

// With the default tolerance of 0, EXPECT_NEAR demands exact equality.
void ExpectPixel(const TPixelHdr &p, const TPixelHdr &q, float tol = 0)
{
    EXPECT_NEAR(p.Blue, q.Blue, tol);
    EXPECT_NEAR(p.Green, q.Green, tol);
    EXPECT_NEAR(p.Red, q.Red, tol);
    EXPECT_NEAR(p.Alpha, q.Alpha, tol);
}

} // namespace

TEST(PixelHelpers, FloatToByteRoundsTiesToEven)
{
    // Values are scaled by 255, clamped to 0..255 and rounded with ties to even. So 2.5 / 255
    // gives 2 and 3.5 / 255 gives 4, 1.7 clamps to 255, and NaN gives 0.
    struct {
        float In;
        int Out;
    } cases[] = {{0.5f, 128},     {0.502f, 128},   {1.7f, 255},
                 {-0.2f, 0},      {0.0f, 0},       {1.0f, 255},
                 {2.5f / 255, 2}, {3.5f / 255, 4}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto c : cases)
        EXPECT_EQ(FloatToByte(c.In), c.Out) << c.In;
    // Every byte survives the round trip through a float.
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(FloatToByte(ByteToFloat(uint8_t(b))), b);
    // Word ties: 0.5 * 65535 = 32767.5 goes to the even 32768.
    EXPECT_EQ(FloatToWord(0.5f), 32768);
    EXPECT_EQ(FloatToWord(1.2f), 65535);
    EXPECT_EQ(FloatToWord(-1.0f), 0);
    for (int w = 0; w < 65536; w += 97)
        EXPECT_EQ(FloatToWord(WordToFloat(uint16_t(w))), w);
    // The given maximum replaces 255: 0.025 * 100 = 2.5 goes to the even 2, and 3.0 clamps to 100.
    EXPECT_EQ(FloatToByteScaled(0.5f, 100), 50);
    EXPECT_EQ(FloatToByteScaled(0.025f, 100), 2); // 2.5 -> 2
    EXPECT_EQ(FloatToByteScaled(3.0f, 100), 100);
}

TEST(PixelHelpers, ColourValueRoundTrip)
{
    // The step 0x07070714 changes every byte between visits, so the loop tries about 36 values
    // spread over the whole 32-bit range.
    for (uint64_t c = 0; c <= 0xFFFFFFFFull; c += 0x01010101ull * 7 + 13) {
        const TColor32 v = TColor32(c);
        EXPECT_EQ(PixelToColor(PixelFromColor(v)), v);
    }
    // Alpha is the top byte and red the low byte, so 0xFF0000FF is opaque red and 0x80000000 has
    // alpha 128 / 255.
    const TPixelHdr red = PixelFromColor(0xFF0000FF);
    ExpectPixel(red, Px(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(PixelFromColor(0x80000000).Alpha, float(128.0 / 255.0));
}

TEST(PixelHelpers, PowerAndMix)
{
    // PowerPositive gives 0 for negative bases and returns the base itself for exponent 1.
    EXPECT_EQ(PowerPositive(-1, 2), 0);
    EXPECT_EQ(PowerPositive(0.3f, 1), 0.3f);
    EXPECT_FLOAT_EQ(PowerPositive(0.25f, 0.5f), 0.5f);
    TPixelHdr d = Px(0, 0, 0, 0.25f);
    // MixRGB moves only the colour channels toward the source by t, so alpha stays 0.25. MixPixel
    // with 0 changes nothing, and with 1 copies the whole source pixel.
    MixRGB(Px(1, 1, 1, 1), d, 0.25f);
    ExpectPixel(d, Px(0.25f, 0.25f, 0.25f, 0.25f));
    MixPixel(Px(1, 1, 1, 1), d, 0);
    ExpectPixel(d, Px(0.25f, 0.25f, 0.25f, 0.25f));
    MixPixel(Px(1, 1, 1, 1), d, 1);
    ExpectPixel(d, Px(1, 1, 1, 1));
    // SamePixel compares values, so NaN never equals NaN.
    EXPECT_FALSE(SamePixel(Px(NAN, 0, 0, 0), Px(NAN, 0, 0, 0)));
}

TEST(PixelHelpers, BlendColorBuildsAlpha)
{
    // Colour alpha 0.5 over a pixel of alpha 0.5: alpha 0.75, colour mixed by 0.5 / 0.75.
    TPixelHdr p = Px(0, 0, 0, 0.5f);
    // The numbers fit alpha = pa + ca * t * (1 - pa), here 0.5 + 0.5 * 0.5 = 0.75; the colour
    // moves by ca * t over the new alpha.
    BlendColor(Px(1, 1, 1, 0.5f), p, 1);
    EXPECT_FLOAT_EQ(p.Alpha, 0.75f);
    EXPECT_FLOAT_EQ(p.Red, 0.5f / 0.75f);
    // Transparent pixel takes the colour and t as alpha.
    p = Px(0.3f, 0.3f, 0.3f, 0);
    // On a transparent pixel, colour alpha 0.4 at weight 0.5 gives alpha 0.2, and the colour is
    // taken whole.
    BlendColor(Px(1, 0, 0, 0.4f), p, 0.5f);
    ExpectPixel(p, Px(1, 0, 0, 0.2f));
    // Opaque pixel keeps alpha.
    p = Px(0, 0, 0, 1);
    BlendColor(Px(1, 1, 1, 1), p, 0.5f);
    ExpectPixel(p, Px(0.5f, 0.5f, 0.5f, 1));
    // Full colour replaces and makes opaque.
    p = Px(0, 0, 0, 0.2f);
    BlendColor(Px(0.1f, 0.2f, 0.3f, 1), p, 1);
    ExpectPixel(p, Px(0.1f, 0.2f, 0.3f, 1));
    // The RGB-only blend never touches alpha.
    p = Px(0, 0, 0, 0.2f);
    BlendColorRGB(Px(1, 1, 1, 1), p, 1);
    ExpectPixel(p, Px(1, 1, 1, 0.2f));
}

TEST(HdrImage, SizeAllocationAndFill)
{
    THdrImage img;
    EXPECT_TRUE(img.IsEmpty());
    int changes = 0;
    // OnChange counts size changes. SetSize from empty and SetWidth each fire once; SetSizeFill at
    // the same size fires none.
    img.OnChange = [&](THdrImage *) { ++changes; };
    img.SetSize(3, 2);
    EXPECT_EQ(changes, 1);
    // Each pixel takes 16 bytes, four 32-bit floats, with nothing extra for a 3x2 image.
    EXPECT_EQ(img.MemorySize(), 3 * 2 * 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            ExpectPixel(img.Pixel(x, y), Px(0, 0, 0, 0));
    // A new image is transparent black, so it reports transparency until SetOpaque.
    EXPECT_TRUE(img.HasTransparency());
    img.SetOpaque();
    EXPECT_FALSE(img.HasTransparency());

    img.Pixel(1, 1) = Px(0.5f, 0.5f, 0.5f, 1);
    img.SetSizeFill(3, 2, NoColor); // same size, no colour: unchanged
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(img.Pixel(1, 1).Red, 0.5f);
    img.SetSizeFill(3, 2, Px(0, 0, 0, 0)); // same size, colour: cleared
    ExpectPixel(img.Pixel(1, 1), Px(0, 0, 0, 0));

    img.SetWidth(5);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(img.Width(), 5);
    EXPECT_EQ(img.Height(), 2);
    // Setting either dimension to 0 empties the image and also makes the width 0.
    img.SetHeight(0);
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_THROW(img.SetSize(70000, 10), std::length_error);
}

TEST(HdrImage, LargeImageIsZeroAndWritable)
{
    // Above the huge-page threshold: one aligned kernel block.
    THdrImage img(1024, 300);
    // 1024 x 300 x 16 bytes is about 4.7 MiB, and its first row sits on a 2 MiB boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(img.Row(0)) % (2u << 20), 0u);
    for (int y = 0; y < img.Height(); y += 37)
        for (int x = 0; x < img.Width(); x += 101)
            EXPECT_EQ(img.Pixel(x, y).Blue, 0.0f);
    img.Pixel(1023, 299).Red = 2;
    // Red 2 is above 1, so the image is out of range even when the only such value is in its last
    // pixel.
    EXPECT_TRUE(img.IsOutOfRange());
}

TEST(HdrImage, RangeAndMinMax)
{
    THdrImage img(2, 2);
    img.SetOpaque();
    EXPECT_FALSE(img.IsOutOfRange());
    img.FillRect(WholeRect, Px(1, 1, 1, 1));
    EXPECT_FALSE(img.IsOutOfRange()); // 1 inclusive
    img.Pixel(0, 0).Red = 1.001f;
    EXPECT_TRUE(img.IsOutOfRange());
    img.Pixel(1, 1).Green = -0.5f;
    float mn = 7, mx = 7;
    // A rectangle wholly outside the 2x2 image leaves mn and mx at their earlier 7.
    img.GetMinMax(TRect{5, 5, 9, 9}, mn, mx);
    EXPECT_EQ(mn, 7);
    EXPECT_EQ(mx, 7);
    img.GetMinMax(WholeRect, mn, mx);
    EXPECT_EQ(mn, -0.5f);
    EXPECT_EQ(mx, 1.001f);
    float a, b, c, d, e, f;
    // For pixel (0, 0) the first two outputs are both 1.001, its red value, and the third is 1.
    img.GetChannelMinMax(TRect{0, 0, 1, 1}, a, b, c, d, e, f);
    EXPECT_EQ(a, 1.001f);
    EXPECT_EQ(b, 1.001f);
    EXPECT_EQ(c, 1);
    // Adding 0.5 takes green from -0.5 to 0 at (1, 1). Alpha stays 1, and (0, 1), outside the
    // rectangle, keeps green 1.
    img.AddToRGB(0.5f, TRect{1, 1, 2, 2});
    EXPECT_EQ(img.Pixel(1, 1).Green, 0.0f);
    EXPECT_EQ(img.Pixel(1, 1).Alpha, 1.0f);
    EXPECT_EQ(img.Pixel(0, 1).Green, 1.0f);
}

TEST(HdrImage, ValuesThatAreNotNumbersAreReplacedChannelByChannel)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    THdrImage img(3, 1);
    // Blue: finite -2..7; green: NaN and both infinities only; red: finite
    // 0.25..0.75; alpha: 1 and +Inf.
    img.Pixel(0, 0) = {-2, nan, 0.25f, 1};
    img.Pixel(1, 0) = {inf, inf, nan, inf};
    img.Pixel(2, 0) = {7, -inf, 0.75f, 1};
    // Six values are non-finite. The results show +Inf becoming the channel's largest finite value
    // (blue 7, alpha 1), NaN becoming 0, and a channel with no finite value, green, getting 0.
    EXPECT_EQ(ReplaceNonFiniteValues(img), 6);
    EXPECT_TRUE(SamePixel(img.Pixel(0, 0), Px(-2, 0, 0.25f, 1)));
    EXPECT_TRUE(SamePixel(img.Pixel(1, 0), Px(7, 0, 0, 1)));
    EXPECT_TRUE(SamePixel(img.Pixel(2, 0), Px(7, 0, 0.75f, 1)));
    img.Pixel(1, 0).Blue = -inf;
    EXPECT_EQ(ReplaceNonFiniteValues(img), 1);
    // -Inf becomes the smallest finite value of its channel.
    EXPECT_EQ(img.Pixel(1, 0).Blue, -2);
    // A repaired image has nothing left to replace.
    EXPECT_EQ(ReplaceNonFiniteValues(img), 0);
}

TEST(HdrImage, AssignAndExchange)
{
    THdrImage a(2, 1), b(3, 3);
    a.Pixel(1, 0) = Px(1, 2, 3, 4);
    int changesA = 0, changesB = 0;
    a.OnChange = [&](THdrImage *) { ++changesA; };
    b.OnChange = [&](THdrImage *) { ++changesB; };
    const TPixelHdr *rowA = a.Row(0);
    // Exchange swaps sizes and row blocks, and fires OnChange only on the image it is called on.
    a.Exchange(&b);
    EXPECT_EQ(a.Width(), 3);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Row(0), rowA); // rows move, pixels are not copied
    EXPECT_EQ(changesA, 1);
    EXPECT_EQ(changesB, 0);
    THdrImage c;
    // Assign copies pixels into rows of its own, and Assign(nullptr) empties the target.
    c.Assign(&b);
    ExpectPixel(c.Pixel(1, 0), Px(1, 2, 3, 4));
    EXPECT_NE(c.Row(0), b.Row(0));
    c.Assign(nullptr);
    EXPECT_TRUE(c.IsEmpty());
}

// Copies of more than 32 MiB go past the cache (streamed stores): every
// bit arrives, offsets and clipping as for small ones, nothing outside the
// destination changes, and rows out of memory order come out in place.
TEST(HdrImage, LargeCopyRectMovesEveryBit)
{
    // 2101 x 1030 x 16 bytes is just over 33 MiB, with an odd width.
    constexpr int W = 2101, H = 1030;
    THdrImage src(W, H), dst(W, H);
    uint32_t state = 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float *v = &src.Pixel(x, y).Blue;
            for (int c = 0; c < 4; ++c) {
                // A linear congruential generator gives reproducible random bits. bit_cast keeps
                // the bits exact, and memcmp checks them because NaN never compares equal.
                state = state * 1664525u + 1013904223u;
                v[c] = std::bit_cast<float>(state); // NaN payloads included
            }
            dst.Pixel(x, y) = Px(-1, -2, -3, -4);
        }
    const TRect clip{2, 1, W - 1, H};
    const int dx = 3, dy = 5; // source pixel of target (x, y): (x + dx, y + dy)
    // The source starts at column dx + 1 and row dy and is placed at (1, 0), so target (x, y)
    // takes source (x + dx, y + dy). The clip keeps targets from column 2 and row 1, and the
    // source's end cuts off the last dx columns and dy rows.
    CopyRect(&src, TRect{dx + 1, dy, W, H}, &dst, 1, 0, clip);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= 2 && x < W - dx && y >= 1 && y < H - dy;
            const TPixelHdr expected = inside ? src.Pixel(x + dx, y + dy) : Px(-1, -2, -3, -4);
            ASSERT_EQ(std::memcmp(&dst.Pixel(x, y), &expected, sizeof expected), 0) << x << "," << y;
        }
    // Whole rows, some of them out of memory order (as after a flip): the
    // rows that follow each other go in one run, the others on their own.
    src.SwapRows(0, H - 1);
    src.SwapRows(7, 8);
    CopyRect(&src, WholeRect, &dst, 0, 0, WholeRect);
    // Assign reads the same reordered rows, so both copies must follow Row(y), not memory order.
    THdrImage assigned;
    assigned.Assign(&src);
    for (int y = 0; y < H; ++y) {
        ASSERT_EQ(std::memcmp(dst.Row(y), src.Row(y), size_t(W) * sizeof(TPixelHdr)), 0) << "copied row " << y;
        ASSERT_EQ(std::memcmp(assigned.Row(y), src.Row(y), size_t(W) * sizeof(TPixelHdr)), 0) << "assigned row " << y;
    }
}

TEST(HdrImage, CopySwapBlendRects)
{
    THdrImage src(4, 4), dst(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.Pixel(x, y) = Px(float(x), float(y), 0, 1);
    // Source rect (1,1)-(3,3) placed at (2,2); the target clip cuts it to 2x2 but only 2x2 fits.
    CopyRect(&src, TRect{1, 1, 3, 3}, &dst, 2, 2, WholeRect);
    // Source pixels (1, 1)..(2, 2) land at (2, 2)..(3, 3), and (1, 1) keeps the zeros of a new
    // image.
    ExpectPixel(dst.Pixel(2, 2), Px(1, 1, 0, 1));
    ExpectPixel(dst.Pixel(3, 3), Px(2, 2, 0, 1));
    ExpectPixel(dst.Pixel(1, 1), Px(0, 0, 0, 0));
    // Negative placement is clipped by the target.
    THdrImage d2(4, 4);
    // Target (x, y) takes source (x + 1, y + 2), and the clip {0, 0, 2, 2} limits writing to the
    // 2x2 corner.
    CopyRect(&src, WholeRect, &d2, -1, -2, TRect{0, 0, 2, 2});
    ExpectPixel(d2.Pixel(0, 0), Px(1, 2, 0, 1));
    ExpectPixel(d2.Pixel(1, 1), Px(2, 3, 0, 1));
    ExpectPixel(d2.Pixel(2, 2), Px(0, 0, 0, 0));

    THdrImage small(2, 2);
    // Source and small trade their 2x2 corners, so the source gets small's zeros.
    SwapRect(&src, TRect{2, 2, 4, 4}, &small, 0, 0);
    ExpectPixel(small.Pixel(1, 1), Px(3, 3, 0, 1));
    ExpectPixel(src.Pixel(3, 3), Px(0, 0, 0, 0));
    SwapRect(&src, TRect{3, 3, 5, 5}, &small, 0, 0); // not inside a: nothing
    ExpectPixel(small.Pixel(1, 1), Px(3, 3, 0, 1));

    THdrImage t(1, 1);
    // All four channels move halfway: source blue 1 and alpha 1 over zeros give 0.5 each.
    BlendRect(&src, TRect{1, 0, 2, 1}, &t, 0, 0, WholeRect, 0.5f);
    ExpectPixel(t.Pixel(0, 0), Px(0.5f, 0, 0, 0.5f));

    THdrImage f(2, 1);
    f.SetOpaque();
    // The rectangle is clipped to the 2x1 image, so only (1, 0) changes. Colour alpha 0.5 goes
    // halfway to white and keeps opaque alpha.
    FillRectRGB(Px(1, 1, 1, 0.5f), &f, TRect{1, 0, 9, 9}, 1);
    ExpectPixel(f.Pixel(0, 0), Px(0, 0, 0, 1));
    ExpectPixel(f.Pixel(1, 0), Px(0.5f, 0.5f, 0.5f, 1));
}

TEST(HdrImage, RowLoopVisitsOnlyClippedRectangle)
{
    THdrImage img(5, 4);
    int visited = 0;
    // The rectangle clips to columns 3..4 and rows 0..1, four pixels. An empty clip, as with a
    // rectangle from column 5 or an empty image, returns false without calling the callback.
    EXPECT_TRUE(ForEachPixel(img, TRect{3, -2, 10, 2}, [&](TPixelHdr &p) {
        p.Red = 1;
        ++visited;
    }));
    EXPECT_EQ(visited, 4);
    EXPECT_EQ(img.Pixel(3, 0).Red, 1);
    EXPECT_EQ(img.Pixel(2, 0).Red, 0);
    EXPECT_EQ(img.Pixel(3, 2).Red, 0);
    EXPECT_FALSE(ForEachPixel(img, TRect{5, 0, 9, 9}, [&](TPixelHdr &) { ++visited; }));
    THdrImage empty;
    EXPECT_FALSE(ForEachPixel(empty, WholeRect, [&](TPixelHdr &) { ++visited; }));
    EXPECT_EQ(visited, 4);
}

TEST(HdrManager, KernelsAndSampling)
{
    // Kernel shapes at their defining points.
    EXPECT_FLOAT_EQ(FilterKernel(2, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(FilterKernel(3, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(FilterKernel(4, 0), 0.75f);
    EXPECT_FLOAT_EQ(FilterKernel(4, 1), 0.125f);
    EXPECT_FLOAT_EQ(FilterKernel(5, 0), 1);
    EXPECT_FLOAT_EQ(FilterKernel(5, 1), 0);
    EXPECT_FLOAT_EQ(FilterKernel(6, 0), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(FilterKernel(6, 1), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(FilterKernel(7, 0), 1);
    EXPECT_FLOAT_EQ(FilterKernel(8, 0), 8.0f / 9.0f);
    EXPECT_FLOAT_EQ(FilterKernel(9, 0), 1);
    EXPECT_NEAR(FilterKernel(9, 1), 0, 1e-4);
    for (int f = 2; f <= 9; ++f) {
        EXPECT_EQ(FilterKernel(f, float(FilterRadius(f))), 0) << f;
        EXPECT_EQ(FilterKernel(f, -0.3f), FilterKernel(f, 0.3f)) << f;
    }

    THdrImage img(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            img.Pixel(x, y) = Px(0.1f * float(x), 0.1f * float(y), 2.0f, 1);
    THdrManager m(img, WholeRect);
    // Bounds holds the last pixel's indices, (2, 2) for a 3x3 image, not the exclusive edge.
    EXPECT_EQ(m.Bounds, (TRect{0, 0, 2, 2}));
    // Nearest rounds ties to even: 0.5 -> 0, 1.5 -> 2.
    EXPECT_FLOAT_EQ(m.Sample(0.5f, 1.5f).Blue, 0.0f);
    EXPECT_FLOAT_EQ(m.Sample(0.5f, 1.5f).Green, 0.2f);
    // Outside gives the background (white) unless clamping to the edge.
    ExpectPixel(m.Sample(-1, 0), WhitePixel);
    m.ClampToEdge = true;
    // Clamping takes the nearest edge pixel, so (-5, 7) reads (0, 2) with green 0.2.
    EXPECT_FLOAT_EQ(m.Sample(-5, 7).Green, 0.2f);
    m.ClampToEdge = false;
    // A bilinear sample on a pixel centre returns that pixel, clamped to 0..1.
    m.SetFilter(2);
    const TPixelHdr c = m.Sample(1, 1);
    EXPECT_FLOAT_EQ(c.Blue, 0.1f);
    // Red is stored as 2 and comes back as 1.
    EXPECT_FLOAT_EQ(c.Red, 1.0f);
    // Halfway between two columns.
    EXPECT_FLOAT_EQ(m.Sample(0.5f, 1).Blue, 0.05f);
    EXPECT_EQ(m.Radius(), 1);
    m.SetFilter(9);
    EXPECT_EQ(m.Radius(), 3);
    // Filter 2 has radius 1 and filter 9 radius 3, and 12 leaves radius 3 in place.
    m.SetFilter(12); // unknown numbers keep the kernel
    EXPECT_EQ(m.Radius(), 3);
    // Huge coordinates never index outside.
    ExpectPixel(m.Sample(3e10f, -3e10f), WhitePixel);
}

TEST(HdrManager, PlotSpreadsBilinearly)
{
    THdrImage img(3, 3);
    img.SetOpaque();
    THdrManager m(img, WholeRect);
    m.Plot(1.4f, 0.6f, Px(1, 1, 1, 1)); // nearest: (1, 1)
    EXPECT_FLOAT_EQ(img.Pixel(1, 1).Red, 1);
    m.SetFilter(2);
    // The bilinear weights at (0.5, 2.0) split 0.5 and 0.5 between columns 0 and 1 of row 2, and
    // alpha stays 1 on the opaque image.
    m.Plot(0.5f, 2.0f, Px(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(img.Pixel(0, 2).Red, 0.5f);
    EXPECT_FLOAT_EQ(img.Pixel(1, 2).Red, 0.5f);
    EXPECT_EQ(img.Pixel(0, 2).Alpha, 1);
    // Each of the four neighbours of (2.5, 2.5) would take 0.25; only (2, 2) lies inside the
    // image.
    m.Plot(2.5f, 2.5f, Px(1, 1, 1, 1)); // partly outside: only (2, 2)
    EXPECT_FLOAT_EQ(img.Pixel(2, 2).Red, 0.25f);

    THdrImage empty;
    THdrManager e(empty, WholeRect);
    // An empty image samples as the white background.
    ExpectPixel(e.PixelAt(0, 0), WhitePixel);
    e.Plot(0, 0, Px(1, 1, 1, 1));
}
