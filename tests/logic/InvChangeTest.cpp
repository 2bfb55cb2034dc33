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
        {"fifo cost divides exactly", 1, {{5, "0.2001"}}, T::icSale, -10, "0", "", "0.1", {0}, {5}},
        {"average cost divides exactly",
         0,
         {{5, "0.2001"}, {5, "0"}},
         T::icSale,
         -1,
         "0",
         "",
         "0.1",
         {5, 5},
         {}},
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

namespace {

// The costing rule worked out apart from the journal, on rows as the journal should write them: FIFO takes
// the oldest open layers first, LIFO the newest, and a sale costs what it took divided by its quantity, the
// part beyond the layers costing nothing; the average method takes no layer and costs at the item's value
// divided by its quantity. A refund return costs at the first open layer (the average without one, or under
// the average method).
class CostingRule
{
public:
    struct Row
    {
        int Item;
        T Type;
        double Qty;
        Money Cost;
        double Left;
        int Line;
        std::vector<std::pair<qsizetype, double>> Covers; // the layer's place among the rows, quantity taken
    };

    explicit CostingRule(int Method) : m_method(Method) {}

    void Receipt(int Item, double Qty, Money Cost)
    {
        Rows.push_back({Item, T::icReceipt, Qty, Cost, Qty, 0, {}});
    }
    void Sale(int Item, double Qty, int Line)
    {
        Row sale{Item, T::icSale, -Qty, average(Item), -Qty, Line, {}};
        if (m_method != 0) {
            Money total;
            double rest = Qty;
            for (qsizetype layer : open(Item)) {
                const double take = std::min(rest, Rows[layer].Left);
                if (take <= 0) break;
                Rows[layer].Left -= take;
                rest -= take;
                total += Rows[layer].Cost.MulHalfEven(take);
                sale.Covers.push_back({layer, take});
            }
            sale.Cost = divided(total, Qty);
        }
        Rows.push_back(sale);
    }
    void RefundReturn(int Item, double Qty, int Line)
    {
        const std::vector<qsizetype> layers = open(Item);
        const Money cost = m_method == 0 || layers.empty() ? average(Item) : Rows[layers.front()].Cost;
        Rows.push_back({Item, T::icRefundReturn, Qty, cost, Qty, Line, {}});
    }
    double OnHand(int Item) const
    {
        double qty = 0;
        for (const Row &r : Rows)
            if (r.Item == Item) qty += r.Qty;
        return qty;
    }
    Money Value(int Item) const
    {
        Money value;
        for (const Row &r : Rows)
            if (r.Item == Item) value += r.Cost.MulHalfEven(r.Qty);
        return value;
    }

    std::vector<Row> Rows;

private:
    static Money divided(Money total, double qty) { return total.MulDiv(10000, std::llround(qty * 10000)); }
    Money average(int Item) const { return OnHand(Item) > 0 ? divided(Value(Item), OnHand(Item)) : Money(); }
    std::vector<qsizetype> open(int Item) const
    {
        std::vector<qsizetype> layers;
        for (qsizetype i = 0; i < qsizetype(Rows.size()); ++i)
            if (Rows[i].Item == Item && Rows[i].Qty > 0 && Rows[i].Left > 0) layers.push_back(i);
        if (m_method == 2) std::reverse(layers.begin(), layers.end());
        return layers;
    }

    int m_method;
};

} // namespace

