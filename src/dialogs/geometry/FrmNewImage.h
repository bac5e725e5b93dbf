// "New": size, resolution and transparency of a new document. The dialog
// opens no undo step; on Ok it hands its record to OnCreate, which makes
// the document.
#pragma once

#include "dialogs/DlgCustom.h"
#include "dialogs/geometry/SizeFieldControls.h"

#include <functional>

class TFrmNewImage : public TFrmCustomDlg {
    Q_OBJECT
public:
    explicit TFrmNewImage(QWidget *parent = nullptr);

    bool CanApply() override { return true; }
    TNewImageParams Params() const;
    TSizeFieldControls &Size() { return FSize; }
    QCheckBox *AlphaBox() const { return FAlpha; }
    // Makes the document; false when it could not be made (it has said why).
    std::function<bool(TNewImageParams &params)> OnCreate;

protected:
    void AcceptDialog() override;
    void ParamChanged(QObject *control) override;
    bool IsRemembered(QObject *control) override { return !FSize.IsField(control); }
    void WriteCustomParams(TArrayStream &stream) override { FSize.WriteStored(stream); }
    void ReadCustomParams(TArrayStream &stream) override { FSize.ReadStored(stream); }
    void ParamsLoaded() override { FSize.Display(); }

private:
    TSizeFieldControls FSize;
    QCheckBox *FAlpha;
};
