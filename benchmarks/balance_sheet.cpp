// The balance sheet over 100,000 transactions of three splits each on 500 accounts in four levels: the whole
// report, against the per-account sums statement run bare for each of the five account types. Prints the
// ratio.
#include "benchmarks/BenchApp.h"
#include "benchmarks/RatioReporter.h"
#include "data/DM.h"
#include "reports/accounting/Accounting.h"
#include <benchmark/benchmark.h>

namespace {

const QDate SheetDay = QDate::currentDate();

void BuildBalanceSheet(benchmark::State &state)
{
    for (auto _ : state) {
        auto report = NewReport<TBalanceSheet>();
        report->ForDate = SheetDay.startOfDay();
        benchmark::DoNotOptimize(report->GetHTML());
    }
}

void BareSums(benchmark::State &state)
{
    QString sql = AccountSumsSql(QStringLiteral("where trans.tdate is not null and trans.tdate < ?"));
    sql.replace(QStringLiteral(":acctype"), QStringLiteral("?"));
    for (auto _ : state)
        for (int type = 0; type < 5; ++type)
            ReadBare(frmDM->co, sql, {SheetDay.addDays(1).startOfDay(), type});
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("ledger.fdb"));
    // Accounts 0-24 at the top, 25-99 below them, 100-249 below those and 250-499 at the fourth level, each
    // under an account of its own type.
    bench.dm.co.Run(
        QStringLiteral(
            "execute block as declare i integer = 0; declare c integer; declare e integer; declare a "
            "integer; "
            "declare p integer; declare t integer; begin "
            "insert into currency (code, currsymbol) values ('USD', '$') returning currencyid into :c; "
            "insert into currency (code, currsymbol) values ('EUR', 'E') returning currencyid into :e; "
            "a = gen_id(gen_account_id, 0); "
            "while (i < 500) do begin "
            "p = iif(i < 25, 0, iif(i < 100, a + 1 + mod(i, 25), iif(i < 250, a + 26 + mod(i, 75), "
            "a + 101 + mod(i, 150)))); "
            "insert into account (accountid, name, acctype, currencyid, parentaccountid) values "
            "(:a + 1 + :i, 'Account ' || :i, mod(:i, 5), iif(mod(:i, 7) = 0, :e, :c), :p); i = i + 1; end "
            "p = gen_id(gen_account_id, 500); i = 0; "
            "while (i < 100000) do begin "
            "insert into trans (num, note, tdate, edate, currencyid) values "
            "(:i + 1, 'Transaction ' || :i, dateadd(-mod(:i, 700) day to current_date), current_timestamp, "
            ":c) "
            "returning transid into :t; "
            "insert into split (transid, accountid, tramount, accamount) values "
            "(:t, :a + 1 + mod(:i, 500), 100, 90); "
            "insert into split (transid, accountid, tramount, accamount) values "
            "(:t, :a + 1 + mod(:i + 7, 500), -60, -54); "
            "insert into split (transid, accountid, tramount, accamount) values "
            "(:t, :a + 1 + mod(:i + 13, 500), -40, -36); "
            "i = i + 1; end end"),
        {});
    RunRatioPairs({{"BuildBalanceSheet", BuildBalanceSheet, "BareSums", BareSums}});
    return 0;
}
