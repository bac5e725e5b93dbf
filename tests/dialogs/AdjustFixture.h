// A real document with its undo history, the dialogs' shell over it, and
// helpers to open an adjustment dialog as its menu command does and to
// compare the document with a reference computed in the test.
#pragma once

#include "ImageAsserts.h"
#include "SliderInput.h"
#include "StreamHooks.h"

#include "dialogs/DlgCustomFilter.h"
#include "dialogs/DlgDocument.h"
#include "io/ImageDocument.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class TAdjustShell : public TDialogShell {
public:
    TDialogDocument *ActiveDocument() override { return Document; }
    void SetRepeat(const QString &caption, QObject *, std::function<void()> repeat) override
    {
        RepeatCaption = caption;
        Repeat = std::move(repeat);
    }
    void StartColorPicking(std::function<void(int, int, TColor)> pick) override { Pick = std::move(pick); }
    void StopColorPicking() override { Pick = nullptr; }

    TDialogDocument *Document = nullptr;
    QString RepeatCaption;
    std::function<void()> Repeat;
    std::function<void(int, int, TColor)> Pick;
};

// The history host of a document without a window, keeping its hints.
class THintingHost : public TDocumentUndoHost {
public:
    using TDocumentUndoHost::TDocumentUndoHost;
    void UndoHint(const std::string &text) override { Hints.push_back(text); }
    std::vector<std::string> Hints;
};

using TPixelMap = std::function<TPixelHdr(const TPixelHdr &)>;

class AdjustDialogTest : public ::testing::Test {
protected:
    static constexpr int W = 32, H = 4;

    void SetUp() override
    {
        // Ramps in every channel, the last row reaching below 0 and above 1,
        // the third half transparent.
        Doc.Image.SetSize(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const float t = float(x) / (W - 1);
                TPixelHdr p{t, 1 - t, std::fmod(0.37f * float(x), 1.0f), y == 2 ? 0.5f : 1.0f};
                if (y == 1)
                    p = {0.5f * t + 0.25f, 0.8f * t, 1 - 0.6f * t, 1};
                if (y == 3)
                    p = {1.7f * t - 0.2f, 1.5f - 1.7f * t, 0.6f, 1};
                Doc.Image.Pixel(x, y) = p;
            }
        Original.SetSize(W, H);
        Original.Assign(&Doc.Image);
        Shell.Document = &DialogDoc;
        SetDialogShell(&Shell);
        KeepStreamsIn(Stored);
    }
    void TearDown() override
    {
        Dialogs.clear();
        SetDialogShell(nullptr);
        SetDialogStateHooks(nullptr, nullptr);
    }

    // What the menu command does: record the undo step (none for "New"),
    // then show the dialog (built on first use, reused afterwards).
    template <class T> T *Open(const QString &caption, std::optional<TUndoKind> kind = ukArea)
    {
        if (kind) {
            EXPECT_TRUE(DialogDoc.SaveUndo(*kind, caption));
        }
        T *dialog = Existing<T>();
        if (!dialog) {
            dialog = NewDialog<T>();
            Dialogs.emplace_back(dialog);
        }
        dialog->Execute();
        return dialog;
    }
    template <class T> T *Existing()
    {
        // The dialog of exactly that class, not of one derived from it.
        for (auto &d : Dialogs)
            if (TFrmCustomDlg *dialog = d.get(); typeid(*dialog) == typeid(T))
                return static_cast<T *>(dialog);
        return nullptr;
    }
    // Destroys the dialogs, as the program does at its end.
    void DestroyDialogs() { Dialogs.clear(); }

    static void Click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void Ok(TFrmCustomDlg *d) { Click(d->OkButton()); }
    static void Cancel(TFrmCustomDlg *d) { Click(d->CancelButton()); }

    // The original image with f applied to every pixel.
    THdrImage Mapped(const TPixelMap &f) const
    {
        THdrImage out(W, H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                out.Pixel(x, y) = f(Original.Pixel(x, y));
        return out;
    }
    static ::testing::AssertionResult Near(const THdrImage &actual, const THdrImage &expected, float tolerance = 2e-6f)
    {
        if (actual.Width() != expected.Width() || actual.Height() != expected.Height())
            return ::testing::AssertionFailure() << "size differs";
        for (int y = 0; y < actual.Height(); ++y)
            for (int x = 0; x < actual.Width(); ++x) {
                const TPixelHdr &a = actual.Pixel(x, y), &e = expected.Pixel(x, y);
                const float d[4] = {a.Blue - e.Blue, a.Green - e.Green, a.Red - e.Red, a.Alpha - e.Alpha};
                for (int c = 0; c < 4; ++c)
                    if (!(std::fabs(d[c]) <= tolerance))
                        return ::testing::AssertionFailure()
                               << "pixel (" << x << ", " << y << ") channel " << c << ": got (" << a.Blue << ", "
                               << a.Green << ", " << a.Red << ", " << a.Alpha << "), expected (" << e.Blue << ", "
                               << e.Green << ", " << e.Red << ", " << e.Alpha << ")";
            }
        return ::testing::AssertionSuccess();
    }
    static float Clamp01(float v) { return v <= 0 ? 0.0f : v >= 1 ? 1.0f : v; }
    // The colour balance of one channel by a fraction d.
    static float Balance(float v, double d) { return Clamp01(float(d <= 0 ? v + v * d : v + (1 - v) * d)); }
    static double Exponent(int s) { return s >= 0 ? 1 + s / 25.0 : 1 + s / 125.0; }
    static float Power(float v, double e) { return v <= 0 ? 0.0f : float(std::pow(double(v), e)); }

    TImageDocument Doc;
    THintingHost Host{Doc};
    TUndoDialogDocument DialogDoc{Host};
    TAdjustShell Shell;
    THdrImage Original;
    TStoredStreams Stored;
    std::vector<std::unique_ptr<TFrmCustomDlg>> Dialogs;
};
