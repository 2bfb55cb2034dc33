// Opening 100,000 rows through a Dataset with its item model, against reading the same rows with a bare
// QSqlQuery (forward only). Prints the ratio of the two times; the dataset layer aims at 1.3 or less.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Times two functions that send the same select through the shared connection co. main creates a
// Firebird database in a temporary directory, fills its table and points co at the connection
// before any benchmark starts. RatioReporter keeps the time of each benchmark under its name,
// which is where main finds the two figures to divide.
const QString Select = QStringLiteral("select id, name, price, qty, flag, created from Bench");
Connection *co = nullptr;

void BareQuery(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q = co->Run(Select, {});
        int rows = 0;
        while (q.next()) {
            // Six is the number of columns in Select. Each value is fetched and passed to
            // DoNotOptimize, so the compiler can't drop the reads.
            for (int i = 0; i < 6; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}

void DatasetWithModel(benchmark::State &state)
{
    for (auto _ : state) {
        // Dataset and model are built and destroyed inside the timed loop, and the model is
        // attached before the dataset opens.
        Dataset ds(*co);
        DatasetModel model(&ds);
        ds.SetSQL(Select);
        ds.Open();
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    Connection::CreateDatabase(path, QString(), 0, QStringLiteral("SYSDBA"), QString());
    Connection connection;
    connection.Database = path;
    connection.User = QStringLiteral("SYSDBA");
    connection.Connect();
    connection.ExecSQL(
        QStringLiteral("create table Bench (id integer not null primary key, name varchar(60), "
                       "price decimal(18,4), qty double precision, flag char(1), created timestamp)"));
    // Row 3, for example, gets the name 'Item number 3', price 0.0411 and flag '0', because 3 is
    // odd.
    connection.ExecSQL(
        QStringLiteral("execute block as declare i integer = 0; begin "
                       "while (i < 100000) do begin "
                       "insert into Bench values (:i, 'Item number ' || :i, :i * 0.0137, :i / 7.0, "
                       "iif(mod(:i, 2) = 0, '1', '0'), current_timestamp); i = i + 1; end end"));
    co = &connection;

    benchmark::RegisterBenchmark("BareQuery", BareQuery)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DatasetWithModel", DatasetWithModel)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line can leave either benchmark out, so the ratio needs both times.
    if (reporter.times.count("BareQuery") && reporter.times.count("DatasetWithModel"))
        std::printf("ratio Dataset+model / bare QSqlQuery: %.2f\n",
                    reporter.times["DatasetWithModel"] / reporter.times["BareQuery"]);
    benchmark::Shutdown();
    return 0;
}
