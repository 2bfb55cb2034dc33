// Closing a receiving voucher of 1,000 lines (average costing) and a return voucher of 1,000 lines (FIFO),
// each against the bare SQL the close needs (lock and close the document, read its lines, then per line the
// journal row, and for the return its first cost layer, the layer's update, the cover row and the cost), in
// one transaction. Measured with a journal that holds only the items' own layers and then with 1,000,000
// rows of other items besides: prints each ratio to the bare SQL and how much a close slows down when the
// journal grows.
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Prefs.h"
#include "data/Transaction.h"
#include "logic/InvChange.h"
#include "logic/VendorDocs.h"
#include <QDateTime>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int Lines = 1000;
constexpr int OtherRows = 1000000;
Connection *co = nullptr;
int firstItem = 0;

// An open document of the kind with one line of each item, its totals stored.
int makeDoc(TVendorDocKind Kind)
{
    const int doc = NewVOrder(*co, Kind);
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                               "INSERT INTO VOITEM (VORDERID, ITEMID, QTY, COST) VALUES (%2, %3 + :i, 1, 2); "
                               "i = i + 1; END END")
                    .arg(Lines)
                    .arg(doc)
                    .arg(firstItem));
    co->Run(QStringLiteral("update VOrder set subtotal = ?, total = ? where vorderid = ?"),
            {Lines * 2, Lines * 2 + 10, doc});
    return doc;
}

void setMethod(int Method)
{
    Prefs->InvMethod = Method;
}

template <TVendorDocKind Kind, int Method> void CloseVoucher(benchmark::State &state)
{
    setMethod(Method);
    for (auto _ : state) {
        state.PauseTiming();
        const int doc = makeDoc(Kind);
        state.ResumeTiming();
        CloseVOrder(*co, doc);
    }
}

template <TVendorDocKind Kind, int Method> void BareClose(benchmark::State &state)
{
    setMethod(Method);
    const bool fifo = Method == 1;
    for (auto _ : state) {
        state.PauseTiming();
        const int doc = makeDoc(Kind);
        state.ResumeTiming();
        Transaction work(*co);
        co->LockRow(QStringLiteral("select status from VOrder where vorderid = ? with lock"), {doc});
        co->Run(QStringLiteral("update VOrder set status = 1 where vorderid = ?"), {doc});
        QSqlQuery lines = co->Run(QStringLiteral("select voitemid, itemid, qty, cost from VOItem "
                                                 "where vorderid = ? order by voitemid"),
                                  {doc});
        struct Line
        {
            int id, item;
            double qty;
            double cost;
        };
        std::vector<Line> all;
        while (lines.next())
            all.push_back({lines.value(0).toInt(), lines.value(1).toInt(), lines.value(2).toDouble(),
                           lines.value(3).toDouble() * (Lines * 2 + 10) / (Lines * 2)});
        lines.finish();
        for (const Line &l : all) {
            const double qty = fifo ? -l.qty : l.qty;
            QSqlQuery inserted = co->Run(
                QStringLiteral(
                    "INSERT INTO INVCHANGE (STOCKLOCID, ITEMID, QTY, AVQTY, CHANGETYPEID, ORDERITEMID, "
                    "SDATE, COST) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING INVCHANGEID"),
                {1, l.item, qty, qty, fifo ? 13 : 3, l.id, QDateTime::currentDateTime(), l.cost});
            inserted.next();
            const int change = inserted.value(0).toInt();
            inserted.finish();
            if (!fifo) continue;
            QSqlQuery layers =
                co->Run(QStringLiteral("SELECT FIRST 1 INVCHANGEID, AVQTY FROM INVCHANGE WHERE ITEMID = ? "
                                       "AND STOCKLOCID + 0 = 1 AND QTY > 0 AND AVQTY > 0 "
                                       "ORDER BY INVCHANGEID + 0 ASC"),
                        {l.item});
            layers.next();
            const int layer = layers.value(0).toInt();
            const double available = layers.value(1).toDouble();
            layers.finish();
            co->Run(QStringLiteral("UPDATE INVCHANGE SET AVQTY = ? WHERE INVCHANGEID = ?"),
                    {available - 1, layer});
            co->Run(QStringLiteral("INSERT INTO INVCOVER (QTY, SINVCHANGEID, DINVCHANGEID) VALUES (?, ?, ?)"),
                    {1.0, layer, change});
        }
        work.Commit();
    }
}

void runAt(const char *size, RatioReporter &reporter)
{
    using enum TVendorDocKind;
    benchmark::ClearRegisteredBenchmarks();
    const auto add = [&](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + size).c_str(), fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    };
    add("CloseReceiving", CloseVoucher<vkReceivingVoucher, 0>);
    add("BareReceiving", BareClose<vkReceivingVoucher, 0>);
    add("CloseReturnFifo", CloseVoucher<vkReturnVoucher, 1>);
    add("BareReturnFifo", BareClose<vkReturnVoucher, 1>);
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("vorder.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    Prefs = std::make_unique<TPrefs>();
    Prefs->SpreadDiscount = true;
    CurrentStockLocID = 1;
    RegisterStockJournal(connection);
    InsertItems(*co, Lines);
    firstItem = co->SelectValue(QStringLiteral("select min(itemid) from item")).toInt();
    // Every item starts with cost layers enough for every return of the run.
    InsertJournalRows(*co, Lines, QString::number(firstItem) + QStringLiteral(" + :i"), 1000);

    RatioReporter reporter;
    runAt("small", reporter);
    InsertJournalRows(*co, OtherRows, QString::number(firstItem + Lines) + QStringLiteral(" + MOD(:i, 5000)"),
                      10);
    runAt("large", reporter);

    for (const std::string size : {"/small", "/large"}) {
        reporter.PrintRatio("CloseReceiving" + size, "BareReceiving" + size);
        reporter.PrintRatio("CloseReturnFifo" + size, "BareReturnFifo" + size);
    }
    reporter.PrintRatio("CloseReceiving/large", "CloseReceiving/small");
    reporter.PrintRatio("CloseReturnFifo/large", "CloseReturnFifo/small");
    FreeStockJournal();
    Prefs.reset();
    return 0;
}
