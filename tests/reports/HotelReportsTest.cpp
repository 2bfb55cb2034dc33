/*
 * Checks the hotel's report pages by writing booking and sales rows straight into a test database,
 * building each page and reading cells back out of its HTML. The base fixture supplies row writers
 * and two HTML readers; a derived fixture adds one fully booked day on which the sales and audit
 * figures can be worked out by hand. Some pages take their day from ForDate, while the folio list
 * reads the period that ReportsPeriod() shares across the process. That period and the default
 * locale are therefore set before a test and put back after it. Expected amounts depend on the
 * fixture's rows, so changing a row there means recalculating them.
 */
#include "reports/hotel/HotelReports.h"
#include "data/Dataset.h"
#include "logic/HtmlPage.h"
#include "reports/documents/CustomerDocuments.h"
#include "reports/engine/ViewReport.h"
#include "reports/sales/SalesReports.h"
#include "tests/hotel/StayFixture.h"
#include "tests/reports/GoldenFile.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestSupport.h"
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>

namespace {

// The hotel's reports on a front-desk database: rows written directly, named after what they are, the
// locale pinned so that month names read the same everywhere.
class HotelReportsTest : public StayTest
{
public:
    void SetUp() override
    {
        // The base fixture comes first because the statements below need its database. A fatal
        // failure there only returns from the base's SetUp, so it has to be asked for before going
        // on.
        StayTest::SetUp();
        if (HasFatalFailure()) return;
        // Remembered before the default is replaced, so that TearDown can put it back for the
        // tests that follow in the same process.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Rows that refer to others go first: payments before deposits, modifiers before order
        // lines, lines before orders.
        for (const char *table : {"OrderPmnt", "CADeposit", "MenuMod", "MenuItem", "SOrder"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        ReportsPeriod() = TReportPeriod();
    }
    void TearDown() override
    {
        // Googletest calls TearDown even after a fatal failure in SetUp. m_locale is then still
        // the default locale it was constructed with, so restoring it changes nothing.
        ReportsPeriod() = TReportPeriod();
        QLocale::setDefault(m_locale);
        StayTest::TearDown();
    }

    // Writes a reservation without rooms and gives its key; ResRoom adds the rooms. Status 0 is
    // drawn in the calendar, status 2 stands for a cancelled one.
    int Reservation(int ClientId, int Status = 0)
    {
        return Value(
                   QStringLiteral("insert into StayRes (clientid, status) values (?, ?) returning stayresid"),
                   {ClientId, Status})
            .toInt();
    }
    // Books a room for a reservation from From up to To. The day of To is not a booked night, so
    // the 2nd to the 4th fills the 2nd and 3rd.
    void ResRoom(int ResId, int RoomId, const QDateTime &From, const QDateTime &To, int Adults = 1)
    {
        Exec(QStringLiteral("insert into StayResRoom (stayresid, roomid, fromdate, todate, personsadults, "
                            "personschilds) values (?, ?, ?, ?, ?, 0)"),
             {ResId, RoomId, From, To, Adults});
    }
    // A stay with its status and check-in and check-out dates.
    int GuestStay(int ClientId, int Status, const QDateTime &CheckIn, const QDateTime &CheckOut = {})
    {
        // Status 0 is a guest in the house, 1 one who has checked out. These dates belong to the
        // stay itself; the nights in a room come from Occupy.
        return Value(QStringLiteral("insert into Stay (clientid, status, cidate, codate) values (?, ?, ?, ?) "
                                    "returning stayid"),
                     {ClientId, Status, CheckIn, CheckOut})
            .toInt();
    }
    // Puts a stay into a room. StayRoom writes the row and gives its key, and the update then sets
    // the persons, which that helper takes no arguments for. Calling it twice with one stay gives
    // the stay two rooms.
    void Occupy(int StayId, int RoomId, const QDateTime &From, const QDateTime &To, int Adults = 1,
                int Children = 0)
    {
        const int row = StayRoom(StayId, RoomId, From, To);
        Exec(QStringLiteral("update StayRoom set personsadults = ?, personschilds = ? where stayroomid = ?"),
             {Adults, Children, row});
    }
    int PlainRoom(const QString &Code) { return Room(Code, RoomType(1, 100, "0")); }
    void Move(int ClientId, int StayId, int Type, const char *Amount, const QDateTime &At, int OrderId = 0)
    {
        // Posts one movement to a client's account. The sign is the caller's: charges are positive
        // (types 2 and 0 in these tests), a deposit is negative (type 1). OrderId links the
        // movement to its source record and stays 0 without one.
        Exec(QStringLiteral(
                 "insert into ClientAccount (sdate, clientid, amount, movetypeid, moveorderid, stayid) "
                 "values (?, ?, ?, ?, ?, ?)"),
             {At, ClientId, QVariant::fromValue(M(Amount)), Type, OrderId, StayId});
    }
    int PayOption(const QString &Name)
    {
        return Value(QStringLiteral(
                         "insert into PayOption (name, mediatype) values (?, 0) returning payoptionid"),
                     {Name})
            .toInt();
    }
    // A deposit of the client paid in the given ways, booked on the stay's account.
    void StayDeposit(int ClientId, int StayId, const QList<std::pair<int, const char *>> &Payments)
    {
        // The deposit's amount is the sum of its payments, so the two cannot disagree: 70.00 and
        // 50.00 give a deposit of 120.00.
        Money total;
        for (const auto &[option, amount] : Payments)
            total += M(amount);
        const int deposit =
            Value(QStringLiteral("insert into CADeposit (sdate, clientid, amount, workerid) values "
                                 "(?, ?, ?, 0) returning cadepositid"),
                  {At(5, 9), ClientId, QVariant::fromValue(total)})
                .toInt();
        // One payment row for each way of paying. Its orderid holds the key of the deposit, not of
        // an order, and paidforid is 2 in these rows.
        for (const auto &[option, amount] : Payments)
            Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                                "workerid, status) values (?, 2, ?, ?, ?, 0, 0, 1)"),
                 {deposit, option, QVariant::fromValue(M(amount)), QVariant::fromValue(M(amount))});
        // Negated because a deposit lowers what the guest owes: 120.00 is posted as -120.00,
        // linked to the deposit through its key.
        Move(ClientId, StayId, 1, qPrintable((-total).toText(2)), At(5, 9), deposit);
    }

