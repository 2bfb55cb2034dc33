/*
 * Checks vendor documents, that is purchase orders, receiving vouchers and return vouchers, from
 * their numbering to their deletion. A document is made with the next code of its kind, gets lines
 * by hand, by copy or from a file, and its discount, taxes and total are worked out from those
 * lines. Closing sets the status to 1 and books the stock of vouchers; deleting a closed voucher
 * books the reverse. The arithmetic of discounts and shares is tested without a database, most of
 * the rest on an embedded one, and the two races between workstations on a server. Refusals come
 * as AppError, told apart by their text number.
 */
#include "logic/VendorDocs.h"
#include "data/SettingsGlobals.h"
#include "data/Transaction.h"
#include "logic/MoneyText.h"
#include "tests/dbsupport/JournalRows.h"
#include "tests/logic/OrderFixture.h"
#include <QFile>
#include <QSet>
#include <QStringEncoder>

namespace {

using enum TVendorDocKind;

// Adds clean settings and readers for documents and their bookings to the order fixture. The tests
// change global tax settings, so these are reset on both sides of a test.
class VendorDocsTest : public OrderFixture
{
protected:
    void SetUp() override
    {
        OrderFixture::SetUp();
        // Done after the base set-up, so that the tests start from the reset settings whatever
        // that set-up did to them. The precision follows, as it is read from MoneyFormat.
        ResetSettingsGlobals();
        SetCurrencyPrecision(MoneyFormat);
    }
    void TearDown() override
    {
        ResetSettingsGlobals();
        OrderFixture::TearDown();
    }
    // A document of the kind with freight and the lines (item, qty, cost), its subtotal and total stored.
    int Doc(TVendorDocKind Kind, const std::vector<std::tuple<int, double, const char *>> &Lines,
            const char *Freight = "0")
    {
        const int doc = NewVOrder(dm->co, Kind);
        for (const auto &[item, qty, cost] : Lines)
            Exec(QStringLiteral("insert into VOItem (vorderid, itemid, qty, cost) values (?, ?, ?, ?)"),
                 {doc, item, qty, QVariant::fromValue(M(cost))});
        // Worked out from the stored lines, so these must be inserted first. The total stored next
        // is subtotal plus freight, without discount or tax.
        const Money subtotal = VOrderSubtotal(dm->co, doc);
        Exec(QStringLiteral("update VOrder set subtotal = ?, freight = ?, total = ? where vorderid = ?"),
             {QVariant::fromValue(subtotal), QVariant::fromValue(M(Freight)),
              QVariant::fromValue(subtotal + M(Freight)), doc});
        return doc;
    }
    // The journal rows of the document's lines as "t<type> <qty> @ <cost> line<n>", n the line's position.
    QStringList Booked(int VOrderId)
    {
        QStringList rows;
        // The join goes through the document's lines, so this finds nothing once the document is
        // deleted; the delete test reads the journal by item and by line id instead.
        QSqlQuery q = dm->co.Run(
            QStringLiteral(
                "select c.changetypeid, c.qty, c.cost, c.orderitemid from InvChange c join VOItem l "
                "on l.voitemid = c.orderitemid where l.vorderid = ? order by c.invchangeid"),
            {VOrderId});
        // Line numbers are distances from the lowest line id, which works because a document's
        // lines are inserted one right after the other.
        const int first =
            Value(QStringLiteral("select min(voitemid) from VOItem where vorderid = ?"), {VOrderId}).toInt();
        while (q.next())
            rows << QStringLiteral("t%1 %2 @ %3 line%4")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toDouble())
                        .arg(Money::fromDouble(q.value(2).toDouble()).toText())
                        .arg(q.value(3).toInt() - first);
        return rows;
    }
    // Gives the lines in the order they were added, as "name qty @ cost", with " #" and the serial
    // number after it only when one is stored.
    QStringList DocLines(int VOrderId)
    {
        QStringList lines;
        QSqlQuery q =
            dm->co.Run(QStringLiteral("select i.name, l.qty, l.cost, l.serialn from VOItem l join Item i "
                                      "on i.itemid = l.itemid where l.vorderid = ? order by l.voitemid"),
                       {VOrderId});
        while (q.next())
            lines << QStringLiteral("%1 %2 @ %3%4")
                         .arg(q.value(0).toString())
                         .arg(q.value(1).toDouble())
                         .arg(Money::fromDouble(q.value(2).toDouble()).toText())
                         .arg(q.value(3).isNull() ? QString() : QStringLiteral(" #") + q.value(3).toString());
        return lines;
    }
    int Code(int VOrderId)
    {
        return Value(QStringLiteral("select code from VOrder where vorderid = ?"), {VOrderId}).toInt();
    }
};

