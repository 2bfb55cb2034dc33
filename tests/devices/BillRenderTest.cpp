/*
 * Checks how order lines become the body of a bill or kitchen ticket, and what a fiscal printer is
 * told along the way. The tests build lines by hand, send them with a template and a layout
 * through RenderBillBody, and compare the text with literals or with golden files. Fiscal tests
 * pass a feed around a recording driver, so the same rendering also yields a list of driver calls.
 * Tax, tips and quantity formats come from globals, which the fixture resets around each test.
 */
#include "devices/printing/BillRender.h"
#include "data/Prefs.h"
#include "data/SettingsGlobals.h"
#include "foundation/system/AppFolder.h"
#include "foundation/text/KeltroMemIniFile.h"
#include "logic/MoneyText.h"
#include "logic/OrderTotals.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a line subject to the first of six taxes alone. Notes, modifiers and VatId keep their
// defaults, so tests that need them set them afterwards.
TRenderLine line(int Id, int Cat, const char *CatName, const char *Name, double Qty, const char *Price)
{
    TRenderLine l;
    l.MenuItemId = Id;
    l.ItemCatId = Cat;
    l.CatName = QString::fromLatin1(CatName);
    l.Name = QString::fromLatin1(Name);
    l.Qty = Qty;
    l.Price = M(Price);
    l.ApplyTax = {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    return l;
}

// Records what the bill gives the fiscal driver.
struct RecordingDriver : TPOSFiscPrinter
{
    QStringList Calls;
    void PrintItem(const QString &Name, const TItemRec &Item, double Quantity, Money Price) override
    {
        Calls << QStringLiteral("item %1 %2 x %3 vat %4").arg(Name).arg(Quantity).arg(Price.toText(2)).arg(Item.VatId);
    }
    void PrintVoidItem(const QString &Name, const TItemRec &, double Quantity, Money Price) override
    {
        Calls << QStringLiteral("void %1 %2 x %3").arg(Name).arg(Quantity).arg(Price.toText(2));
    }
    // Records the discount the driver holds at this moment, so a feed that set it after the
    // subtotal would show up.
    void PrintSubtotal() override { Calls << QStringLiteral("subtotal discount %1").arg(Discount.toText(2)); }
};

class BillRenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettingsGlobals();
        CalcTax = true;
        TaxName = QStringLiteral("VAT");
    }
    // Prefs is created by a test that formats quantities; it is dropped here so that the others
    // run without it.
    void TearDown() override
    {
        Prefs.reset();
        ResetSettingsGlobals();
    }

    // A kitchen order: two categories, a priced and a free modifier.
    static std::vector<TRenderLine> order()
    {
        // Soup and salad share category 1, though the soup's category name ends in a space, and
        // the ids do not follow the order of the list.
        TRenderLine soup = line(1, 1, "Starters ", "Onion soup", 2, "4.5");
        soup.Modifiers = {{QStringLiteral("Croutons"), 1, M("0.5")}, {QStringLiteral("No salt"), 1, M("0")}};
        TRenderLine fish = line(2, 2, "Mains", "Grilled fish of the day", 1, "18");
        fish.Notes = QStringLiteral("well done");
        return {soup, line(3, 1, "Starters", "Salad", 1, "6"), fish};
    }
    // Mode 1 is the bill, 0 the ticket. With no Fiscal given, the text is the sole result.
    static QString render(const QString &Template, const std::vector<TRenderLine> &Lines, const TBillLayout &Layout,
                          quint8 Mode = 1, TBillHtml Html = {}, TFiscalFeed *Fiscal = nullptr)
    {
        return RenderBillBody(Template, Lines, Layout, Mode, Html, Html.Tags, Fiscal).Text;
    }
    // With KELTRO_UPDATE_GOLDEN=1 the text is written first and then compared with itself, so such
    // a run passes and proves nothing; look at the changed files instead. The inner block closes
    // the file before it is read. No text mode is used, so CR LF stays as rendered.
    static void expectGolden(const QString &Text, const char *Name)
    {
        const QString path = FixturePath(QStringLiteral("bills/") + QLatin1String(Name));
        if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(Text.toUtf8());
        }
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString()
                                         << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 "
                                            "build/tests/test_devices --gtest_filter='BillRenderTest.*'";
        EXPECT_EQ(Text, QString::fromUtf8(ReadTestFile(path)));
    }
};

