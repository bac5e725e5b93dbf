/*
 * Turns the view tools' notifications into settings changes and image changes. ToolNotify routes
 * each code: the creation and wheel codes apply or change the stored sizes through ApplySettings,
 * a finished line goes to CommitLine, and brush and clone strokes go to PaintNotify. A stroke's
 * undo record is opened when the stroke starts. FStrokeRecorded carries that outcome across
 * notifications, so each segment is saved before it paints and only a recorded stroke is closed
 * with EndInSelection. The clip rectangle and mask of painting tools follow the selection through
 * UpdatePaintClip, which ApplySettings calls for every painting tool.
 */
#include "app/ToolActions.h"

#include "paint/LineTool.h"
#include "view/ImgData.h"
#include "view/tools/PaintTools.h"
#include "view/tools/VirtClone.h"
#include "view/tools/VirtLine.h"
#include "view/tools/VirtScroll.h"

#include <algorithm>
#include <new>

namespace {

// The palette's spin edits take sizes 1..400.
constexpr int MaxToolSize = 400;

// The rectangle painting and lines may touch: the selection rectangle
// within the image.
TRect PaintArea(const TImageFrameChild &document)
{
    return document.ImageBox->SelectionRect();
}

// Ends a line or a stroke over rect: a selection's soft edge is mixed in by
// the record, through the mask that is 1 outside the selection.
void EndInSelection(TImageFrameChild &document, const TRect &rect)
{
    // Stays empty when there is no selection or memory runs out; EndToolAction then gets a null
    // mask.
    TPlacedMask outside;
    try {
        if (document.ImageBox->HasSelection())
            outside = document.ImageBox->SelectionMask(true, PaintArea(document));
    } catch (const std::bad_alloc &) {
        // Painting already kept off the pixels outside; only the soft edge
        // stays hard.
    }
    EndToolAction(document, rect, outside.IsEmpty() ? nullptr : &outside.Mask, outside.Origin.X, outside.Origin.Y);
}

} // namespace

TToolActions::TToolActions(TToolSettings &settings) : FSettings(settings)
{
    // The same factory serves all four tools; it receives the tool number when the object is made.
    for (const int tool : {tlScroll, tlLine, tlBrush, tlClone})
        THdrImageBox::SetToolFactory(tool, [](THdrImageBox &box, int t) { return CreatePaintTool(box, t); });
}

void TToolActions::UpdatePaintClip(TImageFrameChild &document) const
{
    auto *paint = dynamic_cast<TVirtualCommonPaint *>(document.ImageBox->ToolObject);
    // Only painting tools clip. For any other tool the stored mask is dropped, so no stale shape
    // is kept.
    if (!paint) {
        document.PaintMask = {};
        return;
    }
    TRect clip = PaintArea(document);
    try {
        document.PaintMask = document.ImageBox->SelectionMask();
    } catch (const std::bad_alloc &) {
        // Without the mask the selection's shape is unknown: no painting.
        document.PaintMask = {};
        // An empty clip stops all painting, rather than painting the whole bounding rectangle
        // without the selection's shape.
        clip = EmptyRect;
    }
    // A null mask means the clip rectangle alone limits painting.
    paint->SetClip(clip, document.PaintMask.IsEmpty() ? nullptr : &document.PaintMask.Mask);
}

void TToolActions::ApplySettings(TImageFrameChild &document, TVirtualChild *tool) const
{
    const TToolSettings &s = FSettings;
    if (auto *scroll = dynamic_cast<TVirtualScroll *>(tool)) {
        scroll->SetSpeed(s.ScrollSpeed);
    } else if (auto *line = dynamic_cast<TVirtualLine *>(tool)) {
        line->SetToolSize(s.LineWidth);
        line->SetCursorShape(csSquare);
    } else if (auto *brush = dynamic_cast<TVirtualPaint *>(tool)) {
        brush->SetToolSize(s.BrushSize);
        brush->SetRound(s.BrushRound != 0);
    } else if (auto *clone = dynamic_cast<TVirtualClone *>(tool)) {
        clone->SetToolSize(s.CloneSize);
        clone->SetRound(s.CloneRound != 0);
        clone->SetMode(s.CloneMode);
        // The pressure percent becomes an opacity in 0..1; for example, 50 percent gives 0.5.
        clone->SetOpacity(float(PressurePercent(s.ClonePressure)) / 100.0f);
    }
    // The clip is refreshed after the settings, so a newly created painting tool starts with the
    // current selection.
    if (dynamic_cast<TVirtualCommonPaint *>(tool))
        UpdatePaintClip(document);
}

