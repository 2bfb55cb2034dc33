/*
 * Carries out the order screen's print commands: the bill of the open order and the tickets of its
 * new lines. Both commands save the order first and leave the output to RenderTicket, whose result
 * decides what follows: drawer and closing after a bill, marking lines as sent after a ticket.
 * Plain texts take another path, on which SetupBillPrinter comes before SendTextToBillPrinter
 * because it loads the settings into the shared BillPrinter. The globals LastCashDrawerMode and
 * LastCharsCount carry layout values on to other code through TBillTexts.
 */
#include "devices/printing/PrintCommands.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/MainFrame.h"
#include "data/services/PosServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/BillRender.h"
#include "devices/printing/POSPrinter.h"
#include "devices/printing/RenderTicket.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/Tip.h"
#include "foundation/system/Errors.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "foundation/text/Translator.h"
#include "logic/SharedLookups.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QStringList>

namespace {

Connection &co()
{
    return frmDM->co;
}

// A command of the main window, run as the user would run it.
void runMainCommand(const char *Name)
{
    // The first window that has the action ends the search, even when the action is disabled and
    // therefore not run. A name found nowhere does nothing.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *action = window->findChild<QAction *>(QLatin1String(Name))) {
            if (action->isEnabled()) action->trigger();
            return;
        }
}

// "?, ?, ..." for Count values.
QString placeholders(qsizetype Count)
{
    // Three values give "?, ?, ?". Zero gives an empty text, and "in ()" is not standard SQL, so
    // markSent leaves the list out when it has no ids.
    QStringList marks;
    for (qsizetype n = 0; n < Count; ++n)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Marks the lines sent: Ids alone, or (Except) every new line of the order but those.
void markSent(int OrderId, const QList<int> &Ids, bool Except)
{
    // An empty list means opposite things in the two modes: without Except there is nothing to
    // mark, with it there is nothing to leave out and all new lines are marked.
    if (Ids.isEmpty() && !Except) return;
    QString sql = QStringLiteral("UPDATE MenuItem SET status=?, rcvdtime=? WHERE MenuItem.orderid=? And "
                                 "MenuItem.status=0");
    QVariantList values{1, QDateTime::currentDateTime(), OrderId};
    if (!Ids.isEmpty()) {
        sql += Except ? QStringLiteral(" and menuitemid not in (") : QStringLiteral(" and menuitemid in (");
        sql += placeholders(Ids.size()) + QLatin1Char(')');
        for (int id : Ids)
            values << id;
    }
    co().Run(sql, values);
}

void closeOrderAfterPrint()
{
    // The box starts ticked, so the question comes once unless the user clears it; the answer
    // stays in CloseOrderAfterPrint for later bills.
    if (AskForCloseOrder) {
        TfrmTip tip(QApplication::activeWindow());
        tip.lblMessage->setText(TranslateText(
            181, QStringLiteral(
                     "You just printed the bill. Do you want immediately close the order?\r\nIt might be "
                     "useful automatically close the order if you are working in fast food restaurant. "
                     "You can always change this option in main menu - Configuration - Preferences."
                     "\r\n\r\nPlease press Yes for closing the order or No in opposite case.")));
        tip.chkDontShow->setChecked(true);
        CloseOrderAfterPrint = tip.exec() == mrYes;
        AskForCloseOrder = !tip.chkDontShow->isChecked();
    }
    // With PrintBillBeforeCloseOrder the order stays open here, even after a Yes.
    if (CloseOrderAfterPrint && !PrintBillBeforeCloseOrder) runMainCommand("actCloseOrder");
}

class TBillTexts : public TBillTextService
{
public:
    void PrintOnBillPrinter(const QString &Text) override
    {
        SetupBillPrinter(Text, false);
        // The result is dropped, as a failure has already been shown.
        SendTextToBillPrinter(Text);
    }
    int CashDrawerMode() const override { return LastCashDrawerMode; }
    int CharsCount() const override { return LastCharsCount; }
};

} // namespace

void SetupBillPrinter(const QString &Text, bool Preview)
{
    if (!BillPrinter) throw AppError(QStringLiteral("The bill printer is not ready."));
    LoadBillPrinterSettings(*MemIni);
    // The settings are loaded before the layout is read, and the report is filled last, when
    // BillPrinter carries this job's values. LastCharsCount changes for a preview too.
    const TBillLayout layout = ReadBillLayout(*MemIni);
    LastCharsCount = layout.CharsCount;
    ConfigureBillPrinter(*BillPrinter, layout, BillPrinterName, PrinterType);
    BillPrinter->FillBillReport(Text);
    if (Preview) {
        const TBillReport &report = BillPrinter->Report;
        Services::Get<TBillPreview>().PreviewBill(report.mMain, report.MainFont, report.mHotelLogo);
    }
}

bool SendTextToBillPrinter(const QString &Text)
{
    if (!BillPrinter) throw AppError(QStringLiteral("The bill printer is not ready."));
    return BillPrinter->PrintBillText(Text);
}

