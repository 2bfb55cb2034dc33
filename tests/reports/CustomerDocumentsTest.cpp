/*
 * Builds the documents a hotel gives its customers (folio, deposit, reservation, statement of
 * account) from rows written to a test database and compares the result with expected text. The
 * fixture sets the settings and taxes and registers the document service; its helpers write
 * clients, stays, orders and account moves, and each test then asks the service or the folio
 * layout for a document. Rows must be posted before the document is built, since it shows what the
 * database holds at that moment. Small cases keep their expected text in the code, while the
 * golden tests compare whole documents with stored files.
 */
#include "reports/documents/CustomerDocuments.h"
#include "data/CodedColumns.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/services/DeviceServices.h"
#include "data/services/DocumentServices.h"
#include "data/services/Services.h"
#include "foundation/text/Formats.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "hotel/AccountQueries.h"
#include "hotel/ChooseStay.h"
#include "hotel/ClientRules.h"
#include "hotel/HotelDBLogic.h"
#include "logic/ClientAccount.h"
#include "logic/HtmlPage.h"
#include "logic/MoneyText.h"
#include "logic/SharedLookups.h"
#include "logic/SqlValues.h"
#include "reports/documents/AccountStatement.h"
#include "reports/documents/Deposit.h"
#include "reports/documents/Folio.h"
#include "reports/documents/FolioLayout.h"
#include "reports/documents/Reservation.h"
#include "reports/engine/LayoutExport.h"
#include "tests/hotel/HotelFixture.h"
#include "tests/logic/FakeBillPrinter.h"
#include "tests/reports/DrawnText.h"
#include "tests/reports/GoldenFile.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QMap>
#include <memory>

namespace {

// A front-desk database with the settings of a property that charges six taxes.
class CustomerDocumentsTest : public HotelFixture
{
public:
    // Settings, tax flags, rates and names are globals shared with the code under test. They are
    // assigned again before each test, so a test may switch a tax off or rename it without putting
    // it back.
    void SetUp() override
    {
        HotelFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here; otherwise the lines below would go on without a working database.
        if (HasFatalFailure()) return;
        SetCurrencyPrecision(MoneyFormat);
        MemIni = std::make_unique<TKeltroMemIniFile>();
        Prefs = std::make_unique<TPrefs>();
        // The name holds angle brackets and an ampersand so that a document which forgets to
        // escape it shows up in the golden text.
        MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"),
                            QStringLiteral("Hotel <Alpina> & Spa"));
        CalcTax = CalcTax2 = CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = true;
        // The six rates differ, so a tax put into the wrong column changes a number. Together they
        // make 25 %: a taxed room of 100.00 costs 125.00 a night.
        TaxRate = 10;
        TaxRate2 = 5;
        TaxRate3 = 2;
        TaxRate4 = 1;
        TaxRate5 = 3;
        TaxRate6 = 4;
        TaxName = QStringLiteral("VAT");
        TaxName2 = QStringLiteral("City tax");
        TaxName3 = QStringLiteral("Tourism");
        TaxName4 = QStringLiteral("Levy");
        TaxName5 = QStringLiteral("Eco");
        TaxName6 = QStringLiteral("Resort");
        RegisterCustomerDocuments();
    }
    // GoogleTest calls this even when SetUp stopped early, and resetting an empty pointer is
    // harmless then. The service is removed first, then the settings objects in the reverse order
    // of their creation, and the database of the base fixture last.
    void TearDown() override
    {
        Services::Register<TCustomerDocuments>(nullptr);
        Prefs.reset();
        MemIni.reset();
        HotelFixture::TearDown();
    }

    // Valid only between the registration in SetUp and the removal in TearDown, so the reference
    // must not be kept beyond a test.
    static TCustomerDocuments &Documents() { return Services::Get<TCustomerDocuments>(); }

    // A room type with all six taxes.
    int TaxedRoomType(int Period, double Price)
    {
        // RoomType already applies the first two taxes (a room of 100.00 costs 115.00 a night in
        // the tests that use it alone); the update adds taxes 3 to 6.
        const int type = RoomType(Period, Price);
        Exec(QStringLiteral("update RoomType set applytax3 = '1', applytax4 = '1', applytax5 = '1', "
                            "applytax6 = '1' where roomtypeid = ?"),
             {type});
        return type;
    }
    int Guest()
    {
        // The name and the street carry an apostrophe, angle brackets and an ampersand to test
        // escaping; the doubled quote is SQL for a single one. Each call inserts a new client with
        // a balance of zero, so a test starts from an empty account.
        return Value(QStringLiteral("insert into Client (fname, lname, street1, accountbalance) values ('Ann', "
                                    "'O''Neil <VIP>', '1 Main St & Co', 0) returning clientid"))
            .toInt();
    }
    // A closed order charged to the client's account (and to the stay, when given), due on DueDate.
    int AccountOrder(int ClientId, int OrderNo, const QString &Total, const QVariant &DueDate, int StayId = 0)
    {
        // The six tax amounts are fixed and do not follow Total: 2, 1, 0.4, 0.2, 0.6 and 0.8. A
        // test that adds up folio taxes has to count these, whatever total it passed. The result
        // is the generated orderid, not the OrderNo that the documents print.
        const int order =
            Value(QStringLiteral("insert into SOrder (orderid, orderno, clientid, status, sdate, duedate, total, "
                                 "tax, tax2, tax3, tax4, tax5, tax6) values (gen_id(GEN_ORDERID, 1), ?, ?, 1, "
                                 "'2024-03-02 19:30', ?, ?, 2, 1, 0.4, 0.2, 0.6, 0.8) returning orderid"),
                  {OrderNo, ClientId, DueDate, Total})
                .toInt();
        // The order alone does not appear on an account; this move puts it there. With StayId 0 it
        // is an invoice of the client, with a stay it belongs to that stay's charges.
        AddClientAccountMove(ClientId, TAccountMoveType::amSalesOrder, order, StayId, Money::fromText(Total));
        return order;
    }
    // A payment against the order, as a deposit for it writes it (negative).
    void PayAgainst(int ClientId, int OrderId, const QString &Amount)
    {
        // The last column, orderid, ties the payment to the invoice it pays, while moveorderid and
        // stayid stay 0. Amount is given as a positive number and stored negated: "15" becomes
        // -15.
        Exec(QStringLiteral("insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, "
                            "moveorderid, stayid, orderid) values (gen_id(GEN_CLIENTACCOUNTID, 1), "
                            "current_timestamp, ?, ?, 1, 0, 0, ?)"),
             {ClientId, QVariant::fromValue(-Money::fromText(Amount)), OrderId});
    }
    // Counted from the current day, so the ageing tests give the same result on any date. A
    // negative count lies in the future: DaysAgo(-10) is due in ten days.
    QVariant DaysAgo(int Days) { return QDateTime(QDate::currentDate().addDays(-Days), QTime(9, 0)); }

