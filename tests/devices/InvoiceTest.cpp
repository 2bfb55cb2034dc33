/*
 * Checks how an invoice template becomes a page: FillInvoiceItems expands the item sections and,
 * when given a driver, feeds the lines to the fiscal device, while FillInvoiceTotals replaces the
 * tags for totals, taxes and discounts. The fixture builds sample lines and totals, and the tests
 * compare the filled text or the recorded driver calls with what they expect. Tax switches, rates
 * and the modifier indent are globals, so they are set before filling and reset around each test.
 * The golden test runs both fillers over one page and compares it with a stored file.
 */
#include "data/Prefs.h"
#include "data/SettingsFile.h"
#include "data/SettingsGlobals.h"
#include "devices/printing/PrintInvoice.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "logic/SharedLookups.h"
#include "logic/Templates.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Records what the invoice sends to the fiscal device.
struct InvoiceDriver : TPOSFiscPrinter
{
    // One entry per call, in call order; the first word tells whether a line came as a sale or as
    // a void.
    QStringList Calls;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override
    {
        // An empty CField1 still leaves the blank before it, so the expected text of a modifier
        // ends in a space.
        Calls << QStringLiteral("item %1 %2 x %3 vat %4 %5")
                     .arg(Name)
                     .arg(Quantity)
                     .arg(Price.toText(2))
                     .arg(Item.VatId)
                     .arg(Item.CField1);
    }
    void PrintVoidItem(const QString &Name, const TItemRec &, double Quantity, Money Price) override
    {
        Calls << QStringLiteral("void %1 %2 x %3").arg(Name).arg(Quantity).arg(Price.toText(2));
    }
};

// Sets the globals that the fillers read and hands out sample data by value, so a test can change
// its copy without touching another's.
class InvoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first, so that it cannot wipe the values set after it.
        ResetSettingsGlobals();
        CalcTax = true;
        ModifierIndent = 2;
    }
    void TearDown() override
    {
        ResetSettingsGlobals();
        // Set back by hand as well, so that the indent does not reach a later test.
        ModifierIndent = 0;
    }
    static TInvoiceLine line(const char *Name, double Qty, const char *Price)
    {
        TInvoiceLine l;
        l.Name = QString::fromLatin1(Name);
        // The code is built from the first three letters of the name: "Onion soup" gets C-Oni and
        // "Grilled fish" C-Gri, as the section test expects.
        l.Code = QStringLiteral("C-") + l.Name.left(3);
        l.Qty = Qty;
        l.Price = M(Price);
        l.VatId = 2;
        l.CField1 = QStringLiteral("P1");
        return l;
    }
    // A soup with a priced and a free modifier, and a fish.
    static std::vector<TInvoiceLine> order()
    {
        // Both modifiers have a quantity of 1 under a line of 2. The page prints that 1, while the
        // fiscal feed takes the line's quantity and sends 2 x 0.50.
        TInvoiceLine soup = line("Onion soup", 2, "4.5");
        soup.Modifiers = {{QStringLiteral("Croutons"), 1, M("0.5")}, {QStringLiteral("No salt"), 1, M("0")}};
        return {soup, line("Grilled fish", 1, "12.50")};
    }
    // Text is taken by value because FillInvoiceItems changes its argument in place; the caller's
    // template stays as it was and the filled copy is returned.
    static QString items(QString Text, const std::vector<TInvoiceLine> &Lines,
                         TPOSFiscPrinter *Driver = nullptr)
    {
        FillInvoiceItems(Text, Lines, {Driver, false});
        return Text;
    }
    // The amounts fit together: 21.50 less 2.15 discount is 19.35 net, the taxes 1.94 + 0.97 add
    // 2.91, and 1.00 of tips brings the total to 23.26.
    static TOrderTotals totals()
    {
        TOrderTotals t;
        t.OrderSubtotal = M("21.50");
        t.OrderDiscount = M("2.15");
        // The discount rate is a fraction, 0.1 printing as 10.00%, while the tips rate below is
        // already in percent, 5 printing as 5.00%.
        t.OrderDiscRate = 0.1;
        t.OrderTax = {M("1.94"), M("0.97")};
        t.OrderTaxTotal = M("2.91");
        t.OrderTips = M("1.00");
        t.OrderTipsRate = 5;
        t.OrderTotal = M("23.26");
        t.OrderNetTotal = M("19.35");
        return t;
    }
};

} // namespace

