/*
 * Builds the size heading, a bold size text, the width and height fields with a unit list, and
 * optionally a resolution field with its own unit list, then keeps them in step with the
 * TSizeFields record in Fields. Display pushes the record into every control. Changed takes one
 * edited control back into the record and refreshes the fields that depend on it. FShowing marks
 * updates made by the code itself, so the change signals they raise are reported as handled but
 * never written back into the record. WriteStored and ReadStored keep only the stored values, and
 * ReadStored ends with Display.
 */
#include "dialogs/geometry/SizeFieldControls.h"

#include "dialogs/DlgCustom.h"
#include "io/ArrayStream.h"

#include <QDoubleSpinBox>

namespace {
// Label and field share one row, with the field placed beside the label at column; gap goes to the
// label as its spacing.
QDoubleSpinBox *AddField(TFrmCustomDlg &dialog, const QString &name, double min, double max, int decimals, int gap,
                         int column)
{
    TSimpleText *label = dialog.AddLabel(TFrmCustomDlg::LabelText(name, lkColon), gap);
    QDoubleSpinBox *field = dialog.AddFloatSpinEdit(min, max, min, decimals, 0);
    dialog.PlaceBeside(field, label, column);
    return field;
}

// The list starts on its first item, has a fixed scaled width, and sits 8 scaled pixels to the
// right of rowOf on that control's row.
TDlgComboBox *AddListBeside(TFrmCustomDlg &dialog, QWidget *rowOf, const QStringList &items)
{
    TDlgComboBox *list = dialog.AddComboBox(0, 0);
    list->SetItems(items, 0);
    list->resize(ScaleDpi(150), list->height());
    dialog.PlaceBeside(list, rowOf, rowOf->x() + rowOf->width() + ScaleDpi(8) - dialog.Margin());
    return list;
}
} // namespace

// These captions match the ones the constructor gives AddField, so the dialog can size its label
// column before the controls exist.
QStringList TSizeFieldControls::Labels(bool withResolution)
{
    QStringList labels{QStringLiteral("Width"), QStringLiteral("Height")};
    if (withResolution)
        labels << QStringLiteral("Resolution");
    return labels;
}

// Width and height allow 1 to 30000 and resolution allows 10 to 2000; ShowSize later changes the
// decimals to suit the chosen unit.
TSizeFieldControls::TSizeFieldControls(TFrmCustomDlg &dialog, bool withPercent, bool withResolution, int column)
    : FWithPercent(withPercent)
{
    dialog.AddLabel(QStringLiteral("Size in pixels [Memory]"), 0);
    SizeText = dialog.AddLabel(QString(), 2);
    QFont bold = SizeText->font();
    bold.setBold(true);
    SizeText->setFont(bold);
    Width = AddField(dialog, QStringLiteral("Width"), 1, 30000, 0, 10, column);
    QStringList units{QStringLiteral("pixels"), QStringLiteral("cm"), QStringLiteral("inches")};
    // Inserting "%" at index 1 gives the order pixels, %, cm, inches, which UnitAt must mirror.
    if (withPercent)
        units.insert(1, QStringLiteral("%"));
    Unit = AddListBeside(dialog, Width, units);
    Height = AddField(dialog, QStringLiteral("Height"), 1, 30000, 0, 6, column);
    if (withResolution) {
        Resolution = AddField(dialog, QStringLiteral("Resolution"), 10, 2000, 2, 10, column);
        ResolutionUnit = AddListBeside(dialog, Resolution,
                                       {QStringLiteral("pixels/inch (ppi)"), QStringLiteral("pixels/cm (ppcm)")});
    }
}

// Maps a list index to a unit, and any index out of range, including -1 for no selection, to
// Pixels. For example, index 2 is Cm with percent and Inches without it.
TSizeUnit TSizeFieldControls::UnitAt(int index) const
{
    static constexpr TSizeUnit withPercent[] = {TSizeUnit::Pixels, TSizeUnit::Percent, TSizeUnit::Cm,
                                                TSizeUnit::Inches};
    static constexpr TSizeUnit without[] = {TSizeUnit::Pixels, TSizeUnit::Cm, TSizeUnit::Inches};
    if (FWithPercent)
        return index >= 0 && index < 4 ? withPercent[index] : TSizeUnit::Pixels;
    return index >= 0 && index < 3 ? without[index] : TSizeUnit::Pixels;
}

