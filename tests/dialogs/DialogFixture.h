// The program's dialogs over a real document with its undo history, a shell
// that records what the dialogs tell it, remembered values kept in memory,
// recorded message boxes, and the controls driven with the mouse and the
// keyboard as a user does.
#pragma once

#include "DemoDialogs.h"
#include "ImageAsserts.h"

#include "dialogs/DlgColor.h"
#include "dialogs/DlgCustomFilter.h"
#include "dialogs/DlgDocument.h"
#include "io/ImageDocument.h"
#include "io/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Readable failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline std::unique_ptr<THdrImage> CopyOf(const THdrImage &image)
{
    auto copy = std::make_unique<THdrImage>();
    copy->Assign(&image);
    return copy;
}

// Colours in 0..1 with fine noise and a few edges, alpha varying.
inline void FillTestImage(THdrImage &image, int w, int h, unsigned seed)
{
    image.SetSize(w, h);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.08f, 0.08f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float base = (x / 7 + y / 5) % 2 ? 0.7f : 0.25f;
            image.Pixel(x, y) = {ClampUnit(base + noise(rng)), ClampUnit(0.5f + noise(rng)),
                                 ClampUnit(1 - base + noise(rng)), 0.25f + 0.75f * float((x + y) % 4) / 3};
        }
}

struct TRecordedMessage {
    std::string Title, Text;
    int Kind;
};

class DialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillTestImage(Doc.Image, 48, 36, 7);
        Original = CopyOf(Doc.Image);
        Shell.Document = &Dialogs;
        SetDialogShell(&Shell);
        KeepStreamsIn(Stored);
        PreviousHandler = SetMessageHandler([this](const std::string &title, const std::string &text, int kind) {
            Messages.push_back({title, text, kind});
            return kind >= mkYesNo ? mrCancel : mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageHandler(PreviousHandler);
        SetDialogShell(nullptr);
        SetDialogStateHooks(nullptr, nullptr);
    }

    // What the command does: record the step named like the menu entry
    // (none for kind < 0), make the dialog on first use, show it.
    template <class T> T *Open(std::unique_ptr<T> &dialog, const QString &caption, int kind = ukArea)
    {
        if (kind >= 0) {
            EXPECT_TRUE(Dialogs.SaveUndo(TUndoKind(kind), caption));
        }
        if (!dialog)
            dialog.reset(NewDialog<T>());
        dialog->Execute();
        EXPECT_TRUE(dialog->isVisible());
        return dialog.get();
    }

    // The original image with an operation applied to a copy.
    template <class F> std::unique_ptr<THdrImage> Expected(F &&operation)
    {
        auto image = CopyOf(*Original);
        operation(*image);
        return image;
    }

    TImageDocument Doc;
    TDocumentUndoHost Host{Doc};
    TUndoDialogDocument Dialogs{Host};
    TTestShell Shell;
    std::unique_ptr<THdrImage> Original;
    std::map<QString, std::vector<uint8_t>> Stored;
    std::vector<TRecordedMessage> Messages;
    TMessageHandler PreviousHandler;
};

// ---------------------------------------------------------------- the user's hands

// Presses the track where the value lies (the cursor jumps there), then
// steps with the arrow keys to values the track's pixels cannot reach.
inline void DragSliderTo(TSlider *slider, int value)
{
    const QPoint at(slider->PixelOf(value), slider->TrackThickness() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, at);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
    for (int guard = 0; slider->Position(0) != value && guard < 1000; ++guard)
        QTest::keyClick(slider, slider->Position(0) < value ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(slider->Position(0), value);
}

inline void ClickOn(QWidget *widget)
{
    ASSERT_TRUE(widget->isVisible() && widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(ScaleDpi(6), widget->height() / 2));
}

// Selects all of a number field and types the text.
inline void TypeInto(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Moves a drop-down list's selection with the arrow keys.
inline void ChooseItem(QComboBox *list, int index)
{
    list->setFocus();
    while (list->currentIndex() < index)
        QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index)
        QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), index);
}

// Picks a colour in the platform's colour dialog of a colour drop-down.
inline void ChooseColour(TColorDropDown *box, TColor colour)
{
    SetColorDialogHook([colour](QWidget *, TColor &c) {
        c = colour;
        return true;
    });
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(ScaleDpi(8), box->height() / 2));
    SetColorDialogHook(nullptr);
    ASSERT_EQ(box->Color(), colour);
}
