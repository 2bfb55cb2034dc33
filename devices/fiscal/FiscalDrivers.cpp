/*
 * Passes the fiscal printer settings and payments of the service interface on to the driver that
 * the bill printer currently holds. Every call looks the driver up afresh, and settings that only
 * some drivers have are offered through a dynamic_cast, so a call that does not fit the current
 * driver does nothing. No value is kept here: what is set while no driver is present is lost, so
 * the driver has to be selected before it is configured.
 */
#include "devices/fiscal/FiscalDrivers.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "devices/fiscal/PrinterSplFp.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSPrinter.h"

namespace {

class TFiscalDriverObject : public TFiscalPrinterService
{
public:
    void SelectFiscalDriver(const QString &Interface) override
    {
        if (BillPrinter) BillPrinter->SelectFiscalDriver(Interface);
    }
    void SetTrainingMode(bool on) override
    {
        if (TPOSFiscPrinter *driver = Driver()) driver->TrainingMode = on;
    }
    QString FiscalDriverName() const override
    {
        // A non-null Driver() implies a BillPrinter, so the second access needs no check of its
        // own.
        return Driver() ? BillPrinter->FiscPrinterInterface : QString();
    }
    void SetFiscalLDN(const QString &Name) override
    {
        // dynamic_cast of a null pointer gives null, so this one test covers both a missing driver
        // and one of another kind.
        if (auto *driver = dynamic_cast<TPrinterCCOFP *>(Driver())) driver->SetLDN(Name);
    }
    void SetFiscalComPort(const QString &Port) override
    {
        // The port is stored under a different member in the serial driver than in the other two,
        // hence a cast for each class; other drivers ignore it.
        TPOSFiscPrinter *driver = Driver();
        if (auto *serial = dynamic_cast<TPrinterSerialFP *>(driver)) serial->ComPort = Port;
        if (auto *server = dynamic_cast<TPrinterSplFp *>(driver)) server->Port = Port;
        if (auto *tool = dynamic_cast<TPrinterFPrintFP *>(driver)) tool->Port = Port;
    }
    void SetFiscalPasswords(const QString &AdminPassword, const QString &OperatorPassword) override
    {
        if (auto *driver = dynamic_cast<TPrinterSplFp *>(Driver())) {
            driver->AdminPassword = AdminPassword;
            driver->Password = OperatorPassword;
        }
    }
    void SetFiscalService(const QString &CertPassword, const QString &ServerURL,
                          const QString &AccessCode) override
    {
        if (auto *driver = dynamic_cast<TPrinterFijiSDC *>(Driver())) {
            driver->CertPassword = CertPassword;
            driver->ServerURL = ServerURL;
            driver->AccessCode = AccessCode;
        }
    }

    void SetFiscalServiceOrderData(const TFiscalServiceOrderData &Data) override
    {
        auto *driver = dynamic_cast<TPrinterFijiSDC *>(Driver());
        if (!driver) return;
        // All the order's fields are overwritten together, so none keeps a value from the order
        // before.
        driver->IsOriginal = Data.IsOriginal;
        driver->IsRefund = Data.IsRefund;
        driver->IsTaxFree = Data.IsTaxFree;
        driver->ReferentDocumentNumber = Data.ReferentDocumentNumber;
        driver->OrderId = Data.OrderId;
        driver->BuyerId = Data.BuyerId;
        driver->Cashier = Data.Cashier;
        driver->InvoiceNumber = Data.InvoiceNumber;
    }
    void PrintPayment(const QString &FiscalName, Money Amount, int MediaType) override
    {
        TPOSFiscPrinter *driver = Driver();
        if (!driver) return;
        driver->PrintPayment(FiscalName, Amount);
        // The media type is stored only after the driver's PrintPayment has returned; if that
        // raises, PaymentType keeps its former value.
        if (auto *service = dynamic_cast<TPrinterFijiSDC *>(driver)) service->PaymentType = MediaType;
    }

private:
    static TPOSFiscPrinter *Driver() { return BillPrinter ? BillPrinter->FiscalPrinter.get() : nullptr; }
};

} // namespace

void RegisterFiscalDrivers()
{
    // The registry holds a bare pointer, so the object is static and outlives this call.
    static TFiscalDriverObject service;
    Services::Register<TFiscalPrinterService>(&service);
}
