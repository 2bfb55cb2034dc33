/*
 * Writes a reservation as HTML: the client header, a table of codes and dates, a table of priced
 * room rows and the notes. BuildBody reads the header row, builds the table heading and the row
 * template from the enabled taxes, and then lets BuildReservationLines fill that template once per
 * charging step. Heading, row template and total row go through the taxes in the same order with
 * the same switches, which keeps their columns in line. The shared queries qryBatch and qryBatch2
 * are closed and given new SQL, so what they held before is lost.
 */
#include "reports/documents/Reservation.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/SettingsGlobals.h"
#include "foundation/text/Formats.h"
#include "hotel/DMHotel.h"
#include "hotel/HotelDBLogic.h"
#include "hotel/HotelLogic.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include <array>

namespace {

QString ShortDate(const QDateTime &Value)
{
    return Value.isNull() ? QString() : FormatDateTime(QString::fromLatin1(ShortDateFormat), Value);
}

std::array<bool, 6> EnabledTaxes()
{
    return {CalcTax, CalcTax2, CalcTax3, CalcTax4, CalcTax5, CalcTax6};
}

// Label and Value go in as HTML, so stored text is escaped by the caller, as BuildBody does with
// the PO number.
QString LabelRow(const QString &Label, const QString &Value)
{
    return QStringLiteral("<tr><td>") + Label + QStringLiteral("</td><td>") + Value + QStringLiteral("</td></tr>\n");
}

} // namespace

void TReservation::Create()
{
    TCustomerReport::Create();
    Title = QStringLiteral("Reservation");
}

void TReservation::BuildBody()
{
    TCustomerReport::BuildBody();
    AddBody(QStringLiteral("<p>(Generated on ") + ShortDate(QDateTime::currentDateTime()) +
            QStringLiteral(")</p>"));
    AddClientHeader();

    Dataset &res = *frmDM->qryBatch;
    res.Close();
    res.SetSQL(QStringLiteral(
        "select fromdate, todate, status, podate, pono, notes from StayRes where stayresid=:stayresid"));
    res.ParamByName(QStringLiteral("stayresid")).SetValue(StayResId);
    res.Open();
    const bool found = !res.IsEmpty();
    // A reservation that is not there shows its code with empty values.
    auto value = [&res, found](const char *Name) {
        // An invalid QVariant converts to 0, an empty text or a null date, which ShortDate prints
        // as nothing.
        return found ? res.FieldByName(QLatin1String(Name)).Value() : QVariant();
    };
    QString status;
    ReservationStatusLabel(value("status").toInt(), status);
    const QString notes = value("notes").toString();
    AddBody(QStringLiteral("<table>\n"));
    AddBody(LabelRow(QStringLiteral("Reservation Code:"), QString::number(StayResId)));
    AddBody(LabelRow(QStringLiteral("Status:"), status));
    AddBody(LabelRow(QStringLiteral("PO No. : ") + HtmlEscape(value("pono").toString()),
                     QStringLiteral("PO Date: ") + ShortDate(value("podate").toDateTime())));
    AddBody(LabelRow(QStringLiteral("From Date:"), ShortDate(value("fromdate").toDateTime())));
    AddBody(LabelRow(QStringLiteral("To Date:"), ShortDate(value("todate").toDateTime())));
    AddBody(QStringLiteral("</table>\n"));

    // The columns of the enabled taxes only.
    const QString names[] = {TaxName, TaxName2, TaxName3, TaxName4, TaxName5, TaxName6};
    const std::array<bool, 6> enabled = EnabledTaxes();
    QString header = QStringLiteral("<tr><th>Room</th><th>From</th><th>To</th>");
    QString row = QStringLiteral("<tr><td>{$roomcode}</td><td>{$fromdate}</td><td>{$todate}</td>");
    for (size_t n = 0; n < 6; ++n) {
        if (!enabled[n]) continue;
        header += QStringLiteral("<th>") + HtmlEscape(names[n]) + QStringLiteral("</th>");
        // The number in the placeholder is the tax's own, not the column's: with taxes 1 and 3
        // enabled the row holds tax1 and tax3.
        row += QStringLiteral("<td>{$tax%1}</td>").arg(n + 1);
    }
    header += QStringLiteral("<th>Total</th></tr>\n");
    row += QStringLiteral("<td>{$amount}</td></tr>\n");
    // Has to come before BuildReservationLines, which fills this template for its rows.
    m_rows.SetTemplate(row);

    AddBody(QStringLiteral("<table>\n") + header);
    BuildReservationLines(StayResId);
    AddBody(QStringLiteral("</table>\n"));
    AddBody(QStringLiteral("<p>Notes:<br>") + HtmlEscape(notes) + QStringLiteral("</p>"));
}