// The same fixture under another type, so that its tests can be instantiated for the server alone.
class VendorDocsServer : public VendorDocsTest
{
};

} // namespace

// Each kind counts from 1 by itself. NewVOrder can be called on its own, while NextVOrderCode
// refuses to run outside a unit of work, where the code it gives would not be held together with
// the document that uses it.
TEST_P(VendorDocsTest, CodesAreCountedPerKind)
{
    EXPECT_EQ(Code(NewVOrder(dm->co, vkPurchaseOrder)), 1);
    EXPECT_EQ(Code(NewVOrder(dm->co, vkPurchaseOrder)), 2);
    const int voucher = NewVOrder(dm->co, vkReceivingVoucher);
    EXPECT_EQ(Code(voucher), 1) << "the first receiving voucher while purchase orders exist";
    EXPECT_EQ(Value(QStringLiteral("select status from VOrder where vorderid = ?"), {voucher}).toInt(), 0);
    EXPECT_THROW(NextVOrderCode(dm->co, vkPurchaseOrder), AppError) << "only inside a unit of work";
}

TEST_P(VendorDocsTest, NewLineTakesTheItemsNewestLine)
{
    // The beer is on two purchase orders and the wine on no document. The new voucher line takes
    // quantity and cost from the newer order, although that is of another kind; the wine falls
    // back to 1 @ 0.
    const int beer = Item("Beer", "2"), wine = Item("Wine", "9");
    const int older = Doc(vkPurchaseOrder, {{beer, 6, "1.10"}}),
              newer = Doc(vkPurchaseOrder, {{beer, 24, "0.95"}});
    const int doc = NewVOrder(dm->co, vkReceivingVoucher);
    AddVOrderLine(dm->co, doc, beer);
    AddVOrderLine(dm->co, doc, wine);
    EXPECT_EQ(DocLines(doc), (QStringList{"Beer 24 @ 0.95", "Wine 1 @ 0"}));
    EXPECT_NE(older, newer);
    // 24 * 0.95 + 1 * 0 = 22.80.
    EXPECT_EQ(VOrderSubtotal(dm->co, doc), M("22.8"));
}