    // Builds report T for one day and gives its HTML. Pages that work on a period ignore nothing
    // here: the period has to be set in ReportsPeriod() before the call.
    template <class T> QString Page(const QDateTime &Day, bool Links = false)
    {
        auto report = NewReport<T>();
        report->ForDate = Day;
        // Links is touched only when T is the calendar, so other report classes need no such
        // member. For them the argument has no effect.
        if constexpr (std::is_same_v<T, TRoomCalendar>) report->Links = Links;
        return report->GetHTML();
    }

    // The room's row of the calendar, a letter a day: "." empty, "r" reserved, "o" occupied, capitals where
    // the guest's name is written, "N" a name in a cell of no booking.
    static QString CalendarRow(const QString &Html, const QString &Room)
    {
        // The whole header cell is matched, closing tag included, so that room 10 does not find
        // the row of room 101.
        const QString head = QStringLiteral("<tr><td class=\"header\">") + Room + QStringLiteral("</td>");
        const qsizetype from = Html.indexOf(head);
        // A text instead of an empty result, so that a failed comparison says why it failed.
        if (from < 0) return QStringLiteral("(no row)");
        // The part between the room's header cell and the end of its row, which leaves just the
        // day cells.
        const QString row =
            Html.mid(from + head.size(), Html.indexOf(QStringLiteral("</tr>"), from) - from - head.size());
        // The lazy match stops at the first closing tag; a greedy one would swallow the rest of
        // the row as one cell.
        static const QRegularExpression cell(QStringLiteral("<td class=\"(\\w+)\">(.*?)</td>"));
        QString days;
        for (const QRegularExpressionMatch &m : cell.globalMatch(row)) {
            const QString state = m.captured(1);
            static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
            // Tags are removed before the test for a name, because with links on, a day without a
            // name still holds an empty anchor.
            const bool named = !QString(m.captured(2)).remove(tag).isEmpty();
            // The cell's class decides first and the name only after it. A name in a cell that is
            // neither reserved nor occupied thus becomes "n", which the next step turns into "N".
            QChar c = state == QLatin1String("reserved")   ? QLatin1Char('r')
                      : state == QLatin1String("occupied") ? QLatin1Char('o')
                      : named                              ? QLatin1Char('n')
                                                           : QLatin1Char('.');
            days += named ? c.toUpper() : c;
        }
        return days;
    }

