/*
 * Drives the converter window with real mouse clicks, first on its own and then as the modal
 * window that a login brings up when its configured database is an old Access file. Both tests
 * write a Jet file, click Convert and read the outcome from the form. The login test also follows
 * the path on through the settings, DatabasePath and CurrentWorkerID, which are globals, so the
 * fixtures prepare them before each run.
 */
#include "data/DBConv.h"
#include "data/DbConverter.h"
#include "data/Login.h"
#include "data/LoginValues.h"
#include "data/SettingsFile.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/data/OldDatabaseFixtures.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace {
class DBConvWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // AppFolder is a global onto which file names are joined directly, hence the trailing
        // slash. The old value is put back in TearDown, or later tests in the process would work
        // in this folder.
        saved = AppFolder;
        AppFolder = ProgramDir() + QLatin1Char('/');
    }
    void TearDown() override { AppFolder = saved; }
    QString saved;
    QTemporaryDir dir;
    TestPrompt prompt;
};
} // namespace

// The window as the user meets it, then after Convert: every step counted, the log closing with its last
// line, Convert and the paths available again.
TEST_F(DBConvWindowTest, ConvertFillsTheProgressAndTheLog)
{
    const QString mdb = dir.filePath(QStringLiteral("bar.mdb"));
    WriteJetFile(mdb, Version1Tables());
    TfrmDBConv form;
    form.edtAccessFilePath->setText(mdb);
    form.edtFirebirdFilePath->setText(dir.filePath(QStringLiteral("other.fdb")));
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("MS Access to Firebird Converter"));
    EXPECT_EQ(form.barProgress->maximum(), 49);
    SaveRendering(QStringLiteral("dbconv-idle"), &form);

    // While it runs, Convert and the paths are off and closing is refused.
    bool busyOk = true, stayedOpen = true;
    // The log changes during the conversion, so its signal serves as a look into the running
    // window. The flags are and-ed, so one bad sample stays recorded even if later ones are good.
    QObject::connect(form.mmoStatus, &QPlainTextEdit::textChanged, &form, [&] {
        busyOk = busyOk && !form.btnConvert->isEnabled() && !form.edtAccessFilePath->isEnabled() &&
                 !form.edtFirebirdFilePath->isEnabled();
        form.close();
        stayedOpen = stayedOpen && form.isVisible();
    });
    QTest::mouseClick(form.btnConvert, Qt::LeftButton);
    // The lambda refers to two locals that die before form does, being declared after it. Changes
    // made once the controls are enabled again must not be sampled either.
    QObject::disconnect(form.mmoStatus, nullptr, &form, nullptr);
    EXPECT_TRUE(busyOk);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(form.Converted);
    EXPECT_EQ(form.ConvertedPath, dir.filePath(QStringLiteral("other.fdb")));
    EXPECT_EQ(form.barProgress->value(), 49);
    EXPECT_TRUE(form.mmoStatus->toPlainText().endsWith(
        QStringLiteral(": You may close converter now and start using the program")));
    EXPECT_TRUE(form.btnConvert->isEnabled());
    EXPECT_TRUE(form.edtAccessFilePath->isEnabled());
    SaveRendering(QStringLiteral("dbconv-finished"), &form);
}

namespace {
// The login given an old file, as a new user would do it.
class OldFileLoginTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so it is asked for
        // here before dm is used.
        if (HasFatalFailure()) return;
        // The login has to connect by itself, so that the version read from dm->co at the end is
        // that of the converted database.
        dm->co.Disconnect();
        ASSERT_TRUE(QFile::copy(ProgramDir() + QStringLiteral("/empty.dat"),
                                AppFolder + QStringLiteral("empty.dat")));
        MemIni = std::make_unique<TKeltroMemIniFile>();
        // Zero beforehand, so that the 1 expected at the end can only come from the login.
        CurrentWorkerID = 0;
    }
    void TearDown() override
    {
        MemIni.reset();
        DMTestBase::TearDown();
    }
};
} // namespace

// A version-40 file: the converter window converts it, the login upgrades the new database to the current
// version and a worker of the old file logs in with the old password.
TEST_P(OldFileLoginTest, OldFileIsConvertedUpgradedAndItsWorkerLogsIn)
{
    const QString mdb = dm->DataFolder + QStringLiteral("restaurant.mdb");
    WriteUpgradedJetFile(mdb, 40);
    MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), mdb);
    MemIni->WriteInteger(QStringLiteral("Database"), QStringLiteral("DBServerType"), 0);
    bool shown = false;
    // Registered before LoginWorker, because a modal window holds its caller until it closes.
    // ASSERT_NE leaves the lambda only, so shown tells the test body that the converter really
    // appeared.
    OnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TfrmDBConv *>(modal);
        ASSERT_NE(form, nullptr);
        shown = true;
        QTest::mouseClick(form->btnConvert, Qt::LeftButton);
        EXPECT_TRUE(form->Converted) << form->mmoStatus->toPlainText().toStdString();
        form->accept();
    });
    TfrmLogin dialog(false);
    dialog.LoadLoginSettings();
    dialog.edtUserName->setText(QStringLiteral("admin"));
    dialog.edtUserPsw->setText(QStringLiteral("Secret1"));
    dialog.LoginWorker(lmPassword);
    EXPECT_TRUE(shown);
    EXPECT_EQ(dialog.result(), QDialog::Accepted)
        << prompt.ErrorTexts().join('\n').toStdString() << prompt.Messages.join('\n').toStdString();
    const QString fdb = dm->DataFolder + QStringLiteral("restaurant.fdb");
    EXPECT_EQ(DatabasePath, fdb);
    EXPECT_EQ(dialog.edtPath->text(), fdb);
    EXPECT_EQ(MemIni->ReadString(QStringLiteral("Database"), QStringLiteral("Alt_db"), QString()), fdb);
    EXPECT_EQ(CurrentWorkerID, 1);
    EXPECT_EQ(VersionText(dm->co), QStringLiteral("116"));
}

INSTANTIATE_TEST_SUITE_P(Db, OldFileLoginTest, ::testing::Values(Where::Embedded), WhereName);
