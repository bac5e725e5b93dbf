// "Colored layer": lays a uniform colour over the image with an opacity
// and a blend mode; a click in the image takes the colour under the
// pointer. Every control is remembered.
#pragma once

#include "adjust/HdrLayers.h"
#include "dialogs/DlgCustomFilter.h"

class QCheckBox;

class TFrmColoredLayer : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmColoredLayer(QWidget *parent = nullptr);

    bool CanApply() override { return ::CanApply(Params()); }
    TColorDropDown *ColorBox() const { return FColor; }
    TSlider *Opacity() const { return FOpacity; }
    TCBBlendMode *ModeBox() const { return FMode; }
    QCheckBox *DrawOnAlpha() const { return FDrawOnAlpha; }

protected:
    TColoredLayerParams Params() const;
    void ApplyFilter(THdrImage &image, const TRect &rect) override { Apply(image, rect, Params()); }
    void InitDialog() override;
    void PickColor(TColor colour) override;

private:
    TColorDropDown *FColor;
    TSlider *FOpacity;
    TCBBlendMode *FMode;
    QCheckBox *FDrawOnAlpha;
};
