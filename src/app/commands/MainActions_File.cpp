// The File menu.
#include "app/commands/MainActions.h"

#include "app/Main.h"

#include <QTimer>

void TMainActions::Open()
{
    OpenImage(FWindow, nullptr, {});
    UpdateMainWindow(umAll);
}

void TMainActions::Duplicate()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    if (!DuplicateDocument(*FWindow.Frames(), *frame))
        ShowMessageBox("", "Not enough memory to duplicate the image.", mkWarning);
    UpdateMainWindow(umAll);
}

void TMainActions::DuplicateSynchronized()
{
    TImageFrameChild *source = ActiveFrame();
    if (!source)
        return;
    TImageFrameChild *copy = DuplicateDocument(*FWindow.Frames(), *source);
    if (!copy) {
        ShowMessageBox("", "Not enough memory to duplicate the image.", mkWarning);
        return;
    }
    // Both must be shown for the copy to be the source's twin.
    FWindow.Frames()->ShowAlso(source);
    copy->SetPartner(source);
    copy->SetSynchronized(true);
    UpdateMainWindow(umAll);
}

void TMainActions::Save()
{
    if (TImageFrameChild *frame = ActiveFrame())
        SaveImage(FWindow, &frame->Document());
    UpdateMainWindow(umAll);
}

void TMainActions::SaveAs()
{
    if (TImageFrameChild *frame = ActiveFrame())
        SaveImageAs(FWindow, &frame->Document());
    UpdateMainWindow(umAll);
}

void TMainActions::Close()
{
    if (TImageFrameChild *frame = ActiveFrame())
        FWindow.CloseDocument(frame);
    UpdateMainWindow(umAll);
}

void TMainActions::CloseAll()
{
    FWindow.CloseAllDocuments();
    UpdateMainWindow(umAll);
}

void TMainActions::Exit()
{
    FWindow.close();
}
