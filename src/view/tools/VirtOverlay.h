// An outline a dialog shows over the image while it is open (the circle of
// "R-Touch"): a shape fitted to an image rectangle, drawn dashed in the
// two-colour outline style. It takes no input.
#pragma once

#include "view/HdrImgBox.h"

class TVirtualOverlay : public TVirtualChild {
public:
    explicit TVirtualOverlay(THdrVirtualBox &box);

    const TShapeData &Shape() const { return FShape; }
    TRectF ImageRect() const { return FImageRect; }
    void SetShape(const TShapeData &shape, const TRectF &imageRect);
    // The shape's rectangle on screen, normalised.
    TRectF ScreenRect() const;

    void Paint(const TRect &rect) override;
    void VisibilityChanged() override;

private:
    TRect PaintArea() const;

    TShapeData FShape;
    TRectF FImageRect = EmptyRectF;
};

// Shows, moves or (shape nullptr) removes the view's overlay.
void SetViewOverlay(THdrImageBox &box, const TShapeData *shape, const TRectF &imageRect);
// The view's overlay, or nullptr.
TVirtualOverlay *ViewOverlay(const THdrImageBox &box);
