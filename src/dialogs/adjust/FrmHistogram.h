// "Histogram": levels per channel over the live histogram of the image.
// For each entry of the channel list ("Luminosity", "Red", "Green",
// "Blue") the input slider sets the black point, the white point and, with
// its middle cursor, the gamma; the output slider sets the output range.
// All entries start neutral at every showing; Reset clears the shown
// entry only.
#pragma once

#include "adjust/HdrHistog.h"
#include "dialogs/DlgCustomFilter.h"

class THistogramBox;
class TInputLevelsSlider;
class TOutputLevelsSlider;

class TFrmHistogram : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmHistogram(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(FParams); }
    const THistogramParams &Params() const { return FParams; }
    // Positions 0..Span on both sliders.
    int Span() const { return FSpan; }
    TDlgComboBox *ChannelList() const { return FChannelList; }
    THistogramBox *HistogramBox() const { return FBox; }
    TInputLevelsSlider *InputSlider() const { return FInput; }
    TOutputLevelsSlider *OutputSlider() const { return FOutput; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override { Apply(image, rect, FParams); }
    void ResetParams() override;
    void ControlChanged(QObject *control) override;
    void InitDialog() override;
    void DialogShown() override;
    void AfterPreview() override;
    void AcceptDialog() override;
    void CloseDialog() override;

private:
    // Shows the entry's values on the cursors and labels and its channel's
    // histogram.
    void ShowEntry(int entry);
    void ShowLabels();
    void Recount();

    THistogramParams FParams;
    // The values last accepted, for "Repeat".
    THistogramParams FAcceptedParams;
    int FEntry = heLuminosity;
    int FSpan;
    bool FSyncing = false;
    TDlgComboBox *FChannelList;
    THistogramBox *FBox;
    TInputLevelsSlider *FInput;
    TOutputLevelsSlider *FOutput;
    TSimpleText *FInLow, *FInHigh, *FGamma, *FOutLow, *FOutHigh;
};
