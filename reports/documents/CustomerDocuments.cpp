/*
 * Offers the client documents through one service, so callers need not know the report classes
 * behind them. The HTML methods create a new report, fill in its ids and template, and only then
 * ask for the page, because building the body reads those fields. The two layout methods render
 * from the shared connection and open the preview directly instead of returning anything.
 */
#include "reports/documents/CustomerDocuments.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "reports/documents/AccountStatement.h"
#include "reports/documents/Deposit.h"
#include "reports/documents/Folio.h"
#include "reports/documents/FolioLayout.h"
#include "reports/documents/InvoiceLayout.h"
#include "logic/OrderTotals.h"
#include "reports/engine/LayoutPreview.h"
#include "data/DM.h"
#include "reports/documents/Reservation.h"
#include "reports/hotel/HotelReports.h"

namespace {

class TDocuments : public TCustomerDocuments
{
public:
    QString FolioHtml(int ClientId, int StayId, Dataset &ChargesData, const QString &TemplateText) override
    {
        auto folio = NewReport<TFolio>();
        folio->ClientId = ClientId;
        folio->StayId = StayId;
        // The report keeps a pointer to the caller's dataset, not a copy. Building the folio
        // closes and reopens it and reads it to the end, so the caller's current row is lost.
        folio->ChargesData = &ChargesData;
        folio->TemplateText = TemplateText;
        return folio->GetHTML();
    }
    void PreviewFolioLayout(int StayId) override { PreviewLayout(RenderFolioLayout(frmDM->co, StayId)); }
    void PreviewInvoiceLayout(int OrderId) override
    {
        // The totals calculation is handed in as an argument, so the layout code does not choose
        // it itself.
        PreviewLayout(RenderInvoiceLayout(frmDM->co, OrderId, CurrentOrderTotals));
    }
    QString DepositHtml(int ClientId, int DepositId, const QString &TemplateText) override
    {
        auto deposit = NewReport<TDeposit>();
        deposit->ClientId = ClientId;
        deposit->DepositId = DepositId;
        deposit->TemplateText = TemplateText;
        return deposit->GetHTML();
    }
    QString ReservationHtml(int ClientId, int StayResId) override
    {
        auto reservation = NewReport<TReservation>();
        reservation->ClientId = ClientId;
        reservation->StayResId = StayResId;
        return reservation->GetHTML();
    }
    QString StatementHtml(int ClientId) override
    {
        auto statement = NewReport<TAccountStatement>();
        statement->ClientId = ClientId;
        return statement->GetHTML();
    }
    QString RoomCalendarHtml(const QDate &Day) override
    {
        auto calendar = NewReport<TRoomCalendar>();
        // The calendar starts at midnight on the first of the month, whichever day was asked for:
        // 17 May becomes 1 May, 00:00.
        calendar->ForDate = QDateTime(QDate(Day.year(), Day.month(), 1), QTime(0, 0));
        calendar->Links = true;
        return calendar->GetHTML();
    }
};

} // namespace

void RegisterCustomerDocuments()
{
    // The service has no state of its own, so one static object serves all callers and outlives
    // this call, as the registered pointer needs.
    static TDocuments documents;
    Services::Register<TCustomerDocuments>(&documents);
}
