/*
 * Puts the shared state of card payment tests in place and takes it away again: installation
 * values, the connection answer, Prefs and the global CardTrans. TearDown drops the card processor
 * and the connection answer as well, so a test that set them leaves nothing to the next.
 */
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

void CardTest::SetUp()
{
    DeviceTest::SetUp();
    // The owner's write permission comes first because UseKeyFile writes into this same file.
    QFile::setPermissions(InstallationFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    UseKeyFile(QStringLiteral("carddata.key"));
    Prefs = std::make_unique<TPrefs>();
    ClearCardTransData();
}

void CardTest::TearDown()
{
    FreeCardProcessor();
    ClearCardTransData();
    // Amount and OrderId are reset by hand so no sum or order number reaches the next test.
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
