/*
 * Carries a device from its entry in the device file to events and output. Open finds the backend
 * by device class and name and keeps its service object only once that has opened. Claiming and
 * then enabling must follow in that order, because enabling is ignored without a claim and Run
 * refuses work while the device is off. Readings come in through the service object's callbacks,
 * wait in a list and leave one at a time from the event loop.
 */
#include "devices/opos/OposControl.h"
#include "devices/opos/OposDeviceFile.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/OposServiceObject.h"
#include "devices/opos/SwipeTracks.h"

TOposControl::TOposControl(const QString &DeviceClass)
    : m_deviceClass(DeviceClass), m_deviceFile(std::make_unique<TOposDeviceFile>())
{
}

TOposControl::~TOposControl()
{
    Close();
}

int TOposControl::ControlObjectVersion() const
{
    return Opos::ControlVersion;
}

int TOposControl::Open(const QString &DeviceName)
{
    if (m_service) return Opos::Illegal;
    m_errorText.clear();
    QString backendName, port;
    if (!m_deviceFile->Find(m_deviceClass, DeviceName, backendName, port)) return Opos::NoExist;
    const TOposBackend backend = FindOposBackend(backendName);
    if (!backend) return Opos::NoService;
    std::unique_ptr<TOposServiceObject> service = backend(m_deviceClass, port);
    if (!service) return Opos::NoService;
    const int result = service->Open();
    // Copied before the result is checked: on failure the local service object is destroyed on
    // return, and its words would go with it.
    m_errorText = service->ErrorText;
    if (result != Opos::Success) return result;
    // Both callbacks hold a bare pointer to this control, which owns the service object they are
    // stored in.
    service->Input = [this](const QByteArray &Data) { Queue({Data}); };
    service->InputError = [this](int ResultCode, int ResultCodeExtended) {
        Queue({QByteArray(), ResultCode, ResultCodeExtended});
    };
    m_service = std::move(service);
    return Opos::Success;
}

int TOposControl::ClaimDevice(int TimeoutMs)
{
    if (!m_service) return Opos::Closed;
    if (m_claimed) return Opos::Success;
    const int result = m_service->Claim(TimeoutMs);
    m_claimed = result == Opos::Success;
    return result;
}

void TOposControl::SetDeviceEnabled(bool Enabled)
{
    if (!m_service || !m_claimed || Enabled == m_deviceEnabled) return;
    // The backend's answer is kept rather than the request, so a device that refuses to go on
    // reads back as disabled.
    m_deviceEnabled = m_service->SetEnabled(Enabled);
    // Readings not yet delivered belong to whoever enabled the device before.
    if (!m_deviceEnabled) m_readings.clear();
}

void TOposControl::SetDataEventEnabled(bool Enabled)
{
    m_dataEventEnabled = Enabled;
    // Readings may already be waiting when events are switched on, and no later Queue call is
    // certain to come and start their delivery.
    ScheduleDelivery();
}

int TOposControl::ReleaseDevice()
{
    if (!m_service) return Opos::Closed;
    if (!m_claimed) return Opos::Illegal;
    // Must run while m_claimed is still true, since SetDeviceEnabled does nothing without a claim.
    SetDeviceEnabled(false);
    m_service->Release();
    m_claimed = false;
    return Opos::Success;
}

int TOposControl::Close()
{
    if (!m_service) return Opos::Closed;
    if (m_claimed) ReleaseDevice();
    m_service->Close();
    m_service.reset();
    m_dataEventEnabled = false;
    m_readings.clear();
    return Opos::Success;
}

void TOposControl::SetDataProperties(const QByteArray &) {}

int TOposControl::Run(const std::function<int(TOposServiceObject &Service)> &Operation)
{
    if (!m_service) return Opos::Closed;
    if (!m_deviceEnabled) return Opos::Disabled;
    // Cleared so that the text kept afterwards belongs to this operation alone. The two early
    // returns above leave the previous text standing.
    m_service->ErrorText.clear();
    const int result = Operation(*m_service);
    m_errorText = m_service->ErrorText;
    return result;
}

int TOposControl::Output(const QByteArray &Data)
{
    return Run([&](TOposServiceObject &Service) { return Service.Output(Data); });
}

int TOposControl::Call(const char *Name, const QStringList &Arguments)
{
    return Run([&](TOposServiceObject &Service) { return Service.Call(Name, Arguments); });
}

void TOposControl::Queue(Reading reading)
{
    if (!m_deviceEnabled) return;
    m_readings.append(std::move(reading));
    ScheduleDelivery();
}

void TOposControl::ScheduleDelivery()
{
    // At most one Deliver call is pending. With three readings queued, the first delivery switches
    // events off and the second is posted only when the owner switches them on again.
    if (m_deliveryScheduled || !m_dataEventEnabled || m_readings.isEmpty()) return;
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(this, &TOposControl::Deliver, Qt::QueuedConnection);
}

void TOposControl::Deliver()
{
    m_deliveryScheduled = false;
    // The device may have been disabled or closed between the posting of this call and its run, so
    // the conditions are tested again.
    if (!m_dataEventEnabled || !m_deviceEnabled || m_readings.isEmpty()) return;
    const Reading reading = m_readings.takeFirst();
    // Switched off before the event goes out; done afterwards, it would undo a receiver that
    // re-arms inside its handler.
    m_dataEventEnabled = false;
    // The receiver may close the device; nothing of this object is touched after the event.
    if (reading.ResultCode != Opos::Success) {
        Q_EMIT ErrorEvent(reading.ResultCode, reading.ResultCodeExtended, Opos::LocusInput);
        return;
    }
    SetDataProperties(reading.Data);
    Q_EMIT DataEvent(0);
}

TOposScanner::TOposScanner() : TOposControl(QStringLiteral("Scanner")) {}

void TOposScanner::SetDataProperties(const QByteArray &Data)
{
    ScanDataLabel = DecodeData ? QString::fromLatin1(Data) : QString();
}

TOposMSR::TOposMSR() : TOposControl(QStringLiteral("MSR")) {}

void TOposMSR::SetDataProperties(const QByteArray &Data)
{
    // With DecodeData off the card is reset, so the fields of an earlier swipe do not survive into
    // this event.
    Card = DecodeData ? ParseSwipe(Data, ParseDecodeData) : TMSRData{};
}
