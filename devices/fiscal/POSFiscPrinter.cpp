#include "devices/fiscal/POSFiscPrinter.h"
#include "devices/fiscal/PrinterCCOFP.h"
#include "devices/fiscal/PrinterFPrintFP.h"
#include "devices/fiscal/PrinterFijiSDC.h"
#include "devices/fiscal/PrinterSerialFP.h"
#include "devices/fiscal/PrinterSplFp.h"
#include <cmath>

void InitItemRec(TItemRec &Item)
{
    Item = TItemRec();
}

int RoundValue(double X)
{
    // The default rounding mode of the floating-point unit sends halves to the even neighbour.
    return int(std::nearbyint(X));
}

TPOSFiscPrinter::~TPOSFiscPrinter() = default;

void TPOSFiscPrinter::BeginReceipt()
{
    m_failed = false;
}

bool TPOSFiscPrinter::EndReceipt()
{
    return TakeResult();
}

void TPOSFiscPrinter::PrintItem(const QString &, const TItemRec &, double, Money) {}

void TPOSFiscPrinter::PrintVoidItem(const QString &, const TItemRec &, double, Money) {}

void TPOSFiscPrinter::PrintSubtotal() {}

void TPOSFiscPrinter::PrintPayment(const QString &, Money) {}

bool TPOSFiscPrinter::PrintXReport()
{
    return true;
}

bool TPOSFiscPrinter::PrintZReport()
{
    return true;
}

QString FiscalText(const QString &Name)
{
    QString text = Name;
    for (QChar &c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char(';') || c == QChar(0x1C)) c = QLatin1Char(' ');
    return text;
}

qint64 Cents(Money Amount)
{
    return Amount.RoundTo(2).raw() / 100;
}

std::unique_ptr<TPOSFiscPrinter> CreateFiscalDriver(const QString &Name)
{
    if (Name == QLatin1String("OPOS")) return std::make_unique<TPrinterCCOFP>();
    if (Name == QLatin1String("KubeFP")) return std::make_unique<TPrinterKubeFP>();
    if (Name == QLatin1String("SlpFp")) return std::make_unique<TPrinterSplFp>();
    if (Name == QLatin1String("QPrintFP")) return std::make_unique<TPrinterQPrintFP>();
    if (Name == QLatin1String("FPrint")) return std::make_unique<TPrinterFPrintFP>();
    if (Name == QLatin1String("SUP-80FP")) return std::make_unique<TPrinterSUP80FP>();
    if (Name == QLatin1String("FijiSDC")) return std::make_unique<TPrinterFijiSDC>();
    return nullptr;
}
