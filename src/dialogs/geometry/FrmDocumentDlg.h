// Dialogs that change the whole image on Ok, without a preview: "Image
// size", "Canvas size" and "Rotate free".
//
// The command records a whole-image undo step and shows the dialog; the
// dialog reads the document (size, resolution, alpha) when shown and, on
// Ok while CanApply holds, runs its operation on the document's image (in
// place: the undo step keeps the copy). Cancel, or Ok while CanApply is false, deletes
// the step: the image was never touched. A failure (the size out of range,
// no memory) is shown and leaves the image as it was before the dialog.
#pragma once

#include "dialogs/DlgPicker.h"

class TFrmDocumentDlg : public TFrmColorPicker {
    Q_OBJECT
public:
    explicit TFrmDocumentDlg(QWidget *parent = nullptr);

    TDialogDocument *Document() const { return FDocument; }
    void DocumentGone(TDialogDocument *document) override;

protected:
    // Reads what the dialog needs from the document being shown.
    virtual void DocumentShown(TDialogDocument &document) = 0;
    // Runs the operation on the image, which is still as the dialog found
    // it; false when it failed, the reason in LastError.
    virtual bool ApplyToImage(THdrImage &image) = 0;
    // After a successful apply (the resolution of "Image size").
    virtual void Applied(TDialogDocument &document) { (void)document; }

    void InitDialog() override;
    void CloseDialog() override;

private:
    TDialogDocument *FDocument = nullptr;
};
