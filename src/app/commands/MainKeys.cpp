/*
 * Filters every key event of the application and keeps only presses sent to widgets of the
 * actions' window, handing each press to KeyPressed once, at its first receiver. KeyPressed
 * applies the edit-field, slider and Alt cases, then asks the command table for a row bound to the
 * key and runs it directly or after the current handling. A key the commands leave is re-sent to
 * the active image view, with FForwarding keeping that re-sent event out of this filter.
 * FLastEvent, FLastReceiver and FLastTimestamp together tell a press travelling up to parent
 * widgets from a new one.
 */
#include "app/commands/MainKeys.h"

#include "app/Main.h"
#include "app/commands/MainActions.h"
#include "app/commands/MainMenus.h"
#include "dialogs/Slider.h"
#include "image/HdrProgress.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

// Parented to the actions, so it is destroyed with them, and the destructor removes the
// application-wide filter.
TMainKeys::TMainKeys(TMainActions &actions) : QObject(&actions), FActions(actions)
{
    qApp->installEventFilter(this);
}

TMainKeys::~TMainKeys()
{
    qApp->removeEventFilter(this);
}

void TMainKeys::PopupMainMenu()
{
    QWidget &window = FActions.Window();
    // A set MenuAnchor decides where the popup opens; otherwise it is the window's top-left in
    // global coordinates.
    const QPoint at = MenuAnchor ? MenuAnchor() : window.mapToGlobal(QPoint(0, 0));
    PopupMenu(FActions, MainMenuTree(), at, &window);
}

namespace {
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}
} // namespace

bool TMainKeys::InEditField(const QWidget *widget) const
{
    // A plain combo box is not an edit field; only an editable one counts.
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget) ||
        qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

bool TMainKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A release clears the last press, so the next press is handled even if it reuses the same
    // event address.
    if (event->type() == QEvent::KeyRelease)
        FLastEvent = nullptr;
    // FForwarding lets the copy sent to the image view below pass without being handled a second
    // time.
    if (event->type() != QEvent::KeyPress || FForwarding || !watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);
    // Dialogs are windows of their own, so their keys are left alone here.
    if (receiver->window() != &FActions.Window())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key that the receiver left goes on to its parents through here
    // again: only its first receiver counts.
    if (event == FLastEvent && key->timestamp() == FLastTimestamp && FLastReceiver && receiver != FLastReceiver &&
        receiver->isAncestorOf(FLastReceiver))
        return false;
    FLastEvent = event;
    FLastReceiver = receiver;
    FLastTimestamp = key->timestamp();
    return KeyPressed(receiver, key);
}

bool TMainKeys::KeyPressed(QWidget *receiver, QKeyEvent *event)
{
    if (InEditField(receiver)) {
        if (event->key() != Qt::Key_Escape)
            return false;
        if (TImageFrameChild *frame = FActions.ActiveFrame())
            frame->ImageBox->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // A focused slider (the side bar's adjust sliders) moves with the
    // navigation keys instead of browsing the folder.
    if (qobject_cast<const TSlider *>(receiver) && IsNavigationKey(event->key()))
        return false;
    TImageFrameChild *frame = FActions.ActiveFrame();
    if (event->key() == Qt::Key_Alt) {
        // Held Alt is consumed without opening the menu again on each repeat.
        if (event->isAutoRepeat())
            return true;
        const bool idle = !frame && !IsBusy() && OpenDialogCount() == 0;
        const bool selecting = frame && frame->ImageBox->Tool() == tlSelection && !FActions.Locked();
        if (idle || selecting)
            PopupMainMenu();
        return true;
    }
    // Looked up by key combination and by typed text, so a row can match either.
    const TCommandId id = TCommandTable::Instance().FindKey(event->keyCombination(), event->text());
    if (id != cmNone && FActions.Enabled(id)) {
        const uint32_t flags = Command(id).Flags;
        // cfKeyQueued rows run after the event has been handled; the QPointer drops the call if
        // the actions were destroyed by then.
        if (flags & cfKeyQueued) {
            QPointer<TMainActions> actions(&FActions);
            QMetaObject::invokeMethod(
                &FActions,
                [actions, id] {
                    if (actions)
                        actions->Run(id);
                },
                Qt::QueuedConnection);
            return true;
        }
        FActions.Run(id);
        // cfKeyPassOn rows also go on to the image view; the frame is read again because the
        // command may have changed the active one.
        if (!(flags & cfKeyPassOn))
            return true;
        frame = FActions.ActiveFrame();
    }
    // The rest belongs to the active image view.
    if (!frame || event->text().isEmpty() || receiver == frame->ImageBox || frame->ImageBox->isAncestorOf(receiver))
        return false;
    FForwarding = true;
    QApplication::sendEvent(frame->ImageBox, event);
    FForwarding = false;
    return true;
}
