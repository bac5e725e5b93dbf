// The Selection menu: the selection of the active document's view, its
// shape, options and transforms (not of the pixels).
#include "app/commands/MainActions.h"

#include "view/HdrImgBox.h"

namespace {

// Null without an active frame, which makes every handler below do nothing and every mark read
// false.
THdrImageBox *Box(const TMainActions &a)
{
    const TImageFrameChild *frame = a.ActiveFrame();
    return frame ? frame->ImageBox : nullptr;
}

// Runs act on the active view, then refreshes what follows the selection.
TCommandHandler OnBox(std::function<void(THdrImageBox &)> act)
{
    // The action is moved into the handler, and the selection and rule updates run only when a
    // view was found, so menus and checks follow each change.
    return [act = std::move(act)](TMainActions &a) {
        if (THdrImageBox *box = Box(a)) {
            act(*box);
            a.UpdateMainWindow(umSelection | umRules);
        }
    };
}

// A mark read from the active view.
TCommandRule Marked(std::function<bool(const THdrImageBox &)> read)
{
    return [read = std::move(read)](const TMainActions &a) {
        const THdrImageBox *box = Box(a);
        return box && read(*box);
    };
}

} // namespace

void BindSelectionCommands(TCommandTable &table)
{
    table.BindHandler(cmShowSelection, OnBox([](THdrImageBox &b) { b.ShowOrHideSelection(); }));
    table.BindHandler(cmSelectAll, OnBox([](THdrImageBox &b) { b.SelectAll(); }));

    // These rows get their handler, enabled and checked rules set directly; expand-from-centre is
    // enabled only while ShapeBandActive.
    TCommand &expand = table.Row(cmModeExpand);
    expand.Handler = OnBox([](THdrImageBox &b) { b.SetFromCentre(!b.FromCentre()); });
    expand.Enabled = Marked([](const THdrImageBox &b) { return b.ShapeBandActive(); });
    expand.Checked = Marked([](const THdrImageBox &b) { return b.FromCentre(); });

    TCommand &invert = table.Row(cmInvertSelection);
    // Each toggle reads the current state when it runs, so repeating the command flips it back.
    invert.Handler = OnBox([](THdrImageBox &b) { b.SetInverted(!b.SelectionInverted()); });
    invert.Checked = Marked([](const THdrImageBox &b) { return b.SelectionInverted(); });
    TCommand &ratio = table.Row(cmPreserveAspect);
    ratio.Handler = OnBox([](THdrImageBox &b) { b.SetPreserveRatio(!b.SelectionPreservesRatio()); });
    ratio.Checked = Marked([](const THdrImageBox &b) { return b.SelectionPreservesRatio(); });
    TCommand &points = table.Row(cmShowControlPoints);
    points.Handler = OnBox([](THdrImageBox &b) { b.SetShowControlPoints(!b.SelectionShowsControlPoints()); });
    points.Checked = Marked([](const THdrImageBox &b) { return b.SelectionShowsControlPoints(); });

    // Indexed by kind - skRectangle, so the entries must follow the shape kinds from skRectangle
    // to skPolygon, one each.
    const TCommandId shapes[] = {cmShapeRectangle, cmShapeEllipse,  cmShapeRoundRect,
                                 cmShapeLosange,   cmShapeTriangle, cmShapeLasso};
    for (int kind = skRectangle; kind <= skPolygon; ++kind) {
        TCommand &row = table.Row(shapes[kind - skRectangle]);
        row.Handler = OnBox([kind](THdrImageBox &b) { b.SetSelectionShape(kind); });
        row.Checked = Marked([kind](const THdrImageBox &b) { return b.GetSelectionShape() == kind; });
        // cfRadio makes the six shape rows one exclusive group; Checked picks the one matching
        // GetSelectionShape.
        row.Flags |= cfRadio;
    }

    // Indexed by op itself, not by an offset, so entry i belongs to the transform whose value is
    // i.
    const TCommandId transforms[] = {cmSelFlipVertical, cmSelFlipHorizontal, cmSelRotateCw, cmSelRotateCcw,
                                     cmSelRotate180};
    for (int op = stFlipVertical; op <= stRotate180; ++op)
        table.BindHandler(transforms[op], OnBox([op](THdrImageBox &b) { b.TransformSelection(op); }));
}
