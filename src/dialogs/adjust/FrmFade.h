// "Fade": keeps a percentage of the last operation's effect by mixing the
// state before it back in. The dialog works on the fade record the command
// has just recorded (or reused, right after an earlier fade) and on the
// faded operation's record before it; it is not repeatable and cannot be
// accepted at 100 %.
#pragma once

#include "adjust/HdrLayers.h"
#include "dialogs/DlgCustomFilter.h"

class TFrmFade : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmFade(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(Params()); }
    TSlider *Amount() const { return FAmount; }

protected:
    TFadeParams Params() const { return TFadeParams{FAmount->Position(0)}; }
    void InitDialog() override;
    void ApplyToDocument() override;
    void CancelDialog() override;

private:
    TSlider *FAmount;
    // The level in effect when the dialog was shown (100: none).
    int FStartLevel = 100;
};
