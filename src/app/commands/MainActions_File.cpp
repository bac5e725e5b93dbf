// The File menu.
#include "app/commands/MainActions.h"

#include "app/Main.h"
#include "app/MessageBox.h"
#include "filters/GeometryParams.h"

#include <QTimer>

void TMainActions::Open()
{
    OpenImage(FWindow, nullptr, {});
    // umAll refreshes everything, since opening may add documents and change the active one.
    UpdateMainWindow(umAll);
}

bool TMainActions::NewImage(TNewImageParams &params)
{
    THdrImage image;
    // The error is cleared first, so a failure shows this operation's reason and not an older one.
    ClearLastError();
    // Apply builds the image from the dialog's parameters over the whole rectangle.
    if (!Apply(image, WholeRect, params)) {
        ShowMessageBox(Caption(cmNew), QString::fromStdString(LastError()), mkError);
        return false;
    }
    // The colour only tells the document whether it has alpha.
    const TColor32 colour = params.AlphaTransparency ? 0x00FFFFFFu : 0xFFFFFFFFu;
    // The resolution is stored in thousandths: 72000 gives 72.0 ppi.
    NewDocument(*FWindow.Frames(), image, colour, float(params.PpiThousandths / 1000.0));
    UpdateMainWindow(umAll);
    return true;
}

void TMainActions::Duplicate()
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    // A failed duplicate adds no document; the menus refresh either way.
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
    // The copy is linked to its source before synchronization is turned on.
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
    // Closing the window goes through the window's own close handling rather than ending the
    // program directly.
    FWindow.close();
}
