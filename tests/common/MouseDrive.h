// Mouse input for GUI tests as the window system delivers it: a press, the
// moves with the button held (the state Qt reports in the event), and the
// release, sent straight to the widget.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <initializer_list>

namespace mouse_drive {

inline void Send(QWidget *w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers)
{
    const QPointF local(p);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, modifiers);
    QApplication::sendEvent(w, &e);
}

inline void Press(QWidget *w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
}

inline void Move(QWidget *w, QPoint p, Qt::MouseButtons held = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    Send(w, QEvent::MouseMove, p, Qt::NoButton, held, m);
}

inline void Release(QWidget *w, QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
}

// Press at the first point, move through the others with the left button
// held, release at the last.
inline void Drag(QWidget *w, std::initializer_list<QPoint> path, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    const QPoint *p = path.begin();
    Press(w, *p, m);
    for (++p; p != path.end(); ++p)
        Move(w, *p, Qt::LeftButton, m);
    Release(w, *(path.end() - 1), m);
}

} // namespace mouse_drive