TEST(VendorDocDiscountTest, PercentAndAmountFollowEachOther)
{
    // There is no fixture here to set the precision, so the test does it itself.
    SetCurrencyPrecision(QStringLiteral("0.00"));
    const struct
    {
        const char *name, *subtotal;
        // When true, value is an amount and the percent is expected; when false, it is the other
        // way round.
        bool byAmount;
        const char *value;
        const char *expected; // empty: refused with 644
    } cases[] = {
        {"amount 15 of 100", "100", true, "15", "15"},
        {"12.5 % of 80", "80", false, "12.5", "10"},
        {"amount 10 of 30", "30", true, "10", "33.33"},
        {"amount 0.25 of 200 rounds to even", "200", true, "0.25", "0.12"},
        {"12.5 % of 1.00 rounds to even", "1", false, "12.5", "0.12"},
        {"0 on 0 accepted", "0", true, "0", "7"},
        {"0.01 on 0 refused", "0", true, "0.01", ""},
        {"100 % refused", "50", false, "100", ""},
        {"negative percent refused", "50", false, "-1", ""},
        {"more than the subtotal refused", "50", true, "50.01", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Money subtotal = Money::fromText(QString::fromLatin1(c.subtotal));
        const Money value = Money::fromText(QString::fromLatin1(c.value));
        try {
            // The 7 is the percent handed in by the caller. It comes back only where none can be
            // worked out, 0 on a subtotal of 0. Otherwise the result is computed: 10 of 30 gives
            // 33.33, and 0.25 of 200 is 0.125, which goes to the even 0.12.
            const Money result = c.byAmount ? Money::fromDouble(VOrderDiscPerc(subtotal, value, 7))
                                            : VOrderDiscount(subtotal, value.toDouble());
            EXPECT_EQ(result, Money::fromText(QString::fromLatin1(c.expected)));
        } catch (const AppError &e) {
            // A refusal is right only for the cases that expect one: any amount on a zero
            // subtotal, a negative percent, 100 % or an amount above the subtotal.
            EXPECT_STREQ(c.expected, "");
            EXPECT_EQ(e.textNo(), 644);
            EXPECT_EQ(e.message(), "Invalid value for discount");
        }
    }
}

// A copy's freight or fee: the source's in the share of the source's goods the copy keeps, rounded once.
TEST(VendorDocDiscountTest, CopyCarriesItsShareOfACharge)
{
    SetCurrencyPrecision(QStringLiteral("0.00"));
    // The share is amount * subtotal / sourceSubtotal, so 5 * 16 / 100 = 0.80. For 10 * 10 / 30
    // the result is 3.33; rounding the share to 0.33 first would give 3.30. A source subtotal of 0
    // cannot be divided by, and the amount is then kept whole.
    const struct
    {
        const char *name, *amount, *sourceSubtotal, *subtotal, *expected;
    } cases[] = {
        {"all the goods kept", "5", "100", "100", "5"},
        {"16 of 100", "5", "100", "16", "0.8"},
        {"a third rounds once", "10", "30", "10", "3.33"},
        {"a half cent rounds to even", "0.25", "100", "50", "0.12"},
        {"more goods than the source", "5", "100", "150", "7.5"},
        {"a source without goods keeps the whole", "5", "0", "40", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VOrderCopyShare(Money::fromText(QString::fromLatin1(c.amount)),
                                  Money::fromText(QString::fromLatin1(c.sourceSubtotal)),
                                  Money::fromText(QString::fromLatin1(c.subtotal))),
                  Money::fromText(QString::fromLatin1(c.expected)));
    }
}

TEST_P(VendorDocsTest, TaxesAndTotal)
{
    // Both items carry tax 1, but B is left out of discounts.
    const int a = Item("A", "1", {{"applytax", "1"}}),
              b = Item("B", "1", {{"applytax", "1"}, {"nondisc", "1"}});
    // Tax added: (100 - 10) * 10 % = 9, and 90 + 9 + 5 + 1 = 105. Tax included: 90 * 10 / 110 =
    // 8.18, which is already in the price, so the total is 90 + 5 + 1 = 96. In the third case the
    // rate is 15 / 150 = 10 % and lowers only A: (90 + 50) * 10 % = 14, and 150 - 15 + 14 = 149.
    const struct
    {
        const char *name;
        std::vector<std::tuple<int, double, const char *>> lines;
        const char *discount;
        bool included;
        const char *freight, *fee, *tax, *total;
    } cases[] = {
        {"tax added", {{a, 1, "100"}}, "10", false, "5", "1", "9", "105"},
        {"tax included", {{a, 1, "100"}}, "10", true, "5", "1", "8.18", "96"},
        {"a non-discountable item keeps its base",
         {{a, 1, "100"}, {b, 1, "50"}},
         "15",
         false,
         "0",
         "0",
         "14",
         "149"},
    };
    CalcTax = true;
    TaxRate = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Read by the calculation from the global setting, so it has to be set before the taxes
        // are worked out.
        TaxesAreIncluded = c.included;
        const int doc = Doc(vkPurchaseOrder, c.lines);
        const Money subtotal = VOrderSubtotal(dm->co, doc), discount = M(c.discount);
        // The discount goes in as a rate over the whole subtotal, including goods that get no
        // discount. Only the first of the six taxes has a rate set here.
        const std::array<Money, 6> taxes =
            CalcVOrderTaxes(VOrderTaxLines(dm->co, doc), VOrderDiscRate(subtotal, discount));
        EXPECT_EQ(taxes[0], M(c.tax));
        EXPECT_EQ(VOrderTotal(subtotal, discount, taxes, M(c.freight), M(c.fee)), M(c.total));
    }
}

