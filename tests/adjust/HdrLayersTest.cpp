/*
 * Checks layer blending of HDR pixels: BlendResult for every blend mode, BlendPixel and
 * BlendPixelAlpha mixing a result in by weight, and ColoredLayer laying one colour over a
 * rectangle, alone and through its dialog. Per-channel modes are compared exactly with RefChannel,
 * written from each mode's formula, over a grid that straddles the 0.0001 and 0.9999 limits; the
 * HSL modes are compared with RefHsl, built on the conversion pair. The blend mode is
 * process-wide: ColoredLayer sets it and BlendPixel and BlendPixelAlpha use it, so tests call
 * SetBlendMode before blending pixel by pixel.
 */
#include "adjust/HdrLayers.h"
#include "adjust/ColorAdjust.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace adjust_test;

namespace {

float Clamp01(float x)
{
    // NaN fails both comparisons and comes out as 1.
    return x <= 0 ? 0.0f : x < 1 ? x : 1.0f;
}
float Pow(float x, float e)
{
    // Non-positive bases give 0 and exponent 1 returns x unchanged; otherwise the power is taken
    // through log and exp in double and rounded once to float.
    return x <= 0 ? 0.0f : e == 1 ? x : float(std::exp(std::log(double(x)) * double(e)));
}

// Each per-channel mode written out from its definition (b bottom, t top).
float RefChannel(int mode, float b, float t)
{
    // The 0.0001 and 0.9999 limits are compared in double, and the grid holds floats lying right
    // next to them on both sides.
    switch (mode) {
    case bmNormal: return t;
    case bmMultiply: return b * t;
    case bmDarken: {
        // Tops below 0.0001 are raised to it so the division stays finite; the result is only
        // clamped below.
        const float d = double(t) < 0.0001 ? 0.0001f : t;
        const float r = 1 - (1 - b) / d;
        return r < 0 ? 0 : r;
    }
    case bmMinimum: return std::min(b, t);
    // A top above 0.9999 returns the bottom unchanged; otherwise the bottom's complement is raised
    // to the top, with the top held at least 0.0001.
    case bmGammaMinus: return double(t) > 0.9999 ? b : 1 - Pow(1 - b, double(t) < 0.0001 ? 0.0001f : t);
    case bmScreen: return 1 - (1 - t) * (1 - b);
    case bmLighten: {
        // The top is capped at 0.9999 so the divisor never reaches 0; the result is capped at 1.
        const float r = b / (1 - (double(t) > 0.9999 ? 0.9999f : t));
        return r > 1 ? 1 : r;
    }
    case bmAddition: return std::min(b + t, 1.0f);
    case bmMaximum: return std::max(b, t);
    case bmGammaPlus: return double(t) < 0.0001 ? b : Pow(b, 1 - (double(t) > 0.9999 ? 0.9999f : t));
    case bmOverlay: return Clamp01(b * (b + 2 * t * (1 - b)));
    case bmSoftLight:
        // A negative bottom's square root counts as 0.
        return t <= 0.5f ? Clamp01(b + (2 * t - 1) * (b - b * b))
                         : Clamp01(b + (2 * t - 1) * (std::sqrt(std::max(b, 0.0f)) - b));
    case bmHardLight: return t <= 0.5f ? Clamp01(2 * b * t) : Clamp01(1 - 2 * (1 - t) * (1 - b));
    case bmGammaLight:
        // The lower half uses the complement power with exponent 2t; a top at or below 0.0001
        // gives 0.
        if (t <= 0.5f)
            return double(t) > 0.0001 ? 1 - Pow(1 - b, 2 * t) : 0.0f;
        return double(t) >= 0.9999 ? 1.0f : Pow(b, 2 * (1 - t));
    case bmDivide: {
        const float r = double(t) >= 0.0001 ? b / t : b / 0.0001f;
        return r > 1 ? 1 : r;
    }
    // The name's spelling follows the enum and BlendModeNames.
    case bmSubstract: return std::max(b - t, 0.0f);
    case bmDifference: return std::fabs(b - t);
    case bmGrainExtract: return Clamp01(b - t + 0.5f);
    case bmGrainMerge: return Clamp01(b + t - 0.5f);
    }
    ADD_FAILURE() << "no per-channel mode " << mode;
    return 0;
}

TPixelHdr RefHsl(int mode, const TPixelHdr &top, const TPixelHdr &bottom)
{
    const THsl t = RGBToHSL(top.Red, top.Green, top.Blue), b = RGBToHSL(bottom.Red, bottom.Green, bottom.Blue);
    THsl m = b;
    if (mode == bmHue || mode == bmColor)
        m.Hue = t.Hue;
    if (mode == bmSaturation || mode == bmColor)
        m.Saturation = t.Saturation;
    if (mode == bmLuminosity)
        m.Lightness = t.Lightness;
    TPixelHdr r = bottom;
    HSLToRGB(m, r.Red, r.Green, r.Blue);
    return r;
}

// Values just below, at and above 0.0001, 0.5 and 0.9999, plus negatives and values above 1.
const float GridValues[] = {-0.5f,   0.0f,  0.00005f, 0.0001f, 0.00011f, 0.1f, 0.25f, 0.5f,
                            0.5001f, 0.75f, 0.9998f,  0.9999f, 0.99995f, 1.0f, 1.5f,  3.0f};

} // namespace

