#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What stands behind a control once it is open: one backend per device, chosen by the device file. The
// control keeps the OPOS state (claimed, enabled, data events); the backend only talks to the device.
class TOposServiceObject
{
public:
    virtual ~TOposServiceObject() = default;
    // Result codes of Opos::.
    virtual int Open() = 0;
    virtual int Claim(int TimeoutMs) = 0;
    virtual void Release() = 0;
    // Switches the device's input on or off; returns whether it is on now.
    virtual bool SetEnabled(bool Enabled) = 0;
    virtual void Close() = 0;
    // Sends bytes to a device that prints or shows them; Opos::Illegal for an input-only device.
    virtual int Output(const QByteArray &Data);
    // A call of an output class as one line to Output: the call's name and its arguments separated by tabs,
    // ended by LF (a tab or line break inside an argument becomes a blank).
    int Call(const char *Name, const QStringList &Arguments = {});

    // A line display's and a cash drawer's operations. Each goes out as its call line; a backend that speaks
    // the device's own commands overrides them.
    virtual int ClearText();
    virtual int DisplayText(const QString &Data, int Attribute);
    virtual int DisplayTextAt(int Row, int Column, const QString &Data, int Attribute);
    // Command is the drawer command of the drawer's settings, for a backend that sends it as it stands.
    virtual int OpenDrawer(const QByteArray &Command);
    virtual int Beep(int Frequency, int Duration);
    // A cash drawer's switch: whether the drawer stands open now; false for a device without one.
    virtual bool DrawerOpened();

    // The device's own words on its last failed step (the system's reason); empty when it gave none.
    QString ErrorText;

    // Set by the control: one whole reading (a label, a swipe), and a failure of the input.
    std::function<void(const QByteArray &Data)> Input;
    std::function<void(int ResultCode, int ResultCodeExtended)> InputError;
};

// Makes the backend of a device of DeviceClass at Port (the device file's text after the backend's name).
using TOposBackend =
    std::function<std::unique_ptr<TOposServiceObject>(const QString &DeviceClass, const QString &Port)>;

// Backends by the name the device file uses ("serial"); a later registration of a name replaces the earlier
// one, and an empty function takes it away.
void RegisterOposBackend(const QString &Name, TOposBackend Backend);
// The backend of that name; an empty function when there is none.
TOposBackend FindOposBackend(const QString &Name);
