#include "filters/GeometryParams.h"

#include "filters/HdrGeometry.h"
#include "filters/HdrResize.h"
#include "filters/HdrRotate.h"

#include <charconv>
#include <cmath>
#include <new>

namespace {

constexpr double CmPerInch = 2.54;
const char *const SizeOutOfRange = "The new size must be between 1 and 65535 pixels.";
const char *const NotEnoughMemory = "Not enough memory for this operation.";

// A byte count as "%.2f %s" with the largest unit that keeps it at least 1
// (bytes, Kb, Mb, Gb); counts below 1024 are whole bytes.
std::string MemoryText(int64_t bytes)
{
    if (bytes < 2)
        return std::to_string(bytes) + " byte";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    double value;
    const char *unit;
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
    if (!(value >= 1))
        return 1; // also NaN
    if (value >= MaxImageSide)
        return MaxImageSide;
    return RoundEven(value);
}

void RestoreAfterFailure(const THdrImage &saved, THdrImage &image, std::string &error, const char *message)
{
    error = message;
    try {
        if (&saved != &image)
            image.Assign(&saved);
    } catch (const std::bad_alloc &) {
        // The document stays as the operation left it; the caller's undo
        // step still holds the image.
    }
}

} // namespace

std::string SizeInPixelsText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height) + "  [" +
           MemoryText(int64_t(width) * int64_t(height) * 16) + "]";
}

int PixelsFromUnit(double value, TSizeUnit unit, double ppi, int reference)
{
    switch (unit) {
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
    return ResolutionUnit == TResolutionUnit::PixelsPerCm ? Ppi() / CmPerInch : Ppi();
}

void TSizeFields::EditResolution(double value)
{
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
    f.Ratio = height > 0 ? float(width) / float(height) : 1.0f;
    return f;
}

TPixelHdr DialogBackground(TColor32 colour, bool alphaEnabled)
{
    TPixelHdr p = PixelFromColor(colour | 0xFF000000u);
    if (alphaEnabled)
        p.Alpha = 0;
    return p;
}

TPixelHdr NewImageFill(const TNewImageParams &params)
{
    return params.AlphaTransparency ? TPixelHdr{1, 1, 1, 0} : WhitePixel;
}

bool CanApplyNewImage(const TNewImageParams &params)
{
    return IsValidImageSize(params.Width, params.Height);
}

bool ApplyNewImage(TNewImageParams &params, THdrImage &image)
{
    params.Error.clear();
    if (!IsValidImageSize(params.Width, params.Height)) {
        params.Error = SizeOutOfRange;
        return false;
    }
    try {
        image.SetSizeFill(params.Width, params.Height, NewImageFill(params));
    } catch (const std::bad_alloc &) {
        params.Error = NotEnoughMemory;
        return false;
    }
    return true;
}

bool CanApplyCanvasSize(const TCanvasSizeParams &params, const THdrImage &image)
{
    return params.Width != image.Width() || params.Height != image.Height();
}

bool ApplyCanvasSize(TCanvasSizeParams &params, const THdrImage &saved, THdrImage &image)
{
    params.Error.clear();
    if (params.Width == 0 || params.Height == 0)
        return true;
    if (!IsValidImageSize(params.Width, params.Height)) {
        params.Error = SizeOutOfRange;
        return false;
    }
    const TPixelHdr background = DialogBackground(params.Background, params.AlphaEnabled);
    if (!CanvasSize(saved, image, params.Width, params.Height, background, params.Anchor)) {
        RestoreAfterFailure(saved, image, params.Error, NotEnoughMemory);
        return false;
    }
    return true;
}

bool CanApplyResize(const TResizeParams &params, const THdrImage &image, int32_t imagePpiThousandths)
{
    return params.Width != image.Width() || params.Height != image.Height() ||
           params.PpiThousandths != imagePpiThousandths;
}

bool ApplyResize(TResizeParams &params, const THdrImage &saved, THdrImage &image)
{
    params.Error.clear();
    if (params.Width == saved.Width() && params.Height == saved.Height())
        return true;
    if (!IsValidImageSize(params.Width, params.Height)) {
        params.Error = SizeOutOfRange;
        return false;
    }
    int filter = params.Interpolation - 1; // "<Automatic>" becomes -1
    if (filter >= ResizeFilterCount)
        filter = -1;
    if (!ResizeTo(saved, image, params.Width, params.Height, filter, 0)) {
        RestoreAfterFailure(saved, image, params.Error, NotEnoughMemory);
        return false;
    }
    return true;
}

bool CanApplyRotate(const TRotateParams &params)
{
    return params.Angle != 0 && std::isfinite(params.Angle);
}

bool ApplyRotate(TRotateParams &params, const THdrImage &saved, THdrImage &image)
{
    params.Error.clear();
    if (!CanApplyRotate(params))
        return true;
    const TPixelHdr background = DialogBackground(params.Background, params.AlphaEnabled);
    int width = 0, height = 0;
    RotatedSize(saved.Width(), saved.Height(), params.Angle, params.AdjustSize, background, width, height);
    if (!saved.IsEmpty() && !IsValidImageSize(width, height)) {
        params.Error = SizeOutOfRange;
        return false;
    }
    if (!RotateTo(saved, image, params.Angle, params.AdjustSize, background, params.Interpolation + 1)) {
        RestoreAfterFailure(saved, image, params.Error, NotEnoughMemory);
        return false;
    }
    return true;
}

bool RotatePreview(const THdrImage &image, int previewWidth, int previewHeight, const TRotateParams &params,
                   THdrImage &thumbnail)
{
    if (image.IsEmpty() || previewWidth <= 0 || previewHeight <= 0)
        return true;
    int width = image.Width(), height = image.Height();
    FitSize(width, height, RoundEven(1.69 * previewWidth), RoundEven(1.69 * previewHeight), true);
    if (!StretchTo(image, thumbnail, width, height, 0))
        return false;
    const TPixelHdr background = DialogBackground(params.Background, params.AlphaEnabled);
    return RotateInPlace(thumbnail, params.Angle, params.AdjustSize, background, 1);
}