    // The stay of the golden folio: three nights of a daily room with six taxes and a restaurant charge.
    int GoldenStay(int ClientId)
    {
        // The reservation exists only to supply the purchase order number and date that the folio
        // template prints; the stay below refers to it by stayresid.
        const int res = Value(QStringLiteral("insert into StayRes (stayresid, clientid, status, pono, podate) "
                                             "values (gen_id(GEN_STAYRESID, 1), ?, 1, 'PO-7<', '2024-02-20') "
                                             "returning stayresid"),
                              {ClientId})
                            .toInt();
        // The check-out is stored at midnight, which lets a test see that the folio then prints
        // the bare date. The notes again hold characters that need escaping.
        const int stay = Value(QStringLiteral("insert into Stay (stayid, clientid, status, cidate, codate, notes, "
                                              "stayresid) values (gen_id(GEN_STAYID, 1), ?, 0, "
                                              "'2024-03-01 14:00', '2024-03-04 00:00', 'Late <arrival> & "
                                              "breakfast', ?) returning stayid"),
                               {ClientId, res})
                             .toInt();
        const int room = Room(QStringLiteral("A&1"), TaxedRoomType(1, 100));
        StayRoom(stay, room, At(1, 14), At(4, 14));
        // Posts one account row per night, so it has to follow StayRoom. Three nights of 125.00
        // make 375.00, and the order below adds 23.50 as the fourth row, 398.50 in all.
        ChargeStayRooms(stay);
        AccountOrder(ClientId, 501, QStringLiteral("23.5"), QVariant(), stay);
        return stay;
    }

    // Builds the folio from the same kind of dataset the program uses for a stay's account,
    // limited to StayId by its parameter. The dataset belongs to this function and is freed after
    // the HTML has been returned by value.
    QString Folio(int ClientId, int StayId, const QString &Template)
    {
        std::unique_ptr<Dataset> charges(NewStayAccountDataset(dm->co, nullptr));
        charges->ParamByName(QStringLiteral("stayid")).SetValue(StayId);
        return Documents().FolioHtml(ClientId, StayId, *charges, Template);
    }

    // The page with today's date (the date of the account rows and of "Generated on") written as {today}.
    static QString Dated(QString Html)
    {
        // Replaces each occurrence of today's date, in the format the documents use. The fixed
        // dates of the test data lie in other years and stay readable in the golden file.
        return Html.replace(FormatDateTime(QString::fromLatin1(ShortDateFormat), QDateTime::currentDateTime()),
                            QStringLiteral("{today}"));
    }

    void ExpectGolden(const QString &Html, const QString &Name) { ExpectGoldenHtml(Html, Name, "*CustomerDocuments*Golden*"); }

    // The amount of a summary row of the statement.
    static QString SummaryAmount(const QString &Html, const QString &Label)
    {
        // Finds the cell with the label and returns the text of the cell right after it, up to its
        // closing tag. The label is compared as HTML, so a greater-than sign has to be passed in
        // its escaped form.
        const QString cell = QStringLiteral("<td>") + Label + QStringLiteral("</td><td>");
        const qsizetype at = Html.indexOf(cell);
        // A missing row gives a text of its own, so that a test can tell it from a row with an
        // empty or zero amount.
        if (at < 0) return QStringLiteral("(no row)");
        const qsizetype from = at + cell.size();
        return Html.mid(from, Html.indexOf(QStringLiteral("</td>"), from) - from);
    }
};

// Uses both ways of writing a field, the braces with a dollar sign and the tag. What stands
// between the charges tags is repeated for each account row, including its line break; the fields
// after it are totals of the whole folio.
const QString FolioTemplate = QStringLiteral(
    "<html><body><h1><propertyname></h1>\n<p>Folio {$foliono} (<foliostatus>) for <clientfirstname> "
    "<clientlastname>, <clientstreet1></p>\n<p>In: <checkindate> Out: <checkoutdate> PO: <respono> of "
    "<respodate></p>\n<p>Notes: <notes></p>\n<table>\n<charges><tr><td><chargedate></td><td><chargedescription>"
    "</td><td><chargeroom></td><td><chargefromdate></td><td><chargetotdate></td><td><chargetax1></td><td>"
    "<chargetax2></td><td><chargetax3></td><td><chargetax4></td><td><chargetax5></td><td><chargetax6></td><td>"
    "<chargeamount></td></tr>\n</charges></table>\n<p>Taxes: <foliotax1> <foliotax2> <foliotax3> <foliotax4> "
    "<foliotax5> <foliotax6> Total: <folioamount></p></body></html>");

} // namespace

