// The zoom bar at the bottom of the document area: "-" "Zoom (-)",
// "+" "Zoom (+)", "0" "Zoom auto", "=" "Original size" and "Sy"
// "Synchronize images".
#pragma once

#include <QWidget>

#include <array>

class TRectButton;

class TZoomBar : public QWidget {
    Q_OBJECT
public:
    enum TButton { zbOut = 0, zbIn = 1, zbAuto = 2, zbOriginal = 3, zbSynchronize = 4 };
    static constexpr int ButtonCount = 5;

    explicit TZoomBar(QWidget *parent = nullptr);
    TRectButton *Button(int index) const { return FButtons[size_t(index)]; }

private:
    std::array<TRectButton *, ButtonCount> FButtons{};
};
