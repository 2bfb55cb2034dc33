#pragma once
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/system/Errors.h"
#include <QStringList>

// The deposit document is its template with the deposit's id, the statement names its client; the viewer
// records what it showed. Other documents are not made by the tests that use this.
class FakeCustomerDocuments : public TCustomerDocuments, public TReportViewer
{
public:
    FakeCustomerDocuments()
    {
        Services::Register<TCustomerDocuments>(this);
        Services::Register<TReportViewer>(this);
    }
    ~FakeCustomerDocuments() override
    {
        Services::Register<TCustomerDocuments>(nullptr);
        Services::Register<TReportViewer>(nullptr);
    }
    QString DepositHtml(int, int DepositId, const QString &TemplateText) override
    {
        return TemplateText + QStringLiteral(" #%1").arg(DepositId);
    }
    QString StatementHtml(int ClientId) override
    {
        return QStringLiteral("Statement of client %1").arg(ClientId);
    }
    QString FolioHtml(int, int, Dataset &, const QString &) override
    {
        throw AppError(QStringLiteral("folio"));
    }
    void PreviewFolioLayout(int) override { throw AppError(QStringLiteral("folio layout")); }
    void PreviewInvoiceLayout(int) override { throw AppError(QStringLiteral("invoice layout")); }
    QString ReservationHtml(int, int) override { throw AppError(QStringLiteral("reservation")); }
    QString RoomCalendarHtml(const QDate &) override { throw AppError(QStringLiteral("calendar")); }
    void ShowReport(const QString &Html, bool AutoPrint) override
    {
        Shown << Html + (AutoPrint ? " (printed)" : "");
    }
    QStringList Shown;
};
