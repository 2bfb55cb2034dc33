#pragma once
#include <QString>
#include <array>

// Showing an HTML page to the user and making the customer documents: each its own service, so that a
// command is enabled only by what really stands behind it.

// The report viewer: the one place where the program shows an HTML page, with print, preview, save and mail.
class TReportViewer
{
public:
    static constexpr const char *ServiceName = "report viewer";
    virtual ~TReportViewer() = default;

    // Writes the page to the work file (GetReportFilePath) and shows it modally; with AutoPrint the page is
    // printed once loaded and the window closes. Throws EFileError when the work file cannot be written;
    // nothing is shown then.
    virtual void ShowReport(const QString &Html, bool AutoPrint) = 0;
};

class Dataset;
class QDate;

// The customer documents (folio, deposit, reservation, account statement) as HTML pages for the report
// viewer, the designed folio and invoice, and the front desk's room calendar. Database errors reach the caller.
class TCustomerDocuments
{
public:
    static constexpr const char *ServiceName = "customer documents";
    virtual ~TCustomerDocuments() = default;

    // The guest folio: the folio template filled with the stay, its client and the stay's account rows
    // (ChargesData, from NewStayAccountDataset, which the folio reopens). The caller posts the stay's room
    // charges first.
    virtual QString FolioHtml(int ClientId, int StayId, Dataset &ChargesData, const QString &TemplateText) = 0;
    // The built-in folio of the stay, for a property without a folio template, in the layouts' preview.
    virtual void PreviewFolioLayout(int StayId) = 0;
    // The designed invoice of the order in the layouts' preview, from the bill lines of frmDM's qryBill as
    // OpenBillLines left them and the totals of its last CalcTotal (CurrentOrderTotals).
    virtual void PreviewInvoiceLayout(int OrderId) = 0;
    // The deposit document: the template filled with the CADeposit row, its client, worker and payments.
    virtual QString DepositHtml(int ClientId, int DepositId, const QString &TemplateText) = 0;
    // The printout of a reservation with its priced rooms.
    virtual QString ReservationHtml(int ClientId, int StayResId) = 0;
    // The statement of the client's account.
    virtual QString StatementHtml(int ClientId) = 0;
    // The room calendar of the month of Day, its booked cells linked to "#res=N" and "#stay=N".
    virtual QString RoomCalendarHtml(const QDate &Day) = 0;
};

// The mail of reports and notifications: the send-mail window that mails the work file of the report viewer,
// and the notification mails that closing an order, the drawer Z-out and the end of day send.
class TReportMail
{
public:
    static constexpr const char *ServiceName = "mail of reports";
    virtual ~TReportMail() = default;

    virtual void ShowSendMail() = 0;
    // Sends Body under Subject to the notification address on a thread of its own; the caller does not wait.
    // Missing settings show text 630; a failure goes to the main window's status bar and the log.
    virtual void StartNotification(const QString &Subject, const QString &Body) = 0;
};

// The printout of a vendor document (purchase order, receiving or return voucher) from its designed layout.
class TPurchaseDocuments
{
public:
    static constexpr const char *ServiceName = "purchase documents";
    virtual ~TPurchaseDocuments() = default;

    // Previews the document under Title, the name of its kind. Database errors reach the caller.
    virtual void PreviewVOrderLayout(int VOrderId, const QString &Title) = 0;
};

// The printout of a transfer slip.
class TTransferSlipDocuments
{
public:
    static constexpr const char *ServiceName = "transfer slip documents";
    virtual ~TTransferSlipDocuments() = default;

    // The HTML page of the slip (TSlip.tslipid). Database errors reach the caller.
    virtual QString TransferSlipHtml(int SlipId) = 0;
};

class QFont;
class QImage;

// The bill report's preview: the text the bill printer is about to print, with its font and logo, laid out as
// the printer lays it out, shown modally.
class TBillPreview
{
public:
    static constexpr const char *ServiceName = "bill preview";
    virtual ~TBillPreview() = default;

    virtual void PreviewBill(const QString &Text, const QFont &Font, const QImage &Logo) = 0;
};

// The physical inventory's printouts, from the rows of its page (code, barcode, name, physqty, onhqty,
// physdiff, unitname, avgonhcost).
class TPhysInvDocuments
{
public:
    static constexpr const char *ServiceName = "physical inventory documents";
    virtual ~TPhysInvDocuments() = default;

    // Count sheet Choice (0 without the on-hand quantity, 1 with it, 2 with the difference too, 3 with the
    // average cost too) of Rows under Title, previewed.
    virtual void PreviewPhysInvSheet(int Choice, Dataset &Rows, const QString &Title) = 0;
    // The HTML page of the columns that Shown marks, in the order above.
    virtual QString PhysInvHtml(Dataset &Rows, const std::array<bool, 8> &Shown) = 0;
};
