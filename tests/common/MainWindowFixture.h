// A main window over a settings folder of its own, with every message box
// recorded ("title|text|kind") and answered from a queue, and helpers that
// drive the window as a user does: through the Alt popup, keys and dialogs.
#pragma once

#include "app/Main.h"
#include "app/commands/MainActions.h"
#include "view/ImgData.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "NextDialog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

struct TMainWindowFixture : ::testing::Test {
    void SetUp() override
    {
        Previous = SetMessageHandler([this](const std::string &title, const std::string &text, int kind) {
            Shown.push_back(title + "|" + text + "|" + std::to_string(kind));
            if (Answers.empty())
                return int(mrOk);
            const int a = Answers.front();
            Answers.erase(Answers.begin());
            return a;
        });
        Window = std::make_unique<TFrmMain>(nullptr, QString::fromStdString(SettingsDir.Path()));
    }
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        Window.reset();
        SetMessageHandler(Previous);
    }
    // Runs queued calls until `done` or a second has passed.
    static bool WaitFor(const std::function<bool()> &done)
    {
        for (int i = 0; i < 100 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    int Documents() const { return Window->Frames()->FrameCount(); }
    TMainActions &Actions() const { return *Window->Actions(); }
    TImageFrameChild *Active() const { return Window->ActiveDocument(); }

    // Opens the Alt popup and chooses the entry at path, e.g. {"Filter",
    // "Negative"} (captions as shown, without the dialog mark). False when
    // the popup does not open or an entry is missing or disabled.
    bool ChooseFromMenu(const QStringList &path)
    {
        // (With AltModifier QTest would press Alt twice.)
        QTest::keyClick(Window.get(), Qt::Key_Alt);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        QAction *found = nullptr;
        for (const QString &caption : path) {
            found = nullptr;
            for (QAction *a : menu->actions())
                if (a->text().section('\t', 0, 0).remove("...") == caption)
                    found = a;
            if (!found || !found->isEnabled())
                break;
            if (found->menu())
                menu = found->menu();
        }
        const bool ok = found && found->isEnabled() && !found->menu();
        if (ok)
            found->trigger();
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The command runs once the menu has closed.
        QTest::qWait(20);
        return ok;
    }

    TMessageHandler Previous;
    std::vector<std::string> Shown;
    std::vector<int> Answers;
    TTempDir SettingsDir;
    std::unique_ptr<TFrmMain> Window;
};
