#pragma once
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include <QList>
#include <QStringList>

// The scanner as a test drives it: the handlers pushed by the dialogs on top, scans given to the newest.
struct FakeScanner : TBarcodeScannerDevice
{
    void SetLDN(const QString &) override {}
    void SetDataHandler(DataHandler Handler) override { Page = std::move(Handler); }
    void EnableDevice() override { Enabled = true; }
    void DisableDevice() override { Enabled = false; }
    bool IsReceiving() const override { return Enabled; }
    void PushHandler(DataHandler Handler) override { Handlers.append(std::move(Handler)); }
    void PopHandler() override { Handlers.removeLast(); }
    QList<DataHandler> Handlers;
    DataHandler Page; // the handler of the page below the dialogs
    bool Enabled = false;
};

struct FakeScanDevices : TScanDeviceServices
{
    FakeScanDevices() { Services::Register<TScanDeviceServices>(this); }
    ~FakeScanDevices() override { Services::Register<TScanDeviceServices>(nullptr); }
    TBarcodeScannerDevice &BarcodeScanner() override { return Scanner; }
    TCardReaderDevice &CardReader() override { throw AppError(QStringLiteral("no card reader")); }
    void CloseScanDevices() override {}
    QStringList ListOposDeviceNames(const QString &) override { return {}; }
    FakeScanner Scanner;
};
