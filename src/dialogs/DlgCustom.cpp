/*
 * Implements the self-laying-out Ok/Cancel dialog. Each Add factory creates a child widget, sizes
 * it, connects its change signal to DoParamChanged (sliders and slider lists also to
 * DoControlChanged) and hands it to PlaceInFlow, which stacks it under FFlowBottom and gives it a
 * numbered name. FFlowBottom is the shared layout state: -1 until the first control, then the
 * lowest bottom edge so far. AfterConstruction must come after every factory call, because
 * LayoutDialog reads FFlowBottom to put Ok and Cancel under the last control and fix the size.
 * During construction the reports only refresh bound labels.
 */
#include "dialogs/DlgCustom.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

// The client width is set before any control is made, because the column width of separators,
// sliders and slider lists is taken from it at creation; the height 200 is provisional until
// LayoutDialog fixes the size.
TFrmCustomDlg::TFrmCustomDlg(QWidget *parent) : TParamsForm(parent), FClientWidth(ScaleDpi(370))
{
    FAutoLayout = true;
    FOkButton = new QPushButton(QStringLiteral("Ok"), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton *b : {FOkButton, FCancelButton}) {
        b->setAutoDefault(false);
        b->resize(ScaleDpi(75), b->sizeHint().height());
    }
    connect(FOkButton, &QPushButton::clicked, this, [this] { CloseForm(true); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { CloseForm(false); });
    resize(FClientWidth, ScaleDpi(200));
}

// Example: ("Size", lkPercent) gives "Size : %d%%", where %% is a literal percent sign in
// printf-style formats; the final return is reached only for a kind outside the enum.
QString TFrmCustomDlg::LabelText(const QString &name, TLabelKind kind)
{
    const QString colon = name + QStringLiteral(" :");
    switch (kind) {
    case lkColon: return colon;
    case lkInteger: return colon + QStringLiteral(" %d");
    case lkPercent: return colon + QStringLiteral(" %d%%");
    case lkDegree: return colon + QStringLiteral(" %d") + QChar(0x00B0);
    case lkTwoDecimals: return colon + QStringLiteral(" %.2f");
    case lkMenu: return name + QStringLiteral("...");
    case lkDash: return QStringLiteral("- ") + name;
    }
    return name;
}

void TFrmCustomDlg::SetClientWidth(int width)
{
    // Clamped to at least 1. Controls already placed keep their width and position, so call this
    // before the factory calls.
    FClientWidth = std::max(1, width);
    resize(FClientWidth, height());
}

void TFrmCustomDlg::NameControl(QWidget *control)
{
    // Pre-increment, so the first control is "Control1"; numbers follow creation order and are
    // never reused.
    control->setObjectName(QStringLiteral("Control%1").arg(++FControlNumber));
}

void TFrmCustomDlg::PlaceInFlow(QWidget *control, int gap, int x)
{
    // FFlowBottom is -1 before the first control, so the first one goes at ControlsTop plus its
    // gap.
    if (FFlowBottom < 0)
        FFlowBottom = ControlsTop();
    // Example at 96 dots per inch with Margin 16: a first control with gap 8 and height 20 sits at
    // y 24 and leaves FFlowBottom at 44; a next one with gap 4 sits at 48.
    const int y = FFlowBottom + ScaleDpi(gap);
    control->move(x < 0 ? ControlsLeft() : x, y);
    // A negative gap may overlap the control above; the max keeps the flow bottom from moving up.
    FFlowBottom = std::max(FFlowBottom, y + control->height());
    NameControl(control);
}

void TFrmCustomDlg::DoControlChanged(QObject *control)
{
    // Labels are refreshed before the FConstructing check, so bound captions are right even during
    // construction. Entries are matched by slider pointer, so one slider can drive several labels;
    // without a Value function the raw first-cursor position is shown.
    for (auto &[slider, b] : FBindings)
        if (slider == control && b.Label)
            b.Label->SetCaption(FormatValue(b.Format, b.Value ? b.Value(slider->Position(0)) : slider->Position(0)));
    if (FConstructing)
        return;
    ControlChanged(control);
}

void TFrmCustomDlg::DoParamChanged(QObject *control)
{
    if (FConstructing || FNotificationsOff)
        return;
    // Dirty is set before ParamChanged so an override already sees it.
    FDirty = true;
    ParamChanged(control);
}

void TFrmCustomDlg::BindLabel(TSimpleText *label, TSlider *slider, const QString &format,
                              std::function<double(int)> value)
{
    FBindings.push_back({slider, {label, format, std::move(value)}});
    // Fills the caption at once from the current position; outside construction this also calls
    // ControlChanged.
    DoControlChanged(slider);
}

TBevelEx *TFrmCustomDlg::AddSeparator(int gap, int style)
{
    auto *bevel = new TBevelEx(this);
    // Style 1 is a gradient, 2 a double gradient, any other value a fill.
    bevel->SetStyle(style == 1 ? beGradient : style == 2 ? beDblGradient : beFill);
    bevel->SetColor(Mix(FontColor(this), ControlColor(this), 0.3));
    // At least one pixel high even if scaling rounds to zero.
    bevel->resize(ControlsRight() - ControlsLeft(), std::max(1, ScaleDpi(1)));
    PlaceInFlow(bevel, gap);
    return bevel;
}

TSimpleText *TFrmCustomDlg::AddLabel(const QString &text, int gap)
{
    auto *label = new TSimpleText(text, this);
    PlaceInFlow(label, gap);
    return label;
}

QCheckBox *TFrmCustomDlg::AddCheckBox(const QString &caption, bool checked, int gap)
{
    auto *box = new QCheckBox(caption, this);
    box->setChecked(checked);
    box->resize(box->sizeHint());
    // toggled fires on both checking and unchecking, so each click reports once.
    connect(box, &QCheckBox::toggled, this, [this, box] { DoParamChanged(box); });
    PlaceInFlow(box, gap);
    return box;
}

QRadioButton *TFrmCustomDlg::AddRadioButton(const QString &caption, bool checked, int gap)
{
    auto *radio = new QRadioButton(caption, this);
    radio->setChecked(checked);
    radio->resize(radio->sizeHint());
    // Only the button switched on reports, so one click is one change.
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
        if (on)
            DoParamChanged(radio);
    });
    PlaceInFlow(radio, gap);
    return radio;
}

