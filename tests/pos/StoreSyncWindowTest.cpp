#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/services/PosServices.h"
#include "data/services/Services.h"
#include "foundation/controls/KeltroButton.h"
#include "pos/PosPages.h"
#include "pos/setup/StoreSync.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/pos/PosTestBase.h"
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QUuid>
#include <QtTest/QTest>

namespace {

// The window on a local database served by the test server, as the workstations of a shop share it, and a
// store file of another shop beside the test.
class StoreSyncWindowTest : public PosTestBase
{
protected:
    void SetUp() override
    {
        PosTestBase::SetUp();
        ASSERT_TRUE(ServerConfigured()) << "the server tests run with the test server's variables";
        server = std::make_unique<TestDatabase>(Where::Server, false);
        localPath =
            server->FilePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
        CopySchemaDatabase(CurrentDbVersion, localPath);
        QFile::setPermissions(localPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther);
        dm.AutoReconnect = false;
        dm.co.Disconnect();
        server->Configure(dm.co);
        dm.co.Database = localPath;
        dm.co.Connect();

        storePath = dir.filePath(QStringLiteral("store.fdb"));
        CopySchemaDatabase(CurrentDbVersion, storePath);
        Connection store;
        OpenEmbedded(store, storePath);
        store.ExecSQL(QStringLiteral("insert into salesloc (name) values ('Front')"));
        store.ExecSQL(QStringLiteral("insert into workstation (name, saleslocid) values ('TILL9', 1)"));
        for (int i = 1; i <= 250; ++i)
            store.Run(QStringLiteral("insert into sorder (orderno, status, ordertype, sdate, workstationid, "
                                     "workerid) values (?, 2, 1, ?, 1, 1)"),
                      {i, QDateTime(QDate(2026, 5, 1), QTime(9, 0)).addSecs(i)});
    }
    void TearDown() override
    {
        dm.co.Disconnect();
        if (!localPath.isEmpty()) QFile::remove(localPath);
        PosTestBase::TearDown();
    }

    std::unique_ptr<TestDatabase> server;
    QString localPath, storePath;
};

} // namespace

// A wrong path is told and the window stays; the store's path then runs every step to "Done!" on the
// server's database, and the command is registered with the point of sale's windows.
TEST_F(StoreSyncWindowTest, SyncRunsToDoneOnTheServersDatabase)
{
    TfrmStoreSync window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Store Sync"));
    EXPECT_EQ(window.btnOpenFile->toolTip(), QStringLiteral("Open database file"));
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].fullText(),
              QStringLiteral("Database file not found. Please check path to database"));
    EXPECT_TRUE(window.isVisible());

    window.edtPath->setText(storePath);
    // The window lets events run while the steps go on: neither a second "Sync" nor closing it then.
    bool during = false;
    QTimer::singleShot(0, &window, [&] {
        during = true;
        EXPECT_FALSE(window.btnOK->isEnabled());
        EXPECT_FALSE(window.Sync());
        window.close();
        EXPECT_TRUE(window.isVisible());
    });
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_TRUE(during);
    EXPECT_EQ(prompt.Errors.size(), 1) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Messages, QStringList{QStringLiteral("Done!")});
    EXPECT_EQ(window.pbTotal->value(), 9);
    EXPECT_EQ(window.pbProgress->value(), window.pbProgress->maximum());
    EXPECT_TRUE(window.btnOK->isEnabled());
    EXPECT_EQ(Value(QStringLiteral("select count(*) from sorder o join workstation w on w.workstationid = "
                                   "o.workstationid where w.name = 'TILL9'"))
                  .toInt(),
              250);
    SaveRendering(QStringLiteral("pos-store-sync"), &window);

    RegisterPosServices();
    EXPECT_TRUE(Services::IsRegistered<TStoreSyncDialog>());
    // The later tests of this program see none of the services registered here.
    Services::Register<TPosServices>(nullptr);
    Services::Register<TCurrentLocations>(nullptr);
    Services::Register<TOrderDialogs>(nullptr);
    Services::Register<TPosDialogs>(nullptr);
    Services::Register<TDataImportDialog>(nullptr);
    Services::Register<TStoreSyncDialog>(nullptr);
}