namespace {

// With PrintBillsForCashOrders an order takes a bill only when it was paid by exactly one cash payment.
bool takesBill(const TOrderScreen &Screen)
{
    if (!Prefs->PrintBillsForCashOrders) return true;
    // Payments of other media types are not counted: one cash payment beside another kind still
    // gives 1 and takes a bill, while two cash payments or none do not.
    QSqlQuery q =
        co().Run(QStringLiteral("select count(*) from OrderPmnt p join PayOption o on o.payoptionid = "
                                "p.payoptionid where p.orderid = ? and o.mediatype = ? and "
                                "(p.paidforid = 0 or p.paidforid = 1)"),
                 {Screen.CurrentOrderId(), 1});
    return q.next() && q.value(0).toInt() == 1;
}

bool printOrderBill(TOrderScreen &Screen)
{
    // A status of 2 or more is kept; a lower one becomes 1 before the bill is rendered.
    if (Screen.TicketStatus() < 2) Screen.SetTicketStatus(1);
    if (Prefs->UseTickets) Screen.UpdateOrderControls();
    return RenderTicket(1);
}

} // namespace

bool PrintBill()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    // The order of the two tests matters: an order that takes no bill also keeps its ticket
    // status.
    return takesBill(screen) && printOrderBill(screen);
}

bool PrintBillAtClose()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    return !takesBill(screen) || printOrderBill(screen);
}

void actPrintBillExecute()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    if (screen.CurrentOrderId() == 0) return;
    if (Prefs->AskForPrintBill && !AskYesNo(TranslateText(920, QStringLiteral("Print Bill confirmation")),
                                            TranslateText(921, QStringLiteral("Do you want to print bill?"))))
        return;
    // takesBill asks the database for the payments, so the order is saved before it is consulted.
    if (!screen.SaveOrder()) return;
    try {
        if (!PrintBill()) return;
        // Read after printing, because the value belongs to the layout of the last bill. Without a
        // registered main window the drawer step is skipped.
        if (LastCashDrawerMode == 1)
            if (auto *main = Services::Slot<TMainFrame>()) main->OpenCashDrawer();
        closeOrderAfterPrint();
    } catch (const AppError &e) {
        ShowError(e);
    }
}

bool actPrintNotificationsExecute()
{
    TOrderScreen &screen = Services::Get<TOrderScreen>();
    const int orderId = screen.CurrentOrderId();
    if (!screen.SaveOrder()) return false;
    QList<int> failed;
    bool unknownFailure = false;
    try {
        Dataset &printers = *frmDM->qryNotifPrinters;
        printers.Close();
        printers.Open();
        for (printers.First(); !printers.Eof(); printers.Next()) {
            const QString ldn = printers.FieldByName(QStringLiteral("ldn")).AsString();
            // An entry without a device name is passed over only while its cntype is below 2.
            if (ldn.isEmpty() && printers.FieldByName(QStringLiteral("cntype")).AsInteger() < 2) continue;
            QList<int> lines;
            bool accepted = false;
            // Caught inside the loop, so that one printer's failure does not keep the others from
            // their tickets.
            try {
                accepted = RenderTicket(0, &lines);
            } catch (const AppError &e) {
                ShowError(e);
            }
            if (accepted) {
                markSent(orderId, lines, false);
                continue;
            }
            // When a failed ticket names no lines, nobody can tell which ones to spare, so the
            // last marking is left out altogether.
            if (lines.isEmpty()) unknownFailure = true;
            failed += lines;
            ShowError(
                AppError(TranslateText(15401, QStringLiteral("The ticket for the printer \"%1\" was not "
                                                             "printed; its lines stay new."))
                             .arg(ldn),
                         15401));
        }
        // The new lines no printer takes count as sent, as before; those of a failed ticket wait.
        if (!unknownFailure) markSent(orderId, failed, true);
        screen.CalcTotal();
    } catch (const AppError &e) {
        ShowError(e);
        return false;
    }
    // Reached after refused tickets as well; the result below is what tells the caller about them.
    if (LogOffAfterPrintNotifs) runMainCommand("actLogOff");
    return failed.isEmpty() && !unknownFailure;
}

namespace {

class TPrintCommands : public TPaymentServices
{
public:
    // The leading :: picks the free function; without it the method would call itself.
    bool PrintBill() override { return ::PrintBill(); }
    bool PrintBillAtClose() override { return ::PrintBillAtClose(); }
    QString BillMailText() override { return RenderBillMailText(); }
    void actPrintBillExecute() override { ::actPrintBillExecute(); }
    bool actPrintNotificationsExecute() override { return ::actPrintNotificationsExecute(); }
};

} // namespace

void RegisterPrintCommands()
{
    // The services are registered by address, so they are static and outlive this call.
    static TBillTexts texts;
    Services::Register<TBillTextService>(&texts);
    static TPrintCommands commands;
    Services::Register<TPaymentServices>(&commands);
}