// Each payment into the stay's account is named by the options it was paid with; one without a payment keeps
// the move's own name.
TEST_P(CustomerDocumentsTest, FolioNamesThePaymentOptionOfEachPayment)
{
    const int client = Guest();
    const int stay = GoldenStay(client);
    // Writes what a deposit leaves behind: the deposit, one payment row per option and the account
    // move. The move finds its payments through the deposit's id, which stands in moveorderid of
    // the move and in orderid of the payments.
    const auto deposit = [&](const char *Amount, const QStringList &Options) {
        const int id = Value(QStringLiteral("insert into CADeposit (cadepositid, clientid, amount) values "
                                            "(gen_id(GEN_CADEPOSITID, 1), ?, ?) returning cadepositid"),
                             {client, QString::fromLatin1(Amount)})
                           .toInt();
        for (const QString &option : Options) {
            // An option is looked up by name before it is inserted, so "Card", used by two of the
            // deposits, is one option and not two of the same name.
            QVariant payOption = Value(QStringLiteral("select payoptionid from PayOption where name = ?"), {option});
            if (payOption.isNull())
                payOption = Value(QStringLiteral("insert into PayOption (name, mediatype) values (?, 0) returning "
                                                 "payoptionid"),
                                  {option});
            // Here orderid holds the id of the deposit, and paidforid 2 marks the row as a payment
            // of a deposit. The amounts are all 1 because this test looks at the option names
            // only.
            Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, "
                                "workerid) values (?, 2, ?, 1, 1, 0, 1)"),
                 {id, payOption});
        }
        // The amount arrives as text and is cast before it is negated, since a payment into the
        // account is a negative move.
        Exec(QStringLiteral("insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, "
                            "moveorderid, stayid) values (gen_id(GEN_CLIENTACCOUNTID, 1), current_timestamp, ?, "
                            "-cast(? as decimal(18,4)), 1, ?, ?)"),
             {client, QString::fromLatin1(Amount), id, stay});
    };
    deposit("50", {QStringLiteral("Card")});
    // Paid with Cash first and Card second, yet the folio is expected to show "Card, Cash": the
    // names do not follow the order of the payments.
    deposit("20", {QStringLiteral("Cash"), QStringLiteral("Card")});
    deposit("5", {});
    const QString html = Folio(client, stay, QStringLiteral("<charges>[<chargedescription>]</charges>"));
    const QString payer = QStringLiteral(" (Ann O&#39;Neil &lt;VIP&gt;)");
    // Matched as one run of text, so the order of the rows is checked too. Only the deposits carry
    // a payer, because the nights and the order are on the guest's own account.
    EXPECT_TRUE(html.contains(QStringLiteral("[Room Charge][Room Charge][Room Charge][Sales Order][Card") +
                              payer + QStringLiteral("][Card, Cash") + payer +
                              QStringLiteral("][Deposit into Account") + payer + QStringLiteral("]")))
        << html.toStdString();
}

// A room paid by a company and a deposit of the guest: the folio names the payer of each payment and of the
// nights the company pays, and shows the balance of each account (the company owes the room, the guest holds
// the deposit as a credit) in place of the stay's sum, which is nobody's, in the user's template and in the
// built-in layout; a stay paid by the guest alone shows the stay's balance only.
TEST_P(CustomerDocumentsTest, FolioShowsTheBalanceOfEachPayingAccount)
{
    const int guest = Guest();
    const int company =
        Value(QStringLiteral("insert into Client (fname, lname, company, accountbalance) values "
                             "('Zoe', 'Roe', 'Acme & Co', 0) returning clientid"))
            .toInt();
    const int stay = Stay(guest, At(2, 0));
    // The last argument makes the company the payer of this room. One night of 100.00 with 10 %
    // and 5 % tax puts 115.00 on the company's account, although the stay itself belongs to the
    // guest.
    StayRoom(stay, Room(QStringLiteral("P1"), RoomType(1, 100)), At(1, 0), At(2, 0), company);
    ChargeStayRooms(stay);
    // Exactly the price of the room, with the opposite sign, on the other account. The stay's sum
    // becomes 115 - 115 = 0.00 while neither account is settled, which is the case that the sum
    // alone would hide.
    AddClientAccountMove(guest, TAccountMoveType::amDeposit, 0, stay, Money::fromText(u"-115"));

    const QString html = Folio(guest, stay,
                               QStringLiteral("<charges>[<chargedescription>]</charges>"
                                              "|<folioamount>|<folioaccounts>"));
    // The guest's account comes first, then the company's. The names are escaped, but the line
    // break between the accounts is real markup.
    EXPECT_TRUE(
        html.contains(QStringLiteral("[Room Charge (Acme &amp; Co)][Deposit into Account (Ann O&#39;Neil "
                                     "&lt;VIP&gt;)]|") +
                      FormatMoneyWithSymbol(Money()) + QStringLiteral("|Ann O&#39;Neil &lt;VIP&gt;: ") +
                      FormatMoneyWithSymbol(Money::fromText(u"-115")) +
                      QStringLiteral("<br>Acme &amp; Co: ") + FormatMoneyWithSymbol(Money::fromText(u"115"))))
        << html.toStdString();

    QMap<QString, QString> shown;
    const TRenderedLayout folio = RenderFolioLayout(dm->co, stay, QDateTime(QDate(2024, 3, 2), QTime(9, 0)));
    // Objects are kept by name, so one that is drawn for several rows leaves only its last text
    // here. That is enough for the balance fields, which this test reads.
    for (const TDrawnObject &o : folio.Objects)
        shown[o.Object->Name] = o.Text;
    // The picture is written for a person to look at; the test only checks that it could be saved,
    // not what it shows.
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(
        LayoutPageImage(folio, 1, 100).save(folder + QStringLiteral("/layout-frxFolio-two-accounts.png")));
    EXPECT_FALSE(shown.contains(QStringLiteral("mmoBalance")));
    EXPECT_FALSE(shown.contains(QStringLiteral("lblBalance")));
    // The layout draws plain text, so the name appears here with its real characters and not in
    // the escaped form of the HTML folio.
    EXPECT_EQ(shown.value(QStringLiteral("lblAccountBalance1")),
              QStringLiteral("Balance of Ann O'Neil <VIP>"));
    EXPECT_EQ(shown.value(QStringLiteral("mmoAccountBalance1")), QStringLiteral("-115.00"));
    EXPECT_EQ(shown.value(QStringLiteral("lblAccountBalance2")), QStringLiteral("Balance of Acme & Co"));
    EXPECT_EQ(shown.value(QStringLiteral("mmoAccountBalance2")), QStringLiteral("115.00"));

    // Both places have to change: the payer of the room and the client of the rows already posted.
    // After that the night and the deposit are on the guest's account alone.
    Exec(QStringLiteral("update StayRoom set payerid = null where stayid = ?"), {stay});
    Exec(QStringLiteral("update ClientAccount set clientid = ? where stayid = ?"), {guest, stay});
    // Without this the names of the first rendering would still be in the map and the check for
    // the missing account row would fail.
    shown.clear();
    // The loop may run over a temporary because Objects is a data member, and the reference held
    // by the loop keeps the whole layout alive. Behind a getter that returns a reference this
    // would no longer hold in older C++ standards.
    for (const TDrawnObject &o :
         RenderFolioLayout(dm->co, stay, QDateTime(QDate(2024, 3, 2), QTime(9, 0))).Objects)
        shown[o.Object->Name] = o.Text;
    EXPECT_FALSE(shown.contains(QStringLiteral("lblAccountBalance1")));
    EXPECT_EQ(shown.value(QStringLiteral("mmoBalance")), QStringLiteral("0.00"));
}

