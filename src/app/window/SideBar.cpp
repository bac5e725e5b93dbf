/*
 * Builds the side bar: a strip of toggle cells above a scroll area that holds a TPanelBar with one
 * panel per entry of PanelNames. The bitmask FToolWindows, with bit i for panel i, decides which
 * panels are visible; the toggles flip it and SetToolWindows applies it. The constructor fills the
 * panels with the histogram, the text menu, the folder buttons, the adjust panel and the history
 * row, then hides them all. The event filter keeps the bar as wide as the viewport and gives
 * tooltips for the toggle cells, while ShowHistogram and ShowMemory refresh content from a
 * document.
 */
#include "app/window/SideBar.h"

#include "app/window/AdjustPanel.h"
#include "dialogs/HistoPaint.h"
#include "dialogs/MenuTxtLink.h"
#include "dialogs/MultiOnOff.h"
#include "dialogs/PnlBar.h"
#include "dialogs/RawGraph.h"
#include "dialogs/SplButton.h"
#include "io/Metadata.h"
#include "view/ImgData.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Unscaled pixels; every use goes through ScaleDpi.
constexpr int SideBarWidth = 240;
constexpr int ButtonHeight = 25;
// The index of each name is both its panel index and its bit in the tool window mask.
const char *const PanelNames[TSideBar::PanelCount] = {"Histogram", "Menu", "Folder browsing", "Adjust", "History"};

// A row of equally wide text buttons filling a panel.
QHBoxLayout *ButtonRow(QWidget *parent)
{
    auto *row = new QHBoxLayout(parent);
    row->setContentsMargins(ScaleDpi(4), ScaleDpi(2), ScaleDpi(4), ScaleDpi(2));
    row->setSpacing(ScaleDpi(4));
    return row;
}

TRectButton *AddButton(QWidget *parent, QBoxLayout *row, const QString &caption, const QString &name)
{
    auto *b = new TRectButton(caption, parent);
    b->setObjectName(name);
    b->setFixedHeight(ScaleDpi(ButtonHeight));
    b->setMinimumWidth(ScaleDpi(20));
    // A stretch factor of 1 on every button shares the row equally.
    row->addWidget(b, 1);
    return b;
}
} // namespace

TSideBar::TSideBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SideBar"));
    setFixedWidth(ScaleDpi(SideBarWidth));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, ScaleDpi(2), 0, 0);
    column->setSpacing(ScaleDpi(2));

    FToggles = new TMultiUpDown(this);
    FToggles->setObjectName(QStringLiteral("PanelToggles"));
    FToggles->SetCellCount(PanelCount);
    const int cell = ScaleDpi(18);
    // Each cell is cell pixels wide with a 2-pixel gap between cells and none after the last,
    // hence the minus 2.
    FToggles->setFixedSize(PanelCount * (cell + 2) - 2, cell);
    FToggles->installEventFilter(this);
    FToggles->OnToggle = [this](TMultiUpDown *, int index) {
        // XOR flips only the clicked panel's bit, e.g. mask 0b00101 with index 1 becomes 0b00111;
        // the new mask is then reported.
        SetToolWindows(FToolWindows ^ (int32_t(1) << index));
        if (OnToolWindowsChanged)
            OnToolWindowsChanged(FToolWindows);
    };
    auto *strip = new QHBoxLayout;
    strip->setContentsMargins(ScaleDpi(4), 0, ScaleDpi(4), 0);
    strip->addWidget(FToggles);
    strip->addStretch(1);
    column->addLayout(strip);

    FScroll = new QScrollArea(this);
    FScroll->setFrameShape(QFrame::NoFrame);
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar's size is set by Realign instead of the scroll area, so its height can exceed the
    // viewport and scroll.
    FScroll->setWidgetResizable(false);
    FBar = new TPanelBar;
    FBar->setObjectName(QStringLiteral("Panels"));
    FScroll->setWidget(FBar);
    // The viewport's resize events drive Realign through eventFilter.
    FScroll->viewport()->installEventFilter(this);
    column->addWidget(FScroll, 1);
    for (int i = 0; i < PanelCount; ++i)
        AddPanel(i);

    FHistogram = new TRawGraphic(FPanels[spHistogram]);
    FHistogram->setObjectName(QStringLiteral("HistogramGraphic"));
    FPanels[spHistogram]->layout()->addWidget(FHistogram);
    FHistogram->OnPaint = [this](TRawGraphic *g, QPainter &p, const QRect &area) {
        const TColor control = ControlColor(g);
        if (!FHistoShown) {
            p.fillRect(area, ToQColor(control));
            return;
        }
        THistoPaintColors colors;
        colors.Background = Mix(0xFFFFFF, control, 0.5);
        colors.Text = 0x000000;
        PaintHistogram(p, area, FHistoData, htAverageMedian, hcLuminosity, colors);
    };
    // The histogram panel is three quarters of the bar width tall.
    FPanels[spHistogram]->SetPanelSize(ScaleDpi(SideBarWidth) * 3 / 4);

    FTextMenu = new TTextMenuLinked(FPanels[spMenu]);
    FTextMenu->setObjectName(QStringLiteral("TextMenu"));
    FPanels[spMenu]->layout()->addWidget(FTextMenu);
    // Opening or closing a group changes the entry count, so the panel height is recomputed both
    // times.
    FTextMenu->OnOpen = [this](TTextMenu *, int) { MenuResized(); };
    FTextMenu->OnClose = [this](TTextMenu *, int) { MenuResized(); };

    BuildFolderPanel();

    FAdjust = new TAdjustPanel(FPanels[spAdjust]);
    FPanels[spAdjust]->layout()->addWidget(FAdjust);
    FPanels[spAdjust]->SetPanelSize(FAdjust->height());

    BuildHistoryPanel();
    // Every panel starts hidden and every toggle cell off.
    SetToolWindows(0);
}

