// The brush engine: stamps laid along a segment into a document image.
//
// A stamp is a THdrAlpha the size of the tool: square stamps are solid,
// round stamps are one dot of the drawing engine's round pen (solid over
// the inner part of the radius, falling off linearly to 0 at its edge).
// BrushLine lays the stamp as a weight of one colour; CloneLine lays it as
// a weight of pixels copied from elsewhere in the same image.
//
// Shared rules for both lines:
//   - the segment is walked in steps of one pixel: the start point, the
//     points at whole distances along it, and the exact end point when the
//     length is not a whole number;
//   - a stamp falls on the first visited point and then on every
//     (stamp width div 10 + 1)-th one; the counter restarts with every
//     SetPaintTarget, so large brushes do not stamp at every pixel;
//   - a stamp of width w and height h at (x, y) covers columns
//     floor(x - (w - 1) div 2) .. and rows likewise, cut to the clip
//     rectangle; with a mask (the selection, as large as the clip
//     rectangle) only pixels whose mask value is above 0 are painted — the
//     soft edge of the selection is mixed in afterwards by the undo record;
//   - paint goes over each pixel with the colour-over-pixel blend of the
//     image model (BlendColor): each stamp builds on what earlier stamps
//     left, so low pressures accumulate toward the full colour.
//
// The engine keeps raw pointers to its target: the caller keeps the image
// and the mask alive and unchanged in size while it paints.
#pragma once

#include "image/HdrAlpha.h"
#include "image/HdrImg.h"
#include "image/Rects.h"

// Where a clone stamp takes its pixels: from one fixed image point (the
// "Fixed" clone mode), or from the stamp's own position moved by Offset.
struct TCloneSource {
    bool Fixed = true;
    TPoint Point; // the fixed source point, or the offset
};

class TBrushEngine {
public:
    // Remembers the target (the mask only when it is exactly as large as
    // clip) and restarts the stamp counter.
    void SetPaintTarget(THdrImage *image, const TRect &clip, const THdrAlpha *mask);
    void MakeSquareStamp(int size);
    // Sizes up to 2 give the square stamp.
    void MakeRoundStamp(int size, float softness);
    const THdrAlpha &Stamp() const { return FStamp; }
    void ClearStamp() { FStamp.Clear(); }

    // Paints `color` (its alpha byte carries the pressure).
    void BrushLine(float x0, float y0, float x1, float y1, TColor32 color);
    // Copies pixels through the stamp at opacity 0..1; positions are rounded
    // to whole pixels first.
    void CloneLine(float x0, float y0, float x1, float y1, const TCloneSource &source, float opacity);

    // The rectangle a stamp at (x, y) may touch, before clipping.
    TRect StampRect(float x, float y) const;

private:
    template <class F> void WalkStamps(float x0, float y0, float x1, float y1, F &&stamp);
    bool MaskAllows(int col, int row) const;
    void BrushStamp(float x, float y, const TPixelHdr &colour);
    void CloneStamp(int x, int y, int sx, int sy, float opacity);

    THdrImage *FImage = nullptr;
    TRect FClip = EmptyRect;
    const THdrAlpha *FMask = nullptr;
    THdrAlpha FStamp;
    THdrImage FSource; // the pixels one clone stamp reads
    int FCounter = 0;
};
