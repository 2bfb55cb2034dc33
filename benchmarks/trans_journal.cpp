// The transaction journal over 100,000 transactions of three splits each: showing the page (the list with
// its accounts and totals, and the splits of the first transaction), against the page's list statement run
// bare, reading every row. Prints the ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "data/Dataset.h"
#include "reports/accounting/TransJournal.h"
#include <benchmark/benchmark.h>

namespace {

// Fills a journal database, then times showing the page against running its list SQL alone. Both
// benchmarks share the page main creates: ShowJournal hides and shows it, and BareList takes the
// statement from its qryTrans. The page must therefore exist before RunRatioPairs starts and last
// until it returns.
TfrmTransJournal *page = nullptr;

void ShowJournal(benchmark::State &state)
{
    for (auto _ : state) {
        // show() does nothing on a window already visible, so it is hidden first.
        page->hide();
        page->show();
        QCoreApplication::processEvents();
        // The count must match the transaction loop's bound in main.
        if (page->qryTrans->RecordCount() != 100000) state.SkipWithError("not every transaction listed");
    }
}

void BareList(benchmark::State &state)
{
    const QString sql = page->qryTrans->SQL();
    for (auto _ : state)
        ReadBare(frmDM->co, sql, {});
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("journal.fdb"));
    // After the account loop a is the last id, and a - 30 the one before the first, so with
    // consecutive ids a + mod(i, 30) + 1 stays within the 30 accounts. Offsets 0, 7 and 13 give
    // each transaction three different accounts, and 100 - 60 - 40 balances to 0.
    bench.dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; declare c integer; declare a integer; "
            "declare t integer; begin "
            "insert into currency (code, currsymbol) values ('USD', '$') returning currencyid into :c; "
            "while (i < 30) do begin "
            "insert into account (name, acctype, currencyid, parentaccountid) "
            "values ('Account ' || :i, mod(:i, 5), :c, 0) returning accountid into :a; i = i + 1; end "
            "a = a - 30; i = 0; "
            "while (i < 100000) do begin "
            "insert into trans (num, note, tdate, edate, currencyid) values "
            "(:i + 1, 'Transaction ' || :i, dateadd(-mod(:i, 700) day to current_date), "
            "current_timestamp, :c) returning transid into :t; "
            "insert into split (transid, accountid, note, tramount, accamount) values "
            "(:t, :a + mod(:i, 30) + 1, 'debit', 100, 100); "
            "insert into split (transid, accountid, note, tramount, accamount) values "
            "(:t, :a + mod(:i + 7, 30) + 1, 'credit', -60, -60); "
            "insert into split (transid, accountid, note, tramount, accamount) values "
            "(:t, :a + mod(:i + 13, 30) + 1, 'credit', -40, -40); "
            "i = i + 1; end end"),
        {});
    page = new TfrmTransJournal;
    page->resize(1000, 700);
    // The first show comes before the timing, so its one-time work is not measured.
    page->show();
    QCoreApplication::processEvents();

    RunRatioPairs({{"ShowJournal", ShowJournal, "BareList", BareList}});
    delete page;
    return 0;
}
