/*
 * Image size dialog: shared size and resolution fields, a preserve-ratio box and an interpolation
 * choice. DocumentShown loads the fields from the image. ParamChanged passes edits to the size
 * controls and handles the ratio box. On Ok the image is resampled, and Applied writes the new
 * resolution to the document.
 */
#include "dialogs/geometry/FrmResize.h"

#include <QCheckBox>
#include <QDoubleSpinBox>

TFrmResize::TFrmResize(QWidget *parent)
    : TFrmDocumentDlg(parent),
      FSize(*this, true, true, ColumnAfter(TSizeFieldControls::Labels(true) << QStringLiteral("Interpolation")))
{
    setWindowTitle(QStringLiteral("Image size"));
    // Only rmValues is set, with no custom stream, and IsRemembered excludes the size fields.
    SetRemember(rmValues);
    FPreserveRatio = AddCheckBox(QStringLiteral("Preserve ratio"), true, 10);
    TSimpleText *label = AddLabel(LabelText(QStringLiteral("Interpolation"), lkColon), 10);
    FInterpolation = AddComboBox(0, 0);
    FInterpolation->SetItems({QStringLiteral("<Automatic>"), QStringLiteral("Nearest"), QStringLiteral("Bilinear"),
                              QStringLiteral("Hermite"), QStringLiteral("Bell"), QStringLiteral("Bicubic"),
                              QStringLiteral("Spline"), QStringLiteral("Lagrange"), QStringLiteral("Mitchell"),
                              QStringLiteral("Lanczos")},
                             0);
    PlaceBeside(FInterpolation, label, FSize.Width->x() - Margin());
}

bool TFrmResize::CanApply()
{
    const TSizeFields &f = FSize.Fields;
    return f.Width != f.ImageWidth || f.Height != f.ImageHeight || f.PpiThousandths != f.ImagePpiThousandths;
}

TResizeParams TFrmResize::Params() const
{
    TResizeParams p;
    p.Width = FSize.Fields.Width;
    p.Height = FSize.Fields.Height;
    p.PpiThousandths = FSize.Fields.PpiThousandths;
    // Index 0 is "<Automatic>", so the index goes through ResizeInterpolationOfIndex instead of a
    // direct cast.
    p.Interpolation = ResizeInterpolationOfIndex(FInterpolation->currentIndex());
    return p;
}

void TFrmResize::DocumentShown(TDialogDocument &document)
{
    const THdrImage &image = *document.Image();
    FSize.Fields = ImageSizeFields(image.Width(), image.Height(), document.Resolution(), FPreserveRatio->isChecked());
    FSize.Display();
}

void TFrmResize::ParamChanged(QObject *control)
{
    // FSize fully handles an edit to a size field; among the other controls only the ratio box
    // matters.
    if (FSize.Changed(control) || control != FPreserveRatio)
        return;
    FSize.Fields.PreserveRatio = FPreserveRatio->isChecked();
    // Turning the ratio on snaps the fields back to the image; turning it off keeps the values
    // already entered.
    if (FSize.Fields.PreserveRatio) {
        FSize.Fields.ResetToImage();
        FSize.Display();
    }
}

bool TFrmResize::ApplyToImage(THdrImage &image)
{
    return Apply(image, WholeRect, Params());
}

void TFrmResize::Applied(TDialogDocument &document)
{
    document.SetResolution(float(FSize.Fields.Ppi()));
}
