#pragma once
#include "tests/devices/DeviceTestBase.h"
#include "tests/support/NetServers.h"
#include <QMap>
#include <QString>
#include <QTemporaryDir>

// The secure posts against the local test servers: the installation file trusts the test authority with short
// time limits, the companion library is registered and the computer counts as connected; EndTestNetwork
// undoes the last two.
void UseTestNetwork(const QString &File);
void EndTestNetwork();

// A card payment's test: a program folder with the build's installation settings, whose card-data key file
// lies in a folder of the test's own, settings at their defaults, and CardTrans cleared before and after.
class CardTest : public DeviceTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    QString InstallationFile() const { return programDir.filePath(QStringLiteral("installation.ini")); }
    // Points the installation at another key file of the key folder.
    void UseKeyFile(const QString &Name);

    QTemporaryDir keyDir;
};
