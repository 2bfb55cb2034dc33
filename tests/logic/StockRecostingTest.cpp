#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/Prefs.h"
#include "foundation/system/AppFolder.h"
#include "logic/InvChange.h"
#include "tests/dbsupport/SchemaDb.h"
#include "tests/dbsupport/TestPrompt.h"
#include "tests/support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A database at version 81, before stock locations, whose items keep their stock in ONHQTY and ONHCOST. Its
// first item, Soup, holds 5 worth 10.00, of which the journal explains 2 at 1.50.
class StockRecostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppFolder = ProgramDir() + QLatin1Char('/');
        CopySchemaDatabase(81, dir.filePath(QStringLiteral("hotel.fdb")));
        OpenEmbedded(co, dir.filePath(QStringLiteral("hotel.fdb")));
        Prefs = std::make_unique<TPrefs>();
        Prefs->InvMethod = 1;
    }
    void TearDown() override
    {
        FreeStockJournal();
        Prefs.reset();
    }
    int OldItem(const char *name, const char *stockItem, double qty, double value)
    {
        QSqlQuery q = co.Run(QStringLiteral("INSERT INTO ITEM (NAME, ISSTOCKITEM, ONHQTY, ONHCOST) "
                                            "VALUES (?, ?, ?, ?) RETURNING ITEMID"),
                             {QString::fromLatin1(name), QString::fromLatin1(stockItem), qty, value});
        q.next();
        return q.value(0).toInt();
    }
    void OldChange(int item, double qty, double cost)
    {
        co.Run(QStringLiteral("INSERT INTO INVCHANGE (ITEMID, SDATE, QTY, AVQTY, COST, CHANGETYPEID) "
                              "VALUES (?, '2024-04-30 09:00', ?, ?, ?, 3)"),
               {item, qty, qty, cost});
    }

    QTemporaryDir dir;
    Connection co;
    TestPrompt prompt;
};

} // namespace

// The upgrade books what the journal does not explain, for items with journal rows and without, in and out,
// so that every stock item holds at location "Main" the quantity it held before.
TEST_F(StockRecostingTest, OldStockIsCarriedIntoTheJournal)
{
    const int flour = OldItem("Flour", "1", 4, 6); // no journal row at all
    const int salt = OldItem("Salt", "1", 1, 1);   // the journal holds more than the item
    OldChange(salt, 3, 1);
    const int sugar = OldItem("Sugar", "1", 2, 4); // fully explained
    OldChange(sugar, 2, 2);
    const int service = OldItem("Service", "0", 3, 3); // no stock item
    const int lastOld = co.SelectValue(QStringLiteral("SELECT MAX(INVCHANGEID) FROM INVCHANGE")).toInt();

    RegisterStockJournal(co);
    EXPECT_TRUE(TDbUpgrader(co).RunDbUpgrade(81, CurrentDbVersion))
        << prompt.Messages.join('\n').toStdString();
    EXPECT_EQ(VersionText(co), "116");

    QStringList booked;
    QSqlQuery q = co.Run(QStringLiteral("SELECT i.NAME, c.CHANGETYPEID, c.QTY, c.COST, c.AVQTY, c.STOCKLOCID "
                                        "FROM INVCHANGE c JOIN ITEM i ON i.ITEMID = c.ITEMID "
                                        "WHERE c.INVCHANGEID > ? ORDER BY c.INVCHANGEID"),
                         {lastOld});
    while (q.next())
        booked.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(q.value(0).toString())
                          .arg(q.value(1).toInt())
                          .arg(q.value(2).toDouble())
                          .arg(Money::fromDouble(q.value(3).toDouble()).toText())
                          .arg(q.value(4).toDouble())
                          .arg(q.value(5).toInt()));
    q.finish();
    EXPECT_EQ(booked, (QStringList{"Soup 14 3 2.3333 3 1", "Flour 14 4 1.5 4 1", "Salt 15 -2 1 -2 1"}));

    CurrentStockLocID = 1;
    const struct
    {
        int item;
        double qty;
    } onHand[] = {{1, 5}, {flour, 4}, {salt, 1}, {sugar, 2}, {service, 0}};
    for (const auto &c : onHand)
        EXPECT_EQ(StockJournal->GetOnHandQty(c.item), c.qty) << c.item;
    // Under FIFO the stock taken out consumed the item's old layer.
    EXPECT_EQ(
        co.SelectValue(QStringLiteral("SELECT AVQTY FROM INVCHANGE WHERE ITEMID = ? AND QTY > 0"), {salt})
            .toDouble(),
        1.0);
}

// Without a journal in the program the upgrade stops at version 81, its stock columns kept, when there is
// stock to carry; with none to carry it goes on.
TEST_F(StockRecostingTest, WithoutAJournalOnlyAnUpgradeWithoutOldStockGoesOn)
{
    const struct
    {
        const char *name;
        double soupQty;
        bool upgraded;
    } cases[] = {{"stock to carry", 5, false}, {"stock explained by the journal", 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        Connection db;
        CopySchemaDatabase(81, caseDir.filePath(QStringLiteral("hotel.fdb")));
        OpenEmbedded(db, caseDir.filePath(QStringLiteral("hotel.fdb")));
        db.Run(QStringLiteral("UPDATE ITEM SET ONHQTY = ? WHERE ITEMID = 1"), {c.soupQty});
        prompt.Messages.clear();
        EXPECT_EQ(TDbUpgrader(db).RunDbUpgrade(81, CurrentDbVersion), c.upgraded);
        EXPECT_EQ(TDbUpgrader(db).ReadDbVersion(), c.upgraded ? CurrentDbVersion : 81);
        EXPECT_EQ(db.Table(QStringLiteral("ITEM")).Columns.contains(QStringLiteral("ONHQTY")), !c.upgraded);
        if (c.upgraded) {
            EXPECT_TRUE(prompt.Messages.isEmpty());
        } else {
            ASSERT_EQ(prompt.Messages.size(), 1);
            EXPECT_TRUE(prompt.Messages[0].contains("no stock journal")) << prompt.Messages[0].toStdString();
        }
    }
}
