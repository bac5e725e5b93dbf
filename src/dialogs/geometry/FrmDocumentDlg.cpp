/*
 * Base of the whole-image dialogs. InitDialog binds the shell's active document and lets the
 * subclass read it. CloseDialog either discards the undo step or applies the operation, restoring
 * the undo copy on failure. DocumentGone drops the binding and closes the dialog when its own
 * document disappears.
 */
#include "dialogs/geometry/FrmDocumentDlg.h"

#include "app/MessageBox.h"
#include "image/HdrProgress.h"
#include "image/LastError.h"

TFrmDocumentDlg::TFrmDocumentDlg(QWidget *parent) : TFrmColorPicker(parent) {}

void TFrmDocumentDlg::DocumentGone(TDialogDocument *document)
{
    if (FDocument != document)
        return;
    // Cleared before closing, so CloseDialog finds no document and leaves the undo step alone.
    FDocument = nullptr;
    if (isVisible())
        CloseForm(false);
}

void TFrmDocumentDlg::InitDialog()
{
    TFrmColorPicker::InitDialog();
    FDocument = DialogShell() ? DialogShell()->ActiveDocument() : nullptr;
    // A document without an image is kept bound but not read.
    if (FDocument && FDocument->Image()) {
        TUpdatingScope updating(FUpdating);
        DocumentShown(*FDocument);
    }
}

void TFrmDocumentDlg::CloseDialog()
{
    TFrmColorPicker::CloseDialog();
    // Taken and cleared first, so the binding never lasts past one close.
    TDialogDocument *doc = FDocument;
    FDocument = nullptr;
    if (!doc)
        return;
    const THdrImage *saved = doc->SavedCopy();
    THdrImage *image = doc->Image();
    if (!Accepted() || !saved || !image) {
        doc->DeleteUndo();
        doc->Repaint();
    } else {
        ClearLastError();
        bool done;
        {
            TBusyScope busy;
            done = ApplyToImage(*image);
        }
        if (!done) {
            doc->RestoreUndo();
            doc->DeleteUndo();
        } else {
            Applied(*doc);
        }
        // Called after both a success and a rollback; the error box comes only after it.
        doc->ImageResized();
        if (!done)
            ShowMessageBox(QString(), QString::fromStdString(LastError()), mkError);
    }
    if (TDialogShell *shell = DialogShell())
        shell->RefreshMain();
}
