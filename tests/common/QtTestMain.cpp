#include <QApplication>
#include <gtest/gtest.h>

#include "TempDir.h"

#include <memory>

namespace {
// Each test gets a user data folder of its own, so that the editor's
// recovery files (and the copies of the program it starts) never meet
// another test's, nor the user's.
class TOwnDataFolder : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        FFolder = std::make_unique<TTempDir>();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(FFolder->Path()));
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        qunsetenv("XDG_DATA_HOME");
        FFolder.reset();
    }
    std::unique_ptr<TTempDir> FFolder;
};
} // namespace

// GUI tests need one QApplication for the whole run; the offscreen platform is
// chosen by the test environment so that no display is required.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TOwnDataFolder);
    return RUN_ALL_TESTS();
}
