// A canvas object of the view whose behaviour is a toolkit-free TToolLogic
// (src/paint): the object forwards the view's requests, maps keys and
// cursors, and serves as the logic's host over the view.
#pragma once

#include "paint/ToolHost.h"
#include "view/HdrVirtualBox.h"

#include <memory>

class TVirtualTool : public TVirtualChild, private TToolHost {
public:
    explicit TVirtualTool(THdrVirtualBox &box) : TVirtualChild(box) {}
    TToolLogic &Logic() const { return *FLogic; }

    void VisibilityChanged() override;
    void Paint(const TRect &rect) override;
    bool SetCursorAt(int x, int y) override;
    bool MouseEnter() override { return FLogic->MouseEnter(); }
    bool MouseLeave() override { return FLogic->MouseLeave(); }
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override
    {
        return FLogic->MouseDown(button, shift, {x, y});
    }
    bool MouseMove(TShiftState shift, int x, int y) override { return FLogic->MouseMove(shift, {x, y}); }
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override
    {
        return FLogic->MouseUp(button, shift, {x, y});
    }
    bool DblClick() override { return FLogic->DblClick(); }
    bool KeyDown(int key, TShiftState shift) override;
    bool KeyUp(int key, TShiftState shift) override;
    bool IsBusy() const override { return FLogic->IsBusy(); }
    void Cancel() override { FLogic->Cancel(); }

protected:
    // Makes the logic with this object as its host.
    template <class L> L &Install()
    {
        auto logic = std::make_unique<L>(static_cast<TToolHost &>(*this));
        L &result = *logic;
        FLogic = std::move(logic);
        return result;
    }

private:
    TPoint ImageSize() const override { return Box->ImageSize(); }
    TRect ImageArea() const override { return Box->ImageArea(); }
    float Zoom() const override { return Box->Zoom(); }
    TPoint ScreenToImage(TPoint p) const override { return Box->ScreenToImage(p); }
    TPoint ImageToScreen(TPoint q) const override { return Box->ImageToScreen(q); }
    bool GridSnapping() const override { return Box->ShowGrid() && Box->SnapToGrid(); }
    double GridSpacing() const override { return Box->GridSpacingPixels(); }
    int SnapValue(double v, int direction) const override { return Box->SnapValue(v, direction); }
    void InvalidateRect(const TRect &r) override { TVirtualChild::InvalidateRect(r); }
    void Notify(int code) override { TVirtualChild::Notify(code); }

    std::unique_ptr<TToolLogic> FLogic;
};

// The toolkit's key code as a key of the objects.
TToolKey ToolKeyOf(int qtKey);
