/*
 * Provides the device service for the pole display and the caller ID over two global objects, each
 * made on first use and kept until FreeDevices. The settings are handed over again at every start
 * or connect, so an object that already exists gets the new values. Pole calls other than
 * ConnectPole do nothing while there is no pole object.
 */
#include "devices/opos/PosDevices.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/opos/CallerIDNotif.h"
#include "devices/opos/POSCallerID.h"
#include "devices/opos/POSLineDisplay.h"
#include "devices/payment/CardProcessing.h"
#include <QTimer>

TPOSLineDisplay *PoleDisplay = nullptr;
TPOSCallerID *CallerIDMonitor = nullptr;

namespace {

class TPosDevices : public TDeviceServices
{
public:
    void FreeDevices() override
    {
        delete PoleDisplay;
        // The other methods test these pointers, so they must be null once the objects are gone; a
        // later start or connect then makes new ones.
        PoleDisplay = nullptr;
        delete CallerIDMonitor;
        CallerIDMonitor = nullptr;
        FreeCardProcessor();
    }
    void StartCallerID(const QString &ComPort, int ComSpeed, bool IsModem, const QString &InitCmd,
                       std::function<void(const TCallerIDData &)> Handler) override
    {
        if (!CallerIDMonitor) CallerIDMonitor = new TPOSCallerID;
        CallerIDMonitor->ComPort = ComPort;
        CallerIDMonitor->ComSpeed = ComSpeed;
        CallerIDMonitor->IsModem = IsModem;
        CallerIDMonitor->InitCmd = InitCmd;
        // The handler shows a modal window: it runs after the port's read has returned, so that a call
        // arriving meanwhile is read and shown in turn.
        CallerIDMonitor->SetCallerHandler([Handler = std::move(Handler)](const TCallerIDData &Data) {
            // The call's data is copied, since the reference may not outlive the report.
            // CallerIDMonitor is the timer's context, so deleting it also cancels a call still
            // waiting to be shown.
            QTimer::singleShot(0, CallerIDMonitor, [Handler, Data] { Handler(Data); });
        });
        CallerIDMonitor->StartCallerID();
    }
    void ShowCallerIDNotification(const TCallerIDData &Data) override { ::ShowCallerIDNotification(Data); }
    bool ConnectPole(const QString &ConnectionType, const QString &LDN, const QString &ComPort,
                     const QString &CommandGroup) override
    {
        if (!PoleDisplay) PoleDisplay = new TPOSLineDisplay;
        // The settings come before Connect, which copies them into the channel.
        PoleDisplay->SetConnectionType(ConnectionType);
        PoleDisplay->LDN = LDN;
        PoleDisplay->ComPort = ComPort;
        PoleDisplay->SetCommandGroup(CommandGroup);
        return PoleDisplay->Connect() && PoleDisplay->ClaimAndEnable();
    }
    void DisplayText(const QString &Text, bool Blink) override
    {
        // Blinking text is passed as attribute 1, steady text as 0.
        if (PoleDisplay) PoleDisplay->DisplayText(Text, Blink ? 1 : 0);
    }
    void DisplayTextAt(int Row, int Column, const QString &Text, bool Blink) override
    {
        if (PoleDisplay) PoleDisplay->DisplayTextAt(Row, Column, Text, Blink ? 1 : 0);
    }
    void ClearPoleText() override
    {
        if (PoleDisplay) PoleDisplay->ClearText();
    }
    void Disconnect() override
    {
        if (PoleDisplay) PoleDisplay->Disconnect();
    }
};

} // namespace

void RegisterDeviceServices()
{
    // Static, because Services is given its address, which must stay valid after this function
    // returns.
    static TPosDevices devices;
    Services::Register<TDeviceServices>(&devices);
}
