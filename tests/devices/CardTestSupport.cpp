#include "tests/devices/CardTestSupport.h"
#include "data/Prefs.h"
#include "data/services/CompanionLib.h"
#include "data/services/Services.h"
#include "devices/CompanionLib.h"
#include "devices/payment/CardProcessing.h"
#include "devices/payment/CardTransData.h"
#include "foundation/system/FileHelpers.h"
#include "tests/support/NetServers.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QRegularExpression>

void UseTestNetwork(const QString &File)
{
    SetInstallationValues(
        File, {{QStringLiteral("TlsCaFile"), TestCertificates::Get().File(QStringLiteral("ca.pem"))},
               {QStringLiteral("NetConnectTimeout"), QStringLiteral("5")},
               {QStringLiteral("NetRequestTimeout"), QStringLiteral("10")}});
    RegisterCompanionLib();
    SetInternetConnectedAnswer(true);
}

void EndTestNetwork()
{
    SetInternetConnectedAnswer(std::nullopt);
    Services::Register<TCompanionLib>(nullptr);
}

void SetInstallationValues(const QString &File, const QMap<QString, QString> &Values)
{
    QString text = QString::fromUtf8(ReadTestFile(File));
    for (auto it = Values.begin(); it != Values.end(); ++it) {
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

void CardTest::SetUp()
{
    DeviceTest::SetUp();
    QFile::setPermissions(InstallationFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    UseKeyFile(QStringLiteral("carddata.key"));
    Prefs = std::make_unique<TPrefs>();
    ClearCardTransData();
}

void CardTest::TearDown()
{
    FreeCardProcessor();
    ClearCardTransData();
    CardTrans.Amount = Money();
    CardTrans.OrderId = 0;
    SetInternetConnectedAnswer(std::nullopt);
    Prefs.reset();
    DeviceTest::TearDown();
}

void CardTest::UseKeyFile(const QString &Name)
{
    SetInstallationValues(InstallationFile(), {{QStringLiteral("CardDataKeyFile"), keyDir.filePath(Name)}});
}
