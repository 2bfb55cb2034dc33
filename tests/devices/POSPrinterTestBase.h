#pragma once
#include "data/DM.h"
#include "devices/printing/POSPrinter.h"
#include "tests/devices/DeviceTestBase.h"
#include <QDir>
#include <QTemporaryDir>

// A bill printer with a data folder of its own (with a blank in its name) and the device test's prompt.
class POSPrinterTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        dataFolder = work.path() + QStringLiteral("/data folder/");
        ASSERT_TRUE(QDir().mkpath(dataFolder));
        dm.DataFolder = dataFolder;
        frmDM = &dm;
        printer.Font = QFont(QStringLiteral("DejaVu Sans Mono"), 10);
    }
    void TearDown() override
    {
        frmDM = nullptr;
        DeviceTest::TearDown();
    }
    QStringList Errors() const { return prompt.ErrorTexts(); }

    QTemporaryDir work;
    QString dataFolder;
    TfrmDM dm;
    TPOSPrinter printer;
};
