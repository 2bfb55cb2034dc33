#include "devices/CompanionNet.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "logic/Templates.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// The user's locale for one test.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &Locale) : m_saved(QLocale()) { QLocale::setDefault(Locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

const char *const MailUser = "clerk";
const char *const MailPassword = "m4il-Secret";

} // namespace

// A program folder whose installation settings trust the test authority, with the trace of the calls
// captured to check what it holds.
class CompanionNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedAppFolder = AppFolder;
        AppFolder = programDir.path() + "/";
        WriteInstallation(certs.File("ca.pem"), 5, 10);
        log = std::make_unique<LogCapture>();
    }

    void TearDown() override
    {
        log.reset();
        AppFolder = m_savedAppFolder;
    }

    void WriteInstallation(const QString &CaFile, int ConnectSeconds, int RequestSeconds)
    {
        QFile file(programDir.filePath("installation.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QStringLiteral("[Installation]\nTlsCaFile=%1\nNetConnectTimeout=%2\nNetRequestTimeout=%3\n")
                .arg(CaFile)
                .arg(ConnectSeconds)
                .arg(RequestSeconds)
                .toUtf8());
    }

    QString LogText() { return log->Text(); }

    // An HTTPS test server with the certificate Name (server, otherhost, selfsigned); with DemandClient it
    // accepts only clients whose certificate the test authority signed.
    NetServer HttpsServer(const QString &Name, bool DemandClient = false, bool Silent = false)
    {
        QStringList arguments{certs.File(Name + ".pem"), certs.File(Name + ".key")};
        if (DemandClient) arguments << "--require-client" << certs.File("ca.pem");
        if (Silent) arguments << "--silent";
        return NetServer("https_server.py", arguments);
    }

    // Implicit TLS; Mode "--starttls" for a plain server that offers STARTTLS, "--plain" for one without TLS.
    NetServer SmtpsServer(const QString &Mode = {})
    {
        QStringList arguments{certs.File("server.pem"), certs.File("server.key"), MailUser, MailPassword};
        if (!Mode.isEmpty()) arguments << Mode;
        return NetServer("smtps_server.py", arguments);
    }

    static QString Url(const NetServer &Server, const QString &Path)
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(Server.Port()).arg(Path);
    }

    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir programDir;
    TKeltroCompanionLib lib;
    std::unique_ptr<LogCapture> log;

private:
    QString m_savedAppFolder;
};

TEST_F(CompanionNetTest, PostWithClientCertSendsTheJsonWithTheCertificate)
{
    NetServer server = HttpsServer("server", true);
    ASSERT_TRUE(server.Started());
    const QByteArray json = R"({"invoiceType":"Normal","items":[{"name":"Caf\u00e9","price":2.5}]})";
    const TCompanionResult result =
        lib.PostWithClientCert(Url(server, "/api/v3/invoices"), certs.File("clientbundle.pem"),
                               TestCertificates::ClientPassword, json);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString() << server.Errors().toStdString();
    EXPECT_EQ(result.Response, "<answer>fixed</answer>");
    EXPECT_EQ(result.Status, 200);
    const QJsonObject request = server.NextRecord();
    EXPECT_EQ(request["method"].toString(), "POST");
    EXPECT_EQ(request["path"].toString(), "/api/v3/invoices");
    EXPECT_EQ(request["headers"]["content-type"].toString(), "application/json");
    EXPECT_EQ(request["body"].toString().toLatin1(), json);
    EXPECT_EQ(request["client"].toString(), "clerk") << "the server saw the client certificate";
    EXPECT_FALSE(LogText().contains(TestCertificates::ClientPassword));
}

TEST_F(CompanionNetTest, ClientCertificateFailuresAreReportedWithoutThePassword)
{
    NetServer server = HttpsServer("server", true);
    ASSERT_TRUE(server.Started());
    const QString wrongPassword = QStringLiteral("N0t-the-Key");
    struct Case
    {
        const char *name;
        QString certFile, password, detail;
    } cases[] = {
        {"no certificate", QString(), QString(), QString()},
        {"wrong password", certs.File("clientbundle.pem"), wrongPassword, "private key"},
        {"missing certificate file", programDir.filePath("cert.pem"), TestCertificates::ClientPassword,
         programDir.filePath("cert.pem")},
    };
    for (const Case &c : cases) {
        const TCompanionResult result =
            lib.PostWithClientCert(Url(server, "/api/v3/invoices"), c.certFile, c.password, "{}");
        EXPECT_FALSE(result.Ok) << c.name;
        EXPECT_TRUE(result.Error.startsWith(
            QStringLiteral("The request to %1 failed: ").arg(Url(server, "/api/v3/invoices"))))
            << c.name << ": " << result.Error.toStdString();
        EXPECT_TRUE(result.Error.contains(c.detail)) << c.name << ": " << result.Error.toStdString();
        for (const QString &secret : {wrongPassword, QString::fromLatin1(TestCertificates::ClientPassword)}) {
            EXPECT_FALSE(result.Error.contains(secret)) << c.name;
            EXPECT_FALSE(result.Response.contains(secret.toUtf8())) << c.name;
        }
    }
    EXPECT_TRUE(LogText().contains("companion: POST")) << "the trace was captured";
    EXPECT_FALSE(LogText().contains(wrongPassword));
    EXPECT_FALSE(LogText().contains(TestCertificates::ClientPassword));
}