    // The cells of the table row whose first cell is Label.
    static QStringList RowOf(const QString &Html, const QString &Label)
    {
        // Matches a complete cell anywhere in the row, as the sales rows have a number before the
        // name. The first match in the page wins, so a label has to be unique or stand first where
        // it is wanted.
        const qsizetype from = Html.indexOf(QStringLiteral(">") + Label + QStringLiteral("</td>"));
        if (from < 0) return {QStringLiteral("(no row)")};
        // Goes back to the start of the row, so that cells before the label are returned too.
        // Callers that don't want the label drop it with mid(1).
        const qsizetype start = Html.lastIndexOf(QStringLiteral("<tr>"), from);
        const QString row = Html.mid(start, Html.indexOf(QStringLiteral("</tr>"), from) - start);
        // Allows attributes on the cell, as amounts carry a style for right alignment. Markup
        // inside a cell is kept in the result.
        static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
        QStringList cells;
        for (const QRegularExpressionMatch &m : cell.globalMatch(row))
            cells << m.captured(1);
        return cells;
    }

private:
    // The default locale from before the test, which TearDown restores.
    QLocale m_locale;
};

} // namespace

// Where bookings fall in the month grid: across a month's end, one night, no night, a stay over a
// reservation, times of day ignored.
TEST_P(HotelReportsTest, CalendarCellsOfBookings)
{
    // One booking and the row expected for it. Without Stay a reservation is written whatever
    // AlsoReserved says; with Stay, AlsoReserved adds a reservation for the same nights. Days has
    // one letter for each day of Month.
    struct Case
    {
        const char *Name;
        bool Stay, AlsoReserved;
        QDateTime From, To, Month;
        QString Days;
    };
    const QDateTime march(QDate(2024, 3, 1), QTime(0, 0)), april(QDate(2024, 4, 1), QTime(0, 0));
    const QDateTime lateMarch(QDate(2024, 3, 28), QTime(14, 0)), earlyApril(QDate(2024, 4, 3), QTime(11, 0));
    // The dots make each row as long as its month: 27 and "Rrrr" are the 31 days of March, "Rr"
    // and 28 the 30 of April. The booking to 3 April ends on the night of the 2nd, and its name is
    // written again at the start of the new month. A booking that starts and ends on the 10th
    // fills no night but still writes its name, hence "N".
    const Case cases[] = {
        {"reservation 28th to 3rd, first month", false, false, lateMarch, earlyApril, march,
         QString(27, QLatin1Char('.')) + QStringLiteral("Rrrr")},
        {"reservation 28th to 3rd, next month", false, false, lateMarch, earlyApril, april,
         QStringLiteral("Rr") + QString(28, QLatin1Char('.'))},
        {"one-night stay", true, false, At(10, 14), At(11, 11), march,
         QString(9, QLatin1Char('.')) + QStringLiteral("O") + QString(21, QLatin1Char('.'))},
        {"from equal to to", false, false, At(10, 14), At(10, 18), march,
         QString(9, QLatin1Char('.')) + QStringLiteral("N") + QString(21, QLatin1Char('.'))},
        {"stay over a reservation", true, true, At(5, 14), At(8, 11), march,
         QString(4, QLatin1Char('.')) + QStringLiteral("Ooo") + QString(24, QLatin1Char('.'))},
        {"11:00 to 13:00 covers the days before the last", true, false, At(1, 11), At(4, 13), march,
         QStringLiteral("Ooo") + QString(28, QLatin1Char('.'))},
    };
    // Room and client are made once and outlive the loop; only the bookings are cleared between
    // cases.
    const int room = PlainRoom(QStringLiteral("101"));
    const int guest = Client(QStringLiteral("Ann"));
    for (const Case &c : cases) {
        // Room rows go before the stay or reservation they belong to. Without this, bookings of
        // earlier cases would show up in later rows.
        for (const char *table : {"StayRoom", "Stay", "StayResRoom", "StayRes"})
            Exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        if (!c.Stay || c.AlsoReserved) ResRoom(Reservation(guest), room, c.From, c.To);
        // The stay is written after the reservation, and the expected row shows it in front: "Ooo"
        // and no "r" for the 5th to the 8th.
        if (c.Stay) Occupy(GuestStay(guest, 0, c.From), room, c.From, c.To);
        EXPECT_EQ(CalendarRow(Page<TRoomCalendar>(c.Month), QStringLiteral("101")), c.Days) << c.Name;
    }
    // The name is the one of the booking drawn last.
    EXPECT_TRUE(Page<TRoomCalendar>(march).contains(QStringLiteral("<td class=\"occupied\">Ann Lee</td>")));
}

