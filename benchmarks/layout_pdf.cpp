// The general sales layout over 100,000 master rows, with its sums and chart, laid out and written as a PDF,
// against the bare cost of the same work: reading the same rows with a bare QSqlQuery (forward only) and a
// plain QPainter drawing the same texts, framing lines and chart (a bar and a label per row) at the same
// places into a PDF. Prints the ratio of the two times.
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "reports/engine/LayoutExport.h"
#include "reports/engine/LayoutHelpers.h"
#include "reports/engine/LayoutRender.h"
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Draws one sales report in two ways and compares the times. main fills the table and renders the
// layout once, untimed, into drawn; BarePainter then reads the rows and paints the stored objects,
// while LayoutToPdf goes the whole way from a new dataset through the renderer to the export. Both
// work through the shared connection co and write to the same pdfPath.
constexpr int RowCount = 100000;
// DATE is a reserved word in Firebird, so the column name has to be quoted.
const QString Select =
    QStringLiteral("select \"DATE\" as \"Date\", Orders, Subtotal, Total from RepSales order by 1");
Connection *co = nullptr;
QString pdfPath;

TRenderedLayout drawn; // rendered once: the texts and their places the bare drawing repeats

// The chart as a plain painter draws it: a white framed box, then each row's bar and its label in the row's
// slot.
void BareChart(QPainter &Painter, const TDrawnObject &Chart, const QRectF &Box, double Dots)
{
    Painter.fillRect(Box, Qt::white);
    Painter.drawRect(Box);
    // Starting from 0 keeps negative values from setting the scale. If no bar is above 0, the
    // heights below become 0 instead of a division by zero.
    double highest = 0;
    const QList<std::pair<QString, double>> &bars = Chart.Object->Bars;
    for (const auto &[label, height] : bars)
        highest = std::max(highest, height);
    // Margins of 2 mm, with 5 mm at the bottom for the labels; Dots converts millimetres to device
    // dots.
    const QRectF plot = Box.adjusted(2 * Dots, 2 * Dots, -2 * Dots, -5 * Dots);
    // The minimum of 1 avoids dividing by zero when the chart has no bars.
    const double slot = plot.width() / std::max<qsizetype>(1, bars.size());
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPointSizeF(6);
    Painter.setFont(small);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        // With a highest value of 200, a bar of 50 takes a quarter of the plot height. Negative
        // values are drawn with no height.
        const double h = highest > 0 ? std::max(0.0, bars[i].second) / highest * plot.height() : 0;
        const double left = plot.left() + i * slot;
        // The bar fills the middle 70 percent of its slot, with 15 percent free on each side.
        Painter.fillRect(QRectF(left + slot * 0.15, plot.bottom() - h, slot * 0.7, h),
                         QColor(0x4f, 0x81, 0xbd));
        Painter.drawText(QRectF(left, plot.bottom(), slot, 5 * Dots), Qt::AlignCenter, bars[i].first);
    }
}

void BarePainter(benchmark::State &state)
{
    for (auto _ : state) {
        // The rows are read for their cost only; the texts painted below come from drawn.
        QSqlQuery q = co->Run(Select, {});
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < 4; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter and then the writer before the buffer is used. The
            // PDF is complete only once they are finished, so buffer.data() must not be read
            // earlier.
            QPdfWriter writer(&buffer);
            writer.setResolution(300);
            writer.setPageSize(QPageSize(QPageSize::A4));
            // Without margins the painter's origin is the corner of the page, which the boxes'
            // positions are measured from.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            // Dots per millimetre, about 11.81, which makes an A4 page some 2,480 dots wide. The
            // 300 has to stay equal to the writer's resolution.
            const double dots = 300 / 25.4;
            QFont font(QStringLiteral("DejaVu Sans"));
            int page = 1;
            for (const TDrawnObject &o : std::as_const(drawn.Objects)) {
                // Relies on the objects being sorted by page: each change of page number starts
                // exactly one new page.
                if (o.Page != page) {
                    writer.newPage();
                    page = o.Page;
                }
                const QRectF box(o.Box.x() * dots, o.Box.y() * dots, o.Box.width() * dots,
                                 o.Box.height() * dots);
                if (o.Object->Type == TObjectType::Chart) {
                    BareChart(painter, o, box, dots);
                    // BareChart leaves its small font in the painter. The check further down
                    // compares with the variable font, not with the painter, so it wouldn't notice
                    // the change.
                    painter.setFont(font);
                }
                if (o.Object->Frame.contains(u't')) painter.drawLine(box.topLeft(), box.topRight());
                if (o.Object->Frame.contains(u'b')) painter.drawLine(box.bottomLeft(), box.bottomRight());
                if (o.Object->Type != TObjectType::Text) continue;
                // The font is set again only when size or weight differs from the last text's,
                // which spares a call for each object.
                if (font.pointSizeF() != o.Object->FontSize || font.bold() != o.Object->Bold) {
                    font.setPointSizeF(o.Object->FontSize);
                    font.setBold(o.Object->Bold);
                    painter.setFont(font);
                }
                painter.drawText(box, int(o.Object->Align), o.Text);
            }
        }
        QFile file(pdfPath);
        file.open(QIODevice::WriteOnly);
        file.write(buffer.data());
    }
}

// Serves both the untimed rendering in main and the timed one. Master has to be open already, as
// both callers see to; the result stays usable after the dataset is gone, as drawn shows.
TRenderedLayout RenderSales(Dataset &Master)
{
    TLayoutRenderer renderer(PrepareCatalogueLayout(0, {QStringLiteral("Sales by Day"), {}, {}, {}}));
    renderer.SetDataset(QStringLiteral("frDBDataSet"), &Master);
    return renderer.Render();
}

void LayoutToPdf(benchmark::State &state)
{
    for (auto _ : state) {
        // A new dataset in each iteration makes the reading of the rows part of the measured time.
        Dataset master(*co);
        master.SetSQL(Select);
        master.Open();
        const TRenderedLayout report = RenderSales(master);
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
    // One row per day, so the dates are distinct and run from 2000 into the year 2273. Row i = 100
    // has 0 orders, a subtotal of 1.37 and a total of 1.51.
    connection.ExecSQL(
        QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                       "insert into RepSales values (dateadd(:i day to date '2000-01-01'), mod(:i, 50), "
                       ":i * 0.0137, :i * 0.0151); i = i + 1; end end")
            .arg(RowCount));
    co = &connection;
    {
        // Has to run before the benchmarks, because BarePainter paints nothing while drawn is
        // empty. The block closes this dataset before the timing begins.
        Dataset master(connection);
        master.SetSQL(Select);
        master.Open();
        drawn = RenderSales(master);
    }

    benchmark::RegisterBenchmark("BarePainter", BarePainter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LayoutToPdf", LayoutToPdf)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RunWithRatios({{"LayoutToPdf", "BarePainter"}});
    benchmark::Shutdown();
    return 0;
}
