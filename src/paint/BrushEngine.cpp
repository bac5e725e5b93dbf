/*
 * Lays brush stamps along a segment into an HDR image. SetPaintTarget fixes the image, clip and
 * mask, and the Make*Stamp methods build the weight map. BrushLine and CloneLine both go through
 * WalkStamps, which steps one pixel at a time and thins the points with a counter that
 * SetPaintTarget resets. Each kept point becomes a BrushStamp, which blends one colour with
 * bilinear subpixel weights, or a CloneStamp, which blends pixels copied from elsewhere in the
 * image at whole-pixel positions.
 */
#include "paint/BrushEngine.h"

#include "filters/DrawEngine.h"
#include "image/HdrOps.h"

#include <algorithm>
#include <cmath>

namespace {

// Stamp value with everything outside the stamp counting as 0.
inline float StampAt(const THdrAlpha &stamp, int col, int row)
{
    if (col < 0 || row < 0 || col >= stamp.Width() || row >= stamp.Height())
        return 0;
    return stamp.Value(col, row);
}

float SampleBilinear(const THdrAlpha &stamp, float u, float v)
{
    // At u = 1.25 and v = 0.5, the four neighbours (1,0), (2,0), (1,1) and (2,1) get weights
    // 0.375, 0.125, 0.375 and 0.125.
    const float fu = std::floor(u), fv = std::floor(v);
    const int i = int(fu), j = int(fv);
    const float a = u - fu, b = v - fv;
    return (1 - a) * (1 - b) * StampAt(stamp, i, j) + a * (1 - b) * StampAt(stamp, i + 1, j) +
           (1 - a) * b * StampAt(stamp, i, j + 1) + a * b * StampAt(stamp, i + 1, j + 1);
}

} // namespace

void TBrushEngine::SetPaintTarget(THdrImage *image, const TRect &clip, const THdrAlpha *mask)
{
    // An empty image leaves FImage null and FClip empty, so WalkStamps paints nothing.
    FImage = image && !image->IsEmpty() ? image : nullptr;
    FClip = EmptyRect;
    if (FImage)
        IntersectRects(clip, FImage->BoundsRect(), FClip);
    // The mask stands for the clip rectangle as given: any other size, or a
    // clip reaching beyond the image, would misplace it.
    FMask =
        mask && !mask->IsEmpty() && FClip == clip && mask->Width() == clip.Width() && mask->Height() == clip.Height()
            ? mask
            : nullptr;
    FCounter = 0;
}

void TBrushEngine::MakeSquareStamp(int size)
{
    size = std::clamp(size, 1, MaxImageSide);
    FStamp.SetSize(size, size);
    FStamp.FillRect(1, WholeRect);
}

void TBrushEngine::MakeRoundStamp(int size, float softness)
{
    if (size <= 2) {
        MakeSquareStamp(size);
        return;
    }
    size = std::min(size, 1000); // the round pen's widest
    FStamp.Clear();
    FStamp.SetSize(size, size);
    // The centre uses integer division, so both size 5 and size 6 put it at 2, matching the ex
    // offset in StampRect.
    const float c = float((size - 1) / 2);
    BeginDraw(FStamp, WholeRect);
    SetPlotMode(6);
    SetAntialias(true);
    SetPenWidth(size);
    SetPenSoftness(softness);
    PlotPoint(c, c, ColorFromLevel(1));
    EndDraw();
}

TRect TBrushEngine::StampRect(float x, float y) const
{
    const int w = FStamp.Width(), h = FStamp.Height();
    const float ex = float((w - 1) / 2), ey = float((h - 1) / 2);
    // For w = 5 and x = 10, the result is columns 8 to 13 exclusive, five pixels wide. For x =
    // 10.5 it is 8 to 14, one extra column for the bilinear spill.
    return {int(std::floor(x - ex)), int(std::floor(y - ey)), int(std::ceil(float(w) + x - ex)),
            int(std::ceil(float(h) + y - ey))};
}

bool TBrushEngine::MaskAllows(int col, int row) const
{
    // Mask coordinates are relative to the clip's top-left corner, since the mask is exactly as
    // large as the clip.
    return !FMask || FMask->Value(col - FClip.Left, row - FClip.Top) > 0;
}