TEST(BlendModes, PerChannelModesOnAGrid)
{
    // Modes numbered below bmHue work channel by channel; Diffuse is random and has its own test.
    for (int mode = 0; mode < bmHue; ++mode) {
        if (mode == bmDiffuse)
            continue;
        for (float t : GridValues)
            for (float b : GridValues) {
                // Each channel gets its own pair: blue (b, t), green (t, b), red (b, 0.5).
                const TPixelHdr top = Px(t, b, 0.5f, 1), bottom = Px(b, t, b, 0.3f);
                const TPixelHdr r = BlendResult(mode, top, bottom);
                SCOPED_TRACE(testing::Message() << BlendModeNames[mode] << " b " << b << " t " << t);
                EXPECT_EQ(r.Blue, RefChannel(mode, b, t));
                EXPECT_EQ(r.Green, RefChannel(mode, t, b));
                EXPECT_EQ(r.Red, RefChannel(mode, b, 0.5f));
                // The bottom's alpha passes through unchanged.
                EXPECT_EQ(r.Alpha, 0.3f);
            }
    }
}

TEST(BlendModes, HslModesOnAGrid)
{
    const TPixelHdr colours[] = {Px(0.2f, 0.4f, 0.6f), Px(1, 0, 0),           Px(0.5f, 0.5f, 0.5f),
                                 Px(0.9f, 0.1f, 0.3f), Px(0.05f, 0.8f, 0.8f), Px(0, 0, 0)};
    // Each HSL mode over each top and bottom pair must equal RefHsl bit for bit.
    for (int mode = bmHue; mode <= bmColor; ++mode)
        for (const TPixelHdr &top : colours)
            for (const TPixelHdr &bottom : colours) {
                const TPixelHdr r = BlendResult(mode, top, bottom), e = RefHsl(mode, top, bottom);
                EXPECT_TRUE(SameBits(r, e)) << BlendModeNames[mode];
            }
    // "Hue" of pure blue over grey keeps the grey: its saturation is 0.
    const TPixelHdr grey = Px(0.4f, 0.4f, 0.4f);
    EXPECT_TRUE(SameBits(BlendResult(bmHue, Px(1, 0, 0), grey), grey));
    // "Luminosity" takes the top's lightness.
    const TPixelHdr l = BlendResult(bmLuminosity, Px(0.8f, 0.8f, 0.8f), Px(0.2f, 0.3f, 0.4f));
    EXPECT_NEAR(RGBToHSL(l.Red, l.Green, l.Blue).Lightness, 0.8f, 1e-6f);
}

