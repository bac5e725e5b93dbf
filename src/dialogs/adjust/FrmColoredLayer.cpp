/*
 * Builds the coloured-layer filter dialog. It stacks a colour drop-down, a 0..100 opacity slider
 * with a bound bold label, a blend-mode box and a check box for drawing on alpha, in that order
 * and with the given gaps. Params reads the controls back into a TColoredLayerParams. InitDialog
 * enables the alpha check box from the document's undo state, and PickColor puts picked colours
 * into the drop-down.
 */
#include "dialogs/adjust/FrmColoredLayer.h"

#include "dialogs/adjust/AdjustSliders.h"
#include "undo/HdrUndo.h"

#include <QCheckBox>

TFrmColoredLayer::TFrmColoredLayer(QWidget *parent) : TFrmCustomFilter(parent)
{
    SetPickingColor(true);
    AddLabel(LabelText(QStringLiteral("Color"), lkColon), 0);
    FColor = AddColorDropDown(0xFFFFFF, 2);
    const QString opacity = LabelText(QStringLiteral("Opacity"), lkPercent);
    TSimpleText *label = AddLabel(opacity, 12);
    SetBold(label);
    FOpacity = AddSlider(0, 100, 50, 2, false);
    SetGradientTrack(FOpacity, 0x000000, 0xFFFFFF);
    BindLabel(label, FOpacity, opacity);
    AddLabel(LabelText(QStringLiteral("Mode"), lkColon), 16);
    FMode = AddBlendModeBox(2);
    FDrawOnAlpha = AddCheckBox(QStringLiteral("Draw on Alpha transparency"), true, 8);
}

TColoredLayerParams TFrmColoredLayer::Params() const
{
    TColoredLayerParams p;
    p.Color = FColor->Color();
    p.Opacity = FOpacity->Position(0);
    // The mode is the box's row index, so the order of its items must match TBlendMode.
    p.Mode = TBlendMode(FMode->currentIndex());
    p.DrawOnAlpha = FDrawOnAlpha->isChecked();
    // This records whether the box was enabled, which InitDialog sets from the document.
    p.AlphaEnabled = FDrawOnAlpha->isEnabled();
    return p;
}

void TFrmColoredLayer::InitDialog()
{
    TFrmCustomFilter::InitDialog();
    const TUndoHost *host = Document() ? Document()->UndoHost() : nullptr;
    // With no document or no undo host, the box is disabled.
    FDrawOnAlpha->setEnabled(host && host->UndoState().AlphaEnabled);
}

void TFrmColoredLayer::PickColor(TColor colour)
{
    // The pick itself reports the change: the drop-down stays quiet.
    const bool old = FNotificationsOff;
    FNotificationsOff = true;
    FColor->SetColor(colour);
    // The previous value is restored rather than cleared, so an enclosing quiet section stays
    // quiet.
    FNotificationsOff = old;
}