TEST_F(CompanionNetTest, PostRequestSendsTheXmlAndTracesTheAddressWithoutUserInformation)
{
    NetServer server = HttpsServer("server");
    ASSERT_TRUE(server.Started());
    const QByteArray xml = "<?xml version=\"1.0\"?>\r\n<createTransactionRequest><amount>12.50</amount>"
                           "</createTransactionRequest>";
    const QString address =
        QStringLiteral("https://gate:urlSecret@127.0.0.1:%1/xml/v1/request.api").arg(server.Port());
    const TCompanionResult result = lib.PostRequest(address, xml);
    ASSERT_TRUE(result.Ok) << result.Error.toStdString() << server.Errors().toStdString();
    EXPECT_EQ(result.Response, "<answer>fixed</answer>");
    const QJsonObject request = server.NextRecord();
    EXPECT_EQ(request["path"].toString(), "/xml/v1/request.api");
    EXPECT_EQ(request["headers"]["content-type"].toString(), "text/xml");
    EXPECT_EQ(request["body"].toString().toLatin1(), xml);
    EXPECT_TRUE(LogText().contains(Url(server, "/xml/v1/request.api"))) << LogText().toStdString();
    EXPECT_FALSE(LogText().contains("urlSecret"));

    // The authorities file named relative to the program folder.
    ASSERT_TRUE(QFile::copy(certs.File("ca.pem"), programDir.filePath("authorities.pem")));
    WriteInstallation("authorities.pem", 5, 10);
    EXPECT_TRUE(lib.PostRequest(Url(server, "/xml"), xml).Ok);
    server.NextRecord();

    const TCompanionResult refused = lib.PostRequest(Url(server, "/fail"), xml);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Status, 500);
    EXPECT_EQ(refused.Response, "<answer>fixed</answer>") << "the caller may read what the server said";
    EXPECT_EQ(refused.Error,
              QStringLiteral("The server at %1 answered with HTTP status 500.").arg(Url(server, "/fail")));
}

TEST_F(CompanionNetTest, ServersThatCannotBeTrustedAreRefused)
{
    struct Case
    {
        const char *name;
        const char *certificate;
        bool systemStore;
        const char *message;
    } cases[] = {
        {"self-signed certificate", "selfsigned", false, "certificate"},
        {"certificate of another host", "otherhost", false, "127.0.0.1"},
        {"test authority unknown to the system's store", "server", true, "certificate"},
    };
    for (const Case &c : cases) {
        WriteInstallation(c.systemStore ? QString() : certs.File("ca.pem"), 5, 10);
        NetServer server = HttpsServer(c.certificate);
        ASSERT_TRUE(server.Started()) << c.name;
        const TCompanionResult result = lib.PostRequest(Url(server, "/xml"), "<a/>");
        EXPECT_FALSE(result.Ok) << c.name;
        EXPECT_TRUE(result.Error.contains(QLatin1String(c.message)))
            << c.name << ": " << result.Error.toStdString();
        EXPECT_TRUE(server.NextRecord(200).isEmpty()) << c.name << ": nothing was sent";
    }

    WriteInstallation(programDir.filePath("missing-ca.pem"), 5, 10);
    EXPECT_TRUE(lib.PostRequest("https://127.0.0.1:1/", "<a/>").Error.contains("TlsCaFile"));

    for (const char *address : {"http://127.0.0.1:1/xml", "file:///etc/passwd", "smtps://127.0.0.1:1"})
        EXPECT_EQ(lib.PostRequest(QLatin1String(address), "<a/>").Error,
                  QStringLiteral("%1 is not an address of the kind https://.").arg(QLatin1String(address)));
}

