// A report page of 50,000 rows built through a row template (Reset and Assign per row), against appending
// the same rows to a string directly; prints the ratio of the two.
#include "benchmarks/RatioReporter.h"
#include "reports/engine/TemplateEngine.h"
#include <QString>
#include <cstdio>

namespace {

constexpr int RowCount = 50000;

// Starting at 100000 keeps every code six digits long, up to 149999 for the last row.
QString Code(int row)
{
    return QString::number(100000 + row);
}
QString Name(int row)
{
    return QStringLiteral("Item number ") + QString::number(row);
}
// Two decimals, so row 100 gives 1.37 and row 49,999 gives 684.99.
QString Amount(int row)
{
    return QString::number(row * 0.0137, 'f', 2);
}

void RowTemplate(benchmark::State &state)
{
    for (auto _ : state) {
        // Built once per page, so its construction is spread over all 50,000 rows.
        TTemplateEngine rowTemplate(QStringLiteral("<tr><td>{$code}</td><td>{$name}</td><td>{$amount}</td></tr>"));
        QString body;
        for (int row = 0; row < RowCount; ++row) {
            // One engine serves every row, so it has to return to its placeholders before the next
            // values are assigned.
            rowTemplate.Reset();
            rowTemplate.Assign(QStringLiteral("code"), Code(row));
            rowTemplate.Assign(QStringLiteral("name"), Name(row));
            rowTemplate.Assign(QStringLiteral("amount"), Amount(row));
            body += rowTemplate.WorkText;
        }
        benchmark::DoNotOptimize(body);
    }
}

// Uses the same markup and the same three value functions as the template, so formatting the
// numbers costs both sides alike and pulls the ratio towards 1.
void DirectAppend(benchmark::State &state)
{
    for (auto _ : state) {
        QString body;
        for (int row = 0; row < RowCount; ++row)
            body += QStringLiteral("<tr><td>") + Code(row) + QStringLiteral("</td><td>") + Name(row) +
                    QStringLiteral("</td><td>") + Amount(row) + QStringLiteral("</td></tr>");
        benchmark::DoNotOptimize(body);
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("RowTemplate", RowTemplate)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DirectAppend", DirectAppend)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A benchmark filter on the command line can leave out either side; without this test,
    // operator[] would add a time of 0 and the ratio would be meaningless.
    if (reporter.times.count("RowTemplate") && reporter.times.count("DirectAppend"))
        std::printf("ratio row template / direct append, %d rows: %.2f\n", RowCount,
                    reporter.times["RowTemplate"] / reporter.times["DirectAppend"]);
    benchmark::Shutdown();
    return 0;
}