TEST(BlendModes, Examples)
{
    // E.g. Multiply 3 * 0.5 = 1.5 is not capped; Darken 1 - 0.5 / 0.0001 is clamped to 0; Divide
    // -0.5 / 0.5 = -1 is not clamped below; Screen 1 - 0.5 * (1 - 2) = 1.5.
    const struct {
        int mode;
        float b, t, r;
    } cases[] = {
        {bmMultiply, 2.0f, 0.5f, 1.0f},
        {bmMultiply, 3.0f, 0.5f, 1.5f},
        {bmDarken, 0.9999f, 0, 0},
        {bmDarken, 0.5f, 0, 0},
        {bmDarken, 1, 0, 1},
        {bmLighten, 0.0002f, 1, 1},
        {bmLighten, 0.5f, 1, 1},
        {bmDivide, 0.3f, 0.6f, 0.5f},
        {bmDivide, 0.8f, 0.4f, 1},
        {bmDivide, -0.5f, 0.5f, -1},
        {bmAddition, 0.7f, 0.6f, 1},
        {bmSubstract, 0.3f, 0.6f, 0},
        {bmDifference, 0.3f, 0.6f, 0.3f},
        {bmGrainExtract, 0.4f, 0.4f, 0.5f},
        {bmScreen, 2.0f, 0.5f, 1.5f},
        {bmMaximum, 2.5f, 0.5f, 2.5f},
        {bmGammaMinus, 0.3f, 1, 0.3f},
        {bmGammaPlus, 0.3f, 0, 0.3f},
    };
    for (const auto &c : cases) {
        // All channels are equal here, so checking green is enough.
        const TPixelHdr r = BlendResult(c.mode, Px(c.t, c.t, c.t), Px(c.b, c.b, c.b));
        EXPECT_NEAR(r.Green, c.r, 1e-6f) << BlendModeNames[c.mode] << " " << c.b << " " << c.t;
    }
    // The single constant 0.9999 leaves a bottom of exactly 0.0001 just
    // short of the cap: 0.0001 / (1 - 0.9999f) = 0.99983.
    EXPECT_NEAR(BlendResult(bmLighten, Px(1, 1, 1), Px(0.0001f, 0, 0)).Blue, 0.99983f, 1e-5f);
    // A negative bottom under "Soft light" stays dark rather than turning
    // into a NaN that clamps to white.
    EXPECT_EQ(BlendResult(bmSoftLight, Px(0.9f, 0.9f, 0.9f), Px(-0.2f, 0, 0)).Blue, 0.0f);
}

TEST(BlendModes, UnknownModesActAsNormal)
{
    // Modes out of range blend as Normal (the bottom's alpha 0.4 kept), and SetBlendMode stores
    // bmNormal for them.
    for (int mode : {-1, 24, 1000}) {
        const TPixelHdr r = BlendResult(mode, Px(0.9f, 0.8f, 0.7f), Px(0.1f, 0.2f, 0.3f, 0.4f));
        EXPECT_TRUE(SameBits(r, Px(0.9f, 0.8f, 0.7f, 0.4f)));
        SetBlendMode(mode);
        EXPECT_EQ(BlendMode(), bmNormal);
    }
    EXPECT_STREQ(BlendModeNames[bmGammaMinus], "Gamma -");
    EXPECT_STREQ(BlendModeNames[bmSubstract], "Substract");
    EXPECT_STREQ(BlendModeNames[bmColor], "Color");
}

TEST(BlendModes, DiffusePicksTopOrBottomPerPixelWithEqualChances)
{
    auto image = MakeUniform(100, 100, Px(0.1f, 0.2f, 0.3f, 1));
    const TPixelHdr top = Px(0.9f, 0.8f, 0.7f, 1);
    ColoredLayer(top, *image, WholeRect, 1, bmDiffuse, false);
    int tops = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const TPixelHdr &p = image->Pixel(x, y);
            const bool isTop = SameBits(p, Px(0.9f, 0.8f, 0.7f, 1));
            EXPECT_TRUE(isTop || SameBits(p, Px(0.1f, 0.2f, 0.3f, 1)));
            tops += isTop;
        }
    // 10000 pixels at even chances give 5000 tops with a standard deviation of 50; the bounds
    // allow 300, six deviations.
    EXPECT_GT(tops, 4700);
    EXPECT_LT(tops, 5300);
}

