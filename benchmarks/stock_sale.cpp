// One FIFO sale of one unit through the stock journal, from an item with 10,000 open cost layers, against the
// bare SQL of the same sale (insert the row, read the first layer, update it, insert the cover row, write the
// cost, in one transaction). Measured first with a journal that holds only that item and then with 1,000,000
// rows of other items besides. Prints the ratio of journal to bare SQL at each size and how much a sale slows
// down when the journal grows.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/DbUpgrader.h"
#include "data/NewDatabase.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "foundation/system/AppFolder.h"
#include "logic/InvChange.h"
#include <QDir>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int Layers = 10000;
constexpr int OtherRows = 1000000;
Connection *co = nullptr;
int item = 0;

void JournalSale(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StockJournal->AddChange(item, TInvChangeType::icSale, -1, 0, Money()));
}

void BareSale(benchmark::State &state)
{
    for (auto _ : state) {
        Transaction work(*co);
        QSqlQuery inserted =
            co->Run(QStringLiteral(
                        "INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID, "
                        "SDATE, SERIALN, EXPDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING INVCHANGEID"),
                    {1, item, -1.0, -1.0, 8, 0, QDateTime::currentDateTime(),
                     QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QDateTime>())});
        inserted.next();
        const int change = inserted.value(0).toInt();
        QSqlQuery layers =
            co->Run(QStringLiteral("SELECT INVCHANGEID, AVQTY, COST FROM INVCHANGE WHERE ITEMID = ? "
                                   "AND STOCKLOCID + 0 = ? AND QTY > 0 AND AVQTY > 0 AND COST IS "
                                   "NOT NULL ORDER BY INVCHANGEID + 0 ASC"),
                    {item, 1});
        layers.next();
        const int layer = layers.value(0).toInt();
        const double available = layers.value(1).toDouble();
        const double cost = layers.value(2).toDouble();
        co->Run(QStringLiteral("UPDATE INVCHANGE SET AVQTY = ? WHERE INVCHANGEID = ?"),
                {available - 1, layer});
        co->Run(QStringLiteral("INSERT INTO INVCOVER (QTY, SINVCHANGEID, DINVCHANGEID) VALUES (?, ?, ?)"),
                {1.0, layer, change});
        co->Run(QStringLiteral("UPDATE INVCHANGE SET COST = ? WHERE INVCHANGEID = ?"), {cost, change});
        work.Commit();
    }
}

void runAt(const char *size, RatioReporter &reporter)
{
    // Warm-up: the engine's cache holds the item's pages and the versions left by the fill are cleaned up.
    for (int i = 0; i < 100; ++i)
        StockJournal->AddChange(item, TInvChangeType::icSale, -1, 0, Money());
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark((std::string("JournalSale/") + size).c_str(), JournalSale)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(100);
    benchmark::RegisterBenchmark((std::string("BareSale/") + size).c_str(), BareSale)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(100);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("stock.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    Prefs = std::make_unique<TPrefs>();
    Prefs->InvMethod = 1;
    CurrentStockLocID = 1;
    RegisterStockJournal(connection);
    QSqlQuery q = co->Run(QStringLiteral("INSERT INTO ITEM (NAME) VALUES ('Bench') RETURNING ITEMID"), {});
    q.next();
    item = q.value(0).toInt();
    q.finish();
    InsertJournalRows(*co, Layers, QString::number(item), 1000);

    RatioReporter reporter;
    runAt("small", reporter);
    InsertJournalRows(*co, OtherRows, QString::number(item + 1) + QStringLiteral(" + MOD(:i, 5000)"), 10);
    runAt("large", reporter);

    reporter.PrintRatio("JournalSale/small", "BareSale/small");
    reporter.PrintRatio("JournalSale/large", "BareSale/large");
    reporter.PrintRatio("JournalSale/large", "JournalSale/small");
    FreeStockJournal();
    Prefs.reset();
    return 0;
}
