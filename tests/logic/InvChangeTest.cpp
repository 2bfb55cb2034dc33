#include "logic/InvChange.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DbUpgrader.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestDb.h"
#include "tests/support/Amounts.h"
#include "tests/support/TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using T = TInvChangeType;

struct LayerDef
{
    double Qty;
    const char *Cost;
};

// A journal on a database at the current version; each case books on an item of its own.
class InvChangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + QLatin1Char('/');
        CopySchemaDatabase(CurrentDbVersion, dir.filePath(QStringLiteral("hotel.fdb")));
        OpenEmbedded(co, dir.filePath(QStringLiteral("hotel.fdb")));
        Prefs = std::make_unique<TPrefs>();
        CurrentStockLocID = 1;
    }
    void TearDown() override { Prefs.reset(); }

    int NewItem()
    {
        QSqlQuery q =
            co.Run(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('Widget') RETURNING ITEMID"), {});
        q.next();
        return q.value(0).toInt();
    }
    // An item with the receipts of the layers, in order.
    int ItemWithLayers(const std::vector<LayerDef> &layers)
    {
        const int item = NewItem();
        for (const LayerDef &l : layers)
            journal.AddChange(item, T::icReceipt, l.Qty, 0, M(l.Cost));
        return item;
    }
    int LastChange()
    {
        return co.SelectValue(QStringLiteral("SELECT MAX(INVCHANGEID) FROM INVCHANGE")).toInt();
    }
    std::vector<double> Values(const QString &sql, int key)
    {
        std::vector<double> values;
        QSqlQuery q = co.Run(sql, {key});
        while (q.next())
            values.push_back(q.value(0).toDouble());
        return values;
    }
    std::vector<double> AvQtys(int item)
    {
        return Values(QStringLiteral("SELECT AVQTY FROM INVCHANGE WHERE ITEMID = ? AND QTY > 0 "
                                     "ORDER BY INVCHANGEID"),
                      item);
    }
    std::vector<double> Covers(int change)
    {
        return Values(QStringLiteral("SELECT QTY FROM INVCOVER WHERE DINVCHANGEID = ? ORDER BY INVCOVERID"),
                      change);
    }

    QTemporaryDir dir;
    Connection co;
    TInvChange journal{co};
};

} // namespace

TEST(InvChangeTypes, InTypesBringStockAndOthersTakeIt)
{
    for (int type = 0; type <= 17; ++type) {
        const bool in = type <= 6 || type == 14 || type == 16;
        EXPECT_EQ(TInvChange::IsIncomingChange(T(type)), in) << type;
        EXPECT_EQ(TInvChange::ChangeSign(T(type)), in ? 1 : -1) << type;
    }
}