TEST(BlendPixel, WeightIsTopAlphaTimesOpacity)
{
    // Weight w = top alpha * opacity; each channel moves fraction w toward the mode result, so
    // green goes 0.2 + 0.8 * 0.5 = 0.6, and alpha is kept.
    SetBlendMode(bmNormal);
    TPixelHdr p = Px(0, 0.2f, 1, 0.6f);
    BlendPixel(Px(1, 1, 1, 1), p, 0.5f);
    EXPECT_TRUE(SameBits(p, Px(0.5f, 0.6f, 1, 0.6f))); // halfway
    p = Px(0, 0.2f, 1, 0.6f);
    BlendPixel(Px(1, 1, 1, 0.5f), p, 0.5f);
    EXPECT_TRUE(SameBits(p, Px(0.25f, 0.4f, 1, 0.6f))); // a quarter of the way
    p = Px(0, 0.2f, 1, 0.6f);
    BlendPixel(Px(1, 1, 1, 2), p, 0.5f);
    EXPECT_TRUE(SameBits(p, Px(1, 1, 1, 0.6f))); // w >= 1 replaces, alpha kept
    // Zero, negative and NaN opacity all leave the pixel bit-identical.
    for (float opacity : {0.0f, -1.0f, NAN}) {
        p = Px(0, 0.2f, 1, 0.6f);
        BlendPixel(Px(1, 1, 1, 1), p, opacity);
        EXPECT_TRUE(SameBits(p, Px(0, 0.2f, 1, 0.6f)));
    }
}

TEST(BlendPixel, AlphaCompositing)
{
    SetBlendMode(bmNormal);
    const TPixelHdr top = Px(1, 1, 1, 1);
    TPixelHdr p = Px(0.2f, 0.2f, 0.2f, 0);
    BlendPixelAlpha(top, p, 0.4f);
    EXPECT_TRUE(SameBits(p, Px(1, 1, 1, 0.4f))); // transparent: result with alpha w

    // New alpha is 0.5 + 0.5 * (1 - 0.5) = 0.75, and the colour moves w / new alpha = 2/3 of the
    // way, giving 0.75.
    p = Px(0.25f, 0.25f, 0.25f, 0.5f);
    BlendPixelAlpha(top, p, 0.5f);
    EXPECT_FLOAT_EQ(p.Alpha, 0.75f);
    EXPECT_FLOAT_EQ(p.Blue, 0.25f + 0.75f * 2 / 3); // two thirds of the way

    // An opaque pixel mixes as in BlendPixel: 0.2 + 0.8 * 0.5 = 0.6.
    p = Px(0.2f, 0.2f, 0.2f, 1);
    BlendPixelAlpha(top, p, 0.5f);
    EXPECT_TRUE(SameBits(p, Px(0.6f, 0.6f, 0.6f, 1)));

    p = Px(0.2f, 0.2f, 0.2f, 0.3f);
    BlendPixelAlpha(top, p, 1);
    EXPECT_TRUE(SameBits(p, Px(1, 1, 1, 1)));

    // The mode's result is what gets composited.
    SetBlendMode(bmMultiply);
    p = Px(0.5f, 0.5f, 0.5f, 0);
    // Multiply gives 0.5 * 0.5 = 0.25, not the top's colour, and the transparent pixel takes alpha
    // 0.4.
    BlendPixelAlpha(Px(0.5f, 0.5f, 0.5f, 1), p, 0.4f);
    EXPECT_TRUE(SameBits(p, Px(0.25f, 0.25f, 0.25f, 0.4f)));
    SetBlendMode(bmNormal);
}

TEST(ColoredLayer, GuardsAndAlphaChoice)
{
    const auto src = MakeRandom(4, 3, 0.0f, 1.0f, 6);
    const auto unchanged = [&](const THdrImage &i) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                if (!SameBits(i.Pixel(x, y), src->Pixel(x, y)))
                    return false;
        return true;
    };
    auto image = Copy(*src);
    // Zero opacity, zero top alpha and a rectangle outside the 4 x 3 image must all change
    // nothing; the empty image only has to run through.
    ColoredLayer(Px(1, 0, 0, 1), *image, WholeRect, 0, bmNormal, true);
    EXPECT_TRUE(unchanged(*image));
    ColoredLayer(Px(1, 0, 0, 0), *image, WholeRect, 1, bmNormal, true);
    EXPECT_TRUE(unchanged(*image));
    ColoredLayer(Px(1, 0, 0, 1), *image, {10, 10, 20, 20}, 1, bmNormal, true);
    EXPECT_TRUE(unchanged(*image));
    THdrImage empty;
    ColoredLayer(Px(1, 0, 0, 1), empty, WholeRect, 1, bmNormal, true);

    // The layer sets the process-wide mode.
    ColoredLayer(Px(1, 0, 0, 1), *image, WholeRect, 0.5f, bmScreen, false);
    EXPECT_EQ(BlendMode(), bmScreen);

    image = Copy(*src);
    // w = 1 * 0.5; pixel (1, 0) had alpha 0 and takes w, while an opaque pixel stays at 1.
    ColoredLayer(Px(1, 0, 0, 1), *image, WholeRect, 0.5f, bmNormal, true);
    EXPECT_EQ(image->Pixel(1, 0).Alpha, 0.5f); // was 0: becomes w
    EXPECT_EQ(image->Pixel(0, 0).Alpha, 1.0f);
}

