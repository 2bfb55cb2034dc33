/*
 * Checks how order, payment, QR code and fiscal tags in a print template are replaced, using rows
 * written to a test database. SetUp stores one order and three payment options. The tests then add
 * payments or change the order row, run a template through the replacing functions and compare the
 * whole resulting text. Part of the input does not come from the database: the screen record gives
 * the table, persons and address, while the order totals, currency format and fiscal printer flag
 * are globals. Those globals outlive a test, so SetUp and TearDown both reset the totals and the
 * flag.
 */
#include "logic/OrderTags.h"
#include "data/Dataset.h"
#include "data/LoginValues.h"
#include "logic/OrderTotals.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/logic/FakeBillPrinter.h"
#include "tests/support/Amounts.h"
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

// An open order 7 at table "12" for two persons, amounts as "$0.00" with the symbol first, and payment
// options Cash (1), Card (0) and Account (3).
class OrderTagsTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because the inserts below already need its database.
        DocumentTestBase::SetUp();
        // A fatal assertion in the base method returns from that method only. Without this check
        // the inserts would run against a database that failed to open.
        if (HasFatalFailure()) return;
        MoneyFormat = QStringLiteral("0.00");
        SetCurrencyPrecision(MoneyFormat);
        CurrencySign = QStringLiteral("$");
        CurrencyAlign = 1;
        CurrentOrderTotals = TOrderTotals();
        IsFiscalPrinter = false;
        // The date is fixed so that the date and time tags have a known text. Status 0 is what the
        // orderstatuscode tag later shows.
        screen.OrderId = Value(QStringLiteral("insert into SOrder (orderno, status, ordertype, partscount, chit, "
                                              "sdate) values (7, 0, 1, 1, 'A1', '2024-03-04 05:06:07') "
                                              "returning orderid"))
                             .toInt();
        screen.TableText = QStringLiteral("12");
        screen.PersonsText = QStringLiteral("2");
        cash = Option("Cash", 1);
        card = Option("Card", 0);
        account = Option("Account", 3);
    }
    void TearDown() override
    {
        // The tests write to these globals directly. A negative total left here would turn the
        // next test's order into a refund.
        CurrentOrderTotals = TOrderTotals();
        IsFiscalPrinter = false;
        DocumentTestBase::TearDown();
    }
    // The fiscal name is the plain name with "F-" in front, so a result shows which of the two
    // names was used: "Cash" in printed text, "F-Cash" on the fiscal printer.
    int Option(const char *Name, int MediaType)
    {
        return Value(QStringLiteral("insert into PayOption (name, fiscname, mediatype) values (?, ?, ?) "
                                    "returning payoptionid"),
                     {QString::fromLatin1(Name), QStringLiteral("F-") + QLatin1String(Name), MediaType})
            .toInt();
    }
    // Adds a payment to the order of SetUp, with net computed as paid less change: 20 paid with
    // 2.5 change stores 17.5. The three text arguments are optional and belong to card payments.
    void Pay(int OptionId, const char *Paid, const char *Change = "0", const char *Auth = nullptr,
             const char *Trans = nullptr, const char *Number = nullptr)
    {
        const Money paid = M(Paid), change = M(Change);
        // A null pointer becomes an invalid QVariant, which is stored as SQL null and not as an
        // empty string.
        const auto text = [](const char *v) { return v ? QVariant(QString::fromLatin1(v)) : QVariant(); };
        Exec(QStringLiteral("insert into OrderPmnt (orderid, paidforid, payoptionid, paid, net, change, workerid, "
                            "status, edate, authcode, transid, medianumber) "
                            "values (?, 0, ?, ?, ?, ?, 1, 0, '2024-03-04 05:30:00', ?, ?, ?)"),
             {screen.OrderId, OptionId, QVariant::fromValue(paid), QVariant::fromValue(paid - change),
              QVariant::fromValue(change), text(Auth), text(Trans), text(Number)});
    }
    // Works on a copy, because ReplacePaymentTags changes its text in place. PrintMode 1 prints a
    // bill and 2 an invoice, which differ in line breaks, escaping and what the fiscal printer
    // receives.
    QString Payments(const QString &Template, quint8 PrintMode = 1)
    {
        QString text = Template;
        screen.PrintMode = PrintMode;
        frmDM->qryPMeths->Close(); // the payment options' names as they are now
        ReplacePaymentTags(text, screen);
        return text;
    }
    QString Order(const QString &Template)
    {
        QString text = Template;
        ReplaceOrderTags(text, screen);
        return text;
    }

    TOrderTagScreen screen;
    // Payment option ids returned by the database in SetUp; 0 means not yet inserted.
    int cash = 0, card = 0, account = 0;
};

