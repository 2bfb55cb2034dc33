#include "data/DM.h"
#include "foundation/controls/KeltroButton.h"
#include "logic/WorkStation.h"
#include "reports/endofday/DailySales.h"
#include "reports/endofday/UploadReport.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/reports/XZOutTestBase.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTimer>

namespace {

// The daily-sales files of one end of day, and their upload to local FTP servers.
class DailySalesUploadTest : public XZOutTestBase
{
protected:
    void SetUp() override
    {
        XZOutTestBase::SetUp();
        if (HasFatalFailure()) return;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Z = ZSite(QDateTime(QDate(2024, 5, 31), QTime(23, 5)));
    }
    QString Csv() { return DailySalesText(dm->co, Z, 0); }
    // Targets 0 and 1 at the servers' ports (0: no site).
    void Target(int Index, int Port, const QString &Password = QStringLiteral("s3cret-Pass"), int Type = 0)
    {
        TFTPServer &t = Prefs->GetFTPServer(Index);
        t.FTPSite = Port ? QStringLiteral("127.0.0.1") : QString();
        t.FTPPort = QString::number(Port);
        t.FTPPassive = true;
        t.FTPUserName = QStringLiteral("clerk");
        t.FTPUserPassword = Password;
        t.FTPRemoteFolder.clear();
        t.FTPFileName = QStringLiteral("<yyyy><mm><dd>.csv");
        t.FTPReportType = Type;
    }
    static QString Stored(const QTemporaryDir &Home)
    {
        const QStringList files = QDir(Home.path()).entryList(QDir::Files);
        if (files.size() != 1) return QString::number(files.size()) + " files";
        QFile file(Home.filePath(files[0]));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TestPrompt prompt;
    int Z = 0;
};

const char *const Header =
    "\"menuitem_number\",\"menuitem_name\",\"Price\",\"SumOfsales_qty\",\"SumOfsales_total\"";

} // namespace

// One row per item and line price of the end of day's orders with a total above 0, no line break after the
// last; quotes doubled, a field holding a comma quoted; other days and refunds are left out.
TEST_P(DailySalesUploadTest, CsvRowsPerItemAndPrice)
{
    EXPECT_EQ(Csv(), QLatin1String(Header)) << "no sales: the header alone";
    const int burger = Item("Burger", "A1"), pie = Item("Pie \"Home\", large", "B,2");
    const int first = Order(1, "10", "10", Z), second = Order(2, "15", "15", Z);
    Line(first, burger, 1, "5");
    Line(second, burger, 1, "5");
    Line(second, pie, 2, "2.50");
    Line(Order(3, "-5", "-5", Z), burger, -1, "5");
    Line(Order(4, "5", "5", ZSite(QDateTime::currentDateTime())), burger, 1, "5");
    EXPECT_EQ(Csv(), QLatin1String(Header) +
                         "\r\nA1,\"Burger\",5.00,2,10.00\r\n\"B,2\",\"Pie \"\"Home\"\", large\",2.50,2,5.00");
}

// The daily summaries: TDSR with the refunds as a negative last field; TDSRP nets a refund and divides by the
// parts count.
TEST_P(DailySalesUploadTest, DailySummaries)
{
    BranchCode = QStringLiteral("BR7");
    WorkStationCode = QStringLiteral("W2");
    const int burger = Item("Burger", "A1");
    Line(Order(1, "20", "20", Z, 2), burger, 4, "5");
    Line(Order(2, "-5", "-5", Z), burger, -1, "5");
    const QString sums = FormatMoneyWithSymbol(M("20")) + "," + FormatMoneyWithSymbol(M("-5"));
    EXPECT_EQ(DailySalesText(dm->co, Z, 2), "TDSR,BR7,W2," + sums);
    EXPECT_EQ(DailySalesText(dm->co, Z, 1),
              "TDSRP,BR7,W2," + sums + ",A1,1," + FormatMoneyWithSymbol(M("5")));
    BranchCode.clear();
    WorkStationCode.clear();
}

// The upload goes to the main target, then to the secondary one with a site, over TLS only: a plain server
// is refused before the login and never sees the password; a wrong password shows the server's error without
// the password; a port that is no whole number sends nothing.
TEST_P(DailySalesUploadTest, UploadsToTheTargets)
{
    SetInstallationValues(programDir.filePath("installation.ini"),
                          {{"TlsCaFile", TestCertificates::Get().File("ca.pem")}});
    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir plainHome, tlsHome;
    NetServer plain(QStringLiteral("ftp_server.py"), {"clerk", "s3cret-Pass", plainHome.path(), "--write"});
    NetServer tls(QStringLiteral("ftp_server.py"),
                  {"clerk", "s3cret-Pass", tlsHome.path(), "--write", "--tls", certs.File("server.pem"),
                   certs.File("server.key")});
    ASSERT_TRUE(plain.Started());
    ASSERT_TRUE(tls.Started()) << tls.Errors().toStdString();
    Line(Order(1, "10", "10", Z), Item("Burger", "A1"), 2, "5");
    const QString expected = Csv();

    Target(0, tls.Port());
    Target(1, tls.Port());
    OnNextModal([](QWidget *Modal) { SaveRendering(QStringLiteral("UploadReport"), Modal); });
    EXPECT_TRUE(UploadDailySales(dm->co, Z));
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_EQ(prompt.Messages, QStringList({"File has been uploaded", "File has been uploaded"}));
    const QString name = QDate::currentDate().toString("yyyyMMdd") + ".csv";
    EXPECT_EQ(Stored(tlsHome), expected);
    QJsonObject first = tls.NextRecord();
    while (!first.isEmpty() && !first.contains("stored"))
        first = tls.NextRecord();
    EXPECT_TRUE(first.value("stored").toString().endsWith(name));

    prompt.Messages.clear();
    Target(0, plain.Port());
    Target(1, 0);
    EXPECT_FALSE(UploadDailySales(dm->co, Z));
    ASSERT_EQ(prompt.Errors.size(), 1);
    const QString refusal = prompt.Errors[0].fullText();
    EXPECT_TRUE(refusal.contains(QStringLiteral("offers no encrypted connection"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("s3cret-Pass")));
    EXPECT_TRUE(prompt.Messages.isEmpty());
    EXPECT_EQ(Stored(plainHome), "0 files");
    for (QJsonObject seen = plain.NextRecord(500); !seen.isEmpty(); seen = plain.NextRecord(500))
        EXPECT_FALSE(seen.contains("pass_sent") || seen.contains("user_sent"))
            << "the plain server saw a login: " << seen.keys().join(',').toStdString();

    const struct
    {
        const char *name, *port, *password, *error;
    } failures[] = {
        {"a wrong password", nullptr, "wrong-Pass", "The file was not uploaded to ftp://127.0.0.1:"},
        {"port 2x1", "2x1", "s3cret-Pass", "2x1"}};
    for (const auto &c : failures) {
        SCOPED_TRACE(c.name);
        QFile::remove(tlsHome.filePath(name));
        prompt.Errors.clear();
        prompt.Messages.clear();
        Target(0, tls.Port(), QLatin1String(c.password));
        Target(1, 0);
        if (c.port) Prefs->GetFTPServer(0).FTPPort = QLatin1String(c.port);
        EXPECT_FALSE(UploadDailySales(dm->co, Z));
        ASSERT_EQ(prompt.Errors.size(), 1);
        const QString text = prompt.Errors[0].fullText();
        EXPECT_TRUE(text.contains(QLatin1String(c.error))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.password)) && QLatin1String(c.password) != "s3cret-Pass");
        EXPECT_TRUE(prompt.Messages.isEmpty());
        EXPECT_FALSE(QFile::exists(tlsHome.filePath(name)));
    }
}

// Cancel stops a transfer that hangs on a silent server and closes the dialog, with nothing shown as done.
TEST_P(DailySalesUploadTest, CancelStopsARunningUpload)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Target(0, silent.serverPort());
    Target(1, 0);
    OnNextModal([](QWidget *Modal) {
        auto *dialog = qobject_cast<TfrmUploadReport *>(Modal);
        ASSERT_TRUE(dialog);
        QTimer::singleShot(300, dialog, [dialog] { dialog->btnCancel->Click(); });
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(UploadDailySales(dm->co, Z));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(prompt.Errors.isEmpty()) << prompt.ErrorTexts().join('\n').toStdString();
    EXPECT_TRUE(prompt.Messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, DailySalesUploadTest, ::testing::Values(Where::Embedded), WhereName);
