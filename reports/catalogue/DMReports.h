#pragma once
#include "reports/engine/LayoutRender.h"
#include <QHash>
#include <memory>
#include <optional>

class Dataset;
class TReportPeriod;
struct TCatalogueChoices;
struct TCatalogueOptions;

// dmReports: the designed reports of the catalogue, filled from the main data module's qryReports (the
// layouts' "frDBDataSet") and qryReportDetails ("Details"), and the layouts' values that are not plain
// fields.
class TdmReports
{
public:
    TdmReports(Dataset &Reports, Dataset &Details);

    // Opens the queries of Code over Period with the page's options (the details linked to the master for
    // the master-detail reports) and renders its layout, made ready with Choices. The queries stay open for
    // the preview until Close. A database error closes both and reaches the caller.
    TRenderedLayout Render(int Code, TReportPeriod &Period, const TCatalogueOptions &Options,
                           const TCatalogueChoices &Choices);
    void Close();

    // The value of a layout variable on the row Current of the report being rendered: the month's name (code
    // 2) or the weekday's (code 6, 0 Sunday) for "Date", the row's date for code 52; "Qty" and "ItemsCount"
    // in the quantity format; "Pmnt", the payment options of the row's order and its tips joined by ",".
    std::optional<QString> GetValue(const QString &Name, Dataset *Current);

    Dataset &qryReports;
    Dataset &qryReportDetails;
    // What the layouts' "[Date]" shows; now unless set.
    QDateTime PrintDate;

private:
    // Reads the payment names of every order of Period in one statement.
    void ReadPayments(TReportPeriod &Period);

    int m_code = 0;
    // The payment names of each order of the period, joined by ",": the journal lists them on every row of
    // an order, and one statement for the period costs far less than one for each order.
    QHash<int, QString> m_payments;
};

// Made once after the login by the catalogue's CreateReportsModule.
extern std::unique_ptr<TdmReports> dmReports;
