// "Image size": resamples the image to a new width and height with one of
// nine filters, and sets the document's resolution.
#pragma once

#include "dialogs/geometry/FrmDocumentDlg.h"
#include "dialogs/geometry/SizeFieldControls.h"

class TFrmResize : public TFrmDocumentDlg {
    Q_OBJECT
public:
    explicit TFrmResize(QWidget *parent = nullptr);

    // Applicable when the width, the height or the resolution differs from
    // the document's.
    bool CanApply() override;
    TResizeParams Params() const;
    TSizeFieldControls &Size() { return FSize; }
    QCheckBox *PreserveRatioBox() const { return FPreserveRatio; }
    TDlgComboBox *InterpolationBox() const { return FInterpolation; }

protected:
    void DocumentShown(TDialogDocument &document) override;
    bool ApplyToImage(THdrImage &image) override;
    void Applied(TDialogDocument &document) override;
    void ParamChanged(QObject *control) override;
    bool IsRemembered(QObject *control) override { return !FSize.IsField(control); }

private:
    TSizeFieldControls FSize;
    QCheckBox *FPreserveRatio;
    TDlgComboBox *FInterpolation;
};
