/*
 * Keeps the process-wide dialog bookkeeping and the show and close sequence shared by every
 * dialog. One shell pointer, a list of open dialogs and pop-ups, and a list of every constructed
 * TDialogForm are shared by the free functions and the forms, and each opening and closing is
 * reported to the shell. Execute runs the showing steps and, for the modal and waiting modes, a
 * local event loop that ends when QDialog::finished fires. CloseForm, reached from done, reject,
 * the close box and the keys, runs the closing steps once and ends that loop.
 */
#include "dialogs/DlgManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace {

// Not owned; a form built while it is null and without a parent gets no parent window.
TDialogShell *Shell = nullptr;
// QPointer entries turn null when a widget is destroyed without reporting its closing; such
// entries are pruned on the next close or count.
std::vector<QPointer<QWidget>> OpenDialogs;
// A function-local static, so the list exists before any form's constructor registers in it,
// whatever the order of static initialisation.
std::vector<TDialogForm *> &AllDialogs()
{
    static std::vector<TDialogForm *> list;
    return list;
}

} // namespace

void SetDialogShell(TDialogShell *shell)
{
    Shell = shell;
}
TDialogShell *DialogShell()
{
    return Shell;
}

void NotifyDialogOpened(QWidget *dialog, int showMode)
{
    OpenDialogs.emplace_back(dialog);
    if (Shell)
        Shell->DialogOpened(dialog, showMode);
}

void NotifyDialogClosed(QWidget *dialog)
{
    // One pass removes the closed dialog and any dead entries; a dialog that is not in the list is
    // still reported to the shell.
    std::erase_if(OpenDialogs, [dialog](const QPointer<QWidget> &d) { return d.isNull() || d == dialog; });
    if (Shell)
        Shell->DialogClosed(dialog);
}

int OpenDialogCount()
{
    std::erase_if(OpenDialogs, [](const QPointer<QWidget> &d) { return d.isNull(); });
    return int(OpenDialogs.size());
}

void ForgetDialogDocument(TDialogDocument *document)
{
    // A dialog closing here may destroy or create others: iterate a copy.
    const std::vector<TDialogForm *> dialogs = AllDialogs();
    // Each dialog is checked against the live list before the call, because an earlier
    // DocumentGone may have destroyed it.
    for (TDialogForm *d : dialogs)
        if (std::find(AllDialogs().begin(), AllDialogs().end(), d) != AllDialogs().end())
            d->DocumentGone(document);
}

