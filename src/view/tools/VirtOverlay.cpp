/*
 * Keeps at most one dashed outline per view, fitted to an image rectangle. SetViewOverlay looks
 * for the view's overlay among its children: it creates one on first use, moves it through
 * SetShape, or destroys it when no shape is given. The rectangle is mapped to screen again on
 * every paint and every invalidation, so the outline follows zoom and scroll.
 */
#include "view/tools/VirtOverlay.h"

#include <algorithm>
#include <cmath>

namespace {
// Two steps of every eight drawn: short dashes.
constexpr uint8_t OverlayPattern = 192;
} // namespace

TVirtualOverlay::TVirtualOverlay(THdrVirtualBox &box) : TVirtualChild(box)
{
    SetEnabled(false);
}

TRectF TVirtualOverlay::ScreenRect() const
{
    const TViewMapping m = Box->Mapping();
    const TPointF a = m.ImageToScreenF({FImageRect.Left, FImageRect.Top});
    const TPointF b = m.ImageToScreenF({FImageRect.Right, FImageRect.Bottom});
    // RectFromPoints orders the corners, so Left never exceeds Right.
    return RectFromPoints(a, b);
}

TRect TVirtualOverlay::PaintArea() const
{
    const TRectF r = ScreenRect();
    // The two-colour halo reaches two pixels beyond the outline.
    return {int(std::floor(r.Left)) - 3, int(std::floor(r.Top)) - 3, int(std::ceil(r.Right)) + 4,
            int(std::ceil(r.Bottom)) + 4};
}

void TVirtualOverlay::SetShape(const TShapeData &shape, const TRectF &imageRect)
{
    // The old area is invalidated before the fields change and the new one after, so a moved
    // outline leaves no trace. When hidden, SetVisible shows it instead, and VisibilityChanged
    // invalidates the new area.
    if (Visible())
        InvalidateRect(PaintArea());
    FShape = shape;
    FImageRect = imageRect;
    if (Visible())
        InvalidateRect(PaintArea());
    else
        SetVisible(true);
}

void TVirtualOverlay::VisibilityChanged()
{
    InvalidateRect(PaintArea());
    TVirtualChild::VisibilityChanged();
}

void TVirtualOverlay::Paint(const TRect &rect)
{
    BeginCanvasDraw(rect);
    SetLineStyle(psPattern);
    SetLinePattern(OverlayPattern);
    DrawShape(FShape, ScreenRect());
}

TVirtualOverlay *ViewOverlay(const THdrImageBox &box)
{
    // Returns the first overlay child found.
    for (int i = 0; i < box.ChildCount(); ++i)
        if (auto *overlay = dynamic_cast<TVirtualOverlay *>(box.Child(i)))
            return overlay;
    return nullptr;
}

void SetViewOverlay(THdrImageBox &box, const TShapeData *shape, const TRectF &imageRect)
{
    TVirtualOverlay *overlay = ViewOverlay(box);
    if (!shape) {
        if (overlay)
            box.DestroyChild(overlay);
        return;
    }
    if (!overlay)
        overlay = box.CreateChild<TVirtualOverlay>();
    overlay->SetShape(*shape, imageRect);
}
