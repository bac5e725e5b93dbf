// "Unsharp mask": the controls of "Soften" with radii up to 30.
#pragma once

#include "dialogs/filters/FrmSoften.h"

class TFrmUnsharpMask : public TFrmSoften {
    Q_OBJECT
public:
    explicit TFrmUnsharpMask(QWidget *parent = nullptr);

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;
};
