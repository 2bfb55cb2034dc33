/*
 * Renders the invoice of one fixed order and checks the drawn objects: their texts, their
 * positions and the complete layout as golden text. The fixture writes client, order, lines and
 * modifiers to the database and keeps the matching sums in a totals object. Render opens the
 * order's lines and hands both to the layout. Settings and totals are read while rendering, so a
 * test changes them before it calls Render.
 */
#include "reports/documents/InvoiceLayout.h"
#include "data/DM.h"
#include "logic/BarcodeLookup.h"
#include "logic/OrderTotals.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutPreview.h"
#include "tests/dbsupport/DocumentTestBase.h"
#include "tests/support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Parses the amount from text, so that no binary floating-point value comes between the literal
// and the Money.
Money InvoiceMoney(const char *Text)
{
    return Money::fromText(QString::fromLatin1(Text));
}

// An order of a client at the "Sea View": two soups with a priced and a free modifier and a fish, under tax 1
// and tax 2 (tax 3 not charged) and 10 % tips.
class InvoiceLayoutTest : public DocumentTestBase
{
protected:
    void SetUp() override
    {
        // The base comes first, as the statements below need its database; a fatal failure there
        // would otherwise not stop this method.
        DocumentTestBase::SetUp();
        if (HasFatalFailure()) return;
        PropertyName = QStringLiteral("Sea View");
        SetProp("Adr", QStringLiteral("Harbour road 4"));
        CalcTax2 = true;
        TaxName = QStringLiteral("VAT");
        TaxName2 = QStringLiteral("City tax");
        TipsName = QStringLiteral("Service");
        // The square brackets are there on purpose: the text has to reach the invoice unchanged.
        Prefs->InvoiceCustomSummary = QStringLiteral("Thank you [for] your visit");
        // The name and company hold an apostrophe, a tag and an ampersand, which must be drawn as
        // plain text. The doubled quote is SQL's way of writing one.
        const int client =
            Value(QStringLiteral("insert into Client (fname, lname, company, street1, zip, city) "
                                 "values ('Ann', 'O''Neil <b>', 'Reef & Co', '1 Main St', "
                                 "'6020', 'Innsbruck') returning clientid"))
                .toInt();
        // The sums fit the lines below: 2 x 4.25 + 0.50 + 12.50 = 21.50, and with 2.15 and 0.65
        // tax and 2.15 tips the total is 26.45.
        order =
            Value(QStringLiteral("insert into SOrder (orderno, ordertype, status, clientid, sdate, subtotal, "
                                 "discount, disc_perc, tax, tax2, tips, total, address) values (42, 1, 0, ?, "
                                 "'2024-05-06 19:30', 21.5, 0, 0, 2.15, 0.65, 2.15, 26.45, 'Pier 3, "
                                 "back door') returning orderid"),
                  {client})
                .toInt();
        const int cat =
            Value(QStringLiteral("insert into ModCat (name) values ('Extras') returning modcatid")).toInt();
        const int croutons = Value(QStringLiteral("insert into Modifier (modcatid, name, price) values (?, "
                                                  "'Croutons', 0.5) returning modifierid"),
                                   {cat})
                                 .toInt();
        const int noSalt = Value(QStringLiteral("insert into Modifier (modcatid, name, price) values (?, "
                                                "'No salt', 0) returning modifierid"),
                                 {cat})
                               .toInt();
        const int soup = Line(Item("Onion soup <b>"), 2, "4.25");
        // Both modifiers hang on the soup line, each with quantity 1, so the croutons add 0.50
        // once and not for each soup. The free one has to be printed as well.
        for (const auto &[modifier, price] : {std::pair{croutons, "0.5"}, std::pair{noSalt, "0"}})
            Exec(QStringLiteral("insert into MenuMod (menumodid, menuitemid, modifierid, qty, price) values "
                                "(gen_id(GEN_MENUMODID, 1), ?, ?, 1, ?)"),
                 {soup, modifier, QVariant::fromValue(InvoiceMoney(price))});
        Line(Item("Grilled fish"), 1, "12.50");
        // The same sums as in the order row, since the layout is given them as an argument. Index
        // 0 is tax 1 and index 1 tax 2; a change here belongs in the row above too.
        totals.OrderTax[0] = InvoiceMoney("2.15");
        totals.OrderTax[1] = InvoiceMoney("0.65");
        totals.OrderTipsRate = 10;
        totals.OrderTips = InvoiceMoney("2.15");
        totals.OrderTotal = InvoiceMoney("26.45");
    }
    int Item(const char *Name)
    {
        return Value(QStringLiteral("insert into Item (name) values (?) returning itemid"),
                     {QString::fromUtf8(Name)})
            .toInt();
    }
    // Adds a line to the fixture's order, which must exist by then, and gives the line's key for
    // its modifiers.
    int Line(int ItemId, int Qty, const char *Price)
    {
        return Value(QStringLiteral(
                         "insert into MenuItem (orderid, itemid, qty, price, status) values (?, ?, ?, "
                         "?, 1) returning menuitemid"),
                     {order, ItemId, Qty, QVariant::fromValue(InvoiceMoney(Price))})
            .toInt();
    }
    // The order's lines have to be opened before the layout is rendered from dm->co. The fixed
    // date and time keep the golden text the same on every run.
    TRenderedLayout Render()
    {
        OpenBillLines(true, order, false, false, false);
        return RenderInvoiceLayout(dm->co, order, totals, QDateTime(QDate(2024, 5, 6), QTime(20, 0)));
    }
    // Gives the first drawn object of that name, or null when it was not drawn, which is how the
    // tests see that a pair is hidden. The pointer leads into Invoice.Objects, so the layout has
    // to outlive it.
    static const TDrawnObject *Drawn(const TRenderedLayout &Invoice, const char *Name)
    {
        for (const TDrawnObject &o : Invoice.Objects)
            if (o.Object->Name == QLatin1String(Name)) return &o;
        return nullptr;
    }

