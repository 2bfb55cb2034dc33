/*
 * Replaces hardware in the device tests with scripted OPOS devices in memory and with a
 * pseudo-terminal pair from socat. A FakeOposDevice enters itself in a map by name, and the
 * backend "fake" looks it up there when a service object is requested. The service object keeps a
 * reference to its device, so the device has to outlive it; the device points back while open,
 * which is how Send and SendError reach the program's handlers. DeviceTest moves the global
 * AppFolder to a temporary folder for each test and restores it afterwards.
 */
#include "tests/devices/DeviceTestBase.h"
#include "foundation/system/AppFolder.h"
#include "tests/support/TestSupport.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// The map does not own the devices; their constructor and destructor enter and remove them.
QHash<QString, FakeOposDevice *> &FakeDevices()
{
    static QHash<QString, FakeOposDevice *> devices;
    return devices;
}

class FakeServiceObject : public TOposServiceObject
{
public:
    explicit FakeServiceObject(FakeOposDevice &Device) : m_device(Device) {}
    ~FakeServiceObject() override
    {
        // Another service object may have opened the device since, and its pointer must stay.
        if (m_device.Service == this) m_device.Service = nullptr;
    }
    int Open() override
    {
        ++m_device.Opens;
        // A refused open still counts in Opens but leaves Service unset, so readings go nowhere.
        if (m_device.OpenResult == 0) m_device.Service = this;
        return m_device.OpenResult;
    }
    int Claim(int) override { return m_device.ClaimResult; }
    void Release() override {}
    // Stores and returns the same value: with CanEnable false, a request to enable gives false and
    // the device stays disabled.
    bool SetEnabled(bool Enabled) override { return m_device.Enabled = Enabled && m_device.CanEnable; }
    int Output(const QByteArray &Data) override
    {
        if (m_device.OutputResult == 0) m_device.Printed += Data;
        // The drawer command also lands in Printed. Until the first one, OpenUntil is a default
        // timer, which counts as expired, so the drawer reads as closed.
        if (m_device.OutputResult == 0 && Data.startsWith("OpenDrawer\n"))
            m_device.OpenUntil = QDeadlineTimer(m_device.DrawerOpenMs);
        return m_device.OutputResult;
    }
    bool DrawerOpened() override { return !m_device.OpenUntil.hasExpired(); }
    void Close() override
    {
        ++m_device.Closes;
        m_device.Enabled = false;
        m_device.Service = nullptr;
    }

private:
    FakeOposDevice &m_device;
};

} // namespace

FakeOposDevice::FakeOposDevice(const QString &Name) : m_name(Name)
{
    // A second device of the same name would replace the first, so names must differ among living
    // devices.
    FakeDevices().insert(Name, this);
}

FakeOposDevice::~FakeOposDevice()
{
    FakeDevices().remove(m_name);
}

FakeOposDevice *FakeOposDevice::Find(const QString &Name)
{
    return FakeDevices().value(Name);
}

// A reading sent while the device is closed, disabled or without a handler is dropped, not kept
// for later.
void FakeOposDevice::Send(const QByteArray &Reading)
{
    if (Service && Enabled && Service->Input) Service->Input(Reading);
}

void FakeOposDevice::SendError(int ResultCode, int ResultCodeExtended)
{
    if (Service && Enabled && Service->InputError) Service->InputError(ResultCode, ResultCodeExtended);
}

SerialPair::SerialPair(const QString &Folder, const QString &Name)
    : Port(Folder + QLatin1Char('/') + Name),
      FarEnd(Folder + QLatin1Char('/') + Name + QStringLiteral("-far"))
{
    // Raw mode without echo passes the bytes unchanged and does not send them back to the writer.
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + Port,
                                            QStringLiteral("pty,raw,echo=0,link=") + FarEnd});
    // socat creates the links some time after its start, so both are awaited.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && !(QFileInfo::exists(Port) && QFileInfo::exists(FarEnd)))
        QThread::msleep(10);
    m_started = QFileInfo::exists(Port) && QFileInfo::exists(FarEnd);
}

SerialPair::~SerialPair()
{
    m_socat.terminate();
    m_socat.waitForFinished(3000);
}

void SerialPair::Write(const QByteArray &Bytes)
{
    QFile far(FarEnd);
    ASSERT_TRUE(far.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << far.errorString().toStdString();
    ASSERT_EQ(far.write(Bytes), Bytes.size());
}

void DeviceTest::SetUp()
{
    ASSERT_TRUE(programDir.isValid());
    // The closing slash is needed because file names are appended directly, as in WriteDeviceFile.
    m_savedAppFolder = std::exchange(AppFolder, programDir.path() + QLatin1Char('/'));
    // The installation's settings, as beside the program.
    ASSERT_TRUE(QFile::copy(ProgramDir() + QStringLiteral("/installation.ini"),
                            programDir.filePath(QStringLiteral("installation.ini"))));
    UseFakeOposBackend(true);
}

void DeviceTest::TearDown()
{
    UseFakeOposBackend(false);
    AppFolder = m_savedAppFolder;
}

void UseFakeOposBackend(bool Use)
{
    if (!Use) {
        RegisterOposBackend(QStringLiteral("fake"), {});
        return;
    }
    // Port carries the device's name. The lookup happens at each request, so a test may create
    // devices after SetUp; an unknown name gives a null service object.
    RegisterOposBackend(QStringLiteral("fake"), [](const QString &, const QString &Port) {
        FakeOposDevice *device = FakeOposDevice::Find(Port);
        return device ? std::make_unique<FakeServiceObject>(*device) : std::unique_ptr<TOposServiceObject>();
    });
}

void DeviceTest::WriteDeviceFile(const QByteArray &Lines)
{
    QFile file(AppFolder + QStringLiteral("opos.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Lines);
}

// Done is asked once more at the end, even after it held, so it must bear repeated calls without
// side effects.
bool DeviceTest::WaitFor(const std::function<bool()> &Done)
{
    const QDeadlineTimer deadline(5000);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}