TEST_P(VendorDocsTest, CloseBooksTheVouchersAtTheSpreadCost)
{
    const int x = StockItem("X", 0, "0"), y = StockItem("Y", 0, "0");
    // Freight is spread in proportion to value: 5 on goods of 50 adds a tenth, so 10 becomes 11
    // and 30 becomes 33. A freight of 1 on 30 makes 10 * 31 / 30 = 10.3333, kept to four decimals.
    // A return voucher books negative quantities under type 13, and a purchase order has no
    // bookings but is closed all the same.
    const struct
    {
        const char *name;
        TVendorDocKind kind;
        bool spread;
        std::vector<std::tuple<int, double, const char *>> lines;
        const char *freight;
        QStringList booked;
    } cases[] = {
        {"freight spread",
         vkReceivingVoucher,
         true,
         {{x, 2, "10"}, {y, 1, "30"}},
         "5",
         {"t3 2 @ 11 line0", "t3 1 @ 33 line1"}},
        {"not spread",
         vkReceivingVoucher,
         false,
         {{x, 2, "10"}, {y, 1, "30"}},
         "5",
         {"t3 2 @ 10 line0", "t3 1 @ 30 line1"}},
        {"a third rounded half to even",
         vkReceivingVoucher,
         true,
         {{x, 3, "10"}},
         "1",
         {"t3 3 @ 10.3333 line0"}},
        {"return voucher",
         vkReturnVoucher,
         true,
         {{x, 2, "10"}, {y, 1, "30"}},
         "0",
         {"t13 -2 @ 10 line0", "t13 -1 @ 30 line1"}},
        {"purchase order books nothing", vkPurchaseOrder, true, {{x, 2, "10"}}, "0", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since the preference would otherwise carry over from the one
        // before.
        Prefs->SpreadDiscount = c.spread;
        const int doc = Doc(c.kind, c.lines, c.freight);
        CloseVOrder(dm->co, doc);
        EXPECT_EQ(Booked(doc), c.booked);
        EXPECT_EQ(Value(QStringLiteral("select status from VOrder where vorderid = ?"), {doc}).toInt(), 1);
        try {
            // The second close must be refused by the status for every kind, including the
            // purchase order, which has no journal rows to give it away.
            CloseVOrder(dm->co, doc);
            ADD_FAILURE() << "closed twice";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), 17003);
        }
        EXPECT_EQ(Booked(doc), c.booked) << "a second close books nothing";
    }
}

TEST_P(VendorDocsTest, DeleteReversesOnlyAClosedVoucher)
{
    // The opening stock of 10 @ 4.00 makes a wrong cost visible: the voucher's goods came in at
    // 10.00 and must leave at 10.00, not at 4.00.
    const int x = StockItem("X", 10, "4");
    const int open = Doc(vkReceivingVoucher, {{x, 2, "10"}});
    DeleteVOrder(dm->co, open);
    EXPECT_EQ(Booked(open), QStringList());
    const int closed = Doc(vkReceivingVoucher, {{x, 2, "10"}});
    CloseVOrder(dm->co, closed);
    const QStringList lines = DocLines(closed);
    // Kept from before the delete, as the journal still refers to the line id when the line itself
    // is gone.
    const int line =
        Value(QStringLiteral("select voitemid from VOItem where vorderid = ?"), {closed}).toInt();
    DeleteVOrder(dm->co, closed);
    EXPECT_EQ(
        Value(QStringLiteral("select count(*) from VOItem where vorderid in (?, ?)"), {open, closed}).toInt(),
        0);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from VOrder")).toInt(), 0);
    EXPECT_EQ(
        Value(QStringLiteral("select sum(qty) from InvChange where orderitemid = ?"), {line}).toDouble(), 0);
    // The opening receipt, the closed voucher and its reversal are the only rows, so the open
    // voucher deleted before left no trace. 10 + 2 - 2 pieces remain, worth 40 + 20 - 20 = 40.
    EXPECT_EQ(JournalRows(dm->co, x), (QStringList{"t3 10 @ 4.00", "t3 2 @ 10.00", "t10 -2 @ 10.00"}));
    EXPECT_DOUBLE_EQ(OnHand(x), 10);
    EXPECT_EQ(StockJournal->GetStockValue(x), M("40"));
    const int ret = Doc(vkReturnVoucher, {{x, 1, "4"}});
    CloseVOrder(dm->co, ret);
    DeleteVOrder(dm->co, ret);
    // The first three rows were checked above. A return voucher took goods out, so deleting it
    // brings them back at the same cost, under a type of its own.
    EXPECT_EQ(JournalRows(dm->co, x).mid(3), (QStringList{"t13 -1 @ 4.00", "t6 1 @ 4.00"}));
    EXPECT_EQ(lines.size(), 1);
}