TEST_F(BillRenderTest, ColumnWidths)
{
    // The widths of each case add up to the 38 characters of a row, the name taking the rest: 38 -
    // 3 - 8 - 12 = 15 with the price column.
    struct Case
    {
        const char *name;
        quint8 mode;
        bool showPrice, pricesForItems;
        int qtyW, priceW, totalW, nameW;
    } cases[] = {
        {"bill without price column", 1, false, true, 3, 0, 12, 23},
        {"bill with price column", 1, true, true, 3, 8, 12, 15},
        {"ticket without prices keeps two quantity places", 0, false, false, 2, 0, 0, 36},
    };
    for (const Case &c : cases) {
        TBillLayout layout;
        layout.ShowPrice = c.showPrice;
        layout.ShowPricesForItems = c.pricesForItems;
        const TBillColumns w = BillColumnWidths({line(1, 1, "", "Tea", 1, "2.5")}, layout, c.mode);
        EXPECT_EQ(w.QtyW, c.qtyW) << c.name;
        EXPECT_EQ(w.PriceW, c.priceW) << c.name;
        EXPECT_EQ(w.TotalW, c.totalW) << c.name;
        EXPECT_EQ(w.ItemNameW(), c.nameW) << c.name;
    }
}

TEST_F(BillRenderTest, RowsAndTheirColumns)
{
    TBillLayout ticket;
    ticket.ShowPricesForItems = false;
    ticket.ShowCategories = false;
    // A quantity wider than two places widens its column for the ticket and prints whole.
    const QString savedAppFolder = std::exchange(AppFolder, ProgramDir() + QStringLiteral("/"));
    // AppFolder points at the program's folder just while the preferences are built and is put
    // back right after.
    Prefs = std::make_unique<TPrefs>();
    AppFolder = savedAppFolder;
    Prefs->InvQtyFormat = QStringLiteral("0.###");
    for (const double qty : {1.0, 100.0, 1.5}) {
        // "1" fits the two places: Tea is padded to 36 and " 1" follows. "100" and "1.5" need
        // three, so Tea is padded to 35 and the row stays at 38.
        const QString shown = FormatQuantity(qty);
        const QString rows = render(QStringLiteral("--"), {line(1, 1, "", "Tea", qty, "1")}, ticket, 0);
        EXPECT_EQ(rows, QStringLiteral("Tea").leftJustified(38 - std::max<int>(2, shown.size())) +
                            shown.rightJustified(2) + QStringLiteral("\r\n") + QString(38, QLatin1Char('-')))
            << qty;
    }

    TBillLayout taxes;
    taxes.ShowTaxName = true;
    taxes.ShowCategories = false;
    const QString taxed = render(QStringLiteral("--"), {line(1, 1, "", "Tea", 1, "1")}, taxes);
    // The row is 39 characters here, one more than the 38 above, and ends in the tax name set by
    // SetUp.
    EXPECT_EQ(taxed.indexOf(QStringLiteral("\r\n")), 39) << taxed.toStdString();
    EXPECT_TRUE(taxed.startsWith(QStringLiteral("Tea"))) << taxed.toStdString();
    EXPECT_TRUE(taxed.left(39).endsWith(QStringLiteral(" VAT"))) << taxed.toStdString();
}

TEST_F(BillRenderTest, WhereTheLinesGo)
{
    TBillLayout layout;
    // Without a "--" line the order's lines are left out, and <total> stays as it is: the body
    // does not fill in that tag.
    const QString none = render(QStringLiteral("Table 5\r\nTotal <total>"), order(), layout);
    EXPECT_EQ(none, QStringLiteral("Table 5\r\nTotal <total>"));
    // The "--" line gives way to the order's lines, led by the category, and a rule of 38 dashes.
    const QString dashes = render(QStringLiteral("Table 5\r\n--\r\nTotal"), order(), layout);
    EXPECT_TRUE(dashes.startsWith(QStringLiteral("Table 5\r\nStarters"))) << dashes.toStdString();
    EXPECT_TRUE(dashes.endsWith(QString(38, QLatin1Char('-')) + QStringLiteral("\r\nTotal"))) << dashes.toStdString();
    EXPECT_TRUE(dashes.contains(QStringLiteral("Salad"))) << dashes.toStdString();
}

TEST_F(BillRenderTest, ScriptMarksInValuesStayText)
{
    TBillLayout layout;
    layout.ShowCategories = false;
    const QString text = render(QStringLiteral("--"), {line(1, 1, "", "Tea <% os.exit() %>", 1, "1")}, layout);
    EXPECT_FALSE(text.contains(QStringLiteral("<%"))) << text.toStdString();
}

