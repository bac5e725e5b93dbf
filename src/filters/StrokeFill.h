// "Stroke and fill" and the selection fill it is built on.
//
// Stroke and fill fills the selection with a colour at an opacity and/or
// draws its outline with a pen of a colour, width and dash style — fill
// first. Without a selection, or with an inverted one, the outline is the
// image's own border, kept inside the image.
//
// The selection fill paints a colour (0 erases: alpha becomes 0) over the
// selected pixels: a visible selection that is not a plain rectangle
// through its coverage mask (inverted with invert), a plain rectangle or
// no selection over the selection rectangle.
//
// Stroke and fill keeps the operation form of image/HdrOps.h, with the
// selection it follows as a fourth argument: without stroke and fill
// (CanApply false) or on an empty image nothing happens. The pixels are
// composited with the colour-over-pixel blend, so alpha is built up.
#pragma once

#include "filters/DrawEngine.h"
#include "image/HdrOps.h"

// The selection as these operations see it.
struct TSelectionOutline {
    bool Shown = false;    // a selection is shown
    TShapeData Shape;      // its kind and, for a lasso, its points
    TRect Box = EmptyRect; // its box in image pixels
    bool Inverted = false;
};

// A visible selection that is inverted or not a plain rectangle: the
// result must follow its mask.
bool HasSelection(const TSelectionOutline &sel);
// The box within the image, or the whole image without a shown selection
// or with an inverted one.
TRect SelectionRect(const TSelectionOutline &sel, const THdrImage &image);

// A pen: colour (alpha in the top byte), dash style 0..4, width, antialias.
struct TStrokeRecord {
    TColor32 Color = 0xFF000000u;
    int Style = psSolid;
    int Width = 1;
    bool Antialias = false;
};
// Width 1 draws one-pixel antialiased splats; wider pens the round pen
// (antialias on) or the square one.
void SetPenFromStroke(const TStrokeRecord &stroke);

// Colour 0 erases (alpha 0, colours kept). The drawn shape and the mask
// are those of the selection's own mask (paint/Selection).
void FillSelection(THdrImage &image, const TSelectionOutline &sel, bool invert, TColor32 color);

// The dialog's values; the defaults are its controls at creation.
struct TStrokeFillParams {
    bool Stroke = true;
    TColor32 StrokeColor = 0x000000; // alpha ignored: drawn opaque
    int Width = 1;                   // 1..30
    int Style = psSolid;             // 0..4
    bool Fill = true;
    TColor32 FillColor = 0xFFFFFF; // alpha ignored
    int Alpha = 100;               // fill opacity, percent (the dialog offers 10..100)

    static constexpr auto Fields();
};
inline constexpr int MaxStrokeWidth = 30;

constexpr auto TStrokeFillParams::Fields()
{
    using P = TStrokeFillParams;
    return std::tuple{Field("Width", &P::Width, 1, MaxStrokeWidth),
                      Field("Style", &P::Style, int(psSolid), int(psDashDotDot)), Field("Alpha", &P::Alpha, 0, 100)};
}

// Stroke or fill is on.
bool CanApply(const TStrokeFillParams &params);
// What the operation may change: the selection rectangle grown by the pen
// width, cut to the image.
TRect StrokeFillArea(const TStrokeFillParams &params, const TSelectionOutline &sel, const THdrImage &image);
// Draws within area (WholeRect for all the operation reaches).
bool Apply(THdrImage &image, const TRect &area, const TStrokeFillParams &params, const TSelectionOutline &sel);
