#pragma once
#include "devices/fiscal/POSFiscPrinter.h"

// "FPrint": the receipt's command lines go into "CashFile.inp" in the data folder, and the vendor's
// command-line tool (its path a value of the installation, "FPrintToolPath") prints them from there on the
// port given to it.
class TPrinterFPrintFP : public TPOSFiscPrinter
{
public:
    QString Port = QStringLiteral("COM1"); // the fiscal "COMPort"
    QString Lines;                         // the command lines collected for the next run

    void BeginReceipt() override;
    bool EndReceipt() override;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    void PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override;
    bool PrintZReport() override;

private:
    // Writes the command file and runs the tool on it; false, with the reason shown, when the tool is
    // missing, does not start or ends with a code other than 0.
    bool RunFPrint();
};