void TReservation::BuildReservationLines(int StayResId)
{
    const std::array<bool, 6> enabled = EnabledTaxes();
    std::array<Money, 6> taxTotals;
    Money grandTotal;

    // A second query, so that the header's qryBatch is left alone.
    Dataset &rooms = *frmDM->qryBatch2;
    rooms.Close();
    rooms.SetSQL(QStringLiteral(
        "select StayResRoom.fromdate, StayResRoom.todate, Room.code, RoomType.roomtypeid, RoomType.rcperiodid, "
        "RoomType.priceday, RoomType.applytax1, RoomType.applytax2, RoomType.applytax3, RoomType.applytax4, "
        "RoomType.applytax5, RoomType.applytax6 from StayResRoom inner join Room on Room.roomid = "
        "StayResRoom.roomid inner join RoomType on RoomType.roomtypeid = Room.roomtypeid "
        "where StayResRoom.stayresid=:stayresid order by StayResRoom.stayresroomid"));
    rooms.ParamByName(QStringLiteral("stayresid")).SetValue(StayResId);
    rooms.Open();
    auto field = [&rooms](const QString &Name) { return rooms.FieldByName(Name); };
    for (rooms.First(); !rooms.Eof(); rooms.Next()) {
        const QDateTime from = field(QStringLiteral("fromdate")).AsDateTime();
        const QDateTime to = field(QStringLiteral("todate")).AsDateTime();
        // A room without both dates gets no row and adds nothing to the totals.
        if (from.isNull() || to.isNull()) continue;
        const bool daily = field(QStringLiteral("rcperiodid")).AsInteger() != 0;
        // From 1 to 4 June at the same hour, a daily room type gives three rows of one night, any
        // other gives one row of three nights.
        const int step = daily ? 1 : CalcNights(from, to);
        // A step of 0 would never move start, and the loop below would not end.
        if (step == 0) continue;
        const int roomTypeId = field(QStringLiteral("roomtypeid")).AsInteger();
        const Money typePrice = field(QStringLiteral("priceday")).AsMoney();
        std::array<bool, 6> flags{};
        for (int n = 0; n < 6; ++n)
            flags[size_t(n)] = IsTrueField(field(QStringLiteral("applytax%1").arg(n + 1)));
        const std::array<bool, 6> applies = RoomTypeTaxes(flags);
        const QString code = HtmlEscape(field(QStringLiteral("code")).AsString());

        for (QDateTime start = from; to >= start.addDays(step); start = start.addDays(step)) {
            // The price found for the step's first day counts for all its nights: 80 over three
            // nights is 240.
            const Money amount = RoomSchedPrice(roomTypeId, start, typePrice) * step;
            std::array<Money, 6> taxes;
            // The result is the row's total; the single taxes come back through the last argument.
            const Money total = RoomChargeTaxes(applies, amount, taxes);
            m_rows.Reset();
            m_rows.Assign(QStringLiteral("roomcode"), code);
            m_rows.Assign(QStringLiteral("fromdate"), ShortDate(start));
            m_rows.Assign(QStringLiteral("todate"), ShortDate(start.addDays(step)));
            for (size_t n = 0; n < 6; ++n) {
                taxTotals[n] += taxes[n];
                // A tax that is off has no placeholder in the row template.
                if (enabled[n]) m_rows.Assign(QStringLiteral("tax%1").arg(n + 1), FormatMoney(taxes[n]));
            }
            m_rows.Assign(QStringLiteral("amount"), FormatMoney(total));
            grandTotal += total;
            AddBody(m_rows.WorkText);
        }
    }

    // The three columns spanned are room, from and to, so the first tax total falls under the
    // first tax column.
    QString totals = QStringLiteral("<tr><td colspan=\"3\">Grand total</td>");
    for (size_t n = 0; n < 6; ++n)
        if (enabled[n]) totals += QStringLiteral("<td>") + FormatMoney(taxTotals[n]) + QStringLiteral("</td>");
    totals += QStringLiteral("<td>") + FormatMoney(grandTotal) + QStringLiteral("</td></tr>\n");
    AddBody(totals);
}
