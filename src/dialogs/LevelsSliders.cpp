/*
 * Sets up the levels sliders on TSlider: the shared constructor fixes sizes, range and cursors and
 * sizes the widget to the span. SetPositions moves all cursors in one change.
 */
#include "dialogs/LevelsSliders.h"

TLevelsSlider::TLevelsSlider(QWidget *parent, int span, const std::vector<std::pair<int, TColor>> &cursors)
    : TSlider(parent)
{
    SetCursorSize(ScaleDpi(9));
    SetTrackThickness(ScaleDpi(7));
    // The range is at least 0..1, so a span of 0 still gives the slider a range to work with.
    SetRange(0, std::max(1, span));
    // With JumpToClick off, a click on the track beside the cursors moves none of them.
    JumpToClick = false;
    for (const auto &[position, colour] : cursors)
        AddCursor(position, colour);
    // Width for one pixel per value. For example, with span 255 and a cursor size of 9, the width
    // is 255 + 16 + 1 = 272.
    resize(WidthForSpan(Max()), height());
}

void TLevelsSlider::SetPositions(const std::vector<int> &positions)
{
    const bool keep = KeepOrder;
    // Order keeping is off while the cursors move one by one, so a cursor can pass a neighbour's
    // old position before that neighbour has moved. It is restored before the single EndChange.
    KeepOrder = false;
    for (size_t i = 0; i < positions.size(); ++i)
        ChangePosition(int(i), positions[i], ReasonProgram);
    KeepOrder = keep;
    EndChange();
}

TInputLevelsSlider::TInputLevelsSlider(QWidget *parent, int span)
    : TLevelsSlider(parent, span, {{0, 0x333333}, {span / 2, 0x696969}, {span, 0xFFFFFF}})
{
    SetShowTrack(false);
}

TOutputLevelsSlider::TOutputLevelsSlider(QWidget *parent, int span)
    : TLevelsSlider(parent, span, {{0, 0x333333}, {span, 0xFFFFFF}})
{
    SetTrackStyle(TrackGradient);
    SetTrackColors(0x000000, 0xFFFFFF);
}
