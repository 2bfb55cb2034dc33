#pragma once
#include "devices/opos/OposServiceObject.h"
#include "tests/dbsupport/TestPrompt.h"
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The bytes of the codes, as a device sends or takes them.
inline QByteArray Bytes(std::initializer_list<int> Codes)
{
    QByteArray bytes;
    for (int code : Codes)
        bytes.append(char(code));
    return bytes;
}

// A device of the backend "fake" (device file value "fake,<name>"), scripted by the test: what its steps
// answer, and readings fed as the device would send them. It counts the steps it was asked for.
struct FakeOposDevice
{
    explicit FakeOposDevice(const QString &Name);
    ~FakeOposDevice();
    void Send(const QByteArray &Reading);
    void SendError(int ResultCode, int ResultCodeExtended);

    int OpenResult = 0;
    int ClaimResult = 0;
    bool CanEnable = true;
    int Opens = 0, Closes = 0;
    bool Enabled = false;
    // What an output device was sent, and what its next sends answer.
    QByteArray Printed;
    int OutputResult = 0;
    // A cash drawer: how long it stands open after each OpenDrawer call, and until when it is open.
    int DrawerOpenMs = 0;
    QDeadlineTimer OpenUntil;
    TOposServiceObject *Service = nullptr; // while open

    static FakeOposDevice *Find(const QString &Name);

private:
    QString m_name;
};

// Offers the devices of FakeOposDevice as the backend "fake" (Use), or takes the backend away again.
void UseFakeOposBackend(bool Use);

// A serial line between the program and a test: socat's pseudo-terminal pair, linked as Port (what the device
// file names) and FarEnd (where the test writes as the device would) in a temporary folder.
class SerialPair
{
public:
    explicit SerialPair(const QString &Folder, const QString &Name);
    ~SerialPair();
    bool Started() const { return m_started; }
    QString Port, FarEnd;
    // Writes the bytes into the far end, as one write.
    void Write(const QByteArray &Bytes);

private:
    QProcess m_socat;
    bool m_started = false;
};

// A program folder of its own with the device file Lines, the fake backend, and a prompt that records the
// error boxes.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void WriteDeviceFile(const QByteArray &Lines);
    // Runs the event loop until Done holds or a few seconds passed.
    static bool WaitFor(const std::function<bool()> &Done);

    QTemporaryDir programDir;
    TestPrompt prompt;

private:
    QString m_savedAppFolder;
};