TEST_P(CustomerDocumentsTest, FolioTemplateCases)
{
    const int client = Guest();
    const int stay = GoldenStay(client);
    // Four account rows: three nights of 100 + 25 taxes each, and the restaurant's 23.50.
    const QString total = FormatMoneyWithSymbol(Money::fromText(u"398.5"));
    const QString tax1 = FormatMoneyWithSymbol(Money::fromText(u"32")); // 3 x 10.00 + 2.00
    struct Case
    {
        const char *Name;
        QString Template;
        QString Expected;
    };
    // The template is the user's text and is copied as it stands; only known fields are filled. A
    // field of a charge row has a value only inside the charges section, so outside of it the tag
    // remains in the output.
    const Case cases[] = {
        {"placeholder form", QStringLiteral("No {$foliono}"), QStringLiteral("No %1").arg(stay)},
        {"tag form", QStringLiteral("No <foliono>"), QStringLiteral("No %1").arg(stay)},
        {"capital letters", QStringLiteral("No <FOLIONO>"), QStringLiteral("No %1").arg(stay)},
        {"no section keeps the text and fills the totals", QStringLiteral("Head <chargeamount> = <folioamount>"),
         QStringLiteral("Head <chargeamount> = ") + total},
        {"section without its end repeats the rest per row",
         QStringLiteral("Head<charges>[<chargedescription>]"),
         QStringLiteral("Head[Room Charge][Room Charge][Room Charge][Sales Order]")},
        {"a client tag and a total tag inside the section repeat",
         QStringLiteral("<charges><clientfirstname> <foliotax1>;</charges>!"),
         QStringLiteral("Ann %1;Ann %1;Ann %1;Ann %1;!").arg(tax1)},
        {"the stay's status and check-out day at midnight", QStringLiteral("<foliostatus> <checkoutdate>"),
         QStringLiteral("Checked In 2024-03-04")},
        {"values from the database are escaped, the template is not",
         QStringLiteral("<b><clientlastname></b> <notes>"),
         QStringLiteral("<b>O&#39;Neil &lt;VIP&gt;</b> Late &lt;arrival&gt; &amp; breakfast")},
    };
    // The whole output is compared, not a part of it, so text that is added or repeated by mistake
    // fails as well.
    for (const Case &c : cases)
        EXPECT_EQ(Folio(client, stay, c.Template), c.Expected) << c.Name;

    // Without a check-out date the date is empty; without charges the totals are zero.
    const int open = Stay(client);
    EXPECT_EQ(Folio(client, open, QStringLiteral("[<checkoutdate>] <folioamount>")),
              QStringLiteral("[] ") + FormatMoneyWithSymbol(Money()));
}

TEST_P(CustomerDocumentsTest, ReservationRowsByChargePeriod)
{
    const int client = Guest();
    struct Case
    {
        const char *Name;
        int Period;
        int Nights;
        int Rows;
    };
    // Period 0 is charged once at check-out however long the stay is, and Period 1 once per night.
    // A stay that ends on the day it begins has no night and so no row.
    const Case cases[] = {
        {"charged at check-out over 300 nights: one row", 0, 300, 1},
        {"from equal to to: no row", 1, 0, 0},
        {"daily over three nights: three rows", 1, 3, 3},
    };
    for (const Case &c : cases) {
        const int res = Value(QStringLiteral("insert into StayRes (stayresid, clientid, status) values "
                                             "(gen_id(GEN_STAYRESID, 1), ?, 0) returning stayresid"),
                              {client})
                            .toInt();
        // The name is different in each case, Z300, Z1000 and Z1003, while the leading Z is what
        // the count below looks for.
        const int room = Room(QStringLiteral("Z%1").arg(c.Period * 1000 + c.Nights), RoomType(c.Period, 50));
        Exec(QStringLiteral("insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate) values "
                            "(gen_id(GEN_STAYRESROOMID, 1), ?, ?, ?, ?)"),
             {res, room, At(1), At(1).addDays(c.Nights)});
        const QString html = Documents().ReservationHtml(client, res);
        // The room is the first cell of its row, so this counts room rows only; the header row
        // uses other cells.
        const qsizetype rows = html.count(QStringLiteral("<tr><td>Z"));
        EXPECT_EQ(rows, c.Rows) << c.Name;
        if (c.Nights == 300) {
            // The single row must span the whole stay: 300 days after 1 March 2024 is 26 December
            // 2024.
            EXPECT_TRUE(html.contains(QStringLiteral("<td>2024-03-01</td><td>2024-12-26</td>"))) << html.toStdString();
        }
    }
}

