// Sliders with a caption drawn in their track, and a box stacking them.
#pragma once

#include "dialogs/Slider.h"

#include <QString>

#include <vector>

// A slider whose track area shows a caption: the format itself (value mode
// 0) or the format filled with the value (mode 4: the gamma value as a
// floating-point argument; other modes the integer position), above a
// groove along the bottom.
class TTextSlider : public TSlider {
    Q_OBJECT
public:
    enum TValueMode { ModeCaption = 0, ModeHundredth = 2, ModeGamma = 4 };

    explicit TTextSlider(QWidget *parent = nullptr);

    QString CaptionFormat() const { return FFormat; }
    void SetCaptionFormat(const QString &format);
    int ValueMode() const { return FValueMode; }
    void SetValueMode(int mode);
    // The first cursor's position converted by the value mode.
    double Value() const;
    QString Caption() const;
    // Gamma of mode 4: 0.2 at Min, 1 at 0, 5 at Max.
    static double GammaValue(int position, int min, int max);

private:
    void PaintCaption(QPainter &p, const QRect &area);

    QString FFormat;
    int FValueMode = 1;
};

using TSliderArray = std::vector<TTextSlider *>;

class TSliderListBox : public QWidget {
    Q_OBJECT
public:
    explicit TSliderListBox(QWidget *parent = nullptr);

    // A new item below the existing ones, with one cursor at the position;
    // the box grows to hold all items.
    int AddItem(int min, int max, int position, const QString &captionFormat, int valueMode);
    int Count() const { return int(FItems.size()); }
    TTextSlider *Item(int index) const;
    int ItemPosition(int index) const;
    void SetItemPosition(int index, int value);
    double ItemValue(int index) const;
    int ItemHeight() const;

    // The items' events, with the item as sender.
    std::function<void(TSliderListBox *, TTextSlider *)> OnChanging;
    std::function<void(TSliderListBox *, TTextSlider *)> OnChange;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void LayoutItems();

    TSliderArray FItems;
};
