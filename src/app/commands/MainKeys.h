// The keyboard of the main window.
//
// Keys typed anywhere in the window (not in its dialogs) reach the command
// table first, unless the focus is in an edit field (where Escape returns
// the focus to the image view): a key listed in a row runs it when the row
// is enabled; the tool letters go on to the image view as well, and the
// closing keys run once the key handling has finished. Alt opens the whole
// menu as a popup when no document is open and nothing runs, or while the
// selection tool is active; it is consumed in every case. Other characters
// go to the active image view (its zoom and scroll keys).
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;
class TMainActions;

class TMainKeys : public QObject {
    Q_OBJECT
public:
    // Watches the application's key events for the actions' window.
    explicit TMainKeys(TMainActions &actions);
    ~TMainKeys() override;

    // Where the Alt popup opens (global); the window's top-left by default.
    std::function<QPoint()> MenuAnchor;
    void PopupMainMenu();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool KeyPressed(QWidget *receiver, QKeyEvent *event);
    bool InEditField(const QWidget *widget) const;

    TMainActions &FActions;
    bool FForwarding = false;
    // The key press being handled, to tell its propagation to the parents
    // from a new press (a release comes between two presses).
    const QEvent *FLastEvent = nullptr;
    QPointer<QWidget> FLastReceiver;
    quint64 FLastTimestamp = 0;
};
