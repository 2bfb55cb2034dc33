/*
 * Tests a login by badge over a real serial line: the bar code written to the line has to accept
 * the dialog and set CurrentWorkerID. The worker is inserted first, then the test drops its
 * connection and leaves the database path in MemIni for the login. Prefs, MemIni and the scan
 * services are global and are put back at the end.
 */
#include "data/Login.h"
#include "data/LoginValues.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "devices/opos/ScanDeviceServices.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/DeviceTestBase.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

namespace {

// The serial line starts before the database opens: socat must not inherit the embedded engine's lock.
class LoginByBadgeTest : public DMTestBase
{
protected:
    // Must stay above the line, whose constructor uses the path of this folder.
    QTemporaryDir lines;
    SerialPair line{lines.path(), QStringLiteral("scanner")};
};

} // namespace

// The program's scanner on a real serial line: a badge scanned while the login dialog is open logs its
// worker in, and the dialog gives the scanner back when it closes.
TEST_P(LoginByBadgeTest, BadgeScannedOnASerialScannerLogsIn)
{
    ASSERT_TRUE(line.Started()) << "socat did not start";
    QFile deviceFile(AppFolder + QStringLiteral("opos.ini"));
    ASSERT_TRUE(deviceFile.open(QIODevice::WriteOnly));
    // Gives the port the name Door, by which SetLDN selects the scanner below.
    deviceFile.write("[Scanner]\nDoor=serial," + line.Port.toUtf8() + "\n");
    deviceFile.close();

    Exec(QStringLiteral("delete from worker"));
    Exec(QStringLiteral(
        "insert into worker (workerid, login, pwd, isadmin, iscashier, isinvclerk, ispurchman, "
        "barcode) values (7, 'gina', 'x', '1', '0', '0', '0', 'B-700')"));
    // Only now, because the statements above need the connection.
    dm->co.Disconnect();
    MemIni = std::make_unique<TKeltroMemIniFile>();
    MemIni->WriteString(QStringLiteral("Database"), QStringLiteral("Alt_db"), Path);
    std::unique_ptr<TPrefs> saved = std::exchange(Prefs, std::make_unique<TPrefs>());
    Prefs->UseBarcodeReader = Prefs->LoginEmplBarcodeCard = true;
    RegisterScanDeviceServices();
    TScanDeviceServices &devices = Services::Get<TScanDeviceServices>();
    devices.BarcodeScanner().SetLDN(QStringLiteral("Door"));
    // Cleared so that the 7 checked below can come only from the scanned badge.
    CurrentWorkerID = 0;
    {
        TfrmLogin dialog(false);
        // The dialog is not run modally: loading the settings already has to claim the scanner,
        // and the loop below delivers the serial data.
        dialog.LoadLoginSettings();
        EXPECT_TRUE(devices.BarcodeScanner().IsReceiving());
        line.Write("B-700\r\n");
        const QDeadlineTimer deadline(10000);
        while (dialog.result() != QDialog::Accepted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(CurrentWorkerID, 7);
    }
    // Checked after the block, when the dialog has been destroyed.
    EXPECT_FALSE(devices.BarcodeScanner().IsReceiving());
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    devices.CloseScanDevices();
    Services::Register<TScanDeviceServices>(nullptr);
    Prefs = std::move(saved);
    MemIni.reset();
}

INSTANTIATE_TEST_SUITE_P(Db, LoginByBadgeTest, ::testing::Values(Where::Embedded), WhereName);
