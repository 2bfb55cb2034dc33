/*
 * Builds the hotel's list reports from shared pieces of SQL and writes their rows as HTML tables.
 * A booking list is put together as columns, source with joins, a date condition and the order;
 * OpenDayQuery binds the day and AddBookingTable turns the open query into rows. The folio list
 * works on a period instead of a day: its Create fixes the period and the statement, and its
 * BuildBody runs that statement on the shared batch query. OpenDayQuery and HotelGuestName also
 * serve the other hotel reports, and the registration of them all is at the end.
 */
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/text/Formats.h"
#include "foundation/text/Translator.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "reports/hotel/HotelReports.h"

namespace {

// The columns of the booking lists, room to departure, and the tables they read: B is the booking room, H
// its reservation or stay.
const QString BookingColumns = QStringLiteral(
    "select Room.code, Client.fname, Client.lname, Country.name as countryname, B.personsadults, B.fromdate, "
    "B.todate");
// The left joins keep a booking whose room, client or country is not found. The blanks at both
// ends matter, because the pieces are joined without separators.
const QString BookingJoins = QStringLiteral(
    " left join Room on Room.roomid = B.roomid left join Client on Client.clientid = H.clientid "
    "left join Country on Country.countryid = Client.countryid ");
// Ends in "and", so a condition has to follow directly. It is built from BookingJoins when the
// program starts, and constants of one file are initialised from top to bottom, so BookingJoins
// must stay above it.
const QString ReservationRooms =
    QStringLiteral(" from StayResRoom B join StayRes H on H.stayresid = B.stayresid") + BookingJoins +
    QStringLiteral("where H.status = 0 and ");
const QString StayRooms = QStringLiteral(" from StayRoom B join Stay H on H.stayid = B.stayid") +
                          BookingJoins + QStringLiteral("where H.status = 0 and ");
// For 10 May, :nextday is 11 May at midnight. A booking from 10 May 14:00 to 11 May 10:00 meets
// both tests, while one that ends on 10 May at 10:00 fails the second.
const QString Covers = QStringLiteral("B.fromdate < :nextday and B.todate >= :nextday");
const QString ByRoom = QStringLiteral(" order by Room.code");

// Text is taken as finished HTML; callers escape names, codes and notes before passing them.
QString Cell(const QString &Text)
{
    return QStringLiteral("<td>") + Text + QStringLiteral("</td>");
}

// The rows of the open booking query as a table; with Notes the stay's notes, cut to 100 characters, last.
void AddBookingTable(TReport &Report, Dataset &q, bool Notes)
{
    // The captions must keep the order of the cells written in the loop below.
    QStringList captions{TranslateText(1511, QStringLiteral("Room")),
                         QStringLiteral("Guest"),
                         QStringLiteral("Persons"),
                         QStringLiteral("Country"),
                         QStringLiteral("From Date"),
                         QStringLiteral("To Date")};
    if (Notes) captions << QStringLiteral("Notes");
    Report.AddBody(QStringLiteral("<table>\n") + ReportHeaderRow(captions));
    const auto text = [&q](const char *Name) { return q.FieldByName(QLatin1String(Name)).AsString(); };
    const auto date = [&q](const char *Name) {
        return DateTimeToStr(q.FieldByName(QLatin1String(Name)).AsDateTime());
    };
    // Starts at the row the query stands on and leaves it at the end, so anything that needs the
    // row count has to be done before.
    for (; !q.Eof(); q.Next()) {
        QString row = QStringLiteral("<tr>") + Cell(HtmlEscape(text("code"))) +
                      Cell(HtmlEscape(HotelGuestName(text("fname"), text("lname")))) +
                      Cell(text("personsadults")) + Cell(HtmlEscape(text("countryname"))) +
                      Cell(date("fromdate")) + Cell(date("todate"));
        // The cut comes before the escaping: the 100 characters are those of the note itself, and
        // an entity such as &amp; cannot be cut in half.
        if (Notes) row += Cell(HtmlEscape(text("notes").left(100)));
        Report.AddBody(row + QStringLiteral("</tr>\n"));
    }
    Report.AddBody(QStringLiteral("</table>\n"));
}

// The date form, then the bookings of Sql on the report's day as a table, or "No data".
void AddBookingList(TReport &Report, const QString &Sql)
{
    // Written before the query is looked at, so the date can still be changed on a day without
    // bookings.
    Report.AddDateForm();
    Dataset q(frmDM->co);
    OpenDayQuery(q, Sql, Report.ForDate);
    if (q.Eof())
        Report.AddBody(QStringLiteral("<p>No data</p>"));
    else
        AddBookingTable(Report, q, false);
    q.Close();
}

} // namespace

