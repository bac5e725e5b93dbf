/*
 * Builds the tone-mapping controls, which Params() reads into a TToneMapParams, and ties the
 * dialog to the document's undo state. When HdrState is 0 at showing, InitDialog marks the preview
 * as shown. If the current undo item is also a tone-mapping step tagged by an automatic run, the
 * dialog starts from that run's curve. Accept sets HdrState to 0 and clears the step's automatic
 * tag. Cancel restores the HdrState kept in the step's utHdrState tag before the base cancel. The
 * radius controls are enabled only while "Bilateral" is checked.
 */
#include "dialogs/adjust/FrmToneMap.h"

#include "dialogs/adjust/AdjustSliders.h"
#include "undo/HdrUndo.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {
// The document's tone-mapping step that the dialog works on, when there is one.
TUndoItem *ToneMapStep(TUndoHost *host)
{
    // Without a host, or when the current undo item is another kind, there is no step.
    TUndoItem *item = host ? host->UndoList().CurrentItem() : nullptr;
    return item && item->Kind() == ukToneMapping ? item : nullptr;
}
} // namespace

TFrmToneMap::TFrmToneMap(QWidget *parent) : TFrmCustomCurves(parent)
{
    FResetOnShow = false;
    FRepeatable = false;
    FNoDirectPreviewAtShow = true;

    FCurveList = AddComboBox(0, 0);
    QStringList curves;
    for (const char *name : ToneMapModeNames)
        curves << QString::fromLatin1(name);
    FCurveList->SetItems(curves, tmGamma);
    FCurveList->resize(ControlsRight() - ControlsLeft(), FCurveList->height());

    TSimpleText *exposure = AddLabel(LabelText(QStringLiteral("Exposure"), lkColon), 8);
    FExposure = AddSpinEdit(-8, 8, 0, 2);
    // "Offset" stands beside "Exposure", its edit beside the exposure's.
    const int right = FExposure->x() + FExposure->width() + ScaleDpi(16);
    PlaceNextAt(right, exposure->y());
    AddLabel(LabelText(QStringLiteral("Offset"), lkColon), 0);
    PlaceNextAt(right, FExposure->y());
    FOffset = AddFloatSpinEdit(-0.5, 0.5, 0, 2, 0);
    // One step is one unit of the second decimal.
    FOffset->setSingleStep(0.01);

    FRgb = AddRadioButton(QStringLiteral("RGB"), true, 8);
    FLuminosity = AddRadioButton(QStringLiteral("Luminosity"), false, 2);
    FWhiteBalance = AddCheckBox(QStringLiteral("Automatic white balance"), false, 8);
    FBilateral = AddCheckBox(QStringLiteral("Bilateral"), false, 2);
    // FRadiusLabel receives the slider's label so EnableRadius can switch it along with the
    // slider.
    FRadius = AddLabelledSlider(*this, QStringLiteral("Radius"), lkInteger, 8, 1, 30, 3, false, nullptr, &FRadiusLabel);
    SetFilledTrack(FRadius, 0x000000, ShadeColor(this));
    AddResetButton(12);
    // Bilateral starts unchecked, so the radius starts disabled.
    EnableRadius();
}

TToneMapParams TFrmToneMap::Params() const
{
    TToneMapParams p;
    // The list index is used as the mode, so the order of ToneMapModeNames has to follow
    // TToneMapMode.
    p.Mode = TToneMapMode(FCurveList->currentIndex());
    // The spin range -8..8 fits an int8_t.
    p.Exposure = int8_t(FExposure->value());
    p.Offset = float(FOffset->value());
    p.Luminosity = FLuminosity->isChecked();
    p.AutoWhiteBalance = FWhiteBalance->isChecked();
    p.Bilateral = FBilateral->isChecked();
    p.Radius = FRadius->Position(0);
    return p;
}

void TFrmToneMap::EnableRadius()
{
    FRadius->setEnabled(FBilateral->isChecked());
    FRadiusLabel->setEnabled(FBilateral->isChecked());
}

void TFrmToneMap::ResetParams()
{
    // A default TToneMapParams supplies every reset value. Both radio buttons are set explicitly
    // from its Luminosity flag.
    const TToneMapParams defaults;
    FCurveList->setCurrentIndex(defaults.Mode);
    FExposure->setValue(defaults.Exposure);
    FOffset->setValue(double(defaults.Offset));
    FRgb->setChecked(!defaults.Luminosity);
    FLuminosity->setChecked(defaults.Luminosity);
    FWhiteBalance->setChecked(defaults.AutoWhiteBalance);
    FBilateral->setChecked(defaults.Bilateral);
    FRadius->SetPosition(0, defaults.Radius);
    EnableRadius();
}

void TFrmToneMap::ParamChanged(QObject *control)
{
    if (control == FBilateral)
        EnableRadius();
    // Only the curve, exposure and offset redraw the graph.
    if (control == FCurveList || control == FExposure || control == FOffset)
        DrawCurve();
    TFrmCustomCurves::ParamChanged(control);
}

void TFrmToneMap::InitDialog()
{
    TFrmCustomCurves::InitDialog();
    // Values are kept between showings, so the radius enabling has to follow the kept Bilateral
    // state.
    EnableRadius();
    TUndoHost *host = Document() ? Document()->UndoHost() : nullptr;
    // An image still waiting for its first tone mapping is the data itself.
    if (!host || host->UndoState().HdrState != 0)
        return;
    // An automatic tag above 0 means the step came from an automatic tone mapping. The tag is
    // turned into the curve to select.
    if (const TUndoItem *step = ToneMapStep(host); step && step->Tags[utAutoToneMap] > 0) {
        // Right after the automatic tone mapping: start from its curve.
        TUpdatingScope updating(FUpdating);
        // FUpdating is held while the reset values and the curve are written.
        ResetParams();
        FCurveList->setCurrentIndex(ToneMapModeFromNumber(step->Tags[utAutoToneMap]));
    }
    // The image holds a tone mapping made from the step's data: previews
    // start again from that data.
    FPreviewShown = true;
}

void TFrmToneMap::AcceptDialog()
{
    if (TUndoHost *host = Document() ? Document()->UndoHost() : nullptr) {
        TUndoDocState state = host->UndoState();
        state.HdrState = 0;
        host->SetUndoState(state);
        if (TUndoItem *step = ToneMapStep(host))
            step->Tags[utAutoToneMap] = 0;
    }
    TFrmCustomCurves::AcceptDialog();
}

void TFrmToneMap::CancelDialog()
{
    TUndoHost *host = Document()->UndoHost();
    const TUndoItem *step = ToneMapStep(host);
    if (!step) {
        TFrmCustomCurves::CancelDialog();
        return;
    }
    // The step knows the state the document had before any tone mapping.
    TUndoDocState state = host->UndoState();
    // Out-of-range tags are clamped; for example, 5 becomes state 2.
    state.HdrState = uint8_t(std::clamp(step->Tags[utHdrState], 0, 2));
    host->SetUndoState(state);
    TFrmCustomCurves::CancelDialog();
    // A hint is shown only when the restored state has a non-empty one.
    if (const std::string hint = ToneMappingHint(state.HdrState); !hint.empty())
        host->UndoHint(hint);
}
