/*
 * Brings device controls from creation to use and turns each failed step into a message for the
 * user. CreateOposDevice builds a control, checks its version and opens it; OpenOposDevice goes on
 * to claim and enable it. A step that fails shows its own message, after which the control is
 * closed and the caller gets a null pointer. Callers therefore need only test the pointer and need
 * not report the error again.
 */
#include "devices/opos/OposChecks.h"
#include "data/services/Prompt.h"
#include "devices/opos/OposCashDrawer.h"
#include "devices/opos/OposControl.h"
#include "devices/opos/OposDeviceFile.h"
#include "devices/opos/OposFiscalPrinter.h"
#include "devices/opos/OposLineDisplay.h"
#include "devices/opos/OposPOSPrinter.h"
#include "devices/opos/OposResults.h"
#include "foundation/system/Errors.h"
#include <type_traits>

namespace {

void ShowOposError(const QString &Text, const QString &Reason = QString())
{
    ShowError(AppError(Text, 0, Reason));
}

// The message of a code that has none of its own.
QString ReturnedError(const QString &DeviceName, int ResultCode, const char *Command)
{
    return DeviceName + QStringLiteral(" returned an error with code ") + QString::number(ResultCode) +
           QStringLiteral(" after calling ") + QLatin1String(Command) + QStringLiteral(" command.");
}

// The version is checked before Open, so a control that is too old is refused without being
// opened.
bool Opened(TOposControl &Control, const TOposDevice &Device, const QString &LDN)
{
    const QString name = QString::fromLatin1(Device.DeviceName);
    if (!CheckOposVersion(name, Control.ControlObjectVersion())) return false;
    const int result = Control.Open(LDN);
    return CheckOposOpenResult(name, result, Control.ErrorText());
}

bool Claimed(TOposControl &Control, const TOposDevice &Device)
{
    const QString name = QString::fromLatin1(Device.DeviceName);
    // Enabling needs a successful claim, which the short circuit ensures. The comma expression
    // then reads DeviceEnabled back, because the state after the call decides, not the attempt to
    // set it.
    return CheckOposClaimResult(name, Control.ClaimDevice(Device.ClaimTimeMs)) &&
           (Control.SetDeviceEnabled(true), CheckOposEnabled(name, Control.DeviceEnabled()));
}

} // namespace

// A device file that cannot be read is reported here and gives an empty list, the same result as a
// class without devices.
QStringList ListOposDeviceNames(const QString &DeviceClass)
{
    try {
        return TOposDeviceFile().DeviceNames(DeviceClass);
    } catch (const AppError &e) {
        ShowError(e);
        return {};
    }
}

bool CheckOposVersion(const QString &DeviceName, int Version)
{
    // The version number holds major, minor and build as 1, 3 and 3 digits. 1014001 gives 1 * 1000
    // + 14 = 1014 and passes; 1008003 gives 1008 and is refused, so 1.9 is the lowest version
    // accepted.
    if (Version / 1000000 * 1000 + Version / 1000 % 1000 > 1008) return true;
    ShowOposError(QStringLiteral("You are using very old version of OPOS Common Control Objects for ") +
                  DeviceName + QStringLiteral("\nDownload and install the latest version of OPOS CCO."));
    return false;
}

bool CheckOposOpenResult(const QString &DeviceName, int ResultCode)
{
    return CheckOposOpenResult(DeviceName, ResultCode, QString());
}

bool CheckOposOpenResult(const QString &DeviceName, int ResultCode, const QString &Reason)
{
    QString text;
    switch (ResultCode) {
    case Opos::Success:
        return true;
    case Opos::NoService:
        text = QStringLiteral(
                   "Could not establish a connection to the corresponding OPOS Service Object.\nInstall "
                   "native OPOS drivers provided by manufacturer of ") +
               DeviceName;
        break;
    case Opos::Illegal:
        text = DeviceName + QStringLiteral(" is already open.") +
               QStringLiteral("\nTry to close all applications using this device.");
        break;
    case Opos::NoHardware:
        text = DeviceName + QStringLiteral(" is not connected to the system or is not powered on.");
        break;
    case Opos::Offline:
        text = DeviceName + QStringLiteral(" is off-line.");
        break;
    case Opos::NoExist:
        text = QStringLiteral("Specified Logical Device Name (LDN) not found for ") + DeviceName +
               QStringLiteral(
                   "\nSpecify valid LDN for device or create new LDN using OPOS setup utility supplied "
                   "by manufacturer of this device.");
        break;
    default:
        text = ReturnedError(DeviceName, ResultCode, "Open");
    }
    // Reason carries the control's own error text, kept apart from the message built here; the
    // overload without it passes an empty one.
    ShowOposError(text, Reason);
    return false;
}

