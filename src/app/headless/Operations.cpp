/*
 * Holds the single table of image operations and the document forms of Apply, which add document
 * state to the image operations. The table is built on first use as a function-local static, then
 * handed out as a span or searched by Id. RunOperation first checks that the record's variant
 * alternative matches the row's Default. It then dispatches with std::visit to the matching Apply
 * overload, on a document or on a bare image. ApplyWithBackground holds the alpha handling shared
 * by canvas size and free rotation.
 */
#include "app/headless/Operations.h"

#include <array>

namespace {

// Records that change a typical picture (values inside 0..1, any size).
THistogramParams SampleHistogram()
{
    // Changes three entries from their defaults: the luminosity gamma, the red input low and the
    // blue output high.
    THistogramParams p;
    p.Entries[heLuminosity].Gamma = 1.6f;
    p.Entries[heRed].InLow = 0.2f;
    p.Entries[heBlue].OutHigh = 0.8f;
    return p;
}

TRadialRetouchParams SampleRadialRetouch()
{
    // Uses the smallest allowed radius, centred at (8, 5).
    TRadialRetouchParams p;
    p.X = 8;
    p.Y = 5;
    p.Luminosity = 40;
    p.Radius = MinRetouchRadius;
    return p;
}

const std::array<TOperation, 37> &Table()
{
    // Rows follow the menus, with setresolution last. Both flips share TFlipParams and all three
    // turns share TTurnParams, differing only in the value. That is why OperationOf returns the
    // first such row for those types.
    static const std::array<TOperation, 37> table{{
        // Adjust
        {"equalize", "Automatic equalization", ukArea, false, TAutoEqualizeParams{}, TAutoEqualizeParams{}},
        {"whitebalance", "Automatic white balance", ukArea, false, TAutoWhiteBalanceParams{},
         TAutoWhiteBalanceParams{}},
        {"luminosity", "Brightness / Color balance", ukArea, false, TLuminosityParams{},
         TLuminosityParams{10, 20, -30, 5}},
        {"contrast", "Contrast linear", ukArea, false, TContrastParams{}, TContrastParams{30, 0, -10, 5}},
        {"contrastrgb", "Contrast per channel", ukArea, false, TContrastRGBParams{}, TContrastRGBParams{20, -30, 10}},
        {"saturate", "Saturation", ukArea, false, TSaturationParams{}, TSaturationParams{40, 0, 10, 0}},
        {"saturatergb", "Saturation per channel", ukArea, false, TSaturationRGBParams{},
         TSaturationRGBParams{50, -50, 20}},
        {"hue", "Hue", ukArea, false, THueParams{}, THueParams{-60, 0, 10, 0}},
        {"levels", "Levels linear", ukArea, false, TLevelsParams{}, TLevelsParams{50, 128, -40, 160}},
        {"histogram", "Histogram", ukArea, false, THistogramParams{}, SampleHistogram()},
        {"gamma", "Gamma correct", ukArea, false, TGammaParams{}, TGammaParams{2.2f, 1, 0.8f, 1.3f}},
        {"scurve", "Contrast exponential (S curve)", ukArea, false, TSCurveParams{},
         TSCurveParams{1.5f, 1, 0.8f, 1.3f}},
        {"levelscurve", "Levels exponential", ukArea, false, TLevelsCurveParams{},
         TLevelsCurveParams{50, 128, -40, 160}},
        // Filter
        {"negative", "Negative", ukArea, false, TNegativeParams{}, TNegativeParams{}},
        {"grayscale", "Grayscale", ukArea, false, TGrayscaleParams{}, TGrayscaleParams{gmAverage}},
        {"coloredlayer", "Colored layer", ukArea, false, TColoredLayerParams{},
         TColoredLayerParams{0x336699, 60, bmScreen, true, false}},
        {"soften", "Soften", ukArea, false, TSoftenParams{}, TSoftenParams{2, 0.3f, false}},
        {"blur", "Blur", ukArea, false, TBlurParams{}, TBlurParams{2, false}},
        {"gaussianblur", "Gaussian blur", ukArea, false, TGaussBlurParams{}, TGaussBlurParams{{2, 0.3f, true}}},
        {"unsharpmask", "Unsharp mask", ukArea, false, TUnsharpMaskParams{}, TUnsharpMaskParams{{2, 0.3f, false}}},
        {"microdetails", "Micro details", ukArea, false, TMicroDetailsParams{}, TMicroDetailsParams{2, 0.6f, true}},
        {"denoise", "Denoise", ukArea, false, TDenoiseParams{}, TDenoiseParams{1, 0.8f, 0.5f, 5, true, false, false}},
        {"finedenoise", "Fine denoise", ukArea, false, TFineDenoiseParams{},
         TFineDenoiseParams{0.8f, 0.5f, 5, false, true, false}},
        {"partialdesaturate", "Partial desaturate", ukArea, false, TPartialDesaturateParams{},
         TPartialDesaturateParams{0xFF4080C0, -1.5f, 8, true}},
        // Image
        {"fliphorizontal", "Flip horizontal", ukWholeImage, true, TFlipParams{true}, TFlipParams{true}},
        {"flipvertical", "Flip vertcal", ukWholeImage, true, TFlipParams{false}, TFlipParams{false}},
        {"rotate90cw", "Rotate 90\u00b0 cw", ukWholeImage, true, TTurnParams{qtClockwise}, TTurnParams{qtClockwise}},
        {"rotate90ccw", "Rotate 90\u00b0 ccw", ukWholeImage, true, TTurnParams{qtCounterClockwise},
         TTurnParams{qtCounterClockwise}},
        {"rotate180", "Rotate 180\u00b0", ukWholeImage, true, TTurnParams{qtHalf}, TTurnParams{qtHalf}},
        {"resize", "Image size", ukWholeImage, true, TResizeParams{}, TResizeParams{9, 14, 0, ipBicubic}},
        {"canvassize", "Canvas size", ukWholeImage, true, TCanvasSizeParams{}, TCanvasSizeParams{21, 8, 2, 0xFF336699}},
        {"rotate", "Rotate free", ukWholeImage, true, TRotateParams{}, TRotateParams{17, 0xFF336699, true, ipBicubic}},
        {"crop", "Crop", ukWholeImage, true, TCropParams{}, TCropParams{}},
        {"disablealpha", "Disable alpha channel", ukWholeImage, true, TDisableAlphaParams{}, TDisableAlphaParams{}},
        // Tools
        {"tonemap", "Tone mapping", ukToneMapping, false, TToneMapParams{}, TToneMapParams{}},
        {"rtouch", "R-Touch", ukTool, false, TRadialRetouchParams{}, SampleRadialRetouch()},
        // The batch's resolution command, which has no menu entry of its own
        {"setresolution", "Resolution", ukResolution, false, TResolutionParams{}, TResolutionParams{300, false}},
    }};
    return table;
}

// The document's alpha flag in the record; a background whose own alpha
// counts and is not opaque switches the document's alpha on once the
// operation ran (also when it had nothing to do: the document then saves
// the alpha the background asked for).
template <class R> bool ApplyWithBackground(TImageDocument &document, const TRect &area, R params)
{
    // The record's own AlphaEnabled is always replaced by the document's, so whatever the caller
    // put there has no effect.
    params.AlphaEnabled = document.AlphaEnabled;
    if (!Apply(document.Image, area, params))
        return false;
    // The top byte of Background is read as its alpha. For example, 0xFF336699 gives 255 and
    // leaves the flag alone, while 0x80336699 gives 128 and switches the document's alpha on.
    if (params.UseColourAlpha && (params.Background >> 24) != 255)
        document.AlphaEnabled = true;
    return true;
}

} // namespace

