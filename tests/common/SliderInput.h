// Moving a slider's cursor as a user does: a drag with the mouse to the
// value's pixel, then the arrow keys to the exact value (a slider shorter
// than its range has no pixel for every value).
#pragma once

#include "dialogs/Slider.h"

#include <QTest>

inline void MoveCursorTo(TSlider *slider, int index, int value)
{
    const QPoint from = slider->CursorAnchor(index) + QPoint(0, 2);
    const QPoint to(slider->PixelOf(value), from.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(slider, to);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
    for (int guard = 0; slider->Position(index) != value && guard < 100; ++guard)
        QTest::keyClick(slider, slider->Position(index) < value ? Qt::Key_Right : Qt::Key_Left);
}
