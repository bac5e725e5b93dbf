// "Gaussian blur": the controls of "Soften" with radii up to 50.
#pragma once

#include "dialogs/filters/FrmSoften.h"

class TFrmGaussBlur : public TFrmSoften {
    Q_OBJECT
public:
    explicit TFrmGaussBlur(QWidget *parent = nullptr);

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;
};
