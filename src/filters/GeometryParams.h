// The geometry operations in the operation form (HdrOps.h): flips, turns,
// crop, alpha, canvas size, image size and free rotation; "New"; and the
// state of the sizing dialogs' size fields.
//
// The size fields keep pixels and the resolution (thousandths of pixels per
// inch) and only display them in the chosen unit; pixel sizes converted
// from a unit are limited to 1..65535. Sizes in records are not limited:
// one outside 1..65535 fails with SizeOutOfRange. Every operation here
// works in place and leaves the image as it was when it fails.
#pragma once

#include "image/HdrOps.h"

#include <cstdint>
#include <string>

enum class TSizeUnit { Pixels, Percent, Cm, Inches };
enum class TResolutionUnit { PixelsPerInch, PixelsPerCm };

inline constexpr TColor32 WhiteColor = 0xFFFFFFFF;

// "%d x %d  [%s]" with the width, the height and their memory size text.
std::string SizeInPixelsText(int width, int height);

// Pixels of a value shown in the unit ("%" relative to `reference`) and the
// value shown for a pixel count.
int PixelsFromUnit(double value, TSizeUnit unit, double ppi, int reference);
double UnitFromPixels(int pixels, TSizeUnit unit, double ppi, int reference);
// Decimals of the size fields: 0 for pixels, 2 for the other units.
int UnitDecimals(TSizeUnit unit);
int32_t PpiToThousandths(double ppi);

// The width, height and resolution fields shared by the sizing dialogs.
struct TSizeFields {
    int Width = 800, Height = 600;
    int32_t PpiThousandths = 96000;
    TSizeUnit Unit = TSizeUnit::Pixels;
    TResolutionUnit ResolutionUnit = TResolutionUnit::PixelsPerInch;
    // The image being sized: reference of "%", of the ratio and of a reset.
    int ImageWidth = 0, ImageHeight = 0;
    int32_t ImagePpiThousandths = 96000;
    bool PreserveRatio = false;
    float Ratio = 1;

    double Ppi() const { return PpiThousandths / 1000.0; }
    double DisplayedWidth() const;
    double DisplayedHeight() const;
    // Edits in the current unit; with PreserveRatio the other side follows.
    void EditWidth(double value);
    void EditHeight(double value);
    double DisplayedResolution() const;
    void EditResolution(double value);
    // Back to the image's size and resolution ("Preserve ratio" checked again).
    void ResetToImage();
    std::string SizeText() const { return SizeInPixelsText(Width, Height); }
};

// Fields of "New": 800 x 600 at 96 ppi.
TSizeFields NewImageFields();
// Fields of "Canvas size" and "Image size" for an image and its resolution.
TSizeFields ImageSizeFields(int width, int height, double ppi, bool preserveRatio);

// The background pixel of canvas size and free rotation: transparent
// (alpha 0) when the document's alpha channel is enabled, else the colour
// at full opacity, or with its own alpha when useColourAlpha (the batch's
// colours carry one; the dialogs' colour buttons do not).
TPixelHdr BackgroundPixel(TColor32 colour, bool alphaEnabled, bool useColourAlpha);
// The dialogs' background: the button's colour at full opacity, made
// transparent when the document has an alpha channel.
inline TPixelHdr DialogBackground(TColor32 colour, bool alphaEnabled)
{
    return BackgroundPixel(colour, alphaEnabled, false);
}

// "Flip horizontal" (left-right mirror of the area) or "Flip vertcal"
// (top-bottom).
struct TFlipParams {
    static constexpr bool AlwaysApplies = true;
    bool Horizontal = true;
};
bool Apply(THdrImage &image, const TRect &area, const TFlipParams &params);

// "Rotate 90° cw", "Rotate 90° ccw", "Rotate 180°" of the whole image.
enum TQuarterTurn : int { qtClockwise = 0, qtCounterClockwise = 1, qtHalf = 2 };
struct TTurnParams {
    static constexpr bool AlwaysApplies = true;
    TQuarterTurn Turn = qtClockwise;

    static constexpr auto Fields() { return std::tuple{Field("Turn", &TTurnParams::Turn, qtClockwise, qtHalf)}; }
};
bool Apply(THdrImage &image, const TRect &area, const TTurnParams &params);

// "Crop": the image becomes its clipped area.
struct TCropParams {
    static constexpr bool AlwaysApplies = true;
};
bool Apply(THdrImage &image, const TRect &area, const TCropParams &params);

// "Disable alpha channel": every alpha becomes 1 (the document's alpha
// flag is the operation table's business).
struct TDisableAlphaParams {
    static constexpr bool AlwaysApplies = true;
};
bool Apply(THdrImage &image, const TRect &area, const TDisableAlphaParams &params);

