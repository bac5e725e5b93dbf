// The size controls shared by "New", "Canvas size" and "Image size": the
// size text, the "Width" and "Height" fields with their unit list, and
// optionally the "Resolution" field with its unit list.
//
// The stored sizes are pixels and the resolution thousandths of pixels per
// inch (TSizeFields); the fields only show them in the chosen unit. The
// dialog passes every parameter change to Changed and keeps the stored
// values (not the displayed ones) as its remembered custom data.
#pragma once

#include "filters/GeometryParams.h"

#include <QObject>

class QDoubleSpinBox;
class TArrayStream;
class TDlgComboBox;
class TFrmCustomDlg;
class TSimpleText;

class TSizeFieldControls {
public:
    // withPercent: the unit list offers "%" (relative to the image's size).
    // The fields start at `column` (ColumnAfter of the dialog's labels).
    TSizeFieldControls(TFrmCustomDlg &dialog, bool withPercent, bool withResolution, int column);
    // The labels of the fields, for the dialog's column.
    static QStringList Labels(bool withResolution);

    TSizeFields Fields;
    TSimpleText *SizeText;
    QDoubleSpinBox *Width;
    QDoubleSpinBox *Height;
    TDlgComboBox *Unit;
    QDoubleSpinBox *Resolution = nullptr;
    TDlgComboBox *ResolutionUnit = nullptr;

    // Follows a change of one of the controls; false for other controls.
    bool Changed(QObject *control);
    // Shows the stored values in every field and the size text.
    void Display();
    // The number fields (remembered as stored values, not as displayed).
    bool IsField(const QObject *control) const;
    void WriteStored(TArrayStream &stream) const;
    void ReadStored(TArrayStream &stream);

private:
    TSizeUnit UnitAt(int index) const;
    void ShowSize(QDoubleSpinBox *field, double value);
    void ShowSizeText();

    bool FWithPercent;
    bool FShowing = false;
};
