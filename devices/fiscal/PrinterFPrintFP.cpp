/*
 * Collects a receipt as text lines and prints it by running an external tool once, at EndReceipt.
 * Until then nothing reaches the device, so item lines cannot fail on their own. RunFPrint turns
 * errors into a shown message and the base class's failure mark, which EndReceipt returns. A Z
 * report takes the same path with a single line.
 */
#include "devices/fiscal/PrinterFPrintFP.h"
#include "data/services/Prompt.h"
#include "devices/SerialPortName.h"
#include "devices/printing/POSPrinter.h"
#include "foundation/system/AppFolder.h"
#include "foundation/system/Errors.h"
#include "foundation/system/FileHelpers.h"
#include "foundation/system/Installation.h"
#include "foundation/text/Translator.h"
#include <QFileInfo>

namespace {

const QString LineEnd = QStringLiteral("\r\n");

} // namespace

void TPrinterFPrintFP::BeginReceipt()
{
    TPOSFiscPrinter::BeginReceipt();
    // A run leaves Lines filled, so without this the previous receipt would be printed again with
    // the new one.
    Lines.clear();
}

bool TPrinterFPrintFP::EndReceipt()
{
    Lines += QStringLiteral("T,1,______,_,__;") + LineEnd;
    RunFPrint();
    return TakeResult();
}

void TPrinterFPrintFP::PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    // "Tea", 1.5 at 2.00 with VatId 0 gives "S,1,______,_,__;Tea;2.00;1.500;1;1;1;0;0;". The name
    // is cleaned of semicolons, which would shift the fields after it, and VatId 0 is sent as 1.
    Lines += QStringLiteral("S,1,______,_,__;") + FiscalText(Name).left(19) + QLatin1Char(';') +
             Price.toText(2) + QLatin1Char(';') + QString::number(Quantity, 'f', 3) +
             QStringLiteral(";1;1;") + QString::number(Item.VatId == 0 ? 1 : Item.VatId) +
             QStringLiteral(";0;0;") + LineEnd;
}

void TPrinterFPrintFP::PrintVoidItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price)
{
    PrintItem(Name, Item, Quantity, -Price);
}

bool TPrinterFPrintFP::PrintZReport()
{
    // Assigns instead of appending, so that the report runs without lines of an earlier receipt.
    Lines = QStringLiteral("Z,1,______,_,__;") + LineEnd;
    return RunFPrint();
}

bool TPrinterFPrintFP::RunFPrint()
{
    try {
        const QString tool =
            ExpandRelativePath(TInstallation().Value(QStringLiteral("FPrintToolPath")), AppFolder);
        if (!QFileInfo(tool).isFile())
            ShowError(
                AppError(TranslateText(14800, QStringLiteral("FPrint.exe not found. Please install it into "
                                                             "default location in Program Files folder.")),
                         14800, tool));
        const QString commandFile = BillWorkFolder() + QStringLiteral("CashFile.inp");
        SaveTextToFile(commandFile, Lines);
        // A file error of the run is raised again as an AppError, which the outer handler shows
        // and counts as a failure.
        try {
            TPOSPrinter::RunProgram(tool, {SerialPortPath(Port), commandFile},
                                    QFileInfo(tool).absolutePath());
        } catch (const EFileError &e) {
            throw AppError(TranslateText(14801, QStringLiteral("Error in calling FPrint.exe")), 14801,
                           e.fullText());
        }
        return true;
    } catch (const AppError &e) {
        ShowError(e);
        Fail();
        return false;
    }
}