TSlider *TFrmCustomDlg::AddSlider(int min, int max, int position, int gap, bool bold)
{
    auto *slider = new TSlider(this);
    slider->SetCursorSize(ScaleDpi(9));
    slider->SetTrackThickness(ScaleDpi(7));
    slider->SetRange(min, max);
    if (bold) {
        QFont f = slider->font();
        f.setBold(true);
        slider->setFont(f);
    }
    // The slider is widened by e on both sides and moved left by e; at 96 dots per inch the cursor
    // size 9 gives e 8, so the slider is 16 wider than the column.
    const int e = slider->CursorSize() - 1;
    slider->resize(ControlsRight() - ControlsLeft() + 2 * e, slider->height());
    slider->AddCursor(position);
    slider->OnChanging = [this](TSlider *s) { DoControlChanged(s); };
    slider->OnChange = [this](TSlider *s) { DoParamChanged(s); };
    PlaceInFlow(slider, gap, ControlsLeft() - e);
    return slider;
}

TColorDropDown *TFrmCustomDlg::AddColorDropDown(TColor colour, int gap)
{
    auto *dd = new TColorDropDown(this);
    dd->resize(ScaleDpi(93), dd->height());
    dd->SetColor(colour);
    dd->OnChange = [this](TColorDropDown *d) { DoParamChanged(d); };
    PlaceInFlow(dd, gap);
    return dd;
}

QPushButton *TFrmCustomDlg::AddButton(const QString &caption, int gap)
{
    auto *button = new QPushButton(caption, this);
    button->setAutoDefault(false);
    button->resize(ScaleDpi(75), button->sizeHint().height());
    PlaceInFlow(button, gap);
    return button;
}

TDlgComboBox *TFrmCustomDlg::AddComboBox(int style, int gap)
{
    auto *box = new TDlgComboBox(this);
    // Only style 1 is editable; every other value gives a plain drop-down list.
    box->setEditable(style == 1);
    box->resize(ScaleDpi(125), box->sizeHint().height());
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DoParamChanged(box); });
    PlaceInFlow(box, gap);
    return box;
}

TCBBlendMode *TFrmCustomDlg::AddBlendModeBox(int gap)
{
    auto *box = new TCBBlendMode(this);
    box->resize(ScaleDpi(125), box->sizeHint().height());
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DoParamChanged(box); });
    PlaceInFlow(box, gap);
    return box;
}

TCBLineStyle *TFrmCustomDlg::AddLineStyleBox(int gap)
{
    auto *box = new TCBLineStyle(this);
    box->resize(ScaleDpi(125), box->sizeHint().height());
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] { DoParamChanged(box); });
    PlaceInFlow(box, gap);
    return box;
}

