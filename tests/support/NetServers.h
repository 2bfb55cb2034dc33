#pragma once
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Certificates made once per test program with the openssl command: a test authority, servers signed by it
// for 127.0.0.1 and for another host name, a self-signed server, and a client certificate with its key
// under ClientPassword in one PEM file.
struct TestCertificates
{
    static const TestCertificates &Get();
    QString File(const QString &Name) const { return m_dir.filePath(Name); }
    static constexpr const char *ClientPassword = "Tr0ub4dor&3";

private:
    TestCertificates();
    QTemporaryDir m_dir;
};

// Captures the program's messages, the trace included, from its making to its end.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    // The messages so far, one a line.
    QString Text() const;

private:
    QtMessageHandler m_savedHandler;
};

// A test server in python3 on 127.0.0.1 (one of tests/fixtures/net), started for one test and stopped at its
// end. It prints its port first, then one JSON line per request or mail it received.
class NetServer
{
public:
    NetServer(const QString &Script, const QStringList &Arguments);
    ~NetServer();
    bool Started() const { return m_port != 0; }
    int Port() const { return m_port; }
    // The next record the server printed, waiting up to WaitMs for it; empty when none came.
    QJsonObject NextRecord(int WaitMs = 5000);
    // What the server wrote to its error output (the test shows it on failure).
    QString Errors();

private:
    QProcess m_process;
    int m_port = 0;
};

// The value of the header Name (in any letter case) of a mail record of the SMTP server; empty without one.
QString MailHeader(const QJsonObject &Mail, const QString &Name);

// Sets the values of the installation settings file File ("Key=value" lines), adding the keys it lacks.
void SetInstallationValues(const QString &File, const QMap<QString, QString> &Values);
