/*
 * Checks that a barcode from a scripted scanner becomes the search of the clients page while the
 * page is visible, and is ignored once it is hidden. SetUp puts a fake OPOS backend and fresh
 * preferences on top of the database fixture, and TearDown puts both back. The test maps a logical
 * scanner name to the fake device in opos.ini, registers the scan services, then sends codes
 * through the device and runs the event loop before it looks at the page.
 */
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/services/DeviceServices.h"
#include "devices/opos/ScanDeviceServices.h"
#include "foundation/controls/RVComboBox.h"
#include "foundation/system/AppFolder.h"
#include "hotel/Clients.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/DeviceTestBase.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

namespace {

// The clients page on a database, with the program's scanner on a scripted device.
class ClientsScanTest : public DMTestBase
{
protected:
    void SetUp() override
    {
        DMTestBase::SetUp();
        // A fatal assertion in the base SetUp only ends that function, so it has to be checked
        // here.
        if (HasFatalFailure()) return;
        UseFakeOposBackend(true);
        savedPrefs = std::exchange(Prefs, std::make_unique<TPrefs>());
    }
    void TearDown() override
    {
        Prefs = std::move(savedPrefs);
        UseFakeOposBackend(false);
        DMTestBase::TearDown();
    }
    static void Deliver()
    {
        // Waits the full 200 ms instead of stopping at the first event, so the check after hiding
        // also gives an unwanted scan time to arrive.
        const QDeadlineTimer deadline(200);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<TPrefs> savedPrefs;
    FakeOposDevice desk{QStringLiteral("desk")};
};

} // namespace

// With scanners used for client cards, a scan while the page shows becomes its search; hiding the page gives
// the scanner back, so a later scan leaves the page as it was.
TEST_P(ClientsScanTest, AScanSearchesWhileThePageShows)
{
    QFile deviceFile(AppFolder + QStringLiteral("opos.ini"));
    ASSERT_TRUE(deviceFile.open(QIODevice::WriteOnly));
    deviceFile.write("[Scanner]\nDesk=fake,desk\n");
    deviceFile.close();
    Exec(QStringLiteral("delete from Client"));
    Exec(QStringLiteral("insert into Client (fname, lname, barcode) values ('Ann', 'Lee', 'C-100')"));
    // Bob has no barcode: a count of 1 after the scan shows that the list was filtered.
    Exec(QStringLiteral("insert into Client (fname, lname) values ('Bob', 'Brown')"));
    Prefs->UseBarcodeReader = Prefs->UseBarcodeReaderForClientCards = true;
    RegisterScanDeviceServices();
    TBarcodeScannerDevice &scanner = Services::Get<TScanDeviceServices>().BarcodeScanner();
    scanner.SetLDN(QStringLiteral("Desk"));
    {
        // The inner block destroys the page before the scan devices are closed and their service
        // is unregistered.
        TfrmClients page;
        page.resize(900, 640);
        page.show();
        EXPECT_TRUE(scanner.IsReceiving());
        // The blanks around the code must be gone by the time it is the search text.
        desk.Send(" C-100 ");
        Deliver();
        EXPECT_EQ(page.cbxSearch->currentText(), "C-100");
        EXPECT_EQ(page.ClientsFindText, "C-100");
        ASSERT_EQ(dm->qryClients->RecordCount(), 1);
        EXPECT_EQ(dm->qryClients->FieldByName(QStringLiteral("lname")).AsString(), "Lee");

        page.hide();
        EXPECT_FALSE(scanner.IsReceiving());
        desk.Send("B-200");
        Deliver();
        EXPECT_EQ(page.ClientsFindText, "C-100");
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    Services::Get<TScanDeviceServices>().CloseScanDevices();
    Services::Register<TScanDeviceServices>(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Db, ClientsScanTest, ::testing::Values(Where::Embedded), WhereName);