void TToolActions::ToolNotify(TImageFrameChild &document, TVirtualChild *sender, int code)
{
    switch (code) {
    case vnToolCreated: ApplySettings(document, sender); return;
    case vnSizeDown: ChangeSize(document, sender, -1); return;
    case vnSizeUp: ChangeSize(document, sender, 1); return;
    default: break;
    }
    // All other codes depend on the tool kind: a line acts only when finished, while painting
    // tools handle every stroke code.
    if (dynamic_cast<TVirtualLine *>(sender)) {
        if (code == vnFinished)
            CommitLine(document, sender);
    } else if (dynamic_cast<TVirtualCommonPaint *>(sender)) {
        PaintNotify(document, sender, code);
    }
}

void TToolActions::ChangeSize(TImageFrameChild &document, TVirtualChild *sender, int step)
{
    // With Ctrl the wheel steps by 10; for example, size 395 stepping up clamps to 400.
    if (document.ImageBox->WheelModifiers() & Qt::ControlModifier)
        step *= 10;
    uint16_t *size = nullptr;
    if (dynamic_cast<TVirtualLine *>(sender))
        size = &FSettings.LineWidth;
    else if (dynamic_cast<TVirtualPaint *>(sender))
        size = &FSettings.BrushSize;
    else if (dynamic_cast<TVirtualClone *>(sender))
        size = &FSettings.CloneSize;
    if (!size)
        return;
    // Clamped to 1..400. A size of 1 stepping down stays 1, and an unchanged value returns without
    // applying or notifying.
    const int value = std::clamp(int(*size) + step, 1, MaxToolSize);
    if (value == *size)
        return;
    *size = uint16_t(value);
    ApplySettings(document, sender);
    if (OnSettingsChanged)
        OnSettingsChanged();
}

void TToolActions::CommitLine(TImageFrameChild &document, TVirtualChild *sender)
{
    auto *tool = static_cast<TVirtualLine *>(sender);
    const TRect clip = PaintArea(document);
    TToolLine line;
    line.Start = tool->StartPoint();
    line.End = tool->EndPoint();
    line.Width = FSettings.LineWidth;
    line.Style = FSettings.LineStyle;
    line.FirstColor = FSettings.FirstColor;
    line.SecondColor = FSettings.SecondColor;
    // The part of the clip that the line can change. When it is empty (a line wholly outside) or
    // the undo record fails, nothing is drawn, but ToolRect is still updated.
    const TRect area = ToolLineArea(line, clip);
    document.ToolRect = area;
    if (RectIsEmpty(area) || !SaveUndo(document, ukTool, "Line tool", area))
        return;
    // The record was saved first, so undo restores exactly the pixels this draw changes.
    DrawToolLine(document.Document().Image, clip, line);
    EndInSelection(document, area);
}

void TToolActions::PaintNotify(TImageFrameChild &document, TVirtualChild *sender, int code)
{
    auto *tool = static_cast<TVirtualCommonPaint *>(sender);
    const TRect clip = tool->ClipRect();
    switch (code) {
    case vnStarted: {
        const bool brush = dynamic_cast<TVirtualPaint *>(tool) != nullptr;
        if (auto *paint = dynamic_cast<TVirtualPaint *>(tool))
            paint->SetColor(BrushColor(tool->Button() == sbLeft ? FSettings.FirstColor : FSettings.SecondColor,
                                       FSettings.BrushPressure));
        // The record spans the whole clip rectangle; the tiles themselves are saved segment by
        // segment under vnChanging.
        FStrokeRecorded = SaveUndo(document, ukPainting, brush ? "Brush tool" : "Clone tool", clip);
        // Without its record the stroke could not be undone: it does not
        // paint at all.
        if (!FStrokeRecorded)
            tool->Cancel();
        break;
    }
    case vnChanging:
        // Each segment's rectangle, clipped, is touched in the record before painting. With no
        // record, or when touching fails, the stroke is cancelled.
        if (!FStrokeRecorded || !TouchPainting(document, IntersectRects(tool->StepRect(), clip)))
            tool->Cancel();
        break;
    case vnChanged:
        if (OnReportRect)
            OnReportRect(IntersectRects(tool->StrokeRect(), clip));
        break;
    case vnFinished:
        // Only a recorded stroke closes the record; the flag is then cleared whatever happened,
        // ready for the next stroke.
        if (FStrokeRecorded)
            EndInSelection(document, IntersectRects(tool->StrokeRect(), clip));
        FStrokeRecorded = false;
        if (OnReportRect)
            OnReportRect(EmptyRect);
        break;
    default: break;
    }
}
