#include "data/DM.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "foundation/system/AppFolder.h"
#include "shell/StartUp.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A run of the program in this process, with the user's documents in a temporary home folder.
class StartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        AppFolder = ProgramDir() + "/";
        ASSERT_TRUE(QDir().mkpath(DefaultDataFolder()));
        configFile = DefaultDataFolder() + "default.cfg";
    }
    void TearDown() override { qputenv("HOME", oldHome); }
    void writeConfig(const QByteArray &content)
    {
        QFile f(configFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readConfig() const
    {
        QFile f(configFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QString configFile;
    CallLog log;
    TestPrompt prompt;
    FakeBillPrinter printer{log};
    FakeHotel hotel{log};
};

TEST_F(StartUpTest, CorruptedSettingsFileEndsTheRunWithText521AndStaysAsItWas)
{
    const QByteArray corrupted = "[MAIN]\r\nLanguage=English\r\n";
    writeConfig(corrupted);
    EXPECT_EQ(RunSession(), 0);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].textNo(), 521);
    EXPECT_FALSE(LoginOK);
    EXPECT_EQ(readConfig(), corrupted);
    EXPECT_FALSE(frmDM);
    // The drawer prints through the bill printer, so it is freed first; the hotel module goes before the
    // main window, and nothing of the settings is saved.
    EXPECT_EQ(log, QStringList({"CreatePrinterAndDrawer", "LoadDrawerSettings", "CreateDMHotel", "DestroyDMHotel",
                                "FreeCashDrawer", "FreeBillPrinter"}));
}

} // namespace