const QString CRLF = QStringLiteral("\r\n");

} // namespace

// The "<payment>" block: a line of CharsCount characters per payment with the lines its media adds.
TEST_P(OrderTagsTest, PaymentBlockLines)
{
    // The payment is a function and not data, because it has to run inside the loop, after the
    // previous case's rows and preference are cleared.
    struct Case
    {
        const char *name;
        std::function<void()> pay;
        QStringList lines;
    };
    // Used with a width of -38, which aligns left and fills with blanks up to 38 characters: "C
    // AUTH1" has 7, so 31 blanks follow.
    const QString pad = QStringLiteral("%1");
    const Case cases[] = {
        {"cash with its change",
         [this] { Pay(cash, "20", "2.5"); },
         {"Payment: Cash                   $20.00", "Change                           $2.50"}},
        {"card with its C and T lines",
         [this] {
             // Set within the case, since the loop switches card processing off just before it
             // calls this function. The next case pays by card too and shows that without the
             // setting the C line is gone.
             Prefs->ProcessCreditCards = true;
             Pay(card, "17.5", "0", "AUTH1", "TR9", "XXXX1234");
         },
         {"Payment: Card                   $17.50", pad.arg("C AUTH1", -38), pad.arg("T TR9", -38),
          pad.arg("XXXX1234", -38)}},
        {"card without card processing: one line",
         [this] { Pay(card, "17.5", "0", "AUTH1"); },
         {"Payment: Card                   $17.50"}},
    };
    for (const Case &c : cases) {
        // The cases share one order, so payments of the previous case would otherwise be printed
        // again.
        Exec(QStringLiteral("delete from OrderPmnt"));
        Prefs->ProcessCreditCards = false;
        c.pay();
        const QString text = Payments(QStringLiteral("<payment>"));
        // The last line ends with a line break as well, hence the extra CRLF after the join.
        EXPECT_EQ(text, c.lines.join(CRLF) + CRLF) << c.name;
        // The text ends with CRLF, so a plain split would give an empty last piece that fails the
        // length check.
        for (const QString &line : text.split(CRLF, Qt::SkipEmptyParts))
            EXPECT_EQ(line.size(), 38) << c.name;
    }
}

TEST_P(OrderTagsTest, ChargedStayGivesItsRoomCode)
{
    // The order leads to its room in steps: the ClientAccount row names the order and the stay,
    // StayRoom joins the stay to the room, and Room holds the code.
    const int room = Value(QStringLiteral("insert into Room (code) values ('R204') returning roomid")).toInt();
    const int stay = Value(QStringLiteral("insert into Stay (status) values (0) returning stayid")).toInt();
    Exec(QStringLiteral("insert into StayRoom (stayid, roomid) values (?, ?)"), {stay, room});
    Exec(QStringLiteral("insert into ClientAccount (movetypeid, moveorderid, stayid, amount) values (0, ?, ?, 9)"),
         {screen.OrderId, stay});
    Pay(account, "9");
    EXPECT_EQ(Payments(QStringLiteral("Room <roomcode>: <paymentnames>")), QStringLiteral("Room R204: Account"));
}

TEST_P(OrderTagsTest, PaymentsSectionRepeatsInPaymentOrder)
{
    // Card is paid first although SetUp created the Cash option first, so the expected "Card,
    // Cash" can only follow the payments and not the options.
    Pay(card, "5");
    Pay(cash, "20", "2.5");
    // The opening and closing section tags differ in case on purpose, as tags are matched without
    // regard to it. Text outside the section appears once, text inside it once per payment.
    EXPECT_EQ(Payments(QStringLiteral("Paid <paymentcount>:\r\n<PAYMENTS>* <paymentname> <paymentpaid> "
                                      "<paymentchange> <paymentnet> <paymentmediatype> "
                                      "<paymentdate>\r\n</payments>End")),
              QStringLiteral("Paid 2:\r\n* Card $5.00 $0.00 $5.00 0 2024-03-04 05:30:00\r\n"
                             "* Cash $20.00 $2.50 $17.50 1 2024-03-04 05:30:00\r\nEnd"));
    EXPECT_EQ(Payments(QStringLiteral("<paymentnames>")), QStringLiteral("Card, Cash"));
}

