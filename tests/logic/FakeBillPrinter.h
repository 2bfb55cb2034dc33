/*
 * A fiscal printer service for tests that prints nothing. It registers itself when constructed and
 * registers null when destroyed, so it must live as long as the code under test may use the
 * service. Setters overwrite public fields for a test to read, while payments are collected in a
 * list.
 */
#pragma once
#include "data/services/DeviceServices.h"
#include "data/services/Services.h"

// The bill printer's fiscal driver: records what the settings load gives it.
struct FiscalPrinter : TFiscalPrinterService
{
    QString Driver, LDN, Port, Admin, Operator, Service;
    bool Training = false;
    FiscalPrinter() { Services::Register<TFiscalPrinterService>(this); }
    ~FiscalPrinter() override { Services::Register<TFiscalPrinterService>(nullptr); }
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
        // Joined into one text, so that a single comparison checks the three values and their
        // order.
        Service = C + QLatin1Char('|') + U + QLatin1Char('|') + A;
    }
    void SetFiscalServiceOrderData(const TFiscalServiceOrderData &Data) override { OrderData = Data; }
    void PrintPayment(const QString &Name, Money Amount, int MediaType) override
    {
        // Cash of 5.5 with media type 1 is kept as "Cash 5.5 1".
        Payments << QStringLiteral("%1 %2 %3").arg(Name, Amount.toText()).arg(MediaType);
    }
    TFiscalServiceOrderData OrderData;
    QStringList Payments;
};