// Without a closing tag the section takes the standard four-cell row. In a section with its own
// row, the modifiers still use the standard one, and a text without a section comes back
// unchanged.
TEST_F(InvoiceTest, ItemSections)
{
    const std::vector<TInvoiceLine> two = order();
    struct Case
    {
        const char *Name;
        // In the second case the item number counts order lines and not printed rows: the fish is
        // 2 although two modifier rows stand before it. The tags ending in i and f give the parts
        // on either side of the separator, so the soup's 4.50 and its total 2 x 4.50 = 9.00 print
        // as 4, 50, 9 and 00.
        QString Template, Expected;
    } cases[] = {
        {"standard rows without a closing tag", QStringLiteral("<table><items></table>"),
         QStringLiteral("<table><tr><td>Onion soup</td><td>2</td><td>$4.50</td><td>$9.00</td></tr>"
                        "<tr><td>Croutons</td><td>1</td><td>$0.50</td><td>$0.50</td></tr>"
                        "<tr><td>No salt</td><td>1</td><td>$0.00</td><td>$0.00</td></tr>"
                        "<tr><td>Grilled fish</td><td>1</td><td>$12.50</td><td>$12.50</td></tr></table>")},
        {"two sections, each with its own row",
         QStringLiteral("A<items><itemno>.<itemcode>;</items>B<items>[<itempricei>|<itempricef>|<itemtotali>|"
                        "<itemtotalf>]</items>C"),
         QStringLiteral("A1.C-Oni;<tr><td>Croutons</td><td>1</td><td>$0.50</td><td>$0.50</td></tr>"
                        "<tr><td>No salt</td><td>1</td><td>$0.00</td><td>$0.00</td></tr>2.C-Gri;B"
                        "[4|50|9|00]<tr><td>Croutons</td><td>1</td><td>$0.50</td><td>$0.50</td></tr>"
                        "<tr><td>No salt</td><td>1</td><td>$0.00</td><td>$0.00</td></tr>[12|50|12|50]C")},
        {"no section", QStringLiteral("<total>"), QStringLiteral("<total>")},
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure message, which would otherwise give only the line
        // inside the loop.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(items(c.Template, two), c.Expected);
    }
}

