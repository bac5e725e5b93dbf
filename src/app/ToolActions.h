// The main window's side of the view's tools.
//
// The tool objects (view/tools) only follow the mouse and paint into the
// document image; what they report arrives here:
//   5 (created)      the stored tool settings are applied to the object;
//   6, 7 (wheel)     the line, brush or clone size goes down or up by 1
//                    (10 with Ctrl), is stored and applied;
//   line 3           the line is drawn into the image under a ukTool undo
//                    record of the area it can change;
//   brush/clone 0    the brush takes its colour from the button and the
//                    pressure; a ukPainting record is started;
//   brush/clone 1    the record saves the 100 x 100 tiles the next segment
//                    touches, before it paints (out of memory: the stroke
//                    ends there);
//   brush/clone 2    the stroke's rectangle goes to the status line;
//   brush/clone 3    the record is closed (dropped when nothing was
//                    painted; the soft selection edge is mixed in).
//
// Palette controls that change a tool setting store it in the settings and
// call ApplySettings for the active document's tool object.
#pragma once

#include "io/SettingsCodec.h"
#include "view/HdrVirtualBox.h"

#include <functional>

class TImageFrameChild;

class TToolActions {
public:
    // The settings belong to the main window and outlive this object.
    explicit TToolActions(TToolSettings &settings);

    void ToolNotify(TImageFrameChild &document, TVirtualChild *sender, int code);
    // The stored settings into a tool object of the document's view.
    void ApplySettings(TImageFrameChild &document, TVirtualChild *tool) const;
    // The area painting may touch follows the document's selection.
    void UpdatePaintClip(TImageFrameChild &document) const;

    // A rectangle for the status line; empty when the report ends.
    std::function<void(const TRect &rect)> OnReportRect;
    // A tool setting changed here (the wheel): the palette follows.
    std::function<void()> OnSettingsChanged;

private:
    void CommitLine(TImageFrameChild &document, TVirtualChild *sender);
    void PaintNotify(TImageFrameChild &document, TVirtualChild *sender, int code);
    void ChangeSize(TImageFrameChild &document, TVirtualChild *sender, int step);

    TToolSettings &FSettings;
    // The painting record of the running stroke was made: only then may
    // the stroke's end close (or drop) the current record.
    bool FStrokeRecorded = false;
};