// "New": the image becomes Width x Height of white, transparent with
// AlphaTransparency; the command makes a document of it.
struct TNewImageParams {
    int Width = 800, Height = 600;
    int32_t PpiThousandths = 96000;
    bool AlphaTransparency = true;
};
TPixelHdr NewImageFill(const TNewImageParams &params);
bool CanApply(const TNewImageParams &params);
bool Apply(THdrImage &image, const TRect &area, const TNewImageParams &params);

// "Canvas size" and the batch's "canvassize": a Width x Height canvas of the
// background with the image placed by the anchor (AlignRect 0..8); growing
// pads, shrinking crops. A width or height of 0 does nothing.
struct TCanvasSizeParams {
    int Width = 0, Height = 0;
    int Anchor = 4;
    TColor32 Background = WhiteColor;
    bool AlphaEnabled = false;   // the document's alpha channel is enabled
    bool UseColourAlpha = false; // see BackgroundPixel

    static constexpr auto Fields() { return std::tuple{Field("Anchor", &TCanvasSizeParams::Anchor, 0, 8)}; }
};
// For a dialog: the size differs from the image's.
bool CanApplyCanvasSize(const TCanvasSizeParams &params, const THdrImage &image);
inline bool CanApply(const TCanvasSizeParams &params)
{
    return params.Width != 0 && params.Height != 0;
}
bool Apply(THdrImage &image, const TRect &area, const TCanvasSizeParams &params);

// "Image size", "resize" and "fit": the image resampled to Width x Height
// (an unchanged size does nothing). PpiThousandths is the resolution the
// document takes (0: it keeps its own).
struct TResizeParams {
    int Width = 0, Height = 0;
    int32_t PpiThousandths = 0;
    TInterpolation Interpolation = ipAutomatic;

    static constexpr auto Fields()
    {
        return std::tuple{Field("PpiThousandths", &TResizeParams::PpiThousandths, 0, 2000000),
                          Field("Interpolation", &TResizeParams::Interpolation, ipAutomatic, ipLanczos)};
    }
};
// The "Interpolation" list of "Image size": "<Automatic>" first, then the
// nine filters. The list index is what the settings file stores.
inline TInterpolation ResizeInterpolationOfIndex(int index)
{
    return index >= 1 && index <= InterpolationCount ? TInterpolation(index - 1) : ipAutomatic;
}
inline int ResizeIndexOfInterpolation(TInterpolation filter)
{
    return int(filter) + 1;
}
// For a dialog: the size or the resolution differs from the image's.
bool CanApplyResize(const TResizeParams &params, const THdrImage &image, int32_t imagePpiThousandths);
inline bool CanApply(const TResizeParams &params)
{
    return params.Width != 0 && params.Height != 0;
}
bool Apply(THdrImage &image, const TRect &area, const TResizeParams &params);

// The batch's "setresolution": a resolution in pixels per inch, or per
// centimetre with PerCm; it changes the document, not the image.
struct TResolutionParams {
    static constexpr bool AlwaysApplies = true;
    float Resolution = 96;
    bool PerCm = false;

    static constexpr auto Fields()
    {
        return std::tuple{Field("Resolution", &TResolutionParams::Resolution, 10.0f, 2000.0f)};
    }
};
// Pixels per inch of the record, brought into its range.
float ResolutionPpi(const TResolutionParams &params);
// Nothing happens to the image.
bool Apply(THdrImage &image, const TRect &area, const TResolutionParams &params);

// "Rotate free" and the batch's "rotate": angle in degrees, clockwise.
struct TRotateParams {
    float Angle = 0;
    TColor32 Background = WhiteColor;
    bool AdjustSize = true;
    TInterpolation Interpolation = ipBell;
    bool AlphaEnabled = false;   // the document's alpha channel is enabled
    bool UseColourAlpha = false; // see BackgroundPixel

    static constexpr auto Fields()
    {
        return std::tuple{Field("Angle", &TRotateParams::Angle, -359.0f, 359.0f),
                          Field("Interpolation", &TRotateParams::Interpolation, ipNearest, ipLanczos)};
    }
};
// A finite angle other than 0.
bool CanApply(const TRotateParams &params);
bool Apply(THdrImage &image, const TRect &area, const TRotateParams &params);
// The dialog's thumbnail: the image fitted into 1.69 times the preview
// size, then turned with the nearest pixel.
bool RotatePreview(const THdrImage &image, int previewWidth, int previewHeight, const TRotateParams &params,
                   THdrImage &thumbnail);
