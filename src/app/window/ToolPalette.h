// The tool palette: a row of pages of small controls along the top of the
// main window, left to right:
//   0 "-", which opens the whole menu as a popup;
//   1..3 text buttons bound to menu entries (files and scripts, automatic
//     adjustments and curves, the five tools);
//   4 the two paint colours (TColorManager);
//   5..9 the option pages of the tools 1..5 (selection shape, scroll speed,
//     line, brush, clone): only the page of the active tool is shown, and
//     only while a document is open.
// Every option control writes its tool setting at once and reports which
// one changed.
#pragma once

#include "io/SettingsCodec.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QSpinBox;
class TCBLineStyle;
class TColorManager;
class TRectButton;
class TShapeButton;
class TTextSlider;

enum TToolSettingId {
    tsColors,
    tsSelectionShape,
    tsScrollSpeed,
    tsLineWidth,
    tsLineStyle,
    tsBrushSize,
    tsBrushRound,
    tsBrushPressure,
    tsCloneSize,
    tsCloneMode,
    tsCloneRound,
    tsClonePressure,
};

class TToolPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageCount = 10;
    static constexpr int FirstOptionPage = 5;

    // The settings belong to the main window and outlive the palette.
    explicit TToolPalette(TToolSettings &settings, QWidget *parent = nullptr);

    QWidget *Page(int index) const { return FPages[size_t(index)]; }
    TRectButton *MenuButton() const { return FMenuButton; }
    TColorManager *Colors() const { return FColors; }

    // Shows the option page of `tool` (1..5) when a document is open and
    // hides the others.
    void ShowToolPage(int tool, bool document);
    // The option controls and the colours take the stored tool settings
    // (without reporting changes).
    void LoadToolSettings();

    std::function<void(TToolSettingId)> OnSettingChanged;
    // "-" was pressed: open the menu popup at this global point.
    std::function<void(const QPoint &)> OnMenuPopup;
    // Escape in an edit field of the palette.
    std::function<void()> OnEscape;

    // The caption of a pressure slider for index 0..9.
    static QString PressureCaption(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *AddPage(int index);
    void BuildOptionPages();
    QSpinBox *AddSizeEdit(QWidget *page, const char *name, uint16_t *setting, TToolSettingId id);
    TShapeButton *AddRoundToggle(QWidget *page, const char *name, uint8_t *setting, TToolSettingId id);
    TTextSlider *AddPressure(QWidget *page, const char *name, uint8_t *setting, TToolSettingId id);
    QComboBox *AddList(QWidget *page, const char *name, const QStringList &items, uint8_t *setting, TToolSettingId id);
    void Changed(TToolSettingId id);
    void UpdateShapeButtons();

    TToolSettings &FSettings;
    std::array<QWidget *, PageCount> FPages{};
    TRectButton *FMenuButton = nullptr;
    TColorManager *FColors = nullptr;
    std::array<TShapeButton *, 6> FShapes{};
    // Controls and the loaders that set them from the settings.
    std::vector<std::function<void()>> FLoaders;
    bool FLoading = false;
};
