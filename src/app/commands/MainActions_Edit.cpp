// The Edit menu.
#include "app/commands/MainActions.h"

#include "app/Main.h"
#include "image/HdrOps.h"

void TMainActions::UndoRedo(bool redo)
{
    // Undo and Redo share this path; nothing happens without an active document.
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    if (redo)
        RedoCommand(*frame);
    else
        UndoCommand(*frame);
    // The frame is brought back in line with the document the undo list has just changed.
    frame->SyncFromDocument();
    CommandDone(frame, umCommand);
}

void TMainActions::Undo()
{
    UndoRedo(false);
}

void TMainActions::Redo()
{
    UndoRedo(true);
}

void TMainActions::Repeat()
{
    DoRepeat();
}

TPixelHdr TMainActions::EraseColour(const TImageFrameChild &frame) const
{
    // Documents with alpha erase to fully transparent black.
    if (frame.Document().AlphaEnabled)
        return {0, 0, 0, 0};
    // The paint colours are 24-bit.
    return PixelFromColor(FWindow.ToolSettings().SecondColor | 0xFF000000u);
}

void TMainActions::Erase()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    const TPixelHdr clear = EraseColour(*frame);
    if (!BeginCommand(Caption(cmErase), 0))
        return;
    frame->Document().Image.FillRect(frame->DialogDocument.WorkRect(), clear);
    // Only the selected pixels are cleared, with the selection's soft edges.
    frame->DialogDocument.ApplySelection();
    // ffOwnSelection keeps EndCommand from applying the selection a second time.
    EndCommand(ffOwnSelection);
}

void TMainActions::ClearUndo()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    // Only the history is cleared, yet the menus refresh so Undo and Redo lose their captions.
    ClearHistory(*frame);
    CommandDone(frame, umCommand);
}
