#pragma once
#include <benchmark/benchmark.h>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

// Keeps the real time per iteration of each benchmark by its name, so that a program can print the ratio of
// our code to the bare cost of the same work at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions options = OO_Defaults) : ConsoleReporter(options) {}
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration) times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints "ratio <Ours> / <Bare>: x.xx" when both ran (a filter on the command line may leave one out).
    void PrintRatio(const std::string &Ours, const std::string &Bare) const
    {
        const auto ours = times.find(Ours), bare = times.find(Bare);
        if (ours != times.end() && bare != times.end())
            std::printf("ratio %s / %s: %.2f\n", Ours.c_str(), Bare.c_str(), ours->second / bare->second);
    }
};

// Runs the benchmarks registered so far, as the command line selects them, and prints the ratio of each pair
// of our code and its bare cost.
inline void RunWithRatios(std::initializer_list<std::pair<const char *, const char *>> Pairs)
{
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[ours, bare] : Pairs)
        reporter.PrintRatio(ours, bare);
}

// A benchmark of our code and the one of its bare cost, each timed in milliseconds.
struct RatioPair
{
    const char *Ours;
    void (*OursFn)(benchmark::State &);
    const char *Bare;
    void (*BareFn)(benchmark::State &);
};

// Registers each pair, runs them as the command line selects them and prints the ratio of each.
inline void RunRatioPairs(std::initializer_list<RatioPair> Pairs)
{
    RatioReporter reporter;
    for (const RatioPair &pair : Pairs) {
        benchmark::RegisterBenchmark(pair.Ours, pair.OursFn)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(pair.Bare, pair.BareFn)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const RatioPair &pair : Pairs)
        reporter.PrintRatio(pair.Ours, pair.Bare);
}