// Every change: the unit cost stored on its row (given or computed by the method), which layers it consumes
// and the cover rows it writes. Incoming changes consume nothing and open a layer of their whole quantity.
TEST_F(InvChangeTest, ChangesAreCostedAndConsumeLayersByMethod)
{
    const std::vector<LayerDef> twoLayers = {{2, "1.00"}, {10, "2.00"}};
    const std::vector<LayerDef> worthTen = {{1, "1.00"}, {3, "3.00"}};
    const struct
    {
        const char *name;
        int method;
        std::vector<LayerDef> layers;
        T type;
        double qty;
        const char *cost;
        const char *serial;
        const char *expected;
        std::vector<double> avqty;
        std::vector<double> covers;
    } cases[] = {
        {"fifo takes the oldest first", 1, twoLayers, T::icSale, -5, "0", "", "1.6", {0, 7}, {2, 3}},
        {"lifo takes the newest first", 2, twoLayers, T::icSale, -5, "0", "", "2", {2, 5}, {5}},
        {"layers running out lower the cost", 1, {{2, "1.50"}}, T::icSale, -5, "0", "", "0.6", {0}, {2}},
        {"average consumes nothing", 0, twoLayers, T::icSale, -5, "0", "", "1.8333", {2, 10}, {}},
        {"modifier sale under average", 0, {{4, "2.50"}}, T::icModSale, -1, "0", "", "2.5", {4}, {}},
        {"serial number keeps its cost", 1, twoLayers, T::icSale, -1, "4.00", "SN-1", "4", {2, 10}, {}},
        {"transfer out as a count loss", 1, twoLayers, T::icTransferOut, -5, "0", "", "1.6", {0, 7}, {2, 3}},
        {"stock out keeps its cost", 1, twoLayers, T::icStockOut, -5, "3.00", "", "3", {0, 7}, {2, 3}},
        {"lifo vendor return", 2, twoLayers, T::icVendorReturn, -3, "1.25", "", "1.25", {2, 7}, {3}},
        {"average stock out", 0, twoLayers, T::icStockOut, -5, "3.00", "", "3", {2, 10}, {}},
        {"count of nothing", 1, twoLayers, T::icCountLoss, 0, "0", "", "0", {2, 10}, {}},
        {"sale with no stock at all", 1, {}, T::icSale, -2, "0", "", "0", {}, {}},
        {"count gain at the average", 0, worthTen, T::icCountGain, 2, "0", "", "2.5", {1, 3, 2}, {}},
        {"count gain with nothing on hand", 0, {}, T::icCountGain, 2, "0", "", "0", {2}, {}},
        {"refund return at the average", 0, worthTen, T::icRefundReturn, 2, "9.00", "", "2.5", {1, 3, 2}, {}},
        {"refund return with nothing on hand", 0, {}, T::icRefundReturn, 2, "9.00", "", "9", {2}, {}},
        {"fifo count gain", 1, worthTen, T::icCountGain, 2, "0", "", "1", {1, 3, 2}, {}},
        {"lifo modifier return", 2, worthTen, T::icModRefundReturn, 2, "0", "", "3", {1, 3, 2}, {}},
        {"fifo without layers", 1, {}, T::icCountGain, 2, "0", "", "0", {2}, {}},
        {"stock in at the oldest layer", 1, worthTen, T::icStockIn, 2, "0", "", "1", {1, 3, 2}, {}},
        {"stock in keeps its cost", 1, worthTen, T::icStockIn, 2, "3.00", "", "3", {1, 3, 2}, {}},
        {"transfer in at the average", 0, worthTen, T::icTransferIn, 2, "0", "", "2.5", {1, 3, 2}, {}},
        {"receipt keeps its cost", 0, worthTen, T::icReceipt, 2, "4.20", "", "4.2", {1, 3, 2}, {}},
        {"sale undo keeps its cost", 1, worthTen, T::icSaleUndo, 2, "0", "", "0", {1, 3, 2}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs->InvMethod = c.method;
        const int item = ItemWithLayers(c.layers);
        const Money cost =
            journal.AddChange(item, c.type, c.qty, 77, M(c.cost), QString::fromLatin1(c.serial));
        const int change = LastChange();
        EXPECT_EQ(cost.toText(), c.expected);
        QSqlQuery row = co.Run(QStringLiteral("SELECT CHANGETYPEID, COST, QTY, ORDERITEMID, STOCKLOCID "
                                              "FROM INVCHANGE WHERE INVCHANGEID = ?"),
                               {change});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toInt(), int(c.type));
        EXPECT_EQ(Money::fromDouble(row.value(1).toDouble()), cost);
        EXPECT_EQ(row.value(2).toDouble(), c.qty);
        EXPECT_EQ(row.value(3).toInt(), 77);
        EXPECT_EQ(row.value(4).toInt(), 1);
        EXPECT_EQ(AvQtys(item), c.avqty);
        EXPECT_EQ(Covers(change), c.covers);
    }
}

// On hand and stock value count the costed rows of the current location only.
TEST_F(InvChangeTest, StockCountsCostedRowsOfTheCurrentLocation)
{
    Prefs->InvMethod = 1;
    const int item = ItemWithLayers({{4, "2.00"}, {1, "1.50"}});
    journal.AddChange(item, T::icSale, -2, 0, Money());
    co.Run(QStringLiteral("INSERT INTO INVCHANGE (ITEMID, QTY, AVQTY, CHANGETYPEID, STOCKLOCID) "
                          "VALUES (?, 100, 100, 3, 1)"),
           {item}); // a change whose cost was never written
    CurrentStockLocID = 2;
    journal.AddChange(item, T::icTransferIn, 7, 0, M("5.00"));
    CurrentStockLocID = 1;
    EXPECT_EQ(journal.GetOnHandQty(item), 3.0);
    EXPECT_EQ(journal.GetStockValue(item).toText(), "5.5"); // 2 x 2.00 + 1.50 after the sale at 2.00
    EXPECT_TRUE(journal.HasMoreOnHand(item, 2.5));
    EXPECT_FALSE(journal.HasMoreOnHand(item, 3));
    CurrentStockLocID = 2;
    EXPECT_EQ(journal.GetOnHandQty(item), 7.0);
    EXPECT_EQ(journal.GetStockValue(item).toText(), "35");
    EXPECT_EQ(journal.GetOnHandQty(NewItem()), 0.0);
}

