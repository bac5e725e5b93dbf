/*
 * Helpers shared by the adjustment dialogs, built on TFrmCustomDlg: track-style setters, a
 * bold-font helper, and AddLabelledSlider, which adds a label, then a slider, and binds the two.
 * TBalanceSliders uses AddLabelledSlider to build its four sliders in a fixed order and keeps
 * pointers to them in FSliders. Build must therefore run before Reset, Slider, Params or Exponents
 * use those pointers.
 */
#include "dialogs/adjust/AdjustSliders.h"

TColor ShadeColor(const QWidget *dialog)
{
    return Mix(ControlColor(dialog), 0x000000, 0.1);
}

void SetGradientTrack(TSlider *slider, TColor from, TColor to)
{
    slider->SetTrackStyle(TSlider::TrackGradient);
    slider->SetTrackColors(from, to);
}

void SetFilledTrack(TSlider *slider, TColor filled, TColor rest)
{
    // The filled style paints its second colour up to the cursor.
    slider->SetTrackStyle(TSlider::TrackFilled);
    slider->SetTrackColors(rest, filled);
}

void SetBold(QWidget *control)
{
    QFont f = control->font();
    f.setBold(true);
    control->setFont(f);
}

TSlider *AddLabelledSlider(TFrmCustomDlg &dialog, const QString &name, TLabelKind kind, int labelGap, int min, int max,
                           int position, bool bold, TSliderValue value, TSimpleText **label)
{
    // The label first shows the format text itself. The same format then goes to BindLabel
    // together with the slider.
    const QString format = TFrmCustomDlg::LabelText(name, kind);
    TSimpleText *text = dialog.AddLabel(format, labelGap);
    if (bold)
        SetBold(text);
    TSlider *slider = dialog.AddSlider(min, max, position, 2, bold);
    dialog.BindLabel(text, slider, format, std::move(value));
    if (label)
        *label = text;
    return slider;
}

void TBalanceSliders::Build(TFrmCustomDlg &dialog, const QString &firstName, TLabelKind firstKind, int range,
                            TLabelKind colourKind, TSliderValue value)
{
    // The first slider spans -range..range with no gap above its label.
    FSliders[0] = AddLabelledSlider(dialog, firstName, firstKind, 0, -range, range, 0, true, value);
    dialog.AddSeparator(8, 2);
    struct TColorSlider {
        const char *Name;
        int Gap;
        TColor From, To;
    };
    // Red gets a 6-pixel gap after the separator; Green and Blue get 2.
    static const TColorSlider colours[3] = {
        {"Red", 6, 0x808000, 0x0000FF}, {"Green", 2, 0x800080, 0x008000}, {"Blue", 2, 0x00FFFF, 0xFF0000}};
    for (int i = 0; i < 3; ++i) {
        const TColorSlider &s = colours[i];
        TSlider *slider =
            AddLabelledSlider(dialog, QString::fromLatin1(s.Name), colourKind, s.Gap, -100, 100, 0, false, value);
        SetGradientTrack(slider, s.From, s.To);
        // Each colour slider is stored one slot later, because slot 0 holds the first slider.
        FSliders[size_t(i) + 1] = slider;
    }
}

void TBalanceSliders::Reset()
{
    // Every slider goes back to 0, the position Build gives them.
    for (TSlider *s : FSliders)
        s->SetPosition(0, 0);
}
