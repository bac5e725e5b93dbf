// Parameter records of the dialogs that size or turn the whole image
// ("New", "Canvas size", "Image size", "Rotate free"), their "Apply" and
// "Can apply", and the state of their size fields.
//
// The size fields keep pixels and the resolution (thousandths of pixels per
// inch) and only display them in the chosen unit; pixel sizes converted
// from a unit are limited to 1..65535. Apply functions report a refusal by
// returning false with a message in the record's Error; the image is then
// restored from the saved copy where the operation had already cleared it.
#pragma once

#include "image/HdrImg.h"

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

// The button's colour at full opacity, made transparent when the document
// has an alpha channel.
TPixelHdr DialogBackground(TColor32 colour, bool alphaEnabled);

struct TNewImageParams {
    int Width = 800, Height = 600;
    int32_t PpiThousandths = 96000;
    bool AlphaTransparency = true;
    std::string Error;
};

// White, transparent when "Alpha transparency" is checked.
TPixelHdr NewImageFill(const TNewImageParams &params);
bool CanApplyNewImage(const TNewImageParams &params);
// Sizes the image and fills it; the command makes the document of it.
bool ApplyNewImage(TNewImageParams &params, THdrImage &image);

struct TCanvasSizeParams {
    int Width = 0, Height = 0;
    int Anchor = 4;
    TColor32 Background = WhiteColor;
    bool AlphaEnabled = false;
    std::string Error;
};

bool CanApplyCanvasSize(const TCanvasSizeParams &params, const THdrImage &image);
bool ApplyCanvasSize(TCanvasSizeParams &params, const THdrImage &saved, THdrImage &image);

struct TResizeParams {
    int Width = 0, Height = 0;
    int32_t PpiThousandths = 96000;
    // Index of the "Interpolation" list: 0 "<Automatic>", then filters 0..8.
    int Interpolation = 0;
    std::string Error;
};

bool CanApplyResize(const TResizeParams &params, const THdrImage &image, int32_t imagePpiThousandths);
// Resizes when the size changed; the command then sets the resolution.
bool ApplyResize(TResizeParams &params, const THdrImage &saved, THdrImage &image);

struct TRotateParams {
    float Angle = 0;
    TColor32 Background = WhiteColor;
    bool AdjustSize = true;
    // Index of the "Interpolation" list, 0 "Nearest" .. 8 "Lanczos".
    int Interpolation = 3;
    bool AlphaEnabled = false;
    std::string Error;
};

bool CanApplyRotate(const TRotateParams &params);
bool ApplyRotate(TRotateParams &params, const THdrImage &saved, THdrImage &image);
// The dialog's thumbnail: the image fitted into 1.69 times the preview
// size, then turned with the nearest pixel.
bool RotatePreview(const THdrImage &image, int previewWidth, int previewHeight, const TRotateParams &params,
                   THdrImage &thumbnail);
