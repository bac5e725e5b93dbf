// "Tone mapping": compresses high-dynamic-range values into 0..1 with one
// of four curves, an exposure and an offset, per channel or on the
// luminosity, optionally edge-preserving ("Bilateral", with its radius) and
// followed by an automatic white balance.
//
// Unlike the other curve dialogs it keeps its values between showings,
// always opens with "Direct preview" off and is not repeatable. Its undo
// step (ukToneMapping) is shared with an automatic tone mapping made just before:
// the dialog then starts from that curve and its previews start again
// from the data as loaded. Ok marks the document as tone-mapped; Cancel
// gives it back its former state.
#pragma once

#include "adjust/ToneMap.h"
#include "dialogs/DlgCustomFilter.h"

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

class TFrmToneMap : public TFrmCustomCurves {
    Q_OBJECT
public:
    explicit TFrmToneMap(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(Params()); }
    TToneMapParams Params() const;

    TDlgComboBox *CurveList() const { return FCurveList; }
    QSpinBox *Exposure() const { return FExposure; }
    QDoubleSpinBox *Offset() const { return FOffset; }
    QRadioButton *Rgb() const { return FRgb; }
    QRadioButton *Luminosity() const { return FLuminosity; }
    QCheckBox *WhiteBalance() const { return FWhiteBalance; }
    QCheckBox *Bilateral() const { return FBilateral; }
    TSimpleText *RadiusLabel() const { return FRadiusLabel; }
    TSlider *Radius() const { return FRadius; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        if (DrawingCurve())
            ApplyToneCurveGraph(image, rect, Params());
        else
            Apply(image, rect, Params());
    }
    void ResetParams() override;
    void ParamChanged(QObject *control) override;
    void InitDialog() override;
    void AcceptDialog() override;
    void CancelDialog() override;

private:
    void EnableRadius();

    TDlgComboBox *FCurveList;
    QSpinBox *FExposure;
    QDoubleSpinBox *FOffset;
    QRadioButton *FRgb;
    QRadioButton *FLuminosity;
    QCheckBox *FWhiteBalance;
    QCheckBox *FBilateral;
    TSimpleText *FRadiusLabel;
    TSlider *FRadius;
};