// The stock kept per item and location stays what the journal adds up to after every kind of write, by the
// journal or by plain SQL: sales, refunds, receipts whose cost is written later, transfers, counts, moved and
// changed rows, deletions and work that rolls back.
TEST_F(InvChangeTest, KeptStockFollowsEveryJournalWrite)
{
    Prefs->InvMethod = 1;
    const int item = ItemWithLayers({{10, "2.50"}});
    const int other = NewItem();
    const auto exec = [&](const char *sql, const QVariantList &values) {
        co.Run(QString::fromLatin1(sql), values);
    };
    const struct
    {
        const char *name;
        std::function<void()> write;
    } cases[] = {
        {"sale", [&] { journal.AddChange(item, T::icSale, -3, 0, Money()); }},
        {"refund", [&] { journal.AddChange(item, T::icRefundReturn, 1, 0, Money()); }},
        {"fractional_sale", [&] { journal.AddChange(item, T::icSale, -0.35, 0, Money()); }},
        {"receipt_without_cost",
         [&] {
             exec("INSERT INTO INVCHANGE (ITEMID, STOCKLOCID, QTY, CHANGETYPEID) VALUES (?, 1, 5, 3)", {item});
         }},
        {"cost_set_later",
         [&] { exec("UPDATE INVCHANGE SET COST = 1.75 WHERE ITEMID = ? AND COST IS NULL", {item}); }},
        {"transfer",
         [&] {
             RunWork(co, [&] {
                 journal.AddChange(item, T::icTransferOut, -4, 0, Money());
                 const TStockLocSwitch bar(2);
                 journal.AddChange(item, T::icTransferIn, 4, 0, M("2.10"));
             });
         }},
        {"count_loss_elsewhere", [&] { journal.AddChange(other, T::icCountLoss, -2, 0, M("1.00")); }},
        {"layer_consumed_only", [&] { exec("UPDATE INVCHANGE SET AVQTY = 0 WHERE ITEMID = ?", {item}); }},
        {"row_moved_to_another_location",
         [&] { exec("UPDATE INVCHANGE SET STOCKLOCID = 2 WHERE INVCHANGEID = ?", {LastChange()}); }},
        {"row_given_to_another_item",
         [&] {
             exec("UPDATE INVCHANGE SET ITEMID = ?, QTY = 6 WHERE INVCHANGEID = ?", {item, LastChange()});
         }},
        {"cost_cleared",
         [&] { exec("UPDATE INVCHANGE SET COST = NULL WHERE INVCHANGEID = ?", {LastChange()}); }},
        {"rolled_back",
         [&] {
             Transaction work(co);
             journal.AddChange(item, T::icSale, -1, 0, Money());
             work.Rollback();
         }},
        {"row_deleted", [&] { exec("DELETE FROM INVCHANGE WHERE INVCHANGEID = ?", {LastChange() - 1}); }},
        {"item_journal_deleted", [&] { exec("DELETE FROM INVCHANGE WHERE ITEMID = ?", {item}); }},
    };
    for (const auto &c : cases) {
        c.write();
        QSqlQuery q = co.Run(
            QStringLiteral("SELECT COALESCE(j.ITEMID, k.ITEMID), COALESCE(j.STOCKLOCID, k.STOCKLOCID), "
                           "COALESCE(j.QTY, 0), COALESCE(k.QTY, 0), COALESCE(j.VAL, 0), "
                           "COALESCE(k.STOCKVALUE, 0) FROM (SELECT ITEMID, STOCKLOCID, SUM(QTY) AS QTY, "
                           "SUM(COST * QTY) AS VAL FROM INVCHANGE WHERE COST IS NOT NULL GROUP BY 1, 2) j "
                           "FULL JOIN INVONHAND k ON k.ITEMID = j.ITEMID AND k.STOCKLOCID = j.STOCKLOCID"),
            {});
        int groups = 0;
        while (q.next()) {
            const std::string where = std::string(c.name) + " item " + q.value(0).toString().toStdString() +
                                      " at " + q.value(1).toString().toStdString();
            EXPECT_NEAR(q.value(3).toDouble(), q.value(2).toDouble(), 1e-9) << where;
            EXPECT_NEAR(q.value(5).toDouble(), q.value(4).toDouble(), 1e-9) << where;
            ++groups;
        }
        EXPECT_GE(groups, 1) << c.name;
    }
    EXPECT_EQ(journal.GetOnHandQty(item), 0.0);
    EXPECT_TRUE(journal.GetStockValue(item).isZero());
}

