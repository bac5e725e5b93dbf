// A container that lays out its children in equal cells in one row or one
// column, with border and separator lines and an update lock. Base of the
// document frame area and its page bar.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <QWidget>

#include <functional>

// Border sides.
enum : uint8_t { bdLeft = 1, bdTop = 2, bdRight = 4, bdBottom = 8 };

class TCustomMultiPanels : public QWidget {
    Q_OBJECT
public:
    explicit TCustomMultiPanels(QWidget *parent = nullptr);

    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool on);
    uint8_t Borders() const { return FBorders; }
    void SetBorders(uint8_t borders);
    // 0 one dark line, 1 a dark and a light line, 2 and 3 space only; lines
    // are LineStyle + 1 pixels wide.
    uint8_t LineStyle() const { return FLineStyle; }
    void SetLineStyle(uint8_t style);
    int SeparatorWidth() const { return FLineStyle + 1; }
    int InnerMargin() const { return FInnerMargin; }
    void SetInnerMargin(int margin);
    int LeadOffset() const { return FLeadOffset; }
    void SetLeadOffset(int offset);

    bool UpdateLock() const { return FUpdateLock; }
    bool LayoutPending() const { return FLayoutPending; }
    void BeginUpdate();
    void EndUpdate();
    void Relayout();

    TRect ClientArea() const;
    TRect CellRect(int k, int n) const;

    std::function<void()> OnLayout;

protected:
    virtual bool CanLayout() const;
    virtual void LayoutChildren() {}
    void PaintBorders(class QPainter &p) const;
    // A line of the separator width in the line style: vertical at x or
    // horizontal at y.
    void PaintSeparator(QPainter &p, bool vertical, int at) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Repaint();
    bool FHorizontal = false;
    uint8_t FBorders = 0;
    uint8_t FLineStyle = 0;
    int FInnerMargin = 0;
    int FLeadOffset = 0;
    bool FUpdateLock = false;
    bool FLayoutPending = false;
};
