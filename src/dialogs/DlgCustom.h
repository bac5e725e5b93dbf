// TFrmCustomDlg: dialogs with Ok and Cancel that lay themselves out.
//
// Controls are made by one-line factory calls; each goes below the lowest
// control so far plus a gap (lengths at 96 dots per inch, scaled), at
// ControlsLeft. Value controls report their changes: a slider every move
// to ControlChanged and the end of a change to ParamChanged, other
// controls every change to ParamChanged; a reported change sets Dirty
// first. LayoutDialog sizes the dialog to its controls and puts Ok and
// Cancel at the bottom right (Cancel rightmost).
#pragma once

#include "dialogs/BevelEx.h"
#include "dialogs/DlgCtrls.h"
#include "dialogs/DlgParams.h"
#include "dialogs/PosCtrl.h"
#include "dialogs/SliderEx.h"
#include "dialogs/SplText.h"

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

enum TLabelKind { lkColon, lkInteger, lkPercent, lkDegree, lkTwoDecimals, lkMenu, lkDash };

class TFrmCustomDlg : public TParamsForm {
    Q_OBJECT
public:
    explicit TFrmCustomDlg(QWidget *parent = nullptr);

    QPushButton *OkButton() const override { return FOkButton; }
    QPushButton *CancelButton() const override { return FCancelButton; }
    bool Dirty() const { return FDirty; }

    // "Name :", then " %d", " %d%%", " %d°" or " %.2f" for the value kinds;
    // "Name..." (menu) and "- Name" (dash).
    static QString LabelText(const QString &name, TLabelKind kind);

    TBevelEx *AddSeparator(int gap, int style);
    TSimpleText *AddLabel(const QString &text, int gap);
    QCheckBox *AddCheckBox(const QString &caption, bool checked, int gap);
    QRadioButton *AddRadioButton(const QString &caption, bool checked, int gap);
    TSlider *AddSlider(int min, int max, int position, int gap, bool bold);
    TColorDropDown *AddColorDropDown(TColor colour, int gap);
    QPushButton *AddButton(const QString &caption, int gap);
    // Style 0 a drop-down list, 1 an editable box.
    TDlgComboBox *AddComboBox(int style, int gap);
    TCBBlendMode *AddBlendModeBox(int gap);
    TCBLineStyle *AddLineStyleBox(int gap);
    QSpinBox *AddSpinEdit(int min, int max, int value, int gap);
    QDoubleSpinBox *AddFloatSpinEdit(double min, double max, double value, int decimals, int gap);
    TPositionControl *AddPositionControl(int position, int gap);
    // With items > 0 the flow leaves room for that many items.
    TSliderListBox *AddSliderList(int gap, int items = 0);
    TGraphicColors *AddGraphicColors(int gap);

    // Keeps a label's caption filled with a slider's value (the position
    // converted by value) whenever the slider moves.
    void BindLabel(TSimpleText *label, TSlider *slider, const QString &format,
                   std::function<double(int)> value = nullptr);

    int Margin() const { return ScaleDpi(16); }
    int ClientWidth() const { return FClientWidth; }
    void SetClientWidth(int width);
    // Bottom of the lowest control placed by the factory so far.
    int FlowBottom() const { return FFlowBottom; }
    // Right end of the control column.
    int ControlsRight() const { return FClientWidth - Margin(); }

    void AfterConstruction() override;

protected:
    virtual void SetTabOrders(QWidget *first);
    virtual int ControlsLeft() { return Margin(); }
    virtual int ControlsTop() { return Margin(); }
    virtual int ButtonsGap() { return Margin(); }
    virtual void LayoutDialog();
    virtual void ControlChanged(QObject *control) { (void)control; }
    virtual void ParamChanged(QObject *control) { (void)control; }
    void PlaceDialog() override;

    // The reports of value controls.
    void DoControlChanged(QObject *control);
    void DoParamChanged(QObject *control);
    // Puts a control into the flow: below the lowest one plus gap (at 96
    // dots per inch), at x (ControlsLeft when negative).
    void PlaceInFlow(QWidget *control, int gap, int x = -1);
    void NameControl(QWidget *control);
    // Places Ok and Cancel at the bottom right from a top row.
    void PlaceOkCancel(int top);

    bool FDirty = false;
    QPushButton *FOkButton;
    QPushButton *FCancelButton;

private:
    struct TLabelBinding {
        QPointer<TSimpleText> Label;
        QString Format;
        std::function<double(int)> Value;
    };
    std::vector<std::pair<QPointer<TSlider>, TLabelBinding>> FBindings;
    int FClientWidth;
    int FFlowBottom = -1;
    int FControlNumber = 0;
};
