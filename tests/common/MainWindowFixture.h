// A main window on a settings folder of its own, with every message box
// answered by the test and recorded as "title|text|kind".
#pragma once

#include "app/Main.h"
#include "io/MessageBox.h"

#include <QTest>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline std::string TestData(const char *name)
{
    return std::string(LUMINI_TEST_DATA) + "/" + name;
}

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

    TMessageHandler Previous;
    std::vector<std::string> Shown;
    std::vector<int> Answers;
    TTempDir SettingsDir;
    std::unique_ptr<TFrmMain> Window;
};
