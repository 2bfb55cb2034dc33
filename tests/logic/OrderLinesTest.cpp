#include "logic/OrderLines.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "logic/OrderModel.h"
#include "logic/OrderStock.h"
#include "logic/OrderTotals.h"
#include "tests/logic/OrderFixture.h"
#include <QSet>

namespace {

using OrderLinesTest = OrderFixture;

int Add(int OrderId, int ItemId, double Qty, bool NewLinesOnly = true)
{
    return AddItemToOrder(OrderId, ItemId, NewLinesOnly, Qty, QString(), QDateTime(), Money());
}

} // namespace

// Adding an item twice merges into its line unless something about the item makes each sale a line of its
// own.
TEST_P(OrderLinesTest, MergeAndItsExclusions)
{
    int modCat = 0;
    Modifier(0, 0, &modCat);
    const struct
    {
        const char *name;
        Columns columns;
        bool group;
        int lines;
    } cases[] = {
        {"plain", {}, true, 1},
        {"grouping off", {}, false, 2},
        {"modifier category", {{"modcatid", modCat}}, true, 2},
        {"chooses hostess", {{"choosehostess", "1"}}, true, 2},
        {"asks for price", {{"askforprice", "1"}}, true, 2},
        {"price schedule", {{"usepricesched", "1"}}, true, 2},
        {"serialized", {{"serialized", "1"}}, true, 2},
        {"expiry date", {{"hasexpdate", "1"}}, true, 2},
        {"gift card", {{"itemtype", 1}}, true, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Prefs->GroupSameItems = c.group;
        const int order = NewOrder();
        const int item = Item(c.name, "3", c.columns);
        const int first = Add(order, item, 1);
        Exec(QStringLiteral("update MenuItem set price = 1 where menuitemid = ?"),
             {first}); // changed by hand
        const int second = Add(order, item, 2);
        EXPECT_EQ(Lines(order).size(), c.lines);
        EXPECT_EQ(second == first, c.lines == 1);
        if (c.lines == 1) {
            EXPECT_EQ(Lines(order), QStringList{QStringLiteral("%1 x 3 @ 1 s0").arg(item)});
        }
    }
}

// A line already sent is not enlarged from the order screen, but a moved part merges into it.
TEST_P(OrderLinesTest, SentLineGetsANewLine)
{
    const int item = Item("Tea", "2");
    const int sent = Line(screen.OrderId, item, 1, "2", 1);
    EXPECT_NE(Add(screen.OrderId, item, 1), sent);
    EXPECT_EQ(Lines(screen.OrderId).size(), 2);
    EXPECT_EQ(Add(screen.OrderId, item, 1, false), sent);
}

// The price of a new line: the item's, its schedule's, the price level's markdown at four decimals, or the
// given.
TEST_P(OrderLinesTest, NewLinePrice)
{
    Prefs->UsePriceLevels = true;
    const int level = Value(QStringLiteral("insert into PriceLevel (name, markdown) values ('Staff', 15) "
                                           "returning pricelevelid"))
                          .toInt();
    const int thin = Value(QStringLiteral("insert into PriceLevel (name, markdown) values ('Odd', 33.3333) "
                                          "returning pricelevelid"))
                         .toInt();
    const struct
    {
        const char *name;
        QVariant level;
        const char *given;
        const char *price;
    } cases[] = {
        {"no level", QVariant(), "0", "10"},
        {"markdown 15", level, "0", "8.5"},
        {"markdown kept at four decimals", thin, "0", "6.6667"},
        {"missing level leaves the price", 999, "0", "10"},
        {"given price used as it is", level, "4.2", "4.2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int order = NewOrder();
        Exec(QStringLiteral("update SOrder set pricelevelid = ? where orderid = ?"), {c.level, order});
        const int line =
            AddItemToOrder(order, Item(c.name, "10"), true, 1, QString(), QDateTime(), M(c.given));
        EXPECT_EQ(MoneyOf(QStringLiteral("select price from MenuItem where menuitemid = ?"), line),
                  M(c.price));
    }
}

// Schedules by weekday (1 = Sunday), date range (a half-open range never matches) and time; the lowest key
// wins.
TEST_P(OrderLinesTest, ScheduledPrice)
{
    const int item = Item("Beer", "4");
    const QDateTime sunday(QDate(2026, 12, 13), QTime(18, 30));
    const QDateTime monday = sunday.addDays(1);
    const auto schedule = [&](const char *price, const char *day, const QVariant &from, const QVariant &to,
                              const QVariant &fromTime = {}, const QVariant &toTime = {}) {
        Exec(QStringLiteral(
                 "insert into PriceSchedule (itemid, price, %1, fromdate, todate, fromtime, totime) "
                 "values (?, ?, '1', ?, ?, ?, ?)")
                 .arg(QLatin1String(day)),
             {item, QVariant::fromValue(M(price)), from, to, fromTime, toTime});
    };
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    schedule("1", "dsunday", QDateTime(QDate(2026, 12, 1), {}), QVariant()); // half-open: never
    schedule("2", "dsunday", QVariant(), QVariant(), zero.addSecs(19 * 3600), zero.addSecs(20 * 3600));
    schedule("3", "dsunday", QDateTime(QDate(2026, 12, 13), {}), QDateTime(QDate(2026, 12, 13), {}));
    schedule("3.5", "dsunday", QVariant(), QVariant());
    schedule("5", "dmonday", QVariant(), QVariant(), zero.addSecs(18 * 3600), zero.addSecs(19 * 3600));
    EXPECT_EQ(ScheduledPrice(item, false, M("4"), sunday), M("3"));
    EXPECT_EQ(ScheduledPrice(item, false, M("4"), sunday.addSecs(3600)), M("2"));
    EXPECT_EQ(ScheduledPrice(item, false, M("4"), monday), M("5"));
    EXPECT_EQ(ScheduledPrice(item, false, M("4"), monday.addSecs(3 * 3600)), M("4"));
}

// Removing part of a line lowers it; removing all of it deletes it and frees the gift card it sold.
TEST_P(OrderLinesTest, RemoveOrderLine)
{
    const int card = Item("Gift card", "50", {{"itemtype", 1}});
    const int line = Line(screen.OrderId, card, 1.5, "50");
    const int cardRow = Value(QStringLiteral("insert into GiftCard (code, sdate, soitemid) values ('G1', "
                                             "current_timestamp, ?) returning giftcardid"),
                              {line})
                            .toInt();
    RemoveOrderLine(screen.OrderId, line, false, 0.5);
    EXPECT_EQ(Lines(screen.OrderId), QStringList{QStringLiteral("%1 x 1 @ 50 s0").arg(card)});
    RemoveOrderLine(screen.OrderId, line, false, 1.5);
    EXPECT_TRUE(Lines(screen.OrderId).isEmpty());
    EXPECT_TRUE(
        Value(QStringLiteral("select soitemid from GiftCard where giftcardid = ?"), {cardRow}).isNull());
    EXPECT_TRUE(Value(QStringLiteral("select sdate from GiftCard where giftcardid = ?"), {cardRow}).isNull());
}

// A sent line stays unless forced or allowed; nothing changes while the screen's add command is disabled.
TEST_P(OrderLinesTest, RemoveOrderLineGuards)
{
    const int item = Item("Tea", "2");
    const int sent = Line(screen.OrderId, item, 1, "2", 1);
    Prefs->CanRemoveNotifiedItems = false;
    RemoveOrderLine(screen.OrderId, sent, false, 1);
    EXPECT_EQ(Lines(screen.OrderId).size(), 1);
    screen.AddAction.setEnabled(false);
    RemoveOrderLine(screen.OrderId, sent, true, 1);
    EXPECT_EQ(Lines(screen.OrderId).size(), 1);
    screen.AddAction.setEnabled(true);
    RemoveOrderLine(NewOrder(), sent, true, 1); // not a line of that order
    EXPECT_EQ(Lines(screen.OrderId).size(), 1);
    RemoveOrderLine(screen.OrderId, sent, true, 1);
    EXPECT_TRUE(Lines(screen.OrderId).isEmpty());
}

// A whole line moves with its price, status and modifiers; a part keeps the line's price and status and takes
// its whole share of each modifier.
TEST_P(OrderLinesTest, MoveOrderLine)
{
    int modCat = 0;
    const int modifier = Modifier(0, 0, &modCat);
    const int item = Item("Pasta", "8", {{"modcatid", modCat}});
    const int target = NewOrder();

    const int whole = Line(screen.OrderId, item, 2, "6.5", 2);
    AddMenuMod(whole, modifier, 1, M("0.5"));
    MoveOrderLine(screen.OrderId, whole, target, 2);
    EXPECT_EQ(Lines(target), QStringList{QStringLiteral("%1 x 2 @ 6.5 s2").arg(item)});
    EXPECT_EQ(Value(QStringLiteral("select count(*) from MenuMod where menuitemid = ?"), {whole}).toInt(), 1);

    const int part = Line(screen.OrderId, item, 4, "6.5", 1);
    AddMenuMod(part, modifier, 2, M("0.5"));
    MoveOrderLine(screen.OrderId, part, target, 2);
    EXPECT_EQ(Lines(screen.OrderId), QStringList{QStringLiteral("%1 x 2 @ 6.5 s1").arg(item)});
    EXPECT_EQ(Lines(target), (QStringList{QStringLiteral("%1 x 2 @ 6.5 s2").arg(item),
                                          QStringLiteral("%1 x 2 @ 6.5 s1").arg(item)}));
    const QString modQty =
        QStringLiteral("select sum(mm.qty) from MenuMod mm join MenuItem m on m.menuitemid = "
                       "mm.menuitemid where m.orderid = ?");
    EXPECT_EQ(Value(modQty, {target}).toInt(), 2) << "the whole line's one and half of the part's two";
    EXPECT_EQ(Value(modQty, {screen.OrderId}).toInt(), 1);
}

// The split road: units of a line go to another order one by one and come back one by one. Whatever the line
// carries (a price changed by hand, the order's staff price level, an asked price, a free or a refund line, a
// modifier priced once for the line or one for each unit), the two orders together always pay what the
// table paid before, and the line's order pays it again at the end.
TEST_P(OrderLinesTest, SplitRoadKeepsTheTotal)
{
    Prefs->GroupSameItems = true;
    Prefs->UsePriceLevels = true;
    int modCat = 0;
    const int cheese = Modifier(0, 0, &modCat);
    const Columns burger{{"modcatid", modCat}};
    const int staff =
        Value(QStringLiteral(
                  "insert into PriceLevel (name, markdown) values ('Staff', 50) returning pricelevelid"))
            .toInt();
    const struct
    {
        const char *Name;
        Columns Item;
        const char *ItemPrice;
        double Qty;
        const char *LinePrice;
        int Status;
        int CheeseQty; // Extra cheese at 1.50 on the line
        bool StaffOrder;
        const char *Total;
    } cases[] = {
        {"two colas re-priced by hand", {}, "2.50", 2, "3.00", 0, 0, false, "6"},
        {"three sent colas re-priced by hand", {}, "2.50", 3, "3.00", 1, 0, false, "9"},
        {"a staff price of the order's level", {}, "10", 3, "5", 0, 0, true, "15"},
        {"an asked price", {{"askforprice", "1"}}, "0", 3, "7.77", 0, 0, false, "23.31"},
        {"a line given free", {}, "5", 2, "0", 0, 0, false, "0"},
        {"a refund line", {}, "4", 2, "-4", 4, 0, false, "-8"},
        {"one cheese priced once for two burgers", burger, "10", 2, "10", 1, 1, false, "21.5"},
        {"a cheese on each of three burgers", burger, "10", 3, "10", 1, 3, false, "34.5"},
        {"two cheeses on three burgers", burger, "10", 3, "10", 1, 2, false, "33"},
    };
    const auto total = [this](int OrderId) {
        TOrderTotals totals;
        TOrderModel model;
        CalcOrderTotals(ReadOrderTotalsInput(dm->co, OrderId), totals, model);
        return totals.OrderTotal;
    };
    // One unit of the order's first line (the line itself when it holds no more) to the other order.
    const auto moveOne = [this](int From, int To) {
        QSqlQuery line = dm->co.Run(
            QStringLiteral(
                "select first 1 menuitemid, qty from MenuItem where orderid = ? order by menuitemid"),
            {From});
        if (!line.next()) return false;
        MoveOrderLine(From, line.value(0).toInt(), To, qMin(1.0, line.value(1).toDouble()));
        return true;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const int table = NewOrder(), other = NewOrder();
        if (c.StaffOrder)
            Exec(QStringLiteral("update SOrder set pricelevelid = ? where orderid = ?"), {staff, table});
        const int line = Line(table, Item("Dish", c.ItemPrice, c.Item), c.Qty, c.LinePrice, c.Status);
        if (c.CheeseQty) AddMenuMod(line, cheese, c.CheeseQty, M("1.50"));
        ASSERT_EQ(total(table), M(c.Total));
        const QStringList before = Lines(table);
        for (int n = 0; n < 2; ++n) {
            SCOPED_TRACE(QStringLiteral("out %1").arg(n + 1).toStdString());
            ASSERT_TRUE(moveOne(table, other));
            EXPECT_EQ(total(table) + total(other), M(c.Total));
        }
        for (int n = 0; moveOne(other, table); ++n) {
            SCOPED_TRACE(QStringLiteral("back %1").arg(n + 1).toStdString());
            EXPECT_EQ(total(table) + total(other), M(c.Total));
            ASSERT_LT(n, 5);
        }
        EXPECT_EQ(total(table), M(c.Total));
        EXPECT_EQ(Value(QStringLiteral("select coalesce(sum(mm.qty), 0) from MenuMod mm join MenuItem m on "
                                       "m.menuitemid = mm.menuitemid where m.orderid = ?"),
                        {table})
                      .toInt(),
                  c.CheeseQty);
        QStringList prices;
        for (const QString &l : Lines(table))
            prices << l.section(QLatin1Char('@'), 1);
        EXPECT_EQ(QSet<QString>(prices.begin(), prices.end()).size(), 1)
            << Lines(table).join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(prices.first(), before.first().section(QLatin1Char('@'), 1))
            << "the line's price and status";
    }
}

// The quantity dialog changes the line only when a different quantity was typed; a cancel is no 1.
TEST_P(OrderLinesTest, ChangeLineQty)
{
    const int line = Line(screen.OrderId, Item("Tea", "2"), 3, "2");
    screen.TypedQuantity.reset();
    EXPECT_FALSE(ChangeLineQty(line));
    screen.TypedQuantity = 3;
    EXPECT_FALSE(ChangeLineQty(line));
    screen.TypedQuantity = 1;
    EXPECT_TRUE(ChangeLineQty(line));
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {line}).toDouble(), 1.0);
}

