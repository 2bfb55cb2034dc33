// The time from starting the program to its login window on the screen, against a bare Qt program that shows
// one empty window. Both run as child processes, offscreen, with a home folder of their own whose database was
// made by a first, untimed start and whose settings skip the welcome note.
#include "data/DM.h"
#include "foundation/system/AtomicFile.h"
#include "foundation/system/Installation.h"
#include "foundation/text/ConfigFileForm.h"
#include "foundation/text/KeltroMemIniFile.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

QTemporaryDir &home()
{
    static QTemporaryDir dir;
    return dir;
}

// Seconds from the start of Program to its "shown" line.
double timeToShown(const QString &Program, const QString &WindowName)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home().path());
    env.insert("KELTRO_EXIT_WHEN_SHOWN", WindowName);
    p.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    p.start(Program, {});
    while (!p.canReadLine() && p.waitForReadyRead(30000)) {}
    const double seconds = timer.nsecsElapsed() / 1e9;
    const bool shown = p.readLine().startsWith("shown");
    p.waitForFinished(30000);
    if (!shown) throw std::runtime_error("no window was shown");
    return seconds;
}

const QString Program = QStringLiteral(KELTRO_PROGRAM_DIR "/tuvo");
const QString Bare = QStringLiteral(KELTRO_BENCHMARK_DIR "/bare_window");
const QString FirstWindow = QStringLiteral("frmLogin");

// The settings of the benchmark's home folder: the welcome note is not shown.
void writeSettings()
{
    qputenv("HOME", home().path().toUtf8());
    QDir().mkpath(DefaultDataFolder());
    TKeltroMemIniFile ini;
    ini.WriteBool(QStringLiteral("Welcome"), QStringLiteral("DontShow"), true);
    const TInstallation installation(QStringLiteral(KELTRO_PROGRAM_DIR "/installation.ini"));
    WriteFileAtomically(DefaultDataFolder() + QStringLiteral("default.cfg"),
                        ConfigFileText(ini, installation.ConfigKeyText()), OwnerFileMode);
}

double bareSeconds = 0, programSeconds = 0;

void BM_BareWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const double s = timeToShown(Bare, "");
        bareSeconds += s;
        state.SetIterationTime(s);
    }
}

void BM_ProgramStartUp(benchmark::State &state)
{
    writeSettings();
    timeToShown(Program, FirstWindow); // the first start makes the database
    for (auto _ : state) {
        const double s = timeToShown(Program, FirstWindow);
        programSeconds += s;
        state.SetIterationTime(s);
    }
}

BENCHMARK(BM_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStartUp)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (bareSeconds > 0) std::printf("start-up to %s / bare window: %.2f\n", qPrintable(FirstWindow),
                                     programSeconds / bareSeconds);
    benchmark::Shutdown();
    return 0;
}