    int order = 0;
    TOrderTotals totals;
};

} // namespace

// The invoice as the golden text has it: every line with its modifiers under it, the line totals exact, the
// shown pairs (tax 1, tax 2, tips) one under the other from the discount on and the total right after them.
TEST_P(InvoiceLayoutTest, GoldenInvoiceWithTwoTaxesAndTips)
{
    const TRenderedLayout invoice = Render();
    // Takes the name cells of the two line bands in drawing order, which shows that modifiers
    // follow their own line. They are told apart by five leading spaces.
    QStringList rows;
    for (const TDrawnObject &o : invoice.Objects)
        if (o.Band == QLatin1String("DetailData1") || o.Band == QLatin1String("SubdetailData1"))
            if (o.Object->Name.endsWith(QLatin1String("Name"))) rows << o.Text;
    EXPECT_EQ(rows, (QStringList{"Onion soup <b>", "     Croutons", "     No salt", "Grilled fish"}));
    // Objects repeated for each line overwrite one another here, so the map is of use only for
    // those drawn once.
    QMap<QString, QString> shown;
    for (const TDrawnObject &o : invoice.Objects)
        shown[o.Object->Name] = o.Text;
    EXPECT_EQ(shown["mmoSOrderTitle"], "Invoice");
    EXPECT_EQ(shown["mmoTaxName1"], "VAT");
    EXPECT_EQ(shown["mmoTaxTotal2"], "0.65");
    EXPECT_EQ(shown["mmoTipsName"], "Service");
    EXPECT_EQ(shown["mmoTotalTotal"], "26.45");
    EXPECT_EQ(shown["mmoCustomSummary"], "Thank you [for] your visit");
    EXPECT_FALSE(shown.contains("mmoTaxName3")) << "tax 3 is not charged";

    const TDrawnObject *discount = Drawn(invoice, "mmoDiscountName");
    ASSERT_TRUE(discount);
    // Runs down the page as the expected top of the next pair. Each step is the height of the
    // discount row, so the check also relies on the pairs being equally high.
    double top = discount->Box.bottom();
    for (const char *name : {"mmoTaxTotal1", "mmoTaxTotal2", "mmoTipsTotal", "mmoTotalTotal"}) {
        const TDrawnObject *pair = Drawn(invoice, name);
        ASSERT_TRUE(pair) << name;
        EXPECT_DOUBLE_EQ(pair->Box.top(), top) << name << " follows the shown pair before it without a gap";
        top += discount->Box.height();
    }

    const QString path = FixturePath(QStringLiteral("reports/frxInvoice.txt"));
    // Writes the file before it is compared. The block ends the life of out, which closes the
    // file, so the read below gets the full text.
    if (qEnvironmentVariableIntValue("KELTRO_UPDATE_GOLDEN") == 1) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(invoice.GoldenText().toUtf8());
    }
    ASSERT_TRUE(QFile::exists(path))
        << path.toStdString()
        << " is missing; create it with: KELTRO_UPDATE_GOLDEN=1 build/tests/test_reports "
        << "--gtest_filter='*InvoiceLayout*Golden*'";
    EXPECT_EQ(invoice.GoldenText(),
              QString::fromUtf8(ReadTestFile(path)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// Without tips and with every tax off but the first, the total moves up under tax 1; a line's quantity is
// shown as FormatQuantity gives it, a modifier's in the quantity format, and the line total stays exact
// money.
TEST_P(InvoiceLayoutTest, HiddenPairsLeaveNoGapAndQuantitiesFollowTheirFormat)
{
    // Only the switch and the rate change; the amounts of 0.65 and 2.15 stay in totals. The pairs
    // must vanish because they are switched off, not because their amounts are zero.
    CalcTax2 = false;
    totals.OrderTipsRate = 0;
    Prefs->InvQtyFormat = QStringLiteral("0.0");
    // The price picks out the fish line. One piece at 0.335 gives a line total that has to be
    // rounded to cents, 0.34.
    Exec(QStringLiteral("update MenuItem set price = 0.335 where price = 12.5"));
    const TRenderedLayout invoice = Render();
    EXPECT_FALSE(Drawn(invoice, "mmoTaxTotal2"));
    EXPECT_FALSE(Drawn(invoice, "mmoTipsTotal"));
    const TDrawnObject *tax = Drawn(invoice, "mmoTaxTotal1");
    const TDrawnObject *total = Drawn(invoice, "mmoTotalTotal");
    ASSERT_TRUE(tax && total);
    // With tax 2 and the tips gone, the total has to start exactly where tax 1 ends.
    EXPECT_DOUBLE_EQ(total->Box.top(), tax->Box.bottom());
    QStringList quantities, totalsShown;
    for (const TDrawnObject &o : invoice.Objects) {
        if (o.Object->Name == QLatin1String("mmoItemQty") || o.Object->Name == QLatin1String("mmoModQty"))
            quantities << o.Text;
        if (o.Object->Name == QLatin1String("mmoItemTotal")) totalsShown << o.Text;
    }
    // In drawing order: the soup, its two modifiers, the fish. The format "0.0" shows only in the
    // modifiers.
    EXPECT_EQ(quantities, (QStringList{"2", "1.0", "1.0", "1"}))
        << "lines in FormatQuantity, modifiers in the format";
    // The soup's 8.50 is 2 x 4.25; the croutons are not part of the line's total.
    EXPECT_EQ(totalsShown, (QStringList{"8.50", "0.34"}));
}

// The invoice as a PDF holds its total, and its preview is rendered for a look.
TEST_P(InvoiceLayoutTest, PdfHoldsTheTotalAndThePreviewIsRendered)
{
    // One rendered layout feeds both the PDF and the preview. The PDF is checked by searching its
    // text for a total, an item and a modifier.
    const TRenderedLayout invoice = Render();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("invoice.pdf"));
    ExportLayout(invoice, TLayoutExport::Pdf, pdf);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String("26.45"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Onion soup"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Croutons"))) << text.toStdString();

    // No expectation covers the preview; the test only saves its picture for someone to look at.
    TfrmLayoutPreview preview(invoice);
    preview.resize(900, 1000);
    preview.show();
    SaveRendering(QStringLiteral("layout-frxInvoice-preview"), &preview);
}

KELTRO_DB_TESTS(InvoiceLayoutTest);
