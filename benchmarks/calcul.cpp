// Evaluating a mixed set of formulas, against the bare cost of only tokenizing the same texts (the parse,
// which reads every token once); prints evaluations per second and the ratio of the two.
#include "foundation/formula/Calcul.h"
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Both benchmarks walk this one list of 14 texts, so their rates differ only by the work done on
// each text. Each benchmark leaves its rate in a counter, RateReporter copies the two counters
// into the globals below, and main divides one by the other once the runs are over.
const QStringList &Formulas()
{
    // Built on the first call and kept, so later passes of the timed loops pay only for fetching
    // the reference.
    static const QStringList formulas = {
        QStringLiteral("2+3*4 - (2+3)*4 / 7"),
        QStringLiteral("1 + 2 = 3 and 4 <> 5"),
        QStringLiteral("x := 5; y := x * 2; y + x"),
        QStringLiteral("\"abc\" | \"def\" | string(12.5)"),
        QStringLiteral("copy(\"abcdef\", pos(\"c\", \"abcdef\"), 2)"),
        QStringLiteral("replace(\"aAa\", \"a\", \"b\", 1, 0)"),
        QStringLiteral("maxval(3, 7, 5) + avgval(1, 2) + sumval(1, 2, 3, 4)"),
        QStringLiteral("round(2.5) + trunc(-2.7) + frac(-2.25) + sqrt(16) + ln(2) + cos(0.5)"),
        QStringLiteral("3 in [1, 2, 3]"),
        QStringLiteral("\"Smith\" like \"sm%\""),
        QStringLiteral("weekday(\"2024/01/01\") + lastday(45323)"),
        QStringLiteral("stamptostr(strtostamp(\"2024/02/30 12:30\"))"),
        QStringLiteral("format(\"%8.2f\", 3.14159) | numbase(255, 16)"),
        QStringLiteral("iff(1 < 2, \"yes\", \"no\")"),
    };
    return formulas;
}

// Zero means that the benchmark has reported nothing, for example because a command line filter
// left it out; main then prints no ratio.
double g_evaluateRate = 0;
double g_tokenizeRate = 0;

void BM_Evaluate(benchmark::State &state)
{
    TCalcul calc;
    QString result;
    for (auto _ : state) {
        for (const QString &formula : Formulas()) {
            calc.SetFormula(formula);
            // A formula that fails marks the run as an error carrying its own text, so a broken
            // formula can't pass for a fast one.
            if (!calc.Evaluate(result))
                state.SkipWithError(qPrintable(formula + QStringLiteral(": ") + calc.ErrorText()));
            benchmark::DoNotOptimize(result);
        }
    }
    // One iteration covers the whole list, so 1,000 iterations count as 14,000 evaluations;
    // kIsRate then divides by the measured time. The iteration count is final only after the loop.
    state.counters["evaluations/s"] =
        benchmark::Counter(double(state.iterations() * Formulas().size()), benchmark::Counter::kIsRate);
}

void BM_TokenizeOnly(benchmark::State &state)
{
    TCalcul calc;
    // AddArgumentBrackets runs inside the timed loop, so its cost belongs to the tokenizing side
    // of the ratio.
    for (auto _ : state)
        for (const QString &formula : Formulas())
            benchmark::DoNotOptimize(calc.Parse(TCalcul::AddArgumentBrackets(formula), false));
    state.counters["texts/s"] =
        benchmark::Counter(double(state.iterations() * Formulas().size()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Evaluate);
BENCHMARK(BM_TokenizeOnly);

// Keeps the rates of the two runs so that the ratio can be printed at the end.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    RateReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class prints the usual table; without this call the results would be collected
        // but not shown.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The names must match the registered functions exactly, and the counter keys those
            // set in the benchmarks. The counters arrive here already divided by time. With
            // repetitions the last run's rate stays.
            if (run.benchmark_name() == "BM_Evaluate")
                g_evaluateRate = run.counters.at("evaluations/s");
            else if (run.benchmark_name() == "BM_TokenizeOnly")
                g_tokenizeRate = run.counters.at("texts/s");
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Cost is the inverse of rate, so the tokenizing rate goes on top: 200,000 texts/s against
    // 50,000 evaluations/s prints 4.00x. The test also keeps a zero rate out of the division.
    if (g_evaluateRate > 0 && g_tokenizeRate > 0)
        std::printf(
            "calcul: %.0f evaluations/s, tokenizing only %.0f texts/s, evaluation costs %.2fx tokenizing\n",
            g_evaluateRate, g_tokenizeRate, g_tokenizeRate / g_evaluateRate);
    return 0;
}