// The layer's own loops (remembered powers, the top's HSL computed once)
// give what blending pixel by pixel gives.
TEST(ColoredLayer, EqualsBlendingEachPixel)
{
    const auto src = MakeImage(40, 30, [](int x, int y) {
        const float v[] = {-0.2f, 0.0f, ByteToFloat(40), ByteToFloat(128), ByteToFloat(255), 1.7f, 0.33f};
        // Channels cycle through negative, zero, byte levels, above 1 and 0.33; alpha takes v[y %
        // 4] * 0.5, from -0.1 up to a halved byte level.
        return Px(v[size_t(x) % 7], v[size_t(x + y) % 7], v[size_t(x * y) % 7], v[size_t(y) % 4] * 0.5f);
    });
    // Red 0.0001 sits on a limit; the weight is 0.9 * 0.8 = 0.72.
    const TPixelHdr top = Px(0.3f, 0.7f, 0.0001f, 0.9f);
    for (int mode = 0; mode < BlendModeCount; ++mode) {
        if (mode == bmDiffuse)
            continue;
        for (bool over : {false, true}) {
            auto image = Copy(*src), expected = Copy(*src);
            ColoredLayer(top, *image, WholeRect, 0.8f, mode, over);
            // ColoredLayer set the mode already, but the reference blending must not depend on
            // that.
            SetBlendMode(mode);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    TPixelHdr &p = expected->Pixel(x, y);
                    over ? BlendPixelAlpha(top, p, 0.8f) : BlendPixel(top, p, 0.8f);
                    ASSERT_TRUE(SameBits(image->Pixel(x, y), p)) << BlendModeNames[mode] << " " << over;
                }
        }
    }
}

TEST(ColoredLayerDialog, Apply)
{
    const auto src = MakeRandom(4, 3, 0.0f, 1.0f, 6);
    TColoredLayerParams p; // white, 50 %, "Normal", draw on alpha
    EXPECT_TRUE(CanApply(p));
    auto a = Copy(*src), b = Copy(*src);
    Apply(*a, WholeRect, p); // alpha channel not shown: alpha kept
    ColoredLayer(Px(1, 1, 1, 1), *b, WholeRect, 0.5f, bmNormal, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(SameBits(a->Pixel(x, y), b->Pixel(x, y)));

    // Opacity 100 becomes 1, and the reference shows the colour reaching the red channel only;
    // after the layer, pixel (1, 0) has alpha 1.
    p = {0x0000FF, 100, bmMultiply, true, true}; // red, alpha forced to 1
    a = Copy(*src), b = Copy(*src);
    Apply(*a, WholeRect, p);
    ColoredLayer(Px(0, 0, 1, 1), *b, WholeRect, 1, bmMultiply, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_TRUE(SameBits(a->Pixel(x, y), b->Pixel(x, y)));
    EXPECT_EQ(a->Pixel(1, 0).Alpha, 1.0f);

    p.Opacity = 0;
    // Zero opacity makes the dialog report nothing to apply.
    EXPECT_FALSE(CanApply(p));
}

TEST(FadeDialog, Amounts)
{
    const struct {
        int slider;
        float amount;
        bool canApply;
    } cases[] = {{100, 0, false}, {0, 1, true}, {30, 0.7f, true}, {99, 0.01f, true}, {50, 0.5f, true}};
    for (const auto &c : cases) {
        // Amount is (100 - slider) / 100, so 30 gives 0.7; slider 100 gives 0 and reports nothing
        // to apply.
        EXPECT_FLOAT_EQ(FadeAmount(TFadeParams{c.slider}), c.amount) << c.slider;
        EXPECT_EQ(CanApply(TFadeParams{c.slider}), c.canApply) << c.slider;
    }
    // The default slider of 100 means no fade.
    EXPECT_EQ(TFadeParams{}.Fade, 100);
}
