#include "reports/documents/AccountStatement.h"
#include "data/Connection.h"
#include "data/CodedColumns.h"
#include "foundation/text/Formats.h"
#include "hotel/AccountQueries.h"
#include "logic/MoneyText.h"
#include "logic/SqlValues.h"
#include <QSqlQuery>

namespace {

QString ShortDate(const QVariant &Value)
{
    return Value.isNull() ? QString() : FormatDateTime(QString::fromLatin1(ShortDateFormat), Value.toDateTime());
}

// The "Grand total" row: the label over Span columns, then the sums.
QString TotalRow(int Span, std::initializer_list<Money> Sums)
{
    QString row = QStringLiteral("<tr><td colspan=\"%1\">Grand total</td>").arg(Span);
    for (Money sum : Sums)
        row += QStringLiteral("<td>") + FormatMoney(sum) + QStringLiteral("</td>");
    return row + QStringLiteral("</tr>\n");
}

// The moves of the account that belong to no stay and to no invoice listed: payments on account not applied
// to an invoice, an invoice's overpayment, the charges of an order not closed yet.
const QString OtherMovesLabel = QStringLiteral("Other account movements:");

} // namespace

void TAccountStatement::Create()
{
    TCustomerReport::Create();
    Title = QStringLiteral("Statement of Account");
}

void TAccountStatement::BuildBody()
{
    TCustomerReport::BuildBody();
    AddBody(QStringLiteral("<p>(Generated on ") +
            FormatDateTime(QString::fromLatin1(ShortDateFormat), QDateTime::currentDateTime()) +
            QStringLiteral(")</p>"));
    AddClientHeader();

    // Each move of the account counts once: a stay's moves (its room charges, deposits and the orders charged
    // to its rooms) under the stay, the orders charged to the account outside a stay as invoices, and what
    // belongs to neither (a payment on account not applied to an invoice, say) on a line of its own. So both
    // totals are the account's balance.
    const Money balance = MoneyValue(Co().SelectValue(
        QStringLiteral("select sum(amount) from ClientAccount where clientid = ?"), {ClientId}));
    const Money accommodation = MoneyValue(Co().SelectValue(
        QStringLiteral("select sum(amount) from ClientAccount where clientid = ? and stayid <> 0"),
        {ClientId}));
    struct TAgeing
    {
        const char *Label;
        int FromDays, ToDays;
    };
    const TAgeing ageing[] = {{"Not yet due:", -30000, 0},
                              {"1-30 days overdue:", 1, 30},
                              {"31-60 days overdue:", 31, 60},
                              {"61-90 days overdue:", 61, 90},
                              {"&gt;90 days overdue:", 91, 30000}};
    AddBody(QStringLiteral("<div ><h2>Account Summary</h2><table>\n"));
    AddBody(ReportRow({QStringLiteral("Accommodation:"), FormatMoney(accommodation)}));
    Money listed = accommodation;
    for (const TAgeing &age : ageing) {
        const Money amount = ClientOverdueAmount(Co(), ClientId, age.FromDays, age.ToDays);
        listed += amount;
        AddBody(ReportRow({QLatin1String(age.Label), FormatMoney(amount)}));
    }
    if (balance != listed) AddBody(ReportRow({OtherMovesLabel, FormatMoney(balance - listed)}));
    AddBody(ReportRow({QStringLiteral("Total due:"), FormatMoney(balance)}));
    AddBody(QStringLiteral("</table></div>\n"));

    Money shown = AddStays();
    shown += AddInvoices();
    if (balance != shown)
        AddBody(QStringLiteral("<p>") + OtherMovesLabel + QLatin1Char(' ') + FormatMoney(balance - shown) +
                QStringLiteral("</p>\n"));
    AddBody(QStringLiteral("<h2>Total amount due ") + FormatMoney(balance) + QStringLiteral("</h2>"));
}

Money TAccountStatement::AddStays()
{
    AddBody(QStringLiteral("<h2>Showing all outstanding stays</h2>\n"));
    QSqlQuery q = Co().Run(
        QStringLiteral("select ca.stayid, min(Stay.cidate), sum(ca.amount), sum(case when ca.movetypeid = ? then "
                       "ca.amount else 0 end) from ClientAccount ca left join Stay on Stay.stayid = ca.stayid "
                       "where ca.clientid = ? and ca.stayid <> 0 group by ca.stayid order by ca.stayid"),
        {int(TAccountMoveType::amDeposit), ClientId});
    QString rows;
    Money amountSum, paidSum, dueSum;
    while (q.next()) {
        const Money remdue = MoneyValue(q.value(2));
        const Money accpaid = MoneyValue(q.value(3));
        amountSum += remdue - accpaid;
        paidSum += -accpaid;
        dueSum += remdue;
        rows += ReportRow({ShortDate(q.value(1)), QStringLiteral("Stay #") + q.value(0).toString(),
                       FormatMoney(remdue - accpaid), FormatMoney(-accpaid), FormatMoney(remdue)});
    }
    if (rows.isEmpty()) {
        AddBody(QStringLiteral("<p>No data</p>\n"));
        return Money();
    }
    AddBody(QStringLiteral("<table>\n") +
            ReportHeaderRow({QStringLiteral("Date"), QStringLiteral("Details"), QStringLiteral("Amount"),
                       QStringLiteral("Total Paid"), QStringLiteral("Amount Due")}) +
            rows + TotalRow(2, {amountSum, paidSum, dueSum}) + QStringLiteral("</table>\n"));
    return dueSum;
}

Money TAccountStatement::AddInvoices()
{
    AddBody(QStringLiteral("<h2>Showing all outstanding invoices</h2>\n"));
    // The charges are summed per order first; the payments against the order are added to them.
    QSqlQuery q = Co().Run(
        QStringLiteral(
            "select SOrder.orderno, SOrder.sdate, SOrder.duedate, SOrder.total, charged.amount, "
            "(select sum(paid.amount) from ClientAccount paid where paid.orderid = SOrder.orderid) "
            "from ") +
            AccountInvoicesTable() +
            QStringLiteral(
                " inner join SOrder on SOrder.orderid = charged.moveorderid where SOrder.status <> ? "
                "order by SOrder.sdate, SOrder.orderid"),
        AccountInvoiceValues(ClientId) + QVariantList{int(TOrderStatus::osOpen)});
    QString rows;
    Money totalSum, paidSum, dueSum;
    while (q.next()) {
        const Money remdue = MoneyValue(q.value(4)) + MoneyValue(q.value(5));
        if (remdue <= Money()) continue;
        const Money total = MoneyValue(q.value(3));
        totalSum += total;
        paidSum += total - remdue;
        dueSum += remdue;
        rows += ReportRow({ShortDate(q.value(1)), ShortDate(q.value(2)),
                       QStringLiteral("Invoice #") + q.value(0).toString(), FormatMoney(total),
                       FormatMoney(total - remdue), FormatMoney(remdue)});
    }
    if (rows.isEmpty()) {
        AddBody(QStringLiteral("<p>No data</p>\n"));
        return Money();
    }
    AddBody(QStringLiteral("<table>\n") +
            ReportHeaderRow({QStringLiteral("Date"), QStringLiteral("Due Date"), QStringLiteral("Details"),
                       QStringLiteral("Amount"), QStringLiteral("Total Paid"), QStringLiteral("Amount Due")}) +
            rows + TotalRow(3, {totalSum, paidSum, dueSum}) + QStringLiteral("</table>\n"));
    return dueSum;
}
