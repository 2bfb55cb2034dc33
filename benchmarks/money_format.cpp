// Formatting 1,000,000 amounts with the money format and the currency symbol, against the bare cost of
// writing the same values with QString::number; prints the time per amount of both and their ratio.
#include "data/SettingsGlobals.h"
#include "logic/MoneyText.h"
#include <QString>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

constexpr int AmountCount = 1000000;

// Amounts from -50,000.00 to 50,000.00 in cents, the same every run.
const std::vector<Money> &Amounts()
{
    static const std::vector<Money> amounts = [] {
        std::vector<Money> list;
        list.reserve(AmountCount);
        std::uint64_t seed = 12345;
        for (int i = 0; i < AmountCount; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            list.push_back(Money::fromRaw((std::int64_t(seed >> 33) % 10000001 - 5000000) * 100));
        }
        return list;
    }();
    return amounts;
}

double g_formatNs = 0;
double g_numberNs = 0;

void BM_FormatMoneyWithSymbol(benchmark::State &state)
{
    CurrencySign = QStringLiteral("$ ");
    CurrencyMinusBefore = true;
    for (auto _ : state)
        for (Money amount : Amounts())
            benchmark::DoNotOptimize(FormatMoneyWithSymbol(amount));
    state.counters["ns/amount"] = benchmark::Counter(
        double(state.iterations()) * AmountCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_QStringNumber(benchmark::State &state)
{
    for (auto _ : state)
        for (Money amount : Amounts())
            benchmark::DoNotOptimize(QString::number(amount.toDouble(), 'f', 2));
    state.counters["ns/amount"] = benchmark::Counter(
        double(state.iterations()) * AmountCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FormatMoneyWithSymbol)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QStringNumber)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps the time per amount of the two runs so that the ratio can be printed at the end.
class TimeReporter : public benchmark::ConsoleReporter
{
public:
    TimeReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const double ns = run.counters.at("ns/amount") * 1e9;
            if (run.benchmark_name().rfind("BM_FormatMoneyWithSymbol", 0) == 0)
                g_formatNs = ns;
            else if (run.benchmark_name().rfind("BM_QStringNumber", 0) == 0)
                g_numberNs = ns;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_formatNs > 0 && g_numberNs > 0)
        std::printf("money_format: %d amounts, %.1f ns per amount, QString::number %.1f ns, ratio %.2fx\n",
                    AmountCount, g_formatNs, g_numberNs, g_formatNs / g_numberNs);
    return 0;
}