// Setting the decimals before the value keeps the value from being rounded to the old unit's
// decimals. The previous flag is restored rather than cleared, so a call made inside Display
// leaves Display's flag set.
void TSizeFieldControls::ShowSize(QDoubleSpinBox *field, double value)
{
    const bool old = FShowing;
    FShowing = true;
    field->setDecimals(UnitDecimals(Fields.Unit));
    field->setValue(value);
    FShowing = old;
}

void TSizeFieldControls::ShowSizeText()
{
    SizeText->SetCaption(QString::fromStdString(Fields.SizeText()));
}

void TSizeFieldControls::Display()
{
    const bool old = FShowing;
    FShowing = true;
    // The unit is read first because the displayed width and height are computed in it.
    Fields.Unit = UnitAt(Unit->currentIndex());
    ShowSize(Width, Fields.DisplayedWidth());
    ShowSize(Height, Fields.DisplayedHeight());
    if (Resolution) {
        // Index 1 means pixels per cm, and any other index means pixels per inch.
        Fields.ResolutionUnit =
            ResolutionUnit->currentIndex() == 1 ? TResolutionUnit::PixelsPerCm : TResolutionUnit::PixelsPerInch;
        Resolution->setValue(Fields.DisplayedResolution());
    }
    ShowSizeText();
    FShowing = old;
}

bool TSizeFieldControls::Changed(QObject *control)
{
    // Controls that belong to other parts of the dialog return false so the caller can handle them
    // itself.
    if (control != Width && control != Height && control != Unit && control != Resolution && control != ResolutionUnit)
        return false;
    // A signal raised by Display or ShowSize counts as handled but must not overwrite the record
    // with a rounded display value.
    if (FShowing)
        return true;
    if (control == Width) {
        Fields.EditWidth(Width->value());
        // With PreserveRatio set, the stored height changes with the width, so the height field is
        // shown again.
        if (Fields.PreserveRatio)
            ShowSize(Height, Fields.DisplayedHeight());
    } else if (control == Height) {
        Fields.EditHeight(Height->value());
        if (Fields.PreserveRatio)
            ShowSize(Width, Fields.DisplayedWidth());
    } else if (control == Resolution) {
        Fields.EditResolution(Resolution->value());
        // A resolution change moves the displayed sizes in every unit except pixels, where the
        // fields stay as they are.
        if (Fields.Unit != TSizeUnit::Pixels) {
            ShowSize(Width, Fields.DisplayedWidth());
            ShowSize(Height, Fields.DisplayedHeight());
        }
    } else {
        // A change in either unit list re-reads both lists and shows everything again.
        Display();
    }
    ShowSizeText();
    return true;
}

// Only the number fields count; the unit lists are not among them.
bool TSizeFieldControls::IsField(const QObject *control) const
{
    return control == Width || control == Height || (Resolution && control == Resolution);
}

void TSizeFieldControls::WriteStored(TArrayStream &stream) const
{
    // Order is width, height, thousandths of ppi, and ReadStored reads the values back in that
    // same order.
    stream.WriteInt(Fields.Width);
    stream.WriteInt(Fields.Height);
    stream.WriteInt(Fields.PpiThousandths);
}

void TSizeFieldControls::ReadStored(TArrayStream &stream)
{
    const int32_t width = stream.ReadInt();
    const int32_t height = stream.ReadInt();
    const int32_t ppi = stream.ReadInt();
    // The values are taken only when all three reads succeed, the size is valid and the ppi is
    // positive; otherwise the previous record stays. Display runs in both cases.
    if (!stream.Error() && IsValidImageSize(width, height) && ppi > 0) {
        Fields.Width = width;
        Fields.Height = height;
        Fields.PpiThousandths = ppi;
    }
    Display();
}
