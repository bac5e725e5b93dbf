// TFrmColorPicker: dialogs that take a colour from a click in the image.
//
// With PickColor set, the dialog asks the shell for clicks in the image view
// while it is open: each click calls PickPosition with the image
// coordinates, then PickColor with the pixel's colour as shown, and counts
// as a parameter change.
#pragma once

#include "dialogs/DlgCustom.h"

class TFrmColorPicker : public TFrmCustomDlg {
    Q_OBJECT
public:
    explicit TFrmColorPicker(QWidget *parent = nullptr);

    bool PickingColor() const { return FPickColor; }
    void SetPickingColor(bool value) { FPickColor = value; }
    // The shell's report of a click in the image.
    void ColorPicked(int x, int y, TColor colour);

protected:
    virtual void PickPosition(int x, int y) { (void)x, (void)y; }
    virtual void PickColor(TColor colour) { (void)colour; }
    void DialogShowing() override;
    void DialogClosed() override;

private:
    bool FPickColor = false;
    bool FPicking = false;
};
