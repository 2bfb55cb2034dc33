#pragma once
#include "tests/support/TestSupport.h"
#include <QProcess>
#include <gtest/gtest.h>

// A second workstation: the order screen in a process of its own on the same database through the server.
class Workstation
{
public:
    Workstation(const QString &Path, const QString &ProgramFolder)
    {
        m_process.start(TestBinDir() + QStringLiteral("/order_probe"), {Path, ProgramFolder});
        m_process.waitForStarted();
    }
    ~Workstation()
    {
        m_process.write("quit\n");
        m_process.waitForFinished(10000);
    }
    void Send(const char *Command, int Arg = 0)
    {
        m_process.write(QByteArray(Command) + ' ' + QByteArray::number(Arg) + '\n');
    }
    void Send(const char *Command, const QString &Arg)
    {
        m_process.write(QByteArray(Command) + ' ' + Arg.toUtf8() + '\n');
    }
    // Waits for the answer to the command sent: its current order and the messages it has shown so far.
    std::pair<int, int> Answer()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000)) {
                ADD_FAILURE() << "no answer: " << m_process.readAllStandardError().toStdString();
                return {-1, -1};
            }
        const QList<QByteArray> parts = m_process.readLine().trimmed().split(' ');
        if (parts.size() != 3 || parts[0] != "ok") return {-1, -1};
        return {parts[1].toInt(), parts[2].toInt()};
    }

private:
    QProcess m_process;
};
