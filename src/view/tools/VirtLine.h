// The line tool: a left drag shows the line as a band of its on-screen
// width; the release reports it (notify 3) for the main window to draw
// into the image, or cancels it (notify 4) when it spans 3 screen pixels
// or less both ways. Shift keeps the line horizontal, vertical or
// diagonal; Escape cancels.
#pragma once

#include "view/tools/VirtCur.h"

class TVirtualLine : public TVirtualCursor {
public:
    explicit TVirtualLine(THdrVirtualBox &box);

    // The line in image pixels, as last shown.
    TPoint StartPoint() const { return FStart; }
    TPoint EndPoint() const { return FEnd; }
    bool Constrain() const { return FConstrain; }
    bool Dragging() const { return FDragging; }

    void Paint(const TRect &rect) override;
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool KeyDown(int key, TShiftState shift) override;
    bool KeyUp(int key, TShiftState shift) override;
    bool IsBusy() const override { return FDragging; }
    void Cancel() override;
    void VisibilityChanged() override;

protected:
    bool FootprintVisible() const override { return !FDragging && TVirtualCursor::FootprintVisible(); }

private:
    // The segment's screen rectangle (normalised) and the area its band
    // may cover.
    TRect SegmentScreenRect() const;
    TRect SegmentArea() const;
    int ScreenWidth() const;
    // The centre of an image pixel on screen.
    TPointF ScreenCentre(TPoint q) const;
    void SetConstrain(bool on);
    void MoveEnd(TPoint mouse);

    TPoint FStart, FEnd, FMouse;
    bool FConstrain = false;
    bool FDragging = false;
};
