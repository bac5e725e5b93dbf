#include "app/ToolActions.h"

#include "paint/LineTool.h"
#include "view/ImgData.h"
#include "view/tools/PaintTools.h"
#include "view/tools/VirtClone.h"
#include "view/tools/VirtLine.h"
#include "view/tools/VirtScroll.h"

#include <algorithm>

namespace {

// The palette's spin edits take sizes 1..400.
constexpr int MaxToolSize = 400;

// The rectangle painting and lines may touch: the selection rectangle cut
// to the image.
TRect PaintArea(TImageFrameChild &document)
{
    return IntersectRects(document.DialogDocument.Selection, document.Document().Image.BoundsRect());
}

} // namespace

TToolActions::TToolActions(TToolSettings &settings) : FSettings(settings)
{
    THdrImageBox::SetToolFactory([](THdrImageBox &box, int tool) { return CreatePaintTool(box, tool); });
}

void TToolActions::UpdatePaintClip(TImageFrameChild &document) const
{
    if (auto *paint = dynamic_cast<TVirtualCommonPaint *>(document.ImageBox->ToolObject))
        paint->SetClip(PaintArea(document), nullptr);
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
        clone->SetOpacity(float(PressurePercent(s.ClonePressure)) / 100.0f);
    }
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
    if (dynamic_cast<TVirtualLine *>(sender)) {
        if (code == vnFinished)
            CommitLine(document, sender);
    } else if (dynamic_cast<TVirtualCommonPaint *>(sender)) {
        PaintNotify(document, sender, code);
    }
}

void TToolActions::ChangeSize(TImageFrameChild &document, TVirtualChild *sender, int step)
{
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
    const TRect area = ToolLineArea(line, clip);
    document.ToolRect = area;
    if (RectIsEmpty(area) || !SaveUndo(document, 6, "Line tool", area))
        return;
    DrawToolLine(document.Document().Image, clip, line);
    EndToolAction(document, area);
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
        FStrokeRecorded = SaveUndo(document, 7, brush ? "Brush tool" : "Clone tool", clip);
        // Without its record the stroke could not be undone: it does not
        // paint at all.
        if (!FStrokeRecorded)
            tool->Cancel();
        break;
    }
    case vnChanging:
        if (!FStrokeRecorded || !TouchPainting(document, IntersectRects(tool->StepRect(), clip)))
            tool->Cancel();
        break;
    case vnChanged:
        if (OnReportRect)
            OnReportRect(IntersectRects(tool->StrokeRect(), clip));
        break;
    case vnFinished:
        if (FStrokeRecorded)
            EndToolAction(document, IntersectRects(tool->StrokeRect(), clip));
        FStrokeRecorded = false;
        if (OnReportRect)
            OnReportRect(EmptyRect);
        break;
    default: break;
    }
}