// The screen's removal honours its guards and then refreshes the order's lines.
TEST_P(OrderLinesTest, RemoveSelectedLine)
{
    const int line = Line(screen.OrderId, Item("Tea", "2"), 2, "2");
    RemoveSelectedLine(line, 1); // the screen is not shown
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {line}).toDouble(), 2.0);
    screen.Widget()->show();
    RemoveSelectedLine(line, 1);
    EXPECT_EQ(Value(QStringLiteral("select qty from MenuItem where menuitemid = ?"), {line}).toDouble(), 1.0);
    EXPECT_EQ(frmDM->qryOrder->RecordCount(), 1);
}

// A line read again alone holds what a full read of the order gives; a line whose item or order is gone is
// dropped as a full read drops it.
TEST_P(OrderLinesTest, LineReadAloneEqualsFullRead)
{
    Dataset &q = *frmDM->qryOrder;
    const auto rows = [&q] {
        QStringList all;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.ValueAt(r, c).toString();
            all << row.join('|');
        }
        return all;
    };
    for (const bool orderGone : {false, true}) {
        SCOPED_TRACE(orderGone ? "order gone" : "item gone");
        screen.OrderId = NewOrder();
        const int kept = Item("Tea", "2",
                              {{"itemcatid", Value(QStringLiteral("insert into ItemCat (name) values ('Hot') "
                                                                  "returning itemcatid"))}});
        const int gone = Item("Cake", "3");
        const int first = Line(screen.OrderId, kept, 1, "2");
        const int second = Line(screen.OrderId, gone, 1, "3");
        RefreshOrder();
        Exec(QStringLiteral("update MenuItem set qty = 4, notes = 'no sugar' where menuitemid = ?"), {first});
        RefreshOrderLine(first, 0);
        const QStringList alone = rows();
        RefreshOrder();
        EXPECT_EQ(alone, rows());
        ASSERT_EQ(q.RecordCount(), 2);

        if (orderGone)
            Exec(QStringLiteral("delete from SOrder where orderid = ?"), {screen.OrderId});
        else
            Exec(QStringLiteral("delete from Item where itemid = ?"), {gone});
        RefreshOrderLine(second, 0);
        EXPECT_EQ(q.RecordCount(), orderGone ? 0 : 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Db, OrderLinesTest, ::testing::Values(Where::Embedded), WhereName);
