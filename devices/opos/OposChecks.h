#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class TOposControl;

// The checks every device object makes while opening its device. Each shows its message in an error box and
// returns whether the step succeeded.

// The logical device names the device file lists for the class; none without the class or the file.
QStringList ListOposDeviceNames(const QString &DeviceClass);
// Passes for release 1.9 or later (Version as major * 1,000,000 + minor * 1,000 + build).
bool CheckOposVersion(const QString &DeviceName, int Version);
bool CheckOposOpenResult(const QString &DeviceName, int ResultCode);
// The same with the system's words on the failure (Reason) shown under the message.
bool CheckOposOpenResult(const QString &DeviceName, int ResultCode, const QString &Reason);
bool CheckOposClaimResult(const QString &DeviceName, int ResultCode);
bool CheckOposEnabled(const QString &DeviceName, bool Enabled);
void ShowOposCreateError(const QString &DeviceName, const std::exception &Error);

// A device object's device class, its name in messages and how long it waits for its claim.
struct TOposDevice
{
    const char *DeviceClass;
    const char *DeviceName;
    int ClaimTimeMs;
};

namespace OposDevices {
constexpr TOposDevice BarcodeScanner{"Scanner", "Barcode Scanner", 1000};
constexpr TOposDevice MSR{"MSR", "MSR", 3000};
constexpr TOposDevice Pole{"LineDisplay", "Pole", 1000};
constexpr TOposDevice CashDrawer{"CashDrawer", "Cash Drawer", 1000};
constexpr TOposDevice POSPrinter{"POSPrinter", "Printer", 1000};
constexpr TOposDevice FiscalPrinter{"FiscalPrinter", "Printer", 1000};
} // namespace OposDevices

// The opening sequence: create the control (Create makes one of the device's class), check its version, open
// it under LDN, claim it and enable it, reading DeviceEnabled back. The first step that fails shows its
// message once, closes what was opened and gives no control.
template <class Control>
std::unique_ptr<Control> OpenOposDevice(const TOposDevice &Device, const QString &LDN);
// The first half of the sequence alone (create, check the version, open under LDN), for a device that is
// claimed for each use.
template <class Control>
std::unique_ptr<Control> CreateOposDevice(const TOposDevice &Device, const QString &LDN);
// The second half: claim the open control and enable it; a failure shows its message once and gives false.
bool ClaimOposDevice(TOposControl &Control, const TOposDevice &Device);

// DeviceEnabled off, release the claim, close the control.
void CloseOposDevice(TOposControl &Control);