std::span<const TOperation> Operations()
{
    // The span refers to the static array, so it stays valid for the whole run.
    return Table();
}

const TOperation *FindOperation(std::string_view id)
{
    // An exact, letter-case-sensitive comparison; the first matching row wins.
    for (const TOperation &op : Table())
        if (id == op.Id)
            return &op;
    return nullptr;
}

bool Apply(TImageDocument &document, const TRect &area, const TDisableAlphaParams &params)
{
    if (!Apply(document.Image, area, params))
        return false;
    // The alpha flag is cleared only after the image operation has succeeded.
    document.AlphaEnabled = false;
    return true;
}

bool Apply(TImageDocument &document, const TRect &area, const TResolutionParams &params)
{
    (void)area;
    // The area plays no part here; only the document's resolution changes.
    document.Resolution = ResolutionPpi(params);
    return true;
}

bool Apply(TImageDocument &document, const TRect &area, const TResizeParams &params)
{
    if (!Apply(document.Image, area, params))
        return false;
    // The resolution comes from the clamped copy, so an out-of-range value is stored as its
    // clamped value. For example, PpiThousandths 300000 gives 300.0; 0 or less leaves the
    // resolution unchanged.
    const TResizeParams p = ClampToRanges(params);
    if (p.PpiThousandths > 0)
        document.Resolution = float(p.PpiThousandths / 1000.0);
    return true;
}

bool Apply(TImageDocument &document, const TRect &area, const TCanvasSizeParams &params)
{
    return ApplyWithBackground(document, area, params);
}

bool Apply(TImageDocument &document, const TRect &area, const TRotateParams &params)
{
    return ApplyWithBackground(document, area, params);
}

bool RunOperation(const TOperation &op, TImageDocument &document, const TRect &area, const TOpRecord &record)
{
    // Compares variant alternatives, so a TBlurParams record given to the gaussianblur row fails
    // here with a message instead of running.
    if (record.index() != op.Default.index())
        return Fail(std::string("a record of another operation was given to \"") + op.Caption + "\"");
    // The generic lambda resolves to the document overload of the record's type: one of the five
    // dedicated overloads where it exists, otherwise the template that works on document.Image
    // only.
    return std::visit([&](const auto &r) { return Apply(document, area, r); }, record);
}

bool RunOperation(const TOperation &op, THdrImage &image, const TRect &area, const TOpRecord &record)
{
    if (record.index() != op.Default.index())
        return Fail(std::string("a record of another operation was given to \"") + op.Caption + "\"");
    // This form reaches only the image, so document state such as the alpha flag and the
    // resolution is left as it is.
    return std::visit([&](const auto &r) { return Apply(image, area, r); }, record);
}

bool CanApply(const TOpRecord &record)
{
    // Dispatches to the CanApply overload of whichever record type the variant holds.
    return std::visit([](const auto &r) { return CanApply(r); }, record);
}
