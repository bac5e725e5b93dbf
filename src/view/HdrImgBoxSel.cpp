// The selection side of the image view: the selection tool's rubber bands,
// the selection object made from them, and what operations ask of it.
#include "view/HdrImgBox.h"

#include "view/tools/SelectionTools.h"

// Builds the selection tool's object: the lasso polyline when the default shape is the polygon
// kind and UseLassoObject is set, otherwise a shape band seeded with the default kind and the
// from-centre mode.
TVirtualChild *MakeSelectionBand(THdrImageBox &box)
{
    if (box.DefaultShape == skPolygon && box.UseLassoObject)
        return box.CreateChild<TVirtualPolyLine>();
    auto *band = box.CreateChild<TVirtualSelShape>();
    band->Band().Shape.Kind = box.DefaultShape;
    band->Band().FromCentre = box.FromCentre();
    return band;
}

TSelection *THdrImageBox::ShownSelection() const
{
    // A selection object that exists but is not Active counts as no selection for every query and
    // setter below.
    return FSelection && FSelection->Active() ? &FSelection->Selection() : nullptr;
}

bool THdrImageBox::SelectionVisible() const
{
    return ShownSelection() != nullptr;
}

bool THdrImageBox::HasSelection() const
{
    const TSelection *s = ShownSelection();
    // A plain rectangle needs no mask, so only an inverted selection or another kind counts.
    return s && (s->Inverted || s->Kind() != skRectangle);
}

TRect THdrImageBox::SelectionRect() const
{
    const TRect image{0, 0, ImageSize().X, ImageSize().Y};
    const TSelection *s = ShownSelection();
    // The box is clipped to the image; for example, box (-10,5,50,40) in a 100×80 image gives
    // (0,5,50,40). An inverted selection covers the area outside its box, so the whole image is
    // returned.
    return s && !s->Inverted ? IntersectRects(s->BoxRect(), image) : image;
}

TPlacedMask THdrImageBox::SelectionMask(bool invert, const TRect &rect) const
{
    const TSelection *s = ShownSelection();
    return s ? s->Mask(invert, rect) : TPlacedMask{};
}

TPlacedMask THdrImageBox::SelectionMask() const
{
    // With WholeRect as the area, the mask spans the selection's own box clipped by the image.
    return HasSelection() ? SelectionMask(false, WholeRect) : TPlacedMask{};
}

void THdrImageBox::ReportSelectionRect(const TRect &rect)
{
    if (OnSelectionRect)
        OnSelectionRect(rect);
}

void THdrImageBox::CreateSelection(int kind, const TRect &rect, const TPointFArray &points, bool preserveRatio)
{
    // The object is created once and then reused; later calls only reassign its shape.
    if (!FSelection) {
        FSelection = CreateChild<TVirtualSelCtrl>();
        FSelection->OnNotify = [this](TVirtualChild *, int code) { SelectionNotify(code); };
        // Above the selection tool's band, below any other tool.
        const int band = FTool == tlSelection && ToolObject ? IndexOfChild(ToolObject) : -1;
        // With the band at index 0, the selection goes to index 1. Without a selection band, -1 +
        // 1 puts it at index 0.
        MoveChild(FSelection, band + 1);
    }
    // The selection is hidden while its shape is reassigned. It is re-enabled before it is shown,
    // because BandNotify disables it during a drag.
    FSelection->SetVisible(false);
    FSelection->Selection().Assign(kind, rect, points, preserveRatio);
    FSelection->SetEnabled(true);
    FSelection->SetVisible(true);
    ReportSelectionRect(rect);
}

void THdrImageBox::ShowOrHideSelection()
{
    if (FSelection && FSelection->Visible()) {
        // A selection that is busy is left shown.
        if (FSelection->IsBusy())
            return;
        FSelection->SetVisible(false);
        ReportSelectionRect(EmptyRect);
        return;
    }
    if (!HasImage())
        return;
    // A hidden selection reappears with its previous shape and reports its box.
    if (FSelection) {
        FSelection->SetEnabled(true);
        FSelection->SetVisible(true);
        ReportSelectionRect(FSelection->Selection().BoxRect());
        return;
    }
    const int w = ImageSize().X, h = ImageSize().Y;
    // Only kinds from skRectangle up to, but not including, skPolygon are used. In a 700×350
    // image, w/7 = 100 and h/7 = 50, giving box (100,50,599,299).
    const int kind = DefaultShape >= skRectangle && DefaultShape < skPolygon ? DefaultShape : skRectangle;
    CreateSelection(kind, {w / 7, h / 7, w - 1 - w / 7, h - 1 - h / 7}, {}, false);
}

void THdrImageBox::SelectAll()
{
    if (HasImage())
        CreateSelection(skRectangle, {0, 0, ImageSize().X, ImageSize().Y}, {}, false);
}

void THdrImageBox::DeleteSelection()
{
    if (!FSelection)
        return;
    // ChildDestroying resets FSelection as the child goes.
    DestroyChild(FSelection);
    ReportSelectionRect(EmptyRect);
}

