/*
 * Gives network tests their certificates, a capture of logged messages, and server processes to
 * talk to. Certificates are made by running openssl in a temporary folder on first use and are
 * then shared by the whole test program. A server reports over its standard output: the
 * constructor reads up to the port line, and later lines are taken one by one as JSON records. Log
 * capture goes through a list shared by the whole process, so only one capture may be alive at a
 * time.
 */
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Guards capturedLog, since Qt calls the message handler on whichever thread logs.
std::mutex logMutex;
QStringList *capturedLog = nullptr;

// Messages are kept without type or context and are not passed on to the earlier handler. A null
// list means that no capture is running, and the message is dropped.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &Message)
{
    const std::lock_guard lock(logMutex);
    if (capturedLog) capturedLog->append(Message);
}

// Debian's interpreter, which has python3-aiosmtpd (another python3 may come first on the path).
const QString Python = QStringLiteral("/usr/bin/python3");

// Runs in Folder so that the arguments can use bare file names. A failed ASSERT leaves only this
// function: the test is marked as failed, but the caller goes on with its next command.
void openssl(const QString &Folder, const QStringList &Arguments)
{
    QProcess process;
    process.setWorkingDirectory(Folder);
    process.start(QStringLiteral("openssl"), Arguments);
    const bool done = process.waitForFinished(30000);
    ASSERT_TRUE(done && process.exitCode() == 0) << "openssl " << Arguments.join(' ').toStdString() << ": "
                                                 << process.readAllStandardError().toStdString();
}

void writeFile(const QString &Path, const QByteArray &Text)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << Path.toStdString();
    file.write(Text);
}

// The caller must add -nodes or -passout; without either, openssl would ask for a passphrase.
QStringList newKey(const QString &Name)
{
    return {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-keyout", Name + ".key"};
}

// A certificate for Name signed by the test authority, with the extensions given.
void signedCertificate(const QString &Folder, const QString &Name, const QString &Subject,
                       const QByteArray &Extensions, const QStringList &KeyProtection)
{
    // Two steps: a key with its signing request, then the certificate. The extensions are given at
    // signing, because openssl x509 does not take them over from the request by default. ca.pem
    // and ca.key must exist by then.
    openssl(Folder, QStringList{"req", "-new"} + newKey(Name) + KeyProtection +
                        QStringList{"-subj", Subject, "-out", Name + ".csr"});
    writeFile(Folder + "/" + Name + ".ext", Extensions);
    openssl(Folder, {"x509", "-req", "-in", Name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-days", "2", "-extfile", Name + ".ext", "-out", Name + ".pem"});
}

} // namespace

// The authority comes first, as the signed certificates need it. "otherhost" has a good signer but
// the wrong name, "selfsigned" the right name but no known signer, so a test can tell the two
// refusals apart.
TestCertificates::TestCertificates()
{
    const QString dir = m_dir.path();
    openssl(dir, QStringList{"req", "-x509"} + newKey("ca") +
                     QStringList{"-nodes", "-days", "2", "-subj", "/CN=Keltro Test CA", "-out", "ca.pem"});
    signedCertificate(dir, "server", "/CN=127.0.0.1", "subjectAltName=IP:127.0.0.1\n", {"-nodes"});
    signedCertificate(dir, "otherhost", "/CN=other.example", "subjectAltName=DNS:other.example\n",
                      {"-nodes"});
    signedCertificate(dir, "client", "/CN=clerk", "extendedKeyUsage=clientAuth\n",
                      {"-passout", QStringLiteral("pass:") + ClientPassword});
    openssl(dir, QStringList{"req", "-x509"} + newKey("selfsigned") +
                     QStringList{"-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                 "subjectAltName=IP:127.0.0.1", "-out", "selfsigned.pem"});
    writeFile(File("clientbundle.pem"), ReadTestFile(File("client.pem")) + ReadTestFile(File("client.key")));
}

const TestCertificates &TestCertificates::Get()
{
    // Built on the first call, so a failing openssl is reported in the test that happens to ask
    // first.
    static const TestCertificates certificates;
    return certificates;
}

LogCapture::LogCapture()
{
    {
        const std::lock_guard lock(logMutex);
        capturedLog = new QStringList;
    }
    m_savedHandler = qInstallMessageHandler(captureMessage);
    QLoggingCategory::setFilterRules(QStringLiteral("keltro.trace.debug=true"));
}

// The old handler returns before the list goes. A message already on its way into captureMessage
// then finds a null pointer under the lock instead of a deleted list.
LogCapture::~LogCapture()
{
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(m_savedHandler);
    const std::lock_guard lock(logMutex);
    delete std::exchange(capturedLog, nullptr);
}

QString LogCapture::Text() const
{
    const std::lock_guard lock(logMutex);
    return capturedLog->join(QLatin1Char('\n'));
}

NetServer::NetServer(const QString &Script, const QStringList &Arguments)
{
    m_process.start(Python, QStringList{FixturePath("net/" + Script)} + Arguments);
    // One read can bring several lines, so a line already buffered is handled even when the wait
    // fails. Other lines before the port are skipped; "port 8025" gives 8025. If none comes,
    // m_port stays 0 and the test runs on, so it should ask Started().
    while (m_process.waitForReadyRead(10000) || m_process.canReadLine()) {
        if (!m_process.canReadLine()) continue;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("port ")) {
            m_port = line.mid(5).toInt();
            return;
        }
    }
    ADD_FAILURE() << Script.toStdString() << " did not start: " << Errors().toStdString();
}

NetServer::~NetServer()
{
    // The server ends when its input closes; one that hangs is ended.
    m_process.closeWriteChannel();
    // Waiting again after the kill makes sure the process has ended before its QProcess is
    // destroyed.
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

// WaitMs applies to each wait, so a line arriving in pieces can take longer in all. A line that is
// not a JSON object also gives an empty result.
QJsonObject NetServer::NextRecord(int WaitMs)
{
    while (!m_process.canReadLine())
        if (!m_process.waitForReadyRead(WaitMs)) return {};
    return QJsonDocument::fromJson(m_process.readLine()).object();
}

// Reading empties the buffer: a second call returns only what was written since.
QString NetServer::Errors()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

void SetInstallationValues(const QString &File, const QMap<QString, QString> &Values)
{
    QString text = QString::fromUtf8(ReadTestFile(File));
    for (auto it = Values.begin(); it != Values.end(); ++it) {
        // Without the multiline option ^ and $ would match only at the ends of the whole text. The
        // key becomes part of the pattern, so it must hold no characters special to one.
        const QRegularExpression line(QStringLiteral("^%1=.*$").arg(it.key()),
                                      QRegularExpression::MultilineOption);
        const QString value = it.key() + QLatin1Char('=') + it.value();
        if (text.contains(line))
            text.replace(line, value);
        else
            text += QLatin1Char('\n') + value + QLatin1Char('\n');
    }
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Each header is a pair of name and value. When a name occurs more than once, the first one
// counts.
QString MailHeader(const QJsonObject &Mail, const QString &Name)
{
    for (const QJsonValue &h : Mail[QLatin1String("headers")].toArray())
        if (h[0].toString().compare(Name, Qt::CaseInsensitive) == 0) return h[1].toString();
    return {};
}
