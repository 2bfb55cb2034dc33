#pragma once

class TPOSCashDrawer;

// The one cash drawer of the program (CashDrawer), printing through BillPrinter; none before the main window
// makes it or after it is freed.
extern TPOSCashDrawer *CashDrawer;

// Registers the cash-drawer service, which makes and frees CashDrawer and passes its settings and calls on.
void RegisterCashDrawer();
