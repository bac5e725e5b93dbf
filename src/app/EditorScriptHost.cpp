/*
 * Connects the script engine to the main window by looking up each script document's frame, with a
 * null, whole-image or detached result when a document has no frame. DocumentForLoading creates a
 * frame when none is active and remembers its document, so that the next DocumentChanged with
 * relayout for that document loads the image into the frame instead of only resyncing it. Opening
 * and Save As go through ConfirmSave and the free OpenImage and SaveImageAs functions, and each
 * batch file's progress goes to the status bar.
 */
#include "app/EditorScriptHost.h"

#include "app/FileCommands.h"
#include "app/Main.h"
#include "app/window/StatusBar.h"
#include "app/window/WindowPanels.h"
#include "view/ImgData.h"

#include <QApplication>
#include <QFileInfo>

TImageFrameChild *TEditorScriptHost::FrameOf(const TImageDocument &document) const
{
    return FMain.Frames() ? FrameOfDocument(*FMain.Frames(), &document) : nullptr;
}

TImageDocument *TEditorScriptHost::ActiveDocument()
{
    TImageFrameChild *frame = FMain.ActiveDocument();
    return frame && frame->HasImage ? &frame->Document() : nullptr;
}

TImageDocument *TEditorScriptHost::DocumentForLoading()
{
    TImageFrameChild *frame = FMain.ActiveDocument();
    // With no active document, a new empty frame is added; if qobject_cast gives null, no document
    // is offered and FLoading is cleared.
    if (!frame && FMain.Frames())
        frame = qobject_cast<TImageFrameChild *>(FMain.Frames()->AddFrame(new TImageFrameChild(FMain.Frames())));
    FLoading = frame ? &frame->Document() : nullptr;
    return FLoading;
}

TUndoHost &TEditorScriptHost::UndoHostOf(TImageDocument &document)
{
    if (TImageFrameChild *frame = FrameOf(document))
        return *frame;
    // Each call for a frameless document replaces the previous detached host, so a reference from
    // an earlier call is only good until the next such call.
    FDetached = std::make_unique<TDocumentUndoHost>(document);
    return *FDetached;
}

TRect TEditorScriptHost::ActiveArea(TImageDocument &document)
{
    TImageFrameChild *frame = FrameOf(document);
    return frame ? frame->DialogDocument.Selection : WholeRect;
}

void TEditorScriptHost::DocumentChanged(TImageDocument &document, bool relayout)
{
    TImageFrameChild *frame = FrameOf(document);
    // This branch runs once per load: FLoading is cleared, so later changes to the same document
    // take the resync path.
    if (frame && FLoading == &document && relayout) {
        // A file of a batch run was just loaded into it.
        FLoading = nullptr;
        frame->LoadDocumentImage();
    } else if (frame) {
        if (relayout)
            frame->ImageBox->ImageChanged();
        frame->SyncFromDocument();
    }
    FMain.Refresh();
}

bool TEditorScriptHost::OpenImage(const std::string &name)
{
    TImageFrameChild *frame = FMain.ActiveDocument();
    TImageDocument *document = frame && frame->HasImage ? &frame->Document() : nullptr;
    // Answering Cancel to the save question ends the open; a null document makes the load go into
    // a new document.
    if (!ConfirmSave(FMain, document))
        return false;
    return ::OpenImage(FMain, document, name);
}

bool TEditorScriptHost::SaveImageAs(TImageDocument &document)
{
    return ::SaveImageAs(FMain, &document);
}

void TEditorScriptHost::ProcessEvents()
{
    QApplication::processEvents();
}

void TEditorScriptHost::BatchFileStarted(int index, int count, const std::string &name)
{
    // The index is zero-based and shown one-based: index 2 of 5 for "/x/a.exr" shows "Batch
    // script: 3 / 5  a.exr".
    FMain.Panels()->Status()->SetMessage(QStringLiteral("Batch script: %1 / %2  %3")
                                             .arg(index + 1)
                                             .arg(count)
                                             .arg(QFileInfo(QString::fromStdString(name)).fileName()));
}