TEST_P(CustomerDocumentsTest, ReservationTaxesOnlyOfChargedTaxesAndNetForTheSigningDriver)
{
    const int client = Guest();
    // The room type still applies all six taxes, but the property charges only the first two. The
    // header expected below therefore has no columns for the others.
    CalcTax3 = CalcTax4 = CalcTax5 = CalcTax6 = false;
    TaxesAreIncluded = true;
    const int res = Value(QStringLiteral("insert into StayRes (stayresid, clientid, status) values "
                                         "(gen_id(GEN_STAYRESID, 1), ?, 0) returning stayresid"),
                          {client})
                        .toInt();
    Exec(QStringLiteral("insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate) values "
                        "(gen_id(GEN_STAYRESROOMID, 1), ?, ?, ?, ?)"),
         {res, Room(QStringLiteral("N1"), TaxedRoomType(1, 115)), At(1), At(2)});
    const QString header = QStringLiteral("<th>Room</th><th>From</th><th>To</th><th>VAT</th><th>City tax</th>"
                                          "<th>Total</th>");

    // Taxes included in 115: 10 % of it is contained as 10.45, and 5 % as 5.48.
    QString html = Documents().ReservationHtml(client, res);
    // Each tax is taken out of the full price on its own: 115 x 10 / 110 = 10.45 and 115 x 5 / 105
    // = 5.48.
    EXPECT_TRUE(html.contains(header)) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<td>N1</td><td>2024-03-01</td><td>2024-03-02</td><td>10.45</td>"
                                             "<td>5.48</td><td>115.00</td>")))
        << html.toStdString();

    // The invoice-signing driver takes the taxes on 100, the price without both included taxes.
    FiscalPrinter driver; // only its name matters to the documents
    driver.Driver = QStringLiteral("FijiSDC");
    IsFiscalPrinter = true;
    html = Documents().ReservationHtml(client, res);
    // The flag is global, so it is switched off as soon as the page has been built and before
    // anything is compared.
    IsFiscalPrinter = false;
    // Both included taxes come off first, 115 / 1.15 = 100, and each is then taken out of that:
    // 100 x 10 / 110 = 9.09 and 100 x 5 / 105 = 4.76. The total remains the price the guest pays.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>9.09</td><td>4.76</td><td>115.00</td>"))) << html.toStdString();
}

TEST_P(CustomerDocumentsTest, StatementAgeingBoundaries)
{
    const int client = Guest();
    // Each of the first three amounts equals the days overdue, so a wrong sum tells which order
    // went into the wrong row. Day 90 still belongs to the row of 61 to 90 days, and day 91 is the
    // first of the next.
    AccountOrder(client, 1, QStringLiteral("90"), DaysAgo(90));
    AccountOrder(client, 2, QStringLiteral("91"), DaysAgo(91));
    AccountOrder(client, 3, QStringLiteral("30"), DaysAgo(30));
    // An order due today is not overdue yet. Of its 40, 15 are paid, and the remaining 25 with the
    // 7 due in ten days make the 32.00 expected as not yet due.
    const int paid = AccountOrder(client, 4, QStringLiteral("40"), DaysAgo(0));
    PayAgainst(client, paid, QStringLiteral("15"));
    AccountOrder(client, 5, QStringLiteral("7"), DaysAgo(-10));
    const QString html = Documents().StatementHtml(client);
    struct Row
    {
        const char *Label;
        const char *Amount;
    };
    const Row rows[] = {{"Accommodation:", "0.00"},        {"Not yet due:", "32.00"},
                        {"1-30 days overdue:", "30.00"},   {"31-60 days overdue:", "0.00"},
                        {"61-90 days overdue:", "90.00"},  {"&gt;90 days overdue:", "91.00"},
                        {"Total due:", "243.00"}};
    for (const Row &row : rows)
        EXPECT_EQ(SummaryAmount(html, QLatin1String(row.Label)), QLatin1String(row.Amount)) << row.Label;
    // Both limits are included, so the same number twice asks for the orders that are overdue by
    // exactly that many days.
    EXPECT_EQ(ClientOverdueAmount(client, 90, 90), Money::fromText(u"90"));
    EXPECT_EQ(ClientOverdueAmount(client, 91, 91), Money::fromText(u"91"));
}

