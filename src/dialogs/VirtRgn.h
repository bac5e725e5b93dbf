// TVirtualRegions: a graphic control made of clickable rectangles.
//
// Each region has state bits, up to three linked objects, a click handler
// and a value (a colour, an id). The control tracks the hot region (under
// the pointer; only visible, enabled regions count, searched from the first
// or, with ReverseSearch, from the last) and the pressed one. A left press
// on the hot region clicks it at once (ClickOnPress) or marks it pressed; a
// release clicks the pressed region only while it is still hot. A click
// runs the region's handler, then the control's.
#pragma once

#include "dialogs/BufGraph.h"

#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class TVirtualRegions;

enum TRegionStateBits : uint32_t {
    rsHidden = 1,
    rsDisabled = 2,
    rsOn = 4,
    rsChecked = 8,
    rsSeparator = 16,
};

enum TRegionDrawState { rdNormal, rdHot, rdPressedHot, rdDisabled };

struct TRegionItem {
    QRect Rect;
    uint32_t State = 0;
    std::array<QPointer<QObject>, 3> Objects{};
    std::function<void(TVirtualRegions *, int)> OnClick;
    int64_t Value = 0;
};

using TRegionArray = std::vector<TRegionItem>;

class TVirtualRegions : public QWidget, public THighlightable {
    Q_OBJECT
public:
    explicit TVirtualRegions(QWidget *parent = nullptr);

    int AddRegion(const QRect &rect, int64_t value = 0);
    void ClearRegions();
    int RegionCount() const { return int(FRegions.size()); }
    TRegionItem &Region(int index) { return FRegions[size_t(index)]; }
    const TRegionItem &Region(int index) const { return FRegions[size_t(index)]; }
    void SetRegionRect(int index, const QRect &rect);
    void SetRegionState(int index, uint32_t bits, bool on);
    bool RegionHas(int index, uint32_t bits) const;
    // The union of all region rectangles.
    QRect RegionsBounds() const;

    int HotRegion() const { return FHot; }
    int PressedRegion() const { return FPressed; }
    int RegionDrawState(int index) const;
    // The visible, enabled region under a point, -1 when none.
    int RegionAt(const QPoint &p) const;
    virtual void ClickRegion(int index);
    void ClearHighlight() override;

    bool ReverseSearch = false;
    bool ClickOnPress = false;
    std::function<void(TVirtualRegions *, int)> OnClick;

protected:
    virtual void DrawRegion(QPainter &p, int index, int state);
    void InvalidateRegion(int index);
    void SetHot(int index);
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void changeEvent(QEvent *) override;

    TRegionArray FRegions;

private:
    int FHot = -1;
    int FPressed = -1;
};
