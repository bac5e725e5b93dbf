// TSlider: an integer slider with any number of triangular cursors.
//
// Geometry along the track (columns of a horizontal slider, rows of a
// vertical one): with e = CursorSize - 1 and L = length - 2e - 1, value v
// lies at round((v - Min) L / (Max - Min)) + e. The control keeps its
// thickness at CursorSize + TrackThickness (CursorSize without a track).
//
// A change of a position runs OnValidate, keeps the cursor between its
// neighbours (KeepOrder) and inside Min..Max, and fires OnChanging when the
// position really moved; the end of a change (mouse release, wheel step,
// release of the held key, SetPosition) fires OnChange once when anything
// moved. Reasons: 0 program, 1 mouse, 2 keyboard, 3 wheel.
#pragma once

#include "dialogs/CtrlColors.h"

#include <QWidget>

#include <functional>
#include <vector>

struct TSliderCursor {
    int32_t Position = 0;
    int32_t Default = 0;
    TColor EdgeColor = 0;
    TColor FillColor = 0;
};

enum class TSliderBorder { None, Plain, Sunken, Raised };

class TSlider : public QWidget {
    Q_OBJECT
public:
    enum TChangeReason { ReasonProgram = 0, ReasonMouse = 1, ReasonKeyboard = 2, ReasonWheel = 3 };
    enum TTrackStyle { TrackPlain = 0, TrackFilled = 1, TrackGradient = 2, TrackHue = 3, TrackOwner = 4 };

    explicit TSlider(QWidget *parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void SetMin(int value);
    void SetMax(int value);
    void SetRange(int min, int max);
    int PageStep() const { return FPageStep; }
    void SetPageStep(int value);

    int CursorSize() const { return FCursorSize; }
    void SetCursorSize(int value);
    bool ShowTrack() const { return FShowTrack; }
    void SetShowTrack(bool value);
    int TrackThickness() const { return FTrackThickness; }
    void SetTrackThickness(int value);
    bool Vertical() const { return FVertical; }
    void SetVertical(bool value);
    bool CursorsAbove() const { return FCursorsAbove; }
    void SetCursorsAbove(bool value);
    int TrackStyle() const { return FTrackStyle; }
    void SetTrackStyle(int value);
    TColor TrackColor1() const { return FTrackColor1; }
    TColor TrackColor2() const { return FTrackColor2; }
    void SetTrackColors(TColor colour1, TColor colour2);
    int HueOffset() const { return FHueOffset; }
    void SetHueOffset(int value);
    TSliderBorder Border() const { return FBorder; }
    void SetBorder(TSliderBorder kind, TColor colour = 0);

    bool KeepOrder = true;
    bool JumpToClick = true;
    bool FocusOnClick = true;

    // Appends a cursor (position and default) and makes it the active one.
    // Without a colour it takes a mix of the text and control colours.
    int AddCursor(int position);
    int AddCursor(int position, TColor colour);
    int CursorCount() const { return int(FCursors.size()); }
    const TSliderCursor &Cursor(int index) const { return FCursors[size_t(index)]; }
    void SetCursorColor(int index, TColor colour);
    int Position(int index) const;
    void SetPosition(int index, int value);
    int ActiveCursor() const { return FActive; }
    void SetActiveCursor(int index);
    int LastReason() const { return FReason; }

    // Geometry, in widget coordinates.
    int PixelOf(int value) const;      // along the track
    int ValueAt(int coordinate) const; // along the track
    QRect TrackRect() const;           // the frame's rectangle
    QPoint CursorAnchor(int index) const;
    QRect CursorHitRect(int index) const;
    // Index of the cursor under a point, searching in the alternating order
    // shared by all sliders; -1 when none.
    int CursorAtPoint(const QPoint &p);

    std::function<void(TSlider *, int index, int reason, int &value)> OnValidate;
    std::function<void(TSlider *)> OnChanging;
    std::function<void(TSlider *)> OnChange;
    // Returns false to cancel a wheel step.
    std::function<bool(TSlider *, int delta)> OnWheel;
    // Track style 4: draws the track area (widget coordinates).
    std::function<void(TSlider *, QPainter &, const QRect &)> OnPaintTrack;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;
    void focusOutEvent(QFocusEvent *) override;
    void changeEvent(QEvent *) override;

    void ChangePosition(int index, int value, int reason);
    void EndChange();
    virtual void PaintTrack(QPainter &p, const QRect &inner);
    void UpdateThickness();

private:
    int Length() const { return FVertical ? height() : width(); }
    int AnchorRow() const;
    int TrackTop() const;
    void PressAt(const QPoint &pos, bool doubleClick);
    QColor DefaultCursorColor() const;

    int FMin = 0, FMax = 100, FPageStep = 10;
    int FCursorSize = 9;
    bool FShowTrack = true;
    int FTrackThickness = 9;
    bool FVertical = false;
    bool FCursorsAbove = false;
    int FTrackStyle = TrackPlain;
    TColor FTrackColor1 = 0xFFFFFF, FTrackColor2 = 0x000000;
    int FHueOffset = 0;
    TSliderBorder FBorder = TSliderBorder::Sunken;
    TColor FBorderColor = 0;
    std::vector<TSliderCursor> FCursors;
    int FActive = -1;
    int FReason = ReasonProgram;
    bool FChanged = false;
    int FDragged = -1;
    int FHeldKey = 0;
};