TEST_P(CustomerDocumentsTest, StatementOfAClientWithoutOrdersOrStays)
{
    // The rows of the summary stay on the page with 0.00 when the account is empty; they are not
    // left out.
    const QString html = Documents().StatementHtml(Guest());
    for (const char *label : {"Accommodation:", "Not yet due:", "1-30 days overdue:", "31-60 days overdue:",
                              "61-90 days overdue:", "&gt;90 days overdue:", "Total due:"})
        EXPECT_EQ(SummaryAmount(html, QLatin1String(label)), QStringLiteral("0.00")) << label;
    EXPECT_EQ(html.count(QStringLiteral("<p>No data</p>")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Total amount due 0.00</h2>")));
}

// Each move of the account counts once on the statement: the summary's "Total due:" and the page's total are
// the account's balance, whatever the account holds. An order charged to the guest's room is the stay's (not
// an invoice); a payment on account that pays no invoice shows on a line of its own.
TEST_P(CustomerDocumentsTest, StatementTotalsAreTheAccountBalance)
{
    const int type = RoomType(1, 100);
    // The amounts build on each other: three nights of 115.00 are 345.00, the room-charged order
    // of 145.76 makes 490.76, the deposit brings this to 0.00, and an invoice of 50 less 20 on
    // account leaves 30.00.
    struct Case
    {
        const char *Name;
        bool RoomOrder, StayDeposit, Invoice, DepositOnAccount;
        const char *Accommodation, *Balance;
        bool InvoiceListed;
    } cases[] = {
        {"stay only", false, false, false, false, "345.00", "345.00", false},
        {"room-charged order linked to the stay", true, false, false, false, "490.76", "490.76", false},
        {"deposit on the stay pays it all", true, true, false, false, "0.00", "0.00", false},
        {"invoice and a payment on account", true, true, true, true, "0.00", "30.00", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A client for each case keeps the accounts apart, since the balance covers everything the
        // client has.
        const int client = Client(QString::fromLatin1(c.Name));
        const int stay = Stay(client, At(4));
        // Raises n, which also numbers the orders below, so this line has to stay before them. The
        // first case uses room S1 and would use the order numbers 701 and 801.
        StayRoom(stay, Room(QStringLiteral("S%1").arg(++n), type), At(1), At(4));
        ChargeStayRooms(stay);
        if (c.RoomOrder) AccountOrder(client, 700 + n, QStringLiteral("145.76"), QVariant(), stay);
        if (c.StayDeposit)
            AddClientAccountMove(client, TAccountMoveType::amDeposit, 0, stay, Money::fromText(u"-490.76"));
        if (c.Invoice) AccountOrder(client, 800 + n, QStringLiteral("50"), QVariant());
        if (c.DepositOnAccount)
            AddClientAccountMove(client, TAccountMoveType::amDeposit, 0, 0, Money::fromText(u"-20"));

        const QString html = Documents().StatementHtml(client);
        // Taken from the client's stored balance and not from the page, so the statement is
        // compared with a figure it did not compute itself.
        const QString balance = FormatMoney(MoneyValue(
            Value(QStringLiteral("select accountbalance from Client where clientid = ?"), {client})));
        EXPECT_EQ(balance, QLatin1String(c.Balance));
        EXPECT_EQ(SummaryAmount(html, QStringLiteral("Accommodation:")), QLatin1String(c.Accommodation));
        EXPECT_EQ(SummaryAmount(html, QStringLiteral("Total due:")), balance);
        EXPECT_TRUE(
            html.contains(QStringLiteral("<h2>Total amount due ") + balance + QStringLiteral("</h2>")))
            << html.toStdString();
        // Holds in all four cases, also where the order was written: its amount is already part of
        // the accommodation, and listing it as an invoice would count it twice.
        EXPECT_FALSE(html.contains(QStringLiteral("Invoice #%1").arg(700 + n)));
        EXPECT_EQ(html.contains(QStringLiteral("Invoice #%1").arg(800 + n)), c.InvoiceListed);
        // The payment on account pays no invoice: it shows apart, in the summary and on the page.
        const bool other = c.DepositOnAccount;
        // This row appears only when there is something to show, unlike the ageing rows, which are
        // printed with zero.
        EXPECT_EQ(SummaryAmount(html, QStringLiteral("Other account movements:")),
                  other ? QStringLiteral("-20.00") : QStringLiteral("(no row)"));
        EXPECT_EQ(html.contains(QStringLiteral("<p>Other account movements: -20.00</p>")), other);
    }
}

// A company that pays a guest's room settles after the guest has left: "Choose Stay" offers its payment the
// checked-out stay it still owes on, and once the payment is set against that stay the statement shows the
// stay paid, no longer due beside a payment that belongs to nothing.
TEST_P(CustomerDocumentsTest, StatementShowsTheStayACompanysPaymentIsSetAgainstAsPaid)
{
    const int guest = Guest();
    const int company =
        Value(QStringLiteral("insert into Client (company, accountbalance) values ('Acme', 0) returning clientid"))
            .toInt();
    // Both default taxes are off, the first by the argument and the second by the update, so two
    // nights cost exactly 2 x 115.68 = 231.36.
    const int type = RoomType(1, 115.68, "0");
    Exec(QStringLiteral("update RoomType set applytax2 = '0' where roomtypeid = ?"), {type});
    const int stay = Value(QStringLiteral("insert into Stay (stayid, clientid, status, cidate, codate) values "
                                          "(gen_id(GEN_STAYID, 1), ?, 0, '2024-03-01 14:00', '2024-03-03 00:00') "
                                          "returning stayid"),
                           {guest})
                         .toInt();
    StayRoom(stay, Room(QStringLiteral("7"), type), At(1, 14), At(3, 14), company);
    ChargeStayRooms(stay);
    // Checked out with the company's two nights still due; the company pays them into its account.
    Exec(QStringLiteral("update Stay set status = 1 where stayid = ?"), {stay});
    // Order and stay are both 0, so at first the payment belongs to nothing. The account is even,
    // yet the statement must still show the stay as due and the payment on a line apart.
    AddClientAccountMove(company, TAccountMoveType::amDeposit, 0, 0, Money::fromText(u"-231.36"));
    // The payment is the latest move of the company's account and so has the highest id.
    const int payment =
        Value(QStringLiteral("select max(clientaccountid) from ClientAccount where clientid = ?"), {company}).toInt();
    // The stay's row: its amount, what was paid on it and what is still due.
    const auto row = [stay](const char *Amount, const char *Paid, const char *Due) {
        // The first call fills %1 with the stay; the second puts its three texts into %2 to %4 in
        // a single step.
        return QStringLiteral("<tr><td>2024-03-01</td><td>Stay #%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
            .arg(stay)
            .arg(QLatin1String(Amount), QLatin1String(Paid), QLatin1String(Due));
    };
    QString html = Documents().StatementHtml(company);
    EXPECT_TRUE(html.contains(row("231.36", "0.00", "231.36"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<p>Other account movements: -231.36</p>")));

    Dataset offered(dm->co);
    OpenClientStays(offered, company, true);
    // Fatal on failure, because the next line reads a field of the row. The stay is offered to the
    // company although it is checked out and registered to the guest, since the company is the
    // payer.
    ASSERT_EQ(offered.RecordCount(), 1);
    EXPECT_EQ(offered.FieldByName(QStringLiteral("stayid")).AsInteger(), stay);
    ASSERT_TRUE(LinkAccountMoveToStay(payment, stay));
    html = Documents().StatementHtml(company);
    // The same payment has moved from the line apart into the paid column of the stay: 231.36 less
    // 231.36 leaves 0.00 due.
    EXPECT_TRUE(html.contains(row("231.36", "231.36", "0.00"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("Other account movements")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h2>Total amount due 0.00</h2>")));
}

TEST_P(CustomerDocumentsTest, GoldenDocuments)
{
    const int client = Guest();
    const int stay = GoldenStay(client);
    // Taken before the deposit is posted on the stay further down, so the golden folio holds just
    // the four charge rows.
    ExpectGolden(Dated(Folio(client, stay, FolioTemplate)), QStringLiteral("folio.htm"));

    const int worker = Value(QStringLiteral("insert into Worker (workerid, fname, lname) values (9301, 'Bo', "
                                            "'Kim & Co') returning workerid"))
                           .toInt();
    const int deposit = Value(QStringLiteral("insert into CADeposit (cadepositid, sdate, clientid, amount, "
                                             "workerid) values (gen_id(GEN_CADEPOSITID, 1), '2024-03-02 10:30', "
                                             "?, 150, ?) returning cadepositid"),
                              {client, worker})
                            .toInt();
    // Fixed ids let the payments below name their option directly. One option has angle brackets
    // in its name, and the two differ in media type, which the deposit template prints.
    for (const auto &[option, name, media] : {std::tuple{9401, "Cash", 1}, std::tuple{9402, "Card <Visa>", 0}})
        Exec(QStringLiteral("insert into PayOption (payoptionid, name, mediatype) values (?, ?, ?)"),
             {option, QLatin1String(name), media});
    // The guest hands over 60 and gets 10 back, so 50 counts. With the 100 of the next payment
    // this makes the 150 of the deposit.
    Exec(QStringLiteral("insert into OrderPmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, change, "
                        "workerid, edate) values (9501, ?, 2, 9401, 60, 50, 10, ?, '2024-03-02 10:30')"),
         {deposit, worker});
    Exec(QStringLiteral("insert into OrderPmnt (orderpmntid, orderid, paidforid, payoptionid, paid, net, change, "
                        "workerid, edate) values (9502, ?, 2, 9402, 100, 100, 0, ?, '2024-03-02 10:31')"),
         {deposit, worker});
    ExpectGolden(Documents().DepositHtml(client, deposit,
                                         QStringLiteral("<h1><propertyname></h1>\n<p>Deposit <depositno> of "
                                                        "<depositdate>: <depositamount> from <clientlastname>, "
                                                        "taken by <workerfirstname> <workerlastname></p>\n"
                                                        "<table>\n<payments><tr><td><paymentdate></td><td>"
                                                        "<paymentname></td><td><paymentmediatype></td><td>"
                                                        "<paymentpaid></td><td><paymentnet></td><td>"
                                                        "<paymentchange></td></tr>\n</payments></table>")),
                 QStringLiteral("deposit.htm"));

    const int res = Value(QStringLiteral("insert into StayRes (stayresid, clientid, status, fromdate, todate, "
                                         "pono, podate, notes) values (gen_id(GEN_STAYRESID, 1), ?, 0, "
                                         "'2024-03-01 14:00', '2024-03-03 12:00', 'PO-9', '2024-02-25', 'Cot & "
                                         "<flowers>') returning stayresid"),
                          {client})
                        .toInt();
    // One room of each charge period for the same two nights: the daily room takes a row per
    // night, the one charged at check-out a single row.
    const int daily = Room(QStringLiteral("B<2>"), TaxedRoomType(1, 80));
    const int atCheckOut = Room(QStringLiteral("C3"), TaxedRoomType(0, 60));
    for (int room : {daily, atCheckOut})
        Exec(QStringLiteral("insert into StayResRoom (stayresroomid, stayresid, roomid, fromdate, todate) values "
                            "(gen_id(GEN_STAYRESROOMID, 1), ?, ?, '2024-03-01 14:00', '2024-03-03 14:00')"),
             {res, room});
    ExpectGolden(Dated(Documents().ReservationHtml(client, res)), QStringLiteral("reservation.htm"));

    // Invoices: one paid in part and long overdue, one not yet due, one paid in full (not listed).
    const int part = AccountOrder(client, 601, QStringLiteral("120"), QDateTime(QDate(2024, 1, 15), QTime(9, 0)));
    PayAgainst(client, part, QStringLiteral("20"));
    AccountOrder(client, 602, QStringLiteral("45.5"), QDateTime(QDate(2099, 1, 1), QTime(9, 0)));
    const int full = AccountOrder(client, 603, QStringLiteral("10"), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    PayAgainst(client, full, QStringLiteral("10"));
    // A deposit on the stay.
    AddClientAccountMove(client, TAccountMoveType::amDeposit, deposit, stay, Money::fromText(u"-150"));
    // By now the stay carries 398.50 in charges and the deposit of 150.00, which leaves 248.50 due
    // on it. The order of GoldenStay is part of that amount and not an invoice.
    ExpectGolden(Dated(Documents().StatementHtml(client)), QStringLiteral("statement.htm"));
}

// The built-in folio of a property without a folio template: three nights with six taxes, then a sales order
// with its items under its row and a deposit, the charges' total and net before the deposit and the balance
// after it, and the footer; with tax 5 off its column is gone. A tax's name wider than its column wraps.
TEST_P(CustomerDocumentsTest, GoldenBuiltInFolio)
{
    const int client = Guest();
    const int stay = GoldenStay(client);
    // GoldenStay returns only the stay, so its order is found again by the number it was given.
    const int order = Value(QStringLiteral("select orderid from SOrder where orderno = 501")).toInt();
    // The items add up to the order's total: 2 x 4.75 + 14 = 23.50. Their names put an ampersand
    // and square brackets through the layout.
    for (auto [name, qty, price] : {std::tuple{"Soup & bread", 2, "4.75"}, std::tuple{"Wine [red]", 1, "14"}}) {
        const int item = Value(QStringLiteral("insert into Item (itemid, name, applytax, applytax2) values "
                                              "(gen_id(GEN_ITEMID, 1), ?, '1', '0') returning itemid"),
                               {QString::fromUtf8(name)})
                             .toInt();
        Exec(QStringLiteral("insert into MenuItem (menuitemid, orderid, itemid, qty, price) values "
                            "(gen_id(GEN_MENUITEMID, 1), ?, ?, ?, ?)"),
             {order, item, qty, QVariant::fromValue(Money::fromText(QString::fromLatin1(price)))});
    }
    PropertyName = QStringLiteral("Hotel [Alpina] & Spa");
    for (auto [key, value] : {std::pair{"Adr", "Main street 1"}, std::pair{"ZIP", "6020"}, std::pair{"City", "Innsbruck"},
                              std::pair{"Phone", "+43 512 1"}})
        MemIni->WriteString(QStringLiteral("PropSettings"), QLatin1String(key), QLatin1String(value));
    Exec(QStringLiteral(
             "insert into ClientAccount (clientaccountid, sdate, clientid, amount, movetypeid, "
             "moveorderid, stayid, orderid) values (gen_id(GEN_CLIENTACCOUNTID, 1), current_timestamp, "
             "?, ?, 1, 0, ?, 0)"),
         {client, QVariant::fromValue(Money::fromText(u"-100")), stay});
    // Set before the layout is rendered, as the column titles take the tax names at that moment.
    TaxName2 = QStringLiteral("State sales tax");
    // The rows are dated by the moment of posting: the golden text dates them all on one day.
    Exec(QStringLiteral("update ClientAccount set sdate = '2024-03-04 10:00' where stayid = ?"), {stay});
    // The print time is passed in rather than read from the clock, so the golden text is the same
    // on each run.
    const QDateTime printed(QDate(2024, 3, 4), QTime(11, 30));
    const TRenderedLayout folio = RenderFolioLayout(dm->co, stay, printed);
    QMap<QString, QString> shown;
    for (const TDrawnObject &o : folio.Objects) {
        shown[o.Object->Name] = o.Text;
        // No title is cut: each word fits its column.
        if (o.Object->Name.startsWith(QLatin1String("lblTax"))) {
            // A title may wrap between words but not inside one, so the width of each word is
            // measured on its own against the column.
            for (const QString &word : o.Text.split(QLatin1Char(' ')))
                EXPECT_LE(DrawnTextWidth(o, word), o.Box.width()) << word.toStdString();
        }
    }
    // Move type 1 is the payment into the account and is left out: 375.00 for the nights and 23.50
    // for the order give 398.50. The balance checked below is then 398.50 - 100.00 = 298.50.
    const Money charges = MoneyValue(Value(QStringLiteral("select sum(amount) from ClientAccount where "
                                                          "stayid = ? and movetypeid <> 1"),
                                           {stay}));
    EXPECT_EQ(shown.value(QStringLiteral("mmoTotalAmount")), FormatMoney(charges));
    EXPECT_EQ(shown.value(QStringLiteral("mmoPaid")), FormatMoney(Money::fromText(u"-100")));
    EXPECT_EQ(shown.value(QStringLiteral("mmoBalance")), FormatMoney(charges - Money::fromText(u"100")));
    EXPECT_EQ(shown.value(QStringLiteral("lblTax2")), "State sales tax");
    const QString path = FixturePath(QStringLiteral("reports/frxFolio.txt"));
    // With the variable set, the file is rewritten from the current output and the comparison
    // below then reads that same text. Such a run proves nothing about the layout, so the changed
    // file has to be read before it is kept.
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
        // The file object lives only in this block; leaving the block closes it and writes out its
        // buffer before the file is read again.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(folio.GoldenText().toUtf8());
    }
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString()
                                     << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_reports "
                                     << "--gtest_filter='*CustomerDocuments*GoldenBuiltInFolio*'";
    // The stored file may have been checked out with Windows line ends, which would otherwise make
    // each line differ.
    EXPECT_EQ(folio.GoldenText(), QString::fromUtf8(ReadTestFile(path)).replace(QLatin1String("\r\n"),
                                                                                   QLatin1String("\n")));
    const QString folder = TestBinDir() + QStringLiteral("/renderings");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(LayoutPageImage(folio, 1, 100).save(folder + QStringLiteral("/layout-frxFolio.png")));

    // Switched off only after the golden text was compared, as that text holds all six tax
    // columns.
    CalcTax5 = false;
    QStringList names;
    for (const TDrawnObject &o : RenderFolioLayout(dm->co, stay, printed).Objects)
        names << o.Object->Name;
    EXPECT_FALSE(names.contains(QStringLiteral("lblTax5")));
    EXPECT_FALSE(names.contains(QStringLiteral("mmoTax5")));
    EXPECT_FALSE(names.contains(QStringLiteral("mmoTotalTax5")));
    // Only the column of tax 5 disappears; the one after it must still be drawn.
    EXPECT_TRUE(names.contains(QStringLiteral("mmoTotalTax6")));
}

// The tests above are parameterised and run only through an instantiation, which this line
// supplies for the suite.
KELTRO_DB_TESTS(CustomerDocumentsTest);
