// The item catalogue page over 300,000 items (a tenth with icons): showing it, a search that matches 50 items
// and a re-sort by name, each against the same statement run bare, reading as many rows as the page read.
// Showing and re-sorting draw the page: their bare side also draws what changed on the screen (the whole
// page, the list), with Qt's own drawing of the page as it stands. Prints the ratio of each pair.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "foundation/controls/KeltroButton.h"
#include "foundation/controls/KeltroDBGrid.h"
#include "foundation/controls/RVComboBox.h"
#include "pos/catalog/Items.h"
#include <QBuffer>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

TfrmItems *page = nullptr;
int rowsRead = 20;

// The bare statement, reading the rows the page read, and the drawing of Drawn (none when null) as the
// shown page stands.
void Bare(benchmark::State &state, const QString &Sql, const QVariantList &Values, QWidget *Drawn = nullptr)
{
    if (Drawn) {
        page->show();
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        ReadBare(frmDM->co, Sql, Values, rowsRead);
        if (Drawn) Drawn->repaint();
    }
    if (Drawn) page->hide();
}

void ShowPage(benchmark::State &state)
{
    for (auto _ : state) {
        page->show();
        QCoreApplication::processEvents();
        rowsRead = frmDM->qryItems->RecordCount();
        page->hide();
    }
}

void BareShow(benchmark::State &state)
{
    Bare(state, QStringLiteral("SELECT * FROM Item ORDER BY code asc"), {}, page);
}

void Search(benchmark::State &state)
{
    page->show();
    for (auto _ : state) {
        page->cbxSearch->setEditText(QStringLiteral("Special"));
        page->FindNow();
        QCoreApplication::processEvents();
        rowsRead = frmDM->qryItems->RecordCount();
    }
    page->hide();
}

void BareSearch(benchmark::State &state)
{
    Bare(state,
         QStringLiteral(
             "SELECT * FROM Item WHERE (position(? in lower(code)) > 0 or position(? in lower(name)) > 0 "
             "or position(? in lower(altname)) > 0 or position(? in lower(note)) > 0) ORDER BY code asc"),
         {QStringLiteral("special"), QStringLiteral("special"), QStringLiteral("special"),
          QStringLiteral("special")});
}

void SortByName(benchmark::State &state)
{
    page->show();
    for (auto _ : state) {
        page->grdItems->SetSortFieldName(QStringLiteral("name"));
        page->Requery();
        QCoreApplication::processEvents();
        rowsRead = frmDM->qryItems->RecordCount();
    }
    page->grdItems->SetSortFieldName(QStringLiteral("code"));
    page->hide();
}

void BareSort(benchmark::State &state)
{
    Bare(state, QStringLiteral("SELECT * FROM Item ORDER BY name asc"), {}, page->grdItems->viewport());
}

QByteArray iconBitmap()
{
    QImage icon(65, 65, QImage::Format_RGB888);
    icon.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "BMP");
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("items.fdb"));
    Prefs = std::make_unique<TPrefs>();
    bench.dm.co.Run(QStringLiteral("delete from Item"), {});
    bench.dm.co.Run(
        QStringLiteral(
            "execute block (icon blob sub_type 0 = ?) as declare i integer = 0; begin "
            "while (i < 300000) do begin "
            "insert into Item (code, name, note, price, status, largeicon) values "
            "(lpad(:i, 7, '0'), 'Item ' || mod(:i * 7919, 300000), "
            "iif(mod(:i, 6000) = 0, 'Special offer', 'Shelf ' || mod(:i, 40)), mod(:i, 500) + 0.5, 0, "
            "iif(mod(:i, 10) = 0, :icon, null)); i = i + 1; end end"),
        {iconBitmap()});
    page = new TfrmItems;
    page->resize(1000, 700);

    RunRatioPairs({{"ShowPage", ShowPage, "BareShow", BareShow},
                   {"Search", Search, "BareSearch", BareSearch},
                   {"SortByName", SortByName, "BareSort", BareSort}});
    delete page;
    return 0;
}
