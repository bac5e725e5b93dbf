// TTextBar: a row of text fields added from left to right inside a border
// whose sides are chosen by bits (1 left, 2 top, 4 right, 8 bottom).
#pragma once

#include "dialogs/CtrlColors.h"

#include <QWidget>

#include <vector>

enum TRegionTextFlags : uint32_t {
    rtAlignRight = 1,
    rtAlignCenter = 2,
    rtSeparator = 4, // a line at the field's right end
};

struct TRegionText {
    QRect Rect;
    int Width = 0;
    uint32_t Flags = 0;
    QString Text;
};

using TRegionTextArray = std::vector<TRegionText>;

class TTextBar : public QWidget {
    Q_OBJECT
public:
    enum TBorderSides { BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8 };

    explicit TTextBar(QWidget *parent = nullptr);

    // A field starting where the previous one ends.
    int AddField(int width, uint32_t flags = rtSeparator, const QString &text = QString());
    int FieldCount() const { return int(FFields.size()); }
    const TRegionText &Field(int index) const { return FFields[size_t(index)]; }
    void SetFieldText(int index, const QString &text);
    void SetFieldWidth(int index, int width);
    int Borders() const { return FBorders; }
    void SetBorders(int sides);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void LayoutFields();
    TRegionTextArray FFields;
    int FBorders = BorderTop;
};
