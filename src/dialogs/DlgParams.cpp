/*
 * Saves and restores dialog control values through a TArrayStream, walking the controls in the
 * order they were created. AfterConstruction loads the stored stream through the load hook, reads
 * it into the controls and rebuilds FStream from them; DialogClosed rewrites FStream on Ok and
 * reads it back on Cancel, and the destructor hands it to the save hook. The hooks are
 * process-wide and set through SetDialogStateHooks. Writing and reading dispatch on the control's
 * class with the same tests in the same order, so a change to one must be made to the other.
 */
#include "dialogs/DlgParams.h"

#include "app/MessageBox.h"
#include "dialogs/DlgColor.h"
#include "dialogs/SliderEx.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace {

// Empty until set; without them nothing is loaded or saved.
TLoadStateHook LoadHook;
TSaveStateHook SaveHook;

void ReportStreamError()
{
    ShowMessageBox(QString(), QStringLiteral("Stream error !"), mkInformation);
}

} // namespace

void SetDialogStateHooks(TLoadStateHook load, TSaveStateHook save)
{
    LoadHook = std::move(load);
    SaveHook = std::move(save);
}

TParamsForm::TParamsForm(QWidget *parent) : TDialogForm(parent) {}

TParamsForm::~TParamsForm()
{
    // Only a non-empty stream is saved, so a dialog that remembers nothing writes no record.
    if (FRemember && FStream && FStream->Size() > 0 && SaveHook)
        SaveHook(FStream.get(), DialogName());
}

QString TParamsForm::DialogName() const
{
    // In the destructor metaObject already reports TParamsForm, so the name cached in FName by
    // AfterConstruction is what the save hook gets. For a class TFrmBlur the name is Blur; a class
    // without the prefix keeps its full name.
    if (!FName.isEmpty())
        return FName;
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.startsWith(QStringLiteral("TFrm")))
        name.remove(0, 4);
    return name;
}

void TParamsForm::childEvent(QChildEvent *event)
{
    // Children arrive here in creation order, which raise() and lower()
    // would change in children().
    if (event->added())
        FControls.emplace_back(event->child());
    TDialogForm::childEvent(event);
}

void TParamsForm::WriteControl(TArrayStream &s, QObject *c)
{
    // Only the first matching test writes, so each control is stored as one kind.
    if (auto *list = qobject_cast<TSliderListBox *>(c)) {
        for (int i = 0; i < list->Count(); ++i)
            WriteControl(s, list->Item(i));
    } else if (auto *slider = qobject_cast<TSlider *>(c)) {
        for (int i = 0; i < slider->CursorCount(); ++i)
            s.WriteInt(slider->Position(i));
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        s.WriteBool(check->isChecked());
    } else if (auto *radio = qobject_cast<QRadioButton *>(c)) {
        s.WriteBool(radio->isChecked());
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        // A combo with no selection has index -1, which the cast writes as 255.
        s.WriteByte(uint8_t(combo->currentIndex()));
    } else if (auto *colour = qobject_cast<TColorDropDown *>(c)) {
        s.WriteInt(int32_t(colour->Color()));
    } else if (auto *spin = qobject_cast<QSpinBox *>(c)) {
        s.WriteInt(spin->value());
    } else if (auto *fspin = qobject_cast<QDoubleSpinBox *>(c)) {
        s.WriteDouble(fspin->value());
    }
}

bool TParamsForm::ReadControl(TArrayStream &s, QObject *c)
{
    // Returns false once the stream has any error, so a slider list stops at its first bad item; a
    // short stream sets the error and each branch then leaves its control untouched.
    if (auto *list = qobject_cast<TSliderListBox *>(c)) {
        for (int i = 0; i < list->Count(); ++i)
            if (!ReadControl(s, list->Item(i)))
                return false;
    } else if (auto *slider = qobject_cast<TSlider *>(c)) {
        // Positions read before an error are still applied; the remaining cursors keep their
        // values.
        std::vector<int> positions;
        for (int i = 0; i < slider->CursorCount(); ++i) {
            const int32_t v = s.ReadInt();
            if (s.Error())
                break;
            positions.push_back(v);
        }
        // Stored positions are set as a whole; each is kept at or after its
        // predecessor so that a damaged value cannot break the order.
        const bool keep = slider->KeepOrder;
        // KeepOrder is turned off so SetPosition does not clamp against the old neighbours while
        // they are being replaced; the max below keeps the order instead. Stored 10, 5, 30 with
        // KeepOrder set become 10, 10, 30.
        slider->KeepOrder = false;
        for (size_t i = 0; i < positions.size(); ++i)
            slider->SetPosition(int(i),
                                keep && i > 0 ? std::max(positions[i], slider->Position(int(i) - 1)) : positions[i]);
        slider->KeepOrder = keep;
    } else if (auto *check = qobject_cast<QCheckBox *>(c)) {
        const uint8_t v = s.ReadByte();
        if (!s.Error())
            check->setChecked(v != 0);
    } else if (auto *radio = qobject_cast<QRadioButton *>(c)) {
        const uint8_t v = s.ReadByte();
        // Only a set radio button is applied; checking it unchecks its exclusive partners, so the
        // stored false values need no action.
        if (!s.Error() && v != 0)
            radio->setChecked(true);
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        const uint8_t v = s.ReadByte();
        // A byte at or past the item count, such as 255 from no selection, leaves the selection as
        // it is.
        if (!s.Error() && v < combo->count())
            combo->setCurrentIndex(v);
    } else if (auto *colour = qobject_cast<TColorDropDown *>(c)) {
        const int32_t v = s.ReadInt();
        // Only the low 24 bits of the stored value are kept.
        if (!s.Error())
            colour->SetColor(TColor(v) & 0xFFFFFF);
    } else if (auto *spin = qobject_cast<QSpinBox *>(c)) {
        const int32_t v = s.ReadInt();
        if (!s.Error())
            spin->setValue(v);
    } else if (auto *fspin = qobject_cast<QDoubleSpinBox *>(c)) {
        const double v = s.ReadDouble();
        // Non-finite doubles from a damaged stream are skipped.
        if (!s.Error() && std::isfinite(v))
            fspin->setValue(v);
    }
    return s.Error() == TArrayStream::ErrNone;
}