// Cancelled reservations and checked-out stays are not drawn; links name the booking.
TEST_P(HotelReportsTest, CalendarLinksNameTheBooking)
{
    // Each room gets one booking that is drawn and one that must not be, so a wrongly drawn one
    // shows up as extra letters in its row.
    const int room = PlainRoom(QStringLiteral("101")), other = PlainRoom(QStringLiteral("102"));
    const int guest = Client(QStringLiteral("Ann"));
    const int res = Reservation(guest);
    ResRoom(res, room, At(2, 14), At(4, 11));
    // Status 2, cancelled: room 102 has to stay empty on the 2nd and 3rd.
    ResRoom(Reservation(guest, 2), other, At(2, 14), At(4, 11));
    const int stay = GuestStay(guest, 0, At(6, 14));
    Occupy(stay, other, At(6, 14), At(7, 11));
    // Status 1, checked out: room 101 has to stay empty on the 10th and 11th.
    Occupy(GuestStay(guest, 1, At(2, 14)), room, At(10, 14), At(12, 11));
    // A day in the middle of the month gives the same grid as the first, since the calendar shows
    // the whole month around ForDate.
    const QString html = Page<TRoomCalendar>(At(15), true);
    EXPECT_EQ(CalendarRow(html, QStringLiteral("101")),
              QStringLiteral(".Rr") + QString(28, QLatin1Char('.')));
    EXPECT_EQ(CalendarRow(html, QStringLiteral("102")),
              QStringLiteral(".....O") + QString(25, QLatin1Char('.')));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"#res=%1\">Ann Lee</a>").arg(res)));
    // The second night has a link without text, so the cell still leads to the booking although
    // the name is not repeated.
    EXPECT_TRUE(html.contains(QStringLiteral("<td class=\"reserved\"><a href=\"#res=%1\"></a>").arg(res)));
    EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"#stay=%1\">Ann Lee</a>").arg(stay)));
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Month: March 2024</p>")));
}

// The lists of a day: an empty day, a stay's last day, notes cut before escaping, no payments.
TEST_P(HotelReportsTest, StaysListAndFolioList)
{
    // Read before any stay exists: a day without guests has no table at all, but still its total.
    const QString empty = Page<TStaysList>(At(3));
    EXPECT_FALSE(empty.contains(QStringLiteral("<table")));
    EXPECT_TRUE(empty.contains(QStringLiteral("<p>Total Number of Guests: 0</p>")));

    const int guest = Client(QStringLiteral("Ann"));
    const int stay = GuestStay(guest, 0, At(1, 11));
    // The "&" is character 100, the last one kept. Cutting first and escaping afterwards gives
    // "&amp;"; the other order would cut through the entity and leave a bare "&".
    Exec(QStringLiteral("update Stay set notes = ? where stayid = ?"),
         {QString(99, QLatin1Char('x')) + QStringLiteral("&<tail>"), stay});
    Occupy(stay, PlainRoom(QStringLiteral("101")), At(1, 11), At(4, 13), 2);
    const QString third = Page<TStaysList>(At(3));
    EXPECT_TRUE(third.contains(QStringLiteral("<td>101</td><td>Ann Lee</td><td>2</td><td></td><td>2024-03-01 "
                                              "11:00:00</td><td>2024-03-04 13:00:00</td><td>") +
                               QString(99, QLatin1Char('x')) + QStringLiteral("&amp;</td>")))
        << third.toStdString();
    // The total is 1 for a line with 2 adults, so it does not add up persons. On the 4th, the day
    // of departure, the stay is no longer listed.
    EXPECT_TRUE(third.contains(QStringLiteral("<p>Total Number of Guests: 1</p>")));
    EXPECT_TRUE(Page<TStaysList>(At(4)).contains(QStringLiteral("<p>Total Number of Guests: 0</p>")));

    // The folio list of March: this stay with charges and a deposit paid two ways, one without payments, and
    // one checked in in February, which is not listed.
    Move(guest, stay, 2, "100.00", At(2));
    Move(guest, stay, 0, "50.00", At(2));
    // Charges of 100.00 and 50.00 against a deposit of 120.00 leave 30.00 to pay.
    StayDeposit(guest, stay,
                {{PayOption(QStringLiteral("Cash")), "70.00"}, {PayOption(QStringLiteral("Card")), "50.00"}});
    // Already checked out and without a deposit; the folio list shows it all the same, with its
    // full 80.00 open.
    const int unpaid = GuestStay(Client(QStringLiteral("Bob")), 1, At(20, 14), At(22, 11));
    Move(guest, unpaid, 2, "80.00", At(21));
    // The charge is dated 1 March but the check-in is in February. Its absence shows that the list
    // picks stays by check-in, not by the date of their movements.
    const int february = GuestStay(guest, 1, QDateTime(QDate(2024, 2, 28), QTime(14, 0)));
    Move(guest, february, 2, "999.00", At(1));
    // A reference to the shared period, so these assignments are what the report reads. Its times
    // reach from the first second of 1 March to the last of 31 March.
    TReportPeriod &period = ReportsPeriod();
    period.Kind = TReportPeriod::TKind::Between;
    period.FromDate = QDate(2024, 3, 1);
    period.FromTime = QTime(0, 0);
    period.ToDate = QDate(2024, 3, 31);
    period.ToTime = QTime(23, 59, 59);
    const QString folios = NewReport<TFolioList>()->GetHTML();
    EXPECT_TRUE(folios.contains(QStringLiteral(
        "<h1>Folio List</h1><p>Period: between 2024-03-01 00:00:00 and 2024-03-31 23:59:59</p><table>")));
    QStringList paid = RowOf(folios, QString::number(stay));
    // Fatal, because paid[8] is read below and would be out of range in a shorter row such as "(no
    // row)".
    ASSERT_EQ(paid.size(), 9) << folios.toStdString();
    EXPECT_EQ(paid.mid(3, 3), QStringList({"150.00", "120.00", "30.00"}));
    // The names of the payment ways come in no promised order, so they are sorted before the
    // comparison.
    QStringList names = paid[8].split(QLatin1Char(','));
    names.sort();
    EXPECT_EQ(names, QStringList({"Card", "Cash"}));
    EXPECT_EQ(RowOf(folios, QString::number(unpaid)).mid(2, 4),
              QStringList({"Bob Lee", "80.00", "0.00", "80.00"}));
    EXPECT_FALSE(folios.contains(QStringLiteral("999.00")));
    // The sums of the two listed stays: 150.00 + 80.00, 120.00 + 0.00 and 30.00 + 80.00.
    EXPECT_EQ(RowOf(folios, QStringLiteral("Total")),
              QStringList({"Total", "230.00", "120.00", "110.00", ""}));
}

