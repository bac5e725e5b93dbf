// TParamsForm: dialogs that remember their control values.
//
// The values are kept in a TArrayStream in this order: the dialog's left
// and top (32-bit each) when the position is remembered; then, for every
// value control in creation order that IsRemembered accepts: a slider's
// cursor positions (32-bit each), a check box or radio button (1 byte), a
// drop-down list's item index (1 byte), a colour drop-down's colour
// (32-bit), a spin edit (32-bit), a float spin edit (64-bit double), a
// slider list's items (recursively); then the custom data. Buttons, bevels,
// labels and other display-only controls take no room. Reading stops at
// the first error; the remaining controls keep their values.
//
// The stream is loaded through the shell's load hook when the dialog is
// built, rewritten from the controls on Ok, read back into them on Cancel,
// and handed to the save hook when the dialog is destroyed.
#pragma once

#include "dialogs/DlgManager.h"
#include "io/ArrayStream.h"

#include <QPointer>

#include <memory>
#include <vector>

enum TRememberFlags { rmPosition = 1, rmValues = 2, rmCustom = 4 };

using TLoadStateHook = std::function<void(std::unique_ptr<TArrayStream> &stream, const QString &name)>;
using TSaveStateHook = std::function<void(const TArrayStream *stream, const QString &name)>;
void SetDialogStateHooks(TLoadStateHook load, TSaveStateHook save);

class TParamsForm : public TDialogForm {
    Q_OBJECT
public:
    explicit TParamsForm(QWidget *parent = nullptr);
    ~TParamsForm() override;

    // The class name without "TFrm" unless set otherwise.
    QString DialogName() const;
    void SetDialogName(const QString &name) { FName = name; }
    int Remember() const { return FRemember; }
    void SetRemember(int flags) { FRemember = flags; }
    const TArrayStream *Stream() const { return FStream.get(); }

    // Writes the remembered values; false after a stream error.
    bool WriteParams(TArrayStream &stream);
    // Reads them back (under Updating, without change notifications).
    void ReadParams(TArrayStream &stream);
    // Every value control, remembered or not, for state kept in memory
    // only; read back as ReadParams does.
    void WriteControls(TArrayStream &stream);
    void ReadControls(TArrayStream &stream);
    void AfterConstruction() override;

protected:
    virtual bool IsRemembered(QObject *control)
    {
        (void)control;
        return true;
    }
    virtual void WriteCustomParams(TArrayStream &stream) { (void)stream; }
    virtual void ReadCustomParams(TArrayStream &stream) { (void)stream; }
    virtual void ParamsLoaded() {}
    void DialogClosed() override;
    void childEvent(QChildEvent *event) override;

    // Set while values are read into the controls: controls report no
    // parameter changes then.
    bool FNotificationsOff = false;

private:
    void WriteControl(TArrayStream &s, QObject *control);
    bool ReadControl(TArrayStream &s, QObject *control);

    std::vector<QPointer<QObject>> FControls;
    std::unique_ptr<TArrayStream> FStream;
    int FRemember = 0;
    QString FName;
};
