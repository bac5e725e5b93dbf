// Acting on modal dialogs that a command under test opens.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <functional>

// Acts on the next modal dialog of type D once it is shown.
template <class D> void OnNextDialog(std::function<void(D *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

// Types `name` into a file dialog's name field, as a user would. (The
// dialog's selectFile leaves the field as it is while the field has the
// focus, which it gets once the dialog is activated, sooner or later.) A
// dialog without the field is rejected, so that the test fails rather than
// waits.
inline void TypeFileName(QFileDialog *d, const QString &name)
{
    if (auto *field = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        field->setText(name);
    else
        d->reject();
}
