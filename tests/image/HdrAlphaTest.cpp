/*
 * Tests THdrAlpha, a float mask with one value per pixel, and the routines that apply it to a
 * THdrImage. These cover sizing and filling, converting levels to and from 32-bit colour values,
 * and painting, erasing and mixing through a mask placed at an offset in the image. Each test
 * builds tiny images and masks and checks exact or near-exact channel values. It also checks how a
 * mask is clipped to its overlap with the image, and that empty masks or rectangles change
 * nothing.
 */
#include "image/HdrAlpha.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void ExpectPixel(const TPixelHdr &p, const TPixelHdr &q, float tol = 0)
{
    EXPECT_NEAR(p.Blue, q.Blue, tol);
    EXPECT_NEAR(p.Green, q.Green, tol);
    EXPECT_NEAR(p.Red, q.Red, tol);
    EXPECT_NEAR(p.Alpha, q.Alpha, tol);
}

// Fills the whole mask with one level, for a uniform weight.
THdrAlpha MaskOf(int w, int h, float v)
{
    THdrAlpha m(w, h);
    m.FillRect(v, WholeRect);
    return m;
}

} // namespace

TEST(HdrAlpha, SizeClearAndFill)
{
    THdrAlpha m(4, 3);
    EXPECT_FALSE(m.IsEmpty());
    EXPECT_EQ(m.GetBounds(), (TRect{0, 0, 4, 3}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(m.Value(x, y), 0);

    // Clipped to the 4x3 mask, the rectangle covers columns 0..1 and rows 1..2. So (1, 2) is set,
    // while (0, 0) in row 0 and (2, 2) in column 2 are not.
    m.FillRect(0.25f, TRect{-5, 1, 2, 99});
    EXPECT_EQ(m.Value(0, 0), 0);
    EXPECT_EQ(m.Value(1, 2), 0.25f);
    EXPECT_EQ(m.Value(2, 2), 0);

    m.SetSize(4, 3); // same size: content kept
    EXPECT_EQ(m.Value(1, 2), 0.25f);
    m.SetSize(3, 4); // any other size: zeroed
    EXPECT_EQ(m.Width(), 3);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(m.Value(x, y), 0);

    m.Clear();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.Width(), 0);
    EXPECT_EQ(m.GetBounds(), EmptyRect);
    // After Clear the mask has no rows, so this runs FillRect on an empty mask.
    m.FillRect(1, WholeRect); // nothing to fill, no crash

    THdrAlpha none(0, 7);
    EXPECT_TRUE(none.IsEmpty());
    // A width of 70000 throws std::length_error instead of allocating, and a zero width gives an
    // empty mask.
    EXPECT_THROW(THdrAlpha(70000, 2), std::length_error);
}

TEST(HdrAlpha, LevelsInColourValues)
{
    // Levels are clamped to 0..1 and stored in the low 16 bits with 0xFF in the top byte. Level 1
    // gives 0xFFFF, and 0.5 * 65535 = 32767.5 becomes 0x8000. LevelFromColor ignores the upper 16
    // bits, as 0x1234FFFF shows.
    EXPECT_EQ(ColorFromLevel(0), 0xFF000000u);
    EXPECT_EQ(ColorFromLevel(-3), 0xFF000000u);
    EXPECT_EQ(ColorFromLevel(1), 0xFF00FFFFu);
    EXPECT_EQ(ColorFromLevel(7), 0xFF00FFFFu);
    EXPECT_EQ(ColorFromLevel(0.5f), 0xFF008000u); // 32767.5 goes to the even 32768
    EXPECT_EQ(LevelFromColor(0x1234FFFFu), 1.0f);
    EXPECT_EQ(LevelFromColor(0xFF000000u), 0.0f);
    for (int v = 0; v <= 65535; v += 511)
        EXPECT_EQ(ColorFromLevel(LevelFromColor(0xFF000000u | TColor32(v))), 0xFF000000u | TColor32(v));

    struct {
        float Weight, Expected;
    } cases[] = {{-1, 0.2f}, {0, 0.2f}, {0.5f, 0.6f}, {1, 1.0f}, {3, 1.0f}};
    for (auto c : cases) {
        float v = 0.2f;
        BlendLevel(1.0f, v, c.Weight);
        EXPECT_FLOAT_EQ(v, c.Expected) << c.Weight;
    }
}

TEST(HdrAlpha, PaintThroughMaskTouchesOnlyTheOverlap)
{
    THdrImage img(4, 4);
    img.FillRect(WholeRect, BlackPixel);
    const THdrAlpha m = MaskOf(3, 3, 0.5f);
    // White at weight 0.5 over opaque black gives grey 0.5 in the overlapping 2x2 corner.
    PaintThroughMask(m, img, -1, -1, 0xFFFFFFFFu); // covers image pixels 0..1
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool in = x < 2 && y < 2;
            ExpectPixel(img.Pixel(x, y), in ? TPixelHdr{0.5f, 0.5f, 0.5f, 1} : BlackPixel);
        }

    // Translucent pixels follow the colour-over-pixel rule with weight m.
    THdrImage t(2, 1);
    t.Pixel(0, 0) = {0.2f, 0.4f, 0.6f, 0.5f};
    t.Pixel(1, 0) = {0.2f, 0.4f, 0.6f, 0};
    THdrAlpha half(2, 1);
    half.FillRect(0.5f, WholeRect);
    // The expected pixels come from BlendColor with the same colour and weight, so
    // PaintThroughMask must follow that rule pixel by pixel. On the transparent pixel the new
    // alpha is the weight times the colour's alpha.
    PaintThroughMask(half, t, 0, 0, 0x800000FFu); // red, alpha 128
    TPixelHdr a{0.2f, 0.4f, 0.6f, 0.5f}, b{0.2f, 0.4f, 0.6f, 0};
    BlendColor(PixelFromColor(0x800000FFu), a, 0.5f);
    BlendColor(PixelFromColor(0x800000FFu), b, 0.5f);
    ExpectPixel(t.Pixel(0, 0), a);
    ExpectPixel(t.Pixel(1, 0), b);
    EXPECT_NEAR(t.Pixel(1, 0).Alpha, 0.5f * 128 / 255, 1e-6);

    // No overlap, empty mask: nothing happens.
    PaintThroughMask(m, img, 4, 0, 0xFFFFFFFFu);
    PaintThroughMask(THdrAlpha(), img, 0, 0, 0xFFFFFFFFu);
    ExpectPixel(img.Pixel(3, 0), BlackPixel);
}

