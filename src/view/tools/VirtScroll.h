// The scroll tool: dragging with the left button moves the image under the
// mouse, faster by the speed factor; a double click centres the image; the
// arrow keys scroll by the speed factor.
#pragma once

#include "view/HdrImgBox.h"

// Scroll speeds "Slow", "Medium", "Fast".
enum TScrollSpeed { spSlow = 0, spMedium = 1, spFast = 2 };
// The factor of a speed index (1, 4, 8; out-of-range indices are slow).
int ScrollSpeedFactor(int speed);

class TVirtualScroll : public TVirtualChild {
public:
    explicit TVirtualScroll(THdrVirtualBox &box);

    int Speed() const { return FSpeed; }
    void SetSpeed(int speed) { FSpeed = speed; }

    bool SetCursorAt(int x, int y) override;
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DblClick() override;
    bool KeyDown(int key, TShiftState shift) override;
    bool IsBusy() const override { return FDragging; }
    void Cancel() override;
    void VisibilityChanged() override;

private:
    int FSpeed = spSlow;
    bool FDragging = false;
    TPoint FPrevious;
};
