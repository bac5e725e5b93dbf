/*
 * Keeps one set of levels per channel entry in FParams and mirrors the shown entry on two sliders
 * and five labels. ShowEntry writes an entry to the cursors with notifications off and FSyncing
 * set, so those writes never come back as edits. ControlChanged reads moved cursors back into the
 * same entry. The histogram box is recounted from the document's work rectangle once the dialog is
 * shown and after each preview. Accepting copies FParams to FAcceptedParams, and closing without
 * accepting copies them back.
 */
#include "dialogs/adjust/FrmHistogram.h"

#include "dialogs/HistogramBox.h"
#include "dialogs/LevelsSliders.h"
#include "dialogs/adjust/AdjustSliders.h"

TFrmHistogram::TFrmHistogram(QWidget *parent) : TFrmCustomFilter(parent)
{
    FRememberOnlyDirectPreview = true;
    const int width = ControlsRight() - ControlsLeft();
    // Both sliders run over positions 0..FSpan, and every parameter is converted to and from a
    // cursor position on this span.
    FSpan = width - 3;

    // Choosing an entry shows it; it is no parameter change.
    FChannelList = new TDlgComboBox(this);
    QStringList entries;
    for (const char *name : HistogramEntryNames)
        entries << QString::fromLatin1(name);
    FChannelList->SetItems(entries, heLuminosity);
    FChannelList->resize(width, FChannelList->sizeHint().height());
    PlaceInFlow(FChannelList, 0);
    // entry >= 0 skips the -1 Qt sends when the list has no current item. FSyncing skips the index
    // that ShowEntry sets itself.
    connect(FChannelList, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (!FSyncing && entry >= 0)
            ShowEntry(entry);
    });

    FBox = new THistogramBox(this);
    FBox->resize(width, ScaleDpi(130));
    FBox->Colors.Background = Mix(0xFFFFFF, ControlColor(this), 0.5);
    PlaceInFlow(FBox, 4);

    // Value v of a slider lies on the box's column of bin v.
    const auto addSlider = [this](TSlider *slider, int gap) {
        slider->OnChanging = [this](TSlider *s) { DoControlChanged(s); };
        slider->OnChange = [this](TSlider *s) { DoParamChanged(s); };
        // The slider is moved left by CursorSize() - 1 and right by one. For example, with a
        // cursor size of 5 it starts at ControlsLeft() - 3.
        PlaceInFlow(slider, gap, ControlsLeft() + 1 - (slider->CursorSize() - 1));
    };
    // "Min" at the left, "Max" right-aligned on the same row.
    const auto addRange = [this](TSimpleText *&low, TSimpleText *&high) {
        const QString format = LabelText(QStringLiteral("Min"), lkTwoDecimals);
        low = AddLabel(format, 2);
        // The "Max" label goes on the row of the "Min" label just added.
        PlaceNextAt(ControlsLeft(), low->y());
        high = AddLabel(LabelText(QStringLiteral("Max"), lkTwoDecimals), 0);
        // ShowLabels looks for this alignment to keep the label's right edge at ControlsRight()
        // after each caption change.
        high->SetAlignment(TSimpleText::AlignRight);
    };
    FInput = new TInputLevelsSlider(this, FSpan);
    addSlider(FInput, 2);
    addRange(FInLow, FInHigh);
    FGamma = AddLabel(LabelText(QStringLiteral("Level"), lkTwoDecimals), 2);
    SetBold(FGamma);
    FOutput = new TOutputLevelsSlider(this, FSpan);
    addSlider(FOutput, 12);
    addRange(FOutLow, FOutHigh);
    AddResetButton(12);
    ShowEntry(heLuminosity);
}

void TFrmHistogram::ShowLabels()
{
    const TLevelsChannel &e = FParams.Entries[FEntry];
    const auto show = [this](TSimpleText *label, const char *name, float value) {
        label->SetCaption(FormatValue(LabelText(QString::fromLatin1(name), lkTwoDecimals), value));
        // The caption's width can change with its value, so a right-aligned label is moved again
        // each time.
        if (label->Alignment() == TSimpleText::AlignRight)
            label->move(ControlsRight() - label->width(), label->y());
    };
    show(FInLow, "Min", e.InLow);
    show(FInHigh, "Max", e.InHigh);
    show(FGamma, "Level", e.Gamma);
    show(FOutLow, "Min", e.OutLow);
    show(FOutHigh, "Max", e.OutHigh);
}

