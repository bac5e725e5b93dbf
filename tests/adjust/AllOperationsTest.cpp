// Rules every adjustment shares: alpha is never changed, and only the
// rectangle clipped to the image is visited.
#include "adjust/ColorAdjust.h"
#include "adjust/HdrHistog.h"
#include "adjust/HdrLayers.h"
#include "adjust/ToneCurves.h"
#include "adjust/ToneMap.h"

#include "AdjustTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace adjust_test;

namespace {

// An adjustment under test: a label for failure messages and a call that applies it to a rectangle
// of an image.
struct TOperation {
    std::string Name;
    std::function<void(THdrImage &, const TRect &)> Run;
};

std::vector<TOperation> KeepAlphaOperations()
{
    // Parameters stay away from neutral values, because the clipping test expects every operation
    // to change some pixel of the tame image.
    std::vector<TOperation> ops = {
        {"ToneMapImage lum", [](THdrImage &i, const TRect &r) { ToneMapImage(i, tmGamma, true, 0, r); }},
        {"LocalToneMapImage", [](THdrImage &i, const TRect &r) { LocalToneMapImage(i, tmGamma, false, 2, 0, r); }},
        {"LocalToneMapImage lum",
         [](THdrImage &i, const TRect &r) { LocalToneMapImage(i, tmJimAndRichard, true, 3, 1, r); }},
        {"OffsetImage", [](THdrImage &i, const TRect &r) { OffsetImage(i, 0.1f, r); }},
        {"ApplyLevelsRGB",
         [](THdrImage &i, const TRect &r) {
             ApplyLevelsRGB(i, {0.1f, 0.9f, 0, 1, 1}, {}, {0, 1, 0, 1, 2}, r);
         }},
        {"ApplyLevels", [](THdrImage &i, const TRect &r) { ApplyLevels(i, 0.5f, 0.1f, 0.8f, 0.05f, 0.95f, r); }},
        {"ColorBalance", [](THdrImage &i, const TRect &r) { ColorBalance(i, 0.2f, -0.3f, 0.1f, r); }},
        {"Brightness", [](THdrImage &i, const TRect &r) { Brightness(i, -0.2f, r); }},
        {"ContrastRGB", [](THdrImage &i, const TRect &r) { ContrastRGB(i, 0.2f, -0.3f, 0.1f, r); }},
        {"Contrast", [](THdrImage &i, const TRect &r) { Contrast(i, 0.4f, r); }},
        {"GammaRGB", [](THdrImage &i, const TRect &r) { GammaRGB(i, 0.5f, 2, 1.5f, r); }},
        {"Gamma", [](THdrImage &i, const TRect &r) { Gamma(i, 2.2f, r); }},
        {"SCurveRGB", [](THdrImage &i, const TRect &r) { SCurveRGB(i, 0.5f, 2, 1.5f, r); }},
        {"SCurve", [](THdrImage &i, const TRect &r) { SCurve(i, 3, r); }},
        {"LevelsLinear", [](THdrImage &i, const TRect &r) { LevelsLinear(i, 0.1f, 0.9f, 0.4f, 0.5f, r); }},
        {"LevelsExponential", [](THdrImage &i, const TRect &r) { LevelsExponential(i, 0.1f, 0.9f, 0.4f, 2, r); }},
        {"SaturationRGB", [](THdrImage &i, const TRect &r) { SaturationRGB(i, 0.5f, -0.5f, 0.2f, r); }},
        {"Saturation", [](THdrImage &i, const TRect &r) { Saturation(i, -0.7f, r); }},
        {"Hue", [](THdrImage &i, const TRect &r) { Hue(i, 0.3f, r); }},
        {"GreyLuminosity", [](THdrImage &i, const TRect &r) { GreyLuminosity(i, r); }},
        {"Negative", [](THdrImage &i, const TRect &r) { Negative(i, r); }},
        {"AutoEqualize", [](THdrImage &i, const TRect &r) { AutoEqualize(i, r, 0.2f); }},
        {"AutoWhiteBalance", [](THdrImage &i, const TRect &r) { AutoWhiteBalance(i, r, 0.2f); }},
        {"ToneMap dialog",
         [](THdrImage &i, const TRect &r) {
             Apply(i, r, TToneMapParams{tmGamma, 1, 0.05f, false, true, true, 2});
         }},
        {"Histogram dialog",
         [](THdrImage &i, const TRect &r) {
             THistogramParams p;
             // Only the luminosity gamma and the red InLow move from their defaults.
             p.Entries[heLuminosity].Gamma = 2;
             p.Entries[heRed].InLow = 0.2f;
             Apply(i, r, p);
         }},
        {"Luminosity dialog",
         [](THdrImage &i, const TRect &r) {
             Apply(i, r, TLuminosityParams{10, 20, -30, 5});
         }},
        {"Contrast dialog",
         [](THdrImage &i, const TRect &r) {
             Apply(i, r, TContrastParams{30, 0, -10, 5});
         }},
        {"Gamma dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, TGammaParams{SliderToExponent(30), SliderToExponent(0), SliderToExponent(-10), SliderToExponent(5)}); }},
        {"SCurve dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, TSCurveParams{SliderToExponent(30), SliderToExponent(0), SliderToExponent(-10), SliderToExponent(5)}); }},
        {"Levels dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, TLevelsParams{50, 128, -40, 160}); }},
        {"LevelsCurve dialog",
         [](THdrImage &i, const TRect &r) { Apply(i, r, TLevelsCurveParams{50, 128, -40, 160}); }},
        {"Saturation dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, TSaturationParams{40, 0, 10, 0}); }},
        {"Hue dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, THueParams{-60, 0, 10, 0}); }},
        {"ColoredLayer dialog", [](THdrImage &i, const TRect &r) { Apply(i, r, TColoredLayerParams{}); }},
    };
    // One entry is added per tone map mode 0..3, per grayscale mode 0..6 and per blend mode. Each
    // is named by its index or blend name, so a failure points at the mode.
    for (int mode = 0; mode <= 3; ++mode)
        ops.push_back({"ToneMapImage mode " + std::to_string(mode),
                       [mode](THdrImage &i, const TRect &r) { ToneMapImage(i, TToneMapMode(mode), false, 2, r); }});
    for (int mode = 0; mode <= 6; ++mode)
        ops.push_back({"Grayscale " + std::to_string(mode),
                       [mode](THdrImage &i, const TRect &r) { Apply(i, r, TGrayscaleParams{TGrayMode(mode)}); }});
    for (int mode = 0; mode < BlendModeCount; ++mode)
        ops.push_back({std::string("ColoredLayer ") + BlendModeNames[mode], [mode](THdrImage &i, const TRect &r) {
                           // The last argument is false here and true in AlphaOperations, whose
                           // entries are exempt from the alpha test.
                           ColoredLayer(Px(0.3f, 0.6f, 0.9f, 1), i, r, 0.7f, mode, false);
                       }});
    return ops;
}

// Compositing over alpha changes alpha by design, inside the rectangle only.
std::vector<TOperation> AlphaOperations()
{
    std::vector<TOperation> ops;
    // A subset of blend modes with that flag set. These run only in the clipping test, where
    // changing alpha inside the rectangle is allowed.
    for (int mode : {bmNormal, bmDiffuse, bmOverlay, bmColor})
        ops.push_back(
            {std::string("ColoredLayer on alpha ") + BlendModeNames[mode], [mode](THdrImage &i, const TRect &r) {
                 ColoredLayer(Px(0.3f, 0.6f, 0.9f, 0.8f), i, r, 0.7f, mode, true);
             }});
    ops.push_back({"ColoredLayer dialog on alpha", [](THdrImage &i, const TRect &r) {
                       Apply(i, r, TColoredLayerParams{0x336699, 40, bmScreen, true, true});
                   }});
    return ops;
}

// A tame image (values inside 0..1, where every operation changes
// something) and a wild one (values outside 0..1 and unusual alphas).
std::unique_ptr<THdrImage> Tame()
{
    // The image is 17x11 with fixed seeds, so failures reproduce.
    return MakeRandom(17, 11, 0.05f, 0.95f, 12);
}
std::unique_ptr<THdrImage> Wild()
{
    // Colours here fall outside 0..1. MakeRandom gives both images alphas of -0.5 and 2.5 among
    // its fixed set.
    return MakeRandom(17, 11, -0.4f, 1.8f, 13);
}

} // namespace

TEST(AllOperations, AlphaIsNeverChanged)
{
    for (const TOperation &op : KeepAlphaOperations())
        for (bool tame : {true, false}) {
            auto image = tame ? Tame() : Wild();
            const auto before = Copy(*image);
            op.Run(*image, WholeRect);
            for (int y = 0; y < image->Height(); ++y)
                for (int x = 0; x < image->Width(); ++x) {
                    const float a = image->Pixel(x, y).Alpha, b = before->Pixel(x, y).Alpha;
                    // Alpha is compared by bytes, not by value, so a flip between -0 and +0 counts
                    // as a change and an unchanged NaN does not.
                    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << op.Name << " at " << x << "," << y;
                }
        }
}

TEST(AllOperations, OnlyTheClippedRectangleIsVisited)
{
    // The rectangle reaches past the left and bottom edges: clipped it is
    // columns 0..11, rows 3..10.
    const TRect rect{-5, 3, 12, 40};
    // The alpha-changing operations join here; they too must leave everything outside the
    // rectangle alone.
    std::vector<TOperation> ops = KeepAlphaOperations();
    for (TOperation &op : AlphaOperations())
        ops.push_back(std::move(op));
    for (const TOperation &op : ops)
        for (bool tame : {true, false}) {
            auto image = tame ? Tame() : Wild();
            const auto before = Copy(*image);
            op.Run(*image, rect);
            bool changedInside = false;
            for (int y = 0; y < image->Height(); ++y)
                for (int x = 0; x < image->Width(); ++x) {
                    const bool same = SameBits(image->Pixel(x, y), before->Pixel(x, y));
                    // The image has rows 0..10, so x < 12 with y >= 3 is exactly the clipped
                    // rectangle and y needs no upper bound.
                    if (x < 12 && y >= 3)
                        changedInside |= !same;
                    else
                        ASSERT_TRUE(same) << op.Name << " touched " << x << "," << y;
                }
            // Only the tame image must show a change inside; for the wild one the test checks only
            // that nothing outside changed.
            if (tame) {
                EXPECT_TRUE(changedInside) << op.Name << " changed nothing";
            }
        }
}

TEST(AllOperations, EmptyImageOrRectangleIsANoOp)
{
    for (const TOperation &op : KeepAlphaOperations()) {
        THdrImage empty;
        // An empty image with WholeRect must come back still empty.
        op.Run(empty, WholeRect);
        EXPECT_TRUE(empty.IsEmpty());
        auto image = Tame();
        const auto before = Copy(*image);
        // Three empty rectangles: zero width (5..5), wholly right of the 17-pixel-wide image
        // (30..40), and inverted, with left 8 past right 2.
        for (const TRect &r : {TRect{5, 5, 5, 9}, TRect{30, 0, 40, 5}, TRect{8, 6, 2, 9}})
            op.Run(*image, r);
        // No pixel may differ after all three runs.
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x)
                ASSERT_TRUE(SameBits(image->Pixel(x, y), before->Pixel(x, y))) << op.Name;
    }
}
