/*
 * Keeps the program's one bill printer behind a service, so that callers can create, set up and
 * free it without its class. Settings that arrive while there is no printer are dropped, not
 * stored for later.
 */
#include "devices/printing/BillPrinter.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/printing/POSPrinter.h"

TPOSPrinter *BillPrinter = nullptr;

namespace {

class TBillPrinterObject : public TBillPrinterService
{
public:
    void CreateBillPrinter() override
    {
        if (!BillPrinter) BillPrinter = new TPOSPrinter;
    }
    void FreeBillPrinter() override
    {
        delete BillPrinter;
        // The setters test this pointer, and a later create call needs it null to make a new
        // printer.
        BillPrinter = nullptr;
    }
    void SetPrinterName(const QString &Name) override
    {
        if (BillPrinter) BillPrinter->SetPrinterName(Name);
    }
    void SetPrinterType(int type) override
    {
        if (BillPrinter) BillPrinter->SetPrinterType(type);
    }
};

} // namespace

void RegisterBillPrinter()
{
    static TBillPrinterObject service;
    Services::Register<TBillPrinterService>(&service);
}
