/*
 * Fine denoise dialog: luminance, chrominance and details sliders, progressive and prefiltering
 * boxes and the fast or full buttons. Params collects them into TFineDenoiseParams for both
 * CanApply and ApplyFilter, and ResetParams restores the constructor's defaults.
 */
#include "dialogs/filters/FrmFineDenoise.h"

#include <QCheckBox>

TFrmFineDenoise::TFrmFineDenoise(QWidget *parent) : TFrmCustomFilter(parent)
{
    FNoDirectPreviewAtShow = true;
    FLuminance = AddValueSlider(*this, QStringLiteral("Luminance"), lkPercent, 0, 100, 70, 0);
    FChrominance = AddValueSlider(*this, QStringLiteral("Chrominance"), lkPercent, 0, 100, 30, 6);
    FDetails = AddValueSlider(*this, QStringLiteral("Details"), lkInteger, 0, 10, 5, 6);
    FProgressive = AddCheckBox(QStringLiteral("Progressive"), false, 10);
    FPrefiltering = AddCheckBox(QStringLiteral("Prefiltering"), false, 2);
    FVariant = AddVariantButtons(*this, 10);
    AddResetButton(12);
}

bool TFrmFineDenoise::CanApply()
{
    // ::CanApply selects the free function for the record, which this member's name would
    // otherwise hide.
    return ::CanApply(Params());
}

TFineDenoiseParams TFrmFineDenoise::Params() const
{
    TFineDenoiseParams p;
    // Percent positions become fractions, so the defaults 70 and 30 give 0.7 and 0.3; details
    // stays an integer from 0 to 10.
    p.Luminance = float(FLuminance->Position(0)) / 100.0f;
    p.Chrominance = float(FChrominance->Position(0)) / 100.0f;
    p.Details = FDetails->Position(0);
    p.Progressive = FProgressive->isChecked();
    p.Prefiltering = FPrefiltering->isChecked();
    p.Full = FVariant.Full->isChecked();
    return p;
}

void TFrmFineDenoise::ResetParams()
{
    // Keep these positions in step with the ones set in the constructor.
    FLuminance->SetPosition(0, 70);
    FChrominance->SetPosition(0, 30);
    FDetails->SetPosition(0, 5);
    FProgressive->setChecked(false);
    FPrefiltering->setChecked(false);
    FVariant.Fast->setChecked(true);
}

void TFrmFineDenoise::ApplyFilter(THdrImage &image, const TRect &rect)
{
    Apply(image, rect, Params());
}
