// The View menu.
#include "app/commands/MainActions.h"

void TMainActions::Zoom(int command)
{
    // Without an active frame, each View action changes nothing but still refreshes the
    // zoom-related parts of the window, which the grid, snap and synchronize toggles share.
    if (TImageFrameChild *frame = ActiveFrame())
        frame->ImageBox->ZoomCommand(command);
    UpdateMainWindow(umZoom);
}

void TMainActions::ToggleGrid()
{
    if (TImageFrameChild *frame = ActiveFrame())
        frame->ImageBox->SetShowGrid(!frame->ImageBox->ShowGrid());
    UpdateMainWindow(umZoom);
}

void TMainActions::ToggleSnap()
{
    if (TImageFrameChild *frame = ActiveFrame())
        frame->ImageBox->SetSnapToGrid(!frame->ImageBox->SnapToGrid());
    UpdateMainWindow(umZoom);
}

void TMainActions::ToggleSynchronize()
{
    if (TImageFrameChild *frame = ActiveFrame())
        frame->SetSynchronized(!frame->IsSynchronized());
    UpdateMainWindow(umZoom);
}