bool THdrImageBox::LassoBandActive() const
{
    return FTool == tlSelection && dynamic_cast<TVirtualPolyLine *>(ToolObject);
}

bool THdrImageBox::ShapeBandActive() const
{
    return FTool == tlSelection && dynamic_cast<TVirtualSelShape *>(ToolObject);
}

void THdrImageBox::SetSelectionShape(int kind)
{
    // Kinds outside skRectangle..skPolygon are ignored.
    if (kind < skRectangle || kind > skPolygon)
        return;
    if (TSelection *s = ShownSelection()) {
        // A shown selection cannot become a polygon, so the call then leaves even DefaultShape
        // unchanged.
        if (kind == skPolygon)
            return;
        s->SetKind(kind);
    }
    DefaultShape = kind;
    if (FTool != tlSelection)
        return;
    const bool lasso = kind == skPolygon && UseLassoObject;
    // The band is rebuilt only when none exists or it must switch between lasso and shape band;
    // otherwise its kind changes in place.
    if (!ToolObject || lasso != LassoBandActive())
        MakeToolObject();
    else if (auto *band = dynamic_cast<TVirtualSelShape *>(ToolObject))
        band->Band().Shape.Kind = kind;
}

int THdrImageBox::GetSelectionShape() const
{
    if (const TSelection *s = ShownSelection())
        return s->Kind();
    // Without a shown selection, an active lasso band reports the polygon kind even when
    // DefaultShape differs.
    return LassoBandActive() ? int(skPolygon) : DefaultShape;
}

bool THdrImageBox::SelectionInverted() const
{
    const TSelection *s = ShownSelection();
    return s && s->Inverted;
}

void THdrImageBox::SetInverted(bool on)
{
    TSelection *s = ShownSelection();
    if (!s || s->Inverted == on)
        return;
    s->SetInverted(on);
    // Inverting changes what is covered across the whole view, so everything is repainted.
    RepaintAll();
}

bool THdrImageBox::SelectionPreservesRatio() const
{
    const TSelection *s = ShownSelection();
    return s && s->PreserveRatio;
}

void THdrImageBox::SetPreserveRatio(bool on)
{
    if (TSelection *s = ShownSelection())
        s->SetPreserveRatio(on);
}

bool THdrImageBox::SelectionShowsControlPoints() const
{
    const TSelection *s = ShownSelection();
    return s && s->ShowControlPoints;
}

void THdrImageBox::SetShowControlPoints(bool on)
{
    if (TSelection *s = ShownSelection())
        s->SetShowControlPoints(on);
}

void THdrImageBox::SetFromCentre(bool on)
{
    FFromCentre = on;
    // This updates a shape band already in place; a band made later reads FromCentre() in
    // MakeSelectionBand.
    if (auto *band = dynamic_cast<TVirtualSelShape *>(ToolObject))
        band->Band().FromCentre = on;
}

void THdrImageBox::TransformSelection(int op)
{
    if (TSelection *s = ShownSelection())
        s->Transform(op);
}

void THdrImageBox::BandNotify(TVirtualChild *band, int code)
{
    switch (code) {
    case vnStarted:
    case vnChanged:
        // The old selection stays drawn but takes no input meanwhile.
        if (FSelection && FSelection->Enabled()) {
            // Any drag on the old selection is cancelled before it is disabled.
            FSelection->Cancel();
            FSelection->SetEnabled(false);
        }
        if (auto *shape = dynamic_cast<TVirtualSelShape *>(band))
            ReportSelectionRect(shape->Band().ShapeRect);
        else if (auto *lasso = dynamic_cast<TVirtualPolyLine *>(band))
            ReportSelectionRect(lasso->Band().ShapeRect);
        break;
    case vnFinished:
        // The shape band's KeepSquare becomes the preserve-ratio option; a lasso always gives a
        // polygon without it.
        if (auto *shape = dynamic_cast<TVirtualSelShape *>(band))
            CreateSelection(shape->Band().Shape.Kind, shape->Band().ShapeRect, {}, shape->Band().KeepSquare);
        else if (auto *lasso = dynamic_cast<TVirtualPolyLine *>(band))
            CreateSelection(skPolygon, lasso->Band().ShapeRect, lasso->Band().Shape.Points, false);
        break;
    case vnCancelled:
        // The old selection takes input again, and the report falls back to its box if it is
        // visible, else to an empty rectangle.
        if (FSelection)
            FSelection->SetEnabled(true);
        ReportSelectionRect(FSelection && FSelection->Visible() ? FSelection->Selection().BoxRect() : EmptyRect);
        break;
    default: break;
    }
}

void THdrImageBox::SelectionNotify(int code)
{
    // Only changes and cancels are reported here; the box then comes from the selection's logic.
    if (code == vnChanged || code == vnCancelled)
        ReportSelectionRect(FSelection->Selection().BoxRect());
}
