/*
 * Partial desaturate dialog: a reference colour box that a click in the image can also set, an
 * intensity slider from -200 to 200 percent, a details slider and an invert box. Params packs all
 * of them into TPartialDesaturateParams.
 */
#include "dialogs/filters/FrmPDesaturate.h"

#include "dialogs/filters/FilterControls.h"

#include <QCheckBox>

TFrmPDesaturate::TFrmPDesaturate(QWidget *parent) : TFrmCustomFilter(parent)
{
    SetPickingColor(true);
    TSimpleText *label = AddLabel(LabelText(QStringLiteral("Color"), lkColon), 0);
    // Starts from the default record's colour with its top byte masked off, so the drop-down
    // receives a 24-bit RGB value.
    FColor = AddColorDropDown(TPartialDesaturateParams{}.Colour & 0xFFFFFF, 0);
    PlaceBeside(FColor, label, ColumnAfter({QStringLiteral("Color")}));
    FIntensity = AddValueSlider(*this, QStringLiteral("Intensity"), lkPercent, -200, 200, 0, 10);
    FDetails = AddValueSlider(*this, QStringLiteral("Details"), lkInteger, 0, 10, 3, 6);
    FInvert = AddCheckBox(QStringLiteral("Invert"), false, 10);
}

bool TFrmPDesaturate::CanApply()
{
    return ::CanApply(Params());
}

TPartialDesaturateParams TFrmPDesaturate::Params() const
{
    TPartialDesaturateParams p;
    // Sets again the top byte that the constructor's mask cleared.
    p.Colour = FColor->Color() | 0xFF000000u;
    // Positions -200 to 200 become -2.0 to 2.0.
    p.Intensity = float(FIntensity->Position(0)) / 100.0f;
    p.Details = PartialDesaturateDetails(FDetails->Position(0));
    p.Invert = FInvert->isChecked();
    return p;
}

void TFrmPDesaturate::PickColor(TColor colour)
{
    // The pick itself is the one parameter change (no preview from the box).
    TUpdatingScope updating(FUpdating);
    FColor->SetColor(colour);
}

void TFrmPDesaturate::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
