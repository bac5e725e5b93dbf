// "Rotate free": turns the whole image by any angle, growing the canvas to
// hold it ("Adjust size") with a background colour that a click in the
// image can pick. The document is not previewed; a thumbnail shows the
// result.
#pragma once

#include "dialogs/RawGraph.h"
#include "dialogs/geometry/FrmDocumentDlg.h"
#include "filters/GeometryParams.h"

class QDoubleSpinBox;

class TFrmRotate : public TFrmDocumentDlg {
    Q_OBJECT
public:
    explicit TFrmRotate(QWidget *parent = nullptr);

    // Applicable when the angle is not 0.
    bool CanApply() override;
    TRotateParams Params() const;
    QDoubleSpinBox *AngleField() const { return FAngle; }
    TColorDropDown *BackgroundBox() const { return FBackground; }
    QCheckBox *AdjustSizeBox() const { return FAdjustSize; }
    TDlgComboBox *InterpolationBox() const { return FInterpolation; }
    TRawGraphic *PreviewPicture() const { return FPreview; }
    // The image shown in the preview picture.
    const THdrImage &Thumbnail() const { return FThumbnail; }

protected:
    void DocumentShown(TDialogDocument &document) override;
    bool ApplyToImage(THdrImage &image) override;
    void ParamChanged(QObject *control) override;
    void PickColor(TColor colour) override;
    void DialogShown() override;
    void DialogHidden() override;
    void LayoutDialog() override;

private:
    void UpdatePreview();

    QDoubleSpinBox *FAngle;
    TColorDropDown *FBackground;
    QCheckBox *FAdjustSize;
    TDlgComboBox *FInterpolation;
    TRawGraphic *FPreview;
    THdrImage FThumbnail;
    bool FAlphaEnabled = false;
};