QSpinBox *TFrmCustomDlg::AddSpinEdit(int min, int max, int value, int gap)
{
    auto *spin = new QSpinBox(this);
    spin->setRange(min, max);
    spin->setSingleStep(1);
    spin->setValue(value);
    spin->resize(ScaleDpi(75), spin->sizeHint().height());
    connect(spin, &QSpinBox::valueChanged, this, [this, spin] { DoParamChanged(spin); });
    PlaceInFlow(spin, gap);
    return spin;
}

QDoubleSpinBox *TFrmCustomDlg::AddFloatSpinEdit(double min, double max, double value, int decimals, int gap)
{
    auto *spin = new QDoubleSpinBox(this);
    // Decimals go first because QDoubleSpinBox rounds its range and value to the current number of
    // decimals.
    spin->setDecimals(decimals);
    spin->setRange(min, max);
    spin->setValue(value);
    spin->resize(ScaleDpi(75), spin->sizeHint().height());
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this, spin] { DoParamChanged(spin); });
    PlaceInFlow(spin, gap);
    return spin;
}

TPositionControl *TFrmCustomDlg::AddPositionControl(int position, int gap)
{
    auto *pc = new TPositionControl(this);
    // No change report is connected, so this control never sets Dirty by itself.
    pc->resize(ScaleDpi(60), ScaleDpi(60));
    pc->SetPosition(position);
    PlaceInFlow(pc, gap);
    return pc;
}

TSliderListBox *TFrmCustomDlg::AddSliderList(int gap, int items)
{
    auto *list = new TSliderListBox(this);
    // With items 0 or less the list keeps its own default height.
    list->resize(ControlsRight() - ControlsLeft(), items > 0 ? items * list->ItemHeight() : list->height());
    list->OnChanging = [this](TSliderListBox *l, TTextSlider *) { DoControlChanged(l); };
    list->OnChange = [this](TSliderListBox *l, TTextSlider *) { DoParamChanged(l); };
    PlaceInFlow(list, gap);
    return list;
}

TGraphicColors *TFrmCustomDlg::AddGraphicColors(int gap)
{
    auto *gc = new TGraphicColors(this);
    gc->OnChange = [this](TGraphicColors *g) { DoParamChanged(g); };
    PlaceInFlow(gc, gap);
    return gc;
}

void TFrmCustomDlg::SetTabOrders(QWidget *first)
{
    // first is the last tab-focusable control; without one only Ok and Cancel are chained.
    if (first)
        setTabOrder(first, FOkButton);
    setTabOrder(FOkButton, FCancelButton);
}

void TFrmCustomDlg::PlaceOkCancel(int top)
{
    const int gap = ScaleDpi(8);
    // Example: width 370, margin 16, buttons 75 wide: Cancel at x 279, Ok at 196.
    FCancelButton->move(FClientWidth - Margin() - FCancelButton->width(), top);
    FOkButton->move(FCancelButton->x() - gap - FOkButton->width(), top);
}

void TFrmCustomDlg::LayoutDialog()
{
    // The max covers a dialog with no flow controls, where FFlowBottom is still -1.
    const int top = std::max(FFlowBottom, ControlsTop()) + ButtonsGap();
    PlaceOkCancel(top);
    // A fixed size also stops the user from resizing the dialog.
    setFixedSize(FClientWidth, top + FOkButton->height() + Margin());
}

void TFrmCustomDlg::AfterConstruction()
{
    if (FAutoLayout)
        LayoutDialog();
    QWidget *last = nullptr;
    // children() is in creation order, so last ends as the most recently created tab-focusable
    // widget other than Ok and Cancel.
    for (QObject *o : children())
        if (auto *w = qobject_cast<QWidget *>(o);
            w && w != FOkButton && w != FCancelButton && (w->focusPolicy() & Qt::TabFocus))
            last = w;
    SetTabOrders(last);
    TParamsForm::AfterConstruction();
}

void TFrmCustomDlg::PlaceDialog()
{
    QPoint anchor;
    TDialogShell *shell = DialogShell();
    // Without a shell or an anchor the base placement is used.
    if (!shell || !shell->DialogAnchor(anchor)) {
        TParamsForm::PlaceDialog();
        return;
    }
    const QRect frame = frameGeometry();
    // The frame's right edge lands on the anchor's x: width 400 and anchor (1000, 50) give left
    // 601. KeepOnScreen then corrects the rectangle.
    move(KeepOnScreen(QRect(QPoint(anchor.x() - frame.width() + 1, anchor.y()), frame.size())));
}
