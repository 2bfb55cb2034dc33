/*
 * Keeps the program's one cash drawer behind a service and passes settings and open requests on to
 * it. The drawer works with the bill printer, so that one has to be created first.
 */
#include "devices/printing/CashDrawer.h"
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/POSCashDrawer.h"

TPOSCashDrawer *CashDrawer = nullptr;

namespace {

class TCashDrawerObject : public TCashDrawerService
{
public:
    void CreateCashDrawer() override
    {
        if (!CashDrawer) CashDrawer = new TPOSCashDrawer;
        // Set on every call, even when the drawer already exists: after the bill printer is made
        // anew, calling this again replaces the old pointer.
        CashDrawer->Printer = BillPrinter;
    }
    void FreeCashDrawer() override
    {
        delete CashDrawer;
        CashDrawer = nullptr;
    }
    void LoadDrawerSettings(TKeltroMemIniFile &Ini) override
    {
        if (CashDrawer) CashDrawer->LoadDrawerSettings(Ini);
    }
    void SaveDrawerSettings(TKeltroMemIniFile &Ini) override
    {
        if (CashDrawer) CashDrawer->SaveDrawerSettings(Ini);
    }
    void SetDrawerLDN(const QString &Name) override
    {
        if (CashDrawer) CashDrawer->LDN = Name;
    }
    // Without a drawer the answer is false, the same as when the drawer itself reports false.
    bool CheckDrawerCommand() override { return CashDrawer && CashDrawer->CheckDrawerCommand(); }
    bool OpenDrawer() override { return CashDrawer && CashDrawer->OpenDrawer(); }
};

} // namespace

void RegisterCashDrawer()
{
    static TCashDrawerObject service;
    Services::Register<TCashDrawerService>(&service);
}
