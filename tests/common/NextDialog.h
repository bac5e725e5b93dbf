// Acting on modal dialogs that a command under test opens.
#pragma once

#include <QApplication>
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
