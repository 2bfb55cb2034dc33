#pragma once
#include "tests/devices/DeviceTestBase.h"
#include "tests/devices/FakeSerialDevice.h"

// A device test with one serial line whose far end records what the program sends.
class SerialLineTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_TRUE(line.Started()) << "socat did not start";
        ASSERT_TRUE(far.IsOpen());
    }
    QTemporaryDir lines;
    SerialPair line{lines.path(), QStringLiteral("device")};
    FakeSerialDevice far{line.FarEnd, QByteArray()};
};
