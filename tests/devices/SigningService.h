#pragma once
#include "devices/fiscal/PrinterFijiSDC.h"
#include "tests/devices/CardTestSupport.h"
#include "tests/support/NetServers.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The local invoice-signing service (tests/fixtures/net/sdc_server.py) for a test on a database: while it
// lives, the secure posts trust the test authority, the application-data folder is one of its own, and the
// data folder holds the client certificate the service demands.
class SigningService
{
public:
    SigningService(const QString &InstallationFile, const QString &DataFolder)
    {
        UseTestNetwork(InstallationFile);
        m_savedAppData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", AppData.path().toUtf8());
        EXPECT_TRUE(QFile::copy(certs.File(QStringLiteral("clientbundle.pem")),
                                DataFolder + QStringLiteral("cert.pem")));
    }
    ~SigningService()
    {
        if (m_savedAppData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedAppData);
        EndTestNetwork();
    }
    SigningService(const SigningService &) = delete;
    SigningService &operator=(const SigningService &) = delete;

    // The service on 127.0.0.1 with the access code Pac, answering with Answer when one is given; Driver is
    // pointed at it.
    std::unique_ptr<NetServer> Start(TPrinterFijiSDC &Driver, const QByteArray &Answer = QByteArray(),
                                     const QStringList &More = {})
    {
        QStringList arguments{certs.File(QStringLiteral("server.pem")),
                              certs.File(QStringLiteral("server.key")),
                              QStringLiteral("--require-client"),
                              certs.File(QStringLiteral("ca.pem")),
                              QStringLiteral("--pac"),
                              Pac};
        if (!Answer.isNull()) {
            const QString file = m_answers.filePath(QStringLiteral("answer"));
            QFile out(file);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Answer);
            arguments << QStringLiteral("--answer") << file;
        }
        auto service = std::make_unique<NetServer>(QStringLiteral("sdc_server.py"), arguments + More);
        Driver.ServerURL = QStringLiteral("https://127.0.0.1:%1").arg(service->Port());
        return service;
    }

    const QString Pac = QStringLiteral("PAC-7x9");
    const TestCertificates &certs = TestCertificates::Get();
    QTemporaryDir AppData;

private:
    QTemporaryDir m_answers;
    QByteArray m_savedAppData;
};
