// "Stroke and fill": fills the selection with a colour at an opacity
// and/or strokes its outline with a pen (filters/StrokeFill). A colour
// picked from the image becomes the stroke colour while "Stroke" is
// checked, else the fill colour. The dialog keeps an area snapshot of the
// selection rectangle grown by the pen width.
#pragma once

#include "dialogs/DlgCustomFilter.h"
#include "filters/StrokeFill.h"

class QCheckBox;
class QSpinBox;

class TFrmStrokeFill : public TFrmCustomFilter {
    Q_OBJECT
public:
    explicit TFrmStrokeFill(QWidget *parent = nullptr);

    // The controls as the operation's record.
    TStrokeFillParams Params() const;
    bool CanApply() override { return ::CanApply(Params()); }

    QCheckBox *StrokeBox() const { return FStroke; }
    TColorDropDown *StrokeColorBox() const { return FStrokeColor; }
    QSpinBox *WidthBox() const { return FWidth; }
    TCBLineStyle *StyleBox() const { return FStyle; }
    QCheckBox *FillBox() const { return FFill; }
    TColorDropDown *FillColorBox() const { return FFillColor; }
    QSpinBox *AlphaBox() const { return FAlpha; }

protected:
    void ApplyFilter(THdrImage &image, const TRect &rect) override;
    TRect OperationArea() override;
    void PickColor(TColor colour) override;
    void ParamChanged(QObject *control) override;
    void ParamsLoaded() override;
    void InitDialog() override;

private:
    // Each group's controls follow its check box.
    void UpdateEnabled();
    TSelectionOutline Selection() const;

    QCheckBox *FStroke;
    TColorDropDown *FStrokeColor;
    QSpinBox *FWidth;
    TCBLineStyle *FStyle;
    QCheckBox *FFill;
    TColorDropDown *FFillColor;
    QSpinBox *FAlpha;
};
