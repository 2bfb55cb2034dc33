// The password-only login among 300 workers: the checks of the typed password against every worker's stored
// hash on the bounded pool of the login (the window keeps painting meanwhile), against the bare cost of the
// same checks one after the other on one thread; prints the time per attempt of both and their ratio. The
// hashes use a tenth of the iterations of new passwords, so that a run stays short; both sides scale alike.
#include "RatioReporter.h"
#include "data/PasswordHash.h"
#include <QCoreApplication>
#include <QStringList>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int Workers = 300;
const char *const Password = "worker 150";

const QStringList &Stored()
{
    static const QStringList stored = [] {
        QStringList list;
        for (int i = 0; i < Workers; ++i)
            list.append(HashWorkerPassword(QStringLiteral("worker %1").arg(i), WorkerPasswordThousands / 10));
        return list;
    }();
    return stored;
}

void BM_PasswordOnlyLogin(benchmark::State &state)
{
    const QStringList &stored = Stored();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MatchingPasswords(QString::fromLatin1(Password), stored, PasswordCheckPool()));
}

void BM_BareChecksOneByOne(benchmark::State &state)
{
    const QStringList &stored = Stored();
    for (auto _ : state) {
        int matches = 0;
        for (const QString &hash : stored)
            matches += VerifyWorkerPassword(QString::fromLatin1(Password), hash);
        benchmark::DoNotOptimize(matches);
    }
}

BENCHMARK(BM_PasswordOnlyLogin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareChecksOneByOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double ours = reporter.times["BM_PasswordOnlyLogin"];
    const double bare = reporter.times["BM_BareChecksOneByOne"];
    if (ours > 0 && bare > 0)
        std::printf(
            "password-only login among %d workers: %.0f ms per attempt on %d threads, %.0f ms one by one "
            "on one thread, ratio %.2f\n",
            Workers, ours, PasswordCheckPool().maxThreadCount(), bare, ours / bare);
    return 0;
}