// A piece is available while its newest row brings it in; a batch while its quantity at all locations is
// above 0. Incoming changes are always allowed.
TEST_F(InvChangeTest, SerialNumbersAndExpiryDatesAreCheckedAcrossLocations)
{
    const int item = NewItem();
    const QString piece = QStringLiteral("SN-7");
    const QDateTime batch(QDate(2031, 5, 1), QTime(0, 0));
    journal.AddChange(item, T::icReceipt, 1, 0, M("10"), piece, batch);
    EXPECT_TRUE(journal.SerialAvailable(item, T::icSale, piece));
    CurrentStockLocID = 2;
    journal.AddChange(item, T::icSale, -1, 0, M("10"), piece, batch);
    EXPECT_FALSE(journal.SerialAvailable(item, T::icSale, piece));
    EXPECT_FALSE(journal.ExpDateAvailable(item, T::icSale, batch));
    EXPECT_TRUE(journal.SerialAvailable(item, T::icRefundReturn, piece));
    EXPECT_TRUE(journal.ExpDateAvailable(item, T::icReceipt, batch));
    EXPECT_FALSE(journal.SerialAvailable(item, T::icSale, QStringLiteral("SN-unknown")));
    EXPECT_FALSE(journal.ExpDateAvailable(item, T::icSale, batch.addDays(1)));

    journal.AddChange(item, T::icRefundReturn, 1, 0, M("10"), piece, batch);
    EXPECT_TRUE(journal.SerialAvailable(item, T::icSale, piece));
    EXPECT_TRUE(journal.ExpDateAvailable(item, T::icSale, batch));
    journal.OpenSerialHistory(item, piece);
    Dataset &rows = journal.Query();
    ASSERT_EQ(rows.RecordCount(), 3);
    EXPECT_EQ(rows.FieldByName(QStringLiteral("CHANGETYPEID")).AsInteger(), int(T::icRefundReturn));
    EXPECT_EQ(rows.FieldByName(QStringLiteral("STOCKLOCID")).AsInteger(), 2);
    journal.OpenExpDateStock(item, batch);
    EXPECT_EQ(journal.Query().FieldByName(QStringLiteral("ONHANDQTY")).Value().toDouble(), 1.0);
}