TEST(HdrAlpha, EraseThroughMaskKeepsColours)
{
    THdrImage img(3, 1);
    img.FillRect(WholeRect, TPixelHdr{0.1f, 0.2f, 0.3f, 0.8f});
    THdrAlpha m(3, 1);
    m.Value(0, 0) = 1;
    m.Value(1, 0) = 0.25f;
    // Erasing scales alpha by 1 minus the mask value: 0.8 * 0.75 = 0.6 and mask 1 gives 0, while
    // colours are kept. The third mask value is 0, so that pixel is untouched.
    EraseThroughMask(m, img, 0, 0);
    ExpectPixel(img.Pixel(0, 0), TPixelHdr{0.1f, 0.2f, 0.3f, 0});
    ExpectPixel(img.Pixel(1, 0), TPixelHdr{0.1f, 0.2f, 0.3f, 0.6f}, 1e-6f);
    ExpectPixel(img.Pixel(2, 0), TPixelHdr{0.1f, 0.2f, 0.3f, 0.8f});
}

TEST(HdrAlpha, MixThroughMaskRestoresOutsideTheSelection)
{
    THdrImage img(6, 4);
    img.FillRect(WholeRect, WhitePixel);
    const TRect rect{1, 1, 4, 3};
    THdrImage saved(3, 2);
    saved.FillRect(WholeRect, TPixelHdr{0, 0, 0, 0});
    // Mask value (0, 0) falls on image pixel (1, 1). Each value is a weight toward the saved copy,
    // clamped to 0..1. So 0.3 gives white * 0.7 + transparent black * 0.3 = 0.7, 5 acts as 1, and
    // -2 acts as 0.
    THdrAlpha m(4, 3);    // placed at (1, 1): covers the rectangle
    m.Value(0, 0) = 1;    // restore
    m.Value(1, 0) = 0.3f; // mix
    m.Value(2, 0) = -2;   // keep
    m.Value(0, 1) = 5;    // restore
    ASSERT_TRUE(MixThroughMask(img, saved, rect, m, 1, 1));
    ExpectPixel(img.Pixel(1, 1), TPixelHdr{0, 0, 0, 0});
    ExpectPixel(img.Pixel(2, 1), TPixelHdr{0.7f, 0.7f, 0.7f, 0.7f}, 1e-6f);
    ExpectPixel(img.Pixel(3, 1), WhitePixel);
    ExpectPixel(img.Pixel(1, 2), TPixelHdr{0, 0, 0, 0});
    ExpectPixel(img.Pixel(0, 0), WhitePixel); // outside the rectangle

    // The rectangle must lie wholly inside the placed mask and the image,
    // and the saved copy must fit it.
    img.FillRect(WholeRect, WhitePixel);
    // Each call breaks one requirement. At (2, 1) the mask misses column 1, {4, 2, 7, 4} runs past
    // the image's 6 columns, {1, 1, 3, 3} is 2x2 against a 3x2 saved copy, and the last mask is
    // empty. The image must come out unchanged.
    EXPECT_FALSE(MixThroughMask(img, saved, rect, m, 2, 1));
    EXPECT_FALSE(MixThroughMask(img, saved, TRect{4, 2, 7, 4}, m, 4, 2));
    EXPECT_FALSE(MixThroughMask(img, saved, TRect{1, 1, 3, 3}, m, 1, 1));
    EXPECT_FALSE(MixThroughMask(img, saved, rect, THdrAlpha(), 1, 1));
    ExpectPixel(img.Pixel(1, 1), WhitePixel);
}
