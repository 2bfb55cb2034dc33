// Calc Prices of the property settings over 100,000 items with a second-currency price: each main price set
// to the second-currency price divided by the rate, rounded to the cent, in one unit of work. Against the
// bare SQL of the same updates (read the prices, one prepared update per item, one transaction, the division
// in double). Prints the ratio.
#include "benchmarks/BenchDatabase.h"
#include "benchmarks/RatioReporter.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "logic/SecondCurrencyPrices.h"
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int Items = 100000;
Connection *co = nullptr;
// Alternating rates, so that every run changes every price.
double rate = 1.5;

void CalcPrices(benchmark::State &state)
{
    for (auto _ : state) {
        rate = 3.5 - rate;
        benchmark::DoNotOptimize(CalcMainPricesFromSecondCurrency(*co, rate));
    }
}

void BareUpdates(benchmark::State &state)
{
    for (auto _ : state) {
        rate = 3.5 - rate;
        Transaction work(*co);
        std::vector<std::pair<int, double>> prices;
        QSqlQuery items = co->Run(
            QStringLiteral("select scprice, itemid from item where not scprice is null order by itemid"), {});
        while (items.next())
            prices.emplace_back(items.value(1).toInt(),
                                std::nearbyint(items.value(0).toDouble() / rate * 100) / 100);
        items.finish();
        QSqlQuery update = co->Prepare(QStringLiteral("update item set price = ? where itemid = ?"));
        for (const auto &[id, price] : prices)
            co->Exec(update, {price, id});
        work.Commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    BenchCoreApp bench(argc, argv, QStringLiteral("prices.fdb"));
    Connection &connection = bench.connection;
    co = &connection;
    // Rows written by the server in one statement: no round trip per row.
    co->ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                               "INSERT INTO ITEM (NAME, PRICE, SCPRICE) VALUES ('Item ' || :i, 1, "
                               "1 + MOD(:i, 997) * 0.37); i = i + 1; END END")
                    .arg(Items));
    CalcMainPricesFromSecondCurrency(connection, 2); // warm-up: the engine's cache holds the items

    benchmark::RegisterBenchmark("CalcPrices", CalcPrices)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BareUpdates", BareUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);
    RunWithRatios({{"CalcPrices", "BareUpdates"}});
    return 0;
}
