// Control groups shared by the filter dialogs.
#pragma once

#include "dialogs/DlgCustom.h"

#include <QRadioButton>

// A label showing the slider's value (the position converted by `value`)
// above a slider whose track is filled dark up to the cursor.
inline TSlider *AddValueSlider(TFrmCustomDlg &dialog, const QString &name, TLabelKind kind, int min, int max,
                               int position, int gap, std::function<double(int)> value = nullptr)
{
    const QString format = TFrmCustomDlg::LabelText(name, kind);
    TSimpleText *label = dialog.AddLabel(format, gap);
    TSlider *slider = dialog.AddSlider(min, max, position, 2, false);
    slider->SetTrackStyle(TSlider::TrackFilled);
    slider->SetTrackColors(Mix(ControlColor(&dialog), 0x000000, 0.1), 0x333333);
    dialog.BindLabel(label, slider, format, std::move(value));
    return slider;
}

// Radio buttons "Fast" (checked) and "Full (slow)": the separable or the
// two-dimensional variant of a filter.
struct TVariantButtons {
    QRadioButton *Fast;
    QRadioButton *Full;
};

inline TVariantButtons AddVariantButtons(TFrmCustomDlg &dialog, int gap)
{
    QRadioButton *fast = dialog.AddRadioButton(QStringLiteral("Fast"), true, gap);
    return {fast, dialog.AddRadioButton(QStringLiteral("Full (slow)"), false, 2)};
}

// A slider position divided by 10: the radius and sensitivity sliders.
inline float Tenths(int position)
{
    return float(position) / 10.0f;
}
