/*
 * Converts the sizing dialogs' field values between pixels and display units, and carries out the
 * geometry operations on an image in place. TSizeFields keeps pixels and thousandths of pixels per
 * inch: each Edit call turns a typed value into clamped pixels and, when the ratio is preserved,
 * derives the other side, while each Displayed call converts back for display. Almost every Apply
 * hands its record to ApplyChecked with a lambda that runs the in-place call. "New" instead checks
 * the size first and runs under GuardedRun. Canvas size and free rotation build their background
 * through BackgroundPixel. RotatePreview shrinks the image to a thumbnail before turning it.
 */
#include "filters/GeometryParams.h"

#include "filters/HdrGeometry.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"

#include <charconv>
#include <cmath>
#include <new>

namespace {

constexpr double CmPerInch = 2.54;

// A byte count as "%.2f %s" with the largest unit that keeps it at least 1
// (bytes, Kb, Mb, Gb); counts below 1024 are whole bytes.
std::string MemoryText(int64_t bytes)
{
    // Counts below 2 use the singular, negative counts included.
    if (bytes < 2)
        return std::to_string(bytes) + " byte";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    double value;
    const char *unit;
    // For example, 1536 gives "1.50 Kb".
    if (bytes < 1048576) {
        value = double(bytes) / 1024.0;
        unit = "Kb";
    } else if (bytes < 1073741824) {
        value = double(bytes) / 1048576.0;
        unit = "Mb";
    } else {
        value = double(bytes) / 1073741824.0;
        unit = "Gb";
    }
    // to_chars ignores the C locale, which may use a decimal comma.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2).ptr;
    return std::string(buffer, end) + " " + unit;
}

int ClampedPixels(double value)
{
    // Below 1 or NaN gives 1, and MaxImageSide and above give MaxImageSide; otherwise the value
    // rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
    if (!(value >= 1))
        return 1; // also NaN
    if (value >= MaxImageSide)
        return MaxImageSide;
    return RoundEven(value);
}

} // namespace

std::string SizeInPixelsText(int width, int height)
{
    // Sixteen bytes per pixel, multiplied in 64 bits: 800 x 600 gives "800 x 600  [7.32 Mb]".
    return std::to_string(width) + " x " + std::to_string(height) + "  [" +
           MemoryText(int64_t(width) * int64_t(height) * 16) + "]";
}

int PixelsFromUnit(double value, TSizeUnit unit, double ppi, int reference)
{
    switch (unit) {
    // 50 % of a reference of 800 gives 400; 2.54 cm at 96 ppi gives 96.
    case TSizeUnit::Percent: return ClampedPixels(reference * value / 100.0);
    case TSizeUnit::Cm: return ClampedPixels(ppi * value / CmPerInch);
    case TSizeUnit::Inches: return ClampedPixels(ppi * value);
    case TSizeUnit::Pixels: break;
    }
    return ClampedPixels(value);
}

double UnitFromPixels(int pixels, TSizeUnit unit, double ppi, int reference)
{
    switch (unit) {
    // A non-positive reference or resolution shows 0 instead of dividing.
    case TSizeUnit::Percent: return reference > 0 ? pixels * 100.0 / reference : 0;
    case TSizeUnit::Cm: return ppi > 0 ? pixels / ppi * CmPerInch : 0;
    case TSizeUnit::Inches: return ppi > 0 ? pixels / ppi : 0;
    case TSizeUnit::Pixels: break;
    }
    return pixels;
}

int UnitDecimals(TSizeUnit unit)
{
    return unit == TSizeUnit::Pixels ? 0 : 2;
}

int32_t PpiToThousandths(double ppi)
{
    // Non-positive and NaN give 0; the cap of a million ppi keeps the product within int32; 96 ppi
    // gives 96000.
    if (!(ppi > 0))
        return 0;
    return RoundEven(std::min(ppi, 1e6) * 1000.0);
}

double TSizeFields::DisplayedWidth() const
{
    return UnitFromPixels(Width, Unit, Ppi(), ImageWidth);
}

double TSizeFields::DisplayedHeight() const
{
    return UnitFromPixels(Height, Unit, Ppi(), ImageHeight);
}

void TSizeFields::EditWidth(double value)
{
    Width = PixelsFromUnit(value, Unit, Ppi(), ImageWidth);
    if (PreserveRatio && Ratio > 0)
        Height = ClampedPixels(float(Width) / Ratio);
}

void TSizeFields::EditHeight(double value)
{
    Height = PixelsFromUnit(value, Unit, Ppi(), ImageHeight);
    if (PreserveRatio && Ratio > 0)
        Width = ClampedPixels(float(Height) * Ratio);
}

double TSizeFields::DisplayedResolution() const
{
    // Per-centimetre display divides by 2.54: 96 ppi shows as about 37.80.
    return ResolutionUnit == TResolutionUnit::PixelsPerCm ? Ppi() / CmPerInch : Ppi();
}

void TSizeFields::EditResolution(double value)
{
    // The value is always stored per inch, whatever the displayed unit.
    PpiThousandths = PpiToThousandths(ResolutionUnit == TResolutionUnit::PixelsPerCm ? value * CmPerInch : value);
}

void TSizeFields::ResetToImage()
{
    Width = ImageWidth;
    Height = ImageHeight;
    PpiThousandths = ImagePpiThousandths;
}

TSizeFields NewImageFields()
{
    return TSizeFields{};
}

TSizeFields ImageSizeFields(int width, int height, double ppi, bool preserveRatio)
{
    TSizeFields f;
    f.Width = f.ImageWidth = width;
    f.Height = f.ImageHeight = height;
    f.PpiThousandths = f.ImagePpiThousandths = PpiToThousandths(ppi);
    f.PreserveRatio = preserveRatio;
    // A zero height leaves a ratio of 1.
    f.Ratio = height > 0 ? float(width) / float(height) : 1.0f;
    return f;
}

