/*
 * Canvas size dialog: the shared size fields plus an anchor grid and a background colour.
 * DocumentShown fills the fields from the image and records whether the document has alpha. Params
 * combines all of these for Apply on the whole image. The size fields are kept out of the
 * remembered values, while the anchor is stored through the custom stream as one byte.
 */
#include "dialogs/geometry/FrmCanvasSize.h"

#include "io/ArrayStream.h"

#include <QDoubleSpinBox>

namespace {
// Passed together with the size labels to ColumnAfter, so the shared column also clears these two
// labels.
const QStringList OwnLabels{QStringLiteral("Anchor"), QStringLiteral("Background")};
} // namespace

TFrmCanvasSize::TFrmCanvasSize(QWidget *parent)
    : TFrmDocumentDlg(parent), FSize(*this, true, false, ColumnAfter(TSizeFieldControls::Labels(false) + OwnLabels))
{
    setWindowTitle(QStringLiteral("Canvas size"));
    SetRemember(rmValues | rmCustom);
    // The anchor and background controls line up with the width field instead of using a column of
    // their own.
    const int column = FSize.Width->x() - Margin();
    TSimpleText *anchor = AddLabel(LabelText(OwnLabels[0], lkColon), 12);
    FAnchor = AddPositionControl(4, 0);
    PlaceBeside(FAnchor, anchor, column);
    TSimpleText *background = AddLabel(LabelText(OwnLabels[1], lkColon), 12);
    FBackground = AddColorDropDown(WhiteColor & 0xFFFFFF, 0);
    PlaceBeside(FBackground, background, column);
}

bool TFrmCanvasSize::CanApply()
{
    return FSize.Fields.Width != FSize.Fields.ImageWidth || FSize.Fields.Height != FSize.Fields.ImageHeight;
}

TCanvasSizeParams TFrmCanvasSize::Params() const
{
    TCanvasSizeParams p;
    p.Width = FSize.Fields.Width;
    p.Height = FSize.Fields.Height;
    p.Anchor = FAnchor->Position();
    // The top byte is forced on. FAlphaEnabled is the value DocumentShown captured and goes along
    // with it.
    p.Background = FBackground->Color() | 0xFF000000u;
    p.AlphaEnabled = FAlphaEnabled;
    return p;
}

void TFrmCanvasSize::DocumentShown(TDialogDocument &document)
{
    const THdrImage &image = *document.Image();
    FSize.Fields = ImageSizeFields(image.Width(), image.Height(), document.Resolution(), false);
    FAlphaEnabled = document.AlphaEnabled();
    FSize.Display();
}

bool TFrmCanvasSize::ApplyToImage(THdrImage &image)
{
    return Apply(image, WholeRect, Params());
}

void TFrmCanvasSize::WriteCustomParams(TArrayStream &stream)
{
    stream.WriteByte(uint8_t(FAnchor->Position()));
}

void TFrmCanvasSize::ReadCustomParams(TArrayStream &stream)
{
    const uint8_t anchor = stream.ReadByte();
    // On a short or empty stream the anchor keeps its current position.
    if (!stream.Error())
        FAnchor->SetPosition(anchor);
}
