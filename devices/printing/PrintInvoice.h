#pragma once
#include "devices/printing/BillRender.h"
#include <QString>
#include <vector>

struct TOrderTotals;

// The order's invoice from the user's invoice template: an HTML page for the report viewer, its lines and
// payments also sent to the fiscal printer when there is one. Database values go into the page as page text
// (never markup or a script block); the fiscal driver gets them as they are.

// One bill line with the tags only the invoice shows.
struct TInvoiceLine : TRenderLine
{
    std::array<QString, 9> CFields; // the item's cfield1 … cfield9
    QString Recipe;
};

// The lines of frmDM's qryBill as OpenBillLines left it, with their modifiers.
std::vector<TInvoiceLine> ReadInvoiceLines();

// The fiscal driver of the invoice, when there is one.
struct TInvoiceFiscal
{
    TPOSFiscPrinter *Driver = nullptr;
    bool SigningService = false; // the invoice-signing service's driver: item tax labels go into the page
};

// Every "<items>" section of Text filled with the lines: the section's row template (up to "</items>", or a
// standard table row without one) per line, then a table row per modifier. The lines go to the fiscal
// driver once, with the first section: a negative price as a void of its absolute price, priced modifiers
// with ModifierIndent blanks before the name.
void FillInvoiceItems(QString &Text, const std::vector<TInvoiceLine> &Lines, const TInvoiceFiscal &Fiscal);

// The total tags of an invoice; taxes 2 to 6 only when the settings charge them (otherwise their tags stay).
void FillInvoiceTotals(QString &Text, const TOrderTotals &Totals, const QString &DiscName, int PartsCount);

// "Invoice #" and the order number in OrderNoFormat, " from " and the property's name.
QString InvoiceMailSubject(double OrderNo);

// The Print Invoice command of the order screen for its current order: the template invoice with
// UseInvoiceTemplate, else the designed one in the layouts' preview.
void PrintInvoice();

// Registers the command as the invoice service.
void RegisterInvoicePrinting();