template <class F> void TBrushEngine::WalkStamps(float x0, float y0, float x1, float y1, F &&stamp)
{
    if (!FImage || FStamp.IsEmpty() || RectIsEmpty(FClip))
        return;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    // When neither end's stamp rectangle reaches the clip, the whole segment is skipped.
    TRect ends = UnionRects(StampRect(x0, y0), StampRect(x1, y1));
    if (!IntersectRects(ends, FClip, ends))
        return;
    // A stamp 25 wide gives every = 3, so stamps fall on counter values 0, 3, 6 and so on. The
    // counter carries across calls until the next SetPaintTarget.
    const int every = FStamp.Width() / 10 + 1;
    const auto visit = [&](float x, float y) {
        if (FCounter++ % every == 0)
            stamp(x, y);
    };
    const float dx = x1 - x0, dy = y1 - y0;
    // Axis-aligned segments use the exact difference instead of hypot. From (0,0) to (3.5,0), the
    // points visited are 0, 1, 2, 3 and then 3.5.
    const float len = dx == 0 ? std::fabs(dy) : dy == 0 ? std::fabs(dx) : std::hypot(dx, dy);
    visit(x0, y0);
    // A zero-length segment visits only its start, so the division by len never runs.
    const int count = int(len);
    for (int k = 1; k <= count; ++k)
        visit(x0 + float(k) * dx / len, y0 + float(k) * dy / len);
    if (len - float(count) > 0)
        visit(x1, y1);
}

void TBrushEngine::BrushStamp(float x, float y, const TPixelHdr &colour)
{
    const TRect whole = StampRect(x, y);
    TRect r;
    if (!IntersectRects(whole, FClip, r))
        return;
    // The stamp's offset within its first pixel (not the signed fraction:
    // left of 0 that would shift the stamp by a whole pixel).
    const float ox = x - std::floor(x), oy = y - std::floor(y);
    // On whole-pixel positions, the stamp is read directly and needs no interpolation.
    const bool wholePixel = ox == 0 && oy == 0;
    ForEachRow(*FImage, r, [&](TRawHdr row, int left, int right, int y0) {
        const int sr = y0 - whole.Top;
        for (int col = left; col < right; ++col) {
            if (!MaskAllows(col, y0))
                continue;
            const int sc = col - whole.Left;
            const float w =
                wholePixel ? StampAt(FStamp, sc, sr) : SampleBilinear(FStamp, float(sc) - ox, float(sr) - oy);
            BlendColor(colour, row[col], w);
        }
    });
}

void TBrushEngine::BrushLine(float x0, float y0, float x1, float y1, TColor32 color)
{
    const TPixelHdr colour = PixelFromColor(color);
    WalkStamps(x0, y0, x1, y1, [&](float x, float y) { BrushStamp(x, y, colour); });
}

void TBrushEngine::CloneStamp(int x, int y, int sx, int sy, float opacity)
{
    const TRect whole = StampRect(float(x), float(y));
    TRect source;
    // The source is cut to the image first, so pixels are never read from outside it.
    if (!IntersectRects(StampRect(float(sx), float(sy)), FImage->BoundsRect(), source))
        return;
    const int dx = x - sx, dy = y - sy;
    TRect r;
    // r ends up as the destination pixels that are inside the clip and whose source lies inside
    // the image.
    if (!IntersectRects(whole, FClip, r) || !IntersectRects(r, OffsetRect(source, dx, dy), r))
        return;
    // Each stamp reads the image as it was before the stamp, whatever the
    // overlap of source and destination.
    FSource.SetSize(r.Width(), r.Height());
    // The snapshot in FSource is what lets source and destination overlap without a stamp reading
    // its own output.
    CopyRect(FImage, OffsetRect(r, -dx, -dy), &FSource, 0, 0, WholeRect);
    ForEachRow(*FImage, r, [&](TRawHdr row, int left, int right, int y0) {
        const TRawHdr from = FSource.Row(y0 - r.Top);
        const float *weights = FStamp.Row(y0 - whole.Top);
        for (int col = left; col < right; ++col)
            if (MaskAllows(col, y0))
                BlendColor(from[col - r.Left], row[col], weights[col - whole.Left] * opacity);
    });
}

void TBrushEngine::CloneLine(float x0, float y0, float x1, float y1, const TCloneSource &source, float opacity)
{
    // Written as a negated comparison, this also skips a NaN opacity.
    if (!(opacity > 0))
        return;
    WalkStamps(x0, y0, x1, y1, [&](float x, float y) {
        const int px = RoundEven(x), py = RoundEven(y);
        // With an offset of (3,-2), a stamp at (10,10) copies from (13,8).
        const TPoint s = source.Fixed ? source.Point : TPoint{px + source.Point.X, py + source.Point.Y};
        CloneStamp(px, py, s.X, s.Y, opacity);
    });
}
