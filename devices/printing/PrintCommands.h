#pragma once

class QString;

// The print commands of the order screen: Print Bill and Print Notifications, and the bill texts service
// that tells the rest of the program how bills are laid out.

// The bill of the open order (the closing step prints it too): with PrintBillsForCashOrders only for an
// order paid by exactly one cash payment. True only when the bill was accepted by its printer.
bool PrintBill();
// The bill the close of the open order asks for: true when it was accepted by its printer, and when the order
// takes none (PrintBillsForCashOrders and not paid by one cash payment).
bool PrintBillAtClose();
// Print Bill: asks first with AskForPrintBill, saves the order, prints the bill; once printed, opens the
// drawer (CashDrawerMode 1) and offers to close the order. Failures are shown.
void actPrintBillExecute();
// Print Notifications: each notification printer with a device gets the ticket of its new lines. A line
// becomes sent only once a ticket holding it was accepted; a failed ticket names its printer and its lines
// stay new for the next run. New lines that no printer takes are marked sent too. True only when every ticket
// was accepted.
bool actPrintNotificationsExecute();

// Prepares BillPrinter for a plain text: the settings of section "frmBillConfig" (AutocutBill, CharsCount,
// PrnModule with its fall-back, PrnCOMPort, PrnCommand, PrintInCenter, BillFont, copies, printer, logo,
// cutting and margins), then the bill report filled with Text; with Preview the report is shown first in the
// bill preview (TBillPreview). Raises when there is no bill printer.
void SetupBillPrinter(const QString &Text, bool Preview);
// Prints Text on BillPrinter; whether the printer took it (a failure has been shown).
bool SendTextToBillPrinter(const QString &Text);

// Registers the bill texts service (the bill printer's texts and the layout of the last bill) and the print
// commands.
void RegisterPrintCommands();
