/*
 * Checks drawing of HDR float images onto display surfaces of 8, 16, 24, 32 and 64 bits per pixel.
 * TBuffer owns the surface bytes and fills them with 0x55, so any byte the drawing code does not
 * write stays visible. Filled and Coordinates build images with known values, the latter with
 * channels that give back each pixel's position. The tests check checkerboard anchoring,
 * compositing and its alpha thresholds, clamping of out-of-range and NaN values, nearest and
 * filtered scaling, clipping, refused formats, packing into other pixel layouts and row alignment.
 */
#include "view/HdrDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include <vector>

namespace {

// A 32-bit surface over its own memory.
struct TBuffer {
    // Rows are padded to a multiple of 4 bytes, as SurfaceRowBytes gives them.
    TBuffer(int w, int h, TSurfaceFormat format = Bgra32Format(false))
        : Bytes(size_t(SurfaceRowBytes(w, format.BitsPerPixel, 4)) * size_t(h), 0x55)
    {
        Surface = {Bytes.data(), w, h, SurfaceRowBytes(w, format.BitsPerPixel, 4), format};
    }
    // Red, green, blue of a 32-bit pixel.
    std::array<int, 3> Rgb(int x, int y) const
    {
        // Bytes are read in the default 32-bit order blue, green, red, so Rgb is only meaningful
        // for that format.
        const uint8_t *p = Surface.Row(y) + x * 4;
        return {p[2], p[1], p[0]};
    }
    std::vector<uint8_t> Bytes;
    TDisplaySurface Surface;
};

THdrImage Filled(int w, int h, TPixelHdr p)
{
    THdrImage image(w, h);
    image.FillRect(WholeRect, p);
    return image;
}

// Image whose pixel (x, y) has red x / 255 and green y / 255 (opaque).
THdrImage Coordinates(int w, int h)
{
    THdrImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Pixel(x, y) = {0, ByteToFloat(uint8_t(y)), ByteToFloat(uint8_t(x)), 1};
    return image;
}

} // namespace

TEST(Display, CheckerboardCellsAnchoredAtTheArea)
{
    TBuffer b(40, 20);
    // Cells are 8 pixels wide with cell (0, 0) starting at (3, 2): x from 3 to 10 and y from 2 to
    // 9.
    DrawCheckerboard(b.Surface, 3, 2, 8, b.Surface.Bounds());
    using C = std::array<int, 3>;
    const C grey{0xC3, 0xC3, 0xC3}, white{255, 255, 255};
    EXPECT_EQ(b.Rgb(3, 2), grey);   // cell (0, 0)
    EXPECT_EQ(b.Rgb(10, 9), grey);  // still (0, 0)
    EXPECT_EQ(b.Rgb(11, 2), white); // (1, 0)
    EXPECT_EQ(b.Rgb(11, 10), grey); // (1, 1)
    EXPECT_EQ(b.Rgb(2, 2), white);  // (-1, 0): left of the anchor
    EXPECT_EQ(b.Rgb(2, 1), grey);   // (-1, -1)
}

TEST(Display, HalfTransparentRedOverBothCells)
{
    // 0.5 x 255 = 127.5 rounds to the even 128; over grey red is 225.
    const THdrImage image = Filled(16, 8, {0, 0, 1, 0.5f});
    TBuffer b(16, 8);
    THdrLayers layers;
    layers.Image = &image;
    layers.AlphaEnabled = true;
    layers.Render(b.Surface, {0, 0, 16, 8}, b.Surface.Bounds());
    // Over the grey 195: red 0.5 × 195 + 0.5 × 255 = 225, green and blue 0.5 × 195.
    EXPECT_EQ(b.Rgb(0, 0), (std::array<int, 3>{225, 98, 98})); // grey cell: 97.5 -> 98
    EXPECT_EQ(b.Rgb(8, 0), (std::array<int, 3>{255, 128, 128}));
}

