#include "devices/printing/PrintInvoice.h"
#include "reports/documents/BillLayout.h"
#include "reports/endofday/XZOutReport.h"
#include "reports/engine/SendMail.h"
#include "tests/dbsupport/FakeCustomerDocuments.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/devices/CloseOrderFixture.h"
#include "tests/reports/NotificationMail.h"
#include <QElapsedTimer>
#include <QTcpServer>

namespace {

// The close of the order with both after-close settings on: the invoice from the property's invoice template,
// printed at once, and the notification mail through the real mail of reports to a local SMTP server with
// STARTTLS and a login.
class CloseOrderMailTest : public CloseOrderTest
{
protected:
    void SetUp() override
    {
        CloseOrderTest::SetUp();
        if (HasFatalFailure()) return;
        mail.Configure(programDir);
        RegisterInvoicePrinting();
        Prefs->SendEmailOnCloseOrder = true;
        Prefs->UseInvoiceTemplate = true;
        Prefs->AutoPrintInvoice = true;
        PrintInvoiceAfterCloseOrder = true;
        Exec(QStringLiteral("insert into Template (templateid, name, templatetype, body) values "
                            "(gen_id(GEN_TEMPLATE_ID, 1), 'Invoice', 0, ?)"),
             {QStringLiteral("<h1>Invoice <orderno></h1><table><items></table><p>Total <total></p>")});
    }
    void TearDown() override
    {
        Services::Register<TReportMail>(nullptr);
        Services::Register<TInvoiceService>(nullptr);
        CloseOrderTest::TearDown();
    }
    static bool WaitUntil(const std::function<bool()> &Done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!Done() && clock.elapsed() < 20000)
            QTest::qWait(20);
        return Done();
    }
    // The invoice went to the viewer once, printed at once, with the order's lines and total.
    void ExpectInvoicePrinted()
    {
        ASSERT_EQ(viewer.Shown.size(), 1);
        const QString &invoice = viewer.Shown[0];
        EXPECT_TRUE(invoice.startsWith(
            QStringLiteral("<h1>Invoice %1</h1>").arg(Row("select orderno from SOrder where orderid = ?"))))
            << invoice.toStdString();
        EXPECT_TRUE(invoice.contains(QLatin1String("<td>Cola</td><td>2</td>"))) << invoice.toStdString();
        EXPECT_TRUE(invoice.contains(QLatin1String("<td>Soap</td>"))) << invoice.toStdString();
        EXPECT_TRUE(invoice.contains(QStringLiteral("Total ") + FormatMoneyWithSymbol(Money::fromText(u"9"))))
            << invoice.toStdString();
    }

    NotificationMail mail;
    FakeReportViewer viewer;
    FakeStatusBar frame;
};

} // namespace

// The invoice is printed and the server receives "Order # <id>" with the text of the bill just printed.
TEST_P(CloseOrderMailTest, InvoicePrintedAndTheBillMailed)
{
    NetServer server(QStringLiteral("smtps_server.py"), mail.ServerArguments());
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    NotificationMail::Use(server);
    PayAndClose("9", true);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    ExpectInvoicePrinted();

    const QJsonObject received = server.NextRecord(20000);
    ASSERT_FALSE(received.isEmpty()) << server.Errors().toStdString()
                                     << frame.MessageTexts.join('\n').toStdString();
    EXPECT_EQ(NotificationMail::Subject(received), QStringLiteral("Order # %1").arg(Order));
    EXPECT_EQ(received[QLatin1String("user")].toString(), QLatin1String(NotificationMail::User));
    const QString text = received[QLatin1String("text")].toString();
    EXPECT_EQ(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(),
              PrintedBill().trimmed())
        << "the bill as printed";
    EXPECT_TRUE(text.contains(QLatin1String("Cola"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Payment: Cash"))) << text.toStdString();
}

// With the SMTP server stopped the order stays closed, the invoice still prints, and the failed mail is shown
// on the status bar.
TEST_P(CloseOrderMailTest, StoppedServerLeavesTheOrderClosedAndSaysSo)
{
    quint16 port = 0;
    {
        QTcpServer stopped;
        ASSERT_TRUE(stopped.listen(QHostAddress::LocalHost));
        port = stopped.serverPort();
    }
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(port);
    PayAndClose("9", true);
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    ExpectInvoicePrinted();
    ASSERT_TRUE(WaitUntil([&] { return !frame.MessageTexts.isEmpty(); }));
    const QString shown = frame.MessageTexts.constFirst();
    EXPECT_TRUE(
        shown.startsWith(QStringLiteral("The notification mail \"Order # %1\" was not sent: ").arg(Order)))
        << shown.toStdString();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1") << "the failed mail reopens nothing";
}

// After a slip of the day's takings was printed for the owner's mail, an order closed without printing its
// bill is mailed with its own bill: its lines, payment and total, not the slip.
TEST_P(CloseOrderMailTest, TheCloseMailCarriesTheOrdersOwnBill)
{
    NetServer server(QStringLiteral("smtps_server.py"), mail.ServerArguments());
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    NotificationMail::Use(server);
    PrintInvoiceAfterCloseOrder = false;
    RegisterBillPreview();
    Prefs->SendEmailOnEndOfDay = true;
    OnNextModal([](QWidget *Preview) { Preview->close(); });
    ASSERT_TRUE(BuildXZOutReport(dm->co, TXZOutKind::xzoStatus, 1, false));
    const QString slip = NotifyMailBody;
    ASSERT_FALSE(slip.isEmpty());

    PayAndClose("9", false);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    const QJsonObject received = server.NextRecord(20000);
    ASSERT_FALSE(received.isEmpty()) << server.Errors().toStdString();
    EXPECT_EQ(NotificationMail::Subject(received), QStringLiteral("Order # %1").arg(Order));
    const QString text = received[QLatin1String("text")].toString();
    for (const QString &part : {QStringLiteral("Cola"), QStringLiteral("Soap"), QStringLiteral("Payment: Cash"),
                                FormatMoneyWithSymbol(Money::fromText(u"9"))})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(slip.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed()))
        << "the slip's first line";
    EXPECT_EQ(NotifyMailBody, slip) << "the slip stays the end of day's";
    Services::Register<TBillPreview>(nullptr);
}

// Without the invoice template the designed invoice is previewed, and its Send Mail offers the invoice's
// subject, not the one left by the last report.
TEST_P(CloseOrderMailTest, TheInvoiceLayoutOffersTheInvoicesSubject)
{
    Prefs->UseInvoiceTemplate = false;
    MailSubject = QStringLiteral("Statement of Account from Sea View");
    FakeCustomerDocuments documents;
    try {
        screen->btnPrintInvoiceClick();
        ADD_FAILURE() << "the designed invoice was not asked for";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("invoice layout"));
    }
    EXPECT_EQ(MailSubject, InvoiceMailSubject(Row("select orderno from SOrder where orderid = ?").toDouble()));
}

INSTANTIATE_TEST_SUITE_P(Db, CloseOrderMailTest, ::testing::Values(Where::Embedded), WhereName);