TEST_F(BillRenderTest, PrintModuleFromTheOlderKeys)
{
    struct Case
    {
        const char *name, *keys;
        int module;
    } cases[] = {
        {"alternative module", "UseAltPrnModule=1", 1},
        {"HTML module", "UseHTMLPrnModule=1", 2},
        {"neither", "", 0},
        {"the newer key holds", "PrnModule=3\nUseAltPrnModule=1", 3},
    };
    for (const Case &c : cases) {
        TKeltroMemIniFile ini;
        // The older keys count only while PrnModule is absent: the last case has both and keeps 3.
        ini.SetStrings(QStringList{QStringLiteral("[frmBillConfig]")} +
                       QString::fromLatin1(c.keys).split(QLatin1Char('\n')));
        EXPECT_EQ(ReadBillLayout(ini).PrnModule, c.module) << c.name;
    }
}

TEST_F(BillRenderTest, FiscalFeed)
{
    TOrderTotals totals;
    totals.OrderDiscount = M("1");
    totals.OrderDiscRate = 0.1;
    totals.OrderTips = M("2");
    totals.OrderDiscountedSubtotal = M("9");
    TipsName = QStringLiteral("Service");
    TipsVATID = 4;
    // A negative price makes the line a void, recorded as 3.00 without the sign.
    TRenderLine refund = line(2, 1, "", "Cake", 1, "-3");
    TRenderLine tea = line(1, 1, "", "Tea", 2, "10");
    tea.VatId = 2;
    tea.Modifiers = {{QStringLiteral("Lemon"), 1, M("0.5")}, {QStringLiteral("Sugar"), 1, M("0")}};
    TBillLayout layout;

    RecordingDriver plain;
    TFiscalFeed asIs(plain, true, false, totals);
    // Two teas with one lemon each give 2 x 0.50 under the tea's VAT 2, while the free sugar is
    // not sent. Tips follow as an item of their own, and the discount of 1 goes with the subtotal.
    render(QStringLiteral("--"), {tea, refund}, layout, 1, {}, &asIs);
    EXPECT_EQ(plain.Calls, (QStringList{QStringLiteral("item Tea 2 x 10.00 vat 2"),
                                        QStringLiteral("item    Lemon 2 x 0.50 vat 2"),
                                        QStringLiteral("void Cake 1 x 3.00"),
                                        QStringLiteral("item Service 1 x 2.00 vat 4"),
                                        QStringLiteral("subtotal discount 1.00")}));

    // With both flags turned round the item goes out without a name and at 10 less 10 %, 9.00. The
    // discount is then in the price, so the subtotal carries 0.00.
    RecordingDriver discounted;
    TFiscalFeed inPrices(discounted, false, true, totals);
    render(QStringLiteral("--"), {tea}, layout, 1, {}, &inPrices);
    EXPECT_EQ(discounted.Calls.first(), QStringLiteral("item  2 x 9.00 vat 2"));
    EXPECT_EQ(discounted.Calls.last(), QStringLiteral("subtotal discount 0.00"));

    RecordingDriver summary;
    TFiscalFeed oneLine(summary, true, false, totals);
    // Without menu items a single nameless line carries OrderDiscountedSubtotal, 9.00. The
    // discount is already in it, so the subtotal again has none; tips stay separate.
    layout.ShowMenuItems = false;
    render(QStringLiteral("--"), {tea, refund}, layout, 1, {}, &oneLine);
    EXPECT_EQ(summary.Calls, (QStringList{QStringLiteral("item  1 x 9.00 vat 0"),
                                          QStringLiteral("item Service 1 x 2.00 vat 4"),
                                          QStringLiteral("subtotal discount 0.00")}));
}

TEST_F(BillRenderTest, GoldenTextBill)
{
    TBillLayout layout;
    layout.ShowPrice = true;
    layout.ShowNotesForItems = true;
    expectGolden(render(QStringLiteral("Table 5\r\n--\r\nTotal <total>\r\n"), order(), layout), "text-bill.txt");
}

TEST_F(BillRenderTest, GoldenHtmlTableBill)
{
    TBillLayout layout;
    layout.PrnModule = 2;
    const QString tmpl = QStringLiteral("<table>\r\n<items><itemname><itemqty><itemtotal>"
                                        "<mods><modname><modqty><modtotal></mods></items>\r\n</table>\r\n");
    // The conditions are worked out from the same mode, layout and template that are rendered, so
    // the three must be changed together.
    expectGolden(render(tmpl, order(), layout, 1, BillHtmlConditions(1, layout, tmpl)), "html-bill.htm");
}

TEST_F(BillRenderTest, GoldenTicket)
{
    // Mode 0 with free modifiers switched off; the order has a priced and a free one, so both
    // kinds meet the switch.
    TBillLayout layout;
    layout.ShowPricesForItems = false;
    layout.ShowFreeModifiers = false;
    expectGolden(render(QStringLiteral("Table 5\r\n--\r\n"), order(), layout, 0), "ticket.txt");
}

} // namespace
