#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TOrderScreen;
class TPOSPrinter;
struct TBillLayout;
struct TOrderTagScreen;

// The bill (Mode 1) of the order open on the order screen, or the kitchen or bar ticket (Mode 0) of the
// current notification printer row (frmDM's qryNotifPrinters), rendered from its template and settings and
// handed to the bill printer or the fiscal driver. True only when the printer or the fiscal device accepted
// the job; a stop that printed nothing (no printer chosen, no ticket number, no fiscal driver, a failed
// print) gives false, its reason shown. A ticket without lines prints nothing and gives true. Errors of the
// database, the template script or the files are raised.
// TicketLines gets the order lines (menuitemid) the rendering holds, once they are read.
bool RenderTicket(quint8 Mode, QList<int> *TicketLines = nullptr);
// The bill of the order open on the order screen as RenderTicket renders it, for a mail: nothing is printed,
// and no ticket number, fiscal receipt, drawer or pole display is taken. Errors are raised as there.
QString RenderBillMailText();

// The order screen's values of the order tags in Mode, as the order row holds them once the screen saved it.
TOrderTagScreen OrderTagScreenOf(const TOrderScreen &Screen, int OrderId, quint8 Mode, int CharsCount);

// CashDrawerMode and CharsCount of the last rendering (0 and 38 before any).
extern int LastCashDrawerMode;
extern int LastCharsCount;

// The bill template of this workstation: "billtemp.cfg" of the data folder, else the built-in one. A file that
// cannot be read raises EFileError.
QStringList BillTemplateLines();

// Gives Printer the bill configuration: Layout's values, the printer Name of SettingsType and the logo.
void ConfigureBillPrinter(TPOSPrinter &Printer, const TBillLayout &Layout, const QString &Name, int SettingsType);
