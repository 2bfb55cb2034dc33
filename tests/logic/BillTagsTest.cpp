/*
 * Checks how the tags of a bill template are replaced by totals, item lines, modifiers and
 * categories. The totals are built by hand and filled through one helper, while the row tests call
 * the fill functions directly with a line and a set of column widths. The currency, its sign and
 * alignment and the second tax are globals read during filling, so they are reset both before and
 * after each test. Template lines are joined by CR LF, and the removal of lines that do not apply
 * is checked by counting those breaks.
 */
#include "logic/BillTags.h"
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "tests/support/Amounts.h"
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Every test starts from the default currency and tax settings; CharsCount is 38.
class BillTagsTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSettingsGlobals(); }
    void TearDown() override { ResetSettingsGlobals(); }

    // The order of a 20.00 subtotal with a 10 % discount.
    static TOrderTotals discounted()
    {
        // The total adds up as 20 - 2 + 1.17 = 19.17, where 1.17 is 6.5 % of 18. The net total of
        // 10 matches no other amount, so a tag filled from the wrong field would show.
        TOrderTotals t;
        t.OrderSubtotal = M("20");
        t.OrderDiscount = M("2");
        // The discount rate is a fraction, 0.1 for 10.00%. The tips rate used in the tests below
        // is already in percent, 7.5 for 7.50%.
        t.OrderDiscRate = 0.1;
        t.OrderNetTotal = M("10");
        t.OrderTax[0] = M("1.17");
        t.OrderTaxTotal = M("1.17");
        t.OrderTotal = M("19.17");
        return t;
    }
    static QString filled(const QString &Template, const TOrderTotals &Totals, TBillTotalsInput Input = {})
    {
        // Tags are replaced in the string itself, so the fill works on a copy and the template can
        // be used again.
        QString text = Template;
        FillTotalTags(text, Totals, Input, TBillHtml());
        return text;
    }
    static QString lines(std::initializer_list<const char *> Lines)
    {
        QStringList list;
        for (const char *line : Lines)
            list << QString::fromUtf8(line);
        return list.join(QStringLiteral("\r\n"));
    }
};

} // namespace

TEST_F(BillTagsTest, AmountsLineUpInTheirFixedWidths)
{
    TOrderTotals t = discounted();
    t.OrderTips = M("1.50");
    t.OrderTipsRate = 7.5;
    // Where a label and a rate share the line, their lengths and two blanks come off the 38
    // characters: "Service charge" and "7.50%" leave 38 - 14 - 5 - 2 = 17 for the tips.
    const struct
    {
        const char *tag;
        int width;
        const char *amount;
    } cases[] = {
        {"<total>", 32, "19.17"},
        {"<subtotal>", 28, "20.00"},
        {"<totalnet>", 28, "10.00"},
        {"<disctotal>", 22, "2.00"},              // 38 - "Discount" - "10.00%" - 2
        {"<taxtotal>", 38 - 9 - 5 - 2, "1.17"},   // "Sales tax" at "6.50%"
        {"<tipstotal>", 38 - 14 - 5 - 2, "1.50"}, // "Service charge" at "7.50%"
    };
    for (const auto &c : cases) {
        const QString text = filled(QStringLiteral("a\r\n%1\r\nb").arg(QLatin1String(c.tag)), t);
        // The second section is the line between a and b, so its length is the width of the padded
        // amount alone.
        const QString value = text.section(QStringLiteral("\r\n"), 1, 1);
        EXPECT_EQ(value.size(), c.width) << c.tag;
        EXPECT_EQ(value.trimmed(), FormatMoneyWithSymbol(M(c.amount))) << c.tag;
    }
}

TEST_F(BillTagsTest, RatesCountsAndPercentsOfTheNetTotal)
{
    TOrderTotals t = discounted();
    // A number after the percent sign takes that share of the net total: 50 % of 10 is 5.00 and
    // 12.5 % is 1.25. The x is no number, so that tag stays as it is.
    EXPECT_EQ(filled(QStringLiteral("<totalnet%50>|<totalnet%12.5>|<totalnet%x>|<discrate>|<taxrate>"), t),
              QStringLiteral("5.00|1.25|<totalnet%x>|10.00%|6.50%"));
    // A discount given as a sum of money has no rate to show, so the tag turns into an empty text.
    t.OrderDiscTypeID = dtCurrency;
    EXPECT_EQ(filled(QStringLiteral("x<discrate>x"), t), QStringLiteral("xx"));
    // The counts come from the separate input, not from the totals.
    TBillTotalsInput input;
    input.ItemsCount = 3;
    input.PartsCount = 2;
    EXPECT_EQ(filled(QStringLiteral("a\r\n<itemscount> / <partscount>\r\nb"), t, input),
              QStringLiteral("a\r\n3 / 2\r\nb"));
}