// A change stands or falls whole: a failure while it consumes layers leaves no row, no cover and every layer
// as it was; inside a caller's unit of work only the failed change is undone.
TEST_F(InvChangeTest, FailedChangeLeavesNothingBehind)
{
    Prefs->InvMethod = 1;
    co.ExecSQL(QStringLiteral("CREATE EXCEPTION E_NO_COVER 'cover refused'"));
    co.ExecSQL(QStringLiteral("CREATE TRIGGER INVCOVER_REFUSE FOR INVCOVER BEFORE INSERT AS BEGIN "
                              "IF (NEW.QTY = 3) THEN EXCEPTION E_NO_COVER; END"));
    const int item = ItemWithLayers({{2, "1.00"}, {10, "2.00"}});
    const int before = LastChange();
    const int covers = co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM INVCOVER")).toInt();

    EXPECT_THROW(journal.AddChange(item, T::icSale, -5, 0, Money()), EDatabaseError);
    EXPECT_EQ(LastChange(), before);
    EXPECT_EQ(AvQtys(item), (std::vector<double>{2, 10}));
    EXPECT_EQ(co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM INVCOVER")).toInt(), covers);

    {
        Transaction order(co);
        EXPECT_EQ(journal.AddChange(item, T::icSale, -1, 0, Money()).toText(), "1");
        EXPECT_THROW(journal.AddChange(item, T::icSale, -4, 0, Money()), EDatabaseError);
        order.Commit();
    }
    EXPECT_EQ(AvQtys(item), (std::vector<double>{1, 10}));
    EXPECT_EQ(co.SelectValue(QStringLiteral("SELECT COUNT(*) FROM INVCOVER")).toInt(), covers + 1);
    EXPECT_EQ(journal.GetOnHandQty(item), 11.0);
}

// Seven sales of 0.1 empty a layer of 0.7 exactly: the covers of the layer add up to it and the next layer
// is not touched, however the float columns store a tenth.
TEST_F(InvChangeTest, FractionalSalesEmptyALayerExactly)
{
    Prefs->InvMethod = 1;
    const int item = ItemWithLayers({{0.7, "2.00"}, {5, "3.00"}});
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(journal.AddChange(item, T::icSale, -0.1, 0, Money()).toText(), "2") << "sale " << i + 1;
        EXPECT_EQ(Covers(LastChange()).size(), 1u) << "sale " << i + 1;
    }
    EXPECT_EQ(AvQtys(item), (std::vector<double>{0, 5}));
    const double covered = co.SelectValue(QStringLiteral("SELECT SUM(v.QTY) FROM INVCOVER v JOIN INVCHANGE c ON "
                                                         "c.INVCHANGEID = v.SINVCHANGEID WHERE c.ITEMID = ? "
                                                         "AND c.AVQTY = 0"),
                                          {item})
                               .toDouble();
    EXPECT_NEAR(covered, 0.7, 1e-6);
    EXPECT_EQ(journal.AddChange(item, T::icSale, -0.1, 0, Money()).toText(), "3");
}

// A set of changes books what the same changes book one by one, under each method: the same rows in the same
// order, with the same costs, the same layers left and the same covers, and the same stock. The set holds an
// item changed again after other items, a sale that takes more layers than one block of statements writes,
// and more changes than one run takes.
TEST_F(InvChangeTest, ASetBooksWhatTheChangesBookOneByOne)
{
    // The items with their layers: 0 to 3 as named below, then forty of one layer each.
    const auto makeItems = [this] {
        std::vector<int> items{ItemWithLayers({{2, "1.00"}, {10, "2.00"}, {3, "1.50"}}),
                               ItemWithLayers({{1, "3.00"}}), ItemWithLayers({})};
        items.push_back(NewItem());
        for (int i = 0; i < 70; ++i)
            journal.AddChange(items[3], T::icReceipt, 1, 0, Money::fromRaw(10000 + 37 * i));
        for (int i = 0; i < 40; ++i)
            items.push_back(ItemWithLayers({{2, i % 2 ? "1.25" : "0.80"}}));
        return items;
    };
    const auto changesOf = [](const std::vector<int> &items) {
        QVector<TStockChange> changes{
            {items[0], T::icSale, -5, 11, Money(), QString(), QDateTime()},
            {items[1], T::icSale, -1, 12, Money(), QString(), QDateTime()},
            {items[0], T::icSale, -4, 13, Money(), QString(), QDateTime()}, // the same item again
            {items[2], T::icRefundReturn, 2, 14, Money(), QString(), QDateTime()},
            {items[0], T::icCountGain, 1, 15, Money(), QString(), QDateTime()},
            {items[1], T::icModSale, -2, 16, Money(), QString(), QDateTime()}, // more than its layers
            {items[3], T::icSale, -69.5, 17, Money(), QString(), QDateTime()}, // seventy layers
            {items[0], T::icSale, -1, 18, M("4.00"), QStringLiteral("SN-1"), QDateTime()},
        };
        for (size_t i = 4; i < items.size(); ++i)
            changes.append({items[i], T::icSale, -1.5, int(100 + i), Money(), QString(), QDateTime()});
        return changes;
    };
    // The journal of the items in the order it was written: each row by its item's place among them, and the
    // rows it covers by their places in the list.
    const auto journalOf = [this](const std::vector<int> &items) {
        QStringList ids;
        for (int item : items)
            ids << QString::number(item);
        const QString ofItems = QStringLiteral(" IN (%1)").arg(ids.join(u','));
        QStringList rows;
        QHash<int, qsizetype> place;
        QSqlQuery q =
            co.Run(QStringLiteral("SELECT INVCHANGEID, ITEMID, CHANGETYPEID, QTY, AVQTY, COST, ORDERITEMID, "
                                  "SERIALN FROM INVCHANGE WHERE ITEMID") +
                       ofItems + QStringLiteral(" ORDER BY INVCHANGEID"),
                   {});
        while (q.next()) {
            place.insert(q.value(0).toInt(), rows.size());
            rows << QStringLiteral("item %1 type %2 qty %3 left %4 cost %5 line %6 %7")
                        .arg(std::find(items.begin(), items.end(), q.value(1).toInt()) - items.begin())
                        .arg(q.value(2).toInt())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toDouble())
                        .arg(q.value(5).toString(), q.value(6).toString(), q.value(7).toString());
        }
        QSqlQuery covers =
            co.Run(QStringLiteral("SELECT v.DINVCHANGEID, v.SINVCHANGEID, v.QTY FROM INVCOVER v JOIN "
                                  "INVCHANGE c ON c.INVCHANGEID = v.DINVCHANGEID WHERE c.ITEMID") +
                       ofItems + QStringLiteral(" ORDER BY v.INVCOVERID"),
                   {});
        while (covers.next())
            rows[place.value(covers.value(0).toInt())] += QStringLiteral(" covers #%1 by %2")
                                                              .arg(place.value(covers.value(1).toInt()))
                                                              .arg(covers.value(2).toDouble());
        for (int item : items)
            rows << QStringLiteral("on hand %1 worth %2")
                        .arg(journal.GetOnHandQty(item))
                        .arg(journal.GetStockValue(item).toText());
        return rows;
    };
    for (int method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        Prefs->InvMethod = method;
        const std::vector<int> single = makeItems(), set = makeItems();
        QVector<Money> oneByOne;
        RunWork(co, [&] {
            oneByOne.clear();
            for (const TStockChange &c : changesOf(single))
                oneByOne << journal.AddChangeWithin(c.ItemId, c.ChangeType, c.Qty, c.OrderItemId, c.Cost,
                                                    c.SerialN, c.ExpDate);
        });
        const QVector<Money> bySet = RunWork(co, [&] { return journal.AddChangesWithin(changesOf(set)); });
        EXPECT_EQ(bySet, oneByOne);
        const QStringList expected = journalOf(single), written = journalOf(set);
        EXPECT_EQ(written.size(), expected.size());
        for (qsizetype i = 0; i < std::min(written.size(), expected.size()); ++i)
            EXPECT_EQ(written[i], expected[i]) << "row " << i;
    }
}