TEST_F(CompanionNetTest, DeadOrSilentServersFailWithinTheLimits)
{
    WriteInstallation(certs.File("ca.pem"), 1, 3);
    int closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    // Connections wait in the backlog of a listener that never accepts: the handshake never starts.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    NetServer silent = HttpsServer("server", false, true);
    ASSERT_TRUE(silent.Started());

    struct Case
    {
        const char *name;
        int port;
        qint64 atLeast, atMost; // milliseconds
    } cases[] = {
        {"closed port", closedPort, 0, 900},
        {"no TLS handshake", mute.serverPort(), 900, 2500},
        {"no answer to the request", silent.Port(), 2900, 4500},
    };
    for (const Case &c : cases) {
        QElapsedTimer timer;
        timer.start();
        const TCompanionResult result =
            lib.PostRequest(QStringLiteral("https://127.0.0.1:%1/xml").arg(c.port), "<a/>");
        const qint64 elapsed = timer.elapsed();
        EXPECT_FALSE(result.Ok) << c.name;
        EXPECT_FALSE(result.Error.isEmpty()) << c.name;
        EXPECT_GE(elapsed, c.atLeast) << c.name << ": " << result.Error.toStdString();
        EXPECT_LE(elapsed, c.atMost) << c.name << ": " << result.Error.toStdString();
    }
}

TEST(SmtpsMessage, IsBuiltInTheCharsetOfTheLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale saudi(QLocale::Arabic, QLocale::SaudiArabia);
    const QLocale egypt(QLocale::Arabic, QLocale::Egypt);
    struct Case
    {
        const char *name;
        QLocale locale;
        QString subject, body;
        QByteArray expected;
    } cases[] = {
        {"plain ASCII stays as built", english, "Z", "b", "Subject: Z\r\n\r\nb"},
        {"plain ASCII in the C locale", QLocale::c(), "Order # 17", "Total 12.50\r\nThank you",
         "Subject: Order # 17\r\n\r\nTotal 12.50\r\nThank you"},
        {"Arabic locale names its charset", saudi, "Z", "b",
         "Subject: Z\r\nContent-Type: text/plain; charset=ISO-8859-6\r\n\r\nb"},
        {"Arabic text in the Arabic charset", egypt, QString::fromUtf8("فاتورة"), QString::fromUtf8("مرحبا"),
         "Subject: =?ISO-8859-6?B?4cfK6NHJ?=\r\nContent-Type: text/plain; charset=ISO-8859-6\r\n\r\n"
         "\xe5\xd1\xcd\xc8\xc7"},
        {"other text as UTF-8 with an encoded subject", english, QString::fromUtf8("Grüße"),
         QString::fromUtf8("Café €"),
         "Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nCaf\xc3\xa9 "
         "\xe2\x82\xac"},
        {"Arabic locale, text the Arabic charset cannot hold", saudi, "Z", QString::fromUtf8("Café"),
         "Subject: Z\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nCaf\xc3\xa9"},
    };
    for (const Case &c : cases) {
        const LocaleScope scope(c.locale);
        EXPECT_EQ(BuildSmtpsMessage(c.subject, c.body), c.expected) << c.name;
    }
}

TEST(SmtpsMessage, LongSubjectsFoldIntoWholeEncodedWords)
{
    struct Case
    {
        const char *charset;
        QLocale locale;
        QString subject;
    } cases[] = {
        {"UTF-8", QLocale(QLocale::English, QLocale::UnitedStates),
         QString(30, QChar(0xe9)) + QString::fromUtf8("€") + QString(30, QChar(0xe9))},
        {"ISO-8859-6", QLocale(QLocale::Arabic, QLocale::SaudiArabia), QString(100, QChar(0x0641))},
    };
    for (const Case &c : cases) {
        const LocaleScope scope(c.locale);
        const QByteArray message = BuildSmtpsMessage(c.subject, "b");
        const QByteArray header = message.left(message.indexOf("\r\nContent-Type:")).mid(9);
        const QByteArray start = QByteArray("=?") + c.charset + "?B?";
        QString decoded;
        const QList<QByteArray> words = header.split('\n');
        EXPECT_GT(words.size(), 2) << c.charset;
        for (QByteArray word : words) {
            word = word.trimmed();
            EXPECT_LE(word.size(), 75) << c.charset;
            ASSERT_TRUE(word.startsWith(start) && word.endsWith("?=")) << word.toStdString();
            const QByteArray bytes =
                QByteArray::fromBase64(word.mid(start.size(), word.size() - start.size() - 2));
            QStringDecoder decoder(c.charset, QStringConverter::Flag::Stateless);
            decoded += decoder.decode(bytes);
            EXPECT_FALSE(decoder.hasError()) << c.charset << ": a word holds whole characters";
        }
        EXPECT_EQ(decoded, c.subject) << c.charset;
    }
}