TEST_F(BillTagsTest, LinesThatDoNotApplyAreRemoved)
{
    const QString bill =
        lines({"Bill", "Surcharge <surchargetotal>", "Discount <discrate> <disctotal>", "<discname>",
               "Parts <partscount>", "<taxname> <taxtotal>", "<taxname2> <taxtotal2>",
               "<tipsname> <tipsrate> <tipstotal>", "Total <total>"});
    TOrderTotals plain;
    plain.OrderTotal = M("5");
    const QString noDiscount = filled(bill, plain);
    // Of the nine lines only the heading, the first tax and the total are left, and three lines
    // have two breaks between them.
    EXPECT_EQ(noDiscount.count(QStringLiteral("\r\n")), 2) << noDiscount.toStdString();
    // The tax name itself is not replaced by this function, so its tag is still there to be looked
    // for.
    EXPECT_TRUE(noDiscount.contains(QStringLiteral("<taxname> "))) << "the first tax's line stays";
    EXPECT_FALSE(noDiscount.contains(QStringLiteral("taxtotal"))) << "and is filled even without the tax";
    EXPECT_FALSE(noDiscount.contains(QStringLiteral("tips"))) << "no service charge, no line for one";

    // The line of the second tax stays only when this global is on.
    CalcTax2 = true;
    TOrderTotals surcharge = plain;
    // A negative discount is a surcharge. The surcharge line shows it as 1.5, while the discount
    // line keeps the sign.
    surcharge.OrderDiscount = M("-1.5");
    surcharge.OrderTips = M("0.75");
    surcharge.OrderTipsRate = 15;
    TBillTotalsInput input;
    // A name for the discount keeps its line, while the parts count is left unset and its line
    // still goes.
    input.DiscName = QStringLiteral("Late night");
    const QString text = filled(bill, surcharge, input);
    EXPECT_TRUE(text.contains(QStringLiteral("Surcharge ") + FormatMoneyWithSymbol(M("1.5"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(FormatMoneyWithSymbol(M("-1.5"))))
        << "the discount line shows the negative amount";
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nLate night\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<taxname2> ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Parts")));
    EXPECT_TRUE(text.contains(QStringLiteral("<tipsname> 15.00% "))) << "a service charge keeps its line";
}

TEST_F(BillTagsTest, TotalsInWordsAndTheSecondCurrency)
{
    TOrderTotals t;
    t.OrderTotal = M("21");
    // The total of 21 at this rate is 21 * 1.955 = 41.055, shown as 41.06. With the alignment at 0
    // the sign follows the amount and brings its own leading blank.
    SecondCurrencyRate = 1.955;
    CurrencyAlign = 0;
    SecondCurrencySign = QStringLiteral(" EUR");
    const QString text = filled(QStringLiteral("<total2>|<totalen>|<totales2>|<totalar>"), t);
    EXPECT_EQ(text, QStringLiteral("41.06 EUR|Twenty-one  |Veintiun 00/100|") +
                        QString::fromUtf8("واحِد و عَشرون دينار "));

    // The rate as typed, never cut to four places.
    const struct
    {
        const char *total;
        double rate;
        const char *expected;
    } cases[] = {
        {"10000", 0.00854, "85.40 EUR"}, {"10000", 0.000015, "0.15 EUR"}, {"3", 1.0 / 3, "1.00 EUR"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        t.OrderTotal = M(c.total);
        SecondCurrencyRate = c.rate;
        EXPECT_EQ(filled(QStringLiteral("<total2>"), t), QLatin1String(c.expected));
    }
}

TEST_F(BillTagsTest, LineModifierAndCategoryCells)
{
    CurrencyAlign = 0;
    CurrencySign = QStringLiteral(" $");
    // The widths count characters including the currency sign: "  4.50 $" fills the 8 of the price
    // and "      9.00 $" the 12 of the total.
    TBillWidths w;
    w.QtyW = 3;
    w.PriceW = 8;
    w.TotalW = 12;
    w.MaxItemNameLen = 10;
    TBillLine line;
    line.ItemNo = 2;
    line.Code = QStringLiteral("C7");
    // The name is longer than the 10 characters allowed and is cut to "Spaghetti ", with its
    // blank.
    line.Name = QStringLiteral("Spaghetti carbonara");
    line.Qty = 2;
    line.Price = M("4.5");
    line.ApplyTax = {QStringLiteral("1"), QStringLiteral("0")};
    QString row = QStringLiteral("<itemno>|<itemname>|<itemqty>|<itemprice>|<itemtotal>|<itemapplytax1>"
                                 "<itemapplytax2>|<itemnetprice>");
    FillItemTags(row, line, w, TBillHtml());
    // The two tax flags stand side by side as 10. No net price has been set yet, so its tag is
    // left alone.
    EXPECT_EQ(row, QStringLiteral("2|Spaghetti |  2|  4.50 $|      9.00 $|10|<itemnetprice>"));

    // With a net price the net total is 2 * 4 = 8.00.
    line.NetPrice = M("4");
    row = QStringLiteral("<itemcode><itemnettotal>");
    // The first flag turns blanks into non-breaking ones, the second wraps each value in a table
    // cell. The modifier row below sets only the first.
    TBillHtml html{true, true};
    FillItemTags(row, line, w, html);
    const auto blanks = [](int Count) { return QStringLiteral("&nbsp;").repeated(Count); };
    EXPECT_EQ(row,
              QStringLiteral("<td><span class=\"itemcode\">C7</span></td><td><span class=\"itemnettotal\">") +
                  blanks(6) + QStringLiteral("8.00&nbsp;$</span></td>"));

    QString mod = QStringLiteral("<modname><modqty><modtotal>");
    // The modifier uses the item's columns: the name is filled up to 10, the quantity to 3, and
    // the total of 2 * 0.5 = 1.00 to 12.
    FillModTags(mod, {QStringLiteral("Cheese"), 2, M("0.5")}, w, TBillHtml{true, false});
    EXPECT_EQ(mod, QStringLiteral("Cheese") + blanks(4) + blanks(2) + QStringLiteral("2") + blanks(6) +
                       QStringLiteral("1.00&nbsp;$"));

    QString cat = QStringLiteral("<itemcatname><itemcatqty>=<itemcattotal>");
    // The category name is filled up to 15 characters rather than the item's 10, and its total is
    // not padded at all.
    FillCategoryTags(cat, QStringLiteral("Pasta"), 3, M("13.5"), w, TBillHtml());
    EXPECT_EQ(cat, QStringLiteral("Pasta") + QString(10, QLatin1Char(' ')) + QStringLiteral("  3=13.50 $"));
}
