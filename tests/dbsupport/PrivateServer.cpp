/*
 * Runs a Firebird server for one test by calling test-server.sh once per command and waiting for
 * it. The constructor copies the variables the script prints into this process's environment,
 * where TestDatabase reads them, so the server has to exist before the TestDatabase that should
 * reach it. LinesHeldUntilKilled locks an order's lines from a second connection and then ends the
 * server; it keeps references to the server and the place, which must outlive its thread.
 */
#include "tests/dbsupport/PrivateServer.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

PrivateServer::PrivateServer(int Port) : m_port(Port)
{
    const QString exports = run(QStringLiteral("start"));
    // A printed KELTRO_TEST_FB_PORT=3055 gives that name and 3055; the value ends at the first
    // white space and may be empty.
    static const QRegularExpression pair(QStringLiteral("(KELTRO_TEST_FB_\\w+)=(\\S*)"));
    for (auto it = pair.globalMatch(exports); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray name = m.captured(1).toLatin1();
        // The old value must be read before qputenv replaces it.
        m_saved.insert(name, qgetenv(name.constData()));
        qputenv(name.constData(), m.captured(2).toUtf8());
    }
    // A failed start gives empty output, so no pair is found and Started() is false.
    m_started = !m_saved.isEmpty();
}

PrivateServer::~PrivateServer()
{
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        // qgetenv gives an empty value for an unset variable, so a variable that was set but empty
        // is also unset here.
        if (it.value().isEmpty())
            qunsetenv(it.key().constData());
        else
            qputenv(it.key().constData(), it.value());
    }
    run(QStringLiteral("stop"));
}

void PrivateServer::Halt()
{
    run(QStringLiteral("halt"));
}

void PrivateServer::Resume()
{
    run(QStringLiteral("resume"));
}

void PrivateServer::Crash()
{
    run(QStringLiteral("crash"));
}

QString PrivateServer::run(const QString &Command)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Folder and port tell the script which instance is meant, so each command passes the same
    // two; port 3055 uses /tmp/keltro-test-firebird-3055.
    env.insert(QStringLiteral("KELTRO_FB_STATE"), QStringLiteral("/tmp/keltro-test-firebird-%1").arg(m_port));
    env.insert(QStringLiteral("KELTRO_FB_PORT"), QString::number(m_port));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral("bash"),
                 {QDir(FixturePath()).absoluteFilePath(QStringLiteral("../../scripts/test-server.sh")), Command});
    // A script that runs longer than 60 seconds counts as failed, and the QProcess destructor then
    // kills it.
    const bool finished = script.waitForFinished(60000);
    const QString output = QString::fromUtf8(script.readAllStandardOutput());
    if (!finished || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        // ADD_FAILURE marks the test as failed but does not leave it, so callers go on with the
        // empty output.
        ADD_FAILURE() << "test-server.sh " << Command.toStdString() << " failed: "
                      << script.readAllStandardError().toStdString();
        return QString();
    }
    return output;
}

LinesHeldUntilKilled::LinesHeldUntilKilled(PrivateServer &Server, const TestDatabase &Place, const QString &Path,
                                           int OrderId, bool Halt, int HoldMs)
{
    std::promise<void> held;
    // held lives on the constructor's stack; the reference is good because the constructor waits
    // for it below. Path is copied, as the caller's string may be gone by then.
    m_thread = std::thread([&Server, &Place, Path, OrderId, Halt, HoldMs, &held] {
        Connection other;
        Place.Configure(other);
        other.Database = Path;
        other.Connect();
        Transaction holding(other);
        // Setting qty to itself changes no data but locks the rows for as long as the transaction
        // stays open, which is through the sleep.
        other.Run(QStringLiteral("update MenuItem set qty = qty where orderid = ?"), {OrderId});
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(HoldMs));
        // Kept down, the server is halted at once: killed first, its guard could start it again before the
        // halt, and a till's quick reconnect would find it back.
        if (Halt)
            Server.Halt();
        else
            Server.Crash();
    });
    held.get_future().wait();
}
