// The clone tool: Ctrl + left click picks the source point; a left stroke
// then paints pixels copied from around the source (paint/PaintStroke:
// "Fixed", "Restore" and "Linked" decide where the source is for each
// stamp). A cross marks where the source is now, and follows the mouse
// while Ctrl is held.
#pragma once

#include "view/tools/VirtPaint.h"

class TVirtualClone : public TVirtualCommonPaint {
public:
    explicit TVirtualClone(THdrVirtualBox &box);

    TPaintStroke &Stroke() override { return FStroke; }
    const TCloneStroke &Clone() const { return FStroke; }
    TPoint SourcePoint() const { return FStroke.SourcePoint(); }
    int Mode() const { return FStroke.Mode(); }
    // Not while painting; a change forgets the offset.
    void SetMode(int mode);
    float Opacity() const { return FStroke.Opacity; }
    // Clamped to 0..1.
    void SetOpacity(float opacity);
    bool PickingSource() const { return FPicking; }
    // The image point the source marker shows at; NoPoint for none.
    TPoint MarkerPoint() const;

    void Paint(const TRect &rect) override;
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseLeave() override;
    bool KeyDown(int key, TShiftState shift) override;
    bool KeyUp(int key, TShiftState shift) override;

protected:
    void SegmentPainted(TPoint a, TPoint b) override;
    void StrokeEnded() override;

private:
    void SetPicking(bool on);
    TRect MarkerArea(TPoint imagePoint) const;
    void UpdateMarker();

    TCloneStroke FStroke;
    bool FPicking = false;
    TRect FMarkerDrawn = EmptyRect;
};
