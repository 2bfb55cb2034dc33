#include "data/DM.h"
#include "data/Dataset.h"
#include "logic/MoneyText.h"
#include "data/NewDatabase.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "foundation/system/AppFolder.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/Installation.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/shell/ShellFakes.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

// Answers the welcome note with OK, then the login dialog with the name and password given or with Cancel;
// Then runs once the main window's message loop runs.
void answerWelcomeAndLogin(const QString &Name, const QString &Password, bool Ok,
                           std::function<void()> Then = {})
{
    OnNextModal([=](QWidget *welcome) {
        EXPECT_EQ(welcome->objectName(), "frmWelcome");
        static_cast<QDialog *>(welcome)->accept();
        OnNextModal([=](QWidget *login) {
            EXPECT_EQ(login->objectName(), "frmLogin");
            if (!Ok) {
                QTest::mouseClick(login->findChild<TKeltroButton *>("btnCancel"), Qt::LeftButton);
                return;
            }
            auto *name = login->findChild<QLineEdit *>("edtUserName");
            name->clear();
            QTest::keyClicks(name, Name);
            QTest::keyClicks(login->findChild<QLineEdit *>("edtUserPsw"), Password);
            QTest::mouseClick(login->findChild<TKeltroButton *>("btnOK"), Qt::LeftButton);
            if (login->isVisible()) static_cast<QDialog *>(login)->reject();
            if (Then) QTimer::singleShot(0, Then);
        });
    });
}

// A new installation: the default database is made, the administrator logs in with the installation's
// initial password, and the main window offers the administrator's menus and commands.
TEST_F(StartUpTest, AdministratorLogsInToTheDefaultDatabaseAndSeesTheMainWindow)
{
    CreateDefaultDatabase(DefaultDataFolder());
    prompt.Answer = false; // no clock-in
    QStringList seen;
    QString discountLabel, priceFormat;
    answerWelcomeAndLogin("admin", TInstallation().Value("InitialAdminPassword"), true, [&] {
        ASSERT_TRUE(frmMain);
        // A discount in money is labelled with the currency symbol by the program's own formatting.
        frmDM->co.Run("insert into OrderDisc (orderdiscid, disctypeid, disc_perc) values (1, 1, 12.5)", {});
        frmDM->qryOrderDiscs->Open();
        discountLabel = frmDM->qryOrderDiscs->FieldByName("disclabel").AsString();
        priceFormat = frmDM->qryItems->DefineField("price").DisplayFormat;
        for (const char *name : {"mniConfiguration", "actSecRoles", "actLogOff", "actExit"}) {
            QAction *a = frmMain->findChild<QAction *>(name);
            if (!a) a = frmMain->findChild<QMenu *>(name) ? frmMain->findChild<QMenu *>(name)->menuAction() : nullptr;
            if (a && a->isVisible() && a->isEnabled()) seen << name;
        }
        // Closing asks for feedback first.
        OnNextModal([](QWidget *question) { static_cast<QDialog *>(question)->reject(); });
        frmMain->close();
    });
    EXPECT_EQ(RunSession(), 0);
    EXPECT_TRUE(LoginOK);
    EXPECT_TRUE(IsAdmin);
    EXPECT_EQ(WorkerLogin, "admin");
    EXPECT_EQ(seen, QStringList({"mniConfiguration", "actSecRoles", "actLogOff", "actExit"}));
    EXPECT_EQ(discountLabel, FormatMoneyWithSymbol(Money::fromText(u"12.5")));
    EXPECT_TRUE(discountLabel.contains("12.50")) << discountLabel.toStdString();
    EXPECT_EQ(priceFormat, "0.00") << "prices in grids show in the money format of the settings";
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    // The settings are written back at the end, with the login's choices.
    TKeltroMemIniFile saved;
    ASSERT_TRUE(ReadConfigText(readConfig(), TInstallation().ConfigKeyText(), saved));
    EXPECT_EQ(saved.ReadString("frmLogin", "LastUserName", ""), "admin");
}

// A cancelled login ends the run without the pages of a session; the settings are still written back.
TEST_F(StartUpTest, CancelledLoginEndsTheRunAndStillWritesTheSettings)
{
    CreateDefaultDatabase(DefaultDataFolder());
    answerWelcomeAndLogin(QString(), QString(), false);
    EXPECT_EQ(RunSession(), 0);
    EXPECT_FALSE(LoginOK);
    EXPECT_FALSE(readConfig().isEmpty());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_FALSE(log.contains("CreateSessionForms"));
}

} // namespace
