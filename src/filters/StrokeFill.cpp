/*
 * Fills and strokes the selection on an HDR image. Apply cuts the requested area to the image,
 * then fills through FillSelectionIn before stroking through StrokeSelection, so the outline lands
 * on top of the fill. FillSelectionIn takes the cheapest path that fits. With no mask to follow,
 * it blends a rectangle. When the shape itself is what gets painted, it draws a smooth even-odd
 * polygon. Otherwise it goes through a placed coverage mask. Both drawing paths call BeginDraw
 * with the image and clip before any pen setting or drawing, and EndDraw after.
 */
#include "filters/StrokeFill.h"

#include "image/HdrAlpha.h"
#include "image/HdrOps.h"
#include "image/PolyDraw.h"
#include "paint/Selection.h"

#include <algorithm>

namespace {

// Turns a half-open rectangle into float corners with inclusive right and bottom: {0, 0, 10, 5}
// gives {0, 0, 9, 4}.
TRectF InclusiveF(const TRect &r)
{
    return {float(r.Left), float(r.Top), float(r.Right - 1), float(r.Bottom - 1)};
}

void FillSelectionIn(THdrImage &image, const TSelectionOutline &sel, bool invert, TColor32 color, const TRect &clip)
{
    // The work is limited to the selection rectangle within clip; an empty result means there is
    // nothing to paint.
    TRect area = IntersectRects(SelectionRect(sel, image), clip);
    if (image.IsEmpty() || RectIsEmpty(area))
        return;
    // With no mask to follow, the whole rectangle is painted; colour 0 clears alpha instead of
    // blending.
    if (!HasSelection(sel)) {
        if (color != 0)
            FillRectBlend(PixelFromColor(color), &image, area, 1);
        else
            ForEachPixel(image, area, [](TPixelHdr &p) { p.Alpha = 0; });
        return;
    }
    // When the wanted side matches the selection's own inversion, the shape is painted directly
    // without building a mask; erasing and the opposite side go through the mask.
    if (color != 0 && sel.Inverted == invert) {
        if (sel.Shape.Kind == skRectangle) {
            FillRectBlend(PixelFromColor(color), &image, IntersectRects(sel.Box, clip), 1);
            return;
        }
        BeginDraw(image, clip);
        FillPolygonSmooth(SelectionVertices(sel.Shape, sel.Box), frEvenOdd, color);
        EndDraw();
        return;
    }
    // The mask covers only area and is placed at Origin in image pixels; the selection's inversion
    // and invert both decide which side it covers.
    const TPlacedMask mask = ShapeMask(sel.Shape, sel.Box, sel.Inverted, {image.Width(), image.Height()}, invert, area);
    if (mask.IsEmpty())
        return;
    if (color != 0)
        PaintThroughMask(mask.Mask, image, mask.Origin.X, mask.Origin.Y, color);
    else
        EraseThroughMask(mask.Mask, image, mask.Origin.X, mask.Origin.Y);
}

// The outline of the selection (or the image's border) with the record's
// pen, drawn within clip.
void StrokeSelection(THdrImage &image, const TRect &clip, const TStrokeFillParams &p, const TSelectionOutline &sel)
{
    TStrokeRecord pen;
    // The stroke is always opaque: the top byte is forced to 0xFF whatever StrokeColor holds.
    pen.Color = p.StrokeColor | 0xFF000000u;
    pen.Style = p.Style;
    pen.Width = p.Width;
    TShapeData outline;
    outline.StrokeColor = pen.Color;
    TRect box;
    BeginDraw(image, clip);
    SetPenFromStroke(pen);
    // A hidden or inverted selection has no outline of its own, so the image border is stroked.
    if (!sel.Shown || sel.Inverted) {
        // The border of the image, the pen kept inside it.
        const int e = (pen.Width - 1) / 2;
        const TRect r = image.BoundsRect();
        box = {r.Left + e, r.Top + e, r.Right - (pen.Width - 1 - e), r.Bottom - (pen.Width - 1 - e)};
    } else {
        outline.Kind = sel.Shape.Kind;
        outline.Points = sel.Shape.Points;
        outline.Closed = 1;
        box = sel.Box;
        // Set after SetPenFromStroke, so non-rectangular outlines are antialiased whatever the pen
        // says.
        if (outline.Kind != skRectangle)
            SetAntialias(true);
    }
    DrawShape(outline, InclusiveF(box));
    EndDraw();
}

} // namespace

bool HasSelection(const TSelectionOutline &sel)
{
    return sel.Shown && (sel.Inverted || sel.Shape.Kind != skRectangle);
}

TRect SelectionRect(const TSelectionOutline &sel, const THdrImage &image)
{
    if (sel.Shown && !sel.Inverted)
        return IntersectRects(sel.Box, image.BoundsRect());
    return image.BoundsRect();
}

void SetPenFromStroke(const TStrokeRecord &stroke)
{
    SetLineStyle(stroke.Style);
    // At width 1 or less only the plot mode is set; antialias and pen width keep their previous
    // values.
    if (stroke.Width <= 1) {
        SetPlotMode(2);
        return;
    }
    SetPlotMode(6);
    SetAntialias(stroke.Antialias);
    SetPenWidth(stroke.Width);
}

void FillSelection(THdrImage &image, const TSelectionOutline &sel, bool invert, TColor32 color)
{
    FillSelectionIn(image, sel, invert, color, WholeRect);
}

bool CanApply(const TStrokeFillParams &params)
{
    return params.Stroke || params.Fill;
}

TRect StrokeFillArea(const TStrokeFillParams &params, const TSelectionOutline &sel, const THdrImage &image)
{
    // The width is clamped to the ranges in Fields, so the area grows by at most MaxStrokeWidth
    // pixels on each side.
    const int w = ClampToRanges(params).Width;
    return IntersectRects(InflateRect(SelectionRect(sel, image), w, w), image.BoundsRect());
}

bool Apply(THdrImage &image, const TRect &area, const TStrokeFillParams &params, const TSelectionOutline &sel)
{
    // The lambda draws with p, the checked parameters ApplyChecked hands it, not with params.
    return ApplyChecked(params, [&](const TStrokeFillParams &p) {
        TRect clip = area;
        if (!ClipToImage(clip, image))
            return;
        if (p.Fill) {
            // Percent to a byte, rounded half to even: 50 gives 127.5, which becomes 128, and 100
            // gives 255.
            const TColor32 alpha = TColor32(RoundEven(255.0 * p.Alpha / 100.0));
            // The fill colour's own alpha is dropped and replaced by the opacity; invert false
            // fills the selected side.
            FillSelectionIn(image, sel, false, (p.FillColor & 0x00FFFFFFu) | (alpha << 24), clip);
        }
        if (p.Stroke)
            StrokeSelection(image, clip, p, sel);
    });
}