// A set of changes books the rows, the layers left and the covers that the costing rule gives, under each
// method, for a sale that takes 1 to 300 layers, written through as many blocks of statements as they need:
// every cover names the sale. The set also sells another item, sells the first again after it (beyond its
// layers), returns a sale, and sells more items than one run of changes holds.
TEST_F(InvChangeTest, ASetBooksTheRowsLayersAndCoversOfTheCostingRule)
{
    const struct
    {
        int method;
        int layers;
    } cases[] = {{1, 1},   {1, 64},  {1, 65},  {1, 128}, {1, 129}, {1, 300}, {2, 1},   {2, 64},  {2, 65},
                 {2, 128}, {2, 129}, {2, 300}, {0, 1},   {0, 64},  {0, 65},  {0, 128}, {0, 129}, {0, 300}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << ", " << c.layers << " layers");
        Prefs->InvMethod = c.method;
        CostingRule rule(c.method);
        // The items: 0 with one layer more than the sale takes, 1 with two, then twenty with one.
        std::vector<int> items;
        QVector<TStockChange> receipts;
        const auto receive = [&](int Item, double Qty, Money Cost) {
            receipts.append({Item, T::icReceipt, Qty, 0, Cost, QString(), QDateTime()});
            rule.Receipt(Item, Qty, Cost);
        };
        items.push_back(NewItem());
        for (int i = 0; i <= c.layers; ++i)
            receive(items[0], 1, Money::fromRaw(10000 + 37 * i));
        items.push_back(NewItem());
        receive(items[1], 2, M("1.00"));
        receive(items[1], 10, M("2.00"));
        for (int i = 0; i < 20; ++i) {
            items.push_back(NewItem());
            receive(items.back(), 2, M(i % 2 ? "1.25" : "0.80"));
        }
        RunWork(co, [&] { journal.AddChangesWithin(receipts); });

        QVector<TStockChange> set{
            {items[0], T::icSale, -double(c.layers), 11, Money(), QString(), QDateTime()},
            {items[1], T::icSale, -5, 12, Money(), QString(), QDateTime()},
            {items[0], T::icSale, -2, 13, Money(), QString(), QDateTime()},
            {items[1], T::icRefundReturn, 1, 14, Money(), QString(), QDateTime()}};
        rule.Sale(items[0], c.layers, 11);
        rule.Sale(items[1], 5, 12);
        rule.Sale(items[0], 2, 13);
        rule.RefundReturn(items[1], 1, 14);
        for (size_t i = 2; i < items.size(); ++i) {
            set.append({items[i], T::icSale, -1.5, int(100 + i), Money(), QString(), QDateTime()});
            rule.Sale(items[i], 1.5, int(100 + i));
        }
        const QVector<Money> costs = RunWork(co, [&] { return journal.AddChangesWithin(set); });

        // Each row as "item (its place) type qty left cost line", with the rows it covers by their places.
        const auto place = [&](int Item) {
            return std::find(items.begin(), items.end(), Item) - items.begin();
        };
        const auto rowText = [&](int Item, int Type, double Qty, double Left, Money Cost, int Line) {
            return QStringLiteral("item %1 type %2 qty %3 left %4 cost %5 line %6")
                .arg(place(Item))
                .arg(Type)
                .arg(Qty)
                .arg(Left)
                .arg(Cost.toText())
                .arg(Line);
        };
        QStringList expected;
        for (const CostingRule::Row &r : rule.Rows) {
            expected << rowText(r.Item, int(r.Type), r.Qty, r.Left, r.Cost, r.Line);
            for (const auto &[layer, qty] : r.Covers)
                expected.last() += QStringLiteral(" covers #%1 by %2").arg(layer).arg(qty);
        }
        QStringList written;
        QHash<int, qsizetype> rowPlace;
        QSqlQuery q = co.Run(QStringLiteral("SELECT INVCHANGEID, ITEMID, CHANGETYPEID, QTY, AVQTY, COST, "
                                            "ORDERITEMID FROM INVCHANGE WHERE ITEMID BETWEEN ? AND ? "
                                            "ORDER BY INVCHANGEID"),
                             {items.front(), items.back()});
        while (q.next()) {
            rowPlace.insert(q.value(0).toInt(), written.size());
            written << rowText(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDouble(),
                               q.value(4).toDouble(), Money::fromDouble(q.value(5).toDouble()),
                               q.value(6).toInt());
        }
        // Covers naming no row of the items (a change of key 0) are told as such.
        QSqlQuery covers =
            co.Run(QStringLiteral("SELECT v.DINVCHANGEID, v.SINVCHANGEID, v.QTY FROM INVCOVER v "
                                  "JOIN INVCHANGE s ON s.INVCHANGEID = v.SINVCHANGEID "
                                  "WHERE s.ITEMID BETWEEN ? AND ? ORDER BY v.INVCOVERID"),
                   {items.front(), items.back()});
        while (covers.next()) {
            const QString cover = QStringLiteral(" covers #%1 by %2")
                                      .arg(rowPlace.value(covers.value(1).toInt()))
                                      .arg(covers.value(2).toDouble());
            if (rowPlace.contains(covers.value(0).toInt()))
                written[rowPlace.value(covers.value(0).toInt())] += cover;
            else
                written << QStringLiteral("change %1").arg(covers.value(0).toInt()) + cover;
        }
        for (int item : items) {
            expected << QStringLiteral("on hand %1 worth %2")
                            .arg(rule.OnHand(item))
                            .arg(rule.Value(item).toText());
            written << QStringLiteral("on hand %1 worth %2")
                           .arg(journal.GetOnHandQty(item))
                           .arg(journal.GetStockValue(item).toText());
        }
        ASSERT_EQ(written.size(), expected.size());
        for (qsizetype i = 0; i < written.size(); ++i)
            ASSERT_EQ(written[i], expected[i]) << "row " << i;
        // Each change's cost as returned is the cost written on its row.
        for (qsizetype i = 0; i < set.size(); ++i)
            EXPECT_EQ(costs[i], rule.Rows[receipts.size() + i].Cost) << "change " << i;
    }
}

// The journal's statements keep their text whatever the number of changes, items and layers: once a sale
// and a receipt were written, sets of any size are written without preparing a statement again.
TEST_F(InvChangeTest, StatementsArePreparedOnceWhateverTheSize)
{
    Prefs->InvMethod = 1;
    const auto sale = [](int Item, double Qty) {
        return TStockChange{Item, T::icSale, -Qty, 0, Money(), QString(), QDateTime()};
    };
    const int first = ItemWithLayers({{1, "1.00"}});
    journal.AddChange(first, T::icSale, -1, 0, Money());
    std::vector<int> items;
    for (int i = 0; i < 40; ++i)
        items.push_back(NewItem());
    const qint64 prepared = co.Prepares();

    QVector<TStockChange> receipts, sales;
    for (int i = 0; i < 130; ++i)
        receipts.append({items[0], T::icReceipt, 1, 0, M("2.00"), QString(), QDateTime()});
    for (int item : items) {
        receipts.append({item, T::icReceipt, 3, 0, M("1.50"), QString(), QDateTime()});
        sales << sale(item, 2);
    }
    RunWork(co, [&] { journal.AddChangesWithin(receipts); });
    RunWork(co, [&] { journal.AddChangesWithin(sales); });
    RunWork(co, [&] {
        journal.AddChangesWithin({sale(items[0], 129), sale(items[1], 1), sale(items[2], 1)});
    });
    journal.AddChange(items[3], T::icSale, -1, 0, Money());
    EXPECT_EQ(co.Prepares(), prepared);
    EXPECT_EQ(journal.GetOnHandQty(items[0]), 2.0);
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
