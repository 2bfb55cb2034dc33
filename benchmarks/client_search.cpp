// The clients page over 100,000 clients: a search for a name part that 100 of them contain, against the same
// statement run bare with the same two values, reading as many rows as the page read. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "data/Prefs.h"
#include "foundation/controls/RVComboBox.h"
#include "hotel/ClientRules.h"
#include "hotel/Clients.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

namespace {

TfrmClients *page = nullptr;
int rowsRead = 100;

void Search(benchmark::State &state)
{
    for (auto _ : state) {
        page->cbxSearch->setEditText(QStringLiteral("Smyth"));
        page->FindNow();
        QCoreApplication::processEvents();
        rowsRead = frmDM->qryClients->RecordCount();
    }
}

void BareSearch(benchmark::State &state)
{
    // The page's statement with its named values put in place of the positions they take.
    QString sql = ClientsSearchSQL(true, QString(), false);
    QVariantList values;
    for (qsizetype at = sql.indexOf(QLatin1Char(':')); at >= 0; at = sql.indexOf(QLatin1Char(':'), at)) {
        const bool like = sql.mid(at, 9) == QLatin1String(":findlike");
        values << (like ? QStringLiteral("%smyth%") : QStringLiteral("smyth"));
        sql.replace(at, 9, QStringLiteral("?"));
    }
    for (auto _ : state)
        ReadBare(frmDM->co, sql, values, rowsRead);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("clients.fdb"));
    Prefs = std::make_unique<TPrefs>();
    bench.dm.co.Run(QStringLiteral("delete from Client"), {});
    bench.dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < 100000) do begin "
            "insert into Client (fname, lname, phone, city, street1, email, code, accountbalance) values "
            "('Guest ' || :i, iif(mod(:i, 1000) = 7, 'Smythe', 'Family ' || mod(:i * 7919, 100000)), "
            "'+1 555 ' || lpad(:i, 6, '0'), 'City ' || mod(:i, 300), 'Road ' || mod(:i, 900), "
            "'guest' || :i || '@example.org', 'C' || :i, 0); i = i + 1; end end"),
        {});
    page = new TfrmClients;
    page->resize(1000, 700);
    page->show();

    RunRatioPairs({{"Search", Search, "BareSearch", BareSearch}});
    delete page;
    return 0;
}