QString HotelGuestName(const QString &FirstName, const QString &LastName)
{
    // The blank depends on the first name alone: an empty first name and "Lee" give "Lee", "Ann"
    // and "Lee" give "Ann Lee".
    return FirstName.isEmpty() ? LastName : FirstName + QLatin1Char(' ') + LastName;
}

Dataset &OpenDayQuery(Dataset &q, const QString &Sql, const QDateTime &ForDate)
{
    q.Close();
    q.SetSQL(Sql);
    // Goes by the parameters the statement has, so one with only :nextday works as well. Names are
    // compared without regard to case, and a parameter with another name is left unset.
    for (const Param &param : q.Params()) {
        // The time of ForDate is dropped. For 31 December 15:20 the bounds are 31 December and 1
        // January, both at midnight, so "at or after :fordate and before :nextday" takes in the
        // whole day.
        if (param.Name().compare(QLatin1String("fordate"), Qt::CaseInsensitive) == 0)
            param.SetValue(QDateTime(ForDate.date(), QTime(0, 0)));
        else if (param.Name().compare(QLatin1String("nextday"), Qt::CaseInsensitive) == 0)
            param.SetValue(QDateTime(ForDate.date().addDays(1), QTime(0, 0)));
    }
    q.Open();
    return q;
}

void TReservationList::Create()
{
    TReport::Create();
    Title = QStringLiteral("Reservation List");
}

void TReservationList::BuildBody()
{
    TReport::BuildBody();
    AddBookingList(*this, BookingColumns + ReservationRooms + Covers + ByRoom);
}

void TStaysList::Create()
{
    TReport::Create();
    Title = QStringLiteral("Stays List");
}

void TStaysList::BuildBody()
{
    TReport::BuildBody();
    AddDateForm();
    Dataset q(frmDM->co);
    // The notes column has to come between the common columns and the from clause that StayRooms
    // begins with. The report runs its own query rather than AddBookingList because of this column
    // and the count below.
    OpenDayQuery(q, BookingColumns + QStringLiteral(", H.notes") + StayRooms + Covers + ByRoom, ForDate);
    // Stays zero on a day without stays; the table is then left out but the count is still
    // printed.
    int guests = 0;
    if (!q.Eof()) {
        // All rows are fetched first so that the count does not depend on how many have been read
        // so far.
        q.FetchAll();
        guests = q.RecordCount();
        AddBookingTable(*this, q, true);
    }
    q.Close();
    AddBody(QStringLiteral("<p>Total Number of Guests: ") + QString::number(guests) + QStringLiteral("</p>"));
}

void TArrivals::Create()
{
    TReport::Create();
    Title = QStringLiteral("Arrivals");
    // The statement is kept in a field so that the departures report can replace it and still use
    // this class's BuildBody.
    SelectSql = BookingColumns + ReservationRooms +
                QStringLiteral("B.fromdate >= :fordate and B.fromdate < :nextday") + ByRoom;
}

void TArrivals::BuildBody()
{
    TReport::BuildBody();
    AddBookingList(*this, SelectSql);
}

void TDepartures::Create()
{
    // Runs the arrivals' setup first and then overwrites the title and the statement; in the other
    // order the arrivals' values would win.
    TArrivals::Create();
    Title = QStringLiteral("Departures");
    SelectSql =
        BookingColumns + StayRooms + QStringLiteral("B.todate >= :fordate and B.todate < :nextday") + ByRoom;
}

void TFolioList::Create()
{
    TReport::Create();
    Title = QStringLiteral("Folio List");
    ShowDateForm = false;
    // The period is kept as a member because BuildBody needs the same one again to fill the
    // parameters of the condition made here.
    m_period = ReportsPeriod();
    SetPeriodText(m_period.GetPeriodText());
    AddPeriodText();
    // The field name must be set before the condition is built from it. The condition is then
    // placed between the join and a text beginning with "and", so it has to bring the "where"
    // itself for the stay id test to filter rows.
    m_period.PeriodField = QStringLiteral("Stay.cidate");
    DateCondition = m_period.BuildPeriodCondition();
    // The payment names are the deposits' own (paidforid 2), apart from the sums, so that a deposit paid in
    // two ways counts once.
    SelectSql =
        QStringLiteral(
            "select Stay.stayresid, Stay.stayid, Stay.cidate, Stay.codate, Client.fname, Client.lname, "
            "(select sum(A.amount) from ClientAccount A where A.stayid = Stay.stayid and A.amount > 0) "
            "as due_amount, "
            "(select -sum(A.amount) from ClientAccount A where A.stayid = Stay.stayid and A.amount < 0) "
            "as paid_amount, "
            "(select list(PayOption.name, ',') from ClientAccount A join OrderPmnt on OrderPmnt.orderid = "
            "A.moveorderid and OrderPmnt.paidforid = 2 join PayOption on PayOption.payoptionid = "
            "OrderPmnt.payoptionid where A.stayid = Stay.stayid and A.movetypeid = 1) as paymentname "
            "from Stay left join Client on Client.clientid = Stay.clientid") +
        DateCondition + QStringLiteral(" and Stay.stayid>0 order by Stay.stayid");
}

