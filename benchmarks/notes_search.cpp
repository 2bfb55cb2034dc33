// The notes page over 100,000 notes: a search for two words that 100 of them hold in their keywords, against
// the same statement run bare with the same values, reading as many rows as the page read. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "foundation/controls/RVComboBox.h"
#include "reports/organizer/NoteText.h"
#include "reports/organizer/Notes.h"
#include <benchmark/benchmark.h>

namespace {

const QString Words = QStringLiteral("harbour lunch");
TfrmNotes *page = nullptr;
int rowsRead = 100;

void Search(benchmark::State &state)
{
    for (auto _ : state) {
        page->cbxSearch->setEditText(Words);
        page->FindNow();
        QCoreApplication::processEvents();
        rowsRead = page->qryNotes->RecordCount();
    }
}

void BareSearch(benchmark::State &state)
{
    // The page's statement with its named values put in place of the positions they take.
    const TNotesSearch search = NotesSearch(Words);
    QString sql = search.Sql;
    QVariantList values;
    for (qsizetype at = sql.indexOf(QLatin1Char(':')); at >= 0; at = sql.indexOf(QLatin1Char(':'), at)) {
        qsizetype end = at + 1;
        while (end < sql.size() && sql[end].isLetterOrNumber())
            ++end;
        values << search.Values[search.Names.indexOf(sql.mid(at + 1, end - at - 1))];
        sql.replace(at, end - at, QStringLiteral("?"));
    }
    for (auto _ : state)
        ReadBare(frmDM->co, sql, values, rowsRead);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("notes.fdb"));
    bench.dm.co.Run(
        QStringLiteral("execute block as declare i integer = 0; begin "
                       "while (i < 100000) do begin "
                       "insert into Note (title, keywords, body, cdate, mdate) values ('Note ' || :i, "
                       "iif(mod(:i, 1000) = 7, 'Lunch at the harbour', 'kitchen ' || mod(:i * 7919, 100000) "
                       "|| ' staff'), "
                       "'Body of note ' || :i || ascii_char(13) || ascii_char(10) || 'second line', "
                       "dateadd(-:i minute to current_timestamp), dateadd(-:i minute to current_timestamp)); "
                       "i = i + 1; end end"),
        {});
    page = new TfrmNotes;
    page->resize(1000, 700);
    page->show();

    RunRatioPairs({{"Search", Search, "BareSearch", BareSearch}});
    delete page;
    return 0;
}
