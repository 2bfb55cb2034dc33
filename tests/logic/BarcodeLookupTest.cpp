/*
 * Checks how a scanned code becomes an item, a quantity and a price, and which order lines a bill
 * or a printer's ticket lists. Lookups pass through one helper that gathers the out-parameters,
 * while the Prefs fields set by a test decide how the digits are read. A quantity of -1 comes with
 * a code that was matched whole and so carries no value. The line tests read their result from the
 * shared bill dataset, and the ticket depends on the row at which the printers dataset stands.
 */
#include "logic/BarcodeLookup.h"
#include "data/Dataset.h"
#include "tests/logic/OrderFixture.h"

namespace {

using BarcodeLookupTest = OrderFixture;

struct Found
{
    bool found;
    int item;
    double qty;
    Money price;
};

Found Find(const QString &code)
{
    // The quantity starts at 0, so a -1 seen by a test was put there by the lookup.
    Found f{false, 0, 0, Money()};
    f.found = FindSaleItemByBarcode(code, f.item, f.qty, f.price);
    return f;
}

} // namespace

// In-store codes: the value digits give a weight or a price; the 18-digit form a quantity and an amount.
TEST_P(BarcodeLookupTest, CodesCarryingAValue)
{
    // With these settings 2000001012345 splits into the item code 2000001, the value 01234 and the
    // check digit 5. Three decimals turn the value into 1.234.
    Prefs->BarcodeHasCheckDigit = true;
    Prefs->BarcodeDigitsAfterDecimal = 3;
    // The barcode type tells what the value means: 2 makes it a weight, 1 a price.
    const int weighed = Item("Cheese", "10", {{"barcode", "2000001"}, {"barcodetype", 2}});
    const int priced = Item("Salad", "10", {{"barcode", "2000002"}, {"barcodetype", 1}});
    const int whole = Item("Cola", "1.5", {{"barcode", "5000112548167"}});
    Item("Ham", "0", {{"barcode", "2000003"}, {"barcodetype", 1}});

    const Found weight = Find(QStringLiteral("2000001012345"));
    EXPECT_TRUE(weight.found);
    EXPECT_EQ(weight.item, weighed);
    EXPECT_DOUBLE_EQ(weight.qty, 1.234);
    EXPECT_EQ(weight.price, M("10"));

    const Found price = Find(QStringLiteral("2000002012345"));
    EXPECT_EQ(price.item, priced);
    // The value is a price of 1.234, and the item costs 10 a unit, so the quantity is 1.234 / 10 =
    // 0.1234 and the unit price stays 10.
    EXPECT_DOUBLE_EQ(price.qty, 0.1234);
    EXPECT_EQ(price.price, M("10"));
    // This setting keeps the quantity at 1 and takes the embedded 1.234 as the price instead.
    Prefs->BarcodeQtyOne = true;
    const Found one = Find(QStringLiteral("2000002012345"));
    EXPECT_DOUBLE_EQ(one.qty, 1);
    EXPECT_EQ(one.price, M("1.234"));

    // This code also has 13 digits but is stored whole on an item, so it is not split and the
    // item's own price is returned.
    const Found full = Find(QStringLiteral("5000112548167"));
    EXPECT_EQ(full.item, whole);
    EXPECT_DOUBLE_EQ(full.qty, -1);
    EXPECT_EQ(full.price, M("1.5"));

    // The division has to be switched on again, since with a fixed quantity of 1 a unit price of 0
    // would never be divided by.
    Prefs->BarcodeQtyOne = false;
    try {
        Find(QStringLiteral("2000003012345"));
        ADD_FAILURE() << "an item priced 0 turned a price into a quantity";
    } catch (const AppError &e) {
        EXPECT_EQ(e.textNo(), 12108);
        EXPECT_TRUE(e.message().contains(QLatin1String("\"Ham\"")));
    }
    // The x falls among the value digits, after an item code that does exist.
    EXPECT_THROW(Find(QStringLiteral("20000020x2345")), EConvertError);
    EXPECT_DOUBLE_EQ(BarcodeEmbeddedValue(QStringLiteral("2000001012345")), 1.234);
}

TEST_P(BarcodeLookupTest, EighteenDigitCodes)
{
    Prefs->Is18DigitsBarcode = true;
    const int item = Item("Apples", "2", {{"barcode", "2000004"}});
    const Found f = Find(QStringLiteral("200000400150004500"));
    EXPECT_EQ(f.item, item);
    // The digits after the item code give a quantity of 1.5 and an amount of 4.50. The price is
    // 4.5 / 1.5 = 3, not the 2 stored on the item.
    EXPECT_DOUBLE_EQ(f.qty, 1.5);
    EXPECT_EQ(f.price, M("3"));
    // With a quantity of 0 no unit price can be worked out from the amount, so the code is
    // refused.
    EXPECT_THROW(Find(QStringLiteral("200000400000004500")), AppError); // quantity 0
}