// The four lists of a day as the program's viewer shows them: the day as text where the web page has its
// form, which stays in the page the report server sends.
TEST_P(HotelReportsTest, ListsShowTheirDateInTheViewer)
{
    // Showing a report also saves it to a file, so the user's data directory is moved to a
    // temporary one for this test.
    QTemporaryDir appData;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", appData.path().toUtf8());
    const QDateTime day(QDate(2026, 12, 17), QTime(0, 0));
    const std::pair<const char *, QString> pages[] = {
        {"reservation list", Page<TReservationList>(day)},
        {"stays list", Page<TStaysList>(day)},
        {"arrivals", Page<TArrivals>(day)},
        {"departures", Page<TDepartures>(day)},
    };
    for (const auto &[name, html] : pages) {
        // The page as the web shows it: the date is an input field the user can change.
        EXPECT_TRUE(html.contains(QStringLiteral("<input name=\"ForDate\" size=\"20\" type=\"text\" "
                                                 "value=\"2026-12-17\">")))
            << name;
        QString shown;
        // Set up before ShowReport, which does not return until the viewer is closed. The callback
        // reads the text and closes the window, and the captured variable is still alive at that
        // point.
        OnModal<TfrmViewReport>([&shown](TfrmViewReport *Viewer) {
            shown = Viewer->vwReport->toPlainText();
            Viewer->close();
        });
        ShowReport(html, false);
        EXPECT_TRUE(shown.contains(QStringLiteral("Date: 2026-12-17")))
            << name << ": " << shown.toStdString();
        EXPECT_FALSE(QString::fromUtf8(ReadTestFile(GetReportFilePath())).contains(QStringLiteral("<form")))
            << name << ": the saved and mailed page is the one shown";
    }
    // qgetenv gives an empty value for an unset variable too, so an empty one is restored by
    // unsetting it.
    if (savedData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
}

namespace {

// The night audit's day, 2024-03-05, in rooms 101 to 105: A in 101 from the 4th to the 7th (2 adults, 1
// child); B in 102 and 103 from the 5th to the 6th (1 adult each); C in 104 from the 2nd to the 5th, checked
// out. The day's sales: a room charge of 191.70 (posted to A's account), an order of Food 60.00 and Drinks
// 40.00 with a subtotal of 100.00 and a total of 90.00, and a 50.00 deposit.
class HotelDayTest : public HotelReportsTest
{
public:
    void SetUp() override
    {
        HotelReportsTest::SetUp();
        if (HasFatalFailure()) return;
        // Keys of rooms 101 to 105 in that order, so rooms[0] is 101.
        int rooms[5];
        for (int n = 0; n < 5; ++n)
            rooms[n] = PlainRoom(QString::number(101 + n));
        const int a = Client(QStringLiteral("Ann")), b = Client(QStringLiteral("Bob")),
                  c = Client(QStringLiteral("Cy"));
        const int stayA = GuestStay(a, 0, At(4, 14));
        Occupy(stayA, rooms[0], At(4, 14), At(7, 11), 2, 1);
        const int stayB = GuestStay(b, 0, At(5, 15));
        Occupy(stayB, rooms[1], At(5, 15), At(6, 11));
        // A second room on the same stay: one guest record, but two rooms and two persons in the
        // day's counts.
        Occupy(stayB, rooms[2], At(5, 15), At(6, 11));
        Occupy(GuestStay(c, 1, At(2, 14), At(5, 10)), rooms[3], At(2, 14), At(5, 10), 2);
        // The name holds markup characters, which the pages have to show as text. The reservation
        // starts on the audit day but is no stay, so room 105 still counts as available.
        ResRoom(Reservation(Client(QStringLiteral("Dee <b>&"))), rooms[4], At(5, 14), At(9, 11), 3);

        // The charge covers the night of the 5th. The same 191.70 is posted to A's account below,
        // so it is a sale of the day that has not been paid.
        Exec(QStringLiteral(
                 "insert into RoomCharge (stayid, roomid, clientid, sdate, fromdate, todate, subtotal, "
                 "total) values (?, ?, ?, ?, ?, ?, 180, 191.70)"),
             {stayA, rooms[0], a, At(5, 23), At(5, 0), At(6, 0)});
        Move(a, stayA, 2, "191.70", At(5, 23));
        const int order = Value(QStringLiteral("insert into SOrder (orderno, status, sdate, edate, subtotal, "
                                               "total, partscount) values (1, 1, ?, ?, 100, 90, 1) returning "
                                               "orderid"),
                                {At(5, 19), At(5, 20)})
                              .toInt();
        // Code and name are both the category's name; later tests find the items by that code.
        for (const auto &[category, price] : {std::pair{"Food", 60}, std::pair{"Drinks", 40}}) {
            const int cat = Value(QStringLiteral("insert into ItemCat (name) values (?) returning itemcatid"),
                                  {QLatin1String(category)})
                                .toInt();
            const int item = Value(QStringLiteral("insert into Item (code, name, price, itemcatid) values "
                                                  "(?, ?, ?, ?) returning itemid"),
                                   {QLatin1String(category), QLatin1String(category), price, cat})
                                 .toInt();
            Exec(QStringLiteral(
                     "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, ?, 1)"),
                 {order, item, price});
        }
        // Written without payment rows or an account movement, so it counts as a deposit of the
        // day and not as a sale.
        Exec(QStringLiteral("insert into CADeposit (sdate, clientid, amount, workerid) values (?, ?, 50, 0)"),
             {At(5, 10), b});
    }
};

} // namespace

// Occupied are 101, 102 and 103 with 3 + 1 + 1 guests, which leaves 104 and 105 available.
// Check-ins are counted by room, so B's single stay gives 2; C's check-out is 1 room with 2
// guests. The grand total is 191.70 + 90.00, without the deposit.
TEST_P(HotelDayTest, NightAuditSummary)
{
    const QString html = Page<TNightAuditSummary>(At(5));
    EXPECT_EQ(RowOf(html, QStringLiteral("Today's Occupied Rooms")).mid(1), QStringList({"3", "5"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Today's Available Rooms")).mid(1), QStringList({"2", "-"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Today's Check Ins")).mid(1), QStringList({"2", "2"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Today's Check Outs")).mid(1), QStringList({"1", "2"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Grand Total")).mid(1), QStringList({"$281.70"}));
    // A day without check-ins shows 0 rooms and no guests.
    EXPECT_EQ(RowOf(Page<TNightAuditSummary>(At(6)), QStringLiteral("Today's Check Ins")).mid(1),
              QStringList({"0", "-"}));
}

// The order's total is shared out by line price: 60 of 100 gives Food 54.00 of the 90.00, and 40
// gives Drinks 36.00. Together with the room charge that makes 281.70.
TEST_P(HotelDayTest, DailySales)
{
    const QString html = Page<THotelDailySales>(At(5));
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Date: 2024-03-05") + QString(30, QLatin1Char(' ')) +
                              QStringLiteral("No. ..........</p>")));
    EXPECT_EQ(RowOf(html, QStringLiteral("ACCOMMODATION SALES")),
              QStringList({"1", "ACCOMMODATION SALES", "$191.70"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Food")), QStringList({"2", "Food", "$54.00"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Drinks")), QStringList({"3", "Drinks", "$36.00"}));
    EXPECT_TRUE(html.contains(QStringLiteral("TOTAL</td><td style=\"text-align:right\">$281.70")));
    EXPECT_EQ(RowOf(html, QStringLiteral("Ann Lee (ACCOMMODATION)")),
              QStringList({"1", "Ann Lee (ACCOMMODATION)", "$191.70"}));
    EXPECT_EQ(RowOf(html, QStringLiteral("Bob Lee")), QStringList({"1", "Bob Lee", "$50.00"}));
    // Collects the total rows in page order, as RowOf would find only the first of several rows
    // with the same label.
    const QRegularExpression totals(
        QStringLiteral(">(NET TOTAL|TOTAL)</td><td style=\"text-align:right\">([^<]*)<"));
    QStringList seen;
    for (const QRegularExpressionMatch &m : totals.globalMatch(html))
        seen << m.captured(1) + QLatin1Char(' ') + m.captured(2);
    // The steps of the sheet: sales of 281.70 less 191.70 charged to accounts leave 90.00, and
    // deposits of 50.00 bring that to 140.00. The last section is empty and leaves the net as it
    // was.
    EXPECT_EQ(seen, QStringList({"TOTAL $281.70", "TOTAL $191.70", "NET TOTAL $90.00", "TOTAL $50.00",
                                 "NET TOTAL $140.00", "TOTAL $0.00", "NET TOTAL $140.00"}));
}

// Items saved without a category: the day's order gets one of 33.15 more, and a second order shares a total
// of 2.00 among three lines of 1.00 (Food, Drinks, none), whose shares each round up. The daily sales sheet
// counts them on a row of their own and adds up to the night audit to the cent; so does the sales by
// categories page.
TEST_P(HotelDayTest, SalesWithoutACategoryAreCountedOnce)
{
    const int loose = Value(QStringLiteral("insert into Item (code, name, price) values ('Loose', 'Loose', "
                                           "33.15) returning itemid"))
                          .toInt();
    const int first = Value(QStringLiteral("select min(orderid) from SOrder")).toInt();
    Exec(QStringLiteral(
             "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, 1, 33.15, 1)"),
         {first, loose});
    // The order keeps its 10 % reduction with the new line: 133.15 less 10 % is 119.835, stored as
    // 119.84.
    Exec(QStringLiteral("update SOrder set subtotal = 133.15, total = 119.84 where orderid = ?"), {first});
    // Three lines of 1.00 share 2.00, so each share is 0.666..., rounded to 0.67. Together they
    // would be 2.01, one cent more than the order.
    const int second =
        Value(QStringLiteral("insert into SOrder (orderno, status, sdate, edate, subtotal, total, "
                             "partscount) values (2, 1, ?, ?, 3, 2, 1) returning orderid"),
              {At(5, 21), At(5, 22)})
            .toInt();
    for (const char *code : {"Food", "Drinks", "Loose"})
        Exec(QStringLiteral(
                 "insert into MenuItem (orderid, itemid, qty, price, status) select ?, min(itemid), "
                 "1, 1, 1 from Item where code = ?"),
             {second, QLatin1String(code)});

    // The audit's figure is the sum of the order totals, 119.84 + 2.00, and so has no rounding of
    // shares in it.
    const QString audit = Page<TNightAuditSummary>(At(5));
    EXPECT_EQ(RowOf(audit, QStringLiteral("Restaurant/Retail")).mid(1), QStringList({"$121.84"}));
    EXPECT_EQ(RowOf(audit, QStringLiteral("Grand Total")).mid(1), QStringList({"$313.54"}));
    const QString sheet = Page<THotelDailySales>(At(5));
    // No category gets 29.84 + 0.67 and Drinks 36.00 + 0.67. Food gets 54.66 instead of 54.67,
    // which takes back the extra cent: the three rows add up to 121.84.
    EXPECT_EQ(RowOf(sheet, QStringLiteral("No category")), QStringList({"4", "No category", "$30.51"}));
    EXPECT_EQ(RowOf(sheet, QStringLiteral("Food")), QStringList({"2", "Food", "$54.66"}));
    EXPECT_EQ(RowOf(sheet, QStringLiteral("Drinks")), QStringList({"3", "Drinks", "$36.67"}));
    EXPECT_TRUE(sheet.contains(QStringLiteral(">TOTAL</td><td style=\"text-align:right\">$313.54<")))
        << sheet.toStdString();

    auto categories = NewReport<TSalesByCategories>();
    categories->ForDate = At(5);
    const QString page = categories->GetHTML();
    // Two pieces without a category, one from each order.
    EXPECT_EQ(RowOf(page, QStringLiteral("No category")).mid(0, 2), QStringList({"No category", "2"}))
        << page.toStdString();
}

// The category sales of an order whose amounts would overflow a product of scaled decimals in SQL.
TEST_P(HotelDayTest, DailySalesOfLargeAmountsAreExact)
{
    Exec(QStringLiteral("delete from MenuItem"));
    // The fixture has a single order, so no condition is needed. The one line of 2 x 600 is its
    // whole subtotal, and Food has to receive the whole 1080.00.
    Exec(QStringLiteral("update SOrder set subtotal = 1200, total = 1080"));
    Exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) select orderid, (select "
                        "min(itemid) from Item where code = 'Food'), 2, 600, 1 from SOrder"));
    EXPECT_EQ(RowOf(Page<THotelDailySales>(At(5)), QStringLiteral("Food")),
              QStringList({"2", "Food", "$1080.00"}));
}

