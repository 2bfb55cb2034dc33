#pragma once
#include "data/services/DeviceServices.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TOposServiceObject;
class TOposDeviceFile;

// Our device layer in place of the OPOS control objects: one control per device, with the steps every device
// object takes (Open, ClaimDevice, DeviceEnabled, DataEventEnabled, ReleaseDevice, Close) and the OPOS result
// codes. A control of a class that reads (scanner, card reader) queues each reading and raises DataEvent for
// one reading at a time while DataEventEnabled is on; the event turns DataEventEnabled off, so the owner
// re-arms it to get the next. Events come from the event loop, never from inside a call on the control.
class TOposControl : public QObject
{
    Q_OBJECT
public:
    // Reads the device file; a file that cannot be read throws EFileError (the create step fails).
    explicit TOposControl(const QString &DeviceClass);
    ~TOposControl() override;

    const QString &DeviceClass() const { return m_deviceClass; }
    int ControlObjectVersion() const;
    // Opos::NoExist for a name the device file does not list for the class, Opos::NoService for a backend
    // this program does not have, Opos::Illegal when open already; otherwise the backend's result.
    int Open(const QString &DeviceName);
    int ClaimDevice(int TimeoutMs);
    // Needs a claim; read DeviceEnabled back to learn whether the device went on.
    void SetDeviceEnabled(bool Enabled);
    bool DeviceEnabled() const { return m_deviceEnabled; }
    void SetDataEventEnabled(bool Enabled);
    bool DataEventEnabled() const { return m_dataEventEnabled; }
    int ReleaseDevice();
    // Disables, releases and closes what is still open.
    int Close();
    // The device's own words on the last step that failed (the system's reason); empty when it gave none.
    const QString &ErrorText() const { return m_errorText; }

Q_SIGNALS:
    void DataEvent(int Status);
    void ErrorEvent(int ResultCode, int ResultCodeExtended, int ErrorLocus);

protected:
    // Fills the class's data properties from a reading just before its DataEvent.
    virtual void SetDataProperties(const QByteArray &Data);
    // Runs an operation of an output class on the backend; needs the device enabled. A failure keeps the
    // device's words for ErrorText.
    int Run(const std::function<int(TOposServiceObject &Service)> &Operation);
    // Writes to the device of an output class.
    int Output(const QByteArray &Data);
    // A call of an output class, as TOposServiceObject::Call sends it.
    int Call(const char *Name, const QStringList &Arguments = {});
    // The backend while the control is open; none otherwise.
    TOposServiceObject *Service() const { return m_service.get(); }

private:
    struct Reading
    {
        QByteArray Data;
        int ResultCode = 0; // an error event when not 0
        int ResultCodeExtended = 0;
    };
    void Queue(Reading reading);
    void ScheduleDelivery();
    void Deliver();

    QString m_deviceClass;
    std::unique_ptr<TOposDeviceFile> m_deviceFile;
    std::unique_ptr<TOposServiceObject> m_service;
    QString m_errorText;
    bool m_claimed = false;
    bool m_deviceEnabled = false;
    bool m_dataEventEnabled = false;
    bool m_deliveryScheduled = false;
    QList<Reading> m_readings;
};

// The scanner: ScanDataLabel is the label text of the reading while DecodeData is on.
class TOposScanner : public TOposControl
{
    Q_OBJECT
public:
    TOposScanner();
    bool DecodeData = false;
    QString ScanDataLabel;

protected:
    void SetDataProperties(const QByteArray &Data) override;
};

// The magnetic stripe reader: the tracks of a swipe (without their sentinels) while DecodeData is on, and the
// card's fields parsed from them while ParseDecodeData is on as well.
class TOposMSR : public TOposControl
{
    Q_OBJECT
public:
    TOposMSR();
    bool DecodeData = false;
    bool ParseDecodeData = false;
    TMSRData Card;

protected:
    void SetDataProperties(const QByteArray &Data) override;
};
