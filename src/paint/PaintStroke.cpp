#include "paint/PaintStroke.h"

#include <algorithm>

// Out-of-range steps clamp, so index 12 gives 100 and -1 gives 3.
int PressurePercent(int index)
{
    return PressureTable[std::clamp(index, 0, 9)];
}

TColor32 BrushColor(TColor32 colour, int pressureIndex)
{
    // Step 9 gives alpha 255, and step 0 gives 3% of 255, which is 7.65 and rounds to 8.
    const TColor32 alpha = TColor32(RoundEven(255.0 * PressurePercent(pressureIndex) / 100.0));
    return (colour & 0x00FFFFFFu) | (alpha << 24);
}

TRect ToolFootprint(TPoint p, int size)
{
    return SquareAround(p, uint16_t(std::clamp(size, 1, MaxImageSide)));
}

// ---------------------------------------------------------------- TPaintStroke

void TPaintStroke::SetToolSize(int size)
{
    size = std::clamp(size, 1, MaxImageSide);
    // An unchanged size keeps the stamp, and the stamp is rebuilt only when the flag is set.
    if (size == FToolSize)
        return;
    FToolSize = size;
    FStampDirty = true;
}

void TPaintStroke::SetRound(bool round)
{
    if (round == FRound)
        return;
    FRound = round;
    FStampDirty = true;
}

void TPaintStroke::SetClip(const TRect &clip, const THdrAlpha *mask)
{
    FClipRect = clip;
    // Unlike the engine, this does not compare the rectangle with the image; SetPaintTarget checks
    // that on every segment.
    FMask = mask && mask->Width() == clip.Width() && mask->Height() == clip.Height() ? mask : nullptr;
}

void TPaintStroke::PrepareEngine()
{
    if (FStampDirty) {
        if (FRound)
            FEngine.MakeRoundStamp(FToolSize, 0.5f);
        else
            FEngine.MakeSquareStamp(FToolSize);
        FStampDirty = false;
    }
    // This runs for every segment, so the engine's stamp counter restarts there and each segment's
    // first point always gets a stamp.
    FEngine.SetPaintTarget(FImage, FClipRect, FMask);
}

bool TPaintStroke::Begin(THdrImage &image, TPoint p, int button)
{
    if (FPainting || !CanBegin(p, button))
        return false;
    FImage = &image;
    FButton = button;
    // Starting runs before FPainting is set. For clone strokes it resets FLastPoint, so a clone
    // stroke never draws a straight line from the previous stroke.
    Starting(p);
    FStrokeRect = EmptyRect;
    FPainting = true;
    if (Listener)
        Listener->StrokeStarted();
    // The listener may have refused the stroke.
    if (!FPainting)
        return true;
    // In line mode, the first segment runs from the previous stroke's end to the press point;
    // otherwise a zero-length segment lays one stamp.
    const bool straight = FLineMode && FLastPoint != NoPoint;
    Segment(straight ? FLastPoint : p, p);
    return true;
}

void TPaintStroke::MoveTo(TPoint p)
{
    // A repeated point is skipped, so the stamp counter does not advance without movement.
    if (!FPainting || !PaintsMoves() || p == FLastPoint)
        return;
    Segment(FLastPoint == NoPoint ? p : FLastPoint, p);
}

void TPaintStroke::End(bool shift)
{
    if (!FPainting)
        return;
    FPainting = false;
    FLineMode = shift;
    if (Listener)
        Listener->StrokeEnded();
}

void TPaintStroke::Segment(TPoint a, TPoint b)
{
    if (!FPainting || !FImage)
        return;
    // StepRect is set before SegmentStarting, so the listener can read the tiles about to change.
    FStepRect = UnionRects(ToolFootprint(a, FToolSize), ToolFootprint(b, FToolSize));
    if (Listener && !Listener->SegmentStarting())
        return;
    // The listener may have ended the stroke inside SegmentStarting.
    if (!FPainting)
        return;
    PaintSegment(a, b);
    // FLastPoint and StrokeRect change only after the segment is actually painted.
    FLastPoint = b;
    FStrokeRect = UnionRects(FStrokeRect, FStepRect);
    if (Listener)
        Listener->SegmentPainted(a, b);
}

// ---------------------------------------------------------------- brush

bool TBrushStroke::CanBegin(TPoint, int button) const
{
    return button == sbLeft || button == sbRight;
}

void TBrushStroke::PaintSegment(TPoint a, TPoint b)
{
    PrepareEngine();
    FEngine.BrushLine(float(a.X), float(a.Y), float(b.X), float(b.Y), Color);
}

// ---------------------------------------------------------------- clone

void TCloneStroke::SetSource(TPoint p, const TRect &imageBounds)
{
    FSourcePoint = PointInRect(imageBounds, p) ? p : NoPoint;
    FOffset = NoPoint;
}

void TCloneStroke::SetMode(int mode)
{
    if (Painting())
        return;
    // Out-of-range modes clamp to the nearest of the three.
    mode = std::clamp(mode, int(cmFixed), int(cmLinked));
    if (mode != FMode)
        FOffset = NoPoint;
    FMode = mode;
}

TPoint TCloneStroke::SourceFor(TPoint p) const
{
    if (!HasSource())
        return NoPoint;
    // Without an offset yet, or for no point, the answer is the source point itself.
    if (FMode == cmFixed || FOffset == NoPoint || p == NoPoint)
        return FSourcePoint;
    return {p.X + FOffset.X, p.Y + FOffset.Y};
}

bool TCloneStroke::CanBegin(TPoint, int button) const
{
    return button == sbLeft && HasSource();
}

void TCloneStroke::Starting(TPoint p)
{
    FLastPoint = NoPoint;
    // Restore mode sets the offset again at every press, while linked mode sets it only once until
    // it is forgotten. A source at (50,50) and a press at (10,20) give an offset of (40,30).
    if (FMode == cmRestore || (FMode == cmLinked && FOffset == NoPoint))
        FOffset = {FSourcePoint.X - p.X, FSourcePoint.Y - p.Y};
}

void TCloneStroke::PaintSegment(TPoint a, TPoint b)
{
    PrepareEngine();
    const TCloneSource source = FMode == cmFixed ? TCloneSource{true, FSourcePoint} : TCloneSource{false, FOffset};
    FEngine.CloneLine(float(a.X), float(a.Y), float(b.X), float(b.Y), source, Opacity);
}
