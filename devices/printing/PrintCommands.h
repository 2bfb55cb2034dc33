#pragma once

// The print commands of the order screen: Print Bill and Print Notifications, and the bill texts service
// that tells the rest of the program how bills are laid out.

// The bill of the open order (the closing step prints it too): with PrintBillsForCashOrders only for an
// order paid by exactly one cash payment. True only when the bill was accepted by its printer.
bool PrintBill();
// Print Bill: asks first with AskForPrintBill, saves the order, prints the bill; once printed, opens the
// drawer (CashDrawerMode 1) and offers to close the order. Failures are shown.
void actPrintBillExecute();
// Print Notifications: each notification printer with a device gets the ticket of its new lines. A line
// becomes sent only once a ticket holding it was accepted; a failed ticket names its printer and its lines
// stay new for the next run. New lines that no printer takes are marked sent too.
void actPrintNotificationsExecute();

// Registers the bill texts service (the bill printer's texts and the layout of the last bill) and the print
// commands.
void RegisterPrintCommands();
