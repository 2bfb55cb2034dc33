#pragma once

class TPOSPrinter;

// The one bill printer of the program, from the main window's creation to its end; none before or after.
extern TPOSPrinter *BillPrinter;

// Registers the bill printer service, which makes and frees BillPrinter and passes the printer settings on.
void RegisterBillPrinter();
