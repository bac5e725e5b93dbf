// A view for the objects' logic without any toolkit: the image drawn at
// (AreaLeft, AreaTop) at Zoom, the mapping written out from its definition
// (screen = round(image x zoom) + area, image = trunc((screen - area) /
// zoom)), and every notification recorded.
#pragma once

#include "paint/ToolHost.h"

#include <cmath>
#include <functional>
#include <vector>

struct TFakeToolHost : TToolHost {
    TPoint Size{100, 80};
    float ZoomValue = 1;
    int AreaLeft = 10, AreaTop = 20;
    bool Snap = false;
    double Spacing = 10;
    std::vector<int> Codes;
    // Runs at each notification, while the object still holds its result.
    std::function<void(int code)> OnNotify;

    TPoint ImageSize() const override { return Size; }
    TRect ImageArea() const override
    {
        return {AreaLeft, AreaTop, AreaLeft + int(std::nearbyint(Size.X * ZoomValue)),
                AreaTop + int(std::nearbyint(Size.Y * ZoomValue))};
    }
    float Zoom() const override { return ZoomValue; }
    TPoint ScreenToImage(TPoint p) const override
    {
        return {int(std::trunc((p.X - AreaLeft) / double(ZoomValue))),
                int(std::trunc((p.Y - AreaTop) / double(ZoomValue)))};
    }
    TPoint ImageToScreen(TPoint q) const override
    {
        return {int(std::nearbyint(q.X * double(ZoomValue))) + AreaLeft,
                int(std::nearbyint(q.Y * double(ZoomValue))) + AreaTop};
    }
    bool GridSnapping() const override { return Snap; }
    double GridSpacing() const override { return Spacing; }
    int SnapValue(double v, int direction) const override
    {
        const double k = v / Spacing;
        const double m = direction < 0 ? std::floor(k) : direction > 0 ? std::ceil(k) : std::nearbyint(k);
        return int(std::nearbyint(m * Spacing));
    }
    void InvalidateRect(const TRect &) override {}
    void Notify(int code) override
    {
        Codes.push_back(code);
        if (OnNotify)
            OnNotify(code);
    }

    // The client point over the top-left corner of image pixel (x, y).
    TPoint At(int x, int y) const { return ImageToScreen({x, y}); }
};