// Only sellable, available items are found; a code no longer than its value matches only a whole code.
TEST_P(BarcodeLookupTest, WhatIsFound)
{
    // Each of these items breaks one condition: the first by its status, the second by not being a
    // sale item, the third by its empty code.
    Item("Hidden", "1", {{"barcode", "111"}, {"status", 1}});
    Item("Not for sale", "1", {{"barcode", "222"}, {"issaleitem", "0"}});
    Item("No code", "1", {{"barcode", ""}});
    const int shortOne = Item("Short", "1", {{"barcode", "123456"}});
    EXPECT_FALSE(Find(QStringLiteral("111")).found);
    EXPECT_FALSE(Find(QStringLiteral("222")).found);
    EXPECT_FALSE(Find(QStringLiteral("654321")).found); // its empty short code names no item
    const Found f = Find(QStringLiteral("123456"));
    EXPECT_EQ(f.item, shortOne);
    EXPECT_DOUBLE_EQ(f.qty, -1);
}

// The lines of a bill or of one notification printer's ticket, with their filters and order.
TEST_P(BarcodeLookupTest, BillAndTicketLines)
{
    Exec(QStringLiteral("insert into NPrinter (nprinterid, ldn) values (1001, 'Kitchen')"));
    Exec(QStringLiteral("insert into NPrinter (nprinterid, ldn) values (1002, 'Bar')"));
    // A null QVariant as the printer stores a category that belongs to no printer.
    const auto category = [this](const char *name, const QVariant &printer) {
        return Value(
                   QStringLiteral("insert into ItemCat (name, nprinterid) values (?, ?) returning itemcatid"),
                   {QString::fromLatin1(name), printer})
            .toInt();
    };
    // The names sort in the opposite way to the keys of the first two categories, so the check of
    // the category order can tell the key from the name.
    const int kitchen = category("Z kitchen", 1001);
    const int bar = category("A bar", 1002);
    const int none = category("M none", QVariant());
    // Soup alone gets 1 as the last argument, and it is the line that later drops out of the
    // filtered ticket.
    const int soup = Line(screen.OrderId, Item("Soup", "4", {{"itemcatid", kitchen}}), 1, "4", 1);
    const int wine = Line(screen.OrderId, Item("Wine", "6", {{"itemcatid", bar}}), 1, "6", 0);
    const int bread = Line(screen.OrderId, Item("Bread", "1", {{"itemcatid", none}}), 1, "1", 0);
    const int stew = Line(screen.OrderId, Item("Stew", "9", {{"itemcatid", kitchen}}), 1, "9", 0);
    Dataset &printers = *frmDM->qryNotifPrinters;
    printers.Open();
    // The current row of this dataset picks the printer of the ticket, so it must stand on the
    // kitchen before the lines are opened.
    ASSERT_TRUE(printers.Locate(QStringLiteral("nprinterid"), 1001));

    // The walk starts at First on each call and keeps the dataset's own order, so the lists check
    // both filter and sorting.
    const auto lines = [] {
        QList<int> ids;
        Dataset &bill = *frmDM->qryBill;
        for (bill.First(); !bill.Eof(); bill.Next())
            ids << bill.FieldByName(QStringLiteral("menuitemid")).AsInteger();
        return ids;
    };
    // For a bill the third argument filters nothing: Soup is still listed, and the lines come in
    // the order of entry.
    OpenBillLines(true, screen.OrderId, true, false, false);
    EXPECT_EQ(lines(), (QList<int>{soup, wine, bread, stew}));
    OpenBillLines(true, screen.OrderId, false, true, false);
    EXPECT_EQ(lines(), (QList<int>{soup, stew, wine, bread})); // by category key
    // For a ticket only the kitchen's two lines remain. With the third argument true, in the next
    // call, Soup goes as well.
    OpenBillLines(false, screen.OrderId, false, false, false);
    EXPECT_EQ(lines(), (QList<int>{soup, stew}));
    OpenBillLines(false, screen.OrderId, true, false, false);
    EXPECT_EQ(lines(), (QList<int>{stew}));
    // The last argument lifts the printer filter, so lines of the bar and of no printer are listed
    // too.
    OpenBillLines(false, screen.OrderId, false, false, true);
    EXPECT_EQ(lines(), (QList<int>{soup, wine, bread, stew}));
    EXPECT_EQ(frmDM->qryBill->FieldByName(QStringLiteral("orderid")).AsInteger(), screen.OrderId);

    // Stew passed the same call above, so the changed status alone empties the ticket.
    Exec(QStringLiteral("update MenuItem set status = 1"));
    OpenBillLines(false, screen.OrderId, true, false, false);
    EXPECT_TRUE(frmDM->qryBill->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Db, BarcodeLookupTest, ::testing::Values(Where::Embedded), WhereName);
