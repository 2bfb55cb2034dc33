#include "devices/opos/OposControl.h"
#include "devices/opos/OposDeviceFile.h"
#include "devices/opos/OposResults.h"
#include "devices/opos/OposServiceObject.h"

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
    QString backendName, port;
    if (!m_deviceFile->Find(m_deviceClass, DeviceName, backendName, port)) return Opos::NoExist;
    const TOposBackend backend = FindOposBackend(backendName);
    if (!backend) return Opos::NoService;
    std::unique_ptr<TOposServiceObject> service = backend(m_deviceClass, port);
    if (!service) return Opos::NoService;
    const int result = service->Open();
    if (result != Opos::Success) return result;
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
    m_deviceEnabled = m_service->SetEnabled(Enabled);
    // Readings not yet delivered belong to whoever enabled the device before.
    if (!m_deviceEnabled) m_readings.clear();
}

void TOposControl::SetDataEventEnabled(bool Enabled)
{
    m_dataEventEnabled = Enabled;
    ScheduleDelivery();
}

int TOposControl::ReleaseDevice()
{
    if (!m_service) return Opos::Closed;
    if (!m_claimed) return Opos::Illegal;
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

int TOposControl::Output(const QByteArray &Data)
{
    if (!m_service) return Opos::Closed;
    if (!m_deviceEnabled) return Opos::Disabled;
    return m_service->Output(Data);
}

int TOposControl::Call(const char *Name, const QStringList &Arguments)
{
    QByteArray line = Name;
    for (QString argument : Arguments) {
        for (QChar &c : argument)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        line += '\t' + argument.toUtf8();
    }
    return Output(line + '\n');
}

void TOposControl::Queue(Reading reading)
{
    if (!m_deviceEnabled) return;
    m_readings.append(std::move(reading));
    ScheduleDelivery();
}

void TOposControl::ScheduleDelivery()
{
    if (m_deliveryScheduled || !m_dataEventEnabled || m_readings.isEmpty()) return;
    m_deliveryScheduled = true;
    QMetaObject::invokeMethod(this, &TOposControl::Deliver, Qt::QueuedConnection);
}

void TOposControl::Deliver()
{
    m_deliveryScheduled = false;
    if (!m_dataEventEnabled || !m_deviceEnabled || m_readings.isEmpty()) return;
    const Reading reading = m_readings.takeFirst();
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
    Card = DecodeData ? ParseSwipe(Data, ParseDecodeData) : TMSRData{};
}

namespace {

// "SURNAME/FIRST M.TITLE"
void ParseName(const QString &Name, TMSRData &Card)
{
    const qsizetype slash = Name.indexOf(QLatin1Char('/'));
    Card.Surname = Name.left(slash).trimmed();
    if (slash < 0) return;
    QString given = Name.mid(slash + 1);
    const qsizetype dot = given.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        Card.Title = given.mid(dot + 1).trimmed();
        given.truncate(dot);
    }
    const QStringList words = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty()) Card.FirstName = words[0];
    if (words.size() > 1) Card.MiddleInitial = words[1].left(1);
}

// "YYMM" then the three-digit service code, as both tracks end.
void ParseExpiry(const QString &Text, TMSRData &Card)
{
    Card.ExpirationDate = Text.left(4);
    Card.ServiceCode = Text.mid(4, 3);
}

} // namespace

TMSRData ParseSwipe(const QByteArray &Data, bool Parse)
{
    const QString text = QString::fromLatin1(Data);
    TMSRData card;
    bool track2Seen = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar start = text[i];
        QString *track = nullptr;
        if (start == QLatin1Char('%'))
            track = &card.Track1Data;
        else if (start == QLatin1Char(';') && !track2Seen)
            track = &card.Track2Data, track2Seen = true;
        else if (start == QLatin1Char(';') || start == QLatin1Char('+'))
            track = &card.Track3Data;
        if (!track) {
            ++i;
            continue;
        }
        qsizetype end = text.indexOf(QLatin1Char('?'), i + 1);
        if (end < 0) end = text.size();
        *track = text.mid(i + 1, end - i - 1);
        i = end + 1;
    }
    if (!Parse) return card;
    const QStringList track1 = card.Track1Data.split(QLatin1Char('^'));
    if (track1.size() >= 3 && card.Track1Data.startsWith(QLatin1Char('B'))) {
        card.AccountNumber = track1[0].mid(1);
        ParseName(track1[1], card);
        ParseExpiry(track1[2], card);
    } else if (const qsizetype equals = card.Track2Data.indexOf(QLatin1Char('=')); equals >= 0) {
        card.AccountNumber = card.Track2Data.left(equals);
        ParseExpiry(card.Track2Data.mid(equals + 1), card);
    }
    return card;
}
