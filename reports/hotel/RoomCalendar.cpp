/*
 * Draws the month of ForDate as a grid of rooms against days. BuildBody first fills a grid of
 * cells in memory, with a header row, a row for each room and then the bookings painted over the
 * empty days, and only afterwards turns it into HTML. Painting in memory lets a later booking
 * replace the state of an earlier one, so the order of the bookings query decides what is seen.
 * Column 0 holds the room code, and the column number is otherwise the day of the month.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "reports/hotel/HotelReports.h"
#include <QLocale>
#include <vector>

namespace {

// The values index StateNames, so the two lists must keep the same order.
enum TCellState
{
    csHeader,
    csEmpty,
    csReserved,
    csOccupied
};

// Text is already HTML when it is stored. Booking is the reservation or stay number, depending on
// State, and is used only for links.
struct TCell
{
    QString Text;
    TCellState State = csEmpty;
    int Booking = 0;
};

// These are also the class names styled in Create; a name changed in one place loses its colours.
const char *const StateNames[] = {"header", "empty", "reserved", "occupied"};

} // namespace

void TRoomCalendar::Create()
{
    TReport::Create();
    Title.clear();
    Style = QStringLiteral("table { width:100%;}\n"
                           ".header {width:3%; background-color: #E6E6E6;position: sticky; position: "
                           "-webkit-sticky; top: 0;} \n"
                           ".empty {width:3%; background-color: #F6F6F6;} \n"
                           ".reserved {width:3%; background-color: #CDFFCD;} \n"
                           ".occupied {width:3%; background-color: #CDCDFF;} \n") +
            DefaultReportStyle();
    // Create resets the flag, so a caller that wants links has to set it afterwards.
    Links = false;
}

void TRoomCalendar::BuildBody()
{
    TReport::BuildBody();
    const QDate first(ForDate.date().year(), ForDate.date().month(), 1);
    // Going to the next month and one day back gives the month's true length: for February 2024, 1
    // March less a day is the 29th.
    const QDate last = first.addMonths(1).addDays(-1);
    const int days = last.day();
    AddBody(QStringLiteral("<p>Month: ") + QLocale().standaloneMonthName(first.month(), QLocale::LongFormat) +
            QLatin1Char(' ') + QString::number(first.year()) + QStringLiteral("</p>"));

    // The grid: a header row, then a row per room; the room column, then a column per day.
    std::vector<std::vector<TCell>> grid(1, std::vector<TCell>(size_t(days) + 1));
    grid[0][0] = {TranslateText(1510, QStringLiteral("Room")) + QStringLiteral(" \\ Day"), csHeader, 0};
    for (int d = 1; d <= days; ++d)
        grid[0][size_t(d)] = {QString::number(d), csHeader, 0};
    // Leads from a room id to its row in the grid, since the rows are ordered by code.
    QHash<int, size_t> rowOfRoom;
    Dataset rooms(frmDM->co);
    rooms.SetSQL(QStringLiteral("select roomid, code from Room order by code"));
    rooms.Open();
    for (; !rooms.Eof(); rooms.Next()) {
        // The size is taken before the row is added and so is the index the new row will have; the
        // first room gets 1, after the header row.
        rowOfRoom.insert(rooms.FieldByName(QStringLiteral("roomid")).AsInteger(), grid.size());
        grid.emplace_back(size_t(days) + 1);
        grid.back()[0] = {HtmlEscape(rooms.FieldByName(QStringLiteral("code")).AsString()), csHeader, 0};
    }

    // Bookings touching the month, reservations first, so that stays are drawn over them.
    const QString touching = QStringLiteral(" B.fromdate < :nextmonth and B.todate >= :secondday ");
    Dataset bookings(frmDM->co);
    // The two halves have no common column names to sort by, so the order is given by position:
    // kind, then booking number.
    bookings.SetSQL(
        QStringLiteral(
            "select 0 as kind, H.stayresid as booking, B.roomid, B.fromdate, B.todate, Client.fname, "
            "Client.lname from StayResRoom B join StayRes H on H.stayresid = B.stayresid left join "
            "Client on Client.clientid = H.clientid where H.status = 0 and") +
        touching +
        QStringLiteral(
            "union all select 1, H.stayid, B.roomid, B.fromdate, B.todate, Client.fname, Client.lname "
            "from StayRoom B join Stay H on H.stayid = B.stayid left join Client on Client.clientid = "
            "H.clientid where H.status = 0 and") +
        touching + QStringLiteral("order by 1, 2"));
    // For May the bounds are 1 June and 2 May. A booking that ends on 1 May is not fetched, as its
    // departure day is not covered, while one ending on 2 May still covers the 1st.
    bookings.ParamByName(QStringLiteral("nextmonth")).SetValue(QDateTime(last.addDays(1), QTime(0, 0)));
    bookings.ParamByName(QStringLiteral("secondday")).SetValue(QDateTime(first.addDays(1), QTime(0, 0)));
    bookings.Open();
    for (; !bookings.Eof(); bookings.Next()) {
        const auto row = rowOfRoom.constFind(bookings.FieldByName(QStringLiteral("roomid")).AsInteger());
        // A booking without a room, or with one not in the list, has no row to be drawn in.
        if (row == rowOfRoom.constEnd()) continue;
        const QDate from = bookings.FieldByName(QStringLiteral("fromdate")).AsDateTime().date();
        const QDate lastNight =
            bookings.FieldByName(QStringLiteral("todate")).AsDateTime().date().addDays(-1);
        // Clips the booking to the month so that the indexes stay within the row. In May, a stay
        // from 28 April to 3 May has its last night on the 2nd and fills days 1 to 2, with the
        // name on day 1.
        const int firstDay = from >= first ? from.day() : 1;
        const int lastDay = lastNight <= last ? lastNight.day() : days;
        std::vector<TCell> &cells = grid[*row];
        cells[size_t(firstDay)].Text =
            HtmlEscape(HotelGuestName(bookings.FieldByName(QStringLiteral("fname")).AsString(),
                                      bookings.FieldByName(QStringLiteral("lname")).AsString()));
        const bool stay = bookings.FieldByName(QStringLiteral("kind")).AsInteger() == 1;
        const int booking = bookings.FieldByName(QStringLiteral("booking")).AsInteger();
        // State and number are replaced together, so a link leads to the booking whose colour the
        // cell shows.
        for (int d = firstDay; d <= lastDay; ++d) {
            cells[size_t(d)].State = stay ? csOccupied : csReserved;
            cells[size_t(d)].Booking = booking;
        }
    }

    QString html = QStringLiteral("<table>");
    for (const std::vector<TCell> &cells : grid) {
        html += QStringLiteral("<tr>");
        for (const TCell &cell : cells) {
            html += QStringLiteral("<td class=\"") + QLatin1String(StateNames[cell.State]) +
                    QStringLiteral("\">");
            // Both kinds share one number range in the link, so the prefix tells a reservation
            // from a stay. Header and empty cells carry plain text.
            if (Links && (cell.State == csReserved || cell.State == csOccupied))
                html += QStringLiteral("<a href=\"#") +
                        (cell.State == csReserved ? QStringLiteral("res") : QStringLiteral("stay")) +
                        QLatin1Char('=') + QString::number(cell.Booking) + QStringLiteral("\">") + cell.Text +
                        QStringLiteral("</a>");
            else
                html += cell.Text;
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    AddBody(html + QStringLiteral("</table>"));
}
