/*
 * Prints one stock transfer slip as an HTML page and offers that page to the rest of the program
 * as a service. TTransferSlip reads the slip's head and then its items with two queries keyed by
 * SlipId, which must be set before the body is built. RegisterTransferSlip makes the report
 * creatable by name and registers the printout object through which other code gets the HTML.
 */
#include "reports/sales/TransferSlip.h"
#include "data/Connection.h"
#include "data/DM.h"
#include "data/controls/PageCommands.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/text/Formats.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include <QSqlQuery>

namespace {

// A null date gives an empty text, so a slip without an ETA shows just the label.
QString SlipShortDate(const QVariant &Value)
{
    return Value.isNull() ? QString()
                          : FormatDateTime(QString::fromLatin1(ShortDateFormat), Value.toDateTime());
}

class TTransferSlipPrintout : public TTransferSlipDocuments
{
public:
    // Each call makes a new report, so nothing carries over from one slip to the next.
    QString TransferSlipHtml(int SlipId) override
    {
        auto report = NewReport<TTransferSlip>();
        report->SlipId = SlipId;
        return report->GetHTML();
    }
};

} // namespace

void TTransferSlip::Create()
{
    TReport::Create();
    Title = QStringLiteral("Transfer Slip");
}

void TTransferSlip::BuildBody()
{
    TReport::BuildBody();
    AddBody(QStringLiteral("<p>(Generated on ") + SlipShortDate(QDateTime::currentDateTime()) +
            QStringLiteral(")</p>"));
    QSqlQuery slip = frmDM->co.Run(
        QStringLiteral("select s.status, s.sdate, s.etadate, f.name, t.name, s.notes from TSlip s "
                       "left join StockLoc f on f.stocklocid = s.fromstocklocid "
                       "left join StockLoc t on t.stocklocid = s.tostocklocid where s.tslipid = ?"),
        {SlipId});
    // With no such slip, value() gives null for each column: the page still comes out, with the
    // status name of 0, blank dates and blank locations.
    const bool found = slip.next();
    const auto value = [&slip, found](int Column) { return found ? slip.value(Column) : QVariant(); };
    // Read now although it is printed last, because finish() below gives up the slip's row before
    // the items are queried.
    const QString notes = value(5).toString();
    AddBody(QStringLiteral("<table>\n"));
    AddBody(ReportRow({QStringLiteral("Code: ") + QString::number(SlipId),
                       QStringLiteral(" Status: ") + OpenClosedStatusName(value(0).toInt())}));
    AddBody(ReportRow({QStringLiteral("Date: ") + SlipShortDate(value(1)),
                       QStringLiteral("ETA: ") + SlipShortDate(value(2))}));
    AddBody(ReportRow({QStringLiteral("From Stock Location: ") + HtmlEscape(value(3).toString()),
                       QStringLiteral("To Stock Location: ") + HtmlEscape(value(4).toString())}));
    AddBody(QStringLiteral("</table>\n"));
    slip.finish();

    // The order by keeps the items in the order of their tsitemid, so repeated printouts list them
    // alike.
    QSqlQuery items =
        frmDM->co.Run(QStringLiteral("select i.name, l.qty from TSItem l join Item i "
                                     "on i.itemid = l.itemid where l.tslipid = ? order by l.tsitemid"),
                      {SlipId});
    if (!items.next()) {
        AddBody(QStringLiteral("<p>No data</p>"));
    } else {
        AddBody(QStringLiteral("<table>\n") +
                ReportHeaderRow({QStringLiteral("Name"), QStringLiteral("Qty")}));
        do
            AddBody(ReportRow(
                {HtmlEscape(items.value(0).toString()), QuantityText(items.value(1).toDouble())}));
        while (items.next());
        AddBody(QStringLiteral("</table>\n"));
    }
    if (!notes.isEmpty())
        AddBody(QStringLiteral("<p>Notes:<br>") + HtmlEscape(notes) + QStringLiteral("</p>"));
}

void RegisterTransferSlip()
{
    RegisterReportClass<TTransferSlip>(QStringLiteral("TTransferSlip"));
    // Static because the registry is handed a pointer, so the object has to outlive this call.
    static TTransferSlipPrintout printout;
    Services::Register<TTransferSlipDocuments>(&printout);
}
