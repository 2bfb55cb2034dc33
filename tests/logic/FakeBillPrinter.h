#pragma once
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"

// The bill printer as far as its fiscal driver goes: records what the settings load gives it.
struct FiscalPrinter : TBillPrinterService
{
    QString Driver, LDN, Port, Admin, Operator, Service;
    bool Training = false;
    FiscalPrinter() { Services::Register<TBillPrinterService>(this); }
    ~FiscalPrinter() override { Services::Register<TBillPrinterService>(nullptr); }
    void CreatePrinterAndDrawer() override {}
    void FreeCashDrawer() override {}
    void FreeBillPrinter() override {}
    void SelectFiscalDriver(const QString &Interface) override { Driver = Interface; }
    void SetTrainingMode(bool on) override { Training = on; }
    QString FiscalDriverName() const override { return Driver; }
    void SetFiscalLDN(const QString &Name) override { LDN = Name; }
    void SetFiscalComPort(const QString &P) override { Port = P; }
    void SetFiscalPasswords(const QString &A, const QString &O) override
    {
        Admin = A;
        Operator = O;
    }
    void SetFiscalService(const QString &C, const QString &U, const QString &A) override
    {
        Service = C + QLatin1Char('|') + U + QLatin1Char('|') + A;
    }
    void SetPrinterName(const QString &) override {}
    void SetPrinterType(int) override {}
    void PrintOnBillPrinter(const QString &) override {}
    void LoadDrawerSettings(TKeltroMemIniFile &) override {}
    void SaveDrawerSettings(TKeltroMemIniFile &) override {}
    void SetDrawerLDN(const QString &) override {}
    bool CheckDrawerCommand() override { return false; }
    void OpenDrawer() override {}
    int CashDrawerMode() const override { return 0; }
    int CharsCount() const override { return 38; }
};