TEST(SmtpsMessage, LineBreaksInTheSubjectAreRefused)
{
    for (const char *subject : {"Z\r\nBcc: all@example.com", "Z\nX", "Z\r"}) {
        try {
            BuildSmtpsMessage(QLatin1String(subject), "b");
            ADD_FAILURE() << "accepted " << subject;
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), "The mail's subject holds a line break; the mail is not sent.");
        }
    }
}

TEST_F(CompanionNetTest, SendSmtpsMailDeliversTheMessageAsBuilt)
{
    NetServer server = SmtpsServer();
    ASSERT_TRUE(server.Started());
    const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(server.Port());
    struct Case
    {
        const char *name;
        QLocale locale;
        QString body;
        QByteArray received;
    } cases[] = {
        {"plain", QLocale(QLocale::English, QLocale::UnitedStates), "b", "Subject: Z\r\n\r\nb"},
        {"Arabic", QLocale(QLocale::Arabic, QLocale::SaudiArabia), QString::fromUtf8("مرحبا\r\nشكرا"),
         "Subject: Z\r\nContent-Type: text/plain; charset=ISO-8859-6\r\n\r\n\xe5\xd1\xcd\xc8\xc7\r\n"
         "\xd4\xe3\xd1\xc7"},
    };
    for (const Case &c : cases) {
        const LocaleScope scope(c.locale);
        const TCompanionResult result =
            lib.SendSmtpsMail(url, BuildSmtpsMessage("Z", c.body), "desk@hotel.example",
                              "night@hotel.example", MailUser, MailPassword);
        ASSERT_TRUE(result.Ok) << c.name << ": " << result.Error.toStdString()
                               << server.Errors().toStdString();
        const QJsonObject mail = server.NextRecord();
        EXPECT_EQ(mail["content"].toString().toLatin1(), c.received) << c.name;
        EXPECT_EQ(mail["from"].toString(), "desk@hotel.example") << c.name;
        EXPECT_EQ(mail["to"].toArray(), QJsonArray{"night@hotel.example"}) << c.name;
        EXPECT_EQ(mail["user"].toString(), MailUser) << c.name;
    }
    EXPECT_TRUE(server.NextRecord(200).isEmpty()) << server.Errors().toStdString();
    EXPECT_FALSE(LogText().contains(MailPassword));
}

TEST_F(CompanionNetTest, SendSmtpsMailReportsARefusedLogin)
{
    NetServer server = SmtpsServer();
    ASSERT_TRUE(server.Started());
    const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(server.Port());
    const TCompanionResult result = lib.SendSmtpsMail(url, BuildSmtpsMessage("Z", "b"), "desk@hotel.example",
                                                      "night@hotel.example", MailUser, "wrong-Secret");
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Status, 535);
    EXPECT_TRUE(result.Error.startsWith(QStringLiteral("The mail through %1 was not sent: ").arg(url)))
        << result.Error.toStdString();
    EXPECT_FALSE(result.Error.contains("wrong-Secret"));
    EXPECT_FALSE(LogText().contains("wrong-Secret"));
    EXPECT_FALSE(lib.SendSmtpsMail(QStringLiteral("smtp://127.0.0.1:%1").arg(server.Port()),
                                   BuildSmtpsMessage("Z", "b"), "desk@hotel.example", "night@hotel.example",
                                   MailUser, MailPassword)
                     .Ok)
        << "no mail without TLS";
}

// A login on smtp:// needs STARTTLS: a server without it is refused, naming it, before it sees any AUTH; one
// that offers it takes the mail encrypted.
TEST_F(CompanionNetTest, MailWithALoginNeverGoesInTheClear)
{
    NetServer plain = SmtpsServer("--plain");
    ASSERT_TRUE(plain.Started()) << plain.Errors().toStdString();
    const QString plainUrl = QStringLiteral("smtp://127.0.0.1:%1").arg(plain.Port());
    const TCompanionResult refused =
        lib.SendSmtpsMail(plainUrl, BuildSmtpsMessage("Z", "b"), "desk@hotel.example", "night@hotel.example",
                          MailUser, MailPassword);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Error,
              QStringLiteral("The server at %1 offers no encrypted connection (TLS); the password is "
                             "not sent over a plain connection.")
                  .arg(plainUrl));
    EXPECT_TRUE(plain.NextRecord(500).isEmpty()) << "the server saw no AUTH and no mail";

    NetServer starttls = SmtpsServer("--starttls");
    ASSERT_TRUE(starttls.Started()) << starttls.Errors().toStdString();
    const TCompanionResult sent = lib.SendSmtpsMail(
        QStringLiteral("smtp://127.0.0.1:%1").arg(starttls.Port()), BuildSmtpsMessage("Z", "b"),
        "desk@hotel.example", "night@hotel.example", MailUser, MailPassword);
    ASSERT_TRUE(sent.Ok) << sent.Error.toStdString() << starttls.Errors().toStdString();
    const QJsonObject mail = starttls.NextRecord();
    EXPECT_TRUE(mail["tls"].toBool());
    EXPECT_EQ(mail["user"].toString(), MailUser);
    EXPECT_FALSE(LogText().contains(MailPassword));
}