TPixelHdr BackgroundPixel(TColor32 colour, bool alphaEnabled, bool useColourAlpha)
{
    // An enabled alpha channel keeps red, green and blue with alpha 0; otherwise alpha is forced
    // to 255 unless the colour's own alpha is wanted.
    if (alphaEnabled)
        return PixelFromColor(colour & 0x00FFFFFFu);
    return PixelFromColor(useColourAlpha ? colour : colour | 0xFF000000u);
}

bool Apply(THdrImage &image, const TRect &area, const TFlipParams &params)
{
    return ApplyChecked(params, [&](const TFlipParams &p) {
        // Flips work on the area only; turns, alpha and the size changes ignore it.
        if (p.Horizontal)
            FlipHorizontal(image, area);
        else
            FlipVertical(image, area);
    });
}

bool Apply(THdrImage &image, const TRect &area, const TTurnParams &params)
{
    (void)area;
    return ApplyChecked(params, [&](const TTurnParams &p) {
        switch (p.Turn) {
        // The 90-degree turns pass the image as both source and destination.
        case qtHalf: Rotate180(image, WholeRect); return true;
        case qtCounterClockwise: return Rotate90Ccw(image, image);
        default: return Rotate90Cw(image, image);
        }
    });
}

bool Apply(THdrImage &image, const TRect &area, const TCropParams &params)
{
    return ApplyChecked(params, [&](const TCropParams &) { return CropInPlace(image, area); });
}

bool Apply(THdrImage &image, const TRect &area, const TDisableAlphaParams &params)
{
    (void)area;
    return ApplyChecked(params, [&](const TDisableAlphaParams &) { image.SetOpaque(); });
}

TPixelHdr NewImageFill(const TNewImageParams &params)
{
    return params.AlphaTransparency ? TPixelHdr{1, 1, 1, 0} : WhitePixel;
}

bool CanApply(const TNewImageParams &params)
{
    return IsValidImageSize(params.Width, params.Height);
}

bool Apply(THdrImage &image, const TRect &area, const TNewImageParams &params)
{
    (void)area;
    // An invalid size fails before the image is touched.
    if (!CanApply(params))
        return Fail(SizeOutOfRange);
    return GuardedRun([&] {
        image.SetSizeFill(params.Width, params.Height, NewImageFill(params));
        return true;
    });
}

bool CanApplyCanvasSize(const TCanvasSizeParams &params, const THdrImage &image)
{
    return params.Width != image.Width() || params.Height != image.Height();
}

bool Apply(THdrImage &image, const TRect &area, const TCanvasSizeParams &params)
{
    (void)area;
    return ApplyChecked(params, [&](const TCanvasSizeParams &p) {
        return CanvasSizeInPlace(image, p.Width, p.Height,
                                 BackgroundPixel(p.Background, p.AlphaEnabled, p.UseColourAlpha), p.Anchor);
    });
}

bool CanApplyResize(const TResizeParams &params, const THdrImage &image, int32_t imagePpiThousandths)
{
    // The resolution counts as a change only when the record names one (nonzero) that differs from
    // the image's.
    return params.Width != image.Width() || params.Height != image.Height() ||
           (params.PpiThousandths != 0 && params.PpiThousandths != imagePpiThousandths);
}

bool Apply(THdrImage &image, const TRect &area, const TResizeParams &params)
{
    (void)area;
    return ApplyChecked(
        params, [&](const TResizeParams &p) { return ResizeInPlace(image, p.Width, p.Height, p.Interpolation, 0); });
}

float ResolutionPpi(const TResolutionParams &params)
{
    const TResolutionParams p = ClampToRanges(params);
    // Clamped first to 10..2000; 40 per centimetre gives 101.6 ppi.
    return p.PerCm ? float(p.Resolution * 2.54) : p.Resolution;
}

bool Apply(THdrImage &image, const TRect &area, const TResolutionParams &params)
{
    (void)image;
    (void)area;
    (void)params;
    return true;
}

bool CanApply(const TRotateParams &params)
{
    return params.Angle != 0 && std::isfinite(params.Angle);
}

bool Apply(THdrImage &image, const TRect &area, const TRotateParams &params)
{
    (void)area;
    return ApplyChecked(params, [&](const TRotateParams &p) {
        return RotateInPlace(image, p.Angle, p.AdjustSize,
                             BackgroundPixel(p.Background, p.AlphaEnabled, p.UseColourAlpha), p.Interpolation);
    });
}

bool RotatePreview(const THdrImage &image, int previewWidth, int previewHeight, const TRotateParams &params,
                   THdrImage &thumbnail)
{
    // An empty image or preview size leaves the thumbnail untouched and reports success.
    if (image.IsEmpty() || previewWidth <= 0 || previewHeight <= 0)
        return true;
    int width = image.Width(), height = image.Height();
    // Fitted into 1.69 times the preview: a 200 x 150 preview gives at most 338 x 254.
    FitSize(width, height, RoundEven(1.69 * previewWidth), RoundEven(1.69 * previewHeight), true);
    if (!StretchTo(image, thumbnail, width, height, 0))
        return false;
    // The preview calls RotateInPlace directly rather than through ApplyChecked, so it clamps the
    // record itself; it always uses nearest-pixel interpolation.
    const TRotateParams p = ClampToRanges(params);
    return RotateInPlace(thumbnail, p.Angle, p.AdjustSize,
                         BackgroundPixel(p.Background, p.AlphaEnabled, p.UseColourAlpha), ipNearest);
}
