/*
 * Drives the order screen's print-invoice button from end to end: an order in the database, a
 * stored invoice template, the signing driver and a local signing service. SetUp wires the
 * globals, the registered services and the order; each test then starts the service with the
 * answer it needs, clicks the button and reads the outcome from the viewer, the error prompt and
 * the driver's journal. The invoice code reaches the printer through a global pointer, so TearDown
 * has to undo the wiring before the base fixture goes down.
 */
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/PrintInvoice.h"
#include "logic/SharedLookups.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/devices/SigningService.h"
#include "tests/pos/OrderScreenFixture.h"
#include <QPushButton>

namespace {

// The order screen's invoice from the property's invoice template, signed by the local invoice-signing
// service through the bill printer's signing driver: table T1 holds two colas.
class InvoiceSigningTest : public OrderScreenFixture
{
protected:
    void SetUp() override
    {
        OrderScreenFixture::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so without this check
        // the code below would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        signing = std::make_unique<SigningService>(programDir.filePath(QStringLiteral("installation.ini")),
                                                   dm->DataFolder);
        printer.SelectFiscalDriver(QStringLiteral("FijiSDC"));
        // A borrowed pointer: the printer keeps ownership, so it is valid only as long as the
        // printer holds this driver.
        driver = dynamic_cast<TPrinterFijiSDC *>(printer.FiscalPrinter.get());
        ASSERT_TRUE(driver);
        driver->CertPassword = QLatin1String(TestCertificates::ClientPassword);
        driver->AccessCode = signing->Pac;
        driver->TrainingMode = false;
        BillPrinter = &printer;
        IsFiscalPrinter = true;
        RegisterFiscalDrivers();
        RegisterInvoicePrinting();
        Prefs->UseInvoiceTemplate = true;
        Prefs->ShowPrintInvoiceButton = true;
        CalcTax = true;
        // Changed before the colas are ordered, so that the order line is made from an item that
        // already has these values.
        Exec(QStringLiteral("update Item set applytax = '1', cfield2 = 'Bottle 0.33'"));
        Exec(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                            "(gen_id(GEN_TEMPLATE_ID, 1), 'Invoice', 0, ?)"),
             {QStringLiteral(
                 "<h1><invtype> <in></h1><table><items><tr><td><itemname></td>"
                 "<td><itemcfield2></td><td><itemtaxlabels></td></tr></items></table><p><total></p>")});
        Show();
        ChooseTable(QStringLiteral("T1"));
        screen->AddItem(Cola, 2);
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and would dangle in the next test if it
        // stayed set.
        BillPrinter = nullptr;
        IsFiscalPrinter = false;
        ResetSettingsGlobals();
        // Registering null withdraws what SetUp registered.
        Services::Register<TFiscalPrinterService>(nullptr);
        Services::Register<TInvoiceService>(nullptr);
        // The service was built on the base fixture's program and data folders, so it goes before
        // them.
        signing.reset();
        OrderScreenFixture::TearDown();
    }
    std::unique_ptr<SigningService> signing;
    TPOSPrinter printer;
    TPrinterFijiSDC *driver = nullptr;
    FakeReportViewer viewer;
};

} // namespace

// A signed invoice is shown with what the service signed: the copy's type and number, the line's tax labels;
// the item's own fields come with the line.
TEST_P(InvoiceSigningTest, SignedInvoiceShowsWhatTheServiceSigned)
{
    const auto service = signing->Start(*driver);
    ASSERT_TRUE(service->Started()) << service->Errors().toStdString();
    screen->findChild<QPushButton *>(QStringLiteral("btnPrintInvoice"))->click();
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(service->NextRecord()[QLatin1String("path")].toString(), "/api/Sign/SignInvoice");
    EXPECT_FALSE(driver->Journal.isEmpty());
    // ASSERT, because the checks below index Shown[0].
    ASSERT_EQ(viewer.Shown.size(), 1);
    EXPECT_TRUE(viewer.Shown[0].startsWith(QLatin1String("<h1>COPY SALE TEST1234-TEST1234-1</h1>")))
        << viewer.Shown[0].toStdString();
    EXPECT_TRUE(
        viewer.Shown[0].contains(QLatin1String("<tr><td>Cola</td><td>Bottle 0.33</td><td>A</td></tr>")))
        << viewer.Shown[0].toStdString();
}

// A refused signature shows the service's reason once and no invoice.
TEST_P(InvoiceSigningTest, RefusedSignatureShowsNothing)
{
    // The second argument replaces the service's normal answer, and its Message text must reach
    // the prompt.
    const auto service = signing->Start(*driver, R"({"Message":"Invalid tax labels"})");
    ASSERT_TRUE(service->Started()) << service->Errors().toStdString();
    screen->findChild<QPushButton *>(QStringLiteral("btnPrintInvoice"))->click();
    EXPECT_TRUE(driver->Journal.isEmpty());
    EXPECT_TRUE(viewer.Shown.isEmpty());
    ASSERT_EQ(prompt.Errors.size(), 1);
    EXPECT_EQ(prompt.Errors[0].message(),
              QStringLiteral("Error during sending sign invoice request to TaxCore:\nInvalid tax labels"));
}

// TEST_P bodies run only through an instantiation; this one gives them the embedded database as
// their single parameter.
INSTANTIATE_TEST_SUITE_P(Db, InvoiceSigningTest, ::testing::Values(Where::Embedded), WhereName);
