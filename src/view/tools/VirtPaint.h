// The painting tools on the view: the brush (TVirtualPaint) and, through
// the common part, the clone tool.
//
// They run a stroke of the paint core (paint/PaintStroke) on the document
// image from the view's mouse events and report it to the main window:
// 0 when a stroke starts (it records the undo step and, for the brush,
// sets the colour), 1 before each segment changes pixels (the undo record
// saves the tiles of StepRect then; cancelling the stroke there skips the
// segment), 2 after it, 3 when the stroke ends. After each segment only
// the screen area of its footprints is repainted.
#pragma once

#include "view/tools/VirtCur.h"

class TVirtualCommonPaint : public TVirtualCursor, protected TStrokeListener {
public:
    explicit TVirtualCommonPaint(THdrVirtualBox &box);

    virtual TPaintStroke &Stroke() = 0;
    const TPaintStroke &Stroke() const { return const_cast<TVirtualCommonPaint *>(this)->Stroke(); }

    // The rectangle painting may touch and the selection mask (kept only
    // when as large as the rectangle; the caller keeps it alive).
    void SetClip(const TRect &clip, const THdrAlpha *mask);
    TRect ClipRect() const { return Stroke().ClipRect(); }
    bool Painting() const { return Stroke().Painting(); }
    TRect StepRect() const { return Stroke().StepRect(); }
    TRect StrokeRect() const { return Stroke().StrokeRect(); }
    TPoint LastPoint() const { return Stroke().LastPoint(); }
    int Button() const { return Stroke().Button(); }
    bool LineMode() const { return Stroke().LineMode(); }
    // Round soft stamps or square solid ones; also the footprint's shape.
    void SetRound(bool round);

    // Paints one segment between image points (the mouse does it through
    // the stroke).
    virtual void PaintSegment(TPoint a, TPoint b);

    void ToolChanged() override;
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool IsBusy() const override { return Painting(); }
    // Ends the stroke in progress (notify 3), so its undo record is whole.
    void Cancel() override;
    void VisibilityChanged() override;

protected:
    // The press may start a stroke (the clone first looks at Ctrl).
    virtual bool PressStarts(TMouseButton button, TShiftState shift, TPoint p);

    void StrokeStarted() override;
    bool SegmentStarting() override;
    void SegmentPainted(TPoint a, TPoint b) override;
    void StrokeEnded() override;
};

// The brush tool: left paints in the first colour, right in the second.
// Shift at a release (or pressed between strokes) turns on line mode: the
// next press paints a straight line from where the last stroke ended,
// previewed as a dashed line while the mouse moves.
class TVirtualPaint : public TVirtualCommonPaint {
public:
    explicit TVirtualPaint(THdrVirtualBox &box);

    TPaintStroke &Stroke() override { return FStroke; }
    // The stroke's colour; its alpha byte carries the pressure.
    TColor32 Color() const { return FStroke.Color; }
    void SetColor(TColor32 colour) { FStroke.Color = colour; }

    void Paint(const TRect &rect) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseLeave() override;
    bool KeyDown(int key, TShiftState shift) override;
    bool KeyUp(int key, TShiftState shift) override;

protected:
    void StrokeStarted() override;
    void StrokeEnded() override;

private:
    void SetLineMode(bool on);
    // The preview line's client area; empty when none shows.
    TRect PreviewArea() const;
    void InvalidatePreview();
    bool PreviewShown() const;

    TBrushStroke FStroke;
    TRect FPreviewDrawn = EmptyRect;
};
