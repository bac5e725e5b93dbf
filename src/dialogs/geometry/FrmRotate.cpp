/*
 * Rotate free dialog: angle, background, adjust-size and interpolation controls, with a thumbnail
 * picture at the top right. Every parameter change, and the dialog becoming visible, rebuilds the
 * thumbnail from the document's image through RotatePreview with the current Params; hiding the
 * dialog clears it. DocumentShown only records whether the document has alpha, and Ok rotates the
 * whole image through Apply.
 */
#include "dialogs/geometry/FrmRotate.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>

namespace {
// Side of the square preview before DPI scaling.
constexpr int PreviewSide = 150;
} // namespace

TFrmRotate::TFrmRotate(QWidget *parent) : TFrmDocumentDlg(parent)
{
    setWindowTitle(QStringLiteral("Rotate free"));
    SetRemember(rmValues);
    SetPickingColor(true);
    SetClientWidth(ScaleDpi(420));
    FPreview = new TRawGraphic(this);
    // Top-right corner of the 420-pixel client area, inset by the margin.
    FPreview->setGeometry(ClientWidth() - Margin() - ScaleDpi(PreviewSide), Margin(), ScaleDpi(PreviewSide),
                          ScaleDpi(PreviewSide));

    const int column =
        ColumnAfter({QStringLiteral("Angle"), QStringLiteral("Background"), QStringLiteral("Interpolation")});
    TSimpleText *angle = AddLabel(LabelText(QStringLiteral("Angle"), lkColon), 0);
    // Angles from -359 to 359 with two decimals; 0 is the default.
    FAngle = AddFloatSpinEdit(-359, 359, 0, 2, 0);
    PlaceBeside(FAngle, angle, column);
    TSimpleText *background = AddLabel(LabelText(QStringLiteral("Background"), lkColon), 10);
    FBackground = AddColorDropDown(WhiteColor & 0xFFFFFF, 0);
    PlaceBeside(FBackground, background, column);
    FAdjustSize = AddCheckBox(QStringLiteral("Adjust size"), true, 10);
    TSimpleText *interpolation = AddLabel(LabelText(QStringLiteral("Interpolation"), lkColon), 10);
    FInterpolation = AddComboBox(0, 0);
    // Params casts the index straight to TInterpolation, so the item order must follow that
    // enumeration; the default 3 is "Bell".
    FInterpolation->SetItems({QStringLiteral("Nearest"), QStringLiteral("Bilinear"), QStringLiteral("Hermite"),
                              QStringLiteral("Bell"), QStringLiteral("Bicubic"), QStringLiteral("Spline"),
                              QStringLiteral("Lagrange"), QStringLiteral("Mitchell"), QStringLiteral("Lanczos")},
                             3);
    FInterpolation->resize(ScaleDpi(120), FInterpolation->height());
    PlaceBeside(FInterpolation, interpolation, column);
}

void TFrmRotate::LayoutDialog()
{
    // The buttons go below the picture when it reaches lower than the
    // controls beside it.
    const int top = std::max(FlowBottom(), FPreview->y() + FPreview->height()) + ButtonsGap();
    // Example: if the controls end at 140 and the picture at 170, the buttons start at 170 plus
    // ButtonsGap().
    PlaceOkCancel(top);
    setFixedSize(ClientWidth(), top + FOkButton->height() + Margin());
}

bool TFrmRotate::CanApply()
{
    return ::CanApply(Params());
}

TRotateParams TFrmRotate::Params() const
{
    TRotateParams p;
    p.Angle = float(FAngle->value());
    p.Background = FBackground->Color() | 0xFF000000u;
    p.AdjustSize = FAdjustSize->isChecked();
    p.Interpolation = TInterpolation(FInterpolation->currentIndex());
    p.AlphaEnabled = FAlphaEnabled;
    return p;
}

void TFrmRotate::DocumentShown(TDialogDocument &document)
{
    FAlphaEnabled = document.AlphaEnabled();
}

void TFrmRotate::DialogShown()
{
    TFrmDocumentDlg::DialogShown();
    // The picture has its final size once the dialog is visible.
    UpdatePreview();
}

void TFrmRotate::DialogHidden()
{
    TFrmDocumentDlg::DialogHidden();
    // Frees the thumbnail while the dialog is hidden; DialogShown rebuilds it.
    FThumbnail.Clear();
}

void TFrmRotate::ParamChanged(QObject *)
{
    UpdatePreview();
}

void TFrmRotate::PickColor(TColor colour)
{
    TUpdatingScope updating(FUpdating);
    FBackground->SetColor(colour);
}

void TFrmRotate::UpdatePreview()
{
    const THdrImage *image = Document() ? Document()->Image() : nullptr;
    // Cleared first, so with no document or image the picture is drawn from an empty thumbnail.
    FThumbnail.Clear();
    if (image) {
        // The thumbnail is fitted to the picture's bitmap size, not to the widget geometry.
        const QSize box = FPreview->Bitmap().size();
        RotatePreview(*image, box.width(), box.height(), Params(), FThumbnail);
    }
    FPreview->DrawHdrImage(FThumbnail);
}

bool TFrmRotate::ApplyToImage(THdrImage &image)
{
    return Apply(image, WholeRect, Params());
}