TEST_P(VendorDocsTest, CopyBecomesTheNextDocumentOfItsKind)
{
    const int x = StockItem("X", 0, "0");
    // Three return vouchers use up the codes 1 to 3, so the copy must get 4. Counting on from the
    // source, whose kind has a single document, would give 2.
    for (int i = 0; i < 3; ++i)
        NewVOrder(dm->co, vkReturnVoucher);
    const int source = Doc(vkReceivingVoucher, {{x, 2, "10"}}, "5");
    Exec(QStringLiteral("update VOItem set serialn = 'S1' where vorderid = ?"), {source});
    // The source is closed, to show that the copy starts open again.
    Exec(QStringLiteral("update VOrder set vendorid = 4, notes = 'n', status = 1 where vorderid = ?"),
         {source});
    const int copy = CopyVOrder(dm->co, source, vkReturnVoucher, 9);
    EXPECT_EQ(Code(copy), 4);
    // Joined into one text so that a single comparison covers kind, status, worker, vendor, notes
    // and total. The total is 20 for the goods plus the whole freight of 5, because the copy keeps
    // all the goods.
    EXPECT_EQ(Value(QStringLiteral(
                        "select ordertype || '/' || status || '/' || workerid || '/' || vendorid || '/' || "
                        "notes || '/' || cast(total as numeric(9,2)) from VOrder where vorderid = ?"),
                    {copy})
                  .toString(),
              "2/0/9/4/n/25.00");
    EXPECT_EQ(DocLines(copy), QStringList{"X 2 @ 10"}) << "without serial numbers";
    EXPECT_EQ(DocLines(source), QStringList{"X 2 @ 10 #S1"});
}

TEST_P(VendorDocsTest, ImportReadsTheLinesOfAFile)
{
    Item("Cola", "1", {{"code", "C1"}});
    Item("Milk, fresh", "1");
    // Three fields are name, quantity and cost; four have the code in front. The code is looked up
    // first, so "whatever" does no harm beside c1, and an empty code falls back to the name. Both
    // are matched in any letter case. Blank lines are skipped, and a quoted field may hold the
    // separator.
    const struct
    {
        const char *name;
        QChar separator;
        QByteArray file;
        bool create;
        QStringList lines; // with "Error: ..." as the last entry when the import fails
        int count;
    } cases[] = {
        {"three fields, a quoted comma",
         ',',
         "Cola,2,1.5\r\n\r\n\"Milk, fresh\",3,0.5\n",
         false,
         {"Cola 2 @ 1.5", "Milk, fresh 3 @ 0.5"},
         2},
        {"four fields by code",
         ';',
         "c1;whatever;4;2\n;MILK, FRESH;1;1\n",
         false,
         {"Cola 4 @ 2", "Milk, fresh 1 @ 1"},
         2},
        {"tab separated", '\t', "Cola\t1\t3\n", false, {"Cola 1 @ 3"}, 1},
        {"unknown item skipped, not counted", ',', "Tea,1,1\nCola,1,1\n", false, {"Cola 1 @ 1"}, 1},
        {"unknown item made", ',', "Tea,1,1\n", true, {"Tea 1 @ 1"}, 1},
        {"UTF-16 with its mark",
         ',',
         QByteArray("\xFF\xFE") +
             QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(u"Cola,2,1.5\r\n")),
         false,
         {"Cola 2 @ 1.5"},
         1},
        {"an archive refused whole", ',', QByteArray("PK\x03\x04Cola,1,1\n"), false, {"Error: Line 1 h"}, 0},
        {"a bad third line adds nothing",
         ',',
         "Cola,1,1\nCola,2,2\nCola,1.2.3,3\n",
         false,
         {"Error: Line 3: "},
         0},
    };
    // The cases share one database, so items made by an import stay known. The case that skips Tea
    // must therefore come before the one that makes it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs->CreateNewItemsOnImport = c.create;
        const QString path = dataDir.filePath(QStringLiteral("lines.csv"));
        QFile file(path);
        // The same path is used again for each case, so what the last one wrote must be cut off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        // Closed before the import, so that all bytes are in the file when it is read.
        file.close();
        const int doc = NewVOrder(dm->co, vkReceivingVoucher);
        QStringList lines;
        int count = 0;
        try {
            count = ImportVOrderLines(dm->co, doc, path, c.separator);
            lines = DocLines(doc);
        } catch (const AppError &e) {
            // The document is read after a failure too: the two good lines ahead of a bad third
            // one must not have been kept. Only the start of the message is compared, enough to
            // see the line number.
            lines = DocLines(doc);
            lines << QStringLiteral("Error: ") + e.message().left(8);
        }
        EXPECT_EQ(lines, c.lines);
        // Lines actually added, so a skipped item does not count; after a failed import it is
        // still 0.
        EXPECT_EQ(count, c.count);
    }
}

