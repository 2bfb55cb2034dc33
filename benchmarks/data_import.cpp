// Importing item records (code, name, price, category, quantity, cost, a sales location) into a catalogue of
// 300,000 items with duplicates forbidden, against the bare statements of the same work in one transaction:
// the catalogue's names, codes and bar codes read once, then per record the item inserted, its opening stock
// written to the journal and its sales location linked. Measured for 10,000 and 100,000 records; prints the
// ratio at each size and how the time of the file grows with it (10 times the records: 10.00 when the time
// per record stays the same).
#include "benchmarks/BenchData.h"
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Transaction.h"
#include "logic/DataImport.h"
#include "logic/WorkStation.h"
#include <QDateTime>

namespace {

constexpr int CatalogueItems = 300000;
Connection *co = nullptr;
int batch = 0; // every run imports names and codes no item has yet

QList<TImportRecord> records(int Count)
{
    ++batch;
    QList<TImportRecord> list;
    list.reserve(Count);
    for (int i = 0; i < Count; ++i)
        list.append(
            {{QStringLiteral("B%1-%2").arg(batch).arg(i), QStringLiteral("Bench %1-%2").arg(batch).arg(i),
              QStringLiteral("2.50"), QStringLiteral("Drinks"), QStringLiteral("5"), QStringLiteral("1.25"),
              QStringLiteral("Bar")},
             i + 1,
             7});
    return list;
}

void OurImport(benchmark::State &state, int Count)
{
    const QList<TImportColumn> columns{{QStringLiteral("code"), QStringLiteral("string"), 25, false, QString()},
                                       {QStringLiteral("name"), QStringLiteral("string"), 50, false, QString()},
                                       {QStringLiteral("price"), QStringLiteral("float"), 0, false, QString()},
                                       {QStringLiteral("itemcatname"), QString(), 0, false, QString()},
                                       {QStringLiteral("onhqty"), QString(), 0, false, QString()},
                                       {QStringLiteral("cost"), QString(), 0, false, QString()},
                                       {QStringLiteral("salesloc"), QString(), 0, false, QString()}};
    TImportOptions options;
    options.ForbidDupItems = true;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<TImportRecord> list = records(Count);
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            ImportIntoTable(*co, QStringLiteral("Item"), columns, list, options).Records);
    }
}

void BareImport(benchmark::State &state, int Count)
{
    const int category =
        co->SelectValue(QStringLiteral("select itemcatid from ItemCat where name = 'Drinks'")).toInt();
    const int location =
        co->SelectValue(QStringLiteral("select saleslocid from SalesLoc where name = 'Bar'")).toInt();
    for (auto _ : state) {
        state.PauseTiming();
        const QList<TImportRecord> list = records(Count);
        state.ResumeTiming();
        Transaction work(*co);
        ReadBare(*co, QStringLiteral("select itemid, name, code, barcode from Item"), {});
        QSqlQuery item = co->Prepare(QStringLiteral(
            "insert into Item (code, name, price, itemcatid) values (?, ?, ?, ?) returning itemid"));
        QSqlQuery stock = co->Prepare(QStringLiteral(
            "insert into InvChange (stocklocid, itemid, qty, avqty, cost, changetypeid, sdate) "
            "values (?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery link =
            co->Prepare(QStringLiteral("insert into itemsalesloc (itemid, saleslocid) values (?, ?)"));
        for (const TImportRecord &r : list) {
            co->Exec(item, {r.Fields[0], r.Fields[1], r.Fields[2].toDouble(), category});
            item.next();
            const int id = item.value(0).toInt();
            item.finish();
            co->Exec(stock, {1, id, 5.0, 5.0, 1.25, 14, QDateTime::currentDateTime()});
            co->Exec(link, {id, location});
        }
        work.Commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("import.fdb"));
    co = &bench.connection;
    CurrentStockLocID = 1;
    InsertItems(*co, CatalogueItems);
    co->Run(QStringLiteral("insert into ItemCat (name) values ('Drinks')"), {});
    co->Run(QStringLiteral("insert into SalesLoc (name) values ('Bar')"), {});

    for (const int size : {10000, 100000}) {
        const std::string n = std::to_string(size);
        benchmark::RegisterBenchmark(("Import/" + n).c_str(),
                                     [size](benchmark::State &s) { OurImport(s, size); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BareImport/" + n).c_str(),
                                     [size](benchmark::State &s) { BareImport(s, size); })
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Import/10000", "BareImport/10000");
    reporter.PrintRatio("Import/100000", "BareImport/100000");
    // How the time of the file grows with ten times the records.
    reporter.PrintRatio("Import/100000", "Import/10000");
    return 0;
}