bool CheckOposClaimResult(const QString &DeviceName, int ResultCode)
{
    QString text;
    switch (ResultCode) {
    case Opos::Success:
        return true;
    case Opos::Claimed:
        text = DeviceName + QStringLiteral(" is already exclusively used by another program.");
        break;
    case Opos::Illegal:
        text = DeviceName + QStringLiteral(" cannot be claimed for exclusive access");
        break;
    case Opos::Timeout:
        text = DeviceName + QStringLiteral(" is already exclusively used by another program.") +
               QStringLiteral("\nThis program did not release the device after specified timeout.");
        break;
    default:
        text = ReturnedError(DeviceName, ResultCode, "Claim");
    }
    // This advice follows each claim failure, including codes that have no text of their own.
    ShowOposError(text + QStringLiteral("\nTry to close all programs using this device.") +
                  QStringLiteral("\nOr restart computer if you still see this error message."));
    return false;
}

bool CheckOposEnabled(const QString &DeviceName, bool Enabled)
{
    if (!Enabled) ShowOposError(DeviceName + QStringLiteral(" cannot be enabled."));
    return Enabled;
}

void ShowOposCreateError(const QString &DeviceName, const std::exception &Error)
{
    // An AppError gives its full text; for other exceptions only what() is available, read in the
    // local 8-bit encoding.
    const AppError *appError = dynamic_cast<const AppError *>(&Error);
    const QString message = appError ? appError->fullText() : QString::fromLocal8Bit(Error.what());
    ShowOposError(
        QStringLiteral("The following error occurred during creation of ") + DeviceName +
        QStringLiteral(":") + QStringLiteral("\nError: ") + message +
        QStringLiteral("\nDownload and install the latest version of OPOS Common Control Objects (CCO)."));
}

template <class Control>
std::unique_ptr<Control> CreateOposDevice(const TOposDevice &Device, const QString &LDN)
{
    std::unique_ptr<Control> control;
    try {
        // Controls with a default constructor name their device class themselves, as
        // TOposCashDrawer does; the others are given the class from the device's entry. The choice
        // must be made at compile time, since the branch that does not fit the type would not
        // compile.
        if constexpr (std::is_default_constructible_v<Control>)
            control = std::make_unique<Control>();
        else
            control = std::make_unique<Control>(QString::fromLatin1(Device.DeviceClass));
    } catch (const std::exception &e) {
        ShowOposCreateError(QString::fromLatin1(Device.DeviceName), e);
        return nullptr;
    }
    if (Opened(*control, Device, LDN)) return control;
    // This is also reached when the version check failed, so CloseOposDevice must cope with a
    // control that was never opened.
    CloseOposDevice(*control);
    return nullptr;
}

template <class Control>
std::unique_ptr<Control> OpenOposDevice(const TOposDevice &Device, const QString &LDN)
{
    std::unique_ptr<Control> control = CreateOposDevice<Control>(Device, LDN);
    // A null control is passed straight on, as its error has already been shown. A control that
    // opened but could not be claimed or enabled is closed before it is freed.
    if (!control || Claimed(*control, Device)) return control;
    CloseOposDevice(*control);
    return nullptr;
}

// Unlike OpenOposDevice, a failure leaves the control open; closing it is up to the caller, who
// owns it.
bool ClaimOposDevice(TOposControl &Control, const TOposDevice &Device)
{
    return Claimed(Control, Device);
}

// The template bodies are in this source file, so a control type used elsewhere needs its
// instantiation here or the program does not link.
template std::unique_ptr<TOposControl> OpenOposDevice(const TOposDevice &, const QString &);
template std::unique_ptr<TOposScanner> OpenOposDevice(const TOposDevice &, const QString &);
template std::unique_ptr<TOposMSR> OpenOposDevice(const TOposDevice &, const QString &);
template std::unique_ptr<TOposPOSPrinter> OpenOposDevice(const TOposDevice &, const QString &);
template std::unique_ptr<TOposFiscalPrinter> OpenOposDevice(const TOposDevice &, const QString &);
template std::unique_ptr<TOposCashDrawer> OpenOposDevice(const TOposDevice &, const QString &);
// The line display is instantiated for creation only, which opens it without claiming;
// ClaimOposDevice can do that as a separate step.
template std::unique_ptr<TOposLineDisplay> CreateOposDevice(const TOposDevice &, const QString &);

// Undoes the opening steps in reverse: disable, release the claim, close. Results are ignored, so
// a step that fails does not keep the later ones from running.
void CloseOposDevice(TOposControl &Control)
{
    Control.SetDeviceEnabled(false);
    Control.ReleaseDevice();
    Control.Close();
}
