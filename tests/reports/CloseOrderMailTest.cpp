#include "devices/printing/PrintInvoice.h"
#include "reports/engine/SendMail.h"
#include "tests/dbsupport/FakeReportViewer.h"
#include "tests/dbsupport/FakeStatusBar.h"
#include "tests/devices/CloseOrderFixture.h"
#include "tests/support/NetServers.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>

namespace {

const char *const CloseMailUser = "clerk";
const char *const CloseMailPassword = "m4il-Secret";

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
        SetInstallationValues(programDir.filePath(QStringLiteral("installation.ini")),
                              {{QStringLiteral("TlsCaFile"), certs.File(QStringLiteral("ca.pem"))},
                               {QStringLiteral("NetConnectTimeout"), QStringLiteral("5")},
                               {QStringLiteral("NetRequestTimeout"), QStringLiteral("20")}});
        RegisterReportMail();
        RegisterInvoicePrinting();
        Prefs->EmailFromAddress = QStringLiteral("desk@seaview.example");
        Prefs->EmailDoAuth = true;
        Prefs->EmailUserName = QLatin1String(CloseMailUser);
        Prefs->EmailPassword = QLatin1String(CloseMailPassword);
        Prefs->NotifEmail = QStringLiteral("owner@seaview.example");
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

    const TestCertificates &certs = TestCertificates::Get();
    FakeReportViewer viewer;
    FakeStatusBar frame;
};

} // namespace

// The invoice is printed and the server receives "Order # <id>" with the text of the bill just printed.
TEST_P(CloseOrderMailTest, InvoicePrintedAndTheBillMailed)
{
    NetServer server(QStringLiteral("smtps_server.py"),
                     {certs.File(QStringLiteral("server.pem")), certs.File(QStringLiteral("server.key")),
                      QLatin1String(CloseMailUser), QLatin1String(CloseMailPassword),
                      QStringLiteral("--starttls")});
    ASSERT_TRUE(server.Started()) << server.Errors().toStdString();
    Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    PayAndClose("9", true);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Row("select status from SOrder where orderid = ?"), "1");
    ExpectInvoicePrinted();

    const QJsonObject mail = server.NextRecord(20000);
    ASSERT_FALSE(mail.isEmpty()) << server.Errors().toStdString()
                                 << frame.MessageTexts.join('\n').toStdString();
    QString subject;
    for (const QJsonValue &h : mail[QLatin1String("headers")].toArray())
        if (h[0].toString().compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
            subject = h[1].toString();
    EXPECT_EQ(subject, QStringLiteral("Order # %1").arg(Order));
    EXPECT_EQ(mail[QLatin1String("user")].toString(), QLatin1String(CloseMailUser));
    const QString text = mail[QLatin1String("text")].toString();
    EXPECT_FALSE(NotifyMailBody.isEmpty());
    EXPECT_EQ(text.trimmed(), NotifyMailBody.trimmed()) << "the bill as printed";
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

INSTANTIATE_TEST_SUITE_P(Db, CloseOrderMailTest, ::testing::Values(Where::Embedded), WhereName);