bool TParamsForm::WriteParams(TArrayStream &s)
{
    // Cleared first so the stream holds only this snapshot, laid out in the order ReadParams
    // expects. Controls already destroyed are null in FControls and skipped here and when reading.
    s.Clear();
    if (FRemember & rmPosition) {
        s.WriteInt(pos().x());
        s.WriteInt(pos().y());
    }
    if (FRemember & rmValues)
        for (const auto &c : FControls)
            if (c && IsRemembered(c))
                WriteControl(s, c);
    if (FRemember & rmCustom)
        WriteCustomParams(s);
    if (s.Error() == TArrayStream::ErrNone)
        return true;
    ReportStreamError();
    return false;
}

void TParamsForm::ReadParams(TArrayStream &s)
{
    TUpdatingScope updating(FUpdating);
    const bool oldOff = FNotificationsOff;
    FNotificationsOff = true;
    // Errors left from earlier use are cleared before seeking to the start.
    s.ResetError();
    if (s.Seek(0)) {
        if (FRemember & rmPosition) {
            const int32_t x = s.ReadInt();
            const int32_t y = s.ReadInt();
            if (!s.Error()) {
                // The stored position is moved onto the current screen, and FPlaced stops Execute
                // from centring the dialog.
                move(KeepOnScreen(QRect(QPoint(x, y), frameGeometry().size())));
                FPlaced = true;
            }
        }
        if (FRemember & rmValues)
            for (const auto &c : FControls)
                if (!s.Error() && c && IsRemembered(c))
                    ReadControl(s, c);
        // Custom data is read only when every control was read without error.
        if ((FRemember & rmCustom) && !s.Error())
            ReadCustomParams(s);
    }
    // The previous value is restored rather than cleared, so nested reads keep notifications off.
    FNotificationsOff = oldOff;
}

// Ignores IsRemembered and the Remember flags and writes no position, so its stream fits only
// ReadControls on the same dialog.
void TParamsForm::WriteControls(TArrayStream &s)
{
    s.Clear();
    for (const auto &c : FControls)
        if (c)
            WriteControl(s, c);
}

void TParamsForm::ReadControls(TArrayStream &s)
{
    TUpdatingScope updating(FUpdating);
    const bool oldOff = FNotificationsOff;
    FNotificationsOff = true;
    s.ResetError();
    if (s.Seek(0))
        for (const auto &c : FControls)
            if (!s.Error() && c)
                ReadControl(s, c);
    FNotificationsOff = oldOff;
}

void TParamsForm::AfterConstruction()
{
    TDialogForm::AfterConstruction();
    FName = DialogName();
    if (!FRemember)
        return;
    std::unique_ptr<TArrayStream> stored;
    if (LoadHook)
        LoadHook(stored, FName);
    // ParamsLoaded runs once either way: under Updating after stored values were read, or without
    // it after FStream has captured the defaults.
    if (stored) {
        ReadParams(*stored);
        TUpdatingScope updating(FUpdating);
        ParamsLoaded();
    }
    // The stream always describes every control, also after a short or
    // damaged stored value, so that Cancel restores all of them.
    FStream = std::make_unique<TArrayStream>();
    WriteParams(*FStream);
    if (!stored)
        ParamsLoaded();
}

void TParamsForm::DialogClosed()
{
    // Runs before the base class notifies the shell, so after Cancel the controls already hold the
    // values of the last Ok or of the initial load.
    if (FRemember && FStream) {
        if (FAccepted)
            WriteParams(*FStream);
        else
            ReadParams(*FStream);
    }
    TDialogForm::DialogClosed();
}
