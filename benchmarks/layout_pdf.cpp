// The general sales layout over 100,000 master rows, with its sums and chart, laid out and written as a PDF,
// against reading the same rows with a bare QSqlQuery (forward only). Prints the ratio of the two times.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutRender.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int RowCount = 100000;
const QString Select =
    QStringLiteral("select \"DATE\" as \"Date\", Orders, Subtotal, Total from RepSales order by 1");
Connection *co = nullptr;
QString pdfPath;

void BareQuery(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery q = co->Run(Select, {});
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < 4; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}

void LayoutToPdf(benchmark::State &state)
{
    for (auto _ : state) {
        Dataset master(*co);
        master.SetSQL(Select);
        master.Open();
        TLayoutRenderer renderer(PrepareCatalogueLayout(0, {QStringLiteral("Sales by Day"), {}, {}, {}}));
        renderer.SetDataset(QStringLiteral("frDBDataSet"), &master);
        const TRenderedLayout report = renderer.Render();
        ExportLayout(report, TLayoutExport::Pdf, pdfPath);
        state.counters["pages"] = report.PageCount;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    pdfPath = dir.filePath(QStringLiteral("sales.pdf"));
    Connection::CreateDatabase(path, QString(), 0, QStringLiteral("SYSDBA"), QString());
    Connection connection;
    connection.Database = path;
    connection.User = QStringLiteral("SYSDBA");
    connection.Connect();
    connection.ExecSQL(
        QStringLiteral("create table RepSales (\"DATE\" date, Orders integer, Subtotal decimal(18,4), "
                       "Total decimal(18,4))"));
    connection.ExecSQL(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into RepSales values (dateadd(:i day to date '2000-01-01'), mod(:i, 50), "
                       ":i * 0.0137, :i * 0.0151); i = i + 1; end end")
            .arg(RowCount));
    co = &connection;

    benchmark::RegisterBenchmark("BareQuery", BareQuery)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutToPdf", LayoutToPdf)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.times.count("BareQuery") && reporter.times.count("LayoutToPdf"))
        std::printf("ratio layout to PDF / bare QSqlQuery, %d master rows: %.2f\n", RowCount,
                    reporter.times["LayoutToPdf"] / reporter.times["BareQuery"]);
    benchmark::Shutdown();
    return 0;
}