// Two workstations make 100 receiving vouchers each at the same moment, then both close one of them.
TEST_P(VendorDocsServer, CodesAreUniqueAndACloseBooksOnce)
{
    constexpr int Docs = 100, Stations = 2;
    // The codes are drawn at the same time on separate connections. Each returned text is the
    // error of one workstation, and an empty one means that all its documents were made.
    const std::vector<std::string> errors = RunWorkstations(Stations, [&](Connection &co, int) {
        for (int i = 0; i < Docs; ++i)
            NewVOrder(co, vkReceivingVoucher);
    });
    for (int s = 0; s < Stations; ++s)
        ASSERT_EQ(errors[s], "") << "workstation " << s;
    // 200 different codes with a highest code of 200 mean that none was given out twice and none
    // was left out.
    EXPECT_EQ(Value(QStringLiteral("select count(distinct code) from VOrder where ordertype = 1")).toInt(),
              Docs * Stations);
    EXPECT_EQ(Value(QStringLiteral("select max(code) from VOrder")).toInt(), Docs * Stations);

    const int x = StockItem("X", 0, "0");
    // Made after the codes are counted, since it takes one more code itself.
    const int doc = Doc(vkReceivingVoucher, {{x, 2, "10"}});
    const std::vector<std::string> closes =
        RunWorkstations(Stations, [&](Connection &co, int) { CloseVOrder(co, doc); });
    // One close goes through and the other gets an error, and the stock is booked once.
    EXPECT_EQ(int(std::count(closes.begin(), closes.end(), std::string())), 1);
    EXPECT_EQ(Booked(doc), QStringList{"t3 2 @ 10 line0"});
}

// A header is written over only as a screen read it: another workstation's change is refused naming the
// fields it changed, as the editor shows them; a document closed or deleted meanwhile is refused as such,
// whatever else changed.
TEST_P(VendorDocsTest, HeaderChangedElsewhereIsRefusedNamingWhatChanged)
{
    // The refusal must name the field as the user set it up, "VAT", and not by its column tax1.
    TaxName = QStringLiteral("VAT");
    const int x = Item("X", "1");
    // The changed fields are listed in a fixed order of their own: the percent comes before the
    // discount although the update sets them the other way round. A null means that the document
    // counts as no longer open, even when its freight was changed as well.
    const struct
    {
        const char *name, *change;
        int textNo;
        const char *changed;
    } cases[] = {
        {"freight and total", "update VOrder set freight = 3, total = total + 3 where vorderid = ?", 17011,
         "Freight, Total"},
        {"a tax under its name", "update VOrder set tax1 = 1 where vorderid = ?", 17011, "VAT"},
        {"discount and percent", "update VOrder set discount = 2, disc_perc = 10 where vorderid = ?", 17011,
         "Discount %, Discount"},
        {"closed", "update VOrder set status = 1, freight = 3 where vorderid = ?", 17003, nullptr},
        {"deleted", "delete from VOrder where vorderid = ?", 17003, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int doc = Doc(vkReceivingVoucher, {{x, 2, "10"}});
        // Read before the change, as an editor would have done when it opened the document.
        const auto read = VOrderHeaderStamp(dm->co, doc);
        Exec(QLatin1String(c.change), {doc});
        try {
            // The check runs inside a unit of work, so that the lock holds from the comparison up
            // to the write that would follow.
            RunWork(dm->co, [&] { LockOpenVendorDoc(dm->co, doc, read); });
            // Reached only when the lock accepted a stamp that no longer matches.
            ADD_FAILURE() << "accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.textNo(), c.textNo);
            EXPECT_EQ(e.message(),
                      c.changed
                          ? QStringLiteral("Another workstation changed this document meanwhile: %1. Your "
                                           "changes were not saved; they are shown again over the stored "
                                           "values, to be saved when you go on.")
                                .arg(QLatin1String(c.changed))
                          : QStringLiteral("This document is no longer open: another workstation closed "
                                           "or deleted it."));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Db, VendorDocsTest, ::testing::Values(Where::Embedded), WhereName);
// The races need several connections at work at once, so these tests run against a server.
INSTANTIATE_TEST_SUITE_P(Db, VendorDocsServer, ::testing::Values(Where::Server), WhereName);
