// The side bar at the right of the main window: a strip of five toggles
// and, below it, the five panels they show or hide (bit n - 1 of the
// "ToolWindows" setting shows panel n):
//   1 the luminosity histogram of the active image,
//   2 the whole menu as a text menu,
//   3 folder browsing: "<<", "<", ">", ">>",
//   4 the live "Adjust" sliders (TAdjustPanel),
//   5 the history: "Undo", "Fade", "Redo" and "Memory used", which opens
//     "Histories" when clicked.
// The panels scroll when the window is not high enough for all of them.
#pragma once

#include "adjust/HdrHistog.h"

#include <QWidget>

#include <array>
#include <functional>

class QScrollArea;
class TAdjustPanel;
class TImageFrameChild;
class TMultiUpDown;
class TPanelBar;
class TPanelItem;
class TRawGraphic;
class TRectButton;
class TTextMenuLinked;

class TSideBar : public QWidget {
    Q_OBJECT
public:
    enum TPanel { spHistogram = 0, spMenu = 1, spFolder = 2, spAdjust = 3, spHistory = 4 };
    static constexpr int PanelCount = 5;

    explicit TSideBar(QWidget *parent = nullptr);

    TMultiUpDown *Toggles() const { return FToggles; }
    TPanelItem *Panel(int index) const { return FPanels[size_t(index)]; }
    TRawGraphic *Histogram() const { return FHistogram; }
    TTextMenuLinked *TextMenu() const { return FTextMenu; }
    TAdjustPanel *Adjust() const { return FAdjust; }
    // "<<", "<", ">", ">>".
    TRectButton *FolderButton(int mode) const { return FFolder[size_t(mode)]; }
    // "Undo", "Fade", "Redo".
    TRectButton *HistoryButton(int index) const { return FHistory[size_t(index)]; }
    TRectButton *MemoryLabel() const { return FMemory; }

    // The set of shown panels (the "ToolWindows" setting).
    int32_t ToolWindows() const { return FToolWindows; }
    void SetToolWindows(int32_t bits);
    std::function<void(int32_t bits)> OnToolWindowsChanged;

    // Recounts the histogram of the active image (nullptr: none).
    void ShowHistogram(const THdrImage *image);
    // "Memory used : " and the image plus its history.
    void ShowMemory(const TImageFrameChild *document);
    static QString MemoryText(int64_t bytes);
    // The text menu's height changed (a group opened or closed).
    void MenuResized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPanelItem *AddPanel(int index);
    void BuildFolderPanel();
    void BuildHistoryPanel();
    void Realign();

    TMultiUpDown *FToggles = nullptr;
    QScrollArea *FScroll = nullptr;
    TPanelBar *FBar = nullptr;
    std::array<TPanelItem *, PanelCount> FPanels{};
    TRawGraphic *FHistogram = nullptr;
    THistogramHdr FHistoData;
    bool FHistoShown = false;
    TTextMenuLinked *FTextMenu = nullptr;
    TAdjustPanel *FAdjust = nullptr;
    std::array<TRectButton *, 4> FFolder{};
    std::array<TRectButton *, 3> FHistory{};
    TRectButton *FMemory = nullptr;
    int32_t FToolWindows = 0;
};
