// Control groups shared by the filter dialogs.
#pragma once

#include "dialogs/adjust/AdjustSliders.h"

#include <QRadioButton>

// A label showing the slider's value (the position converted by `value`)
// above a slider whose track is filled dark up to the cursor.
inline TSlider *AddValueSlider(TFrmCustomDlg &dialog, const QString &name, TLabelKind kind, int min, int max,
                               int position, int gap, TSliderValue value = nullptr)
{
    TSlider *slider = AddLabelledSlider(dialog, name, kind, gap, min, max, position, false, std::move(value));
    SetFilledTrack(slider, 0x333333, ShadeColor(&dialog));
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
