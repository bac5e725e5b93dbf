/*
 * Builds the palette row: ten page widgets in one horizontal layout, the menu button on page 0,
 * the colour manager on page 4 and the option pages through BuildOptionPages. Every control
 * registers a loader in FLoaders. LoadToolSettings runs the loaders with FLoading set, so the
 * controls' change handlers reach Changed but nothing is reported. The constructor loads the
 * settings and then hides all option pages.
 */
#include "app/window/ToolPalette.h"

#include "dialogs/ColorMng.h"
#include "dialogs/SplButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace {
constexpr int PaletteHeight = 25;
}

TToolPalette::TToolPalette(TToolSettings &settings, QWidget *parent) : QWidget(parent), FSettings(settings)
{
    setObjectName(QStringLiteral("ToolPalette"));
    setFixedHeight(ScaleDpi(PaletteHeight));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(ScaleDpi(2), 0, ScaleDpi(2), 0);
    row->setSpacing(ScaleDpi(10));
    for (int i = 0; i < PageCount; ++i)
        AddPage(i);
    // The stretch after the pages keeps them packed at the left.
    row->addStretch(1);

    FMenuButton = new TRectButton(QStringLiteral("-"), FPages[0]);
    FMenuButton->setObjectName(QStringLiteral("MenuButton"));
    FMenuButton->setFixedSize(ScaleDpi(25), ScaleDpi(PaletteHeight));
    FMenuButton->setToolTip(QStringLiteral("Menu"));
    FMenuButton->OnClick = [this](TSimpleButton *b) {
        // The popup opens under the button's bottom-left corner.
        if (OnMenuPopup)
            OnMenuPopup(b->mapToGlobal(QPoint(0, b->height())));
    };
    FPages[0]->layout()->addWidget(FMenuButton);

    FColors = new TColorManager(FPages[4]);
    FColors->setObjectName(QStringLiteral("Colors"));
    FColors->setFixedSize(ScaleDpi(150), ScaleDpi(PaletteHeight - 2));
    // Copies both colours into the settings on each change and reports them under one id.
    FColors->OnChange = [this](TColorManager *c) {
        FSettings.FirstColor = c->FirstColor();
        FSettings.SecondColor = c->SecondColor();
        Changed(tsColors);
    };
    FPages[4]->layout()->addWidget(FColors);
    FLoaders.push_back([this] { FColors->SetColors(FSettings.FirstColor, FSettings.SecondColor); });

    // The option pages add their loaders after the colour loader; all loaders must exist before
    // LoadToolSettings runs them.
    BuildOptionPages();
    LoadToolSettings();
    ShowToolPage(0, false);
}

QWidget *TToolPalette::AddPage(int index)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("Page%1").arg(index));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ScaleDpi(2));
    // Pages are appended in index order, so page n sits at position n of the row.
    static_cast<QHBoxLayout *>(layout())->addWidget(page);
    FPages[size_t(index)] = page;
    return page;
}

void TToolPalette::ShowToolPage(int tool, bool document)
{
    // Tool t shows page t + 4: tool 1 gives page 5 and tool 5 gives page 9. Tool 0, or no
    // document, hides every option page.
    for (int i = FirstOptionPage; i < PageCount; ++i)
        FPages[size_t(i)]->setVisible(document && i == tool + FirstOptionPage - 1);
}

void TToolPalette::LoadToolSettings()
{
    // The flag mutes Changed while the loaders set controls; without it their signals would report
    // each stored value back as a change.
    FLoading = true;
    for (const auto &load : FLoaders)
        load();
    FLoading = false;
}

void TToolPalette::Changed(TToolSettingId id)
{
    if (!FLoading && OnSettingChanged)
        OnSettingChanged(id);
}

bool TToolPalette::eventFilter(QObject *watched, QEvent *event)
{
    // The size edits install this filter. Escape is consumed and handed to OnEscape, and other
    // events pass on.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        if (OnEscape)
            OnEscape();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