// Without payments a bill loses the whole line of "<payment>"; an invoice keeps nothing in its place.
TEST_P(OrderTagsTest, NoPaymentLeavesNothing)
{
    // The tag stands on a line of its own. A bill drops that line with its break, while an invoice
    // replaces just the tag and so leaves an empty line.
    const QString bill = QStringLiteral("Total\r\n<payment>\r\nThanks");
    EXPECT_EQ(Payments(bill, 1), QStringLiteral("Total\r\nThanks"));
    EXPECT_EQ(Payments(bill, 2), QStringLiteral("Total\r\n\r\nThanks"));
    EXPECT_EQ(Payments(QStringLiteral("<payment>"), 1), QString()) << "no line of its own";
}

TEST_P(OrderTagsTest, InvoicePaymentsBreakWithBrAndEscapeNames)
{
    // The option is renamed after SetUp inserted it. The new name is seen because Payments closes
    // the payment options query before replacing the tags.
    Exec(QStringLiteral("update PayOption set name = 'A<b>' where payoptionid = ?"), {cash});
    Pay(cash, "1");
    const QString text = Payments(QStringLiteral("<payment>"), 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Payment: A&lt;b&gt;"))) << text.toStdString();
    // The paid amount is $1.00, so the $0.00 at the end is the change: cash prints its change line
    // even when there is none to give.
    EXPECT_TRUE(text.endsWith(QStringLiteral("$0.00<br>"))) << text.toStdString();
}

TEST_P(OrderTagsTest, FiscalPrinterGetsThePayments)
{
    // The printer is not passed to any call; while this object exists, the code under test finds
    // it as the bill printer.
    FiscalPrinter printer;
    IsFiscalPrinter = true;
    Pay(cash, "20", "2.5");
    printer.Driver = QStringLiteral("OPOS");
    Payments(QStringLiteral("<payment>"), 2);
    EXPECT_TRUE(printer.Payments.isEmpty()) << "an invoice of another driver prints no payment";
    Payments(QStringLiteral("<payment>"), 1);
    // The printer gets the fiscal name and the full 20 paid, not the 17.5 left after the change.
    EXPECT_EQ(printer.Payments, QStringList{"F-Cash 20 1"});
    // Emptied so that the last check sees only what the invoice run adds.
    printer.Payments.clear();
    printer.Driver = QStringLiteral("FijiSDC");
    Payments(QStringLiteral("<payment>"), 2);
    EXPECT_EQ(printer.Payments, QStringList{"F-Cash 20 1"});
}

TEST_P(OrderTagsTest, OrderTags)
{
    // Four zeros pad order number 7 to "0007".
    Prefs->OrderNoFormat = QStringLiteral("0000");
    const int waitress =
        Value(QStringLiteral("insert into Worker (fname, lname, login) values ('Ann', 'Lee', 'ann') returning "
                             "workerid"))
            .toInt();
    const int type = Value(QStringLiteral("insert into OrderType (name, code, calctax, calctax2, calctax3, "
                                          "calctax4, calctax5, calctax6, chargetips) values ('Take away', 'f', "
                                          "'0', '0', '0', '0', '0', '0', '0') returning ordertypeid"))
                         .toInt();
    // The note contains script delimiters, to show that text from the database is not run as part
    // of the template.
    const int client = Value(QStringLiteral("insert into Client (fname, lname, notes) values ('Bob', 'Ray', "
                                            "'ring <% os.exit() %> twice') returning clientid"))
                           .toInt();
    Exec(QStringLiteral("update SOrder set waitressid = ?, ordertypeid = ?, clientid = ?, address = ? "
                        "where orderid = ?"),
         {waitress, type, client, QStringLiteral("x"), screen.OrderId});
    // The order row holds the address "x". The expected text has this one, so the tag takes the
    // address from the screen.
    screen.AddressText = QStringLiteral("Main st {% 1 %}");
    // The sign of the total decides the refund tag: -3 gives 1, and 3 further down gives 0. The
    // copy tag likewise gives 1 for ticket status 2 and 0 for status 0.
    CurrentOrderTotals.OrderTotal = M("-3");
    screen.TicketStatus = 2;
    QString text = Order(QStringLiteral("<TableNo>/<couverts> <orderno> <chitno> <waitressfirstname> "
                                        "<WAITRESSLOGIN> <ordertypename> <clientfirstname> <isrefund> "
                                        "<printcopy> <orderstatuscode> <orderdate> <ordertime> <orderyear> "
                                        "[<orderdateclosed>] <address>|<clientnote>"));
    // Checked before the script runs: if the note were taken as code, os.exit could end the whole
    // test program instead of failing one test.
    EXPECT_FALSE(BuildTemplateScript(text).contains(QLatin1String("os.exit")))
        << "a value opens no script block";
    // Running the script has to give the delimiters back as plain text, so both the address and
    // the note come out as they were stored.
    RunTemplateScript(text);
    EXPECT_EQ(text, QStringLiteral("12/2 0007 A1 Ann ann Take away Bob 1 1 0 2024-03-04 05:06:07 2024 [] "
                                   "Main st {% 1 %}|ring <% os.exit() %> twice\r\n"));

    CurrentOrderTotals.OrderTotal = M("3");
    screen.TicketStatus = 0;
    EXPECT_EQ(Order(QStringLiteral("<isrefund><printcopy>")), QStringLiteral("00"));
}

TEST_P(OrderTagsTest, WithoutTheOrderRowOnlyTheScreenTagsAreFilled)
{
    // With order id 0 no row is found. The client type number becomes empty, which leaves two
    // blanks, while tags that need the row stay in the text as written.
    screen.OrderId = 0;
    EXPECT_EQ(Order(QStringLiteral("<tableno> <clienttypeno> <orderno> <isrefund>")),
              QStringLiteral("12  <orderno> <isrefund>"));
}

TEST_P(OrderTagsTest, KsaQrCode)
{
    SetProp("Name", QStringLiteral("Bob"));
    SetProp("VATID", QStringLiteral("123"));
    CurrentOrderTotals.OrderTotal = M("21.3");
    CurrentOrderTotals.OrderTax[0] = M("1.3");
    QString text = QStringLiteral("[<qrcodeksa>] <QRCODEKSA>");
    // The time is passed in, and in UTC, so that the code is the same on each run and in each time
    // zone.
    ReplaceKsaQrCodeTag(text, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const QString code = QStringLiteral("AQNCb2ICAzEyMwMUMjAyNC0wMS0wMlQwMzowNDowNVoEBTIxLjMwBQQxLjMw");
    EXPECT_EQ(text, QStringLiteral("[%1] %1").arg(code));

    // A long name is cut at a character boundary: 127 two-byte letters take 254 bytes, not 255.
    SetProp("Name", QString(200, QChar(0xE9)));
    text = QStringLiteral("<qrcodeksa>");
    ReplaceKsaQrCodeTag(text);
    const QByteArray tlv = QByteArray::fromBase64(text.toLatin1());
    // Stops here if the data is too short for the indexes below. A field is one byte for its
    // number, one for its length, then its text.
    ASSERT_GE(tlv.size(), 256);
    EXPECT_EQ(tlv[0], 1);
    // QByteArray gives plain char, which may be signed; 254 would then read as -2 without the
    // cast.
    EXPECT_EQ(static_cast<unsigned char>(tlv[1]), 254);
    EXPECT_EQ(QString::fromUtf8(tlv.mid(2, 254)), QString(127, QChar(0xE9)));
    // The name takes 2 + 254 bytes, so the second field has to start at index 256.
    EXPECT_EQ(tlv[256], 2);
}

TEST_P(OrderTagsTest, QrCodeDecodesBackToItsText)
{
    // Decoding is left to an external program, so the picture is judged independently of the code
    // that drew it. Without that program the test fails and is not skipped.
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    ASSERT_FALSE(zbar.isEmpty()) << "zbarimg (zbar-tools) is missing";
    QString text = QStringLiteral("Pay <qrcode>https://example.test/o?id=7&n=Grüße</qrcode> now");
    ReplaceQrCodeTag(text);
    const QString path = frmDM->DataFolder + QStringLiteral("qrcode.jpg");
    EXPECT_EQ(text, QStringLiteral("Pay <img src=\"%1\" class=\"qrcode\"> now").arg(path));
    QProcess reader;
    // The bytes as they are: the reader would otherwise guess a character set for them.
    reader.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    // Fatal, because output read from a process that has not finished within 30 seconds would be
    // incomplete.
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              QStringLiteral("https://example.test/o?id=7&n=Grüße"));

    // With a fiscal printer the tag stays in the text untouched, and no picture replaces it.
    IsFiscalPrinter = true;
    text = QStringLiteral("<qrcode>x</qrcode>");
    ReplaceQrCodeTag(text);
    EXPECT_EQ(text, QStringLiteral("<qrcode>x</qrcode>")) << "none on a fiscal printer";
}

TEST_P(OrderTagsTest, FiscalServiceOrderData)
{
    FiscalPrinter printer;
    printer.Driver = QStringLiteral("FijiSDC");
    Prefs->OrderNoFormat = QStringLiteral("000");
    const int client =
        Value(QStringLiteral("insert into Client (fname, vatid) values ('Bob', 'VAT9') returning clientid")).toInt();
    // The cashier is taken from the logged-in worker, and the expected value is the last name
    // alone.
    CurrentWorkerID =
        Value(QStringLiteral("insert into Worker (fname, lname) values ('Ann', 'Lee') returning workerid")).toInt();
    Exec(QStringLiteral("update SOrder set clientid = ?, istaxfree = '1', refno = 'R1', invno = 'I1' where "
                        "orderid = ?"),
         {client, screen.OrderId});
    CurrentOrderTotals.OrderTotal = M("-1");
    SetFiscalServiceOrderData(true, screen.OrderId);
    // A reference into the printer, so it shows the data as the printer holds it now, not a copy.
    // The call for a non-original changes it too.
    const TFiscalServiceOrderData &d = printer.OrderData;
    EXPECT_TRUE(d.IsOriginal);
    EXPECT_TRUE(d.IsRefund);
    EXPECT_TRUE(d.IsTaxFree);
    EXPECT_EQ(d.ReferentDocumentNumber, QStringLiteral("R1"));
    EXPECT_EQ(d.OrderId, screen.OrderId);
    EXPECT_EQ(d.BuyerId, QStringLiteral("VAT9"));
    EXPECT_EQ(d.Cashier, QStringLiteral("Lee"));
    EXPECT_EQ(d.InvoiceNumber, QStringLiteral("007"));
    // The document referred to depends on the first argument: an original gives the order's refno,
    // R1, and a copy its own invno, I1.
    SetFiscalServiceOrderData(false, screen.OrderId);
    EXPECT_FALSE(printer.OrderData.IsOriginal);
    EXPECT_EQ(printer.OrderData.ReferentDocumentNumber, QStringLiteral("I1"));

    printer.Driver = QStringLiteral("OPOS");
    // Cleared first, so an order id of 0 afterwards proves that the call wrote nothing for this
    // driver.
    printer.OrderData = TFiscalServiceOrderData();
    SetFiscalServiceOrderData(true, screen.OrderId);
    EXPECT_EQ(printer.OrderData.OrderId, 0) << "only the invoice-signing driver takes the order";
    // The fixture's own TearDown does not reset this global, so the test does it here.
    CurrentWorkerID = 0;
}

TEST_P(OrderTagsTest, TaxInvoiceOrderType)
{
    // Order types that differ in nothing but their code, so the code alone decides the results
    // below.
    const auto type = [this](const char *code) {
        return Value(QStringLiteral("insert into OrderType (name, code, calctax, calctax2, calctax3, calctax4, "
                                    "calctax5, calctax6, chargetips) values ('t', ?, '0', '0', '0', '0', '0', '0', "
                                    "'0') returning ordertypeid"),
                     {QString::fromLatin1(code)})
            .toInt();
    };
    const int f = type("f"), c = type("c"), other = type("F");
    EXPECT_FALSE(IsTaxInvoiceOrderType(f)) << "without UseTickets";
    Prefs->UseTickets = true;
    EXPECT_TRUE(IsTaxInvoiceOrderType(f));
    EXPECT_TRUE(IsTaxInvoiceOrderType(c));
    // Codes are compared with their case: "f" counts, "F" does not. Id 0, an order without a type,
    // does not count either.
    EXPECT_FALSE(IsTaxInvoiceOrderType(other));
    EXPECT_FALSE(IsTaxInvoiceOrderType(0));
}

// Tests written with TEST_P run only once they are instantiated; this runs them against the
// embedded database alone.
INSTANTIATE_TEST_SUITE_P(Db, OrderTagsTest, ::testing::Values(Where::Embedded), WhereName);
