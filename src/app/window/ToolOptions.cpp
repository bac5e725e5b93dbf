// The option pages of the tool palette (pages 5 to 9).
#include "app/window/ToolPalette.h"

#include "dialogs/DlgCtrls.h"
#include "dialogs/SliderEx.h"
#include "dialogs/SplButton.h"
#include "paint/PaintStroke.h"

#include <QLayout>
#include <QSpinBox>

namespace {
// Upper bound of the size spin boxes; the lower bound is 1.
constexpr int MaxToolSize = 400;

int ControlHeight()
{
    return ScaleDpi(23);
}
} // namespace

QString TToolPalette::PressureCaption(int index)
{
    return QStringLiteral("Pressure : %1%").arg(PressurePercent(index));
}

void TToolPalette::BuildOptionPages()
{
    // The controls keep pointers into these settings, and their handlers read and write them
    // directly.
    TToolSettings &t = FSettings;

    // Page 5: the selection shapes.
    QWidget *shapes = FPages[5];
    // Makes one button per entry of FShapes; the six tooltip names below must match that count.
    for (int kind = 0; kind < int(FShapes.size()); ++kind) {
        auto *b = new TShapeButton(shapes);
        b->setObjectName(QStringLiteral("Shape%1").arg(kind));
        b->SetShape(kind, 0xFFFFFF, 0x000000);
        b->setFixedSize(ScaleDpi(25), ScaleDpi(25));
        static const char *const Names[6] = {"Rectangle", "Ellipse", "Round rectangle", "Losange", "Triangle", "Lasso"};
        b->setToolTip(QString::fromLatin1(Names[kind]));
        b->OnClick = [this, kind](TSimpleButton *) {
            // A click on the shape that is already chosen changes nothing and reports nothing.
            if (FSettings.SelectionShape == kind)
                return;
            FSettings.SelectionShape = uint8_t(kind);
            // Redraws every shape button so that only the chosen one stays down.
            UpdateShapeButtons();
            Changed(tsSelectionShape);
        };
        shapes->layout()->addWidget(b);
        FShapes[size_t(kind)] = b;
    }
    // LoadToolSettings runs the loaders; this one sets the down state from the stored shape.
    FLoaders.push_back([this] { UpdateShapeButtons(); });

    AddList(FPages[6], "ScrollSpeed", {QStringLiteral("Slow"), QStringLiteral("Medium"), QStringLiteral("Fast")},
            &t.ScrollSpeed, tsScrollSpeed);

    AddSizeEdit(FPages[7], "LineWidth", &t.LineWidth, tsLineWidth);
    auto *style = new TCBLineStyle(FPages[7]);
    style->setObjectName(QStringLiteral("LineStyle"));
    style->SetFirstIsBar(true);
    style->setFixedHeight(ControlHeight());
    style->setToolTip(QStringLiteral("Line style"));
    FPages[7]->layout()->addWidget(style);
    connect(style, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A negative index from an empty list, or the style already stored, is ignored, so
        // reloading the same value reports no change.
        if (i < 0 || FSettings.LineStyle == i)
            return;
        FSettings.LineStyle = uint8_t(i);
        Changed(tsLineStyle);
    });
    // Clamps the stored style to the last item, so a stored 9 in a list of 5 items selects index
    // 4.
    FLoaders.push_back(
        [this, style] { style->setCurrentIndex(std::min<int>(FSettings.LineStyle, style->count() - 1)); });

    AddSizeEdit(FPages[8], "BrushSize", &t.BrushSize, tsBrushSize);
    AddRoundToggle(FPages[8], "BrushRound", &t.BrushRound, tsBrushRound);
    AddPressure(FPages[8], "BrushPressure", &t.BrushPressure, tsBrushPressure);

    AddSizeEdit(FPages[9], "CloneSize", &t.CloneSize, tsCloneSize);
    AddList(FPages[9], "CloneMode", {QStringLiteral("Fixed"), QStringLiteral("Restore"), QStringLiteral("Linked")},
            &t.CloneMode, tsCloneMode);
    AddRoundToggle(FPages[9], "CloneRound", &t.CloneRound, tsCloneRound);
    AddPressure(FPages[9], "ClonePressure", &t.ClonePressure, tsClonePressure);
}

