// Stroke mechanics of the brush and clone tools, in image coordinates.
//
// A stroke runs from a press to the release of the same button. Its first
// segment goes from the end of the previous stroke to the press point when
// line mode is on (Shift was down at the last release: a straight line),
// otherwise from the press point to itself (a click lays one stamp). Every
// later segment runs from the last painted point to the image pixel the
// mouse entered. For each segment the listener hears first that pixels of
// StepRect (the tool's footprints at both ends) are about to change — the
// moment the undo record saves the tiles — and afterwards that the segment
// was painted; StrokeRect collects every footprint of the stroke.
//
// Footprints are ToolSize squares around a point, their left and top at the
// point minus (ToolSize - 1) div 2. Painting stays inside ClipRect (the
// selection rectangle cut to the image) and, with a selection mask as large
// as ClipRect, off pixels whose mask value is 0.
#pragma once

#include "paint/BrushEngine.h"

#include <cstdint>

// No point: the last point before any stroke, an unset clone source.
inline constexpr TPoint NoPoint{-32767, -32767};

// The pressure steps of the palette's "Pressure" slider, percent.
inline constexpr int PressureTable[10] = {3, 5, 7, 10, 15, 22, 33, 50, 70, 100};
// Pressure step 0..9 (clamped) as a percentage.
int PressurePercent(int index);
// The brush colour for a paint colour (its alpha ignored) at a pressure
// step: the alpha byte carries round(255 x pressure / 100).
TColor32 BrushColor(TColor32 colour, int pressureIndex);

// The square a tool of `size` pixels covers around image point p.
TRect ToolFootprint(TPoint p, int size);

// What a stroke tells the tool that runs it.
class TStrokeListener {
public:
    virtual void StrokeStarted() {}
    // Pixels of StepRect are about to change; false skips the segment (the
    // stroke was refused meanwhile).
    virtual bool SegmentStarting() { return true; }
    virtual void SegmentPainted(TPoint a, TPoint b)
    {
        (void)a;
        (void)b;
    }
    virtual void StrokeEnded() {}

protected:
    ~TStrokeListener() = default;
};

enum TStrokeButton { sbLeft = 0, sbRight = 1 };

class TPaintStroke {
public:
    virtual ~TPaintStroke() = default;

    int ToolSize() const { return FToolSize; }
    // At least 1; a change rebuilds the stamp before the next segment.
    void SetToolSize(int size);
    bool Round() const { return FRound; }
    void SetRound(bool round);

    TRect ClipRect() const { return FClipRect; }
    const THdrAlpha *Mask() const { return FMask; }
    // A new rectangle discards the old mask; the mask is kept only when it
    // is exactly as large as the rectangle (the caller keeps it alive).
    void SetClip(const TRect &clip, const THdrAlpha *mask);

    bool Painting() const { return FPainting; }
    TPoint LastPoint() const { return FLastPoint; }
    TRect StepRect() const { return FStepRect; }
    TRect StrokeRect() const { return FStrokeRect; }
    int Button() const { return FButton; }
    bool LineMode() const { return FLineMode; }
    void SetLineMode(bool on) { FLineMode = on; }

    TStrokeListener *Listener = nullptr;

    // A press at image point p with a mouse button: false when this tool
    // does not start a stroke there (a stroke is already running, the
    // button is not the tool's, nothing to clone from).
    bool Begin(THdrImage &image, TPoint p, int button);
    // The mouse entered image pixel p.
    void MoveTo(TPoint p);
    // Release of the stroke's button; line mode follows Shift.
    void End(bool shift);
    // Stops a stroke (release without Shift); nothing when none runs.
    void Cancel() { End(false); }

    // Paints one segment (used by the steps above).
    void Segment(TPoint a, TPoint b);

protected:
    virtual bool CanBegin(TPoint p, int button) const = 0;
    virtual void Starting(TPoint p) { (void)p; }
    // Moves paint only while this is true.
    virtual bool PaintsMoves() const = 0;
    virtual void PaintSegment(TPoint a, TPoint b) = 0;
    // Rebuilds the stamp when the size or shape changed and aims the engine
    // at the image.
    void PrepareEngine();

    TBrushEngine FEngine;
    THdrImage *FImage = nullptr;
    TPoint FLastPoint = NoPoint;

private:
    int FToolSize = 1;
    bool FRound = true;
    bool FStampDirty = true;
    TRect FClipRect = EmptyRect;
    const THdrAlpha *FMask = nullptr;
    bool FPainting = false;
    TRect FStepRect = EmptyRect;
    TRect FStrokeRect = EmptyRect;
    int FButton = sbLeft;
    bool FLineMode = false;
};

class TBrushStroke : public TPaintStroke {
public:
    // The colour of the stroke; its alpha byte carries the pressure.
    TColor32 Color = 0xFF000000u;

protected:
    bool CanBegin(TPoint p, int button) const override;
    // A stroke begun in line mode is its straight segment alone.
    bool PaintsMoves() const override { return !LineMode(); }
    void PaintSegment(TPoint a, TPoint b) override;
};

enum TCloneMode { cmFixed = 0, cmRestore = 1, cmLinked = 2 };

class TCloneStroke : public TPaintStroke {
public:
    TCloneStroke() { SetRound(true); }

    TPoint SourcePoint() const { return FSourcePoint; }
    TPoint Offset() const { return FOffset; }
    bool HasSource() const { return FSourcePoint != NoPoint; }
    // The source for later strokes: p when it lies inside the image, else
    // none; the offset is forgotten.
    void SetSource(TPoint p, const TRect &imageBounds);
    int Mode() const { return FMode; }
    // Not while painting; a change forgets the offset.
    void SetMode(int mode);
    // Where the source is now for a stamp at p (none without a source).
    TPoint SourceFor(TPoint p) const;

    // 0..1.
    float Opacity = 1.0f;

protected:
    bool CanBegin(TPoint p, int button) const override;
    void Starting(TPoint p) override;
    bool PaintsMoves() const override { return true; }
    void PaintSegment(TPoint a, TPoint b) override;

private:
    TPoint FSourcePoint = NoPoint;
    TPoint FOffset = NoPoint;
    int FMode = cmRestore;
};
