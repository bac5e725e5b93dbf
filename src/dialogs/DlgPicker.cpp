/*
 * Ties a dialog to the shell's colour picking while it is open: picking starts as it shows and
 * stops as it closes, and each click reaches the dialog as a position, a colour and a parameter
 * change.
 */
#include "dialogs/DlgPicker.h"

TFrmColorPicker::TFrmColorPicker(QWidget *parent) : TFrmCustomDlg(parent) {}

void TFrmColorPicker::ColorPicked(int x, int y, TColor colour)
{
    // Clicks arriving after the dialog was hidden are dropped.
    if (!isVisible())
        return;
    PickPosition(x, y);
    PickColor(colour & 0xFFFFFF);
    DoParamChanged(this);
}

void TFrmColorPicker::DialogShowing()
{
    TFrmCustomDlg::DialogShowing();
    if (FPickColor && DialogShell()) {
        FPicking = true;
        DialogShell()->StartColorPicking([this](int x, int y, TColor c) { ColorPicked(x, y, c); });
    }
}

void TFrmColorPicker::DialogClosed()
{
    if (FPicking) {
        FPicking = false;
        if (DialogShell())
            DialogShell()->StopColorPicking();
    }
    TFrmCustomDlg::DialogClosed();
}