void TToolPalette::UpdateShapeButtons()
{
    for (int kind = 0; kind < int(FShapes.size()); ++kind)
        FShapes[size_t(kind)]->SetDown(kind == FSettings.SelectionShape);
}

// Adds a spin box with the range 1 to MaxToolSize, bound to a 16-bit setting. The palette filters
// its events, so Escape in it reaches OnEscape.
QSpinBox *TToolPalette::AddSizeEdit(QWidget *page, const char *name, uint16_t *setting, TToolSettingId id)
{
    auto *edit = new QSpinBox(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(1, MaxToolSize);
    edit->setFixedHeight(ControlHeight());
    edit->setToolTip(id == tsLineWidth ? QStringLiteral("Line width") : QStringLiteral("Size"));
    edit->installEventFilter(this);
    page->layout()->addWidget(edit);
    connect(edit, &QSpinBox::valueChanged, this, [this, setting, id](int v) {
        // Only a real change writes the setting and reports it; during loading Changed stays
        // silent anyway.
        if (*setting == v)
            return;
        *setting = uint16_t(v);
        Changed(id);
    });
    // The loader sets the box from the stored value; QSpinBox clamps it to 1..400.
    FLoaders.push_back([edit, setting] { edit->setValue(*setting); });
    return edit;
}

TShapeButton *TToolPalette::AddRoundToggle(QWidget *page, const char *name, uint8_t *setting, TToolSettingId id)
{
    auto *b = new TShapeButton(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(ScaleDpi(25), ScaleDpi(25));
    b->setToolTip(QStringLiteral("Round or square"));
    // Shape 1 or 0 follows the setting, drawn in black on black. The click handler and the loader
    // share this.
    const auto show = [b, setting] { b->SetShape(*setting ? 1 : 0, 0x000000, 0x000000); };
    b->OnClick = [this, setting, id, show](TSimpleButton *) {
        *setting = *setting ? 0 : 1;
        show();
        Changed(id);
    };
    page->layout()->addWidget(b);
    FLoaders.push_back(show);
    return b;
}

TTextSlider *TToolPalette::AddPressure(QWidget *page, const char *name, uint8_t *setting, TToolSettingId id)
{
    auto *s = new TTextSlider(page);
    s->setObjectName(QString::fromLatin1(name));
    s->SetCursorSize(ScaleDpi(7));
    s->SetTrackThickness(ScaleDpi(16));
    // Ten positions, 0..9, the index that PressureCaption turns into a percent.
    s->SetRange(0, 9);
    s->SetPageStep(1);
    s->AddCursor(*setting);
    s->SetValueMode(TTextSlider::ModeCaption);
    s->setFixedWidth(ScaleDpi(120));
    s->setToolTip(QStringLiteral("Pressure"));
    page->layout()->addWidget(s);
    // Runs while the cursor moves. The caption is redrawn on every move, and the setting is
    // written and reported only when the value differs.
    s->OnChanging = [this, setting, id](TSlider *slider) {
        const int v = slider->Position(0);
        static_cast<TTextSlider *>(slider)->SetCaptionFormat(PressureCaption(v));
        if (*setting == v)
            return;
        *setting = uint8_t(v);
        Changed(id);
    };
    // The loader moves cursor 0 and also sets the caption, so it matches the loaded value.
    FLoaders.push_back([s, setting] {
        s->SetPosition(0, *setting);
        s->SetCaptionFormat(PressureCaption(*setting));
    });
    return s;
}

QComboBox *TToolPalette::AddList(QWidget *page, const char *name, const QStringList &items, uint8_t *setting,
                                 TToolSettingId id)
{
    auto *list = new TDlgComboBox(page);
    list->setObjectName(QString::fromLatin1(name));
    // Starts with no selection (-1) until the loader picks the stored index.
    list->SetItems(items, -1);
    list->setFixedHeight(ControlHeight());
    page->layout()->addWidget(list);
    connect(list, &QComboBox::currentIndexChanged, this, [this, setting, id](int i) {
        if (i < 0 || *setting == i)
            return;
        *setting = uint8_t(i);
        Changed(id);
    });
    // Clamps like the line style list: a stored index past the last item selects the last one.
    FLoaders.push_back([list, setting] { list->setCurrentIndex(std::min<int>(*setting, list->count() - 1)); });
    return list;
}