QRect WorkAreaAt(const QPoint &globalPoint)
{
    const QScreen *screen = QGuiApplication::screenAt(globalPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a fixed rectangle keeps the callers' arithmetic working.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Without an explicit parent the shell's main window becomes the parent; the form stays registered
// in AllDialogs until it is destroyed.
TDialogForm::TDialogForm(QWidget *parent)
    : QDialog(parent ? parent : (Shell ? Shell->MainWindow() : nullptr),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                  Qt::MSWindowsFixedSizeDialogHint)
{
    setModal(false);
    setSizeGripEnabled(false);
    AllDialogs().push_back(this);
}

TDialogForm::~TDialogForm()
{
    std::erase(AllDialogs(), this);
}

void TDialogForm::AfterConstruction()
{
    FConstructed = true;
    FConstructing = false;
}

QPoint TDialogForm::KeepOnScreen(const QRect &r)
{
    const QRect wa = WorkAreaAt(r.center());
    // QRect::right is left plus width minus one, so right()+1-width puts r flush with the right
    // edge: for a work area at 0 that is 1920 wide and a 400-wide r at x 1700, x becomes min(1700,
    // 1520) = 1520. The max steps come last, so a rectangle larger than the area is pinned at its
    // top-left.
    int x = std::min(r.left(), wa.right() + 1 - r.width());
    int y = std::min(r.top(), wa.bottom() + 1 - r.height());
    x = std::max(x, wa.left());
    y = std::max(y, wa.top());
    return QPoint(x, y);
}

void TDialogForm::PlaceDialog()
{
    const QWidget *main = Shell ? Shell->MainWindow() : parentWidget();
    QRect r = frameGeometry();
    // Without a main window the dialog is centred on the work area of the screen at the global
    // origin.
    const QRect over = main ? main->frameGeometry() : WorkAreaAt(QPoint());
    r.moveCenter(over.center());
    move(KeepOnScreen(r));
}

void TDialogForm::DialogShowing()
{
    FOpen = true;
    NotifyDialogOpened(this, FShowMode);
}

void TDialogForm::DialogClosed()
{
    if (!FOpen)
        return;
    FOpen = false;
    NotifyDialogClosed(this);
}

bool TDialogForm::Execute()
{
    if (!FConstructed)
        AfterConstruction();
    // A visible dialog is not shown again and reports false.
    if (isVisible())
        return false;
    FOkClicked = false;
    FAccepted = false;
    DialogShowing();
    InitDialog();
    // Placement runs only on the first show, or never once a remembered position has set FPlaced.
    const bool place = !FPlaced;
    QSize frame;
    if (place) {
        PlaceDialog();
        FPlaced = true;
        frame = frameGeometry().size();
    }
    FocusDefaultControl();
    if (FShowMode == smModal)
        setModal(true);
    show();
    QApplication::processEvents();
    // The window frame is known only once the window is shown.
    if (place && frameGeometry().size() != frame)
        PlaceDialog();
    if (FShowMode == smModal) {
        DialogShown();
        // The isVisible check skips the loop when the dialog was already closed while events were
        // processed, since finished would not come again.
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        if (isVisible())
            loop.exec(QEventLoop::DialogExec);
        setModal(false);
        return FAccepted;
    }
    DialogShown();
    if (FShowMode == smModelessWait) {
        // The dialog may be destroyed while this loop runs; the guard then makes the result false
        // without reading FAccepted.
        QPointer<TDialogForm> self(this);
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        if (isVisible())
            loop.exec();
        return self && FAccepted;
    }
    // Plain modeless returns at once; an accepted outcome arrives later through AcceptDialog.
    return false;
}

void TDialogForm::CloseForm(bool ok)
{
    // FClosing makes nested close requests during the steps below return at once; ReadyToClose can
    // refuse the request.
    if (FClosing || !isVisible())
        return;
    if (!ReadyToClose(ok))
        return;
    FClosing = true;
    if (ok) {
        FOkClicked = true;
        // An Ok that CanApply refuses closes the dialog as rejected.
        FAccepted = CanApply();
    }
    DialogHiding();
    // QDialog::done hides the dialog and emits finished, which ends Execute's loop; the hooks
    // below run with the dialog already hidden.
    QDialog::done(FAccepted ? QDialog::Accepted : QDialog::Rejected);
    DialogHidden();
    CloseDialog();
    DialogClosed();
    FClosing = false;
}

void TDialogForm::CloseDialog()
{
    if (FAccepted)
        AcceptDialog();
}

void TDialogForm::done(int r)
{
    // Qt's own accept and reject paths go through CloseForm, so they get the same checks and
    // hooks.
    CloseForm(r == QDialog::Accepted);
}
void TDialogForm::reject()
{
    CloseForm(false);
}

void TDialogForm::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from hiding the window itself; CloseForm decides, and
    // ReadyToClose may keep it open.
    event->ignore();
    CloseForm(false);
}

void TDialogForm::EscapeKey()
{
    CloseForm(false);
}

void TDialogForm::EnterKey()
{
    QWidget *focus = focusWidget();
    // Enter in a line or spin edit only moves focus to the default button so the edit loses focus
    // first; a second Enter then clicks Ok.
    if (focus && (focus->inherits("QLineEdit") || focus->inherits("QAbstractSpinBox"))) {
        FocusDefaultControl();
        return;
    }
    QPushButton *ok = OkButton();
    if (ok && ok->isVisible() && ok->isEnabled())
        ok->click();
}

void TDialogForm::FocusDefaultControl()
{
    QPushButton *ok = OkButton();
    QPushButton *cancel = CancelButton();
    // Ok takes focus only when CanApply holds; otherwise Cancel does, if it can take focus.
    if (ok && CanApply() && ok->isEnabled() && ok->focusPolicy() != Qt::NoFocus)
        ok->setFocus(Qt::OtherFocusReason);
    else if (cancel && cancel->isEnabled() && cancel->focusPolicy() != Qt::NoFocus)
        cancel->setFocus(Qt::OtherFocusReason);
}

void TDialogForm::keyPressEvent(QKeyEvent *event)
{
    if (!FHandleKeys || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        EscapeKey();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *focus = focusWidget();
        // Enter in a multi-line text editor is left alone so it is not turned into Ok.
        if (focus && (focus->inherits("QPlainTextEdit") || focus->inherits("QTextEdit"))) {
            event->ignore();
            return;
        }
        event->accept();
        EnterKey();
        return;
    }
    default: QDialog::keyPressEvent(event);
    }
}