// Names from the database are page text: they neither make markup nor open a script block.
TEST_F(InvoiceTest, DatabaseValuesStayText)
{
    // The name carries both HTML and a script block, and the note a script element, so each kind
    // of markup is tried through a field that the template prints.
    TInvoiceLine bold = line("<b>Big</b> <% x = 1 %>", 1, "1");
    bold.Note = QStringLiteral("<script>alert(1)</script>");
    QString text = items(QStringLiteral("<items><itemname>|<itemnote></items>"), {bold});
    EXPECT_FALSE(text.contains(QLatin1String("<b>"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("<script>"))) << text.toStdString();
    // The script pass runs over the page after the values are in. A script opening that had
    // survived the filling would be run here; the escaped one has to come out as it went in.
    RunTemplateScript(text);
    EXPECT_TRUE(text.startsWith(QLatin1String("&lt;b&gt;Big&lt;/b&gt; &lt;% x = 1 %&gt;|&lt;script&gt;")))
        << text.toStdString();
}

// The device gets every line once: a refund as a void of its absolute price, a priced modifier indented with
// the line's quantity and without the product code, a free one not at all.
TEST_F(InvoiceTest, FiscalFeed)
{
    std::vector<TInvoiceLine> lines = order();
    lines.push_back(line("Refund", 1, "-3.20"));
    InvoiceDriver driver;
    // Two sections on purpose: each prints all the lines on the page, so a feed tied to the
    // sections would send the whole order to the device twice.
    items(QStringLiteral("<items><itemname></items><items><itemcode></items>"), lines, &driver);
    // The two extra blanks before Croutons are the ModifierIndent of 2 from SetUp.
    EXPECT_EQ(driver.Calls, (QStringList{QStringLiteral("item Onion soup 2 x 4.50 vat 2 P1"),
                                         QStringLiteral("item   Croutons 2 x 0.50 vat 2 "),
                                         QStringLiteral("item Grilled fish 1 x 12.50 vat 2 P1"),
                                         QStringLiteral("void Refund 1 x 3.20")}));
}

TEST_F(InvoiceTest, TotalTags)
{
    // Together with CalcTax from SetUp this switches on the first two taxes. The third is not
    // charged, and its tags are expected to stay in the text unreplaced.
    CalcTax2 = true;
    TaxRate = 10;
    TaxRate2 = 5;
    struct Case
    {
        const char *Name;
        // The discount type decides what the rate tag prints: for dtPercent the fraction 0.1 gives
        // 10.00%, for dtCurrency nothing. The surcharge tag prints the discount with its sign
        // turned, so 2.15 gives $-2.15.
        int DiscType;
        QString Template, Expected;
    } cases[] = {
        {"percent discount", dtPercent, QStringLiteral("<discrate>|<disctotal>|<surchargetotal>"),
         QStringLiteral("10.00%|$2.15|$-2.15")},
        {"currency discount has no rate", dtCurrency, QStringLiteral("[<discrate>]"), QStringLiteral("[]")},
        {"taxes charged and not", dtPercent,
         QStringLiteral("<taxtotal> <taxrate>|<taxtotal2> <taxrate2>|<taxtotal3> <taxrate3>"),
         QStringLiteral("$1.94 10.00%|$0.97 5.00%|<taxtotal3> <taxrate3>")},
        {"total cut at the separator", dtPercent,
         QStringLiteral("<totali>|<totalf>|<ptotal>|<tipstotal> <tipsrate>"),
         QStringLiteral("23|26|$23.26|$1.00 5.00%")},
        {"name and parts", dtPercent, QStringLiteral("<discname>/<partscount>"),
         QStringLiteral("Staff &amp; friends/2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TOrderTotals t = totals();
        t.OrderDiscTypeID = c.DiscType;
        QString text = c.Template;
        // The last two arguments feed the discount name and parts count tags; the ampersand in the
        // name has to arrive as an entity.
        FillInvoiceTotals(text, t, QStringLiteral("Staff & friends"), 2);
        EXPECT_EQ(text, c.Expected);
    }
    // The amount in Arabic words stays on one line, however long.
    TOrderTotals big = totals();
    big.OrderTotal = M("987654321.99");
    QString words = QStringLiteral("<totalar>");
    FillInvoiceTotals(words, big, QString(), 1);
    // Gives the next check its meaning: an empty or very short result would have no line break
    // either.
    EXPECT_GT(words.size(), 60);
    EXPECT_FALSE(words.contains(QLatin1Char('\n'))) << words.toStdString();
}

// The second-currency amounts take the rate as typed, as the bill does: at 1.95583 a total of 1000.00 is
// 1955.83, not 1955.80 of a rate cut to four decimals.
TEST_F(InvoiceTest, SecondCurrencyAtTheExactRate)
{
    SecondCurrencyRate = 1.95583;
    const struct
    {
        const char *Name;
        double Qty;
        // Expected holds the unit price and the line total. For three at 0.35 the unit is 0.35 x
        // 1.95583 = 0.6845, shown as 0.68, and the total 1.05 x 1.95583 = 2.0536, shown as 2.05.
        // Multiplying the rounded unit price would give 2.04, so the total has to be converted on
        // its own.
        const char *Price, *Expected;
    } cases[] = {
        {"a line of one", 1, "1000", "1955.83|1955.83"},
        {"a line of three", 3, "0.35", "0.68|2.05"},
        {"a refund line", 1, "-1000", "-1955.83|-1955.83"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QStringList amounts = QString::fromLatin1(c.Expected).split(QLatin1Char('|'));
        // The expected side uses the same formatter, so the test pins the amounts and not the look
        // of the currency symbol.
        EXPECT_EQ(
            items(QStringLiteral("<items><itemprice2>|<itemtotal2></items>"), {line("Room", c.Qty, c.Price)}),
            FormatMoneyWithSecondSymbol(Money::fromText(amounts[0])) + QLatin1Char('|') +
                FormatMoneyWithSecondSymbol(Money::fromText(amounts[1])));
    }
    TOrderTotals t = totals();
    t.OrderTotal = M("1000");
    QString text = QStringLiteral("<total2>");
    FillInvoiceTotals(text, t, QString(), 1);
    EXPECT_EQ(text, FormatMoneyWithSecondSymbol(M("1955.83")));
}

TEST_F(InvoiceTest, MailSubject)
{
    // The settings object reads the installation's defaults beside the program.
    const QString savedFolder = std::exchange(AppFolder, ProgramDir() + QLatin1Char('/'));
    // TPrefs is constructed while AppFolder points at the program's folder; the old folder is put
    // back at once, so nothing later in the test sees the change.
    Prefs = std::make_unique<TPrefs>();
    AppFolder = savedFolder;
    MemIni = std::make_unique<TKeltroMemIniFile>();
    // The subject takes the property's name from this entry, so it is written before
    // InvoiceMailSubject is called.
    MemIni->WriteString(QStringLiteral("PropSettings"), QStringLiteral("Name"), QStringLiteral("Sea View"));
    EXPECT_EQ(InvoiceMailSubject(42), QStringLiteral("Invoice #42 from Sea View"));
    // Both globals were made for this test and are freed here, so the property name does not leak
    // into later ones.
    MemIni.reset();
    Prefs.reset();
}

TEST_F(InvoiceTest, GoldenInvoice)
{
    CalcTax2 = true;
    TaxName = QStringLiteral("VAT");
    TaxRate = 10;
    QString text =
        QStringLiteral("<h1>Invoice</h1>\r\n<table>\r\n<items><tr><td><itemno></td><td><itemname></td>"
                       "<td><itemqty></td><td><itemprice></td><td><itemtotal></td></tr></items>\r\n"
                       "</table>\r\n<p>Subtotal <subtotal></p>\r\n<p>Discount <discrate> "
                       "<disctotal></p>\r\n<p>VAT <taxrate> <taxtotal></p>\r\n<p>Tax 2 "
                       "<taxtotal2></p>\r\n<p>Tax 3 <taxtotal3></p>\r\n<p>Total <total></p>\r\n");
    // Both fillers work on the same text. The item filler leaves the totals' tags alone, as the
    // case without a section shows, so they are still there for the second call.
    FillInvoiceItems(text, order(), {});
    FillInvoiceTotals(text, totals(), QString(), 1);
    const QString path = FixturePath(QStringLiteral("invoices/invoice.htm"));
    // With the variable set to 1 the current output becomes the expected file, and the comparison
    // below then passes whatever the page looks like. Read the changed file before keeping it.
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
        // Opened without the Text flag, so the line ends of the template are written as they are.
        // The file closes at the end of this block, before it is read back.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
    }
    // Stops here with instructions when the file is missing, before the comparison tries to read
    // it.
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString()
                                     << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 "
                                        "build/tests/test_devices --gtest_filter='InvoiceTest.*'";
    EXPECT_EQ(text, QString::fromUtf8(ReadTestFile(path)));
}
