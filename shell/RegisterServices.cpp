/*
 * Calls the registration function of each library one after another, so that code which looks up a
 * service at run time finds it without depending on the library that builds it. It has no
 * conditions and keeps no state.
 */
#include "shell/RegisterServices.h"
#include "devices/CompanionLib.h"
#include "devices/fiscal/FiscalDrivers.h"
#include "devices/opos/PosDevices.h"
#include "devices/opos/ScanDeviceServices.h"
#include "devices/payment/GiftCards.h"
#include "devices/payment/TakePayment.h"
#include "devices/printing/BillPrinter.h"
#include "devices/printing/CashDrawer.h"
#include "devices/printing/NPrinters.h"
#include "devices/printing/PrintCommands.h"
#include "devices/printing/PrintInvoice.h"
#include "hotel/HotelServices.h"
#include "logic/LoginSteps.h"
#include "logic/MoneyText.h"
#include "logic/OrderLines.h"
#include "pos/PosPages.h"
#include "reports/accounting/Accounting.h"
#include "reports/catalogue/Reports.h"
#include "reports/documents/BillLayout.h"
#include "reports/documents/CustomerDocuments.h"
#include "reports/documents/VOrderLayout.h"
#include "reports/endofday/EndOfDay.h"
#include "reports/endofday/ReconcileDrawer.h"
#include "reports/engine/SendMail.h"
#include "reports/engine/ViewReport.h"
#include "reports/hotel/HotelReports.h"
#include "reports/inventory/PhysInvReports.h"
#include "reports/organizer/ReportPages.h"
#include "reports/sales/SalesReports.h"
#include "reports/sales/TransferSlip.h"
#include "reports/server/WebServers.h"

// Must run before any command that fetches a service, such as CleanupDatabase, which gets
// TEndOfDayServices and uses it at once. Nothing records that it has run, so a second call repeats
// each registration. An exception from one call would leave the ones after it undone, since none
// is caught here. A library that gains services needs its own line here and its header above.
void RegisterServices()
{
    RegisterLoginSteps();
    RegisterMoneyText();
    RegisterSharedLogic();
    RegisterHotelServices();
    RegisterPosServices();
    RegisterScanDeviceServices();
    RegisterCompanionLib();
    RegisterGiftCards();
    RegisterTakePayment();
    RegisterReportViewer();
    RegisterCustomerDocuments();
    RegisterPurchaseDocuments();
    RegisterBillPreview();
    RegisterPhysInvDocuments();
    RegisterHotelReports();
    RegisterSalesReports();
    RegisterAccountingReports();
    RegisterTransferSlip();
    RegisterReportMail();
    RegisterTill();
    RegisterReportPages();
    RegisterReportsCatalogue();
    RegisterEndOfDay();
    RegisterWebServers();
    RegisterBillPrinter();
    RegisterPrintCommands();
    RegisterInvoicePrinting();
    RegisterCashDrawer();
    RegisterBillConfig();
    RegisterDeviceServices();
    RegisterFiscalDrivers();
}
