// The order screen's closing commands: pay and close, open again, delete, and a copy of the bill.
#include "logic/OrderClose.h"
#include "data/DM.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/Prompt.h"
#include "data/services/Services.h"
#include "foundation/controls/ModalResult.h"
#include "foundation/controls/Tip.h"
#include "foundation/system/Errors.h"
#include "foundation/text/Translator.h"
#include "logic/DeleteOrder.h"
#include "logic/FormHelpers.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/PaymentValues.h"
#include "logic/PoleMessages.h"
#include "logic/SharedLookups.h"
#include "pos/orders/Order.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace {

// The question after the payment; PrintBillAfterCloseOrder takes the answer and the box decides whether it
// is asked again.
void askPrintBillAfterClose(QWidget *Parent)
{
    TfrmTip tip(Parent);
    tip.lblMessage->setText(TranslateText(
        287, QStringLiteral(
                 "You just took payment in full and ready to close order. Would you like to print bill "
                 "now?\r\n\r\nYou can always change this option in main menu - Configuration \u2013 "
                 "Preferences - Order.\r\n\r\nPlease press Yes to print bill or No in opposite case.")));
    // Asked again unless the user ticks the box: one answer is not taken for every later order.
    tip.chkDontShow->setChecked(false);
    PrintBillAfterCloseOrder = tip.exec() == mrYes;
    AskForPrintBillAfterCloseOrder = !tip.chkDontShow->isChecked();
}

} // namespace

void TfrmOrder::PayAndCloseOrder()
{
    // The save below finds an order closed elsewhere; the dialogs before it check it themselves first.
    const bool asksType = (Prefs->ShowOrderTypeButton && m_header.OrderTypeId == 0) ||
                          (Prefs->ShowClientTypeButton && m_header.ClientTypeId == 0);
    if ((asksType || !m_isOrderOpen || m_currentOrderId == 0) && OrderNoLongerOpen()) return;
    if (Prefs->ShowOrderTypeButton && m_header.OrderTypeId == 0) btnOrderTypeClick();
    if (Prefs->ShowClientTypeButton && m_header.ClientTypeId == 0) btnClientTypeClick();
    // The lines as stored now, a line added on another workstation included: the payment covers them all. The
    // screen's header is saved first, so that the payments are checked against the same total.
    if (!UpdateAll(true)) return;
    if (const int refused = CloseOrderClientCheck(OrderTotal(), m_clientId, m_header.OrderTypeId)) {
        ShowMessage(
            refused == 942
                ? TranslateText(942, QStringLiteral("It is required to choose client for this order."))
                : TranslateText(943, QStringLiteral("It is required to enter VAT ID for client.")));
        btnChooseClientClick();
        return;
    }
    PaymentTotalPaid = OrderTotal();
    PaymentTotalChange = Money();
    if (PrintBillBeforeCloseOrder && !IsFiscalPrinter) Services::Get<TPaymentServices>().PrintBill();
    // The close checks the payments against the lines as stored at the close, in its own unit of work or in
    // the payment's: the payment that settles the order and the close commit together, or neither does.
    const int orderId = m_currentOrderId;
    const int ticketStatus = m_header.TicketStatus;
    // The bill or fiscal receipt the settings ask for prints inside the close, before anything of it is
    // written: a failed print leaves the order open. Printed once, it is not printed again when the close
    // runs again (a conflict, a reconnect).
    bool printed = false;
    const auto printAtClose = [this, &printed] {
        if (printed || !(PrintBillAfterCloseOrder || IsFiscalPrinter)) return;
        if (!Services::Get<TPaymentServices>().PrintBillAtClose())
            throw IsFiscalPrinter
                ? AppError(
                      TranslateText(11603, QStringLiteral("The fiscal receipt was not printed, so the order "
                                                          "was not closed.")),
                      11603)
                : AppError(
                      TranslateText(11602, QStringLiteral("The bill was not printed, so the order was not "
                                                          "closed.")),
                      11602);
        printed = true;
    };
    TSettle settle;
    settle.Prepare = [this] {
        if (AskForPrintBillAfterCloseOrder && !IsFiscalPrinter) askPrintBillAfterClose(this);
    };
    // The screen holds the order as closed from its close on: while the payment window is still open, a
    // command of the screen (its table box) must not find it closed "elsewhere".
    settle.Close = [this, orderId, ticketStatus, &printAtClose] {
        // The bill marks the order's ticket as printed.
        const bool bill = PrintBillAfterCloseOrder || IsFiscalPrinter;
        ::CloseOrder(orderId, bill ? std::max(ticketStatus, 1) : ticketStatus, m_keptCloseTime,
                     ShowPaymentOnClose, printAtClose);
        m_isOrderOpen = false;
    };
    // An order found paid but open (its payment was taken and the close refused or cut off) closes without
    // asking for the payment again: it has order payments and they leave nothing due. The close checks them
    // again.
    const bool paidInFull =
        m_shownLines.HasOrderPayments && RoundToCurrency(OrderTotal() - m_shownLines.OrderPayments).isZero();
    try {
        if (ShowPaymentOnClose && !paidInFull) {
            ShowPoleMessage(QStringLiteral("OnShowPaymentWindow"));
            if (!Services::Get<TTakePaymentService>().PayAndSettle(m_currentOrderId, m_clientId, settle)) {
                // Cancelled, or closed on another workstation: the order as stored.
                GetOrder();
                return;
            }
            RefreshMajorTables();
            ShowPoleMessage(QStringLiteral("OnClosePaymentWindow"));
        } else {
            settle.Prepare();
            settle.Close();
        }
    } catch (const AppError &e) {
        // Nothing of the close was written: the order stays open as it is shown again.
        m_isOrderOpen = true;
        ShowError(e);
        GetOrder();
        return;
    }
    m_isOrderOpen = false;
    // The close is committed: a failure of its invoice or mail is shown and leaves the order closed.
    const auto afterClose = [](const std::function<void()> &Step) {
        try {
            Step();
        } catch (const AppError &e) {
            ShowError(e);
        }
    };
    if (PrintInvoiceAfterCloseOrder) afterClose([this] { btnPrintInvoiceClick(); });
    // The mail carries this order's own bill, rendered for it: what was printed last may be another order's
    // bill or a Z-out.
    if (Prefs->SendEmailOnCloseOrder)
        afterClose([this] {
            const QString bill = Services::Get<TPaymentServices>().BillMailText();
            Services::Get<TReportMail>().StartNotification(QStringLiteral("Order # %1").arg(m_currentOrderId),
                                                           bill);
        });
    // The screen moves to the table's next open order.
    m_currentOrderId = 0;
    cbxTablesChange();
    if (!Prefs->AutoSelectTable) GetOrder();
}

