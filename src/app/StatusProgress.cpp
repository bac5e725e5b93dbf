/*
 * Shows busy and progress reports in the status line and sets the wait cursor; ProgressBegin keeps
 * the message text that ProgressEnd puts back.
 */
#include "app/StatusProgress.h"

#include <QApplication>
#include <QCursor>

void TStatusProgress::Show(const QString &text)
{
    if (SetMessage)
        SetMessage(text);
}

void TStatusProgress::BusyBegin()
{
    Show(BusyText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FCursorSet = true;
    // User input is held back, so clicks cannot start commands in the middle of the operation.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TStatusProgress::BusyEnd()
{
    Show(QStringLiteral("Ready"));
    // Restores only a cursor that BusyBegin pushed, so an extra BusyEnd leaves Qt's cursor stack
    // untouched.
    if (FCursorSet) {
        QApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
}

void TStatusProgress::ProgressBegin()
{
    FSaved = Message ? Message() : QString();
}

void TStatusProgress::Progress(int percent)
{
    Show(ProgressTemplate().arg(percent));
    QApplication::processEvents();
}

void TStatusProgress::ProgressEnd()
{
    Show(FSaved);
}
