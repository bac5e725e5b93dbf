// The two sliders of a levels control over a histogram: the input slider
// with three cursors (black point, middle, white point) and no track, and
// the output slider with two cursors over a black-to-white gradient. Both
// span 0..S, one value per pixel along the track; a click beside the
// cursors moves none of them.
#pragma once

#include "dialogs/Slider.h"

#include <vector>

class TLevelsSlider : public TSlider {
    Q_OBJECT
public:
    // Width of the control whose track shows 0..span at one pixel per value.
    int WidthForSpan(int span) const { return span + 2 * (CursorSize() - 1) + 1; }
    // Sets every cursor at once (the order is not enforced in between) and
    // ends the change.
    void SetPositions(const std::vector<int> &positions);
    // Moves a cursor as part of the change in progress (the user is moving
    // another one): the change still ends with the user's release.
    void PlaceCursor(int index, int value) { ChangePosition(index, value, ReasonProgram); }

protected:
    // Range 0..span, cursors at the given positions in their colours.
    TLevelsSlider(QWidget *parent, int span, const std::vector<std::pair<int, TColor>> &cursors);
};

class TInputLevelsSlider : public TLevelsSlider {
    Q_OBJECT
public:
    enum { BlackCursor = 0, MiddleCursor = 1, WhiteCursor = 2 };
    TInputLevelsSlider(QWidget *parent, int span);
};

class TOutputLevelsSlider : public TLevelsSlider {
    Q_OBJECT
public:
    enum { BlackCursor = 0, WhiteCursor = 1 };
    TOutputLevelsSlider(QWidget *parent, int span);
};