void TFolioList::BuildBody()
{
    // The period paragraph that Create wrote stays at the head of the body.
    Dataset &q = *frmDM->qryBatch;
    // The batch query is shared, so it is closed before it gets a new statement, and it is closed
    // again on both ways out of this method.
    q.Close();
    q.SetSQL(SelectSql);
    // The parameters belong to the new statement, so they are filled after SetSQL and before Open.
    m_period.SetPeriodParams(q);
    q.Open();
    if (q.Eof()) {
        q.Close();
        AddBody(QStringLiteral("<p>No data</p>"));
        return;
    }
    AddBody(QStringLiteral("<table>\n") +
            ReportHeaderRow({QStringLiteral("Res #"), QStringLiteral("Folio #"), QStringLiteral("Guest"),
                             QStringLiteral("Amount"), QStringLiteral("Paid"), QStringLiteral("Balance"),
                             QStringLiteral("Check In Date"), QStringLiteral("Check Out Date"),
                             QStringLiteral("Payment Name")}));
    Money due, paid, balance;
    const auto text = [&q](const char *Name) { return q.FieldByName(QLatin1String(Name)).AsString(); };
    for (; !q.Eof(); q.Next()) {
        // The statement splits the account by sign: positive amounts are charges, negative ones
        // payments with the sign turned. Entries of 200, 50 and -100 give 250 due, 100 paid and a
        // balance of 150.
        const Money rowDue = q.FieldByName(QStringLiteral("due_amount")).AsMoney();
        const Money rowPaid = q.FieldByName(QStringLiteral("paid_amount")).AsMoney();
        due += rowDue;
        paid += rowPaid;
        balance += rowDue - rowPaid;
        AddBody(QStringLiteral("<tr>") + Cell(text("stayresid")) + Cell(text("stayid")) +
                Cell(HtmlEscape(HotelGuestName(text("fname"), text("lname")))) + Cell(FormatMoney(rowDue)) +
                Cell(FormatMoney(rowPaid)) + Cell(FormatMoney(rowDue - rowPaid)) +
                Cell(DateTimeToStr(q.FieldByName(QStringLiteral("cidate")).AsDateTime())) +
                Cell(DateTimeToStr(q.FieldByName(QStringLiteral("codate")).AsDateTime())) +
                Cell(HtmlEscape(text("paymentname"))) + QStringLiteral("</tr>\n"));
    }
    q.Close();
    // The label spans the first three columns and the last cell the two dates and the payment
    // name, which with the three sums makes up the nine columns of the header.
    AddBody(QStringLiteral("<tr><td colspan=\"3\">Total</td>") + Cell(FormatMoney(due)) +
            Cell(FormatMoney(paid)) + Cell(FormatMoney(balance)) +
            QStringLiteral("<td colspan=\"3\"></td></tr>\n</table>\n"));
}

void RegisterHotelReports()
{
    // Each string is the name its class is registered under, so renaming a class here also changes
    // the name it is found by.
    RegisterReportClass<TReservationList>(QStringLiteral("TReservationList"));
    RegisterReportClass<TStaysList>(QStringLiteral("TStaysList"));
    RegisterReportClass<TArrivals>(QStringLiteral("TArrivals"));
    RegisterReportClass<TDepartures>(QStringLiteral("TDepartures"));
    RegisterReportClass<TFolioList>(QStringLiteral("TFolioList"));
    RegisterReportClass<TNightAuditSummary>(QStringLiteral("TNightAuditSummary"));
    RegisterReportClass<THotelDailySales>(QStringLiteral("THotelDailySales"));
    RegisterReportClass<TRoomCalendar>(QStringLiteral("TRoomCalendar"));
}
