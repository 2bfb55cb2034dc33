/*
 * Owns the one scanner and the one card reader and hands them out as references to their
 * interfaces.
 */
#include "devices/opos/ScanDeviceServices.h"
#include "data/services/Services.h"
#include "devices/opos/POSMSR.h"
#include "devices/opos/POSScanner.h"

namespace {

class TScanDevices : public TScanDeviceServices
{
public:
    TBarcodeScannerDevice &BarcodeScanner() override { return m_scanner; }
    TCardReaderDevice &CardReader() override { return m_reader; }
    void CloseScanDevices() override
    {
        // Only the controls go: the names and handlers stay for the next EnableDevice.
        m_scanner.CloseDevice();
        m_reader.CloseDevice();
    }
    QStringList ListOposDeviceNames(const QString &DeviceClass) override
    {
        // Without the :: this method would call itself.
        return ::ListOposDeviceNames(DeviceClass);
    }

private:
    TPOSScanner m_scanner;
    TPOSMSR m_reader;
};

} // namespace

void RegisterScanDeviceServices()
{
    static TScanDevices devices;
    Services::Register<TScanDeviceServices>(&devices);
}