void TFrmHistogram::ShowEntry(int entry)
{
    // Only entries 0..3 exist; for example, 7 shows entry 3.
    FEntry = std::clamp(entry, 0, 3);
    const TLevelsChannel &e = FParams.Entries[FEntry];
    const int low = HistogramCursorFromParam(e.InLow, FSpan), high = HistogramCursorFromParam(e.InHigh, FSpan);
    {
        TUpdatingScope updating(FUpdating);
        // The old flag is put back afterwards rather than cleared, so a caller that had already
        // silenced notifications stays silenced.
        const bool old = FNotificationsOff;
        FNotificationsOff = true;
        FSyncing = true;
        FChannelList->setCurrentIndex(FEntry);
        // The middle cursor is placed from the entry's gamma between the black and white cursors,
        // not stored as a position.
        FInput->SetPositions({low, HistogramMiddleCursor(low, high, e.Gamma), high});
        FOutput->SetPositions({HistogramCursorFromParam(e.OutLow, FSpan), HistogramCursorFromParam(e.OutHigh, FSpan)});
        FSyncing = false;
        FNotificationsOff = old;
    }
    ShowLabels();
    FBox->SetChannel(HistogramEntryChannel(FEntry));
}

void TFrmHistogram::ControlChanged(QObject *control)
{
    // This skips cursor moves made by ShowEntry and the middle-cursor placement below.
    if (FSyncing)
        return;
    TLevelsChannel &e = FParams.Entries[FEntry];
    const auto param = [this](TSlider *s, int cursor) { return HistogramParamFromCursor(s->Position(cursor), FSpan); };
    if (control == FInput) {
        const int low = FInput->Position(TInputLevelsSlider::BlackCursor);
        const int high = FInput->Position(TInputLevelsSlider::WhiteCursor);
        // Dragging the middle cursor changes only the gamma. Moving the black or white cursor
        // keeps the gamma and moves the middle cursor to match the new range.
        if (FInput->ActiveCursor() == TInputLevelsSlider::MiddleCursor) {
            e.Gamma = HistogramGammaFromCursors(low, high, FInput->Position(TInputLevelsSlider::MiddleCursor));
        } else {
            e.InLow = param(FInput, TInputLevelsSlider::BlackCursor);
            e.InHigh = param(FInput, TInputLevelsSlider::WhiteCursor);
            // Without FSyncing, placing the middle cursor would come back here.
            FSyncing = true;
            FInput->PlaceCursor(TInputLevelsSlider::MiddleCursor, HistogramMiddleCursor(low, high, e.Gamma));
            FSyncing = false;
        }
    } else if (control == FOutput) {
        e.OutLow = param(FOutput, TOutputLevelsSlider::BlackCursor);
        e.OutHigh = param(FOutput, TOutputLevelsSlider::WhiteCursor);
    }
    ShowLabels();
}

void TFrmHistogram::ResetParams()
{
    // Only the shown entry goes back to neutral; the other three keep their values.
    FParams.Entries[FEntry] = TLevelsChannel{};
    ShowEntry(FEntry);
}

void TFrmHistogram::InitDialog()
{
    // All entries start neutral at every showing, before the base class sets up the preview.
    FParams = THistogramParams{};
    ShowEntry(heLuminosity);
    TFrmCustomFilter::InitDialog();
}

void TFrmHistogram::DialogShown()
{
    TFrmCustomFilter::DialogShown();
    // A preview at showing has counted already.
    if (!PreviewShown())
        Recount();
}

void TFrmHistogram::AfterPreview()
{
    Recount();
}

void TFrmHistogram::AcceptDialog()
{
    TFrmCustomFilter::AcceptDialog();
    FAcceptedParams = FParams;
}

void TFrmHistogram::CloseDialog()
{
    TFrmCustomFilter::CloseDialog();
    // FParams goes back to the last accepted values, which "Repeat" then applies.
    if (!Accepted())
        FParams = FAcceptedParams;
}

void TFrmHistogram::Recount()
{
    // Without a document or an image, the box keeps its last counts.
    if (Document() && Document()->Image())
        FBox->Recount(*Document()->Image(), Document()->WorkRect());
}
