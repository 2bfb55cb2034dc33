#pragma once
#include "data/Prefs.h"
#include "reports/engine/SendMail.h"
#include "tests/support/NetServers.h"
#include <QJsonArray>
#include <QTemporaryDir>

// The program's notification mail to a local SMTP server with STARTTLS and a login: the installation trusts
// the test authority, and the settings name the sender, the login, the owner's address and the server.
struct NotificationMail
{
    static constexpr const char *User = "clerk";
    static constexpr const char *Password = "m4il-Secret";

    // The installation in ProgramDir and the settings; registers the mail of reports.
    void Configure(const QTemporaryDir &ProgramDir) const
    {
        SetInstallationValues(ProgramDir.filePath(QStringLiteral("installation.ini")),
                              {{QStringLiteral("TlsCaFile"), certs.File(QStringLiteral("ca.pem"))},
                               {QStringLiteral("NetConnectTimeout"), QStringLiteral("5")},
                               {QStringLiteral("NetRequestTimeout"), QStringLiteral("20")}});
        RegisterReportMail();
        Prefs->EmailFromAddress = QStringLiteral("desk@seaview.example");
        Prefs->EmailDoAuth = true;
        Prefs->EmailUserName = QLatin1String(User);
        Prefs->EmailPassword = QLatin1String(Password);
        Prefs->NotifEmail = QStringLiteral("owner@seaview.example");
    }
    // The arguments of the server script "smtps_server.py".
    QStringList ServerArguments() const
    {
        return {certs.File(QStringLiteral("server.pem")), certs.File(QStringLiteral("server.key")),
                QLatin1String(User), QLatin1String(Password), QStringLiteral("--starttls")};
    }
    // The settings name the server.
    static void Use(const NetServer &Server)
    {
        Prefs->SMTPServer = QStringLiteral("127.0.0.1:%1").arg(Server.Port());
    }
    static QString Subject(const QJsonObject &Mail)
    {
        for (const QJsonValue &h : Mail[QLatin1String("headers")].toArray())
            if (h[0].toString().compare(QLatin1String("Subject"), Qt::CaseInsensitive) == 0)
                return h[1].toString();
        return QString();
    }

    const TestCertificates &certs = TestCertificates::Get();
};
