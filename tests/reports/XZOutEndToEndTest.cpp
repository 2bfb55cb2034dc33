#include "data/services/CompanionLib.h"
#include "data/services/DocumentServices.h"
#include "devices/CompanionLib.h"
#include "foundation/text/Formats.h"
#include "hotel/HotelServices.h"
#include "logic/SmtpMail.h"
#include "logic/WorkStation.h"
#include "reports/documents/BillLayout.h"
#include "reports/endofday/GeneralJournalExport.h"
#include "reports/endofday/XZOutReport.h"
#include "tests/devices/CloseOrderFixture.h"
#include "tests/reports/GoldenFile.h"
#include "tests/support/OnModal.h"
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>

namespace {

// Orders taken and paid on the order screen through the real payment window, then the X-out and the property
// close of the day with the property's templates, each slip and the day's export compared with its golden
// file. The drawer reconciliation and the end of day are stood in for by the rows they write.
class XZOutEndToEndTest : public CloseOrderTest
{
protected:
    void SetUp() override
    {
        CloseOrderTest::SetUp();
        if (HasFatalFailure()) return;
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_station = WorkStationName;
        WorkStationName = QStringLiteral("FRONT");
        RegisterHotelServices();
        RegisterCompanionLib();
        RegisterBillPreview();
        MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                            QStringLiteral("Seaview"));
        Prefs->SendEmailOnEndOfDay = true;
        Prefs->ZOutPrintMode = 1;
        Prefs->AccExportType = AccExportQuickBooks;
        Prefs->AccountSales = QStringLiteral("Sales");
        Prefs->AccountTax = QStringLiteral("Tax Payable");
        Prefs->AccountInvAsset = QStringLiteral("Inventory");
        Prefs->AccountCOGS = QStringLiteral("Cost of Goods");
        Exec(QStringLiteral("update PayOption set depaccount = 'Cash in Drawer'"));
        for (int type : {4, 7})
            Exec(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                                "(gen_id(GEN_TEMPLATE_ID, 1), 'Slip', ?, ?)"),
                 {type, EverySection});
    }
    void TearDown() override
    {
        Services::Register<TCompanionLib>(nullptr);
        Services::Register<TBillPreview>(nullptr);
        WorkStationName = m_station;
        QLocale::setDefault(m_locale);
        CloseOrderTest::TearDown();
    }
    // The slip built by Build, shown first in the bill preview, as the mail body keeps it; today's date reads
    // "<today>".
    QString Slip(const std::function<bool()> &Build)
    {
        NotifyMailBody.clear();
        OnNextModal([](QWidget *Preview) {
            SaveRendering(QStringLiteral("XZOutEndToEnd-") + Preview->objectName(), Preview);
            Preview->close();
        });
        EXPECT_TRUE(Build());
        EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
        return QString(NotifyMailBody)
            .replace(FormatDateTime(QLatin1String(ShortDateFormat), QDateTime::currentDateTime()),
                     QStringLiteral("<today>"));
    }

    static inline const QString EverySection = QStringLiteral(
        "<propertyname> #<reportno>\r\n<report>\r\nOrders <firstorderno>-<lastorderno>: <orderscount> "
        "(<orderscountsales> sales, <orderscountrefunds> returns)\r\nSubtotal <subtotal> = <subtotalsales> "
        "<subtotalrefunds>\r\nTotal <total> = <totalsales> <totalrefunds>\r\n<payments><paymentname> "
        "<paymentnet>\r\n</payments><items><itemcode> <itemname> <itemqty> x <itemprice> = "
        "<itemtotal>\r\n</items><itemcats><itemcatname> <itemcatqty> <itemcattotal>\r\n</itemcats>"
        "copy <printcopy>\r\n<% puts('end of slip') %>\r\n");

    QLocale m_locale;
    QString m_station;
};

} // namespace

TEST_P(XZOutEndToEndTest, XOutAndPropertyCloseOfOrdersPaidOnTheScreen)
{
    PayAndClose("9", false);
    ChooseTable(QStringLiteral("T2"));
    screen->AddItem(Tea, 3);
    AskForPrintBillAfterCloseOrder = true; // asked again for the second order
    PayAndClose("5", false);
    ASSERT_EQ(Value(QStringLiteral("select count(*) from SOrder where status = 1")).toInt(), 2);
    // The slips show the tax line of a charged tax.
    CalcTax = true;
    TaxName = QStringLiteral("Tax");

    ExpectGoldenBytes(Slip([&] { return BuildXZOutReport(dm->co, TXZOutKind::xzoStatus, 1, false); }),
                      QStringLiteral("xzout-e2e-status.txt"), "*XZOutEndToEnd*");

    // What the drawer reconciliation and the end of day leave behind.
    const int site = Value(QStringLiteral("insert into ZSite (workerid, sdate) values (?, timestamp "
                                          "'2024-03-05 23:30') returning zsiteid"),
                           {CurrentWorkerID})
                         .toInt();
    Exec(QStringLiteral("update SOrder set status = 3, zsiteid = ?"), {site});
    Exec(QStringLiteral("update OrderPmnt set status = 3, zsiteid = ?"), {site});
    const QString file = dataDir.filePath(QStringLiteral("export.IIF"));
    prompt.Answer = true;
    OnModal<QFileDialog>([&file](QFileDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ExpectGoldenBytes(Slip([&] { return PrintPropertyCloseZOut(dm->co, site); }),
                      QStringLiteral("xzout-e2e-close.txt"), "*XZOutEndToEnd*");
    ExpectGoldenBytes(QString::fromUtf8(ReadTestFile(file)), QStringLiteral("xzout-e2e-export.IIF"),
                      "*XZOutEndToEnd*");
}

INSTANTIATE_TEST_SUITE_P(Db, XZOutEndToEndTest, ::testing::Values(Where::Embedded), WhereName);
