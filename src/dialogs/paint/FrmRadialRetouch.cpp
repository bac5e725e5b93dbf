/*
 * Filter dialog in which a picked image position becomes the centre of a disc that one retouch
 * filter works on. Params gathers every control into a TRadialRetouchParams, and both ApplyFilter
 * and OperationArea use it, so the applied area and the snapshot area agree. UpdateCircle draws
 * the disc as an ellipse overlay on the dialog shell. The overlay is cleared when there is no
 * centre, when "Show the selection" is unchecked, and when the dialog closes. A centre of (-1, -1)
 * means none has been picked, and InitDialog and ResetParams both restore it.
 */
#include "dialogs/paint/FrmRadialRetouch.h"

#include <QCheckBox>

namespace {
// The circle on the view: the overlay outline colour, no fill.
TShapeData CircleShape()
{
    // Only the kind and the stroke colour are set; every other field keeps its default.
    TShapeData shape;
    shape.Kind = skEllipse;
    shape.StrokeColor = OverlayOutlineColor;
    return shape;
}
} // namespace

TFrmRadialRetouch::TFrmRadialRetouch(QWidget *parent) : TFrmCustomFilter(parent)
{
    FRepeatUndoKind = ukTool;
    FSelectionRestriction = false;
    SetPickingColor(true);

    AddLabel(LabelText(QStringLiteral("Filter"), lkColon), 0);
    FFilter = AddComboBox(0, 2);
    QStringList filters;
    for (const char *name : RetouchFilterNames)
        filters << QString::fromLatin1(name);
    // The list index is the filter value itself, since Params stores currentIndex as Filter; the
    // list starts on rfAdjust.
    FFilter->SetItems(filters, rfAdjust);
    AddLabel(LabelText(QStringLiteral("Mode"), lkColon), 8);
    FMode = AddBlendModeBox(2);

    FAdjust = AddSliderList(10, 4);
    FAdjust->AddItem(-100, 100, 0, LabelText(QStringLiteral("Luminosity"), lkPercent), 1);
    FAdjust->AddItem(-100, 100, 0, LabelText(QStringLiteral("Contrast"), lkPercent), 1);
    FAdjust->AddItem(-100, 100, 0, LabelText(QStringLiteral("Saturation"), lkPercent), 1);
    // Gamma uses its own slider mode and a two-decimal label instead of a percentage.
    FAdjust->AddItem(-100, 100, 0, LabelText(QStringLiteral("Gamma correct"), lkTwoDecimals), TTextSlider::ModeGamma);

    // Each slider under its label, which shows the value.
    const auto labelled = [this](const char *caption, TLabelKind kind, int gap, int min, int max, int position,
                                 bool bold) {
        const QString format = LabelText(QString::fromLatin1(caption), kind);
        TSimpleText *label = AddLabel(format, gap);
        TSlider *slider = AddSlider(min, max, position, 2, bold);
        BindLabel(label, slider, format);
        return slider;
    };
    FRadius = labelled("Radius", lkInteger, 10, MinRetouchRadius, MaxRetouchRadius, 50, true);
    FContour = labelled("Progressive contour", lkInteger, 8, 0, MaxRetouchContour, 3, false);
    FAmount = labelled("Amount", lkPercent, 8, 0, 100, 90, false);
    FShowSelection = AddCheckBox(QStringLiteral("Show the selection"), true, 10);
    AddResetButton(12);
}

TRadialRetouchParams TFrmRadialRetouch::Params() const
{
    TRadialRetouchParams p;
    p.X = FCentre.X;
    p.Y = FCentre.Y;
    // A missing selection (-1) becomes the first filter or blend mode.
    p.Filter = std::max(FFilter->currentIndex(), 0);
    p.Mode = std::max(FMode->currentIndex(), 0);
    p.Luminosity = FAdjust->ItemPosition(0);
    p.Contrast = FAdjust->ItemPosition(1);
    p.Saturation = FAdjust->ItemPosition(2);
    p.Gamma = FAdjust->ItemPosition(3);
    p.Radius = FRadius->Position(0);
    p.Contour = FContour->Position(0);
    p.Amount = FAmount->Position(0);
    return p;
}

void TFrmRadialRetouch::ResetParams()
{
    // Clearing the centre means nothing is retouched until a new position is picked.
    FCentre = {-1, -1};
    FFilter->setCurrentIndex(rfAdjust);
    for (int i = 0; i < FAdjust->Count(); ++i)
        FAdjust->SetItemPosition(i, 0);
    FRadius->SetPosition(0, 50);
    FContour->SetPosition(0, 3);
    FAmount->SetPosition(0, 100);
    FShowSelection->setChecked(true);
    UpdateEnabled();
    UpdateCircle();
}

void TFrmRadialRetouch::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}

TRect TFrmRadialRetouch::OperationArea()
{
    // No area is kept while the parameters cannot be applied.
    return CanApply() ? RadialRetouchRect(Params()) : EmptyRect;
}

void TFrmRadialRetouch::PickPosition(int x, int y)
{
    FCentre = {x, y};
    UpdateCircle();
}

void TFrmRadialRetouch::InitDialog()
{
    // The centre lives only while the dialog is open.
    FCentre = {-1, -1};
    // The centre is cleared before the base initialisation, so that step starts without a centre.
    TFrmCustomFilter::InitDialog();
    UpdateEnabled();
}

void TFrmRadialRetouch::ControlChanged(QObject *control)
{
    TFrmCustomFilter::ControlChanged(control);
    if (control == FRadius)
        UpdateCircle();
}

void TFrmRadialRetouch::ParamChanged(QObject *control)
{
    // The adjust sliders are enabled or disabled before the base class handles the change.
    if (control == FFilter)
        UpdateEnabled();
    if (control == FRadius || control == FShowSelection)
        UpdateCircle();
    TFrmCustomFilter::ParamChanged(control);
}

void TFrmRadialRetouch::ParamsLoaded()
{
    TFrmCustomFilter::ParamsLoaded();
    UpdateEnabled();
}

void TFrmRadialRetouch::DialogClosed()
{
    // The overlay belongs to the shell, so it must be removed here or it stays on the view.
    if (TDialogShell *shell = DialogShell())
        shell->SetImageOverlay(nullptr, EmptyRectF);
    TFrmCustomFilter::DialogClosed();
}

void TFrmRadialRetouch::UpdateEnabled()
{
    FAdjust->setEnabled(FFilter->currentIndex() == rfAdjust);
}

void TFrmRadialRetouch::UpdateCircle()
{
    TDialogShell *shell = DialogShell();
    // Nothing is drawn while the dialog is hidden or has no shell.
    if (!shell || !isVisible())
        return;
    // A negative coordinate means no centre has been picked yet.
    if (FCentre.X < 0 || FCentre.Y < 0 || !FShowSelection->isChecked()) {
        shell->SetImageOverlay(nullptr, EmptyRectF);
        return;
    }
    const float r = float(FRadius->Position(0));
    const TShapeData circle = CircleShape();
    // The rectangle bounds the disc; for example, centre (100, 40) with r 50 gives (50, -10, 150,
    // 90).
    shell->SetImageOverlay(&circle,
                           {float(FCentre.X) - r, float(FCentre.Y) - r, float(FCentre.X) + r, float(FCentre.Y) + r});
}
