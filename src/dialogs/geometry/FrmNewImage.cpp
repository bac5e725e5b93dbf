/*
 * New image dialog: starts the size fields from NewImageFields and adds an alpha box. On Ok it
 * hands the collected TNewImageParams to OnCreate.
 */
#include "dialogs/geometry/FrmNewImage.h"

#include <QCheckBox>

TFrmNewImage::TFrmNewImage(QWidget *parent)
    : TFrmCustomDlg(parent), FSize(*this, false, true, ColumnAfter(TSizeFieldControls::Labels(true)))
{
    setWindowTitle(QStringLiteral("New"));
    SetRemember(rmValues | rmCustom);
    FSize.Fields = NewImageFields();
    FAlpha = AddCheckBox(QStringLiteral("Alpha transparency"), true, 12);
    // Runs after the fields are filled, so the controls show NewImageFields' values.
    FSize.Display();
}

TNewImageParams TFrmNewImage::Params() const
{
    TNewImageParams p;
    p.Width = FSize.Fields.Width;
    p.Height = FSize.Fields.Height;
    p.PpiThousandths = FSize.Fields.PpiThousandths;
    p.AlphaTransparency = FAlpha->isChecked();
    return p;
}

void TFrmNewImage::ParamChanged(QObject *control)
{
    FSize.Changed(control);
}

void TFrmNewImage::AcceptDialog()
{
    TNewImageParams params = Params();
    // With no OnCreate set, Ok does nothing; the callback's result is not used here.
    if (OnCreate)
        OnCreate(params);
}