TEST(Display, ValuesOutOfRangeAreClampedAndAlphaIgnoredWithoutTransparency)
{
    THdrImage image(3, 1);
    image.Pixel(0, 0) = {3.5f, -0.2f, 0.5f, 1};
    // Without transparency the 0.3 alpha is ignored: red 1/255 → 1, green 0.4 × 255 = 102, blue
    // 0.2 × 255 = 51.
    image.Pixel(1, 0) = {0.2f, 0.4f, 1.0f / 255, 0.3f};
    // NaN blue becomes 0, 1e30 green is capped at 255 and -1e30 red is raised to 0.
    image.Pixel(2, 0) = {std::nanf(""), 1e30f, -1e30f, 1};
    TBuffer b(3, 1);
    THdrLayers layers;
    layers.Image = &image;
    for (int pass = 0; pass < 2; ++pass) // drawing twice gives the same result
        layers.Render(b.Surface, {0, 0, 3, 1}, b.Surface.Bounds());
    EXPECT_EQ(b.Rgb(0, 0), (std::array<int, 3>{128, 0, 255}));
    EXPECT_EQ(b.Rgb(1, 0), (std::array<int, 3>{1, 102, 51}));
    EXPECT_EQ(b.Rgb(2, 0), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(b.Surface.Row(0)[3], 255); // opaque alpha byte
}

TEST(Display, CompositingThresholds)
{
    THdrImage image(4, 1);
    image.Pixel(0, 0) = {0, 0, 1, 0};      // nothing drawn
    image.Pixel(1, 0) = {0, 0, 1, 0.998f}; // written as is
    image.Pixel(2, 0) = {0, 0, 1, 0.997f}; // blended
    image.Pixel(3, 0) = {0, 0, 1, std::nanf("")};
    TBuffer b(4, 1);
    // An anchor at x 8 puts all four pixels in cell (-1, 0), which is white.
    DrawCheckerboard(b.Surface, 8, 0, 8, b.Surface.Bounds()); // white everywhere
    DrawImage(image, image.BoundsRect(), b.Surface, {0, 0, 4, 1}, b.Surface.Bounds());
    EXPECT_EQ(b.Rgb(0, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(b.Rgb(1, 0), (std::array<int, 3>{255, 0, 0}));
    // Alpha 0.997 leaves 0.003 of the white: 255 × 0.003 ≈ 0.77, which rounds to 1.
    EXPECT_EQ(b.Rgb(2, 0), (std::array<int, 3>{255, 1, 1}));
    // A NaN alpha draws nothing, the same as alpha 0.
    EXPECT_EQ(b.Rgb(3, 0), (std::array<int, 3>{255, 255, 255}));
}

TEST(Display, OpacityScalesAlpha)
{
    const THdrImage image = Filled(1, 1, {0, 0, 0, 1});
    TBuffer b(1, 1);
    DrawCheckerboard(b.Surface, 8, 0, 8, b.Surface.Bounds());
    // Opacity 0.5 blends black over white: 127.5 → 128.
    DrawImage(image, image.BoundsRect(), b.Surface, {0, 0, 1, 1}, b.Surface.Bounds(), 0, 0.5f);
    EXPECT_EQ(b.Rgb(0, 0), (std::array<int, 3>{128, 128, 128}));
    DrawImage(image, image.BoundsRect(), b.Surface, {0, 0, 1, 1}, b.Surface.Bounds(), 0, 0);
    // At opacity 0 nothing is drawn, so the grey from the first draw stays.
    EXPECT_EQ(b.Rgb(0, 0), (std::array<int, 3>{128, 128, 128}));
}

TEST(Display, NearestNeighbourZoom)
{
    // 200 %: each image pixel covers 2 x 2 screen pixels.
    const THdrImage image = Coordinates(30, 30);
    TBuffer big(60, 60);
    DrawImage(image, image.BoundsRect(), big.Surface, {0, 0, 60, 60}, big.Surface.Bounds());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(big.Rgb(x, y), (std::array<int, 3>{x / 2, y / 2, 0})) << x << "," << y;

    // 33.3 %: 30 pixels are shown on 10; every third one, the last column
    // and row showing the image's last.
    TBuffer small(10, 10);
    DrawImage(image, image.BoundsRect(), small.Surface, {0, 0, 10, 10}, small.Surface.Bounds());
    for (int c = 0; c < 10; ++c) {
        // Ten columns from thirty take every third source column, 0, 3 up to 24, and the last
        // shows column 29 instead of 27.
        const int expected = c == 9 ? 29 : 3 * c;
        EXPECT_EQ(small.Rgb(c, 0)[0], expected);
        EXPECT_EQ(small.Rgb(0, c)[1], expected);
    }
}

TEST(Display, ClipAndDestinationLimitDrawing)
{
    const THdrImage image = Filled(10, 10, {1, 1, 1, 1});
    TBuffer b(10, 10);
    // Destination partly off the surface, clip inside it.
    DrawImage(image, image.BoundsRect(), b.Surface, {-5, -5, 5, 5}, {0, 0, 3, 10});
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool drawn = x < 3 && y < 5;
            ASSERT_EQ(b.Rgb(x, y)[0], drawn ? 255 : 0x55) << x << "," << y;
        }
    // An offset destination copies pixel for pixel.
    const THdrImage coords = Coordinates(8, 8);
    TBuffer c(8, 8);
    // Source and destination are both 6 × 5, so screen (1, 1) shows source (2, 3) and screen (6,
    // 5) shows source (7, 7).
    DrawImage(coords, {2, 3, 8, 8}, c.Surface, {1, 1, 7, 6}, c.Surface.Bounds());
    EXPECT_EQ(c.Rgb(1, 1), (std::array<int, 3>{2, 3, 0}));
    EXPECT_EQ(c.Rgb(6, 5), (std::array<int, 3>{7, 7, 0}));
    EXPECT_EQ(c.Rgb(0, 0)[0], 0x55);
}

TEST(Display, FilteredScalingSamplesBetweenPixels)
{
    THdrImage image(2, 1);
    image.Pixel(0, 0) = {0, 0, 0, 1};
    image.Pixel(1, 0) = {1, 1, 1, 1};
    TBuffer b(3, 1);
    // The argument 2 selects filtered scaling; two pixels on three put the middle sample halfway
    // between black and white.
    DrawImage(image, image.BoundsRect(), b.Surface, {0, 0, 3, 1}, b.Surface.Bounds(), 2);
    EXPECT_EQ(b.Rgb(0, 0)[0], 0);
    EXPECT_EQ(b.Rgb(1, 0)[0], 128); // Hermite half way: 127.5
    EXPECT_EQ(b.Rgb(2, 0)[0], 255);
}

TEST(Display, UnsupportedOrEmptyDrawNothing)
{
    const THdrImage image = Filled(2, 2, {1, 1, 1, 1});
    TSurfaceFormat odd;
    odd.BitsPerPixel = 8;
    TBuffer b(2, 2, odd);
    // An 8-bit surface is refused, so the drawing calls below must leave every byte at 0x55.
    EXPECT_FALSE(b.Surface.Usable());
    DrawImage(image, image.BoundsRect(), b.Surface, {0, 0, 2, 2}, {0, 0, 2, 2});
    DrawCheckerboard(b.Surface, 0, 0, 8, {0, 0, 2, 2});
    for (uint8_t v : b.Bytes)
        ASSERT_EQ(v, 0x55);
    TBuffer c(2, 2);
    DrawImage(THdrImage(), {0, 0, 2, 2}, c.Surface, {0, 0, 2, 2}, {0, 0, 2, 2});
    // Neither an empty image nor a source rectangle outside the image is expected to write
    // anything.
    DrawImage(image, {5, 5, 9, 9}, c.Surface, {0, 0, 2, 2}, {0, 0, 2, 2});
    for (uint8_t v : c.Bytes)
        ASSERT_EQ(v, 0x55);
}

TEST(Display, OtherPixelFormats)
{
    THdrImage image(2, 1);
    image.Pixel(0, 0) = {0.25f, 0.5f, 1, 0.5f};
    image.Pixel(1, 0) = {0, 2, -1, 1};

    // 16 bits, 5-6-5 fields: red on top.
    TSurfaceFormat f565;
    f565.BitsPerPixel = 16;
    f565.Red = {5, 11};
    f565.Green = {6, 5};
    f565.Blue = {5, 0};
    f565.Alpha = {};
    TBuffer b16(2, 1, f565);
    // Pixel (0, 0) has red 1 → 31 in 5 bits, green 0.5 and blue 0.25.
    ImageToSurface(image, b16.Surface);
    uint16_t p;
    std::memcpy(&p, b16.Surface.Row(0), 2);
    EXPECT_EQ(p >> 11, 31);
    EXPECT_EQ((p >> 5) & 63, 32); // 0.5 x 63 = 31.5 -> 32
    EXPECT_EQ(p & 31, 8);         // 0.25 x 31 = 7.75 -> 8
    THdrImage back(2, 1);
    ImageFromSurface(b16.Surface, back);
    EXPECT_FLOAT_EQ(back.Pixel(0, 0).Blue, 8.0f / 31);
    // Reading from a format without alpha gives alpha 1.
    EXPECT_EQ(back.Pixel(0, 0).Alpha, 1);

    // 24 bits red first, rows bottom-up.
    TSurfaceFormat rgb24;
    rgb24.BitsPerPixel = 24;
    rgb24.BottomUp = true;
    rgb24.Red = {8, 0};
    rgb24.Green = {8, 8};
    rgb24.Blue = {8, 16};
    rgb24.Alpha = {};
    TBuffer b24(2, 1, rgb24);
    ImageToSurface(image, b24.Surface);
    const uint8_t *q = b24.Surface.Row(0);
    // Pixel 0 gives red 255, green 128, blue 0.25 × 255 = 63.75 → 64; pixel 1 caps green 2 to 255
    // and raises red -1 to 0.
    EXPECT_EQ((std::vector<int>{q[0], q[1], q[2], q[3], q[4], q[5]}), (std::vector<int>{255, 128, 64, 0, 255, 0}));

    // 64 bits, words blue, green, red, alpha.
    TSurfaceFormat w64;
    w64.BitsPerPixel = 64;
    w64.Blue = {16, 0};
    w64.Green = {16, 16};
    w64.Red = {16, 32};
    w64.Alpha = {16, 48};
    TBuffer b64(2, 1, w64);
    ImageToSurface(image, b64.Surface);
    uint16_t words[4];
    std::memcpy(words, b64.Surface.Row(0), 8);
    EXPECT_EQ(words[0], 16384); // 0.25 x 65535 = 16383.75
    EXPECT_EQ(words[2], 65535);
    EXPECT_EQ(words[3], 32768); // 32767.5 -> even
    ImageFromSurface(b64.Surface, back);
    EXPECT_FLOAT_EQ(back.Pixel(0, 0).Alpha, 32768.0f / 65535);
    // The last argument true makes the read ignore the stored alpha and set 1.
    ImageFromSurface(b64.Surface, back, true);
    EXPECT_EQ(back.Pixel(0, 0).Alpha, 1);
}

TEST(Display, RowBytesFollowAlignment)
{
    // 5 pixels × 3 bytes = 15, padded to 16 for 4-byte alignment.
    EXPECT_EQ(SurfaceRowBytes(5, 24, 4), 16);
    EXPECT_EQ(SurfaceRowBytes(5, 24, 1), 15);
    EXPECT_EQ(SurfaceRowBytes(5, 24, 3), 15); // not an alignment: packed
    // 3 pixels × 2 bytes = 6, padded to one 16-byte block.
    EXPECT_EQ(SurfaceRowBytes(3, 16, 16), 16);
}