// The eight pages of the day, as checked-in files.
TEST_P(HotelDayTest, GoldenPages)
{
    // Needed by the folio list, which goes by the period; the day passed to Page does not limit
    // it.
    ReportsPeriod().Kind = TReportPeriod::TKind::Between;
    ReportsPeriod().FromDate = QDate(2024, 3, 1);
    ReportsPeriod().ToDate = QDate(2024, 3, 31);
    ReportsPeriod().ToTime = QTime(23, 59, 59);
    const QDateTime day = At(5, 0);
    const std::pair<QString, QString> pages[] = {
        {QStringLiteral("reservation-list.htm"), Page<TReservationList>(day)},
        {QStringLiteral("stays-list.htm"), Page<TStaysList>(day)},
        {QStringLiteral("arrivals.htm"), Page<TArrivals>(day)},
        {QStringLiteral("departures.htm"), Page<TDepartures>(day)},
        {QStringLiteral("folio-list.htm"), Page<TFolioList>(day)},
        {QStringLiteral("night-audit.htm"), Page<TNightAuditSummary>(day)},
        {QStringLiteral("hotel-daily-sales.htm"), Page<THotelDailySales>(day)},
        {QStringLiteral("room-calendar.htm"), Page<TRoomCalendar>(day, true)},
    };
    QTextBrowser view;
    view.resize(1000, 700);
    for (const auto &[name, html] : pages) {
        // A missing file ends only the helper, not this loop, so one run reports every page that
        // is missing or differs.
        ExpectGoldenHtml(html, name, "*HotelDayTest*Golden*");
        view.setHtml(html);
        SaveRendering(QString(name).replace(QStringLiteral(".htm"), QString()), &view);
    }
}

// Every class by its name.
TEST_P(HotelDayTest, ClassesByName)
{
    // Registration has to come first, as CreateReport looks the classes up by name.
    RegisterHotelReports();
    for (const char *name : {"TReservationList", "TStaysList", "TArrivals", "TDepartures", "TFolioList",
                             "TNightAuditSummary", "THotelDailySales", "TRoomCalendar"}) {
        auto report = CreateReport(QLatin1String(name));
        report->ForDate = At(5);
        EXPECT_FALSE(report->GetHTML().isEmpty()) << name;
    }
    // The name is found in lower case too, so the lookup ignores case.
    EXPECT_EQ(CreateReport(QStringLiteral("tdepartures"))->Title, QStringLiteral("Departures"));
}

// Tests of the base fixture do not run again for the derived one, so each suite needs its own line
// here.
INSTANTIATE_TEST_SUITE_P(Db, HotelReportsTest, ::testing::Values(Where::Embedded), WhereName);
INSTANTIATE_TEST_SUITE_P(Db, HotelDayTest, ::testing::Values(Where::Embedded), WhereName);