// A stock database at the current version on the test server, open to every workstation, with the journal
// under FIFO and one item; Connect opens another workstation's connection to it.
class InvChangeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ServerConfigured())
            << "the server tests run through scripts/test.sh, which starts the server";
        server = std::make_unique<TestDatabase>(Where::Server);
        AppFolder = ProgramDir() + QLatin1Char('/');
        file = server->FilePath(QStringLiteral("stock-%1.fdb").arg(QFileInfo(server->Path).baseName()));
        CopySchemaDatabase(CurrentDbVersion, file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther);
        Prefs = std::make_unique<TPrefs>();
        Prefs->InvMethod = 1;
        CurrentStockLocID = 1;
        Connect(first);
        QSqlQuery q = first.Run(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('Wine') RETURNING ITEMID"), {});
        q.next();
        item = q.value(0).toInt();
    }
    void TearDown() override
    {
        first.Disconnect();
        Prefs.reset();
        if (!file.isEmpty()) QFile::remove(file);
    }
    void Connect(Connection &c) const
    {
        server->Configure(c);
        c.Database = file;
        c.Connect();
    }

    std::unique_ptr<TestDatabase> server;
    QString file;
    Connection first;
    int item = 0;
    TInvChange journal{first};
};

// Two workstations sell the same item through the server at the same moment: the second waits for the layer
// the first has claimed and, once that sale is committed, takes the next layer instead of the same one.
TEST_F(InvChangeServer, ConcurrentSalesNeverTakeTheSameLayer)
{
    journal.AddChange(item, T::icReceipt, 2, 0, M("1.00"));
    journal.AddChange(item, T::icReceipt, 10, 0, M("2.00"));

    Money secondCost;
    std::string secondError;
    {
        Transaction sale(first);
        EXPECT_EQ(journal.AddChange(item, T::icSale, -2, 0, Money()).toText(), "1");
        std::thread second([&] {
            try {
                Connection other;
                Connect(other);
                secondCost = TInvChange(other).AddChange(item, T::icSale, -2, 0, Money());
            } catch (const std::exception &e) {
                secondError = e.what();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the second sale waits on the layer
        sale.Commit();
        second.join();
    }
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(secondCost.toText(), "2");
    QSqlQuery layers = first.Run(QStringLiteral("SELECT c.QTY - c.AVQTY, (SELECT SUM(v.QTY) FROM INVCOVER v "
                                                "WHERE v.SINVCHANGEID = c.INVCHANGEID) FROM INVCHANGE c "
                                                "WHERE c.ITEMID = ? AND c.QTY > 0 ORDER BY c.INVCHANGEID"),
                                 {item});
    for (double taken : {2.0, 2.0}) {
        ASSERT_TRUE(layers.next());
        EXPECT_EQ(layers.value(0).toDouble(), taken);
        EXPECT_EQ(layers.value(1).toDouble(), taken);
    }
    layers.finish();
}

// Four workstations sell the same FIFO item 200 times each at the same moment, two of them on their own and
// two inside units of work of their own with two sales each: every sale succeeds, each unit of the layers is
// taken once, and the stock on hand is what the journal adds up to.
TEST_F(InvChangeServer, FourWorkstationsSellingAtOnceAllSucceed)
{
    constexpr int Layers = 90, LayerQty = 10, Sales = 200, Stations = 4;
    for (int i = 0; i < Layers; ++i)
        journal.AddChange(item, T::icReceipt, LayerQty, 0, Money::fromText(QString::number(1 + i)));

    std::vector<std::string> errors(Stations);
    std::vector<std::thread> stations;
    for (int s = 0; s < Stations; ++s) {
        stations.emplace_back([&, s] {
            try {
                Connection co;
                Connect(co);
                TInvChange own(co);
                for (int i = 0; i < Sales; i += 2) {
                    if (s % 2 == 0) {
                        own.AddChange(item, T::icSale, -1, 0, Money());
                        own.AddChange(item, T::icSale, -1, 0, Money());
                    } else {
                        RunWork(co, [&] {
                            own.AddChange(item, T::icSale, -1, 0, Money());
                            own.AddChange(item, T::icSale, -1, 0, Money());
                        });
                    }
                }
            } catch (const std::exception &e) {
                errors[s] = e.what();
            }
        });
    }
    for (std::thread &t : stations)
        t.join();
    for (int s = 0; s < Stations; ++s)
        EXPECT_EQ(errors[s], "") << "workstation " << s;

    const int sold = Stations * Sales;
    EXPECT_EQ(first.SelectValue(QStringLiteral("SELECT COUNT(*) FROM INVCHANGE WHERE ITEMID = ? AND QTY < 0"),
                                {item})
                  .toInt(),
              sold);
    // Each layer: what it lost is what its covers say, never below nothing; the oldest layers went first.
    QSqlQuery layers = first.Run(QStringLiteral("SELECT c.QTY - c.AVQTY, c.AVQTY, (SELECT COALESCE(SUM(v.QTY), 0) "
                                                "FROM INVCOVER v WHERE v.SINVCHANGEID = c.INVCHANGEID) "
                                                "FROM INVCHANGE c WHERE c.ITEMID = ? AND c.QTY > 0 "
                                                "ORDER BY c.INVCHANGEID"),
                                 {item});
    double taken = 0;
    int layer = 0;
    while (layers.next()) {
        EXPECT_EQ(layers.value(0).toDouble(), layers.value(2).toDouble()) << "layer " << layer;
        EXPECT_GE(layers.value(1).toDouble(), 0) << "layer " << layer;
        const double expected = std::clamp(double(sold - layer * LayerQty), 0.0, double(LayerQty));
        EXPECT_EQ(layers.value(0).toDouble(), expected) << "layer " << layer;
        taken += layers.value(0).toDouble();
        ++layer;
    }
    layers.finish();
    EXPECT_EQ(taken, sold);
    const double journalSum =
        first.SelectValue(QStringLiteral("SELECT SUM(QTY) FROM INVCHANGE WHERE ITEMID = ?"), {item}).toDouble();
    EXPECT_EQ(journal.GetOnHandQty(item), journalSum);
    EXPECT_EQ(journalSum, Layers * LayerQty - sold);
}