void TfrmOrder::CloseOrder(bool Close)
{
    // Closing after the payment window checks the payments against the lines again in the close itself.
    if (Close)
        ::CloseOrder(m_currentOrderId, m_header.TicketStatus, m_keptCloseTime, ShowPaymentOnClose);
    else
        ReopenOrder(m_currentOrderId, m_header.TicketStatus, m_keptCloseTime);
    m_isOrderOpen = !Close;
}

void TfrmOrder::btnOpenOrderClick()
{
    CloseOrder(false);
    RefreshMajorTables();
    GetOrder();
    UpdateOrderControls();
}

void TfrmOrder::btnDeleteOrderClick()
{
    if (OrderNoLongerOpen()) return;
    if (!AskYesNo(TranslateText(79, QStringLiteral("Are you sure you want to delete this order?")))) return;
    try {
        DeleteOrder(m_currentOrderId);
    } catch (const AppError &e) {
        // Closed on another workstation while the question was open: told once, and the screen moves on.
        if (e.textNo() != 639 || !OrderNoLongerOpen()) throw;
        return;
    }
    NewOrder(0);
    GetOrder();
}

bool TfrmOrder::HasInvoice() const
{
    return Services::IsRegistered<TInvoiceService>() &&
           (Prefs->UseInvoiceTemplate || Services::IsRegistered<TCustomerDocuments>());
}

void TfrmOrder::btnPrintInvoiceClick()
{
    Services::Get<TInvoiceService>().PrintInvoice();
}

void TfrmOrder::btnPrintCopyClick()
{
    // A copy of a closed order the screen shows as closed is printed; a stale open one is not.
    if (m_isOrderOpen && OrderNoLongerOpen()) return;
    m_header.TicketStatus = 2;
    Services::Get<TPaymentServices>().actPrintBillExecute();
    ::StoreTicketStatus(m_currentOrderId, m_header.TicketStatus);
}
