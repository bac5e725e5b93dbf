// "R-Touch": a click on the image chooses the centre; the disc around it is
// retouched by one of six local filters (filters/RadialRetouch) and shown
// as a dashed circle on the view while the dialog is open. The dialog
// keeps an area snapshot of the disc's square only, taken anew when the
// disc moves.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "filters/RadialRetouch.h"

class QCheckBox;

class TFrmRadialRetouch : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmRadialRetouch(QWidget *parent = nullptr);

    // The controls as the operation's record.
    TRadialRetouchParams Params() const;
    bool CanApply() override { return ::CanApply(Params()); }
    TPoint Centre() const { return FCentre; }

    TDlgComboBox *FilterBox() const { return FFilter; }
    TCBBlendMode *ModeBox() const { return FMode; }
    TSliderListBox *AdjustList() const { return FAdjust; }
    TSlider *RadiusSlider() const { return FRadius; }
    TSlider *ContourSlider() const { return FContour; }
    TSlider *AmountSlider() const { return FAmount; }
    QCheckBox *ShowSelectionBox() const { return FShowSelection; }

protected:
    void ResetParams() override;
    void ApplyFilter(THdrImage &image, const TRect &rect) override;
    TRect OperationArea() override;
    void PickPosition(int x, int y) override;
    void InitDialog() override;
    void ControlChanged(QObject *control) override;
    void ParamChanged(QObject *control) override;
    void ParamsLoaded() override;
    void DialogClosed() override;

private:
    // The adjust sliders work only with the "Adjust" filter.
    void UpdateEnabled();
    void UpdateCircle();

    TDlgComboBox *FFilter;
    TCBBlendMode *FMode;
    TSliderListBox *FAdjust;
    TSlider *FRadius;
    TSlider *FContour;
    TSlider *FAmount;
    QCheckBox *FShowSelection;
    TPoint FCentre{-1, -1};
};
