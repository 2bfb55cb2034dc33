#pragma once
#include "data/services/DeviceServices.h"
#include "devices/opos/POSInputDevice.h"

namespace POSScannerDetail {
struct Handlers
{
    TBarcodeScannerDevice::DataHandler Data;
};
} // namespace POSScannerDetail

// The barcode scanner (BarcodeScanner): each scanned label goes to the data handler of the page or dialog
// that wants it. Without a logical device name every operation does nothing.
class TPOSScanner : public TBarcodeScannerDevice,
                    public TPOSInputDevice<TOposScanner, POSScannerDetail::Handlers>
{
public:
    TPOSScanner();
    void SetLDN(const QString &Name) override { TPOSInputDevice::SetLDN(Name); }
    void SetDataHandler(DataHandler Handler) override { m_handlers.Data = std::move(Handler); }
    void EnableDevice() override { TPOSInputDevice::EnableDevice(); }
    void DisableDevice() override { TPOSInputDevice::DisableDevice(); }
    bool IsReceiving() const override { return TPOSInputDevice::IsReceiving(); }
    void PushHandler(DataHandler Handler) override { Push({std::move(Handler)}); }
    void PopHandler() override { Pop(); }

private:
    void Opened(TOposScanner &Control) override;
};
