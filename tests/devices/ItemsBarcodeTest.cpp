/*
 * Tests that a scan on a real serial line reaches the items page and, after a save, the database.
 * The opos.ini entry ties a scanner name to the port of a socat pair, and the test writes the bar
 * code into the line. The scan comes in through the event loop, so the test has to pump events
 * until the edit shows it. Prefs and the scan services are global and are put back at the end.
 */
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/services/DeviceServices.h"
#include "devices/opos/ScanDeviceServices.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/system/AppFolder.h"
#include "pos/catalog/Items.h"
#include "tests/dbsupport/DMTestBase.h"
#include "tests/devices/DeviceTestBase.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// The serial line starts before the database opens: socat must not inherit the embedded engine's lock.
class ItemsBarcodeTest : public DMTestBase
{
protected:
    // Declared before the line, which needs the path while it is constructed. Both are built with
    // the fixture object, before SetUp runs.
    QTemporaryDir lines;
    SerialPair line{lines.path(), QStringLiteral("scanner")};
};

// Pumps events in slices of up to 20 ms until Done holds or ten seconds have passed. Done is asked
// once more at the end, so a condition met in the last slice still counts.
bool waitFor(const std::function<bool()> &Done)
{
    const QDeadlineTimer deadline(10000);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

} // namespace

// A scan from a serial scanner fills the bar code of the item on the page, which goes into edit; a hidden
// page takes no scans.
TEST_P(ItemsBarcodeTest, AScanFillsTheBarcodeWhileThePageShows)
{
    ASSERT_TRUE(line.Started()) << "socat did not start";
    QFile deviceFile(AppFolder + QStringLiteral("opos.ini"));
    ASSERT_TRUE(deviceFile.open(QIODevice::WriteOnly));
    deviceFile.write("[Scanner]\nShelf=serial," + line.Port.toUtf8() + "\n");
    deviceFile.close();
    Exec(QStringLiteral("delete from Modifier"));
    Exec(QStringLiteral("delete from ItemComp"));
    Exec(QStringLiteral("delete from Item"));
    // The only item left, so the page has to stand on it when the scan arrives.
    Exec(QStringLiteral("insert into Item (itemid, code, name, price) values (41, 'C', 'Cola', 2)"));
    std::unique_ptr<TPrefs> saved = std::exchange(Prefs, std::make_unique<TPrefs>());
    Prefs->UseBarcodeReader = true;
    RegisterScanDeviceServices();
    TScanDeviceServices &devices = Services::Get<TScanDeviceServices>();
    devices.BarcodeScanner().SetLDN(QStringLiteral("Shelf"));
    {
        // The block destroys the page before the scan services are closed below.
        TfrmItems page;
        page.resize(900, 640);
        page.show();
        EXPECT_TRUE(devices.BarcodeScanner().IsReceiving());
        // The line end closes the scan and must not show up in the edit.
        line.Write("5449000000996\r\n");
        EXPECT_TRUE(waitFor([&] { return page.edtBarcode->text() == QLatin1String("5449000000996"); }))
            << page.edtBarcode->text().toStdString();
        EXPECT_EQ(dm->qryItems->State(), DatasetState::Edit);
        SaveRendering(QStringLiteral("pos-items-scanned"), &page);
        QTest::mouseClick(page.btnSave, Qt::LeftButton);
        EXPECT_EQ(Value(QStringLiteral("select barcode from Item where itemid = 41")).toString(), "5449000000996");
        page.hide();
        EXPECT_FALSE(devices.BarcodeScanner().IsReceiving());
    }
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    devices.CloseScanDevices();
    Services::Register<TScanDeviceServices>(nullptr);
    Prefs = std::move(saved);
}

INSTANTIATE_TEST_SUITE_P(Db, ItemsBarcodeTest, ::testing::Values(Where::Embedded), WhereName);
