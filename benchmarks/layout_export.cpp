// A rendered report of 200 pages (45 bands a page: a date, a name and two amounts) written to each export
// format, against the PDF export of the same pages. Prints the ratio of each format's time to the PDF's.
#include "benchmarks/RatioReporter.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutRender.h"
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Measures the writing of files alone, with no database and no layout engine run. BenchReport
// composes the pages in memory once, main keeps them in report, and Export writes that same object
// again and again in the format it is given. The file suffix of a format is also its benchmark's
// name, and main looks the times up by it.
constexpr int PageCount = 200;
constexpr int BandsPerPage = 45;

TRenderedLayout report;
QString folder;

TRenderedLayout BenchReport()
{
    // An A4 page of 210 by 297 millimetres; the empty last member is the object list filled below.
    TRenderedLayout r{QStringLiteral("frxSales"), QStringLiteral("Sales"), QStringLiteral("A4"), false, 210, 297,
                      PageCount, {}};
    int band = 0;
    for (int page = 1; page <= PageCount; ++page)
        for (int line = 0; line < BandsPerPage; ++line) {
            // Counts on across pages, so each band has its own number: page 2 starts at 46.
            ++band;
            // Band 1 gives 2024-03-02, "0.37" and "1.19". The remainder by 28 keeps the day
            // between 01 and 28, and the accented letter puts a character outside ASCII on each
            // line.
            const QString texts[] = {QStringLiteral("2024-03-%1").arg(band % 28 + 1, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("Guest %1 \u00e9").arg(band),
                                     QString::number(band * 0.37, 'f', 2),
                                     QString::number(band * 1.19, 'f', 2)};
            // No column runs into the next: the first ends at 38 and the second starts at 40, and
            // the last ends at 198 of 210.
            const double lefts[] = {10, 40, 120, 160}, widths[] = {28, 78, 38, 38};
            for (int column = 0; column < 4; ++column) {
                TDrawnObject o;
                o.Page = page;
                o.BandInstance = band;
                o.Band = QStringLiteral("MasterData1");
                TLayoutObject object;
                object.Name = QStringLiteral("mmo%1").arg(column);
                if (column >= 2) {
                    object.Format = QStringLiteral("%10.2f");
                    object.Align = Qt::AlignRight | Qt::AlignVCenter;
                }
                o.Object = QSharedPointer<const TLayoutObject>::create(object);
                // The 45th line starts at 15 + 44 * 6 = 279 and ends at 285, inside the page
                // height of 297.
                o.Box = QRectF(lefts[column], 15 + line * 6, widths[column], 6);
                o.Text = texts[column];
                r.Objects.append(o);
            }
        }
    return r;
}

void Export(benchmark::State &state, TLayoutExport Format)
{
    const QString path = folder + QStringLiteral("/bench.") + LayoutExportSuffix(Format);
    for (auto _ : state)
        ExportLayout(report, Format, path);
    state.counters["pages"] = PageCount;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is created, since Qt picks its platform plugin
    // there. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    folder = dir.path();
    report = BenchReport();
    // The pictures write one file per page and are measured like the others.
    const TLayoutExport formats[] = {TLayoutExport::Pdf,  TLayoutExport::Xlsx, TLayoutExport::Html,
                                     TLayoutExport::Csv,  TLayoutExport::Text, TLayoutExport::Rtf,
                                     TLayoutExport::Odt,  TLayoutExport::Xml,  TLayoutExport::Png,
                                     TLayoutExport::Jpeg, TLayoutExport::Tiff};
    for (TLayoutExport format : formats)
        benchmark::RegisterBenchmark(LayoutExportSuffix(format).toStdString().c_str(), Export, format)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (TLayoutExport format : formats) {
        const std::string name = LayoutExportSuffix(format).toStdString();
        // Formats left out by a command-line filter have no time, and without the PDF's time there
        // is nothing to divide by.
        if (format != TLayoutExport::Pdf && reporter.times.count(name) && reporter.times.count("pdf"))
            std::printf("ratio %s / PDF export, %d pages: %.2f\n", name.c_str(), PageCount,
                        reporter.times[name] / reporter.times["pdf"]);
    }
    benchmark::Shutdown();
    return 0;
}
