// "Canvas size": a new width and height for the image, which keeps its
// pixels at one of nine anchors; new area takes the background colour
// (transparent when the document has an alpha channel).
#pragma once

#include "dialogs/geometry/FrmDocumentDlg.h"
#include "dialogs/geometry/SizeFieldControls.h"

class TFrmCanvasSize : public TFrmDocumentDlg {
    Q_OBJECT
public:
    explicit TFrmCanvasSize(QWidget *parent = nullptr);

    // Applicable when the width or the height differs from the image's.
    bool CanApply() override;
    TCanvasSizeParams Params() const;
    TSizeFieldControls &Size() { return FSize; }
    TPositionControl *AnchorControl() const { return FAnchor; }
    TColorDropDown *BackgroundBox() const { return FBackground; }

protected:
    void DocumentShown(TDialogDocument &document) override;
    bool ApplyToImage(THdrImage &image) override;
    void ParamChanged(QObject *control) override { FSize.Changed(control); }
    bool IsRemembered(QObject *control) override { return !FSize.IsField(control); }
    // The anchor, which the grid itself does not remember.
    void WriteCustomParams(TArrayStream &stream) override;
    void ReadCustomParams(TArrayStream &stream) override;

private:
    TSizeFieldControls FSize;
    TPositionControl *FAnchor;
    TColorDropDown *FBackground;
    bool FAlphaEnabled = false;
};