TPanelItem *TSideBar::AddPanel(int index)
{
    auto *panel = new TPanelItem(FBar);
    panel->setObjectName(QString::fromLatin1(PanelNames[index]) + QStringLiteral("Panel"));
    // The content follows the panel's width; the panel's height is set.
    auto *fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    // Every panel except the first is separated from the one above it.
    panel->SetSeparated(index > 0);
    FPanels[size_t(index)] = panel;
    return panel;
}

void TSideBar::BuildFolderPanel()
{
    TPanelItem *panel = FPanels[spFolder];
    auto *buttons = new QWidget(panel);
    QHBoxLayout *row = ButtonRow(buttons);
    static const char *const Captions[4] = {"<<", "<", ">", ">>"};
    static const char *const Names[4] = {"FirstImage", "PreviousImage", "NextImage", "LastImage"};
    for (int i = 0; i < 4; ++i)
        FFolder[size_t(i)] = AddButton(buttons, row, QString::fromLatin1(Captions[i]), QString::fromLatin1(Names[i]));
    panel->layout()->addWidget(buttons);
    panel->SetPanelSize(ScaleDpi(ButtonHeight + 4));
}

void TSideBar::BuildHistoryPanel()
{
    TPanelItem *panel = FPanels[spHistory];
    QLayout *column = panel->layout();
    auto *buttons = new QWidget(panel);
    QHBoxLayout *row = ButtonRow(buttons);
    static const char *const Captions[3] = {"Undo", "Fade", "Redo"};
    for (int i = 0; i < 3; ++i)
        FHistory[size_t(i)] = AddButton(buttons, row, QString::fromLatin1(Captions[i]),
                                        QString::fromLatin1(Captions[i]) + QStringLiteral("Button"));
    column->addWidget(buttons);
    auto *memoryRow = new QWidget(panel);
    QHBoxLayout *memory = ButtonRow(memoryRow);
    FMemory = AddButton(memoryRow, memory, MemoryText(0), QStringLiteral("MemoryUsed"));
    FMemory->SetTextOnlyHighlight(true);
    FMemory->setToolTip(QStringLiteral("Histories"));
    column->addWidget(memoryRow);
    panel->SetPanelSize(2 * ScaleDpi(ButtonHeight + 4));
}

void TSideBar::SetToolWindows(int32_t bits)
{
    FToolWindows = bits;
    // The cells are set from the mask as well, so a mask passed in from outside shows on the
    // toggles.
    FToggles->SetCells(uint32_t(bits));
    for (int i = 0; i < PanelCount; ++i)
        FPanels[size_t(i)]->setVisible((bits >> i) & 1);
    Realign();
}

void TSideBar::Realign()
{
    // The width follows the viewport and the height is left to the bar.
    FBar->resize(FScroll->viewport()->width(), FBar->height());
    FBar->Realign();
}

void TSideBar::MenuResized()
{
    // At least 1, so the panel never gets zero height when there are no entries to lay out.
    FPanels[spMenu]->SetPanelSize(std::max(1, FTextMenu->LayoutEntries()));
}

bool TSideBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FScroll->viewport() && event->type() == QEvent::Resize)
        Realign();
    if (watched == FToggles && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int cell = FToggles->RegionAt(help->pos());
        if (cell >= 0)
            QToolTip::showText(help->globalPos(), QString::fromLatin1(PanelNames[cell]), FToggles);
        else
            QToolTip::hideText();
        // The tooltip event is consumed even off a cell, so no other tooltip replaces the hidden
        // one.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSideBar::ShowHistogram(const THdrImage *image)
{
    // A null or empty image leaves the graphic filled with the control colour in OnPaint.
    FHistoShown = image && !image->IsEmpty();
    if (FHistoShown) {
        // One bin per pixel inside the border, at least 2; e.g. width 230 with border 1 gives 228
        // bins.
        const int bins = std::max(2, FHistogram->width() - 2 * FHistogram->BorderWidth());
        FHistoData.SetBinCount(uint16_t(bins));
        FHistoData.ComputeSampled(*image, WholeRect);
    }
    FHistogram->update();
}

QString TSideBar::MemoryText(int64_t bytes)
{
    return QStringLiteral("Memory used : ") + QString::fromStdString(FormatMemorySize(bytes, false));
}

void TSideBar::ShowMemory(const TImageFrameChild *document)
{
    int64_t bytes = 0;
    if (document && document->HasImage) {
        const TImageDocument &d = document->Document();
        // The memory shown is the image plus its undo list; with no document or no image it is 0.
        bytes = d.Image.MemorySize() + d.UndoList.MemorySize();
    }
    FMemory->SetCaption(MemoryText(bytes));
}