TEST_F(CompanionNetTest, LineBreaksInAddressesAreRefusedBeforeAnythingIsSent)
{
    NetServer server = SmtpsServer();
    ASSERT_TRUE(server.Started());
    const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(server.Port());
    const QByteArray message = BuildSmtpsMessage("Z", "b");
    struct Case
    {
        const char *name;
        QString from, to, error;
    } cases[] = {
        {"sender", "desk@hotel.example>\r\nRCPT TO:<all@example.com", "night@hotel.example",
         "The mail's sender holds a line break; the mail is not sent."},
        {"recipient", "desk@hotel.example", "night@hotel.example\nRCPT TO:<all@example.com>",
         "The mail's recipient holds a line break; the mail is not sent."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lib.SendSmtpsMail(url, message, c.from, c.to, MailUser, MailPassword).Error, c.error)
            << c.name;
    // The next mail the server saw is the first one sent properly.
    ASSERT_TRUE(
        lib.SendSmtpsMail(url, message, "desk@hotel.example", "night@hotel.example", MailUser, MailPassword)
            .Ok);
    EXPECT_EQ(server.NextRecord()["to"].toArray(), QJsonArray{"night@hotel.example"});
}

// Notifications mail on threads of their own, each with its own handle, while others may be sending.
TEST_F(CompanionNetTest, MailsGoOutFromSeveralThreadsAtOnce)
{
    NetServer server = SmtpsServer();
    ASSERT_TRUE(server.Started());
    const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(server.Port());
    const QByteArray message = BuildSmtpsMessage("Z-Out Drawer report", "b");
    constexpr int Count = 4;
    TCompanionResult results[Count];
    std::vector<std::thread> threads;
    for (int i = 0; i < Count; ++i)
        threads.emplace_back([&, i] {
            results[i] =
                lib.SendSmtpsMail(url, message, "desk@hotel.example",
                                  QStringLiteral("n%1@hotel.example").arg(i), MailUser, MailPassword);
        });
    for (std::thread &t : threads)
        t.join();
    QStringList recipients;
    for (int i = 0; i < Count; ++i) {
        EXPECT_TRUE(results[i].Ok) << results[i].Error.toStdString();
        recipients << server.NextRecord()["to"].toArray().at(0).toString();
    }
    recipients.sort();
    EXPECT_EQ(recipients,
              (QStringList{"n0@hotel.example", "n1@hotel.example", "n2@hotel.example", "n3@hotel.example"}));
}

// Procedure 1 reached through the interface, as the template filler reaches it.
TEST(CompanionLibInterface, RunScriptGivesTheTemplateRunnersOutput)
{
    RegisterCompanionLib();
    struct Case
    {
        const char *name;
        QString text, expected;
    } cases[] = {
        {"dollar and brackets", "Price $5 [net] ]] [=[ <% puts(1) %>", "Price $5 [net] ]] [=[ 1"},
        {"quotes and backslashes", "He said \"hi\" C:\\dir\\ \\\" <% puts('x') %>",
         "He said \"hi\" C:\\dir\\ \\\" x"},
        {"line breaks", "a\r\nb\nc\r<% puts('!') %>\n\r\n", "a\r\nb\nc\r!\n\r\n"},
        {"curly blocks without angle pairs", "{% for i = 1, 2 do %}r{% end %}.", "rr."},
        {"curly blocks stay beside angle pairs", "<% puts('a') %>{% puts('b') %}", "a{% puts('b') %}"},
        {"no blocks", "Total {$total} 100%", "Total {$total} 100%"},
    };
    for (const Case &c : cases) {
        QString text = c.text;
        RunTemplateScript(text);
        EXPECT_EQ(text, c.expected) << c.name;
    }
    Services::Register<TCompanionLib>(nullptr);
}
