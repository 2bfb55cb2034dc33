/*
 * Runs the queries of one designed report and turns their rows into a rendered layout. Render gets
 * the statements and the layout for a code, fills the two shared datasets and hands them to a
 * renderer, which calls back into GetValue for values that are not plain fields. GetValue depends
 * on m_code and m_payments, so both are set before rendering starts. After a successful Render the
 * datasets stay open until Close; after a failure Render has already closed them.
 */
#include "reports/catalogue/DMReports.h"
#include "data/Dataset.h"
#include "data/controls/PageCommands.h"
#include "foundation/text/Formats.h"
#include "logic/InvChange.h"
#include "logic/MoneyText.h"
#include "reports/catalogue/CatalogueQueries.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/ReportPeriod.h"
#include <QLocale>

std::unique_ptr<TdmReports> dmReports;

namespace {

// The master-detail reports, whose detail query follows the master row.
bool LinkedDetails(int Code)
{
    // A code needs an entry here as well as a detail statement: Render opens the detail query for
    // these codes alone.
    return QList<int>{23, 32, 54, 58, 59, 60}.contains(Code);
}

} // namespace

// Both datasets are held by reference, so they must outlive this object.
TdmReports::TdmReports(Dataset &Reports, Dataset &Details) : qryReports(Reports), qryReportDetails(Details) {}

TRenderedLayout TdmReports::Render(int Code, TReportPeriod &Period, const TCatalogueOptions &Options,
                                   const TCatalogueChoices &Choices)
{
    // Ends the previous report first. CatalogueQueries and PrepareCatalogueLayout may then throw
    // outside the try block, as nothing is open yet.
    Close();
    const TCatalogueQueries queries = CatalogueQueries(Code, Period, Options);
    const TLayout layout = PrepareCatalogueLayout(Code, Choices);
    m_code = Code;
    m_payments.clear();
    try {
        qryReports.SetSQL(queries.Master);
        SetCatalogueParams(qryReports, Period);
        // An earlier linked report may have left the detail query tied to the master. The link is
        // dropped before the statement changes and made again below for LinkedDetails.
        qryReportDetails.SetMasterSource(nullptr);
        qryReportDetails.SetSQL(queries.Detail);
        if (!queries.Detail.isEmpty()) SetCatalogueParams(qryReportDetails, Period);
        qryReports.Open();
        qryReports.FetchAll();
        if (Code == 13 || Code == 52) ReadPayments(Period);
        TLayoutRenderer renderer(layout);
        renderer.SetDataset(QStringLiteral("frDBDataSet"), &qryReports);
        if (LinkedDetails(Code)) {
            qryReportDetails.SetMasterSource(&qryReports);
            qryReportDetails.Open();
            renderer.SetDataset(QStringLiteral("Details"), &qryReportDetails);
        }
        renderer.OnGetValue = [this](const QString &Name, Dataset *Current) {
            return GetValue(Name, Current);
        };
        renderer.Variables = {QStringLiteral("Qty"), QStringLiteral("ItemsCount")};
        // These are the codes for which GetValue finds a row value for Date; elsewhere the name
        // stands for PrintDate.
        if (Code == 2 || Code == 6 || Code == 52) renderer.Variables << QStringLiteral("Date");
        renderer.PrintDate = PrintDate;
        return renderer.Render();
    } catch (...) {
        Close();
        throw;
    }
}

void TdmReports::Close()
{
    qryReportDetails.Close();
    qryReports.Close();
    m_payments.clear();
}

std::optional<QString> TdmReports::GetValue(const QString &Name, Dataset *Current)
{
    // Without a current row there is nothing to read, so no value is given.
    if (!Current || !Current->Active() || Current->CurrentRow() < 0) return std::nullopt;
    const auto is = [&Name](const char *Variable) {
        return Name.compare(QLatin1String(Variable), Qt::CaseInsensitive) == 0;
    };
    if (is("Date")) {
        const Field date = Current->FieldByName(QStringLiteral("Date"));
        if (m_code == 2) return QLocale().monthName(date.AsInteger(), QLocale::LongFormat);
        if (m_code == 6) {
            const int day = date.AsInteger(); // 0 Sunday ... 6 Saturday
            // QLocale counts Monday as 1 to Sunday as 7, so 0 becomes 7 while 3 stays Wednesday.
            return QLocale().dayName(day == 0 ? 7 : day, QLocale::LongFormat);
        }
        if (m_code == 52)
            return FormatDateTime(QString::fromLatin1(ShortDateFormat),
                                  QDateTime(date.AsDateTime().date(), {}));
        return std::nullopt;
    }
    // Quantities stand in a column: one format for all of them, a whole one too.
    if (is("Qty")) return QuantityText(Current->FieldByName(Name).AsFloat());
    if (is("ItemsCount")) return FormatQuantity(Current->FieldByName(Name).AsFloat());
    if (is("ChangeTypeName"))
        return TInvChange::ChangeTypeName(Current->FieldByName(QStringLiteral("changetypeid")).AsInteger(),
                                          Current->FieldByName(QStringLiteral("reversal")).AsInteger() == 1);
    // An order without payments gives an empty text, which still counts as a value.
    if (is("Pmnt")) return m_payments.value(Current->FieldByName(QStringLiteral("orderid")).AsInteger());
    return std::nullopt;
}

void TdmReports::ReadPayments(TReportPeriod &Period)
{
    // A dataset of its own on the same connection leaves the rows of qryReports in place.
    // CatalogueQueries must have run before, because it sets the field the period condition uses.
    Dataset q(qryReports.Conn());
    q.SetSQL(QStringLiteral("select OrderPmnt.orderid, PayOption.name from SOrder join OrderPmnt on "
                            "OrderPmnt.orderid = SOrder.orderid join PayOption on PayOption.payoptionid = "
                            "OrderPmnt.payoptionid") +
             Period.BuildPeriodCondition() +
             QStringLiteral(" and OrderPmnt.paidforid in (0, 1) order by OrderPmnt.orderid, "
                            "OrderPmnt.orderpmntid"));
    SetCatalogueParams(q, Period);
    q.Open();
    const Field order = q.Fields(0), name = q.Fields(1);
    for (; !q.Eof(); q.Next()) {
        // Rows come by order and then by payment, so an order paid with Cash and then Card ends as
        // "Cash,Card"; a repeated name is listed again.
        const auto names = m_payments.find(order.AsInteger());
        if (names == m_payments.end())
            m_payments.insert(order.AsInteger(), name.AsString());
        else
            *names += u',' + name.AsString();
    }
}
