/*
 * Stroke and fill dialog. Params collects both groups of controls into a TStrokeFillParams.
 * ApplyFilter draws with those parameters over the whole image using the document's selection
 * outline, and OperationArea asks StrokeFillArea for the area the same drawing touches. Each check
 * box enables its own group of controls, and a picked colour goes to the stroke while "Stroke" is
 * checked, otherwise to the fill.
 */
#include "dialogs/paint/FrmStrokeFill.h"

#include <QCheckBox>
#include <QSpinBox>

TFrmStrokeFill::TFrmStrokeFill(QWidget *parent) : TFrmCustomFilter(parent)
{
    FRepeatUndoKind = ukTool;
    // The fill follows the selection's mask and the stroke its outline.
    FSelectionRestriction = false;
    SetPickingColor(true);

    FStroke = AddCheckBox(QStringLiteral("Stroke"), true, 0);
    AddLabel(LabelText(QStringLiteral("Color"), lkColon), 6);
    // The stroke starts black and the fill white.
    FStrokeColor = AddColorDropDown(0x000000, 2);
    AddLabel(LabelText(QStringLiteral("Width"), lkColon), 6);
    FWidth = AddSpinEdit(1, MaxStrokeWidth, 1, 2);
    AddLabel(LabelText(QStringLiteral("Style"), lkColon), 6);
    FStyle = AddLineStyleBox(2);
    AddSeparator(10, 2);
    FFill = AddCheckBox(QStringLiteral("Fill"), true, 10);
    AddLabel(LabelText(QStringLiteral("Color"), lkColon), 6);
    FFillColor = AddColorDropDown(0xFFFFFF, 2);
    AddLabel(LabelText(QStringLiteral("Alpha"), lkColon), 6);
    // Alpha ranges from 10 to 100 and starts at 100.
    FAlpha = AddSpinEdit(10, 100, 100, 2);
}

TStrokeFillParams TFrmStrokeFill::Params() const
{
    TStrokeFillParams p;
    p.Stroke = FStroke->isChecked();
    // Masking keeps only the low 24 colour bits and drops anything above them.
    p.StrokeColor = FStrokeColor->Color() & 0xFFFFFF;
    p.Width = FWidth->value();
    p.Style = std::max(FStyle->currentIndex(), 0);
    p.Fill = FFill->isChecked();
    p.FillColor = FFillColor->Color() & 0xFFFFFF;
    p.Alpha = FAlpha->value();
    return p;
}

TSelectionOutline TFrmStrokeFill::Selection() const
{
    TDialogDocument *doc = Document();
    // With no document, the outline is empty.
    return doc ? doc->SelectionOutline() : TSelectionOutline{};
}

void TFrmStrokeFill::ApplyFilter(THdrImage &image, const TRect &)
{
    // The given rectangle is ignored; the selection outline limits the drawing instead.
    Apply(image, WholeRect, Params(), Selection());
}

TRect TFrmStrokeFill::OperationArea()
{
    TDialogDocument *doc = Document();
    // With no document or no image, there is no area.
    return doc && doc->Image() ? StrokeFillArea(Params(), Selection(), *doc->Image()) : EmptyRect;
}

void TFrmStrokeFill::PickColor(TColor colour)
{
    // When neither box is checked, the picked colour is ignored.
    if (FStroke->isChecked())
        FStrokeColor->SetColor(colour);
    else if (FFill->isChecked())
        FFillColor->SetColor(colour);
}

void TFrmStrokeFill::UpdateEnabled()
{
    const bool stroke = FStroke->isChecked(), fill = FFill->isChecked();
    FStrokeColor->setEnabled(stroke);
    FWidth->setEnabled(stroke);
    FStyle->setEnabled(stroke);
    FFillColor->setEnabled(fill);
    FAlpha->setEnabled(fill);
}

void TFrmStrokeFill::ParamChanged(QObject *control)
{
    if (control == FStroke || control == FFill)
        UpdateEnabled();
    TFrmCustomFilter::ParamChanged(control);
}

void TFrmStrokeFill::ParamsLoaded()
{
    TFrmCustomFilter::ParamsLoaded();
    // Refreshed after loading so the enabled states match the check boxes that were just loaded.
    UpdateEnabled();
}

void TFrmStrokeFill::InitDialog()
{
    TFrmCustomFilter::InitDialog();
    UpdateEnabled();
}
