/*
 * Lays out one day's sales as a numbered HTML table of three columns, followed by lines for
 * signatures. BuildBody carries a running figure down the page: room charges plus the category
 * amounts from CategorySales make the total, credit given is taken off it and credit received is
 * added back. The small row helpers produce the markup, and OpenDayQuery gives each query the
 * bounds of ForDate. Rows are written as they are read, so the order of the statements in
 * BuildBody is the order of the sheet.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "reports/hotel/HotelReports.h"
#include <algorithm>
#include <limits>
#include <map>

namespace {

// Left and Right are opening tags only; whoever uses them has to add the closing td.
const QString Left = QStringLiteral("<td style=\"text-align:left\">");
const QString Right = QStringLiteral("<td style=\"text-align:right\">");

// Name goes into the markup as it stands, so callers escape database text first.
QString NumberedRow(int No, const QString &Name, Money Amount)
{
    return QStringLiteral("<tr><td>") + QString::number(No) + QStringLiteral("</td>") + Left + Name +
           QStringLiteral("</td>") + Right + FormatMoneyWithSymbol(Amount) + QStringLiteral("</td></tr>\n");
}

// The empty first cell stands under the number column, which keeps the label and amount aligned
// with the numbered rows.
QString TotalRow(const QString &Label, Money Amount)
{
    return QStringLiteral("<tr><td></td>") + Right + Label + QStringLiteral("</td>") + Right +
           FormatMoneyWithSymbol(Amount) + QStringLiteral("</td></tr>\n");
}

QString HeadingRow(const QString &Heading)
{
    return QStringLiteral("<tr><td></td>") + Left + QStringLiteral("<b>") + Heading +
           QStringLiteral("</b></td><td></td></tr>\n");
}

// Trimming removes the blank that is left over when the first or the last name is empty. The
// result is not yet escaped; the caller does that after adding its suffix.
QString ClientName(Dataset &q)
{
    return (q.FieldByName(QStringLiteral("fname")).AsString() + QLatin1Char(' ') +
            q.FieldByName(QStringLiteral("lname")).AsString())
        .trimmed();
}

// The sales of each item category on the day, those of items without a category on a row of their own after
// the others: the lines of an order summed per category in SQL, then scaled by the order's total to its
// subtotal and shared by its parts in exact money. An order's categories are rounded on their running sum,
// so that they add up to the order's own rounded share, as the night audit counts it.
QList<std::pair<QString, Money>> CategorySales(const QDateTime &ForDate)
{
    Dataset q(frmDM->co);
    // The loop below relies on the rows of an order coming together, hence the order by orderid;
    // itemcatid after it fixes which category takes a rounding difference. Without the coalesce, a
    // line with no modifier total would become null and drop out of the sum.
    OpenDayQuery(
        q,
        QStringLiteral(
            "select SOrder.orderid, ItemCat.itemcatid, ItemCat.name, SOrder.subtotal, SOrder.total, "
            "SOrder.partscount, sum(MenuItem.qty * MenuItem.price + coalesce(MenuModTotal.modtotal, 0)) as "
            "linesum from SOrder join MenuItem on MenuItem.orderid = SOrder.orderid "
            "left join Item on Item.itemid = MenuItem.itemid "
            "left join ItemCat on ItemCat.itemcatid = Item.itemcatid "
            "left join MenuModTotal on MenuModTotal.menuitemid = MenuItem.menuitemid "
            "where SOrder.edate >= :fordate and SOrder.edate < :nextday "
            "group by SOrder.orderid, ItemCat.itemcatid, ItemCat.name, SOrder.subtotal, SOrder.total, "
            "SOrder.partscount order by SOrder.orderid, ItemCat.itemcatid"),
        ForDate);
    // By category id; no category last.
    std::map<int, std::pair<QString, Money>> categories;
    int order = 0;
    Money lines, shared;
    for (; !q.Eof(); q.Next()) {
        // A new order id restarts the running sums, since the rounding has to come out even within
        // each order and not across orders.
        const int id = q.FieldByName(QStringLiteral("orderid")).AsInteger();
        if (id != order) {
            order = id;
            lines = shared = Money();
        }
        const Field category = q.FieldByName(QStringLiteral("itemcatid"));
        // The name and amount are references into the map, so the changes below go straight to the
        // stored entry. The largest int as key makes the row without a category sort behind the
        // others.
        auto &[name, amount] =
            categories[category.IsNull() ? std::numeric_limits<int>::max() : category.AsInteger()];
        name = category.IsNull() ? NoCategoryText() : q.FieldByName(QStringLiteral("name")).AsString();
        const Money subtotal = q.FieldByName(QStringLiteral("subtotal")).AsMoney();
        const Money total = q.FieldByName(QStringLiteral("total")).AsMoney();
        // At least one part is assumed, so that a count of zero does not lead to a division by
        // zero below.
        const std::int64_t parts =
            std::max<qint64>(1, q.FieldByName(QStringLiteral("partscount")).AsLargeInt());
        lines += q.FieldByName(QStringLiteral("linesum")).AsMoney();
        // The share is taken of the order's lines so far, not of this category alone. With
        // subtotal and total both 10.00, 3 parts and two categories of 5.00, the running shares to
        // two decimals are 1.67 and 3.33, so the categories get 1.67 and 1.66. Rounded singly they
        // would give 3.34. With a zero subtotal there is no ratio to scale by, and the lines are
        // only divided by the parts.
        const Money upToHere = subtotal.isZero()
                                   ? RoundRatioToCurrency(lines, 1, parts)
                                   : RoundRatioToCurrency(lines, total.raw(), subtotal.raw() * parts);
        // The category receives what the running share grew by, which also hands it any rounding
        // difference.
        amount += upToHere - shared;
        shared = upToHere;
    }
    q.Close();
    QList<std::pair<QString, Money>> sales;
    // The map is walked by key, so the sheet lists categories by id and not by name.
    for (const auto &[id, category] : categories)
        sales.append(category);
    return sales;
}

} // namespace

void THotelDailySales::Create()
{
    TReport::Create();
    Title = QStringLiteral("Daily Sales Report");
    // The day is printed as text in the first paragraph of the body instead.
    ShowDateForm = false;
}

void THotelDailySales::BuildBody()
{
    TReport::BuildBody();
    AddBody(QStringLiteral("<p>Date: ") + FormatDateTime(QString::fromLatin1(ShortDateFormat), ForDate) +
            QString(30, QLatin1Char(' ')) + QStringLiteral("No. ..........</p>"));
    AddBody(QStringLiteral("<table>\n<tr><th>SR NO</th><th>PARTICULARS</th><th>Amount</th></tr>\n"));

    Dataset rooms(frmDM->co);
    // A sum without group by returns exactly one row even on a day without charges, so the field
    // is read without testing Eof.
    OpenDayQuery(rooms,
                 QStringLiteral("select sum(total) as amount from RoomCharge where fromdate >= "
                                ":fordate and fromdate < :nextday"),
                 ForDate);
    Money total = rooms.FieldByName(QStringLiteral("amount")).AsMoney();
    rooms.Close();
    AddBody(NumberedRow(1, QStringLiteral("ACCOMMODATION SALES"), total));
    // Accommodation has taken number 1; the increment before use makes the first category number
    // 2.
    int no = 1;
    for (const auto &[name, amount] : CategorySales(ForDate)) {
        AddBody(NumberedRow(++no, HtmlEscape(name), amount));
        total += amount;
    }
    AddBody(TotalRow(QStringLiteral("TOTAL"), total));
    Money net = total;

    // Writes one section, heading to total, with its own numbering from 1, and returns the sum so
    // that the caller can apply it to net with the right sign.
    const auto block = [this](const QString &Heading, const QString &Sql, bool RoomCharges) {
        AddBody(HeadingRow(Heading));
        Money sum;
        int n = 0;
        Dataset q(frmDM->co);
        OpenDayQuery(q, Sql, ForDate);
        for (; !q.Eof(); q.Next()) {
            QString name = ClientName(q);
            // RoomCharges is tested first because the deposit query selects no movetypeid; only
            // the query on ClientAccount has that field.
            if (RoomCharges && q.FieldByName(QStringLiteral("movetypeid")).AsInteger() == 2)
                name += QStringLiteral(" (ACCOMMODATION)");
            const Money amount = q.FieldByName(QStringLiteral("amount")).AsMoney();
            AddBody(NumberedRow(++n, HtmlEscape(name), amount));
            sum += amount;
        }
        q.Close();
        AddBody(TotalRow(QStringLiteral("TOTAL"), sum));
        return sum;
    };
    // Credit given lowers the net and deposits raise it again: a total of 500 with 120 given and
    // 50 received shows 380, then 430. The block writes its rows before the subtraction takes
    // place, so the net row comes after them.
    net -=
        block(QStringLiteral("GIVEN CREDIT TO CUSTOMER NAME"),
              QStringLiteral("select A.amount, A.movetypeid, Client.fname, Client.lname from ClientAccount A "
                             "left join Client on Client.clientid = A.clientid where A.movetypeid in (0, 2) "
                             "and A.sdate >= :fordate and A.sdate < :nextday order by A.clientaccountid"),
              true);
    AddBody(TotalRow(QStringLiteral("NET TOTAL"), net));
    net += block(
        QStringLiteral("RECEIVED CREDIT FROM CUSTOMER NAME"),
        QStringLiteral("select D.amount, Client.fname, Client.lname from CADeposit D left join Client on "
                       "Client.clientid = D.clientid where D.sdate >= :fordate and D.sdate < :nextday "
                       "order by D.cadepositid"),
        false);
    AddBody(TotalRow(QStringLiteral("NET TOTAL"), net));
    AddBody(HeadingRow(QStringLiteral("ADVANCE PAYMENT RECEIVED FOR ROOM NO.")));
    AddBody(TotalRow(QStringLiteral("TOTAL"), Money()));
    AddBody(HeadingRow(QStringLiteral("Less Advance Payment")));
    AddBody(TotalRow(QStringLiteral("NET TOTAL"), net));
    AddBody(QStringLiteral("</table>\n"));
    AddBody(QStringLiteral("<p>Compiled by</p>"));
    AddBody(QStringLiteral("<p>Name of the cashier:................ Sign .............. </p>"));
    AddBody(QStringLiteral("<p>Checked by:......................... Sign .............. </p>"));
    AddBody(QStringLiteral("<p>Received by:........................ Sign .............. </p>"));
}
