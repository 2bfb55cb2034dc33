#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

// Clients of the built-in servers in the test's own thread: each waits while running the event loop, so the
// server of the same thread answers.

// Connects (from Local when given), writes the packets with PauseMs between them and gives what came back
// once the server closed, or what came within LimitMs.
inline QByteArray WebExchange(quint16 Port, const QList<QByteArray> &Packets, int PauseMs = 0,
                              int LimitMs = 5000, const QHostAddress &Local = {})
{
    QTcpSocket socket;
    if (!Local.isNull()) socket.bind(Local);
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, Port);
    if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 2000)) return {};
    for (const QByteArray &packet : Packets) {
        if (socket.state() != QAbstractSocket::ConnectedState) break;
        socket.write(packet);
        if (PauseMs) QTest::qWait(PauseMs);
    }
    (void)QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, LimitMs);
    return received + socket.readAll();
}

// curl with the arguments (headers included in the output, -i); its output, empty when it did not end in
// LimitMs.
inline QByteArray Curl(const QStringList &Arguments, int LimitMs = 20000)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i")} + Arguments);
    if (!QTest::qWaitFor([&] { return curl.state() == QProcess::NotRunning; }, LimitMs)) {
        curl.kill();
        curl.waitForFinished();
        return {};
    }
    return curl.readAllStandardOutput();
}
