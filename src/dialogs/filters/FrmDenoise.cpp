/*
 * Denoise dialog: a noise-size box, three sliders, two check boxes and the fast or full buttons.
 * Params reads them all into one TDenoiseParams both when CanApply is asked and when the filter
 * runs. ResetParams puts each control back to the value the constructor gives it.
 */
#include "dialogs/filters/FrmDenoise.h"

#include <QCheckBox>

TFrmDenoise::TFrmDenoise(QWidget *parent) : TFrmCustomFilter(parent)
{
    FNoDirectPreviewAtShow = true;
    TSimpleText *label = AddLabel(LabelText(QStringLiteral("Noise size"), lkColon), 0);
    FNoiseSize = AddComboBox(0, 0);
    FNoiseSize->SetItems(
        {QStringLiteral("Small"), QStringLiteral("Normal"), QStringLiteral("Big"), QStringLiteral("Very big")}, 1);
    PlaceBeside(FNoiseSize, label, ColumnAfter({QStringLiteral("Noise size")}));
    FLuminance = AddValueSlider(*this, QStringLiteral("Luminance"), lkPercent, 0, 100, 70, 10);
    FChrominance = AddValueSlider(*this, QStringLiteral("Chrominance"), lkPercent, 0, 100, 30, 6);
    FDetails = AddValueSlider(*this, QStringLiteral("Details"), lkInteger, 0, 10, 5, 6);
    FProgressive = AddCheckBox(QStringLiteral("Progressive"), false, 10);
    FHighDensity = AddCheckBox(QStringLiteral("High density range"), false, 2);
    FVariant = AddVariantButtons(*this, 10);
    AddResetButton(12);
}

bool TFrmDenoise::CanApply()
{
    // The leading :: reaches the free CanApply overload for the params record; unqualified, the
    // member's own name would hide it.
    return ::CanApply(Params());
}

TDenoiseParams TFrmDenoise::Params() const
{
    TDenoiseParams p;
    // Item indexes 0 to 3 become sizes 1 to 4, so the default "Normal" gives 2.
    p.NoiseSize = FNoiseSize->currentIndex() + 1;
    // Percent positions become fractions: the default 70 gives 0.7 and chrominance's 30 gives 0.3.
    p.Luminance = float(FLuminance->Position(0)) / 100.0f;
    p.Chrominance = float(FChrominance->Position(0)) / 100.0f;
    p.Details = FDetails->Position(0);
    p.Progressive = FProgressive->isChecked();
    p.HighDensity = FHighDensity->isChecked();
    p.Full = FVariant.Full->isChecked();
    return p;
}

void TFrmDenoise::ResetParams()
{
    // Each value here must match the default that the constructor sets.
    FNoiseSize->setCurrentIndex(1);
    FLuminance->SetPosition(0, 70);
    FChrominance->SetPosition(0, 30);
    FDetails->SetPosition(0, 5);
    FProgressive->setChecked(false);
    FHighDensity->setChecked(false);
    FVariant.Fast->setChecked(true);
}

void TFrmDenoise::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
