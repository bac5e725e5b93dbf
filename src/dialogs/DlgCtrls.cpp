/*
 * Implements the dialog controls. The row of six colour cells shows its selection by extending
 * IsFramed. The combo box base's SetItems replaces the list and guards the selected index, and the
 * two derived boxes fill themselves at construction. The line-style box draws its dash samples
 * through DrawSample both in its closed field and in each list row, so one routine shapes both.
 */
#include "dialogs/DlgCtrls.h"

#include "adjust/HdrLayers.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

const TColor TGraphicColors::Colors[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};

TGraphicColors::TGraphicColors(QWidget *parent) : TColorRegions(parent)
{
    // Cells are added in the order of Colors, so a cell's index equals its array index, 0 to 5.
    for (TColor c : Colors)
        AddCell(QRect(), c);
    OnClick = [this](TVirtualRegions *, int index) {
        // A click on the selected cell changes nothing and fires nothing.
        if (index == FSelected)
            return;
        SetSelected(index);
        if (OnChange)
            OnChange(this);
    };
    const int h = ScaleDpi(25);
    resize(6 * 2 * h, h);
    LayoutCells();
}

void TGraphicColors::resizeEvent(QResizeEvent *)
{
    LayoutCells();
}

void TGraphicColors::LayoutCells()
{
    const int h = height();
    for (int i = 0; i < 6; ++i)
        SetRegionRect(i, QRect(i * 2 * h, 0, 2 * h, h));
}

void TGraphicColors::SetSelected(int index)
{
    // Invalid or unchanged indices are ignored, and unlike a click this never fires OnChange. The
    // old and new cells are both invalidated so the frame moves.
    if (index < 0 || index >= RegionCount() || index == FSelected)
        return;
    InvalidateRegion(FSelected);
    FSelected = index;
    InvalidateRegion(FSelected);
}

TColor TGraphicColors::CellColor(int index) const
{
    return CellValue(index);
}

bool TGraphicColors::IsFramed(int index) const
{
    return index == FSelected || TColorRegions::IsFramed(index);
}

TDlgComboBox::TDlgComboBox(QWidget *parent) : QComboBox(parent) {}

void TDlgComboBox::SetItems(const QStringList &items, int selected)
{
    clear();
    addItems(items);
    // An out-of-range selection leaves no item selected.
    setCurrentIndex(selected >= 0 && selected < count() ? selected : -1);
}

QStringList TCBBlendMode::BlendModeNames()
{
    QStringList names;
    // The global array of the same name; its order is kept so that the item index equals the blend
    // mode.
    for (const char *name : ::BlendModeNames)
        names << QString::fromLatin1(name);
    return names;
}

TCBBlendMode::TCBBlendMode(QWidget *parent) : TDlgComboBox(parent)
{
    SetItems(BlendModeNames(), 0);
}

namespace {

class TLineStyleDelegate : public QStyledItemDelegate {
public:
    explicit TLineStyleDelegate(TCBLineStyle *box) : QStyledItemDelegate(box), FBox(box) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // Draws the sample in place of the item text, on the highlight colour or the base colour.
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        FBox->DrawSample(*p, option.rect, index.row());
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), ScaleDpi(16)));
        return s;
    }

private:
    TCBLineStyle *FBox;
};

} // namespace

TCBLineStyle::TCBLineStyle(QWidget *parent) : TDlgComboBox(parent)
{
    SetItems({"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot"}, 0);
    setItemDelegate(new TLineStyleDelegate(this));
}

void TCBLineStyle::SetFirstIsBar(bool value)
{
    FFirstIsBar = value;
    update();
}

uint8_t TCBLineStyle::DashPattern(int style)
{
    static const uint8_t patterns[5] = {255, 31, 85, 95, 87};
    // Bit k of a pattern lights pixels k, k + 8, and so on from the left. So 255 is solid and 31
    // is five pixels on, then three off. Styles outside 0 to 4 give 0, a blank sample.
    return style >= 0 && style < 5 ? patterns[style] : 0;
}

void TCBLineStyle::DrawSample(QPainter &p, const QRect &r, int entry) const
{
    const int inset = ScaleDpi(3);
    const int left = r.left() + inset, right = r.right() - inset;
    const int y = r.top() + r.height() / 2;
    if (right < left || entry < 0)
        return;
    if (FFirstIsBar && entry == 0) {
        p.fillRect(QRect(left, y - 1, right - left + 1, 3), Qt::black);
        return;
    }
    // With the bar first, each entry after it uses the style one lower.
    const uint8_t pattern = DashPattern(FFirstIsBar ? entry - 1 : entry);
    for (int x = left; x <= right; ++x)
        if (pattern & (1u << ((x - left) & 7)))
            p.fillRect(QRect(x, y, 1, 1), Qt::black);
}

void TCBLineStyle::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws an empty field, and the sample of the current entry is painted over it. With
    // no selection, currentIndex is -1 and no sample is drawn.
    option.currentText.clear();
    p.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    DrawSample(p, field, currentIndex());
}
